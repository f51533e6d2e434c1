// Journey: the day ends with workspaces that were never saved. Closing the main window asks
// once for all of them: Cancel keeps everything open; Yes to all saves each under the name the
// user gives it and closes the program. Started again, the program remembers the window's size,
// the user and the project; the saved workspaces are there; closing with No to all leaves a
// new workspace unsaved.

#include "JourneySupport.h"

#include "FrmMain.h"

#include <QAction>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

namespace journeys {

namespace {

// The names of the saved workspace files in the per-user tree, without folders.
QStringList savedWorkspaceFiles(const QString& appData, const QString& nameFragment) {
    QStringList names;
    QDirIterator it(appData, QDir::Files, QDirIterator::Subdirectories);
    // fileName() describes the entry that next() has just stepped to, so next() has to be called
    // first in each round.
    while (it.hasNext()) {
        const QString path = it.next();
        // The fragment is compared with the bare file name and with regard to case, so a folder
        // whose name contains it does not count.
        if (it.fileName().contains(nameFragment)) names << it.fileName();
    }
    // The directory iterator promises no order. Sorting lets the caller compare the result with a
    // fixed list.
    names.sort();
    return names;
}

// Shared by both sessions: the first gives the window this size, the restarted one expects to find
// it again.
const QSize kRestartWindowSize(1000, 700);

}  // namespace

// One test body plays both sessions. The first run skips the branch for the role "restart", does
// the day's work and ends with playRole, which hands that role and the same per-user folder to the
// second session. What the second session finds therefore depends on what the first one left
// there.
TEST_F(Journey, CloseWithUnsavedWorkspacesAndStartAgain) {
    if (role() == QLatin1String("restart")) {
        step("started again: the login offers the user and the project of the last time");
        QString offeredUser, offeredProject;
        ASSERT_TRUE(startProgram([&](QDialog* dialog) {
            auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            auto* project = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            ASSERT_TRUE(user && project && password);
            // User and project are read before anything is typed and are never filled in by the
            // test. The login then succeeds with the offered values, so they are tested in use and
            // not just as text.
            offeredUser = user->text();
            offeredProject = project->text();
            password->setFocus();
            QTest::keyClicks(password, QStringLiteral("anna-pw"));
            // Return in the password field submits the login, so no button has to be pressed.
            QTest::keyClick(password, Qt::Key_Return);
        }));
        EXPECT_EQ(offeredUser, "anna");
        EXPECT_EQ(offeredProject, "P100");
        EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
        EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "P100, Pump line");

        step("the window has the size it had");
        EXPECT_EQ(mainWindow()->size(), kRestartWindowSize);
        EXPECT_FALSE(mainWindow()->isMaximized());
        savePictures(QStringLiteral("-started"));  // (at the end the program has closed)

        step("a new workspace, and closing with No to all leaves it unsaved");
        const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
        ASSERT_TRUE(pump.isValid());
        QStringList asked;
        onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
            asked << shownTexts(dialog).join(QStringLiteral(" / "));
            pressButton(dialog, QStringLiteral("No to all"));
        });
        // The handler must be in place before close(), because the question comes up while the
        // window is closing.
        mainWindow()->close();
        settle();
        EXPECT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString();
        // The main window may be gone altogether after closing, so the pointer is tested before
        // isVisible() is called.
        EXPECT_FALSE(mainWindow() && mainWindow()->isVisible()) << "the program has closed";
        step("nothing was saved");
        // The first session's files lie in the same folder tree, so the search is for a name
        // fragment and not for an empty tree.
        EXPECT_TRUE(savedWorkspaceFiles(appDataPath(), QStringLiteral("P-1200")).isEmpty())
            << savedWorkspaceFiles(appDataPath(), QStringLiteral("P-1200")).join(QStringLiteral(", ")).toStdString();
        // Without this return the restarted session would go on into the first session's steps and
        // reach playRole again.
        return;
    }

    ASSERT_TRUE(startAsAnna());
    step("the window made smaller, two new workspaces");
    // A maximised window takes its size from the screen, so it is brought back to normal before
    // the resize. The restarted session checks both the size and that the window is not maximised.
    mainWindow()->showNormal();
    mainWindow()->resize(kRestartWindowSize);
    settle();
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(collection.isValid());
    // Two open workspaces are needed to show that one question covers both.
    ASSERT_EQ(workspaces().size(), 2);

    step("close, Cancel: everything stays open");
    QStringList questions;
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        // The title goes in front of the dialog's texts, which gives "Save workspace: Do you want
        // to save the changes to ..." as the check below expects.
        questions << dialog->windowTitle() + QStringLiteral(": ") + shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    mainWindow()->close();
    settle();
    // first() needs an entry, so a missing question ends the test here. A second entry would mean
    // that each workspace was asked about separately.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith(QStringLiteral("Save workspace: Do you want to save the changes to ")))
        << questions.first().toStdString();
    EXPECT_TRUE(mainWindow()->isVisible()) << "Cancel keeps the program running";
    EXPECT_EQ(workspaces().size(), 2) << "and both workspaces open";
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna") << "and the connection";
    EXPECT_TRUE(mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")})->isEnabled());

    savePictures(QStringLiteral("-before-closing"));  // (at the end the program has closed)
    step("close, Yes to all: each workspace saved under its name, the program closed");
    // The question answered with Cancel is still in the list. Clearing it lets the size check
    // below count the questions of this second close alone.
    questions.clear();
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        questions << shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("Yes to all"));
    });
    // The two save dialogs, one after the other: the second is awaited once the first shows.
    int named = 0;
    const auto nameIt = [&](QDialog* dialog, const QString& text) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_TRUE(name);
        // Selecting the whole text first makes the typed name replace whatever the dialog proposes
        // instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, text);
        ++named;
        pressButton(dialog, QStringLiteral("OK"));
    };
    onDialog(QStringLiteral("dlgSave"), [&](QDialog* dialog) {
        // The inner handler has to be registered before nameIt presses OK in the first dialog,
        // because the second dialog follows from that. The first dialog belongs to the structure
        // and gets "Evening pump", the second to the collection and gets "Evening motor".
        onDialog(QStringLiteral("dlgSave"), [&](QDialog* second) { nameIt(second, QStringLiteral("Evening motor")); });
        nameIt(dialog, QStringLiteral("Evening pump"));
    });
    mainWindow()->close();
    settle();
    EXPECT_EQ(questions.size(), 1) << "one question for all: " << questions.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(named, 2);
    EXPECT_FALSE(mainWindow() && mainWindow()->isVisible()) << "the program has closed";
    // The extensions show that each name went to the right workspace: .zylitms for the structure,
    // .zylitmc for the collection. The names come sorted, so motor stands before pump although it
    // was saved second.
    EXPECT_EQ(savedWorkspaceFiles(appDataPath(), QStringLiteral("Evening")),
              (QStringList{"Evening motor.zylitmc", "Evening pump.zylitms"}));

    step("started again");
    // The same folder is passed on because the remembered window size, login values and saved
    // workspaces are looked for there.
    playRole(QStringLiteral("restart"), appDataPath());
}

}  // namespace journeys
