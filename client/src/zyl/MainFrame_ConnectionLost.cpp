// MainFrame: a server that stops answering while the user works.
//
// The system itself has no such state: every request that cannot reach the server fails on its
// own, most of them without a word (a refresh leaves the old rows, the task count keeps its old
// number and writes to the log), and the status bar goes on showing the connection. Here the
// program notices it in one place, whichever window's request met the stopped server (the HTTP
// layers report it process-wide, zyl::ServerReach), and then:
//   - the status bar's server panel shows "Not connected" (STR_WITHOUT_CONNECTION) with the
//     reason as its tool tip, and the Connect command is enabled;
//   - one message tells that there is no connection to the server and offers to connect again
//     (Yes tries at once; when the server still cannot be reached, one more box says so);
//   - connecting again (the offer, or the Connect command) confirms the session with the server
//     and, when the server no longer knows it, opens the login; the workspaces stay open and the
//     work goes on with them: each reads the server again, its tree and its property pane. A server that answers again by itself (the task count's next
//     request, a refresh) ends the state too, after the session is confirmed.
// Further failures while the state lasts show nothing more. While connected the program says it
// tells of a lost server (zyl::ServerReach::setLossToldByProgram), so the error report of the
// command that met the stopped server goes to the log and the one message stands alone.

#include "MainFrame.h"
#include "ObjectAs.h"
#include "IConnect.h"
#include "ModUserFiles.h"

#include "FrmMain.h"
#include "StatusBar.h"
#include "clsConnWrapper2.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ICommandBars.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "ServerReach.h"
#include "Variant.h"
#include "VbError.h"

namespace {

const QString kLostAppCode = QStringLiteral("BP");

void setConnectCommand(QObject* toolBars, bool enabled) {
    auto* control = qobject_cast<IActiveToolBars*>(toolBars);
    if (!control) return;
    try {
        control->allTools()->tool(QStringLiteral("ID_Connect"))->setEnabled(enabled);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ConnectionLost", QStringLiteral("the Connect command"), error);
    }
}

}  // namespace

void MainFrame::watchServerReach() {
    // Queued: the failed command returns first; the message never comes from inside a request.
    // Nothing thrown leaves the handlers.
    connect(&zyl::ServerReach::instance(), &zyl::ServerReach::lost, this,
            [this](const QString& url, const QString& description) {
                try {
                    onServerLost(url, description);
                } catch (...) {
                    zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ConnectionLost", QStringLiteral("telling of the lost server"));
                }
            },
            Qt::QueuedConnection);
    connect(&zyl::ServerReach::instance(), &zyl::ServerReach::reached, this,
            [this](const QString&) {
                try {
                    onServerReached();
                } catch (...) {
                    zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ConnectionLost", QStringLiteral("taking up the connection again"));
                }
            },
            Qt::QueuedConnection);
}

void MainFrame::onServerLost(const QString& url, const QString& description) {
    if (!m_connected || m_connectionLost) return;
    m_connectionLost = true;
    m_lostReason = clsWorkspaceMgr::resText(QStringLiteral("MSG_CONN_NOT_CONNECTED")) + QLatin1Char('\n') + url +
                   QStringLiteral(": ") + description;
    if (m_statusBar) m_statusBar->ShowConnectionLost(m_lostReason);
    setConnectCommand(m_toolBars, true);
    offerToConnectAgain(m_lostReason);
}

void MainFrame::onServerReached() {
    // Only a server found again while nothing else is asking: the offer's own attempts, and the
    // requests that confirm the session, report themselves.
    if (!m_connectionLost || m_askingToConnect) return;
    regainConnection(false);
}

void MainFrame::offerToConnectAgain(const QString& reason) {
    if (m_askingToConnect) return;
    struct Asking {
        bool& flag;
        explicit Asking(bool& f) : flag(f) { flag = true; }
        ~Asking() { flag = false; }
    } asking(m_askingToConnect);
    const QString title = clsWorkspaceMgr::resText(QStringLiteral("TTL_CONNECTION"));
    const QString question = reason + QStringLiteral("\n\n") + clsWorkspaceMgr::resText(QStringLiteral("MSG_CONNECT_AGAIN"));
    if (zyl::MsgBox(question, zyl::vb::YesNo | zyl::vb::Exclamation, title) != zyl::vb::Yes) return;
    // Yes while the server still cannot be reached says so once more and leaves the Connect
    // command for later (never a box that keeps coming back).
    if (!regainConnection(true) && m_connectionLost)
        zyl::MsgBox(reason, zyl::vb::OKOnly | zyl::vb::Exclamation, title);
}

// Confirms the session with the server (the connection component's SubscribeToConnection asks
// it with a request that changes nothing); when the server refused it and logIn is set, the
// login opens. The workspaces, the Host and the add-ins stay as they are: only the session
// values, the status bar and the Connect command follow.
bool MainFrame::regainConnection(bool logIn) {
    clsConnWrapper2 conn;
    setConnHost(conn);
    QObject* connection = conn.Connection();
    bool ok = false;
    IConnect* connect = zyl::objectAs<IConnect>(connection);
    if (zyl::CBool(connect->isConnected(QString())))
        ok = conn.SubscribeToConnection(kLostAppCode);
    if (!ok && logIn && !zyl::CBool(connect->isConnected(QString()))) {
        // The server answered but no longer knows the session (it started anew): log in again.
        conn.setchkForUpdates(false);
        ok = conn.Connect(kLostAppCode, QStringLiteral("ZYL"), QStringLiteral("6.2.1"), QString(), QString(), QString(),
                          QString(), false, QString());
    }
    if (!ok) return false;
    ModUserFiles::CheckLoginDownloads();  // the files a new login above fetched
    m_connectionLost = false;
    setConnectCommand(m_toolBars, false);
    m_connectionDetails = connect->ConnectionDetails();
    RefreshConnectionDetails(conn);
    if (m_statusBar && m_statusBarVisible) {
        m_statusBar->ShowConnectionDetails(m_connectionDetails, m_serverNameInfo);
        RefreshTaskCount();
    }
    // What the open workspaces show was read before the server was lost, or is the failure they
    // met (a tab's listing shows its failure over its grid): each reads the server again.
    if (auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr())) manager->RefreshAllWorkspaces();
    return true;
}
