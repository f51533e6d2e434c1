#pragma once
// Small pugixml helpers shared by the request reader and the reply writer.

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace pdm {

inline QString qs(const char* utf8) { return QString::fromUtf8(utf8); }
inline QByteArray u8(const QString& text) { return text.toUtf8(); }

// Text content of an element (its first PCDATA/CDATA child), as it stands.
QString elementText(const pugi::xml_node& node);
// First child element of that exact name.
pugi::xml_node childElement(const pugi::xml_node& node, const char* name);
// An attribute by name, compared without regard to case ("ID" and "id").
QString attributeNoCase(const pugi::xml_node& node, const char* name);

// Child elements named `prefix` or `prefix` followed by decimal digits, with their
// number (-1 for the bare prefix), in numeric order (the bare prefix first).
struct Numbered {
    int number;
    pugi::xml_node node;
};
QList<Numbered> numberedChildren(const pugi::xml_node& node, const QString& prefix);

// Serialises without declaration, whitespace or empty-element tags.
QByteArray serialiseRaw(const pugi::xml_node& node);

}  // namespace pdm
