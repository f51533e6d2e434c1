#include "HttpServer.h"

#include <QTcpSocket>
#include <QUrl>

#include <sys/socket.h>

#include <utility>

namespace pdm {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    default: return "Status";
    }
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return QByteArray();
}

HttpResponse HttpResponse::text(int status, const QString& body) {
    HttpResponse r;
    r.status = status;
    r.body = body.toUtf8();
    return r;
}

HttpServer::HttpServer(Handler handler, HttpLimits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() {
    // The connections are deleted here, while the table they leave is still alive.
    const auto connections = std::exchange(m_connections, {});
    for (const QPointer<HttpConnection>& c : connections) delete c.data();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void HttpServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_connections.size() >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        try {
            const quint64 id = m_nextId++;
            m_connections.insert(id, new HttpConnection(socket, id, this));
        } catch (...) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

void HttpServer::dispatch(quint64 connectionId, const HttpRequest& request) {
    // The responder may run on a worker thread: it names the connection by its number and
    // hands the answer to this object's thread, where the connection is looked up (it may
    // have gone meanwhile). This object outlives the workers (the server stops them first).
    Responder responder = [this, connectionId](HttpResponse response) {
        QMetaObject::invokeMethod(
            this, [this, connectionId, response = std::move(response)]() { deliver(connectionId, response); },
            Qt::QueuedConnection);
    };
    try {
        m_handler(request, std::move(responder));
    } catch (const std::exception& e) {
        qWarning("pdmserver: a request was not handed on: %s", e.what());
        deliver(connectionId, HttpResponse::text(500, QStringLiteral("internal error")));
    }
}

void HttpServer::deliver(quint64 connectionId, const HttpResponse& response) {
    const QPointer<HttpConnection> connection = m_connections.value(connectionId);
    if (connection) connection->finish(response);
}

HttpConnection::HttpConnection(QTcpSocket* socket, quint64 id, HttpServer* server)
    : QObject(server), m_socket(socket), m_id(id), m_server(server), m_limits(server->m_limits) {
    socket->setParent(this);
    // While a request is being answered nothing is read; what the client sends meanwhile
    // waits in the socket (a bounded buffer, then the kernel's).
    socket->setReadBufferSize(1024 * 1024);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &HttpConnection::closeNow);
    armTimer();
}

HttpConnection::~HttpConnection() { m_server->m_connections.remove(m_id); }

void HttpConnection::armTimer() {
    if (m_busy || m_draining) return;
    const bool receiving = !m_buffer.isEmpty() || m_haveHead;
    if (receiving && m_receiving) return;  // the request's time runs from its first byte
    m_receiving = receiving;
    m_idle.start(m_limits.idleTimeoutMs);
}

void HttpConnection::onReadyRead() {
    try {
        if (!m_socket) return;
        if (m_draining) {
            m_socket->readAll();  // the refused body: read and dropped
            return;
        }
        if (m_busy) return;  // read when the answer is out
        m_buffer += m_socket->readAll();
        process();
        armTimer();
    } catch (...) {
        closeNow();
    }
}

void HttpConnection::finish(const HttpResponse& response) {
    if (!m_busy) return;
    m_busy = false;
    m_receiving = false;
    respond(response, m_keepAlive && !response.close);
    m_request = HttpRequest();
    if (m_closing || !m_socket) return;
    try {
        m_buffer += m_socket->readAll();
        process();
        armTimer();
    } catch (...) {
        closeNow();
    }
}

void HttpConnection::process() {
    while (m_socket && !m_closing && !m_draining && !m_busy) {
        if (!m_haveHead) {
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                if (m_buffer.size() > m_limits.maxHeader) refuse(431, QStringLiteral("request headers too large"));
                return;
            }
            if (headEnd > m_limits.maxHeader) {
                refuse(431, QStringLiteral("request headers too large"));
                return;
            }
            if (!parseHead(headEnd)) return;
            m_buffer.remove(0, headEnd + 4);
            m_haveHead = true;
            if (m_bodyLength > m_limits.maxBody) {
                refuse(413, QStringLiteral("request body larger than %1 bytes").arg(m_limits.maxBody));
                return;
            }
            if (m_request.header("expect").toLower() == "100-continue" && m_buffer.size() < m_bodyLength)
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (m_buffer.size() < m_bodyLength) return;
        m_request.body = m_buffer.left(m_bodyLength);
        m_buffer.remove(0, m_bodyLength);
        m_haveHead = false;
        m_request.localAddress = m_socket->localAddress();
        m_request.localPort = m_socket->localPort();
        m_busy = true;
        m_idle.stop();
        m_server->dispatch(m_id, m_request);  // answers through finish(), at once or later
    }
}

bool HttpConnection::parseHead(qsizetype headEnd) {
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        refuse(400, QStringLiteral("bad request line"));
        return false;
    }
    m_request = HttpRequest();
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    const QUrl url = QUrl::fromEncoded("http://host" + m_request.target);
    if (!url.isValid() || !m_request.target.startsWith('/')) {
        refuse(400, QStringLiteral("bad request target"));
        return false;
    }
    m_request.path = url.path(QUrl::FullyDecoded);
    m_request.query = QUrlQuery(url);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            refuse(400, QStringLiteral("bad header line"));
            return false;
        }
        m_request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const bool http10 = requestLine[2] == "HTTP/1.0";
    const QByteArray connection = m_request.header("connection").toLower();
    m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");
    if (!m_request.header("transfer-encoding").isEmpty()) {
        refuse(501, QStringLiteral("Transfer-Encoding is not supported; send Content-Length"));
        return false;
    }
    m_bodyLength = 0;
    const QByteArray length = m_request.header("content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        m_bodyLength = length.toLongLong(&ok);
        if (!ok || m_bodyLength < 0) {
            refuse(400, QStringLiteral("bad Content-Length"));
            return false;
        }
    }
    return true;
}

void HttpConnection::respond(const HttpResponse& response, bool keepAlive) {
    if (!m_socket) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (response.status == 405) head += "Allow: POST\r\n";
    head += "\r\n";
    m_socket->write(head);
    m_socket->write(response.body);
    if (!keepAlive) {
        m_closing = true;
        m_socket->disconnectFromHost();
    }
}

void HttpConnection::refuse(int status, const QString& reason) {
    HttpResponse response = HttpResponse::text(status, reason);
    response.close = true;
    if (!m_socket) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
            "\r\nConnection: close\r\n\r\n";
    m_socket->write(head + response.body);
    startDraining();
}

// After a refusal the client may still be sending its body. Closing at once would reset
// the connection and could destroy the answer before the client reads it; so the
// server stops sending, reads and drops what comes, and closes when the client does
// or after a short time.
void HttpConnection::startDraining() {
    m_draining = true;
    m_buffer.clear();
    m_socket->flush();
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_idle.start(m_limits.drainTimeoutMs);
    m_socket->readAll();
}

void HttpConnection::closeNow() {
    m_closing = true;
    m_idle.stop();
    if (m_socket) m_socket->abort();
    deleteLater();
}

}  // namespace pdm
