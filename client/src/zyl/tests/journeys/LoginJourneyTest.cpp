// Journey: the first login of the day, with a typing error in the password.

#include "JourneySupport.h"

#include "modEnvironment.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace journeys {

// Logs in through the real dialog, first with a mistyped password and then with the right one, and
// checks what the program shows once connected. The handler given to startProgram makes both tries
// and only records what it saw; the checks follow when the main window is up. The session is then
// read from the connection record on disk and used in a request to the server, which proves that
// it is a live one.
TEST_F(Journey, LoginWrongPasswordThenRight) {
    step("the login dialog: a wrong password, then the right one");
    QString refusal;
    bool stayedOpen = false;
    bool closedAfterRightOne = false;
    ASSERT_TRUE(startProgram([&](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw-typo"), QStringLiteral("P100"));
        stayedOpen = dialog->isVisible();
        // The text counts only if the label is visible, so a message that is set but not shown
        // leaves the refusal empty and fails the check.
        if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage")))
            refusal = message->isVisible() ? message->text() : QString();
        // With the dialog already closed there is nothing left to type into.
        if (!stayedOpen) return;
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
        closedAfterRightOne = !dialog->isVisible();
    })) << "the main window shows after the login";
    EXPECT_TRUE(stayedOpen) << "a wrong password keeps the login dialog open for another try";
    EXPECT_TRUE(refusal.contains(QStringLiteral("wrong password"))) << "the dialog says why: " << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("E-060001"))) << "in a sentence, not the server's code: " << refusal.toStdString();
    EXPECT_TRUE(closedAfterRightOne) << "the right password closes the dialog";

    step("the main window: the status bar");
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "P100, Pump line");
    EXPECT_EQ(statusPanel(QStringLiteral("keyServerName")), "127.0.0.1");
    // The panel holds the bare number as text, so one waiting task reads "1".
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1") << "anna's one waiting task";
    QAction* statusBarTool = mainTool({QStringLiteral("View"), QStringLiteral("Status Bar")});
    ASSERT_TRUE(statusBarTool);
    EXPECT_TRUE(statusBarTool->isChecked()) << "View > Status Bar is ticked while the bar is shown";

    step("the main window: connected");
    QAction* connect = mainTool({QStringLiteral("File"), QStringLiteral("Connect...")});
    QAction* disconnect = mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")});
    ASSERT_TRUE(connect && disconnect);
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    // The session the program shares through its connection record is one the server knows.
    const QString recordText = QString::fromUtf8(zyltest::readFile(
        modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) + QStringLiteral("CurrentConnection.xml")));
    // Takes the text between the two tags. Without a match captured(1) is empty, which the next
    // check reports.
    const QString session = QRegularExpression(QStringLiteral("<SESSION_ID>([^<]+)</SESSION_ID>")).match(recordText).captured(1);
    ASSERT_FALSE(session.isEmpty()) << "the connection record holds the session";
    // The mistyped password begins with the right one, so this one search rules out both.
    EXPECT_FALSE(recordText.contains(QStringLiteral("anna-pw"))) << "and not the password";
    // The session from the file goes into a request made outside the program, so an OK can only
    // come from the server knowing it.
    const QByteArray count = server().call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("GetTaskCount")));
    EXPECT_TRUE(count.contains("<ResultCode>OK</ResultCode>")) << count.toStdString();
}

}  // namespace journeys
