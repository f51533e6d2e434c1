/*
 * Answers HTTP requests on a local port, over plain TCP or TLS, with replies chosen by the caller,
 * broken or slow ones included. A worker living in its own thread accepts the sockets, cuts
 * requests out of the received bytes, asks the owning object for a reply and sends it piece by
 * piece. Each socket carries a state object that lets one request be answered at a time. The owner
 * holds the replies, recorded requests and counters behind one mutex, since both the caller's
 * thread and the worker's use them.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace zyltest {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // A status not listed still gets a well-formed line: 418 goes out as "418 Status".
    default: return "Status";
    }
}

// Reads one request from the bytes received so far; false while it is incomplete.
bool parseRequest(const QByteArray& buffer, LoopbackHttpServer::Request* request, qsizetype* consumed) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return false;
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    LoopbackHttpServer::Request r;
    // value() gives an empty string for a missing part, so a malformed request line is passed on
    // with empty fields.
    r.method = requestLine.value(0);
    r.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // Only the first colon divides the line, so "Host: localhost:8080" keeps "localhost:8080"
        // as its value. Lines without a name before the colon are skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    // The body counts as complete only at its full length. With the blank line found at 40 and a
    // Content-Length of 10, the body starts at 44 and the request is incomplete until 54 bytes are
    // there. Without that header the body is empty.
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < contentLength) return false;
    r.body = buffer.mid(bodyStart, contentLength);
    *request = r;
    *consumed = bodyStart + contentLength;
    return true;
}

}  // namespace

// One connection's state, a child of its socket (it ends with it).
class LoopbackConnection : public QObject {
public:
    // The socket is the parent, so a timer that has this object as its context is cancelled when
    // the socket goes.
    explicit LoopbackConnection(QTcpSocket* socket) : QObject(socket), socket(socket) {}

    QTcpSocket* socket;
    QByteArray buffer;   // received bytes not yet taken as a request
    bool busy = false;   // a reply is being held or sent

    // The body being sent.
    QByteArray pattern;
    // Kept from one piece to the next, so the repeated pattern runs on without a seam. With "abc"
    // and pieces of 7, the first is "abcabca" and leaves 1 here, the second is "bcabcab" and
    // leaves 2.
    qsizetype patternPos = 0;
    qint64 total = 0;
    qint64 sent = 0;
    bool sending = false;
    bool waitingForTimer = false;
    bool chunked = false;
    qint64 piece = 256 * 1024;
    int trickleMs = 0;
    bool closeAtEnd = true;
    bool cut = false;  // the body ends early: no last chunk

    // The next `n` bytes of the body.
    QByteArray next(qint64 n) {
        QByteArray out;
        out.reserve(qsizetype(n));
        // An empty pattern would add nothing per round and make the modulo below divide by zero.
        if (pattern.isEmpty()) pattern = "x";
        while (out.size() < n) {
            const qsizetype take = qsizetype(qMin<qint64>(n - out.size(), pattern.size() - patternPos));
            out.append(pattern.constData() + patternPos, take);
            patternPos = (patternPos + take) % pattern.size();
        }
        return out;
    }
};

// Lives in the server's thread: accepts connections and answers them.
class LoopbackHttpServerWorker : public QTcpServer {
public:
    LoopbackHttpServerWorker(LoopbackHttpServer* owner, const QByteArray& certificatePem,
                             const QByteArray& privateKeyPem)
        : m_owner(owner) {
        // An empty certificate means plain TCP.
        if (!certificatePem.isEmpty()) {
            m_tls = true;
            m_ssl = QSslConfiguration::defaultConfiguration();
            m_ssl.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
            QSslKey key(privateKeyPem, QSsl::Rsa, QSsl::Pem);
            // QSslKey must be told the algorithm and is null when the text doesn't fit it, so RSA
            // is tried first, then elliptic curve.
            if (key.isNull()) key = QSslKey(privateKeyPem, QSsl::Ec, QSsl::Pem);
            m_ssl.setPrivateKey(key);
            m_ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        }
    }

    // Must run in the worker's thread, which owns the sockets. The server goes on listening, so
    // clients can connect again.
    void dropAll() {
        const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
        for (QTcpSocket* socket : sockets) {
            socket->abort();
            socket->deleteLater();
        }
    }

    void shutdown() {
        // Listening stops first, so no socket can be added after the list is taken.
        close();
        const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
        for (QTcpSocket* socket : sockets) {
            socket->abort();
            // Deleted at once because the thread's event loop is about to end.
            delete socket;
        }
    }

protected:
    // Takes the place of QTcpServer's own handling, so sockets are made here as children of the
    // worker, where dropAll() and shutdown() find them, and never enter the pending queue.
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket = nullptr;
        if (m_tls) {
            auto* ssl = new QSslSocket(this);
            ssl->setSslConfiguration(m_ssl);
            if (!ssl->setSocketDescriptor(descriptor)) {
                delete ssl;
                return;
            }
            ssl->startServerEncryption();
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
        }
        // Counted once the descriptor is taken over; with TLS that is before the handshake is
        // done.
        m_owner->noteConnection();
        auto* connection = new LoopbackConnection(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, connection] {
            // While a trickle timer runs, written bytes must not restart the sending, or the
            // pieces would follow each other without their pause.
            if (connection->sending && !connection->waitingForTimer) pump(connection);
        });
        // Deleting the socket also deletes its connection state.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead(LoopbackConnection* c) {
        c->buffer += c->socket->readAll();
        takeRequest(c);
    }

    void takeRequest(LoopbackConnection* c) {
        // Bytes that arrive during a reply stay in the buffer; pump() comes back here when the
        // reply is done.
        if (c->busy) return;
        LoopbackHttpServer::Request request;
        qsizetype consumed = 0;
        if (!parseRequest(c->buffer, &request, &consumed)) return;
        c->buffer.remove(0, consumed);
        c->busy = true;
        // Recorded before the reply is chosen, so a handler that looks at requests() finds the
        // current one there.
        m_owner->record(request);
        const LoopbackHttpServer::Reply reply = m_owner->replyFor(request);
        // The connection stays open and busy, so later requests on it are not answered either.
        if (reply.mode == LoopbackHttpServer::Reply::Mode::Hold) return;
        QPointer<LoopbackConnection> guard(c);
        // The reply is captured by value because a delayed answer runs after this method has
        // returned.
        auto answer = [this, guard, reply] {
            if (guard) start(guard, reply);
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, c, answer);
        else
            answer();
    }

    void start(LoopbackConnection* c, const LoopbackHttpServer::Reply& reply) {
        using Reply = LoopbackHttpServer::Reply;
        // The client gets no byte of a reply; the connection just ends.
        if (reply.mode == Reply::Mode::Close) {
            c->socket->abort();
            c->socket->deleteLater();
            return;
        }
        // Raw bytes replace the whole reply, status line and headers included. The disconnect
        // waits until they are written.
        if (!reply.raw.isEmpty()) {
            c->socket->write(reply.raw);
            c->socket->disconnectFromHost();
            return;
        }
        // A generated length wins over the body's own, and the body then serves as the repeated
        // pattern: "ab" with 5 generated bytes is sent as "ababa".
        const qint64 total = reply.generatedBytes >= 0 ? reply.generatedBytes : reply.body.size();
        const qint64 declared = reply.declaredLength >= 0 ? reply.declaredLength : total;
        c->pattern = reply.body;
        c->patternPos = 0;
        c->total = total;
        c->sent = 0;
        c->chunked = reply.framing == Reply::Framing::Chunked;
        c->trickleMs = reply.trickleBytes > 0 ? reply.trickleIntervalMs : 0;
        // Small bodies in chunks of 7 bytes, so a reader must join several.
        c->piece = reply.trickleBytes > 0 ? reply.trickleBytes
                   : c->chunked && reply.generatedBytes < 0 ? 7
                   : 256 * 1024;
        // Announcing more than is sent makes a truncated reply: with 10 bytes and a declared
        // length of 20, the connection closes after the 10.
        c->cut = declared > total;
        // Without a length or chunks, closing is the only mark of the body's end. A cut body needs
        // it too, or the client would wait for the rest.
        c->closeAtEnd = !m_owner->keepAlive() || reply.framing == Reply::Framing::UntilClose || c->cut;

        QByteArray out = reply.preamble;
        out += "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty()) out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
        // UntilClose gets neither header.
        if (reply.framing == Reply::Framing::ContentLength)
            out += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        else if (reply.framing == Reply::Framing::Chunked)
            out += "Transfer-Encoding: chunked\r\n";
        out += c->closeAtEnd ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        c->socket->write(out);
        // Set before pump(), which clears it again if the whole body goes out at once.
        c->sending = true;
        pump(c);
    }

    // Writes the body as the client takes it, at most about 1 MB ahead.
    void pump(LoopbackConnection* c) {
        c->waitingForTimer = false;
        while (c->sent < c->total) {
            // Keeps a large generated body from piling up in memory; bytesWritten calls this
            // method again, and it resumes from the sent count.
            if (c->socket->bytesToWrite() > 1024 * 1024) return;  // more when these are written
            const qint64 n = qMin(c->piece, c->total - c->sent);
            QByteArray piece = c->next(n);
            // A chunk starts with its size in hexadecimal: 262144 bytes are announced as "40000".
            // The sent count covers body bytes only, not this framing.
            if (c->chunked) piece = QByteArray::number(n, 16) + "\r\n" + piece + "\r\n";
            c->socket->write(piece);
            c->sent += n;
            // No pause follows the last piece: 25 bytes in pieces of 10 go out as 10, 10 and 5
            // with two pauses.
            if (c->trickleMs > 0 && c->sent < c->total) {
                c->waitingForTimer = true;
                QPointer<LoopbackConnection> guard(c);
                QTimer::singleShot(c->trickleMs, c, [this, guard] {
                    if (guard) pump(guard);
                });
                return;
            }
        }
        if (c->chunked && !c->cut) c->socket->write("0\r\n\r\n");
        // Cleared before the rest drains, since bytesWritten still fires then and would write the
        // ending a second time.
        c->sending = false;
        if (c->closeAtEnd) {
            c->socket->disconnectFromHost();  // after what is still to be written
            return;
        }
        c->busy = false;
        // Those bytes are already in the buffer and would raise no further readyRead, so they must
        // be looked at here, after busy is cleared.
        takeRequest(c);  // a next request that came meanwhile
    }

    LoopbackHttpServer* m_owner;
    bool m_tls = false;
    QSslConfiguration m_ssl;
};

// The first header of that name counts, in any letter case. An absent header and an empty one both
// give an empty result.
QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::xml(const QByteArray& body) {
    Reply r;
    r.body = body;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::text(const QByteArray& body, const QByteArray& contentType) {
    Reply r;
    r.body = body;
    r.contentType = contentType;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::httpStatus(int status, const QByteArray& body) {
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::hold() {
    Reply r;
    r.mode = Mode::Hold;
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::close() {
    Reply r;
    r.mode = Mode::Close;
    return r;
}

LoopbackHttpServer::LoopbackHttpServer() { start({}, {}); }

LoopbackHttpServer::LoopbackHttpServer(const QByteArray& certificatePem, const QByteArray& privateKeyPem) {
    start(certificatePem, privateKeyPem);
}

// The worker is built without a parent so that it can move to the thread, and it listens from
// there because its sockets must belong to that thread. The blocking call makes the port known
// when the constructor returns; it stays 0 if listening fails.
void LoopbackHttpServer::start(const QByteArray& certificatePem, const QByteArray& privateKeyPem) {
    m_tls = !certificatePem.isEmpty();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LoopbackHttpServer"));
    m_worker = new LoopbackHttpServerWorker(this, certificatePem, privateKeyPem);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        m_worker,
        [this, &port] {
            if (m_worker->listen(QHostAddress::LocalHost, 0)) port = m_worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
    m_port = port;
}

// The order matters: sockets are closed in their own thread while its event loop still runs, then
// the thread ends, and only then are the worker and the thread object deleted.
LoopbackHttpServer::~LoopbackHttpServer() {
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void LoopbackHttpServer::setReply(const Reply& reply) {
    QMutexLocker lock(&m_mutex);
    m_reply = reply;
}

// Queued replies are used once each, in order, ahead of the handler and the fixed reply.
void LoopbackHttpServer::queueReply(const Reply& reply) {
    QMutexLocker lock(&m_mutex);
    m_queue.append(reply);
}

void LoopbackHttpServer::setHandler(Handler handler) {
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackHttpServer::requestCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}

QByteArray LoopbackHttpServer::lastBody() const {
    QMutexLocker lock(&m_mutex);
    return m_requests.isEmpty() ? QByteArray() : m_requests.last().body;
}

void LoopbackHttpServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Turning this off keeps what was recorded so far, and requests are still answered.
void LoopbackHttpServer::setRecording(bool on) {
    QMutexLocker lock(&m_mutex);
    m_recording = on;
}

void LoopbackHttpServer::setKeepAlive(bool on) {
    QMutexLocker lock(&m_mutex);
    m_keepAlive = on;
}

// Read as each reply starts, so a change also reaches connections that are already open.
bool LoopbackHttpServer::keepAlive() const {
    QMutexLocker lock(&m_mutex);
    return m_keepAlive;
}

// Returns when the connections are aborted. Calling it from a handler would deadlock, as the
// handler runs in the thread this waits for.
void LoopbackHttpServer::dropConnections() {
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->dropAll(); }, Qt::BlockingQueuedConnection);
}

// Counts all connections accepted since the start, closed ones included.
int LoopbackHttpServer::connectionCount() const {
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void LoopbackHttpServer::noteConnection() {
    QMutexLocker lock(&m_mutex);
    ++m_connections;
}

LoopbackHttpServer::Reply LoopbackHttpServer::replyFor(const Request& request) {
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_queue.isEmpty()) return m_queue.takeFirst();
        if (!m_handler) return m_reply;
        // Copied so that it runs without the lock: it can then call methods here that take the
        // mutex, and setHandler() can replace it meanwhile.
        handler = m_handler;
    }
    return handler(request);
}

void LoopbackHttpServer::record(const Request& request) {
    QMutexLocker lock(&m_mutex);
    if (m_recording) m_requests.append(request);
}

}  // namespace zyltest
