// Journeys: the main window's own tools beside the workspaces.
//
// Tools > Contact Information... changes anna's own record (her phone) on the server, and shows
// it again the next time; Tools > Preferences... changes the print orientation, which the
// dialog shows again and the user's preferences file keeps; View > Status Bar and View >
// Application Bar hide the bars and show them again, ticked as they show.
//
// Help > Help on the Web opens the web help's main page in the program's help window (the
// shipped help lies beside the program), or says which file is missing; set to an address
// instead, the address with the server and the user filled in is handed to the desktop.
// Help > Technical Support and Help > About... tell the version and the server.

#include "JourneySupport.h"

#include "FrmMain.h"
#include "StatusBar.h"
#include "frmHelp.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "modEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QSaveFile>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

namespace journeys {

namespace {

// The rows of an attributes grid as "caption = value" (for failure texts).
QString attributeRows(zyl::FlexGrid* grid) {
    QStringList rows;
    const zyl::FlexGridModel* model = grid->model();
    // The heading rows are skipped. The caption is in the first column and the value in the last,
    // whatever lies between them.
    for (int r = model->FixedRows(); r < model->Rows(); ++r)
        rows << grid->TextMatrix(r, 0) + QStringLiteral(" = ") + grid->TextMatrix(r, model->Cols() - 1);
    return rows.join(QStringLiteral("; "));
}

// The print orientation the preferences dialog shows, after the user has chosen its tab.
QComboBox* orientationField(QDialog* dialog) {
    // The cast gives null when the field is missing or is no combo box, so callers check the
    // result before using it.
    return qobject_cast<QComboBox*>(preferencesField(dialog, QStringLiteral("CMB_PRINT_ORIENTATION")));
}

}  // namespace

// Each setting is changed through its dialog, checked where it is kept, and then read again from a
// newly opened dialog. Anna's phone is kept on the server, the print orientation in a file in her
// settings folder. The bars are toggled twice, so they end as they began.
TEST_F(Journey, ContactInformationPreferencesAndTheBars) {
    ASSERT_TRUE(startAsAnna());

    step("Tools > Contact Information...: anna's own record, a new phone number, OK");
    QString shownBefore;
    // The handler has to be set before the click, since the dialog opens during it and is answered
    // by the time the lines below run.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid) << "the dialog shows the user's attributes";
        // Taken before the edit, so that it shows the record as it was opened.
        shownBefore = attributeRows(grid);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Phone"), QStringLiteral("+49 30 555 0142")))
            << "the phone opens an editor: " << attributeRows(grid).toStdString();
        savePictures(QStringLiteral("-contact"));
        pressButton(dialog, QStringLiteral("OK"));
        // Checked inside the handler, right after the press: the dialog must have closed by the
        // time pressButton returns, without any waiting.
        EXPECT_FALSE(dialog->isVisible()) << "OK closes the dialog once the server took the change";
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Contact Information...")}),
          QStringLiteral("Tools > Contact Information..."));
    // Her name among the values shows that the dialog opened her record and not another user's.
    EXPECT_TRUE(shownBefore.contains(QStringLiteral("anna"))) << "the user's own record: " << shownBefore.toStdString();
    // When no row comes back, both value() calls give empty results, so the comparison fails
    // plainly instead of reading past the end.
    EXPECT_EQ(serverLook()
                  .query(QStringLiteral("USERS"), {QStringLiteral("USERS.PHONE")}, {{QStringLiteral("USERS.USER_NAME"), QStringLiteral("anna")}})
                  .value(0)
                  .value(QStringLiteral("USERS.PHONE")),
              "+49 30 555 0142");

    step("Tools > Contact Information... again: the new number shown; Cancel");
    QString shownAgain;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        // Only the phone is read this time. It comes from a new dialog, so the number cannot be a
        // leftover of the text typed before.
        shownAgain = attributeValues(grid, {QStringLiteral("Phone")});
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Contact Information...")}),
          QStringLiteral("Tools > Contact Information..."));
    EXPECT_EQ(shownAgain, "+49 30 555 0142");

    step("Tools > Preferences...: the print orientation Landscape, OK");
    QString offered;
    onDialog(QStringLiteral("frmPreferences"), [&](QDialog* dialog) {
        QComboBox* orientation = orientationField(dialog);
        ASSERT_TRUE(orientation) << "the preferences show the print orientation";
        // Read before the choice is made, so it holds the orientation the dialog opened with.
        offered = orientation->currentText();
        ASSERT_TRUE(chooseComboEntry(orientation, QStringLiteral("Landscape")));
        savePictures(QStringLiteral("-preferences"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));
    EXPECT_EQ(offered, "Portrait") << "the shipped orientation";
    // Folder and file name are joined without a separator, so the folder path has to end with one.
    QFile kept(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
    const QByteArray keptText = kept.readAll();
    // The file is searched as plain text, not parsed, so CAPTION has to be the first attribute of
    // the element. It holds the entry as the user reads it.
    EXPECT_TRUE(keptText.contains("<CMB_PRINT_ORIENTATION CAPTION=\"Landscape\"")) << "the user's preferences file keeps it";

    step("Tools > Preferences... again: Landscape shown; Cancel");
    onDialog(QStringLiteral("frmPreferences"), [&](QDialog* dialog) {
        QComboBox* orientation = orientationField(dialog);
        ASSERT_TRUE(orientation);
        // The variable still holds "Portrait" from the first opening. If this handler did not run,
        // the check below would fail and not pass by accident.
        offered = orientation->currentText();
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));
    EXPECT_EQ(offered, "Landscape");

    step("View > Status Bar: the status bar hidden, the tool no longer ticked");
    FrmMain* window = mainWindow();
    ASSERT_TRUE(window);
    QAction* statusBarTool = mainTool({QStringLiteral("View"), QStringLiteral("Status Bar")});
    ASSERT_TRUE(statusBarTool);
    EXPECT_TRUE(statusBarTool->isChecked()) << "the status bar shows at start";
    // statusPanel says "(hidden)" for a panel that does not show, so this confirms the start state
    // from the panel's side as well.
    EXPECT_NE(statusPanel(QStringLiteral("keyUser")), "(hidden)");
    click(statusBarTool, QStringLiteral("View > Status Bar"));
    // The bar and the tick are checked apart, since one could change without the other.
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_FALSE(statusBarTool->isChecked());

    step("View > Status Bar again: shown with the user, ticked");
    click(statusBarTool, QStringLiteral("View > Status Bar"));
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(statusBarTool->isChecked());
    // The bar has to come back with its content, not just as an empty strip.
    EXPECT_TRUE(statusPanel(QStringLiteral("keyUser")).contains(QStringLiteral("anna"))) << statusPanel(QStringLiteral("keyUser")).toStdString();

    step("View > Application Bar: hidden, then shown again");
    QAction* appBarTool = mainTool({QStringLiteral("View"), QStringLiteral("Application Bar")});
    ASSERT_TRUE(appBarTool);
    // Whether this bar shows at the start is not taken for granted. The state is read once; the
    // first click must give its opposite and the second the same again, for instance shown,
    // hidden, shown.
    const bool shownAtStart = window->picAppBar()->isVisible();
    EXPECT_EQ(appBarTool->isChecked(), shownAtStart) << "the tool is ticked as the bar shows";
    click(appBarTool, QStringLiteral("View > Application Bar"));
    EXPECT_EQ(window->picAppBar()->isVisible(), !shownAtStart);
    EXPECT_EQ(appBarTool->isChecked(), !shownAtStart);
    click(appBarTool, QStringLiteral("View > Application Bar"));
    EXPECT_EQ(window->picAppBar()->isVisible(), shownAtStart);
    EXPECT_EQ(appBarTool->isChecked(), shownAtStart);
    step("done");
}

// Takes Help on the Web through three situations in turn: no help files, the files in place, and a
// web address in the settings. The first two have to run before the settings file is written,
// because from then on the command goes to the desktop. Two message boxes follow, each read back
// from the list of boxes shown.
TEST_F(Journey, HelpOnTheWebTechnicalSupportAndAbout) {
    ASSERT_TRUE(startAsAnna());

    // The journey's program runs from the test programs' folder, beside which no help lies.
    step("Help > Help on the Web without the help files: the missing file named");
    // The box must be announced before the click that raises it, and it has to name the file that
    // was looked for.
    expectBox(QStringLiteral("webhelp.xml"));
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Help on the Web")}), QStringLiteral("Help > Help on the Web"));
    // With the file missing, not even an empty help window may be created.
    EXPECT_FALSE(frmHelp::window());

    step("Help > Help on the Web as installed: the web help's main page in the help window");
    // Points the program to the build's bin folder, beside which the help lies. The macro is
    // joined to "/bin" as a string literal, so the build has to define it with its quotes.
    modEnvironment::SetProgramFolderOverride(QStringLiteral(ZYL_BUILD_DIR "/bin"));
    // Documents handed to the desktop are counted from here: the count must stay the same for the
    // help window and grow by one for the web address.
    const int before = journeyDialogs().openedDocuments();
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Help on the Web")}), QStringLiteral("Help > Help on the Web"));
    frmHelp* help = frmHelp::window();
    ASSERT_TRUE(help) << "the program's help window";
    EXPECT_TRUE(waitFor([&] { return help->isVisible(); }, 5000));
    // Only the end of the path is compared, since the folders before it differ from one machine to
    // the next.
    EXPECT_TRUE(help->page().endsWith(QStringLiteral("/help/client/index.htm"))) << help->page().toStdString();
    EXPECT_EQ(journeyDialogs().openedDocuments(), before);
    help->close();
    modEnvironment::SetProgramFolderOverride(QString());

    step("The help set to an address: Help on the Web hands it to the desktop, server and user filled in");
    {
        // QSaveFile puts the file in place only on commit, so the commit must succeed before the
        // command reads the settings. The block ends the object's life before the click.
        QSaveFile settings(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylhelp.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The words between percent signs are written as they are. Filling in server, port and
        // user is the program's task, and the address checked below shows that it was done.
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HELP TYPE=\"XML_HELP\">"
                       "<CLIENT_HELP>http://%SERVER%:%PORT%/help/client/index.htm?user=%USER%</CLIENT_HELP></HELP>\n");
        ASSERT_TRUE(settings.commit());
    }
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Help on the Web")}), QStringLiteral("Help > Help on the Web"));
    EXPECT_EQ(journeyDialogs().openedDocuments(), before + 1) << "the address opened by the desktop's browser";
    const QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
    // last() may not be called on an empty list. An empty address fails the check below with a
    // readable message instead.
    const QString address = opened.isEmpty() ? QString() : opened.last().toString();
    // The test server's port is put in for %1. The compared part ends at "user=", so whatever
    // follows is left open.
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:%1/help/client/index.htm?user=").arg(server().port())))
        << address.toStdString();

    step("Help > Technical Support: the client's version and the server it works with");
    // The box has to name the address and port of this test's own server, so the expected text is
    // built from the running one.
    expectBox(QStringLiteral("Server: 127.0.0.1:%1").arg(server().port()));
    click(mainTool({QStringLiteral("Help"), QStringLiteral("Technical Support")}), QStringLiteral("Help > Technical Support"));
    // The newest box is the last in the list. With no box at all the index is -1, for which
    // value() gives an empty string.
    const QString support = boxes().value(boxes().size() - 1);
    EXPECT_TRUE(support.startsWith(QStringLiteral("Technical Support:"))) << support.toStdString();
    EXPECT_TRUE(support.contains(QStringLiteral("Client version "))) << support.toStdString();

    step("Help > About...: the program and its version");
    expectBox(QStringLiteral("About zyl"));
    click(mainTool({QStringLiteral("Help"), QStringLiteral("About...")}), QStringLiteral("Help > About..."));
    // Read again after the click, so that it is the About box and no longer the one from Technical
    // Support.
    const QString about = boxes().value(boxes().size() - 1);
    EXPECT_TRUE(about.contains(QStringLiteral("Version "))) << about.toStdString();
    step("done");
}

}  // namespace journeys
