#pragma once
// A small HTTP/1.1 server on one event loop: keep-alive, Content-Length bodies with a
// size limit, "Expect: 100-continue", pipelined requests answered in order. Every
// request is handed to one handler, which answers through a responder from any thread
// (the server's workers); nothing thrown by it reaches the event loop. While a request
// of a connection is being answered, the connection reads no further request.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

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

    QByteArray header(const QByteArray& lowerName) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    bool close = false;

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
    int maxConnections = 4096;  // further connections are closed at once
};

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
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QString errorString() const { return m_server.errorString(); }

    int connectionCount() const { return int(m_connections.size()); }

private:
    friend class HttpConnection;
    void onNewConnection();
    void dispatch(quint64 connectionId, const HttpRequest& request);
    void deliver(quint64 connectionId, const HttpResponse& response);
    QTcpServer m_server;
    Handler m_handler;
    HttpLimits m_limits;
    quint64 m_nextId = 1;
    QHash<quint64, QPointer<HttpConnection>> m_connections;
};

// One client connection: parses requests out of the byte stream and answers them.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, quint64 id, HttpServer* server);
    ~HttpConnection() override;

    // The answer to the request being served; goes on with the next one.
    void finish(const HttpResponse& response);

private:
    void onReadyRead();
    void armTimer();
    void process();
    bool parseHead(qsizetype headEnd);
    void respond(const HttpResponse& response, bool keepAlive);
    void refuse(int status, const QString& reason);  // answers, then drains and closes
    void startDraining();
    void closeNow();

    QPointer<QTcpSocket> m_socket;
    quint64 m_id;
    HttpServer* m_server;
    HttpLimits m_limits;
    QByteArray m_buffer;
    QTimer m_idle;

    bool m_haveHead = false;
    bool m_draining = false;
    bool m_closing = false;
    bool m_busy = false;      // a request is with the handler
    bool m_receiving = false; // part of a request has arrived; the timer runs from its first byte
    HttpRequest m_request;
    qint64 m_bodyLength = 0;
    bool m_keepAlive = true;
};

}  // namespace pdm
