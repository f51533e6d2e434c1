#include "Application.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "FrmMain.h"
#include "MainFrame.h"
#include "clsConnWrapper2.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"
#include "Start.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>

namespace {
// The process's controller: made by the first object, kept for the program's life (the main
// window and the workspace manager refer to it).
QPointer<MainFrame> g_mainFrame;
// True while the first object's start-up runs (ShowMainFrame, its login dialog included).
bool g_startUpRunning = false;
}  // namespace

MainFrame* Application::processMainFrame() { return g_mainFrame; }

Application::Application(QObject* parent) : QObject(parent) {
    try {
        QObject* manager = modGlobals::WorkspacesMgr();
        if (!manager) {
            // An object created by another program while the first start-up still runs (the
            // bus is served while its login dialog is open) only attaches to the controller:
            // running the start-up again from inside it would rebuild the window and open a
            // second login dialog over the first. Until the start-up ends, the members that
            // need the workspace manager raise 91 to the caller.
            if (g_startUpRunning && g_mainFrame) {
                m_mainFrame = g_mainFrame;
                return;
            }
            if (InitMainFrame()) {
                g_startUpRunning = true;
                const auto ended = qScopeGuard([] { g_startUpRunning = false; });
                ShowZYL();
            }
            return;
        }
        clsWorkspaceMgr& workspaces = modGlobals::WorkspacesManager();
        m_mainFrame = qobject_cast<MainFrame*>(workspaces.MainFrame());
        if (!m_mainFrame) {
            InitMainFrame();
            workspaces.setMainFrame(m_mainFrame.data());
        }
        clsConnWrapper2 conn;
        zyl::objectAs<IConnect>(conn.Connection(), QStringLiteral("the connection"))->setHost(m_mainFrame ? m_mainFrame->Host() : nullptr);
        modLog::WriteTrace(QStringLiteral("before show connection dialog"), QStringLiteral("zyl"), QStringLiteral("Application"),
                           QStringLiteral("Class_Initialize"));
        if (!zyl::CBool(zyl::objectAs<IConnect>(conn.Connection())->isConnected(QStringLiteral("BP"))) && m_mainFrame)
            m_mainFrame->ShowConnect();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("Application:Class_Initialize"));
    }
}

Application::~Application() = default;

bool Application::InitMainFrame() {
    const QString config = modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR"));
    if (!QDir(config).exists()) {
        zyl::MsgBox(QStringLiteral("Your installation was not completed correctly.\r\nAt least one folder is not present in ") +
                        modEnvironment::GetFolderPath(QStringLiteral("APP_DATA_ROOT_DIR")) +
                        QStringLiteral(".\r\nPlease contact your System Administrator"),
                    zyl::vb::Critical | zyl::vb::OKOnly, QStringLiteral("iOrlo PLM - Incomplete Installation"));
        return false;
    }
    if (!g_mainFrame) {
        Start::milestone("start-up begins");
        g_mainFrame = new MainFrame(qApp);
        g_mainFrame->Init();
        Start::milestone("main frame initialised");
    }
    m_mainFrame = g_mainFrame;
    m_mainFrame->setCallingClass(this);
    m_mainFrame->InitApplicObj(this);
    return true;
}

QString Application::ShowZYL() {
    try {
        return m_mainFrame->ShowMainFrame() ? QStringLiteral("OK") : QStringLiteral("Error");
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("Application:ShowZYL"));
        return QStringLiteral("Error");
    }
}

bool Application::CloseMainFrame() {
    try {
        if (!m_mainFrame) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        return m_mainFrame->CloseMainFrame();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("Application:CloseMainFrame"));
        return false;
    }
}

// Asked directly: the application's active modal window (a probe window is not needed).
bool Application::IsBusy() { return QApplication::activeModalWidget() != nullptr; }

// Errors reach the calling program.
void Application::ShowTaskList() {
    if (!m_mainFrame) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    m_mainFrame->ShowTaskList();
}

qint64 Application::hWnd() {
    if (!m_mainFrame || !m_mainFrame->mainWindow()) return 0;
    return qint64(m_mainFrame->mainWindow()->winId());
}

QObject* Application::WorkspacesMgr() const { return modGlobals::WorkspacesMgr(); }

QObject* Application::Host() const { return m_mainFrame ? m_mainFrame->Host() : nullptr; }

bool Application::IsQueryOpen() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    if (!manager) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    auto* frame = qobject_cast<MainFrame*>(manager->MainFrame());
    if (!frame) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    return frame->IsQueryOpen();
}
