#pragma once
// A stand-in for the connection component "zylconn2.IConnect" for the client suites that
// log in to the test server: the end-to-end suites of the server, and every library and
// control tested in the shared host (LibraryHost.h). It shows no login dialog: the test (or
// the host) sends the "Connect" itself through the client's request path and hands the
// reply to takeLogin; from then on the stand-in answers as the real component does:
//   ConnectInfo        the ConnectInfo the request builder puts into every request
//                      (values encoded once; the password stays in it after the login)
//   ConnectionDetails  the details of the session as a 2 x n array: (0, i) a name,
//                      (1, i) its value, for "USER_NAME", "USER_TYPE", "PROJECT_ID",
//                      "PROJECT_NAME", "CONNECTION_NAME", "SITE", "ZYL_SERVER_VERSION" and
//                      "DB_VERSION"; Empty before a login
// and writes the connection record "CurrentConnection.xml" (docs/FORMATS.md).
//
// One instance serves the whole process, as the connection component does. Identifiers
// are looked up without regard to case, so the one registration also answers
// "zylconn2.Iconnect"; members are found by name without regard to case too
// ("connectiondetails").
//
// It implements the component's interface (IConnect.h), so callers that obtain the component
// as IConnect get it: the session members answer from the login taken (isConnected True and
// SubscribeToConnection True once there is one, IsLastApp True, Disconnect and ChangeProject
// change nothing and answer whether there is a login); Connect shows no dialog and answers
// whether there is a login; ConfigDetails is Empty; the flags and the host are kept as set.

#include "IConnect.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyltest {

class FakeConnection : public QObject, public IConnect {
    Q_OBJECT
    Q_INTERFACES(IConnect)
    Q_PROPERTY(QString ConnectInfo READ ConnectInfo)
    Q_PROPERTY(QVariant ConnectionDetails READ ConnectionDetails)
public:
    static QString progId() { return QStringLiteral("zylconn2.IConnect"); }

    // Registers the one instance under progId() / removes it.
    static void registerComponent();
    static void unregisterComponent();

    // The ConnectInfo the request builder gets from now on (the details are kept).
    static void setConnectInfo(const QString& connectInfo);
    // A ConnectInfo as the connection component writes it, values encoded once:
    // USER_NAME, PASSWORD, PROJECT_ID (only when given), CONNECTION_NAME ("local"), SITE_ID
    // ("1") and SESSION_ID (only when given).
    static QString connectInfo(const QString& user, const QString& password, const QString& project = QString(),
                               const QString& session = QString());

    // A login: the DeResult of the "Connect" reply ("<DeResult><CONNECTION>...") gives the
    // session and the details. True when the reply holds a session; otherwise nothing
    // changes.
    static bool takeLogin(const QString& user, const QString& password, const QString& project,
                          const QString& connectDeResult);
    // Forgets the login: ConnectInfo "" and no details.
    static void clear();

    // The session's identifier ("" before a login) and one detail by name ("" when absent).
    static QString sessionId();
    static QString detail(const QString& name);

    // Writes the connection record of the session, readable by the user only (mode 0600),
    // written whole: the details ("ConnectData"), the ConnectInfo with an empty PASSWORD,
    // and the program that holds the connection (application code and process id).
    // False with the reason in *error when it could not be written.
    static bool writeConnectionRecord(const QString& path, const QString& appCode, qint64 processId,
                                      QString* error = nullptr);

    Q_INVOKABLE bool Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                             const QString& strArg4, const QString& strArg5, const QString& strArg6,
                             const QString& strArg7, bool bArg8, const QString& strArg9) override;
    Q_INVOKABLE bool SubscribeToConnection(const QString& strAppID) override;
    Q_INVOKABLE bool isConnected(const QString& strAppID) override;
    Q_INVOKABLE bool IsLastApp() override { return true; }
    Q_INVOKABLE bool Disconnect(const QString& strAppID, bool bEndSession) override;
    Q_INVOKABLE bool ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) override;
    QVariant ConnectionDetails() override;
    Q_INVOKABLE QVariant ConfigDetails() override { return QVariant(); }
    QString ConnectInfo() override;
    QString lastResult() const override { return QString(); }
    bool chkForUpdates() const override { return m_chkForUpdates; }
    void setChkForUpdates(bool on) override { m_chkForUpdates = on; }
    QObject* Host() const override { return m_host; }
    void setHost(QObject* host) override { m_host = host; }
    bool UseModeless() const override { return m_useModeless; }
    void setUseModeless(bool on) override { m_useModeless = on; }
    bool ShowPreferences() const override { return m_showPreferences; }
    void setShowPreferences(bool on) override { m_showPreferences = on; }

private:
    QObject* m_host = nullptr;
    bool m_chkForUpdates = false;
    bool m_useModeless = false;
    bool m_showPreferences = false;
};

}  // namespace zyltest
