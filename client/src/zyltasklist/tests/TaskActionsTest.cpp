// The step actions against the sample server as ben: their progress codes, their requests
// byte for byte, the refusals and failures, reassignment and the parameter bag.

#include "PdmTestServer.h"
#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "clsEvents.h"
#include "clsTaskList.h"

#include <gtest/gtest.h>

using namespace tasklisttest;

namespace {

// The fragment names order, route and step, whereas the engine's calls take step, order and route.
// It is compared byte for byte, so the quotes and the order of the elements matter.
const QByteArray kBenTaskObjects =
    "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO"
    "</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>";

// Each test starts from a reseeded server with one task on offer to ben. The relay records the
// requests that go out and the log records the progress codes and messages, so a test can check
// both what was sent and what was reported.
class TaskActions : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests change the server's data, so it is reset before the engine loads; otherwise
        // one test's approval would empty the list of the next.
        reseed();
        ASSERT_TRUE(m_engine.load());
        m_engine.Refresh();
        ASSERT_EQ(m_engine.TasksCount(), 1);
        // Loading and refreshing leave records of their own, which would otherwise stand in front
        // of those of the action under test.
        m_relay.clear();
        m_log.clear();
    }
    // ben picks the offer up (through the engine) and the records are cleared.
    void pickUp() {
        // Approving, rejecting, delegating and putting back are refused while the task is only an
        // offer, so tests of those actions call this first.
        m_engine.AcceptTask("20", "EO-1", "R-ECO");
        ASSERT_EQ(m_engine.Tasks().Item(1)->ActionApprove(), 1);
        m_relay.clear();
        m_log.clear();
    }
    // The text is inserted as it stands, so a caller expecting markup characters must pass them
    // already escaped.
    static QByteArray paramsOf(const QString& text) {
        return "<PARAMS><ACTIVITY_DESCRIPTION>" + text.toUtf8() + "</ACTIVITY_DESCRIPTION></PARAMS>";
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    SettingsFileScope m_settings;
    RequestRelay m_relay;
    clsTaskList m_engine;
    // Members are built in the order of declaration, and the log takes the engine's address, so it
    // must stay below m_engine.
    ProgressLog m_log{&m_engine};
};

// Walks one task through pick up, read, unread and put back. Each step relies on the state the one
// before left, so the order of the blocks cannot be changed.
TEST_F(TaskActions, PickUpAndMarkingRefreshTheTaskFromTheirReplies) {
    m_engine.AcceptTask("20", "EO-1", "R-ECO");
    // The second 1, 2 belongs to the RefreshTask request that follows StepPickUp; marking, which
    // needs one request, shows the pair once.
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 16, 43, 1, 2, 44, 31, 46}));
    EXPECT_EQ(m_relay.methods(), (QStringList{"StepPickUp", "RefreshTask"}));
    EXPECT_EQ(m_relay.fragment(0, "OBJECTS"), kBenTaskObjects);
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), "") << "no parameters";
    EXPECT_EQ(m_engine.Tasks().Item(1)->ActionPutBack(), 1);

    m_log.clear();
    m_relay.clear();
    m_engine.MarkAsReadTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 14, 44, 31, 46}));
    EXPECT_EQ(m_relay.methods(), QStringList{"StepMarkAsRead"}) << "refreshed from its own reply";
    EXPECT_EQ(m_engine.Tasks().Item(1)->FontStyle(), "Regular");

    m_log.clear();
    m_engine.MarkAsReadTask("20", "EO-1", "R-ECO");
    // The refusal is a single code without the 1, 2 seen when a request goes out.
    EXPECT_EQ(m_log.codes, QList<qint32>{41}) << "a read task cannot be marked read";

    m_log.clear();
    m_engine.MarkAsUnreadTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 12, 44, 31, 46}));
    EXPECT_EQ(m_engine.Tasks().Item(1)->FontStyle(), "Bold");

    m_log.clear();
    m_relay.clear();
    m_engine.ReturnTask("20", "EO-1", "R-ECO");
    // Putting back reloads the whole list instead of the one task: 33, 32, 3, 47 is the same run
    // that the router's refresh action gives.
    EXPECT_EQ(m_log.codes, (QList<qint32>{0, 1, 2, 25, 33, 32, 3, 47}));
    EXPECT_EQ(m_relay.methods(), (QStringList{"StepPutBack", "QueryToDoList"}));
    EXPECT_EQ(m_engine.Tasks().Item(1)->ActionPickUp(), 1);
}

// The approved step leaves ben's list, so the count after the reload is 0.
TEST_F(TaskActions, ApproveWithBothPreferencesOffSendsAtOnce) {
    pickUp();
    m_engine.ApproveTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(m_log.codes, (QList<qint32>{0, 1, 2, 20, 33, 32, 3, 47}));
    EXPECT_EQ(m_relay.methods(), (QStringList{"StepApprove", "QueryToDoList"}));
    EXPECT_EQ(m_relay.fragment(0, "OBJECTS"), kBenTaskObjects);
    EXPECT_EQ(m_engine.TasksCount(), 0);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << "no box";
}

// The cases can share one engine without reseeding because a refused action sends nothing, and so
// the task stays an unread offer throughout.
TEST_F(TaskActions, NotAllowedAndNotListedSendNothing) {
    const struct {
        const char* what;
        std::function<void(clsTaskList&)> act;
        QList<qint32> codes;
    } cases[] = {
        {"approve an offer", [](clsTaskList& e) { e.ApproveTask("20", "EO-1", "R-ECO"); }, {34}},
        {"reject an offer", [](clsTaskList& e) { e.RejectTask("20", "EO-1", "R-ECO", "anna", ""); }, {35}},
        {"delegate an offer", [](clsTaskList& e) { e.DelegateTask("20", "EO-1", "R-ECO", "carla"); }, {36}},
        {"put back an offer", [](clsTaskList& e) { e.ReturnTask("20", "EO-1", "R-ECO"); }, {38}},
        {"cancel a task that is no rejected order", [](clsTaskList& e) { e.CancelEOTask("20", "EO-1", "R-ECO"); }, {39}},
        {"forward it", [](clsTaskList& e) { e.ForwardEO("20", "EO-1", "R-ECO", "10"); }, {40}},
        {"mark an unread task unread", [](clsTaskList& e) { e.MarkAsUnreadTask("20", "EO-1", "R-ECO"); }, {42}},
        {"pick up a task not listed", [](clsTaskList& e) { e.AcceptTask("30", "EO-1", "R-ECO"); }, {48, 37}},
        {"approve a task not listed", [](clsTaskList& e) { e.ApproveTask("7", "89", "1"); }, {48, 34}},
    };
    for (const auto& c : cases) {
        m_log.clear();
        m_relay.clear();
        c.act(m_engine);
        EXPECT_EQ(m_log.codes, c.codes) << c.what;
        EXPECT_TRUE(m_relay.methods().isEmpty()) << c.what;
    }
}

// Two refused actions run before one that succeeds. A refusal leaves the task with ben and starts
// no reload, which is why a single pick up serves all three.
TEST_F(TaskActions, RejectDelegateAndTheirFailureTexts) {
    pickUp();
    m_engine.RejectTask("20", "EO-1", "R-ECO", "dave", "x");
    // The run ends at the failure code 19; the reload codes appear only after the success code 18
    // further down.
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 19}));
    ASSERT_EQ(m_log.messages.size(), 1);
    EXPECT_TRUE(m_log.messages.first().contains("dave")) << m_log.messages.first().toStdString();
    EXPECT_TRUE(m_log.messages.first().contains("P100")) << m_log.messages.first().toStdString();
    EXPECT_FALSE(m_log.messages.first().contains("W-002013")) << "the resource text, not the server's";
    EXPECT_EQ(m_relay.fragment(0, "OBJECTS"),
              "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>"
              "R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID></IN_OBJECT><IN_OBJECT1 "
              "ID='USERS'><USERS.USER_NAME>dave</USERS.USER_NAME></IN_OBJECT1></OBJECTS>");
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), paramsOf("x"));

    m_log.clear();
    m_relay.clear();
    m_engine.DelegateTask("20", "EO-1", "R-ECO", "anna");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 23}));
    ASSERT_EQ(m_log.messages.size(), 1);
    // Here the server's own text reaches the user, in contrast to the refused rejection above,
    // which is worded from the resources.
    EXPECT_TRUE(m_log.messages.first().startsWith("E-000045-WF-NOT_GROUP_MEMBER")) << m_log.messages.first().toStdString();

    // A reason holding markup is escaped once and kept as typed; no description sends an
    // empty one.
    m_log.clear();
    m_relay.clear();
    m_engine.RejectTask("20", "EO-1", "R-ECO", "anna", "see </ACTIVITY_DESCRIPTION> & more");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 18, 33, 32, 3, 47}));
    // One pass of escaping turns "<" into "&lt;"; a second pass would give "&amp;lt;" and break
    // this comparison.
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), paramsOf("see &lt;/ACTIVITY_DESCRIPTION&gt; &amp; more"));
}

TEST_F(TaskActions, DelegatingMovesTheTaskToCarla) {
    pickUp();
    m_engine.DelegateTask("20", "EO-1", "R-ECO", "carla");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 22, 33, 32, 3, 47}));
    // The task fragment is the same as for a pick up, with the receiving user added as a second
    // object, IN_OBJECT1.
    EXPECT_EQ(m_relay.fragment(0, "OBJECTS"),
              "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>"
              "R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID></IN_OBJECT><IN_OBJECT1 "
              "ID='USERS'><USERS.USER_NAME>carla</USERS.USER_NAME></IN_OBJECT1></OBJECTS>");
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), "");
    EXPECT_EQ(m_engine.TasksCount(), 0);
}

TEST_F(TaskActions, AnErrorInsideAnActionRaisesItsFailureCode) {
    pickUp();
    // Character 1 is not allowed in XML 1.0, so building the request fails. The task is picked up
    // first because delegating an offer would end earlier, with the refusal code 36.
    m_engine.DelegateTask("20", "EO-1", "R-ECO", QString(QChar(1)) + "carla");
    EXPECT_EQ(m_log.codes, QList<qint32>{23}) << "the name cannot be written into a request";
    ASSERT_EQ(m_log.messages.size(), 1);
    // With no server reply to quote, the message opens with the name of the method that was being
    // prepared.
    EXPECT_TRUE(m_log.messages.first().startsWith("StepDelegate: ")) << m_log.messages.first().toStdString();
    EXPECT_TRUE(m_relay.methods().isEmpty());
}

TEST_F(TaskActions, APickUpTakenMeanwhileIsRefusedWithItsText) {
    const QString carla = host().server()->login("carla", "carla-pw", "P100");
    // Carla's pick up goes straight to the server, past ben's engine, whose list therefore still
    // shows the offer. His own attempt passes the local check and is refused by the server.
    const QByteArray taken = host().server()->call(pdmtest::request(pdmtest::sessionInfo(carla), "StepPickUp", kBenTaskObjects));
    ASSERT_TRUE(taken.contains("<ResultCode>OK</ResultCode>")) << taken.toStdString();
    m_engine.AcceptTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 17}));
    ASSERT_EQ(m_log.messages.size(), 1);
    EXPECT_TRUE(m_log.messages.first().startsWith("E-000044-WF-TASK_TAKEN")) << m_log.messages.first().toStdString();
    m_engine.Refresh();
    // The refusal itself does not reload the list; the explicit refresh brings it up to date.
    EXPECT_EQ(m_engine.TasksCount(), 0) << "the next refresh drops the task";
}

// Reassigning differs from the other actions: a refusal is shown in a box instead of being
// reported as a progress code, and a success is confirmed through DoneEvent.
TEST_F(TaskActions, ReassignSendsItsOwnFragmentsAndRefreshesOnlyOnOK) {
    pickUp();
    m_engine.ReplaceTaskUser("20", "EO-1", "R-ECO", "No", "ben", "dave");
    EXPECT_TRUE(m_log.codes.isEmpty()) << "no refresh after a refusal";
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().first().text.startsWith("W-002013-WF-USER-NO-AUTH"));
    EXPECT_EQ(zyltest::scriptedDialogs().records().first().icon(), zyl::vb::Exclamation);
    EXPECT_EQ(m_relay.methods(), QStringList{"ReplaceUserRequest"});
    // The double space before TYPE and the space before the closing bracket are part of the
    // expected bytes.
    EXPECT_EQ(m_relay.fragment(0, "OBJECTS"),
              "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
              "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
              "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1></OBJECTS>");
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), "<PARAMS><FROM_USER>ben</FROM_USER><TO_USER>dave</TO_USER></PARAMS>");

    zyltest::scriptedDialogs().clear();
    m_relay.clear();
    QStringList done;
    QObject::connect(&m_engine, &clsTaskList::DoneEvent, [&done](const QString& text) { done << text; });
    m_engine.ReplaceTaskUser("20", "EO-1", "R-ECO", "No", "ben", "carla");
    EXPECT_EQ(done, QStringList{"Step 20 of EO-1 handed to carla."}) << "confirmed in one line";
    // These four codes come from the reload alone.
    EXPECT_EQ(m_log.codes, (QList<qint32>{33, 32, 3, 47})) << "no permission check and no codes of its own";
    EXPECT_EQ(m_relay.methods(), (QStringList{"ReplaceUserRequest", "QueryToDoList"}));
    EXPECT_EQ(m_engine.TasksCount(), 0);

    // "WARNING" is not "OK": no refresh.
    m_log.clear();
    // The planned reply takes the place of the server's answer, so the result code can be tested
    // apart from the data. The task has already left ben's list, yet the call needs no listed
    // task.
    m_relay.planReply("ReplaceUserRequest", replyWith("ReplaceUserRequest", "", "WARNING"));
    m_engine.ReplaceTaskUser("20", "EO-1", "R-ECO", "No", "carla", "ben");
    EXPECT_TRUE(m_log.codes.isEmpty());
    // The count is still 1 from the successful reassignment above, so the warning added no line.
    EXPECT_EQ(done.size(), 1) << "nothing confirmed but a plain success";
}

// First the bag's handling of keys, then the calls without arguments, which work on the task
// chosen with SetCurrentTask.
TEST_F(TaskActions, TheParameterBagAndTheCurrentTask) {
    clsAddins& bag = *m_engine.Addins();
    bag.SetValue("CONST_USER_NAME", "anna");
    bag.SetValue("const_user_name", "carla");
    bag.SetValue("OTHER", "x");
    EXPECT_EQ(bag.GetValue("CONST_USER_NAME"), "anna");
    EXPECT_EQ(bag.GetValue("const_user_name"), "") << "keys are matched exactly";
    // Setting a key the bag does not know raises nothing, and reading it back gives an empty text.
    EXPECT_EQ(bag.GetValue("OTHER"), "");
    EXPECT_EQ(bag.UserName(), "anna");

    m_engine.ApproveCurrentTask();
    EXPECT_TRUE(m_log.codes.isEmpty()) << "no current task: nothing happens";
    // The key is made by taskKey, with its parts in the order step, order, route.
    m_engine.SetCurrentTask(clsTasksCollection::taskKey("20", "EO-1", "R-ECO"));
    m_engine.AcceptCurrentTask();
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 16, 43, 1, 2, 44, 31, 46}));
    m_log.clear();
    m_relay.clear();
    m_engine.UpdateAddin("CONST_TASK_DETAILS", "details");
    m_engine.SetCurrentTask(clsTasksCollection::taskKey("20", "EO-1", "R-ECO"));
    m_engine.RejectCurrentTask();
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 18, 33, 32, 3, 47}));
    // RejectCurrentTask takes no description; the one stored under CONST_TASK_DETAILS is what
    // arrives in the request.
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), paramsOf("details"));
}

// Drives the main form's handlers directly, so no window is needed. The router must be tied to
// this very engine, or the log would see none of its codes.
TEST_F(TaskActions, TheRouterTurnsActionCodesIntoEngineCalls) {
    clsEvents& router = *m_engine.Events();
    ASSERT_EQ(router.TaskList(), &m_engine);
    const struct {
        qint32 action;
        QList<qint32> codes;
    } cases[] = {
        {109, {33, 32, 3, 47}},  // Refresh
        {112, {112}},
        {113, {113}},
        {114, {114}},
        {100, {}},  // approve: no current task yet
        {99, {}},
        {116, {}},
    };
    for (const auto& c : cases) {
        m_log.clear();
        router.m_objMainForm_ActionEvent(c.action);
        EXPECT_EQ(m_log.codes, c.codes) << c.action;
    }
    router.m_objMainForm_updateAddin("CONST_STEP_NAME", "10");
    // The value set through the router is read from the engine's bag, which shows that both use
    // the same one.
    EXPECT_EQ(m_engine.Addins()->StepName(), "10");
    m_log.clear();
    m_engine.SetCurrentTask(clsTasksCollection::taskKey("20", "EO-1", "R-ECO"));
    router.m_objMainForm_ActionEvent(103);
    // With a current task, action 103 gives exactly the codes of a direct AcceptTask.
    EXPECT_EQ(m_log.codes, (QList<qint32>{1, 2, 16, 43, 1, 2, 44, 31, 46}));
}

}  // namespace
