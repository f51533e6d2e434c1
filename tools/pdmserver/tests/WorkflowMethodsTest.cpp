// The task list's methods: the to-do list, one task, the step actions on the sample's
// workflow, reassignment and the credential check of a second approval.

#include "ServerFixture.h"

#include <pugixml.hpp>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pdmtest;

namespace {

// The 41 attributes of a TASK, in the order the client reads them.
const QStringList kWorkflowTaskAttributes = {
    "EO_USER_TASK.STEP_ID", "EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "FLAGS.ACTION_APPROVE_STEP",
    "FLAGS.ACTION_REJECT_STEP", "FLAGS.ACTION_REASSIGN_CURRENT_STEP", "FLAGS.ACTION_DELEGATE", "FLAGS.ACTION_PICKUP",
    "FLAGS.ACTION_PUTBACK", "FLAGS.ACTION_CANCEL_REJECTED_EO", "FLAGS.ACTION_RESUME_REJECTED_EO",
    "EO_USER_TASK.DESCRIPTION", "EO_USER_TASK.PROJECT_ID", "EO_USER_TASK.STATUS", "EO_USER_TASK.EO_TYPE",
    "EO_USER_TASK.ARRIVAL_DATE", "EO_USER_TASK.IMPACT_ANALYSIS", "EO_USER_TASK.REJECT_TO", "EO_USER_TASK.ARRIVAL_TIME",
    "EO_USER_TASK.RESPONSIBLE", "EO_USER_TASK.REMARKS", "EO_USER_TASK.AUTHOR", "EO_USER_TASK.REJECT_BY",
    "EO_USER_TASK.CREATE_DATE", "EO_USER_TASK.GROUP_NAME", "EO_USER_TASK.REASON_FOR_CHANGE",
    "EO_USER_TASK.ACTIVITY_DESCR", "EO_USER_TASK.GRP_ACTIVITY_FLAG", "EO_USER_TASK.JUST_ARRIVED_FLAG", "FLAGS.USER_PIC",
    "FLAGS.ATTACHMENT_PIC", "FLAGS.IS_CURRENT_PROJECT", "FLAGS.TASK_PIC", "FLAGS.PROJECT_NAME",
    "FLAGS.RESPONSIBLE_NAME", "FLAGS.AUTHOR_NAME", "EO_USER_TASK.REJECT_EO", "FLAGS.ACTION_REDO_CURRENT_STEP",
    "EO_USER_TASK.TASK_TYPE", "EO_USER_TASK.PRIORITY", "FLAGS.ATTACHED_OBJS"};

// The order of the attributes is part of what is tested, and a QHash does not keep it. So names
// holds them as they were read, and values serves the lookups by name.
struct WorkflowTask {
    QStringList names;
    QHash<QString, QString> values;
    // Joins order, route and step, as in "EO-1/R-ECO/20". A lookup of a missing attribute gives an
    // empty string, so a default-made task has the key "//" and equals no real one.
    QString key() const {
        return values.value("EO_USER_TASK.EO_ID") + "/" + values.value("EO_USER_TASK.ROUTE_ID") + "/" +
               values.value("EO_USER_TASK.STEP_ID");
    }
};

// The TASK elements of a reply.
QList<WorkflowTask> workflowTasks(const QByteArray& reply) {
    // A reply that does not parse, a refusal without TASK elements and an empty to-do list all end
    // as an empty list here. Where the difference matters, the tests also compare the raw reply or
    // its code.
    pugi::xml_document doc;
    QList<WorkflowTask> out;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size()))) return out;
    for (const pugi::xpath_node& n : doc.select_nodes("//TASKS/TASK")) {
        WorkflowTask t;
        // Goes through the attributes as they stand in the element, which is what lets names be
        // compared with the expected reading order.
        for (pugi::xml_attribute a = n.node().first_attribute(); a; a = a.next_attribute()) {
            t.names << QString::fromUtf8(a.name());
            // An absent attribute and an empty one both read as "" from values later on; only
            // names tells them apart.
            t.values.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        }
        out << t;
    }
    return out;
}

// Names one task by its three key parts, which are escaped here. The argument second goes in
// unescaped beside the task, so it must already be well-formed XML; left out, the request holds
// the task alone.
QByteArray workflowTaskObjects(const QString& eo, const QString& route, const QString& step,
                               const QByteArray& second = QByteArray()) {
    return "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + xmlEscape(eo) +
           "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>" + xmlEscape(route) +
           "</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" + xmlEscape(step) + "</EO_USER_TASK.STEP_ID></IN_OBJECT>" +
           second + "</OBJECTS>";
}

// The user that a rejection or a delegation is aimed at, passed as the second object of
// workflowTaskObjects. The element is IN_OBJECT1, while the task itself is IN_OBJECT.
QByteArray workflowUserObject(const QString& user) {
    return "<IN_OBJECT1 ID='USERS'><USERS.USER_NAME>" + xmlEscape(user) + "</USERS.USER_NAME></IN_OBJECT1>";
}

// Requests go through static helpers: step builds the objects, as picks the user's session and
// sends, and listOf and keysOf read the list back. A test acts as one user and then looks at the
// lists of the others to see where the task went.
class WorkflowMethods : public ServerSuite {
protected:
    // The tests approve, reject and hand over the same few orders, so the sample data is put back
    // before each one and they can run in any order. A failed assertion here skips the test's
    // body.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // The static cache outlives the single test, so the tests rely on a session staying valid
    // across the reseed in SetUp. The sample's passwords follow the pattern user plus "-pw", as in
    // "ben-pw".
    static QString session(const QString& user) {
        static QHash<QString, QString> sessions;
        if (user == "anna") return annaSession();
        if (user == "admin") return adminSession();
        // Sessions in P100, one per user and server process.
        const QString key = user + "@" + QString::number(server().port());
        // Whatever login returns is kept, so a user logs in once per port. With the port in the
        // key, a session of one server is not used for another that listens elsewhere.
        if (!sessions.contains(key)) sessions.insert(key, server().login(user, user + "-pw", "P100"));
        return sessions.value(key);
    }
    // Sends one method in the user's session and returns the raw reply, refusals included; judging
    // it is left to the caller.
    static QByteArray as(const QString& user, const QString& method, const QByteArray& objects = QByteArray(),
                         const QByteArray& params = QByteArray()) {
        return send(request(sessionInfo(session(user)), method, objects, params));
    }
    // Asks the server anew at each call, so a list fetched before an action does not show what the
    // action changed.
    static QList<WorkflowTask> listOf(const QString& user) { return workflowTasks(as(user, "QueryToDoList", kList)); }
    // Keeps the order of the reply. A test that expects more than one key sorts them first.
    static QStringList keysOf(const QString& user) {
        QStringList keys;
        for (const WorkflowTask& t : listOf(user)) keys << t.key();
        return keys;
    }
    // For the methods that act on one task. The argument second is a further object inside
    // OBJECTS, such as the user to reject to, while parameters is the PARAMS element that follows
    // them.
    static QByteArray step(const QString& user, const QString& method, const QString& eo, const QString& route,
                           const QString& stepId, const QByteArray& second = QByteArray(),
                           const QByteArray& parameters = QByteArray()) {
        return as(user, method, workflowTaskObjects(eo, route, stepId, second), parameters);
    }
    // The full reply of an action that succeeds without returning data. Comparing against it also
    // catches content that should not be there, which a look at the result code alone would miss.
    static QByteArray ok(const QString& method) { return okReply(method, "<DeResult></DeResult>"); }
    static QString code(const QByteArray& reply) { return replyText(reply, "Code"); }

    // Being inline, it needs no definition outside the class. listOf may use it above this line
    // because member function bodies see the whole class.
    static inline const QByteArray kList = "<OBJECTS><OBJECT1 ID='EO_USER_TASK'/></OBJECTS>";
};

// ben's only task in the sample is step 20 of EO-1, still an offer to his group. That is why it
// can be picked up but neither approved nor put back.
TEST_F(WorkflowMethods, TheToDoListCarriesEveryAttributeInReadingOrderOrNull) {
    const QByteArray reply = as("ben", "QueryToDoList", kList);
    EXPECT_FALSE(reply.contains('\n')) << "no line breaks or whitespace nodes in the reply";
    const QList<WorkflowTask> tasks = workflowTasks(reply);
    ASSERT_EQ(tasks.size(), 1);
    const WorkflowTask& t = tasks.first();
    // Comparing whole lists fails on a missing, an additional or a misplaced attribute alike.
    EXPECT_EQ(t.names, kWorkflowTaskAttributes);
    EXPECT_EQ(t.key(), "EO-1/R-ECO/20");
    const QList<QPair<QString, QString>> expected = {
        {"FLAGS.ACTION_PICKUP", "1"},          {"FLAGS.ACTION_APPROVE_STEP", "0"},
        {"FLAGS.ACTION_PUTBACK", "0"},         {"EO_USER_TASK.JUST_ARRIVED_FLAG", "*"},
        {"EO_USER_TASK.ARRIVAL_DATE", "06/10/2025"}, {"EO_USER_TASK.TASK_TYPE", "GROUP"},
        {"EO_USER_TASK.REJECT_EO", "No"},      {"FLAGS.IS_CURRENT_PROJECT", "Yes"},
        {"FLAGS.PROJECT_NAME", "Pump line"},   {"EO_USER_TASK.DESCRIPTION", "Change impeller material"},
        {"FLAGS.ATTACHED_OBJS", "DOC,ITEM"},   {"FLAGS.ATTACHMENT_PIC", "BMP_ATTACH"}};
    // Checks by name, since the order is settled above. The name is printed on failure because the
    // loop would otherwise not show which pair differed.
    for (const auto& [name, value] : expected) EXPECT_EQ(t.values.value(name), value) << name.toStdString();

    // Without a current project no task is of the current project.
    const QList<WorkflowTask> allProjects =
        workflowTasks(send(request(sessionInfo(benSession()), "QueryToDoList", kList)));
    ASSERT_EQ(allProjects.size(), 1);
    EXPECT_EQ(allProjects.first().values.value("FLAGS.IS_CURRENT_PROJECT"), "No");

    // anna: the rejected order only (EO-4 is suspended); admin: nothing at all.
    EXPECT_EQ(keysOf("anna"), QStringList{"EO-3/R-DCO/10"});
    EXPECT_EQ(listOf("anna").first().values.value("EO_USER_TASK.TASK_TYPE"), "REJECTED_EO");
    // An empty list is sent as the word null. The raw reply is compared because workflowTasks
    // would give an empty list for a refusal as well.
    EXPECT_EQ(as("admin", "QueryToDoList", kList), okReply("QueryToDoList", "<DeResult>null</DeResult>"));
}

TEST_F(WorkflowMethods, RefreshTaskGivesTheUsersTaskOrNotFound) {
    const QByteArray reply = step("ben", "RefreshTask", "EO-1", "R-ECO", "20");
    ASSERT_EQ(workflowTasks(reply).size(), 1);
    EXPECT_EQ(workflowTasks(reply).first().key(), "EO-1/R-ECO/20");
    // Step 30 does exist in the route and becomes admin's once step 20 is approved, but ben has no
    // task there, so for him it is not found.
    EXPECT_EQ(code(step("ben", "RefreshTask", "EO-1", "R-ECO", "30")), "E-030407-OBJ-NOT_FOUND");
    EXPECT_EQ(replyText(step("ben", "RefreshTask", "EO-1", "R-ECO", "30"), "ResultCode"), "FAILED");
}

// Follows EO-1 from the offer at step 20 to its completion. Each call depends on the state left by
// the one before, so the order of the statements matters.
TEST_F(WorkflowMethods, PickUpReadUnreadPutBackAndApproveMoveTheRoute) {
    EXPECT_EQ(step("ben", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    EXPECT_TRUE(keysOf("carla").isEmpty()) << "carla's offer is withdrawn";
    // The three flags are the reverse of those on an offer: approving and putting back are open,
    // picking up is not.
    WorkflowTask mine = listOf("ben").first();
    EXPECT_EQ(mine.values.value("FLAGS.ACTION_APPROVE_STEP"), "1");
    EXPECT_EQ(mine.values.value("FLAGS.ACTION_PUTBACK"), "1");
    EXPECT_EQ(mine.values.value("FLAGS.ACTION_PICKUP"), "0");

    // Marking answers with the task itself, unlike picking up or approving, so the new flag is
    // read from the reply without another list query.
    QList<WorkflowTask> read = workflowTasks(step("ben", "StepMarkAsRead", "EO-1", "R-ECO", "20"));
    ASSERT_EQ(read.size(), 1) << "the reply holds the updated task";
    EXPECT_EQ(read.first().values.value("EO_USER_TASK.JUST_ARRIVED_FLAG"), "");
    QList<WorkflowTask> unread = workflowTasks(step("ben", "StepMarkAsUnread", "EO-1", "R-ECO", "20"));
    ASSERT_EQ(unread.size(), 1);
    EXPECT_EQ(unread.first().values.value("EO_USER_TASK.JUST_ARRIVED_FLAG"), "*");

    EXPECT_EQ(step("ben", "StepPutBack", "EO-1", "R-ECO", "20"), ok("StepPutBack"));
    EXPECT_EQ(keysOf("carla"), QStringList{"EO-1/R-ECO/20"}) << "the offer is restored";
    EXPECT_EQ(listOf("ben").first().values.value("FLAGS.ACTION_PICKUP"), "1");

    // Picked up a second time because putting back made it an offer again, and an offer cannot be
    // approved.
    EXPECT_EQ(step("ben", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    EXPECT_EQ(step("ben", "StepApprove", "EO-1", "R-ECO", "20"), ok("StepApprove"));
    EXPECT_TRUE(keysOf("ben").isEmpty());
    EXPECT_TRUE(keysOf("carla").isEmpty());
    // The approval moves the route on: step 20 leaves both reviewers' lists and step 30 appears
    // for admin. It can be approved at once, without being picked up first.
    EXPECT_EQ(keysOf("admin"), QStringList{"EO-1/R-ECO/30"}) << "step 30 is active";
    const WorkflowTask release = listOf("admin").first();
    EXPECT_EQ(release.values.value("FLAGS.ACTION_APPROVE_STEP"), "1");
    EXPECT_EQ(release.values.value("EO_USER_TASK.JUST_ARRIVED_FLAG"), "*");
    EXPECT_EQ(release.values.value("FLAGS.ACTION_REASSIGN_CURRENT_STEP"), "1");

    // The last step completes the order: nothing is listed any more.
    EXPECT_EQ(step("admin", "StepApprove", "EO-1", "R-ECO", "30"), ok("StepApprove"));
    EXPECT_TRUE(keysOf("admin").isEmpty());
    // Checked through a second method, so that the count agrees with the list.
    EXPECT_EQ(as("ben", "GetTaskCount"), okReply("GetTaskCount", "<DeResult>0</DeResult>"));
    // The attached item in work is released as a check-in releases it: from the order's
    // effective date through FOREVER, the revision it was made from obsolete the day before.
    EXPECT_EQ(adminRows("ITEM", {"ITEM.REVISION", "ITEM.STATUS", "ITEM.DATE_EFF_FROM", "ITEM.DATE_EFF_THRU"}, "ITEM.ITEM_KEY",
                        "P-1300"),
              (QList<QStringList>{{"ITEM.REVISION=A", "ITEM.STATUS=OBSOLETE", "ITEM.DATE_EFF_FROM=01/01/2024", "ITEM.DATE_EFF_THRU=06/30/2025"},
                                  {"ITEM.REVISION=B", "ITEM.STATUS=OBSOLETE", "ITEM.DATE_EFF_FROM=07/01/2025", "ITEM.DATE_EFF_THRU=08/31/2025"},
                                  {"ITEM.REVISION=C", "ITEM.STATUS=RELEASED", "ITEM.DATE_EFF_FROM=09/01/2025", "ITEM.DATE_EFF_THRU=FOREVER"}}));

    // anna, who made the order, is told in her list that it is completed; Approve says she read
    // it; nothing else is offered there.
    const auto notice = [&] {
        // Looks the notice up afresh on each call, so the same lambda serves before and after anna
        // has read it. Her list also holds the rejected EO-3, hence the search by key.
        for (const WorkflowTask& t : listOf("anna"))
            if (t.key() == "EO-1/R-ECO/30") return t;
        // Stands for "not listed": its key is "//", which satisfies the inequality at the end of
        // the test.
        return WorkflowTask();
    };
    ASSERT_EQ(notice().key(), "EO-1/R-ECO/30");
    EXPECT_EQ(notice().values.value("EO_USER_TASK.TASK_TYPE"), "COMPLETED_EO");
    EXPECT_EQ(notice().values.value("EO_USER_TASK.STATUS"), "COMPLETED");
    EXPECT_EQ(notice().values.value("FLAGS.ACTION_APPROVE_STEP"), "1");
    EXPECT_EQ(notice().values.value("FLAGS.ACTION_REJECT_STEP"), "0");
    // The notice is in her list, so the refusal speaks of missing authority, not of a task that
    // was not found.
    EXPECT_EQ(code(step("anna", "StepReject", "EO-1", "R-ECO", "30", workflowUserObject("ben"))), "W-002013-WF-USER-NO-AUTH");
    // The same method that approves a step serves here to acknowledge the notice. It carries the
    // key of step 30, which admin has already approved.
    EXPECT_EQ(step("anna", "StepApprove", "EO-1", "R-ECO", "30"), ok("StepApprove"));
    EXPECT_NE(notice().key(), "EO-1/R-ECO/30") << "read, the notice leaves the list";
}

// A table of calls that must fail. The codes fall into two main kinds: the user sees the task but
// may not do this with it (NO-AUTH), or has no such active task (NOT_FOUND).
TEST_F(WorkflowMethods, RefusalsNameTheirCodeAndChangeNothing) {
    struct Case {
        // Printed with a failed check to tell which row it belongs to, since all rows share the
        // same assertions.
        const char* what;
        const char* user;
        const char* method;
        const char* eo;
        const char* route;
        const char* stepId;
        // The additional object for step, empty in all rows but the resume, which names the step
        // to go on from. EO-3 was rejected at step 10, so resuming at 20 would skip ahead and is
        // refused, while 10 is accepted in the test of resuming.
        QByteArray second;
        const char* code;
    };
    const QList<Case> cases = {
        {"approve an offer not picked up", "ben", "StepApprove", "EO-1", "R-ECO", "20", {}, "W-002013-WF-USER-NO-AUTH"},
        {"put back an offer", "ben", "StepPutBack", "EO-1", "R-ECO", "20", {}, "W-002013-WF-USER-NO-AUTH"},
        {"a step the user has no task at", "ben", "StepPickUp", "EO-1", "R-ECO", "30", {}, "E-030407-OBJ-NOT_FOUND"},
        {"a task of a suspended order", "anna", "StepApprove", "EO-4", "R-ECO", "10", {}, "E-030407-OBJ-NOT_FOUND"},
        {"resume at a step after the rejected one", "anna", "StepResume", "EO-3", "R-DCO", "10",
         "<IN_OBJECT1 ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.STEP_ID>20</EO_ROUTE_STEP.STEP_ID></IN_OBJECT1>",
         "E-000046-WF-BAD_RESUME_STEP"},
    };
    for (const Case& c : cases) {
        // Taken anew for each row. Since no refusal may move a task, the rows need no reseed
        // between them and do not depend on their order.
        const QStringList before = keysOf(c.user);
        const QByteArray reply = step(c.user, c.method, c.eo, c.route, c.stepId, c.second);
        EXPECT_EQ(replyText(reply, "ResultCode"), "FAILED") << c.what;
        EXPECT_EQ(code(reply), c.code) << c.what;
        EXPECT_EQ(keysOf(c.user), before) << c.what;
    }
}

// Both reviewers hold the same offer and carla is quicker. ben's late call gets a code of its own,
// not the NOT_FOUND he gets for a step he was never offered, so he can be told that somebody else
// has it.
TEST_F(WorkflowMethods, AnOfferTakenMeanwhileIsRefusedAsTaken) {
    EXPECT_EQ(step("carla", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    const QByteArray reply = step("ben", "StepPickUp", "EO-1", "R-ECO", "20");
    EXPECT_EQ(replyText(reply, "ResultCode"), "FAILED");
    EXPECT_EQ(code(reply), "E-000044-WF-TASK_TAKEN");
    EXPECT_TRUE(keysOf("ben").isEmpty()) << "the withdrawn offer is not listed";
}

// Takes one group step through ben, carla and anna, then resumes a second order. The refused calls
// come while ben still holds the task, so the delegation after them also shows that they left it
// with him.
TEST_F(WorkflowMethods, RejectDelegateResumeAndCancel) {
    // An assertion that stops the test, because rejecting and delegating below presuppose a task
    // that ben has accepted.
    ASSERT_EQ(step("ben", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    // dave is only a VIEWER in P100.
    const QByteArray refused = step("ben", "StepReject", "EO-1", "R-ECO", "20", workflowUserObject("dave"),
                                    "<PARAMS><ACTIVITY_DESCRIPTION>x</ACTIVITY_DESCRIPTION></PARAMS>");
    EXPECT_EQ(code(refused), "W-002013-WF-USER-NO-AUTH");
    // Delegating to someone outside the group is refused; to carla it moves the task.
    EXPECT_EQ(code(step("ben", "StepDelegate", "EO-1", "R-ECO", "20", workflowUserObject("anna"))),
              "E-000045-WF-NOT_GROUP_MEMBER");
    EXPECT_EQ(step("ben", "StepDelegate", "EO-1", "R-ECO", "20", workflowUserObject("carla")), ok("StepDelegate"));
    EXPECT_TRUE(keysOf("ben").isEmpty());
    ASSERT_EQ(keysOf("carla"), QStringList{"EO-1/R-ECO/20"});
    // A delegated step arrives as already accepted: carla can approve it without picking it up.
    EXPECT_EQ(listOf("carla").first().values.value("FLAGS.ACTION_APPROVE_STEP"), "1");

    // carla rejects to anna with a reason holding markup; it is kept as typed.
    EXPECT_EQ(step("carla", "StepReject", "EO-1", "R-ECO", "20", workflowUserObject("anna"),
                   "<PARAMS><ACTIVITY_DESCRIPTION>reason &lt;/ACTIVITY_DESCRIPTION&gt;</ACTIVITY_DESCRIPTION></PARAMS>"),
              ok("StepReject"));
    QStringList annas = keysOf("anna");
    // The order in which the two tasks are listed is not part of this check, so it is made
    // definite by sorting.
    annas.sort();
    EXPECT_EQ(annas, (QStringList{"EO-1/R-ECO/20", "EO-3/R-DCO/10"}));
    // Picks out the new rejection, because anna's list also holds EO-3, which was rejected in the
    // sample already.
    for (const WorkflowTask& t : listOf("anna"))
        if (t.key() == "EO-1/R-ECO/20") {
            EXPECT_EQ(t.values.value("EO_USER_TASK.ACTIVITY_DESCR"), "reason </ACTIVITY_DESCRIPTION>");
            EXPECT_EQ(t.values.value("EO_USER_TASK.REJECT_BY"), "carla");
            EXPECT_EQ(t.values.value("FLAGS.ACTION_RESUME_REJECTED_EO"), "1");
            EXPECT_EQ(t.values.value("EO_USER_TASK.REJECT_EO"), "Yes");
        }

    // anna forwards EO-3 at step 10: ben gets the document review again.
    EXPECT_EQ(step("anna", "StepResume", "EO-3", "R-DCO", "10",
                   "<IN_OBJECT1 ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.STEP_ID>10</EO_ROUTE_STEP.STEP_ID></IN_OBJECT1>"),
              ok("StepResume"));
    // The list holds EO-3 alone, which also shows that rejecting EO-1 to anna did not bring it
    // back to ben.
    EXPECT_EQ(keysOf("ben"), QStringList{"EO-3/R-DCO/10"});
    EXPECT_EQ(keysOf("anna"), QStringList{"EO-1/R-ECO/20"});
}

// An empty reason is accepted when cancelling.
TEST_F(WorkflowMethods, CancellingARejectedOrderClosesItsTasks) {
    EXPECT_EQ(step("anna", "StepFullReject", "EO-3", "R-DCO", "10", QByteArray(),
                   "<PARAMS><ACTIVITY_DESCRIPTION></ACTIVITY_DESCRIPTION></PARAMS>"),
              ok("StepFullReject"));
    EXPECT_TRUE(keysOf("anna").isEmpty());
    // A second attempt finds no task to act on, so cancelling twice is refused and not silently
    // repeated.
    EXPECT_EQ(code(step("anna", "StepFullReject", "EO-3", "R-DCO", "10")), "E-030407-OBJ-NOT_FOUND");
}

TEST_F(WorkflowMethods, ReassignMovesTheTaskToAnAuthorisedUser) {
    // Names the task but not its holder; that is said by FROM_USER. The same object therefore
    // serves for the whole chain from ben to carla, to dave and back to carla.
    const QByteArray objects =
        "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
        "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
        "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1></OBJECTS>";
    // FROM_USER is whose task moves and TO_USER who receives it. Neither needs to be the user who
    // sends the request.
    auto params = [](const QString& from, const QString& to) {
        return "<PARAMS><FROM_USER>" + xmlEscape(from) + "</FROM_USER><TO_USER>" + xmlEscape(to) + "</TO_USER></PARAMS>";
    };
    // Two different refusals: dave may not receive the step, while admin as FROM_USER has no task
    // at step 20 that could be moved.
    EXPECT_EQ(code(as("admin", "ReplaceUserRequest", objects, params("ben", "dave"))), "W-002013-WF-USER-NO-AUTH");
    EXPECT_EQ(code(as("admin", "ReplaceUserRequest", objects, params("admin", "carla"))), "E-030407-OBJ-NOT_FOUND");
    // admin moves the step although ben has not accepted the offer. carla was offered the same
    // step, and afterwards it is listed for her once, not twice.
    EXPECT_EQ(as("admin", "ReplaceUserRequest", objects, params("ben", "carla")), ok("ReplaceUserRequest"));
    EXPECT_TRUE(keysOf("ben").isEmpty());
    EXPECT_EQ(keysOf("carla"), QStringList{"EO-1/R-ECO/20"});

    // Once the administrator made dave a designer of the project, the step may go to him.
    ASSERT_TRUE(server().control("member dave P100 DESIGNER"));
    EXPECT_EQ(as("admin", "ReplaceUserRequest", objects, params("carla", "dave")), ok("ReplaceUserRequest"));
    EXPECT_EQ(keysOf("dave"), QStringList{"EO-1/R-ECO/20"});
    // Takes dave out of the project while he holds the task. Only the receiver has to be entitled;
    // otherwise the task would be stuck with him.
    ASSERT_TRUE(server().control("member dave P100 NONE"));
    EXPECT_EQ(as("admin", "ReplaceUserRequest", objects, params("dave", "carla")), ok("ReplaceUserRequest"))
        << "a task of a user who left the project can still be handed on";
    EXPECT_FALSE(server().control("member dave P100 CHIEF")) << "an unknown level is refused";

    // A user step handed over is the new user's in the route's step table too (a group's step
    // keeps its group).
    const QByteArray check =
        "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-4</EO_USER_TASK.EO_ID>"
        "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>10</EO_USER_TASK.STEP_ID>"
        "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1></OBJECTS>";
    // EO-4 is suspended, so this step is not in anna's list and cannot be approved, yet it can be
    // handed over.
    EXPECT_EQ(as("anna", "ReplaceUserRequest", check, params("anna", "ben")), ok("ReplaceUserRequest"));
    // Reduces the step table to one "step:user/group" text per row. The cells are read as
    // "NAME=value", and section with index 1 takes what follows the first equals sign.
    const auto performers = [&](const QString& eo) {
        QStringList users;
        for (const QStringList& row : replyRows(as("anna", "QueryRouteSteps",
                                                   "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + eo.toUtf8() +
                                                       "</EO.EO_ID></IN_OBJECT></OBJECTS>")))
            users << row.value(0).section('=', 1) + ":" + row.value(4).section('=', 1) + "/" + row.value(5).section('=', 1);
        return users;
    };
    // "10:ben/" is a step with a user and no group. value() gives an empty string if the row is
    // absent, so a short reply fails the check without reading past the end.
    EXPECT_EQ(performers("EO-4").value(0), "10:ben/");
    // The second row is the group step that was handed on several times above: its user is still
    // blank and its group still REVIEWERS.
    EXPECT_EQ(performers("EO-1").value(1), "20:/REVIEWERS");
}

// A step is handed over by its user once it is his: the flag is set on a user step, on a
// group's offer once it is picked up (not before, and not after it is put back) and on a
// rejected order; the user himself is refused an offer, the order's owners are not.
TEST_F(WorkflowMethods, AStepIsHandedOverByItsUserOnceItIsHis) {
    // Gives "(no task)" when the key is not listed, so a lost task is not mistaken for a flag of
    // "0" in the failure message.
    const auto reassignFlag = [](const QString& user, const QString& key) {
        for (const WorkflowTask& t : listOf(user))
            if (t.key() == key) return t.values.value("FLAGS.ACTION_REASSIGN_CURRENT_STEP");
        return QString("(no task)");
    };
    const QByteArray review =
        "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
        "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
        "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1></OBJECTS>";
    // The one who asks is separate from the one who gives the task up, because the checks below
    // turn on whether the two are the same person.
    const auto handOver = [&](const QString& by, const QString& from, const QString& to) {
        return as(by, "ReplaceUserRequest", review,
                  "<PARAMS><FROM_USER>" + xmlEscape(from) + "</FROM_USER><TO_USER>" + xmlEscape(to) + "</TO_USER></PARAMS>");
    };
    EXPECT_EQ(reassignFlag("anna", "EO-3/R-DCO/10"), "1") << "a rejected order (a user step: the release below)";
    EXPECT_EQ(reassignFlag("ben", "EO-1/R-ECO/20"), "0") << "an offer";
    // Refused for ben although he is entitled once he has accepted. The administrator in the
    // reassignment test moves the same offer without that condition.
    EXPECT_EQ(code(handOver("ben", "ben", "carla")), "W-002013-WF-USER-NO-AUTH") << "an offer is accepted first";
    EXPECT_EQ(keysOf("carla"), QStringList{"EO-1/R-ECO/20"}) << "carla keeps her own offer";

    EXPECT_EQ(step("ben", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    EXPECT_EQ(reassignFlag("ben", "EO-1/R-ECO/20"), "1") << "picked up";
    EXPECT_EQ(step("ben", "StepPutBack", "EO-1", "R-ECO", "20"), ok("StepPutBack"));
    EXPECT_EQ(reassignFlag("ben", "EO-1/R-ECO/20"), "0") << "put back";
    EXPECT_EQ(step("ben", "StepPickUp", "EO-1", "R-ECO", "20"), ok("StepPickUp"));
    EXPECT_EQ(handOver("ben", "ben", "carla"), ok("ReplaceUserRequest")) << "his own, accepted";
    EXPECT_EQ(keysOf("carla"), QStringList{"EO-1/R-ECO/20"});
    EXPECT_EQ(reassignFlag("carla", "EO-1/R-ECO/20"), "1") << "carla may hand it on again";
    // Having handed the task over, ben cannot pull it back.
    EXPECT_EQ(code(handOver("ben", "carla", "ben")), "W-002013-WF-USER-NO-AUTH") << "not ben's any more";
    // anna does not hold the step herself; her part in the order is what entitles her to move it
    // between others.
    EXPECT_EQ(handOver("anna", "carla", "ben"), ok("ReplaceUserRequest")) << "the order's author and responsible";
    EXPECT_EQ(keysOf("ben"), QStringList{"EO-1/R-ECO/20"});
}

// All calls run in ben's session. anna's pair is valid for her own login but is refused here, as a
// second approval must come from the user who is logged in. "BEN" and the password with a trailing
// space show that neither case nor blanks are evened out.
TEST_F(WorkflowMethods, VerifyCredentialsAcceptsOnlyTheSessionUsersPassword) {
    const struct {
        const char* user;
        const char* password;
        bool ok;
    } cases[] = {{"ben", "ben-pw", true},   {"ben", "wrong", false}, {"BEN", "ben-pw", false},
                 {"anna", "anna-pw", false}, {"", "", false},        {"ben", "ben-pw ", false}};
    // All failures must give the same code, so the reply does not tell whether the name or the
    // password was wrong.
    for (const auto& c : cases) {
        const QByteArray reply = as("ben", "VerifyCredentials", QByteArray(),
                                    "<PARAMS><USER_NAME>" + xmlEscape(c.user) + "</USER_NAME><PASSWORD>" +
                                        xmlEscape(c.password) + "</PASSWORD></PARAMS>");
        if (c.ok) {
            EXPECT_EQ(reply, ok("VerifyCredentials")) << c.user << "/" << c.password;
        } else {
            EXPECT_EQ(code(reply), "E-060001-AUTH-LOGIN_FAILED") << c.user << "/" << c.password;
        }
    }
    // Comes after the calls, so the output covers both the accepted and the refused attempts.
    EXPECT_FALSE(server().serverOutput().contains("ben-pw")) << "the password is never logged";
}

}  // namespace

namespace {

// The sample with F-1 (a file of D-100, which EO-1 carries) locked by anna.
TEST(WorkflowLockedFiles, ApprovalIsRefusedWhileAFileOfAnAttachedDocumentIsLocked) {
    // This test needs other sample data than the suite's shared server has, so it writes its own
    // copy of the seed and starts a server on it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sample = TestServer::sampleSeed();
    const QString seedDir = QFileInfo(sample).absolutePath();
    QFile in(sample);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray seed = in.readAll();
    // The copy lies in a temporary directory, where the sample's relative paths would lead
    // nowhere; they are made absolute from the sample's own directory.
    seed.replace("DIR=\"files\"", "DIR=\"" + (seedDir + "/files").toUtf8() + "\"");
    // Only the beginning of the path is replaced. The rest of it and the closing quote stay as
    // they are in the seed.
    seed.replace("DIR=\"../../../data", "DIR=\"" + (seedDir + "/../../../data").toUtf8());
    const QByteArray unlocked = "FILE_URL_PATH=\"/vault/F-1/1/pump.pdf\"/>";
    // replace() does nothing when the text is not found. Without this check a change to the sample
    // would leave the file unlocked, and the approval below would fail to be refused for no
    // visible reason.
    ASSERT_TRUE(seed.contains(unlocked));
    seed.replace(unlocked, "FILE_URL_PATH=\"/vault/F-1/1/pump.pdf\" LOCK_FLAG=\"Y\" LOCKED_BY=\"anna\"/>");
    const QString path = dir.filePath("locked.xml");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(seed);
    // Closing writes out what is still buffered, so the server started next reads the complete
    // seed.
    out.close();

    // Declared after the temporary directory and so destroyed before it: the server is gone when
    // its seed is removed.
    TestServer server;
    TestServer::Options options;
    options.seed = path;
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    // Logs in directly, because the session helper of the suite belongs to the shared server.
    const QString ben = server.login("ben", "ben-pw", "P100");
    const QByteArray task = workflowTaskObjects("EO-1", "R-ECO", "20");
    // Picking up succeeds despite the locked file; the lock counts only when the step is approved.
    // The test stops here if it fails, since an offer would be refused for another reason.
    ASSERT_TRUE(server.call(request(sessionInfo(ben), "StepPickUp", task)).contains("<ResultCode>OK</ResultCode>"));
    const QByteArray reply = server.call(request(sessionInfo(ben), "StepApprove", task));
    EXPECT_EQ(replyText(reply, "ResultCode"), "FAILED");
    EXPECT_EQ(replyText(reply, "Code"), "E-010136-WF-LOCKED_FILES");
    EXPECT_TRUE(replyText(reply, "Description").contains("1111111"));
    // The refusal also carries the locked file and who holds it as a data row. Only the start of
    // the row is matched, so further attributes may follow.
    EXPECT_TRUE(reply.contains("<Data><ROW FILE.FILE_NAME=\"pump.pdf\" FILE.LOCKED_BY=\"anna\"")) << reply.toStdString();
    EXPECT_EQ(workflowTasks(server.call(request(sessionInfo(ben), "QueryToDoList", "<OBJECTS><OBJECT1 ID='EO_USER_TASK'/></OBJECTS>"))).size(), 1)
        << "the task stays";
}

}  // namespace
