/*
 * Runs the server as a child process and speaks plain HTTP/1.1 to it over blocking sockets.
 * start() builds the command line, reads the chosen port from the first line of standard output
 * and then polls until an HTTP answer comes; attach() sets only the port. The request helpers go
 * through post() or get() to raw(), which opens a new connection for each request and uses the
 * stored port, so start() or attach() has to come first. The free functions at the end compose the
 * request documents that call() sends.
 */
#include "PdmTestServer.h"

#include <QCryptographicHash>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

#include <sys/resource.h>

namespace pdmtest {

QByteArray HttpReply::header(const QByteArray& name) const {
    // Splitting at line feeds leaves a carriage return on each line, which trimmed() removes. The
    // name is compared in lower case on both sides.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

TestServer::TestServer() = default;
// The process has to end before the members go: m_files is destroyed ahead of m_process, so
// without stop() the file store would be deleted under a running server.
TestServer::~TestServer() { stop(); }

QString TestServer::executable() { return QStringLiteral(PDMSERVER_EXECUTABLE); }
QString TestServer::writeSeed(const QString& path, const QByteArray& seed) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size()) return QString();
    file.close();
    // write() may only have filled the buffer. close() flushes it, so a full disk can first show
    // up in error() here.
    return file.error() == QFileDevice::NoError ? path : QString();
}

QString TestServer::sampleSeed() { return QStringLiteral(PDMSERVER_SAMPLE_SEED); }

QString TestServer::writeSampleSeedWith(const QString& path, const QByteArray& moreRows) {
    QFile sample(sampleSeed());
    if (!sample.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(sample.readAll());
    // Folders in the sample are relative to the sample's own place. They are made absolute because
    // the copy may be written anywhere.
    const QDir folder = QFileInfo(sampleSeed()).absoluteDir();
    static const QRegularExpression dir(QStringLiteral("DIR=\"([^\"]*)\""));
    QString named;
    qsizetype done = 0;
    // Copies the text between matches unchanged and rewrites only the matches; `done` is the end
    // of the last one handled.
    for (QRegularExpressionMatchIterator it = dir.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        named += QStringView(text).mid(done, m.capturedStart() - done);
        named += QStringLiteral("DIR=\"%1\"").arg(QDir::cleanPath(folder.absoluteFilePath(m.captured(1))));
        done = m.capturedEnd();
    }
    named += QStringView(text).mid(done);
    // The extra rows go in just before the last closing tag, so they follow the sample's own rows.
    // They are inserted as raw bytes and must already be well-formed UTF-8 XML.
    const qsizetype end = named.lastIndexOf(QStringLiteral("</SEED>"));
    if (end < 0) return QString();
    return writeSeed(path, named.left(end).toUtf8() + moreRows + named.mid(end).toUtf8());
}

bool TestServer::start() { return start(Options()); }

bool TestServer::start(const Options& options) {
    stop();
    m_error.clear();
    // Each start gets a new, empty file store, and the one from an earlier start is removed with
    // its object. stop() and kill() leave the store in place, so a test can still look into it
    // afterwards.
    m_files = std::make_unique<QTemporaryDir>();
    if (!m_files->isValid()) {
        m_error = QStringLiteral("cannot create a temporary file store");
        return false;
    }
    // Port 0 leaves the choice of a free port to the system, which is why the real number has to
    // be read from the output below.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--files"), m_files->path()};
    if (!options.seed.isEmpty()) args << QStringLiteral("--seed") << options.seed;
    if (!options.today.isEmpty()) args << QStringLiteral("--today") << options.today;
    if (!options.clientVersion.isEmpty()) args << QStringLiteral("--client-version") << options.clientVersion;
    if (options.testControl) args << QStringLiteral("--test-control");
    // The server's input is a pipe from this process (QProcess keeps it open and gives it to no
    // other child): when this process ends, however it ends, the server sees the end of its
    // input and ends too.
    args << QStringLiteral("--end-with-stdin");
    args += options.extraArguments;

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(options.program.isEmpty() ? executable() : options.program);
    m_process->setArguments(args);
    if (options.descriptorLimit > 0) {
        const rlim_t hard = rlim_t(options.descriptorLimit);
        // Without a soft limit of its own the process starts at the hard one: a limit of 256 alone
        // sets both to 256.
        const rlim_t soft = options.descriptorSoftLimit > 0 ? rlim_t(options.descriptorSoftLimit) : hard;
        // The modifier runs in the child between fork and exec, so the limits of the test process
        // stay as they are. Only async-signal-safe calls belong in it; both values are worked out
        // beforehand and captured by copy.
        m_process->setChildProcessModifier([soft, hard] {
            const rlimit limits{soft, hard};
            ::setrlimit(RLIMIT_NOFILE, &limits);
        });
    }
    m_process->start();
    if (!m_process->waitForStarted(15000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_process->program(), m_process->errorString());
        return false;
    }
    // The first output line names the port, after the seed's load. The wait ends when it comes
    // (or the process ends); the limit only stops a server that hangs, so it is far beyond any
    // load: 30 s and a second more for each megabyte of the data set. (A data set of 380 MB, the
    // benchmarks' five generated structures, loaded in 46 s on a machine under a load average of
    // 17 to 27; the limit had been 30 s and a minute per 400 MB, which such a machine may pass.)
    const qint64 seedBytes = options.seed.isEmpty() ? 0 : QFileInfo(options.seed).size();
    // A data set of 10 MiB gives 30,000 + 10,000 ms. The same deadline also covers the wait for
    // the first HTTP answer below.
    QDeadlineTimer deadline(30000 + seedBytes * 1000 / (1LL << 20));
    QByteArray out;
    while (!out.contains('\n') && !deadline.hasExpired()) {
        // A server that ended during start-up will not print its port, so the wait stops at once
        // and the output so far goes into the error text.
        if (m_process->state() != QProcess::Running) break;
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process->readAllStandardOutput();
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^pdmserver listening on .*:(\\d+)\\s*$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(out));
    if (!match.hasMatch()) {
        m_error = QStringLiteral("the server did not report its port; output: %1 %2")
                      .arg(QString::fromUtf8(out), QString::fromUtf8(m_process->readAllStandardError()));
        stop();
        return false;
    }
    // Set before the first request, because raw() connects to m_port.
    m_port = quint16(match.captured(1).toUInt());
    // Wait until it answers HTTP.
    while (!deadline.hasExpired()) {
        const HttpReply reply = get("/", {}, 5000);
        // Any status will do, even 404: it shows that the server accepts connections and answers
        // them.
        if (reply.status > 0) return true;
    }
    // The message is made before stop(), which sets m_port to 0.
    m_error = QStringLiteral("the server does not answer on port %1").arg(m_port);
    stop();
    return false;
}

void TestServer::stop() {
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            // A polite end comes first, with ten seconds for the server to clean up; only then is
            // it killed. Waiting after the kill lets QProcess collect the child before it is
            // destroyed.
            if (!m_process->waitForFinished(10000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }
    m_port = 0;
}

void TestServer::kill() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_process.reset();
    m_port = 0;
}

void TestServer::attach(quint16 port) {
    // A server started earlier by this object is ended first. Afterwards isRunning() is false and
    // processId() is 0, although requests work.
    stop();
    m_error.clear();
    m_port = port;
}

bool TestServer::isRunning() const { return m_process && m_process->state() == QProcess::Running; }
qint64 TestServer::processId() const { return m_process ? m_process->processId() : 0; }

QString TestServer::serverOutput() const {
    if (!m_process) return QString();
    // The pipe is read only when asked: take in what has arrived until it is quiet.
    m_process->setReadChannel(QProcess::StandardError);
    // Ends after 100 ms without new output, so a call on a quiet running server takes about that
    // long.
    while (m_process->waitForReadyRead(100)) {
    }
    m_process->setReadChannel(QProcess::StandardOutput);
    // Reading empties the buffer, so a later call returns only what has arrived since.
    return QString::fromUtf8(m_process->readAllStandardError());
}

QString TestServer::baseUrl() const { return QStringLiteral("http://%1:%2").arg(host()).arg(m_port); }
QString TestServer::fileRoot() const { return m_files ? m_files->path() : QString(); }

QString TestServer::stagingFolder(const QString& session) const {
    // The id is hashed as UTF-8 and written as 64 lower-case hex digits; this has to match the
    // server's own naming of the folder.
    return fileRoot() + QStringLiteral("/incoming/") +
           QString::fromLatin1(QCryptographicHash::hash(session.toUtf8(), QCryptographicHash::Sha256).toHex());
}

HttpReply TestServer::raw(const QByteArray& bytes, int timeoutMs) const {
    HttpReply reply;
    QTcpSocket socket;
    socket.connectToHost(host(), m_port);
    if (!socket.waitForConnected(timeoutMs)) {
        reply.error = QStringLiteral("cannot connect: ") + socket.errorString();
        return reply;
    }
    socket.write(bytes);
    // The time starts after the connection is made; connecting has a wait of its own, of up to the
    // same length.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray in;
    qsizetype headEnd = -1;
    qint64 length = -1;
    while (!deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            in += socket.readAll();
            // A closed connection brings nothing more, so the loop ends. Otherwise the wait ran
            // out or failed, and the loop condition decides whether to go on.
            if (socket.state() != QAbstractSocket::ConnectedState) break;
            continue;
        }
        in += socket.readAll();
        // Skip interim "100 Continue" answers.
        while (in.startsWith("HTTP/1.1 100")) {
            const qsizetype end = in.indexOf("\r\n\r\n");
            // The interim answer is only partly here. The search below finds no end of head
            // either, so the next read continues it.
            if (end < 0) break;
            in.remove(0, end + 4);
        }
        if (headEnd < 0) {
            headEnd = in.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                // Stored before the length is read, because header() searches reply.head.
                reply.head = in.left(headEnd);
                // Without a Content-Length header the conversion gives 0: the answer counts as
                // complete at the end of its head, and the body stays empty.
                length = reply.header("content-length").toLongLong();
            }
        }
        // The 4 is the blank line's "\r\n\r\n". With headEnd at 100 and a length of 20, the answer
        // is complete at 124 bytes.
        if (headEnd >= 0 && in.size() - headEnd - 4 >= length) break;
    }
    if (headEnd < 0) {
        reply.error = QStringLiteral("no complete answer: ") + socket.errorString();
        return reply;
    }
    reply.body = in.mid(headEnd + 4, length);
    const QList<QByteArray> statusLine = reply.head.split('\n').first().split(' ');
    // "HTTP/1.1 200 OK" gives 200. value() returns an empty array when there is no second word, so
    // a malformed line gives status 0.
    reply.status = statusLine.value(1).toInt();
    return reply;
}

HttpReply TestServer::post(const QByteArray& path, const QByteArray& body, const Headers& headers, int timeoutMs) const {
    QByteArray bytes = "POST " + path + " HTTP/1.1\r\nHost: " + host().toLatin1() + "\r\nConnection: close\r\n";
    bytes += "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Additional headers are sent after the fixed ones and do not replace them; names and values
    // go out as given.
    for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
    return raw(bytes + "\r\n" + body, timeoutMs);
}

HttpReply TestServer::get(const QByteArray& pathAndQuery, const Headers& headers, int timeoutMs) const {
    QByteArray bytes = "GET " + pathAndQuery + " HTTP/1.1\r\nHost: " + host().toLatin1() + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) bytes += name + ": " + value + "\r\n";
    return raw(bytes + "\r\n", timeoutMs);
}

QByteArray TestServer::call(const QByteArray& requestDocument) const {
    // Only the body is passed on, so a failed connection looks the same as an empty reply. Use
    // post() where the status or error matters.
    return post(servletPath().toLatin1(), requestDocument).body;
}

bool TestServer::control(const QString& command) const {
    const HttpReply r = post("/pdm/test-control", command.toUtf8());
    // The body must be exactly "OK", without a line break. The server is given its test-control
    // switch only when Options::testControl is set.
    return r.status == 200 && r.body == "OK";
}

qint64 TestServer::requestCount() const {
    const HttpReply r = post("/pdm/test-control", "requests");
    bool ok = false;
    const qint64 count = r.body.trimmed().toLongLong(&ok);
    // `ok` tells a real count of 0 from a body that is not a number, which gives -1.
    return r.status == 200 && ok ? count : -1;
}

qint64 TestServer::dataChangeCount() const {
    const HttpReply r = post("/pdm/test-control", "changes");
    bool ok = false;
    const qint64 count = r.body.trimmed().toLongLong(&ok);
    return r.status == 200 && ok ? count : -1;
}

QString TestServer::login(const QString& user, const QString& password, const QString& project) const {
    const QByteArray reply = call(request(connectInfo(user, password, project), QStringLiteral("Connect")));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<SESSION_ID>([0-9a-f]+)</SESSION_ID>")).match(QString::fromUtf8(reply));
    // Success is judged by the session element alone, and its id must be lower-case hex; a reply
    // without one gives a null string.
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray xmlEscape(const QString& text) {
    QString s = text;
    // The ampersand has to come first: replaced later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Apostrophes stay as they are, so an attribute holding this text must be enclosed in double
    // quotes.
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s.toUtf8();
}

QByteArray connectInfo(const QString& user, const QString& password, const QString& project, const QString& session) {
    QByteArray ci = "<ConnectInfo><USER_NAME>" + xmlEscape(user) + "</USER_NAME><PASSWORD>" + xmlEscape(password) +
                    "</PASSWORD>";
    // A null project leaves the element out, while an empty one that is not null sends an empty
    // PROJECT_ID. For the session both cases leave it out.
    if (!project.isNull()) ci += "<PROJECT_ID>" + xmlEscape(project) + "</PROJECT_ID>";
    ci += "<CONNECTION_NAME>local</CONNECTION_NAME><SITE_ID>1</SITE_ID>";
    if (!session.isEmpty()) ci += "<SESSION_ID>" + xmlEscape(session) + "</SESSION_ID>";
    return ci + "</ConnectInfo>";
}

QByteArray sessionInfo(const QString& session, const QString& project) {
    // The user name and password elements are still sent, but empty; the session id identifies the
    // caller.
    return connectInfo(QString(), QString(), project, session);
}

QByteArray request(const QByteArray& ci, const QString& method, const QByteArray& objects, const QByteArray& params,
                   const QString& methodId) {
    // Only the method name and id are escaped here. `ci`, `objects` and `params` are inserted as
    // finished XML, so their makers must have escaped the values.
    QByteArray r = "<Request>" + ci + "<Method><Name>" + xmlEscape(method) + "</Name><MethodID>" + xmlEscape(methodId) +
                   "</MethodID>";
    if (!objects.isEmpty()) r += objects;
    if (!params.isEmpty()) r += params;
    return r + "</Method></Request>";
}

}  // namespace pdmtest
