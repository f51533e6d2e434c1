#pragma once
// The attributes of an element (MSXML's IXMLDOMNamedNodeMap). Include "xml/XmlNode.h"
// (which includes this header) to use it; this header needs only the names of the node
// types, so the two headers do not include each other.

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace zyl {

class XmlNode;
struct XmlDocData;

// The attributes of one element (MSXML's named node map).
class XmlNamedNodeMap {
public:
    XmlNamedNodeMap() = default;  // Nothing

    bool isNull() const { return !m_doc; }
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
    explicit XmlNamedNodeMap(const XmlNode& element);
    XmlNode element() const;  // error 91 when null

    std::shared_ptr<XmlDocData> m_doc;  // null: Nothing
    pugi::xml_node m_node;

    friend class XmlNode;
};

}  // namespace zyl
