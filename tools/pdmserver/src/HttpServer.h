#pragma once
// A small HTTP/1.1 server on one event loop: keep-alive, Content-Length bodies with a
// size limit, "Expect: 100-continue", pipelined requests answered in order. Every
// request is handed to one handler, which answers through a responder from any thread
// (the server's workers); nothing thrown by it reaches the event loop. While a request
// of a connection is being answered, the connection reads no further request.
//
// What it refuses, and why (the server faces any local program, and may face more):
// - a request head whose framing could be read two ways (two Content-Length values that
//   differ, Content-Length with Transfer-Encoding, folded or space-separated header
//   names, bare CR or LF line ends): 400 and the connection closed, so no part of a
//   body is ever read as a request of its own;
// - more connections than its cap: the connection idle longest (no request under way)
//   is closed to make room, and when none is idle the newcomer is answered 503;
// - accepting while the process has no descriptor left: an idle connection is closed,
//   or accepting pauses for a growing back-off, and never spins. (The server accepts
//   on a listening socket of its own: QTcpServer keeps the first error its socket
//   engine ever met, so after one ordinary "try again" it takes a later "no descriptor
//   left" for the same, neither pauses nor reports it, and polls the failing accept
//   at full speed.)

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

namespace pdm {

class HttpConnection;

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QString path;       // decoded path without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;
    QHostAddress localAddress;
    quint16 localPort = 0;
    QHostAddress peerAddress;  // the client's address
    // Set (from the event loop's thread) once the request's connection has closed: the client
    // gave up, and an answer would be dropped. Empty for a request of no connection.
    std::shared_ptr<const std::atomic<bool>> gone;

    QByteArray header(const QByteArray& lowerName) const;
    bool clientGone() const { return gone && gone->load(); }
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    // Further pieces of the body, sent after `body` one after the other: a large reply is
    // handed to the socket as the pieces it was written in (shared, never copied into one).
    QList<QByteArray> moreBody;
    bool close = false;

    qint64 bodySize() const;

    static HttpResponse text(int status, const QString& body);
};

struct HttpLimits {
    qint64 maxBody = 16 * 1024 * 1024;
    int maxHeader = 64 * 1024;
    // A connection is closed when no request starts within this time, and when a request
    // is not complete (head and body) this long after its first byte: a client sending
    // a byte a second, or nothing at all, holds a connection for this long and no longer.
    int idleTimeoutMs = 60000;
    int drainTimeoutMs = 5000;
    // Open connections at most. A newcomer over the cap takes the place of the connection
    // idle longest, or is answered 503 when every connection has a request under way.
    int maxConnections = 4096;
    // When accepting fails for want of descriptors (or memory): the first pause before
    // accepting again, doubled on each failure in a row up to the last.
    int acceptBackoffMs = 50;
    int maxAcceptBackoffMs = 2000;
};

// Milliseconds of a monotonic clock: what connection idleness and login delays count in.
qint64 monotonicMs();

// Raises the soft limit of open descriptors to the hard limit the system allows;
// returns the soft limit then in force.
qint64 raiseDescriptorLimit();

class HttpServer : public QObject {
    Q_OBJECT
public:
    // Called once with the answer; may be called from any thread. An answer to a
    // connection that has gone is dropped.
    using Responder = std::function<void(HttpResponse)>;
    using Handler = std::function<void(const HttpRequest&, Responder)>;

    HttpServer(Handler handler, HttpLimits limits, QObject* parent = nullptr);
    ~HttpServer() override;
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    QString errorString() const { return m_errorString; }

    int connectionCount() const { return int(m_connections.size()); }
    const HttpLimits& limits() const { return m_limits; }

private:
    friend class HttpConnection;
    void acceptPending();
    void take(QTcpSocket* socket);
    void acceptFailed(int error);
    // Closes the connection that has waited longest for a request; false when every
    // connection has a request under way.
    bool closeIdlest();
    static void refuseBusy(QTcpSocket* socket);
    void dispatch(quint64 connectionId, const HttpRequest& request);
    void deliver(quint64 connectionId, const HttpResponse& response);
    int m_listenFd = -1;
    std::unique_ptr<QSocketNotifier> m_listening;
    quint16 m_port = 0;
    QHostAddress m_address;
    QString m_errorString;
    Handler m_handler;
    HttpLimits m_limits;
    quint64 m_nextId = 1;
    QHash<quint64, QPointer<HttpConnection>> m_connections;
    QTimer m_resumeAccepting;
    int m_backoffMs = 0;  // the pause after the last failed accept; 0 after a success
};

// One client connection: parses requests out of the byte stream and answers them.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, quint64 id, HttpServer* server);
    ~HttpConnection() override;

    // The answer to the request being served; goes on with the next one.
    void finish(const HttpResponse& response);
    // Waiting for a request with nothing of one received: may be closed to make room.
    bool isIdle() const { return !m_busy && !m_receiving && !m_draining && !m_closing && m_buffer.isEmpty() && !m_haveHead; }
    qint64 idleSince() const { return m_idleSince; }
    // Bytes have arrived that the connection has not read yet.
    bool hasInputWaiting() const;
    quint64 id() const { return m_id; }
    void closeNow();

private:
    void onReadyRead();
    void armTimer();
    void process();
    bool parseHead(qsizetype headEnd);
    void respond(const HttpResponse& response, bool keepAlive);
    void refuse(int status, const QString& reason);  // answers, then drains and closes
    void startDraining();

    QPointer<QTcpSocket> m_socket;
    quint64 m_id;
    HttpServer* m_server;
    HttpLimits m_limits;
    QByteArray m_buffer;
    qsizetype m_headScanned = 0;  // bytes of m_buffer already searched for the end of the head
    QTimer m_idle;
    qint64 m_idleSince = 0;  // when the connection last became idle (ms of a monotonic clock)

    bool m_haveHead = false;
    bool m_draining = false;
    bool m_closing = false;
    bool m_busy = false;      // a request is with the handler
    bool m_receiving = false; // part of a request has arrived; the timer runs from its first byte
    HttpRequest m_request;
    // Set when the connection closes: its requests under way learn that nobody waits for them.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    qint64 m_bodyLength = 0;
    bool m_keepAlive = true;
};

}  // namespace pdm
