#pragma once
// An XML document (MSXML's DOMDocument): loads from a file or a text, saves,
// creates nodes; as a node (type 9) it also offers selectNodes, childNodes,
// appendChild, xml and the rest of XmlNode.
//
// A default-constructed XmlDocument is a new empty document. Copies share the
// document. load() and loadXML() give this handle a new document (the earlier one
// stays alive only for other handles that still refer to it, unchanged); after a
// failed load the handle holds an empty document and parseError() says why.

#include "xml/XmlNode.h"

#include <QVariant>

namespace zyl {

class XmlDocument : public XmlNode {
public:
    XmlDocument();

    // Reads and parses a file (any encoding pugixml detects: UTF-8, UTF-16, UTF-32,
    // Latin-1 by declaration), keeping every blank text. False with parseError() set
    // when it cannot be read or is not one well-formed document.
    bool load(const QString& path);
    // load() of a file that is only read: the document parsed once for the process from this
    // version of the file (FileVersion.h), shared by every handle loaded so; the file is parsed
    // again once it has changed or been replaced. Nothing may change the document: every change
    // through it (or moving one of its nodes elsewhere) raises a VbError. A file that cannot be
    // read or parsed is not kept and fails as load() does.
    bool loadShared(const QString& path);
    // Parses a text, leaving out the blank texts between elements (see XmlNode.h).
    // False with parseError() set when it is not one well-formed document.
    bool loadXML(const QString& text);
    // Why the last load failed ("" after a successful load or for a new document).
    QString parseError() const;

    // Writes the whole document as UTF-8 to a temporary file renamed over `path`.
    // A declaration naming another encoding is written as "UTF-8".
    // Raises a VbError when the file cannot be written.
    void save(const QString& path) const;

    XmlNode documentElement() const;  // Nothing when the document is empty

    // A new node of this document, not yet in its tree. Types: 1 element,
    // 2 attribute, 3 text, 4 CDATA, 7 processing instruction, 8 comment. A
    // namespace URI given for an element is declared on it ("xmlns" or
    // "xmlns:prefix"). Invalid names raise a VbError.
    XmlNode createNode(int type, const QString& name, const QString& namespaceURI = {});
    XmlNode createElement(const QString& name);
    XmlNode createAttribute(const QString& name);

    // "SelectionLanguage" = "XPath" and "SelectionNamespaces" are accepted and change
    // nothing (XPath is the only language; prefixed names match literally).
    // Anything else raises a VbError.
    void setProperty(const QString& name, const QVariant& value);

private:
    explicit XmlDocument(std::shared_ptr<XmlDocData> data);
    // Makes `data` this handle's document, or a new empty one holding `error` when it is not "".
    bool adopt(std::shared_ptr<XmlDocData> data, const QString& error);

    friend class XmlNode;
};

}  // namespace zyl

Q_DECLARE_METATYPE(zyl::XmlDocument)
