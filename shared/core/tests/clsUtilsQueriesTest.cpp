// The objects fragments of the query requests.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "xml/Xml.h"

using namespace clsutilstest;

namespace {

// Checks the builders that write the OBJECTS fragment of a query: usually the fields to return,
// then the queried object with its links or an element holding its keys, then numbered conditions.
// Parallel lists supply the conditions, so entry i of the fields belongs to entry i of the values.
// The field list depends on the metadata component, which the fixture's base deals with and two
// tests take away. An error raised in an inner method collects one label per level, and the
// expected messages spell out that chain. This constant is the field list for the single field
// ITEM.STATUS, shared by the exact comparisons.
const QString kStatusField =
    QStringLiteral("<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS>");

// The base is MetaDataFixture and not the plain test class because the builders that list select
// fields fail when the metadata component cannot be created.
class clsUtilsQueriesTest : public MetaDataFixture {
protected:
    clsUtils utils;
};

TEST_F(clsUtilsQueriesTest, QueryByKeysTurnsKeysIntoConditions) {
    // Key 0 with value 0 becomes CONDITION0 and key 1 with value 1 becomes CONDITION1, both
    // compared with EQU. The first Relation is empty because nothing precedes it; the later one is
    // AND.
    EXPECT_EQ(utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable({"ITEM.STATUS"}), list({"ITEM.STATUS", "ITEM.REVISION"}),
                                                list({"RELEASED", "A"}), "", false),
              "<OBJECTS>" + kStatusField +
                  "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>"
                  "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object>"
                  "<Field>ITEM.STATUS</Field><Condition>EQU</Condition><Value>RELEASED</Value></CONDITION0>"
                  "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link></Link><Object>ITEM</Object>"
                  "<Field>ITEM.REVISION</Field><Condition>EQU</Condition><Value>A</Value></CONDITION1></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, QueryByKeysThroughALink) {
    // A link name adds a Link element to the header and fills the Link of the condition, while
    // Object stays ITEM even for a field of the link. The second key is empty, so it is skipped
    // together with its value "x" and no CONDITION1 is written.
    EXPECT_EQ(utils.getObjectsXmlForQueryByKeys("ITEM", "all", list({"CHILD_LINKS.FIND_NO", ""}), list({"20", "x"}),
                                                "CHILD_LINKS", false),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"></SELECT_FIELDS>"
              "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object><Link>CHILD_LINKS</Link></QUERIEID_OBJECTS_LINKS>"
              "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link>CHILD_LINKS</Link><Object>ITEM</Object>"
              "<Field>CHILD_LINKS.FIND_NO</Field><Condition>EQU</Condition><Value>20</Value></CONDITION0></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, QueryByKeysPassesItsVirtualFlag) {
    // The two calls differ only in the last argument, so the HAS_CHILDREN field can come only from
    // the flag. With it set, the field stands last in the list, directly after ITEM.STATUS.
    const QString plain = utils.getObjectsXmlForQueryByKeys("ITEM", "ALL", list({"ITEM.ITEM_KEY"}), list({"P"}), "", false);
    const QString withVirtual =
        utils.getObjectsXmlForQueryByKeys("ITEM", "ALL", list({"ITEM.ITEM_KEY"}), list({"P"}), "", true);
    EXPECT_FALSE(plain.contains("<ITEM.HAS_CHILDREN>"));
    EXPECT_TRUE(withVirtual.contains("<ITEM.STATUS></ITEM.STATUS><ITEM.HAS_CHILDREN></ITEM.HAS_CHILDREN></SELECT_FIELDS>"));
}

TEST_F(clsUtilsQueriesTest, KeyValueReachesTheServerEscapedOnce) {
    const QString value = QStringLiteral("R&D <\"x\">");
    const QString xml = utils.getObjectsXmlForQueryByKeys("ITEM", "ALL", list({"ITEM.ITEM_KEY"}), list({value}), "", false);
    // A second escaping would show as &amp;amp; here. The parse below confirms the same from the
    // reader's side, since a single parse must give back the original value.
    EXPECT_TRUE(xml.contains("<Value>R&amp;D &lt;&quot;x&quot;&gt;</Value>")) << xml.toStdString();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(xml));
    EXPECT_EQ(doc.selectSingleNode("/OBJECTS/CONDITION0/Value").text(), value);
}

TEST_F(clsUtilsQueriesTest, QueryByKeysFailures) {
    // Keys that are no array are rejected by the builder itself, so the message has one label. In
    // the next case the second key has no value, which is noticed in getCategoryConditionsXml, and
    // the message therefore carries the label of both methods.
    expectError([&] { utils.getObjectsXmlForQueryByKeys("ITEM", "ALL", "ITEM.ITEM_KEY", list({"P"}), "", false); },
                zyl::err::TypeMismatch, "error in clsUtils:getObjectsXmlForQueryByKeys :" + kMismatch);
    expectError([&] { utils.getObjectsXmlForQueryByKeys("ITEM", "ALL", list({"ITEM.A", "ITEM.B"}), list({"1"}), "", false); },
                zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForQueryByKeys :error in clsUtils:getCategoryConditionsXml :" +
                    kSubscript);
}

TEST_F(clsUtilsQueriesTest, EveryQueryBuilderFailsWithoutTheMetadataComponent) {
    // The component must be gone before any builder runs, because each call below is expected to
    // fail while it writes its field list.
    removeMetaDataComponent();
    // The text starts with a colon because the loop puts the builder's name and a blank in front
    // of it. The spelling getSeletedFieldsXml is part of the message and has to match the method.
    const QString chain = ":error in clsUtils:getSeletedFieldsXml :ActiveX component can't create object";
    const QVariant fields = fieldTable({"ITEM.STATUS"});
    const QVariant keys = list({"ITEM.ITEM_KEY"});
    const QVariant values = list({"P-1000"});
    // The builders take different arguments, so each call is wrapped in a lambda without
    // parameters. The lambdas refer to the local lists by reference, which is fine because the
    // table is used up before those go out of scope.
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"getObjectsXmlForQueryByKeys", [&] { utils.getObjectsXmlForQueryByKeys("ITEM", fields, keys, values, "", false); }},
        {"getObjectsXmlForQueryHistory", [&] { utils.getObjectsXmlForQueryHistory("ITEM", fields, keys, values); }},
        {"getObjectsXmlForRequestWithCondition",
         [&] { utils.getObjectsXmlForRequestWithCondition("ITEM", fields, keys, values, "L", keys, values); }},
        {"getObjectsXmlForRequestWithSimpleCondition",
         [&] { utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", fields, keys, values, "L", keys, values); }},
        {"getObjectsXmlForQueryByConditions",
         [&] { utils.getObjectsXmlForQueryByConditions("ITEM", fields, keys, values, keys, keys, keys, QVariant()); }},
        {"getObjectsXmlByKeys", [&] { utils.getObjectsXmlByKeys("ITEM", fields, keys, values, "IN_OBJECT"); }},
        {"getObjectsXmlForQueryLinksByKeys", [&] { utils.getObjectsXmlForQueryLinksByKeys("ITEM", fields, keys, values, "L"); }},
    };
    for (const auto& c : cases)
        expectError(c.call, zyl::err::CannotCreateObject, QStringLiteral("error in clsUtils:") + c.name + " " + chain);
}

TEST_F(clsUtilsQueriesTest, QueryByConditionsDeclaresEachLinkOnce) {
    // Link elements in the header are numbered by the position where a link first occurs, not by a
    // running count. A at positions 0 and 1 and B at 2 give Link0 and Link2, with no Link1.
    const QVariant links = list({"A", "A", "B"});
    // For the field LINK_EXISTANCE the same word also takes the place of ITEM in the Object
    // element, and the value stays empty. The spelling is what the method compares, so it must not
    // be changed on one side only.
    const QString xml = utils.getObjectsXmlForQueryByConditions(
        "ITEM", fieldTable({"ITEM.STATUS"}), list({"A.X", "LINK_EXISTANCE", "B.Y"}), list({"1", "", "2"}), links,
        list({"EQU", "EQU", "EQU"}), list({"", "AND", "AND"}), QVariant());
    EXPECT_EQ(xml,
              "<OBJECTS>" + kStatusField +
                  "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object><Link0>A</Link0><Link2>B</Link2></QUERIEID_OBJECTS_LINKS>"
                  "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link>A</Link><Object>ITEM</Object>"
                  "<Field>A.X</Field><Condition>EQU</Condition><Value>1</Value></CONDITION0>"
                  "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link>A</Link>"
                  "<Object>LINK_EXISTANCE</Object><Field>LINK_EXISTANCE</Field><Condition>EQU</Condition><Value></Value>"
                  "</CONDITION1>"
                  "<CONDITION2 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Link>B</Link><Object>ITEM</Object>"
                  "<Field>B.Y</Field><Condition>EQU</Condition><Value>2</Value></CONDITION2></OBJECTS>");
    EXPECT_EQ(links, list({"A", "A", "B"}));  // the caller's list is not changed
}

TEST_F(clsUtilsQueriesTest, QueryByConditionsWithoutConditions) {
    // These lists are empty but still arrays, which is accepted: the fragment ends after the
    // header, with no link and no condition. A list that is not set at all is an error, as the
    // next test shows.
    const QVariant none = list({});
    EXPECT_EQ(utils.getObjectsXmlForQueryByConditions("STORTREE", fieldTable({"STORTREE.STORAGE_ID", "STORTREE.STORAGE_NAME"}),
                                                      none, none, none, none, none, QVariant()),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><STORTREE.STORAGE_ID></STORTREE.STORAGE_ID>"
              "<STORTREE.STORAGE_NAME></STORTREE.STORAGE_NAME></SELECT_FIELDS>"
              "<QUERIEID_OBJECTS_LINKS><Object>STORTREE</Object></QUERIEID_OBJECTS_LINKS></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, QueryByConditionsNeedsEveryListButCategories) {
    const QVariant none = list({});
    const QVariant lists[5] = {none, none, none, none, none};
    for (int missing = 0; missing < 5; ++missing) {
        // Each round starts from a new copy of the five empty lists and unsets just one, so a
        // failure points to that position and not to one cleared in an earlier round.
        QVariant l[5] = {lists[0], lists[1], lists[2], lists[3], lists[4]};
        l[missing] = QVariant();
        expectError([&] { utils.getObjectsXmlForQueryByConditions("ITEM", "all", l[0], l[1], l[2], l[3], l[4], "C"); },
                    zyl::err::TypeMismatch, "error in clsUtils:getObjectsXmlForQueryByConditions :" + kMismatch);
    }
}

TEST_F(clsUtilsQueriesTest, RequestWithCondition) {
    // The keys of the object go into IN_OBJECT as elements, whereas the last two lists become
    // conditions on the link. Condition numbers start at 0 although the link element is called
    // LINK1.
    const QVariant result = utils.getObjectsXmlForRequestWithCondition(
        "ITEM", fieldTable({"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}), list({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
        list({"P-1100", "B"}), "CHILD_LINKS", list({"CHILD_LINKS.FIND_NO"}), list({"20"}));
    // The method returns a variant, and toString would also convert other types. Checking the type
    // first makes sure that it really holds a string.
    EXPECT_EQ(result.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(result.toString(),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><CHILD_LINKS.FIND_NO></CHILD_LINKS.FIND_NO>"
              "<CHILD_LINKS.QUANTITY></CHILD_LINKS.QUANTITY></SELECT_FIELDS>"
              "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION>"
              "</IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"></LINK1>"
              "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link>CHILD_LINKS</Link><Object>ITEM</Object>"
              "<Field>CHILD_LINKS.FIND_NO</Field><Condition>EQU</Condition><Value>20</Value></CONDITION0></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, RequestWithSimpleCondition) {
    const QString fragment =
        utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", "all", list({"ITEM.ITEM_KEY"}), list({"P-1100"}),
                                                         "CHILD_LINKS", list({"CHILD_LINKS.FIND_NO", "ITEM.STATUS"}),
                                                         list({"20", "R"}))
            .toString();
    // Only the tail is compared, since the conditions are what differs here. A field of
    // CHILD_LINKS gets a Link element, but ITEM.STATUS belongs to the object itself and its
    // condition has no Link element at all, not even an empty one.
    EXPECT_TRUE(fragment.endsWith(
        "<LINK1 ID=\"CHILD_LINKS\"></LINK1>"
        "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link>CHILD_LINKS</Link><Object>ITEM</Object>"
        "<Field>CHILD_LINKS.FIND_NO</Field><Condition>EQU</Condition><Value>20</Value></CONDITION0>"
        "<CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Object>ITEM</Object>"
        "<Field>ITEM.STATUS</Field><Condition>EQU</Condition><Value>R</Value></CONDITION1></OBJECTS>"))
        << fragment.toStdString();
    expectError(
        [&] {
            // The unset keys are accepted, so the error comes from the empty condition field. This
            // builder does not skip such an entry as the query by keys does; it fails in
            // getConditionsXml and the message names both methods.
            utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", "all", QVariant(), QVariant(), "L", list({""}),
                                                             list({"x"}));
        },
        zyl::err::SubscriptOutOfRange,
        "error in clsUtils:getObjectsXmlForRequestWithSimpleCondition :error in clsUtils:getConditionsXml :" +
            kSubscript);
    // Both builders reject conditions given as plain text before any inner method adds its label,
    // so the messages differ only in the method name.
    for (const char* name : {"getObjectsXmlForRequestWithCondition", "getObjectsXmlForRequestWithSimpleCondition"}) {
        expectError(
            [&] {
                // The name is a const char pointer, and comparing two of those with == would
                // compare addresses. The QByteArray makes it a comparison of the text.
                if (QByteArray(name) == "getObjectsXmlForRequestWithCondition")
                    utils.getObjectsXmlForRequestWithCondition("ITEM", "all", QVariant(), QVariant(), "L", "F", "x");
                else
                    utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", "all", QVariant(), QVariant(), "L", "F", "x");
            },
            zyl::err::TypeMismatch, QStringLiteral("error in clsUtils:") + name + " :" + kMismatch);
    }
}

TEST_F(clsUtilsQueriesTest, HistoryByKeysAndLinks) {
    const QVariant keys = list({"FILE.FILE_ID", "FILE.REVISION"});
    const QVariant values = list({"F-1", "1"});
    const QString sf = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><DOC.DOC_KEY></DOC.DOC_KEY></SELECT_FIELDS>";
    const QString keyElements = "<FILE.FILE_ID>F-1</FILE.FILE_ID><FILE.REVISION>1</FILE.REVISION>";
    // The three builders write the same field list and key elements and differ around them: the
    // history query always uses IN_OBJECT here, getObjectsXmlByKeys takes the element name from
    // its last argument, and the links query adds a LINK1 element after the object.
    EXPECT_EQ(utils.getObjectsXmlForQueryHistory("FILE", fieldTable({"DOC.DOC_KEY"}), keys, values),
              "<OBJECTS>" + sf + "<IN_OBJECT ID=\"FILE\" TYPE=\"\">" + keyElements + "</IN_OBJECT></OBJECTS>");
    EXPECT_EQ(utils.getObjectsXmlByKeys("FILE", fieldTable({"DOC.DOC_KEY"}), keys, values, "PARENT_OBJECT"),
              "<OBJECTS>" + sf + "<PARENT_OBJECT ID=\"FILE\" TYPE=\"\">" + keyElements + "</PARENT_OBJECT></OBJECTS>");
    EXPECT_EQ(utils.getObjectsXmlForQueryLinksByKeys("FILE", fieldTable({"DOC.DOC_KEY"}), keys, values, "RELATED_DOCS"),
              "<OBJECTS>" + sf + "<IN_OBJECT ID=\"FILE\" TYPE=\"\">" + keyElements +
                  "</IN_OBJECT><LINK1 ID=\"RELATED_DOCS\"></LINK1></OBJECTS>");
    // Keys that are not arrays give an object element without keys.
    EXPECT_EQ(utils.getObjectsXmlForQueryHistory("FILE", "all", QVariant(), QVariant()),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"></SELECT_FIELDS>"
              "<IN_OBJECT ID=\"FILE\" TYPE=\"\"></IN_OBJECT></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, ObjectWithAttributeTableEscapesEveryValue) {
    // Row 0 the attribute names, row 1 their values, one column per attribute.
    const QVariant attributes = table({{"ITEM.ITEM_NAME", "ITEM.UNIT"}, {"Bolt <M6> & nut", "PCS"}});
    // The key elements come first and the attributes follow in column order, inside the element
    // named by the last argument. Column 1 holds ITEM.UNIT over PCS and becomes one element with
    // that name and value. No SELECT_FIELDS part is written.
    EXPECT_EQ(utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({"ITEM.ITEM_KEY"}), list({"R&D"}), attributes,
                                                    "IN_OBJECT1"),
              "<OBJECTS><IN_OBJECT1 ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>R&amp;D</ITEM.ITEM_KEY>"
              "<ITEM.ITEM_NAME>Bolt &lt;M6&gt; &amp; nut</ITEM.ITEM_NAME><ITEM.UNIT>PCS</ITEM.UNIT></IN_OBJECT1></OBJECTS>");
    // No metadata component is needed.
    removeMetaDataComponent();
    // With an empty key list no value is looked up, so the values may be unset, and the element
    // holds just the attributes.
    EXPECT_EQ(utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({}), QVariant(), table({{"A"}, {"1"}}), "E"),
              "<OBJECTS><E ID=\"ITEM\" TYPE=\"\"><A>1</A></E></OBJECTS>");
}

TEST_F(clsUtilsQueriesTest, ObjectWithAttributeTableFailures) {
    const QString label = "error in clsUtils:getObjByKeysValuesAndArrayAsXml :";
    const QVariant attributes = table({{"A"}, {"1"}});
    // Unset keys are an error in this method, although the history query accepts them and writes
    // an element without keys.
    expectError([&] { utils.getObjByKeysValuesAndArrayAsXml("ITEM", QVariant(), QVariant(), attributes, "E"); },
                zyl::err::TypeMismatch, label + kMismatch);
    expectError([&] { utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({"K"}), list({"v"}), "A=1", "E"); },
                zyl::err::TypeMismatch, label + kMismatch);
    // The table has the row of names but no row 1 to take the values from.
    expectError([&] { utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({"K"}), list({"v"}), table({{"A"}}), "E"); },
                zyl::err::SubscriptOutOfRange, label + kSubscript);
    // A plain list of a name and a value is an array, but it lacks the second dimension, so the
    // result is a subscript error and not a type mismatch.
    expectError([&] { utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({"K"}), list({"v"}), list({"A", "1"}), "E"); },
                zyl::err::SubscriptOutOfRange, label + kSubscript);
    // The attribute table is complete in this case; the error comes from key L, which has no value
    // at its position.
    expectError([&] { utils.getObjByKeysValuesAndArrayAsXml("ITEM", list({"K", "L"}), list({"v"}), attributes, "E"); },
                zyl::err::SubscriptOutOfRange, label + kSubscript);
}

}  // namespace
