#pragma once
// The connection component "zylconn2.Iconnect" (see interfaces/IConnect.h): the login dialog,
// the session with the server, the download files of a login and the connection shared by the
// programs of one user through "CurrentConnection.xml".
//
// Each object is cheap to make (the request builder makes one for every request it builds):
// it reads the shared record when asked and keeps nothing of a connection itself. The password
// a user types goes into the login request only; it is never kept, written to a file or
// logged. Server requests are the component's own request documents (docs/PROTOCOL.md,
// sections 2 and 3), sent through the communication component to the server of
// "ClientConfig.xml"; files come through the HTTP adaptor.

#include "IConnect.h"

#include "ConnectionRecord.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace zylconn2 {

class Connection : public QObject, public IConnect {
    Q_OBJECT
    Q_INTERFACES(IConnect)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(bool chkForUpdates READ chkForUpdates WRITE setChkForUpdates)
    Q_PROPERTY(QString lastResult READ lastResult)
    Q_PROPERTY(bool UseModeless READ UseModeless WRITE setUseModeless)
    Q_PROPERTY(bool ShowPreferences READ ShowPreferences WRITE setShowPreferences)
    Q_PROPERTY(QVariant ConnectionDetails READ ConnectionDetails)
    Q_PROPERTY(QVariant ConfigDetails READ ConfigDetails)
    Q_PROPERTY(bool IsLastApp READ IsLastApp)
    Q_PROPERTY(QString ConnectInfo READ ConnectInfo)
    // The time-out of a server request in milliseconds (60 seconds by default); the requests
    // that only tidy up (ending a session nobody uses) wait at most ten seconds.
    Q_PROPERTY(int Timeout READ Timeout WRITE setTimeout)
public:
    static QString progId() { return QStringLiteral("zylconn2.Iconnect"); }

    Connection() = default;

    Q_INVOKABLE bool Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                             const QString& strArg4, const QString& strArg5, const QString& strArg6,
                             const QString& strArg7, bool bArg8, const QString& strArg9) override;
    Q_INVOKABLE bool SubscribeToConnection(const QString& strAppID) override;
    Q_INVOKABLE bool isConnected(const QString& strAppID) override;
    bool IsLastApp() override;
    Q_INVOKABLE bool Disconnect(const QString& strAppID, bool bEndSession) override;
    Q_INVOKABLE bool ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) override;
    QVariant ConnectionDetails() override;
    QVariant ConfigDetails() override;
    QString ConnectInfo() override;

    QString lastResult() const override { return m_lastResult; }
    bool chkForUpdates() const override { return m_chkForUpdates; }
    void setChkForUpdates(bool on) override { m_chkForUpdates = on; }
    QObject* Host() const override { return m_host; }
    void setHost(QObject* host) override { m_host = host; }
    bool UseModeless() const override { return m_useModeless; }
    void setUseModeless(bool on) override { m_useModeless = on; }
    bool ShowPreferences() const override { return m_showPreferences; }
    void setShowPreferences(bool on) override { m_showPreferences = on; }
    int Timeout() const { return m_timeoutMs; }
    void setTimeout(int msecs) { m_timeoutMs = msecs; }

    // The login behind the dialog's OK: "Connect" with the user's name, password and project,
    // the download files that changed, and the login made the shared connection with this
    // program subscribed under strAppID. Raises a VbError whose description is the reason
    // (the server's message for a refused login) when it fails; a connection shared before is
    // then unchanged.
    void login(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
               const QString& userName, const QString& password, const QString& project);

private:
    // The record after a look at its programs: the ones that are gone are dropped, and a record
    // with none left is removed and its session ended with the server.
    std::optional<Record> lookAtRecord();
    // Ends a session with the server ("Disconnect"); failures are logged.
    void endSession(const QString& connectInfoXml);
    // Sends a request to the server of the client configuration; the response (implementing
    // ICommResponse). Raises a VbError with the reason when nothing came back.
    std::shared_ptr<QObject> send(const QString& request, int timeoutMs);
    void fetchDownloads(const QString& deResultXml);
    // The projects the session's user belongs to ("GetUserProjects", level VIEWER), as
    // (identifier, name); raises the server's sentence on a refusal.
    QList<QPair<QString, QString>> userProjects(const QString& connectInfoXml);

    QPointer<QObject> m_host;
    QString m_lastResult;
    bool m_chkForUpdates = false;
    bool m_useModeless = false;
    bool m_showPreferences = false;
    int m_timeoutMs = 60000;
};

}  // namespace zylconn2
