#pragma once
// The query manager "zylquery.QueryManager": the window in which the user searches the
// server with stored and edited queries. Programs create it by this identifier (through the
// query wrapper, shared/host/clsQueryWrapper.h); the component itself is built with the query
// manager's own work.
//
// The object also raises two events, as Qt signals of these names and arguments (connect by
// name; an interface cannot declare signals):
//   DialogCompleted(QString SelectedResults)  the modal dialog ended; the text holds the
//                                             chosen results
//   QueryAction(int QueryAction)              a command chosen in the query manager (3 the
//                                             window was closed, 4 the saved queries changed)
//
// The members are also Q_INVOKABLE (Visible, hWnd, AllowMultiSelection also Q_PROPERTYs) on
// the implementing class, so callers may reach them by name.

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <QtPlugin>

class IQueryManager {
public:
    virtual ~IQueryManager() = default;

    // Hands the manager its seven files, in this order. The result is the manager's own.
    virtual bool Init(const QString& strQueryResFilePath, const QString& strQueryXmlFilePath,
                      const QString& strQueryXmlMenuPath, const QString& strClientPrefXmlPath,
                      const QString& strAdminObjDefFilePath, const QString& strAuthFilePath,
                      const QString& strZylHelpFilePath) = 0;
    // Shows the manager modal for an application ("BP" the main program); it raises
    // DialogCompleted when it ends.
    virtual void ShowDialog(const QString& AppID) = 0;
    // The criteria-constructor object of the manager.
    virtual QObject* CriteriaConstructor() = 0;
    // Whether the user may select several results.
    virtual void setAllowMultiSelection(bool blnAllowMultiSelection) = 0;
    // Closes the manager's window; False when it refuses to close.
    virtual bool Unload() = 0;
    // Gives the manager's window the focus.
    virtual void SetFocus() = 0;
    // Opens a saved query file; True when it was opened.
    virtual bool OpenQuery(const QString& FileName) = 0;
    // Shows the manager modeless for an application; it raises QueryAction for its commands.
    virtual void Show(const QString& AppID) = 0;
    // The results object of the manager.
    virtual QObject* QueryResults() = 0;
    // The window's handle (its identifier on the platform); 0 without a window.
    virtual qint32 hWnd() = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool blnVisible) = 0;
};

#define IQueryManager_iid "org.zyl.zylquery.IQueryManager/1.0"
Q_DECLARE_INTERFACE(IQueryManager, IQueryManager_iid)
