/*
 * Keeps a pugixml result set together with its document and builds an XmlNode handle only when an
 * entry is read.
 */
#include "xml/XmlNodeList.h"

#include "xml/XmlDocData.h"
#include "xml/XmlNode.h"

namespace zyl {

XmlNodeList::XmlNodeList(std::shared_ptr<XmlDocData> doc, pugi::xpath_node_set&& set)
    : m_data(std::make_shared<const Data>(Data{std::move(doc), std::move(set)})) {}

XmlNode XmlNodeList::item(int index) const {
    if (!m_data || index < 0 || size_t(index) >= m_data->set.size()) return {};
    const pugi::xpath_node& n = m_data->set[size_t(index)];
    // For an attribute entry node() is null, so its owning element comes from parent().
    if (n.attribute()) return XmlNode(m_data->doc, n.parent(), n.attribute());
    return XmlNode(m_data->doc, n.node());
}

XmlNode XmlNodeList::const_iterator::operator*() const { return m_list->item(m_index); }

}  // namespace zyl
