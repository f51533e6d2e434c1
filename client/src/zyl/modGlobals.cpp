/*
 * Holds the program's central objects in file-local variables and gives them out as raw pointers
 * that do not extend any lifetime. Shared resources, authorization and preferences are co-owned
 * here until replaced, while the managers and the main window are only watched. Callers set an
 * object first and must expect null until then. InitAuthorization is the one function that makes
 * the object it stores.
 */
#include "modGlobals.h"

#include "clsPrefWrapper.h"
#include "clsSharedRes.h"
#include "clsWorkspaceMgr.h"
#include "modEnvironment.h"

#include "IAuthorization.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QPointer>
#include <QWidget>

namespace modGlobals {

namespace {
std::shared_ptr<clsSharedRes> g_sharedRes;
std::shared_ptr<QObject> g_authorization;
std::shared_ptr<clsPrefWrapper> g_clientPrefs;
// A QPointer turns null by itself when its QObject is destroyed, so these three getters never
// return a dangling pointer.
QPointer<QObject> g_workspacesMgr;
QPointer<QObject> g_addinManager;
QPointer<QWidget> g_mainWindow;
}  // namespace

clsSharedRes* SharedRes() { return g_sharedRes.get(); }

void SetSharedRes(std::shared_ptr<clsSharedRes> sharedRes) { g_sharedRes = std::move(sharedRes); }

QObject* Authorization() { return g_authorization.get(); }

void InitAuthorization(QString& strAnswer) {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml");
        // Stored before it is checked, so Authorization() returns the new object even when the
        // cast or Init then fails.
        g_authorization = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        auto* authorization = qobject_cast<IAuthorization*>(g_authorization.get());
        if (!authorization) zyl::vbRaise(zyl::err::TypeMismatch);
        authorization->Init(path, QString(), strAnswer);
        // A refusal keeps the component's own text in strAnswer; only an exception replaces it.
        if (strAnswer != QLatin1String("OK")) zyl::MsgBox(strAnswer, zyl::vb::OKOnly);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modGlobals:InitAuthorization",
                            QStringLiteral("starting the authorization component"));
        strAnswer = QStringLiteral("Error: InitAuthorization Failed");
    }
}

SessionValues& Session() {
    static SessionValues session;
    return session;
}

clsPrefWrapper* ClientPrefs() { return g_clientPrefs.get(); }
void SetClientPrefs(std::shared_ptr<clsPrefWrapper> prefs) { g_clientPrefs = std::move(prefs); }

QObject* WorkspacesMgr() { return g_workspacesMgr.data(); }
void SetWorkspacesMgr(QObject* manager) { g_workspacesMgr = manager; }

clsWorkspaceMgr& WorkspacesManager() {
    // Tested before the cast, because qobject_cast gives null both for no object and for a wrong
    // class.
    if (!g_workspacesMgr)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set (workspace manager)"));
    auto* manager = qobject_cast<clsWorkspaceMgr*>(g_workspacesMgr.data());
    if (!manager) zyl::vbRaise(zyl::err::TypeMismatch);
    return *manager;
}

clsWorkspaceMgr* WorkspacesManagerOrNull() { return qobject_cast<clsWorkspaceMgr*>(g_workspacesMgr.data()); }

QObject* AddinManager() { return g_addinManager.data(); }
void SetAddinManager(QObject* manager) { g_addinManager = manager; }

QWidget* MainWindow() { return g_mainWindow.data(); }
void SetMainWindow(QWidget* window) { g_mainWindow = window; }

}  // namespace modGlobals
