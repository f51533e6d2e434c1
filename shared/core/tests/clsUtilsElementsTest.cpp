// The element builders: key elements, keyed object element, selected fields,
// queried objects, pruning of link lists.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "xml/Xml.h"

using namespace clsutilstest;

namespace {


// Each test gets a new object of this class, so a test starts with its own utils. The tests
// compare exact text, including attribute order and open-and-close tags for empty elements. The
// field lists expected for "ALL" come from metadata that the base class provides, not from this
// class, so a change there shows up as failures here.
class clsUtilsElementsTest : public MetaDataFixture {
protected:
    clsUtils utils;
};

// Keys and values are paired by position. An argument that is not an array gives an empty text
// rather than an error, on either side. Surplus values are dropped, and an Empty value still
// writes its element, so the number of elements follows the keys.
TEST_F(clsUtilsElementsTest, KeysXml) {
    const QVariant keys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const struct {
        const char* name;
        QVariant keys, values;
        QString expected;
    } cases[] = {
        {"two keys", keys, list({"P-1000", "A"}),
         "<ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"},
        {"values not an array", keys, QVariant(), ""},
        {"values a text", keys, "P-1000", ""},
        {"keys not an array", QVariant(), list({"P-1000"}), ""},
        {"no keys", list({}), list({}), ""},
        {"numbers and empty", keys, list({12, QVariant()}), "<ITEM.ITEM_KEY>12</ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"},
        {"extra values ignored", list({"K"}), list({"1", "2"}), "<K>1</K>"},
        // The value is escaped, the key name is written as given.
        {"markup in value", list({"A.KEY"}), list({"R&D <\"x\">"}), "<A.KEY>R&amp;D &lt;&quot;x&quot;&gt;</A.KEY>"},
    };
    for (const auto& c : cases) EXPECT_EQ(utils.getKeysXml(c.keys, c.values), c.expected) << c.name;
    // A key name that is no XML name cannot be escaped: refused, rather than written as
    // "<A&B.KEY>", which is not XML.
    expectError([&] { utils.getKeysXml(list({"A&B.KEY"}), list({"1"})); }, zyl::err::XmlFailure,
                "error in clsUtils:getKeysXml :\"A&B.KEY\" is not a valid element name");
}

// The value already holds the five characters of an ampersand entity. The builder must escape that
// ampersand again, so that parsing gives the entity back as plain text. A builder that left
// existing entities alone would return a bare ampersand here.
TEST_F(clsUtilsElementsTest, KeyValueReachesTheServerAsTheSameText) {
    const QString value = QStringLiteral("R&D <\"x\"> 'q' &amp;");
    zyl::XmlDocument doc;
    // The fragment is wrapped in R because a document needs a single root. The load is asserted,
    // as the query below means nothing on a document that did not parse.
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<R>") + utils.getKeysXml(list({"ITEM.ITEM_KEY"}), list({value})) +
                            QStringLiteral("</R>")));
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/R/ITEM.ITEM_KEY")).text(), value);
}

// Surplus values are ignored, but a key without a value is an error: B has no partner at index 1.
TEST_F(clsUtilsElementsTest, KeysXmlFailures) {
    expectError([&] { utils.getKeysXml(list({"A", "B"}), list({"1"})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getKeysXml :" + kSubscript);
    // The second argument of list is the lower bound. Both arrays have one entry, at index 1, yet
    // the call fails: getKeysXml does not adapt to the lower bound as getQueriedObjectsXml does
    // below.
    expectError([&] { utils.getKeysXml(list({"A"}, 1), list({"1"}, 1)); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getKeysXml :" + kSubscript);
}

TEST_F(clsUtilsElementsTest, ListsBeyondSixteenBitCounters) {
    // No 16-bit limit on the number of entries.
    QVariantList keys, values;
    // 40000 is above 32767, the largest signed 16-bit number, so such a counter would overflow
    // before the end. The last value, 39999, shows that the tail is written and stays in order.
    for (int i = 0; i < 40000; ++i) {
        keys << QStringLiteral("K");
        values << i;
    }
    const QString xml = utils.getKeysXml(zyl::vbArray(zyl::VbArray::fromList(keys)),
                                         zyl::vbArray(zyl::VbArray::fromList(values)));
    EXPECT_EQ(xml.count(QStringLiteral("<K>")), 40000);
    EXPECT_TRUE(xml.endsWith(QStringLiteral("<K>39999</K>")));
}

TEST_F(clsUtilsElementsTest, ObjByKeysAsXml) {
    EXPECT_EQ(utils.getObjByKeysAsXml("ITEM", QVariant(), QVariant(), "PARENT_OBJECT", ""),
              "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"></PARENT_OBJECT>");
    EXPECT_EQ(utils.getObjByKeysAsXml("ITEM", list({"ITEM.ITEM_KEY"}), list({"a<b"}), "IN_OBJECT", "IN_OBJECTS"),
              "<IN_OBJECT ID=\"ITEM\" TYPE=\"IN_OBJECTS\"><ITEM.ITEM_KEY>a&lt;b</ITEM.ITEM_KEY></IN_OBJECT>");
    // Each builder puts its own prefix before the error it passes on, so the outer name comes
    // first and the inner one second. The text of the nested message therefore depends on which
    // builder calls which.
    expectError([&] { utils.getObjByKeysAsXml("ITEM", list({"A", "B"}), list({"1"}), "IN_OBJECT", ""); },
                zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjByKeysAsXml :error in clsUtils:getKeysXml :" + kSubscript);
}

// The fields become empty elements inside one wrapper. A table supplies the names itself, while
// the exact text "ALL" takes them from the metadata of the type, with the virtual field added at
// the end on request. Other plain texts, even a valid field name, select nothing.
TEST_F(clsUtilsElementsTest, SelectedFields) {
    const QString empty = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"></SELECT_FIELDS>";
    const struct {
        const char* name;
        QVariant fields;
        bool includeVirtual;
        QString expected;
    } cases[] = {
        {"field table", fieldTable({"ITEM.STATUS", "ITEM.REVISION"}), false,
         "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.STATUS></ITEM.STATUS><ITEM.REVISION></ITEM.REVISION>"
         "</SELECT_FIELDS>"},
        {"one-column table", table({{"ITEM.STATUS"}}), false,
         "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS>"},
        {"ALL", "ALL", false,
         "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
         "<ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS>"},
        {"ALL with virtual", "ALL", true,
         "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
         "<ITEM.STATUS></ITEM.STATUS><ITEM.HAS_CHILDREN></ITEM.HAS_CHILDREN></SELECT_FIELDS>"},
        {"all in lower case asks nothing", "all", true, empty},
        {"Empty", QVariant(), false, empty},
        {"one field as text", "ITEM.STATUS", false, empty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils.getSeletedFieldsXml(c.fields, "ITEM", c.includeVirtual), c.expected) << c.name;
    // A type unknown to the metadata gives the bare wrapper, not an error.
    EXPECT_EQ(utils.getSeletedFieldsXml("ALL", "NO_SUCH_TYPE", false), empty);
}

TEST_F(clsUtilsElementsTest, SelectedFieldsFailures) {
    // A plain list has one dimension and the builder reads a table, so this fails, whereas Empty
    // or a text is accepted and selects nothing.
    expectError([&] { utils.getSeletedFieldsXml(list({"ITEM.STATUS"}), "ITEM", false); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getSeletedFieldsXml :" + kSubscript);
    // The component is created on every call, also when a field table needs none.
    removeMetaDataComponent();
    expectError([&] { utils.getSeletedFieldsXml(fieldTable({"ITEM.STATUS"}), "ITEM", false); },
                zyl::err::CannotCreateObject,
                "error in clsUtils:getSeletedFieldsXml :ActiveX component can't create object");
}

// The number in a link element is the index in the array, not a running count: A, empty, B gives
// Link0 and Link2. A single text has no index and gives Link without a number.
TEST_F(clsUtilsElementsTest, QueriedObjects) {
    const QString open = "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object>";
    const QString close = "</QUERIEID_OBJECTS_LINKS>";
    const struct {
        const char* name;
        QVariant links;
        QString inner;
    } cases[] = {
        {"middle entry only", list({QVariant(), "RELATED_DOCS", ""}), "<Link1>RELATED_DOCS</Link1>"},
        {"numbers keep gaps", list({"A", "", "B"}), "<Link0>A</Link0><Link2>B</Link2>"},
        {"read from the lower bound", list({"A", "B"}, 1), "<Link1>A</Link1><Link2>B</Link2>"},
        {"empty text", "", ""},
        {"Empty", QVariant(), ""},
        {"single text", "RELATED_DOCS", "<Link>RELATED_DOCS</Link>"},
    };
    for (const auto& c : cases) EXPECT_EQ(utils.getQueriedObjectsXml("ITEM", c.links), open + c.inner + close) << c.name;
}

// Entries are blanked, not taken out, so links stay aligned with their condition fields. Existence
// checks go first: for A, A, A with the check at index 0, the first A is blanked, the second then
// counts as the first occurrence and stays, and the third is blanked. Removing repeats first would
// leave nothing.
TEST_F(clsUtilsElementsTest, RemoveExtendedLinks) {
    const struct {
        const char* name;
        QVariant links, conditionFields, expected;
    } cases[] = {
        {"existence and repeats", list({"A", "B", "A", "C"}), list({"X", "LINK_EXISTANCE", "Y", "Z"}),
         list({"A", "", "", "C"})},
        {"first remaining occurrence stays", list({"A", "A", "A"}), list({"LINK_EXISTANCE", "X", "Y"}),
         list({"", "A", ""})},
        {"case-sensitive", list({"A", "a", "A"}), list({"X", "Y", "Z"}), list({"A", "a", ""})},
        {"empty entries stay empty", list({QVariant(), "A", QVariant()}), list({"X", "Y", "Z"}),
         list({QVariant(), "A", QVariant()})},
        {"bounds of links", list({"A", "A"}, 1), list({"X", "Y"}, 1), list({"A", ""}, 1)},
        {"not an array", "A", QVariant(), "A"},
    };
    for (const auto& c : cases) {
        // The method changes its argument in place, so it works on a copy of the constant table
        // row.
        QVariant links = c.links;
        utils.RemoveExtendedLinks(links, c.conditionFields);
        EXPECT_EQ(links, c.expected) << c.name;
    }
    // The second link has no condition field at index 1, which is an error rather than a link left
    // as it is.
    QVariant links = list({"A", "B"});
    expectError([&] { utils.RemoveExtendedLinks(links, list({"X"})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:RemoveExtendedLinks :" + kSubscript);
}

}  // namespace
