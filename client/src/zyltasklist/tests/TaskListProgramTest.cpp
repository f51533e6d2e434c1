// The public class: in this process (the loaded flag, the engine's lifetime, the trace
// entries, arguments omitted by name) and as the real task-list program on the session bus,
// driven by this test as the main program would drive it.

#include "Automation.h"
#include "Dispatch.h"
#include "IclsTaskList.h"
#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "Variant.h"
#include "clsTaskList.h"
#include "clsTimer.h"
#include "modLog.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteObject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

using namespace tasklisttest;

namespace {

// Runs the event loop between checks, because signals from the bus reach the test only while
// events are processed. The condition is asked once more at the end, so one that comes true in the
// last round still counts, and a timeout shows up as false rather than as a hang.
bool waitForProgramCondition(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Members are built before SetUp and destroyed after the test body, so the settings file is saved
// before a test can touch it and put back even when an assertion ends the test early.
class TaskListPublicClass : public ::testing::Test {
protected:
    void SetUp() override { reseed(); }
    zyltest::ScriptedDialogsScope m_dialogs;
    SettingsFileScope m_settings;
};

// The file is deleted before the object exists, so load finds no settings. The members must then
// do nothing visible: no codes, a count of 0, an empty project and no loaded window.
TEST_F(TaskListPublicClass, WithoutSettingsEveryMemberIsSilent) {
    m_settings.remove();
    IclsTaskList list;
    EXPECT_FALSE(list.isFormLoaded()) << "before load";
    EXPECT_EQ(list.hWnd(), 0);
    list.load();
    QList<qint32> codes;
    // Connected after load, so the list holds only codes raised by the three calls below.
    QObject::connect(&list, &IclsTaskList::IPrograssEvent, [&codes](qint32 c) { codes << c; });
    list.Refresh();
    list.AcceptTask("20", "EO-1", "R-ECO");
    list.RemoveAll();
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_EQ(list.TasksCount(), 0);
    EXPECT_EQ(list.TaskProject(), "");
    EXPECT_FALSE(list.isFormLoaded());
}

// The unique_ptr lets the test end the public object at a chosen point, and the QPointers turn
// null when their objects are deleted, which makes the lifetimes observable.
TEST_F(TaskListPublicClass, ASecondLoadAndTheEndReleaseTheEngine) {
    auto list = std::make_unique<IclsTaskList>();
    list->load();
    QPointer<clsTaskList> first = list->engine();
    ASSERT_TRUE(first);
    list->load();
    // Either outcome is accepted: the old engine is already deleted, or it still exists but is
    // released and has no refresh timer left.
    EXPECT_TRUE(first.isNull() || first->isReleased()) << "the first engine's timers stop";
    EXPECT_EQ(first ? first->RefreshTimer() : nullptr, nullptr);
    QPointer<clsTimer> timer = list->engine()->RefreshTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->Enabled());
    list.reset();
    EXPECT_TRUE(timer.isNull()) << "no timer outlives the public object";

    // After CloseMe the object itself is still usable, and its queries answer with the same values
    // as before a load.
    IclsTaskList closed;
    closed.load();
    closed.CloseMe();
    EXPECT_FALSE(closed.isFormLoaded());
    EXPECT_EQ(closed.hWnd(), 0);
    EXPECT_EQ(closed.TasksCount(), 0);
}

// The relay is declared before the list, so the communication defaults point at it before the
// engine loads and it is destroyed only after the list.
TEST_F(TaskListPublicClass, MembersByNameWithAnOmittedDescriptionAndTheTrace) {
    const QString trace = modLog::GetTraceFilePath();
    // Emptied first, so the entries found at the end come from this test.
    zyltest::writeFile(trace, QByteArray());
    RequestRelay relay;
    IclsTaskList list;
    zyl::CallByName(&list, "load");
    zyl::CallByName(&list, "visible", {true});
    zyl::CallByName(&list, "Refresh");
    EXPECT_EQ(zyl::CallByName(&list, "TasksCount").toInt(), 1);
    zyl::CallByName(&list, "AcceptTask", {"20", "EO-1", "R-ECO"});
    // Drops the requests of the load, the refresh and the acceptance, so the search for StepReject
    // covers only what follows.
    relay.clear();
    // Only four arguments are passed and the description is left out; it must reach the server as
    // an empty element, not as a missing one.
    zyl::CallByName(&list, "RejectTask", {"20", "EO-1", "R-ECO", "anna"});
    // The window's detail tabs send queries of their own meanwhile.
    const int reject = int(relay.methods().indexOf("StepReject"));
    ASSERT_GE(reject, 0);
    EXPECT_EQ(relay.fragment(reject, "PARAMS"), "<PARAMS><ACTIVITY_DESCRIPTION></ACTIVITY_DESCRIPTION></PARAMS>");
    EXPECT_EQ(zyl::GetProperty(&list, "isFormLoaded").toBool(), true) << "Visible(True) loaded the window";
    EXPECT_NE(zyl::GetProperty(&list, "hWnd").toInt(), 0);

    const QByteArray lines = zyltest::readFile(trace);
    QFile::remove(trace);
    EXPECT_TRUE(lines.contains("start tasklist load")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("End tasklist load")) << lines.toStdString();
}

// The real program on the session bus.
class TaskListProgram : public ::testing::Test {
protected:
    // The skip leaves SetUp at once and the test body does not run, so without a session bus
    // nothing is reseeded or registered.
    void SetUp() override {
        if (!zyl::RemoteBus::instance().isConnected()) GTEST_SKIP() << "no session bus";
        reseed();
        zyl::registerRemoteComponent(IclsTaskList::progId(),
                                     zyl::RemoteComponent{IclsTaskList::busName(), QStringLiteral(ZYLTASKLIST_PROGRAM),
                                                          {QStringLiteral("--max-idle-seconds"), QStringLiteral("20")},
                                                          20000});
    }
    // A new task-list object of the program, its progress codes recorded.
    std::shared_ptr<QObject> create(QList<qint32>& codes) {
        // The recorder keeps a reference to the caller's list, so that list must outlive the
        // returned object; the test declares it first for this reason. A failed cast is only
        // recorded here, hence the null check before connecting.
        std::shared_ptr<QObject> object = zyl::CreateObject(IclsTaskList::progId());
        auto* proxy = qobject_cast<zyl::RemoteObject*>(object.get());
        EXPECT_NE(proxy, nullptr);
        if (proxy)
            QObject::connect(proxy, &zyl::RemoteObject::Event, proxy,
                             [&codes](const QString& name, const QVariantList& values) {
                                 // The empty check comes before first(), which must not be called
                                 // on an empty list.
                                 if (name == QLatin1String("IPrograssEvent") && !values.isEmpty()) codes << values.first().toInt();
                             });
        return object;
    }
};

// Each step clears the codes, makes one call, waits for a sign of its end and then compares the
// whole sequence, so a missing, extra or reordered code fails.
TEST_F(TaskListProgram, TheMainProgramListsBensTasksOverTheBus) {
    QList<qint32> codes;
    std::shared_ptr<QObject> list = create(codes);
    ASSERT_TRUE(list);
    EXPECT_EQ(zyl::GetProperty(list.get(), "isFormLoaded").toBool(), false) << "before load";
    EXPECT_EQ(zyl::GetProperty(list.get(), "hWnd").toInt(), 0);
    EXPECT_EQ(zyl::CallByName(list.get(), "TasksCount").toInt(), 0);
    zyl::CallByName(list.get(), "load");
    zyl::CallByName(list.get(), "Refresh");
    // 47 is the last code expected from load and Refresh, so waiting for it lets the earlier ones
    // arrive before the comparison.
    EXPECT_TRUE(waitForProgramCondition([&] { return codes.contains(47); }));
    EXPECT_EQ(codes, (QList<qint32>{33, 32, 3, 47}));
    EXPECT_EQ(zyl::CallByName(list.get(), "TasksCount").toInt(), 1);

    codes.clear();
    zyl::CallByName(list.get(), "RefreshTask", {"20", "EO-1", "R-ECO"});
    // Waits by count, since five codes are expected and the comparison below then checks their
    // order.
    EXPECT_TRUE(waitForProgramCondition([&] { return codes.size() >= 5; }));
    EXPECT_EQ(codes, (QList<qint32>{43, 1, 2, 44, 31}));

    codes.clear();
    zyl::CallByName(list.get(), "AcceptTask", {"20", "EO-1", "R-ECO"});
    EXPECT_TRUE(waitForProgramCondition([&] { return codes.contains(46); }));
    // The five codes of RefreshTask appear again inside this sequence, after 1, 2, 16 and before
    // the closing 46.
    EXPECT_EQ(codes, (QList<qint32>{1, 2, 16, 43, 1, 2, 44, 31, 46}));

    zyl::CallByName(list.get(), "CloseMe");
    EXPECT_EQ(zyl::CallByName(list.get(), "TasksCount").toInt(), 0);
    // No value is checked; the call only has to return without an exception after CloseMe.
    zyl::CallByName(list.get(), "BringToFront");
}

}  // namespace
