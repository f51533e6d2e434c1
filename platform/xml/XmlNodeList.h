#pragma once
// A list of DOM nodes (MSXML's IXMLDOMNodeList). Include "xml/XmlNode.h" (which includes
// this header) to use it; this header needs only the names of the node types, so the two
// headers do not include each other.

#include <QMetaType>
#include <pugixml.hpp>

#include <cstddef>
#include <iterator>
#include <memory>

namespace zyl {

class XmlNode;
struct XmlDocData;

// A list of nodes with length and item(index) from 0, as selectNodes, childNodes
// and getElementsByTagName give it; also iterable with range-for.
class XmlNodeList {
public:
    XmlNodeList() = default;  // empty

    int length() const { return m_data ? int(m_data->set.size()) : 0; }
    XmlNode item(int index) const;  // Nothing outside 0 .. length - 1

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XmlNode;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = XmlNode;
        const_iterator(const XmlNodeList* list, int index) : m_list(list), m_index(index) {}
        XmlNode operator*() const;
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
        bool operator==(const const_iterator& o) const { return m_index == o.m_index; }
        bool operator!=(const const_iterator& o) const { return m_index != o.m_index; }
    private:
        const XmlNodeList* m_list;
        int m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, length()); }

private:
    struct Data {
        std::shared_ptr<XmlDocData> doc;
        pugi::xpath_node_set set;
    };
    XmlNodeList(std::shared_ptr<XmlDocData> doc, pugi::xpath_node_set&& set);
    std::shared_ptr<const Data> m_data;

    friend class XmlNode;
    friend class Recordset;
};

}  // namespace zyl

Q_DECLARE_METATYPE(zyl::XmlNodeList)
