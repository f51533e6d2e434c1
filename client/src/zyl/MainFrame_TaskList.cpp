// MainFrame: the task list, an object of the task-list program made over the session bus, and
// its progress events.
//
// The task-list program may go at any time: its user closes it (File > Close lets go of its
// object, and the program ends), or it ends or crashes. The controller then holds a proxy whose
// program has left the bus. Such a proxy is let go without a word wherever the controller
// meets it (the proxy knows its program has gone, or a call raises 462), and the next Task List
// starts a new copy of the program; the original showed error 462 there and kept the dead
// object, so that no Task List worked again until the program was restarted.
//
// The task-list program may also not answer: it hangs, or another program holds its bus name
// and keeps silent. What the user's Task List and the program's closing ask of it that shows
// nothing over there (creating the object, asking whether its window is loaded, bringing it
// forward, closing it) is given up after a few seconds (zyl::RemoteAnswerTimeout), and the user
// reads in one sentence which program does not answer; the members that may show a box over
// there (load, Visible) wait the bus's call time-out, long enough for a person to answer it.
// The calls that answer the task list's own events (its count, its project, its closing) and the
// refresh after a change of the user's tasks are sent without waiting (zyl::callWithoutWaiting):
// the task list may be busy with its server a while, or hang, and the main window takes input
// meanwhile; what they answer is used when it arrives. The original waited five minutes for any
// of them with the main window taking no input.

#include "MainFrame.h"

#include "FrmMain.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IMainProgram.h"
#include "Logging.h"
#include "ObjectAs.h"
#include "modLog.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteError.h"
#include "remote/RemoteObject.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

namespace {

const QString kTaskListProgId = QStringLiteral("zyltasklist.IclsTaskList");
// The task-list program as registered: its bus name, and the program started when the name has
// no owner.
QString g_taskListBusName = QStringLiteral("zyl.TaskList");
QString g_taskListProgram;

// Calls of the task list's members that show nothing: given up after a few seconds.
struct QuickTaskListCalls : zyl::RemoteTimeoutScope {
    explicit QuickTaskListCalls(const std::shared_ptr<QObject>& taskList)
        : zyl::RemoteTimeoutScope(taskList.get(), zyl::RemoteAnswerTimeout) {}
};

// The main window's pointer is the hourglass while a task-list command runs.
struct TaskListPointerGuard {
    TaskListPointerGuard() { ModGeneral::SetMainWindowPointer(11); }
    ~TaskListPointerGuard() { ModGeneral::SetMainWindowPointer(0); }
    TaskListPointerGuard(const TaskListPointerGuard&) = delete;
    TaskListPointerGuard& operator=(const TaskListPointerGuard&) = delete;
};

// The task list as its interface: its typed proxy for the task-list program's object.
ITaskList& taskListOf(const std::shared_ptr<QObject>& taskList) {
    return *zyl::objectAs<ITaskList>(taskList.get(), QStringLiteral("the task list"));
}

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
// shell) when its bus name has no owner. Making its object shows nothing over there: a program
// holding the name that does not make it within zyl::RemoteAnswerTimeout is given up (the
// default creation time-out of a class of another program).
void MainFrame::registerTaskListProgram(const QString& releaseFolder, const QString& busName) {
    zyl::RemoteComponent where;
    where.busName = busName;
    g_taskListBusName = busName;
    where.program = QDir(releaseFolder).filePath(QStringLiteral("zyltasklist"));
    g_taskListProgram = where.program;
    zyl::registerRemoteComponent(kTaskListProgId, where);
}

// A task list that cannot be reached, told in one sentence instead of the critical-error report
// (whose "Automation error" or time-out number tells the user nothing he can act on): its
// program did not answer in time, or, while the object is made, could not be started or holds
// the name without serving the task list. False for any other error (one the task list raised
// itself), which goes on to the caller.
bool MainFrame::tellTaskListUnreachable(const zyl::VbError& error, bool creating) {
    const qint32 number = error.number();
    const bool unreachable = number == zyl::err::RemoteTimeout ||
                             (creating && (number == zyl::err::CannotCreateObject || number == zyl::err::AutomationError ||
                                           number == zyl::err::RemoteBadData || number == zyl::err::RemoteDisconnected));
    if (!unreachable) return false;
    zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ShowTaskList", QStringLiteral("reaching the task list"), error);
    QString owner;
    if (zyl::RemoteBus::hasInstance() && zyl::RemoteBus::instance().isConnected()) {
        zyl::RemoteBus& bus = zyl::RemoteBus::instance();
        if (bus.nameHasOwner(g_taskListBusName)) {
            const QString program = bus.ownerDescription(g_taskListBusName);
            owner = QStringLiteral("the program that holds its name %1 on the session bus").arg(g_taskListBusName);
            if (!program.isEmpty()) owner += QStringLiteral(" (%1)").arg(program);
        }
    }
    QString sentence;
    if (number == zyl::err::RemoteTimeout)
        sentence = QStringLiteral("The task list cannot be shown: %1 did not answer in time. End that program if it hangs, "
                                  "then choose Task List again.")
                       .arg(owner.isEmpty() ? QStringLiteral("the task-list program") : owner);
    else if (!owner.isEmpty())
        sentence = QStringLiteral("The task list cannot be shown: %1 does not serve the task list.").arg(owner);
    else
        sentence = QStringLiteral("The task list cannot be shown: its program %1 could not be started.")
                       .arg(g_taskListProgram.isEmpty() ? QStringLiteral("zyltasklist") : g_taskListProgram);
    modLog::WriteTrace(sentence, QStringLiteral("zyl"), QStringLiteral("MainFrame"), QStringLiteral("ShowTaskList"));
    zyl::MsgBox(sentence, zyl::vb::OKOnly | zyl::vb::Exclamation, ModGeneral::AppTitle());
    return true;
}

bool MainFrame::createTaskList() {
    try {
        m_taskList = zyl::CreateObject(kTaskListProgId);
    } catch (const zyl::VbError& error) {
        if (!tellTaskListUnreachable(error, true)) throw;
        return false;
    }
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
    return true;
}

void MainFrame::forgetGoneTaskList() {
    if (!taskListGone(m_taskList)) return;
    modLog::WriteTrace(QStringLiteral("The task-list program has gone; the next Task List starts it again"),
                       QStringLiteral("zyl"), QStringLiteral("MainFrame"), QStringLiteral("ShowTaskList"));
    // Let go once control is back in the event loop: this may run inside the proxy's own event.
    std::shared_ptr<QObject> gone = std::move(m_taskList);
    QTimer::singleShot(0, this, [gone] {});
}

// A task list that cannot be reached is said in a sentence (tellTaskListUnreachable); a task
// list whose program does not answer is kept: it may only be slow, and letting go of it would end
// its program and close the window under its user.
void MainFrame::ShowTaskList() {
    TaskListPointerGuard pointer;
    forgetGoneTaskList();
    try {
        try {
            showTaskListWindow();
        } catch (const zyl::VbError& error) {
            // The program ended between the last use and this one (closed, or crashed while the
            // proxy had not heard of it yet): once more with a new copy.
            if (!m_taskList || !taskListGone(error)) throw;
            m_taskList.reset();
            showTaskListWindow();
        }
    } catch (const zyl::VbError& error) {
        if (!tellTaskListUnreachable(error, false)) throw;
    }
}

void MainFrame::showTaskListWindow() {
    if (!m_taskList) {
        if (!createTaskList()) return;
        ITaskList& taskList = taskListOf(m_taskList);
        taskList.load();
        taskList.Refresh();
    }
    // One program cannot raise another's window: the task list raises its own.
    bool loaded = false;
    {
        QuickTaskListCalls quick(m_taskList);
        loaded = taskListOf(m_taskList).isFormLoaded();
        if (loaded) taskListOf(m_taskList).BringToFront();
    }
    if (!loaded) taskListOf(m_taskList).Visible(true);
}

// A load that fails enables the main window again and is reported, and the half-made task
// list is let go: the original left the main window disabled for good.
void MainFrame::loadTaskList() {
    TaskListPointerGuard pointer;
    forgetGoneTaskList();
    if (m_taskList) return;
    try {
        if (!createTaskList()) return;
        if (m_mainWindow) m_mainWindow->setEnabled(false);
        ITaskList& taskList = taskListOf(m_taskList);
        taskList.load();
        const QString count = QString::number(taskList.TasksCount());
        if (m_statusBar) m_statusBar->FillStatusDetails(QStringLiteral("keyTask"), count, false);
    } catch (const zyl::VbError& error) {
        if (m_mainWindow) m_mainWindow->setEnabled(true);
        m_taskList.reset();
        if (!tellTaskListUnreachable(error, false)) ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:loadTaskList"));
        return;
    }
    if (m_mainWindow) m_mainWindow->setEnabled(true);
}

void MainFrame::TasksChanged() {
    RefreshTaskCount();
    forgetGoneTaskList();
    if (!m_taskList) return;
    QPointer<MainFrame> self(this);
    zyl::callWithoutWaiting(m_taskList.get(), QStringLiteral("Refresh"), {}, {}, [self](const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:TasksChanged", QStringLiteral("the task list's refresh"), error);
        if (self) self->forgetGoneTaskList();
    });
}

// An error of a task list's event: a program gone while its event was handled leaves nothing for
// the user to do (the next Task List starts it again); any other is reported.
void MainFrame::taskListEventFailed(const zyl::VbError& error) {
    if (taskListGone(error)) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:m_objTaskList_IPrograssEvent", QStringLiteral("the task list's event"), error);
        forgetGoneTaskList();
        return;
    }
    if (error.number() == zyl::err::RemoteTimeout) {
        // The task list did not answer its own event in the call time-out: it hangs; its window
        // and the next Task List say so.
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:m_objTaskList_IPrograssEvent", QStringLiteral("the task list's event"), error);
        return;
    }
    ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:m_objTaskList_IPrograssEvent"));
}

void MainFrame::onTaskListEvent(qint32 ProgEventName) {
    if (!m_taskList) return;
    QPointer<MainFrame> self(this);
    const auto failed = [self](const zyl::VbError& error) {
        if (self) self->taskListEventFailed(error);
    };
    try {
        switch (ProgEventName) {
        case 47:
            zyl::callWithoutWaiting(
                m_taskList.get(), QStringLiteral("TasksCount"), {},
                [self](const QVariant& count) {
                    if (self && self->m_statusBar) self->m_statusBar->FillStatusDetails(QStringLiteral("keyTask"), zyl::vbText(count), false);
                },
                failed);
            break;
        case 112:
            zyl::callWithoutWaiting(
                m_taskList.get(), QStringLiteral("TaskProject"), {},
                [self](const QVariant& project) {
                    if (!self) return;
                    try {
                        self->ChangeProject(zyl::vbText(project));
                        self->ShowTaskList();
                    } catch (const zyl::VbError& error) {
                        self->taskListEventFailed(error);
                    }
                },
                failed);
            break;
        case 113:
            ChangeProject(QString());
            ShowTaskList();
            break;
        case 114: {
            // Let go once the event has returned: the object may be the one raising it. Letting
            // go of it ends the task-list program (after the CloseMe sent before it); a program
            // that has ended already needs no CloseMe.
            std::shared_ptr<QObject> closed = std::move(m_taskList);
            QTimer::singleShot(0, this, [closed] {});
            zyl::callWithoutWaiting(closed.get(), QStringLiteral("CloseMe"), {}, {}, [](const zyl::VbError& error) {
                zyl::logSkippedStep(zyl::lcCore(), "MainFrame:m_objTaskList_IPrograssEvent", QStringLiteral("closing the task list"),
                                    error);
            });
            break;
        }
        default:
            break;
        }
    } catch (const zyl::VbError& error) {
        taskListEventFailed(error);
    }
}

void MainFrame::closeTaskList() {
    if (!m_taskList) return;
    std::shared_ptr<QObject> closing = std::move(m_taskList);
    try {
        QuickTaskListCalls quick(closing);
        taskListOf(closing).CloseMe();
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:CloseMainFrame", QStringLiteral("closing the task list"), error);
    }
    // Let go once control is back in the event loop: this may run inside the task list's own
    // event (a change of project asked for by the task list closes it).
    QTimer::singleShot(0, this, [closing] {});
}
