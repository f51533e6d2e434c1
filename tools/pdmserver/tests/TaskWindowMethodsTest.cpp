// The task-list window's methods: skipping and redoing the active step, the users a step
// may go to, the members of a group and the steps a rejected order may resume at.

#include "ServerFixture.h"

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

// Plays the task window's requests against the server as different users and checks both the
// replies and the tasks that are open afterwards. Requests go through the fixture's as(), which
// finds the user's session and sends the method with its objects and parameters. Replies are read
// as single texts, as rows, or as the to-do list that openTaskKeys turns into short keys. The
// tests move orders along their routes, so the fixture loads the data anew before each one, and
// within a test the order of the calls matters.
QByteArray taskWindowStepObjects(const QString& eo, const QString& route, const QString& step) {
    // As the client writes it: a blank after each closing key tag.
    return "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + xmlEscape(eo) +
           "</EO_USER_TASK.EO_ID> <EO_USER_TASK.ROUTE_ID>" + xmlEscape(route) +
           "</EO_USER_TASK.ROUTE_ID> <EO_USER_TASK.STEP_ID>" + xmlEscape(step) +
           "</EO_USER_TASK.STEP_ID> </IN_OBJECT></OBJECTS>";
}

// The value of the first field of each row of a reply's rowset (rows read as "NAME=value").
QStringList taskWindowFirstColumn(const QByteArray& reply) {
    QStringList out;
    // section takes everything after the first "=", so a value that itself contains "=" stays
    // whole. A row without fields gives an empty string rather than an access out of range.
    for (const QStringList& row : replyRows(reply)) out << row.value(0).section('=', 1);
    return out;
}

// Gives each test fresh data and lets it act as a user by name alone. Sessions are cached across
// tests, so they are expected to stay usable after a reseed.
class TaskWindowMethods : public ServerSuite {
protected:
    // A failed reseed is fatal here, so the test body does not run on data that an earlier test
    // changed.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }
    // Anna and admin use the fixture's shared sessions; others log in once, with the password
    // built from the name, as "ben-pw". The port is part of the cache key, as in "ben@40123", so a
    // session is not reused for a server on another port.
    static QString sessionOf(const QString& user) {
        static QHash<QString, QString> sessions;
        if (user == "anna") return annaSession();
        if (user == "admin") return adminSession();
        const QString key = user + "@" + QString::number(server().port());
        if (!sessions.contains(key)) sessions.insert(key, server().login(user, user + "-pw", "P100"));
        return sessions.value(key);
    }
    static QByteArray as(const QString& user, const QString& method, const QByteArray& objects,
                         const QByteArray& parameters = QByteArray()) {
        return send(request(sessionInfo(sessionOf(user)), method, objects, parameters));
    }
    // Gives one key per task in the order of the reply, for example "EO-1/20" for step 20 of order
    // EO-1. An empty list means that the reply held no task.
    static QStringList openTaskKeys(const QString& user) {
        const QByteArray reply = as(user, "QueryToDoList", "<OBJECTS><OBJECT1 ID='EO_USER_TASK'/></OBJECTS>");
        pugi::xml_document doc;
        doc.load_buffer(reply.constData(), size_t(reply.size()));
        QStringList keys;
        for (const pugi::xpath_node& n : doc.select_nodes("//TASKS/TASK"))
            keys << QString::fromUtf8(n.node().attribute("EO_USER_TASK.EO_ID").value()) + "/" +
                        QString::fromUtf8(n.node().attribute("EO_USER_TASK.STEP_ID").value());
        return keys;
    }
};

}  // namespace

TEST_F(TaskWindowMethods, SkipAndRedoWorkOnTheActiveStepOnly) {
    // The first case fails on the user: step 20 of EO-1 is active and open to ben, yet he may not
    // skip it. The others fail on the state of the step; step 10 of EO-1, for instance, was
    // approved before and is no longer the active one.
    const struct {
        const char* user;
        const char* method;
        const char* eo;
        const char* route;
        const char* step;
        const char* resultCode;
        const char* code;
    } cases[] = {
        {"ben", "StepSkip", "EO-1", "R-ECO", "20", "FAILED", "W-002013-WF-USER-NO-AUTH"},
        {"anna", "StepRedo", "EO-3", "R-DCO", "10", "FAILED", "E-000039-WF-PROGRESS"},
        {"admin", "StepRedo", "EO-6", "R-ECO", "30", "FAILED", "E-000039-WF-PROGRESS"},
        {"anna", "StepSkip", "EO-1", "R-ECO", "10", "FAILED", "E-000039-WF-PROGRESS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.method + " " + c.eo + "/" + c.step);
        const QByteArray reply = as(c.user, c.method, taskWindowStepObjects(c.eo, c.route, c.step));
        EXPECT_EQ(replyText(reply, "ResultCode"), c.resultCode);
        EXPECT_EQ(replyText(reply, "Code"), c.code);
        // Only the progress refusals are expected to repeat their number in the description, in
        // the short form "(E-0039)".
        if (QByteArray(c.code).startsWith("E-000039")) {
            EXPECT_TRUE(replyText(reply, "Description").contains("(E-0039)"));
        }
    }
    EXPECT_EQ(openTaskKeys("ben"), QStringList{"EO-1/20"}) << "refusals change nothing";
}

TEST_F(TaskWindowMethods, SkipStartsTheNextStepAndRedoRenewsTheTasks) {
    // Redo by the order's responsible: the offers are made again, unread.
    ASSERT_EQ(replyText(as("ben", "StepPickUp",
                           "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                           "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20"
                           "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>"),
                        "ResultCode"),
              "OK");
    // Step 20 was offered to ben and carla; once ben has picked it up, carla's offer is gone. The
    // redo below has to bring it back.
    EXPECT_TRUE(openTaskKeys("carla").isEmpty());
    EXPECT_EQ(replyText(as("anna", "StepRedo", taskWindowStepObjects("EO-1", "R-ECO", "20")), "ResultCode"), "OK");
    EXPECT_EQ(openTaskKeys("carla"), QStringList{"EO-1/20"});
    EXPECT_EQ(openTaskKeys("ben"), QStringList{"EO-1/20"});
    // Skip: step 20 ends, step 30 (admin's) starts.
    EXPECT_EQ(replyText(as("admin", "StepSkip", taskWindowStepObjects("EO-1", "R-ECO", "20")), "ResultCode"), "OK");
    // Ben had the offer again after the redo, so the empty list shows that the skip ended the
    // tasks of step 20.
    EXPECT_TRUE(openTaskKeys("ben").isEmpty());
    EXPECT_EQ(openTaskKeys("admin"), QStringList{"EO-1/30"});
}

TEST_F(TaskWindowMethods, UserQueriesListByNameAndAlwaysCarryARowset) {
    const QByteArray users = selectFields({"USERS.USER_NAME", "USERS.FULL_NAME"});
    // Admin is in the list because addAdministrator is "Yes". The second query says "No" and
    // raises the level to MANAGER, which leaves anna alone.
    const QByteArray p100 = params({{"minAuthorizationLevel", "DESIGNER"}, {"projectID", "P100"}, {"addAdministrator", "Yes"}});
    const QByteArray reply = as("anna", "AuthorizedUsers", "<OBJECTS>" + users + "</OBJECTS>", p100);
    EXPECT_EQ(taskWindowFirstColumn(reply), QStringList({"admin", "anna", "ben", "carla"}));
    // Row 1 is anna, as the rows are sorted by name, and field 1 is the second one selected.
    // value() gives an empty string when either is absent, so a short reply fails the check
    // without a crash.
    EXPECT_EQ(replyRows(reply).value(1).value(1), "USERS.FULL_NAME=Anna Berg");
    const QByteArray noAdmin = params({{"minAuthorizationLevel", "MANAGER"}, {"projectID", "P100"}, {"addAdministrator", "No"}});
    EXPECT_EQ(taskWindowFirstColumn(as("anna", "AuthorizedUsers", "<OBJECTS>" + users + "</OBJECTS>", noAdmin)),
              QStringList{"anna"});
    // A hidden field is never given out.
    const QByteArray hash = as("anna", "AuthorizedUsers", "<OBJECTS>" + selectFields({"USERS.PASSWORD_HASH"}) + "</OBJECTS>", p100);
    EXPECT_FALSE(hash.contains("pbkdf2"));

    const auto group = [&](const QString& name) {
        return as("ben", "UserByGroup",
                  "<OBJECTS>" + selectFields({"USERS.USER_NAME"}) + inObject("GROUPS", {"GROUPS.GROUP_NAME"}, {name}) +
                      "<LINK1 ID=\"RELATED_USERS\"></LINK1></OBJECTS>");
    };
    EXPECT_EQ(taskWindowFirstColumn(group("REVIEWERS")), QStringList({"ben", "carla"}));
    const QByteArray none = group("NOBODY");
    // An unknown group is no error: the reply still has its rowset element, with no rows in it.
    EXPECT_TRUE(none.contains("<rs:data"));
    EXPECT_TRUE(replyRows(none).isEmpty());
}

TEST_F(TaskWindowMethods, ResumeStepsAreTheRouteUpToTheRejectedStep) {
    const auto steps = [&](const QString& eo) {
        return as("anna", "QueryResumeSteps",
                  "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + xmlEscape(eo) +
                      "</EO.EO_ID></IN_OBJECT><OUT_OBJECT ID='EO_ROUTE_STEP'/></OBJECTS>");
    };
    // EO-3 was rejected at its first step, so the route up to there is step 10 alone.
    EXPECT_EQ(taskWindowFirstColumn(steps("EO-3")), QStringList{"10"});
    EXPECT_TRUE(replyRows(steps("EO-1")).isEmpty()) << "an order that is not rejected offers no step";

    const QByteArray route = as("ben", "QueryRouteSteps",
                                "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT></OBJECTS>");
    const QList<QStringList> rows = replyRows(route);
    // Fatal on purpose, since rows[1] below must exist.
    ASSERT_EQ(rows.size(), 3);
    // The whole row is compared, which also fixes the order of the fields. USER_NAME is present
    // but empty because the step belongs to a group.
    EXPECT_EQ(rows[1], QStringList({"EO_ROUTE_STEP.STEP_ID=20", "EO_ROUTE_STEP.STEP_NAME=Design review",
                                     "EO_ROUTE_STEP.STEP_ORDER=20", "EO_ROUTE_STEP.STATUS=ACTIVE",
                                     "EO_ROUTE_STEP.USER_NAME=", "EO_ROUTE_STEP.GROUP_NAME=REVIEWERS"}));
}

TEST_F(TaskWindowMethods, TheHistoryKeepsEveryAnswerAlongTheRoute) {
    // The optional second object goes inside OBJECTS, right after the step: the user to reject or
    // delegate to, or the step to resume at.
    auto task = [](const QString& step, const QByteArray& second = QByteArray()) {
        return "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
               "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" +
               step.toUtf8() + "</EO_USER_TASK.STEP_ID></IN_OBJECT>" + second + "</OBJECTS>";
    };
    auto user = [](const char* name) {
        return "<IN_OBJECT1 ID='USERS'><USERS.USER_NAME>" + QByteArray(name) + "</USERS.USER_NAME></IN_OBJECT1>";
    };
    auto okCode = [](const QByteArray& reply) { return replyText(reply, "ResultCode"); };
    // Sets the server's date, so that the answers given below carry 07/01/2025 in the history
    // whatever day the test runs.
    ASSERT_TRUE(server().control("today 07/01/2025"));
    // ben takes the review and rejects it to anna with a comment; anna sends it to the review
    // again; carla takes it, hands it to ben, who approves; the administrator hands the release
    // to carla, who approves it: the order is complete.
    EXPECT_EQ(okCode(as("ben", "StepPickUp", task("20"))), "OK");
    EXPECT_EQ(okCode(as("ben", "StepReject", task("20", user("anna")),
                        "<PARAMS><ACTIVITY_DESCRIPTION>Drawing &amp; datasheet disagree</ACTIVITY_DESCRIPTION></PARAMS>")),
              "OK");
    // The second object names the step to go on at. The history records this call as FORWARD.
    EXPECT_EQ(okCode(as("anna", "StepResume",
                        task("20", "<IN_OBJECT1 ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.STEP_ID>20</EO_ROUTE_STEP.STEP_ID></IN_OBJECT1>"))),
              "OK");
    EXPECT_EQ(okCode(as("carla", "StepPickUp", task("20"))), "OK");
    EXPECT_EQ(okCode(as("carla", "StepDelegate", task("20", user("ben")))), "OK");
    EXPECT_EQ(okCode(as("ben", "StepApprove", task("20"))), "OK");
    // Admin gives away his own task of step 30, which ben's approval of step 20 has started. The
    // history shows it as REASSIGN from admin to carla.
    EXPECT_EQ(okCode(as("admin", "ReplaceUserRequest",
                        "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                        "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>30</EO_USER_TASK.STEP_ID>"
                        "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1></OBJECTS>",
                        "<PARAMS><FROM_USER>admin</FROM_USER><TO_USER>carla</TO_USER></PARAMS>")),
              "OK");
    // Step 30 is the last of the route, so this one call adds two history rows: carla's APPROVE
    // and the order's COMPLETE.
    EXPECT_EQ(okCode(as("carla", "StepApprove", task("30"))), "OK");

    // Every answer in the order given: step, name, action, who, to whom, when, comment (the
    // seed's two first, of earlier days).
    const QByteArray reply = as("carla", "QueryEoHistory", "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT></OBJECTS>");
    QStringList lines;
    for (const QStringList& row : replyRows(reply)) {
        QStringList values;
        // Leaves out the sequence number, the route and the time of day. The seven values that
        // remain are joined, and empty ones keep their place: the START row has neither step nor
        // name and so begins with " |  | START".
        for (const QString& field : row)
            if (!field.startsWith("EO_STEP_HISTORY.SEQ=") && !field.startsWith("EO_STEP_HISTORY.ROUTE_ID=") &&
                !field.startsWith("EO_STEP_HISTORY.ACTION_TIME="))
                values << field.section('=', 1);
        lines << values.join(" | ");
    }
    // The parentheses around the list are needed: the preprocessor would otherwise take the commas
    // between the braces as separators of macro arguments.
    EXPECT_EQ(lines, (QStringList{
                         " |  | START | anna |  | 06/02/2025 | ",
                         "10 | Engineering check | APPROVE | anna |  | 06/10/2025 | ",
                         "20 | Design review | PICK_UP | ben |  | 07/01/2025 | ",
                         "20 | Design review | REJECT | ben | anna | 07/01/2025 | Drawing & datasheet disagree",
                         "20 | Design review | FORWARD | anna |  | 07/01/2025 | ",
                         "20 | Design review | PICK_UP | carla |  | 07/01/2025 | ",
                         "20 | Design review | DELEGATE | carla | ben | 07/01/2025 | ",
                         "20 | Design review | APPROVE | ben |  | 07/01/2025 | ",
                         "30 | Release | REASSIGN | admin | carla | 07/01/2025 | ",
                         "30 | Release | APPROVE | carla |  | 07/01/2025 | ",
                         " |  | COMPLETE | carla |  | 07/01/2025 | ",
                     }))
        << lines.join("\n").toStdString();
    // first() must not be called on an empty list, so the test stops here if there are no rows.
    ASSERT_FALSE(replyRows(reply).isEmpty());
    EXPECT_EQ(replyRows(reply).first().value(0), "EO_STEP_HISTORY.SEQ=1");

    // An unknown order has no history; another object is refused.
    EXPECT_TRUE(replyRows(as("anna", "QueryEoHistory", "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-99</EO.EO_ID></IN_OBJECT></OBJECTS>")).isEmpty());
    EXPECT_EQ(replyText(as("anna", "QueryEoHistory", "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></IN_OBJECT></OBJECTS>"), "Code"),
              "E-000003-REQ-MISSING_PART");
}

