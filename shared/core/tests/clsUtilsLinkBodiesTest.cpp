// Parameters fragments that carry an inner request body as text.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "Collection.h"
#include "xml/Xml.h"

using namespace clsutilstest;

namespace {


// Checks the fragments whose RequestBody element carries a complete inner XML body as escaped
// text. Each successful call is parsed once through bodyOf, which gives back the inner body for
// comparison, and two tests parse that body a second time to read single values. An attribute
// value is therefore escaped twice on its way into the fragment and must survive two parses
// unchanged. The failing calls are compared by error number and exact message.
class clsUtilsLinkBodiesTest : public ::testing::Test {
protected:
    // The body as the server reads it: the text of RequestBody.
    static QString bodyOf(const QString& params) {
        zyl::XmlDocument doc;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a fragment that does
        // not parse is reported here and the function still goes on to read from it.
        EXPECT_TRUE(doc.loadXML(params)) << params.toStdString();
        return doc.selectSingleNode("/PARAMS/RequestBody").text();
    }
    clsUtils utils;
};

TEST_F(clsUtilsLinkBodiesTest, SetLinksWithoutLinkAttributes) {
    QString params;
    // An empty collection still yields one IN_LINK element, closed at once and without ATTRS, so
    // the link name reaches the request even when there is nothing to set on it.
    utils.getSetLinksRequestParams("ITEM", list({"ITEM.ITEM_KEY", "ITEM.REVISION"}), list({"P-1000", "A"}),
                                   "RELATED_KEYWORD", zyl::Collection(), params);
    EXPECT_EQ(params, "<PARAMS><RequestBody>&lt;Name&gt;SelkoSetLinks&lt;/Name&gt; &lt;IN_OBJECT id=&quot;ITEM&quot;&gt;"
                      "&lt;ATTRS&gt;&lt;ATTR id=&quot;ITEM.ITEM_KEY&quot; value=&quot;P-1000&quot;/&gt;&lt;ATTR "
                      "id=&quot;ITEM.REVISION&quot; value=&quot;A&quot;/&gt;&lt;/ATTRS&gt;&lt;/IN_OBJECT&gt;"
                      "&lt;IN_LINK id=&quot;RELATED_KEYWORD&quot;/&gt;</RequestBody></PARAMS>");
    EXPECT_EQ(bodyOf(params), "<Name>SelkoSetLinks</Name> <IN_OBJECT id=\"ITEM\"><ATTRS><ATTR id=\"ITEM.ITEM_KEY\" "
                              "value=\"P-1000\"/><ATTR id=\"ITEM.REVISION\" value=\"A\"/></ATTRS></IN_OBJECT>"
                              "<IN_LINK id=\"RELATED_KEYWORD\"/>");
}

TEST_F(clsUtilsLinkBodiesTest, SetLinksWithTwoMembersAndValuesThatNeedEscaping) {
    zyl::Collection links;
    // Each member of the collection becomes an IN_LINK of its own with the same id, and each row
    // of its table is one name and value pair. Two members with one and two rows give two links
    // with one and two ATTR elements.
    links.Add(table({{"RELATED_KEYWORD.KEYWORD", "PUMP"}}));
    links.Add(table({{"RELATED_KEYWORD.KEYWORD", kNasty}, {"RELATED_KEYWORD.NOTE", "n"}}));
    QString params;
    utils.getSetLinksRequestParams("ITEM", list({"ITEM.ITEM_KEY"}), list({kNasty}), "RELATED_KEYWORD", links, params);
    const QString body = bodyOf(params);
    // The body has been unescaped once, so its values still show one level of escaping: the & of
    // R&D is &amp; here and was &amp;amp; in params.
    EXPECT_EQ(body, "<Name>SelkoSetLinks</Name> <IN_OBJECT id=\"ITEM\"><ATTRS><ATTR id=\"ITEM.ITEM_KEY\" "
                    "value=\"R&amp;D &lt;&quot;x&quot;&gt; &apos;q&apos;\"/></ATTRS></IN_OBJECT>"
                    "<IN_LINK id=\"RELATED_KEYWORD\"><ATTRS><ATTR id=\"RELATED_KEYWORD.KEYWORD\" value=\"PUMP\"/></ATTRS>"
                    "</IN_LINK><IN_LINK id=\"RELATED_KEYWORD\"><ATTRS><ATTR id=\"RELATED_KEYWORD.KEYWORD\" "
                    "value=\"R&amp;D &lt;&quot;x&quot;&gt; &apos;q&apos;\"/><ATTR id=\"RELATED_KEYWORD.NOTE\" "
                    "value=\"n\"/></ATTRS></IN_LINK>");
    // The server parses the body it unescaped and reads every value as given.
    zyl::XmlDocument inner;
    // The body has four elements at its top level and so is not a well-formed document by itself.
    // The B element serves only as a root for this parse.
    ASSERT_TRUE(inner.loadXML("<B>" + body + "</B>"));
    EXPECT_EQ(inner.selectSingleNode("/B/IN_OBJECT/ATTRS/ATTR/@value").text(), kNasty);
    EXPECT_EQ(inner.selectNodes("/B/IN_LINK").length(), 2);
    // XPath counts from 1, so IN_LINK[2] is the second member, and the first ATTR in it is KEYWORD
    // rather than NOTE.
    EXPECT_EQ(inner.selectSingleNode("/B/IN_LINK[2]/ATTRS/ATTR/@value").text(), kNasty);
}

TEST_F(clsUtilsLinkBodiesTest, SetLinksTrapsNothingAndKeepsParams) {
    zyl::Collection notATable;
    notATable.Add("text");
    // Each row breaks one input: ids given as text, a second id without a value, and a collection
    // member that is plain text.
    const struct {
        const char* name;
        QVariant ids, values;
        zyl::Collection links;
        qint32 number;
    } cases[] = {
        {"ids not an array", "ITEM.ITEM_KEY", list({"P"}), zyl::Collection(), zyl::err::TypeMismatch},
        {"values too short", list({"A", "B"}), list({"1"}), zyl::Collection(), zyl::err::SubscriptOutOfRange},
        {"member not a table", list({"A"}), list({"1"}), notATable, zyl::err::TypeMismatch},
    };
    for (const auto& c : cases) {
        // The preset text shows that a failing call leaves the output argument alone. The expected
        // message is the bare description, without the "error in clsUtils" label that the category
        // methods add.
        QString params = "before";
        expectError([&] { utils.getSetLinksRequestParams("ITEM", c.ids, c.values, "L", c.links, params); }, c.number,
                    zyl::vbErrorDescription(c.number));
        EXPECT_EQ(params, "before") << c.name;
    }
}

TEST_F(clsUtilsLinkBodiesTest, CategoryBodies) {
    const QVariant ids = list({"FASTENER.THREAD", "FASTENER.NOTE"});
    const QVariant values = list({"M8", kNasty});
    // These bodies close ATTR with a blank before the slash, unlike the link bodies above. The
    // comparison is by text, so that blank counts.
    const QString body = "<FASTENER id=\"F&amp;1\"><ATTRS><ATTR id=\"FASTENER.THREAD\" value=\"M8\" />"
                         "<ATTR id=\"FASTENER.NOTE\" value=\"R&amp;D &lt;&quot;x&quot;&gt; &apos;q&apos;\" />"
                         "</ATTRS></FASTENER>";
    EXPECT_EQ(bodyOf(utils.getInCategoryParamsXML("F&1", ids, values, "FASTENER")), body);
    EXPECT_EQ(bodyOf(utils.getLoadCatInstancesParamsXml("F&1", ids, values, "FASTENER", "")), body);
    EXPECT_EQ(utils.getLoadCatInstancesParamsXml("F&1", ids, values, "FASTENER", ""),
              utils.getInCategoryParamsXML("F&1", ids, values, "FASTENER"));
    // The last argument follows the closing FASTENER tag as markup and is not escaped within the
    // body, so Order arrives as an element.
    EXPECT_EQ(bodyOf(utils.getLoadCatInstancesParamsXml("F1", QVariant(), QVariant(), "FASTENER", "<Order>1</Order>")),
              "<FASTENER id=\"F1\"><ATTRS></ATTRS></FASTENER><Order>1</Order>");
    // Not both arrays: an empty ATTRS.
    EXPECT_EQ(bodyOf(utils.getInCategoryParamsXML("F1", ids, "M8", "FASTENER")),
              "<FASTENER id=\"F1\"><ATTRS></ATTRS></FASTENER>");

    zyl::XmlDocument inner;
    ASSERT_TRUE(inner.loadXML(bodyOf(utils.getInCategoryParamsXML("F&1", ids, values, "FASTENER"))));
    EXPECT_EQ(inner.selectSingleNode("/FASTENER/@id").text(), "F&1");
    // THREAD is the first ATTR, so the note has to be selected by its id.
    EXPECT_EQ(inner.selectSingleNode("//ATTR[@id='FASTENER.NOTE']/@value").text(), kNasty);

    // Two arrays of unequal length raise an error instead of giving an empty ATTRS, and each
    // method puts its own name in the label although both build the same text.
    expectError([&] { utils.getInCategoryParamsXML("F1", ids, list({"M8"}), "FASTENER"); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getInCategoryParamsXML :Subscript out of range");
    expectError([&] { utils.getLoadCatInstancesParamsXml("F1", ids, list({"M8"}), "FASTENER", ""); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getLoadCatInstancesParamsXml :Subscript out of range");
}

}  // namespace
