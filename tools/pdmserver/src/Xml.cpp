#include "Xml.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace pdm {

QString elementText(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return qs(child.value());
    }
    return QString();
}

pugi::xml_node childElement(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) return child;
    }
    return pugi::xml_node();
}

QString attributeNoCase(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (strcasecmp(a.name(), name) == 0) return qs(a.value());
    }
    return QString();
}

QList<Numbered> numberedChildren(const pugi::xml_node& node, const QString& prefix) {
    QList<Numbered> found;
    const QByteArray p = prefix.toUtf8();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        if (std::strncmp(name, p.constData(), size_t(p.size())) != 0) continue;
        const char* rest = name + p.size();
        if (*rest == '\0') {
            found.append({-1, child});
            continue;
        }
        bool digits = true;
        for (const char* c = rest; *c; ++c)
            if (*c < '0' || *c > '9') digits = false;
        if (!digits || std::strlen(rest) > 6) continue;
        found.append({std::atoi(rest), child});
    }
    std::stable_sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    return found;
}

namespace {
struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};
}  // namespace

QByteArray serialiseRaw(const pugi::xml_node& node) {
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
               pugi::encoding_utf8);
    return writer.out;
}

}  // namespace pdm
