// MainFrame: the status bar, its toggle and the task count in its "keyTask" panel.

#include "MainFrame.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"
#include "StatusBarPanel.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsTimer.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "IComm.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QDir>
#include <QStatusBar>

#include <limits>

namespace {

// The task list's settings file in the settings folder, found without regard to case (the
// file ships as "zylTaskList.xml").
QString taskListSettingsPath() {
    const QDir folder(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")));
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(QLatin1String("zyltasklist.xml"), Qt::CaseInsensitive) == 0) return folder.filePath(name);
    return folder.filePath(QStringLiteral("zylTaskList.xml"));
}

void setStatusCheck(QObject* toolBars, const char* key, qint16 state) {
    ModGeneral::SetToolsChecked(toolBars, QString::fromLatin1(key), state);
}

}  // namespace

void MainFrame::CreateStatusBar() {
    try {
        if (m_statusBarVisible) {
            m_statusBarCreated = true;
            if (!m_statusBar) {
                QStatusBar* bar = m_mainWindow ? m_mainWindow->statusBar() : nullptr;
                m_statusBar = std::make_unique<StatusBar>(bar, this);
                if (m_mainWindow)
                    connect(m_statusBar.get(), &StatusBar::PanelDblClick, m_mainWindow.data(), &FrmMain::onStatusPanelDblClick);
            }
            if (m_mainWindow) m_mainWindow->statusBar()->setVisible(true);
            // The check mark follows the bar from the start: the command-bar file builds the
            // command unchecked, and only the "off" branch below used to set its mark, so the
            // menu showed the shown bar as switched off. Without built menus there is no mark.
            try {
                if (m_toolBars) setStatusCheck(m_toolBars, "ID_Status_Bar", 3);
            } catch (const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:CreateStatusBar", QStringLiteral("the check mark of the status bar"), error);
            }
            try {
                m_statusBar->InitStatusBar();
            } catch (const zyl::VbError&) {
                // A panel file that cannot be used builds no status bar: nothing later tries
                // to fill it (and reports the same fault again) until it is built anew.
                m_statusBar.reset();
                throw;
            }
            if (!m_taskCountTimer) InitTaskCountTimer();
        } else {
            if (m_mainWindow) m_mainWindow->statusBar()->setVisible(false);
            setStatusCheck(m_toolBars, "ID_Status_Bar", 1);
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:CreateStatusBar"));
    }
}

void MainFrame::updateStatusBar(bool setCommandStates) {
    try {
        if (!m_statusBar) return;
        m_statusBar->ShowConnectionDetails(m_connectionDetails, m_serverNameInfo);
        RefreshTaskCount();
        if (setCommandStates) ToggleMainState(2);
        ModGeneral::SetMousePointer(0);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:UpdateStatuseBar"));
        if (m_mainWindow) m_mainWindow->setEnabled(true);
        ModGeneral::SetMousePointer(0);
    }
}

void MainFrame::VisibleStatusBar1() {
    if (m_statusBarVisible) {
        if (m_mainWindow) m_mainWindow->statusBar()->setVisible(false);
        m_statusBarVisible = false;
        setStatusCheck(m_toolBars, "ID_Status_Bar", 1);
        if (m_taskCountTimer) m_taskCountTimer->setEnabled(false);
    } else {
        if (m_mainWindow) m_mainWindow->statusBar()->setVisible(true);
        m_statusBarVisible = true;
        setStatusCheck(m_toolBars, "ID_Status_Bar", 3);
        RefreshStatusBar1();
        if (!m_taskCountTimer) InitTaskCountTimer();
        m_taskCountTimer->setEnabled(m_taskCountTimer->Interval() != 0);
    }
}

void MainFrame::RefreshStatusBar1() {
    if (!m_statusBarVisible) return;
    if (!m_statusBarCreated) CreateStatusBar();
    UpdateStatuseBar();
}

// The interval is the seconds times 1000 in 32-bit arithmetic: more than 2147483 seconds is an
// overflow (6). The timer exists, disabled, before anything can fail.
void MainFrame::InitTaskCountTimer() {
    m_taskCountTimer = std::make_unique<clsTimer>();
    connect(m_taskCountTimer.get(), &clsTimer::Timer, this, &MainFrame::RefreshTaskCount);
    clsXmlWrapper xml;
    QString errText;
    const QString path = taskListSettingsPath();
    if (!xml.loadFile(path, errText))
        throw zyl::VbError(zyl::err::FileNotFound, QStringLiteral("The task list's settings cannot be read from %1: %2").arg(path, errText));
    const zyl::XmlNode every = xml.selectSingleNode(QStringLiteral("//REFRESH_LIST_EVERY"));
    if (every.isNull()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("%1 has no REFRESH_LIST_EVERY").arg(path));
    const qint64 seconds = zyl::CLng(every.getAttribute(QStringLiteral("Interval")));
    const qint64 milliseconds = seconds * 1000;
    if (milliseconds > std::numeric_limits<qint32>::max() || milliseconds < std::numeric_limits<qint32>::min())
        throw zyl::VbError(zyl::err::Overflow, QStringLiteral("Overflow: a task-count interval of %1 seconds").arg(seconds));
    m_taskCountTimer->setInterval(qint32(milliseconds));
    m_taskCountTimer->setEnabled(milliseconds != 0);
}

void MainFrame::StopTaskCountTimer() {
    if (!m_taskCountTimer) return;
    m_taskCountTimer->setEnabled(false);
    m_taskCountTimer.reset();
}

// An answer with any code but "OK" and "WARNING" ("ERROR", "FAILED", an unknown code) leaves
// the panel's count as it was and puts the server's message into its tool tip, as a failed
// send leaves it: the original showed "0" waiting tasks, which tells the user there is
// nothing to do when the count is merely unknown.
void MainFrame::RefreshTaskCount() {
    try {
        clsRequestWrapper request;
        const QString document = request.buildrequest(QStringLiteral("GetTaskCount"));
        clsCommWrapper2 comm;
        if (!comm.SendRequest2(document)) return;
        const std::shared_ptr<QObject> responseObject = comm.Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        if (!response) return;
        const QString code = response->ResultCode().toUpper();
        if (clsCommWrapper2::IsSuccessCode(code)) {
            auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
            if (!method) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No method response"));
            QString text = method->Xml();
            text.remove(QStringLiteral("<DeResult>")).remove(QStringLiteral("</DeResult>"));
            if (m_statusBar) m_statusBar->FillStatusDetails(QStringLiteral("keyTask"), text, false);
        } else {
            QString message = response->MessageCount() > 0 ? response->MessageText(1) : QString();
            if (message.isEmpty()) {
                auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
                if (method && method->MessageCount() > 0) message = method->MessageText(1);
            }
            if (m_statusBar)
                if (StatusBarPanel* panel = m_statusBar->panel(QStringLiteral("keyTask"))) panel->setToolTipText(message.isEmpty() ? code : message);
        }
        if (m_taskCountTimer && m_taskCountTimer->Interval() > 0) {
            m_taskCountTimer->setEnabled(false);
            m_taskCountTimer->setEnabled(true);
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:RefreshTaskCount", QStringLiteral("the task count"), error);
    }
}
