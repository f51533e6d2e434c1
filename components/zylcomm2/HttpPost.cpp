/*
 * Sends one HTTP POST over a blocking socket and returns the reply body, or raises an error whose
 * number tells the step that failed. httpPost connects, does the TLS handshake if asked, writes
 * the request and then feeds what it reads to a ReplyParser until that reports the reply as done.
 * One deadline, set at the start, covers these steps, and remaining() turns it into the time the
 * next wait may take. Socket failures go through raiseSocketFailure, which picks the error from
 * the deadline, the socket's error and the phase reached.
 */
#include "HttpPost.h"

#include "IComm.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpSocket>

#include <memory>

namespace zylcomm2 {

namespace {
// The host as a URL and the Host header write it: an IPv6 address in brackets.
QString hostForUrl(const QString& host) {
    // A colon in the host means an IPv6 address: "::1" becomes "[::1]", so that its colons are not
    // read as the start of the port.
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}
}  // namespace

QString HttpTarget::url() const {
    return (tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostForUrl(host) + QLatin1Char(':') +
           QString::number(port) + path;
}

namespace {

constexpr qint64 kMaxHeaderBytes = 64 * 1024;

// Milliseconds left for the next wait, as the socket's waitFor methods take them: -1 waits without
// limit, 0 means the time is used up. With a time-out of 300 ms and 120 ms spent on connecting,
// the handshake gets at most 180.
int remaining(const QDeadlineTimer& deadline) {
    if (deadline.isForever()) return -1;
    const qint64 ms = deadline.remainingTime();
    return ms <= 0 ? 0 : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

// The reply as it comes in: status line, headers, then a body delimited by
// Content-Length, by chunks, or by the end of the connection.
class ReplyParser {
public:
    enum class State { Headers, Body, Done };

    // Takes more bytes; raises on a malformed reply.
    void feed(const QByteArray& bytes, const QString& url) {
        // Bytes may arrive cut at any place, so they are gathered here and parsed once a whole
        // header or chunk is there.
        m_buffer += bytes;
        if (m_state == State::Headers) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > kMaxHeaderBytes) invalid(url, QStringLiteral("its header is too long"));
                return;
            }
            parseHeaders(m_buffer.left(end), url);
            m_buffer.remove(0, end + 4);
            m_state = State::Body;
        }
        // Tested again rather than with else: the piece that ended the header may already hold the
        // whole body, and no more bytes may follow to trigger another call.
        if (m_state == State::Body) parseBody(url);
    }

    // The connection ended: the body is complete only when it runs to the end of the connection.
    bool finishAtClose() {
        // A body with a Content-Length or in chunks that is still unfinished here was cut short,
        // so it stays incomplete and the caller raises.
        if (m_state == State::Body && !m_chunked && m_contentLength < 0) {
            m_body = m_buffer;
            m_state = State::Done;
        }
        return m_state == State::Done;
    }

    bool done() const { return m_state == State::Done; }
    bool started() const { return m_state != State::Headers || !m_buffer.isEmpty(); }
    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    const QByteArray& body() const { return m_body; }

private:
    [[noreturn]] static void invalid(const QString& url, const QString& what) {
        zyl::vbRaise(zylcomm::errInvalidReply,
                     QStringLiteral("The server at %1 sent no valid HTTP reply: %2.").arg(url, what));
    }

    void parseHeaders(const QByteArray& head, const QString& url) {
        const QList<QByteArray> lines = head.split('\n');
        // Splitting at the line feed leaves a carriage return at the end of the line; trimming
        // takes it off.
        const QByteArray statusLine = lines.first().trimmed();
        if (!statusLine.startsWith("HTTP/")) invalid(url, QStringLiteral("it does not begin with a status line"));
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        m_status = parts.value(1).toInt(&ok);
        if (!ok) invalid(url, QStringLiteral("its status line has no status"));
        // The reason is what follows the second space: in "HTTP/1.1 404 Not Found" that space is
        // at 12 and the reason starts at 13. Without a second space the search gives -1 and the
        // reason stays empty.
        const qsizetype reasonStart = statusLine.indexOf(' ', statusLine.indexOf(' ') + 1);
        if (reasonStart > 0) m_reason = statusLine.mid(reasonStart + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                m_contentLength = value.toLongLong(&ok);
                if (!ok || m_contentLength < 0) invalid(url, QStringLiteral("its Content-Length is not a number"));
            } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
                // parseBody looks at this flag first, so chunks win over a Content-Length sent
                // beside them.
                m_chunked = true;
            }
        }
        // Replies that never carry a body.
        if (m_status == 204 || m_status == 304 || (m_status >= 100 && m_status < 200)) m_contentLength = 0;
    }

    void parseBody(const QString& url) {
        if (m_chunked) {
            for (;;) {
                const qsizetype lineEnd = m_buffer.indexOf("\r\n");
                if (lineEnd < 0) return;
                QByteArray sizeText = m_buffer.left(lineEnd);
                const qsizetype semicolon = sizeText.indexOf(';');
                if (semicolon >= 0) sizeText.truncate(semicolon);
                bool ok = false;
                const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) invalid(url, QStringLiteral("a chunk size is not a number"));
                if (size == 0) {
                    m_body = m_chunkedBody;
                    m_state = State::Done;  // trailers are not read
                    return;
                }
                // A chunk is taken whole or left for the next call, so the buffer begins at a size
                // line whenever the loop starts again. For a size line "5" followed by "hello"
                // this needs 1 + 2 + 5 + 2 = 10 bytes, line ends included.
                if (m_buffer.size() < lineEnd + 2 + size + 2) return;
                m_chunkedBody += m_buffer.mid(lineEnd + 2, size);
                m_buffer.remove(0, lineEnd + 2 + size + 2);
            }
        }
        // Without a Content-Length (-1) nothing is done here: the bytes gather in the buffer until
        // finishAtClose takes them as the body. A length of 0 finishes at once with an empty body.
        if (m_contentLength >= 0 && m_buffer.size() >= m_contentLength) {
            m_body = m_buffer.left(m_contentLength);
            m_state = State::Done;
        }
    }

    State m_state = State::Headers;
    QByteArray m_buffer;
    QByteArray m_chunkedBody;
    QByteArray m_body;
    QByteArray m_reason;
    int m_status = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
};

enum class Phase { Connect, Handshake, Write, Read };

[[noreturn]] void raiseSocketFailure(QTcpSocket& socket, const HttpTarget& target, const QDeadlineTimer& deadline,
                                     int timeoutMs, Phase phase) {
    const QString url = target.url();
    // The deadline is looked at first, because a wait that ran out of time may leave some other
    // error on the socket.
    if (deadline.hasExpired() || socket.error() == QAbstractSocket::SocketTimeoutError) {
        zyl::vbRaise(zylcomm::errTimeout,
                     QStringLiteral("The server at %1 did not answer within %2 ms.").arg(url).arg(timeoutMs));
    }
    const QString reason = socket.errorString();
    switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
        zyl::vbRaise(zylcomm::errNameNotResolved,
                     QStringLiteral("The server name \"%1\" could not be resolved: %2.").arg(target.host, reason));
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: {
        QString detail = reason;
        if (auto* ssl = qobject_cast<QSslSocket*>(&socket)) {
            for (const QSslError& e : ssl->sslHandshakeErrors()) detail += QStringLiteral("; ") + e.errorString();
        }
        zyl::vbRaise(zylcomm::errSecureFailure,
                     QStringLiteral("The secure connection to %1 failed: %2.").arg(url, detail));
    }
    default:
        break;
    }
    // Reached when the socket's error alone does not settle the kind, such as a peer that closes
    // during the handshake. The phase then decides; a failure while writing or reading counts as a
    // connection that ended early.
    if (phase == Phase::Handshake)
        zyl::vbRaise(zylcomm::errSecureFailure, QStringLiteral("The secure connection to %1 failed: %2.").arg(url, reason));
    if (phase == Phase::Connect)
        zyl::vbRaise(zylcomm::errCannotConnect, QStringLiteral("Cannot connect to the server at %1: %2.").arg(url, reason));
    zyl::vbRaise(zylcomm::errConnectionClosed,
                 QStringLiteral("The connection to the server at %1 ended before its reply was complete: %2.")
                     .arg(url, reason));
}

// At most 200 bytes of the body for an error text, with line breaks and runs of blanks made into
// single blanks so that the message stays on one line.
QString bodyExcerpt(const QByteArray& body) {
    QString text = QString::fromUtf8(body.left(200)).simplified();
    if (body.size() > 200) text += QStringLiteral("...");
    return text;
}

}  // namespace

QByteArray httpPost(const HttpTarget& target, const QByteArray& body, int timeoutMs) {
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    const QString url = target.url();

    std::unique_ptr<QTcpSocket> socket;
    if (target.tls) {
        if (!QSslSocket::supportsSsl())
            zyl::vbRaise(zylcomm::errSecureFailure,
                         QStringLiteral("The secure connection to %1 failed: this system offers no TLS.").arg(url));
        auto ssl = std::make_unique<QSslSocket>();
        ssl->connectToHostEncrypted(target.host, target.port);
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(target.host, target.port);
    }
    if (!socket->waitForConnected(remaining(deadline)))
        raiseSocketFailure(*socket, target, deadline, timeoutMs, Phase::Connect);
    // The cast holds because a target with tls set got a QSslSocket above. Waiting for encryption
    // before the write keeps the request from being sent before the handshake is done.
    if (target.tls && !static_cast<QSslSocket*>(socket.get())->waitForEncrypted(remaining(deadline)))
        raiseSocketFailure(*socket, target, deadline, timeoutMs, Phase::Handshake);

    QByteArray request;
    request.reserve(body.size() + 256);
    request += "POST " + target.path.toUtf8() + " HTTP/1.1\r\n";
    request += "Host: " + hostForUrl(target.host).toUtf8() + ':' + QByteArray::number(target.port) + "\r\n";
    request += "Content-Type: text/xml; charset=utf-8\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Asks the server to close after its reply, which also ends a body sent without a length.
    request += "Connection: close\r\n\r\n";
    request += body;
    if (socket->write(request) != request.size())
        raiseSocketFailure(*socket, target, deadline, timeoutMs, Phase::Write);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(remaining(deadline)))
            raiseSocketFailure(*socket, target, deadline, timeoutMs, Phase::Write);
    }

    ReplyParser reply;
    for (;;) {
        reply.feed(socket->readAll(), url);
        if (reply.done()) break;
        if (!socket->waitForReadyRead(remaining(deadline))) {
            // The last bytes and the close can arrive in one wait, so what is left is read before
            // the failure is judged.
            reply.feed(socket->readAll(), url);
            if (reply.done()) break;
            if (socket->error() == QAbstractSocket::RemoteHostClosedError && !deadline.hasExpired()) {
                if (reply.finishAtClose()) break;
                if (!reply.started())
                    zyl::vbRaise(zylcomm::errConnectionClosed,
                                 QStringLiteral("The server at %1 closed the connection without a reply.").arg(url));
            }
            raiseSocketFailure(*socket, target, deadline, timeoutMs, Phase::Read);
        }
    }
    // The reply is complete, so the connection is dropped without waiting for the server to close
    // it.
    socket->abort();

    if (reply.status() != 200) {
        QString text = QStringLiteral("The server at %1 answered with HTTP status %2").arg(url).arg(reply.status());
        if (!reply.reason().isEmpty()) text += QStringLiteral(" (%1)").arg(QString::fromLatin1(reply.reason()));
        const QString excerpt = bodyExcerpt(reply.body());
        if (!excerpt.isEmpty()) text += QStringLiteral(": ") + excerpt;
        text += QLatin1Char('.');
        zyl::vbRaise(zylcomm::httpStatusError(reply.status()), text);
    }
    return reply.body();
}

}  // namespace zylcomm2
