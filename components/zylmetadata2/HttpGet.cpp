/*
 * Fetches one document over a fresh plain or TLS socket and hands back its body. httpGet checks
 * the URL, connects, sends the request and then gathers the reply in one growing buffer, which
 * parseHead and dechunk examine until a whole reply is there. One deadline, started before
 * connecting, feeds the waits through remaining, so time spent connecting leaves less for the
 * reply. Failures leave as raised errors, and a body is returned only for status 200.
 */
#include "HttpGet.h"

#include "IComm.h"
#include "VbError.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpSocket>

#include <limits>
#include <memory>

namespace zylmetadata2 {

namespace {

// Never negative, because Qt's waitFor functions take -1 as a wait without limit; with an expired
// deadline the next wait gets 0. The upper clamp keeps a long rest from overflowing int.
int remaining(const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    return ms <= 0 ? 0 : int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

[[noreturn]] void invalidReply(const QString& url, const char* what) {
    zyl::vbRaise(zylcomm::errInvalidReply,
                 QStringLiteral("The server at %1 sent no valid HTTP reply: %2.").arg(url, QLatin1String(what)));
}

// The body of a chunked reply; false while it is incomplete.
bool dechunk(const QByteArray& raw, QByteArray& body, const QString& url) {
    // Decoding starts over on each call, since raw holds the body from its first chunk; what an
    // earlier, incomplete call decoded must go first.
    body.clear();
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lineEnd = raw.indexOf("\r\n", pos);
        if (lineEnd < 0) return false;
        QByteArray sizeText = raw.mid(pos, lineEnd - pos);
        // Text after a semicolon is a chunk extension and is ignored: "5;name=x" counts as 5.
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0) sizeText.truncate(semicolon);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) invalidReply(url, "a chunk size is not a number");
        // The zero chunk ends the body. Trailer lines after it are not waited for, since httpGet
        // drops the connection anyway.
        if (size == 0) return true;
        // For "5\r\nhello\r\n" lineEnd is 1, so 1 + 2 + 5 + 2 = 10 bytes must be there, and the
        // next chunk begins at 10.
        if (raw.size() < lineEnd + 2 + size + 2) return false;
        body += raw.mid(lineEnd + 2, size);
        pos = lineEnd + 2 + size + 2;
    }
}

struct Reply {
    int status = 0;
    // -1 = no Content-Length seen, which differs from 0, a body known to be empty.
    qint64 contentLength = -1;
    bool chunked = false;
    // -1 until the head is complete; httpGet relies on this to stop calling parseHead once it has
    // succeeded.
    qsizetype bodyStart = -1;
};

// Parses the head once it is complete; false while it is not.
bool parseHead(const QByteArray& raw, Reply& reply, const QString& url) {
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) {
        if (raw.size() > 64 * 1024) invalidReply(url, "its header is too long");
        return false;
    }
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. "HTTP/1.1 200 OK"
    // then gives the status from its second word.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    if (!statusLine.startsWith("HTTP/")) invalidReply(url, "it does not begin with a status line");
    bool ok = false;
    reply.status = statusLine.split(' ').value(1).toInt(&ok);
    if (!ok) invalidReply(url, "its status line has no status");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            reply.contentLength = value.toLongLong(&ok);
            if (!ok || reply.contentLength < 0) invalidReply(url, "its Content-Length is not a number");
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            reply.chunked = true;
        }
    }
    reply.bodyStart = end + 4;
    return true;
}

}  // namespace

QByteArray httpGet(const QUrl& url, int timeoutMs) {
    const QString text = url.toString();
    const bool tls = url.scheme() == QLatin1String("https");
    if ((!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        zyl::vbRaise(zylcomm::errNoServer, QStringLiteral("\"%1\" names no HTTP server.").arg(text));
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    const QDeadlineTimer deadline(timeoutMs);

    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        if (!QSslSocket::supportsSsl())
            zyl::vbRaise(zylcomm::errSecureFailure,
                         QStringLiteral("The secure connection to %1 failed: this system offers no TLS.").arg(text));
        auto ssl = std::make_unique<QSslSocket>();
        ssl->connectToHostEncrypted(url.host(), port);
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(url.host(), port);
    }
    // The deadline is tested first, so a step that failed because time ran out is reported as a
    // time-out and not under the number passed in.
    const auto fail = [&](qint32 number, const char* what) {
        if (deadline.hasExpired() || socket->error() == QAbstractSocket::SocketTimeoutError)
            zyl::vbRaise(zylcomm::errTimeout,
                         QStringLiteral("The server at %1 did not answer within %2 ms.").arg(text).arg(timeoutMs));
        zyl::vbRaise(number, QStringLiteral("%1 %2: %3.").arg(QLatin1String(what), text, socket->errorString()));
    };
    if (!socket->waitForConnected(remaining(deadline))) fail(zylcomm::errCannotConnect, "Cannot connect to");
    if (tls && !static_cast<QSslSocket*>(socket.get())->waitForEncrypted(remaining(deadline)))
        fail(zylcomm::errSecureFailure, "The secure connection failed to");

    const QByteArray target = url.path(QUrl::FullyEncoded).toUtf8() +
                              (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
    const QByteArray hostHeader = url.host(QUrl::FullyEncoded).toUtf8() + ':' + QByteArray::number(port);
    // "Connection: close" asks the server to close after its reply, which is what ends a body sent
    // without any length.
    const QByteArray request = "GET " + (target.isEmpty() ? QByteArray("/") : target) + " HTTP/1.1\r\nHost: " +
                               hostHeader + "\r\nConnection: close\r\n\r\n";
    socket->write(request);
    while (socket->bytesToWrite() > 0)
        if (!socket->waitForBytesWritten(remaining(deadline))) fail(zylcomm::errConnectionClosed, "Cannot send to");

    QByteArray raw;
    Reply reply;
    QByteArray body;
    bool complete = false;
    bool closed = false;
    while (!complete) {
        raw += socket->readAll();
        if (reply.bodyStart < 0 && !parseHead(raw, reply, text)) {
            // the head is not complete yet
        } else if (reply.bodyStart >= 0) {
            const QByteArray rest = raw.mid(reply.bodyStart);
            // Chunked framing is tested first, so it wins over a Content-Length in the same head.
            if (reply.chunked) {
                complete = dechunk(rest, body, text);
            } else if (reply.contentLength >= 0) {
                // Bytes beyond the announced length are cut off.
                complete = rest.size() >= reply.contentLength;
                if (complete) body = rest.left(reply.contentLength);
            } else if (closed) {
                body = rest;  // the body runs to the end of the connection
                complete = true;
            }
        }
        if (complete) break;
        if (closed) {
            if (raw.isEmpty())
                zyl::vbRaise(zylcomm::errConnectionClosed,
                             QStringLiteral("The server at %1 closed the connection without a reply.").arg(text));
            fail(zylcomm::errConnectionClosed, "The reply was not complete from");
        }
        // A close by the server is only noted here: the next pass still reads what arrived before
        // it and can complete a body that has no length.
        if (!socket->waitForReadyRead(remaining(deadline))) {
            if (socket->error() != QAbstractSocket::RemoteHostClosedError || deadline.hasExpired())
                fail(zylcomm::errConnectionClosed, "The reply was not complete from");
            closed = true;
        }
    }
    socket->abort();

    // Tested only after the whole reply was read, so that the start of the server's own text can
    // go into the message.
    if (reply.status != 200) {
        zyl::vbRaise(zylcomm::httpStatusError(reply.status),
                     QStringLiteral("The server at %1 answered with HTTP status %2: %3")
                         .arg(text)
                         .arg(reply.status)
                         .arg(QString::fromUtf8(body.left(200)).simplified()));
    }
    return body;
}

}  // namespace zylmetadata2
