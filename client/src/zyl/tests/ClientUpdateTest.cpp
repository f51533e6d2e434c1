// The client update: the server's answer to "GetClientUpgrade" (from a recording loopback
// server), the parameter file fetched into the download folder, the update tool of the release
// folder started without a shell (a small script here that writes down its arguments), and the
// whole hand-over from the login against the PDM server that requires a newer client.

#include "FrmMain.h"
#include "MainFrame.h"
#include "ZylTestSupport.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "clsSharedRes.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString kUpdateDataDir = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/");

QByteArray upgradeReply(const QByteArray& code, const QByteArray& upgrade) {
    return "<Response><ResultCode>" + code + "</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
           "<MethodID>1</MethodID><Name>GetClientUpgrade</Name><ResultCode>" + code + "</ResultCode><Messages></Messages>"
           "<DeResult><UPGRADE>" + upgrade + "</UPGRADE></DeResult></MethodResponse></MethodResponses></Response>";
}

QByteArray upgradeElements(const QByteArray& file, const QByteArray& server, const QByteArray& port, const QByteArray& admin) {
    return "<UpgradeFilePath>" + file + "</UpgradeFilePath><Server>" + server + "</Server><Port>" + port +
           "</Port><AdminFilePath>" + admin + "</AdminFilePath>";
}

class ClientUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyltests::registerProgramComponents();
        for (const char* key : {"SETTINGS_DIR", "ADDINS_DIR", "CACHE_DIR"}) QDir().mkpath(m_tree.folder(key));
        const QString download = m_tree.folder("DOWNLOAD_DIR");
        for (const char* name : {"zylres.xml", "pdmauth.xml"})
            zyltest::writeFile(download + name, zyltest::readFile(kUpdateDataDir + "download/" + name));
        for (const char* name : {"mnuzyl.xml", "zylpref.xml", "zylClientSession.xml"})
            zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + name, zyltest::readFile(kUpdateDataDir + "settings/" + name));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);
        modEnvironment::SetProgramFolderOverride(m_release.path());
        writeConfig("6.2.1", m_server.port());
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        modEnvironment::SetProgramFolderOverride(QString());
        modGlobals::SetSharedRes(nullptr);
        modGlobals::Session() = {};
        zylconn2::removeRecord();
    }

    void writeConfig(const QByteArray& version, quint16 port) {
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><CLIENT_VERSION>" + version + "</CLIENT_VERSION><ServletRelPath>/pdm/servlet"
                           "</ServletRelPath><CommClassID>zylcomm2.Icomm</CommClassID><ServerName>127.0.0.1</ServerName>"
                           "<PortNumber>" + QByteArray::number(port) + "</PortNumber><CONNECTION_ID>local</CONNECTION_ID>"
                           "<SITE_ID>1</SITE_ID><CLIENT_IP></CLIENT_IP></ClientConfig>");
    }
    // A session of anna for the requests of the loopback cases.
    static void writeSession() {
        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);
    }
    // The update tool of the release folder: a script that writes its arguments, one a line.
    QString installTool() {
        const QString tool = m_release.filePath(MainFrame::updateToolName());
        zyltest::writeFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argumentsFile().toUtf8() + ".part'\nmv '" +
                                     argumentsFile().toUtf8() + ".part' '" + argumentsFile().toUtf8() + "'\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return tool;
    }
    QString argumentsFile() const { return m_release.filePath("arguments.txt"); }
    // The tool's arguments once it ran; "(not started)" when it did not within the time.
    QString toolArguments(int waitMs) const {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(argumentsFile()) && timer.elapsed() < waitMs) QThread::msleep(10);
        return QFile::exists(argumentsFile()) ? QString::fromUtf8(zyltest::readFile(argumentsFile())) : QStringLiteral("(not started)");
    }
    QString localParams() const { return m_tree.folder("DOWNLOAD_DIR") + "cpauadmin.prm"; }
    static QStringList boxTexts() {
        QStringList texts;
        for (const auto& record : zyltest::scriptedDialogs().records()) texts << record.text;
        return texts;
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    QTemporaryDir m_release;
    zyltest::LoopbackHttpServer m_server;
};

// The answer decides: both paths start the tool with the downloaded parameter file; the
// upgrade alone (the other elements empty or missing) starts it without arguments; no upgrade
// starts nothing although the parameter file is fetched; a failed download deletes a stale
// file first and reports the path; a reply naming another server or port, or not OK, starts
// nothing and downloads nothing.
TEST_F(ClientUpdateTest, TheServersAnswerDecidesWhatIsFetchedAndStarted) {
    writeSession();
    installTool();
    const QByteArray port = QByteArray::number(m_server.port());
    const QByteArray params = "PACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\nSHA256=" + QByteArray(64, 'a') + "\n";
    struct Case {
        const char* name;
        QByteArray reply;
        bool serveParams;     // the file transfer answers; else 404
        bool ok;
        const char* arguments;  // "" no arguments; nullptr not started
        const char* paramsAfter;  // the download folder's "cpauadmin.prm" afterwards: "new", "stale", or nullptr (none)
        int transfers;        // downloads asked for
        const char* box;      // part of the one box shown, or nullptr
    };
    const Case cases[] = {
        {"both", upgradeReply("OK", upgradeElements("/upgrade/client-6.3.0.zip", "127.0.0.1", port, "/upgrade/cpauadmin.prm")),
         true, true, "--params\n@\n", "new", 1, nullptr},
        {"warning counts", upgradeReply("warning", upgradeElements("/upgrade/c.zip", "127.0.0.1", port, "/upgrade/cpauadmin.prm")),
         true, true, "--params\n@\n", "new", 1, nullptr},
        {"upgrade alone", upgradeReply("OK", upgradeElements("/upgrade/c.zip", "127.0.0.1", port, "")), true, true, "\n", "stale", 0,
         nullptr},
        {"no upgrade", upgradeReply("OK", upgradeElements("  ", "127.0.0.1", port, "/upgrade/cpauadmin.prm")), true, false,
         nullptr, "new", 1, nullptr},
        {"failed download", upgradeReply("OK", upgradeElements("/upgrade/c.zip", "127.0.0.1", port, "/upgrade/cpauadmin.prm")),
         false, false, nullptr, nullptr, 1, "Failed to download file :"},
        {"other server", upgradeReply("OK", upgradeElements("/upgrade/c.zip", "10.0.0.9", port, "/upgrade/cpauadmin.prm")), true,
         false, nullptr, "stale", 0, "10.0.0.9"},
        {"other port", upgradeReply("OK", upgradeElements("/upgrade/c.zip", "127.0.0.1", "1", "")), true, false, nullptr, "stale", 0,
         "127.0.0.1:1"},
        {"no AdminFilePath element",
         upgradeReply("OK", "<UpgradeFilePath>/upgrade/c.zip</UpgradeFilePath><Server>127.0.0.1</Server><Port>" + port + "</Port>"),
         true, true, "\n", "stale", 0, nullptr},
        {"the upgrade element alone", upgradeReply("OK", "<UpgradeFilePath>/upgrade/c.zip</UpgradeFilePath>"), true, true, "\n",
         "stale", 0, nullptr},
        {"a parameter file without an upgrade element", upgradeReply("OK", "<AdminFilePath>/upgrade/cpauadmin.prm</AdminFilePath>"),
         true, false, nullptr, "new", 1, nullptr},
        {"refused", upgradeReply("ERROR", upgradeElements("/upgrade/c.zip", "127.0.0.1", port, "")), true, false, nullptr, "stale", 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(argumentsFile());
        zyltest::writeFile(localParams(), "stale");
        zyltest::scriptedDialogs().clear();
        m_server.clearRequests();
        m_server.setHandler([&c, params](const zyltest::LoopbackHttpServer::Request& request) {
            if (request.path.startsWith("/FileTransfer/file_transfer"))
                return c.serveParams ? zyltest::LoopbackHttpServer::Reply::text(params, "application/octet-stream")
                                     : zyltest::LoopbackHttpServer::Reply::httpStatus(404, "file not found");
            return zyltest::LoopbackHttpServer::Reply::xml(c.reply);
        });
        MainFrame frame;
        bool ok = !c.ok;
        frame.getLatestClientVersion(ok);
        EXPECT_EQ(ok, c.ok);
        const QString expected = c.arguments ? QString::fromUtf8(c.arguments).replace("@", localParams()) : QStringLiteral("(not started)");
        EXPECT_EQ(toolArguments(c.arguments ? 5000 : 200), expected);
        EXPECT_EQ(QFile::exists(localParams()), c.paramsAfter != nullptr);
        if (c.paramsAfter) {
            EXPECT_EQ(zyltest::readFile(localParams()), qstrcmp(c.paramsAfter, "new") == 0 ? params : QByteArray("stale"));
        }
        int transfers = 0;
        for (const auto& request : m_server.requests()) {
            if (request.path.startsWith("/FileTransfer/file_transfer")) {
                ++transfers;
                EXPECT_EQ(request.path, "/FileTransfer/file_transfer?path=%2Fupgrade%2Fcpauadmin.prm");
            } else {
                EXPECT_TRUE(request.body.contains("<Name>GetClientUpgrade</Name>"));
                EXPECT_TRUE(request.body.contains("<PARAMS><ClientVersion>6.2.1</ClientVersion></PARAMS>"));
            }
        }
        EXPECT_EQ(transfers, c.transfers);
        const QStringList boxes = boxTexts();
        if (!c.box) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        } else {
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_TRUE(boxes.last().contains(QLatin1String(c.box))) << boxes.last().toStdString();
        }
    }
}

// A missing tool: the "cannot find" text with the tool's full path, nothing started. The
// client version is encoded in the request.
TEST_F(ClientUpdateTest, AMissingToolIsNamedAndTheVersionIsEncoded) {
    writeSession();
    writeConfig("6.2.1&lt;&amp;&gt;", m_server.port());
    m_server.setReply(zyltest::LoopbackHttpServer::Reply::xml(
        upgradeReply("OK", upgradeElements("/upgrade/c.zip", "127.0.0.1", QByteArray::number(m_server.port()), ""))));
    MainFrame frame;
    bool ok = true;
    frame.getLatestClientVersion(ok);
    EXPECT_FALSE(ok);
    const QString tool = m_release.filePath(MainFrame::updateToolName());
    EXPECT_EQ(boxTexts(), QStringList{modGlobals::SharedRes()->strResString("MSG_CAN_NOT_FIND_FILE", QVariantList{tool})});
    ASSERT_EQ(m_server.requestCount(), 1);
    EXPECT_TRUE(m_server.requests().at(0).body.contains("<ClientVersion>6.2.1&lt;&amp;&gt;</ClientVersion>"));
}

// Against the PDM server that requires 6.3.0: the login reports an out-of-date client, the
// parameter file the server wrote for its package is fetched, the tool is started with it, and
// the program shuts down through CloseMainFrame.
TEST_F(ClientUpdateTest, ALoginThatNeedsANewerClientStartsTheToolAndCloses) {
    pdmtest::TestServer server;
    pdmtest::TestServer::Options options;
    options.clientVersion = QStringLiteral("6.3.0");
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    writeConfig("6.2.1", server.port());
    installTool();
    zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zyl.xml",
                       "<ZYL><FORM_WIDTH>12000</FORM_WIDTH><FORM_HEIGHT>9000</FORM_HEIGHT><FORM_STATE>0</FORM_STATE>"
                       "<FORM_CHILD_STATE>2</FORM_CHILD_STATE><VISIBLE_APPLICATION_BAR>False</VISIBLE_APPLICATION_BAR>"
                       "<VISIBLE_STATUS_BAR>0</VISIBLE_STATUS_BAR><HELP_FILE>zyl.html</HELP_FILE>"
                       "<STENCILBAR_WIDTH>1400</STENCILBAR_WIDTH><MULTI_UNIT>0</MULTI_UNIT>"
                       "<MRU><MAXFILES>4</MAXFILES><FILES/></MRU></ZYL>");
    MainFrame frame;
    frame.Init();
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ASSERT_TRUE(user && password);
        user->clear();
        QTest::keyClicks(user, QStringLiteral("anna"));
        QTest::keyClicks(password, QStringLiteral("anna-pw"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    EXPECT_FALSE(frame.ShowMainFrame()) << "the start-up ends with the program";
    ASSERT_TRUE(frame.mainWindow());
    EXPECT_FALSE(frame.mainWindow()->isVisible()) << "the main window unloaded";
    EXPECT_EQ(toolArguments(5000), "--params\n" + localParams() + "\n");
    const QByteArray written = zyltest::readFile(localParams());
    EXPECT_TRUE(written.contains("PACKAGE=/upgrade/client-6.3.0.zip\nVERSION=6.3.0\nSHA256=")) << written.toStdString();
    EXPECT_FALSE(frame.connectionFlag()) << "the program shut down";
    EXPECT_FALSE(modGlobals::WorkspacesMgr()) << "the shut-down released the workspace manager";
    EXPECT_TRUE(server.login("anna", "anna-pw", "P100").size() > 0);
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.text.toStdString();
    delete frame.mainWindow();
    frame.releaseWorkspacesMgr();
}

}  // namespace
