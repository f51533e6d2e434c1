#pragma once
// The main program's wrapper of the connection component "zylconn2.Iconnect"
// (interfaces/IConnect.h): it makes the component on first use and forwards a fixed set of
// calls to it through that interface. Every operation of the program that needs the connection makes
// its own wrapper; the component keeps the connection beyond one wrapper's life.
//
// The component cannot change the caller's values. Nothing is trapped: a failure to make the
// component, a component of another kind (13), an array of another shape or an error of the
// component reaches the caller.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class IConnect;

class clsConnWrapper2 : public QObject {
    Q_OBJECT
public:
    static QString connectionProgId() { return QStringLiteral("zylconn2.Iconnect"); }

    explicit clsConnWrapper2(QObject* parent = nullptr);
    ~clsConnWrapper2() override;

    // The value of the first entry of the component's "ConfigDetails" whose name equals
    // strName exactly (case counts); "" when none does.
    Q_INVOKABLE QString ConfigDetails(const QString& strName);
    // The component, made when none is held.
    Q_INVOKABLE QObject* Connection();
    // The component's details of the connection (IConnect::ConnectionDetails).
    QVariant ConnectionDetails();
    // Sets the component's "UseModeless" and "ShowPreferences" to True, then calls its
    // "Connect" with the nine arguments in the order received.
    Q_INVOKABLE bool Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                             const QString& strArg4, const QString& strArg5, const QString& strArg6,
                             const QString& strArg7, bool bArg8, const QString& strArg9);
    Q_INVOKABLE bool ChangeProject(const QString& strAppID, const QString& strProject, bool bByName);
    Q_INVOKABLE bool Disconnect(const QString& strAppID, bool bFlag);
    Q_INVOKABLE bool SubscribeToConnection(const QString& strAppID);
    Q_INVOKABLE void setchkForUpdates(bool bCheck);
    Q_INVOKABLE QString lastResult();

private:
    IConnect& connection();

    std::shared_ptr<QObject> m_connection;
    QVariant m_configDetails;  // the array the last ConfigDetails read
};
