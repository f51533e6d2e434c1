// What a writing method receives is stored exactly or refused whole: a body that is not
// valid UTF-8 and an element that repeats an attribute are malformed requests, in every
// writing method and inside a carrier; a text longer than its field is refused, at the
// length and beyond; the new order of a dispatch keeps the effective date it was given.
// Every refused case leaves the data as it was, and the same request with clean bytes is
// done, so the refusal is the bytes' and nothing else's. The data set is loaded again
// before every test.

#include "ServerFixture.h"

#include "Schema.h"

#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

// A value to write: `marker` stands where the bytes under test go.
const QByteArray kMark = "@@";

// One request per writing method. write() puts the value under test in place of the marker in
// objects and sends params unchanged, so a marker in params would travel as it is.
struct ViWriting {
    const char* method;
    QByteArray objects;  // with kMark inside one value (or attribute value)
    QByteArray params;
};

// The arguments go in as raw XML, with nothing escaped, which lets a test place bytes or markup
// that an escaping helper would alter. The caller adds the OBJECTS element around the result;
// viLine() and viDispatch() bring their own.
QByteArray viItem(const QByteArray& key, const QByteArray& fields) {
    return "<IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>" + key + "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>" + fields +
           "</IN_OBJECT>";
}

// Links P-1600 as the child under P-1700 as the parent. state() lists the lines of P-1700 revision
// A, so a line made from this request shows up there.
QByteArray viLine(const QByteArray& attributes) {
    return "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1600</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
           "</CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
           "</PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\">" +
           attributes + "</LINK1></OBJECTS>";
}

// The caller's fields go into the first object only, the order to be made; the same item revision
// fills IN_OBJECT2 and IN_OBJECT4, and the remaining EO objects stay empty. The route R-ECO
// matters to the checks, because state() finds orders by that route.
QByteArray viDispatch(const QByteArray& orderFields) {
    const QByteArray object = "<ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>";
    return "<OBJECTS><IN_OBJECT ID='EO'><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>" + orderFields +
           "</IN_OBJECT><IN_OBJECT1 ID='EO'/><IN_OBJECT2 ID='ITEM'>" + object + "</IN_OBJECT2><IN_OBJECT3 ID='EO'/>"
           "<IN_OBJECT4 ID='ITEM'>" + object + "</IN_OBJECT4><IN_OBJECT5 ID='EO'/></OBJECTS>";
}

// Every method that writes what a user typed, with one value marked.
QList<ViWriting> viWritingMethods() {
    // The request names the step as EO_ROUTE_USER_STEP, while state() reads the stored name from
    // EO_ROUTE_STEP of the same order, EO-2.
    const QByteArray step = "<OBJECTS><IN_OBJECT ID=\"EO_ROUTE_USER_STEP\"><EO_ROUTE_USER_STEP.EO_ID>EO-2</EO_ROUTE_USER_STEP.EO_ID>"
                            "<EO_ROUTE_USER_STEP.ROUTE_ID>R-ECO</EO_ROUTE_USER_STEP.ROUTE_ID><EO_ROUTE_USER_STEP.STEP_ID>10"
                            "</EO_ROUTE_USER_STEP.STEP_ID><EO_ROUTE_USER_STEP.STEP_NAME>" + kMark +
                            "</EO_ROUTE_USER_STEP.STEP_NAME></IN_OBJECT></OBJECTS>";
    // Each marked value must land in something state() reads. Otherwise the check that a refused
    // request changed nothing would pass without looking at the right place, and the check that a
    // good value is stored would fail. An entry that writes elsewhere therefore needs its own rows
    // in state(). CreateTop names no key, so its result is found by the author anna, the user
    // write() sends as.
    return {
        {"UpdateObj", "<OBJECTS>" + viItem("P-1700", "<ITEM.ITEM_NAME>" + kMark + "</ITEM.ITEM_NAME>") + "</OBJECTS>", {}},
        {"UpdateCollectionObjectsWC", "<OBJECTS>" + viItem("P-1700", "<ITEM.ITEM_NAME>" + kMark + "</ITEM.ITEM_NAME>") + "</OBJECTS>",
         {}},
        {"CreateObj",
         "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-9100</ITEM.ITEM_KEY><ITEM.ITEM_NAME>" + kMark +
             "</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>",
         {}},
        {"CreateTop",
         "<OBJECTS><IN_OBJECT ID=\"MODIFICATION\"><MODIFICATION.DESCRIPTION>" + kMark +
             "</MODIFICATION.DESCRIPTION></IN_OBJECT></OBJECTS>",
         {}},
        {"UpdateTop",
         "<OBJECTS><IN_OBJECT ID=\"MODIFICATION\"><MODIFICATION.MODIFICATION_ID>MOD-1</MODIFICATION.MODIFICATION_ID>"
         "<MODIFICATION.DESCRIPTION>" + kMark + "</MODIFICATION.DESCRIPTION></IN_OBJECT></OBJECTS>",
         {}},
        {"WFSetStepAttributes", step, {}},
        {"CreateLink", viLine("<CHILD_LINKS.FIND_NO>90</CHILD_LINKS.FIND_NO><CHILD_LINKS.DISPOSITION>" + kMark +
                              "</CHILD_LINKS.DISPOSITION>"),
         {}},
        {"CreateLinkWithoutConnection", viLine("<CHILD_LINKS.FIND_NO>90</CHILD_LINKS.FIND_NO><CHILD_LINKS.DISPOSITION>" + kMark +
                                               "</CHILD_LINKS.DISPOSITION>"),
         {}},
        {"CreateObjAndLink",
         "<OBJECTS><CHILD_OBJECT ID=\"DOC\"><DOC.DOC_KEY>D-9100</DOC.DOC_KEY><DOC.DOC_NAME>" + kMark +
             "</DOC.DOC_NAME></CHILD_OBJECT></OBJECTS>",
         {}},
        {"CreateDispatch", viDispatch("<EO.DESCRIPTION>" + kMark + "</EO.DESCRIPTION>"), "<PARAMS><LOCK>TRUE</LOCK></PARAMS>"},
    };
}

class ValueIntegrity : public ServerSuite {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test compares against data
    // an earlier one left behind.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // What the writing methods above change.
    static QStringList state() {
        // The result is compared as a whole list, so an added, missing, changed or reordered row
        // counts as a change.
        QStringList out;
        // Turns each row into one line of FIELD=value cells in the order the fields are asked for.
        // Tests search for these texts, so renaming or reordering fields can break them: the
        // dispatch test expects EO.DESCRIPTION directly before EO.DATE_EFF_FROM.
        const auto rows = [&out](const QString& type, const QStringList& fields, const QString& field, const QString& value) {
            for (const QStringList& row : adminRows(type, fields, field, value)) out << row.join(QLatin1Char(' '));
        };
        rows("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.DATE_EFF_FROM"}, "ITEM.ITEM_KEY", "P-1700");
        // P-9100 here and D-9100 below are the keys that CreateObj and CreateObjAndLink give their
        // new objects, so a creation that slipped through a refusal adds a line.
        rows("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, "ITEM.ITEM_KEY", "P-9100");
        rows("DOC", {"DOC.DOC_KEY", "DOC.DOC_NAME"}, "DOC.DOC_KEY", "D-9100");
        rows("MODIFICATION", {"MODIFICATION.MODIFICATION_ID", "MODIFICATION.DESCRIPTION"}, "MODIFICATION.AUTHOR", "anna");
        rows("EO", {"EO.EO_ID", "EO.DESCRIPTION", "EO.DATE_EFF_FROM"}, "EO.ROUTE_ID", "R-ECO");
        rows("EO_ROUTE_STEP", {"EO_ROUTE_STEP.STEP_ID", "EO_ROUTE_STEP.STEP_NAME"}, "EO_ROUTE_STEP.EO_ID", "EO-2");
        // The lines of P-1700 come from a link query rather than from adminRows(), and carry the
        // word "line" in front. The disposition is asked for because it is the field the link
        // requests mark.
        for (const QStringList& row : replyRows(send(request(
                 sessionInfo(adminSession()), "SelkoQueryLinks",
                 "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.DISPOSITION"}) +
                     inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1700", "A"}) +
                     "<LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>"))))
            out << QStringLiteral("line ") + row.join(QLatin1Char(' '));
        return out;
    }

    // The value replaces every marker as raw bytes. Nothing is escaped or converted, so invalid
    // UTF-8 reaches the server as given; a value with markup characters would have to be escaped
    // by the caller.
    static QByteArray write(const ViWriting& w, const QByteArray& value) {
        QByteArray objects = w.objects;
        objects.replace(kMark, value);
        return send(asAnna(QString::fromLatin1(w.method), objects, w.params));
    }

    // Uses non-fatal checks, so one wrong reply does not hide the remaining cases; the text in
    // what tells them apart in the output.
    static void expectMalformed(const QByteArray& reply, const std::string& what) {
        EXPECT_EQ(resultOf(reply), "ERROR") << what << ": " << reply.toStdString();
        EXPECT_EQ(codeOf(reply), "E-000001-REQ-MALFORMED") << what << ": " << reply.toStdString();
        EXPECT_FALSE(reply.contains("<MethodResponses>")) << what << ": nothing runs";
    }
};

TEST_F(ValueIntegrity, InvalidUtf8IsRefusedInEveryWritingMethod) {
    // Bytes that no UTF-8 reader takes as they are: a stray byte, a character cut short, an
    // overlong "/", an encoded surrogate, a code point beyond Unicode.
    const QList<QPair<const char*, QByteArray>> badBytes = {
        {"a FF b", QByteArray("a\xFF" "b")},
        {"a cut-short character", QByteArray("a\xC3")},
        {"an overlong slash", QByteArray("a\xC0\xAF" "b")},
        {"a surrogate", QByteArray("a\xED\xA0\x80" "b")},
        {"beyond U+10FFFF", QByteArray("a\xF4\x90\x80\x80" "b")},
    };
    for (const ViWriting& w : viWritingMethods()) {
        // Taken once for all the bad values of a method: none of them may change anything, so each
        // is compared with the same starting state.
        const QStringList before = state();
        for (const auto& [name, bytes] : badBytes) {
            const QByteArray reply = write(w, bytes);
            expectMalformed(reply, std::string(w.method) + ", " + name);
            // A repeated attribute gives the same error code, so only the description shows that
            // the encoding was the reason.
            EXPECT_TRUE(replyText(reply, "Description").contains("is not valid UTF-8")) << w.method << ", " << name;
            EXPECT_EQ(state(), before) << w.method << ", " << name;
        }
        // The same request with a value of good UTF-8 (an "é" among it) is done and stored as sent.
        const QByteArray done = write(w, QStringLiteral("a\u00e9b").toUtf8());
        // A warning is accepted too, since the method may have something to say about the request;
        // whether the value was really stored is settled by the next check.
        EXPECT_TRUE(resultOf(done) == "OK" || resultOf(done) == "WARNING") << w.method << ": " << done.toStdString();
        EXPECT_TRUE(state().join('\n').contains(QStringLiteral("a\u00e9b")))
            << w.method << ": " << state().join('\n').toStdString();
        // The good value has just been written. Without a reload, UpdateCollectionObjectsWC would
        // find the name UpdateObj stored on P-1700 and pass its check even if it wrote nothing
        // itself.
        ASSERT_TRUE(server().control("reseed"));
    }
    // Inside a carrier's body: the carrier is refused (its one method response), nothing runs.
    const QByteArray body = "<Method><Name>UpdateObj</Name><MethodID>1</MethodID><OBJECTS>" +
                            viItem("P-1700", "<ITEM.ITEM_NAME>a\xFF" "b</ITEM.ITEM_NAME>") + "</OBJECTS></Method>";
    const QStringList before = state();
    // The body is nested as elements, not as escaped text. Passing it through QString::fromUtf8,
    // as an escaped body would need, would turn the FF byte into U+FFFD and leave nothing invalid
    // to refuse.
    const QByteArray carried = send(asAnna("MultiMethodsRequest", {}, "<PARAMS><RequestBody>" + body + "</RequestBody></PARAMS>"));
    expectMalformed(carried, "a carrier");
    EXPECT_EQ(state(), before);
}

TEST_F(ValueIntegrity, AnElementRepeatingAnAttributeIsMalformed) {
    struct Case {
        const char* name;
        QByteArray objects;
    };
    // Names that differ only in case count as repeats here, although XML itself treats ID and id
    // as two attributes.
    const QList<Case> cases = {
        {"ID twice", "<OBJECTS><IN_OBJECT ID=\"ITEM\" ID=\"DOC\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A"
                     "</ITEM.REVISION><ITEM.ITEM_NAME>Kit</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>"},
        {"ID and id", "<OBJECTS><IN_OBJECT ID=\"ITEM\" id=\"DOC\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A"
                      "</ITEM.REVISION><ITEM.ITEM_NAME>Kit</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>"},
        {"twice among many", [] {
             // Builds A0 to A39 beside ID and then adds a7, which repeats A7 in another case, so
             // the repeat must be found among 42 attributes and far from its first use.
             QByteArray attributes;
             for (int i = 0; i < 40; ++i) attributes += " A" + QByteArray::number(i) + "=\"x\"";
             return "<OBJECTS><IN_OBJECT ID=\"ITEM\"" + attributes + " a7=\"y\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY>"
                    "<ITEM.REVISION>A</ITEM.REVISION><ITEM.ITEM_NAME>Kit</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>";
         }()},
    };
    for (const Case& c : cases) {
        const QStringList before = state();
        const QByteArray reply = send(asAnna("UpdateObj", c.objects));
        expectMalformed(reply, c.name);
        EXPECT_TRUE(replyText(reply, "Description").contains("repeats the attribute")) << c.name << ": " << reply.toStdString();
        EXPECT_EQ(state(), before) << c.name;
    }
    // In the envelope, and inside a carrier's body.
    const QByteArray twiceInEnvelope = "<Request><ConnectInfo><SESSION_ID>" + annaSession().toUtf8() + "</SESSION_ID><SESSION_ID>x"
                                       "</SESSION_ID></ConnectInfo><Method a=\"1\" A=\"2\"><Name>GetTaskCount</Name></Method></Request>";
    // This request is written by hand because asAnna() takes only a method, its objects and its
    // params, while here the Method element around them carries the repeat, a and A.
    expectMalformed(send(twiceInEnvelope), "the envelope");
    const QByteArray body = "<Method><Name>UpdateObj</Name><MethodID>1</MethodID>" + cases.first().objects + "</Method>";
    // Here the body travels as escaped text, so the outer request is well formed and the repeat
    // appears only once the server parses that text.
    const QByteArray carried =
        send(asAnna("MultiMethodsRequest", {}, "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    EXPECT_EQ(codeOf(carried), "E-000001-REQ-MALFORMED") << carried.toStdString();
    // The closing bracket in the search text keeps a MethodResponses element from being counted.
    // One match means the carrier answered for itself and the method inside it gave no response.
    EXPECT_EQ(carried.count("<MethodResponse>"), 1) << carried.toStdString();
    // Distinct attributes stay as they are.
    EXPECT_EQ(resultOf(send(asAnna("UpdateObj", "<OBJECTS>" + viItem("P-1700", "<ITEM.ITEM_NAME>Kit</ITEM.ITEM_NAME>") + "</OBJECTS>"))),
              "OK");
}

TEST_F(ValueIntegrity, ATextLongerThanItsFieldIsRefusedNeverCut) {
    struct Case {
        const char* name;
        const char* method;
        QByteArray objects;  // kMark where the text goes
        QByteArray params;
        int length;          // of the field
        QString stored;      // the stored value's place in state(), with %1 for the text
    };
    const QList<Case> cases = {
        {"an item's name", "UpdateObj", "<OBJECTS>" + viItem("P-1700", "<ITEM.ITEM_NAME>" + kMark + "</ITEM.ITEM_NAME>") + "</OBJECTS>",
         {}, 80, "ITEM.ITEM_NAME=%1"},
        {"a new item's key", "CreateObj",
         "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>" + kMark + "</ITEM.ITEM_KEY><ITEM.ITEM_NAME>k</ITEM.ITEM_NAME></IN_OBJECT>"
                                                                     "</OBJECTS>",
         {}, 40, "ITEM.ITEM_KEY=%1"},
        {"a line's disposition", "CreateLink",
         viLine("<CHILD_LINKS.FIND_NO>90</CHILD_LINKS.FIND_NO><CHILD_LINKS.DISPOSITION>" + kMark + "</CHILD_LINKS.DISPOSITION>"), {},
         20, "CHILD_LINKS.DISPOSITION=%1"},
        {"a dispatched order's description", "CreateDispatch", viDispatch("<EO.DESCRIPTION>" + kMark + "</EO.DESCRIPTION>"), {}, 255,
         "EO.DESCRIPTION=%1"},
    };
    for (const Case& c : cases) {
        // Characters, not bytes nor UTF-16 units: "é" and a character beyond U+FFFF count once.
        const QString unit = QStringLiteral("\u00e9") + QString::fromUcs4(U"\U0001F527");
        // Makes a text of exactly n characters. A character takes at most two units, so 2 * n
        // units are always enough to cut from. For n = 21 the result is 11 times "é" and 10 of the
        // other: 31 units, 62 bytes.
        auto text = [&](int n) {
            QString t;
            while (t.size() < 2 * n) t += unit;
            QString out;
            for (int i = 0, chars = 0; chars < n; ++chars) {
                // A surrogate pair is taken as a whole, because half of one is no character and
                // could not be encoded as UTF-8.
                const int width = t.at(i).isHighSurrogate() ? 2 : 1;
                out += t.mid(i, width);
                i += width;
            }
            return out;
        };
        const QStringList before = state();
        // One beyond the limit tests the boundary itself, and 120 beyond tests a text far too
        // long: 21 and 140 for the disposition, which holds 20.
        for (const int n : {c.length + 1, c.length + 120}) {
            QByteArray objects = c.objects;
            // For the new item's key this result is thrown away. The statement below starts again
            // from the case's own objects, because the marker is already gone from this copy.
            objects.replace(kMark, xmlEscape(text(n)));
            // The item's key is made of letters and digits only.
            if (QByteArray(c.name) == "a new item's key") objects = QByteArray(c.objects).replace(kMark, QByteArray(n, 'K'));
            const QByteArray reply = send(asAnna(QString::fromLatin1(c.method), objects, c.params));
            EXPECT_EQ(codeOf(reply), "E-000006-REQ-BAD_VALUE") << c.name << " of " << n << ": " << reply.toStdString();
            // Both numbers are checked, which proves the unit of counting: the name sent with 81
            // characters must be reported as 81 against 80, not as its units or bytes.
            EXPECT_TRUE(replyText(reply, "Description")
                            .contains(QStringLiteral("has %1 characters; it holds at most %2").arg(n).arg(c.length)))
                << c.name << ": " << reply.toStdString();
            EXPECT_EQ(state(), before) << c.name << " of " << n;
        }
        QByteArray objects = c.objects;
        // A text of exactly the permitted length must be accepted, which together with the refusal
        // at one more fixes the limit from both sides.
        const QString exact = QByteArray(c.name) == "a new item's key" ? QString(c.length, QLatin1Char('K')) : text(c.length);
        objects.replace(kMark, xmlEscape(exact));
        const QByteArray reply = send(asAnna(QString::fromLatin1(c.method), objects, c.params));
        EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
        // state() looks only for the key P-9100, so an item with this long key is looked up
        // directly, and the case's stored pattern goes unused.
        if (QByteArray(c.name) == "a new item's key")
            EXPECT_EQ(adminRows("ITEM", {"ITEM.ITEM_KEY"}, "ITEM.ITEM_KEY", exact).size(), 1) << c.name << ": stored whole";
        else
            EXPECT_TRUE(state().join('\n').contains(c.stored.arg(exact))) << c.name << ": stored whole";
        ASSERT_TRUE(server().control("reseed"));
    }
}

// The client's editors limit a text by the served UI definition; the server must take every
// text the client lets through, and refuse none shorter: the two lengths are the same.
TEST_F(ValueIntegrity, ServerLengthsAreThoseOfTheServedUiDefinition) {
    QFile file(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/ui_def.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    pugi::xml_document ui;
    ASSERT_TRUE(ui.load_buffer(bytes.constData(), size_t(bytes.size())));
    QHash<QString, int> server;
    // Only fields found in both places are compared. A field the server limits but the UI
    // definition leaves out is not reported.
    for (const auto& [field, length] : pdm::Schema::instance().textLengths()) server.insert(field, length);
    const pdm::Schema& schema = pdm::Schema::instance();
    QStringList differ;
    int compared = 0;
    for (const pugi::xpath_node& n : ui.select_nodes("//ATTR[@UI_LE]")) {
        const QString id = QString::fromUtf8(n.node().attribute("ID").value());
        const QString type = QString::fromUtf8(n.node().attribute("UI_T").value());
        if (type != QLatin1String("string")) continue;
        const int dot = id.indexOf(QLatin1Char('.'));
        const QString owner = schema.canonicalType(id.left(dot));
        // The type name is brought to the schema's own form before the lookup. mid(dot) keeps the
        // dot, so ITEM.ITEM_NAME splits into ITEM and .ITEM_NAME and joins again without a
        // separator.
        const QString key = owner + id.mid(dot);
        if (!server.contains(key)) continue;  // computed or history fields no request writes
        ++compared;
        // toInt() gives 0 for a length that is no number, which then shows up as a difference
        // unless the server's length is 0 too.
        const int uiLength = QString::fromUtf8(n.node().attribute("UI_LE").value()).toInt();
        // Differences are collected instead of failing at once, so a single run names every field
        // that disagrees.
        if (server.value(key) != uiLength)
            differ << QStringLiteral("%1: ui_def %2, server %3").arg(id).arg(uiLength).arg(server.value(key));
    }
    // If the keys stopped matching, every field would be skipped and the list of differences would
    // be empty; this minimum keeps the test from passing with nothing compared.
    EXPECT_GT(compared, 150);
    EXPECT_TRUE(differ.isEmpty()) << differ.join('\n').toStdString();
}

TEST_F(ValueIntegrity, ADispatchedOrderKeepsItsEffectiveDate) {
    const QByteArray lock = "<PARAMS><LOCK>TRUE</LOCK></PARAMS>";
    const QStringList before = state();
    // A date that is no date is refused, with nothing made.
    for (const QByteArray& bad : {QByteArray("31/02/2026"), QByteArray("02/30/2026"), QByteArray("1 Mar 2027")}) {
        // Dates on the wire are month first. 31/02/2026 fails on the month, 02/30/2026 has the
        // right form but names no real day, and 1 Mar 2027 is another form altogether.
        const QByteArray reply =
            send(asAnna("CreateDispatch", viDispatch("<EO.DESCRIPTION>d</EO.DESCRIPTION><EO.DATE_EFF_FROM>" + bad + "</EO.DATE_EFF_FROM>"),
                        lock));
        EXPECT_EQ(codeOf(reply), "E-000006-REQ-BAD_VALUE") << bad.toStdString() << ": " << reply.toStdString();
        EXPECT_EQ(state(), before) << bad.toStdString();
    }
    const QByteArray reply = send(asAnna(
        "CreateDispatch", viDispatch("<EO.DESCRIPTION>dated</EO.DESCRIPTION><EO.DATE_EFF_FROM>03/01/2027</EO.DATE_EFF_FROM>"), lock));
    ASSERT_EQ(resultOf(reply), "OK") << reply.toStdString();
    EXPECT_TRUE(reply.contains("<EO.DATE_EFF_FROM>03/01/2027</EO.DATE_EFF_FROM>")) << reply.toStdString();
    // The reply could merely repeat what was sent, so the date is also read back from the stored
    // order, on the same row as its description.
    EXPECT_TRUE(state().join('\n').contains("EO.DESCRIPTION=dated EO.DATE_EFF_FROM=03/01/2027")) << state().join('\n').toStdString();
}

}  // namespace
