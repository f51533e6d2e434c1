// The roles of orders, groups and kept fields on the sample data set: an order's RESPONSIBLE
// and the users and groups of its steps change only by its author, its responsible or an
// administrator; groups and their members only by an administrator; the fields the server
// keeps (a modification's author and status) are refused on every path. ben and carla are
// designers of P100, dave a viewer; anna is the author and responsible of every order. The
// data set is loaded again before every test, and a refused case changes nothing.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

using OrFields = QList<QPair<QString, QString>>;

// Runs one table of requests under different users and checks for each whether it is carried out
// or refused. The orl functions build the request bodies, all of them on top of orlObject(), which
// escapes values but not names and can write another element than IN_OBJECT. For each row the test
// loads the data, takes a picture of it with state(), sends the request and takes the picture
// again. A row with a code must leave the picture unchanged, a row without one must change it.
QByteArray orlObject(const QString& type, const OrFields& fields, const QString& element = QStringLiteral("IN_OBJECT")) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}
QByteArray orlObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }
// The three key fields come first and the fields to change are appended. The route is fixed to
// R-ECO.
QByteArray orlStep(const QString& eo, const QString& step, const OrFields& fields) {
    return orlObjects(orlObject("EO_ROUTE_STEP", OrFields{{"EO_ROUTE_STEP.EO_ID", eo},
                                                          {"EO_ROUTE_STEP.ROUTE_ID", "R-ECO"},
                                                          {"EO_ROUTE_STEP.STEP_ID", step}} + fields));
}
// With an empty field list only the order's id is sent, which is what EoComplete and EoInitiate
// are given in the table.
QByteArray orlOrder(const QString& eo, const OrFields& fields) {
    return orlObjects(orlObject("EO", OrFields{{"EO.EO_ID", eo}} + fields));
}
// One method carried by a "MultiMethodsRequest".
QByteArray orlCarried(const QString& method, const QByteArray& objects) {
    // The carried method is a complete piece of XML with its own objects.
    const QByteArray body = "<Method><Name>" + method.toUtf8() + "</Name><MethodID>7</MethodID>" + objects + "</Method>";
    // The body is escaped once more, so it travels as text and not as elements of the outer
    // request. Values that orlObject() already escaped are therefore escaped twice, and the server
    // has to undo both layers.
    return "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>";
}
// The user is the child and the group the parent. Adding and removing a member use the same body;
// the method name decides which is done.
QByteArray orlMember(const QString& group, const QString& user) {
    return orlObjects(orlObject("USERS", {{"USERS.USER_NAME", user}}, "CHILD_OBJECT") +
                      orlObject("GROUPS", {{"GROUPS.GROUP_NAME", group}}, "PARENT_OBJECT") +
                      "<LINK1 ID=\"RELATED_USERS\"></LINK1>");
}

class OrderRoles : public ServerSuite {
protected:
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // The fields the cases change, as the administrator reads them.
    static QStringList state() {
        // The rows are kept in the order the server gives them, without sorting. Comparing two
        // pictures therefore relies on unchanged data being listed in the same order.
        QStringList out;
        // value(0) gives an empty row when an order is not found, so a missing order shortens the
        // picture instead of stopping the test.
        for (const char* eo : {"EO-1", "EO-2", "EO-4", "EO-8"})
            out += adminRows("EO", {"EO.EO_ID", "EO.STATUS", "EO.RESPONSIBLE", "EO.DESCRIPTION"}, "EO.EO_ID", eo).value(0);
        // The order id is put in front because both orders have a step 10, and the rows themselves
        // hold only the step id.
        for (const char* eo : {"EO-2", "EO-8"})
            for (const QStringList& row : adminRows("EO_ROUTE_STEP", {"EO_ROUTE_STEP.STEP_ID", "EO_ROUTE_STEP.STEP_NAME",
                                                                      "EO_ROUTE_STEP.USER_NAME", "EO_ROUTE_STEP.GROUP_NAME"},
                                                    "EO_ROUTE_STEP.EO_ID", eo))
                out << QString::fromLatin1(eo) + QLatin1Char(' ') + row.join(QLatin1Char(' '));
        // The key is * and not a name because one case tries to make a new group, TESTERS, which a
        // query for REVIEWERS would miss.
        for (const QStringList& row : adminRows("GROUPS", {"GROUPS.GROUP_NAME", "GROUPS.LEADER"}, "GROUPS.GROUP_NAME", "*"))
            out << row.join(QLatin1Char(' '));
        // Membership is a link and not a field of the group, so it needs a request of its own. The
        // word in front keeps these rows apart from the group rows.
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "UserByGroup",
                                                             orlObjects(orlObject("GROUPS", {{"GROUPS.GROUP_NAME", "REVIEWERS"}}))))))
            out << QStringLiteral("member ") + row.join(QLatin1Char(' '));
        out += adminRows("MODIFICATION", {"MODIFICATION.MODIFICATION_ID", "MODIFICATION.AUTHOR", "MODIFICATION.STATUS",
                                          "MODIFICATION.DESCRIPTION"},
                         "MODIFICATION.MODIFICATION_ID", "MOD-1")
                   .value(0);
        return out;
    }
};

TEST_F(OrderRoles, RolesGroupsAndKeptFieldsChangeOnlyByThoseAllowed) {
    // Given to ben, who may edit orders in general, when he touches what is left to the author,
    // the responsible or an administrator.
    const QString notOwner = QStringLiteral("W-002014-COMM-USER-NO-AUTH");
    // Given when the user's role is too low for the method: dave as a viewer on orders, ben as a
    // designer on groups.
    const QString noAuth = QStringLiteral("W-002013-WF-USER-NO-AUTH");
    // Given for a modification's author and status, to an administrator as well.
    const QString kept = QStringLiteral("E-000405-TRANS-NOT_EDITABLE");
    struct Case {
        const char* name;
        const char* user;
        // Empty for the administrator's rows, which are sent without a project.
        const char* project;
        const char* method;
        // A carried request has its content in params and leaves objects empty; the other rows do
        // the reverse.
        QByteArray objects, params;
        QString code;  // of the refusal; empty: done
    };
    // Refusals stand beside permitted requests that differ in one point. Ben may change the
    // description of EO-2 and name its step 30, but not set its approver; anna may set that
    // approver. The first three rows send one change by three routes and expect one code. For the
    // P200 order, ben in P100 gets "not found" and no word about rights, while anna, working in
    // P200, succeeds.
    const QList<Case> cases = {
        {"ben makes himself responsible", "ben", "P100", "UpdateObj", orlOrder("EO-1", {{"EO.RESPONSIBLE", "ben"}}), {}, notOwner},
        {"the same through a carrier", "ben", "P100", "MultiMethodsRequest", {},
         orlCarried("UpdateObj", orlOrder("EO-1", {{"EO.RESPONSIBLE", "ben"}})), notOwner},
        {"the same by a collection update", "ben", "P100", "UpdateCollectionObjectsWC", orlOrder("EO-1", {{"EO.RESPONSIBLE", "ben"}}),
         {}, notOwner},
        {"ben completes anna's order", "ben", "P100", "EoComplete", orlOrder("EO-1", {}), {}, notOwner},
        {"ben changes a description", "ben", "P100", "UpdateObj", orlOrder("EO-2", {{"EO.DESCRIPTION", "by ben"}}), {}, {}},
        {"dave changes a description", "dave", "P100", "UpdateObj", orlOrder("EO-2", {{"EO.DESCRIPTION", "by dave"}}), {}, noAuth},
        {"dave starts an order", "dave", "P100", "EoInitiate", orlOrder("EO-2", {}), {}, noAuth},
        {"the author hands an order on", "anna", "P100", "UpdateObj", orlOrder("EO-2", {{"EO.RESPONSIBLE", "carla"}}), {}, {}},
        {"an administrator hands an order on", "admin", "", "UpdateObj", orlOrder("EO-4", {{"EO.RESPONSIBLE", "ben"}}), {}, {}},
        {"ben makes himself the approver", "ben", "P100", "WFSetStepAttributes",
         orlStep("EO-2", "30", {{"EO_ROUTE_STEP.USER_NAME", "ben"}}), {}, notOwner},
        {"ben gives a step to a group", "ben", "P100", "WFSetStepAttributes",
         orlStep("EO-2", "10", {{"EO_ROUTE_STEP.USER_NAME", ""}, {"EO_ROUTE_STEP.GROUP_NAME", "REVIEWERS"}}), {}, notOwner},
        {"ben names a step", "ben", "P100", "WFSetStepAttributes", orlStep("EO-2", "30", {{"EO_ROUTE_STEP.STEP_NAME", "Sign-off"}}), {},
         {}},
        {"the author changes the approver", "anna", "P100", "WFSetStepAttributes",
         orlStep("EO-2", "30", {{"EO_ROUTE_STEP.USER_NAME", "carla"}}), {}, {}},
        {"a step of a P200 order, ben", "ben", "P100", "WFSetStepAttributes",
         orlStep("EO-8", "10", {{"EO_ROUTE_STEP.USER_NAME", "ben"}}), {}, "E-030407-OBJ-NOT_FOUND"},
        {"a step of a P200 order, anna in P200", "anna", "P200", "WFSetStepAttributes",
         orlStep("EO-8", "10", {{"EO_ROUTE_STEP.USER_NAME", "admin"}}), {}, {}},
        {"ben makes a group", "ben", "P100", "CreateObj", orlObjects(orlObject("GROUPS", {{"GROUPS.GROUP_NAME", "TESTERS"}})), {},
         noAuth},
        {"ben changes a group's leader", "ben", "P100", "UpdateObj",
         orlObjects(orlObject("GROUPS", {{"GROUPS.GROUP_NAME", "REVIEWERS"}, {"GROUPS.LEADER", "carla"}})), {}, noAuth},
        {"ben adds the viewer to the reviewers", "ben", "P100", "CreateLinkWithoutConnection", orlMember("REVIEWERS", "dave"), {},
         noAuth},
        {"ben takes carla out of the reviewers", "ben", "P100", "DeleteLinkWithoutConnection", orlMember("REVIEWERS", "carla"), {},
         noAuth},
        {"an administrator changes a leader", "admin", "", "UpdateObj",
         orlObjects(orlObject("GROUPS", {{"GROUPS.GROUP_NAME", "REVIEWERS"}, {"GROUPS.LEADER", "carla"}})), {}, {}},
        {"an administrator adds a reviewer", "admin", "", "CreateLinkWithoutConnection", orlMember("REVIEWERS", "anna"), {}, {}},
        {"a modification's author", "anna", "P100", "UpdateTop",
         orlObjects(orlObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.AUTHOR", "ben"}})), {}, kept},
        {"a modification's status", "anna", "P100", "UpdateTop",
         orlObjects(orlObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.STATUS", "CLOSED"}})), {},
         kept},
        {"a modification's status by an administrator", "admin", "", "UpdateObj",
         orlObjects(orlObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.STATUS", "CLOSED"}})), {},
         kept},
        {"a modification's description", "anna", "P100", "UpdateTop",
         orlObjects(orlObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.DESCRIPTION", "Rework"}})),
         {}, {}},
    };
    for (const Case& c : cases) {
        // Needed for each row in addition to SetUp, because permitted rows change the data. The
        // change of EO-2's responsible to carla, for example, would otherwise carry over into the
        // later rows for that order.
        ASSERT_TRUE(server().control("reseed"));
        const QStringList before = state();
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects, c.params);
        // An empty code marks a request that has to succeed.
        if (c.code.isEmpty()) {
            EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
            // An OK alone is not enough, the change has to be visible. A new permitted row must
            // therefore touch a field that state() reads and set a value different from the one in
            // the sample data.
            EXPECT_NE(state(), before) << c.name;
        } else {
            EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
            // Catches a request that reports a refusal but has already stored part of its change.
            EXPECT_EQ(state(), before) << c.name;
        }
    }
}

}  // namespace
