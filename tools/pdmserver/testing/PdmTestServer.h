#pragma once
// The test client of the loopback PDM server: starts the real server process on a free
// port with a data set, waits until it answers, sends HTTP to it, stops it. Every
// end-to-end test of the client uses it.
//
//   pdmtest::TestServer server;
//   ASSERT_TRUE(server.start()) << server.errorString();   // the sample data set
//   const QString session = server.login("anna", "anna-pw", "P100");
//   // point the client's configuration at server.host() / server.port() / servletPath()

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pdmtest {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct HttpReply {
    int status = 0;     // 0 when no complete answer came
    QByteArray head;    // status line and headers
    QByteArray body;
    QString error;      // why there is no answer
    QByteArray header(const QByteArray& name) const;  // first header of that name (any case)
};

class TestServer {
public:
    struct Options {
        QString seed = sampleSeed();  // empty: no data set
        QString today;                // "MM/DD/YYYY": the server's fixed day
        QString clientVersion;        // the client version the server requires
        bool testControl = true;
        QStringList extraArguments;
        int descriptorLimit = 0;      // when set, the server process may open this many descriptors at most
        int descriptorSoftLimit = 0;  // when set, the soft limit it starts with (at most descriptorLimit)
        QString program;              // the server program; empty: the one of this build (executable())
    };

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool start();
    bool start(const Options& options);
    void stop();
    // Ends the process with SIGKILL (no clean-up at all), as a crash would.
    void kill();
    // Talks to a server that another process of the test started, on its port; no process of
    // its own (stop() then only forgets the port).
    void attach(quint16 port);
    bool isRunning() const;
    qint64 processId() const;
    QString errorString() const { return m_error; }
    QString serverOutput() const;  // what the server wrote to stderr so far

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    static QString servletPath() { return QStringLiteral("/pdm/servlet"); }
    static QString fileTransferPath() { return QStringLiteral("/FileTransfer/file_transfer"); }
    QString baseUrl() const;     // "http://127.0.0.1:<port>"
    QString fileRoot() const;    // the server's file store (a temporary folder of this object)
    // The folder of the file store where a session's uploads are staged: named by the
    // session's stored key (the SHA-256 of its id, hex), never by the id.
    QString stagingFolder(const QString& session) const;

    // One request on its own connection; waits at most `timeoutMs` for the whole answer.
    HttpReply post(const QByteArray& path, const QByteArray& body, const Headers& headers = {},
                   int timeoutMs = 30000) const;
    HttpReply get(const QByteArray& pathAndQuery, const Headers& headers = {}, int timeoutMs = 30000) const;
    HttpReply raw(const QByteArray& bytes, int timeoutMs = 30000) const;

    // POSTs a request document to the servlet path and returns the reply body.
    QByteArray call(const QByteArray& requestDocument) const;
    // Sends a test-control command ("block", "unblock", "engine off", "engine on",
    // "reseed", "today MM/DD/YYYY"); true on "OK".
    bool control(const QString& command) const;
    // The number of protocol requests the server received since its start (test control
    // "requests"); -1 when it does not answer.
    qint64 requestCount() const;
    // The number of methods since the start whose committed transaction changed the server's
    // data (test control "changes"); -1 when it does not answer.
    qint64 dataChangeCount() const;
    // "Connect" with user name and password; the session id, or empty on refusal.
    QString login(const QString& user, const QString& password, const QString& project = QString()) const;

    static QString executable();
    static QString sampleSeed();
    // Writes a generated data set to `path` for Options::seed: the path, empty when it could not be written.
    static QString writeSeed(const QString& path, const QByteArray& seed);
    // The sample data set with more rows (elements of the data-set format, such as
    // pdm::StructureSeed::append makes) at its end, written to `path` with the sample's folders
    // named in full (it reads from any folder): the path, empty when it could not be written.
    static QString writeSampleSeedWith(const QString& path, const QByteArray& moreRows);

private:
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_files;
    quint16 m_port = 0;
    QString m_error;
};

// A ConnectInfo element as the request builder writes it (docs/PROTOCOL.md, section 3).
QByteArray connectInfo(const QString& user, const QString& password, const QString& project = QString(),
                       const QString& session = QString());
QByteArray sessionInfo(const QString& session, const QString& project = QString());
// A request document with one method: ConnectInfo, then Method with Name, MethodID and
// the fragments (left out when empty).
QByteArray request(const QByteArray& connectInfo, const QString& method, const QByteArray& objects = QByteArray(),
                   const QByteArray& params = QByteArray(), const QString& methodId = QStringLiteral("1"));
// Escapes text for XML content and attribute values.
QByteArray xmlEscape(const QString& text);

}  // namespace pdmtest
