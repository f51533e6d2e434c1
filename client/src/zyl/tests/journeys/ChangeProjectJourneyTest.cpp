// Journeys: the project a user works in.
//
// anna (P100, a member of P200 too) saves a structure, changes to P200 with File > Change
// Project... (the projects she belongs to are offered, as the server knows them; the workspace
// closes first) and saves an order of P200 there; the structure saved under P100 opens in P200
// too (its pump is authorised to P200). Back in P100 the order saved under P200, which P100 does
// not see, does not open, and one sentence says why; the structure opens again. The status bar
// and the New tool follow each change.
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
    const auto saveAs = [&](const QString& name) {
        onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
        click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    };
    // The recent file of that name, opened from the File menu.
    const auto openRecent = [&](const QString& name) {
        const QStringList entries = recentFileEntries(mainWindow());
        for (int i = 0; i < entries.size(); ++i) {
            if (!entries.at(i).contains(name)) continue;
            QAction* recent = recentFileEntry(mainWindow(), i + 1);
            click(recent, QStringLiteral("File > ") + entries.at(i));
            return;
        }
        ADD_FAILURE() << "no recent file " << name.toStdString() << ": " << entries.join(QStringLiteral(", ")).toStdString();
    };
    const auto newOffered = [&](const WorkspaceWindow& workspace) {
        return waitFor([&] { return workspaceTool(workspace, {QStringLiteral("New")}) && workspaceTool(workspace, {QStringLiteral("New")})->isEnabled(); },
                       5000);
    };
    const auto changeTo = [&](const QString& project, QStringList* offered) {
        onDialog(QStringLiteral("dlgChangeProject"), [project, offered](QDialog* dialog) { chooseProject(dialog, project, offered); });
        click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
    };

    step("a structure on P-1000, saved; New is offered");
    WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    saveAs(QStringLiteral("Pump in P100"));
    EXPECT_TRUE(newOffered(workspace)) << "New is offered in P100";

    step("File > Change Project...: the projects anna belongs to; P200");
    QStringList offered;
    changeTo(QStringLiteral("P200"), &offered);
    EXPECT_EQ(offered, (QStringList{"P100, Pump line", "P200, Valve line"}));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P200, Valve line"); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
    EXPECT_TRUE(workspaces().isEmpty()) << "the workspaces of P100 were closed";

    step("in P200: the order EO-8 of P200 in a collection, saved");
    const WorkspaceWindow orders = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-8"));
    ASSERT_TRUE(orders.isValid());
    EXPECT_TRUE(waitFor([&] { return findRow(orders.tree, QStringLiteral("EO.EO_ID"), QStringLiteral("EO-8")) >= 0; }, 5000));
    saveAs(QStringLiteral("Valve change in P200"));

    step("in P200: the structure saved under P100 opens, its pump authorised to P200; New is offered; one sentence says why "
         "only the root shows");
    expectBox(QStringLiteral("This workspace was saved under the project P100, and the project P200 shows its root but none of "
                             "the objects below it"));
    openRecent(QStringLiteral("Pump in P100"));
    workspace = activeWorkspace(5000);
    ASSERT_TRUE(workspace.isValid());
    EXPECT_TRUE(workspace.title().startsWith(QStringLiteral("Pump in P100 ("))) << workspace.title().toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")) >= 0; }, 5000));
    EXPECT_TRUE(newOffered(workspace)) << "New is offered in P200";
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();

    step("File > Change Project...: back to P100");
    changeTo(QStringLiteral("P100"), nullptr);
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P100, Pump line"); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
    EXPECT_TRUE(workspaces().isEmpty());

    step("in P100: the order saved under P200 does not open, and one sentence says why");
    expectBox(QStringLiteral("saved under the project P200"));
    openRecent(QStringLiteral("Valve change in P200"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the workspace closes";

    step("the structure opens again under P100; New is offered");
    openRecent(QStringLiteral("Pump in P100"));
    workspace = activeWorkspace(5000);
    ASSERT_TRUE(workspace.isValid());
    EXPECT_TRUE(waitFor([&] { return findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")) >= 0; }, 5000));
    EXPECT_TRUE(newOffered(workspace)) << "New is offered in P100 again";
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

    step("File > Change Project...: the workspace's save question (No), P100; New is offered");
    onDialog(QStringLiteral("frmMsgResponse"), [](QDialog* dialog) { ASSERT_TRUE(pressButton(dialog, QStringLiteral("No"))); });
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
