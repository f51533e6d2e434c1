#include "HttpServer.h"

#include "ServerLog.h"

#include <QSet>
#include <QTcpSocket>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstring>
#include <utility>

namespace pdm {

namespace {

// RFC 9110 token characters: what a method and a header name are made of.
bool isTokenChar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    return c && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char c : text)
        if (!isTokenChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// A header value holds no control character but the tab.
bool isFieldValue(const QByteArray& text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
    }
    return true;
}

// Spaces and tabs around a header value (RFC 9110 "OWS") are not part of it; nothing
// else is taken off.
QByteArray withoutOws(const QByteArray& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return text.mid(from, to - from);
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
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

qint64 HttpResponse::bodySize() const {
    qint64 size = body.size();
    for (const QByteArray& piece : moreBody) size += piece.size();
    return size;
}

qint64 monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : qint64(limit.rlim_cur);
}

HttpServer::HttpServer(Handler handler, HttpLimits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {
    m_resumeAccepting.setSingleShot(true);
    connect(&m_resumeAccepting, &QTimer::timeout, this, [this] {
        if (m_listening) m_listening->setEnabled(true);
        acceptPending();
    });
}

HttpServer::~HttpServer() {
    // The connections are deleted here, while the table they leave is still alive.
    const auto connections = std::exchange(m_connections, {});
    for (const QPointer<HttpConnection>& c : connections) delete c.data();
    m_listening.reset();
    if (m_listenFd >= 0) ::close(m_listenFd);
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol || address == QHostAddress(QHostAddress::Any);
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_errorString = qt_error_string(errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR ip = address.toIPv6Address();
        std::memcpy(&a->sin6_addr, &ip, sizeof ip);
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *a;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        m_errorString = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_address = address;
    m_port = v6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port)
                : ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    m_listening = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    connect(m_listening.get(), &QSocketNotifier::activated, this, &HttpServer::acceptPending);
    return true;
}

// Takes the connections waiting to be accepted, a batch at a time (the loop then serves
// the others before it comes back).
void HttpServer::acceptPending() {
    if (m_listenFd < 0 || !m_listening || !m_listening->isEnabled()) return;
    for (int taken = 0; taken < 64; ++taken) {
        // Linux fails an accept for want of a descriptor even when nobody is waiting: the
        // failure means something only when a connection is there to be accepted.
        pollfd waiting{m_listenFd, POLLIN, 0};
        if (taken > 0 && (::poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN))) return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            switch (errno) {
            case EAGAIN:
#if EWOULDBLOCK != EAGAIN
            case EWOULDBLOCK:
#endif
                return;
            case EINTR:
            case ECONNABORTED:  // that client has gone already; Linux passes its network errors on too
            case EPROTO:
            case ENETDOWN:
            case ENOPROTOOPT:
            case EHOSTDOWN:
            case ENONET:
            case EHOSTUNREACH:
            case ENETUNREACH:
                continue;
            default:  // no descriptor or no memory left, or worse: never try again at once
                acceptFailed(errno);
                return;
            }
        }
        m_backoffMs = 0;
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        take(socket);
    }
}

void HttpServer::take(QTcpSocket* socket) {
    if (m_connections.size() >= m_limits.maxConnections && !closeIdlest()) {
        refuseBusy(socket);
        return;
    }
    try {
        const quint64 id = m_nextId++;
        m_connections.insert(id, new HttpConnection(socket, id, this));
    } catch (...) {
        socket->abort();
        socket->deleteLater();
    }
}

// Accepting failed (no descriptor or no memory left). Accepting goes on at once when an
// idle connection could be closed to free a descriptor; otherwise it pauses, for a time
// that doubles while the failures go on, so the server neither stops accepting for good
// nor spins on a failing accept.
void HttpServer::acceptFailed(int error) {
    m_listening->setEnabled(false);
    if (closeIdlest()) {
        m_backoffMs = 0;
        m_resumeAccepting.start(0);
        return;
    }
    m_backoffMs = m_backoffMs ? qMin(2 * m_backoffMs, m_limits.maxAcceptBackoffMs) : m_limits.acceptBackoffMs;
    qCWarning(lcServer).noquote() << "HttpServer:acceptFailed: accepting failed (" + qt_error_string(error) +
                                         "); trying again in" << m_backoffMs << "ms with" << m_connections.size()
                                  << "connections open";
    m_resumeAccepting.start(m_backoffMs);
}

bool HttpServer::closeIdlest() {
    // A connection whose first bytes wait in the system, not yet read (one accepted a
    // moment ago), has a request under way: it is passed over.
    QSet<quint64> passedOver;
    while (true) {
        HttpConnection* idlest = nullptr;
        for (const QPointer<HttpConnection>& c : std::as_const(m_connections)) {
            // Idle longest first; of those idle since the same moment, the one accepted first.
            if (c && c->isIdle() && !passedOver.contains(c->id()) &&
                (!idlest || std::pair(c->idleSince(), c->id()) < std::pair(idlest->idleSince(), idlest->id())))
                idlest = c.data();
        }
        if (!idlest) return false;
        if (!idlest->hasInputWaiting()) {
            idlest->closeNow();
            return true;
        }
        passedOver.insert(idlest->id());
    }
}

// Over the cap with no idle connection to close: the newcomer gets a short 503 and is
// closed at once (its descriptor is needed back). What it has sent so far is read
// first, so that closing does not reset the connection before the answer is read.
void HttpServer::refuseBusy(QTcpSocket* socket) {
    const int fd = int(socket->socketDescriptor());
    if (fd >= 0) {
        char sink[4096];
        for (int i = 0; i < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
        }
        static const QByteArray body = "the server has no room for another connection; try again";
        const QByteArray answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
        [[maybe_unused]] const ssize_t sent = ::send(fd, answer.constData(), size_t(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    socket->abort();
    socket->deleteLater();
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
    // A reply goes out as soon as it is written: with Nagle's rule a reply's last small piece
    // waited for the acknowledgement of the piece before it, which a client acknowledging late
    // (the usual 40 ms) held back on every request of a kept-alive connection.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // While a request is being answered nothing is read; what the client sends meanwhile
    // waits in the socket (a bounded buffer, then the kernel's).
    socket->setReadBufferSize(1024 * 1024);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &HttpConnection::closeNow);
    m_idleSince = monotonicMs();
    armTimer();
}

HttpConnection::~HttpConnection() {
    *m_gone = true;
    m_server->m_connections.remove(m_id);
}

bool HttpConnection::hasInputWaiting() const {
    if (!m_socket) return false;
    char byte = 0;
    return ::recv(int(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

void HttpConnection::armTimer() {
    if (m_busy || m_draining) return;
    const bool receiving = !m_buffer.isEmpty() || m_haveHead;
    if (receiving && m_receiving) return;  // the request's time runs from its first byte
    if (!receiving && (m_receiving || !m_idle.isActive())) m_idleSince = monotonicMs();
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
            // Empty lines before a request line are skipped (a client may end a body with one).
            qsizetype blank = 0;
            while (m_buffer.mid(blank, 2) == "\r\n") blank += 2;
            if (blank) {
                m_buffer.remove(0, blank);
                m_headScanned = 0;
            }
            // The end of the head is searched only in what arrived since the last search,
            // so a head sent a byte at a time costs linear time, not quadratic.
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n", qMax<qsizetype>(0, m_headScanned - 3));
            if (headEnd < 0) {
                m_headScanned = m_buffer.size();
                if (m_buffer.size() > m_limits.maxHeader) refuse(431, QStringLiteral("request headers too large"));
                return;
            }
            m_headScanned = 0;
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
        m_request.peerAddress = m_socket->peerAddress();
        m_request.gone = m_gone;
        m_busy = true;
        m_idle.stop();
        m_server->dispatch(m_id, m_request);  // answers through finish(), at once or later
    }
}

// The head is read strictly (RFC 9112): where a lenient reading and a strict one could
// frame the message differently, a proxy in front of the server and the server itself
// could disagree on where the body ends, and the rest of a body would be taken as a
// request of its own. So each line ends with CR LF and holds no other CR or LF; a
// header name is a token followed at once by ":"; a line folded onto the one before
// it, two Content-Length values that differ, and Content-Length together with
// Transfer-Encoding are refused with 400, and the connection is closed.
bool HttpConnection::parseHead(qsizetype headEnd) {
    QList<QByteArray> lines;
    for (qsizetype from = 0; from <= headEnd;) {
        qsizetype end = m_buffer.indexOf("\r\n", from);
        if (end < 0 || end > headEnd) end = headEnd;
        lines.append(m_buffer.mid(from, end - from));
        from = end + 2;
    }
    for (const QByteArray& line : std::as_const(lines)) {
        if (line.contains('\r') || line.contains('\n')) {
            refuse(400, QStringLiteral("a line of the request head ends in a bare CR or LF"));
            return false;
        }
    }
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) ||
        (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")) {
        refuse(400, QStringLiteral("bad request line"));
        return false;
    }
    m_request = HttpRequest();
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    const QUrl url = QUrl::fromEncoded("http://host" + m_request.target);
    if (!url.isValid() || !m_request.target.startsWith('/') || !isFieldValue(m_request.target)) {
        refuse(400, QStringLiteral("bad request target"));
        return false;
    }
    m_request.path = url.path(QUrl::FullyDecoded);
    m_request.query = QUrlQuery(url);
    bool hasLength = false;
    bool hasTransferEncoding = false;
    int hosts = 0;
    m_bodyLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        if (line.startsWith(' ') || line.startsWith('\t')) {
            refuse(400, QStringLiteral("a header line folded onto the one before it"));
            return false;
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon).toLower() : QByteArray();
        const QByteArray value = withoutOws(line.mid(colon + 1));
        if (!isToken(name) || !isFieldValue(value)) {
            refuse(400, QStringLiteral("bad header line"));
            return false;
        }
        m_request.headers.append({name, value});
        if (name == "host") ++hosts;
        if (name == "transfer-encoding") hasTransferEncoding = true;
        if (name != "content-length") continue;
        // One length, or the same length repeated ("5, 5" or two fields of 5).
        for (const QByteArray& item : value.split(',')) {
            const QByteArray digits = withoutOws(item);
            bool ok = !digits.isEmpty() && digits.size() <= 18;
            for (const char c : digits) ok = ok && c >= '0' && c <= '9';
            const qint64 length = ok ? digits.toLongLong(&ok) : -1;
            if (!ok) {
                refuse(400, QStringLiteral("bad Content-Length"));
                return false;
            }
            if (hasLength && length != m_bodyLength) {
                refuse(400, QStringLiteral("two Content-Length values that differ"));
                return false;
            }
            hasLength = true;
            m_bodyLength = length;
        }
    }
    if (hosts > 1) {
        refuse(400, QStringLiteral("more than one Host header"));
        return false;
    }
    if (hasTransferEncoding && hasLength) {
        refuse(400, QStringLiteral("Content-Length together with Transfer-Encoding"));
        return false;
    }
    if (hasTransferEncoding) {
        refuse(501, QStringLiteral("Transfer-Encoding is not supported; send Content-Length"));
        return false;
    }
    const bool http10 = requestLine[2] == "HTTP/1.0";
    const QByteArray connection = m_request.header("connection").toLower();
    m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");
    return true;
}

void HttpConnection::respond(const HttpResponse& response, bool keepAlive) {
    if (!m_socket) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    const qint64 size = response.bodySize();
    head += "Content-Length: " + QByteArray::number(size) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (response.status == 405) head += "Allow: POST\r\n";
    head += "\r\n";
    // A small reply in one write, so that it leaves in one segment; a large body is handed
    // over as it is (shared, not copied), right behind its head.
    if (size <= 64 * 1024) {
        head += response.body;
        for (const QByteArray& piece : response.moreBody) head += piece;
        m_socket->write(head);
    } else {
        m_socket->write(head);
        if (!response.body.isEmpty()) m_socket->write(response.body);
        for (const QByteArray& piece : response.moreBody) m_socket->write(piece);
    }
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
    *m_gone = true;
    m_closing = true;
    m_idle.stop();
    m_server->m_connections.remove(m_id);  // its descriptor is free from here on
    if (m_socket) m_socket->abort();
    deleteLater();
}

}  // namespace pdm
