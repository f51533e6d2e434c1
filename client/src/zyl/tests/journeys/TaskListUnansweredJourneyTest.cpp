// Journey: another program of anna's desktop holds the task list's bus name "zyl.TaskList" and
// never answers (a task list that hangs, or a program that took the name). Tools > Task List
// says so in one sentence within seconds, and the main window takes her input at once: the File
// menu opens, the pointer is the normal one. Once that program has gone, Task List opens the
// task list as always.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FrmMain.h"
#include "remote/RemoteBus.h"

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

}  // namespace journeys
