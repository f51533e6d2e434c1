// The writing methods on the sample data set: the multi-method carriers, the object
// update and the link changes, with their refusals. Replies are compared exactly; after a
// refusal the data is as it was. The data set is loaded again before every test.

#include "Schema.h"
#include "ServerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

using Fields = QList<QPair<QString, QString>>;

QByteArray chgObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }

// An object element as the attributes control writes it: ID only, fields as given.
QByteArray chgObject(const QString& type, const Fields& fields, const QString& element = QStringLiteral("IN_OBJECT")) {
    // Writes the fields in the order given, without removing repeats. The values are escaped but
    // the names are not, so a test can send any field name, even one the type does not have, as
    // long as it is a valid element name.
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

// CHILD_OBJECT, PARENT_OBJECT and LINK1 as the link builders write them.
QByteArray chgLink(const QString& childType, const Fields& child, const QString& parentType, const Fields& parent,
                   const QString& linkId, const Fields& attrs) {
    // The two blanks before ID and the one before the end tag belong to the format that is
    // imitated. With no attributes the element still names its link, which several refusals need.
    QByteArray link = "<LINK1  ID=\"" + linkId.toUtf8() + "\">";
    for (const auto& [name, value] : attrs) link += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return chgObjects(chgObject(childType, child, "CHILD_OBJECT") + chgObject(parentType, parent, "PARENT_OBJECT") + link +
                      " </LINK1>");
}

// A refused method still answers with an empty result element. The tests compare the whole reply,
// so even an additional message would make them fail.
QByteArray refusal(const QString& method, const QString& resultCode, const QString& code, const QString& text) {
    return methodReply(method, resultCode, message(code, text), "<DeResult></DeResult>");
}

// One method response of a reply with several.
struct Response {
    // The messages are finished XML and are put into the reply unescaped, whereas the id is
    // escaped. The result defaults to the empty element, so a refused method needs no more than
    // its code and message.
    QString id, name, code;
    QByteArray messages;
    QByteArray deResult = "<DeResult></DeResult>";
};

// A message appears twice in such a reply: in the envelope, where the messages of all methods
// follow one another in request order, and again in the response of its own method. For a carrier
// with a missing item, a task count and an unknown method, the envelope holds two messages and the
// task count's response none.
QByteArray multiReply(const QString& envelope, const QList<Response>& responses) {
    QByteArray messages, body;
    for (const Response& r : responses) {
        messages += r.messages;
        body += "<MethodResponse><MethodID>" + xmlEscape(r.id) + "</MethodID><Name>" + r.name.toUtf8() +
                "</Name><ResultCode>" + r.code.toUtf8() + "</ResultCode><Messages>" + r.messages + "</Messages>" +
                r.deResult + "</MethodResponse>";
    }
    return "<Response><ResultCode>" + envelope.toUtf8() + "</ResultCode><Messages>" + messages +
           "</Messages><MethodResponses>" + body + "</MethodResponses></Response>";
}

// A method without a session of its own, for use inside a carrier. The id comes back in the
// method's response, so tests with several methods give different ones to tell the answers apart.
QByteArray bareMethod(const QString& name, const QByteArray& objects, const QString& id = QStringLiteral("1")) {
    return "<Method><Name>" + name.toUtf8() + "</Name><MethodID>" + xmlEscape(id) + "</MethodID>" + objects + "</Method>";
}

// Names one revision by both keys and sets one field, the smallest update the server accepts; with
// the key P-9999 the same request gives the refusal for an object that is not there.
QByteArray itemName(const QString& key, const QString& rev, const QString& name) {
    return chgObjects(chgObject("ITEM", {{"ITEM.ITEM_KEY", key}, {"ITEM.REVISION", rev}, {"ITEM.ITEM_NAME", name}}));
}

// The refusal tests take a snapshot before and after and compare the bytes, so they need no list
// of what a faulty change might have touched within the data that the snapshot reads.
class Changes : public ServerSuite {
protected:
    // Several tests change names, units and links on purpose, and others expect exact values of
    // the same objects. If the reload fails, the fatal assertion skips the test body.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // The body is plain XML here and is escaped once on its way into RequestBody; a caller that
    // escaped it already would send text the server cannot read as methods.
    static QByteArray carrier(const QString& name, const QByteArray& body, const QByteArray& ci = QByteArray()) {
        return send(request(ci.isEmpty() ? sessionInfo(annaSession()) : ci, name, QByteArray(),
                            "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    }
    // What the changes below may touch: the providers of P-1110, the pump's working
    // revision with its lines, a released item, a step, an order, two users and a project.
    static QByteArray snapshot() {
        // The replies are joined as raw bytes, so two snapshots are equal only if the rows, their
        // order and their values are. A test that changes something not read here has to add it;
        // otherwise a refusal that wrote would pass, and a change that is expected would look as
        // if it had not happened.
        QByteArray out;
        const QStringList mnf{"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.PRIORITY", "ITEM_MNFS.DATE_EFF_FROM",
                              "ITEM_MNFS.COMMENTS"};
        const QStringList sup{"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.PRIORITY",
                              "ITEM_SUPPLIERS.COMMENTS"};
        out += send(asAnna("ItemManufacturers", chgObjects(selectFields(mnf) + inObject("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}) +
                                                           "<LINK1 ID=\"ITEM_MNFS\"></LINK1>")));
        out += send(asAnna("SelkoItemSuppliersLink",
                           chgObjects(selectFields(sup) + inObject("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}) +
                                      "<LINK1 ID=\"ITEM_SUPPLIERS\"></LINK1>")));
        out += send(asAnna("SelkoPartList",
                           chgObjects(selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}) +
                                      inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"})),
                           params({{"Mode", "WIP"}})));
        // Every field of the objects of a type (as an administrator sees them all).
        auto all = [&](const QString& type, const QString& field, const QString& value) {
            // The field names are taken from the schema, so a field added there is covered without
            // a change here. The type has to be one the schema knows, because the result of the
            // lookup is used at once.
            QStringList fields;
            for (const pdm::FieldDef& f : pdm::Schema::instance().type(type)->fields) fields << type + '.' + f.name;
            // Read by an administrator, so that objects the changing user may not see, such as
            // those of another project, are part of the comparison.
            return send(request(sessionInfo(adminSession()), "SelkoQuery",
                                chgObjects(selectFields(fields) + "<QUERIEID_OBJECTS_LINKS><Object>" + type.toUtf8() +
                                           "</Object></QUERIEID_OBJECTS_LINKS>" + condition(0, "", type, field, "EQU", value))));
        };
        // The star matches any rest of the key: P-1* takes in P-1000, P-1100 and P-1300, the items
        // that the updates below aim at.
        out += all("ITEM", "ITEM.ITEM_KEY", "P-1*");
        out += all("EO_ROUTE_STEP", "EO_ROUTE_STEP.EO_ID", "EO-1");
        out += all("EO", "EO.EO_ID", "EO-*");
        out += all("USERS", "USERS.USER_NAME", "*");
        out += all("PROJECT", "PROJECT.PROJECT_ID", "*");
        out += all("MATERIAL", "MATERIAL.MATERIAL_ID", "*");
        return out;
    }
};

// The envelope's code follows from the inner ones: OK if all are OK, ERROR if all are ERROR,
// FAILED if none is OK but the codes are mixed, WARNING if some are OK and some are not.
TEST_F(Changes, CarrierAnswersEachInnerMethodAndTheEnvelopeByTheirCodes) {
    // Three methods that end differently, with the ids A, B and C: one that is done, one the
    // server does not know (ERROR) and one whose item does not exist (FAILED). The cases combine
    // them.
    const QByteArray ok = bareMethod("GetTaskCount", QByteArray(), "A");
    const QByteArray unknown = bareMethod("NoSuchMethod", QByteArray(), "B");
    const QByteArray missing = bareMethod("UpdateObj", itemName("P-9999", "A", "x"), "C");
    const Response okR{"A", "GetTaskCount", "OK", {}, "<DeResult>1</DeResult>"};
    const Response unknownR{"B", "NoSuchMethod", "ERROR",
                            message("E-000002-REQ-UNKNOWN_METHOD", "the server has no method \"NoSuchMethod\"")};
    const Response missingR{"C", "UpdateObj", "FAILED", message("E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-9999, A")};
    struct Case {
        const char* name;
        QByteArray body;
        QString envelope;
        QList<Response> responses;
    };
    // The first two rows send the same method twice with the same id and expect two responses, so
    // an id neither has to be unique nor merges answers. The last row starts with the method C,
    // and the responses keep that order instead of sorting by id.
    const QList<Case> cases = {
        {"every method done", ok + ok, "OK", {okR, okR}},
        {"every method cannot be processed", unknown + unknown, "ERROR", {unknownR, unknownR}},
        {"none done, not all errors", unknown + missing, "FAILED", {unknownR, missingR}},
        {"some done", missing + ok + unknown, "WARNING", {missingR, okR, unknownR}},
    };
    for (const Case& c : cases) {
        // Both carrier names get the same bodies and must give the same bytes; the reply names the
        // inner methods and not the carrier.
        for (const char* name : {"MultiMethodsRequest", "GeneralRequest"})
            EXPECT_EQ(carrier(name, c.body), multiReply(c.envelope, c.responses)) << c.name << " / " << name;
    }
}

TEST_F(Changes, CarrierBodyOfRequestsRunsWithTheOuterSession) {
    // Request documents in a row, each with a ConnectInfo of its own (dave's, who may not
    // change anything): the session of the carrier counts, so anna's rights apply.
    const QByteArray daveInfo = connectInfo("dave", "dave-pw", "P100");
    // Dave is refused such an update in ObjectUpdateRules, so a server that took the session from
    // the inner ConnectInfo would answer both methods with a refusal. The two documents stand side
    // by side without a common root, which the carrier has to accept.
    const QByteArray body = "<Request>" + daveInfo + bareMethod("UpdateObj", itemName("P-1000", "B", "Pump, rev B"), "1") +
                            "</Request><Request>" + daveInfo +
                            bareMethod("UpdateObj", itemName("P-1300", "C", "Impeller, brass"), "2") + "</Request>";
    const QByteArray reply = carrier("MultiMethodsRequest", body);
    EXPECT_EQ(replyText(reply, "ResultCode"), "OK") << reply.toStdString();
    // Together with the two names below this shows that both updates were carried out and answered
    // one by one, and not just the first document of the row.
    EXPECT_EQ(reply.count("<MethodResponse>"), 2);
    EXPECT_TRUE(reply.contains("<ITEM.ITEM_NAME>Pump, rev B</ITEM.ITEM_NAME>"));
    EXPECT_TRUE(reply.contains("<ITEM.ITEM_NAME>Impeller, brass</ITEM.ITEM_NAME>"));
}

// A body is read and checked as a whole before its first method runs. That is why the bodies put a
// valid update in front of the broken part: if methods ran while the text was being read, the name
// of P-1000 B would have changed by the time of the refusal.
TEST_F(Changes, UnreadableCarrierBodiesRunNothing) {
    // This update would succeed on its own. Its length also counts: the offsets in two of the
    // expected messages are measured from the start of the body, so another text here moves them.
    const QByteArray write = bareMethod("UpdateObj", itemName("P-1000", "B", "changed"));
    const QString head = "the RequestBody of the MultiMethodsRequest cannot be read: ";
    QByteArray tooMany;
    // The loop runs from 0 through 10000 and so writes 10001 methods, one above the limit.
    for (int i = 0; i <= 10000; ++i) tooMany += "<Method><Name>GetTaskCount</Name></Method>";
    QByteArray deep = write;
    // Thirty wrappers around a method that is itself four levels deep (Method, OBJECTS, IN_OBJECT
    // and the field) make 34, above the allowed 32.
    for (int i = 0; i < 30; ++i) deep = "<X>" + deep + "</X>";
    // The whole PARAMS part is kept per row, because the first row has to leave RequestBody out
    // altogether, which differs from sending it blank, although both get the same answer.
    struct Case {
        const char* name;
        QByteArray params;  // the whole PARAMS fragment
        QString code, text;
    };
    auto body = [](const QByteArray& text) { return "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(text)) + "</RequestBody></PARAMS>"; };
    // The valid update is 222 bytes long. The opening Method tag after it takes 8 more, so the
    // text ends at offset 230, where the missing end tag is noticed. In the next row that tag, the
    // 6 bytes of the Name tag and the letter R put the ampersand at 222 + 8 + 6 + 1 = 237.
    const QList<Case> cases = {
        {"no RequestBody", "<PARAMS></PARAMS>", "E-000003-REQ-MISSING_PART", "the MultiMethodsRequest carries no RequestBody"},
        {"a blank body", body("  "), "E-000003-REQ-MISSING_PART", "the MultiMethodsRequest carries no RequestBody"},
        {"not XML", body(write + "<Method>"), "E-000001-REQ-MALFORMED",
         head + "the request is not well-formed XML (Start-end tags mismatch at offset 230)"},
        {"an unescaped ampersand", body(write + "<Method><Name>R&D</Name></Method>"), "E-000001-REQ-MALFORMED",
         head + "the request is not well-formed XML (a \"&\" that starts no reference at offset 237)"},
        {"end tags that close the body early", body(write + "</Method><Method>"), "E-000001-REQ-MALFORMED",
         "the RequestBody of the MultiMethodsRequest is not a well-formed sequence of requests or methods"},
        {"no method", body("<Request><ConnectInfo></ConnectInfo></Request>"), "E-000003-REQ-MISSING_PART",
         "the RequestBody of the MultiMethodsRequest holds no Method"},
        {"a carrier inside", body(write + bareMethod("GeneralRequest", QByteArray())), "E-000001-REQ-MALFORMED",
         "the MultiMethodsRequest carries a GeneralRequest: carriers do not nest"},
        {"too deep", body(deep), "E-000007-REQ-TOO_DEEP", head + "the request nests elements deeper than 32"},
        {"a character XML forbids", body(write + "<Method><Name>&#1;</Name></Method>"), "E-000006-REQ-BAD_VALUE",
         "the RequestBody of the MultiMethodsRequest: the element Name holds a character XML 1.0 does not allow (U+0001)"},
        {"more methods than the limit", body(tooMany), "E-000008-REQ-TOO_MANY_METHODS",
         "the request holds more than 10000 methods"},
    };
    // Taken once around all rows, since none may write; a difference at the end does not tell
    // which row caused it.
    const QByteArray before = snapshot();
    for (const Case& c : cases) {
        EXPECT_EQ(send(asAnna("MultiMethodsRequest", QByteArray(), c.params)),
                  refusal("MultiMethodsRequest", "ERROR", c.code, c.text))
            << c.name;
    }
    EXPECT_EQ(snapshot(), before);
}

// Goes through the rules of UpdateObj with one request per row, refused and accepted ones mixed.
// An ERROR means the request does not fit the schema or lacks a part; a FAILED means it was
// understood but the state of the object, a rule on its values or the user's rights forbid it.
TEST_F(Changes, ObjectUpdateRules) {
    const QString nope = "E-000405-TRANS-NOT_EDITABLE";
    const QString noAuth = "W-002013-WF-USER-NO-AUTH";
    // The same user in the other project: what she may change depends on the current project of
    // the session, and the last two rows show both outcomes.
    const QByteArray annaP200 = sessionInfo(server().login("anna", "anna-pw", "P200"));
    const QByteArray dave = sessionInfo(server().login("dave", "dave-pw", "P100"));
    const QByteArray admin = sessionInfo(adminSession());
    // An empty code marks a row that has to succeed; resultCode and text then play no part. An
    // empty ci stands for anna's usual session.
    struct Case {
        const char* name;
        QByteArray objects;
        QString resultCode, code, text;  // code empty: done
        QByteArray ci = QByteArray();
    };
    const Fields pumpB{{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}};
    // Appends the row's fields to both keys of P-1000 B, the working revision, so that a refusal
    // in these rows comes from the fields or the user and not from the state of the item.
    auto pumpBWith = [&](const Fields& more) { return chgObjects(chgObject("ITEM", pumpB + more)); };
    const Fields motor{{"ITEM.ITEM_KEY", "P-1100"}, {"ITEM.REVISION", "A"}};
    // An incomplete key: the rows add STEP_ID, 20 for the step that is active and 30 for another
    // one.
    const Fields step{{"EO_ROUTE_STEP.EO_ID", "EO-1"}, {"EO_ROUTE_STEP.ROUTE_ID", "R-ECO"}};
    // The data is not loaded again between rows, so accepted changes pile up. P-1000 B has the
    // unit KG from the second row on, and the last row sets SET, which still differs. An accepted
    // row has to change a value as it stands at that point, or the check for a changed snapshot
    // fails.
    const QList<Case> cases = {
        {"a field the server keeps", pumpBWith({{"ITEM.STATUS", "RELEASED"}}), "FAILED", nope,
         "the field STATUS of ITEM P-1000 B is kept by the server"},
        {"a field the server keeps, sent unchanged", pumpBWith({{"ITEM.STATUS", "UNDEFINED"}, {"ITEM.UNIT", "KG"}}), "OK", "", ""},
        {"a released item", chgObjects(chgObject("ITEM", motor + Fields{{"ITEM.ITEM_NAME", "Motor"}})), "FAILED", nope,
         "ITEM P-1100 A is RELEASED: its ITEM_NAME does not change"},
        {"a field editable on released items", chgObjects(chgObject("ITEM", motor + Fields{{"ITEM.DESIGN_EXTERN", "Yes"}})),
         "OK", "", ""},
        {"effectivity ending before it starts",
         pumpBWith({{"ITEM.DATE_EFF_FROM", "05/01/2025"}, {"ITEM.DATE_EFF_THRU", "01/01/2025"}}), "FAILED",
         "E-000603-FRM-INVALID_TIME_RNG", "ITEM P-1000 B would be effective from 05/01/2025, after its end on 01/01/2025"},
        {"a date that is no date", pumpBWith({{"ITEM.DATE_EFF_FROM", "2025-05-01"}}), "ERROR", "E-000006-REQ-BAD_VALUE",
         "the value \"2025-05-01\" of ITEM.DATE_EFF_FROM is not a date MM/DD/YYYY"},
        {"a standard item without category", pumpBWith({{"ITEM.ITEM_CLASS", "STD"}}), "FAILED",
         "E-120010-MUST_CLASSIFY_STD_ITEM", "the standard item P-1000 B needs a category"},
        {"a field the type does not have", pumpBWith({{"ITEM.COLOUR", "red"}}), "ERROR", "E-000013-REQ-UNKNOWN_FIELD",
         "ITEM.COLOUR is not a field of ITEM"},
        {"a field of another type", pumpBWith({{"DOC.DOC_NAME", "x"}}), "ERROR", "E-000013-REQ-UNKNOWN_FIELD",
         "DOC.DOC_NAME is not a field of ITEM"},
        {"the master only", chgObjects(chgObject("ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.ITEM_NAME", "x"}})), "ERROR",
         "E-000003-REQ-MISSING_PART", "an update names one ITEM by every key (ITEM_KEY, REVISION)"},
        {"no object element", chgObjects(""), "ERROR", "E-000003-REQ-MISSING_PART", "the request has no IN_OBJECT"},
        {"an order that is completed", chgObjects(chgObject("EO", {{"EO.EO_ID", "EO-6"}, {"EO.DESCRIPTION", "x"}})), "FAILED",
         nope, "the order EO-6 is COMPLETED"},
        {"a new order", chgObjects(chgObject("EO", {{"EO.EO_ID", "EO-2"}, {"EO.PRIORITY", "HIGH"}})), "OK", "", ""},
        {"an active step", chgObjects(chgObject("EO_ROUTE_STEP", step + Fields{{"EO_ROUTE_STEP.STEP_ID", "20"},
                                                                               {"EO_ROUTE_STEP.MAX_DURATION", "3"}})),
         "FAILED", "W-000532-WRKF-NO_UPD_PROCCESS", "the step 20 of EO-1 is ACTIVE"},
        {"a number that is no number",
         chgObjects(chgObject("EO_ROUTE_STEP", step + Fields{{"EO_ROUTE_STEP.STEP_ID", "30"},
                                                              {"EO_ROUTE_STEP.MAX_DURATION", "three"}})),
         "ERROR", "E-000006-REQ-BAD_VALUE", "the value \"three\" of EO_ROUTE_STEP.MAX_DURATION is not a number"},
        {"a task", chgObjects(chgObject("EO_USER_TASK", {{"EO_USER_TASK.EO_ID", "EO-1"}, {"EO_USER_TASK.ROUTE_ID", "R-ECO"},
                                                         {"EO_USER_TASK.STEP_ID", "20"}, {"EO_USER_TASK.REJECT_TO", "x"}})),
         "FAILED", "E-00080001", "tasks change through the actions of the task list only"},
        {"one's own user record", chgObjects(chgObject("USERS", {{"USERS.USER_NAME", "anna"}, {"USERS.PHONE", "+1 555 0199"}})),
         "OK", "", ""},
        {"another user's record", chgObjects(chgObject("USERS", {{"USERS.USER_NAME", "ben"}, {"USERS.PHONE", "0"}})), "FAILED",
         noAuth, "only a GENERAL ADMINISTRATOR changes the record of another user"},
        {"one's own user type", chgObjects(chgObject("USERS", {{"USERS.USER_NAME", "anna"}, {"USERS.USER_TYPE", "GENERAL ADMINISTRATOR"}})),
         "FAILED", nope, "the field USER_TYPE of USERS anna is kept by the server"},
        {"a password hash", chgObjects(chgObject("USERS", {{"USERS.USER_NAME", "anna"}, {"USERS.PASSWORD_HASH", "x"}})),
         "ERROR", "E-000013-REQ-UNKNOWN_FIELD", "USERS.PASSWORD_HASH is not a field of USERS"},
        {"a project", chgObjects(chgObject("PROJECT", {{"PROJECT.PROJECT_ID", "P100"}, {"PROJECT.PROJECT_NAME", "x"}})),
         "FAILED", noAuth, "only a GENERAL ADMINISTRATOR changes a project"},
        {"a project, by an administrator",
         chgObjects(chgObject("PROJECT", {{"PROJECT.PROJECT_ID", "P300"}, {"PROJECT.PROJECT_NAME", "Spares"}})), "OK", "", "", admin},
        {"a viewer", pumpBWith({{"ITEM.ITEM_NAME", "x"}}), "FAILED", noAuth, "dave is not a DESIGNER in the project P100", dave},
        // Not readable in P200: answered as an item that does not exist.
        {"an item outside the current project", chgObjects(chgObject("ITEM", {{"ITEM.ITEM_KEY", "P-1300"}, {"ITEM.REVISION", "C"},
                                                                             {"ITEM.ITEM_NAME", "x"}})),
         "FAILED", "E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-1300, C", annaP200},
        {"an item authorised to the current project", pumpBWith({{"ITEM.UNIT", "SET"}}), "OK", "", "", annaP200},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because the accepted rows before it have moved the data on.
        const QByteArray before = snapshot();
        const QByteArray reply = send(request(c.ci.isEmpty() ? sessionInfo(annaSession()) : c.ci, "UpdateObj", c.objects));
        if (c.code.isEmpty()) {
            // For an accepted row the code alone could hide an update that did nothing, so the
            // snapshot must differ as well; which field changed is not checked here.
            EXPECT_EQ(replyText(reply, "ResultCode"), "OK") << c.name << "\n" << reply.toStdString();
            EXPECT_NE(snapshot(), before) << c.name;
        } else {
            // The full reply is compared, wording included, so a row also fixes which rule answers
            // first when a request breaks several.
            EXPECT_EQ(reply, refusal("UpdateObj", c.resultCode, c.code, c.text)) << c.name;
            EXPECT_EQ(snapshot(), before) << c.name;
        }
    }
}

// Sends creations, updates and removals of links that must be refused, from requests whose form is
// wrong to those that clash with the data or the user's rights. All rows expect a refusal, so the
// snapshot has to stay the same throughout.
TEST_F(Changes, LinkChangeRefusals) {
    // The item is named without its revision, which is enough for the provider links, as they are
    // kept on the master. A structure line needs the revision too, and the row about a line under
    // the master shows the refusal.
    const Fields item{{"ITEM.ITEM_KEY", "P-1110"}};
    const Fields s01{{"SUPPLIER.SUPPLIER_ID", "S-01"}};
    // These two attributes are part of what identifies an ITEM_SUPPLIERS link: the same item and
    // supplier may be joined for several manufacturer parts. An update without them cannot tell
    // which link is meant and is answered as incomplete.
    const Fields part{{"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"}};
    const QByteArray dave = sessionInfo(server().login("dave", "dave-pw", "P100"));
    struct Case {
        const char* name;
        QString method;
        QByteArray objects;
        QString resultCode, code, text;
        QByteArray ci = QByteArray();
    };
    const QString create = "CreateLinkWithoutConnection", update = "UpdateLinkWithoutConnection",
                  remove = "DeleteLinkWithoutConnection";
    // The faulty part is the one named in the label, and the expected text quotes it, so the rows
    // also show what a user gets to read. Attributes carry the name of their link as a prefix:
    // PRIORITY exists on ITEM_SUPPLIERS, but sent as ITEM_MNFS.PRIORITY it is refused as unknown.
    const QList<Case> cases = {
        {"a link the schema does not know", remove, chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_VENDORS", {}), "ERROR",
         "E-000012-REQ-UNKNOWN_LINK", "there is no link ITEM_VENDORS"},
        {"a link between other types", create, chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_MNFS", {}), "ERROR",
         "E-000012-REQ-UNKNOWN_LINK", "the link ITEM_MNFS does not join ITEM and SUPPLIER"},
        {"no reference link between the types", remove,
         chgLink("USERS", {{"USERS.USER_NAME", "ben"}}, "ITEM", item, "REFERENCE_LINK", {}), "ERROR",
         "E-000012-REQ-UNKNOWN_LINK", "the link REFERENCE_LINK does not join ITEM and USERS"},
        {"an end of an unknown type", remove, chgLink("VENDOR", {{"VENDOR.ID", "S-01"}}, "ITEM", item, "ITEM_SUPPLIERS", {}),
         "ERROR", "E-000003-REQ-MISSING_PART", "CHILD_OBJECT names no known object type"},
        {"an end without keys", remove, chgLink("SUPPLIER", {}, "ITEM", item, "ITEM_SUPPLIERS", {}), "ERROR",
         "E-000003-REQ-MISSING_PART", "the CHILD_OBJECT carries no key of SUPPLIER"},
        {"no link element", remove,
         chgObjects(chgObject("SUPPLIER", s01, "CHILD_OBJECT") + chgObject("ITEM", item, "PARENT_OBJECT")), "ERROR",
         "E-000003-REQ-MISSING_PART", "the request names no link (LINK1)"},
        {"an attribute the link does not have", create,
         chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_SUPPLIERS", part + Fields{{"ITEM_SUPPLIERS.MPN", "x"}}), "ERROR",
         "E-000013-REQ-UNKNOWN_FIELD", "ITEM_SUPPLIERS.MPN is not an attribute of the link ITEM_SUPPLIERS"},
        {"an attribute of another link", update,
         chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_SUPPLIERS", part + Fields{{"ITEM_MNFS.PRIORITY", "3"}}), "ERROR",
         "E-000013-REQ-UNKNOWN_FIELD", "ITEM_MNFS.PRIORITY is not an attribute of the link ITEM_SUPPLIERS"},
        {"a date that is no date", update,
         chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_SUPPLIERS", part + Fields{{"ITEM_SUPPLIERS.DATE_EFF_THRU", "soon"}}),
         "ERROR", "E-000006-REQ-BAD_VALUE", "the value \"soon\" of ITEM_SUPPLIERS.DATE_EFF_THRU is not a date MM/DD/YYYY"},
        {"an update without the manufacturer part", update,
         chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_SUPPLIERS", {{"ITEM_SUPPLIERS.PRIORITY", "5"}}), "ERROR",
         "E-000003-REQ-MISSING_PART", "a ITEM_SUPPLIERS link is named by its ends and MANUF_ID and MANUF_CAT_NO"},
        {"an update of a link that is not there", update,
         chgLink("SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-03"}}, "ITEM", item, "ITEM_SUPPLIERS",
                 part + Fields{{"ITEM_SUPPLIERS.PRIORITY", "5"}}),
         "FAILED", "E-030409-LINK-NOT_FOUND",
         "no ITEM_SUPPLIERS link from ITEM P-1110 to SUPPLIER S-03 with MANUF_ID \"M-01\", MANUF_CAT_NO \"EM-2200\""},
        {"a link to an object that is not there", create,
         chgLink("SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-99"}}, "ITEM", item, "ITEM_SUPPLIERS", part), "FAILED",
         "E-030407-OBJ-NOT_FOUND", "no SUPPLIER with the keys S-99"},
        {"a line under a released parent", create,
         chgLink("ITEM", {{"ITEM.ITEM_KEY", "P-1221"}}, "ITEM", {{"ITEM.ITEM_KEY", "P-1200"}, {"ITEM.REVISION", "A"}},
                 "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "30"}}),
         "FAILED", "E-010061-STRUCT-PARENT_NOT_WIP",
         "the structure of ITEM P-1200 A changes only in a work-in-progress revision (it is RELEASED)"},
        {"a line under the master", create,
         chgLink("ITEM", {{"ITEM.ITEM_KEY", "P-1221"}}, "ITEM", {{"ITEM.ITEM_KEY", "P-1000"}}, "CHILD_LINKS", {}), "ERROR",
         "E-000003-REQ-MISSING_PART", "a structure line is made in one revision of ITEM: every key is needed"},
        {"a line that is there", create,
         chgLink("ITEM", {{"ITEM.ITEM_KEY", "P-1400"}}, "ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}},
                 "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "40"}}),
         "ERROR", "S-040201-LINK-EXISTS", "ITEM P-1000 B is already linked to ITEM P-1400 by CHILD_LINKS (40)"},
        {"a viewer", remove, chgLink("SUPPLIER", s01, "ITEM", item, "ITEM_SUPPLIERS", part), "FAILED",
         "W-002013-WF-USER-NO-AUTH", "dave is not a DESIGNER in the project P100", dave},
    };
    for (const Case& c : cases) {
        // Read before each request, so that a refusal that wrote something is reported at its own
        // row and does not make the rows after it fail as well.
        const QByteArray before = snapshot();
        EXPECT_EQ(send(request(c.ci.isEmpty() ? sessionInfo(annaSession()) : c.ci, c.method, c.objects)),
                  refusal(c.method, c.resultCode, c.code, c.text))
            << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
}

TEST_F(Changes, LinkMatchingLeavesOutEmptyAttributesAndFindsMasterLinksFromARevision) {
    const QStringList mnf{"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN"};
    // Asks by the item's key without a revision, so it shows what is kept on the master. It is
    // called again after every step, because the requests below name the item partly with and
    // partly without its revision.
    auto manufacturers = [&] {
        return replyRows(send(asAnna("ItemManufacturers", chgObjects(selectFields(mnf) +
                                                                     inObject("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}) +
                                                                     "<LINK1 ID=\"ITEM_MNFS\"></LINK1>"))));
    };
    // The sample data has to start with two manufacturers on P-1110; with one, the removal below
    // could not show that the other is left alone.
    ASSERT_EQ(manufacturers().size(), 2);
    // The item with its revision, an attribute sent empty (the row's empty date): the link
    // kept on the master is found and removed.
    const QByteArray objects = chgLink("MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-03"}}, "ITEM",
                                       {{"ITEM.ITEM_KEY", "P-1110"}, {"ITEM.REVISION", "A"}}, "ITEM_MNFS",
                                       {{"ITEM_MNFS.MPN", "ND-400"}, {"ITEM_MNFS.DATE_EFF_FROM", ""}});
    // The empty date is left out of the comparison instead of being matched as an empty value, and
    // the revision A does not keep the link on the master from being found.
    EXPECT_EQ(send(asAnna("DeleteLinkWithoutConnection", objects)),
              okReply("DeleteLinkWithoutConnection", "<DeResult></DeResult>"));
    // M-01 with EM-2200 is still there: leaving out the empty attribute did not widen the removal
    // to the item's other link.
    EXPECT_EQ(manufacturers(), QList<QStringList>({{"MANUFACTURERS.FIRM_ID=M-01", "ITEM_MNFS.MPN=EM-2200"}}));

    // A creation with the item's revision keeps the link on the master, as the providers are kept.
    const QByteArray create = chgLink("MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-02"}}, "ITEM",
                                      {{"ITEM.ITEM_KEY", "P-1110"}, {"ITEM.REVISION", "A"}}, "ITEM_MNFS",
                                      {{"ITEM_MNFS.MPN", "SB-11"}});
    EXPECT_EQ(send(asAnna("CreateLinkWithoutConnection", create)),
              okReply("CreateLinkWithoutConnection", "<DeResult></DeResult>"));
    // The new link shows in a query by the master's key although it was made with revision A, so
    // it was not tied to that revision.
    EXPECT_EQ(manufacturers(), QList<QStringList>({{"MANUFACTURERS.FIRM_ID=M-01", "ITEM_MNFS.MPN=EM-2200"},
                                                   {"MANUFACTURERS.FIRM_ID=M-02", "ITEM_MNFS.MPN=SB-11"}}));
    // A manufacturer is linked once, whatever its part number.
    const QByteArray again = chgLink("MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-02"}}, "ITEM",
                                     {{"ITEM.ITEM_KEY", "P-1110"}}, "ITEM_MNFS", {{"ITEM_MNFS.MPN", "SB-12"}});
    // SB-12 differs from the stored SB-11 and the creation is refused all the same: for this link
    // the two ends are the whole identity. ITEM_SUPPLIERS, in contrast, counts its manufacturer
    // part as well.
    EXPECT_EQ(send(asAnna("CreateLinkWithoutConnection", again)),
              refusal("CreateLinkWithoutConnection", "ERROR", "S-040201-LINK-EXISTS",
                      "ITEM P-1110 is already linked to MANUFACTURERS M-02 by ITEM_MNFS"));
}

TEST_F(Changes, DependencyOfTheServedDefinitionsRefusesAValue) {
    // A material in work, which the sample data set does not hold: a data set of its own
    // that serves the shipped definition files.
    QTemporaryDir dir;
    // Made absolute because the seed is written into a temporary folder, from which a path
    // relative to the source tree would lead nowhere.
    const QString downloads =
        QFileInfo(TestServer::sampleSeed()).dir().absoluteFilePath(QStringLiteral("../../../data/KvoPLM/config/download"));
    // The smallest data set the test needs: a project, an administrator to log in with, one
    // material and the folder of definitions. The material has UNIT and VOL_GRAVITY_UNIT set to L
    // and no MASS_GRAVITY_UNIT, and that gap is what the first update runs into.
    const QByteArray seed =
        "<SEED><PROJECT PROJECT_ID=\"P100\" PROJECT_NAME=\"Pump line\"/>"
        "<USERS USER_NAME=\"admin\" FULL_NAME=\"Admin User\" USER_TYPE=\"GENERAL ADMINISTRATOR\" "
        "PASSWORD_HASH=\"pbkdf2-sha256$50000$8hmq4jeO3aB6yls/XtoUeg==$v4HBi4HDAtogjRFqGZHeoIBDpm0pRaAuJgXcZZpB0W0=\"/>"
        "<MATERIAL MATERIAL_ID=\"MT-9\" REVISION=\"A\" MATERIAL_NAME=\"Test resin\" STATUS=\"UNDEFINED\" UNIT=\"L\" "
        "VOL_GRAVITY_UNIT=\"L\"/><DOWNLOADS DIR=\"" +
        downloads.toUtf8() + "\"/></SEED>";
    // Declared after the temporary folder and therefore destroyed before it, so the seed file
    // outlives the server that was started with it.
    TestServer own;
    TestServer::Options options;
    options.seed = TestServer::writeSeed(dir.filePath("seed.xml"), seed);
    // An empty path means the seed could not be written; the test stops here and does not start a
    // server without its data.
    ASSERT_FALSE(options.seed.isEmpty());
    ASSERT_TRUE(own.start(options)) << own.errorString().toStdString();
    const QByteArray ci = sessionInfo(own.login("admin", "admin-pw"));
    const Fields key{{"MATERIAL.MATERIAL_ID", "MT-9"}, {"MATERIAL.REVISION", "A"}};
    // Adds both keys, so an update names the fields it changes and nothing else; the other values
    // the dependency looks at come from the stored material.
    auto update = [&](const Fields& fields) { return own.call(request(ci, "UpdateObj", chgObjects(chgObject("MATERIAL", key + fields)))); };

    // The unit KG alone is refused because the stored MASS_GRAVITY_UNIT is empty. The message
    // hands over the value and field that were set, the type, and the field and value that do not
    // fit, as arguments to be filled into a text.
    EXPECT_EQ(update({{"MATERIAL.UNIT", "KG"}}),
              methodReply("UpdateObj", "FAILED",
                          "<Message><Code>E-080006</Code><Description>E-080006: MATERIAL.UNIT \"KG\" does not allow "
                          "MATERIAL.MASS_GRAVITY_UNIT \"\"</Description><Data><Replace Arg1=\"KG\" Arg2=\"MATERIAL.UNIT\" "
                          "Arg3=\"MATERIAL\" Arg5=\"MATERIAL.MASS_GRAVITY_UNIT\" Arg6=\"\"></Replace></Data></Message>",
                          "<DeResult></DeResult>"));
    // The other half alone is refused too, now because UNIT is still L. This also shows that the
    // refused update before it stored nothing: with KG in place, the unit G would have been
    // accepted.
    EXPECT_EQ(replyText(update({{"MATERIAL.MASS_GRAVITY_UNIT", "G"}}), "Code"), "E-080006");
    // The pair is accepted in one request, so the dependency is judged on the values as they would
    // be after the update, not field by field. A client has to send both together.
    const QByteArray done = update({{"MATERIAL.UNIT", "KG"}, {"MATERIAL.MASS_GRAVITY_UNIT", "G"}});
    EXPECT_EQ(replyText(done, "ResultCode"), "OK") << done.toStdString();
    EXPECT_EQ(replyText(done, "MATERIAL.MASS_GRAVITY_UNIT"), "G");
    // A field the dependency does not concern changes whatever the others hold.
    EXPECT_EQ(replyText(update({{"MATERIAL.MATERIAL_NAME", "Resin"}}), "ResultCode"), "OK");
}

TEST_F(Changes, ServedObjectDefinitionsGiveTheLinksTheServerStores) {
    // The client's metadata reads the links and their attributes from "objdef.xml"
    // (getLinkBetween2Obj, getLinkAttrs); the server stores what its schema says. Every
    // link of the file joins the same types in the schema and names only attributes the
    // schema stores, in the schema's order; the providers' links name exactly those.
    const HttpReply file = server().get("/FileTransfer/file_transfer?path=/download/objdef.xml");
    ASSERT_EQ(file.status, 200);
    // The nodes read below belong to this document, so it has to live until the loop is done.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(file.body.constData(), size_t(file.body.size())));
    const pdm::Schema& schema = pdm::Schema::instance();
    // For these links the file must list the stored attributes completely and in the same order.
    // For other links it may leave some out.
    const QStringList providerLinks{"ITEM_MNFS", "ITEM_SUPPLIERS", "ITEM_SUB_CONTRACTOR", "RELATED_MNF", "RELATED_SUPPLIERS"};
    // Collects the strict links that were really compared. If one vanished from the file, its
    // comparison would simply not take place, and the check after the loop notices that.
    QStringList providersChecked;
    for (const pugi::xpath_node& n : doc.select_nodes("//OBJECT/LINKS/LINK")) {
        // A LINK lies inside LINKS, which lies inside its OBJECT, so the owning type is two levels
        // up.
        const QString object = QString::fromUtf8(n.node().parent().parent().attribute("ID").value());
        const QString linked = QString::fromUtf8(n.node().attribute("OBJECT").value());
        const QString id = QString::fromUtf8(n.node().attribute("ID").value());
        // A task has no links of its own: its objects are those of its step or its order.
        if (object == QLatin1String("EO_USER_TASK")) continue;
        QStringList served;
        for (pugi::xml_node a : n.node().child("ATTRS").children("ATTR")) {
            const QString attr = QString::fromUtf8(a.attribute("ID").value());
            // A virtual attribute is not stored: the server computes it in its replies (a
            // line's local alternates in a tree).
            if (QString::fromUtf8(a.attribute("VIRTUAL").value()) == QLatin1String("1")) {
                // The one virtual attribute expected is named here; another one in the file fails
                // the test until it is considered, instead of being skipped unnoticed.
                EXPECT_EQ(attr, "CHILD_LINKS.ALTERNATES") << object.toStdString();
                continue;
            }
            served << attr;
        }
        // Finds the schema's link by name and by both ends. A link may be used from either side:
        // going forward the other end is among its toTypes, going backward among its fromTypes.
        // The linked type is brought to its canonical name first, since the file may use another
        // name for it.
        const pdm::LinkDef* def = nullptr;
        for (const pdm::Schema::LinkUse& use : schema.linkUses(id, object)) {
            const QStringList& far = use.forward ? use.def->toTypes : use.def->fromTypes;
            if (far.contains(schema.canonicalType(linked))) def = use.def;
        }
        // Has to be fatal, because the definition is used right after it; the text names the pair
        // of types that the schema does not join by this link.
        ASSERT_TRUE(def) << object.toStdString() << " " << id.toStdString() << " " << linked.toStdString();
        // The schema keeps bare attribute names, while the file writes them with the link in
        // front, so the prefix is added before comparing.
        QStringList stored;
        for (const pdm::FieldDef& a : def->attrs) stored << id + QLatin1Char('.') + a.name;
        if (providerLinks.contains(id)) {
            EXPECT_EQ(served, stored) << object.toStdString() << " " << id.toStdString();
            providersChecked << id;
        } else {
            qsizetype at = 0;  // served must be a subsequence of stored
            for (const QString& a : served) {
                // The search starts behind the previous hit, which enforces the order. With a, b,
                // c stored, a and c are found at 0 and 2 and pass; c and a fail, because after c
                // at 2 the search for a starts at 3 and gives -1. An attribute listed twice fails
                // in the same way.
                at = stored.indexOf(a, at);
                ASSERT_GE(at, 0) << object.toStdString() << " " << a.toStdString();
                ++at;
            }
        }
    }
    // A link can be met under more than one object of the file, so repeats are dropped and the
    // names sorted before they are compared with the full set of five.
    providersChecked.removeDuplicates();
    providersChecked.sort();
    EXPECT_EQ(providersChecked, QStringList({"ITEM_MNFS", "ITEM_SUB_CONTRACTOR", "ITEM_SUPPLIERS", "RELATED_MNF",
                                             "RELATED_SUPPLIERS"}));
}

}  // namespace
