#pragma once
// A test-only stand-in for the connection component "zylconn2.IConnect": the request
// builder reads its ConnectInfo at every build. One instance serves the whole process,
// as the connection component does; the tests set the text it holds (a user's login,
// then the session the server gave).

#include <QObject>
#include <QString>

namespace e2e {

class FakeConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ConnectInfo READ ConnectInfo)
public:
    static QString progId() { return QStringLiteral("zylconn2.IConnect"); }

    // Registers the one instance under progId() / removes it.
    static void registerComponent();
    static void unregisterComponent();

    // The ConnectInfo the request builder gets from now on.
    static void setConnectInfo(const QString& connectInfo);
    // A ConnectInfo as the connection component writes it, values encoded once:
    // USER_NAME, PASSWORD, PROJECT_ID (only when given), CONNECTION_NAME, SITE_ID and
    // SESSION_ID (only when given). The password stays in it after the login.
    static QString connectInfo(const QString& user, const QString& password, const QString& project = QString(),
                               const QString& session = QString());

    QString ConnectInfo() const;
};

}  // namespace e2e
