#pragma once
// A small HTTP/1.1 server on one event loop: keep-alive, Content-Length bodies with a
// size limit, "Expect: 100-continue", pipelined requests answered in order. Every
// request is handed to one handler; nothing thrown by it reaches the event loop.

#include <QByteArray>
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
    int idleTimeoutMs = 300000;
    int drainTimeoutMs = 5000;
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer(Handler handler, HttpLimits limits, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void onNewConnection();
    QTcpServer m_server;
    Handler m_handler;
    HttpLimits m_limits;
};

// One client connection: parses requests out of the byte stream and answers them.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, const HttpServer::Handler& handler, const HttpLimits& limits,
                   QObject* parent);

private:
    void onReadyRead();
    void process();
    bool parseHead(qsizetype headEnd);
    void respond(const HttpResponse& response, bool keepAlive);
    void refuse(int status, const QString& reason);  // answers, then drains and closes
    void startDraining();
    void closeNow();

    QPointer<QTcpSocket> m_socket;
    const HttpServer::Handler& m_handler;
    HttpLimits m_limits;
    QByteArray m_buffer;
    QTimer m_idle;

    bool m_haveHead = false;
    bool m_draining = false;
    bool m_closing = false;
    HttpRequest m_request;
    qint64 m_bodyLength = 0;
    bool m_keepAlive = true;
};

}  // namespace pdm
