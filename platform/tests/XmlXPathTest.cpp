// XPath selection as the program writes its expressions.
#include "xml/Xml.h"

#include <gtest/gtest.h>
#include "TestSupport.h"

using zyltest::u;

using namespace zyl;

namespace {


// The line breaks and indentation matter: they put blank text between the elements, which the node
// counts in the tests must not include. Names with dots and prefixes must work in paths as they
// stand.
const char* kSample =
    "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\""
    " xmlns:z=\"#RowsetSchema\">\n"
    "  <OBJ ID=\"ITEM\">\n"
    "    <ATTRS>\n"
    "      <ATTR ID=\"ITEM.ITEM_KEY\" UI_FLAGS=\"100000001000\"/>\n"
    "      <ATTR ID=\"ITEM.REVISION\" UI_FLAGS=\"000000000000\"/>\n"
    "      <ATTR ID=\"ITEM.ITEM_NAME\" UI_FLAGS=\"000000001001\"/>\n"
    "    </ATTRS>\n"
    "    <LINKS><LINK_DEF ID=\"BOM\"/><LINK_DEF ID=\"DOC\"/></LINKS>\n"
    "  </OBJ>\n"
    "  <rs:data>\n"
    "    <z:row ITEM.ITEM_KEY=\"A-1\" ITEM.REVISION=\"A\"/>\n"
    "    <z:row ITEM.ITEM_KEY=\"A-2\" ITEM.REVISION=\"B\"/>\n"
    "  </rs:data>\n"
    "</xml>\n";

// Each selected node as "name=text".
QStringList described(const XmlNodeList& list) {
    QStringList out;
    // An attribute gives its value as text, an element without content gives nothing after the
    // sign, as in "LINK_DEF=".
    for (const XmlNode n : list) out << n.nodeName() + QLatin1Char('=') + n.text();
    return out;
}

}  // namespace

TEST(XmlXPathTest, ExpressionsAsTheProgramWritesThem) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u(kSample)));
    // XPath counts characters from 1: substring(@UI_FLAGS,9,1) of "100000001000" is "1", so
    // ITEM.ITEM_KEY matches, while position 12 is "1" only for ITEM.ITEM_NAME. Results come in
    // document order, so the union lists the ATTR before the LINK_DEF although the expression
    // names them the other way round.
    const struct {
        const char* xpath;
        QStringList expected;
    } cases[] = {
        {"//ATTR[substring (@UI_FLAGS,9,1)='1']/@ID", {u("ID=ITEM.ITEM_KEY"), u("ID=ITEM.ITEM_NAME")}},
        {"//OBJ[@ID = 'ITEM']/ATTRS/ATTR[@ID='ITEM.ITEM_NAME' and substring (@UI_FLAGS , 12 , 1) = '1']/@ID",
         {u("ID=ITEM.ITEM_NAME")}},
        {"//LINK_DEF [@ID='DOC']", {u("LINK_DEF=")}},
        {"//OBJ[@ID='ITEM']/LINKS/LINK_DEF [@ID='BOM']/@ID", {u("ID=BOM")}},
        {"//rs:data/z:row/@ITEM.ITEM_KEY", {u("ITEM.ITEM_KEY=A-1"), u("ITEM.ITEM_KEY=A-2")}},
        {"//xml/rs:data/z:row[@ITEM.REVISION='B']/@ITEM.ITEM_KEY", {u("ITEM.ITEM_KEY=A-2")}},
        {"//LINK_DEF[@ID='DOC'] | //ATTR[@ID='ITEM.REVISION']/@ID", {u("ID=ITEM.REVISION"), u("LINK_DEF=")}},
        {"//ATTR[@ID='NONE']", {}},
        {"//nothing/at/all", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(described(doc.selectNodes(u(c.xpath))), c.expected) << c.xpath;
        // The single selection must agree with the list: a null node exactly when the list is
        // empty, otherwise the list's first entry.
        const XmlNode first = doc.selectSingleNode(u(c.xpath));
        EXPECT_EQ(first.isNull(), c.expected.isEmpty()) << c.xpath;
        if (!first.isNull()) {
            EXPECT_EQ(first.nodeName() + QLatin1Char('=') + first.text(), c.expected.first());
        }
    }
    EXPECT_EQ(doc.selectNodes(u("//rs:data/z:row")).length(), 2);
    EXPECT_EQ(doc.selectSingleNode(u("//ATTR[substring (@UI_FLAGS,9,1)='1']/@ID")).nodeType(), XmlNode::Attribute);
}

TEST(XmlXPathTest, RelativePathsFromAContextNode) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u(kSample)));
    const XmlNode data = doc.selectSingleNode(u("//rs:data"));
    EXPECT_EQ(data.baseName(), u("data"));
    EXPECT_EQ(data.selectNodes(u("z:row")).length(), 2);
    // Only the two rows count; the blank text around them does not appear as children.
    EXPECT_EQ(data.childNodes().length(), 2);
    EXPECT_EQ(data.selectSingleNode(u("z:row/@ITEM.REVISION")).text(), u("A"));
    EXPECT_EQ(doc.selectNodes(u("z:row")).length(), 0);  // not children of the document
    const XmlNode id = doc.selectSingleNode(u("//LINK_DEF/@ID"));
    // The parent step from an attribute leads to the element that carries it, although an
    // attribute is not among that element's children.
    EXPECT_EQ(id.selectSingleNode(u("..")).nodeName(), u("LINK_DEF"));
    const XmlNode attrs = doc.selectSingleNode(u("//ATTRS"));
    EXPECT_EQ(attrs.selectSingleNode(u("ATTR [@ID='ITEM.REVISION']")).getAttribute(u("UI_FLAGS")), u("000000000000"));
}

TEST(XmlXPathTest, ExpressionsThatAreNotNodeSelectionsRaiseAClearError) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(u(kSample)));
    // Two kinds of failure are mixed here: expressions that do not compile, among them the empty
    // one and the unbound variable $v, and sound ones such as count(//ATTR) that yield a number or
    // a string instead of nodes. Both must raise the same error number.
    const char* bad[] = {"//ATTR[", "//ATTR[@ID='x'", "", "//@", "count(//ATTR)", "concat('a','b')", "$v", "//a::b"};
    for (const char* xpath : bad) {
        try {
            doc.selectNodes(u(xpath));
            ADD_FAILURE() << "no error for " << xpath;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), err::XmlFailure);
            // The message has to quote the expression as given; for the empty one that is a bare
            // pair of quotes.
            EXPECT_TRUE(e.description().contains(QLatin1Char('"') + u(xpath) + QLatin1Char('"')))
                << e.description().toStdString();
        }
        EXPECT_THROW(doc.selectSingleNode(u(xpath)), VbError) << xpath;
    }
}
