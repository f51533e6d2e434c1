/*
 * Keeps nodes and attributes that are outside the tree alive, and turns documents into text and
 * XPath strings into queries. Removed nodes move under a hidden holder element in the same pugixml
 * document, so whatever walks the top level has to skip it, as documentElement and
 * printXmlDocument do. Loose attributes live in a separate pool document. The methods here that
 * add or move nodes first pass requireWritable, which raises for a shared document.
 */
#include "xml/XmlDocData.h"

#include "VbError.h"
#include "xml/XmlNode.h"

#include <cstring>

namespace zyl {

void XmlDocData::requireWritable() const {
    if (readOnly) raiseXmlFailure(QStringLiteral("The document is shared read-only and cannot be changed"));
}

pugi::xml_node XmlDocData::ensureHolder() {
    requireWritable();
    if (!holder) holder = doc.append_child(pugi::node_element);
    return holder;
}

// Climbs to the root while remembering the node just left: for a node c in holder/a/c it returns
// a, and for the holder itself, where nothing was left yet, the holder. Reaching the root without
// meeting the holder means that the node is in the tree.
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

// The move stays within one pugixml document, so handles to the node remain valid.
void XmlDocData::detach(pugi::xml_node node) { ensureHolder().append_move(node); }

pugi::xml_attribute XmlDocData::newPooledAttribute(const char* name, pugi::xml_node& carrier) {
    requireWritable();
    // Each attribute gets a carrier of its own, so two loose attributes of the same name do not
    // meet on one element.
    carrier = attributePool.append_child(pugi::node_element);
    return carrier.append_attribute(name);
}

bool isBlankText(const char* value) {
    // An empty string has no character to object to and counts as blank.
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

namespace {
// The values an XML declaration's version, encoding and standalone may take are made of
// letters, digits, ".", "_" and "-" ("1.0", "UTF-8", "yes").
bool isDeclarationValue(const char* value) {
    if (!*value) return false;
    for (const char* p = value; *p; ++p) {
        const char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    }
    return true;
}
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
                // The encoding value is exempt from the check because it is not written: the
                // output is UTF-8, so that name replaces it.
                const bool encoding = std::strcmp(a.name(), "encoding") == 0;
                // A declaration holds no references: a value with a quote or markup in it
                // (standalone='a"b', which a lenient parse lets in) would be written as a
                // declaration that no parser reads back. Such a value is refused.
                if (!encoding && !isDeclarationValue(a.value())) {
                    raiseXmlFailure(QStringLiteral("The document cannot be written: its declaration holds %1=\"%2\", "
                                                   "which an XML declaration cannot hold")
                                        .arg(xmlQString(a.name()), xmlQString(a.value())));
                }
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
    // The bytes need a variable of their own, since the query is built from a pointer into them.
    const QByteArray expression = xmlUtf8(xpath);
    try {
        pugi::xpath_query query(expression.constData());
        // An expression can compile and still give a number, string or boolean, which has no nodes
        // to hand back.
        if (query.return_type() != pugi::xpath_type_node_set) {
            raiseXmlFailure(QStringLiteral("The XPath expression \"%1\" does not select nodes").arg(xpath));
        }
        return query;
    } catch (const pugi::xpath_exception& e) {
        // The offset counts from 0, the message from 1: a fault at the first character is reported
        // as position 1.
        raiseXmlFailure(QStringLiteral("The XPath expression \"%1\" is not valid: %2 (at position %3)")
                            .arg(xpath, QString::fromUtf8(e.result().description()))
                            .arg(e.result().offset + 1));
    }
}

void raiseXmlFailure(const QString& description) { vbRaise(err::XmlFailure, description); }

}  // namespace zyl
