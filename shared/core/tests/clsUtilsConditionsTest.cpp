// The condition fragments of the simple and the category builder.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

using namespace clsutilstest;

namespace {

// Checks the XML condition text that clsUtils builds from parallel arrays of fields, values,
// links, operators and relations, where one index across the arrays describes one condition. Most
// tests feed the same arrays to getConditionsXml and getCategoryConditionsXml, so that the places
// where the two part are pinned side by side. Expected results are mostly complete literals, which
// makes tag order, empty tags and the numbers in the CONDITION tags part of what is checked.
// Failing input is expected to raise an error whose text names the builder that raised it.
class clsUtilsConditionsTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture object for each test, so nothing a test does to this
    // instance reaches the next one.
    clsUtils utils;
};

TEST_F(clsUtilsConditionsTest, TwoConditionsWithAndWithoutLinkElements) {
    const QVariant fields = list({"ITEM.STATUS", "ITEM.REVISION"});
    const QVariant values = list({"RELEASED", "A"});
    // Empty links show one difference between the builders: the category builder still writes an
    // empty Link tag, the simple one leaves the tag out.
    const QVariant links = list({"", ""});
    const QVariant operators = list({"EQU", "EQU"});
    // A relation is written inside the condition of its own index, so "AND" at index 1 lands in
    // CONDITION1 and joins it to the one before. The first condition has nothing to join and keeps
    // an empty Relation tag.
    const QVariant relations = list({"", "AND"});
    EXPECT_EQ(utils.getCategoryConditionsXml("ITEM", fields, values, links, operators, relations),
              "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object>"
              "<Field>ITEM.STATUS</Field><Condition>EQU</Condition><Value>RELEASED</Value></CONDITION0>"
              "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link></Link><Object>ITEM</Object>"
              "<Field>ITEM.REVISION</Field><Condition>EQU</Condition><Value>A</Value></CONDITION1>");
    EXPECT_EQ(utils.getConditionsXml("ITEM", fields, values, links, operators, relations),
              "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Object>ITEM</Object>"
              "<Field>ITEM.STATUS</Field><Condition>EQU</Condition><Value>RELEASED</Value></CONDITION0>"
              "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Object>ITEM</Object>"
              "<Field>ITEM.REVISION</Field><Condition>EQU</Condition><Value>A</Value></CONDITION1>");
}

TEST_F(clsUtilsConditionsTest, FieldsNotAnArrayGiveNothing) {
    for (const QVariant& fields : {QVariant(), QVariant("ITEM.STATUS")}) {
        // The other arguments are unusable too: 5 stands where the links array belongs and "x"
        // where the operators belong. An empty text instead of a type mismatch shows that the
        // fields are tested before the rest is needed; the Failures test has the opposite case,
        // good fields with bad companions.
        EXPECT_EQ(utils.getConditionsXml("ITEM", fields, QVariant(), 5, "x", QVariant()), "");
        EXPECT_EQ(utils.getCategoryConditionsXml("ITEM", fields, QVariant(), 5, "x", QVariant(), list({"C"})), "");
    }
}

// Rows 0 and 4 are brackets: no field, relations "(" and ")".
struct BracketRows {
    // The five arrays are read by the same index and must keep the same length. Adding a row to
    // one of them means adding it to the others, or the builder runs past the end of the shorter
    // one.
    QVariant fields = list({"", "REFERENCE_DESIGNATION.PARENT_ITEM", "REFERENCE_DESIGNATION.PARENT_REVISION",
                            "REFERENCE_DESIGNATION.DESIGNATION_KEY", ""});
    QVariant values = list({"", "P-1100", "A", "*M*", ""});
    QVariant links = list({"", "", "", "", ""});
    QVariant operators = list({"", "EQU", "EQU", "EQU", ""});
    // Row 1 has an empty relation because it follows the opening bracket directly; rows 2 and 3
    // are joined with "AND".
    QVariant relations = list({"(", "", "AND", "AND", ")"});
};

TEST_F(clsUtilsConditionsTest, BracketRowsSkippedWithoutCategoriesKeepingTheNumbers) {
    const BracketRows rows;
    // The number in the tag is the array index, not a running count of written conditions. With
    // rows 0 and 4 dropped, the text runs from CONDITION1 to CONDITION3, and both brackets are
    // lost.
    const QString expected =
        "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>REFERENCE_DESIGNATION</Object>"
        "<Field>REFERENCE_DESIGNATION.PARENT_ITEM</Field><Condition>EQU</Condition><Value>P-1100</Value></CONDITION1>"
        "<CONDITION2 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link></Link>"
        "<Object>REFERENCE_DESIGNATION</Object><Field>REFERENCE_DESIGNATION.PARENT_REVISION</Field>"
        "<Condition>EQU</Condition><Value>A</Value></CONDITION2>"
        "<CONDITION3 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link></Link>"
        "<Object>REFERENCE_DESIGNATION</Object><Field>REFERENCE_DESIGNATION.DESIGNATION_KEY</Field>"
        "<Condition>EQU</Condition><Value>*M*</Value></CONDITION3>";
    // Categories absent, Empty or a single text: all "not an array".
    for (const QVariant& categories : {zyl::vbMissing(), QVariant(), QVariant("")}) {
        EXPECT_EQ(utils.getCategoryConditionsXml("REFERENCE_DESIGNATION", rows.fields, rows.values, rows.links,
                                                 rows.operators, rows.relations, categories),
                  expected);
    }
}

TEST_F(clsUtilsConditionsTest, BracketRowsWrittenWithCategoryArray) {
    const BracketRows rows;
    // The category array decides by its mere presence. Its five entries are empty, so the
    // conditions stay SIMPLE_CONDITION, yet the bracket rows are now written.
    const QString xml = utils.getCategoryConditionsXml("REFERENCE_DESIGNATION", rows.fields, rows.values, rows.links,
                                                       rows.operators, rows.relations, list({"", "", "", "", ""}));
    // The start of the CONDITION1 tag is included to prove that it follows CONDITION0 directly. A
    // bracket row has no field to take a prefix from, so its Object is the one passed in.
    EXPECT_TRUE(xml.startsWith(
        "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation>(</Relation><Link></Link><Object>REFERENCE_DESIGNATION"
        "</Object><Field></Field><Condition></Condition><Value></Value></CONDITION0><CONDITION1 "))
        << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(
        "<CONDITION4 TYPE=\"SIMPLE_CONDITION\"><Relation>)</Relation><Link></Link><Object>REFERENCE_DESIGNATION"
        "</Object><Field></Field><Condition></Condition><Value></Value></CONDITION4>"))
        << xml.toStdString();
    // The count is case-sensitive, so the inner Condition tags do not match, and closing tags do
    // not either because of their slash. Five hits are the opening tags 0 to 4.
    EXPECT_EQ(xml.count("<CONDITION"), 5);
}

TEST_F(clsUtilsConditionsTest, LinkAgainstTheFieldPrefix) {
    const QVariant one = list({"EQU"});
    const QVariant rel = list({""});
    // The rule behind the rows: the prefix is the field up to its first dot, or the whole field
    // without one. If the link equals the prefix, Object is the type passed in; otherwise it is
    // the prefix. For "A.B.C" with link "A.B" the prefix is "A", the link differs, and Object
    // becomes "A". The simple builder writes Link only in the equal case, the category builder in
    // both.
    const struct {
        const char* name;
        const char* field;
        const char* link;
        QString simple;    // Link, Object and Field of getConditionsXml
        QString category;  // of getCategoryConditionsXml
    } cases[] = {
        {"link is the prefix", "CHILD_LINKS.FIND_NO", "CHILD_LINKS",
         "<Link>CHILD_LINKS</Link><Object>ITEM</Object><Field>CHILD_LINKS.FIND_NO</Field>",
         "<Link>CHILD_LINKS</Link><Object>ITEM</Object><Field>CHILD_LINKS.FIND_NO</Field>"},
        {"link differs", "CHILD_LINKS.FIND_NO", "OTHER", "<Object>CHILD_LINKS</Object><Field>CHILD_LINKS.FIND_NO</Field>",
         "<Link>OTHER</Link><Object>CHILD_LINKS</Object><Field>CHILD_LINKS.FIND_NO</Field>"},
        {"no link", "ITEM.STATUS", "", "<Object>ITEM</Object><Field>ITEM.STATUS</Field>",
         "<Link></Link><Object>ITEM</Object><Field>ITEM.STATUS</Field>"},
        {"prefix up to the first dot", "A.B.C", "A.B", "<Object>A</Object><Field>A.B.C</Field>",
         "<Link>A.B</Link><Object>A</Object><Field>A.B.C</Field>"},
        {"field without a dot", "STATUS", "STATUS", "<Link>STATUS</Link><Object>ITEM</Object><Field>STATUS</Field>",
         "<Link>STATUS</Link><Object>ITEM</Object><Field>STATUS</Field>"},
    };
    // Head and tail are the same for both builders, so the table needs to hold only the part
    // between them.
    const QString head = "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation>";
    const QString tail = "<Condition>EQU</Condition><Value>1</Value></CONDITION0>";
    for (const auto& c : cases) {
        const QVariant fields = list({c.field});
        const QVariant links = list({c.link});
        EXPECT_EQ(utils.getConditionsXml("ITEM", fields, list({"1"}), links, one, rel), head + c.simple + tail) << c.name;
        EXPECT_EQ(utils.getCategoryConditionsXml("ITEM", fields, list({"1"}), links, one, rel), head + c.category + tail)
            << c.name;
    }
}

TEST_F(clsUtilsConditionsTest, CategoryCondition) {
    // The condition type is chosen row by row. "FASTENER" turns row 0 into a CATEGORY_CONDITION
    // with a Category tag between Condition and Value, while the empty category of row 1 leaves a
    // SIMPLE_CONDITION without that tag.
    EXPECT_EQ(utils.getCategoryConditionsXml("ITEM", list({"ITEM.DIAMETER", "ITEM.STATUS"}), list({"M6", "RELEASED"}),
                                             list({"", "X"}), list({"EQU", "EQU"}), list({"", "AND"}),
                                             list({"FASTENER", ""})),
              "<CONDITION0 TYPE=\"CATEGORY_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object>"
              "<Field>ITEM.DIAMETER</Field><Condition>EQU</Condition><Category>FASTENER</Category><Value>M6</Value>"
              "</CONDITION0><CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link>X</Link>"
              "<Object>ITEM</Object><Field>ITEM.STATUS</Field><Condition>EQU</Condition><Value>RELEASED</Value>"
              "</CONDITION1>");
}

// Every text of a condition is escaped, the value as the link, field, operator and
// category: a condition run is XML whatever its texts hold.
TEST_F(clsUtilsConditionsTest, EveryTextIsEscaped) {
    const QString xml = utils.getCategoryConditionsXml("ITEM", list({"ITEM.A&B"}), list({"R&D <\"x\">"}), list({"L<1"}),
                                                       list({"LIKE&"}), list({"("}), list({"C&D"}));
    EXPECT_EQ(xml, "<CONDITION0 TYPE=\"CATEGORY_CONDITION\"><Relation>(</Relation><Link>L&lt;1</Link>"
                   "<Object>ITEM</Object><Field>ITEM.A&amp;B</Field><Condition>LIKE&amp;</Condition>"
                   "<Category>C&amp;D</Category><Value>R&amp;D &lt;&quot;x&quot;&gt;</Value></CONDITION0>");
    EXPECT_TRUE(utils.getConditionsXml("ITEM", list({"ITEM.A"}), list({"a<b&c"}), list({""}), list({"EQU"}), list({""}))
                    .contains("<Value>a&lt;b&amp;c</Value>"));
}

TEST_F(clsUtilsConditionsTest, Failures) {
    // Two fields are needed so that a one-element companion array serves the first row and runs
    // out at the second.
    const QVariant f = list({"ITEM.A", "ITEM.B"});
    const QVariant two = list({"x", "y"});
    const QString mismatch = "Type mismatch";
    const QString subscript = "Subscript out of range";
    const struct {
        const char* name;
        QVariant values, links, operators, relations;
        qint32 number;
        QString description;
    } cases[] = {
        {"values not an array", QVariant(), two, two, two, zyl::err::TypeMismatch, mismatch},
        {"links not an array", two, "", two, two, zyl::err::TypeMismatch, mismatch},
        {"operators not an array", two, two, QVariant(), two, zyl::err::TypeMismatch, mismatch},
        {"relations not an array", two, two, two, "AND", zyl::err::TypeMismatch, mismatch},
        {"values shorter", list({"x"}), two, two, two, zyl::err::SubscriptOutOfRange, subscript},
        {"relations shorter", two, two, two, list({""}), zyl::err::SubscriptOutOfRange, subscript},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder keeps the error number and puts its own name in front of the description, so
        // the two calls differ only in the method named in the text.
        expectError([&] { utils.getConditionsXml("ITEM", f, c.values, c.links, c.operators, c.relations); }, c.number,
                    "error in clsUtils:getConditionsXml :" + c.description);
        expectError([&] { utils.getCategoryConditionsXml("ITEM", f, c.values, c.links, c.operators, c.relations); },
                    c.number, "error in clsUtils:getCategoryConditionsXml :" + c.description);
    }
    // A categories array shorter than the fields fails too.
    expectError([&] { utils.getCategoryConditionsXml("ITEM", f, two, two, two, two, list({""})); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getCategoryConditionsXml :" + subscript);
    // The simple builder has no prefix for an empty field.
    expectError([&] { utils.getConditionsXml("ITEM", list({""}), list({""}), list({""}), list({""}), list({"("})); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getConditionsXml :" + subscript);
}

}  // namespace
