#pragma once
// The communication component "zylcomm2.Icomm" (see interfaces/IComm.h).
//
// A new component starts from the process-wide settings (setDefaultSettings): a
// deliverable that reads its server address and time-out from its configuration at
// start-up puts them there, so a component that is never initialised (the main
// program's, the task list's) still finds its server. When no program set a server there,
// a new component takes the server of the per-user client configuration ("ClientConfig.xml"
// of the configuration folder: ServerName, PortNumber, ServletRelPath). Init replaces the
// server of one component.

#include "IComm.h"

#include "HttpClient.h"

#include <QMap>
#include <QObject>

class QNetworkAccessManager;
#include <QString>

#include <memory>

namespace zylcomm2 {

// Where a send goes: the program's HTTP client's target (platform/HttpClient.h).
using HttpTarget = zyl::HttpTarget;

struct Settings {
    QString serverName;   // as Init takes it: "host", "http://host" or "https://host"
    int port = 0;
    QString servletPath;
    int timeoutMs = 60000;  // a send, from connecting to the reply's last byte, takes at most this long
};

// The settings new components start from (by default no server and 60 seconds).
void setDefaultSettings(const Settings& settings);
Settings defaultSettings();

class Comm2 : public QObject, public Icomm, public ICommDefaults {
    Q_OBJECT
    Q_INTERFACES(Icomm ICommDefaults)
    Q_PROPERTY(QObject* Response READ responsePointer)
    Q_PROPERTY(int Timeout READ Timeout WRITE setTimeout)
public:
    Comm2();

    Q_INVOKABLE bool Init(const QString& strServerName, int intPortNumber,
                          const QString& strServletRelativePath) override;
    Q_INVOKABLE bool SendRequest(const QString& strRequest) override;
    Q_INVOKABLE bool SendAsyncRequest(const QString& strRequest) override;
    qint32 NextRequestId() const override { return m_nextRequestId; }
    std::shared_ptr<QObject> Response() const override { return m_response; }
    void ReleaseResponse() override { m_response.reset(); }
    int Timeout() const override { return m_timeoutMs; }
    void setTimeout(int msecs) override { m_timeoutMs = msecs; }

    // setDefaultSettings for programs that reach the component only through the registry
    // (it may live in a plugin with settings of its own); this component is not changed.
    Q_INVOKABLE void SetDefaultSettings(const QString& strServerName, int intPortNumber,
                                        const QString& strServletRelativePath, int timeoutMs) override;

    // Where a send goes (for messages and tests).
    HttpTarget target() const { return m_target; }
    bool hasServer() const { return m_hasServer; }

    // The HTTP client of the component's sends: it keeps the connection to the server
    // alive between them where the server allows it.
    zyl::HttpClient& http() { return m_http; }

signals:
    void RequestResult(qint32 nRequestID, qint32 nHr, const QString& bstrErrors, const QString& bstrResponse);

private:
    QObject* responsePointer() const { return m_response.get(); }
    QNetworkAccessManager* network();
    void answerLater(qint32 requestId, qint32 hr, const QString& errors);
    // Keeps an answer and raises every kept answer whose turn has come, in send order.
    void answer(qint32 requestId, qint32 hr, const QString& errors, const QString& response);

    zyl::HttpClient m_http;
    HttpTarget m_target;
    bool m_hasServer = false;
    int m_timeoutMs = 60000;
    std::shared_ptr<QObject> m_response;
    QNetworkAccessManager* m_network = nullptr;  // made at the first asynchronous send; a child
    qint32 m_nextRequestId = 1;
    // Answers are raised in the order of the sends: the network may finish a later request
    // first (several connections), and a caller that keeps only the latest answer must not
    // see an older one after it.
    struct AsyncAnswer {
        qint32 hr = 0;
        QString errors;
        QString response;
    };
    QMap<qint32, AsyncAnswer> m_waitingAnswers;
    qint32 m_nextAnswerId = 1;
};

// The server address of Init's three values; raises zylcomm::errNoServer when they
// address none.
HttpTarget makeTarget(const QString& serverName, int port, const QString& servletPath);

}  // namespace zylcomm2
