#pragma once
// Small pugixml helpers shared by the request reader and the reply writer.

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace pdm {

inline QString qs(const char* utf8) { return QString::fromUtf8(utf8); }
// UTF-8 of a text placed into the reply. A character XML 1.0 forbids (a control other
// than tab, line feed and carriage return; U+FFFE, U+FFFF) becomes U+FFFD: written as
// it is, or as a character reference such as "&#1;", it would make the whole reply
// unreadable to every XML parser. Requests holding one are refused before this.
QByteArray u8(const QString& text);

// Text content of an element (its first PCDATA/CDATA child), as it stands.
QString elementText(const pugi::xml_node& node);

// Appends <name>text</name> to parent; an empty text gives an empty element.
void textElement(pugi::xml_node parent, const char* name, const QString& text);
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

// Serialises without declaration, whitespace or empty-element tags. Values are escaped
// by pugixml; a character reference it would write for a forbidden character becomes
// U+FFFD, so the reply is always well-formed XML 1.0.
QByteArray serialiseRaw(const pugi::xml_node& node);

}  // namespace pdm
