// MainFrame: the application-bar toggle, the preferences dialog, the web site, the window list,
// the change of project and the properties offered to automation clients.

#include "MainFrame.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"
#include "clsConnWrapper2.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "clsSharedRes.h"
#include "modEnvironment.h"

#include "ICommandBars.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QFrame>
#include <QMetaObject>

namespace {

// State 1 clears the mark and 3 sets it; the toggle below pairs 1 with the hidden bar and 3 with
// the shown one.
void setBarsCheck(QObject* toolBars, const char* key, qint16 state) {
    ModGeneral::SetToolsChecked(toolBars, QString::fromLatin1(key), state);
}

// Restores the default pointer when the command ends, however it ends.
struct BarsPointerGuard {
    // 11 is the hourglass and 0 the default pointer. The destructor sets 0 rather than whatever
    // pointer it found, so a guard nested in another busy command ends that command's hourglass
    // too.
    BarsPointerGuard() { ModGeneral::SetMousePointer(11); }
    ~BarsPointerGuard() { ModGeneral::SetMousePointer(0); }
    // Copying is barred because the destructor of a copy would reset the pointer while the command
    // still runs.
    BarsPointerGuard(const BarsPointerGuard&) = delete;
    BarsPointerGuard& operator=(const BarsPointerGuard&) = delete;
};

}  // namespace

// Flips m_appBarVisible and brings the panel and the check mark into line with it. The flag
// changes even without a main window.
void MainFrame::VisibleApplicationBar() {
    BarsPointerGuard pointer;
    if (m_appBarVisible) {
        if (m_mainWindow) m_mainWindow->picAppBar()->setVisible(false);
        m_appBarVisible = false;
        setBarsCheck(m_toolBars, "ID_App_Toolbar", 1);
    } else {
        if (m_mainWindow) m_mainWindow->picAppBar()->setVisible(true);
        // The flag has to be true before RefreshApplicationBar is called, since that method
        // returns at once while it is false.
        m_appBarVisible = true;
        setBarsCheck(m_toolBars, "ID_App_Toolbar", 3);
        RefreshApplicationBar();
    }
}

void MainFrame::ShowPreferences() {
    try {
        bool connected = false;
        // The connection state is read from the Disconnect command: enabled counts as connected.
        // If m_toolBars is null or offers no such interface, the form is told false.
        if (auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.data()))
            connected = control->allTools()->tool(QStringLiteral("ID_Disconnect"))->Enabled();
        auto prefs = std::make_shared<clsPrefWrapper>();
        prefs->setClientPrefResource(modGlobals::SharedRes());
        prefs->LoadPref(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
        // Reached only when LoadPref did not throw, so a failed load leaves the program's
        // preferences object unreplaced. The form below works on the same object that is handed
        // over here.
        modGlobals::SetClientPrefs(prefs);
        prefs->setHost(Host());
        prefs->ShowClientPrefForm(true, modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("clientconfig.xml"),
                                  connected);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowPreferences"));
    }
}

// The address opens through the desktop (the dialogs service), never through a shell.
void MainFrame::TovoOnTheWeb() {
    try {
        const QString mode = clsWorkspaceMgr::resText(QStringLiteral("SPLASH_MODE"));
        // The mode picks the address text: a mode of "X" looks up "TCH_LBL_SITE1_X".
        const QString address = clsWorkspaceMgr::resText(QStringLiteral("TCH_LBL_SITE1_") + mode);
        // A desktop without a program for web addresses opens nothing: the user is told so.
        if (!zyl::dialogs().openDocument(address))
            zyl::MsgBox(clsWorkspaceMgr::resText(QStringLiteral("MSG_NO_PROGRAM_FOR_ADDRESS"), {address}),
                        zyl::vb::OKOnly | zyl::vb::Exclamation);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:TovoOnTheWeb"));
    }
}

void MainFrame::RefreshWindowList() {
    if (m_mainWindow) m_mainWindow->RefreshWindowList();
}

// Works in a fixed order: the two checks that can refuse, then the change itself, then the status
// bar, timer, application bar and Host.
void MainFrame::ChangeProject(const QString& strProjectName) {
    try {
        clsConnWrapper2 conn;
        zyl::objectAs<IConnect>(conn.Connection(), QStringLiteral("the connection"))->setHost(Host());
        // Refuses before anything is closed, so the open workspaces stay as they are.
        if (!zyl::CBool(zyl::objectAs<IConnect>(conn.Connection())->IsLastApp())) {
            zyl::MsgBox(clsWorkspaceMgr::resText(QStringLiteral("LBL_CHANGE_PROJECT_CONNECTED")), zyl::vb::Exclamation,
                        clsWorkspaceMgr::resText(QStringLiteral("LBL_IORLO_CHANGE_PROJECT")));
            return;
        }
        // A false answer ends the command here, before the hourglass is set, so this return has no
        // pointer to restore.
        if (!CloseAll()) return;
        ModGeneral::SetMousePointer(11);
        ClearCustomClipboard();
        // An empty name falls back to the session's project id. "P1" gives ChangeProject("BP",
        // "P1", true); "" gives ChangeProject("BP", the session's id, false).
        const bool byName = !strProjectName.isEmpty();
        const QString project = byName ? strProjectName : modGlobals::Session().projectId;
        // Only a successful change clears the cache. The steps after this block run either way,
        // because CloseAll has already run by then.
        if (conn.ChangeProject(QStringLiteral("BP"), project, byName)) {
            ClearCache();
            RefreshConnectionDetails(conn);
        }
        m_connectionDetails = conn.ConnectionDetails();
        if (m_statusBarVisible) UpdateStatuseBar();
        // CloseAll stopped the task-count timer; it starts again here, or the count would
        // never refresh by itself for the rest of the session.
        if (m_statusBarVisible && m_statusBarCreated && !m_taskCountTimer) {
            // Caught on its own, so a timer that fails to start still lets the application bar,
            // the pointer and the Host have their turn.
            try {
                InitTaskCountTimer();
            } catch (const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ChangeProject", QStringLiteral("restarting the task-count timer"), error);
            }
        }
        if (m_appBarVisible) {
            // A failed refill is logged and must not keep InitRequest below from running.
            try {
                if (m_mainWindow) m_mainWindow->StencilBar()->RefreshGroups();
            } catch (const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ChangeProject", QStringLiteral("refilling the application bar"), error);
            }
        }
        ModGeneral::SetMousePointer(0);
        if (QObject* host = Host()) zyl::objectAs<IProgramHost>(host, QStringLiteral("the program's Host"))->InitRequest();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ChangeProject", QStringLiteral("the change of project"), error);
        // There is no BarsPointerGuard in this method, so the error path must reset the pointer
        // itself.
        ModGeneral::SetMousePointer(0);
    }
}

// ---- Properties -----------------------------------------------------------------------

namespace {
// An empty value means "no news": after "A", setting "" still leaves "A". The setters built on
// this cannot clear their field.
void letKeepingOld(QString& field, const QString& value) {
    if (!value.isEmpty()) field = value;
}
// Here an empty value does replace the old one: after "A", setting "" stores the STR_NOT_AVAILABLE
// text in the field itself, so readers get that text and not an empty string.
void letOrNotAvailable(QString& field, const QString& value) {
    field = value.isEmpty() ? clsWorkspaceMgr::resText(QStringLiteral("STR_NOT_AVAILABLE")) : value;
}
}  // namespace

void MainFrame::setOrloVersion(const QString& value) { letKeepingOld(m_orloVersion, value); }
void MainFrame::setZylClientVersion(const QString& value) { letKeepingOld(m_zylClientVersion, value); }
void MainFrame::setDatabaseName(const QString& value) { letKeepingOld(m_databaseName, value); }
void MainFrame::setProjectName(const QString& value) { letKeepingOld(m_projectName, value); }
void MainFrame::setServerNameInfo(const QString& value) { letKeepingOld(m_serverNameInfo, value); }
void MainFrame::setUserName(const QString& value) { letKeepingOld(m_userName, value); }
void MainFrame::setUserType(const QString& value) { letKeepingOld(m_userType, value); }
void MainFrame::setOpdmVersion(const QString& value) { letOrNotAvailable(m_opdmVersion, value); }
void MainFrame::setZylServerVersion(const QString& value) { letOrNotAvailable(m_zylServerVersion, value); }
void MainFrame::setDatabaseInformation(const QString& value) { letOrNotAvailable(m_databaseInformation, value); }

// Links both sides. Null clears only this side; a window adopted earlier is not told.
void MainFrame::adoptMainWindow(FrmMain* window) {
    m_mainWindow = window;
    if (window) window->setMainFrame(this);
}
