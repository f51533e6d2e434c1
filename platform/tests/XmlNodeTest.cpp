// XmlNode, XmlNodeList, XmlNamedNodeMap: the DOM operations callers use.
#include "xml/Xml.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using zyltest::u;

using namespace zyl;

namespace {


// Builds a document from a text the test expects to be well formed. It uses EXPECT because the
// ASSERT macros need a function that returns void, so after a bad text the test goes on with an
// empty document.
XmlDocument parsed(const char* text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXML(u(text))) << doc.parseError().toStdString();
    return doc;
}

}  // namespace

TEST(XmlNodeTest, TypesNamesAndTextsOfEveryKindOfNode) {
    const XmlDocument doc = parsed(
        "<?xml version=\"1.0\"?><r:ROOT xmlns:r=\"urn:x\" r:ID=\"7\"><!--c--><?pi go?>"
        "<A>t</A><B><![CDATA[cd]]></B></r:ROOT>");
    // The base name drops the prefix, so r:ROOT gives ROOT, and it is empty for nodes without a
    // name of their own. The root's text joins t and cd, leaving out the comment and the
    // processing instruction. The r prefix works in the paths without being registered first.
    const struct {
        const char* xpath;
        int type;
        const char* name;
        const char* base;
        const char* text;
    } cases[] = {
        {"/r:ROOT", XmlNode::Element, "r:ROOT", "ROOT", "tcd"},
        {"/r:ROOT/@r:ID", XmlNode::Attribute, "r:ID", "ID", "7"},
        {"//A/text()", XmlNode::Text, "#text", "", "t"},
        {"//B/text()", XmlNode::CData, "#cdata-section", "", "cd"},
        {"//comment()", XmlNode::Comment, "#comment", "", "c"},
        {"//processing-instruction()", XmlNode::ProcessingInstruction, "pi", "pi", "go"},
        {"/", XmlNode::Document, "#document", "", "tcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xpath);
        const XmlNode n = doc.selectSingleNode(u(c.xpath));
        ASSERT_FALSE(n.isNull());
        EXPECT_EQ(n.nodeType(), c.type);
        EXPECT_EQ(n.nodeName(), u(c.name));
        EXPECT_EQ(n.baseName(), u(c.base));
        EXPECT_EQ(n.text(), u(c.text));
    }
    EXPECT_EQ(doc.nodeType(), XmlNode::Document);
    // The declaration is listed as a processing instruction among the children, yet the path
    // //processing-instruction() above finds pi first, so XPath does not select the declaration.
    EXPECT_EQ(doc.childNodes().item(0).nodeType(), XmlNode::ProcessingInstruction);  // the declaration
    EXPECT_EQ(doc.childNodes().item(0).nodeName(), u("xml"));
    // An element has no value of its own; the value belongs to the text node inside it.
    EXPECT_EQ(doc.selectSingleNode(u("//A")).nodeValue(), QString());
    EXPECT_EQ(doc.selectSingleNode(u("//A/text()")).nodeValue(), u("t"));
}

TEST(XmlNodeTest, FormattingBlanksAreNotChildrenButContentBlanksAre) {
    // Blanks beside other nodes, as around C, are formatting. Blanks that are the whole content of
    // an element, as in D and E, are data.
    const char* text = "<R>\n  <A>one</A>\n  <!-- note -->\n  <B> <C>two</C> </B>\n  <D> </D>\n  <E>\n</E>\n</R>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(u("blanks.xml"));
    zyltest::writeFile(path, text);
    XmlDocument fromFile;
    ASSERT_TRUE(fromFile.load(path));
    EXPECT_EQ(fromFile.xml(), u(text));  // a file keeps its blanks...

    // ...and the DOM view is the same for a file and for a text.
    for (const XmlDocument& doc : {fromFile, parsed(text)}) {
        const XmlNode r = doc.documentElement();
        const XmlNodeList children = r.childNodes();
        ASSERT_EQ(children.length(), 5);
        QStringList names;
        for (const XmlNode child : children) names << child.nodeName();
        EXPECT_EQ(names, (QStringList{u("A"), u("#comment"), u("B"), u("D"), u("E")}));
        // Made of one, two, the blank in D and the line break in E; the formatting blanks between
        // the elements add nothing.
        EXPECT_EQ(r.text(), u("onetwo \n"));
        EXPECT_EQ(doc.selectSingleNode(u("//B")).childNodes().length(), 1);
        EXPECT_EQ(doc.selectSingleNode(u("//D")).text(), u(" "));
        EXPECT_TRUE(doc.selectSingleNode(u("//D")).hasChildNodes());
        // An index past either end gives a null node instead of raising, so callers can probe with
        // isNull().
        EXPECT_TRUE(children.item(5).isNull());
        EXPECT_TRUE(children.item(-1).isNull());
    }
}

TEST(XmlNodeTest, SettingTextReplacesTheChildrenAndKeepsOldHandlesUsable) {
    XmlDocument doc = parsed("<R><A>old</A><B><C>c</C><D>d</D></B></R>");
    XmlNode a = doc.selectSingleNode(u("//A"));
    // The argument is plain text, not markup: <x> becomes characters and not an element, and it is
    // escaped when printed.
    a.setText(u("new & <x>"));
    EXPECT_EQ(a.text(), u("new & <x>"));
    EXPECT_EQ(a.xml(), u("<A>new &amp; &lt;x&gt;</A>"));

    XmlNode b = doc.selectSingleNode(u("//B"));
    const XmlNode c = doc.selectSingleNode(u("//C"));
    // Both element children give way to a single text node, so a later search no longer finds C.
    b.setText(u("flat"));
    EXPECT_EQ(b.childNodes().length(), 1);
    EXPECT_EQ(doc.selectNodes(u("//C")).length(), 0);
    EXPECT_EQ(c.text(), u("c"));  // the removed child is still a node
    EXPECT_TRUE(c.parentNode().isNull());

    // A null text leaves no text node behind at all, which is why the element prints in its short
    // form.
    b.setText(QString());
    EXPECT_EQ(b.xml(), u("<B/>"));
    EXPECT_FALSE(b.hasChildNodes());
    // A document cannot hold text directly, so setting it raises instead of replacing the root.
    EXPECT_THROW(doc.setText(u("x")), VbError);
}

TEST(XmlNodeTest, AttributesThroughTheMapAndTheElement) {
    XmlDocument doc = parsed("<R><E ID=\"1\" OLD=\"v\"/></R>");
    XmlNode e = doc.selectSingleNode(u("//E"));
    // The map is a view of the element and not a snapshot: changes made through it show in
    // e.xml(), and it reflects them in its own length.
    XmlNamedNodeMap attributes = e.attributes();
    ASSERT_FALSE(attributes.isNull());
    EXPECT_EQ(attributes.length(), 2);
    EXPECT_EQ(attributes.item(1).baseName(), u("OLD"));
    EXPECT_EQ(attributes.item(1).value(), u("v"));
    EXPECT_TRUE(attributes.item(2).isNull());
    EXPECT_TRUE(attributes.getNamedItem(u("NONE")).isNull());

    // A new attribute gets its value before it is added, as the UI-definition reader does.
    XmlNode created = e.ownerDocument().createAttribute(u("NEW_NAME"));
    // The value can be set while the attribute belongs to no element; setNamedItem then brings
    // name and value in together.
    created.setValue(attributes.getNamedItem(u("OLD")).text());
    const XmlNode added = attributes.setNamedItem(created);
    EXPECT_EQ(added.value(), u("v"));
    const XmlNode removed = attributes.removeNamedItem(u("OLD"));
    EXPECT_EQ(removed.value(), u("v"));
    // Removing a name that is not there gives a null node and does not raise.
    EXPECT_TRUE(attributes.removeNamedItem(u("OLD")).isNull());
    EXPECT_EQ(e.xml(), u("<E ID=\"1\" NEW_NAME=\"v\"/>"));

    // setNamedItem of a name the element has replaces the value.
    XmlNode id = doc.createAttribute(u("ID"));
    id.setValue(u("2"));
    EXPECT_TRUE(id.parentNode().isNull());
    EXPECT_EQ(id.selectNodes(u("..")).length(), 0);  // on no element
    // Even without an owner, a path can start from the attribute and find the attribute itself.
    EXPECT_EQ(id.selectSingleNode(u(".")), id);
    attributes.setNamedItem(id);
    EXPECT_EQ(e.getAttribute(u("ID")), u("2"));
    // Two at the start, three with NEW_NAME, two after OLD went. Replacing ID does not add a
    // second one.
    EXPECT_EQ(attributes.length(), 2);

    // Both kinds of quotes and a line break must come back unchanged, so the value may not be
    // altered on its way into the tree.
    e.setAttribute(u("X"), u("a\"b'c\n"));
    EXPECT_EQ(e.getAttributeNode(u("X")).value(), u("a\"b'c\n"));
    // A missing attribute reads as an empty text, the same as one with an empty value.
    // getAttributeNode tells the two apart by returning a null node.
    EXPECT_EQ(e.getAttribute(u("MISSING")), QString());
    EXPECT_TRUE(e.getAttributeNode(u("MISSING")).isNull());
    e.removeAttribute(u("X"));
    EXPECT_TRUE(e.getAttributeNode(u("X")).isNull());

    // Attributes are not children, and only elements have them.
    EXPECT_THROW(e.appendChild(doc.createAttribute(u("A"))), VbError);
    EXPECT_TRUE(doc.attributes().isNull());
    try {
        // Attribute nodes have no attributes, and asking for one raises the error for an
        // unsupported member instead of returning an empty text.
        doc.selectSingleNode(u("//E/@ID")).getAttribute(u("ID"));
        FAIL() << "getAttribute on an attribute must raise";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), err::MemberNotSupported);
    }
}

TEST(XmlNodeTest, DetachedNodeKeepsItsIdentityWhenAppended) {
    XmlDocument doc = parsed("<LOG><ENTRY ID=\"0\"/></LOG>");
    XmlNode entry = doc.createNode(XmlNode::Element, u("ENTRY"), QString());
    entry.setAttribute(u("ID"), u("1"));
    XmlNode detail = doc.createElement(u("DETAIL"));
    // The subtree is built before it joins the document, and the text is set after the append, to
    // show that the handle refers to the attached node.
    entry.appendChild(detail);
    detail.setText(u("first"));

    // Not in the tree yet: nothing selects it, it has no parent, it is not saved.
    EXPECT_EQ(doc.selectNodes(u("//ENTRY")).length(), 1);
    // The two are LOG and its first ENTRY; the detached ENTRY and DETAIL are not counted.
    EXPECT_EQ(doc.selectNodes(u("//*")).length(), 2);
    EXPECT_EQ(doc.getElementsByTagName(u("*")).length(), 2);
    EXPECT_TRUE(entry.parentNode().isNull());
    EXPECT_EQ(doc.xml(), u("<LOG><ENTRY ID=\"0\"/></LOG>\n"));
    // ...but it can be searched from itself.
    EXPECT_EQ(entry.selectSingleNode(u("DETAIL")), detail);
    // For a detached node, a path from the top starts at the root of its own subtree and does not
    // search the document.
    EXPECT_EQ(entry.selectNodes(u("//DETAIL")).length(), 1);

    const XmlNode appended = doc.documentElement().appendChild(entry);
    EXPECT_EQ(appended, entry);
    // These edits come after the append and go through the old handles. They must appear in the
    // document, which proves that the node was attached and not copied.
    entry.setAttribute(u("ID"), u("2"));
    detail.setText(u("second"));
    EXPECT_EQ(detail.parentNode(), entry);
    EXPECT_EQ(entry.parentNode(), doc.documentElement());
    EXPECT_EQ(doc.selectSingleNode(u("//ENTRY[DETAIL]/@ID")).text(), u("2"));
    EXPECT_EQ(doc.xml(), u("<LOG><ENTRY ID=\"0\"/><ENTRY ID=\"2\"><DETAIL>second</DETAIL></ENTRY></LOG>\n"));
    EXPECT_EQ(entry.ownerDocument(), doc);
}

TEST(XmlNodeTest, RemovedNodeStaysUsableAndCanBeInsertedAgain) {
    XmlDocument doc = parsed("<R><A>a</A><B>b</B><C>c</C></R>");
    XmlNode root = doc.documentElement();
    const XmlNode b = doc.selectSingleNode(u("//B"));
    EXPECT_EQ(root.removeChild(b), b);
    EXPECT_EQ(doc.selectNodes(u("//B")).length(), 0);
    EXPECT_EQ(doc.selectNodes(u("/R/*")).length(), 2);
    EXPECT_EQ(b.text(), u("b"));
    // A removed node has no parent, so taking it out a second time raises instead of being
    // ignored.
    EXPECT_THROW(root.removeChild(b), VbError);  // no longer a child

    root.insertBefore(b, doc.selectSingleNode(u("//A")));
    EXPECT_EQ(root.xml(), u("<R><B>b</B><A>a</A><C>c</C></R>"));
    // C is already the last child. It is taken out and appended again, so the order stays as it
    // was and no duplicate appears.
    root.insertBefore(doc.selectSingleNode(u("//C")), XmlNode());  // null reference: append
    EXPECT_EQ(root.xml(), u("<R><B>b</B><A>a</A><C>c</C></R>"));
    // Inserting a node that is already in the tree moves it: C leaves the end and lands before B.
    root.insertBefore(doc.selectSingleNode(u("//C")), b);
    EXPECT_EQ(root.xml(), u("<R><C>c</C><B>b</B><A>a</A></R>"));
}

TEST(XmlNodeTest, NodeFromAnotherDocumentIsCopiedAndLeavesItsTree) {
    XmlDocument target = parsed("<T/>");
    XmlDocument source = parsed("<S><X K=\"1\"><Y>y</Y></X></S>");
    const XmlNode x = source.selectSingleNode(u("//X"));
    // A node cannot change its document, so the target receives a copy and the original is taken
    // out of the source. Callers must go on with the returned node, because changes through x
    // would not reach the target.
    const XmlNode copy = target.documentElement().appendChild(x);
    EXPECT_NE(copy, x);
    EXPECT_EQ(copy.ownerDocument(), target);
    EXPECT_EQ(target.xml(), u("<T><X K=\"1\"><Y>y</Y></X></T>\n"));
    EXPECT_EQ(source.xml(), u("<S/>\n"));
    // The original still holds its content, though it now stands outside the tree it came from.
    EXPECT_EQ(x.text(), u("y"));
}

TEST(XmlNodeTest, InvalidTreeOperationsRaise) {
    XmlDocument doc = parsed("<R><A><B/></A>t</R>");
    XmlNode a = doc.selectSingleNode(u("//A"));
    XmlNode b = doc.selectSingleNode(u("//B"));
    XmlNode text = doc.selectSingleNode(u("/R/text()"));
    // This would make A its own ancestor and close the tree into a loop. The next line is the
    // shortest form of the same mistake.
    EXPECT_THROW(b.appendChild(a), VbError);  // into its own descendant
    EXPECT_THROW(a.appendChild(a), VbError);
    EXPECT_THROW(text.appendChild(doc.createElement(u("X"))), VbError);
    // The reference node is a child of R, so it gives no position within A.
    EXPECT_THROW(a.insertBefore(doc.createElement(u("X")), text), VbError);  // not a child of A
    EXPECT_THROW(a.appendChild(doc), VbError);
    // The names fail for being empty, holding a blank, starting with a digit or a hyphen, and
    // holding markup. The three ways to name a node must agree, or one of them could put a name
    // into the tree that cannot be read back.
    for (const char* name : {"", "a b", "1x", "-x", "x<y"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(doc.createNode(XmlNode::Element, u(name), QString()), VbError);
        EXPECT_THROW(doc.createAttribute(u(name)), VbError);
        EXPECT_THROW(a.setAttribute(u(name), u("v")), VbError);
    }
    // A dot is allowed inside a name, which names such as ITEM.ITEM_KEY depend on; the next line
    // adds an underscore start, a colon, a hyphen and an accented letter.
    EXPECT_NO_THROW(doc.createElement(u("ITEM.ITEM_KEY")));
    EXPECT_NO_THROW(doc.createElement(u("_x:y-z\u00e9")));
    // The name is fine here; it is the node type that createNode does not accept.
    EXPECT_THROW(doc.createNode(5, u("x"), QString()), VbError);
}

TEST(XmlNodeTest, NothingRaisesError91InsteadOfCrashing) {
    XmlDocument doc = parsed("<R/>");
    const XmlNode nothing = doc.selectSingleNode(u("//NONE"));
    ASSERT_TRUE(nothing.isNull());
    // A second null handle that is not const, needed for the calls that change a node.
    XmlNode target = nothing;
    // Covers a null node as the object of a call, as the argument of a call, and an empty
    // attribute map. In the last entry ownerDocument() itself succeeds with a null document, and
    // the call on that result raises.
    const std::function<void()> operations[] = {
        [&] { (void)nothing.nodeType(); },
        [&] { (void)nothing.nodeName(); },
        [&] { (void)nothing.baseName(); },
        [&] { (void)nothing.text(); },
        [&] { target.setText(u("x")); },
        [&] { (void)nothing.nodeValue(); },
        [&] { (void)nothing.xml(); },
        [&] { (void)nothing.parentNode(); },
        [&] { (void)nothing.ownerDocument(); },
        [&] { (void)nothing.childNodes(); },
        [&] { (void)nothing.hasChildNodes(); },
        [&] { (void)nothing.elementChildren(); },
        [&] { (void)nothing.attributes(); },
        [&] { (void)nothing.getAttribute(u("A")); },
        [&] { (void)nothing.getAttributeNode(u("A")); },
        [&] { target.setAttribute(u("A"), u("v")); },
        [&] { (void)nothing.selectNodes(u("*")); },
        [&] { (void)nothing.selectSingleNode(u("*")); },
        [&] { (void)nothing.getElementsByTagName(u("*")); },
        [&] { target.appendChild(doc.createElement(u("X"))); },
        [&] { doc.documentElement().appendChild(nothing); },
        [&] { doc.documentElement().removeChild(nothing); },
        [&] { (void)XmlNamedNodeMap().length(); },
        [&] { (void)XmlNamedNodeMap().getNamedItem(u("A")); },
        [&] { (void)nothing.ownerDocument(); },
        [&] { (void)doc.ownerDocument().documentElement(); },  // a document has no owner document
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        try {
            operations[i]();
            // Records the failure without leaving the loop, so one run lists all the operations
            // that did not raise.
            ADD_FAILURE() << "operation " << i << " did not raise";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), err::ObjectVariableNotSet) << "operation " << i;
        }
    }
    // A default list is simply empty and can be asked for its length, unlike the default attribute
    // map above, which raises.
    EXPECT_EQ(XmlNodeList().length(), 0);
    EXPECT_TRUE(XmlNodeList().item(0).isNull());
}

TEST(XmlNodeTest, ElementsByTagNameInDocumentOrder) {
    const XmlDocument doc = parsed("<R><A i=\"1\"><A i=\"2\"/></A><B><A i=\"3\"/></B><z:A i=\"4\"/></R>");
    QStringList found;
    for (const XmlNode a : doc.getElementsByTagName(u("A"))) found << a.getAttribute(u("i"));
    // Document order puts a parent before its descendants, so the nested 2 comes before 3. The
    // element z:A is missing because the full name is compared, prefix included.
    EXPECT_EQ(found, (QStringList{u("1"), u("2"), u("3")}));
    EXPECT_EQ(doc.getElementsByTagName(u("z:A")).length(), 1);
    // The six are R, the three A elements, B and z:A.
    EXPECT_EQ(doc.getElementsByTagName(u("*")).length(), 6);
    // Started from an element, the search covers its descendants alone, so B finds the one A
    // inside it.
    EXPECT_EQ(doc.selectSingleNode(u("//B")).getElementsByTagName(u("A")).length(), 1);
    EXPECT_EQ(doc.getElementsByTagName(u("NONE")).length(), 0);
}

// Element children leave out texts, comments, processing instructions and CDATA, and the
// document's hidden holder of detached nodes.
TEST(XmlNodeTest, ElementChildrenInDocumentOrder) {
    XmlDocument doc = parsed("<R>t<A/><!--c--><?pi x?><z:B><C/></z:B><![CDATA[d]]><A/></R>");
    (void)doc.createElement(u("DETACHED"));
    QStringList names;
    for (const XmlNode& child : doc.documentElement().elementChildren()) names << child.nodeName();
    // R has seven children, three of them elements. C is left out because it is a grandchild.
    EXPECT_EQ(names, (QStringList{u("A"), u("z:B"), u("A")}));
    // The element created above was dropped without being attached, so the root must be the one
    // element listed at the top.
    const QList<XmlNode> top = doc.elementChildren();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0], doc.documentElement());
    EXPECT_TRUE(doc.selectSingleNode(u("//C")).elementChildren().isEmpty());
}
