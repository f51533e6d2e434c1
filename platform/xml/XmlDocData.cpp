#include "xml/XmlDocData.h"

#include "VbError.h"
#include "xml/XmlNode.h"

#include <cstring>

namespace zyl {

pugi::xml_node XmlDocData::ensureHolder() {
    if (!holder) holder = doc.append_child(pugi::node_element);
    return holder;
}

pugi::xml_node XmlDocData::detachedTop(pugi::xml_node node) const {
    if (!holder) return {};
    pugi::xml_node below;
    for (pugi::xml_node n = node; n; below = n, n = n.parent()) {
        if (n == holder) return below ? below : holder;
    }
    return {};
}

pugi::xml_node XmlDocData::documentElement() const {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && n != holder) return n;
    }
    return {};
}

void XmlDocData::detach(pugi::xml_node node) { ensureHolder().append_move(node); }

pugi::xml_attribute XmlDocData::newPooledAttribute(const char* name, pugi::xml_node& carrier) {
    carrier = attributePool.append_child(pugi::node_element);
    return carrier.append_attribute(name);
}

namespace {
// XML 1.0 (fifth edition) NameStartChar and NameChar; a surrogate stands for a
// character from U+10000, all of which are name characters up to U+EFFFF.
bool isNameStart(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}
bool isNameChar(char16_t c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
}  // namespace

bool isXmlName(const QString& name) {
    if (name.isEmpty() || !isNameStart(name.front().unicode())) return false;
    for (const QChar c : name) {
        if (!isNameChar(c.unicode())) return false;
    }
    return true;
}

bool isBlankText(const char* value) {
    for (const char* p = value; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    }
    return true;
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
}  // namespace

void printXmlNode(pugi::xml_node node, std::string& out) {
    StringWriter writer(out);
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

void printXmlDocument(const XmlDocData& data, std::string& out, bool forFile) {
    for (pugi::xml_node n = data.doc.first_child(); n; n = n.next_sibling()) {
        if (n == data.holder) continue;
        if (forFile && n.type() == pugi::node_declaration) {
            out += "<?xml";
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                const bool encoding = std::strcmp(a.name(), "encoding") == 0;
                out += ' ';
                out += a.name();
                out += "=\"";
                out += encoding ? "UTF-8" : a.value();
                out += '"';
            }
            out += "?>";
        } else {
            printXmlNode(n, out);
        }
        out += '\n';
    }
}

pugi::xpath_query compileXPath(const QString& xpath) {
    const QByteArray expression = xmlUtf8(xpath);
    try {
        pugi::xpath_query query(expression.constData());
        if (query.return_type() != pugi::xpath_type_node_set) {
            raiseXmlFailure(QStringLiteral("The XPath expression \"%1\" does not select nodes").arg(xpath));
        }
        return query;
    } catch (const pugi::xpath_exception& e) {
        raiseXmlFailure(QStringLiteral("The XPath expression \"%1\" is not valid: %2 (at position %3)")
                            .arg(xpath, QString::fromUtf8(e.result().description()))
                            .arg(e.result().offset + 1));
    }
}

void raiseXmlFailure(const QString& description) { vbRaise(err::XmlFailure, description); }

}  // namespace zyl
