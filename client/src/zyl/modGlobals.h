#pragma once
// The main program's program-wide references: its shared resources and its authorization
// component (the session values, the host-services object and the workspace manager join
// them as those parts of the program arrive), and the start of the authorization component.

#include <QObject>
#include <QString>

#include <memory>

class clsWorkspaceMgr;

class clsPrefWrapper;
class QWidget;
class clsSharedRes;

namespace modGlobals {

// The program's shared resources, handed to every hosted component by the host; nothing
// until the program sets them.
clsSharedRes* SharedRes();
void SetSharedRes(std::shared_ptr<clsSharedRes> sharedRes);

// The program's authorization component ("zylauth.Authorization"), made by InitAuthorization
// and kept for the program's life; nothing before.
QObject* Authorization();

// Starts the authorization component with the download folder's "pdmauth.xml": makes it,
// keeps it and calls its Init(path, "", strAnswer). When the answer is not "OK" it is shown in
// a box (OK button, the program's title). When any step fails the answer is
// "Error: InitAuthorization Failed", without a box.
void InitAuthorization(QString& strAnswer);

// ---- The objects the Host reaches -------------------------------------------------------
// Set by the program when it makes them and cleared when they go (weak references: the
// program owns the objects). Until then each getter gives nothing, and the Host answers as
// for an absent object.

// The values of the current connection, copied from the connection details by the
// connection step; empty before a connection.
struct SessionValues {
    QString userName, userType, projectId, projectName, connectionName, site;
};
SessionValues& Session();

// The main-frame controller's client-preference wrapper, loaded with "zylpref.xml".
clsPrefWrapper* ClientPrefs();
void SetClientPrefs(std::shared_ptr<clsPrefWrapper> prefs);

// The workspace manager (a clsWorkspaceMgr), as any object.
QObject* WorkspacesMgr();
void SetWorkspacesMgr(QObject* manager);
// The workspace manager as the program's own class, for calls through its type: 91 when
// there is none, 13 when the object set is of another kind.
clsWorkspaceMgr& WorkspacesManager();
// The same, or null when there is none (or the object set is of another kind).
clsWorkspaceMgr* WorkspacesManagerOrNull();

// The main window's add-in manager (members by name: DefaultTemplate).
QObject* AddinManager();
void SetAddinManager(QObject* manager);

// The main window (its busy switch: enabled or not).
QWidget* MainWindow();
void SetMainWindow(QWidget* window);

}  // namespace modGlobals
