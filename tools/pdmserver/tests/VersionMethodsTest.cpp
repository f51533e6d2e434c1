// The revision methods and the project changes on the sample data set: replies, every
// refusal, the statuses and dates of both revisions afterwards, the vault history, and the
// data unchanged after a refusal. The data set is loaded again before every test.

#include "ServerFixture.h"

#include <QRegularExpression>

#include <thread>

using namespace pdmtest;

namespace {

// The field names and the values are paired by position, so the two lists must keep the same order
// and length.
QByteArray verObjects(const QString& key, const QString& revision) {
    return "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, revision}) + "</OBJECTS>";
}

// The MethodID is key and revision run together, "P-1100" and "A" giving "P-1100A". Replies repeat
// it, which lets a test tell the answers of several methods apart. extraParams is inserted as it
// is, so a caller with special characters in a value escapes them first.
QByteArray verMethod(const QString& name, const QString& key, const QString& revision, const QByteArray& extraParams = {}) {
    return "<Method><Name>" + name.toUtf8() + "</Name><MethodID>" + xmlEscape(key + revision) + "</MethodID>" +
           verObjects(key, revision) + "<PARAMS>" + extraParams + "</PARAMS></Method>";
}

// The helpers are static and need no fixture object, so they can also be called from lambdas
// running in other threads, and ProjectChanges inherits them along with the reload.
class Versions : public ServerSuite {
protected:
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // Sends one method in a request of its own. An empty session means anna's; tests about rights
    // or concurrent users pass another one.
    static QByteArray call(const QString& method, const QString& key, const QString& revision,
                           const QByteArray& extraParams = {}, const QString& session = QString()) {
        return send("<Request>" + sessionInfo(session.isEmpty() ? annaSession() : session) +
                    verMethod(method, key, revision, extraParams) + "</Request>");
    }
    // Key, revision, status, previous revision and effectivity of every revision of a key.
    static QList<QStringList> revisions(const QString& key, const QString& session = QString()) {
        // row() builds its expected values in this same order. A field added or moved here must be
        // added or moved there too, or every comparison of revisions fails.
        const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS", "ITEM.PREV_REVISION", "ITEM.DATE_EFF_FROM",
                                 "ITEM.DATE_EFF_THRU"};
        // The admin session is the default, so the revisions are read independently of the rights
        // of the user under test. Passing a session instead asks what that user can see, which the
        // project tests build on.
        return replyRows(send(request(sessionInfo(session.isEmpty() ? adminSession() : session), "SelkoQuery",
                                      "<OBJECTS>" + selectFields(fields) +
                                          "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                          condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", key) + "</OBJECTS>")));
    }
    // The tests take value(0) as the latest action, so they rely on the newest entry coming first.
    // Within a row, index 0 is the action and index 1 the check type.
    static QList<QStringList> history(const QString& key) {
        return replyRows(send(request(sessionInfo(adminSession()), "QueryObjectVaultHistory",
                                      "<OBJECTS>" +
                                          selectFields({"VAULT_HISTORY.ACTION", "VAULT_HISTORY.CHECK_TYPE",
                                                        "VAULT_HISTORY.REVISION_FROM", "VAULT_HISTORY.REVISION_TO"}) +
                                          inObject("ITEM", {"ITEM.ITEM_KEY"}, {key}) + "</OBJECTS>")));
    }
    // ResultCode is the outcome of the method, such as OK, FAILED or ERROR. The code of the
    // message that explains a refusal is a separate element, read by messageCode below, which
    // gives an empty string when the reply has no such element.
    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }
    static QStringList row(const QString& key, const QString& rev, const QString& status, const QString& prev,
                           const QString& from, const QString& thru) {
        return {"ITEM.ITEM_KEY=" + key, "ITEM.REVISION=" + rev, "ITEM.STATUS=" + status, "ITEM.PREV_REVISION=" + prev,
                "ITEM.DATE_EFF_FROM=" + from, "ITEM.DATE_EFF_THRU=" + thru};
    }
    // The revisions of the items a refusal could touch.
    static QList<QStringList> snapshot() {
        // Revisions and history are appended to one list in a fixed order, so two snapshots are
        // equal only if both are unchanged for each key. A refusal case on a further item needs
        // its key in this list, or a change to that item would go unnoticed.
        QList<QStringList> all;
        for (const char* key : {"P-1100", "P-1300", "P-1900", "P-0900", "P-1000"}) all << revisions(key) << history(key);
        return all;
    }
};

TEST_F(Versions, CheckOutMakesTheNextRevisionAndLeavesTheOldOneUnderChange) {
    const QByteArray reply = call("CheckOutObject", "P-1100", "A", "<Major>No</Major>");
    EXPECT_EQ(code(reply), "OK") << reply.toStdString();
    // The object reply of the new revision, its keys first.
    EXPECT_TRUE(reply.contains("<DeResult><ITEM><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION>"))
        << reply.toStdString();
    // The answer carries the MethodID that was sent, still naming revision A, although the object
    // in it is revision B.
    EXPECT_TRUE(reply.contains("<MethodID>P-1100A</MethodID>")) << reply.toStdString();
    // The new revision has no effectivity dates yet, and A keeps its period open to FOREVER. The
    // dates change hands only at check-in.
    EXPECT_EQ(revisions("P-1100"), (QList<QStringList>{row("P-1100", "A", "UNDER_CHANGE", "", "01/01/2024", "FOREVER"),
                                                       row("P-1100", "B", "UNDEFINED", "A", "", "")}));
    // The structure lines go with the new revision.
    const QByteArray lines = send(request(sessionInfo(annaSession()), "SelkoPartList",
                                          "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}) +
                                              inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1100", "B"}) + "</OBJECTS>",
                                          params({{"Mode", "WIP"}})));
    EXPECT_EQ(replyRows(lines), (QList<QStringList>{{"ITEM.ITEM_KEY=P-1110", "CHILD_LINKS.FIND_NO=10"},
                                                    {"ITEM.ITEM_KEY=P-1120", "CHILD_LINKS.FIND_NO=20"}}));
    // Major "No" in the request is recorded as MINOR, and the entry names both the revision left
    // and the revision made.
    EXPECT_EQ(history("P-1100").value(0),
              (QStringList{"VAULT_HISTORY.ACTION=CHECK_OUT", "VAULT_HISTORY.CHECK_TYPE=MINOR", "VAULT_HISTORY.REVISION_FROM=A",
                           "VAULT_HISTORY.REVISION_TO=B"}));
}

// The subcontractors of an item are kept on its revision: the new revision starts with them,
// whether the data set gave them (SC-01 on P-1210 A) or the provider tab linked them (SC-02 on
// P-1110 A), and the old revision keeps its own.
TEST_F(Versions, TheNewRevisionKeepsItsSubcontractors) {
    // Each row comes back as its values joined by blanks, without field names, in the order of the
    // list of fields. An empty value still takes its place between two blanks.
    const auto subcontractors = [](const QString& key, const QString& revision) {
        const QStringList fields{"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "ITEM_SUB_CONTRACTOR.PRIORITY",
                                 "ITEM_SUB_CONTRACTOR.DATE_EFF_FROM", "ITEM_SUB_CONTRACTOR.DATE_EFF_THRU",
                                 "ITEM_SUB_CONTRACTOR.COMMENTS"};
        return rowLines(send(request(sessionInfo(annaSession()), "SelkoQueryLinks",
                                     "<OBJECTS>" + selectFields(fields) +
                                         inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, revision}) +
                                         "<LINK1 ID=\"ITEM_SUB_CONTRACTOR\"></LINK1></OBJECTS>")));
    };
    // Checked before the check-out as well, so that a later mismatch points at the copying and not
    // at the data set.
    const QStringList sc01{"SC-01 1 01/01/2024 FOREVER Sand casting"};
    ASSERT_EQ(subcontractors("P-1210", "A"), sc01);
    ASSERT_EQ(code(call("CheckOutObject", "P-1210", "A", "<Major>No</Major>")), "OK");
    EXPECT_EQ(subcontractors("P-1210", "B"), sc01);
    EXPECT_EQ(subcontractors("P-1210", "A"), sc01);

    // The subcontractor is the child and revision A of the item the parent. No dates are sent,
    // which is why they are missing from the rows expected below.
    const QByteArray linked = send(request(
        sessionInfo(annaSession()), "CreateLinkWithoutConnection",
        "<OBJECTS>" + inObject("SUB_CONTRACTOR", {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID"}, {"SC-02"}, "CHILD_OBJECT") +
            inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1110", "A"}, "PARENT_OBJECT") +
            "<LINK1 ID=\"ITEM_SUB_CONTRACTOR\"><ITEM_SUB_CONTRACTOR.PRIORITY>2</ITEM_SUB_CONTRACTOR.PRIORITY>"
            "<ITEM_SUB_CONTRACTOR.COMMENTS>Machining</ITEM_SUB_CONTRACTOR.COMMENTS></LINK1></OBJECTS>"));
    ASSERT_EQ(code(linked), "OK") << linked.toStdString();
    ASSERT_EQ(code(call("CheckOutObject", "P-1110", "A", "<Major>No</Major>")), "OK");
    // The three blanks between 2 and Machining are the separators around two empty dates: the copy
    // does not fill in a period that the link never had.
    EXPECT_EQ(subcontractors("P-1110", "B"), QStringList{"SC-02 2   Machining"});
    // Withdrawn again, the new revision takes its copies with it; the old one keeps SC-02.
    ASSERT_EQ(code(call("UndoCheckOut", "P-1110", "B")), "OK");
    EXPECT_EQ(subcontractors("P-1110", "A"), QStringList{"SC-02 2   Machining"});
}

TEST_F(Versions, MajorAndMinorGiveTheSameLetterAndAreRecordedApart) {
    EXPECT_EQ(code(call("CheckOutObject", "P-1200", "A", "<Major>Yes</Major>")), "OK");
    // Rows come with the older revision first, so value(1) is the new one. The letter is B, just
    // as a minor check-out gives.
    EXPECT_EQ(revisions("P-1200").value(1), row("P-1200", "B", "UNDEFINED", "A", "", ""));
    EXPECT_EQ(history("P-1200").value(0).value(1), "VAULT_HISTORY.CHECK_TYPE=MAJOR");
}

// The letter sequence cannot continue from "01", so the server refuses to choose. The second call
// repeats the first with NewRevision added, and its success also shows that the refusal left 01
// free to be checked out.
TEST_F(Versions, RevisionsThatAreNotLettersNeedTheNewRevisionGivenByHand) {
    const QByteArray refused = call("CheckOutObject", "P-1900", "01", "<Major>No</Major>");
    EXPECT_EQ(code(refused), "FAILED");
    EXPECT_EQ(messageCode(refused), "E-010108-REV-NO_NEXT");
    // The key and the revision are also returned as separate arguments, apart from the sentence
    // that describes the refusal.
    EXPECT_TRUE(refused.contains("<Data><Replace Arg1=\"P-1900\" Arg2=\"01\"></Replace></Data>")) << refused.toStdString();

    const QByteArray done = call("CheckOutObject", "P-1900", "01", "<Major>No</Major><NewRevision>02</NewRevision>");
    EXPECT_EQ(code(done), "OK") << done.toStdString();
    EXPECT_TRUE(done.contains("<ITEM.REVISION>02</ITEM.REVISION>")) << done.toStdString();
    EXPECT_EQ(revisions("P-1900"), (QList<QStringList>{row("P-1900", "01", "UNDER_CHANGE", "", "01/01/2024", "FOREVER"),
                                                       row("P-1900", "02", "UNDEFINED", "01", "", "")}));
}

// A revision given by hand is a key: as long as the field and of the characters keys take, on
// both paths that check out (the revision method, and the category method of an update of the
// attributes); each refusal names the parameter and stores nothing.
TEST_F(Versions, ARevisionGivenByHandIsCheckedAsAKey) {
    // The second path: the check-out is named in CATEGORY_METHOD and the method itself is an
    // update. Both paths read the same NewRevision parameter, so one table of cases serves both.
    const auto throughUpdate = [](const QString& revision) {
        return send("<Request>" + sessionInfo(annaSession()) +
                    "<Method><Name>UpdateCollectionObjectsWC</Name><MethodID>ID=P-1100, REV=A</MethodID>"
                    "<CATEGORY_METHOD>CheckOutObject</CATEGORY_METHOD>" +
                    verObjects("P-1100", "A") + "<PARAMS><NewRevision>" + xmlEscape(revision) + "</NewRevision></PARAMS></Method></Request>");
    };
    // There are two kinds of refusal. A value that is too long is an ERROR of the request, with
    // the length and the limit of 10 in the sentence. A character that keys do not take is a
    // FAILED method, and the sentence names the first such character: for "../x" that is the
    // slash, because dots are accepted, and for "<i>" it is the opening bracket.
    const struct {
        QString revision;
        const char* code;
        const char* message;
        const char* sentence;
    } cases[] = {
        {"ABCDEFGHIJK", "ERROR", "E-000006-REQ-BAD_VALUE", "the value of NewRevision has 11 characters; it holds at most 10"},
        {QString(300, 'x'), "ERROR", "E-000006-REQ-BAD_VALUE", "the value of NewRevision has 300 characters; it holds at most 10"},
        {"../x", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "/ is invalid in identifier ../x (NewRevision), in class ITEM"},
        {"A B", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "  is invalid in identifier A B (NewRevision), in class ITEM"},
        {"*", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "* is invalid in identifier * (NewRevision), in class ITEM"},
        {"%", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "% is invalid in identifier % (NewRevision), in class ITEM"},
        {"P?", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "? is invalid in identifier P? (NewRevision), in class ITEM"},
        {"a\tb", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "\t is invalid in identifier a\tb (NewRevision), in class ITEM"},
        {"<i>", "FAILED", "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "< is invalid in identifier <i> (NewRevision), in class ITEM"},
    };
    // One snapshot serves all cases, as none of them may store anything; it is compared once,
    // after the loop.
    const QList<QStringList> before = snapshot();
    for (const auto& c : cases) {
        // Both requests are sent before the loop body sees the first reply, the direct check-out
        // first. The revision is escaped on both paths, so "<i>" arrives as a value and not as
        // markup.
        for (const QByteArray& reply :
             {call("CheckOutObject", "P-1100", "A", "<NewRevision>" + xmlEscape(c.revision) + "</NewRevision>"), throughUpdate(c.revision)}) {
            // Shortened because one of the values is 300 characters long.
            SCOPED_TRACE(c.revision.left(20).toStdString());
            EXPECT_EQ(code(reply), c.code);
            EXPECT_EQ(messageCode(reply), c.message);
            // The whole description is compared, built as code, colon, blank and sentence, so a
            // change of wording on the server has to be followed in the table.
            EXPECT_EQ(replyText(reply, "Description"), QString::fromLatin1(c.message) + ": " + QString::fromUtf8(c.sentence));
        }
    }
    EXPECT_EQ(snapshot(), before);
    // Ten characters of a key's kind are taken, blanks around them dropped.
    EXPECT_EQ(code(throughUpdate(" A-1.b_2345 ")), "OK");
    // The value was sent with a blank on either side, 12 characters in all, and is stored as the
    // 10 between them, so the limit applies after trimming. Capitals and small letters are kept as
    // given.
    EXPECT_EQ(revisions("P-1100").value(1), row("P-1100", "A-1.b_2345", "UNDEFINED", "A", "", ""));
}

TEST_F(Versions, RefusalsLeaveTheDataAsItWas) {
    // The two sessions have different limits: dave is refused a check-out, while ben is refused
    // making a revision obsolete and restoring one.
    const QString dave = server().login("dave", "dave-pw", "P100");
    const QString ben = server().login("ben", "ben-pw", "P100");
    struct Case {
        const char* name;
        QString method, key, revision;
        QByteArray params;
        QString session;
        QString code;
    };
    // An empty session means anna's, through the default in call(). The two duplicate cases show
    // that revisions are compared without regard to case: "a" collides with the existing "A".
    // P-1100 A has no previous revision to go back to, so undoing its check-out is refused as
    // never checked out. Revision C of P-1300 is held by an open order, and both check-in and undo
    // answer with the lock.
    const QList<Case> cases = {
        {"already checked out", "CheckOutObject", "P-1300", "B", {}, {}, "E-010107-REV-ALREADY_OUT"},
        {"work in progress", "CheckOutObject", "P-1300", "C", {}, {}, "E-010109-REV-NOT_RELEASED"},
        {"obsolete", "CheckOutObject", "P-0900", "A", {}, {}, "E-010109-REV-NOT_RELEASED"},
        {"no next letter", "CheckOutObject", "P-1900", "01", {}, {}, "E-010108-REV-NO_NEXT"},
        {"new revision exists", "CheckOutObject", "P-1100", "A", "<NewRevision>A</NewRevision>", {},
         "E-000402-TRANS-DUPLICATEDKEY"},
        {"new revision exists in other letters", "CheckOutObject", "P-1100", "A", "<NewRevision>a</NewRevision>", {},
         "E-000402-TRANS-DUPLICATEDKEY"},
        {"viewer", "CheckOutObject", "P-1100", "A", {}, dave, "W-002013-WF-USER-NO-AUTH"},
        {"unknown revision", "CheckOutObject", "P-1100", "Q", {}, {}, "E-030407-OBJ-NOT_FOUND"},
        {"check-in of a released revision", "CheckInObject", "P-1100", "A", {}, {}, "E-000405-TRANS-NOT_EDITABLE"},
        {"check-in locked by an open order", "CheckInObject", "P-1300", "C", {}, {}, "W-000529-WFKF-LOCK-OBJ"},
        {"undo of a first revision", "UndoCheckOut", "P-1100", "A", {}, {}, "E-010110-REV-NOT_CHECKED_OUT"},
        {"undo of a released revision", "UndoCheckOut", "P-1300", "B", {}, {}, "E-000405-TRANS-NOT_EDITABLE"},
        {"undo locked by an open order", "UndoCheckOut", "P-1300", "C", {}, {}, "W-000529-WFKF-LOCK-OBJ"},
        {"undo check-in of a revision no check-in released", "UndoCheckIn", "P-1100", "A", {}, {},
         "E-010111-REV-UNDO_NOT_ALLOWED"},
        {"undo check-in of an older revision", "UndoCheckIn", "P-1300", "B", {}, {}, "E-010111-REV-UNDO_NOT_ALLOWED"},
        {"obsolete twice", "MakeObsolete", "P-0900", "A", {}, {}, "E-000405-TRANS-NOT_EDITABLE"},
        {"obsolete by a designer", "MakeObsolete", "P-1100", "A", {}, ben, "W-002013-WF-USER-NO-AUTH"},
        {"restore of a released revision", "RestoreObsolete", "P-1100", "A", {}, {}, "E-000405-TRANS-NOT_EDITABLE"},
        {"restore by a designer", "RestoreObsolete", "P-1300", "A", {}, ben, "W-002013-WF-USER-NO-AUTH"},
    };
    const QList<QStringList> before = snapshot();
    // The data is not loaded again between cases, so a call that went through by mistake could
    // also disturb the cases after it. The first failure reported is therefore the one to look at.
    for (const Case& c : cases) {
        const QByteArray reply = call(c.method, c.key, c.revision, c.params, c.session);
        EXPECT_EQ(code(reply), "FAILED") << c.name << "\n" << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.code) << c.name;
    }
    // Vault history is part of the snapshot, so a refused call must not leave an entry there
    // either.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Versions, CheckInReleasesAndUndoCheckInTakesItBack) {
    ASSERT_EQ(code(call("CheckOutObject", "P-1100", "A", "<Major>No</Major>")), "OK");
    const QByteArray in = call("CheckInObject", "P-1100", "B");
    EXPECT_EQ(code(in), "OK") << in.toStdString();
    // This reads the keys first and then the name and status, and RELEASED is already the status
    // after the check-in.
    EXPECT_TRUE(in.contains("<ITEM.REVISION>B</ITEM.REVISION><ITEM.ITEM_NAME>Motor unit</ITEM.ITEM_NAME><ITEM.STATUS>RELEASED"))
        << in.toStdString();
    // The server's day is 08/01/2025.
    EXPECT_EQ(revisions("P-1100"), (QList<QStringList>{row("P-1100", "A", "OBSOLETE", "", "01/01/2024", "07/31/2025"),
                                                       row("P-1100", "B", "RELEASED", "A", "08/01/2025", "FOREVER")}));
    // A checked-in revision can no longer be withdrawn as a check-out.
    EXPECT_EQ(messageCode(call("UndoCheckOut", "P-1100", "B")), "E-000405-TRANS-NOT_EDITABLE");

    // Undoing the check-in goes back one step only, to the state right after the check-out. A is
    // open to FOREVER again and B loses its dates but stays, so it could be checked in once more.
    EXPECT_EQ(code(call("UndoCheckIn", "P-1100", "B")), "OK");
    EXPECT_EQ(revisions("P-1100"), (QList<QStringList>{row("P-1100", "A", "UNDER_CHANGE", "", "01/01/2024", "FOREVER"),
                                                       row("P-1100", "B", "UNDEFINED", "A", "", "")}));
    // The undo is added to the history as an action of its own and becomes the newest entry.
    EXPECT_EQ(history("P-1100").value(0).value(0), "VAULT_HISTORY.ACTION=UNDO_CHECK_IN");
}

TEST_F(Versions, UndoCheckOutDeletesTheNewRevisionAndAnswersTheOldOne) {
    ASSERT_EQ(code(call("CheckOutObject", "P-1100", "A", "<Major>No</Major>")), "OK");
    // The call names revision B, the one to withdraw, and not the A that was checked out.
    const QByteArray undo = call("UndoCheckOut", "P-1100", "B");
    EXPECT_EQ(code(undo), "OK") << undo.toStdString();
    // The MethodID still says B, as sent, while the object in the reply is A, since B no longer
    // exists by then.
    EXPECT_TRUE(undo.contains("<MethodID>P-1100B</MethodID>")) << undo.toStdString();
    EXPECT_TRUE(undo.contains("<DeResult><ITEM><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"))
        << undo.toStdString();
    // A single row is expected: B is gone, not merely marked, and A is RELEASED again with its
    // dates untouched.
    EXPECT_EQ(revisions("P-1100"), (QList<QStringList>{row("P-1100", "A", "RELEASED", "", "01/01/2024", "FOREVER")}));
    // The lines of the withdrawn revision went with it: a new check-out copies A's lines once.
    ASSERT_EQ(code(call("CheckOutObject", "P-1100", "A", "<Major>No</Major>")), "OK");
    const QByteArray lines = send(request(sessionInfo(annaSession()), "SelkoPartList",
                                          "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) +
                                              inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1100", "B"}) + "</OBJECTS>",
                                          params({{"Mode", "WIP"}})));
    // Two lines, for P-1110 and P-1120. Lines surviving from the first B would be counted along
    // with the fresh copies.
    EXPECT_EQ(replyRows(lines).size(), 2);
}

TEST_F(Versions, ObsoleteAndRestore) {
    EXPECT_EQ(code(call("MakeObsolete", "P-1200", "A")), "OK");
    // Making a revision obsolete by hand leaves its end date at FOREVER, unlike a check-in, which
    // closes the period of the revision it replaces.
    EXPECT_EQ(revisions("P-1200"), (QList<QStringList>{row("P-1200", "A", "OBSOLETE", "", "01/01/2024", "FOREVER")}));
    EXPECT_EQ(code(call("RestoreObsolete", "P-1300", "A")), "OK");
    // Restoring changes the status alone: the end date stays at 06/30/2025 and does not reopen to
    // FOREVER.
    EXPECT_EQ(revisions("P-1300").value(0), row("P-1300", "A", "RELEASED", "", "01/01/2024", "06/30/2025"));
}

// The failing check-out is placed in the middle on purpose: P-1100 before it must not be rolled
// back, and P-1200 after it must still be carried out.
TEST_F(Versions, SeveralObjectsInOneRequestAreAnsweredInOrderEachOnItsOwn) {
    const QByteArray reply = send("<Request>" + sessionInfo(annaSession()) +
                                  verMethod("CheckOutObject", "P-1100", "A", "<Major>No</Major>") +
                                  verMethod("CheckOutObject", "P-1300", "B", "<Major>No</Major>") +
                                  verMethod("CheckOutObject", "P-1200", "A", "<Major>No</Major>") + "</Request>");
    // The pattern needs MethodID, Name and ResultCode directly after one another in each response.
    // An element inserted between them would leave the list of outcomes empty.
    static const QRegularExpression ids("<MethodID>([^<]*)</MethodID><Name>[^<]*</Name><ResultCode>([^<]*)</ResultCode>");
    QStringList outcomes;
    for (auto it = ids.globalMatch(QString::fromUtf8(reply)); it.hasNext();) {
        const auto m = it.next();
        outcomes << m.captured(1) + "=" + m.captured(2);
    }
    EXPECT_EQ(outcomes, (QStringList{"P-1100A=OK", "P-1300B=FAILED", "P-1200A=OK"})) << reply.toStdString();
    // The two successes each have a new revision beside the old one, two rows in all. P-1300 keeps
    // the three it had, so the refused method added nothing.
    EXPECT_EQ(revisions("P-1100").size(), 2);
    EXPECT_EQ(revisions("P-1300").size(), 3);
    EXPECT_EQ(revisions("P-1200").size(), 2);
}

TEST_F(Versions, TwoUsersCheckingOutTheSameRevisionAtOnceMakeOneNewRevision) {
    // Logged in once, before the loop: ben's session is used in each round after the data set has
    // been loaded again, so the test needs sessions to outlive a reseed.
    const QString ben = server().login("ben", "ben-pw", "P100");
    // Which request arrives first is left to chance, so the race is run three times, each from
    // fresh data.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(server().control("reseed"));
        // Each thread writes only its own variable, and both are joined before either is read, so
        // the replies need no lock.
        QByteArray first, second;
        std::thread a([&] { first = call("CheckOutObject", "P-1100", "A", "<Major>No</Major>"); });
        std::thread b([&] { second = call("CheckOutObject", "P-1100", "A", "<Major>No</Major>", ben); });
        a.join();
        b.join();
        // Each reply is reduced to one word: the message code if there is one, otherwise the
        // result code. The winner gives OK and the loser E-010107-REV-ALREADY_OUT.
        QStringList codes{messageCode(first).isEmpty() ? code(first) : messageCode(first),
                          messageCode(second).isEmpty() ? code(second) : messageCode(second)};
        // Either user may win, so the order is removed by sorting; the code starting with E comes
        // before OK.
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"E-010107-REV-ALREADY_OUT", "OK"})) << round;
        EXPECT_EQ(revisions("P-1100").size(), 2) << round;
    }
}

// ---- Projects -----------------------------------------------------------------------------

QByteArray verProjectMethod(const QString& name, const QString& key, const QString& revision, const QStringList& projects,
                            bool recursive) {
    // Written out by hand with single quotes and a blank between the elements, which is equally
    // valid XML but a different spelling from the requests built elsewhere in these tests.
    QByteArray objects = "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>" + xmlEscape(key) + "</ITEM.ITEM_KEY> <ITEM.REVISION>" +
                         xmlEscape(revision) + "</ITEM.REVISION></IN_OBJECT>";
    // The projects are numbered from 0 in the element names: two projects travel as Object0 and
    // Object1, each with its own id. A repeated project is sent twice.
    for (int i = 0; i < projects.size(); ++i)
        objects += "<Object" + QByteArray::number(i) + " ID='PROJECT' TYPE='PARAM_ARRAY'><id>" + xmlEscape(projects[i]) +
                   "</id></Object" + QByteArray::number(i) + ">";
    objects += "</OBJECTS>";
    // This is a complete request without session information; carrier() puts it inside an outer
    // request that has it. Sent directly, it would name no user.
    return "<Request><Method><Name>" + name.toUtf8() + "</Name><MethodID>1</MethodID>" + objects +
           "<PARAMS><Recursive>" + (recursive ? "Yes" : "No") + "</Recursive></PARAMS></Method></Request>";
}

class ProjectChanges : public Versions {
protected:
    // Packs a whole request as escaped text into RequestBody, so its tags reach the server as the
    // value of one parameter and are not taken for part of the outer request.
    static QByteArray carrier(const QByteArray& body, const QString& session = QString()) {
        return send(request(sessionInfo(session.isEmpty() ? annaSession() : session), "MultiMethodsRequest", QByteArray(),
                            "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    }
    // The items of these keys that a user in the project sees.
    static QStringList visibleIn(const QString& session, const QStringList& keys) {
        // An item counts as seen when a query under the given session returns at least one
        // revision. The result follows the order of keys, so it can be compared directly with the
        // list passed in. It cannot tell a hidden item from one that does not exist.
        QStringList seen;
        for (const QString& key : keys)
            if (!revisions(key, session).isEmpty()) seen << key;
        return seen;
    }
};

TEST_F(ProjectChanges, AuthorizeReachesTheStructureWhenRecursive) {
    // The user is anna again, only logged in to another project, so a difference in what is seen
    // comes from the project and not from the person.
    const QString p200 = server().login("anna", "anna-pw", "P200");
    const QStringList keys{"P-1100", "P-1110", "P-1111", "P-1112", "P-1120", "P-1200"};
    // Without this the checks below would prove nothing, as an item visible from the start would
    // look as if the change had reached it.
    ASSERT_TRUE(visibleIn(p200, keys).isEmpty());

    // Without recursion, only the item named becomes visible.
    EXPECT_EQ(code(carrier(verProjectMethod("AuthorizeToProjectWithoutConnection", "P-1200", "A", {"P200"}, false))), "OK");
    EXPECT_EQ(visibleIn(p200, keys), QStringList{"P-1200"});
    // P200 is given twice to show that a repeated project is no error.
    const QByteArray reply =
        carrier(verProjectMethod("AuthorizeToProjectWithoutConnection", "P-1100", "A", {"P200", "P200"}, true));
    EXPECT_EQ(code(reply), "OK") << reply.toStdString();
    // The whole list is expected: P-1100 and the four items reached below it come from this call,
    // P-1200 from the one before.
    EXPECT_EQ(visibleIn(p200, keys), keys);
}

TEST_F(ProjectChanges, RefusalsOfTheProjectChanges) {
    struct Case {
        const char* name;
        QString method, key, revision;
        QStringList projects;
        QString code;
    };
    // All cases run with recursion on. The rules differ by method: P-3000 is refused for
    // authorising, P-3100 for a change of owner, and an unknown project and an unknown object
    // share one code.
    const QList<Case> cases = {
        {"obsolete", "AuthorizeToProjectWithoutConnection", "P-0900", "A", {"P200"}, "W-000028-AUTH-OBSOLETE"},
        {"designed outside", "AuthorizeToProjectWithoutConnection", "P-3000", "A", {"P200"}, "E-140002-ERR_DESIGN_EXTERN"},
        {"owned elsewhere", "ChangeProjectOwnershipWithoutConnection", "P-3100", "A", {"P300"},
         "E-140001-NOT_OWNED_BY_CURR_PROJ"},
        {"unknown project", "AuthorizeToProjectWithoutConnection", "P-1100", "A", {"P999"}, "E-030407-OBJ-NOT_FOUND"},
        {"unknown object", "AuthorizeToProjectWithoutConnection", "P-9999", "A", {"P200"}, "E-030407-OBJ-NOT_FOUND"},
    };
    const QString p200 = server().login("anna", "anna-pw", "P200");
    for (const Case& c : cases) {
        const QByteArray reply = carrier(verProjectMethod(c.method, c.key, c.revision, c.projects, true));
        EXPECT_EQ(code(reply), "FAILED") << c.name << "\n" << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.code) << c.name;
    }
    // The description of E-140002 is the code, a colon, a blank and the sentence.
    const QByteArray extern_ = carrier(verProjectMethod("AuthorizeToProjectWithoutConnection", "P-3000", "A", {"P200"}, false));
    // The variable ends in an underscore because extern is a keyword in C++.
    EXPECT_TRUE(extern_.contains("<Description>E-140002-ERR_DESIGN_EXTERN: ")) << extern_.toStdString();
    // P-1100 was refused over an unknown project and P-3000 over its design, so neither may have
    // become visible in P200 along the way.
    EXPECT_TRUE(visibleIn(p200, {"P-1100", "P-3000"}).isEmpty());
}

TEST_F(ProjectChanges, OwnershipMovesAndTheOldOwnerStaysAuthorised) {
    const QString p200 = server().login("anna", "anna-pw", "P200");
    // The session is anna's usual one, which works in the project that owns P-1120 at this point;
    // ownership can only be given away from there.
    const QByteArray reply = carrier(verProjectMethod("ChangeProjectOwnershipWithoutConnection", "P-1120", "A", {"P200"}, false));
    EXPECT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(visibleIn(p200, {"P-1120"}), QStringList{"P-1120"});
    // The item must stay visible in the old project too: the change of owner adds P200 without
    // taking the former owner's access away.
    EXPECT_EQ(visibleIn(annaSession(), {"P-1120"}), QStringList{"P-1120"});
    // Now owned by P200: a second change from P100 is refused.
    EXPECT_EQ(messageCode(carrier(verProjectMethod("ChangeProjectOwnershipWithoutConnection", "P-1120", "A", {"P300"}, false))),
              "E-140001-NOT_OWNED_BY_CURR_PROJ");
}

}  // namespace
