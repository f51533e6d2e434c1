/*
 * Turns pugixml trees into Qt strings and lists for reading, and Qt text into XML for writing. The
 * lookups walk direct children or attributes in document order and report a miss as a null string,
 * a null node or an empty list. Outgoing text passes two filters: u8() replaces forbidden
 * characters before they enter the tree, and serialiseRaw() replaces those that appear as numeric
 * references in the printed bytes.
 */
#include "Xml.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace pdm {

QByteArray u8(const QString& text) {
    auto forbidden = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
    };
    bool clean = true;
    for (const QChar c : text) {
        if (forbidden(c.unicode())) {
            clean = false;
            break;
        }
    }
    // Text with nothing to replace is converted directly; the copy below is made only when a
    // character has to change.
    if (clean) return text.toUtf8();
    QString copy = text;
    for (QChar& c : copy)
        if (forbidden(c.unicode())) c = QChar(QChar::ReplacementCharacter);
    return copy.toUtf8();
}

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
    // A missing attribute gives a null string, while one present with an empty value gives an
    // empty string that is not null.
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
        // Six digits at most keep atoi() within int. With the prefix "ROW", "ROW12" gives 12,
        // while "ROWS" and "ROW1234567" are left out.
        if (!digits || std::strlen(rest) > 6) continue;
        found.append({std::atoi(rest), child});
    }
    // Equal numbers, such as "ROW7" and "ROW007", keep their document order because the sort is
    // stable; -1 puts the bare prefix ahead of "ROW0".
    std::stable_sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    return found;
}

namespace {
struct ByteWriter : pugi::xml_writer {
    std::string text;  // grows geometrically, unlike repeated QByteArray appends
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
}  // namespace

QByteArray serialiseRaw(const pugi::xml_node& node) {
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
               pugi::encoding_utf8);
    // pugixml writes "&" as "&amp;", so "&#" in its output is only ever a character
    // reference of its own ("&#10;" for a line feed in an attribute, "&#1;" for U+0001).
    // Those of tab, line feed and carriage return stay; any other becomes U+FFFD.
    const QByteArray out(writer.text.data(), qsizetype(writer.text.size()));
    qsizetype at = out.indexOf("&#");
    if (at < 0) return out;
    QByteArray cleaned;
    cleaned.reserve(out.size());
    qsizetype from = 0;
    while (at >= 0) {
        const qsizetype end = out.indexOf(';', at);
        // Without a closing semicolon there is no reference to replace, and the tail is copied as
        // it stands.
        if (end < 0) break;
        const int code = out.mid(at + 2, end - at - 2).toInt();
        // A kept reference is not copied here: `from` stays put, so it goes out with the next
        // stretch or the tail.
        if (code == 9 || code == 10 || code == 13) {
            at = out.indexOf("&#", end);
            continue;
        }
        cleaned.append(out.constData() + from, at - from);
        cleaned.append("\xEF\xBF\xBD");
        from = end + 1;
        at = out.indexOf("&#", from);
    }
    cleaned.append(out.constData() + from, out.size() - from);
    return cleaned;
}


void textElement(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node e = parent.append_child(name);
    // An empty text adds no PCDATA child, so serialiseRaw() prints the element as a start tag and
    // an end tag.
    if (!text.isEmpty()) e.append_child(pugi::node_pcdata).set_value(u8(text).constData());
}

}  // namespace pdm
