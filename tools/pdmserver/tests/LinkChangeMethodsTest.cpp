// The changes of the attached-items tabs on the sample data set: links removed by their ends
// and attributes, files and hard copies deleted with their links, affected items and
// attached objects taken out, project authorisations withdrawn, objects attached to all
// steps, attachment locks and step responses; each with its refusals, after which the data
// is as it was. The data set is loaded again before every test.

#include "ServerFixture.h"

#include <QTemporaryDir>

using namespace pdmtest;

namespace {

using LcFields = QList<QPair<QString, QString>>;

// Writes one object as an element whose ID is the type and whose children are the fields, in the
// order given. Values are escaped, but type, element and field names go in as they are and must be
// valid XML names. With withType false the TYPE attribute is left out altogether instead of being
// sent empty.
QByteArray lcObject(const QString& type, const LcFields& fields, const QString& element, bool withType = true) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\"" + (withType ? " TYPE=\"\"" : "") + ">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

// The child comes before the parent, in the arguments as in the XML; swapping them would ask for a
// link in the other direction. Attributes become children of LINK1, where they either pick out a
// link or give its new values, depending on the method called.
QByteArray lcLink(const QString& childType, const LcFields& child, const QString& parentType, const LcFields& parent,
                  const QString& link, const LcFields& attrs = {}) {
    QByteArray out = "<OBJECTS>" + lcObject(childType, child, "CHILD_OBJECT") + lcObject(parentType, parent, "PARENT_OBJECT") +
                     "<LINK1  ID=\"" + link.toUtf8() + "\">";
    for (const auto& [name, value] : attrs) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + " </LINK1></OBJECTS>";
}

QByteArray lcOrderObjects(const QString& eo, const QString& route, const QString& type, const LcFields& keys) {
    QByteArray out = "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + xmlEscape(eo) + "</EO.EO_ID>";
    // Null and empty differ here: QString() leaves the route element out, while an empty string
    // that is not null sends it empty. Callers pass QString() to name an order by its ID alone.
    if (!route.isNull()) out += "<EO.ROUTE_ID>" + xmlEscape(route) + "</EO.ROUTE_ID>";
    return out + "</IN_OBJECT>" + lcObject(type, keys, "IN_OBJECT1", false) + "</OBJECTS>";
}

// Names a step by order, route and step through a user task, where lcOrderObjects names the order
// itself. The attached object follows in the same form in both, so the two can be exchanged in
// calls that accept either.
QByteArray lcStepObjects(const QString& eo, const QString& route, const QString& step, const QString& type, const LcFields& keys) {
    return "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + xmlEscape(eo) +
           "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>" + xmlEscape(route) + "</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" +
           xmlEscape(step) + "</EO_USER_TASK.STEP_ID></IN_OBJECT>" + lcObject(type, keys, "IN_OBJECT1", false) + "</OBJECTS>";
}

// In the sample data this revision is attached to order EO-1 and to its step 20, locked in both
// places. Several tests below start from that state.
const LcFields kLcImpeller{{"ITEM.ITEM_KEY", "P-1300"}, {"ITEM.REVISION", "C"}};
// This one is attached to the completed order EO-6 and is an affected item of MOD-1, but is not
// attached to EO-1. It therefore serves both for refusals on a closed order and for objects that
// are not found.
const LcFields kLcMotorUnit{{"ITEM.ITEM_KEY", "P-1100"}, {"ITEM.REVISION", "A"}};

// The helpers split the work: some send a change as a given user, others read the data back as the
// administrator. A test can thus check the stored state and not just the answer to the change.
class LinkChanges : public ServerSuite {
protected:
    // Tests here delete and rename sample objects, so they depend on this reload and not on the
    // order they run in. A failed reload is fatal, and the test body is then skipped.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QByteArray as(const QString& session, const QString& method, const QByteArray& objects,
                         const QByteArray& parameters = QByteArray()) {
        return send(request(sessionInfo(session), method, objects, parameters));
    }
    // The result code is the outcome, such as OK, WARNING, FAILED or ERROR, whereas messageCode
    // reads the code of the message that explains it. Refusals are checked on both, since
    // different reasons share one outcome.
    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }

    // The rows of a query of one type's objects (as the administrator sees them).
    static QList<QStringList> objects(const QString& type, const QStringList& fields, const QString& keyField,
                                      const QString& pattern) {
        return replyRows(send(request(sessionInfo(adminSession()), "SelkoQuery",
                                      "<OBJECTS>" + selectFields(fields) + "<QUERIEID_OBJECTS_LINKS><Object>" + type.toUtf8() +
                                          "</Object></QUERIEID_OBJECTS_LINKS>" +
                                          condition(0, "", type, keyField, "EQU", pattern) + "</OBJECTS>")));
    }
    // What an order's step has attached, with the lock and the response.
    static QList<QStringList> stepItems(const QString& eo, const QString& route, const QString& step) {
        const QByteArray objects = "<OBJECTS>" +
                                   selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE", "RELATED_ITEM.RESPONSE",
                                                 "RELATED_ITEM.RESPONSE_BY"}) +
                                   inObject("EO_ROUTE_STEP", {"EO_ROUTE_STEP.EO_ID", "EO_ROUTE_STEP.ROUTE_ID", "EO_ROUTE_STEP.STEP_ID"},
                                            {eo, route, step}) +
                                   "<LINK1 ID=\"RELATED_ITEM\"></LINK1></OBJECTS>";
        return replyRows(send(request(sessionInfo(adminSession()), "QueryStepRelatedObjects", objects)));
    }
    // The inner methods travel as escaped text in the RequestBody parameter of an outer method, so
    // the server has to parse them a second time. The session stands in the outer request alone,
    // and it is always anna's.
    static QByteArray carrier(const QString& name, const QByteArray& body) {
        return send(request(sessionInfo(annaSession()), name, QByteArray(),
                            "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    }
    // Builds a method element without a Request around it or session data, to be put into a
    // carrier. Several can simply be joined, in which case they run one after the other as
    // siblings.
    static QByteArray bare(const QString& name, const QByteArray& objects, const QByteArray& parameters = QByteArray()) {
        return "<Method><Name>" + name.toUtf8() + "</Name><MethodID>1</MethodID>" + objects + parameters + "</Method>";
    }
};

}  // namespace

// Repeating a deletion that worked is the proof that the link is gone: the same request must then
// find nothing.
TEST_F(LinkChanges, DeleteLinkByItsEndsAndAttributes) {
    const QByteArray keyword = lcLink("KEY_GLOSS", {{"KEY_GLOSS.KEYWORD", "PUMP"}}, "ITEM", {{"ITEM.ITEM_KEY", "P-1000"}}, "RELATED_KEYWORD");
    // The complete reply is compared, not just its code, so a success must carry an empty result
    // and no message.
    EXPECT_EQ(as(annaSession(), "DeleteLink", keyword), okReply("DeleteLink", "<DeResult></DeResult>"));
    const QByteArray again = as(annaSession(), "DeleteLink", keyword);
    EXPECT_EQ(code(again), "FAILED");
    EXPECT_EQ(messageCode(again), "E-030409-LINK-NOT_FOUND");
    // The customer link names its catalogue number: another number matches nothing.
    const auto customer = [](const QString& number) {
        return lcLink("CUSTOMER", {{"CUSTOMER.CUSTOMER_ID", "C-01"}}, "ITEM", {{"ITEM.ITEM_KEY", "P-1000"}}, "RELATED_CUSTOMER",
                      {{"RELATED_CUSTOMER.CUSTOMER_CAT_NO", number}});
    };
    EXPECT_EQ(messageCode(as(annaSession(), "DeleteLink", customer("XX-1"))), "E-030409-LINK-NOT_FOUND");
    EXPECT_EQ(code(as(annaSession(), "DeleteLink", customer("BR-77"))), "OK");
    // A structure line under a released parent stays.
    const QByteArray line = lcLink("ITEM", {{"ITEM.ITEM_KEY", "P-1220"}, {"ITEM.REVISION", "A"}}, "ITEM",
                                   {{"ITEM.ITEM_KEY", "P-1200"}, {"ITEM.REVISION", "A"}}, "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "20"}});
    const QByteArray refused = as(annaSession(), "DeleteLink", line);
    EXPECT_EQ(code(refused), "FAILED");
    EXPECT_EQ(messageCode(refused), "E-010061-STRUCT-PARENT_NOT_WIP");
}

// Files and hard copies go through the same method, UnlinkAndDeleteFile; the type of the child
// object in the request tells which is meant. After each call the objects are read back, as the
// link and the object have to go or stay together.
TEST_F(LinkChanges, FilesAndHardCopiesDeletedWithTheirLinks) {
    const auto file = [](const QString& id, const QString& doc, const QString& rev) {
        return lcLink("FILE", {{"FILE.FILE_ID", id}, {"FILE.REVISION", "1"}}, "DOC", {{"DOC.DOC_KEY", doc}, {"DOC.REVISION", rev}},
                      "RELATED_FILES");
    };
    // Two files in one carrier, the second under a released document: the first is gone,
    // the second stays with its link.
    const QByteArray reply = carrier("MultiMethodsRequest", bare("UnlinkAndDeleteFile", file("F-4", "D-110", "A")) +
                                                                bare("UnlinkAndDeleteFile", file("F-1", "D-100", "A")));
    EXPECT_EQ(code(reply), "WARNING") << reply.toStdString();
    EXPECT_TRUE(reply.contains("E-010062-DOC-NOT_WIP"));
    EXPECT_TRUE(objects("FILE", {"FILE.FILE_ID"}, "FILE.FILE_ID", "F-4").isEmpty());
    EXPECT_EQ(objects("FILE", {"FILE.FILE_ID"}, "FILE.FILE_ID", "F-1").size(), 1);
    // A file locked by another user stays.
    const QByteArray locked = as(benSession(), "UnlinkAndDeleteFile", file("F-3", "D-110", "A"));
    EXPECT_EQ(messageCode(locked), "E-050001-FILE-LOCKED") << locked.toStdString();
    EXPECT_EQ(objects("FILE", {"FILE.FILE_ID"}, "FILE.FILE_ID", "F-3").size(), 1);
    // Hard copies likewise.
    const QByteArray hardCopy = lcLink("HARD_COPY", {{"HARD_COPY.HARD_COPY_ID", "H-2"}, {"HARD_COPY.REVISION", "A"}}, "DOC",
                                       {{"DOC.DOC_KEY", "D-110"}, {"DOC.REVISION", "A"}}, "RELATED_HARD_COPIES");
    EXPECT_EQ(code(carrier("GeneralRequest", bare("UnlinkAndDeleteFile", hardCopy))), "OK");
    EXPECT_TRUE(objects("HARD_COPY", {"HARD_COPY.HARD_COPY_ID"}, "HARD_COPY.HARD_COPY_ID", "H-2").isEmpty());
    // H-3 must survive, which shows that the deletion is confined to the hard copy named.
    EXPECT_EQ(objects("HARD_COPY", {"HARD_COPY.HARD_COPY_ID"}, "HARD_COPY.HARD_COPY_ID", "H-3").size(), 1);
}

// Covers two ways of taking an object out: from a modification, where IN_OBJECT1 is the
// modification and IN_OBJECT2 the item, and from an order, where the steps of the order have to
// follow.
TEST_F(LinkChanges, AffectedItemsAndAttachedObjectsTakenOut) {
    const QByteArray affected = "<OBJECTS>" + lcObject("MODIFICATION", {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}}, "IN_OBJECT1") +
                                lcObject("ITEM", kLcMotorUnit, "IN_OBJECT2") + "</OBJECTS>";
    EXPECT_EQ(code(as(annaSession(), "UnlinkObjectFromTop", affected)), "OK");
    EXPECT_EQ(messageCode(as(annaSession(), "UnlinkObjectFromTop", affected)), "E-030409-LINK-NOT_FOUND");

    // Makes sure that step 20 holds something beforehand; otherwise the emptiness checked after
    // the detachment would prove nothing.
    EXPECT_EQ(stepItems("EO-1", "R-ECO", "20").size(), 1);
    EXPECT_EQ(code(as(annaSession(), "SelkoEoDetachObjectWithoutInObject", lcOrderObjects("EO-1", "R-ECO", "ITEM", kLcImpeller))), "OK");
    EXPECT_TRUE(stepItems("EO-1", "R-ECO", "20").isEmpty()) << "detached from the steps too";
    // The motor unit really is attached to EO-6, so it is the completed state of the order that
    // refuses here and not a missing link.
    const QByteArray completed =
        as(annaSession(), "SelkoEoDetachObjectWithoutInObject", lcOrderObjects("EO-6", "R-ECO", "ITEM", kLcMotorUnit));
    EXPECT_EQ(code(completed), "FAILED");
    EXPECT_EQ(messageCode(completed), "W-002015-WF-EO-COMP");
}

// The project that owns the item cannot be withdrawn, while a further one can, once. The owner's
// refusal also carries the arguments for its message as data: object key, type and project, in
// that order.
TEST_F(LinkChanges, ProjectAuthorisationsWithdrawn) {
    // The project is not named as an ordinary object but as a parameter array, with its ID in an
    // id element; the item is named by its key without a revision.
    const auto withdraw = [](const QString& project) {
        return "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></IN_OBJECT><Object0 ID='PROJECT' "
               "TYPE='PARAM_ARRAY'><id>" +
               xmlEscape(project) + "</id></Object0></OBJECTS>";
    };
    const QByteArray recursive = "<PARAMS><Recursive>Yes</Recursive></PARAMS>";
    const QByteArray owner = as(annaSession(), "UnAuthorizeToProject", withdraw("P100"), recursive);
    EXPECT_EQ(code(owner), "FAILED");
    EXPECT_TRUE(owner.contains("<Code>E-140003-ERR_UNAUTH_OWNER_PROJ</Code>"));
    EXPECT_TRUE(owner.contains("<Data><Replace Arg1=\"P-1000\" Arg2=\"ITEM\" Arg3=\"P100\"></Replace></Data>"))
        << owner.toStdString();
    EXPECT_EQ(code(as(annaSession(), "UnAuthorizeToProject", withdraw("P200"), recursive)), "OK");
    EXPECT_EQ(messageCode(as(annaSession(), "UnAuthorizeToProject", withdraw("P200"), recursive)), "E-030409-LINK-NOT_FOUND");
}

// Works on the lock from three sides: set while attaching to all steps, switched off through a
// step, and left alone when the parameter is empty. The stored lock is read back after the changes
// that succeed.
TEST_F(LinkChanges, AttachedToAllStepsAndLocksSwitched) {
    EXPECT_EQ(code(as(annaSession(), "EoAttachObjectAllSteps",
                      lcOrderObjects("EO-1", "R-ECO", "ITEM", {{"ITEM.ITEM_KEY", "P-2000"}, {"ITEM.REVISION", "A"}}),
                      "<PARAMS><LOCK>True</LOCK></PARAMS>")),
              "OK");
    for (const char* step : {"10", "20", "30"}) {
        // The flag stays false both when the object is missing from the step and when it is there
        // without the lock, so a single check covers the two.
        bool found = false;
        for (const QStringList& row : stepItems("EO-1", "R-ECO", step))
            if (row.contains("ITEM.ITEM_KEY=P-2000")) found = row.contains("RELATED_ITEM.LOCK_TYPE=Locked");
        EXPECT_TRUE(found) << step;
    }
    const QByteArray affected = as(annaSession(), "EoAttachObjectAllSteps", lcOrderObjects("EO-1", "R-ECO", "ITEM", kLcMotorUnit),
                                   "<PARAMS><LOCK>False</LOCK></PARAMS>");
    EXPECT_EQ(code(affected), "ERROR") << "so that the client reads the code from the error text";
    EXPECT_EQ(messageCode(affected), "W-009180-TOP-LOCK-OBJ");

    // The lock of P-1300 C on the order and on step 20, named through a user's step.
    const QByteArray unlock = "<OBJECTS><IN_OBJECT ID=\"EO_USER_TASK\" TYPE=\"\"><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                              "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
                              "</IN_OBJECT>" +
                              lcObject("ITEM", kLcImpeller, "IN_OBJECT1") + "</OBJECTS>";
    EXPECT_EQ(code(carrier("MultiMethodsRequest", bare("EoLockObjectWithoutConnection", unlock, "<PARAMS><LOCK>FALSE</LOCK></PARAMS>"))),
              "OK");
    // Cell 2 is the lock. Using value() instead of at() turns an empty result into a failed
    // comparison rather than an assertion that ends the test program.
    EXPECT_EQ(stepItems("EO-1", "R-ECO", "20").value(0).value(2), "RELATED_ITEM.LOCK_TYPE=Unlocked");
    // An empty lock changes nothing; an object not attached is refused.
    EXPECT_EQ(code(as(annaSession(), "EoLockObjectWithoutConnection", unlock, "<PARAMS><LOCK></LOCK></PARAMS>")), "OK");
    EXPECT_EQ(stepItems("EO-1", "R-ECO", "20").value(0).value(2), "RELATED_ITEM.LOCK_TYPE=Unlocked");
    // The motor unit is not attached to EO-1, and with no route and no step given the order itself
    // is searched.
    EXPECT_EQ(messageCode(as(annaSession(), "EoLockObjectWithoutConnection",
                             lcOrderObjects("EO-1", QString(), "ITEM", kLcMotorUnit), "<PARAMS><LOCK>TRUE</LOCK></PARAMS>")),
              "E-030409-LINK-NOT_FOUND");
}

// The route-step component's traffic: the steps an object is attached to, the object attached
// to the steps chosen (with the order's lock) and detached from one; the refusals change nothing.
TEST_F(LinkChanges, ObjectAttachedToTheStepsChosenAndDetachedFromOne) {
    // Condenses a row of the reply to step, attached and lock, taken from cells 0, 6 and 7. A step
    // without the object gives "10 No " with a blank at the end, because the lock is empty; the
    // expected lists below need that blank.
    const auto steps = [](const QString& eo, const QString& route, const LcFields& object) {
        QStringList lines;
        for (const QStringList& row : replyRows(as(annaSession(), "EoObjectSteps", lcOrderObjects(eo, route, "ITEM", object))))
            lines << QStringList{row.value(0).section('=', 1), row.value(6).section('=', 1), row.value(7).section('=', 1)}.join(' ');
        return lines;
    };
    const auto stepsParam = [](const QByteArray& list) { return "<PARAMS><STEPS>" + list + "</STEPS></PARAMS>"; };
    // P-1300 C is attached to EO-1, locked, and to its step 20; an empty route is the order's.
    ASSERT_EQ(steps("EO-1", QString(), kLcImpeller), (QStringList{"10 No ", "20 Yes Locked", "30 No "}));

    // Step 20 already has the object and is named again, which is accepted. Steps 10 and 30
    // receive it with the lock that the order has on it, although the request says nothing about a
    // lock.
    EXPECT_EQ(code(as(annaSession(), "EoAttachObjectToSteps", lcOrderObjects("EO-1", "R-ECO", "ITEM", kLcImpeller), stepsParam("10;20;30"))),
              "OK");
    EXPECT_EQ(steps("EO-1", "R-ECO", kLcImpeller), (QStringList{"10 Yes Locked", "20 Yes Locked", "30 Yes Locked"}));
    EXPECT_EQ(stepItems("EO-1", "R-ECO", "30").value(0).value(1), "ITEM.REVISION=C") << "the revision attached to the order";

    EXPECT_EQ(code(as(annaSession(), "EoDetachObjectFromSteps", lcOrderObjects("EO-1", "R-ECO", "ITEM", kLcImpeller), stepsParam("20"))),
              "OK");
    EXPECT_EQ(steps("EO-1", "R-ECO", kLcImpeller), (QStringList{"10 Yes Locked", "20 No ", "30 Yes Locked"}));

    // The cases run against the state left above, in which step 20 no longer has the object. They
    // cover an object not attached to the order, a list with the unknown step 40, an empty list, a
    // completed order, a step already detached and an object foreign to the order. The empty list
    // is the malformed request among them and gives ERROR, the rest give FAILED.
    const struct {
        const char* method;
        const char* eo;
        LcFields object;
        QByteArray steps;
        const char* code;
        const char* message;
    } refusals[] = {
        {"EoAttachObjectToSteps", "EO-1", {{"ITEM.ITEM_KEY", "P-1220"}, {"ITEM.REVISION", "A"}}, "10", "FAILED", "E-030409-LINK-NOT_FOUND"},
        {"EoAttachObjectToSteps", "EO-1", kLcImpeller, "10;40", "FAILED", "E-030407-OBJ-NOT_FOUND"},
        {"EoAttachObjectToSteps", "EO-1", kLcImpeller, "", "ERROR", "E-000003-REQ-MISSING_PART"},
        {"EoAttachObjectToSteps", "EO-6", kLcMotorUnit, "10", "FAILED", "W-002015-WF-EO-COMP"},
        {"EoDetachObjectFromSteps", "EO-1", kLcImpeller, "20", "FAILED", "E-030409-LINK-NOT_FOUND"},
        {"EoDetachObjectFromSteps", "EO-1", kLcMotorUnit, "10", "FAILED", "E-030409-LINK-NOT_FOUND"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(std::string(r.method) + " " + r.eo + " " + r.steps.toStdString());
        const QByteArray reply = as(annaSession(), r.method, lcOrderObjects(r.eo, "R-ECO", "ITEM", r.object), stepsParam(r.steps));
        EXPECT_EQ(code(reply), r.code);
        EXPECT_EQ(messageCode(reply), r.message);
    }
    // One comparison after the loop is enough to show that none of the refused calls changed this
    // object's steps.
    EXPECT_EQ(steps("EO-1", "R-ECO", kLcImpeller), (QStringList{"10 Yes Locked", "20 No ", "30 Yes Locked"}));

    // A step named through a user's step of the order: detached from it alone.
    EXPECT_EQ(code(as(annaSession(), "EoDetachObjectFromSteps", lcStepObjects("EO-1", "R-ECO", "30", "ITEM", kLcImpeller), stepsParam("30"))),
              "OK");
    EXPECT_EQ(steps("EO-1", "R-ECO", kLcImpeller), (QStringList{"10 Yes Locked", "20 No ", "30 No "}));
}

// The same request is sent before and after ben picks up the step, so the pick-up alone turns the
// refusal into success. Anna is refused although she may change the order's attachments in other
// tests.
TEST_F(LinkChanges, StepResponsesNeedTheTask) {
    const QByteArray approve = "<PARAMS><RESPONSE>APPROVE</RESPONSE></PARAMS>";
    const QByteArray impeller = lcStepObjects("EO-1", "R-ECO", "20", "ITEM", kLcImpeller);
    // An offer not picked up, and a user without a task there.
    EXPECT_EQ(messageCode(as(benSession(), "StepObjectResponse", impeller, approve)), "W-002013-WF-USER-NO-AUTH");
    EXPECT_EQ(messageCode(as(annaSession(), "StepObjectResponse", impeller, approve)), "W-002013-WF-USER-NO-AUTH");
    // A fatal check, since without the task in ben's hands the calls that follow would fail for
    // another reason than the one tested.
    ASSERT_EQ(code(as(benSession(), "StepPickUp",
                      "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>"
                      "R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>")),
              "OK");
    EXPECT_EQ(code(as(benSession(), "StepObjectResponse", impeller, approve)), "OK");
    const QStringList row = stepItems("EO-1", "R-ECO", "20").value(0);
    // The request says APPROVE, but what is stored is APPROVED, together with the name of the user
    // who answered.
    EXPECT_TRUE(row.contains("RELATED_ITEM.RESPONSE=APPROVED")) << row.join(',').toStdString();
    EXPECT_TRUE(row.contains("RELATED_ITEM.RESPONSE_BY=ben"));
    // Not attached to the step.
    EXPECT_EQ(messageCode(as(benSession(), "StepObjectResponseWithoutConnection",
                             lcStepObjects("EO-1", "R-ECO", "20", "ITEM", kLcMotorUnit), approve)),
              "E-030409-LINK-NOT_FOUND");
}

// A structure line is found by its parent revision, the child's master and its old find
// number; only the attributes given change, a new find number comes as a parameter.
TEST_F(LinkChanges, StructureLineUpdatedByItsOldFindNumber) {
    // The parent is given as one string and split at the blank: "P-1000 B" becomes key P-1000 and
    // revision B. The child always goes out with revision A.
    const auto line = [](const QString& parentRevision, const QString& child, const LcFields& attrs) {
        return lcLink("ITEM", {{"ITEM.ITEM_KEY", child}, {"ITEM.REVISION", "A"}}, "ITEM",
                      {{"ITEM.ITEM_KEY", parentRevision.section(' ', 0, 0)}, {"ITEM.REVISION", parentRevision.section(' ', 1, 1)}},
                      "CHILD_LINKS", attrs);
    };
    // The condition is on the find number of the link and fixed at 20. The result thus tells both
    // what the line holds and whether a line still has that number.
    const auto lineRows = [] {
        return replyRows(send(request(sessionInfo(annaSession()), "SelkoQueryLinkWithCondition",
                                      "<OBJECTS>" + selectFields({"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}) +
                                          inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) +
                                          "<LINK1 ID=\"CHILD_LINKS\"></LINK1>" +
                                          condition(0, "", "ITEM", "CHILD_LINKS.FIND_NO", "EQU", "20", "CHILD_LINKS") + "</OBJECTS>")));
    };
    // The two attributes play different parts: find number 20 selects the line, and quantity 2 is
    // the value to store.
    const QByteArray quantity = as(annaSession(), "UpdateLinkWithoutConnection",
                                   line("P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "2"}}));
    EXPECT_EQ(code(quantity), "OK") << quantity.toStdString();
    // Fatal on purpose, because at(0) on the next line must not be called on an empty list.
    ASSERT_EQ(lineRows().size(), 1);
    EXPECT_EQ(lineRows().at(0), (QStringList{"CHILD_LINKS.FIND_NO=20", "CHILD_LINKS.QUANTITY=2"}));

    // Refusals, each leaving the line as it was.
    const struct {
        const char* parent;
        const char* child;
        LcFields attrs;
        QByteArray params;
        const char* code;
        const char* message;
    } refusals[] = {
        {"P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}}, "<PARAMS><NEW_FIND_NO>10</NEW_FIND_NO></PARAMS>", "FAILED",
         "E-010063-STRUCT-FIND_NO_TAKEN"},
        {"P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "0"}}, "", "ERROR", "E-000006-REQ-BAD_VALUE"},
        {"P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "abc"}}, "", "ERROR", "E-000006-REQ-BAD_VALUE"},
        {"P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "70"}, {"CHILD_LINKS.QUANTITY", "3"}}, "", "FAILED", "E-030409-LINK-NOT_FOUND"},
        {"P-1200 A", "P-1220", {{"CHILD_LINKS.FIND_NO", "20"}, {"CHILD_LINKS.QUANTITY", "3"}}, "", "FAILED",
         "E-010061-STRUCT-PARENT_NOT_WIP"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        const QByteArray reply = send(request(sessionInfo(annaSession()), "UpdateLinkWithoutConnection",
                                              line(r.parent, r.child, r.attrs), r.params));
        EXPECT_EQ(code(reply), r.code);
        EXPECT_EQ(messageCode(reply), r.message);
    }
    EXPECT_EQ(lineRows().at(0), (QStringList{"CHILD_LINKS.FIND_NO=20", "CHILD_LINKS.QUANTITY=2"}));

    // A free find number moves the line; the same number again is the line's own.
    EXPECT_EQ(code(send(request(sessionInfo(annaSession()), "UpdateLinkWithoutConnection",
                                line("P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}}),
                                "<PARAMS><NEW_FIND_NO>20</NEW_FIND_NO></PARAMS>"))),
              "OK");
    EXPECT_EQ(code(send(request(sessionInfo(annaSession()), "UpdateLinkWithoutConnection",
                                line("P-1000 B", "P-1200", {{"CHILD_LINKS.FIND_NO", "20"}}),
                                "<PARAMS><NEW_FIND_NO>25</NEW_FIND_NO></PARAMS>"))),
              "OK");
    // The query still looks for 20, so an empty result means that the line was moved and not
    // copied.
    EXPECT_TRUE(lineRows().isEmpty());
}

// A manufacturer part gets a new number (<NEW_MPN>) by its old one, and the suppliers of the
// part follow it; a supplier of both numbers refuses the change, which leaves everything as it
// was.
TEST_F(LinkChanges, AManufacturerPartRenamedTakesItsSuppliersAlong) {
    const LcFields item{{"ITEM.ITEM_KEY", "P-1110"}, {"ITEM.REVISION", "A"}};
    // The old number goes in as a link attribute and selects the link, the new one as a parameter.
    // The comment attribute is changed in the same call, which shows that ordinary attributes and
    // the rename are applied together.
    const auto rename = [&](const QString& mpn, const QString& newMpn) {
        return send(request(sessionInfo(annaSession()), "UpdateLinkWithoutConnection",
                            lcLink("MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-01"}}, "ITEM", item, "ITEM_MNFS",
                                   {{"ITEM_MNFS.MPN", mpn}, {"ITEM_MNFS.COMMENTS", "Renamed"}}),
                            "<PARAMS><NEW_MPN>" + xmlEscape(newMpn) + "</NEW_MPN></PARAMS>"));
    };
    // Rows are sorted before they are compared, as the test makes no assumption about the order in
    // which the server returns links.
    const auto linked = [&](const QString& link, const QStringList& fields) {
        QStringList rows = rowLines(send(request(sessionInfo(annaSession()), "SelkoQueryLinks",
                                                 "<OBJECTS>" + selectFields(fields) +
                                                     lcObject("ITEM", item, "IN_OBJECT") + "<LINK1 ID=\"" + link.toUtf8() +
                                                     "\"></LINK1></OBJECTS>")));
        rows.sort();
        return rows;
    };
    // Joins the manufacturer rows and the supplier rows, each part sorted by itself. Comparing
    // this one list covers both link types, so a rename that changed one and not the other would
    // show.
    const auto state = [&] {
        return linked("ITEM_MNFS", {"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.COMMENTS"}) +
               linked("ITEM_SUPPLIERS", {"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.MANUF_CAT_NO"});
    };
    const QByteArray renamed = rename("EM-2200", "EM-2300");
    ASSERT_EQ(code(renamed), "OK") << renamed.toStdString();
    // Both suppliers of the old number, S-01 and S-02, have moved to EM-2300, while the part of
    // M-03 is untouched. Its line ends in a blank because it has no comment.
    EXPECT_EQ(state(), (QStringList{"M-01 EM-2300 Renamed", "M-03 ND-400 ", "S-01 M-01 EM-2300", "S-02 M-01 EM-2300"}));

    // S-01 supplies the part by another number too: the new number would make two of one link.
    const QByteArray second = send(request(sessionInfo(annaSession()), "CreateLinkWithoutConnection",
                                           lcLink("SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-01"}}, "ITEM", item, "ITEM_SUPPLIERS",
                                                  {{"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2400"}})));
    ASSERT_EQ(code(second), "OK") << second.toStdString();
    // Taken after the second supplier link was created, so that the comparison at the end includes
    // that link. Moving EM-2300 to EM-2400 would leave S-01 with two equal links for M-01.
    const QStringList before = state();
    const QByteArray refused = rename("EM-2300", "EM-2400");
    EXPECT_EQ(code(refused), "FAILED") << refused.toStdString();
    EXPECT_EQ(messageCode(refused), "S-040201-LINK-EXISTS");
    EXPECT_EQ(state(), before);
}

// A STEPS list costs a look-up per step named, whatever its length: a step named many times
// counts once, a list beyond the limit is refused, and the order, the object and the user's
// right are checked before the list is read (a viewer's list of 120,000 names is refused for
// his right, not for its length). Every refusal leaves the attachments as they were.
TEST_F(LinkChanges, StepsListsAreReadOnceEachAndBounded) {
    // Returns the IDs of the steps that have the object and leaves out the others, unlike the list
    // of all steps in the test before. Locks play no part here.
    const auto stepsOf = [](const QString& eo, const LcFields& object) {
        QStringList attached;
        for (const QStringList& row : replyRows(as(annaSession(), "EoObjectSteps", lcOrderObjects(eo, "R-ECO", "ITEM", object))))
            if (row.value(6) == "ATTACHED=Yes") attached << row.value(0).section('=', 1);
        return attached;
    };
    // Gives names such as "s0;s1;s2". They are all different, so none is saved by counting repeats
    // once, and none is a step of the order.
    const auto names = [](int count, const QString& prefix) {
        QStringList list;
        for (int i = 0; i < count; ++i) list << prefix + QString::number(i);
        return list.join(';').toUtf8();
    };
    const auto stepsParam = [](const QByteArray& list) { return "<PARAMS><STEPS>" + list + "</STEPS></PARAMS>"; };
    const QByteArray impeller = lcOrderObjects("EO-1", "R-ECO", "ITEM", kLcImpeller);

    // The list has 1 + 25,000 * 2 = 50,001 entries but names just two steps, 10 and 30. It is far
    // over the limit unless repeats are counted once, and the blanks around 30 have to be trimmed
    // for the step to be found.
    QByteArray repeated = "10";
    for (int i = 0; i < 25000; ++i) repeated += ";10; 30 ";
    const QByteArray attached = as(annaSession(), "EoAttachObjectToSteps", impeller, stepsParam(repeated));
    ASSERT_EQ(code(attached), "OK") << attached.left(400).toStdString();
    // Step 20 was not in the list; it is attached from the sample data and has to stay.
    EXPECT_EQ(stepsOf("EO-1", kLcImpeller), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(stepItems("EO-1", "R-ECO", "30").size(), 1) << "one attachment for a step named 25,000 times";

    const QString dave = sessionFor("dave");
    // The codes show how far each request came. 1,001 names are refused for their number, 1,000
    // get as far as the look-up and fail there as unknown steps. The viewer and the completed
    // order are refused for their own reasons although their lists are far over the limit too.
    const struct {
        const char* what;
        QString session;
        QString method;
        QByteArray objects;
        QByteArray steps;
        const char* code;
        const char* message;
    } refusals[] = {
        {"one step beyond the limit", annaSession(), "EoAttachObjectToSteps", impeller, names(1001, "s"), "ERROR",
         "E-000014-REQ-TOO_MANY_STEPS"},
        {"detaching likewise", annaSession(), "EoDetachObjectFromSteps", impeller, names(1001, "s"), "ERROR",
         "E-000014-REQ-TOO_MANY_STEPS"},
        {"at the limit the steps are looked up", annaSession(), "EoAttachObjectToSteps", impeller, names(1000, "s"), "FAILED",
         "E-030407-OBJ-NOT_FOUND"},
        {"a viewer, whatever the list", dave, "EoDetachObjectFromSteps", impeller, names(120000, "s"), "FAILED",
         "W-002013-WF-USER-NO-AUTH"},
        {"a viewer attaching", dave, "EoAttachObjectToSteps", impeller, names(120000, "s"), "FAILED", "W-002013-WF-USER-NO-AUTH"},
        {"a completed order, whatever the list", annaSession(), "EoAttachObjectToSteps",
         lcOrderObjects("EO-6", "R-ECO", "ITEM", kLcMotorUnit), names(5000, "s"), "FAILED", "W-002015-WF-EO-COMP"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        const QByteArray reply = as(r.session, r.method, r.objects, stepsParam(r.steps));
        EXPECT_EQ(code(reply), r.code);
        EXPECT_EQ(messageCode(reply), r.message);
    }
    EXPECT_EQ(stepsOf("EO-1", kLcImpeller), (QStringList{"10", "20", "30"}));
}

// A closed order, completed or cancelled, keeps its attachments: every way of attaching,
// detaching and locking is refused as for a completed order, and its locks hold nothing. The
// sample data set with a cancelled order EO-90 holding P-1550 A locked.
TEST(ClosedOrders, AttachmentsOfCompletedAndCancelledOrdersStayAsTheyAre) {
    // Declared before the server so that the directory with the seed file is removed after the
    // server object is gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The object is linked twice, to the order and to its one step, both times locked. Without
    // these locks the last check of the test would have nothing to overcome.
    const QString seed = TestServer::writeSampleSeedWith(
        dir.filePath("cancelled.xml"),
        "<EO EO_ID=\"EO-90\" ROUTE_ID=\"R-DCO\" EO_TYPE=\"DCO\" STATUS=\"CANCELLED\" DESCRIPTION=\"Withdrawn\" PROJECT_ID=\"P100\" "
        "AUTHOR=\"anna\" RESPONSIBLE=\"anna\" CREATE_DATE=\"06/02/2025\" PRIORITY=\"NORMAL\"/>"
        "<EO_ROUTE_STEP EO_ID=\"EO-90\" ROUTE_ID=\"R-DCO\" STEP_ID=\"10\" STEP_NAME=\"Document review\" STEP_ORDER=\"10\" "
        "STEP_KIND=\"USER\" STATUS=\"SKIPPED\" USER_NAME=\"ben\" GROUP_NAME=\"\"/>"
        "<LINK ID=\"RELATED_ITEM\" FROM=\"EO|EO-90\" TO=\"ITEM|P-1550|A\" LOCK_TYPE=\"Locked\"/>"
        "<LINK ID=\"RELATED_ITEM\" FROM=\"EO_ROUTE_STEP|EO-90|R-DCO|10\" TO=\"ITEM|P-1550|A\" LOCK_TYPE=\"Locked\"/>");
    ASSERT_FALSE(seed.isEmpty());
    TestServer server;
    TestServer::Options options;
    options.seed = seed;
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString anna = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(anna.isEmpty());
    const auto call = [&](const QString& method, const QByteArray& objects, const QByteArray& params = {}) {
        return server.call(request(sessionInfo(anna), method, objects, params));
    };
    const LcFields seals{{"ITEM.ITEM_KEY", "P-1550"}, {"ITEM.REVISION", "A"}};
    // Asks for both objects whichever order is given, so the result also records that the object
    // held by the other order is absent. It is taken before and after the changes and compared as
    // a whole.
    const auto attachments = [&](const QString& eo) {
        QStringList rows = rowLines(call("EoObjectSteps", lcOrderObjects(eo, QString(), "ITEM", seals)));
        rows << rowLines(call("EoObjectSteps", lcOrderObjects(eo, QString(), "ITEM", kLcMotorUnit)));
        return rows;
    };
    const QStringList cancelledBefore = attachments("EO-90"), completedBefore = attachments("EO-6");

    for (const char* eo : {"EO-90", "EO-6"}) {
        // The order's name is turned into a QString to compare its text and not the pointer. The
        // object chosen is the one attached to that order, so the refusals cannot come from a
        // missing link.
        const LcFields& held = QString(eo) == "EO-90" ? seals : kLcMotorUnit;
        // Covers the methods made for attachments and also the general CreateLink, which could
        // otherwise be a way round the check on closed orders. All of them must give the same
        // code.
        const struct {
            const char* method;
            QByteArray objects;
            QByteArray params;
        } changes[] = {
            {"EoAttachObjectAllSteps", lcOrderObjects(eo, QString(), "ITEM", {{"ITEM.ITEM_KEY", "P-2000"}, {"ITEM.REVISION", "A"}}),
             "<PARAMS><LOCK>True</LOCK></PARAMS>"},
            {"SelkoEoDetachObjectWithoutInObject", lcOrderObjects(eo, QString(), "ITEM", held), {}},
            {"EoLockObjectWithoutConnection", lcOrderObjects(eo, QString(), "ITEM", held), "<PARAMS><LOCK>FALSE</LOCK></PARAMS>"},
            {"EoAttachObjectToSteps", lcOrderObjects(eo, QString(), "ITEM", held), "<PARAMS><STEPS>10;20</STEPS></PARAMS>"},
            {"EoDetachObjectFromSteps", lcOrderObjects(eo, QString(), "ITEM", held), "<PARAMS><STEPS>10</STEPS></PARAMS>"},
            {"CreateLink", lcLink("ITEM", {{"ITEM.ITEM_KEY", "P-2000"}, {"ITEM.REVISION", "A"}}, "EO", {{"EO.EO_ID", eo}}, "RELATED_ITEM"),
             {}},
        };
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(eo) + " " + c.method);
            const QByteArray reply = call(c.method, c.objects, c.params);
            EXPECT_EQ(replyText(reply, "ResultCode"), "FAILED") << reply.toStdString();
            EXPECT_EQ(replyText(reply, "Code"), "W-002015-WF-EO-COMP");
        }
    }
    EXPECT_EQ(attachments("EO-90"), cancelledBefore);
    EXPECT_EQ(attachments("EO-6"), completedBefore);
    // The cancelled order's lock holds nothing: another order takes the object locked.
    const QByteArray locked = call("CreateLink",
                                   lcLink("ITEM", seals, "EO", {{"EO.EO_ID", "EO-2"}}, "RELATED_ITEM", {{"RELATED_ITEM.LOCK_TYPE", "Locked"}}));
    EXPECT_EQ(replyText(locked, "ResultCode"), "OK") << locked.toStdString();
}
