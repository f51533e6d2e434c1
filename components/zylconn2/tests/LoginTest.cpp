// The login through the real dialog against the real server: the details, the session in
// later requests, the download files, refused logins, the update flag, and the files the
// component writes.

#include "ConnTestSupport.h"

#include "IRequest.h"

#include "zylpref.h"

#include "Automation.h"
#include "Dispatch.h"
#include "LoopbackHttpServer.h"
#include "Variant.h"
#include "VbError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using conntest::ConnectionSuite;
using conntest::DialogOutcome;
using conntest::detailOf;

namespace {

// Logs in against a running server and checks what each login leaves behind: the connection
// details, the shared record, the download folder, the remembered last login and the trace log.
// Tests enter either through connectThroughDialog or by calling login() directly; both paths end
// in the same files, which the tests then read back through folder() and recordPath(). Later
// Connection objects find those files too, so several tests connect twice to see what the second
// login takes over. Tests that need unusual answers start a server of their own and write the
// client configuration for it before they connect.
class LoginTest : public ConnectionSuite {};

// The mask drops the file type bits that stat puts beside the permissions, so a regular file with
// mode 0100600 gives 0600. A failed stat gives -1, which equals no mode, so a missing file fails
// the comparison instead of passing it.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// The inode number serves as the file's identity: a file left alone keeps it, while one replaced
// by a newly written file normally gets another. Zero stands for a failed stat, so a caller should
// know that the file was there when it noted the number.
quint64 inodeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return quint64(st.st_ino);
}

// The files the server serves in its download folder: the client's shipped download folder.
QStringList servedFiles() {
    // Sorted by name, so the list can be compared directly with a listing of the download folder
    // taken with the same sort. The path is joined at compile time, which needs
    // ZYL_TEST_SOURCE_DIR to be a string literal.
    return QDir(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download"))
        .entryList(QDir::Files, QDir::Name);
}

TEST_F(LoginTest, ALoginThroughTheDialogGivesTheDetailsAndTheSharedRecord) {
    zylconn2::Connection connection;
    DialogOutcome outcome;
    // An assertion rather than an expectation: without a connection all the checks below would
    // fail for the same reason.
    ASSERT_TRUE(connectThroughDialog(connection, "anna", "anna-pw", "P100", &outcome));
    EXPECT_FALSE(outcome.stayedOpen);
    // The address is put together from the client configuration; the port is asked of the server
    // because it is known only at run time.
    EXPECT_EQ(outcome.server, "http://127.0.0.1:" + QString::number(server().port()) + "/pdm/servlet");

    const QVariant details = connection.ConnectionDetails();
    ASSERT_TRUE(zyl::IsArray(details));
    // The array counts from 0, so an upper bound of 1 means two places in the first dimension for
    // each entry of the second.
    EXPECT_EQ(zyl::toArray(details).ubound(1), 1);
    EXPECT_EQ(detailOf(details, "USER_NAME"), "anna");
    EXPECT_EQ(detailOf(details, "USER_TYPE"), "MANAGER");
    EXPECT_EQ(detailOf(details, "PROJECT_ID"), "P100");
    EXPECT_EQ(detailOf(details, "PROJECT_NAME"), "Pump line");
    EXPECT_EQ(detailOf(details, "CONNECTION_NAME"), "local");
    EXPECT_EQ(detailOf(details, "SITE"), "1");
    EXPECT_EQ(detailOf(details, "ZYL_SERVER_VERSION"), "1.0");
    EXPECT_EQ(detailOf(details, "DB_VERSION"), "1");
    // Read by name as other programs spell it.
    EXPECT_EQ(detailOf(zyl::GetProperty(&connection, "connectiondetails"), "USER_NAME"), "anna");

    // An empty identifier asks whether anybody holds the connection, a given one whether that
    // program does. Only BP has logged in here, so TL is refused although the connection exists.
    EXPECT_TRUE(connection.isConnected(""));
    EXPECT_TRUE(connection.isConnected("BP"));
    EXPECT_FALSE(connection.isConnected("TL"));
    EXPECT_TRUE(connection.IsLastApp());
    EXPECT_EQ(connection.lastResult(), "");

    // A new object (another caller's wrapper) sees the same connection.
    zylconn2::Connection later;
    EXPECT_EQ(detailOf(later.ConnectionDetails(), "PROJECT_NAME"), "Pump line");
    EXPECT_FALSE(sessionOf(later).isEmpty());

    // The record is the user's alone and holds no password.
    EXPECT_EQ(modeOf(recordPath()), 0600);
    // Hidden files are listed too, so a password left in a dot file beside the record would also
    // be found.
    for (const QString& file : QDir(folder("CONNECTIONS_DIR")).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(zyltest::readFile(folder("CONNECTIONS_DIR") + file).contains("anna-pw")) << file.toStdString();
}

TEST_F(LoginTest, ARequestBuiltAfterTheLoginCarriesTheSessionAndNoPassword) {
    zylconn2::Connection connection;
    // login() takes the values without a dialog and reports a refusal by throwing, so a failed
    // login ends the test at this line.
    connection.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    const QString session = sessionOf(connection);
    ASSERT_FALSE(session.isEmpty());

    // The builder is created by its program name and is never handed the connection, so it has to
    // find the session by itself.
    auto builder = zyl::createObjectAs<IclsRequest>("zylrequest.IclsRequest");
    const QString request = builder->buildrequest("GetTaskCount");
    // Comparing the start of the text fixes the order of the elements as well as their values.
    // PASSWORD stays in the request as an empty element.
    EXPECT_TRUE(request.startsWith("<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD></PASSWORD>"
                                   "<PROJECT_ID>P100</PROJECT_ID><CONNECTION_NAME>local</CONNECTION_NAME>"
                                   "<SITE_ID>1</SITE_ID><SESSION_ID>" + session + "</SESSION_ID></ConnectInfo>"))
        << request.toStdString();
    EXPECT_FALSE(request.contains("anna-pw"));
    // Sending the request shows that the server takes the session identifier in place of the
    // password.
    const QByteArray reply = server().call(request.toUtf8());
    EXPECT_TRUE(reply.startsWith("<Response><ResultCode>OK</ResultCode>")) << reply.toStdString();
}

TEST_F(LoginTest, TheDownloadFolderReceivesTheServedFilesOnce) {
    zylconn2::Connection connection;
    connection.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    const QString download = folder("DOWNLOAD_DIR");
    const QStringList served = servedFiles();
    ASSERT_FALSE(served.isEmpty());
    // Inode numbers noted after the first login are the baseline for the whole test. Each later
    // step disturbs one file, logs in again and expects the undisturbed files to keep their
    // numbers; comparing content alone could not tell a kept file from one fetched again.
    QHash<QString, quint64> inodes;
    for (const QString& name : served) {
        EXPECT_EQ(zyltest::readFile(download + name),
                  zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/") + name))
            << name.toStdString();
        inodes.insert(name, inodeOf(download + name));
    }
    EXPECT_EQ(QDir(download).entryList(QDir::Files | QDir::Hidden, QDir::Name), served) << "no temporary file stays";
    const QByteArray versions = zyltest::readFile(folder("CONNECTIONS_DIR") + "DownloadVersions.xml");
    for (const QString& name : served) EXPECT_TRUE(versions.contains("NAME=\"" + name.toUtf8() + "\"")) << name.toStdString();

    // Nothing changed: a second login fetches nothing (every file is the very same file).
    zylconn2::Connection again;
    again.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    for (const QString& name : served) EXPECT_EQ(inodeOf(download + name), inodes.value(name)) << name.toStdString();

    // A file that went missing is fetched again, and only that one.
    const QString gone = served.first();
    ASSERT_TRUE(QFile::remove(download + gone));
    again.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    EXPECT_TRUE(QFileInfo::exists(download + gone));
    // The first file is left out because it has just been written anew and its number may differ
    // from the baseline.
    for (const QString& name : served.mid(1)) EXPECT_EQ(inodeOf(download + name), inodes.value(name));

    // A file whose content is no longer what was fetched (noise written over it) is fetched
    // again, and only that one.
    const QString spoiled = served.last();
    // This content normally differs from the original in length as well, which is the easier case
    // to notice; the step after it keeps the length.
    zyltest::writeFile(download + spoiled, "noise \x01\x02 not what the server sent");
    again.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    EXPECT_EQ(zyltest::readFile(download + spoiled),
              zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/") + spoiled));
    // Leaves out the first and the last file, both fetched again by now. With five files, mid(1,
    // 3) gives the positions 1 to 3.
    for (const QString& name : served.mid(1, served.size() - 2)) EXPECT_EQ(inodeOf(download + name), inodes.value(name));

    // Content changed in place to other bytes of the same length (the file's size and inode as
    // they were): fetched again too.
    const QString changed = served.at(1);
    // Kept for the comparison at the end. Position 1 must be neither the first nor the last file,
    // whose inodes have already been replaced, so this step counts on at least three served files.
    const QByteArray original = zyltest::readFile(download + changed);
    ASSERT_FALSE(original.isEmpty());
    {
        QFile file(download + changed);
        // ReadWrite opens the existing file without truncating it, and as many bytes are written
        // as it held: a file of 10 bytes becomes ten times 'x'. Writing through a temporary file
        // and a rename would change the inode and spoil the case.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(original.size(), 'x'));
    }
    // Confirms the set-up: the inode is still that of the first login, so neither it nor the size
    // can give the change away.
    ASSERT_EQ(inodeOf(download + changed), inodes.value(changed));
    again.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    EXPECT_EQ(zyltest::readFile(download + changed), original);
}

TEST_F(LoginTest, AWrongPasswordShowsTheServersMessageAndTheDialogStaysOpen) {
    zylconn2::Connection connection;
    DialogOutcome outcome;
    EXPECT_FALSE(connectThroughDialog(connection, "anna", "wrong", "P100", &outcome));
    EXPECT_TRUE(outcome.shown);
    EXPECT_TRUE(outcome.stayedOpen);
    EXPECT_EQ(outcome.message, "Unknown user or wrong password.") << "the server's sentence, its code left out";
    // A refused login must leave no record, because other Connection objects would take one for a
    // live connection. The three checks below look at the same state through the public methods.
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
    EXPECT_FALSE(connection.isConnected(""));
    EXPECT_TRUE(zyl::IsEmpty(connection.ConnectionDetails()));
    EXPECT_EQ(connection.ConnectInfo(), "");
}

// The user can try again in the same dialog after a refusal.
TEST_F(LoginTest, TheUserTriesAgainAfterARefusal) {
    zylconn2::Connection connection;
    QStringList messages;
    // Has to be set up before Connect is called, since Connect returns only after the dialog has
    // closed. The steps inside run while the dialog is open.
    zyltest::whenModalShown([&](QDialog* dialog) {
        auto* password = dialog->findChild<QLineEdit*>("txtPassword");
        auto* user = dialog->findChild<QLineEdit*>("txtUserName");
        auto* message = dialog->findChild<QLabel*>("lblMessage");
        QTest::keyClicks(user, "anna");
        QTest::keyClicks(password, "nope");
        QTest::keyClick(password, Qt::Key_Return);
        // Read straight after the key press: the refusal has been shown by the time keyClick
        // returns, so no waiting is needed.
        messages << message->text();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(password->selectedText(), "nope") << "the password is selected for typing it again";
        // Typing replaces the selected text. If the selection were lost, the field would hold
        // "nopeanna-pw" and the second try would be refused as well.
        QTest::keyClicks(password, "anna-pw");
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(connection.Connect("BP", "ZYL", "6.3.0", "", "", "", "", false, ""));
    EXPECT_EQ(messages, QStringList{"Unknown user or wrong password."});
    EXPECT_EQ(detailOf(connection.ConnectionDetails(), "PROJECT_ID"), "") << "no project given: all of anna's";
}

TEST_F(LoginTest, CancelAnswersFalseAndChangesNothing) {
    zylconn2::Connection connection;
    // With the check on and the older version 6.2.1, a successful login would set INSTALL_UPDATES.
    // The empty result below therefore shows that the cancelled dialog got no such answer.
    connection.setChkForUpdates(true);
    zyltest::whenModalShown([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(connection.Connect("BP", "ZYL", "6.2.1", "", "", "", "", false, ""));
    EXPECT_EQ(connection.lastResult(), "");
    EXPECT_FALSE(QFileInfo::exists(recordPath()));
}

TEST_F(LoginTest, AnOlderClientWithTheUpdateCheckGetsInstallUpdates) {
    struct Case {
        const char* version;
        bool check;
        const char* lastResult;
    };
    // The flag needs both conditions: 6.2.1 with the check gives INSTALL_UPDATES, the same version
    // without the check gives nothing, and 6.3.0 gives nothing even with the check.
    const Case cases[] = {
        {"6.2.1", true, "INSTALL_UPDATES"},
        {"6.2.1", false, ""},
        {"6.3.0", true, ""},
    };
    for (const Case& c : cases) {
        zylconn2::Connection connection;
        // Set before connecting, because the result is worked out during the login.
        connection.setChkForUpdates(c.check);
        EXPECT_TRUE(connectThroughDialog(connection, "anna", "anna-pw", "P100", nullptr, c.version));
        EXPECT_EQ(connection.lastResult(), c.lastResult) << c.version << " " << c.check;
    }
}

TEST_F(LoginTest, TheLastUserAndProjectAreOfferedNeverThePassword) {
    zylconn2::Connection first;
    ASSERT_TRUE(connectThroughDialog(first, "anna", "anna-pw", "P100"));
    // Ends the connection, so what the second dialog offers comes from the remembered last login
    // and not from a live record.
    ASSERT_TRUE(first.Disconnect("BP", false));
    zylconn2::Connection second;
    DialogOutcome outcome;
    ASSERT_TRUE(connectThroughDialog(second, "anna", "anna-pw", "P200", &outcome));
    EXPECT_EQ(outcome.userShown, "anna");
    // The outcome holds what the dialog showed before anything was typed: P100 from the first
    // login, although this login goes on to enter P200.
    EXPECT_EQ(outcome.projectShown, "P100");
    EXPECT_EQ(detailOf(second.ConnectionDetails(), "PROJECT_NAME"), "Valve line");
}

TEST_F(LoginTest, AServerThatCannotBeReachedOrAnswersWronglyIsShownInTheDialog) {
    // Answers over HTTP as a server should, but with a body that is no reply document. It lives
    // outside the loop so that its port stays open while the cases run.
    zyltest::LoopbackHttpServer notXml;
    notXml.setReply(zyltest::LoopbackHttpServer::Reply::text("this is no reply document"));
    struct Case {
        const char* what;
        QByteArray config;  // "" for the suite's server at another port
        QString port;
        QString expected;   // a part of the message
    };
    // The cases fail at different stages: nobody answers at port 1, somebody answers with the
    // wrong content, and in the last two no server address can be formed from the configuration at
    // all.
    const QList<Case> cases = {
        {"nothing listens", "", "1", "Cannot connect to the server at http://127.0.0.1:1/pdm/servlet"},
        {"not a reply document", "", QString::number(notXml.port()), "127.0.0.1:" + QString::number(notXml.port())},
        {"a port that is no number", "", "eighty", "names no server"},
        {"a configuration that is not XML", "<ClientConfig><ServerName>x", "", "names no server"},
    };
    for (const Case& c : cases) {
        if (c.config.isEmpty())
            writeClientConfig(server().host(), c.port);
        else
            writeClientConfigText(c.config);
        // Created after the configuration has been written, so each case starts with an object
        // that has seen no earlier configuration.
        zylconn2::Connection connection;
        DialogOutcome outcome;
        EXPECT_FALSE(connectThroughDialog(connection, "anna", "anna-pw", "P100", &outcome)) << c.what;
        EXPECT_TRUE(outcome.stayedOpen) << c.what;
        EXPECT_TRUE(outcome.message.contains(c.expected)) << c.what << ": " << outcome.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(recordPath())) << c.what;
    }
}

TEST_F(LoginTest, ARecordBrokenByHandIsNoConnectionAndTheNextLoginReplacesIt) {
    // Three kinds of damage: XML that breaks off, well-formed XML with another root element, and
    // an empty file. In each the record exists but must count as no connection, without an error
    // reaching the caller.
    for (const QByteArray& broken : {QByteArray("<Connection><ConnectData>"), QByteArray("<Other/>"), QByteArray()}) {
        zyltest::writeFile(recordPath(), broken);
        zylconn2::Connection connection;
        EXPECT_FALSE(connection.isConnected("")) << broken.constData();
        EXPECT_TRUE(zyl::IsEmpty(connection.ConnectionDetails()));
        EXPECT_EQ(connection.ConnectInfo(), "");
        EXPECT_FALSE(connection.SubscribeToConnection("TL"));
        connection.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
        EXPECT_EQ(detailOf(connection.ConnectionDetails(), "USER_NAME"), "anna");
        // Ends the session of this round, so the next broken record is not written over a
        // connection that BP still holds.
        ASSERT_TRUE(connection.Disconnect("BP", false));
    }
}

TEST_F(LoginTest, TheConfigurationDetailsAreTheClientConfigurationsElements) {
    zylconn2::Connection connection;
    const QVariant config = connection.ConfigDetails();
    EXPECT_EQ(detailOf(config, "ServerName"), "127.0.0.1");
    EXPECT_EQ(detailOf(config, "PortNumber"), QString::number(server().port()));
    EXPECT_EQ(detailOf(config, "ServletRelPath"), "/pdm/servlet");
    EXPECT_EQ(zyl::toArray(config).ubound(2), 7) << "the eight elements of the file";

    writeClientConfigText("not xml");
    // The same Connection object is asked again after the file has changed, so the details must be
    // read from the file at each call. The first dimension keeps its bound of 1, and a caller's
    // loop from 0 to the second bound of -1 simply makes no pass.
    const zyl::VbArray none = zyl::toArray(connection.ConfigDetails());
    EXPECT_EQ(none.ubound(1), 1);
    EXPECT_EQ(none.ubound(2), -1) << "an array without entries";
}

// With ShowPreferences the dialog offers the preferences component's connection page, and
// shows the server that page leaves in the configuration.
TEST_F(LoginTest, ThePreferencesButtonComesWithShowPreferences) {
    registerZylPrefComponent();
    for (const bool show : {false, true}) {
        zylconn2::Connection connection;
        connection.setShowPreferences(show);
        bool offered = false;
        QString pageTitle;
        QString serverAfter;
        zyltest::whenModalShown([&](QDialog* login) {
            auto* button = login->findChild<QPushButton*>("cmdPreferences");
            // isHidden tells whether the button itself was hidden, whatever the state of the
            // window around it.
            offered = !button->isHidden();
            if (!offered) return;
            // The page is a modal dialog of its own: note it, change the configuration as the
            // page would, and close it.
            auto* poll = new QTimer(login);
            poll->setInterval(5);
            // The click below does not return while the page is open, so the page has to be
            // handled from a timer that fires inside the page's own event loop. The two pointers
            // are captured by value, the results by reference for the checks after Connect.
            QObject::connect(poll, &QTimer::timeout, [&, poll, login] {
                QWidget* page = QApplication::activeModalWidget();
                // Until the page opens, the active modal widget is the login dialog itself or
                // none, and the timer tries again 5 ms later.
                if (!page || page == login) return;
                // Stopped before the page is closed, so that a further tick cannot handle it a
                // second time.
                poll->stop();
                pageTitle = page->windowTitle();
                writeClientConfig("pdm.example.com", "8443");
                if (auto* dialog = qobject_cast<QDialog*>(page)) dialog->reject();
            });
            poll->start();
            QTest::mouseClick(button, Qt::LeftButton);
            // Read after the click has returned, that is after the page has closed and the dialog
            // has had its chance to take up the new configuration.
            serverAfter = login->findChild<QLabel*>("lblServer")->text();
        });
        // The callback never presses OK in the login dialog, so Connect answers false in both
        // rounds.
        EXPECT_FALSE(connection.Connect("BP", "ZYL", "6.3.0", "", "", "", "", false, ""));
        EXPECT_EQ(offered, show);
        if (show) {
            EXPECT_FALSE(pageTitle.isEmpty()) << "the connection page was shown";
            EXPECT_EQ(serverAfter, "http://pdm.example.com:8443/pdm/servlet");
        }
    }
}

}  // namespace

namespace {

// A server of the test's own that answers the login with download files of every kind of
// name, and serves each file as "content of" + its server path; "cut.xml" ends half-way.
zyltest::LoopbackHttpServer::Reply fakeServerReply(const zyltest::LoopbackHttpServer::Request& request) {
    using Reply = zyltest::LoopbackHttpServer::Reply;
    // Downloads are told from the login by the start of the path; any other request gets the
    // successful login reply below, whatever it asked for.
    if (request.path.startsWith("/FileTransfer/file_transfer?path=")) {
        // The prefix is 33 characters long, so the rest is the encoded server path:
        // "%2Fdownload%2Fgood.xml" becomes "/download/good.xml".
        const QByteArray path = QByteArray::fromPercentEncoding(request.path.mid(33));
        Reply file = Reply::text("content of " + path, "application/octet-stream");
        // The header promises 1000 bytes while the body "content of /download/cut.xml" has 28, so
        // to the client the transfer breaks off early.
        if (path.endsWith("cut.xml")) file.declaredLength = 1000;
        return file;
    }
    // Of the names in the list, good.xml and cut.xml are plain file names. The others hold a
    // separator, are a directory name, or are empty, and none of these may lead to a file.
    QByteArray downloads;
    for (const char* name : {"good.xml", "../evil.xml", "sub/evil.xml", "..", ".", "back\\slash.xml", "", "cut.xml"})
        downloads += "<FILE NAME=\"" + zyl::xmlEncode(QString::fromLatin1(name)).toUtf8() +
                     "\" VERSION=\"1\" PATH=\"/download/" + QByteArray(name) + "\"></FILE>";
    // A name with a control character, as a server writes a file of its download folder so
    // named (raw: no XML may hold it, and the reader takes it).
    downloads += "<FILE NAME=\"ctl\x01.xml\" VERSION=\"1\" PATH=\"/download/ctl\x01.xml\"></FILE>";
    return Reply::xml(
        "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1"
        "</MethodID><Name>Connect</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult><CONNECTION>"
        "<SESSION_ID>s-1</SESSION_ID><USER_NAME>anna</USER_NAME><USER_TYPE>MANAGER</USER_TYPE><PROJECT_ID>P100"
        "</PROJECT_ID><PROJECT_NAME>Pump line</PROJECT_NAME><CONNECTION_NAME>local</CONNECTION_NAME><SITE>1</SITE>"
        "<INSTALL_UPDATES>No</INSTALL_UPDATES></CONNECTION><DOWNLOADS>" + downloads +
        "</DOWNLOADS></DeResult></MethodResponse></MethodResponses></Response>");
}

TEST_F(LoginTest, DownloadFilesLandInTheDownloadFolderOnlyAndWholeOnly) {
    zyltest::LoopbackHttpServer fake;
    fake.setHandler(fakeServerReply);
    writeClientConfig(fake.host(), QString::number(fake.port()));
    const QString download = folder("DOWNLOAD_DIR");
    // An earlier copy is put in place so that the test can tell a broken transfer that leaves it
    // alone from one that overwrites or removes it.
    zyltest::writeFile(download + "cut.xml", "the old file");
    zyltest::writeFile(folder("TEMP_DIR") + "zyltrace.log", "");  // the trace log switched on

    zylconn2::Connection connection;
    connection.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
    // AllEntries lists directories as well, so a folder made for "sub/evil.xml" would show here,
    // as would a leftover temporary file or the name with the control character.
    EXPECT_EQ(QDir(download).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"cut.xml", "good.xml"}));
    EXPECT_EQ(zyltest::readFile(download + "good.xml"), "content of /download/good.xml");
    EXPECT_EQ(zyltest::readFile(download + "cut.xml"), "the old file") << "a file cut off half-way is not taken";
    // The configuration folder is where "../evil.xml" would land if the name were simply appended
    // to the download folder.
    EXPECT_FALSE(QFileInfo::exists(folder("CONFIG_DIR") + "evil.xml"));
    EXPECT_FALSE(QFileInfo::exists(download + "sub"));
    const QByteArray versions = zyltest::readFile(folder("CONNECTIONS_DIR") + "DownloadVersions.xml");
    EXPECT_TRUE(versions.contains("NAME=\"good.xml\""));
    EXPECT_FALSE(versions.contains("cut.xml")) << "fetched again at the next login";

    const QByteArray trace = zyltest::readFile(folder("TEMP_DIR") + "zyltrace.log");
    for (const char* skipped : {"../evil.xml", "sub/evil.xml", "back\\slash.xml"})
        EXPECT_TRUE(trace.contains(zyl::xmlEncode(QString::fromLatin1(skipped)).toUtf8())) << skipped;
    EXPECT_TRUE(trace.contains("cut.xml"));
    EXPECT_TRUE(trace.contains("ctl[U+0001].xml")) << "named in the trace, its control character shown";

    // The next logins go on as the first did: nothing kept of the name breaks them.
    for (int i = 0; i < 2; ++i) {
        // A fresh object meets the record and the version list left by the logins before it. A
        // list that could no longer be read because of one of the names would show here.
        zylconn2::Connection again;
        EXPECT_NO_THROW(again.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100")) << i;
        EXPECT_EQ(sessionOf(again), "s-1") << i;
    }
}

// The key the server gives a login is kept with the last login, for that user name, and sent
// with the next login of the name: the server counts that login apart from the guesses of
// others at the name. Once their guesses have spent the name's allowance (one failure here, then
// a minute before a wrong password is answered), the client's login with the key, mistyped, is
// still answered at once; and with the right password it is taken.
TEST_F(LoginTest, TheNextLoginOfTheNameSendsTheKeyOfTheLast) {
    pdmtest::TestServer guarded;
    pdmtest::TestServer::Options options;
    // One failure is allowed for a name; after that a wrong password is answered only after 60000
    // ms. A login counted together with the guesses would therefore be held up for a minute.
    options.extraArguments = {"--login-failures", "1", "--login-delay", "60000"};
    ASSERT_TRUE(guarded.start(options)) << guarded.errorString().toStdString();
    writeClientConfig(QStringLiteral("127.0.0.1"), QString::number(guarded.port()));
    {
        zylconn2::Connection first;
        first.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100");
        // Ends the session, so the next login depends on what LastLogin.xml keeps and not on a
        // connection still open.
        ASSERT_TRUE(first.Disconnect("BP", false));
    }
    const QByteArray last = zyltest::readFile(folder("CONNECTIONS_DIR") + "LastLogin.xml");
    // The tags on both sides make the length exact: 64 lowercase hexadecimal digits match, 63 or
    // 65 do not.
    EXPECT_TRUE(QRegularExpression("<LOGIN_KEY>[0-9a-f]{64}</LOGIN_KEY>").match(QString::fromUtf8(last)).hasMatch())
        << last.toStdString();
    EXPECT_FALSE(last.contains("anna-pw"));
    // Sent straight to the server, past the client, and so without the key. This one failure uses
    // up what the name is allowed.
    EXPECT_TRUE(guarded.call(pdmtest::request(pdmtest::connectInfo("anna", "guess"), "Connect"))
                    .contains("<Code>E-060001-AUTH-LOGIN_FAILED</Code>"))
        << "a guess at the name spends its allowance";
    zylconn2::Connection second;
    try {
        second.login("BP", "ZYL", "6.3.0", "anna", "typo", "P100");
        // Reached only if login() returns, since a refusal is thrown.
        ADD_FAILURE() << "a wrong password was taken";
    } catch (const zyl::VbError& e) {
        // The text shows that the refusal was about the password and not a failed connection or
        // some other error.
        EXPECT_TRUE(e.description().contains("wrong password")) << e.description().toStdString();
    }
    // Follows the mistyped try directly: that failure must neither have cost the client its key
    // nor hold up the right password.
    EXPECT_NO_THROW(second.login("BP", "ZYL", "6.3.0", "anna", "anna-pw", "P100"));
    EXPECT_FALSE(sessionOf(second).isEmpty()) << "her client's login with the key is taken";
    ASSERT_TRUE(second.Disconnect("BP", false));
}

}  // namespace
