// MainFrame: the task list, an object of the task-list program made over the session bus, and
// its progress events.
//
// The task-list program may go at any time: its user closes it (File > Close lets go of its
// object, and the program ends), or it ends or crashes. The controller then holds a proxy whose
// program has left the bus. Such a proxy is let go without a word wherever the controller
// meets it (the proxy knows its program has gone, or a call raises 462), and the next Task List
// starts a new copy of the program; the original showed error 462 there and kept the dead
// object, so that no Task List worked again until the program was restarted.

#include "MainFrame.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "modLog.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteError.h"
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

// The task list's program has gone (or the object was let go): a new object is wanted.
bool taskListGone(const zyl::VbError& error) {
    return error.number() == zyl::err::RemoteServerUnavailable || error.number() == zyl::err::RemoteDisconnected;
}

bool taskListGone(const std::shared_ptr<QObject>& taskList) {
    const auto* remote = qobject_cast<const zyl::RemoteObject*>(taskList.get());
    return remote && (remote->isGone() || remote->isReleased());
}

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

void MainFrame::forgetGoneTaskList() {
    if (!taskListGone(m_taskList)) return;
    modLog::WriteTrace(QStringLiteral("The task-list program has gone; the next Task List starts it again"),
                       QStringLiteral("zyl"), QStringLiteral("MainFrame"), QStringLiteral("ShowTaskList"));
    // Let go once control is back in the event loop: this may run inside the proxy's own event.
    std::shared_ptr<QObject> gone = std::move(m_taskList);
    QTimer::singleShot(0, this, [gone] {});
}

void MainFrame::ShowTaskList() {
    TaskListPointerGuard pointer;
    forgetGoneTaskList();
    try {
        showTaskListWindow();
    } catch (const zyl::VbError& error) {
        // The program ended between the last use and this one (closed, or crashed while the
        // proxy had not heard of it yet): once more with a new copy.
        if (!m_taskList || !taskListGone(error)) throw;
        m_taskList.reset();
        showTaskListWindow();
    }
}

void MainFrame::showTaskListWindow() {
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
    forgetGoneTaskList();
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
    forgetGoneTaskList();
    if (!m_taskList) return;
    try {
        zyl::CallByName(m_taskList.get(), QStringLiteral("Refresh"));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:TasksChanged", QStringLiteral("the task list's refresh"), error);
        forgetGoneTaskList();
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
            // Let go once the event has returned: the object may be the one raising it. Letting
            // go of it ends the task-list program; a program that has ended already needs no
            // CloseMe.
            std::shared_ptr<QObject> closed = std::move(m_taskList);
            QTimer::singleShot(0, this, [closed] {});
            zyl::CallByName(closed.get(), QStringLiteral("CloseMe"));
            break;
        }
        default:
            break;
        }
    } catch (const zyl::VbError& error) {
        if (taskListGone(error)) {
            // The task-list program went while its event was handled: nothing for the user to
            // do; the next Task List starts it again.
            zyl::logSkippedStep(zyl::lcCore(), "MainFrame:m_objTaskList_IPrograssEvent", QStringLiteral("the task list's event"),
                                error);
            forgetGoneTaskList();
            return;
        }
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
