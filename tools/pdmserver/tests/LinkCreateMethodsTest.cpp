// Links made on the sample data set: "CreateLink" and "CreateLinkWithoutConnection" inside a
// "MultiMethodsRequest" share one link code, so structure lines (find numbers, cycles, the
// parent's status), references and engineering-order attachments (locks, completed orders)
// obey the same rules either way; a refused link leaves the data as it was. The data set is
// loaded again before every test.

#include "ServerFixture.h"

#include <QRegularExpression>

using namespace pdmtest;

namespace {

using LkcFields = QList<QPair<QString, QString>>;

// Writes one end of a link as an element with the object type in its ID attribute and the fields
// as child elements, in the order given. Values go through xmlEscape but names go in as they are,
// so a field name must already be a valid element name. For type ITEM, field ITEM.ITEM_KEY with
// value P-1550 and element CHILD_OBJECT, the result is a CHILD_OBJECT element holding one
// ITEM.ITEM_KEY element with the text P-1550.
QByteArray lkcEnd(const QString& type, const LkcFields& fields, const QString& element) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\" TYPE=\"\">";
    for (const auto& [name, value] : fields) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

// The child comes before the parent both in the arguments and in the request. Both ends may have
// the same type, so swapping them by mistake still compiles and asks for the opposite link. The
// attributes belong to the link itself and therefore go inside LINK1, not inside either end.
QByteArray lkcLink(const QString& childType, const LkcFields& child, const QString& parentType, const LkcFields& parent,
                   const QString& link, const LkcFields& attrs = {}) {
    QByteArray out = "<OBJECTS>" + lkcEnd(childType, child, "CHILD_OBJECT") + lkcEnd(parentType, parent, "PARENT_OBJECT") +
                     "<LINK1  ID=\"" + link.toUtf8() + "\">";
    for (const auto& [name, value] : attrs) out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + " </LINK1></OBJECTS>";
}

// The test is for a null revision, not an empty one: leaving the argument out sends no
// ITEM.REVISION element, while an empty but non-null string sends an empty one.
LkcFields lkcItem(const QString& key, const QString& rev = QString()) {
    LkcFields f{{"ITEM.ITEM_KEY", key}};
    if (!rev.isNull()) f.append({"ITEM.REVISION", rev});
    return f;
}

// A structure line under an item revision.
QByteArray lkcLine(const QString& child, const QString& parent, const QString& parentRev, const QString& findNo,
                   const QString& quantity = QStringLiteral("1")) {
    // The child revision is fixed at A here. A case that needs another one, such as P-1000
    // revision B as the child, has to call lkcLink directly.
    return lkcLink("ITEM", lkcItem(child, "A"), "ITEM", lkcItem(parent, parentRev), "CHILD_LINKS",
                   {{"CHILD_LINKS.FIND_NO", findNo}, {"CHILD_LINKS.QUANTITY", quantity}});
}

// An attachment of an item revision to an order.
QByteArray lkcAttach(const QString& eo, const QString& item, const QString& rev, const LkcFields& attrs = {}) {
    // The order is the parent end and the item the child end. With no attrs the LINK1 element
    // carries no lock, which leaves the lock type to the server.
    return lkcLink("ITEM", lkcItem(item, rev), "EO", {{"EO.EO_ID", eo}}, "RELATED_ITEM", attrs);
}

// The helpers split the work between two users: links are made in anna's session, and the state is
// read back in the admin session by lines and attached. Tests compare those readings before and
// after a request, so they check stored data as well as the reply.
class LinkCreates : public ServerSuite {
protected:
    // A fatal assertion in SetUp keeps the test body from running on leftover data. The tests
    // depend on the reload because they reuse the same places, for example find number 50 under
    // P-1000 revision B.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QByteArray as(const QString& session, const QString& method, const QByteArray& objects) {
        return send(request(sessionInfo(session), method, objects));
    }
    static QByteArray create(const QByteArray& objects) { return send(asAnna("CreateLink", objects)); }
    static QString code(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
    static QString messageCode(const QByteArray& reply) { return replyText(reply, "Code"); }
    // Every ResultCode and message Code of a reply, in order.
    static QStringList all(const QByteArray& reply, const char* element) {
        QStringList out;
        // The opening bracket is part of the pattern, so asking for Code does not also pick up
        // ResultCode. Only elements without attributes and with plain text inside are matched; an
        // empty pair yields an empty string.
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QString::fromLatin1(element)));
        auto it = re.globalMatch(QString::fromUtf8(reply));
        while (it.hasNext()) out << it.next().captured(1);
        return out;
    }
    // Packs the creates into one request, numbering the methods from 1 in list order. Each method
    // brings its own OBJECTS block, so the outer objects argument stays empty.
    static QByteArray multi(const QList<QByteArray>& creates) {
        QByteArray body;
        int id = 1;
        for (const QByteArray& objects : creates)
            body += "<Method><Name>CreateLinkWithoutConnection</Name><MethodID>" + QByteArray::number(id++) +
                    "</MethodID>" + objects + "</Method>";
        // The whole body is escaped once more because it travels as text inside RequestBody. Field
        // values were already escaped when the link was built, so they are escaped twice, once for
        // each level of parsing.
        return send(request(sessionInfo(annaSession()), "MultiMethodsRequest", QByteArray(),
                            "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    }
    // The lines below an item revision as "child findNo quantity", in the server's order.
    static QStringList lines(const QString& item, const QString& rev) {
        const QByteArray objects = "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}) +
                                   inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {item, rev}) +
                                   "<LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>";
        QStringList out;
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects))))
            out << row.join(QLatin1Char(' '));
        // Sorting makes comparisons independent of the reply's row order. It sorts text, not
        // numbers, so a list built by hand must be sorted the same way before it is compared.
        out.sort();
        return out;
    }
    // What an order has attached, with the lock.
    static QStringList attached(const QString& eo) {
        const QByteArray objects = "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"}) +
                                   inObject("EO", {"EO.EO_ID"}, {eo}) + "<LINK1 ID=\"RELATED_ITEM\"></LINK1></OBJECTS>";
        QStringList out;
        for (const QStringList& row : replyRows(send(request(sessionInfo(adminSession()), "SelkoQueryLinks", objects))))
            out << row.join(QLatin1Char(' '));
        out.sort();
        return out;
    }
};

}  // namespace

TEST_F(LinkCreates, AStructureLineIsMadeAndAnswered) {
    // The reading before the create is the baseline: the test then expects exactly this list plus
    // one line, which also catches a create that alters or drops a neighbouring line.
    const QStringList before = lines("P-1000", "B");
    const QByteArray reply = create(lkcLine("P-1550", "P-1000", "B", "50"));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    const QList<QStringList> rows = replyRows(reply);
    // This has to be a fatal check, since the lines after it read row 0.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.at(0).contains("ITEM.ITEM_KEY=P-1550")) << rows.at(0).join(' ').toStdString();
    EXPECT_TRUE(rows.at(0).contains("CHILD_LINKS.FIND_NO=50")) << rows.at(0).join(' ').toStdString();
    QStringList expected = before;
    expected << "ITEM.ITEM_KEY=P-1550 CHILD_LINKS.FIND_NO=50 CHILD_LINKS.QUANTITY=1";
    expected.sort();
    EXPECT_EQ(lines("P-1000", "B"), expected);
    // The same child at another find number is another line.
    EXPECT_EQ(code(create(lkcLine("P-1550", "P-1000", "B", "60"))), "OK");
}

TEST_F(LinkCreates, RefusalsOfCreateLinkChangeNothing) {
    struct Case {
        const char* what;
        QByteArray objects;
        const char* resultCode;
        const char* messageCode;
    };
    // The order of the server's checks shows in the codes. P-1600 at the occupied find number 10
    // is refused as taken, but P-1300 at 30, where that same child already stands, is answered as
    // an existing link with ERROR instead of FAILED.
    const Case cases[] = {
        {"a released parent", lkcLine("P-1550", "P-1100", "A", "90"), "FAILED", "E-010061-STRUCT-PARENT_NOT_WIP"},
        {"a taken find number", lkcLine("P-1600", "P-1000", "B", "10"), "FAILED", "E-010063-STRUCT-FIND_NO_TAKEN"},
        {"the parent below its own child", lkcLink("ITEM", lkcItem("P-1000", "B"), "ITEM", lkcItem("P-1300", "C"),
                                                   "CHILD_LINKS", {{"CHILD_LINKS.FIND_NO", "90"}}),
         "FAILED", "E-010064-STRUCT-CYCLE"},
        {"an item below itself", lkcLink("ITEM", lkcItem("P-1550", "A"), "ITEM", lkcItem("P-1550", "A"), "CHILD_LINKS",
                                         {{"CHILD_LINKS.FIND_NO", "10"}}),
         "FAILED", "E-010064-STRUCT-CYCLE"},
        {"the same line again", lkcLine("P-1300", "P-1000", "B", "30"), "ERROR", "S-040201-LINK-EXISTS"},
        {"a child that does not exist", lkcLine("P-9999", "P-1000", "B", "90"), "FAILED", "E-030407-OBJ-NOT_FOUND"},
        {"a pair the schema does not link",
         lkcLink("MATERIAL", {{"MATERIAL.MATERIAL_ID", "MT-2"}, {"MATERIAL.REVISION", "A"}}, "MATERIAL",
                 {{"MATERIAL.MATERIAL_ID", "MT-2"}, {"MATERIAL.REVISION", "A"}}, "CHILD_LINKS"),
         "ERROR", "E-000012-REQ-UNKNOWN_LINK"},
        {"a document already related", lkcLink("DOC", {{"DOC.DOC_KEY", "D-100"}, {"DOC.REVISION", "A"}}, "ITEM",
                                               lkcItem("P-1000", "B"), "RELATED_DOC"),
         "ERROR", "S-040201-LINK-EXISTS"},
        {"a document related to a released item", lkcLink("DOC", {{"DOC.DOC_KEY", "D-120"}, {"DOC.REVISION", "A"}}, "ITEM",
                                                          lkcItem("P-1110", "A"), "RELATED_DOC"),
         "FAILED", "E-000405-TRANS-NOT_EDITABLE"},
    };
    // These snapshots cover the two parents that most structure cases aim at. A new case with
    // another parent needs its own snapshot if its data is to be compared too.
    const QStringList pump = lines("P-1000", "B");
    const QStringList motor = lines("P-1100", "A");
    for (const Case& c : cases) {
        // The cases run one after another without a reload, and the checks are non-fatal, so each
        // case is reported even when an earlier one fails.
        const QByteArray reply = create(c.objects);
        EXPECT_EQ(code(reply), c.resultCode) << c.what << ": " << reply.toStdString();
        EXPECT_EQ(messageCode(reply), c.messageCode) << c.what;
    }
    EXPECT_EQ(lines("P-1000", "B"), pump);
    EXPECT_EQ(lines("P-1100", "A"), motor);
    // A viewer in the current project links nothing.
    const QString dave = server().login("dave", "dave-pw", "P100");
    // Parent and child are the pair that anna links successfully in another test, so the refusal
    // is pinned to the user by its message code.
    const QByteArray reply = as(dave, "CreateLink", lkcLine("P-1550", "P-1000", "B", "90"));
    EXPECT_EQ(code(reply), "FAILED");
    EXPECT_EQ(messageCode(reply), "W-002013-WF-USER-NO-AUTH");
    EXPECT_EQ(lines("P-1000", "B"), pump);
}

TEST_F(LinkCreates, SeveralLinksInOneCarrierAreEachTheirOwn) {
    // The middle create aims at find number 10, which the sample data already uses. Placing the
    // refusal between two valid creates shows that it neither undoes the first nor stops the
    // third.
    const QByteArray reply = multi({lkcLine("P-1550", "P-1000", "B", "50"), lkcLine("P-1600", "P-1000", "B", "10"),
                                    lkcLine("P-2000", "P-1000", "B", "70")});
    // The reply has one ResultCode ahead of those of the three methods, and mid(1) drops it so
    // that the rest line up with the creates.
    EXPECT_EQ(all(reply, "ResultCode").mid(1), (QStringList{"OK", "FAILED", "OK"})) << reply.toStdString();
    EXPECT_TRUE(all(reply, "Code").contains("E-010063-STRUCT-FIND_NO_TAKEN"));
    const QStringList now = lines("P-1000", "B");
    EXPECT_TRUE(now.contains("ITEM.ITEM_KEY=P-1550 CHILD_LINKS.FIND_NO=50 CHILD_LINKS.QUANTITY=1"));
    EXPECT_TRUE(now.contains("ITEM.ITEM_KEY=P-2000 CHILD_LINKS.FIND_NO=70 CHILD_LINKS.QUANTITY=1"));
    for (const QString& line : now) EXPECT_FALSE(line.contains("P-1600")) << line.toStdString();
    // Two users taking one find number: the second is refused.
    EXPECT_EQ(messageCode(create(lkcLine("P-1600", "P-1000", "B", "50"))), "E-010063-STRUCT-FIND_NO_TAKEN");
}

TEST_F(LinkCreates, AttachingToAnOrder) {
    const QByteArray reply = create(lkcAttach("EO-2", "P-1550", "A"));
    ASSERT_EQ(code(reply), "OK") << reply.toStdString();
    const QList<QStringList> rows = replyRows(reply);
    ASSERT_EQ(rows.size(), 1);
    // The request named no lock, so Unlocked is the value the server filled in.
    EXPECT_TRUE(rows.at(0).contains("RELATED_ITEM.LOCK_TYPE=Unlocked")) << rows.at(0).join(' ').toStdString();
    EXPECT_TRUE(attached("EO-2").contains("ITEM.ITEM_KEY=P-1550 ITEM.REVISION=A RELATED_ITEM.LOCK_TYPE=Unlocked"));
    // A lock given is kept.
    EXPECT_EQ(code(create(lkcAttach("EO-2", "P-1600", "A", {{"RELATED_ITEM.LOCK_TYPE", "Locked"}}))), "OK");
    EXPECT_TRUE(attached("EO-2").contains("ITEM.ITEM_KEY=P-1600 ITEM.REVISION=A RELATED_ITEM.LOCK_TYPE=Locked"));

    struct Case {
        const char* what;
        QByteArray objects;
        const char* resultCode;
        const char* messageCode;
    };
    // The last case relies on P-1550 having been attached to EO-2 at the start of this test. The
    // first sends no lock of its own, so the refusal comes from the lock held in the other order.
    const Case cases[] = {
        {"locked in another open order", lkcAttach("EO-2", "P-1300", "C"), "FAILED", "W-000529-WFKF-LOCK-OBJ"},
        {"a completed order", lkcAttach("EO-6", "P-1550", "A"), "FAILED", "W-002015-WF-EO-COMP"},
        {"attached already", lkcAttach("EO-2", "P-1550", "A"), "ERROR", "S-040201-LINK-EXISTS"},
    };
    // Taken after the two successful attachments, so both belong to the state that the refusals
    // must preserve.
    const QStringList eo2 = attached("EO-2");
    const QStringList eo6 = attached("EO-6");
    for (const Case& c : cases) {
        const QByteArray refused = create(c.objects);
        EXPECT_EQ(code(refused), c.resultCode) << c.what << ": " << refused.toStdString();
        EXPECT_EQ(messageCode(refused), c.messageCode) << c.what;
        // The same inside a carrier.
        const QByteArray inner = multi({c.objects});
        // The reply to a carrier can hold several codes, so the expected one is looked for
        // anywhere in the list.
        EXPECT_TRUE(all(inner, "Code").contains(c.messageCode)) << c.what << ": " << inner.toStdString();
    }
    // Compared once after the loop, so these checks cover both the direct requests and the ones
    // sent in a carrier.
    EXPECT_EQ(attached("EO-2"), eo2);
    EXPECT_EQ(attached("EO-6"), eo6);
}
