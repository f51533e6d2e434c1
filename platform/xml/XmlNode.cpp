/*
 * Implements a DOM-style node handle over pugixml: a shared document, a pugixml node and, for an
 * attribute, the attribute as well, with the node then being the element that carries it.
 * Operations check the handle first, and those that change something also require a writable
 * document. Nodes that are outside the tree live under a holder element inside the same pugixml
 * document, so navigation, text collection and XPath results have to leave it out. insertChild
 * moves nodes out of the holder, while removeChild and setText hand nodes to detach() instead of
 * destroying them.
 */
#include "xml/XmlNode.h"

#include "xml/XmlDocData.h"
#include "xml/XmlDocument.h"
#include "xml/XmlText.h"

#include <cstring>
#include <vector>

namespace zyl {

namespace {

bool isContainer(pugi::xml_node n) {
    return n.type() == pugi::node_element || n.type() == pugi::node_document;
}

// Looks at direct children only. The answer decides whether blank texts beside them count as
// formatting.
bool hasElementChild(pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) return true;
    }
    return false;
}

// A child that the DOM view shows: not the holder, not formatting blanks.
bool isSeen(const XmlDocData& data, pugi::xml_node child, bool parentHasElements) {
    if (child == data.holder) return false;
    // A blank text is hidden only when it has an element beside it: an element holding just one
    // space keeps that space as content. A blank CDATA section is shown in either case.
    return !(parentHasElements && child.type() == pugi::node_pcdata && isBlankText(child.value()));
}

// Returns a pointer into the given string, valid only as long as that string: "x:item" gives
// "item", and a name without a colon comes back whole.
const char* localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Rebuilds the declaration's content from the attributes pugixml parsed it into, joined by single
// spaces, as in version="1.0" encoding="UTF-8".
QString declarationText(pugi::xml_node declaration) {
    QString out;
    for (pugi::xml_attribute a = declaration.first_attribute(); a; a = a.next_attribute()) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += xmlQString(a.name()) + QStringLiteral("=\"") + xmlQString(a.value()) + QLatin1Char('"');
    }
    return out;
}

// An attribute's value as markup, written as pugixml writes the attributes of the nodes it
// prints ("&", "<", ">" and both quotes as entities, characters below U+0020 as character
// references), so an attribute's xml agrees with its element's. It prints what the DOM
// holds, which a loaded document may hold as it was read; texts the program places into
// XML go through xmlEncode, which refuses characters XML 1.0 does not allow.
QString attributeValueMarkup(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default:
            // Written as decimal references, a tab as number 9, because an XML parser turns a raw
            // tab or line break in an attribute value into a space.
            if (c.unicode() < 0x20) out += QLatin1String("&#") + QString::number(c.unicode()) + QLatin1Char(';');
            else out += c;
        }
    }
    return out;
}

// Texts of all descendant text and CDATA nodes in document order, without formatting blanks.
void collectText(const XmlDocData& data, pugi::xml_node root, std::string& out) {
    struct Frame {
        pugi::xml_node next;
        bool hasElements;
    };
    // An explicit stack replaces recursion, so deeply nested documents do not use up the call
    // stack. Each frame holds the next sibling to visit and whether that level contains elements.
    std::vector<Frame> stack;
    stack.push_back({root.first_child(), hasElementChild(root)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.next) {
            stack.pop_back();
            continue;
        }
        const pugi::xml_node n = top.next;
        const bool hasElements = top.hasElements;
        // The frame is advanced, and its flag copied, before anything is pushed: push_back can
        // reallocate the vector and leave the reference top dangling.
        top.next = n.next_sibling();
        switch (n.type()) {
        case pugi::node_pcdata:
            if (!(hasElements && isBlankText(n.value()))) out += n.value();
            break;
        case pugi::node_cdata:
            out += n.value();
            break;
        case pugi::node_element:
            // Skipping the holder keeps the texts of removed or not yet inserted nodes out of the
            // document's text.
            if (n != data.holder) stack.push_back({n.first_child(), hasElementChild(n)});
            break;
        default:
            break;
        }
    }
}

// Keeps the selected nodes that lie where the context lies: in the document's tree,
// or inside the same node that is not in the tree. An attribute that is on no
// element can select only itself.
pugi::xpath_node_set keepInScope(const XmlDocData& data, const pugi::xpath_node& context, pugi::xpath_node_set&& found) {
    // Such an attribute sits on a carrier element that is only a storage detail, so anything else
    // the expression reaches from it, the carrier included, is dropped.
    if (context.attribute() && data.isPooled(context.parent())) {
        std::vector<pugi::xpath_node> self;
        for (const pugi::xpath_node& n : found) {
            if (n == context) self.push_back(n);
        }
        return pugi::xpath_node_set(self.data(), self.data() + self.size(), pugi::xpath_node_set::type_sorted);
    }
    // Without a holder no node is detached, so there is nothing to filter.
    if (!data.holder) return std::move(found);
    const pugi::xml_node scope = data.detachedTop(context.attribute() ? context.parent() : context.node());
    std::vector<pugi::xpath_node> kept;
    kept.reserve(found.size());
    for (const pugi::xpath_node& n : found) {
        const pugi::xml_node owner = n.attribute() ? n.parent() : n.node();
        // Compares the detached node each hit lies in with that of the context. For a context in
        // the tree, a hit inside a removed element differs and is dropped; for a context inside a
        // removed element, hits in the tree are dropped.
        if (data.detachedTop(owner) == scope) kept.push_back(n);
    }
    if (kept.size() == found.size()) return std::move(found);
    // Marking the set as sorted relies on the callers having sorted found; filtering keeps that
    // order.
    return pugi::xpath_node_set(kept.data(), kept.data() + kept.size(), pugi::xpath_node_set::type_sorted);
}

}  // namespace

void XmlNode::requireNode() const {
    if (!m_doc) vbRaise(err::ObjectVariableNotSet);
}

void XmlNode::requireElement() const {
    requireNode();
    // The attribute test is needed besides the type test: an attribute handle's m_node is itself
    // an element and would pass as one.
    if (m_attr || m_node.type() != pugi::node_element) vbRaise(err::MemberNotSupported);
}

int XmlNode::nodeType() const {
    requireNode();
    if (m_attr) return Attribute;
    switch (m_node.type()) {
    case pugi::node_document: return Document;
    case pugi::node_element: return Element;
    case pugi::node_pcdata: return Text;
    case pugi::node_cdata: return CData;
    case pugi::node_comment: return Comment;
    case pugi::node_pi:
    // An XML declaration is reported as a processing instruction, matching nodeName() and
    // baseName(), which call it "xml".
    case pugi::node_declaration: return ProcessingInstruction;
    case pugi::node_doctype: return DocumentType;
    case pugi::node_null: break;
    }
    return 0;
}

QString XmlNode::nodeName() const {
    requireNode();
    if (m_attr) return xmlQString(m_attr.name());
    switch (m_node.type()) {
    case pugi::node_document: return QStringLiteral("#document");
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    case pugi::node_declaration: return QStringLiteral("xml");
    case pugi::node_doctype: {
        // pugixml keeps the whole declaration text; its first word is the name.
        const QString body = xmlQString(m_node.value()).trimmed();
        // The name ends at a blank or at the bracket of an internal subset, which may follow
        // without a space: both "note SYSTEM ..." and "note[...]" give "note".
        qsizetype end = 0;
        while (end < body.size() && !body.at(end).isSpace() && body.at(end) != QLatin1Char('[')) ++end;
        return body.left(end);
    }
    default: return xmlQString(m_node.name());
    }
}

QString XmlNode::baseName() const {
    requireNode();
    if (m_attr) return xmlQString(localName(m_attr.name()));
    switch (m_node.type()) {
    case pugi::node_element:
    case pugi::node_pi: return xmlQString(localName(m_node.name()));
    case pugi::node_declaration: return QStringLiteral("xml");
    case pugi::node_doctype: return nodeName();
    default: return QString();
    }
}

QString XmlNode::text() const {
    requireNode();
    if (m_attr) return xmlQString(m_attr.value());
    switch (m_node.type()) {
    case pugi::node_element:
    case pugi::node_document: {
        // The usual leaf: one text child.
        const pugi::xml_node first = m_node.first_child();
        // The shortcut gives what collectText would: a single text has no element beside it, so
        // even a blank one counts as content.
        if (first && !first.next_sibling() && first.type() == pugi::node_pcdata) return xmlQString(first.value());
        std::string out;
        collectText(*m_doc, m_node, out);
        return QString::fromUtf8(out.data(), qsizetype(out.size()));
    }
    case pugi::node_declaration: return declarationText(m_node);
    default: return xmlQString(m_node.value());
    }
}

void XmlNode::setText(const QString& value) {
    requireNode();
    m_doc->requireWritable();
    const QByteArray v = xmlUtf8(value);
    if (m_attr) {
        m_attr.set_value(v.constData());
        return;
    }
    switch (m_node.type()) {
    case pugi::node_element: {
        pugi::xml_node first = m_node.first_child();
        // Reusing the only text child keeps existing handles to it valid, and they show the new
        // value. An empty value does not take this path, so that no empty text node is left
        // behind.
        if (!value.isEmpty() && first && !first.next_sibling() && first.type() == pugi::node_pcdata) {
            first.set_value(v.constData());
            return;
        }
        while (const pugi::xml_node child = m_node.first_child()) m_doc->detach(child);
        // By now the former children have been detached, not destroyed, so handles to them still
        // work. With an empty value the element simply stays without children.
        if (!value.isEmpty()) m_node.append_child(pugi::node_pcdata).set_value(v.constData());
        return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        m_node.set_value(v.constData());
        return;
    default:
        raiseXmlFailure(QStringLiteral("The text of a node of type \"%1\" cannot be set").arg(nodeName()));
    }
}

QString XmlNode::nodeValue() const {
    requireNode();
    if (m_attr) return xmlQString(m_attr.value());
    switch (m_node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return xmlQString(m_node.value());
    case pugi::node_declaration: return declarationText(m_node);
    // Elements and documents have no value of their own; text() is the call that gathers their
    // content.
    default: return QString();
    }
}

void XmlNode::setNodeValue(const QString& value) {
    requireNode();
    m_doc->requireWritable();
    const QByteArray v = xmlUtf8(value);
    if (m_attr) {
        m_attr.set_value(v.constData());
        return;
    }
    switch (m_node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        m_node.set_value(v.constData());
        return;
    // Elements end up here too, unlike in setText(), which replaces their children.
    default:
        raiseXmlFailure(QStringLiteral("The value of a node of type \"%1\" cannot be set").arg(nodeName()));
    }
}

QString XmlNode::xml() const {
    requireNode();
    if (m_attr) {
        return xmlQString(m_attr.name()) + QStringLiteral("=\"") + attributeValueMarkup(xmlQString(m_attr.value())) +
               QLatin1Char('"');
    }
    std::string out;
    if (m_node.type() == pugi::node_document) {
        printXmlDocument(*m_doc, out, false);
    } else {
        printXmlNode(m_node, out);
    }
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

XmlNode XmlNode::parentNode() const {
    requireNode();
    if (m_attr) return {};
    const pugi::xml_node parent = m_node.parent();
    // A node directly under the holder reports no parent, so the holder stays hidden. Nodes deeper
    // inside a detached subtree still report their real parent.
    if (!parent || parent == m_doc->holder) return {};
    return XmlNode(m_doc, parent);
}

XmlDocument XmlNode::ownerDocument() const {
    requireNode();
    // A document has no owner: the null pointer makes a handle that is Nothing, not a new empty
    // document.
    if (!m_attr && m_node.type() == pugi::node_document) return XmlDocument(nullptr);
    return XmlDocument(m_doc);
}

XmlNodeList XmlNode::childNodes() const {
    requireNode();
    if (m_attr || !isContainer(m_node)) return {};
    const bool hasElements = hasElementChild(m_node);
    std::vector<pugi::xpath_node> children;
    for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
        if (isSeen(*m_doc, c, hasElements)) children.emplace_back(c);
    }
    // The node set copies the range, so the local vector may go. The list is a snapshot: children
    // added later do not appear in it.
    return XmlNodeList(m_doc, pugi::xpath_node_set(children.data(), children.data() + children.size(),
                                                   pugi::xpath_node_set::type_sorted));
}

bool XmlNode::hasChildNodes() const {
    requireNode();
    // Applies the same isSeen test as childNodes(), so the answer is true exactly when that list
    // would not be empty, but stops at the first hit.
    if (m_attr || !isContainer(m_node)) return false;
    const bool hasElements = hasElementChild(m_node);
    for (pugi::xml_node c = m_node.first_child(); c; c = c.next_sibling()) {
        if (isSeen(*m_doc, c, hasElements)) return true;
    }
    return false;
}

XmlNode XmlNode::appendChild(const XmlNode& newChild) { return insertChild(newChild, nullptr); }

XmlNode XmlNode::insertBefore(const XmlNode& newChild, const XmlNode& refChild) {
    return insertChild(newChild, refChild.isNull() ? nullptr : &refChild);
}

// Shared by appendChild and insertBefore. The checks come before the first change, so a refused
// insertion leaves both trees as they were. Callers should go on with the returned node: within
// one document it is the moved node itself, but from another document it is a copy.
XmlNode XmlNode::insertChild(const XmlNode& newChild, const XmlNode* refChild) {
    requireNode();
    newChild.requireNode();
    m_doc->requireWritable();
    newChild.m_doc->requireWritable();  // it leaves its own document's tree
    const pugi::xml_node_type type = m_node.type();
    if (m_attr || !isContainer(m_node)) {
        raiseXmlFailure(QStringLiteral("A node of type \"%1\" cannot have children").arg(nodeName()));
    }
    if (newChild.m_attr) {
        raiseXmlFailure(QStringLiteral("An attribute cannot be inserted as a child node; use attributes().setNamedItem"));
    }
    const pugi::xml_node_type childType = newChild.m_node.type();
    if (childType == pugi::node_document) raiseXmlFailure(QStringLiteral("A document cannot be inserted into a node"));
    // The holder must stay where it is, since detached nodes live in it.
    if (newChild.m_doc == m_doc && newChild.m_node == m_doc->holder) {
        raiseXmlFailure(QStringLiteral("The node cannot be inserted here"));
    }

    pugi::xml_node before;
    if (refChild) {
        if (refChild->m_doc != m_doc || refChild->m_attr || refChild->m_node.parent() != m_node) {
            raiseXmlFailure(QStringLiteral("The reference node is not a child of this node"));
        }
        before = refChild->m_node;
    } else if (type == pugi::node_document) {
        before = m_doc->holder;  // the holder stays the last child (null when there is none)
    }

    if (type == pugi::node_document) {
        if (childType == pugi::node_pcdata || childType == pugi::node_cdata) {
            raiseXmlFailure(QStringLiteral("Text cannot be inserted at the top level of a document"));
        }
        if (childType == pugi::node_element) {
            const pugi::xml_node root = m_doc->documentElement();
            // The present root itself is let through, so it can be moved among the comments and
            // processing instructions around it.
            if (root && !(newChild.m_doc == m_doc && newChild.m_node == root)) {
                raiseXmlFailure(QStringLiteral("Only one top level element is allowed in an XML document"));
            }
        }
    } else if (childType == pugi::node_declaration || childType == pugi::node_doctype) {
        raiseXmlFailure(QStringLiteral("A node of type \"%1\" can only be at the top level of a document")
                            .arg(newChild.nodeName()));
    }

    if (newChild.m_doc == m_doc) {
        // Inserting a node before itself changes nothing. pugixml refuses such a move, which would
        // otherwise be reported below as an insertion into itself.
        if (before == newChild.m_node) return newChild;
        const pugi::xml_node moved =
            before ? m_node.insert_move_before(newChild.m_node, before) : m_node.append_move(newChild.m_node);
        // pugixml returns a null node when the target lies inside the subtree being moved, which
        // would create a cycle.
        if (!moved) raiseXmlFailure(QStringLiteral("A node cannot be inserted into itself or into one of its descendants"));
        // The holder goes once nothing is left in it, so selections need no filtering.
        if (m_doc->holder && !m_doc->holder.first_child()) {
            m_doc->doc.remove_child(m_doc->holder);
            // The stored handle has to be cleared with the removal: it would point to freed
            // memory, and tests of holder elsewhere take a null one to mean that nothing is
            // detached.
            m_doc->holder = pugi::xml_node();
        }
        return XmlNode(m_doc, moved);
    }

    // From another document: pugixml copies; the original leaves its own tree.
    const pugi::xml_node copy =
        before ? m_node.insert_copy_before(newChild.m_node, before) : m_node.append_copy(newChild.m_node);
    if (!copy) raiseXmlFailure(QStringLiteral("The node cannot be inserted here"));
    // The original goes to its own document's detached nodes unless it is already among them, so
    // newChild keeps referring to it there and not to the copy.
    if (!newChild.m_doc->detachedTop(newChild.m_node)) newChild.m_doc->detach(newChild.m_node);
    return XmlNode(m_doc, copy);
}

XmlNode XmlNode::removeChild(const XmlNode& child) {
    requireNode();
    child.requireNode();
    m_doc->requireWritable();
    // The holder is a real child of the pugixml document and would pass the parent test, so it is
    // excluded by name.
    if (child.m_doc != m_doc || child.m_attr || m_attr || child.m_node.parent() != m_node ||
        child.m_node == m_doc->holder) {
        raiseXmlFailure(QStringLiteral("The node to remove is not a child of this node"));
    }
    m_doc->detach(child.m_node);
    // The node was detached, not freed, so this handle stays usable and can be inserted again.
    return child;
}

QList<XmlNode> XmlNode::elementChildren() const {
    QList<XmlNode> elements;
    for (const XmlNode child : childNodes())
        if (child.nodeType() == Element) elements << child;
    return elements;
}

XmlNamedNodeMap XmlNode::attributes() const {
    requireNode();
    // Only elements have a map. A declaration gives Nothing, although pugixml stores its parts as
    // attributes.
    if (m_attr || m_node.type() != pugi::node_element) return {};
    return XmlNamedNodeMap(*this);
}

QString XmlNode::getAttribute(const QString& name) const {
    requireElement();
    // An absent attribute gives "" just like an empty one; getAttributeNode() tells the two apart.
    return xmlQString(m_node.attribute(xmlUtf8(name).constData()).value());
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    requireElement();
    m_doc->requireWritable();
    if (!isXmlName(name)) raiseXmlFailure(QStringLiteral("\"%1\" is not a valid attribute name").arg(name));
    const QByteArray n = xmlUtf8(name);
    pugi::xml_attribute a = m_node.attribute(n.constData());
    // An existing attribute is changed in place and keeps its position; a new one goes last.
    if (!a) a = m_node.append_attribute(n.constData());
    a.set_value(xmlUtf8(value).constData());
}

void XmlNode::removeAttribute(const QString& name) {
    requireElement();
    m_doc->requireWritable();
    // Does nothing when the attribute is absent. No copy is kept; removeNamedItem() on the
    // attribute map returns one.
    m_node.remove_attribute(xmlUtf8(name).constData());
}

XmlNode XmlNode::getAttributeNode(const QString& name) const {
    requireElement();
    const pugi::xml_attribute a = m_node.attribute(xmlUtf8(name).constData());
    return a ? XmlNode(m_doc, m_node, a) : XmlNode();
}

XmlNodeList XmlNode::selectNodes(const QString& xpath) const {
    requireNode();
    const pugi::xpath_query query = compileXPath(xpath);
    // XPath needs the carrying element along with the attribute, because a pugixml attribute does
    // not know its parent.
    const pugi::xpath_node context = m_attr ? pugi::xpath_node(m_attr, m_node) : pugi::xpath_node(m_node);
    pugi::xpath_node_set found = query.evaluate_node_set(context);
    // The sort has to precede keepInScope, which marks its result as sorted without checking.
    found.sort();  // document order (nothing to do when it already is)
    return XmlNodeList(m_doc, keepInScope(*m_doc, context, std::move(found)));
}

XmlNode XmlNode::selectSingleNode(const QString& xpath) const {
    requireNode();
    const pugi::xpath_query query = compileXPath(xpath);
    const pugi::xpath_node context = m_attr ? pugi::xpath_node(m_attr, m_node) : pugi::xpath_node(m_node);
    pugi::xpath_node first;
    // Letting pugixml pick the first hit is right only when no hit has to be filtered out. From
    // inside a detached element, "//b" could otherwise return a b of the tree.
    if (!m_doc->holder && !(m_attr && m_doc->isPooled(m_node))) {
        first = query.evaluate_node(context);
    } else {
        pugi::xpath_node_set found = query.evaluate_node_set(context);
        found.sort();
        const pugi::xpath_node_set kept = keepInScope(*m_doc, context, std::move(found));
        if (!kept.empty()) first = kept[0];
    }
    // The attribute is tested first because node() is null for an attribute hit.
    if (first.attribute()) return XmlNode(m_doc, first.parent(), first.attribute());
    if (first.node()) return XmlNode(m_doc, first.node());
    return {};
}

XmlNodeList XmlNode::getElementsByTagName(const QString& name) const {
    requireNode();
    if (m_attr || !isContainer(m_node)) return {};
    const QByteArray wanted = xmlUtf8(name);
    const bool all = name == QLatin1String("*");
    std::vector<pugi::xpath_node> found;
    // Pre-order walk of the descendants, leaving out the holder.
    pugi::xml_node cur = m_node.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && cur != m_doc->holder) {
            // Names are compared whole and with case, prefix included: "item" does not find
            // "x:item".
            if (all || std::strcmp(cur.name(), wanted.constData()) == 0) found.emplace_back(cur);
            if (cur.first_child()) {
                cur = cur.first_child();
                continue;
            }
        }
        while (cur && cur != m_node && !cur.next_sibling()) cur = cur.parent();
        // The climb stops at the starting node, so its own siblings are never visited. For a
        // holding b and d, with c inside b, the order is b, c, then up to b and on to d, then up
        // to a, where the walk ends.
        cur = (cur && cur != m_node) ? cur.next_sibling() : pugi::xml_node();
    }
    return XmlNodeList(m_doc, pugi::xpath_node_set(found.data(), found.data() + found.size(),
                                                   pugi::xpath_node_set::type_sorted));
}

}  // namespace zyl
