// Alternates on the sample data set: the local alternates of one structure line
// ("CreateAlternateItem", "DeleteAlternateItem" in the request the client's builder writes,
// alone or several in a "MultiMethodsRequest") with every refusal leaving the alternates as
// they were, and the global alternates of items and of materials made by "CreateLink". The
// data set is loaded again before every test.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// The objects and parameters exactly as the client's request builder writes them for a
// local alternate (parent before child).
QByteArray altObjects(const QString& parent, const QString& rev, const QString& child, const QString& findNo) {
    // The line is named by the parent with its revision, the child by key alone and the find
    // number in LINK1. An empty find number still gives the element, with no text in it, and the
    // refusal case without a find number sends exactly that.
    return "<OBJECTS><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + xmlEscape(parent) +
           "</ITEM.ITEM_KEY><ITEM.REVISION>" + xmlEscape(rev) + "</ITEM.REVISION></PARENT_OBJECT><CHILD_OBJECT ID=\"ITEM\" "
           "TYPE=\"\"><ITEM.ITEM_KEY>" + xmlEscape(child) + "</ITEM.ITEM_KEY></CHILD_OBJECT><LINK1 ID=\"CHILD_LINKS\" "
           "TYPE=\"\"><CHILD_LINKS.FIND_NO>" + xmlEscape(findNo) + "</CHILD_LINKS.FIND_NO></LINK1><OUT_OBJECT "
           "ID=\"ALTERNATE_LOCAL_ITEM\" TYPE=\"\"></OUT_OBJECT></OBJECTS>";
}

// The alternate travels as a parameter and not as an object. An empty key leaves the element in
// place without text, which the server has to answer like a missing part.
QByteArray altParams(const QString& alternate) {
    return "<PARAMS><alternate-item-key>" + xmlEscape(alternate) + "</alternate-item-key></PARAMS>";
}

// Writes one end of a link. The type picks the key field: ITEM is named by ITEM_KEY, any other
// type by MATERIAL_ID, so a third type would need a branch of its own. Nothing is escaped here, so
// pass plain keys without markup characters. The key comes before the revision, and
// AlternatesBelongToTheirLine replaces text by that exact layout.
QByteArray altLinkEnd(const QString& element, const QString& type, const QString& key, const QString& rev) {
    return "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\" TYPE=\"\"><" + type.toUtf8() + "." +
           (type == "ITEM" ? "ITEM_KEY" : "MATERIAL_ID") + ">" + key.toUtf8() + "</" + type.toUtf8() + "." +
           (type == "ITEM" ? "ITEM_KEY" : "MATERIAL_ID") + "><" + type.toUtf8() + ".REVISION>" + rev.toUtf8() + "</" +
           type.toUtf8() + ".REVISION></" + element.toUtf8() + ">";
}

// The writes run as anna unless a test passes another session, while the lists are read back as an
// administrator, so that a missing row means a missing alternate and not a missing right to read
// it.
class Alternates : public ServerSuite {
protected:
    // The tests write to the data and compare whole lists, so leftovers of another test would
    // break them. A fatal failure here keeps the test body from running at all.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // An empty session stands for anna's, which lets the case tables leave the session out
    // wherever the user does not matter.
    static QByteArray alt(const QString& method, const QString& parent, const QString& rev, const QString& child,
                          const QString& findNo, const QString& alternate, const QString& session = QString()) {
        return send(request(sessionInfo(session.isEmpty() ? annaSession() : session), method,
                            altObjects(parent, rev, child, findNo), altParams(alternate)));
    }
    // For a carrier's reply this is the code of the envelope, as the test with several alternates
    // expects, and not that of one inner method.
    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    // Empty when the reply carries no message: a case that succeeds is compared with an empty
    // code.
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }
    // The local alternates the server lists below an item revision, as "key findNo".
    static QStringList listed(const QString& parent, const QString& rev) {
        // LINK1 names the kind of link and no line, so the alternates of all lines of the revision
        // come back together. The find number is selected to tell the lines apart.
        const QByteArray objects = "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}) +
                                   inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {parent, rev}) +
                                   "<LINK1 ID=\"ALTERNATE_LOCAL_ITEM\"></LINK1></OBJECTS>";
        QStringList out;
        // A field reads as name, equals sign, value; section('=', 1) keeps everything after the
        // first equals sign, so a value with another one in it stays whole. The fields
        // ITEM.ITEM_KEY=P-2000 and CHILD_LINKS.FIND_NO=40 become "P-2000 40".
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects)))) {
            QStringList values;
            for (const QString& field : row) values << field.section('=', 1);
            out << values.join(' ');
        }
        // The result is a sorted set: a comparison depends neither on the server's order nor on a
        // row returned twice. A test about order or repeated rows has to look at the reply itself.
        out.removeDuplicates();
        out.sort();
        return out;
    }
    // The parameters name the parent first, while the request writes the child first. Both ends
    // are sent with revision A, and the user is always anna; a test about another user's rights
    // has to build the request itself.
    static QByteArray createLink(const QString& type, const QString& parent, const QString& child, const QString& link) {
        return send(asAnna("CreateLink", "<OBJECTS>" + altLinkEnd("CHILD_OBJECT", type, child, "A") +
                                              altLinkEnd("PARENT_OBJECT", type, parent, "A") + "<LINK1  ID=\"" +
                                              link.toUtf8() + "\"> </LINK1></OBJECTS>"));
    }
    // The object is named by its key without a revision, since these links are kept on the
    // masters.
    static QStringList globals(const QString& type, const QString& key, const QString& link) {
        const QByteArray objects = "<OBJECTS>" + selectFields({type + (type == "ITEM" ? ".ITEM_KEY" : ".MATERIAL_ID")}) +
                                   inObject(type, {type + (type == "ITEM" ? ".ITEM_KEY" : ".MATERIAL_ID")}, {key}) +
                                   "<LINK1 ID=\"" + link.toUtf8() + "\"></LINK1></OBJECTS>";
        // One field is selected, so joining the row gives that field and the cut at the first
        // equals sign leaves the bare key, P-1221 for example. A second selected field would end
        // up inside the key text.
        QStringList out;
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects))))
            out << row.join(' ').section('=', 1);
        out.removeDuplicates();
        out.sort();
        return out;
    }
};

}  // namespace

// Follows one line, P-1400 at find number 40 under P-1000 B, through two additions and two
// removals. A reply to a change holds the line's whole list after that change, and the list is
// also read back by a separate query, so that an echoed but unsaved change would be noticed.
TEST_F(Alternates, LocalAlternatesOfALineAreAddedListedAndRemoved) {
    QByteArray reply = alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000");
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(reply, okReply("CreateAlternateItem", rowset({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}, {{"P-2000", "40"}})));
    // P-1550 is added after P-2000 but listed before it: the reply is ordered by key, not by the
    // time of the addition.
    reply = alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-1550");
    EXPECT_EQ(reply, okReply("CreateAlternateItem",
                             rowset({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}, {{"P-1550", "40"}, {"P-2000", "40"}})));
    EXPECT_EQ(listed("P-1000", "B"), QStringList({"P-1550 40", "P-2000 40"}));
    // Another revision of the parent has lines of its own: nothing listed there.
    EXPECT_EQ(listed("P-1000", "A"), QStringList());

    // The reply to a removal lists what is left, here P-1550 alone, and does not name the
    // alternate that went.
    reply = alt("DeleteAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000");
    EXPECT_EQ(reply, okReply("DeleteAlternateItem", rowset({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"}, {{"P-1550", "40"}})));
    EXPECT_EQ(listed("P-1000", "B"), QStringList({"P-1550 40"}));
    // Removed once: not an alternate any more.
    reply = alt("DeleteAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000");
    // Removing an absent alternate is a refusal and not a silent success, so a client that repeats
    // a removal has to expect this code.
    EXPECT_EQ(code(reply), "FAILED");
    EXPECT_EQ(messageCode(reply), "E-030409-LINK-NOT_FOUND");
}

// The alternate made first gives the refusals something to damage: a case that wrongly added or
// removed one would change a list that is known and not empty.
TEST_F(Alternates, RefusalsLeaveTheAlternatesAsTheyWere) {
    ASSERT_EQ(code(alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000")), "OK");
    const QString dave = server().login("dave", "dave-pw", "P100");
    // The session left empty means anna. The field result is the expected ResultCode and code the
    // expected message code; what only labels a failure.
    struct Case {
        const char* what;
        const char* method;
        QString parent, rev, child, findNo, alternate, session;
        const char* result;
        const char* code;
    };
    // The rows on P-1000 B change one part of a request that the first test shows to succeed,
    // P-1400 at 40 with the alternate P-1550, so the refusal can be traced to that part. An
    // incomplete request and an alternate that exists already answer ERROR; the other rules answer
    // FAILED.
    const QList<Case> cases{
        {"no line at that find number", "CreateAlternateItem", "P-1000", "B", "P-1400", "41", "P-1550", {}, "FAILED",
         "E-030409-LINK-NOT_FOUND"},
        {"another child at that find number", "CreateAlternateItem", "P-1000", "B", "P-1200", "40", "P-1550", {}, "FAILED",
         "E-030409-LINK-NOT_FOUND"},
        {"a released parent", "CreateAlternateItem", "P-1200", "A", "P-1220", "20", "P-1221", {}, "FAILED",
         "E-010061-STRUCT-PARENT_NOT_WIP"},
        {"removing under a released parent", "DeleteAlternateItem", "P-1200", "A", "P-1220", "20", "P-1221", {}, "FAILED",
         "E-010061-STRUCT-PARENT_NOT_WIP"},
        {"an alternate that does not exist", "CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-9999", {}, "FAILED",
         "E-030407-OBJ-NOT_FOUND"},
        {"the line's own child", "CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-1400", {}, "FAILED",
         "E-010065-STRUCT-ALT_SELF"},
        {"an alternate already", "CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000", {}, "ERROR",
         "S-040201-LINK-EXISTS"},
        {"a parent that does not exist", "CreateAlternateItem", "P-9000", "A", "P-1400", "40", "P-1550", {}, "FAILED",
         "E-030407-OBJ-NOT_FOUND"},
        {"a user below DESIGNER", "CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-1550", dave, "FAILED",
         "W-002013-WF-USER-NO-AUTH"},
        {"no alternate named", "CreateAlternateItem", "P-1000", "B", "P-1400", "40", "", {}, "ERROR",
         "E-000003-REQ-MISSING_PART"},
        {"no find number", "CreateAlternateItem", "P-1000", "B", "P-1400", "", "P-1550", {}, "ERROR",
         "E-000003-REQ-MISSING_PART"},
    };
    for (const Case& c : cases) {
        // Adds the label to any failure inside this turn of the loop, including those of the two
        // list checks.
        SCOPED_TRACE(c.what);
        const QByteArray reply = alt(c.method, c.parent, c.rev, c.child, c.findNo, c.alternate, c.session);
        EXPECT_EQ(code(reply), c.result) << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.code) << reply.toStdString();
        // Both parents are read after every row and nothing is loaded again between rows, so a
        // refusal that wrote something shows at the row that caused it.
        EXPECT_EQ(listed("P-1000", "B"), QStringList({"P-2000 40"}));
        EXPECT_EQ(listed("P-1200", "A"), QStringList());
    }
}

TEST_F(Alternates, SeveralAlternatesInOneCarrierAreEachTheirOwn) {
    QByteArray body;
    int id = 1;
    // The refused alternate, the line's own child P-1400, stands in the middle: P-1550 after it
    // proves that the carrier goes on after a refusal, and P-2000 before it that finished work is
    // not undone. The methods get the IDs 1, 2 and 3.
    for (const QString alternate : {"P-2000", "P-1400", "P-1550"}) {
        body += "<Request>" + sessionInfo(annaSession()) + "<Method><Name>CreateAlternateItem</Name><MethodID>" +
                QByteArray::number(id++) + "</MethodID>" + altObjects("P-1000", "B", "P-1400", "40") +
                altParams(alternate) + "</Method></Request>";
    }
    // The inner requests are escaped as a whole, because the carrier takes them as the text of
    // RequestBody and not as elements of its own.
    const QByteArray reply = send(request(sessionInfo(annaSession()), "MultiMethodsRequest", QByteArray(),
                                          "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) +
                                              "</RequestBody></PARAMS>"));
    // The line's own child is refused; the two others are made.
    EXPECT_EQ(code(reply), "WARNING") << reply.toStdString();
    // The envelope repeats the message of the inner method that was refused, so the reason can be
    // read without going through the method responses.
    EXPECT_EQ(messageCode(reply), "E-010065-STRUCT-ALT_SELF");
    EXPECT_EQ(listed("P-1000", "B"), QStringList({"P-1550 40", "P-2000 40"}));
}

// Two link names exist, one for items and one for materials, and the pair has no direction: once
// it is there, asking for it from the other end finds it as well.
TEST_F(Alternates, GlobalAlternatesJoinMastersOfOneKind) {
    // Item to item, kept on the masters whatever revision the request names.
    QByteArray reply = createLink("ITEM", "P-1210", "P-1221", "GLOBAL_ALTERNATIVE");
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_TRUE(globals("ITEM", "P-1210", "GLOBAL_ALTERNATIVE").contains("P-1221"));
    // Material to material.
    reply = createLink("MATERIAL", "MT-1", "MT-2", "ALTERNATIVE_MATERIAL");
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    // Looks for MT-2 among the alternates instead of comparing the whole list, because the sample
    // data already links MT-1 and MT-3, the pair that a case below asks for from the other end.
    EXPECT_TRUE(globals("MATERIAL", "MT-1", "ALTERNATIVE_MATERIAL").contains("MT-2"));

    struct Case {
        const char* what;
        QByteArray reply;
        const char* result;
        const char* code;
    };
    // The requests are sent while this list is built, in the order of the rows, so all of them
    // have run before the loop checks the first reply. A row may depend on the rows above it, but
    // a check in the loop sees the data after the last one.
    const QList<Case> cases{
        {"an item pair linked already", createLink("ITEM", "P-1220", "P-1221", "GLOBAL_ALTERNATIVE"), "ERROR",
         "S-040201-LINK-EXISTS"},
        {"the same pair the other way round", createLink("ITEM", "P-1221", "P-1220", "GLOBAL_ALTERNATIVE"), "ERROR",
         "S-040201-LINK-EXISTS"},
        {"a material pair the other way round", createLink("MATERIAL", "MT-3", "MT-1", "ALTERNATIVE_MATERIAL"), "ERROR",
         "S-040201-LINK-EXISTS"},
        {"materials by the item link", createLink("MATERIAL", "MT-2", "MT-3", "GLOBAL_ALTERNATIVE"), "ERROR",
         "E-000012-REQ-UNKNOWN_LINK"},
        {"an item that does not exist", createLink("ITEM", "P-1210", "P-9999", "GLOBAL_ALTERNATIVE"), "FAILED",
         "E-030407-OBJ-NOT_FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(code(c.reply), c.result) << c.reply.toStdString();
        EXPECT_EQ(messageCode(c.reply), c.code) << c.reply.toStdString();
    }
    // P-1221 is by now an alternate of both P-1210 and P-1220, yet P-1220 still lists P-1221
    // alone: alternates are not passed on from one pair to the next.
    EXPECT_EQ(globals("ITEM", "P-1220", "GLOBAL_ALTERNATIVE"), QStringList({"P-1221"}));
}

// A global alternate is kept on both masters alike: making it needs the right on both, named
// from either side. P-3100 is P200's, authorised to P100: ben, a designer of P100 only, may
// read it but not change it, so he links it to P-1210 from neither side; anna, a designer of
// P200 too, from both.
TEST_F(Alternates, AGlobalAlternateBetweenTwoProjectsNeedsTheRightOnBoth) {
    // Built here because createLink sends as anna only. The session is in P100 for either user, so
    // anna's right on P-3100 has to come from her role in P200 and not from the current project.
    const auto link = [](const QString& user, const QString& from, const QString& to) {
        return callAs(user, "P100", "CreateLink",
                      "<OBJECTS>" + altLinkEnd("CHILD_OBJECT", "ITEM", to, "A") + altLinkEnd("PARENT_OBJECT", "ITEM", from, "A") +
                          "<LINK1  ID=\"GLOBAL_ALTERNATIVE\"> </LINK1></OBJECTS>");
    };
    struct Case {
        const char* what;
        QString user, from, to;
        const char* result;
        const char* code;
    };
    // The order matters. Ben's rows come first, while the pair is not linked yet; after anna's row
    // they would no longer show a refusal for the missing right alone. Her second row then needs
    // the link that her first one made.
    const QList<Case> cases = {
        {"ben, from his own project's item", "ben", "P-1210", "P-3100", "FAILED", "W-002013-WF-USER-NO-AUTH"},
        {"ben, from the other project's item", "ben", "P-3100", "P-1210", "FAILED", "W-002013-WF-USER-NO-AUTH"},
        {"anna, from the other project's item", "anna", "P-3100", "P-1210", "OK", ""},
        {"anna, the same pair from her own project's item", "anna", "P-1210", "P-3100", "ERROR", "S-040201-LINK-EXISTS"},
    };
    for (const Case& c : cases) {
        const QByteArray reply = link(c.user, c.from, c.to);
        EXPECT_EQ(code(reply), c.result) << c.what << ": " << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.code) << c.what;
    }
    // One alternate remains, the one anna made from the side of P-3100, and it is found from
    // P-1210 too.
    EXPECT_EQ(globals("ITEM", "P-1210", "GLOBAL_ALTERNATIVE"), QStringList({"P-3100"}));
}

TEST_F(Alternates, AlternatesBelongToTheirLine) {
    ASSERT_EQ(code(alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000")), "OK");
    // Serves as the template for the requests below, which change the parent's revision and the
    // find number by replacing text in it.
    const QByteArray line40 = "<OBJECTS>" + altLinkEnd("CHILD_OBJECT", "ITEM", "P-1400", "A") +
                              altLinkEnd("PARENT_OBJECT", "ITEM", "P-1000", "B") +
                              "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>40</CHILD_LINKS.FIND_NO> </LINK1></OBJECTS>";
    // A checked-out revision takes the lines with their alternates.
    QByteArray reply = send(asAnna("CheckInObject", "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) + "</OBJECTS>"));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    // With Major set to No the check-out gives revision C after B, and the list of C is then
    // compared with what B held.
    reply = send(asAnna("CheckOutObject", "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) + "</OBJECTS>",
                        params({{"Major", "No"}})));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(listed("P-1000", "C"), QStringList({"P-2000 40"}));

    // The line moved to another find number keeps its alternates.
    QByteArray lineOfC = line40;
    // The pattern reaches up to the end tag of the parent, so the child's revision cannot match. A
    // pattern that is not found changes nothing and reports nothing: if altLinkEnd wrote its
    // fields otherwise, the request would go on naming revision B.
    lineOfC.replace("<ITEM.REVISION>B</ITEM.REVISION></PARENT_OBJECT>", "<ITEM.REVISION>C</ITEM.REVISION></PARENT_OBJECT>");
    // The object part still says 40, which finds the line, and the parameter carries the number it
    // moves to.
    reply = send(asAnna("UpdateLinkWithoutConnection", lineOfC, params({{"NEW_FIND_NO", "45"}})));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(listed("P-1000", "C"), QStringList({"P-2000 45"}));
    // A line removed takes them along: the same line made again has none.
    QByteArray line45 = lineOfC;
    // The line is at 45 after the move, so the removal and the new creation have to name it by
    // that number.
    line45.replace("<CHILD_LINKS.FIND_NO>40<", "<CHILD_LINKS.FIND_NO>45<");
    reply = send(asAnna("DeleteLinkWithoutConnection", line45));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(listed("P-1000", "C"), QStringList());
    // Same parent, child and find number as the line just removed. Had the alternates been left
    // behind under those values, they would turn up again here.
    reply = send(asAnna("CreateLinkWithoutConnection", line45));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    EXPECT_EQ(listed("P-1000", "C"), QStringList());
    // The released revision keeps its own.
    EXPECT_EQ(listed("P-1000", "B"), QStringList({"P-2000 40"}));
}

// A tree that asks for CHILD_LINKS.ALTERNATES reads each line's local alternates in its row,
// in key order; the root, the lines without alternates and the lines of another revision of
// the parent hold none.
TEST_F(Alternates, TreeRowsHoldTheirLinesLocalAlternates) {
    // P-2000 is added before P-1550, so the key order expected in the row below cannot come from
    // the order of creation.
    ASSERT_EQ(code(alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-2000")), "OK");
    ASSERT_EQ(code(alt("CreateAlternateItem", "P-1000", "B", "P-1400", "40", "P-1550")), "OK");
    ASSERT_EQ(code(alt("CreateAlternateItem", "P-1000", "B", "P-1300", "30", "P-1221")), "OK");
    const auto lines = [](const QString& rev, const QString& mode) {
        const QByteArray reply = send(request(
            sessionInfo(annaSession()), "SelkoQueryEffectiveTree",
            "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.ALTERNATES"}) +
                inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", rev}) + "</OBJECTS>",
            params({{"Mode", mode}, {"Date", ""}, {"Levels", "2"}, {"CheckLastLevel", "No"}, {"IsRoot", "No"}})));
        QStringList out;
        for (const QStringList& row : replyRows(reply)) {
            QStringList values;
            // Keeps the first three fields, the selected ones in the order asked for. The rows are
            // not sorted, so the order of the tree is compared too. The line at 40 reads "P-1400 |
            // 40 | P-1550, P-2000", and the root has two empty values after its key.
            for (const QString& field : row.mid(0, 3)) values << field.section('=', 1);
            out << values.join(" | ");
        }
        return out;
    };
    // P-1300 stands at 30 in both revisions but has an alternate under B alone, which tells a
    // lookup by line from a lookup by child.
    EXPECT_EQ(lines("B", "WIP"), QStringList({"P-1000 |  | ", "P-1100 | 10 | ", "P-1200 | 20 | ", "P-1300 | 30 | P-1221",
                                              "P-1400 | 40 | P-1550, P-2000"}));
    EXPECT_EQ(lines("A", "RELEASED"), QStringList({"P-1000 |  | ", "P-1100 | 10 | ", "P-1200 | 20 | ", "P-1300 | 30 | "}));
}
