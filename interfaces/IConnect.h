#pragma once
// The connection component "zylconn2.Iconnect" (also spelt "zylconn2.IConnect"; identifiers
// are looked up without regard to case): the login dialog, the session with the server and
// the connection that the programs of one user share.
//
// The shared connection lives in "CurrentConnection.xml" of the connections folder
// (docs/FORMATS.md, "Connection record"): the details, the session's ConnectInfo (never a
// password) and the programs subscribed to it, each by application code and process. Every
// component object of every program reads that record, so a later object, or another program,
// sees the connection an earlier one made.
//
// The members are also Q_INVOKABLE (the properties Q_PROPERTYs) on the implementing class:
// the programs call them by name ("ConnectionDetails" is also read as "connectiondetails").

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IConnect {
public:
    virtual ~IConnect() = default;

    // Shows the login dialog (user, password, project; the server of "ClientConfig.xml"; with
    // ShowPreferences a button that opens the preferences component's connection page), logs
    // in with the server method "Connect", fetches the download files that changed and makes
    // the login the shared connection, with this program subscribed under strAppID. A refused
    // login shows the server's message in the dialog, which stays open for another try. True
    // when connected; False when the user cancelled. The arguments after the third are
    // accepted and not read.
    virtual bool Connect(const QString& strAppID, const QString& strProductCode, const QString& strClientVersion,
                         const QString& strArg4, const QString& strArg5, const QString& strArg6,
                         const QString& strArg7, bool bArg8, const QString& strArg9) = 0;

    // Attaches this program under strAppID to the shared connection after the server has
    // confirmed its session. A session the server refuses is dropped (the record is removed).
    // False when there is no connection or it cannot be confirmed.
    virtual bool SubscribeToConnection(const QString& strAppID) = 0;

    // strAppID "": True while a live program holds the shared connection. Otherwise True while
    // this program holds it under that code. A record whose programs are all gone (after a
    // crash) is ended with the server and removed.
    virtual bool isConnected(const QString& strAppID) = 0;

    // True when no other live program shares the connection.
    virtual bool IsLastApp() = 0;

    // Detaches this program's subscription under strAppID. When no live program is left (or
    // bEndSession is True), the session is ended with the server method "Disconnect" and the
    // record removed. True.
    virtual bool Disconnect(const QString& strAppID, bool bEndSession) = 0;

    // Makes the project (its identifier, or its name when bByName) the current project of the
    // shared connection with the server method "ChangeProject". A refusal shows the server's
    // message and answers False.
    virtual bool ChangeProject(const QString& strAppID, const QString& strProject, bool bByName) = 0;

    // A two-dimensional array (0 .. 1, 0 .. n - 1): (0, i) a name, (1, i) its value. The
    // connection's details USER_NAME, USER_TYPE, PROJECT_ID, PROJECT_NAME, CONNECTION_NAME,
    // SITE, ZYL_SERVER_VERSION, DB_VERSION; Empty (no array) without a connection.
    virtual QVariant ConnectionDetails() = 0;
    // The same layout from "ClientConfig.xml": every element of its root with its text
    // (ServerName, PortNumber, ServletRelPath among them); no elements when it cannot be read.
    virtual QVariant ConfigDetails() = 0;

    // The ConnectInfo element of the shared connection (USER_NAME, an empty PASSWORD,
    // PROJECT_ID, CONNECTION_NAME, SITE_ID, SESSION_ID) as XML text; "" without a connection.
    // The request builder puts it into every request.
    virtual QString ConnectInfo() = 0;

    // "INSTALL_UPDATES" after a Connect with chkForUpdates set that the server answered with
    // INSTALL_UPDATES "Yes"; "" otherwise.
    virtual QString lastResult() const = 0;
    virtual bool chkForUpdates() const = 0;
    virtual void setChkForUpdates(bool on) = 0;

    // Kept as set: the host-services object, and two flags of the dialog (the dialog is always
    // shown modal; with ShowPreferences it offers the preferences button).
    virtual QObject* Host() const = 0;
    virtual void setHost(QObject* host) = 0;
    virtual bool UseModeless() const = 0;
    virtual void setUseModeless(bool on) = 0;
    virtual bool ShowPreferences() const = 0;
    virtual void setShowPreferences(bool on) = 0;
};

#define IConnect_iid "org.zyl.zylconn2.IConnect/1.0"
Q_DECLARE_INTERFACE(IConnect, IConnect_iid)
