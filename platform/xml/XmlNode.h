#pragma once
// The XML DOM of the program: a small facade over pugixml that offers the
// operations (and the MSXML names) the rest of the program uses on documents,
// nodes, node lists and attribute maps.
//
// Handles. XmlNode, XmlNodeList, XmlNamedNodeMap and XmlDocument are cheap
// value handles, like COM references: copying one copies the reference, and
// every handle keeps its document alive, so a node taken from a wrapper that is
// destroyed afterwards stays usable. A default-constructed XmlNode is "Nothing":
// isNull() is true and any other operation on it raises error 91.
//
// Nodes that are not in the tree. pugixml keeps every node inside one document
// (nodes are allocated by it and can move only within it), so each document has
// a hidden holder element, the last child of the document node, that is never
// serialised, never listed by childNodes and never selected by XPath from the
// tree. createNode/createElement put the new node there; appendChild or
// insertBefore then move that very node into the tree, so the caller's handle
// stays the same node (and so do handles to anything inside it). removeChild and
// setText likewise move the old nodes into the holder instead of destroying
// them, so their handles stay valid (as MSXML keeps a removed node alive); the
// holder is freed with the document. A node appended from another document is
// copied (pugixml cannot move across documents) and the original is taken out of
// its own tree; the copy is returned.
// Attributes cannot move between elements in pugixml: createAttribute makes an
// attribute on a carrier element in a separate pool document of the same document
// data, and attributes().setNamedItem copies its name and value onto the element and
// returns the element's attribute (set the value before adding it, as the callers
// do; later changes through the created handle do not reach the element). An attribute handle must not be used
// after its attribute was removed from its element (removeAttribute, removeNamedItem).
//
// Blanks. A file is parsed with every text kept, so a file the program saves keeps
// its comments, line breaks and indentation. A text (loadXML: replies, payloads) is
// parsed with comments and content kept but without the blank texts between
// elements, as MSXML parses by default; they are mere formatting and would double
// the cost of "//" selections over large replies. The DOM view is the same either
// way, MSXML's: a text node of blanks only whose parent also has element children is
// formatting and is not seen by childNodes, text or hasChildNodes (it is still
// saved); a blank text that is an element's whole content ("<A> </A>") is content.
//
// XPath 1.0 through pugixml. Prefixed names ("rs:data", "z:row") match the element
// names literally; no namespace declarations are needed. A blank before "(" or "["
// ("substring (@F,9,1)", "LINK_DEF [@ID='x']") is accepted. An expression that does
// not compile, or that is not a node set, raises a VbError naming the expression.
//
// Texts are QStrings; pugixml holds UTF-8; any Unicode text round-trips.

#include "VbError.h"
// The list and map types that XmlNode's members return; they only name XmlNode.
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNodeList.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <pugixml.hpp>

#include <iterator>
#include <memory>

namespace zyl {

namespace err {
// A DOM operation the document cannot perform (MSXML's E_FAIL), or a bad XPath.
inline constexpr qint32 XmlFailure = qint32(0x80004005u);
}  // namespace err

class XmlDocument;
class XmlNodeList;
class XmlNamedNodeMap;
class Recordset;
struct XmlDocData;

class XmlNode {
public:
    // MSXML node type numbers.
    enum NodeType {
        Element = 1,
        Attribute = 2,
        Text = 3,
        CData = 4,
        ProcessingInstruction = 7,  // also the "<?xml ...?>" declaration
        Comment = 8,
        Document = 9,
        DocumentType = 10,
    };

    XmlNode() = default;  // Nothing

    bool isNull() const { return !m_doc; }

    int nodeType() const;
    // The qualified name ("z:row", "ITEM.ITEM_KEY"); "#text", "#comment",
    // "#cdata-section", "#document" for nodes without a name.
    QString nodeName() const;
    // The name without its prefix ("row" for "z:row"); "" for nodes without a name.
    QString baseName() const;

    // Element and document: the texts of all descendant text and CDATA nodes in
    // document order (formatting blanks excluded). Attribute: its value. Text,
    // CDATA, comment, processing instruction: its own text.
    QString text() const;
    // Element: replaces its children by one text node (none for ""). Attribute,
    // text, CDATA, comment, processing instruction: sets the value. Document: error.
    void setText(const QString& value);

    // Attribute, text, CDATA, comment, processing instruction: the value;
    // element and document: "" (MSXML gives Null there).
    QString nodeValue() const;
    void setNodeValue(const QString& value);  // error on elements and documents
    // The attribute's value (same as nodeValue), as callers write attr.Value.
    QString value() const { return nodeValue(); }
    void setValue(const QString& v) { setNodeValue(v); }

    // The node's markup as it would be saved (a document: the whole document,
    // each top-level node followed by a line break; an attribute: name="value").
    QString xml() const;

    XmlNode parentNode() const;          // Nothing for documents, attributes and nodes not in a tree
    XmlDocument ownerDocument() const;   // Nothing for a document
    XmlNodeList childNodes() const;      // a snapshot, taken when called
    bool hasChildNodes() const;
    // The children that are elements, in document order (childNodes without texts,
    // comments and processing instructions).
    QList<XmlNode> elementChildren() const;

    // Child operations of elements and documents; they return the inserted or
    // removed node. A document accepts one element and no text.
    XmlNode appendChild(const XmlNode& newChild);
    XmlNode insertBefore(const XmlNode& newChild, const XmlNode& refChild);  // null ref = append
    XmlNode removeChild(const XmlNode& child);

    // Attributes of an element (a null map for other nodes).
    XmlNamedNodeMap attributes() const;
    // Element only (error 438 on other nodes, as a late-bound call would give).
    QString getAttribute(const QString& name) const;  // "" when absent
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(const QString& name);
    XmlNode getAttributeNode(const QString& name) const;  // Nothing when absent

    // XPath from this node as context: an empty list / Nothing when nothing matches.
    XmlNodeList selectNodes(const QString& xpath) const;
    XmlNode selectSingleNode(const QString& xpath) const;
    // Descendant elements whose name is `name` ("*" for all), in document order.
    XmlNodeList getElementsByTagName(const QString& name) const;

    // The same node (not equal content).
    bool operator==(const XmlNode& other) const {
        return m_doc == other.m_doc && m_node == other.m_node && m_attr == other.m_attr;
    }
    bool operator!=(const XmlNode& other) const { return !(*this == other); }

protected:
    XmlNode(std::shared_ptr<XmlDocData> doc, pugi::xml_node node, pugi::xml_attribute attr = {})
        : m_doc(std::move(doc)), m_node(node), m_attr(attr) {}
    void requireNode() const;     // error 91 when null
    void requireElement() const;  // error 91 when null, 438 when not an element
    XmlNode insertChild(const XmlNode& newChild, const XmlNode* refChild);

    std::shared_ptr<XmlDocData> m_doc;
    pugi::xml_node m_node;       // for an attribute: the element that holds it
    pugi::xml_attribute m_attr;  // set for attribute nodes only

    friend class XmlDocument;
    friend class XmlNodeList;
    friend class XmlNamedNodeMap;
    friend class Recordset;
};

}  // namespace zyl

// Handles travel in QVariants (late-bound calls pass their arguments that way).
Q_DECLARE_METATYPE(zyl::XmlNode)
