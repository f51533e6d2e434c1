#include "HttpClient.h"

#include "ServerReach.h"

#include "Logging.h"
#include "ProcessMemory.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>

#include <atomic>
#include <limits>

namespace zyl {

namespace {

std::atomic<qint64> g_defaultReplyLimit{HttpClient::kDefaultReplyLimit};

constexpr qsizetype kMaxHeadBytes = 64 * 1024;   // status line and headers of one reply
constexpr qsizetype kMaxChunkLine = 4 * 1024;    // a chunk-size line with its extensions
constexpr qsizetype kReadPiece = 64 * 1024;      // bytes taken from the socket at a time
constexpr qint64 kSocketBuffer = 1024 * 1024;    // what the socket may hold before it is read
constexpr std::size_t kMaxKeptConnections = 8;
constexpr qint64 kHugePageBody = qint64(8) << 20;  // a body from this size on is read into huge pages

// The host as a URL and the Host header write it: an IPv6 address in brackets.
QString hostForUrl(const QString& host) {
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

int remaining(const QDeadlineTimer& deadline) {
    if (deadline.isForever()) return -1;
    const qint64 ms = deadline.remainingTime();
    return ms <= 0 ? 0 : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

// "268435456 bytes (256 MB)".
QString sizeText(qint64 bytes) {
    QString text = QStringLiteral("%1 bytes").arg(bytes);
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        text += QStringLiteral(" (%1 MB)").arg(bytes / (1024 * 1024));
    return text;
}

[[noreturn]] void raiseTooLarge(const QString& url, qint64 limit) {
    vbRaise(http::errReplyTooLarge,
            QStringLiteral("The reply of the server at %1 is larger than the reply limit of %2; it was refused.")
                .arg(url, sizeText(limit)));
}

[[noreturn]] void raiseInvalid(const QString& url, const QString& what) {
    vbRaise(http::errInvalidReply, QStringLiteral("The server at %1 sent no valid HTTP reply: %2.").arg(url, what));
}

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

// True when a comma-separated header (Connection, Transfer-Encoding) lists the token.
bool listsToken(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& token) {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) != 0) continue;
        for (const QByteArray& part : h.second.split(','))
            if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A reply as its bytes come in: heads of informational replies skipped, then the final
// head, then a body delimited by Content-Length, by chunks or by the end of the
// connection. Linear in the reply's size: every byte is looked at once, the body is
// appended to one buffer.
class ReplyReader {
public:
    ReplyReader(QString url, qint64 limit, bool noBody, QIODevice* sink = nullptr)
        : m_url(std::move(url)), m_limit(limit), m_noBody(noBody), m_sink(sink) {}

    void feed(const char* data, qsizetype size) {
        m_bytesRead += size;
        qsizetype pos = 0;
        while (pos < size) {
            switch (m_state) {
            case State::Head:
            case State::Trailers:
            case State::ChunkSize:
            case State::ChunkEnd: {
                // Line by line, up to and including the line feed.
                const char* lf = static_cast<const char*>(memchr(data + pos, '\n', size_t(size - pos)));
                const qsizetype end = lf ? (lf - data) + 1 : size;
                m_line.append(data + pos, end - pos);
                if (m_state == State::ChunkSize || m_state == State::ChunkEnd) {
                    if (m_line.size() > kMaxChunkLine) raiseInvalid(m_url, QStringLiteral("a chunk-size line is too long"));
                } else if ((m_headBytes += end - pos) > kMaxHeadBytes) {
                    raiseInvalid(m_url, QStringLiteral("its header is longer than 64 KB"));
                }
                pos = end;
                if (!lf) break;
                QByteArray line = std::move(m_line);
                m_line = QByteArray();
                line.chop(line.endsWith("\r\n") ? 2 : 1);
                lineDone(line);
                break;
            }
            case State::Body: {
                qsizetype take = size - pos;
                if (m_remaining >= 0) take = qsizetype(qMin<qint64>(take, m_remaining));
                else if (m_reply.body.size() + take > m_limit) raiseTooLarge(m_url, m_limit);
                appendBody(data + pos, take);
                pos += take;
                if (m_remaining >= 0 && (m_remaining -= take) == 0) m_state = State::Done;
                break;
            }
            case State::ChunkData: {
                const qsizetype take = qsizetype(qMin<qint64>(size - pos, m_remaining));
                appendBody(data + pos, take);
                pos += take;
                if ((m_remaining -= take) == 0) m_state = State::ChunkEnd;
                break;
            }
            case State::Done:
                m_extra = true;  // bytes beyond the reply: the connection is not reused
                return;
            }
        }
    }

    bool done() const { return m_state == State::Done; }
    qint64 bytesRead() const { return m_bytesRead; }
    qint64 bodyBytes() const { return m_streaming ? m_streamed : m_reply.body.size(); }

    // The connection ended: true when that completes the reply (a body that runs to the
    // end of the connection).
    bool finishAtClose() {
        if (m_state == State::Body && m_remaining < 0) m_state = State::Done;
        m_keepAlive = false;
        return done();
    }

    // The connection may carry the next request.
    bool reusable() const { return done() && m_keepAlive && !m_extra; }
    void setExtraBytes() { m_extra = true; }

    HttpReply take() { return std::move(m_reply); }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    // The body of a 200 reply goes to the sink when there is one (the reply limit bounds
    // what it receives), any other into the reply.
    void appendBody(const char* data, qsizetype size) {
        if (!m_streaming) {
            m_reply.body.append(data, size);
            return;
        }
        if (m_streamed + size > m_limit) raiseTooLarge(m_url, m_limit);
        if (m_sink->write(data, size) != size)
            vbRaise(57, QStringLiteral("The reply of the server at %1 could not be written: %2.")
                            .arg(m_url, m_sink->errorString()));
        m_streamed += size;
    }

    void lineDone(const QByteArray& line) {
        switch (m_state) {
        case State::Head:
            if (m_reply.status == 0) {
                if (line.isEmpty()) return;  // blank lines before the status line are ignored
                statusLine(line);
            } else if (line.isEmpty()) {
                headDone();
            } else if (line.front() == ' ' || line.front() == '\t') {
                if (m_reply.headers.isEmpty()) raiseInvalid(m_url, QStringLiteral("a header line begins with a blank"));
                m_reply.headers.last().second += ' ' + line.trimmed();  // a folded header line
            } else {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) raiseInvalid(m_url, QStringLiteral("a header line has no name"));
                m_reply.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
            return;
        case State::ChunkSize: {
            QByteArray text = line;
            if (const qsizetype semicolon = text.indexOf(';'); semicolon >= 0) text.truncate(semicolon);
            text = text.trimmed();
            // Hexadecimal digits only (no sign, no "0x"), read without overflow: a size near
            // 2^63 must not wrap when added to the body read so far. Any size that would take
            // the body past the reply limit is refused before a byte of its chunk is read.
            bool ok = !text.isEmpty();
            qint64 chunk = 0;
            for (const char c : std::as_const(text)) {
                const int digit = (c >= '0' && c <= '9')   ? c - '0'
                                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                           : -1;
                if (digit < 0) {
                    ok = false;
                    break;
                }
                // Past the limit already (or past what 64 bits hold): only the digits are checked.
                if (chunk > qMin(m_limit, (std::numeric_limits<qint64>::max() - 15) / 16)) continue;
                chunk = chunk * 16 + digit;
            }
            if (!ok) raiseInvalid(m_url, QStringLiteral("a chunk size is not a number"));
            if (chunk == 0) {
                m_state = State::Trailers;
            } else {
                if (chunk > m_limit - m_reply.body.size()) raiseTooLarge(m_url, m_limit);
                m_remaining = chunk;
                m_state = State::ChunkData;
            }
            return;
        }
        case State::ChunkEnd:
            if (!line.isEmpty()) raiseInvalid(m_url, QStringLiteral("a chunk is longer than its size"));
            m_state = State::ChunkSize;
            return;
        case State::Trailers:
            if (line.isEmpty()) m_state = State::Done;  // trailer fields are read and dropped
            return;
        default:
            return;
        }
    }

    void statusLine(const QByteArray& line) {
        if (!line.startsWith("HTTP/1.")) raiseInvalid(m_url, QStringLiteral("it does not begin with a status line"));
        m_http10 = line.startsWith("HTTP/1.0");
        const qsizetype space = line.indexOf(' ');
        const QByteArray code = space < 0 ? QByteArray() : line.mid(space + 1, 3);
        bool ok = code.size() == 3;
        const int status = ok ? code.toInt(&ok) : 0;
        if (!ok || status < 100 || status > 999) raiseInvalid(m_url, QStringLiteral("its status line has no status"));
        m_reply.status = status;
        m_reply.reason = line.mid(space + 5).trimmed();
    }

    void headDone() {
        const int status = m_reply.status;
        if (status == 101) raiseInvalid(m_url, QStringLiteral("it switches to another protocol"));
        if (status < 200) {
            // An informational reply ("100 Continue", "102 Processing"): the final one follows.
            m_reply = HttpReply();
            m_headBytes = 0;
            return;
        }
        m_keepAlive = m_http10 ? listsToken(m_reply.headers, "Connection", "keep-alive")
                               : !listsToken(m_reply.headers, "Connection", "close");
        m_streaming = m_sink && status == 200;
        if (m_noBody || status == 204 || status == 304) {
            m_state = State::Done;
            return;
        }
        const QByteArray coding = headerValue(m_reply.headers, "Transfer-Encoding");
        if (!coding.isEmpty()) {
            // Chunked when it is the last coding; any other coding runs to the end of the connection.
            if (coding.split(',').last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0) {
                m_state = State::ChunkSize;
            } else {
                m_state = State::Body;
                m_keepAlive = false;
            }
            return;
        }
        qint64 length = -1;
        for (const auto& h : std::as_const(m_reply.headers)) {
            if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
            // Decimal digits only, read without overflow: a length past the reply limit
            // (however many digits it has) stays above it and is refused below.
            bool ok = !h.second.isEmpty();
            qint64 value = 0;
            for (const char c : h.second) {
                if (c < '0' || c > '9') {
                    ok = false;
                    break;
                }
                if (value <= qMin(m_limit, (std::numeric_limits<qint64>::max() - 9) / 10)) value = value * 10 + (c - '0');
            }
            if (!ok || (length >= 0 && value != length))
                raiseInvalid(m_url, QStringLiteral("its Content-Length is not a number"));
            length = value;
        }
        m_state = State::Body;
        m_remaining = length;
        if (length < 0) {
            m_keepAlive = false;  // the body runs to the end of the connection
        } else if (length > m_limit) {
            raiseTooLarge(m_url, m_limit);  // refused before any of the body is read
        } else if (length == 0) {
            m_state = State::Done;
        } else if (!m_streaming) {
            m_reply.body.reserve(qsizetype(length));
            // A large body is written once from its start: in huge pages its first writing
            // costs one page fault per 2 MB instead of one per 4 KB (at 340 MB some 170
            // instead of 87,000, seconds on a virtual machine).
            if (length >= kHugePageBody) adviseHugePages(m_reply.body.data(), size_t(length));
        }
    }

    QString m_url;
    qint64 m_limit;
    bool m_noBody;
    QIODevice* m_sink;
    bool m_streaming = false;
    qint64 m_streamed = 0;
    State m_state = State::Head;
    HttpReply m_reply;
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    qint64 m_remaining = -1;  // Content-Length or chunk bytes still to come; -1: to the end of the connection
    qint64 m_bytesRead = 0;
    bool m_http10 = false;
    bool m_keepAlive = false;
    bool m_extra = false;
};

// The request line and headers.
QByteArray requestHead(const QByteArray& method, const HttpTarget& target, qsizetype bodySize,
                       const QByteArray& contentType) {
    // Bytes that may not stand in a request line (blanks, controls, non-ASCII) are
    // percent-encoded; what is encoded already stays as it is.
    QByteArray path = target.path.toUtf8();
    if (!path.startsWith('/')) path.prepend('/');
    QByteArray encoded;
    encoded.reserve(path.size());
    for (const char c : std::as_const(path)) {
        const uchar u = uchar(c);
        if (u <= 0x20 || u >= 0x7F || c == '#') {
            encoded += '%';
            encoded += QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            encoded += c;
        }
    }
    QByteArray head = method + ' ' + encoded + " HTTP/1.1\r\nHost: " + hostForUrl(target.host).toUtf8() + ':' +
                      QByteArray::number(target.port) + "\r\n";
    if (method == "POST" || bodySize > 0) {
        if (!contentType.isEmpty()) head += "Content-Type: " + contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    }
    head += "\r\n";
    return head;
}

enum class Phase { Connect, Handshake, Exchange };

[[noreturn]] void raiseSocketFailure(QTcpSocket& socket, const HttpTarget& target, const QDeadlineTimer& deadline,
                                     int timeoutMs, Phase phase, qint64 bytesRead) {
    const QString url = target.url();
    if (deadline.hasExpired() || socket.error() == QAbstractSocket::SocketTimeoutError) {
        if (bytesRead > 0)
            vbRaise(http::errTimeout, QStringLiteral("The server at %1 did not send its whole reply within %2 ms "
                                                     "(%3 bytes of it came).")
                                          .arg(url)
                                          .arg(timeoutMs)
                                          .arg(bytesRead));
        vbRaise(http::errTimeout, QStringLiteral("The server at %1 did not answer within %2 ms.").arg(url).arg(timeoutMs));
    }
    const QString reason = socket.errorString();
    switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
        vbRaise(http::errNameNotResolved,
                QStringLiteral("The server name \"%1\" could not be resolved: %2.").arg(target.host, reason));
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: {
        QString detail = reason;
        if (auto* ssl = qobject_cast<QSslSocket*>(&socket)) {
            for (const QSslError& e : ssl->sslHandshakeErrors()) detail += QStringLiteral("; ") + e.errorString();
        }
        vbRaise(http::errSecureFailure, QStringLiteral("The secure connection to %1 failed: %2.").arg(url, detail));
    }
    default:
        break;
    }
    if (phase == Phase::Handshake)
        vbRaise(http::errSecureFailure, QStringLiteral("The secure connection to %1 failed: %2.").arg(url, reason));
    if (phase == Phase::Connect)
        vbRaise(http::errCannotConnect, QStringLiteral("Cannot connect to the server at %1: %2.").arg(url, reason));
    if (bytesRead == 0)
        vbRaise(http::errConnectionClosed,
                QStringLiteral("The server at %1 closed the connection without a reply (%2).").arg(url, reason));
    vbRaise(http::errConnectionClosed,
            QStringLiteral("The connection to the server at %1 ended before its reply was complete (%2 bytes of it "
                           "came): %3.")
                .arg(url)
                .arg(bytesRead)
                .arg(reason));
}

QString bodyExcerpt(const QByteArray& body) {
    QString text = QString::fromUtf8(body.left(200)).simplified();
    if (body.size() > 200) text += QStringLiteral("...");
    return text;
}

// The key of kept connections: scheme, host and port.
QString connectionKey(const HttpTarget& target) {
    return (target.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + target.host.toLower() +
           QLatin1Char(':') + QString::number(target.port);
}

}  // namespace

// ---- targets and replies -------------------------------------------------------

QString HttpTarget::url() const {
    return (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostForUrl(host) + QLatin1Char(':') +
           QString::number(port) + path;
}

HttpTarget HttpTarget::fromUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    if ((!tls && scheme != QLatin1String("http")) || url.host().isEmpty())
        vbRaise(http::errNoServer, QStringLiteral("\"%1\" names no HTTP server.").arg(url.toString()));
    HttpTarget target;
    target.tls = tls;
    target.host = url.host();
    target.port = quint16(url.port(tls ? 443 : 80));
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty()) path = QStringLiteral("/");
    if (url.hasQuery()) path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    target.path = path;
    return target;
}

QByteArray HttpReply::header(const QByteArray& name) const { return headerValue(headers, name); }

// ---- the client ----------------------------------------------------------------

struct HttpClient::Connection {
    QString key;
    std::unique_ptr<QTcpSocket> socket;
};

void HttpClient::setDefaultReplyLimit(qint64 bytes) { g_defaultReplyLimit.store(bytes); }

qint64 HttpClient::defaultReplyLimit() { return g_defaultReplyLimit.load(); }

HttpClient::HttpClient() : m_replyLimit(defaultReplyLimit()) {}

HttpClient::~HttpClient() { closeConnections(); }

void HttpClient::closeConnections() {
    for (auto& c : m_kept) c->socket->abort();
    m_kept.clear();
}

std::unique_ptr<HttpClient::Connection> HttpClient::takeKept(const QString& key) {
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if ((*it)->key != key) continue;
        std::unique_ptr<Connection> c = std::move(*it);
        m_kept.erase(it);
        QTcpSocket& socket = *c->socket;
        // A connection the server has closed meanwhile, or on which it sent something
        // unasked, is not used again.
        if (socket.state() == QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(0) && socket.state() == QAbstractSocket::ConnectedState &&
            socket.bytesAvailable() == 0)
            return c;
        socket.abort();
        return nullptr;
    }
    return nullptr;
}

void HttpClient::keep(std::unique_ptr<Connection> connection) {
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if ((*it)->key == connection->key) {
            (*it)->socket->abort();
            m_kept.erase(it);
            break;
        }
    }
    if (m_kept.size() >= kMaxKeptConnections) {
        m_kept.front()->socket->abort();
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back(std::move(connection));
}

HttpReply HttpClient::send(const QByteArray& method, const HttpTarget& target, const QByteArray& body,
                           const QByteArray& contentType, int timeoutMs) {
    return exchange(method, target, body, contentType, timeoutMs, nullptr);
}

HttpReply HttpClient::exchange(const QByteArray& method, const HttpTarget& target, const QByteArray& body,
                               const QByteArray& contentType, int timeoutMs, QIODevice* sink) {
    const QString url = target.url();
    if (target.host.isEmpty() || target.port == 0)
        vbRaise(http::errNoServer, QStringLiteral("\"%1\" names no HTTP server.").arg(url));
    for (const QChar c : target.host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/'))
            vbRaise(http::errNoServer, QStringLiteral("\"%1\" is not a server name.").arg(target.host));
    }
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    const QString key = connectionKey(target);
    const QByteArray head = requestHead(method, target, body.size(), contentType);
    std::vector<char> buffer(kReadPiece);

    // At most two attempts: the second only when the first went over a kept-alive
    // connection that the server had closed before any of the reply came.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<Connection> connection = attempt == 0 ? takeKept(key) : nullptr;
        const bool reused = connection != nullptr;
        if (!connection) {
            connection = std::make_unique<Connection>();
            connection->key = key;
            if (target.tls) {
                if (!QSslSocket::supportsSsl())
                    vbRaise(http::errSecureFailure,
                            QStringLiteral("The secure connection to %1 failed: this system offers no TLS.").arg(url));
                auto ssl = std::make_unique<QSslSocket>();
                ssl->setReadBufferSize(kSocketBuffer);
                ssl->connectToHostEncrypted(target.host, target.port);
                connection->socket = std::move(ssl);
            } else {
                connection->socket = std::make_unique<QTcpSocket>();
                connection->socket->setReadBufferSize(kSocketBuffer);
                connection->socket->connectToHost(target.host, target.port);
            }
            QTcpSocket& socket = *connection->socket;
            if (!socket.waitForConnected(remaining(deadline))) {
                // Nothing to talk to: the program is told once, whoever sent the request.
                ServerReach::instance().reportLost(url, socket.errorString());
                raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Connect, 0);
            }
            if (target.tls && !static_cast<QSslSocket&>(socket).waitForEncrypted(remaining(deadline)))
                raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Handshake, 0);
            // Head and body go out as they are written, not held back for acknowledgements.
            socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        QTcpSocket& socket = *connection->socket;
        ReplyReader reader(url, m_replyLimit, method == "HEAD", sink);

        // A kept-alive connection that turns out closed before any of the reply came:
        // the request goes once more on a new connection.
        const auto staleKept = [&] {
            return reused && reader.bytesRead() == 0 && !deadline.hasExpired() &&
                   socket.error() != QAbstractSocket::SocketTimeoutError;
        };

        bool stale = false;
        if (socket.write(head) != head.size() || (!body.isEmpty() && socket.write(body) != body.size())) {
            if (staleKept()) stale = true;
            else raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Exchange, 0);
        }
        while (!stale && socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(remaining(deadline))) {
                if (staleKept()) stale = true;
                else raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Exchange, 0);
            }
        }

        const auto drain = [&] {
            while (!reader.done() && socket.bytesAvailable() > 0) {
                const qint64 n = socket.read(buffer.data(), qint64(buffer.size()));
                if (n <= 0) break;
                reader.feed(buffer.data(), qsizetype(n));
            }
        };
        while (!stale) {
            drain();
            if (reader.done()) break;
            if (deadline.hasExpired())
                raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Exchange, reader.bytesRead());
            if (socket.waitForReadyRead(remaining(deadline))) continue;
            drain();
            if (reader.done()) break;
            if (socket.error() == QAbstractSocket::RemoteHostClosedError && !deadline.hasExpired() &&
                reader.finishAtClose())
                break;
            if (staleKept()) {
                stale = true;
                break;
            }
            raiseSocketFailure(socket, target, deadline, timeoutMs, Phase::Exchange, reader.bytesRead());
        }
        if (stale) {
            qCDebug(lcComm).noquote() << "a kept-alive connection to" << url
                                      << "was closed by the server; the request goes on a new connection";
            continue;
        }
        if (socket.bytesAvailable() > 0) reader.setExtraBytes();
        const bool reusable = reader.reusable() && socket.state() == QAbstractSocket::ConnectedState;
        HttpReply reply = reader.take();
        if (reusable) keep(std::move(connection));
        else socket.abort();
        ServerReach::instance().reportReached(url);
        return reply;
    }
}

namespace {

QByteArray bodyOfSuccess(HttpReply&& reply, const HttpTarget& target) {
    if (reply.status == 200) return std::move(reply.body);
    QString text = QStringLiteral("The server at %1 answered with HTTP status %2").arg(target.url()).arg(reply.status);
    if (!reply.reason.isEmpty()) text += QStringLiteral(" (%1)").arg(QString::fromLatin1(reply.reason));
    if (reply.status >= 300 && reply.status < 400) {
        // Redirects are not followed: the request goes only where its caller sent it.
        const QByteArray location = reply.header("Location");
        text += location.isEmpty()
                    ? QStringLiteral(", a redirect, which is not followed")
                    : QStringLiteral(", a redirect to \"%1\", which is not followed").arg(QString::fromUtf8(location));
    }
    const QString excerpt = bodyExcerpt(reply.body);
    if (!excerpt.isEmpty()) text += QStringLiteral(": ") + excerpt;
    text += QLatin1Char('.');
    vbRaise(http::statusError(reply.status), text);
}

}  // namespace

QByteArray HttpClient::post(const HttpTarget& target, const QByteArray& body, const QByteArray& contentType,
                            int timeoutMs) {
    return bodyOfSuccess(send("POST", target, body, contentType, timeoutMs), target);
}

QByteArray HttpClient::get(const HttpTarget& target, int timeoutMs) {
    return bodyOfSuccess(send("GET", target, QByteArray(), QByteArray(), timeoutMs), target);
}

HttpReply HttpClient::getTo(const HttpTarget& target, QIODevice& sink, int timeoutMs) {
    return exchange("GET", target, QByteArray(), QByteArray(), timeoutMs, &sink);
}

HttpReply HttpClient::postTo(const HttpTarget& target, const QByteArray& body, const QByteArray& contentType,
                             QIODevice& sink, int timeoutMs) {
    return exchange("POST", target, body, contentType, timeoutMs, &sink);
}

}  // namespace zyl
