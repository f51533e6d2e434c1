/*
 * Reads and changes the attributes of one element directly on the pugixml node, with no list of
 * its own, so a change made elsewhere shows at the next call. Each operation first goes through
 * element(), which raises on a null map; the two that change something then require a writable
 * document.
 */
#include "xml/XmlNamedNodeMap.h"

#include "xml/XmlDocData.h"
#include "xml/XmlNode.h"

namespace zyl {

XmlNamedNodeMap::XmlNamedNodeMap(const XmlNode& element) : m_doc(element.m_doc), m_node(element.m_node) {}

XmlNode XmlNamedNodeMap::element() const {
    const XmlNode node = m_doc ? XmlNode(m_doc, m_node) : XmlNode();
    node.requireNode();
    return node;
}

int XmlNamedNodeMap::length() const {
    const XmlNode owner = element();
    int count = 0;
    for (pugi::xml_attribute a = owner.m_node.first_attribute(); a; a = a.next_attribute()) ++count;
    return count;
}

XmlNode XmlNamedNodeMap::item(int index) const {
    const XmlNode owner = element();
    if (index < 0) return {};
    pugi::xml_attribute a = owner.m_node.first_attribute();
    // Steps along pugixml's linked attributes: with 2 of them, index 2 ends on a null attribute
    // and gives Nothing.
    for (int i = 0; a && i < index; ++i) a = a.next_attribute();
    return a ? XmlNode(owner.m_doc, owner.m_node, a) : XmlNode();
}

XmlNode XmlNamedNodeMap::getNamedItem(const QString& name) const {
    const XmlNode owner = element();
    return owner.getAttributeNode(name);
}

XmlNode XmlNamedNodeMap::setNamedItem(const XmlNode& attribute) {
    const XmlNode owner = element();
    attribute.requireNode();
    owner.m_doc->requireWritable();
    if (!attribute.m_attr) {
        raiseXmlFailure(QStringLiteral("Only an attribute node can be put into the attributes of an element"));
    }
    if (attribute.m_doc == owner.m_doc && attribute.m_node == owner.m_node) return attribute;
    pugi::xml_node element = owner.m_node;
    pugi::xml_attribute target = element.attribute(attribute.m_attr.name());
    if (!target) target = element.append_attribute(attribute.m_attr.name());
    // Name and value are copied, not the node: the attribute passed in stays where it was, and
    // later changes to it do not reach this element.
    target.set_value(attribute.m_attr.value());
    return XmlNode(owner.m_doc, element, target);
}

XmlNode XmlNamedNodeMap::removeNamedItem(const QString& name) {
    const XmlNode owner = element();
    owner.m_doc->requireWritable();
    pugi::xml_node element = owner.m_node;
    const pugi::xml_attribute found = element.attribute(xmlUtf8(name).constData());
    if (!found) return {};
    // Hand back a copy on a carrier that is not in the tree, then remove the original.
    pugi::xml_node carrier;
    // The copy has to come before the removal, which frees the attribute that found refers to.
    pugi::xml_attribute copy = owner.m_doc->newPooledAttribute(found.name(), carrier);
    copy.set_value(found.value());
    element.remove_attribute(found);
    return XmlNode(owner.m_doc, carrier, copy);
}

}  // namespace zyl
