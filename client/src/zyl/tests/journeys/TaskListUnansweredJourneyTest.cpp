// Journey: another program of anna's desktop holds the task list's bus name "zyl.TaskList" and
// never answers (a task list that hangs, or a program that took the name). Tools > Task List
// says so in one sentence within seconds, and the main window takes her input at once: the File
// menu opens, the pointer is the normal one. Once that program has gone, Task List opens the
// task list as always.
//
// And: anna's own task-list program hangs right after it told her main program of a refresh (the
// main program's answer to that event is still under way). The main window takes her input at
// once, Tools > Task List says within seconds that the task-list program does not answer, and
// once the program goes on, Task List brings its window forward without a box.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FrmMain.h"
#include "MainFrame.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteObject.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

namespace journeys {

namespace {

// Takes every call made to any path of its program and answers none.
class SilentNameHolder : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

const QString kSilentConnection = QStringLiteral("silent-task-list");

}  // namespace

TEST_F(Journey, TaskListWhoseNameAnotherProgramHoldsInSilenceIsToldWithinSeconds) {
    ASSERT_TRUE(startAsAnna());
    hostTaskList();

    step("another program takes the name zyl.TaskList on anna's session bus and answers nothing");
    SilentNameHolder silent;
    {
        QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kSilentConnection);
        ASSERT_TRUE(holder.isConnected());
        ASSERT_TRUE(holder.registerService(QStringLiteral("zyl.TaskList")));
        ASSERT_TRUE(holder.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    }

    step("Tools > Task List: a sentence within seconds, not five minutes of a window that takes nothing");
    expectBox(QStringLiteral("The task list cannot be shown: the program that holds its name zyl.TaskList on the session bus ("));
    QElapsedTimer clock;
    clock.start();
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    EXPECT_LT(clock.elapsed(), 5000) << "the sentence came after " << clock.elapsed() << " ms";
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("did not answer in time"))) << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("critical error"))) << told.first().toStdString();

    step("the main window takes her input: the File menu opens, the pointer is the normal one");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mainWindow()->isEnabled());
    EXPECT_TRUE(openMenu(mainTool({QStringLiteral("File")}))) << "the File menu opens";

    step("that program gone, Task List opens the task list");
    QDBusConnection(kSilentConnection).unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(kSilentConnection);
    ASSERT_TRUE(waitFor([] { return !zyl::RemoteBus::instance().nameHasOwner(QStringLiteral("zyl.TaskList")); }, 5000));
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    EXPECT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
}

TEST_F(Journey, TaskListThatHangsRightAfterItsEventIsToldWithinSeconds) {
    // Her list refreshes itself once an hour (her preference): the one refresh of the journey is
    // the one she asks for, and the program stops after it, not while she works its menu.
    setTaskListRefresh(appDataPath(), 3600);
    ASSERT_TRUE(startAsAnna());
    hostTaskList();

    step("the task list from the main window");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
    const Shown tasks = taskListWindow();
    auto* taskList = qobject_cast<zyl::RemoteObject*>(frame()->taskList());
    ASSERT_NE(taskList, nullptr) << "the task list is an object of its own program";

    step("View > Refresh in the task list, whose program hangs right after it told the main program");
    // The program is stopped as the main program receives the event (after the main program's
    // own handler, which asks the task list for its count): that question stays unanswered.
    bool told = false;
    bool hung = false;
    QElapsedTimer sinceEvent;
    const QMetaObject::Connection hangAfterEvent =
        QObject::connect(taskList, &zyl::RemoteObject::Event, taskList, [&](const QString& name, const QVariantList& values) {
            if (told || name.compare(QLatin1String("IPrograssEvent"), Qt::CaseInsensitive) != 0 || values.value(0).toInt() != 47)
                return;
            told = true;
            sinceEvent.start();
            hung = stopTaskListProgram();
        });
    click(tool(tasks, {QStringLiteral("View"), QStringLiteral("Refresh")}), QStringLiteral("View > Refresh (task list)"));
    ASSERT_TRUE(waitFor([&] { return told; }, 15000)) << "the task list tells the main program of its refresh";
    QObject::disconnect(hangAfterEvent);
    ASSERT_TRUE(hung) << "the task-list program is stopped";

    step("the main window takes her input while its answer to the event waits: the File menu opens");
    EXPECT_TRUE(openMenu(mainTool({QStringLiteral("File")}))) << "the File menu opens";
    EXPECT_LT(sinceEvent.elapsed(), 5000) << "the main window took no input for " << sinceEvent.elapsed() << " ms";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mainWindow()->isEnabled());

    step("Tools > Task List: a sentence within seconds");
    expectBox(QStringLiteral("The task list cannot be shown: the program that holds its name zyl.TaskList on the session bus (zyltasklist"));
    QElapsedTimer clock;
    clock.start();
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    EXPECT_LT(clock.elapsed(), 5000) << "the sentence came after " << clock.elapsed() << " ms";
    const QStringList sentences = boxes();
    ASSERT_EQ(sentences.size(), 1) << sentences.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(sentences.first().contains(QStringLiteral("did not answer in time"))) << sentences.first().toStdString();
    EXPECT_TRUE(openMenu(mainTool({QStringLiteral("File")}))) << "the File menu opens after the sentence";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    step("the task-list program goes on: Task List brings its window forward, without a box");
    continueTaskListProgram();
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    EXPECT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 10000)) << "the task-list window shows";
    EXPECT_EQ(frame()->taskList(), taskList) << "the same task list: a program that was only slow is kept";
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(criticalReports().isEmpty()) << criticalReports().join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
