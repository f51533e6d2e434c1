// The exchange log: the switch file, the entries' layout, secrets emptied in the logged copy
// only, and what a failed post writes.

#include "clsHTTPWrapper2.h"
#include "modLogExchange.h"

#include "ZylTestSupport.h"

#include "zylhttp.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

using zyltest::LoopbackHttpServer;

// Runs the real wrapper against a loopback server, with the log in a temporary tree. No test has a
// log until it calls switchOn(), because the file's existence is what turns logging on.
class ExchangeLogTest : public ::testing::Test {
protected:
    // Registers the component anew for each test, which also undoes the unregistering done by the
    // adaptor error test. The default reply is a success; a test that needs another sets it before
    // posting.
    void SetUp() override {
        registerZylHttpComponent();
        m_http.Init();
        m_http.setServerName(m_server.host());
        m_http.setPortNo(m_server.port());
        m_http.setServletPath("/pdm/servlet");
        m_server.setReply(LoopbackHttpServer::Reply::xml(QByteArray("<Response><ResultCode>OK</ResultCode></Response>")));
    }
    QString logPath() const { return modLog::GetExchangeLogPath(); }
    // Creates the log empty, so whatever log() returns later was written by the test's own calls.
    void switchOn() { zyltest::writeFile(logPath(), QByteArray()); }
    QString log() const { return QString::fromUtf8(zyltest::readFile(logPath())); }

    // Declared first, so the tree is built before the server and the wrapper and destroyed after
    // them.
    zyltests::ProgramTree m_tree;
    LoopbackHttpServer m_server;
    clsHTTPWrapper2 m_http;
};

TEST_F(ExchangeLogTest, TheLogIsTheExecutablesNameInTheTemporaryFolder) {
    // fileName() keeps any extension: a program "app.exe" logs to "app.exe.log". The folder text
    // must already end in a separator, since none is added here.
    EXPECT_EQ(logPath(), m_tree.folder("TEMP_DIR") +
                             QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".log");
}

TEST_F(ExchangeLogTest, WithoutTheFileNothingIsWrittenOrCreated) {
    EXPECT_EQ(m_http.PostXml("<Request><PASSWORD>secret</PASSWORD></Request>"),
              "<Response><ResultCode>OK</ResultCode></Response>");
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    // A direct call shows that LogXml itself does not create the file, whichever caller it has.
    modLog::LogXml("<a/>");
    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

TEST_F(ExchangeLogTest, EachPostWritesTheRequestAndTheReplyAsEntries) {
    switchOn();
    ::chmod(QFile::encodeName(logPath()).constData(), 0600);
    m_http.PostXml("<Request><Method><Name>GetTaskCount</Name></Method></Request>");
    // Each entry: an empty line, the LOG line, the text laid out for reading.
    const QRegularExpression entry(QStringLiteral(
        "^\\n<LOG Date=\"[^\"]+\" Time=\"[^\"]+\"/>\\n<Request>\\n  <Method>\\n    <Name>GetTaskCount</Name>\\n"
        "  </Method>\\n</Request>\\n"
        "\\n<LOG Date=\"[^\"]+\" Time=\"[^\"]+\"/>\\n<Response>\\n  <ResultCode>OK</ResultCode>\\n</Response>\\n$"));
    EXPECT_TRUE(entry.match(log()).hasMatch()) << log().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath()).constData(), &st), 0);
    // The mask 07777 drops the file type bits and keeps the permission bits. Replacing the file
    // instead of appending to it could lose the 0600 set above.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the log's mode is the user's to choose";
}

TEST_F(ExchangeLogTest, SecretsAreEmptiedInTheLogOnlyNotInWhatIsSent) {
    switchOn();
    // Each secret has its own value, so a failure names the form that leaked: upper or mixed case
    // elements, prefixed names, a value in a child element, or lower case attributes.
    const QString request = QStringLiteral(
        "<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>pw-1</PASSWORD><SESSION_ID>sess-2</SESSION_ID>"
        "</ConnectInfo><PARAMS><Password>pw-3</Password><OLD_PASSWORD>pw-4</OLD_PASSWORD>"
        "<NEW_PASSWORD><VALUE>pw-5</VALUE></NEW_PASSWORD><USER password=\"pw-6\" session_id=\"sess-7\" name=\"kept\"/>"
        "</PARAMS></Request>");
    m_http.PostXml(request);
    EXPECT_EQ(m_server.lastBody(), request.toUtf8()) << "the text that is sent keeps every value";
    const QString logged = log();
    for (const char* secret : {"pw-1", "sess-2", "pw-3", "pw-4", "pw-5", "pw-6", "sess-7"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(logged.contains("<USER_NAME>anna</USER_NAME>"));
    EXPECT_TRUE(logged.contains("name=\"kept\""));
    // The attribute stays with an empty value; it is not removed.
    EXPECT_TRUE(logged.contains("password=\"\""));
}

TEST_F(ExchangeLogTest, ATextThatIsNotXmlWritesNothing) {
    switchOn();
    // Empty, plain text, an unclosed element and two roots: not even the LOG line may appear for
    // these.
    for (const char* text : {"", "not xml", "<open>", "<a/><b/>"}) modLog::LogXml(QString::fromLatin1(text));
    EXPECT_EQ(log(), "");
}

TEST_F(ExchangeLogTest, AFailedPostWritesTheRequestEntryAloneAndReturnsNothing) {
    switchOn();
    m_server.setReply(LoopbackHttpServer::Reply::httpStatus(500, "internal error"));
    EXPECT_EQ(m_http.PostXml("<Request><A>1</A></Request>"), "");
    // The request is logged before the outcome is known; an HTTP 500 adds neither a reply entry
    // nor an error entry.
    EXPECT_EQ(log().count("<LOG "), 1);
    EXPECT_TRUE(log().contains("<A>1</A>"));
}

TEST_F(ExchangeLogTest, AnErrorOnTheWayIsLoggedAsTheErrorEntry) {
    switchOn();
    zyl::unregisterComponent(clsHTTPWrapper2::adaptorProgId());
    // A new wrapper is needed because SetUp already initialised m_http while the component was
    // registered.
    clsHTTPWrapper2 none;
    none.Init();
    EXPECT_EQ(none.PostXml("<Request/>"), "");
    EXPECT_EQ(log().count("<LOG "), 2);
    EXPECT_TRUE(log().contains("<Error>An Error Occured in clsHTTPWrapper2.PostXml</Error>"));
    // The failure comes before anything reaches the server.
    EXPECT_EQ(m_server.requestCount(), 0);
}

// A log that cannot be written (here a folder in its place): the post's error entry cannot be
// written either, and that error reaches the caller.
TEST_F(ExchangeLogTest, ALogThatCannotBeWrittenFailsThePost) {
    // The folder makes the path exist, yet it cannot be opened as a file for writing.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    EXPECT_EQ(zyltest::errorOf([&] { m_http.PostXml("<Request/>"); }), zyl::err::PermissionDenied);
}

}  // namespace
