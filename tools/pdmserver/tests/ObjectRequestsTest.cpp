// The attributes control's object requests on the sample data set, beyond what the client's
// end-to-end tests see: keys and kept fields the server assigns on creation, the methods
// that refuse the other kind of object, a step that does not exist, and the route templates
// of an order type. The data set is loaded again before every case.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// Builds object requests by hand, sends them as anna and checks result codes, message codes and
// returned rows. orObject() writes one object, orObjects() puts the surrounding element around it,
// and call() sends the whole. methodResult() then reads the result that belongs to the method
// itself, while replyText() and replyRows() from the fixture read fields and rows. The expected
// values are tied to the sample data, so a change there has to be followed here.
QByteArray orObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }

// An IN_OBJECT with the given fields, values escaped.
QByteArray orObject(const QString& id, const QList<QPair<QString, QString>>& fields) {
    // Only the values are escaped. The id and the field names go into the tags as they are and
    // have to be valid element text.
    QByteArray out = "<IN_OBJECT ID=\"" + id.toUtf8() + "\">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</IN_OBJECT>";
}

class ObjectRequests : public ServerSuite {
protected:
    // Besides the objects, the key numbering has to start afresh: the creation test expects
    // exactly the keys 1 and 2.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }
    static QByteArray call(const QString& method, const QByteArray& objects) { return send(asAnna(method, objects)); }
    // The result code of the method response.
    static QString methodResult(const QByteArray& reply) {
        // The search for ResultCode starts at the MethodResponse tag, so a ResultCode standing
        // earlier in the reply is passed over. A tag that is not found gives -1, which is carried
        // through to the check of close.
        const int at = reply.indexOf("<MethodResponse>");
        const int open = at < 0 ? -1 : reply.indexOf("<ResultCode>", at);
        const int close = open < 0 ? -1 : reply.indexOf("</ResultCode>", open);
        // Text that is no result code, so a comparison with OK, FAILED or ERROR fails and prints
        // something readable.
        if (close < 0) return QStringLiteral("(none)");
        // 12 is the length of the opening ResultCode tag. With open at 40 and close at 54, the
        // value starts at 52 and is 54 - 40 - 12 = 2 characters long, as in OK.
        return QString::fromUtf8(reply.mid(open + 12, close - open - 12));
    }
};

TEST_F(ObjectRequests, CreationAssignsMissingKeysAndTheFieldsTheServerKeeps) {
    // Sends a status and an author that the server has to replace, and no key. The angle brackets
    // in the name test that escaping survives the way there and back.
    const QByteArray first = call("CreateObj", orObjects(orObject("ITEM", {{"ITEM.ITEM_NAME", "Unnamed <1>"},
                                                                           {"ITEM.STATUS", "RELEASED"},
                                                                           {"ITEM.AUTHOR", "ben"}})));
    ASSERT_EQ(methodResult(first), "OK") << first.toStdString();
    EXPECT_EQ(replyText(first, "ITEM.ITEM_KEY"), "1");
    EXPECT_EQ(replyText(first, "ITEM.REVISION"), "A");
    EXPECT_EQ(replyText(first, "ITEM.ITEM_NAME"), "Unnamed <1>");
    EXPECT_EQ(replyText(first, "ITEM.STATUS"), "UNDEFINED");  // the status sent is not taken
    EXPECT_EQ(replyText(first, "ITEM.AUTHOR"), "anna");
    EXPECT_EQ(replyText(first, "ITEM.PROJECT_ID"), "P100");
    // A constant can be expected only as long as the tested server does not use the current day.
    EXPECT_EQ(replyText(first, "ITEM.CREATE_DATE"), "08/01/2025");
    // A key made of a blank counts as missing and gets the next number.
    const QByteArray second = call("CreateObj", orObjects(orObject("ITEM", {{"ITEM.ITEM_KEY", " "}})));
    EXPECT_EQ(replyText(second, "ITEM.ITEM_KEY"), "2");

    // An order takes the route of its type's template association and starts NEW.
    const QByteArray order = call("CreateObj", orObjects(orObject("EO", {{"EO.EO_ID", "EO-90"}, {"EO.EO_TYPE", "ECO"}})));
    ASSERT_EQ(methodResult(order), "OK") << order.toStdString();
    // The request gave the order's id and type but no route; R-ECO follows from the type ECO.
    EXPECT_EQ(replyText(order, "EO.ROUTE_ID"), "R-ECO");
    EXPECT_EQ(replyText(order, "EO.STATUS"), "NEW");
}

TEST_F(ObjectRequests, EachMethodTakesItsOwnKindOfObject) {
    struct Case {
        const char* method;
        QByteArray object;
        const char* result;
        const char* code;
    };
    // A wrong kind of object gives ERROR with the missing-part code, as if no usable object had
    // been sent. The USERS row and the last row give FAILED instead: there the request is
    // understood but refused. The last row aims at step 10 of EO-1, which the next test shows as
    // completed.
    const QList<Case> cases = {
        {"CreateTop", orObject("ITEM", {{"ITEM.ITEM_KEY", "P-7000"}}), "ERROR", "E-000003-REQ-MISSING_PART"},
        {"CreateObj", orObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-7"}}), "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"CreateObj", orObject("USERS", {{"USERS.USER_NAME", "eve"}}), "FAILED", "E-00080001"},
        {"UpdateTop", orObject("ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}}), "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"WFSetStepAttributes", orObject("ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}}), "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"WFSetStepAttributes",
         orObject("EO_ROUTE_GROUP_STEP", {{"EO_ROUTE_GROUP_STEP.EO_ID", "EO-1"}, {"EO_ROUTE_GROUP_STEP.ROUTE_ID", "R-ECO"},
                                          {"EO_ROUTE_GROUP_STEP.STEP_ID", "10"}}),
         "FAILED", "W-000532-WRKF-NO_UPD_PROCCESS"},
    };
    for (const Case& c : cases) {
        const QByteArray reply = call(c.method, orObjects(c.object));
        EXPECT_EQ(methodResult(reply), c.result) << c.method << " " << reply.toStdString();
        // The code is searched in the whole reply, not in a certain element.
        EXPECT_TRUE(reply.contains(c.code)) << c.method << " " << reply.toStdString();
    }
    // Nothing of the refused creations was stored.
    const QByteArray query = call("SelkoQuery", orObjects(selectFields({"ITEM.ITEM_KEY"}) +
                                                         condition(1, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-7000")));
    EXPECT_TRUE(replyRows(query).isEmpty()) << query.toStdString();
}

TEST_F(ObjectRequests, StepAttributesOfAStepThatExistsOrNot) {
    // The route is fixed to R-ECO, so callers can use this only for orders that follow that route.
    auto step = [](const char* eo, const char* stepId) {
        return orObjects(condition(1, "", "EO_ROUTE_USER_STEP", "EO_ROUTE_USER_STEP.EO_ID", "EQU", eo) +
                         condition(2, "AND", "EO_ROUTE_USER_STEP", "EO_ROUTE_USER_STEP.ROUTE_ID", "EQU", "R-ECO") +
                         condition(3, "AND", "EO_ROUTE_USER_STEP", "EO_ROUTE_USER_STEP.STEP_ID", "EQU", stepId));
    };
    const QByteArray done = call("WFGetStepAttrs", step("EO-1", "10"));
    ASSERT_EQ(replyRows(done).size(), 1) << done.toStdString();
    // contains() on a string list compares whole entries, so both the field name and the full
    // value have to match.
    EXPECT_TRUE(replyRows(done)[0].contains("EO_ROUTE_USER_STEP.STEP_STATUS_TEXT=Completed")) << done.toStdString();
    EXPECT_TRUE(replyRows(done)[0].contains("EO_ROUTE_USER_STEP.USER_NAME=anna")) << done.toStdString();
    const QByteArray missing = call("WFGetStepAttrs", step("EO-1", "99"));
    // A step that is not found is no error: the method succeeds and returns no rows.
    EXPECT_EQ(methodResult(missing), "OK");
    EXPECT_TRUE(replyRows(missing).isEmpty()) << missing.toStdString();
}

TEST_F(ObjectRequests, RoutesOfAnOrderType) {
    // The columns come back in the order of the fields argument, and the expected rows have to be
    // written in that order.
    auto routes = [](const QString& eoType, const QStringList& fields) {
        return send(asAnna("WFQueryRoutes",
                           "<OBJECTS><IN_OBJECT ID=\"EO\" TYPE=\"\"><EO.EO_TYPE>" + xmlEscape(eoType) +
                               "</EO.EO_TYPE></IN_OBJECT><OUT_OBJECT id='ROUTE'/>" + selectFields(fields) + "</OBJECTS>",
                           "<PARAMS><MODE>Type</MODE></PARAMS>"));
    };
    EXPECT_EQ(replyRows(routes("ECO", {"ROUTE.ROUTE_ID", "ROUTE.DESCRIPTION"})),
              (QList<QStringList>{{"ROUTE.ROUTE_ID=R-ECO", "ROUTE.DESCRIPTION=Engineering change"}}));
    // An empty type sets no limit. The rows are expected by ROUTE_ID although DESCRIPTION is asked
    // first; ordered by description, "Document change" would lead.
    EXPECT_EQ(replyRows(routes("", {"ROUTE.DESCRIPTION", "ROUTE.ROUTE_ID"})),
              (QList<QStringList>{{"ROUTE.DESCRIPTION=Route test", "ROUTE.ROUTE_ID=R-BROKEN"},
                                  {"ROUTE.DESCRIPTION=Document change", "ROUTE.ROUTE_ID=R-DCO"},
                                  {"ROUTE.DESCRIPTION=Engineering change", "ROUTE.ROUTE_ID=R-ECO"}}));
    // A type without any route gives no rows, unlike the empty type above.
    EXPECT_TRUE(replyRows(routes("NONE", {"ROUTE.ROUTE_ID"})).isEmpty());
}

}  // namespace
