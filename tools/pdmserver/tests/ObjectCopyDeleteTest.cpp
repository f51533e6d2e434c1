// Copying and deleting objects on the sample data set: "CopyObject" makes a new
// work-in-progress revision "A" under the keys asked (or a new key), without links;
// "DeleteObj" deletes a work-in-progress revision with its links. Every refusal leaves the
// data as it was. The data set is loaded again before every test.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// Sends copy, delete and create requests to the test server and judges them by the reply code and
// by reading the stored data back. remove(), copy() and line() send as anna and return the raw
// reply, which code() and messageCode() take apart. revisions() and lines() query what is stored,
// and the refusal tables compare revisions() from before and after a call. The steps inside a test
// depend on each other: a structure line has to be made before its removal can be shown.
const QStringList kCdItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

class ObjectCopyDelete : public ServerSuite {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on data left over
    // from another one. Several tests need P-1700 in its first state, and some of them delete it.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }

    // Key and revision are both sent even when all is set; the DeleteAll parameter alone tells the
    // server to look past the revision. Without it the parameters are left empty.
    static QByteArray remove(const QString& key, const QString& rev, bool all = false) {
        return send(asAnna("DeleteObj", "<OBJECTS>" + inObject("ITEM", kCdItemKeys, {key, rev}) + "</OBJECTS>",
                      all ? QByteArray("<PARAMS><DeleteAll>Yes</DeleteAll></PARAMS>") : QByteArray()));
    }
    // The source goes first, and the wanted key follows in an OUT_OBJECT. An empty newKey is
    // passed on as it is and asks the server to choose a key.
    static QByteArray copy(const QString& key, const QString& rev, const QString& newKey) {
        return send(asAnna("CopyObject", "<OBJECTS>" + inObject("ITEM", kCdItemKeys, {key, rev}) +
                                             inObject("ITEM", {"ITEM.ITEM_KEY"}, {newKey}, "OUT_OBJECT") + "</OBJECTS>"));
    }
    // The revisions of an item as "rev status".
    static QStringList revisions(const QString& key) {
        // An item that does not exist gives an empty list, which is how the tests recognise a
        // completed deletion.
        const QByteArray reply =
            send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.REVISION", "ITEM.STATUS"}) +
                                          "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                          condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", key) + "</OBJECTS>"));
        QStringList out;
        for (const QStringList& row : replyRows(reply)) out << row.join(QLatin1Char(' '));
        // Sorted so that two lists can be compared whatever order the server answers in.
        out.sort();
        return out;
    }
    // The structure lines below an item revision.
    static QStringList lines(const QString& item, const QString& rev) {
        // An empty result does not tell an item without lines from an item that is gone: the tests
        // expect it in both cases. A test that needs the difference has to check revisions() as
        // well.
        const QByteArray objects = "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}) +
                                   inObject("ITEM", kCdItemKeys, {item, rev}) +
                                   "<LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>";
        QStringList out;
        // Read with the administrator's session, unlike revisions(), which asks as anna.
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects))))
            out << row.join(QLatin1Char(' '));
        out.sort();
        return out;
    }
    // The child is taken at revision A in each call; only the parent's revision can be chosen.
    // findNo goes into the XML without escaping, so pass plain text such as "10".
    static QByteArray line(const QString& child, const QString& parent, const QString& parentRev, const QString& findNo) {
        return send(asAnna("CreateLink", "<OBJECTS>" + inObject("ITEM", kCdItemKeys, {child, "A"}, "CHILD_OBJECT") +
                                             inObject("ITEM", kCdItemKeys, {parent, parentRev}, "PARENT_OBJECT") +
                                             "<LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>" + findNo.toUtf8() +
                                             "</CHILD_LINKS.FIND_NO></LINK1></OBJECTS>"));
    }
};

}  // namespace

TEST_F(ObjectCopyDelete, AWorkInProgressRevisionIsDeletedWithItsLinks) {
    // Fixes the starting point: one revision, still in work. If the sample data changed here, the
    // test would stop before its later checks lost their meaning.
    ASSERT_EQ(revisions("P-1700"), (QStringList{"ITEM.REVISION=A ITEM.STATUS=UNDEFINED"}));
    ASSERT_EQ(code(line("P-1600", "P-1700", "A", "10")), "OK");
    // Proves that the line exists, so that its absence at the end is due to the deletion.
    ASSERT_EQ(lines("P-1700", "A").size(), 1);

    const QByteArray reply = remove("P-1700", "A");
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    // Both spellings of an empty element mean the same in XML, so either is accepted.
    EXPECT_TRUE(reply.contains("<DeResult/>") || reply.contains("<DeResult></DeResult>")) << reply.toStdString();
    EXPECT_TRUE(revisions("P-1700").isEmpty());
    // Made again, the item has no line: the old ones went with it.
    ASSERT_EQ(code(send(asAnna("CreateObj", "<OBJECTS>" +
                                                inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {"P-1700", "Kit"}) +
                                                "</OBJECTS>"))),
              "OK");
    // The creation request named no revision. This lookup relies on the server giving A to a new
    // item, the same revision that had the line before.
    EXPECT_TRUE(lines("P-1700", "A").isEmpty());
    // The other revisions of an item stay when one goes.
    EXPECT_EQ(code(remove("P-1300", "C")), "FAILED");  // locked by an open order
    // The deletion of C was refused, so the three revisions counted here still include C.
    EXPECT_EQ(revisions("P-1300").size(), 3);
}

TEST_F(ObjectCopyDelete, RefusedDeletionsChangeNothing) {
    // P-1700 used as a child below P-1000 B.
    ASSERT_EQ(code(line("P-1700", "P-1000", "B", "90")), "OK");
    struct Case {
        // Names the case in the failure output; it is not sent.
        const char* what;
        QString key, rev;
        bool all;
        const char* messageCode;
    };
    // Codes starting with E- and with W- both come with the result FAILED. In the DeleteAll row,
    // one released revision is enough to refuse the whole request, although the row names B and
    // other revisions exist. The P-1700 row depends on the line made above: without it that
    // revision could be deleted, as the first test shows.
    const Case cases[] = {
        {"a released revision", "P-1100", "A", false, "E-000405-TRANS-NOT_EDITABLE"},
        {"every revision, one released", "P-1300", "B", true, "E-000405-TRANS-NOT_EDITABLE"},
        {"a child of another structure", "P-1700", "A", false, "E-010066-STRUCT-IN_USE"},
        {"locked by an open order", "P-1300", "C", false, "W-000529-WFKF-LOCK-OBJ"},
        {"an object that does not exist", "P-9999", "A", false, "E-030407-OBJ-NOT_FOUND"},
    };
    for (const Case& c : cases) {
        // Read anew for each row, because the rows name different items. For P-9999 the list is
        // empty and has to stay empty.
        const QStringList before = revisions(c.key);
        const QByteArray reply = remove(c.key, c.rev, c.all);
        EXPECT_EQ(code(reply), "FAILED") << c.what << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.messageCode) << c.what << reply.toStdString();
        // The entries hold the status as well as the revision, so a partial deletion and a changed
        // status would both show.
        EXPECT_EQ(revisions(c.key), before) << c.what;
    }
}

// A modification is made open and never is in work: it is deleted while it is open, with the
// items it held.
TEST_F(ObjectCopyDelete, AnOpenModificationIsDeleted) {
    // Counts the rows found for MOD-1. It is a lambda because the same query runs before and after
    // the deletion.
    const auto held = [] {
        return replyRows(send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"MODIFICATION.MODIFICATION_ID"}) +
                                                       "<QUERIEID_OBJECTS_LINKS><Object>MODIFICATION</Object></QUERIEID_OBJECTS_LINKS>" +
                                                       condition(0, "", "MODIFICATION", "MODIFICATION.MODIFICATION_ID", "EQU", "MOD-1") +
                                                       "</OBJECTS>")))
            .size();
    };
    ASSERT_EQ(held(), 1);
    // Built by hand because remove() writes ITEM objects with a key and a revision, while a
    // modification is named by its id alone.
    const QByteArray reply =
        send(asAnna("DeleteObj", "<OBJECTS>" + inObject("MODIFICATION", {"MODIFICATION.MODIFICATION_ID"}, {"MOD-1"}) + "</OBJECTS>"));
    EXPECT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(held(), 0);
}

// <DeleteAll>Yes</DeleteAll> names the object by its first key alone: every revision goes,
// whatever revision the request names, with the lines below it.
TEST_F(ObjectCopyDelete, DeleteAllRemovesEveryRevisionWithItsLines) {
    ASSERT_EQ(code(line("P-1600", "P-1700", "A", "10")), "OK");
    // P-1700 has only revision A. Naming Z shows that the revision plays no part once DeleteAll is
    // set: A is removed all the same.
    const QByteArray reply = remove("P-1700", "Z", true);
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_TRUE(revisions("P-1700").isEmpty());
    EXPECT_TRUE(lines("P-1700", "A").isEmpty());
    EXPECT_EQ(revisions("P-1600").size(), 1);  // the child itself stays
}

TEST_F(ObjectCopyDelete, ACopyIsANewWorkInProgressObjectWithoutLinks) {
    // The source is revision B and has lines of its own, so a copy that took over either would be
    // noticed below.
    const QByteArray reply = copy("P-1000", "B", "P-1510");
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(replyText(reply, "ITEM.ITEM_KEY"), "P-1510");
    EXPECT_EQ(replyText(reply, "ITEM.REVISION"), "A");
    EXPECT_EQ(replyText(reply, "ITEM.STATUS"), "UNDEFINED");
    EXPECT_EQ(replyText(reply, "ITEM.AUTHOR"), "anna");
    EXPECT_EQ(replyText(reply, "ITEM.DATE_EFF_FROM"), "");
    // The name is compared with that of a second copy, which also creates P-1511. Two empty names
    // would be equal too, so the next check rules that out.
    EXPECT_EQ(replyText(reply, "ITEM.ITEM_NAME"), replyText(copy("P-1000", "B", "P-1511"), "ITEM.ITEM_NAME"));
    EXPECT_FALSE(replyText(reply, "ITEM.ITEM_NAME").isEmpty());
    EXPECT_EQ(revisions("P-1510"), (QStringList{"ITEM.REVISION=A ITEM.STATUS=UNDEFINED"}));
    EXPECT_TRUE(lines("P-1510", "A").isEmpty());
    // The source keeps its lines. This also shows that the empty list of the copy is not just a
    // source without structure.
    EXPECT_FALSE(lines("P-1000", "B").isEmpty());

    // No key asked: the server gives one behind the source's prefix.
    const QByteArray assigned = copy("P-1550", "A", "");
    ASSERT_EQ(code(assigned), "OK") << assigned.toStdString();
    const QString key = replyText(assigned, "ITEM.ITEM_KEY");
    EXPECT_TRUE(key.startsWith("P-")) << key.toStdString();
    // Looks the item up under the key from the reply, which shows that the reported key is the
    // stored one.
    EXPECT_EQ(revisions(key).size(), 1);
}

TEST_F(ObjectCopyDelete, RefusedCopiesMakeNothing) {
    struct Case {
        const char* what;
        QString key, rev, newKey;
        const char* messageCode;
    };
    // The third row differs from the second only in the case of the letter: p-1000 counts as the
    // existing P-1000. In the rows based on P-1550 A the source is good, so the refusal comes from
    // the new key.
    const Case cases[] = {
        {"a source that does not exist", "P-9999", "A", "P-1512", "E-030407-OBJ-NOT_FOUND"},
        {"a key that exists", "P-1550", "A", "P-1000", "E-000402-TRANS-DUPLICATEDKEY"},
        {"a key that exists in other letters", "P-1550", "A", "p-1000", "E-000402-TRANS-DUPLICATEDKEY"},
        {"a key with a blank", "P-1550", "A", "P 1", "E-000018-TRANS-INVLD_IDENT_FLD_VAL"},
    };
    for (const Case& c : cases) {
        // Reads the target key, not the source. P-1512 has to stay absent, while P-1000 has to
        // keep the revisions it already has.
        const QStringList before = revisions(c.newKey);
        const QByteArray reply = copy(c.key, c.rev, c.newKey);
        EXPECT_EQ(code(reply), "FAILED") << c.what << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.messageCode) << c.what << reply.toStdString();
        EXPECT_EQ(revisions(c.newKey), before) << c.what;
    }

    // A user below DESIGNER in the project makes no copy.
    const QString dave = server().login("dave", "dave-pw", "P100");  // a VIEWER in P100
    // Without a session the request below could be refused for a reason other than dave's role.
    ASSERT_FALSE(dave.isEmpty());
    // copy() sends as anna, so the request is written out here. Anna can copy the same source in
    // the test above, and P-1513 is a free key, which leaves the user as the reason for the
    // refusal.
    const QByteArray refused = send(request(sessionInfo(dave), "CopyObject",
                                            "<OBJECTS>" + inObject("ITEM", kCdItemKeys, {"P-1550", "A"}) +
                                                inObject("ITEM", {"ITEM.ITEM_KEY"}, {"P-1513"}, "OUT_OBJECT") + "</OBJECTS>"));
    EXPECT_EQ(code(refused), "FAILED") << refused.toStdString();
    EXPECT_EQ(messageCode(refused), "W-002013-WF-USER-NO-AUTH") << refused.toStdString();
    EXPECT_TRUE(revisions("P-1513").isEmpty());
}

TEST_F(ObjectCopyDelete, ANewOrderGetsAnIdAndTheStepsOfItsRoute) {
    const QByteArray reply = send(asAnna("CreateObj", "<OBJECTS>" + inObject("EO", {"EO.EO_TYPE"}, {"ECO"}) + "</OBJECTS>"));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    const QString eo = replyText(reply, "EO.EO_ID");
    EXPECT_TRUE(eo.startsWith("EO-")) << eo.toStdString();
    // The request held nothing but the order type. Status, author and project are filled in by the
    // server.
    EXPECT_EQ(replyText(reply, "EO.STATUS"), "NEW");
    EXPECT_EQ(replyText(reply, "EO.AUTHOR"), "anna");
    EXPECT_EQ(replyText(reply, "EO.PROJECT_ID"), "P100");
    // Every step of the route, waiting.
    for (const char* stepId : {"10", "20", "30"}) {
        // The three conditions are joined by AND and name one step of one order, for example step
        // 20 of R-ECO in the new order. The first condition has no connector because nothing
        // stands before it.
        const QByteArray objects = "<OBJECTS>" +
                                   condition(1, "", "EO_ROUTE_STEP", "EO_ROUTE_STEP.EO_ID", "EQU", eo) +
                                   condition(2, "AND", "EO_ROUTE_STEP", "EO_ROUTE_STEP.ROUTE_ID", "EQU", "R-ECO") +
                                   condition(3, "AND", "EO_ROUTE_STEP", "EO_ROUTE_STEP.STEP_ID", "EQU", stepId) + "</OBJECTS>";
        const QByteArray stepReply = send(asAnna("WFGetStepAttrs", objects));
        const QList<QStringList> rows = replyRows(stepReply);
        // Has to be an ASSERT: the next line reads row 0, which an empty list does not have.
        ASSERT_EQ(rows.size(), 1) << stepId << stepReply.toStdString();
        EXPECT_TRUE(rows.at(0).contains("EO_ROUTE_STEP.STATUS=WAITING")) << rows.at(0).join(' ').toStdString();
    }
    // A second order takes the next id.
    const QByteArray next = send(asAnna("CreateObj", "<OBJECTS>" + inObject("EO", {"EO.EO_TYPE"}, {"ECO"}) + "</OBJECTS>"));
    EXPECT_NE(replyText(next, "EO.EO_ID"), eo);
}
