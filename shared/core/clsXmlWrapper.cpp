/*
 * Carries XML between text, files and VB-style variant arrays, leaving parsing, searching and node
 * creation to zyl::XmlDocument. The load methods and setDOMDocument decide what m_document holds,
 * and the path and tag queries read it, so they reflect the last such call. getElementXml,
 * getRecordset and formatXml work on the text passed in and leave m_document alone. fileTables is
 * static: it loads through a wrapper of its own and shares one process-wide store of results
 * between its callers.
 */
#include "clsXmlWrapper.h"

#include "FileVersion.h"
#include "Variant.h"

#include <pugixml.hpp>

#include <string>

using zyl::VbArray;
using zyl::XmlDocument;
using zyl::XmlNode;
using zyl::XmlNodeList;

clsXmlWrapper::clsXmlWrapper(QObject* parent) : QObject(parent) {}

QVariant clsXmlWrapper::getChildrenNodeValuePairs(const QString& strParentNodeXpath) {
    const XmlNode parent = m_document.selectSingleNode(strParentNodeXpath);
    if (parent.isNull()) return QVariant();
    const QList<XmlNode> children = parent.elementChildren();
    if (children.isEmpty()) return QVariant();
    // Bounds are inclusive, so three children give (0 .. 1, 0 .. 2). The return above keeps the
    // upper bound from becoming -1.
    VbArray pairs = VbArray::make2(0, 1, 0, int(children.size()) - 1);
    for (int i = 0; i < children.size(); ++i) {
        pairs.set(0, i, children[i].nodeName());
        pairs.set(1, i, children[i].text());
    }
    return zyl::vbArray(pairs);
}

bool clsXmlWrapper::loadFile(const QString& path, QString& errText) {
    errText = QString();
    if (m_document.load(path)) return true;
    errText = m_document.parseError();
    return false;
}

bool clsXmlWrapper::loadFileShared(const QString& path, QString& errText) {
    errText = QString();
    if (m_document.loadShared(path)) return true;
    errText = m_document.parseError();
    return false;
}

bool clsXmlWrapper::fileTables(const QString& path, const QStringList& xpaths, QVariantList& tables, QString& errText) {
    static zyl::KeptByVersion<QVariantList> kept(64);
    tables.clear();
    errText = QString();
    // The order of the paths is part of the key because the tables come back in that order: "X",
    // "Y" and "Y", "X" are kept separately.
    const QString key = path + QLatin1Char('\n') + xpaths.join(QLatin1Char('\n'));
    // Taken before the file is read. If the file changes in between, the newer tables are kept
    // under the older version and the next call reads again; taken afterwards, old tables could
    // pass for current ones.
    const std::optional<zyl::FileVersion> version = zyl::fileVersion(path);
    if (version)
        if (std::optional<QVariantList> found = kept.find(key, *version)) {
            tables = *found;
            return true;
        }
    clsXmlWrapper file;
    // A failed load is not kept, so the next call tries the file again.
    if (!file.loadFile(path, errText)) return false;
    // A path that selects nothing still adds an empty entry, so tables[i] belongs to xpaths[i].
    for (const QString& xpath : xpaths) tables << file.getChildrenNodeValues(xpath);
    if (version) kept.keep(key, *version, tables);
    return true;
}

bool clsXmlWrapper::loadXml(const QString& xml, QString& errText) {
    errText = QString();
    if (m_document.loadXML(xml)) return true;
    errText = m_document.parseError();
    return false;
}

void clsXmlWrapper::saveFile(const QString& path) { m_document.save(path); }

QString clsXmlWrapper::xmlEncode(const QString& text) const { return zyl::xmlEncode(text); }

QString clsXmlWrapper::xmlDecode(const QString& text) const { return zyl::xmlDecode(text); }

XmlNode clsXmlWrapper::getRootNode() const { return m_document.documentElement(); }

XmlNodeList clsXmlWrapper::getElementsByTagName(const QString& tagName) const {
    return m_document.getElementsByTagName(tagName);
}

XmlNode clsXmlWrapper::selectSingleNode(const QString& xpath) const { return m_document.selectSingleNode(xpath); }

QString clsXmlWrapper::getNodeValue(const QString& xpath) const {
    const XmlNode node = m_document.selectSingleNode(xpath);
    return node.isNull() ? QString() : node.text();
}

XmlNodeList clsXmlWrapper::selectNodes(const QString& xpath) const { return m_document.selectNodes(xpath); }

XmlNode clsXmlWrapper::createNode(const QVariant& type, const QString& name, const QVariant& namespaceURI) {
    return m_document.createNode(zyl::CInt(type), name, zyl::vbText(namespaceURI));
}

XmlNode clsXmlWrapper::createAttribute(const QString& name) { return m_document.createAttribute(name); }

XmlNode clsXmlWrapper::createElement(const QString& name) { return m_document.createElement(name); }

QString clsXmlWrapper::getElementXml(const QString& xmlText, const QString& elementName) const {
    XmlDocument document;
    if (!document.loadXML(xmlText)) return QString();
    const XmlNode element = document.getElementsByTagName(elementName).item(0);
    return element.isNull() ? QString() : element.xml();
}

std::unique_ptr<zyl::Recordset> clsXmlWrapper::getRecordset(const QString& rowsetXml) const {
    return zyl::Recordset::open(rowsetXml);
}

QVariant clsXmlWrapper::getChildrenNodeValues(const QString& xpath) const {
    const XmlNode parent = m_document.selectSingleNode(xpath);
    if (parent.isNull()) return QVariant();

    const QList<XmlNode> rows = parent.elementChildren();
    QList<QList<XmlNode>> fields;
    fields.reserve(rows.size());
    // Starts at 1 so that a row without element children has a column for its own text.
    int columns = 1;
    for (const XmlNode& row : rows) {
        fields << row.elementChildren();
        columns = qMax(columns, int(fields.last().size()));
    }

    // Both upper bounds are inclusive, with row 0 and column 0 extra: two rows of 3 and 1 fields
    // give (0 .. 2, 0 .. 3).
    VbArray table = VbArray::make2(0, int(rows.size()), 0, columns);
    for (int i = 0; i <= rows.size(); ++i) {
        for (int j = 0; j <= columns; ++j) table.set(i, j, QString());
    }
    table.set(0, 0, parent.nodeName());
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        table.set(r, 0, rows[i].nodeName());
        if (fields[i].isEmpty()) {
            table.set(r, 1, rows[i].text());
            continue;
        }
        for (int j = 0; j < fields[i].size(); ++j) {
            table.set(r, j + 1, fields[i][j].text());
            // The first row to reach a column names it, and later rows leave the name alone. Rows
            // with fields (x) and (y, z) give the header x, z, although the second row's first
            // field is y.
            if (zyl::vbText(table.at(0, j + 1)).isEmpty()) table.set(0, j + 1, fields[i][j].nodeName());
        }
    }
    return zyl::vbArray(table);
}

QString clsXmlWrapper::getXml() const { return m_document.xml(); }

XmlDocument clsXmlWrapper::DOMDocument() const { return m_document; }

XmlNode clsXmlWrapper::getChildElementAt(const XmlNode& element, int index) const {
    if (element.isNull() || index < 0) return XmlNode();
    const QList<XmlNode> children = element.elementChildren();
    return index < children.size() ? children.at(index) : XmlNode();
}

void clsXmlWrapper::setDOMDocument(const XmlDocument& document) {
    // Checked before the assignment, so a refused call leaves the held document in place.
    if (document.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    m_document = document;
}

QString clsXmlWrapper::formatXml(const QString& xml) const {
    pugi::xml_document document;
    // parse_default drops comments, the declaration, the doctype and processing instructions;
    // without these flags they would vanish from the printed form.
    const unsigned int options = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration |
                                 pugi::parse_doctype | pugi::parse_pi;
    // The size is in bytes, two per UTF-16 unit.
    if (!document.load_buffer(xml.utf16(), size_t(xml.size()) * sizeof(char16_t), options, pugi::encoding_utf16)) {
        return xml;
    }
    // Indenting costs two blanks per level on every line: a text nested 200,000 levels deep
    // (1.4 MB) would be indented into some 40 GB. Deeper than kFormatXmlMaxDepth, the text
    // is given back as it is, as a text that is not XML is.
    int depth = 1;  // of n: a top-level element is at level 1
    // Walks the tree in document order without recursion, so deep nesting cannot exhaust the
    // stack. An element at level 256 passes, and so does its text at level 257, since only
    // elements are tested.
    for (pugi::xml_node n = document.first_child(); n;) {
        if (n.type() == pugi::node_element && depth > kFormatXmlMaxDepth) return xml;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling. After the last node this goes past the document
        // itself, n becomes null and the walk ends.
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n) n = n.next_sibling();
    }
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } writer;
    // format_no_declaration only stops pugixml from adding a declaration of its own; one parsed
    // from the text is a node and is written.
    document.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromUtf8(writer.out.data(), qsizetype(writer.out.size()));
}
