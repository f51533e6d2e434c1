#pragma once
// The one class through which the program loads, queries, edits, encodes and saves
// XML. It holds one document (empty at first) and does the work on the platform's
// XML layer (platform/xml); nodes and node lists it hands out are that layer's
// handles into its document.

#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsXmlWrapper : public QObject {
    Q_OBJECT
public:
    explicit clsXmlWrapper(QObject* parent = nullptr);

    // The element children of the first node that the path selects, as a
    // two-dimensional array (0 .. 1, 0 .. n - 1): the element name of child i at
    // (0, i), its text at (1, i). Empty when the path selects nothing or the node
    // has no element children. Callable by name.
    Q_INVOKABLE QVariant getChildrenNodeValuePairs(const QString& strParentNodeXpath);

    // Load contract of both: errText is set to "" first; False with a description in
    // errText when the file cannot be read or the text is not one well-formed XML
    // document, and the wrapper then holds an empty document (a document loaded
    // earlier is dropped), which may be built up with createNode and DOMDocument.
    bool loadFile(const QString& path, QString& errText);
    // loadFile of a file only read: the document the process parsed once from this version of
    // the file (zyl::XmlDocument::loadShared); any change of it raises.
    bool loadFileShared(const QString& path, QString& errText);
    bool loadXml(const QString& xml, QString& errText);

    // Writes the whole document to the path, replacing the file (through a
    // temporary file renamed over it). Raises a VbError when it cannot.
    void saveFile(const QString& path);

    QString xmlEncode(const QString& text) const;
    QString xmlDecode(const QString& text) const;

    zyl::XmlNode getRootNode() const;  // Nothing when the document is empty
    zyl::XmlNodeList getElementsByTagName(const QString& tagName) const;
    zyl::XmlNode selectSingleNode(const QString& xpath) const;  // Nothing when nothing matches
    QString getNodeValue(const QString& xpath) const;          // the node's text, "" when nothing matches
    zyl::XmlNodeList selectNodes(const QString& xpath) const;  // length 0 when nothing matches

    // A new node of the document, not yet in its tree (type 1 element, 2 attribute,
    // 3 text, 4 CDATA, 7 processing instruction, 8 comment).
    zyl::XmlNode createNode(const QVariant& type, const QString& name, const QVariant& namespaceURI);
    zyl::XmlNode createAttribute(const QString& name);
    zyl::XmlNode createElement(const QString& name);

    // The markup of the first element named `elementName` in the given text; "" when
    // the text is not XML or holds no such element. The held document is not touched.
    QString getElementXml(const QString& xmlText, const QString& elementName) const;

    // A recordset over the rows of a persisted-rowset text, positioned on its first
    // row; nullptr (Nothing) when the text is not XML or holds no "rs:data".
    std::unique_ptr<zyl::Recordset> getRecordset(const QString& rowsetXml) const;

    // The element children of the first node that the path selects, as a
    // two-dimensional array (0 .. n, 0 .. m) of texts:
    //   row 0     the header: column 0 the selected node's name, column j >= 1 the
    //             name of the j-th element child of the first row that has one;
    //   row i > 0 child i (document order): column 0 its element name, columns
    //             1 .. m the texts of its own element children in order; a child
    //             without element children has its own text in column 1.
    // m is the largest number of element children of a child, at least 1; cells a
    // row does not fill are "". So a "KEYS" element with the children ITEM.ITEM_KEY
    // and ITEM.REVISION gives rows 1 and 2 with those names in column 0, and a
    // table element ("ACTION_MAPPING", "STATUSBAR/CLIENT") gives one row per entry
    // with the entry's fields as columns. Empty when the path selects nothing; rows
    // 0 .. 0 when the node has no element children.
    QVariant getChildrenNodeValues(const QString& xpath) const;

    // getChildrenNodeValues of each path in the file at `path`, one table per path in order;
    // false (and the reason in errText, the tables empty) when the file does not load. The
    // tables are kept for the process by file, paths and version of the file: a command-bar
    // file's tables are asked for by every workspace window and every attached-items tab it
    // opens, and the file is read again only when it has changed or been replaced since.
    static bool fileTables(const QString& path, const QStringList& xpaths, QVariantList& tables, QString& errText);

    QString getXml() const;  // the whole document

    zyl::XmlDocument DOMDocument() const;  // the live document (a handle to it)
    void setDOMDocument(const zyl::XmlDocument& document);

    // The wrapper's document object: the live document, as DOMDocument gives it.
    zyl::XmlDocument getDocumentObject() const { return DOMDocument(); }

    // The element child at `index` (counted from 0, elements only, in document order) of an
    // element or document; Nothing when there is none there. The element passed is left as
    // it is.
    zyl::XmlNode getChildElementAt(const zyl::XmlNode& element, int index) const;

    // Not here: getTextWithVariant, convertText, convertFourTexts, getAuxObject, putNode,
    // setTextsByPath and Flag. They forwarded to operations of the XML utility component that
    // nothing in the program calls and whose results nothing fixes (a text from a text and a
    // variant, from one text or from four, "another object of the component", handing it an
    // object, three texts written somewhere, a Boolean of the component). This wrapper does
    // the XML work itself and has no such component, so there is nothing they could forward
    // to, and any result given them would be made up.

    // An indented, printable form of an XML text (two blanks per level); the text
    // unchanged when it is not XML, or when it nests elements deeper than
    // kFormatXmlMaxDepth levels (its indented form would grow with the square of its depth).
    QString formatXml(const QString& xml) const;
    static constexpr int kFormatXmlMaxDepth = 256;

private:
    zyl::XmlDocument m_document;
};
