#pragma once
// The program's one HTTP/1.1 client: POST and GET over a blocking socket (HTTPS through
// QSslSocket). The calling thread waits for the reply without running its event loop,
// so no timer, click or second request can come in while a request is out.
//
// What a request may cost is bounded:
//   - time: the time-out is a deadline for the whole request, from connecting to the
//     last byte of the reply; a server that trickles its reply is given up at the
//     deadline like one that never answers;
//   - memory: a reply body larger than the reply limit (384 MB unless set otherwise,
//     process-wide with setDefaultReplyLimit or per client) is refused as soon as it
//     passes the limit (at once when its Content-Length says so), with an error naming
//     the limit. The body is read straight into one buffer (reserved by Content-Length
//     up to the limit; from 8 MB on in huge pages, zyl::adviseHugePages), never copied
//     whole; a head (status line and headers) may hold at most 64 KB.
//
// The reply: bodies delimited by Content-Length, by chunks or by the end of the
// connection are read; informational replies (1xx, such as "100 Continue") before the
// final one are skipped. Redirects (3xx) are not followed: post and get report them
// as an error naming where the server points, so a request never goes anywhere its
// caller did not address.
//
// Connections are kept alive where the server allows it: a client keeps the last
// connection to each server (scheme, host and port) and sends its next request there.
// When the server closed such a kept-alive connection before answering and nothing of
// the reply was read, the request is sent once more on a new connection (a server
// closes idle connections at any time); every other failure is reported at once.
//
// A client belongs to the thread that uses it (its sockets are QObjects of that thread).
//
// Failures raise zyl::VbError with a number of zyl::http (below) and a description that
// names the server's URL and what went wrong.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;

namespace zyl {

namespace http {
// The server cannot be reached (nothing listens on the port, connection refused).
inline constexpr qint32 errCannotConnect = qint32(0x80072EFDu);
// The server's name does not resolve.
inline constexpr qint32 errNameNotResolved = qint32(0x80072EE7u);
// No complete reply within the time-out.
inline constexpr qint32 errTimeout = qint32(0x80072EE2u);
// The server closed the connection before its reply was complete.
inline constexpr qint32 errConnectionClosed = qint32(0x80072EFEu);
// HTTPS: the secure connection could not be made (handshake, certificate).
inline constexpr qint32 errSecureFailure = qint32(0x80072F8Fu);
// The server's answer is no valid HTTP reply (or, for the callers reading it, no
// valid reply document).
inline constexpr qint32 errInvalidReply = qint32(0x80072F78u);
// No server to send to: no server name, a port outside 1..65535, another scheme.
inline constexpr qint32 errNoServer = qint32(0x80072EE5u);
// The reply's body is larger than the reply limit.
inline constexpr qint32 errReplyTooLarge = qint32(0x80072F98u);
// A final HTTP status other than 200 (redirects included): 0x80190000 + the status.
inline constexpr qint32 errHttpStatusBase = qint32(0x80190000u);
inline constexpr qint32 statusError(int status) { return qint32(0x80190000u + quint32(status)); }
}  // namespace http

// Where a request goes.
struct HttpTarget {
    bool tls = false;  // HTTPS
    QString host;      // name or address (an IPv6 address without brackets)
    quint16 port = 0;
    QString path = QStringLiteral("/");  // the path and query, beginning with "/"

    // "http://host:port/path" (for messages).
    QString url() const;

    // The target of an "http://" or "https://" URL (port 80 or 443 when it names none);
    // raises errNoServer for any other URL.
    static HttpTarget fromUrl(const QUrl& url);
};

// A final reply as the server sent it.
struct HttpReply {
    int status = 0;
    QByteArray reason;                              // "OK"
    QList<QPair<QByteArray, QByteArray>> headers;  // as received
    QByteArray body;                                // decoded from chunks where sent so

    // The value of a header, name compared without regard to case ("" when absent).
    QByteArray header(const QByteArray& name) const;
};

class HttpClient {
public:
    // 384 MB: the reply of every level of a structure of a million rows (some 335 MB) passes, and
    // what its reading then holds (the reply's bytes and the grid's rows, read from them in
    // pieces, some 1 GB) stays within what such an opening may take.
    static constexpr qint64 kDefaultReplyLimit = qint64(384) * 1024 * 1024;

    // The reply limit new clients start from (process-wide; by default 384 MB).
    static void setDefaultReplyLimit(qint64 bytes);
    static qint64 defaultReplyLimit();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The largest reply body this client accepts, in bytes.
    qint64 replyLimit() const { return m_replyLimit; }
    void setReplyLimit(qint64 bytes) { m_replyLimit = bytes; }

    // Posts `body` with the content type and returns the body of a 200 reply.
    // `timeoutMs` bounds the whole request (a negative value waits for ever).
    // Besides the transport's errors, any other final status raises
    // statusError(status), its description holding the status, its reason, where a
    // redirect points, and the start of the reply's text.
    QByteArray post(const HttpTarget& target, const QByteArray& body, const QByteArray& contentType, int timeoutMs);

    // GET: the body of a 200 reply, with the errors of post.
    QByteArray get(const HttpTarget& target, int timeoutMs);

    // One exchange, whatever the final status: for callers that judge it themselves.
    HttpReply send(const QByteArray& method, const HttpTarget& target, const QByteArray& body,
                   const QByteArray& contentType, int timeoutMs);

    // GET whose 200 body is written to `sink` piece by piece as it arrives, never held whole
    // in memory (a file download); the reply limit bounds what the sink receives. The reply
    // is returned whatever its final status, as send returns it: after a 200 its body is
    // empty (it went to the sink); any other status's body (the server's text) is in it. A
    // sink that refuses a write raises 57 naming the sink's error. What the sink received
    // before a failure stays in it: the caller discards it.
    HttpReply getTo(const HttpTarget& target, QIODevice& sink, int timeoutMs);
    // POST whose 200 body goes to `sink` as getTo's does.
    HttpReply postTo(const HttpTarget& target, const QByteArray& body, const QByteArray& contentType, QIODevice& sink,
                     int timeoutMs);

    // The connections kept alive for later requests; closes them.
    int keptConnectionCount() const { return int(m_kept.size()); }
    void closeConnections();

private:
    struct Connection;
    HttpReply exchange(const QByteArray& method, const HttpTarget& target, const QByteArray& body,
                       const QByteArray& contentType, int timeoutMs, QIODevice* sink);
    std::unique_ptr<Connection> takeKept(const QString& key);
    void keep(std::unique_ptr<Connection> connection);

    std::vector<std::unique_ptr<Connection>> m_kept;
    qint64 m_replyLimit;
};

}  // namespace zyl
