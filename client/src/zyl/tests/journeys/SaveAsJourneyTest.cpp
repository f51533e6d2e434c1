// Journey: a workspace saved under a name, then saved again under another name typed into the
// same dialog (typed as it opens: the offered name is selected, and the name replaces it; the
// focus once stood on OK, and the name's blank saved under the name offered). Each time the file is stored under the name typed (with the extension of its
// type), the window is named after it, and the recent files of the File menu list it first,
// read as "1 <name> (Item Structure)"; the workspace opened from the recent entry is the one
// saved last, on disk as it was saved.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace journeys {

namespace {

// The saved workspace files of the per-user tree by name (folders left out).
QStringList storedWorkspaces(const QString& appData) {
    QStringList names;
    QDirIterator it(appData, {QStringLiteral("*.zylitms")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!names.contains(it.fileName())) names << it.fileName();
    }
    names.sort();
    return names;
}

}  // namespace

TEST_F(Journey, SaveWorkspaceAsUsesTheTypedNameAndTheRecentFiles) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());

    // File > Save Workspace As..., the name typed over what the dialog offers.
    const auto saveAs = [&](const QString& name, QString* offered) {
        onDialog(QStringLiteral("dlgSave"), [&](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
            ASSERT_TRUE(field);
            if (offered) *offered = field->text();
            // The user types where the dialog has put the focus, and presses Enter.
            QWidget* focus = dialog->focusWidget();
            EXPECT_EQ(focus, field) << "the name field has the focus: " << (focus ? focus->objectName().toStdString() : "none");
            QTest::keyClicks(focus ? focus : dialog, name);
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
        });
        click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    };

    step("Save Workspace As \"Pump week\"");
    saveAs(QStringLiteral("Pump week"), nullptr);
    EXPECT_TRUE(workspace.title().startsWith(QStringLiteral("Pump week ("))) << workspace.title().toStdString();
    EXPECT_EQ(storedWorkspaces(appDataPath()), QStringList{"Pump week.zylitms"});
    EXPECT_EQ(recentFileEntries(mainWindow()).value(0), "1 Pump week (Item Structure)");

    step("Save Workspace As again, \"Pump week, second\" typed over the name offered");
    QString offered;
    saveAs(QStringLiteral("Pump week, second"), &offered);
    EXPECT_EQ(offered, "Pump week.zylitms") << "the dialog offers the name saved under";
    EXPECT_TRUE(workspace.title().startsWith(QStringLiteral("Pump week, second ("))) << workspace.title().toStdString();
    EXPECT_EQ(storedWorkspaces(appDataPath()), (QStringList{"Pump week, second.zylitms", "Pump week.zylitms"}));
    EXPECT_EQ(recentFileEntries(mainWindow()).mid(0, 2),
              (QStringList{"1 Pump week, second (Item Structure)", "2 Pump week (Item Structure)"}));

    step("The workspace closed and opened again from the first recent entry");
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    QAction* recent = recentFileEntry(mainWindow(), 1);
    ASSERT_TRUE(recent) << recentFileEntries(mainWindow()).join(QStringLiteral(", ")).toStdString();
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    const WorkspaceWindow opened = activeWorkspace(5000);
    ASSERT_TRUE(opened.isValid());
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Pump week, second ("))) << opened.title().toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(opened.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")) >= 0; }, 5000))
        << "the saved root comes back";
}

}  // namespace journeys
