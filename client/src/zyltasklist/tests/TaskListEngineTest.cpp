// The engine: settings and timers, the listing, the refresh of one task, the outcome of a
// reply and the end of an engine, against the sample server as ben.

#include "PdmTestServer.h"
#include "TaskListTestSupport.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "clsTaskList.h"
#include "clsTimer.h"
#include "clsXmlWrapper.h"

#include <gtest/gtest.h>

using namespace tasklisttest;

namespace {

// The engine is not a member here: each test creates its own after writing or removing the
// settings file, because load() reads that file.
class TaskListEngine : public ::testing::Test {
protected:
    void SetUp() override { reseed(); }
    zyltest::ScriptedDialogsScope m_dialogs;
    SettingsFileScope m_settings;

    // True if one of the recorded boxes names the place in its details; boxes of other origin do
    // not disturb the search.
    static bool criticalBoxAt(const char* place) {
        for (const auto& r : zyltest::scriptedDialogs().records())
            if (r.details.contains(QString::fromLatin1(place))) return true;
        return false;
    }
};

TEST_F(TaskListEngine, ShippedSettingsArmTheRefreshTimerOnly) {
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    ASSERT_TRUE(engine.RefreshTimer());
    // Intervals are milliseconds here and seconds in the settings file, so 60000 is one minute.
    EXPECT_EQ(engine.RefreshTimer()->Interval(), 60000);
    EXPECT_TRUE(engine.RefreshTimer()->Enabled());
    EXPECT_FALSE(engine.MarkReadTimer()->Enabled()) << "only the window starts the mark-as-read timer";
    EXPECT_FALSE(engine.WordWrap());
    EXPECT_EQ(engine.AreaPercent(), 40);
}

TEST_F(TaskListEngine, IntervalsZeroAndOverflow) {
    // Announces the critical error that the overlong intervals below bring about on purpose.
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsTaskList:GetPrefernces"));
    // The refresh interval is 0, the mark-as-read interval 30 seconds, and word wrap is on.
    m_settings.write(SettingsFileScope::withIntervals("0", "30", "True"));
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    EXPECT_FALSE(engine.RefreshTimer()->Enabled()) << "Interval 0 never refreshes";
    EXPECT_EQ(engine.MarkReadTimer()->Interval(), 30000);
    EXPECT_TRUE(engine.WordWrap());
    engine.Refresh();
    EXPECT_FALSE(engine.RefreshTimer()->Enabled()) << "Refresh does not start it either";

    // Seconds times 1000 must fit in 32 bits with sign. 2147484 gives 2147484000, which is 353
    // above the limit of 2147483647, while 2147483 would still fit. The negative value falls below
    // the lower limit in the same way.
    const struct {
        const char* refresh;
        const char* markRead;
    } tooLong[] = {{"2147484", "5"}, {"5", "2147484"}, {"-2147484", "5"}};
    for (const auto& c : tooLong) {
        zyltest::scriptedDialogs().clear();
        m_settings.write(SettingsFileScope::withIntervals(c.refresh, c.markRead));
        // LoadSettings reads the file and GetPrefernces applies it to the timers; the test calls
        // them one after the other on the engine that is already loaded.
        ASSERT_TRUE(engine.LoadSettings());
        engine.GetPrefernces();
        EXPECT_TRUE(criticalBoxAt("clsTaskList:GetPrefernces")) << c.refresh << "/" << c.markRead;
        // Both timers keep the 0 and 30000 of the first load, although one value of each pair, the
        // 5, was usable: the pair is applied together or not at all.
        EXPECT_EQ(engine.RefreshTimer()->Interval(), 0) << "the timers keep their earlier intervals";
        EXPECT_EQ(engine.MarkReadTimer()->Interval(), 30000);
    }
    zyltest::scriptedDialogs().clear();
    m_settings.write("<TASK_LIST><PREFERENCE><REFRESH_LIST_EVERY Interval=\"abc\"/></PREFERENCE></TASK_LIST>");
    ASSERT_TRUE(engine.LoadSettings());
    engine.GetPrefernces();
    EXPECT_TRUE(criticalBoxAt("clsTaskList:GetPrefernces")) << "not a number";
}

TEST_F(TaskListEngine, TheDataSourceIsEditedAndSavedWhole) {
    m_settings.write(SettingsFileScope::withIntervals("60", "5"));
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    EXPECT_EQ(engine.DataSource(), "ds");
    // The ampersand has to be escaped on saving and turned back on loading; written raw, it would
    // make the settings file unreadable as XML.
    engine.setDataSource("tasks & more");
    engine.SaveSettings();
    // A second engine reads the file afresh, so the value must have reached the disk and not just
    // the first engine's memory.
    clsTaskList again;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.DataSource(), "tasks & more");
    EXPECT_EQ(again.RefreshTimer()->Interval(), 60000) << "the rest of the file is kept";
}

TEST_F(TaskListEngine, AMissingSettingsFileLeavesNoTimers) {
    m_settings.remove();
    clsTaskList engine;
    EXPECT_FALSE(engine.load());
    // After a failed load the timer is a null pointer, so callers have to check it, while the task
    // queries still answer.
    EXPECT_EQ(engine.RefreshTimer(), nullptr);
    EXPECT_EQ(engine.TasksCount(), 0);
    EXPECT_EQ(engine.TaskProject(), "");
}

TEST_F(TaskListEngine, RefreshListsBensTaskWithItsCodes) {
    RequestRelay relay;
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    // Attached after load(), so the log holds the codes of the refresh alone.
    ProgressLog log(&engine);
    engine.Refresh();
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 3, 47}));
    EXPECT_EQ(engine.TasksCount(), 1);
    EXPECT_EQ(relay.methods(), QStringList{"QueryToDoList"});
    EXPECT_EQ(relay.fragment(0, "OBJECTS"), "<OBJECTS><OBJECT1 ID='EO_USER_TASK'/></OBJECTS>");
    const auto task = engine.Tasks().Item(1);
    EXPECT_EQ(task->EOID(), "EO-1");
    EXPECT_EQ(task->ActionPickUp(), 1);
    // The key is made of step, order and route, in that order. TaskProject answers for the current
    // task, which is why one is set first.
    engine.SetCurrentTask(clsTasksCollection::taskKey("20", "EO-1", "R-ECO"));
    EXPECT_EQ(engine.TaskProject(), "P100");
}

TEST_F(TaskListEngine, FailedListingsRaise24AndStill47) {
    // The communication component takes the server when the engine first sends: the relay
    // stands in front of the server for the whole test.
    RequestRelay relay;
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    ProgressLog log(&engine);
    relay.planReply("QueryToDoList",
                    replyWith("QueryToDoList", "", "ERROR",
                              "<Message><Code>E-000005-SRV-INTERNAL</Code><Description>E-000005-SRV-INTERNAL: broken"
                              "</Description></Message>"));
    engine.Refresh();
    // Code 24 takes the place that 3 has in a good listing, and 47 closes both, so a listener can
    // wait for 47 in either case.
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 24, 47}));
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages.first().startsWith("ERROR = [")) << log.messages.first().toStdString();
    EXPECT_TRUE(log.messages.first().endsWith("]"));

    log.clear();
    // The server is unblocked right after the refresh and before the checks, so that the later
    // steps can reach it again.
    ASSERT_TRUE(host().server()->control("block"));
    engine.Refresh();
    ASSERT_TRUE(host().server()->control("unblock"));
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 24, 47})) << "a refused listing";
    EXPECT_TRUE(log.messages.isEmpty()) << "FAILED carries no text";
    EXPECT_EQ(engine.TasksCount(), 0);
    // The blocked request was sent as well: the relay has seen both.
    EXPECT_EQ(relay.methods(), (QStringList{"QueryToDoList", "QueryToDoList"}));

    // A reply that is no reply document fails the send: 24 without text, and the engine
    // goes on.
    log.clear();
    relay.planReply("QueryToDoList", "this is not XML");
    engine.Refresh();
    relay.planReply("QueryToDoList", "");
    engine.Refresh();
    // Two refreshes with four codes each; a failed one does not stop the next.
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 24, 47, 33, 32, 24, 47}));
    EXPECT_TRUE(log.messages.isEmpty());
    // No reply is planned any more, so this listing comes from the server.
    engine.Refresh();
    EXPECT_EQ(engine.TasksCount(), 1) << "the next listing works";
}

TEST_F(TaskListEngine, RepliesAreParsedAndBadTasksSkippedOnce) {
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    ProgressLog log(&engine);
    // Created after load() but before the first request, which is early enough to stand in front
    // of the server.
    RequestRelay relay;
    // "nullify" contains "null", which as a whole reply means that there are no tasks. The
    // description guards against a search for the word anywhere in the reply.
    const QByteArray good1 = taskElement({{"EO_USER_TASK.DESCRIPTION", "nullify old drawing"}});
    // The second argument names the field that makes this element unreadable; the message has to
    // mention it.
    const QByteArray bad = taskElement({{"EO_USER_TASK.STEP_ID", "30"}}, "FLAGS.TASK_PIC");
    const QByteArray unknown = "<NOT_A_TASK/>";
    const QByteArray good2 = taskElement({{"EO_USER_TASK.STEP_ID", "40"}});
    relay.planReply("QueryToDoList", replyWith("QueryToDoList", "<TASKS>" + good1 + bad + unknown + good2 + "</TASKS>"));
    engine.Refresh();
    EXPECT_EQ(engine.TasksCount(), 2) << "the readable tasks are listed, \"null\" in a text included";
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 3, 47}));
    // Two of the four elements are passed over, yet one message is raised, and the listing still
    // counts as good with code 3.
    ASSERT_EQ(log.messages.size(), 1) << "one message for the listing";
    EXPECT_TRUE(log.messages.first().contains("FLAGS.TASK_PIC")) << log.messages.first().toStdString();

    log.clear();
    relay.planReply("QueryToDoList", replyWith("QueryToDoList", "null"));
    engine.Refresh();
    // The two tasks of the previous listing are gone, so an empty result replaces the list and
    // does not leave it standing.
    EXPECT_EQ(engine.TasksCount(), 0);
    EXPECT_EQ(log.codes, (QList<qint32>{33, 32, 3, 47}));
}

TEST_F(TaskListEngine, RefreshTaskSequences) {
    RequestRelay relay;
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    engine.Refresh();
    ASSERT_EQ(engine.TasksCount(), 1);
    ProgressLog log(&engine);
    relay.clear();

    // No reply is passed in, so the engine asks the server for this one task. The calls below that
    // bring a reply use it and send nothing.
    engine.RefreshTask("20", "EO-1", "R-ECO", "");
    EXPECT_EQ(log.codes, (QList<qint32>{43, 1, 2, 44, 31}));
    EXPECT_EQ(engine.TasksCount(), 1);
    EXPECT_EQ(relay.methods(), QStringList{"RefreshTask"});
    EXPECT_EQ(relay.fragment(0, "OBJECTS"),
              "<OBJECTS><OUT_OBJECT ID='EO_USER_TASK'/><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1"
              "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20"
              "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>");

    log.clear();
    relay.clear();
    const QByteArray readTask = "<TASKS>" + taskElement({{"EO_USER_TASK.JUST_ARRIVED_FLAG", ""}}) + "</TASKS>";
    engine.RefreshTask("20", "EO-1", "R-ECO", QString::fromUtf8(replyWith("StepMarkAsRead", readTask)));
    // 43, 1 and 2 are missing because they belong to the request; taking over the task starts at
    // 44.
    EXPECT_EQ(log.codes, (QList<qint32>{44, 31}));
    EXPECT_TRUE(relay.methods().isEmpty()) << "nothing is sent";
    // The reply's task has a blank just-arrived flag, and the regular font shows that the listed
    // entry took it over.
    EXPECT_EQ(engine.Tasks().Item(1)->FontStyle(), "Regular");

    log.clear();
    engine.RefreshTask("20", "EO-1", "R-ECO", QString::fromUtf8(replyWith("StepMarkAsRead", "")));
    EXPECT_EQ(log.codes, (QList<qint32>{44, 45})) << "a reply without a task keeps the listed one";
    EXPECT_EQ(engine.TasksCount(), 1);

    log.clear();
    engine.RefreshTask("30", "EO-1", "R-ECO", "");
    // Without a task from the server the sequence goes from 2 to 45 and leaves out 44.
    EXPECT_EQ(log.codes, (QList<qint32>{43, 1, 2, 45})) << "the server has no such task";

    log.clear();
    // Empties the list while the server still has the task. The log is cleared once more so that
    // codes from the removal do not count.
    engine.RemoveAll();
    log.clear();
    engine.RefreshTask("20", "EO-1", "R-ECO", "");
    // The server's answer arrives, hence 44, but a refresh of one task updates listed entries and
    // does not bring new ones in.
    EXPECT_EQ(log.codes, (QList<qint32>{43, 1, 2, 44, 48})) << "a key not listed: nothing removed, nothing added";
    EXPECT_EQ(engine.TasksCount(), 0);
}

TEST_F(TaskListEngine, CountsBeyondSixteenBitsStopAt32767) {
    // One element serves as a pattern with the marker EO-#. The loop puts its own number in the
    // marker's place, four characters long, so taskElement runs once and not 32768 times.
    const QByteArray element = taskElement({{"EO_USER_TASK.EO_ID", "EO-#"}});
    const int at = element.indexOf("EO-#");
    QByteArray tasks = "<TASKS>";
    // The numbers 0 to 32767 give 32768 different orders, one more than a signed 16-bit count can
    // hold. Different ids matter because the order is part of a task's key.
    for (int i = 0; i < 32768; ++i) tasks += element.left(at) + "EO-" + QByteArray::number(i) + element.mid(at + 4);
    tasks += "</TASKS>";
    clsXmlWrapper doc;
    QString err;
    ASSERT_TRUE(doc.loadXml(QString::fromUtf8(tasks), err)) << err.toStdString();
    clsTaskList engine;
    // The tasks go straight into the collection, without a listing or a server.
    for (const zyl::XmlNode& node : doc.getRootNode().elementChildren()) engine.Tasks().AddFromNode(node);
    ASSERT_EQ(engine.Tasks().Count(), 32768);
    // The collection knows the true count, while TasksCount stops at the limit; a plain conversion
    // of 32768 to 16 bits would give -32768.
    EXPECT_EQ(engine.TasksCount(), 32767);
}

TEST_F(TaskListEngine, MessagesAndTheEndOfAnEngine) {
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    ProgressLog log(&engine);
    // The progress code is raised for both texts; what the blank one lacks is the message.
    engine.RaiseProgressEvent(24, QString("   "));
    engine.RaiseProgressEvent(24, QString(" text "));
    EXPECT_EQ(log.codes, (QList<qint32>{24, 24}));
    EXPECT_EQ(log.messages, QStringList{" text "}) << "a blank message raises no MessageEvent; others untrimmed";

    // Lists a task first, so that the count of 0 after ReleaseAll shows a list that was emptied.
    engine.Refresh();
    engine.ReleaseAll();
    EXPECT_EQ(engine.RefreshTimer(), nullptr) << "no timer outlives the engine";
    EXPECT_EQ(engine.TasksCount(), 0);
    log.clear();
    // Not even 33, the first code of a refresh, is raised, so a late call to a released engine
    // ends before it does anything.
    engine.Refresh();
    EXPECT_TRUE(log.codes.isEmpty()) << "a released engine does nothing";
}

}  // namespace
