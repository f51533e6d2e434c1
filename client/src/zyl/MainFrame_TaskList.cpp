// MainFrame: the task list, an object of the task-list program made over the session bus, and
// its progress events.

#include "MainFrame.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteObject.h"

#include <QDir>
#include <QTimer>

namespace {

const QString kTaskListProgId = QStringLiteral("zyltasklist.IclsTaskList");

// The main window's pointer is the hourglass while a task-list command runs.
struct TaskListPointerGuard {
    TaskListPointerGuard() { ModGeneral::SetMainWindowPointer(11); }
    ~TaskListPointerGuard() { ModGeneral::SetMainWindowPointer(0); }
    TaskListPointerGuard(const TaskListPointerGuard&) = delete;
    TaskListPointerGuard& operator=(const TaskListPointerGuard&) = delete;
};

}  // namespace

// The task-list program is started as a program with an argument list (never through a
// shell) when its bus name has no owner.
void MainFrame::registerTaskListProgram(const QString& releaseFolder) {
    zyl::RemoteComponent where;
    where.busName = QStringLiteral("zyl.TaskList");
    where.program = QDir(releaseFolder).filePath(QStringLiteral("zyltasklist"));
    zyl::registerRemoteComponent(kTaskListProgId, where);
}

void MainFrame::createTaskList() {
    m_taskList = zyl::CreateObject(kTaskListProgId);
    QObject* object = m_taskList.get();
    if (auto* remote = qobject_cast<zyl::RemoteObject*>(object)) {
        connect(remote, &zyl::RemoteObject::Event, this, [this](const QString& name, const QVariantList& values) {
            if (name.compare(QLatin1String("IPrograssEvent"), Qt::CaseInsensitive) != 0 || values.isEmpty()) return;
            try {
                onTaskListEvent(zyl::CLng(values.at(0)));
            } catch (const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:m_objTaskList_IPrograssEvent", QStringLiteral("an event code"), error);
            }
        });
    } else if (object->metaObject()->indexOfSignal("IPrograssEvent(qint32)") >= 0) {
        connect(object, SIGNAL(IPrograssEvent(qint32)), this, SLOT(onTaskListEvent(qint32)));
    }
}

void MainFrame::ShowTaskList() {
    TaskListPointerGuard pointer;
    if (!m_taskList) {
        createTaskList();
        zyl::CallByName(m_taskList.get(), QStringLiteral("load"));
        zyl::CallByName(m_taskList.get(), QStringLiteral("Refresh"));
    }
    // One program cannot raise another's window: the task list raises its own.
    if (zyl::CBool(zyl::GetProperty(m_taskList.get(), QStringLiteral("isFormLoaded"))))
        zyl::CallByName(m_taskList.get(), QStringLiteral("BringToFront"));
    else
        zyl::CallByName(m_taskList.get(), QStringLiteral("Visible"), {true});
}

// A load that fails enables the main window again and is reported, and the half-made task
// list is let go: the original left the main window disabled for good.
void MainFrame::loadTaskList() {
    TaskListPointerGuard pointer;
    if (m_taskList) return;
    try {
        createTaskList();
        if (m_mainWindow) m_mainWindow->setEnabled(false);
        zyl::CallByName(m_taskList.get(), QStringLiteral("load"));
        const QString count = zyl::vbText(zyl::CallByName(m_taskList.get(), QStringLiteral("TasksCount")));
        if (m_statusBar) m_statusBar->FillStatusDetails(QStringLiteral("keyTask"), count, false);
    } catch (const zyl::VbError& error) {
        if (m_mainWindow) m_mainWindow->setEnabled(true);
        m_taskList.reset();
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:loadTaskList"));
        return;
    }
    if (m_mainWindow) m_mainWindow->setEnabled(true);
}

void MainFrame::TasksChanged() {
    RefreshTaskCount();
    if (!m_taskList) return;
    try {
        zyl::CallByName(m_taskList.get(), QStringLiteral("Refresh"));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:TasksChanged", QStringLiteral("the task list's refresh"), error);
    }
}

void MainFrame::onTaskListEvent(qint32 ProgEventName) {
    if (!m_taskList) return;
    try {
        switch (ProgEventName) {
        case 47:
            if (m_statusBar)
                m_statusBar->FillStatusDetails(QStringLiteral("keyTask"),
                                               zyl::vbText(zyl::CallByName(m_taskList.get(), QStringLiteral("TasksCount"))), false);
            break;
        case 112: {
            const QString project = zyl::vbText(zyl::CallByName(m_taskList.get(), QStringLiteral("TaskProject")));
            ChangeProject(project);
            ShowTaskList();
            break;
        }
        case 113:
            ChangeProject(QString());
            ShowTaskList();
            break;
        case 114: {
            zyl::CallByName(m_taskList.get(), QStringLiteral("CloseMe"));
            // Let go once the event has returned: the object may be the one raising it.
            std::shared_ptr<QObject> closed = std::move(m_taskList);
            QTimer::singleShot(0, this, [closed] {});
            break;
        }
        default:
            break;
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:m_objTaskList_IPrograssEvent"));
    }
}

void MainFrame::closeTaskList() {
    if (!m_taskList) return;
    std::shared_ptr<QObject> closing = std::move(m_taskList);
    try {
        zyl::CallByName(closing.get(), QStringLiteral("CloseMe"));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:CloseMainFrame", QStringLiteral("closing the task list"), error);
    }
    // Let go once control is back in the event loop: this may run inside the task list's own
    // event (a change of project asked for by the task list closes it).
    QTimer::singleShot(0, this, [closing] {});
}
