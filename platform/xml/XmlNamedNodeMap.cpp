#include "xml/XmlNamedNodeMap.h"

#include "xml/XmlDocData.h"

namespace zyl {

int XmlNamedNodeMap::length() const {
    m_element.requireNode();
    int count = 0;
    for (pugi::xml_attribute a = m_element.m_node.first_attribute(); a; a = a.next_attribute()) ++count;
    return count;
}

XmlNode XmlNamedNodeMap::item(int index) const {
    m_element.requireNode();
    if (index < 0) return {};
    pugi::xml_attribute a = m_element.m_node.first_attribute();
    for (int i = 0; a && i < index; ++i) a = a.next_attribute();
    return a ? XmlNode(m_element.m_doc, m_element.m_node, a) : XmlNode();
}

XmlNode XmlNamedNodeMap::getNamedItem(const QString& name) const {
    m_element.requireNode();
    return m_element.getAttributeNode(name);
}

XmlNode XmlNamedNodeMap::setNamedItem(const XmlNode& attribute) {
    m_element.requireNode();
    attribute.requireNode();
    if (!attribute.m_attr) {
        raiseXmlFailure(QStringLiteral("Only an attribute node can be put into the attributes of an element"));
    }
    if (attribute.m_doc == m_element.m_doc && attribute.m_node == m_element.m_node) return attribute;
    pugi::xml_node element = m_element.m_node;
    pugi::xml_attribute target = element.attribute(attribute.m_attr.name());
    if (!target) target = element.append_attribute(attribute.m_attr.name());
    target.set_value(attribute.m_attr.value());
    return XmlNode(m_element.m_doc, element, target);
}

XmlNode XmlNamedNodeMap::removeNamedItem(const QString& name) {
    m_element.requireNode();
    pugi::xml_node element = m_element.m_node;
    const pugi::xml_attribute found = element.attribute(xmlUtf8(name).constData());
    if (!found) return {};
    // Hand back a copy on a carrier that is not in the tree, then remove the original.
    pugi::xml_node carrier;
    pugi::xml_attribute copy = m_element.m_doc->newPooledAttribute(found.name(), carrier);
    copy.set_value(found.value());
    element.remove_attribute(found);
    return XmlNode(m_element.m_doc, carrier, copy);
}

}  // namespace zyl
