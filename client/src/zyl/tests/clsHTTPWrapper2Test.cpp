// The HTTP transfer wrapper against the real server (file transfers) and a loopback server of
// the test (posts): the errors each transfer gives and StripBufferString.

#include "clsHTTPWrapper2.h"

#include "ZylTestSupport.h"

#include "zylhttp.h"

#include "Automation.h"
#include "FakeConnection.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using zyltest::LoopbackHttpServer;

// Sends files through the wrapper to a PDM server process shared by the suite, and to servers a
// test starts for itself when it needs another reply or limit. Each test registers the HTTP
// component and then calls Init; a test that needs a session logs in at the server and publishes
// that session through the fake connection before it uploads. Results are checked on both sides:
// the error or box the program gives, and the file that arrived in the target or staging folder.
class HttpWrapperTest : public ::testing::Test {
public:
    // Started once for the suite, so tests share its state and each uses file names of its own.
    static void SetUpTestSuite() {
        s_server = std::make_unique<pdmtest::TestServer>();
        ASSERT_TRUE(s_server->start()) << s_server->errorString().toStdString();
    }
    // Ends the server with the suite instead of leaving it to the destruction of statics after
    // main.
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    // The order matters: Init picks up the adaptor, and a wrapper initialised without a registered
    // one fails in its transfers. Registering for each test also brings back the adaptor that one
    // test removes.
    void SetUp() override {
        registerZylHttpComponent();
        m_http.Init();
    }
    // Takes the login away again, so that its session does not go along with the transfers of the
    // next test.
    void TearDown() override {
        zyltest::FakeConnection::unregisterComponent();
        zyltest::FakeConnection::clear();
    }
    static pdmtest::TestServer& server() { return *s_server; }
    // The login whose session the transfers send.
    static void loggedIn(const QString& session) {
        zyltest::FakeConnection::setConnectInfo("<USER_NAME>anna</USER_NAME><SESSION_ID>" + session + "</SESSION_ID>");
        zyltest::FakeConnection::registerComponent();
    }

    static std::unique_ptr<pdmtest::TestServer> s_server;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsHTTPWrapper2 m_http;
};

std::unique_ptr<pdmtest::TestServer> HttpWrapperTest::s_server;

TEST_F(HttpWrapperTest, DownloadFileWritesTheServersFile) {
    const QString target = m_tree.folder("DOWNLOAD_DIR") + "client-6.3.0.zip";
    m_http.DownloadFile(server().host(), server().port(), "/upgrade/client-6.3.0.zip", target, true);
    // The expected bytes come from the seed folder of the server, so the comparison covers the
    // whole content.
    EXPECT_EQ(zyltest::readFile(target),
              zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../tools/pdmserver/seed/files/upgrade/client-6.3.0.zip")));
    EXPECT_TRUE(QFileInfo(target).isWritable());
}

TEST_F(HttpWrapperTest, AFileTheServerDoesNotHaveRaisesTheProgramsErrorNamingTheTarget) {
    const QString target = m_tree.folder("DOWNLOAD_DIR") + "none.prm";
    const zyl::VbError e = zyltest::raisedError(
        [&] { m_http.DownloadFile(server().host(), server().port(), "/upgrade/none.prm", target, true); });
    EXPECT_EQ(e.number(), zyl::err::UserError);
    // The program's sentence names the local target; the server's own sentence follows after the
    // line break and names the remote path.
    EXPECT_EQ(e.description(), "Download File " + target + " Failed:\r\nfile not found: /upgrade/none.prm");
    EXPECT_FALSE(QFileInfo::exists(target));
    // Unlike a failed upload, a failed download only raises and shows no box.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The upload of old showed a box and returned normally; the failure now reaches the caller too.
TEST_F(HttpWrapperTest, AFailedUploadShowsTheBoxAndRaises) {
    const QString local = m_tree.path("drawing.dwg");
    zyltest::writeFile(local, "bytes");
    const zyl::VbError e = zyltest::raisedError(
        [&] { m_http.UploadFile(server().host(), server().port(), local, "/vault/F-2/1/pump.dwg"); });
    // The server takes uploads into its staging folder only; a vault path is refused.
    const QString refusal = QStringLiteral("files are not written into the vault by an upload: upload to "
                                           "/incoming/{file name} and claim the file with CreateObjAndLink");
    EXPECT_EQ(e.number(), zyl::err::UserError);
    // The server's refusal appears twice in different wrappings: after the program's prefix in the
    // error, and in brackets in the box.
    EXPECT_EQ(e.description(), "Upload File " + local + " Failed:\r\n" + refusal);
    // This is a reference to the live list, so the size check at the end of the test also covers
    // the second upload.
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "Error in HTTPAdaptor.UploadFile [" + refusal + "]");
    EXPECT_EQ(boxes.at(0).icon(), 0);
    EXPECT_EQ(boxes.at(0).buttons(), zyl::vb::OKOnly);

    // This server takes any path. The same call now succeeds, which shows that the refusal came
    // from the real server and not from the wrapper.
    LoopbackHttpServer taking;
    taking.setReply(LoopbackHttpServer::Reply::text("OK"));
    m_http.UploadFile(taking.host(), taking.port(), local, "/vault/F-2/1/pump.dwg");
    EXPECT_EQ(taking.lastBody(), "bytes");
    // Still the one box of the failed upload; a successful one adds none.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(HttpWrapperTest, WithoutAnAdaptorTransfersFailWithTheMissingObjectError) {
    zyl::unregisterComponent(clsHTTPWrapper2::adaptorProgId());
    // A new wrapper is needed, because m_http already went through Init in SetUp while the adaptor
    // was registered.
    clsHTTPWrapper2 none;
    none.Init();  // nothing reported
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_EQ(zyltest::errorOf([&] { none.DownloadFile(server().host(), server().port(), "/upgrade/cpauadmin.prm",
                                                       m_tree.path("x"), true); }),
              zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(zyltest::errorOf([&] { none.UploadFile(server().host(), server().port(), m_tree.path("x"), "/vault/x"); }),
              zyl::err::ObjectVariableNotSet);
    // The post differs from the file transfers: it answers empty text instead of raising.
    EXPECT_EQ(none.PostXml("<Request/>"), "");
}

// Needs neither server nor Init, so it stands outside the fixture and its suite.
TEST(HttpWrapper, StripBufferStringCutsAtTheFirstNul) {
    const clsHTTPWrapper2 http;
    // Seven characters go in, with the NUL at index 3, and the three before it come out.
    EXPECT_EQ(http.StripBufferString(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), "abc");
    EXPECT_EQ(http.StripBufferString("abc"), "abc");
    EXPECT_EQ(http.StripBufferString(""), "");
    // Here the NUL is at index 0, so nothing is left.
    EXPECT_EQ(http.StripBufferString(QString(QChar(0))), "");
}

}  // namespace

// An upload goes with the session of the login, under the name as it stands, and the server
// stages it for that session.
TEST_F(HttpWrapperTest, AnUploadIsStagedForTheSessionOfTheLogin) {
    const QString session = server().login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    loggedIn(session);
    // The name holds a blank, &, <, > and %, which have a meaning of their own in XML or in a URL;
    // it must reach the staging folder unchanged.
    const QString local = m_tree.path("R&D <draft> 100%.pdf");
    zyltest::writeFile(local, "draft bytes");
    m_http.UploadFile(server().host(), server().port(), local, "/incoming/R&D <draft> 100%.pdf");
    EXPECT_EQ(zyltest::readFile(server().stagingFolder(session) + "/R&D <draft> 100%.pdf"), "draft bytes");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // Without a login the server refuses it, and the program says so.
    zyl::unregisterComponent("zylconn2.IConnect");
    // Server and local file are the same as before; only the connection that supplied the session
    // is gone.
    const zyl::VbError e = zyltest::raisedError(
        [&] { m_http.UploadFile(server().host(), server().port(), local, "/incoming/other.pdf"); });
    EXPECT_EQ(e.description(), "Upload File " + local + " Failed:\r\na session is needed for /incoming/other.pdf");
}


// A file beyond the server's limit is refused whole (HTTP 413) with the server's sentence.
TEST_F(HttpWrapperTest, AFileBeyondTheServersLimitIsRefusedWithItsSentence) {
    // The limit is a start argument, so this test needs its own server; the shared one keeps
    // running without it.
    pdmtest::TestServer small;
    pdmtest::TestServer::Options options;
    options.extraArguments = {"--max-body", "4096"};
    ASSERT_TRUE(small.start(options)) << small.errorString().toStdString();
    // The session must come from this server, since the login at the shared one is unknown here.
    const QString session = small.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    loggedIn(session);
    const QString local = m_tree.path("big.bin");
    // 1024 * 1024 is 1048576 bytes, 256 times the limit of 4096.
    zyltest::writeFile(local, QByteArray(1024 * 1024, 'x'));
    const zyl::VbError e =
        zyltest::raisedError([&] { m_http.UploadFile(small.host(), small.port(), local, "/incoming/big.bin"); });
    EXPECT_EQ(e.description(), "Upload File " + local + " Failed:\r\nrequest body larger than 4096 bytes");
    // Not even the first 4096 bytes may be left in the staging folder.
    EXPECT_FALSE(QFileInfo::exists(small.stagingFolder(session) + "/big.bin"));
}

