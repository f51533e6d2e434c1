// The password component against the real server on loopback: the user connects through the
// connection component, then changes the password in the component's dialog, driven with key
// events on the offscreen platform.

#include "clsPassword.h"
#include "zylpassword.h"

#include "Connection.h"
#include "zylcomm2.h"
#include "zylconn2.h"
#include "zylhttp.h"
#include "zylrequest.h"
#include "zylres.h"

#include "PdmTestServer.h"
#include "TestSupport.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Dialogs.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// What the password dialog showed.
struct PasswordDialogSeen {
    // Set first in the dialog callback, so it stays false when no dialog came up.
    bool shown = false;
    // Read right after the Enter key: an accepted dialog is already hidden by then, a refused one
    // is still visible.
    bool stayedOpen = false;      // still open after OK
    QString message;              // its message line after OK
    QString user;                 // the user it named
    QString connection;           // the connection it named ("" when that line is hidden)
    // Measured at one of two moments: after OK when that closed the dialog, otherwise after the
    // helper has cancelled it.
    bool fieldsEmptyAfter = false;  // every password field empty once it was closed
};

// One server serves the whole suite, so a password changed by one test is still changed in the
// next; a test that changes it has to put it back. The application folders, the connection and the
// recorded message boxes are new for each test.
class PasswordComponent : public ::testing::Test {
public:
    // A failed assertion here leaves only this function and the tests still start, which is why
    // SetUp checks the server again.
    static void SetUpTestSuite() {
        s_server = std::make_unique<pdmtest::TestServer>();
        ASSERT_TRUE(s_server->start()) << s_server->errorString().toStdString();
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(s_server && s_server->isRunning());
        registerZylPasswordComponent();
        registerZylConn2Component();
        registerZylComm2Component();
        registerZylHttpComponent();
        registerZylRequestComponent();
        registerZylResComponent();
        // Entered before the first GetFolderPath call below, so that the folders belong to this
        // test's temporary directory.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        // The folders must exist before the files are put in them; QFile::copy does not create
        // missing directories.
        for (const char* key : {"CONFIG_DIR", "DOWNLOAD_DIR", "CONNECTIONS_DIR"})
            QDir().mkpath(modEnvironment::GetFolderPath(QString::fromLatin1(key)));
        // The port is known only once the server runs, so the configuration is written for each
        // test from the running server's host and port.
        zyltest::writeFile(
            modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig><ServletRelPath>/pdm/servlet</ServletRelPath>"
            "<ServerName>" + s_server->host().toUtf8() + "</ServerName><PortNumber>" +
                QByteArray::number(s_server->port()) + "</PortNumber></ClientConfig>\n");
        // The shipped resource file gives the dialog its texts.
        QFile::copy(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/zylres.xml"),
                    modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
        // Tests count the recorded message boxes, so the list has to start empty.
        zyltest::scriptedDialogs().clear();
    }
    // The order matters: the disconnect still needs the configuration file and the server, so the
    // application folders are given up last.
    void TearDown() override {
        // Null in a test that never called connectAs.
        if (m_connection) m_connection->Disconnect(QStringLiteral("BP"), true);
        m_connection.reset();
        zyltest::scriptedDialogs().clear();
        m_appData.reset();
    }

    // Connects as the user through the connection component's login dialog.
    bool connectAs(const QString& user, const QString& password) {
        m_connection = std::make_unique<zylconn2::Connection>();
        // Set up before Connect, because a modal dialog holds up the call that opens it. The
        // callback runs while Connect waits, so the locals and parameters it captures by reference
        // are still alive.
        zyltest::whenModalShown([&](QDialog* dialog) {
            auto* userField = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            auto* passwordField = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            // A failed assertion in a callback leaves only the callback, not connectAs or the
            // test.
            ASSERT_TRUE(userField && passwordField);
            // keyClicks adds to the text already in the field, so a user name filled in beforehand
            // has to go first.
            userField->clear();
            QTest::keyClicks(userField, user);
            QTest::keyClicks(passwordField, password);
            QTest::keyClick(passwordField, Qt::Key_Return);
        });
        return m_connection->Connect(QStringLiteral("BP"), QStringLiteral("ZYL"), QString(), QString(), QString(),
                                     QString(), QString(), false, QString());
    }

    // An empty list counts as false: if the callback stopped before it collected the fields, the
    // check must not pass on nothing.
    static bool allEmpty(const QList<QLineEdit*>& fields) {
        for (QLineEdit* field : fields)
            if (!field->text().isEmpty()) return false;
        return !fields.isEmpty();
    }

    // Init and Show of a new component created by its identifier, with the dialog given the
    // three passwords and OK pressed with the Enter key (a dialog left open is cancelled).
    bool changeThroughDialog(const QString& oldPassword, const QString& newPassword, const QString& confirmation,
                             PasswordDialogSeen* seen = nullptr, const QString& mode = QStringLiteral("NOT_ADMIN"),
                             const QString& connectionName = QStringLiteral("local")) {
        const std::shared_ptr<QObject> component = zyl::CreateObject(QStringLiteral("zylpassword.iclsPassword"));
        PasswordDialogSeen local;
        // Callers that pass no record still need a place for the callbacks to write to.
        PasswordDialogSeen& s = seen ? *seen : local;
        // Declared outside the callbacks because both use it: the first fills it, the second
        // checks the same fields after cancelling.
        QList<QLineEdit*> fields;
        // The first callback fills in the dialog and presses Enter; the second deals with a dialog
        // that is still open afterwards, which would otherwise keep Show from returning.
        zyltest::whenModalShown([&](QDialog* dialog) {
            s.shown = true;
            auto* oldField = dialog->findChild<QLineEdit*>(QStringLiteral("txtOldPassword"));
            auto* newField = dialog->findChild<QLineEdit*>(QStringLiteral("txtNewPassword"));
            auto* confirmField = dialog->findChild<QLineEdit*>(QStringLiteral("txtConfirmPassword"));
            auto* user = dialog->findChild<QLabel*>(QStringLiteral("lblUser"));
            auto* connection = dialog->findChild<QLabel*>(QStringLiteral("lblConnection"));
            ASSERT_TRUE(oldField && newField && confirmField && user && connection);
            fields = {oldField, newField, confirmField};
            for (QLineEdit* field : fields) EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            s.user = user->text();
            // isHidden() tells whether the label itself was hidden, so a hidden line is recorded
            // as "" whatever text it holds.
            s.connection = connection->isHidden() ? QString() : connection->text();
            QTest::keyClicks(oldField, oldPassword);
            QTest::keyClicks(newField, newPassword);
            QTest::keyClicks(confirmField, confirmation);
            QTest::keyClick(confirmField, Qt::Key_Return);
            // keyClick delivers its events before it returns, so the outcome of OK can be read on
            // the next line.
            s.stayedOpen = dialog->isVisible();
            // For a dialog that stayed open the fields may still hold the entries; the second
            // callback checks them after the reject.
            if (!s.stayedOpen) s.fieldsEmptyAfter = allEmpty(fields);
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
            s.message = message && !message->isHidden() ? message->text() : QString();
        }, [&](QDialog* dialog) {
            dialog->reject();
            s.fieldsEmptyAfter = allEmpty(fields);
        });
        // Called by name, as a program without the class declaration would do it. The arguments
        // are the resource file, the mode, the user and the connection name.
        zyl::CallByName(component.get(), QStringLiteral("Init"),
                        {modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"),
                         mode, QStringLiteral("anna"), connectionName});
        // Both callbacks run inside this call, so the record is complete when it returns.
        return zyl::CBool(zyl::CallByName(component.get(), QStringLiteral("Show")));
    }

    // Puts anna's sample password back with the server method itself.
    static void restoreAnna(const QString& current) {
        // The login proves that the given password is the current one and supplies the session the
        // request needs.
        const QString session = s_server->login(QStringLiteral("anna"), current);
        ASSERT_FALSE(session.isEmpty());
        // The current password must be encoded: "n&w" sent raw would make the request malformed
        // XML, so it goes out as "n&amp;w".
        const QByteArray reply = s_server->call(pdmtest::request(
            pdmtest::sessionInfo(session), QStringLiteral("ChangePassword"), QByteArray(),
            "<PARAMS><OLD_PASSWORD>" + zyl::xmlEncode(current).toUtf8() +
                "</OLD_PASSWORD><NEW_PASSWORD>anna-pw</NEW_PASSWORD></PARAMS>"));
        // A fresh login decides whether the change worked; the server's reply is only printed when
        // it did not.
        ASSERT_FALSE(s_server->login(QStringLiteral("anna"), QStringLiteral("anna-pw")).isEmpty())
            << reply.toStdString();
    }

    static std::unique_ptr<pdmtest::TestServer> s_server;
    // Members are destroyed in reverse order, so the directory outlives the scope and the
    // connection declared after it.
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    std::unique_ptr<zylconn2::Connection> m_connection;
};

std::unique_ptr<pdmtest::TestServer> PasswordComponent::s_server;

TEST_F(PasswordComponent, ChangesThePasswordSoTheNextLoginNeedsTheNewOne) {
    ASSERT_TRUE(connectAs(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    // Starts after the login, so the lines checked below are those of the password change alone.
    zyltest::LogCapture log;
    PasswordDialogSeen seen;
    const QString newPassword = QStringLiteral("n&w<pw>\"x");  // characters XML must escape
    EXPECT_TRUE(changeThroughDialog(QStringLiteral("anna-pw"), newPassword, newPassword, &seen));
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(seen.stayedOpen) << seen.message.toStdString();
    EXPECT_EQ(seen.user, "anna");
    EXPECT_EQ(seen.connection, "local");
    EXPECT_TRUE(seen.fieldsEmptyAfter) << "no password stays in the closed dialog";
    const auto& records = zyltest::scriptedDialogs().records();
    // Exactly one message box, with the information icon, reports the success.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].icon(), zyl::vb::Information);
    // Neither the old nor the new password may appear in a log line.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("anna-pw"))) << line.toStdString();
        EXPECT_FALSE(line.contains(newPassword)) << line.toStdString();
    }

    // Both directions are checked, since a server that accepted both passwords would pass the
    // first check alone.
    EXPECT_FALSE(s_server->login(QStringLiteral("anna"), newPassword).isEmpty()) << "the new password logs in";
    EXPECT_TRUE(s_server->login(QStringLiteral("anna"), QStringLiteral("anna-pw")).isEmpty())
        << "the old password is refused";
    // The other tests log in to the same server with "anna-pw".
    restoreAnna(newPassword);
}

// Entries the dialog or the server refuses: the dialog stays open with the reason, and the
// password is unchanged.
TEST_F(PasswordComponent, RefusedEntriesKeepTheDialogOpenAndThePasswordUnchanged) {
    ASSERT_TRUE(connectAs(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    // The first three entries are answered with a text of the dialog, the last with the server's
    // error code. Only the start of the message is compared, so whatever follows the code does not
    // matter.
    const struct {
        const char* name;
        QString oldPassword, newPassword, confirmation;
        QString messageStart;
    } cases[] = {
        {"old password missing", "", "fresh-1", "fresh-1", "Enter your old password."},
        {"new password missing", "anna-pw", "", "", "Enter the new password."},
        {"confirmation differs", "anna-pw", "fresh-1", "fresh-2", "The new password and its confirmation differ."},
        {"old password wrong", "not-annas", "fresh-1", "fresh-1", "E-060001-AUTH-LOGIN_FAILED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check at the end of the loop expects no message box from this case, so records of
        // earlier cases must not remain.
        zyltest::scriptedDialogs().clear();
        PasswordDialogSeen seen;
        EXPECT_FALSE(changeThroughDialog(c.oldPassword, c.newPassword, c.confirmation, &seen));
        EXPECT_TRUE(seen.stayedOpen);
        EXPECT_TRUE(seen.message.startsWith(c.messageStart)) << seen.message.toStdString();
        EXPECT_TRUE(seen.fieldsEmptyAfter);
        // The reason appears in the dialog's own message line, not in a message box.
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    }
    // One check after the loop covers all cases: had one of them changed the password, "anna-pw"
    // would no longer log in.
    EXPECT_FALSE(s_server->login(QStringLiteral("anna"), QStringLiteral("anna-pw")).isEmpty());
    EXPECT_TRUE(s_server->login(QStringLiteral("anna"), QStringLiteral("fresh-1")).isEmpty());
}

// Only the mode "ADMIN" lets the dialog send without the old password; the server still asks
// for the right one.
TEST_F(PasswordComponent, AnotherModeSendsAnEmptyOldPasswordWhichTheServerRefuses) {
    ASSERT_TRUE(connectAs(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    PasswordDialogSeen seen;
    // The empty old password types nothing into its field, and the empty connection name is the
    // second thing tested here.
    EXPECT_FALSE(changeThroughDialog(QString(), QStringLiteral("fresh-1"), QStringLiteral("fresh-1"), &seen,
                                     QStringLiteral("ADMIN"), QString()));
    // The server's code, rather than "Enter your old password.", shows that the request got past
    // the dialog's own check.
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("E-060001-AUTH-LOGIN_FAILED"))) << seen.message.toStdString();
    EXPECT_EQ(seen.connection, "") << "an empty connection name hides its line";
}

TEST_F(PasswordComponent, WithoutAConnectionNoDialogAndAWarning) {
    // No dialog may come: none is waited for.
    const std::shared_ptr<QObject> component = zyl::CreateObject(QStringLiteral("zylpassword.iclsPassword"));
    // The resource path is empty as well, yet the warning expected below has its full English
    // text.
    zyl::CallByName(component.get(), QStringLiteral("Init"),
                    {QString(), QStringLiteral("NOT_ADMIN"), QStringLiteral("anna"), QString()});
    // Show reports false, as it does for a cancelled dialog; the warning is what tells the two
    // apart.
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(component.get(), QStringLiteral("Show"))));
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].icon(), zyl::vb::Exclamation);
    EXPECT_EQ(records[0].text, "There is no connection to the server.");
}

// A server that has gone: the dialog shows why the request failed and stays open.
TEST_F(PasswordComponent, AnUnreachableServerIsShownInTheDialog) {
    ASSERT_TRUE(connectAs(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    // Written only after the login has succeeded, so that the password change is the first request
    // to meet port 1, where no server is expected.
    zyltest::writeFile(
        modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"),
        "<ClientConfig><ServletRelPath>/pdm/servlet</ServletRelPath><ServerName>127.0.0.1</ServerName>"
        "<PortNumber>1</PortNumber></ClientConfig>\n");
    PasswordDialogSeen seen;
    EXPECT_FALSE(changeThroughDialog(QStringLiteral("anna-pw"), QStringLiteral("fresh-1"), QStringLiteral("fresh-1"),
                                     &seen));
    EXPECT_TRUE(seen.stayedOpen);
    // The wording depends on how the connection failed, so only the presence of a reason is
    // checked.
    EXPECT_FALSE(seen.message.isEmpty());
    // The disconnect of the tear-down needs the real server again.
    zyltest::writeFile(
        modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"),
        "<ClientConfig><ServletRelPath>/pdm/servlet</ServletRelPath><ServerName>" + s_server->host().toUtf8() +
            "</ServerName><PortNumber>" + QByteArray::number(s_server->port()) + "</PortNumber></ClientConfig>\n");
}

}  // namespace
