#pragma once
// The attributes of an element (MSXML's IXMLDOMNamedNodeMap).

#include "xml/XmlNode.h"

namespace zyl {

// The attributes of one element (MSXML's named node map).
class XmlNamedNodeMap {
public:
    XmlNamedNodeMap() = default;  // Nothing

    bool isNull() const { return m_element.isNull(); }
    int length() const;
    XmlNode item(int index) const;                   // Nothing outside 0 .. length - 1
    XmlNode getNamedItem(const QString& name) const;  // Nothing when absent
    // Puts an attribute node (from createAttribute, or any attribute) on the
    // element: the element's attribute of that name gets its value, or is added.
    // Returns the element's attribute.
    XmlNode setNamedItem(const XmlNode& attribute);
    // Removes the named attribute; returns a detached copy of it, Nothing when absent.
    XmlNode removeNamedItem(const QString& name);

private:
    explicit XmlNamedNodeMap(const XmlNode& element) : m_element(element) {}
    XmlNode m_element;

    friend class XmlNode;
};

}  // namespace zyl
