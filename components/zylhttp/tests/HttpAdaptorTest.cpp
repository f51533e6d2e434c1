// The HTTP adaptor against a loopback HTTP server of the test: what goes on the wire, the
// error number and text of every failure, and that a download replaces its target only
// when the whole file came.

#include "HttpAdaptor.h"
#include "zylhttp.h"

#include "Automation.h"
#include "Dispatch.h"
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using zyltest::LoopbackHttpServer;
using Reply = zyltest::LoopbackHttpServer::Reply;

namespace {

const QString kTransfer = QStringLiteral("/FileTransfer/file_transfer");

// The permission bits of a file, as the system gives them.
int fileMode(const QString& path) {
    // Uses stat directly to get the bits as one number that can be compared with octal constants
    // such as 0644.
    struct stat st {};
    // No mode equals -1, so a missing file fails the comparison in the test.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return int(st.st_mode & 07777);
}

// The names in a folder, hidden ones included.
QStringList folderEntries(const QString& dir) {
    // The adaptor's temporary files start with a dot, so without QDir::Hidden one left behind
    // would go unnoticed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct Outcome {
    bool ok = false;
    // Starts at a value that is not success, so a test that expects 0 passes only if the adaptor
    // wrote it.
    qint32 errNo = -1;
    QString errText;
};

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and an
// adaptor with the default time-out.
class HttpAdaptorTest : public ::testing::Test {
protected:
    // Downloads from the test's server through the adaptor and gathers the result and both error
    // arguments into one value.
    Outcome download(const LoopbackHttpServer& server, const QString& serverPath, const QString& target,
                     bool writable = true) {
        Outcome o;
        o.ok = m_adaptor.download(server.host(), server.port(), kTransfer, serverPath, target, writable, o.errNo,
                                  o.errText);
        return o;
    }
    QString target(const char* name = "ui_def.xml") const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    zylhttp::HttpAdaptor m_adaptor;
};

// The server path holds a space and a "&", two characters that would break the request line or the
// query if sent as they are.
TEST_F(HttpAdaptorTest, DownloadAsksForTheEncodedServerPathAndWritesTheFileWhole) {
    LoopbackHttpServer server;
    server.setReply(Reply::text("<UI_DEF/>", "application/octet-stream"));
    const Outcome o = download(server, QStringLiteral("/download/ui def&x.xml"), target());
    EXPECT_TRUE(o.ok) << o.errText.toStdString();
    EXPECT_EQ(o.errNo, 0);
    EXPECT_EQ(o.errText, "");
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    // Each "/" becomes %2F, the space %20 and the "&" %26, while the dot and the letters stay.
    EXPECT_EQ(server.requests().at(0).path, "/FileTransfer/file_transfer?path=%2Fdownload%2Fui%20def%26x.xml");
    EXPECT_EQ(zyltest::readFile(target()), "<UI_DEF/>");
    EXPECT_EQ(folderEntries(m_dir.path()), QStringList{"ui_def.xml"}) << "no temporary file stays behind";
}

// Downloads twice to the same target, first read-only and then writable, and checks mode and
// content.
TEST_F(HttpAdaptorTest, TheWritePermissionFlagSetsTheMode) {
    LoopbackHttpServer server;
    server.setReply(Reply::text("one", "application/octet-stream"));
    ASSERT_TRUE(download(server, "/download/a", target(), false).ok);
    EXPECT_EQ(fileMode(target()), 0444);
    // A read-only target is still replaced by the next download.
    server.setReply(Reply::text("two", "application/octet-stream"));
    // Replacing the file by a rename needs write permission on the folder and not on the file, so
    // the mode 0444 does not stand in the way.
    ASSERT_TRUE(download(server, "/download/a", target(), true).ok);
    EXPECT_EQ(fileMode(target()), 0644);
    EXPECT_EQ(zyltest::readFile(target()), "two");
}

// Every failure leaves the old file as it was and no temporary file beside it.
TEST_F(HttpAdaptorTest, AFailedDownloadKeepsTheOldFileAndRemovesTheTemporaryOne) {
    struct Case {
        const char* what;
        Reply reply;
        qint32 errNo;
        QString errText;  // "" when only the number is checked
    };
    // The body has 100000 bytes. With 500000 declared, the client can tell that the rest is
    // missing.
    Reply cut = Reply::text(QByteArray(100000, 'n'), "application/octet-stream");
    cut.declaredLength = 500000;  // the connection ends after a fifth of the file
    // Copies the cut reply and changes only the framing, so that the broken end is met in a
    // chunked body too.
    Reply cutChunked = cut;
    cutChunked.framing = Reply::Framing::Chunked;
    // Keeps the connection without an answer, so that only the adaptor's time limit ends the
    // transfer.
    Reply silent = Reply::hold();
    const QList<Case> cases = {
        {"not found", Reply::httpStatus(404, "file not found: /upgrade/none.prm"), zyl::http::statusError(404),
         "file not found: /upgrade/none.prm"},
        {"refused path", Reply::httpStatus(403, "the path leaves the file store"), zyl::http::statusError(403),
         "the path leaves the file store"},
        {"an error without a text", Reply::httpStatus(500), zyl::http::statusError(500), ""},
        {"cut off half-way", cut, zyl::http::errConnectionClosed, ""},
        {"cut off half-way in chunks", cutChunked, zyl::http::errConnectionClosed, ""},
        {"a server that does not answer", silent, zyl::http::errTimeout, ""},
        {"closed without a reply", Reply::close(), zyl::http::errConnectionClosed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the silent server waits for the time limit; the others end on their own, and a
        // loaded machine (or a sanitizer's build) must not turn their end into a time-out.
        m_adaptor.setTimeout(c.errNo == zyl::http::errTimeout ? 1000 : 30000);
        // Written anew for each case, so a case that damaged the file does not carry over to the
        // next.
        zyltest::writeFile(target(), "old content");
        // Each case gets its own server, so a held or broken connection does not reach the next
        // one.
        LoopbackHttpServer server;
        server.setReply(c.reply);
        const Outcome o = download(server, "/upgrade/none.prm", target());
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.errNo, c.errNo) << o.errText.toStdString();
        // An empty text in the table means only that the wording is left open; a text must still
        // be there, as checked below. For the 500 without a body the adaptor makes one from the
        // status.
        if (!c.errText.isEmpty()) {
            EXPECT_EQ(o.errText, c.errText);
        }
        EXPECT_FALSE(o.errText.isEmpty());
        EXPECT_EQ(zyltest::readFile(target()), "old content");
        // The target is the only entry, which shows that the temporary file went away on this path
        // as well.
        EXPECT_EQ(folderEntries(m_dir.path()), QStringList{"ui_def.xml"});
    }
}

// Calls the adaptor directly, because the fixture's helper takes its address from a running
// server.
TEST_F(HttpAdaptorTest, AddressesThatNameNoServerAreReportedNotRaised) {
    struct Case {
        const char* what;
        QString server;
        int port;
        qint32 errNo;
    };
    // transferTarget turns down the first four before any connection is tried. The last is a valid
    // address and fails only on connecting, so it has a different number.
    const QList<Case> cases = {
        {"no name", "", 8080, zyl::http::errNoServer},
        {"no port", "127.0.0.1", 0, zyl::http::errNoServer},
        {"port too large", "127.0.0.1", 70000, zyl::http::errNoServer},
        {"another scheme", "ftp://127.0.0.1", 8080, zyl::http::errNoServer},
        {"nothing listens", "127.0.0.1", 1, zyl::http::errCannotConnect},
    };
    for (const Case& c : cases) {
        Outcome o;
        o.ok = m_adaptor.download(c.server, c.port, kTransfer, "/download/a", target(), true, o.errNo, o.errText);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.errNo, c.errNo) << c.what << ": " << o.errText.toStdString();
        // The test never creates the target, so a file here could only come from the failed
        // download.
        EXPECT_FALSE(QFileInfo::exists(target())) << c.what;
    }
}

// Sends and receives a character outside ASCII, then has the server answer with an error.
TEST_F(HttpAdaptorTest, PostSendsTheTextAndGivesTheReplyOrTheServersError) {
    LoopbackHttpServer server;
    // The bytes c3 a4 are "ä" in UTF-8, so the reply must be decoded as UTF-8 to match the text
    // below.
    server.setReply(Reply::xml(QByteArray("<Response>\xc3\xa4</Response>")));
    Outcome o;
    const QString reply = m_adaptor.post(server.host(), server.port(), "/pdm/servlet", zyltest::u("<Request>ä</Request>"),
                                         o.errNo, o.errText);
    EXPECT_EQ(reply, zyltest::u("<Response>ä</Response>"));
    EXPECT_EQ(o.errNo, 0);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().at(0).method, "POST");
    EXPECT_EQ(server.requests().at(0).path, "/pdm/servlet");
    // Compares raw bytes, which shows that the request left as UTF-8.
    EXPECT_EQ(server.lastBody(), QByteArray("<Request>\xc3\xa4</Request>"));

    server.setReply(Reply::httpStatus(500, "internal error"));
    // The empty result alone does not show the failure; the number and the server's text in the
    // same arguments do.
    EXPECT_EQ(m_adaptor.post(server.host(), server.port(), "/pdm/servlet", "<Request/>", o.errNo, o.errText), "");
    EXPECT_EQ(o.errNo, zyl::http::statusError(500));
    EXPECT_EQ(o.errText, "internal error");
}

// Uploads in turn to a server that accepts with 200, accepts with 201 and refuses, and last tries
// a file that does not exist.
TEST_F(HttpAdaptorTest, UploadSendsTheFilesBytesToTheServerPath) {
    LoopbackHttpServer server;
    server.setReply(Reply::text("OK"));
    const QString local = m_dir.filePath("drawing.dwg");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QByteArray bytes("\x00\x01binary\xff", 9);
    zyltest::writeFile(local, bytes);
    Outcome o;
    o.ok = m_adaptor.upload(server.host(), server.port(), kTransfer, "/vault/F-2/1/pump.dwg", local, true, o.errNo,
                            o.errText);
    EXPECT_TRUE(o.ok) << o.errText.toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().at(0).method, "POST");
    // The file's path on the server travels in the query, so the body holds the file's bytes and
    // nothing else.
    EXPECT_EQ(server.requests().at(0).path, "/FileTransfer/file_transfer?path=%2Fvault%2FF-2%2F1%2Fpump.dwg");
    EXPECT_EQ(server.lastBody(), bytes);

    // A stored upload answered 201 (Created) is a success as well.
    server.setReply(Reply::httpStatus(201, "/incoming/drawing.dwg"));
    o.ok = m_adaptor.upload(server.host(), server.port(), kTransfer, "/incoming/drawing.dwg", local, true, o.errNo,
                            o.errText);
    EXPECT_TRUE(o.ok) << o.errText.toStdString();
    // The same Outcome is used throughout, so the adaptor has to set the number in each call.
    EXPECT_EQ(o.errNo, 0);

    // A status outside 2xx is a failure, and the server's body becomes the error text.
    server.setReply(Reply::httpStatus(501, "uploads are not taken by this server yet"));
    o.ok = m_adaptor.upload(server.host(), server.port(), kTransfer, "/vault/x", local, true, o.errNo, o.errText);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.errNo, zyl::http::statusError(501));
    EXPECT_EQ(o.errText, "uploads are not taken by this server yet");

    o.ok = m_adaptor.upload(server.host(), server.port(), kTransfer, "/vault/x", m_dir.filePath("missing"), true,
                            o.errNo, o.errText);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.errNo, zyl::err::FileNotFound);
    // The three requests are the uploads answered with 200, 201 and 501; the missing file added
    // none.
    EXPECT_EQ(server.requestCount(), 3) << "nothing is sent for a file that cannot be read";
}

// Callers that reach the adaptor by name get the error number and text back in their
// argument list.
TEST_F(HttpAdaptorTest, ByNameTheErrorArgumentsAreWrittenBack) {
    registerZylHttpComponent();
    // The id is written in other letter case than the adaptor's own, so the lookup must ignore
    // case.
    const std::shared_ptr<QObject> adaptor = zyl::CreateObject(QStringLiteral("ZYLHTTP.httpadaptor"));
    LoopbackHttpServer server;
    server.setReply(Reply::httpStatus(404, "file not found: /upgrade/x"));
    // Held in a variable because the call writes into it: items 6 and 7 are the error number and
    // the error text, counted from 0.
    QVariantList args{server.host(), int(server.port()), kTransfer, "/upgrade/x", target(), true, 0, QString()};
    // The method's own result comes back as the return value, apart from the arguments that were
    // written back.
    EXPECT_EQ(zyl::CallByName(adaptor.get(), QStringLiteral("download"), args), QVariant(false));
    EXPECT_EQ(args.at(6).toInt(), zyl::http::statusError(404));
    EXPECT_EQ(args.at(7).toString(), "file not found: /upgrade/x");
}

// HTTPS with a certificate made for the test (skipped where no openssl program exists).
class HttpAdaptorHttps : public HttpAdaptorTest {
protected:
    // Makes a key and a certificate, then has this process accept the certificate. GTEST_SKIP and
    // the ASSERT macros return at once, so the later steps run only if the earlier ones worked.
    void SetUp() override {
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS on this system";
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) GTEST_SKIP() << "no openssl program to make a test certificate";
        QProcess p;
        // The key and certificate names below are relative, so they land in this temporary folder.
        p.setWorkingDirectory(m_certDir.path());
        p.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        m_cert = zyltest::readFile(m_certDir.filePath(QStringLiteral("cert.pem")));
        m_key = zyltest::readFile(m_certDir.filePath(QStringLiteral("key.pem")));
        // Saved before the change, because the default configuration applies to the whole process
        // and other tests use it too.
        m_saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration conf = m_saved;
        // No known authority signed the certificate, so it is added as one itself; otherwise the
        // TLS handshake would be refused.
        conf.addCaCertificate(QSslCertificate(m_cert, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp as well. m_cert is then still empty and
        // m_saved was never filled, so restoring it would replace the default with an unset
        // configuration.
        if (!m_cert.isEmpty()) QSslConfiguration::setDefaultConfiguration(m_saved);
    }

    QTemporaryDir m_certDir;
    QByteArray m_cert, m_key;
    QSslConfiguration m_saved;
};

TEST_F(HttpAdaptorHttps, AnHttpsServerNameDownloadsOverTls) {
    // Given a certificate and its key, the server speaks TLS on its port.
    LoopbackHttpServer server(m_cert, m_key);
    server.setReply(Reply::text("secure", "application/octet-stream"));
    Outcome o;
    o.ok = m_adaptor.download("https://" + server.host(), server.port(), kTransfer, "/download/a", target(), true,
                              o.errNo, o.errText);
    EXPECT_TRUE(o.ok) << o.errText.toStdString();
    EXPECT_EQ(zyltest::readFile(target()), "secure");
    // The same server asked for in plain HTTP gives no file.
    o.ok = m_adaptor.download(server.host(), server.port(), kTransfer, "/download/b", m_dir.filePath("b"), true,
                              o.errNo, o.errText);
    EXPECT_FALSE(o.ok);
    // Only a non-zero number is asked for, since the way a plain request to a TLS port fails is
    // left open.
    EXPECT_NE(o.errNo, 0);
}

}  // namespace
