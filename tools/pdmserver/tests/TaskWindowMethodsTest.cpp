// The task-list window's methods: skipping and redoing the active step, the users a step
// may go to, the members of a group and the steps a rejected order may resume at.

#include "ServerFixture.h"

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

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
    for (const QStringList& row : replyRows(reply)) out << row.value(0).section('=', 1);
    return out;
}

class TaskWindowMethods : public ServerSuite {
protected:
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }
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
    EXPECT_TRUE(openTaskKeys("carla").isEmpty());
    EXPECT_EQ(replyText(as("anna", "StepRedo", taskWindowStepObjects("EO-1", "R-ECO", "20")), "ResultCode"), "OK");
    EXPECT_EQ(openTaskKeys("carla"), QStringList{"EO-1/20"});
    EXPECT_EQ(openTaskKeys("ben"), QStringList{"EO-1/20"});
    // Skip: step 20 ends, step 30 (admin's) starts.
    EXPECT_EQ(replyText(as("admin", "StepSkip", taskWindowStepObjects("EO-1", "R-ECO", "20")), "ResultCode"), "OK");
    EXPECT_TRUE(openTaskKeys("ben").isEmpty());
    EXPECT_EQ(openTaskKeys("admin"), QStringList{"EO-1/30"});
}

TEST_F(TaskWindowMethods, UserQueriesListByNameAndAlwaysCarryARowset) {
    const QByteArray users = selectFields({"USERS.USER_NAME", "USERS.FULL_NAME"});
    const QByteArray p100 = params({{"minAuthorizationLevel", "DESIGNER"}, {"projectID", "P100"}, {"addAdministrator", "Yes"}});
    const QByteArray reply = as("anna", "AuthorizedUsers", "<OBJECTS>" + users + "</OBJECTS>", p100);
    EXPECT_EQ(taskWindowFirstColumn(reply), QStringList({"admin", "anna", "ben", "carla"}));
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
    EXPECT_TRUE(none.contains("<rs:data"));
    EXPECT_TRUE(replyRows(none).isEmpty());
}

TEST_F(TaskWindowMethods, ResumeStepsAreTheRouteUpToTheRejectedStep) {
    const auto steps = [&](const QString& eo) {
        return as("anna", "QueryResumeSteps",
                  "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + xmlEscape(eo) +
                      "</EO.EO_ID></IN_OBJECT><OUT_OBJECT ID='EO_ROUTE_STEP'/></OBJECTS>");
    };
    EXPECT_EQ(taskWindowFirstColumn(steps("EO-3")), QStringList{"10"});
    EXPECT_TRUE(replyRows(steps("EO-1")).isEmpty()) << "an order that is not rejected offers no step";

    const QByteArray route = as("ben", "QueryRouteSteps",
                                "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT></OBJECTS>");
    const QList<QStringList> rows = replyRows(route);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], QStringList({"EO_ROUTE_STEP.STEP_ID=20", "EO_ROUTE_STEP.STEP_NAME=Design review",
                                     "EO_ROUTE_STEP.STEP_ORDER=20", "EO_ROUTE_STEP.STATUS=ACTIVE",
                                     "EO_ROUTE_STEP.USER_NAME=", "EO_ROUTE_STEP.GROUP_NAME=REVIEWERS"}));
}
