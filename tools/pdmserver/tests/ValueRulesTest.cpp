// Nothing is stored other than exactly what was sent: a reference to U+0000, a reference
// beyond Unicode, an undeclared entity, elements inside a value, numbers that are not
// finite decimals, find numbers that are not whole and dates that are not digits are
// refused with their codes, and the stored value stays as it was. The values are written
// into the requests raw, as a client would send them. The data set is loaded again before
// every test.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// All three arguments are spliced into the XML without escaping, so a caller passes the value
// exactly as it should travel: "Kit&#0;tail" sends the reference itself, not its text. The field
// goes in without its class, so "DATE_EFF_FROM" becomes ITEM.DATE_EFF_FROM. The revision is fixed
// to A.
QByteArray vrItemUpdate(const QByteArray& key, const QByteArray& field, const QByteArray& rawValue) {
    return "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>" + key + "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION><ITEM." +
           field + ">" + rawValue + "</ITEM." + field + "></IN_OBJECT></OBJECTS>";
}
// The arguments run parent then child, while the request carries the child object first.
// rawAttributes must be complete elements, such as the one vrFind builds, because it becomes the
// whole content of LINK1.
QByteArray vrLine(const QByteArray& parent, const QByteArray& child, const QByteArray& rawAttributes) {
    return "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>" + child +
           "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>" + parent +
           "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\">" + rawAttributes +
           "</LINK1></OBJECTS>";
}
QByteArray vrFind(const QByteArray& value) { return "<CHILD_LINKS.FIND_NO>" + value + "</CHILD_LINKS.FIND_NO>"; }

// Each test compares what the server holds with what it held before; state() supplies both sides
// of that comparison.
class ValueRules : public ServerSuite {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case is judged against data
    // left behind by an earlier test.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    // Reads back the records the cases write to, flattened to one string per row, so two calls can
    // be compared with a plain equality. It covers the two items, their lines, the density of MT-1
    // and the durations of EO-2. A case that writes to some other record needs that record added
    // here, or its refusal would pass without anything having been looked at.
    static QStringList state() {
        QStringList out;
        // The order of the fields and the single blank between them are relied on at the end of
        // the test, where whole strings are looked up.
        for (const char* key : {"P-1700", "P-1960"})
            for (const QStringList& row : adminRows("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "ITEM.DATE_EFF_FROM"}, "ITEM.ITEM_KEY", key))
                out << row.join(QLatin1Char(' '));
        // A link row names the child but not the parent, so the parent key is put in front. The
        // line from P-1960 to P-1962 reads "P-1960 line ITEM.ITEM_KEY=P-1962
        // CHILD_LINKS.FIND_NO=20" and then the quantity.
        for (const char* key : {"P-1700", "P-1960"})
            for (const QStringList& row : replyRows(send(request(
                     sessionInfo(adminSession()), "SelkoQueryLinks",
                     "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}) +
                         inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, "A"}) +
                         "<LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>"))))
                out << QString::fromLatin1(key) + QStringLiteral(" line ") + row.join(QLatin1Char(' '));
        for (const QStringList& row : adminRows("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.DENSITY"}, "MATERIAL.MATERIAL_ID", "MT-1"))
            out << row.join(QLatin1Char(' '));
        // The query is by EO_ID alone, so a change that landed on another step of EO-2 would show
        // as well.
        for (const QStringList& row : adminRows("EO_ROUTE_STEP", {"EO_ROUTE_STEP.STEP_ID", "EO_ROUTE_STEP.MAX_DURATION"},
                                                "EO_ROUTE_STEP.EO_ID", "EO-2"))
            out << row.join(QLatin1Char(' '));
        return out;
    }
};

// The cases run in sequence on one load of the data set, and the accepted ones change it for those
// that follow. Moving an accepted case alters what later refusals must preserve, and the strings
// checked after the loop depend on which accepted value came last.
TEST_F(ValueRules, AValueIsStoredAsSentOrRefused) {
    // A date to keep: the cases below must not change or erase it.
    ASSERT_EQ(resultOf(send(asAnna("UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "01/01/2025")))), "OK");
    const QString badValue = QStringLiteral("E-000006-REQ-BAD_VALUE");
    const QString malformed = QStringLiteral("E-000001-REQ-MALFORMED");
    struct Case {
        const char* name;
        const char* method;
        QByteArray objects;
        QString code;        // empty: done
        QString inMessage;   // a piece of the description
        // True where the request cannot be read as XML at all: the refusal then answers the
        // request as a whole and holds no MethodResponses block. A bad value in readable XML is
        // answered inside that block.
        bool envelope = false;
    };
    // Deliberately left open at the quantity; the lambda below adds the value and the closing
    // tags. The line is addressed by parent, child and find number 20, and the child is given
    // without a revision.
    const QByteArray updateLine = "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1962</ITEM.ITEM_KEY></CHILD_OBJECT>"
                                  "<PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1960</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
                                  "</PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>20</CHILD_LINKS.FIND_NO>"
                                  "<CHILD_LINKS.QUANTITY>";
    auto quantity = [&](const QByteArray& value) { return updateLine + value + "</CHILD_LINKS.QUANTITY></LINK1></OBJECTS>"; };
    auto duration = [](const QByteArray& value) {
        return "<OBJECTS><IN_OBJECT ID=\"EO_ROUTE_STEP\"><EO_ROUTE_STEP.EO_ID>EO-2</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>R-ECO"
               "</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>10</EO_ROUTE_STEP.STEP_ID><EO_ROUTE_STEP.MAX_DURATION>" +
               value + "</EO_ROUTE_STEP.MAX_DURATION></IN_OBJECT></OBJECTS>";
    };
    // An empty code marks a value that must be accepted. U+FFFF is a code point that XML 1.0
    // excludes, so it is a bad value, while 0x110000 is one past the last code point, 0x10FFFF,
    // and makes the request malformed. The DeleteObj case guards against a key ending at U+0000:
    // read that way it would be P-1700, and the wrong item would be deleted. 1e999 has the form of
    // a decimal but exceeds the largest double, about 1.8e308, whereas 2.5E1 shows that an
    // exponent as such is allowed.
    const QList<Case> cases = {
        {"a reference to U+0000", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit&#0;tail"), badValue, "(U+0000)"},
        {"a hexadecimal reference to U+0000", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit&#x0;"), badValue, "(U+0000)"},
        {"a key cut short", "DeleteObj",
         "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1700&#0;-not-this-one</ITEM.ITEM_KEY><ITEM.REVISION>A"
         "</ITEM.REVISION></IN_OBJECT></OBJECTS>",
         badValue, "the element ITEM.ITEM_KEY holds a character XML 1.0 does not allow (U+0000)"},
        {"a reference to U+FFFF", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit&#xFFFF;"), badValue, "(U+FFFF)"},
        {"a reference beyond Unicode", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit&#x110000;"), malformed,
         "the character reference \"&#x110000;\" names no Unicode character", true},
        {"an undeclared entity", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit&nbsp;set"), malformed,
         "the entity \"&nbsp;\" is not declared", true},
        {"an element inside a value", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "<b>Kit</b>"), badValue,
         "the element ITEM.ITEM_NAME holds elements inside its value"},
        {"text and an element inside a value", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit <b>set</b>"), badValue,
         "holds elements inside its value"},
        {"markup escaped is text", "UpdateObj", vrItemUpdate("P-1700", "ITEM_NAME", "Kit &lt;b&gt; &amp; set"), {}, {}},
        {"a quantity nan", "UpdateLinkWithoutConnection", quantity("nan"), badValue, "is not a number"},
        {"a quantity inf", "UpdateLinkWithoutConnection", quantity("inf"), badValue, "is not a number"},
        {"a quantity -inf", "UpdateLinkWithoutConnection", quantity("-inf"), badValue, "is not a number"},
        {"a quantity beyond a double", "UpdateLinkWithoutConnection", quantity("1e999"), badValue, "is not a number"},
        {"a hexadecimal quantity", "UpdateLinkWithoutConnection", quantity("0x10"), badValue, "is not a number"},
        {"a quantity with an exponent", "UpdateLinkWithoutConnection", quantity("2.5E1"), {}, {}},
        {"a density inf", "UpdateObj",
         "<OBJECTS><IN_OBJECT ID=\"MATERIAL\"><MATERIAL.MATERIAL_ID>MT-1</MATERIAL.MATERIAL_ID><MATERIAL.REVISION>A"
         "</MATERIAL.REVISION><MATERIAL.DENSITY>inf</MATERIAL.DENSITY></IN_OBJECT></OBJECTS>",
         badValue, "is not a number"},
        {"a duration nan", "WFSetStepAttributes", duration("nan"), badValue, "is not a number"},
        {"a duration", "WFSetStepAttributes", duration("3"), {}, {}},
        {"a negative find number", "CreateLink", vrLine("P-1700", "P-1600", vrFind("-10")), badValue, "is not a find number"},
        {"a find number with a fraction", "CreateLink", vrLine("P-1700", "P-1600", vrFind("10.5")), badValue, "is not a find number"},
        {"a find number with a sign", "CreateLink", vrLine("P-1700", "P-1600", vrFind("+10")), badValue, "is not a find number"},
        {"a find number nan", "CreateLink", vrLine("P-1700", "P-1600", vrFind("nan")), badValue, "is not a find number"},
        {"a find number", "CreateLink", vrLine("P-1700", "P-1600", vrFind("10")), {}, {}},
        {"a year before our era", "UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "01/01/-001"), badValue, "is not a date"},
        {"signed month and day", "UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "+1/+1/2025"), badValue, "is not a date"},
        {"the year 0", "UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "01/01/0000"), badValue, "is not a date"},
        {"a five-digit year", "UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "01/01/20250"), badValue, "is not a date"},
        {"a day of the year 9999", "UpdateObj", vrItemUpdate("P-1700", "DATE_EFF_FROM", "12/30/9999"), {}, {}},
    };
    for (const Case& c : cases) {
        // Taken anew for every case, since an accepted case before this one may have changed the
        // data on purpose.
        const QStringList before = state();
        const QByteArray reply = send(asAnna(c.method, c.objects));
        // An accepted case is judged here by its reply only and skips the refusal checks; the
        // stored name, date and quantity are looked up after the loop.
        if (c.code.isEmpty()) {
            EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
            continue;
        }
        // These checks are not fatal, so one wrong case does not hide the rest, and c.name in the
        // output tells which row of the table it was.
        EXPECT_EQ(resultOf(reply), "ERROR") << c.name;
        EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
        EXPECT_TRUE(replyText(reply, "Description").contains(c.inMessage)) << c.name << ": " << reply.toStdString();
        EXPECT_EQ(reply.contains("<MethodResponses>"), !c.envelope) << c.name;
        EXPECT_EQ(state(), before) << c.name;
    }
    const QStringList after = state();
    // The name was sent as "Kit &lt;b&gt; &amp; set" and is held as the text it stands for. The
    // date is that of the last accepted case, which replaced the 01/01/2025 set at the start.
    EXPECT_TRUE(after.contains("ITEM.ITEM_KEY=P-1700 ITEM.ITEM_NAME=Kit <b> & set ITEM.DATE_EFF_FROM=12/30/9999"))
        << after.join('\n').toStdString();
    // The quantity keeps the spelling it was sent with: 2.5E1 is not rewritten as 25.
    EXPECT_TRUE(after.contains("P-1960 line ITEM.ITEM_KEY=P-1962 CHILD_LINKS.FIND_NO=20 CHILD_LINKS.QUANTITY=2.5E1"))
        << after.join('\n').toStdString();
}

// A carrier whose body holds such a value is refused whole: none of its methods runs.
TEST_F(ValueRules, ARefusedValueInACarrierRefusesTheCarrier) {
    // Only the first method holds a bad value. The second would be acceptable alone, so an
    // unchanged name on P-1960 shows that the carrier was refused before either method ran.
    const QByteArray body = "<Method><Name>UpdateObj</Name><MethodID>1</MethodID>" +
                            vrItemUpdate("P-1700", "ITEM_NAME", "Kit&#0;") +
                            "</Method><Method><Name>UpdateObj</Name><MethodID>2</MethodID>" +
                            vrItemUpdate("P-1960", "ITEM_NAME", "Skid") + "</Method>";
    // The body travels as escaped text, so the outer request is well formed and the reference to
    // U+0000 only comes to light when RequestBody is itself read as XML.
    const QByteArray reply = send(asAnna("MultiMethodsRequest", QByteArray(),
                                         "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>"));
    EXPECT_EQ(resultOf(reply), "ERROR") << reply.toStdString();
    // One response stands for the whole carrier; separate answers for the two methods would make
    // the count two.
    EXPECT_EQ(reply.count("<MethodResponse>"), 1) << reply.toStdString();
    EXPECT_TRUE(reply.contains("the element ITEM.ITEM_NAME holds a character XML 1.0 does not allow (U+0000)"))
        << reply.toStdString();
    // value(0) yields an empty list when there is no row, so a vanished item fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(adminRows("ITEM", {"ITEM.ITEM_NAME"}, "ITEM.ITEM_KEY", "P-1700").value(0), QStringList{"ITEM.ITEM_NAME=Gasket kit"});
    EXPECT_EQ(adminRows("ITEM", {"ITEM.ITEM_NAME"}, "ITEM.ITEM_KEY", "P-1960").value(0),
              QStringList{"ITEM.ITEM_NAME=Pump skid, integrity sample"});
}

}  // namespace
