// MainFrame: start-up, shut-down, the session flags, the connection and the simple commands.

#include "MainFrame.h"
#include "IHostServices.h"
#include "IAppBar.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "FrmMain.h"
#include "ModIPAddress.h"
#include "ModUserFiles.h"
#include "Report.h"
#include "StatusBar.h"
#include "clsAddinManager.h"
#include "clsConnWrapper2.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"
#include "Start.h"

#include "ModGeneral.h"
#include "clsActions.h"
#include "clsPrefWrapper.h"
#include "clsTimer.h"
#include "clsSharedRes.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "ICommandBars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "ServerReach.h"
#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteBus.h"
#include "IViewType.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QExposeEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

const QString kAppCode = QStringLiteral("BP");

// The files in the temporary folder that are the user's switches, not temporary files: the
// trace log and the exchange log are written only while they exist.
bool isLogSwitch(const QString& fileName) {
    return fileName.compare(QLatin1String("zyltrace.log"), Qt::CaseInsensitive) == 0 ||
           fileName.compare(QLatin1String("zyl.log"), Qt::CaseInsensitive) == 0;
}

QString nodeText(const clsXmlWrapper& xml, const char* name) {
    const zyl::XmlNode node = xml.selectSingleNode(QStringLiteral("//") + QLatin1String(name));
    if (node.isNull()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable not set: ") + QLatin1String(name));
    return node.text();
}

void setNodeText(clsXmlWrapper& xml, const char* name, const QString& value) {
    zyl::XmlNode node = xml.selectSingleNode(QStringLiteral("//") + QLatin1String(name));
    if (node.isNull()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable not set: ") + QLatin1String(name));
    node.setText(value);
}

QString boolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// The main window's first painting held back until the next window of the program (the login
// dialog, or a box in its place) has painted, or until the hold ends. The dialog is what the
// user acts on, and the main window's first image, the whole of a maximised window, kept it
// from the screen: under X for 30 to 40 ms (the display server takes the large image first),
// offscreen for 5 to 9 ms. The main window is shown as before, under the dialog; only the
// window system's first exposure of it waits, and is delivered again when the hold ends. A wait
// in an event loop of its own with no window (a connection another program holds, its answer
// slow) ends the hold after a quarter of a second: the main window is never left blank longer.
class MainWindowPaintsSecond : public QObject {
public:
    explicit MainWindowPaintsSecond(QWidget* window) : m_window(window) {
        m_window->winId();  // the window's handle exists before it is shown
        m_handle = m_window->windowHandle();
        if (!m_handle) return;
        m_holding = true;
        qApp->installEventFilter(this);
        QTimer::singleShot(250, this, [this] { release(); });
    }
    ~MainWindowPaintsSecond() override { release(); }
    MainWindowPaintsSecond(const MainWindowPaintsSecond&) = delete;
    MainWindowPaintsSecond& operator=(const MainWindowPaintsSecond&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_holding || !m_handle) return false;
        if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_exposureHeld = true;
            return true;
        }
        if (event->type() == QEvent::Paint && watched != m_window && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            // After this painting has reached the screen (the window's flush follows its
            // paint events), in the event loop's next turn.
            QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void release() {
        if (!m_holding) return;
        m_holding = false;
        qApp->removeEventFilter(this);
        // (The window may have gone meanwhile: a login that closed the program for an update.)
        const QPointer<QWindow> handle = m_handle;
        if (m_exposureHeld && handle && handle->isExposed()) {
            QExposeEvent exposed(QRegion(QRect(QPoint(), handle->size())));
            QCoreApplication::sendEvent(handle, &exposed);
        }
    }

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    bool m_holding = false;
    bool m_exposureHeld = false;
};

}  // namespace

QString MainFrame::sessionFilePath() {
    return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylClientSession.xml");
}

QString MainFrame::settingsFilePath() {
    return modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zyl.xml");
}

QObject* MainFrame::Host() const {
    if (clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull())
        if (QObject* host = manager->HostServices()) return host;
    return m_host.get();
}

void MainFrame::releaseWorkspacesMgr() {
    if (m_ownWorkspacesMgr && modGlobals::WorkspacesMgr() == m_ownWorkspacesMgr.get()) modGlobals::SetWorkspacesMgr(nullptr);
    m_ownWorkspacesMgr.reset();
}

void MainFrame::InitApplicObj(QObject* ApplicObject) {
    if (!m_applicObj) m_applicObj = ApplicObject;
}

void MainFrame::Init() {
    try {
        // The files the start reads first, and every component after it: one the program cannot
        // read is named to the user once and the installation's copy taken in its place, rather
        // than failing in each reader (a critical-error box, texts shown as their keys).
        ModUserFiles::CheckClientConfig();
        ModUserFiles::CheckStartDownloads();
        QString answer;
        modGlobals::InitAuthorization(answer);
        Start::milestone("authorization read");
        if (answer != QLatin1String("OK")) {
            ModGeneral::ShowCriticalError(zyl::VbError(0, answer), answer);
            return;
        }
        if (!modGlobals::SharedRes()) {
            auto res = std::make_shared<clsSharedRes>();
            res->LoadResFile(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
            modGlobals::SetSharedRes(res);
            Start::milestone("resources read");
        }
        if (!modGlobals::ClientPrefs()) {
            auto prefs = std::make_shared<clsPrefWrapper>();
            prefs->setOutResource(modGlobals::SharedRes());
            prefs->LoadPref(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml"));
            modGlobals::SetClientPrefs(prefs);
        }
        if (!m_objReport) m_objReport = std::make_unique<::Report>();
        m_stencilBarShown = false;
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:Init"));
    }
}

void MainFrame::Report(const QString& statusKey) {
    if (m_objReport) m_objReport->WriteResource(statusKey);
}

void MainFrame::progress(const QString& key) {
    clsSharedRes* res = modGlobals::SharedRes();
    if (!res) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    const QString text = res->strResString(key);
    if (m_splash) m_splash->setProgressText(text);
}

void MainFrame::hideSplash(bool start) {
    if (!m_splash) return;
    try {
        if (start)
            m_splash->hideStartSplash();
        else
            m_splash->hideCloseSplash();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ShowMainFrame", QStringLiteral("hiding the splash"), error);
    }
    m_splash.reset();
}

void MainFrame::setConnHost(clsConnWrapper2& conn) {
    zyl::objectAs<IConnect>(conn.Connection(), QStringLiteral("the connection"))->setHost(Host());
}

bool MainFrame::ShowMainFrame() {
    try {
        if (!Start::claimBusName()) return false;
        m_splash = zyl::createObjectAs<ISplash>(QStringLiteral("zylsplash.ISplash"));
        m_splash->showStartSplash();

        Start::milestone("splash shown");
        progress(QStringLiteral("LBL_ZYL_READING_PREFS"));
        LoadSettings();

        Start::milestone("settings read");
        progress(QStringLiteral("LBL_ZYL_LOAD_MAIN_FORM"));
        if (!m_mainWindow) m_mainWindow = new FrmMain();
        m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_mainWindow->setMainFrame(this);

        Start::milestone("main window made");
        progress(QStringLiteral("LBL_ZYL_RESTORE_APP_PREFS"));
        // The stored size is in twips: 15 twips are one pixel at 96 dots per inch.
        const double width = zyl::CDbl(nodeText(*m_settings, "FORM_WIDTH"));
        const double height = zyl::CDbl(nodeText(*m_settings, "FORM_HEIGHT"));
        const qint16 state = zyl::CInt(nodeText(*m_settings, "FORM_STATE"));
        m_formChildState = zyl::CInt(nodeText(*m_settings, "FORM_CHILD_STATE"));
        m_appBarVisible = zyl::CBool(nodeText(*m_settings, "VISIBLE_APPLICATION_BAR"));
        m_statusBarVisible = zyl::CBool(nodeText(*m_settings, "VISIBLE_STATUS_BAR"));
        m_mainWindow->resize(std::max(200, int(width / 15.0)), std::max(150, int(height / 15.0)));
        m_mainWindow->setNormalSize(m_mainWindow->size());
        m_mainWindow->setWindowState(state == 2 ? Qt::WindowMaximized : state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);

        Start::milestone("window placed");
        progress(QStringLiteral("LBL_ZYL_UPDATE_CLIENT_IP"));
        ModIPAddress::SetIPAddress();

        Start::milestone("address written");
        progress(QStringLiteral("LBL_ZYL_CLEAR_TEMP_FILES"));
        ClearTempFiles();

        Start::milestone("temporary files cleared");
        progress(QStringLiteral("LBL_ZYL_BUILD_COMMANDBARS"));
        CreateToolBar(false);

        Start::milestone("command bars built");
        progress(QStringLiteral("LBL_ZYL_BUILD_STATUSBAR"));
        CreateStatusBar();

        clsConnWrapper2 conn;
        setConnHost(conn);
        CheckPrevSession(conn);

        Start::milestone("status bar built");
        progress(QStringLiteral("LBL_ZYL_RESTORE_CONNECTION"));
        bool ok = false;
        restoreConnection(conn, ok);
        if (ok) ReadConnectionDetails(conn);

        // The application bar opens its saved-workspaces group (nothing when not yet made).
        if (m_mainWindow->appbar1() && m_mainWindow->picAppBar()->isVisible()) {
            try {
                zyl::bandAreaOf(m_mainWindow->appbar1()).OpenGroup(QStringLiteral("keyWorkSpaces"));
            } catch (const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ShowMainFrame", QStringLiteral("opening the workspaces group"), error);
            }
        }

        Start::milestone("connection restored");
        progress(QStringLiteral("LBL_ZYL_DONE"));
        m_mainWindow->setWindowTitle(clsWorkspaceMgr::resText(QStringLiteral("LBL_ZYL_TITLE")));
        zyl::setProgramName(ModGeneral::ProgramName());
        hideSplash(true);

        ModGeneral::SetMousePointer(0);
        m_mainWindow->SetBusy(true);
        {
            const MainWindowPaintsSecond hold(m_mainWindow);
            m_mainWindow->show();

            Start::milestone("main window shown");
            if (!zyl::CBool(zyl::objectAs<IConnect>(conn.Connection())->isConnected(kAppCode))) ShowConnect();
        }
        Start::milestone("login done");
        // The login started the client update and the program has shut down: the rest of the
        // start-up would mark a running session again and make a new workspace manager.
        if (m_closedForUpdate) return false;
        SetPrevSession(QStringLiteral("1"));
        if (!modGlobals::WorkspacesMgr()) {
            m_ownWorkspacesMgr = std::make_unique<clsWorkspaceMgr>();
            m_ownWorkspacesMgr->setMainFrame(this);
            modGlobals::SetWorkspacesMgr(m_ownWorkspacesMgr.get());
        }
        if (QObject* host = Host()) {
            IProgramHost* programHost = zyl::objectAs<IProgramHost>(host, QStringLiteral("the program's Host"));
            programHost->GetPreferences();
            programHost->InitRequest();
        }
        Start::milestone("start-up done");
        Start::loadWorkspaceComponentsAhead();
        return true;
    } catch (const zyl::VbError& error) {
        m_splash.reset();
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowMainFrame"));
        return false;
    }
}

void MainFrame::restoreConnection(clsConnWrapper2& conn, bool& ok) {
    ok = false;
    try {
        if (zyl::CBool(zyl::objectAs<IConnect>(conn.Connection())->isConnected(QString())))
            ok = conn.SubscribeToConnection(kAppCode);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:restoreConnection"));
        ok = false;
    }
}

void MainFrame::CreateToolBar(bool bZYLMainWithSpace) {
    try {
        Report(QStringLiteral("STS_LOADING_TOOLBARS"));
        const auto bars = zyl::createObjectAs<ICommandBars>(QStringLiteral("zylcbars.ICommandBars"));
        bars->Init(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
        bars->BuildCommandBars(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("mnuzyl.xml"),
                               m_toolBars, QString(), false, QString(), true);
        // A command of the file that the controller does not take is logged and shown disabled
        // now, rather than failing when clicked.
        clsActions::MarkMissingCommands(qobject_cast<IActiveToolBars*>(m_toolBars.data()), QStringLiteral("mnuzyl.xml"),
                                        [this](const QString& command) { return clsActions::TakesCommand(this, command); });
        ToggleMainState(bZYLMainWithSpace ? 3 : m_connected ? 2 : 1);
        Report(QStringLiteral("STS_TOOLBARS_LOADED"));
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CreateToolBar"));
    }
}

// Empties the temporary folder except the two log switches ("zyltrace.log", "zyl.log"): the
// original deleted every file, which switched the user's logging off at every start.
void MainFrame::ClearTempFiles() {
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR"));
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
        return;
    }
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isLogSwitch(file.fileName())) continue;
        if (!QFile::remove(file.absoluteFilePath()))
            zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ClearTempFiles", QStringLiteral("deleting ") + file.fileName());
    }
}

// A missing or unreadable session-flags file is written fresh (root ZYL with Client and
// Admin, both "0") before the flag is set: the original did nothing then, so a connection
// this program made was never told to disconnect after a crash.
// A file whose flag holds the value already is not saved again (the save would write the same
// file, synced to the disk; the login sets "1" twice).
void MainFrame::SetPrevSession(const QString& strValue) {
    clsXmlWrapper xml;
    QString errText;
    if (!xml.loadFile(sessionFilePath(), errText) || xml.selectSingleNode(QStringLiteral("ZYL/Client")).isNull()) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:SetPrevSession", QStringLiteral("the old session-flags file: ") + errText);
        QString loadError;
        xml.loadXml(QStringLiteral("<ZYL><Client PrevSession=\"0\"/><Admin PrevSession=\"0\"/></ZYL>"), loadError);
    } else if (xml.selectSingleNode(QStringLiteral("ZYL/Client")).getAttribute(QStringLiteral("PrevSession")) == strValue &&
               !xml.selectSingleNode(QStringLiteral("ZYL/Client")).attributes().getNamedItem(QStringLiteral("PrevSession")).isNull()) {
        return;
    }
    zyl::XmlNode client = xml.selectSingleNode(QStringLiteral("ZYL/Client"));
    client.setAttribute(QStringLiteral("PrevSession"), strValue);
    xml.saveFile(sessionFilePath());
}

bool MainFrame::GetPrevSession() {
    clsXmlWrapper xml;
    QString errText;
    if (!xml.loadFile(sessionFilePath(), errText)) return false;
    const zyl::XmlNode client = xml.selectSingleNode(QStringLiteral("ZYL/Client"));
    return !client.isNull() && client.getAttribute(QStringLiteral("PrevSession")) == QLatin1String("1");
}

// The administrative console is found by its bus name "zyl.AdminConsole" (docs/ARCHITECTURE.md):
// on Linux one program cannot list another's windows by title.
// The file is saved when a flag was cleared: saving it unchanged would write the same file,
// synced to the disk, at every start.
void MainFrame::CheckPrevSession(clsConnWrapper2& conn) {
    clsXmlWrapper xml;
    QString errText;
    if (!xml.loadFile(sessionFilePath(), errText)) return;  // nothing to write back over a broken file
    bool changed = false;
    zyl::XmlNode client = xml.selectSingleNode(QStringLiteral("ZYL/Client"));
    if (!client.isNull() && client.getAttribute(QStringLiteral("PrevSession")) == QLatin1String("1")) {
        conn.Disconnect(kAppCode, false);
        client.setAttribute(QStringLiteral("PrevSession"), QStringLiteral("0"));
        changed = true;
    }
    // The console is looked for only when its flag is set (the look has no effect of its own;
    // it is a call across the bus that every start would otherwise wait for).
    const auto consoleRuns = [] {
        zyl::RemoteBus& bus = zyl::RemoteBus::instance();
        return bus.isConnected() && bus.nameHasOwner(QStringLiteral("zyl.AdminConsole"));
    };
    zyl::XmlNode admin = xml.selectSingleNode(QStringLiteral("ZYL/Admin"));
    if (!admin.isNull() && admin.getAttribute(QStringLiteral("PrevSession")) == QLatin1String("1") && !consoleRuns()) {
        conn.Disconnect(kAppCode, false);
        admin.setAttribute(QStringLiteral("PrevSession"), QStringLiteral("0"));
        changed = true;
    }
    if (changed) xml.saveFile(sessionFilePath());
}

void MainFrame::ReadConnectionDetails(clsConnWrapper2& conn) {
    m_connectionDetails = conn.ConnectionDetails();
    RefreshConnectionDetails(conn);
    if (!zyl::IsArray(m_connectionDetails)) return;
    m_serverNameInfo = conn.ConfigDetails(QStringLiteral("ServerName"));
    if (m_statusBar) m_statusBar->FillStatusDetails(QStringLiteral("keyServerName"), m_serverNameInfo, false);
    m_connectionLost = false;
    ToggleMainState(2);
    Start::milestone("commands of the connected state set");
    m_connected = true;
    zyl::ServerReach::instance().setLossToldByProgram(m_connected);
    try {
        RefreshApplicationBar();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ReadConnectionDetails", QStringLiteral("refreshing the application bar"), error);
    }
    Start::milestone("application bar refreshed");
    // The commands are in state 2 since the start of this member: switching them again would
    // make the add-in manager a second time and read every add-in file again (one login).
    updateStatusBar(false);
    Start::milestone("status bar updated");
    if (m_statusBar) m_statusBar->RefreshStatusBar();
}

void MainFrame::RefreshConnectionDetails(clsConnWrapper2& conn) {
    const QVariant details = conn.ConnectionDetails();
    if (!zyl::IsArray(details)) return;
    const zyl::VbArray array = zyl::toArray(details);
    modGlobals::SessionValues& session = modGlobals::Session();
    for (int i = array.lbound(2); i <= array.ubound(2); ++i) {
        const QString name = zyl::vbText(array.at(0, i));
        const QString value = zyl::vbText(array.at(1, i));
        if (name == QLatin1String("USER_NAME")) session.userName = value;
        else if (name == QLatin1String("USER_TYPE")) session.userType = value;
        else if (name == QLatin1String("PROJECT_ID")) session.projectId = value;
        else if (name == QLatin1String("PROJECT_NAME"))
            session.projectName = value.trimmed().isEmpty() ? clsWorkspaceMgr::resText(QStringLiteral("LBL_ALL_PROJECTS")) : value;
        else if (name == QLatin1String("CONNECTION_NAME")) session.connectionName = value;
        else if (name == QLatin1String("SITE")) session.site = value;
    }
}

void MainFrame::updateUserViesList() {
    try {
        zyl::createObjectAs<IViewType>(QStringLiteral("zylviewtype.clsview"))->updateUserViewsList();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:updateUserViesList"));
    }
}

void MainFrame::ShowConnect() {
    // After the server stopped answering, Connect takes the session up again (or logs in again
    // when the server no longer knows it) and keeps the open workspaces and their Host: the
    // full connection below would make a new Host under them.
    if (m_connectionLost) {
        try {
            if (!regainConnection(true)) offerToConnectAgain(m_lostReason);
        } catch (const zyl::VbError& error) {
            ModGeneral::ShowErrorBox(error, QStringLiteral("MainFrame:ShowConnect"), QString(), zyl::vb::Information);
        }
        return;
    }
    std::unique_ptr<clsConnWrapper2> conn;
    try {
        modGlobals::Session() = {};
        Report(QStringLiteral("STS_SHOW_CONNECT"));
        if (m_mainWindow) m_mainWindow->setEnabled(false);
        ModGeneral::SetMousePointer(0);
        conn = std::make_unique<clsConnWrapper2>();
        setConnHost(*conn);
        bool ok = false;
        if (zyl::CBool(zyl::objectAs<IConnect>(conn->Connection())->isConnected(QString()))) {
            ok = conn->SubscribeToConnection(kAppCode);
        } else {
            conn->setchkForUpdates(true);
            ok = conn->Connect(kAppCode, QStringLiteral("ZYL"), QStringLiteral("6.2.1"), QString(), QString(), QString(),
                               QString(), false, QString());
        }
        // An out-of-date client starts the update tool; the program then closes: a new
        // workspace manager becomes the program-wide one and the main window unloads, which
        // shuts down through CloseMainFrame (directly when there is no main window).
        if (conn->lastResult() == QLatin1String("INSTALL_UPDATES")) {
            bool updating = false;
            getLatestClientVersion(updating);
            if (updating) {
                auto manager = std::make_unique<clsWorkspaceMgr>();
                manager->setMainFrame(this);
                modGlobals::SetWorkspacesMgr(manager.get());
                m_ownWorkspacesMgr = std::move(manager);
                m_closedForUpdate = true;
                ModGeneral::SetMousePointer(0);
                if (m_mainWindow) {
                    m_mainWindow->setEnabled(true);
                    m_mainWindow->close();
                } else {
                    CloseMainFrame();
                }
                return;
            }
        }
        if (ok) {
            Start::milestone("login answered");
            // The commands' states and the host services read the server preferences the login
            // just fetched.
            ModUserFiles::CheckLoginDownloads();
            if (zyl::CBool(zyl::objectAs<IConnect>(conn->Connection())->isConnected(kAppCode))) SetPrevSession(QStringLiteral("1"));
            QCoreApplication::processEvents();
            Start::milestone("session marked");
            ReadConnectionDetails(*conn);
            Start::milestone("connection details read");
            m_host = std::make_shared<clsHostServices>();
            m_host->InitRequest();
            Start::milestone("host services made");
            m_host->GetPreferences();
            Start::milestone("preferences read");
            updateUserViesList();
            Start::milestone("user views listed");
            if (clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull())
                manager->setHostServices(m_host.get());
        }
        m_connected = ok && m_connected;
        zyl::ServerReach::instance().setLossToldByProgram(m_connected);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowErrorBox(error, QStringLiteral("MainFrame:ShowConnect"), QString(), zyl::vb::Information);
    }
    ModGeneral::SetMousePointer(0);
    if (m_mainWindow) m_mainWindow->setEnabled(true);
}

bool MainFrame::Disconnect() {
    ModGeneral::SetMousePointer(11);
    Report(QStringLiteral("STS_DICONNECT"));
    if (auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr())) {
        if (!manager->CloseAllWorkspaces()) {
            Report(QStringLiteral("STS_IDLE"));
            ModGeneral::SetMousePointer(0);
            return false;
        }
        manager->CleanUpEditedFiles();
    }
    if (!unloadQueryManager()) {
        Report(QStringLiteral("STS_IDLE"));
        ModGeneral::SetMousePointer(0);
        return false;
    }
    StopTaskCountTimer();
    closeTaskList();
    try {
        if (m_addinManager) m_addinManager->CloseAddins();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:Disconnect", QStringLiteral("closing the add-ins"), error);
    }
    try {
        clsConnWrapper2 conn;
        setConnHost(conn);
        if (!zyl::CBool(zyl::objectAs<IConnect>(conn.Connection())->isConnected(kAppCode))) {
            ModGeneral::SetMousePointer(0);
            return true;
        }
        if (!closeConnection(conn)) {
            Report(QStringLiteral("STS_IDLE"));
            ModGeneral::SetMousePointer(0);
            return false;
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:Disconnect", QStringLiteral("the connection component"), error);
    }
    m_stencilBarShown = false;
    m_connectionDetails = QVariant();
    if (m_statusBar) m_statusBar->ClearPanels();
    m_connectionLost = false;
    ToggleMainState(1);
    m_connected = false;
    zyl::ServerReach::instance().setLossToldByProgram(m_connected);
    CloseStencilBar();
    Report(QStringLiteral("STS_IDLE"));
    ModGeneral::SetMousePointer(0);
    return true;
}

// The component is told to disconnect whatever the session-flags file says: the original did
// so only when the file's ZYL/Client flag read "1", so with the file missing or unreadable (or
// the flag reset by another program) the connection stayed open while Disconnect answered
// True and the commands switched to the disconnected state. A component that refuses (False)
// or fails is reported in the critical-error box and the connection counts as open.
bool MainFrame::closeConnection(clsConnWrapper2& conn) {
    try {
        if (!conn.Disconnect(kAppCode, false))
            throw zyl::VbError(zyl::err::UserError, clsWorkspaceMgr::resText(QStringLiteral("MSG_ZYL_DISCONNECT_FAILED")));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("MainFrame:Disconnect"));
        return false;
    }
    ClearCustomClipboard();
    try {
        SetPrevSession(QStringLiteral("0"));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:Disconnect", QStringLiteral("resetting the session flag"), error);
    }
    return true;
}

void MainFrame::writeSettingsOnClose() {
    auto settings = std::make_unique<clsXmlWrapper>();
    QString errText;
    if (!settings->loadFile(settingsFilePath(), errText)) throw zyl::VbError(zyl::err::FileNotFound, errText);
    const QSize normal = m_mainWindow ? m_mainWindow->normalSize() : QSize();
    setNodeText(*settings, "FORM_WIDTH", QString::number(qint16(std::min(32767, normal.width() * 15))));
    setNodeText(*settings, "FORM_HEIGHT", QString::number(qint16(std::min(32767, normal.height() * 15))));
    int state = 0;
    if (m_mainWindow) state = m_mainWindow->isMaximized() ? 2 : m_mainWindow->isMinimized() ? 1 : 0;
    setNodeText(*settings, "FORM_STATE", QString::number(state));
    setNodeText(*settings, "VISIBLE_APPLICATION_BAR", boolText(m_appBarVisible));
    setNodeText(*settings, "VISIBLE_STATUS_BAR", boolText(m_statusBarVisible));
    settings->saveFile(settingsFilePath());
    m_settings = std::move(settings);
}

// An error before every workspace is closed is reported and keeps the program open (False),
// 440 included: the original counted 440 as success at any point, which could end the program
// with a workspace still open. After the workspaces are closed, an outside component's 440 is
// reported and the close goes on.
bool MainFrame::CloseMainFrame() {
    bool result = false;
    bool workspacesClosed = false;
    try {
        auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr());
        if (!manager) return true;
        if (!manager->CloseAllWorkspaces()) {
            ModGeneral::SetMousePointer(0);
        } else {
            workspacesClosed = true;
            CloseHelpFile();
            StopTaskCountTimer();
            closeTaskList();
            m_splash = zyl::createObjectAs<ISplash>(QStringLiteral("zylsplash.ISplash"));
            m_splash->showCloseSplash();
            releaseWorkspacesMgr();
            if (Disconnect()) {
                CloseStencilBar();
                RemoveFileFromTempFolder();
                writeSettingsOnClose();
                m_statusBar.reset();
                m_objReport.reset();
                result = true;
            }
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CloseMainFrame"));
        result = workspacesClosed && error.number() == 440;
    }
    hideSplash(false);
    return result;
}

bool MainFrame::CloseAll() {
    bool workspacesClosed = false;
    try {
        if (auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr())) {
            if (!manager->CloseAllWorkspaces()) {
                ModGeneral::SetMousePointer(0);
                return false;
            }
        }
        workspacesClosed = true;
        if (!unloadQueryManager()) return false;
        if (m_addinManager) m_addinManager->CloseAddins();
        StopTaskCountTimer();
        closeTaskList();
        return true;
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CloseAll"));
        return workspacesClosed && error.number() == 440;
    }
}

void MainFrame::CloseStencilBar() {
    if (m_mainWindow) m_mainWindow->picAppBar()->setVisible(false);
}

QString MainFrame::StencilBarWidth() const {
    if (m_settings) {
        const zyl::XmlNode node = m_settings->selectSingleNode(QStringLiteral("//STENCILBAR_WIDTH"));
        if (!node.isNull() && !node.text().isEmpty()) return node.text();
    }
    return QStringLiteral("1400");
}

// ---- Commands -------------------------------------------------------------------------

// The command key comes from the command-bar file: it reaches the controller's member through
// the dispatch of names from data (clsActions), which calls only the commands the class
// marks (its "zylActions" class information). A key it does not mark fails as a member that
// is not there (438), as before.
bool MainFrame::CmdManagerClick(const QString& CommandKey) {
    if (CommandKey.isEmpty()) return false;
    try {
        if (CommandKey == QLatin1String("CloseMainFrame")) return CloseMainFrame();
        if (!clsActions::IsInternalAction(this, CommandKey))
            throw zyl::VbError(zyl::err::MemberNotSupported, QStringLiteral("Object doesn't support this property or method"));
        clsActions::CallAction(this, CommandKey);
        return true;
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CmdManagerClick"));
        return false;
    }
}

void MainFrame::WindowsHorizontally() {
    if (!m_mainWindow) return;
    QMdiArea* mdi = m_mainWindow->mdiArea();
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    if (windows.isEmpty()) return;
    const int height = mdi->viewport()->height() / int(windows.size());
    int top = 0;
    for (QMdiSubWindow* window : windows) {
        window->showNormal();
        window->setGeometry(0, top, mdi->viewport()->width(), height);
        top += height;
    }
    Report(QStringLiteral("STS_IDLE"));
}

void MainFrame::WindowsVertically() {
    if (!m_mainWindow) return;
    QMdiArea* mdi = m_mainWindow->mdiArea();
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    if (windows.isEmpty()) return;
    const int width = mdi->viewport()->width() / int(windows.size());
    int left = 0;
    for (QMdiSubWindow* window : windows) {
        window->showNormal();
        window->setGeometry(left, 0, width, mdi->viewport()->height());
        left += width;
    }
    Report(QStringLiteral("STS_IDLE"));
}

// Each window in the normal state at three quarters of the area, a step down and right of the
// one before (as a new window opens), the active one in front. The area's own cascade sizes a
// window by its content's size hint: a workspace's widgets have none, and the windows shrank
// to their title bars.
void MainFrame::WindowsCascade() {
    if (!m_mainWindow) return;
    QMdiArea* mdi = m_mainWindow->mdiArea();
    QList<QMdiSubWindow*> windows = mdi->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* active = mdi->activeSubWindow();
    if (active && windows.removeOne(active)) windows.append(active);
    const QSize room = mdi->viewport()->size();
    const QSize size(std::max(room.width() * 3 / 4, 400), std::max(room.height() * 3 / 4, 300));
    int step = 0;
    for (QMdiSubWindow* window : std::as_const(windows)) {
        window->showNormal();
        const int offset = 24 * (step++ % 6);
        window->setGeometry(offset, offset, size.width(), size.height());
        window->raise();
    }
    if (active) mdi->setActiveSubWindow(active);
    Report(QStringLiteral("STS_IDLE"));
}

void MainFrame::ShowAbout() {
    try {
        zyl::createObjectAs<IAbout>(QStringLiteral("zylsplash.IclsAboutHalvix"))
            ->ShowAbout(modEnvironment::GetFolderPath(QStringLiteral("HELP_DIR")) + QStringLiteral("txtDisclaimer.txt"));
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowAbout"));
    }
}

void MainFrame::ShowTechnicalSupport() {
    try {
        zyl::createObjectAs<IAbout>(QStringLiteral("zylsplash.IclsAboutHalvix"))->ShowTech();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ShowTechnicalSupport"));
    }
}

FrmMain* MainFrame::mainWindow() const { return m_mainWindow; }

namespace {
QObject* activeSpace() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    if (!manager) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    QObject* space = manager->ActiveSpace();
    if (!space) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    return space;
}
}  // namespace

void MainFrame::SaveSpaceData() { zyl::CallByName(activeSpace(), QStringLiteral("SaveSpaceData")); }

void MainFrame::SetNewSpaceParameters(bool bSave, const QString& strSpacePath) {
    zyl::CallByName(activeSpace(), QStringLiteral("SetNewSpaceParameters"), {bSave, strSpacePath});
}

// The trace log and the exchange log are spared: the original emptied the folder whole.
void MainFrame::RemoveFileFromTempFolder() {
    try {
        ClearTempFiles();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:RemoveFileFromTempFolder"));
    }
}

void MainFrame::TruncateLongString(const QString& LongString, qint32 WIDTH, QString& strTruncated) {
    if (LongString.isEmpty()) return;
    const int n = zyl::CInt(double(WIDTH) / 120.0);
    strTruncated = LongString.size() > n + 5 ? LongString.left(std::max(0, n - 3)) + QStringLiteral("...") : LongString;
}

QString MainFrame::GetStringWithoutConnect() { return clsWorkspaceMgr::resText(QStringLiteral("STR_WITHOUT_CONNECTION")); }

void MainFrame::ClearCustomClipboard() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

bool MainFrame::ClearCache() {
    const QDir dir(modEnvironment::GetFolderPath(QStringLiteral("CACHE_DIR")));
    bool ok = true;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::remove(file.absoluteFilePath())) ok = false;
    return ok;
}

void MainFrame::CloseAllWorkspaces() {
    try {
        if (auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr())) manager->CloseAllWorkspaces();
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CloseAllWorkspaces"));
    }
}

void MainFrame::SaveAll() {
    if (auto* manager = qobject_cast<clsWorkspaceMgr*>(modGlobals::WorkspacesMgr())) manager->SaveAllWorkspaces();
}

void MainFrame::CloseWorkSpace() {
    try {
        Report(QStringLiteral("STS_CLOSE_SPACE"));
        zyl::workspaceControl(activeSpace()).CloseWorkspace();
        ModGeneral::SetMousePointer(11);
        ToggleMainState(4);
        Report(QStringLiteral("STS_IDLE"));
        ModGeneral::SetMousePointer(0);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CloseWorkSpace"));
    }
}
