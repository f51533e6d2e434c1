#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: it listens on a free
// port, records every request it receives and answers each with a reply the test
// chooses (a reply document, an HTTP error status, a body that is not XML, a reply
// that never comes, a connection closed without a reply) and can play a hostile
// server: a reply that trickles in, one that ends mid-body, informational replies
// before the real one, a huge generated body, connections kept alive and then dropped.
//
// The server runs in a thread of its own, so a client that blocks the test's thread
// (the synchronous communication component) is still answered. Every member may be
// called from the test's thread at any time. Bodies are written piece by piece as the
// client reads them, so a generated body of any size costs the server little memory.
//
//   zyltest::LoopbackHttpServer server;
//   server.setReply(zyltest::LoopbackHttpServer::Reply::xml("<Response>...</Response>"));
//   ... send to server.host(), server.port(), "/pdm/servlet" ...
//   server.requests().at(0).body

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace zyltest {

class LoopbackHttpServerWorker;

class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;  // "POST"
        QByteArray path;    // "/pdm/servlet"
        QList<QPair<QByteArray, QByteArray>> headers;  // as received
        QByteArray body;
        // The value of a header, name compared without regard to case ("" when absent).
        QByteArray header(const QByteArray& name) const;
    };

    struct Reply {
        enum class Mode {
            Answer,  // write the status, headers and body (then close, unless kept alive)
            Hold,    // never answer; the connection stays open until the client gives up
            Close,   // close the connection without writing anything
        };
        // How the end of the body is told (Answer): by Content-Length, by chunks
        // ("Transfer-Encoding: chunked"), or by closing the connection.
        enum class Framing { ContentLength, Chunked, UntilClose };
        Mode mode = Mode::Answer;
        Framing framing = Framing::ContentLength;
        int status = 200;
        QByteArray contentType = "text/xml; charset=utf-8";
        QByteArray body;
        int delayMs = 0;  // wait this long before answering (Answer and Close)

        // Hostile servers:
        QByteArray raw;                // not empty: these bytes are the whole answer, then the connection closes
        QByteArray preamble;           // raw bytes before the status line ("HTTP/1.1 100 Continue\r\n\r\n")
        QList<QPair<QByteArray, QByteArray>> headers;  // further headers ("Location", ...)
        qint64 generatedBytes = -1;    // >= 0: the body is `body` repeated to this many bytes ('x' without one)
        qint64 declaredLength = -1;    // >= 0: the Content-Length sent; the connection closes after the
                                       // real body when it is longer (a reply that ends mid-body; with
                                       // chunks, any value above the body's size ends it without the last chunk)
        int trickleBytes = 0;          // > 0: the body goes out this many bytes at a time ...
        int trickleIntervalMs = 0;     // ... one piece every this many milliseconds

        static Reply xml(const QByteArray& body);
        static Reply xml(const QString& body) { return xml(body.toUtf8()); }
        static Reply text(const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
        static Reply httpStatus(int status, const QByteArray& body = {});
        static Reply hold();
        static Reply close();
    };

    // Computes the reply to a request; runs on the server's thread.
    using Handler = std::function<Reply(const Request&)>;

    // Starts listening on 127.0.0.1 with a port the system picks. With a certificate
    // and a private key (PEM; RSA or EC) the server speaks HTTPS instead of HTTP.
    LoopbackHttpServer();
    LoopbackHttpServer(const QByteArray& certificatePem, const QByteArray& privateKeyPem);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    bool isTls() const { return m_tls; }

    // The reply to every request (by default a 200 reply with an empty body).
    void setReply(const Reply& reply);
    // Replies for the next requests, in order; they come before the handler and setReply.
    void queueReply(const Reply& reply);
    // A handler that computes each reply; it comes before setReply.
    void setHandler(Handler handler);

    // The requests received so far, in order of arrival (complete requests only).
    QList<Request> requests() const;
    int requestCount() const;
    QByteArray lastBody() const;  // body of the last request ("" when none)
    void clearRequests();
    // Whether requests are recorded (on by default; benchmarks turn it off).
    void setRecording(bool on);

    // Keep-alive: when on, replies with a Content-Length or chunks leave the connection
    // open for further requests ("Connection: keep-alive"); off by default ("Connection: close").
    void setKeepAlive(bool on);
    // Closes every open connection at once, as a server does with idle kept-alive ones.
    void dropConnections();
    // The connections accepted so far.
    int connectionCount() const;

private:
    friend class LoopbackHttpServerWorker;
    void start(const QByteArray& certificatePem, const QByteArray& privateKeyPem);
    Reply replyFor(const Request& request);  // server thread
    void record(const Request& request);     // server thread
    bool keepAlive() const;                  // server thread
    void noteConnection();                   // server thread

    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QList<Reply> m_queue;
    Reply m_reply;
    Handler m_handler;
    bool m_recording = true;
    bool m_keepAlive = false;
    int m_connections = 0;

    QThread* m_thread = nullptr;
    LoopbackHttpServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
    bool m_tls = false;
};

}  // namespace zyltest
