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
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Reads one request from the bytes received so far; false while it is incomplete.
bool parseRequest(const QByteArray& buffer, LoopbackHttpServer::Request* request, qsizetype* consumed) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    LoopbackHttpServer::Request r;
    r.method = requestLine.value(0);
    r.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        r.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < contentLength) return false;
    r.body = buffer.mid(bodyStart, contentLength);
    *request = r;
    *consumed = bodyStart + contentLength;
    return true;
}

}  // namespace

// Lives in the server's thread: accepts connections and answers them.
class LoopbackHttpServerWorker : public QTcpServer {
public:
    LoopbackHttpServerWorker(LoopbackHttpServer* owner, const QByteArray& certificatePem,
                             const QByteArray& privateKeyPem)
        : m_owner(owner) {
        if (!certificatePem.isEmpty()) {
            m_tls = true;
            m_ssl = QSslConfiguration::defaultConfiguration();
            m_ssl.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
            QSslKey key(privateKeyPem, QSsl::Rsa, QSsl::Pem);
            if (key.isNull()) key = QSslKey(privateKeyPem, QSsl::Ec, QSsl::Pem);
            m_ssl.setPrivateKey(key);
            m_ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        }
    }

    void shutdown() {
        close();
        const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
        for (QTcpSocket* socket : sockets) {
            socket->abort();
            delete socket;
        }
    }

protected:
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
        socket->setProperty("answered", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead(QTcpSocket* socket) {
        if (socket->property("answered").toBool()) {
            socket->readAll();
            return;
        }
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        LoopbackHttpServer::Request request;
        qsizetype consumed = 0;
        if (!parseRequest(buffer, &request, &consumed)) {
            socket->setProperty("buffer", buffer);
            return;
        }
        socket->setProperty("buffer", QByteArray());
        socket->setProperty("answered", true);
        m_owner->record(request);
        const LoopbackHttpServer::Reply reply = m_owner->replyFor(request);
        if (reply.mode == LoopbackHttpServer::Reply::Mode::Hold) return;
        QPointer<QTcpSocket> guard(socket);
        auto answer = [guard, reply] {
            if (!guard) return;
            if (reply.mode == LoopbackHttpServer::Reply::Mode::Close) {
                guard->abort();
                guard->deleteLater();
                return;
            }
            using Framing = LoopbackHttpServer::Reply::Framing;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
            if (!reply.contentType.isEmpty()) out += "Content-Type: " + reply.contentType + "\r\n";
            if (reply.framing == Framing::ContentLength)
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            else if (reply.framing == Framing::Chunked)
                out += "Transfer-Encoding: chunked\r\n";
            out += "Connection: close\r\n\r\n";
            if (reply.framing == Framing::Chunked) {
                // Chunks of 7 bytes, so a reader must join several.
                for (qsizetype i = 0; i < reply.body.size(); i += 7) {
                    const QByteArray chunk = reply.body.mid(i, 7);
                    out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
                }
                out += "0\r\n\r\n";
            } else {
                out += reply.body;
            }
            guard->write(out);
            guard->disconnectFromHost();
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, answer);
        else
            answer();
    }

    LoopbackHttpServer* m_owner;
    bool m_tls = false;
    QSslConfiguration m_ssl;
};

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

void LoopbackHttpServer::setRecording(bool on) {
    QMutexLocker lock(&m_mutex);
    m_recording = on;
}

LoopbackHttpServer::Reply LoopbackHttpServer::replyFor(const Request& request) {
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_queue.isEmpty()) return m_queue.takeFirst();
        if (!m_handler) return m_reply;
        handler = m_handler;
    }
    return handler(request);
}

void LoopbackHttpServer::record(const Request& request) {
    QMutexLocker lock(&m_mutex);
    if (m_recording) m_requests.append(request);
}

}  // namespace zyltest
