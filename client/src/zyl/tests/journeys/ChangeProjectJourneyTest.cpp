// Journeys: the project a user works in.
//
// anna (P100, a member of P200 too) saves a structure, changes to P200 with File > Change
// Project... (the projects she belongs to are offered, as the server knows them; the workspace
// closes first), works there, and changes back; the status bar and the New tool follow; the
// saved structure opens again under P100, and under P200, whose project shows none of its
// objects, one sentence says why it does not.
//
// And: logged in with the project left empty, the status bar reads "All projects", the New
// tool is grey and its tip says why, and Change Project from the empty main window offers the
// projects and makes New available.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace journeys {

namespace {

// The dialog of the change of project: the projects it offers; the one named chosen, OK.
void chooseProject(QDialog* dialog, const QString& project, QStringList* offered) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProjects"));
    ASSERT_TRUE(list) << "the projects' list";
    int row = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (offered) *offered << list->item(i)->text();
        if (list->item(i)->text().startsWith(project + QLatin1Char(','))) row = i;
    }
    ASSERT_GE(row, 0) << "the project " << project.toStdString() << " is offered";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(ok && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

}  // namespace

TEST_F(Journey, ChangeProjectToP200AndBack) {
    ASSERT_TRUE(startAsAnna());
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "P100, Pump line");

    step("a structure on P-1000, saved; New is offered");
    WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Pump in P100"))); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    ASSERT_TRUE(recentFileEntry(mainWindow(), 1)) << "the saved workspace is a recent file";
    EXPECT_TRUE(waitFor([&] { return workspaceTool(workspace, {QStringLiteral("New")}) && workspaceTool(workspace, {QStringLiteral("New")})->isEnabled(); },
                        5000))
        << "New is offered in P100";

    step("File > Change Project...: the projects anna belongs to; P200");
    QStringList offered;
    onDialog(QStringLiteral("dlgChangeProject"), [&](QDialog* dialog) { chooseProject(dialog, QStringLiteral("P200"), &offered); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
    EXPECT_EQ(offered, (QStringList{"P100, Pump line", "P200, Valve line"}));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P200, Valve line"); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
    EXPECT_TRUE(workspaces().isEmpty()) << "the workspaces of P100 were closed";

    step("in P200: a collection on P-3100, the valve stem; New is offered");
    const WorkspaceWindow valves = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-3100"));
    ASSERT_TRUE(valves.isValid());
    EXPECT_TRUE(waitFor([&] { return findRow(valves.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-3100")) >= 0; }, 5000));
    EXPECT_TRUE(waitFor([&] { return workspaceTool(valves, {QStringLiteral("New")}) && workspaceTool(valves, {QStringLiteral("New")})->isEnabled(); }, 5000))
        << "New is offered in P200";

    step("the structure saved under P100, opened in P200: one sentence says why it does not open");
    expectBox(QStringLiteral("saved under the project P100"));
    QAction* recent = recentFileEntry(mainWindow(), 1);
    ASSERT_TRUE(recent);
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    EXPECT_TRUE(waitFor([&] { return workspaces().size() == 1; }, 5000)) << "only the collection stays open";

    step("File > Change Project...: back to P100");
    onDialog(QStringLiteral("dlgChangeProject"), [&](QDialog* dialog) { chooseProject(dialog, QStringLiteral("P100"), nullptr); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P100, Pump line"); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();

    step("the saved structure opens again under P100");
    recent = recentFileEntry(mainWindow(), 1);
    ASSERT_TRUE(recent);
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    workspace = activeWorkspace(5000);
    ASSERT_TRUE(workspace.isValid());
    EXPECT_TRUE(workspace.title().startsWith(QStringLiteral("Pump in P100 ("))) << workspace.title().toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")) >= 0; }, 5000));
    EXPECT_TRUE(waitFor([&] { return workspaceTool(workspace, {QStringLiteral("New")}) && workspaceTool(workspace, {QStringLiteral("New")})->isEnabled(); },
                        5000))
        << "New is offered in P100 again";
}

TEST_F(Journey, LoginWithoutProjectSaysWhyNewIsGreyAndChangeProjectOffersThem) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QString()); }));
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "All projects");

    step("File > Change Project... from the empty main window: the projects offered, Cancel changes nothing");
    onDialog(QStringLiteral("dlgChangeProject"), [](QDialog* dialog) { ASSERT_TRUE(pressButton(dialog, QStringLiteral("Cancel"))); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "All projects");

    step("a structure on P-1000: New is grey, and its tip says why");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    QAction* create = workspaceTool(workspace, {QStringLiteral("New")});
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(create->toolTip().contains(QStringLiteral("needs a current project"))) << create->toolTip().toStdString();
    savePictures(QStringLiteral("-1-no-project"));

    step("File > Change Project...: P100; New is offered");
    onDialog(QStringLiteral("dlgChangeProject"), [](QDialog* dialog) { chooseProject(dialog, QStringLiteral("P100"), nullptr); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P100, Pump line"); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
    const WorkspaceWindow again = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(again.isValid());
    create = workspaceTool(again, {QStringLiteral("New")});
    ASSERT_TRUE(create);
    EXPECT_TRUE(waitFor([&] { return create->isEnabled(); }, 5000));
    EXPECT_FALSE(create->toolTip().contains(QStringLiteral("needs a current project"))) << create->toolTip().toStdString();
}

}  // namespace journeys
