#pragma once
// Inside the XML layer only: the data behind one document handle and the helpers
// its classes share. Code outside platform/xml uses XmlDocument and XmlNode.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include "xml/XmlText.h"

#include <string>

namespace zyl {

// How files are parsed: everything kept (declaration, doctype, processing
// instructions, comments, CDATA, every blank text), entities expanded, line ends
// normalised, so a file the program saves keeps its layout.
inline constexpr unsigned int kXmlFileParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;
// How texts (server replies, payloads, fragments) are parsed: the same, except that
// blank texts between elements (formatting, which the DOM view hides anyway) are not
// kept; a blank text that is an element's whole content is. Blank nodes between
// 100,000 rows would more than double the time of a "//" selection over a reply.
inline constexpr unsigned int kXmlTextParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single;

struct XmlDocData {
    pugi::xml_document doc;
    // The hidden holder of nodes that are not in the tree: an element without a
    // name, always the last child of the document node; made on first use.
    pugi::xml_node holder;
    // Attributes made by createAttribute (and copies handed back by removeNamedItem)
    // sit on carrier elements of this separate document: attributes never move
    // between elements (setNamedItem copies), so they need no place in the tree's
    // document, and the holder stays empty in the usual create-fill-append use.
    pugi::xml_document attributePool;
    QString parseError;
    // A document parsed once for the process and shared by every handle that loaded it with
    // XmlDocument::loadShared: nothing may change it.
    bool readOnly = false;

    // Raises a VbError when the document is shared read-only.
    void requireWritable() const;
    pugi::xml_node ensureHolder();
    // For a node inside the holder: its top-level node there (the holder itself for
    // the holder); a null node for a node in the document's tree.
    pugi::xml_node detachedTop(pugi::xml_node node) const;
    // The document element (never the holder).
    pugi::xml_node documentElement() const;
    // Moves a node out of the tree into the holder (it stays alive).
    void detach(pugi::xml_node node);
    // A new attribute of that name (UTF-8) on a new carrier in the attribute pool.
    pugi::xml_attribute newPooledAttribute(const char* name, pugi::xml_node& carrier);
    bool isPooled(pugi::xml_node node) const { return node.root() == attributePool; }
};

// UTF-8 for pugixml.
inline QByteArray xmlUtf8(const QString& s) { return s.toUtf8(); }
inline QString xmlQString(const char* s) { return QString::fromUtf8(s); }

// A text node of blanks only (space, tab, line feed, carriage return).
bool isBlankText(const char* value);

// Appends a node's markup (pugixml's raw form) to `out`.
void printXmlNode(pugi::xml_node node, std::string& out);
// Appends a whole document: each top-level node (not the holder) and a line break.
// For a file, a declaration naming another encoding names "UTF-8" instead.
void printXmlDocument(const XmlDocData& data, std::string& out, bool forFile);

// Compiles an XPath expression; raises a VbError naming it when it does not compile
// or does not give a node set.
pugi::xpath_query compileXPath(const QString& xpath);

[[noreturn]] void raiseXmlFailure(const QString& description);

}  // namespace zyl
