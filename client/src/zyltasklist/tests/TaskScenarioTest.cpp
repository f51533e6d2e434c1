// The task scenarios of the sample data through the task list, for the users other than ben:
// the session of the connection stand-in is switched to theirs for the test.

#include "Automation.h"
#include "Dispatch.h"
#include "FakeConnection.h"
#include "PdmTestServer.h"
#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "Variant.h"
#include "clsTaskList.h"
#include "frmCancelReason.h"

#include <QDialog>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace tasklisttest;

namespace {

// The task list works as `user` (in P100) while the object lives; ben's session is back after.
class SessionOf {
public:
    explicit SessionOf(const QString& user) {
        const std::shared_ptr<QObject> connection = zyl::CreateObject(zyltest::FakeConnection::progId());
        m_saved = zyl::vbText(zyl::GetProperty(connection.get(), QStringLiteral("ConnectInfo")));
        const QString session = host().server()->login(user, user + "-pw", "P100");
        zyltest::FakeConnection::setConnectInfo(zyltest::FakeConnection::connectInfo(user, QString(), "P100", session));
    }
    ~SessionOf() { zyltest::FakeConnection::setConnectInfo(m_saved); }

private:
    QString m_saved;
};

class TaskScenarios : public ::testing::Test {
protected:
    void SetUp() override { reseed(); }
    zyltest::ScriptedDialogsScope m_dialogs;
    SettingsFileScope m_settings;
};

TEST_F(TaskScenarios, AnnaForwardsTheRejectedOrderAndBenGetsItBack) {
    {
        SessionOf anna("anna");
        clsTaskList engine;
        ASSERT_TRUE(engine.load());
        engine.Refresh();
        ASSERT_EQ(engine.TasksCount(), 1);
        EXPECT_EQ(engine.Tasks().Item(1)->TaskType(), "REJECTED_EO");
        ProgressLog log(&engine);
        engine.ForwardEO("10", "EO-3", "R-DCO", "10");
        EXPECT_EQ(log.codes, (QList<qint32>{1, 2, 29, 33, 32, 3, 47}));
        EXPECT_EQ(engine.TasksCount(), 0);
    }
    clsTaskList ben;
    ASSERT_TRUE(ben.load());
    ben.Refresh();
    EXPECT_EQ(ben.TasksCount(), 2) << "the document review of EO-3 beside the offer of EO-1";
}

// The shipped preferences ask for the reason of a cancellation ("WF_MANDATORY_COMMENTS"
// "YES"); the server keeps it with the task.
TEST_F(TaskScenarios, AnnaCancelsTheRejectedOrderOnAFreshSeed) {
    SessionOf anna("anna");
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    engine.Refresh();
    ProgressLog log(&engine);
    bool asked = false;
    zyltest::whenModalShown([&asked](QDialog* d) {
        auto* form = qobject_cast<frmCancelReason*>(d);
        ASSERT_NE(form, nullptr);
        asked = true;
        form->txtCancelReason()->setPlainText("datasheet dropped");
        form->cmdOK()->click();
    });
    engine.CancelEOTask("10", "EO-3", "R-DCO");
    EXPECT_TRUE(asked);
    EXPECT_EQ(log.codes, (QList<qint32>{0, 1, 2, 27, 33, 32, 3, 47}));
    EXPECT_EQ(engine.TasksCount(), 0);
}

TEST_F(TaskScenarios, AdminReassignsBensTaskToCarla) {
    {
        SessionOf admin("admin");
        clsTaskList engine;
        ASSERT_TRUE(engine.load());
        engine.ReplaceTaskUser("20", "EO-1", "R-ECO", "No", "ben", "carla");
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << "no refusal";
    }
    clsTaskList ben;
    ASSERT_TRUE(ben.load());
    ben.Refresh();
    EXPECT_EQ(ben.TasksCount(), 0);
    SessionOf carla("carla");
    clsTaskList engine;
    ASSERT_TRUE(engine.load());
    engine.Refresh();
    EXPECT_EQ(engine.TasksCount(), 1);
}

}  // namespace
