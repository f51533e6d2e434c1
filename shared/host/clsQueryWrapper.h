#pragma once
// The wrapper of one query manager ("zylquery.QueryManager", interfaces/IQueryManager.h): it
// makes the manager, hands it its seven file paths, shows it modal or modeless, forwards a
// few window operations and passes the manager's two events on to its own owner.
//
// Init makes a new manager (the one held before is released and its events no longer reach
// this wrapper) and initialises it with the seven paths held at that moment, in the order
// QueryResFilePath, QueryXmlFilePath, QueryXmlMenuPath, ClientPrefXmlPath,
// AdminObjDefFilePath, AuthFilePath, ZylHelpFilePath; a path set later does not reach the
// manager already made. Any error of Init is shown in a box with the error's description,
// the critical icon and the title "clsQueryWrapper:Init", and the wrapper keeps what it
// holds then (a manager that could not be made leaves the one before).
//
// Every other member forwards to the held manager; before Init, or when no manager could be
// made, it raises 91 (object variable not set). Errors of the manager reach the caller.

#include <QObject>
#include <QString>

#include <memory>

class IQueryManager;

class clsQueryWrapper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(QString QueryResFilePath READ QueryResFilePath WRITE setQueryResFilePath)
    Q_PROPERTY(QString QueryXmlFilePath READ QueryXmlFilePath WRITE setQueryXmlFilePath)
    Q_PROPERTY(QString QueryXmlMenuPath READ QueryXmlMenuPath WRITE setQueryXmlMenuPath)
    Q_PROPERTY(QString ClientPrefXmlPath READ ClientPrefXmlPath WRITE setClientPrefXmlPath)
    Q_PROPERTY(QString AdminObjDefFilePath READ AdminObjDefFilePath WRITE setAdminObjDefFilePath)
    Q_PROPERTY(QString AuthFilePath READ AuthFilePath WRITE setAuthFilePath)
    Q_PROPERTY(QString ZylHelpFilePath READ ZylHelpFilePath WRITE setZylHelpFilePath)
public:
    // The identifier the query manager is created by.
    static QString queryManagerProgId() { return QStringLiteral("zylquery.QueryManager"); }

    explicit clsQueryWrapper(QObject* parent = nullptr);
    ~clsQueryWrapper() override;

    Q_INVOKABLE void ShowDialog(const QString& AppID);
    Q_INVOKABLE void Init();
    Q_INVOKABLE QObject* CriteriaConstructor();
    Q_INVOKABLE void setAllowMultiSelection(bool blnAllowMultiSelection);
    Q_INVOKABLE bool Unload();
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE bool OpenQuery(const QString& FileName);
    Q_INVOKABLE void Show(const QString& AppID);
    Q_INVOKABLE QObject* QueryResults();
    qint32 hWnd();
    bool Visible();
    void setVisible(bool blnVisible);

    QString QueryResFilePath() const { return m_queryResFilePath; }
    void setQueryResFilePath(const QString& path) { m_queryResFilePath = path; }
    QString QueryXmlFilePath() const { return m_queryXmlFilePath; }
    void setQueryXmlFilePath(const QString& path) { m_queryXmlFilePath = path; }
    QString QueryXmlMenuPath() const { return m_queryXmlMenuPath; }
    void setQueryXmlMenuPath(const QString& path) { m_queryXmlMenuPath = path; }
    QString ClientPrefXmlPath() const { return m_clientPrefXmlPath; }
    void setClientPrefXmlPath(const QString& path) { m_clientPrefXmlPath = path; }
    QString AdminObjDefFilePath() const { return m_adminObjDefFilePath; }
    void setAdminObjDefFilePath(const QString& path) { m_adminObjDefFilePath = path; }
    QString AuthFilePath() const { return m_authFilePath; }
    void setAuthFilePath(const QString& path) { m_authFilePath = path; }
    QString ZylHelpFilePath() const { return m_zylHelpFilePath; }
    void setZylHelpFilePath(const QString& path) { m_zylHelpFilePath = path; }

signals:
    // The manager's events, with the argument it gave.
    void DialogCompleted(const QString& SelectedResults);
    void QueryAction(int QueryAction);

private slots:
    void onDialogCompleted(const QString& selectedResults);
    void onQueryAction(int queryAction);

private:
    IQueryManager& manager();  // the held manager, or error 91

    std::shared_ptr<QObject> m_object;
    IQueryManager* m_manager = nullptr;
    QString m_queryResFilePath;
    QString m_queryXmlFilePath;
    QString m_queryXmlMenuPath;
    QString m_clientPrefXmlPath;
    QString m_adminObjDefFilePath;
    QString m_authFilePath;
    QString m_zylHelpFilePath;
};
