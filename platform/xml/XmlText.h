#pragma once
// Texts placed into XML and into XPath expressions.

#include <QString>

namespace zyl {

// Escapes a text so that it can stand both as element content ("<Value>" + result
// + "</Value>") and as an attribute value between double or single quotes, and reads
// back as the same text: "&", "<", ">", '"' and "'" become entity references, and
// every character below U+0020 (tab, line feed and carriage return included, which a
// parser would otherwise normalise) becomes a numeric character reference.
QString xmlEncode(const QString& text);

// The reverse of xmlEncode: the five predefined entities and numeric character
// references ("&#233;", "&#xE9;", "&#x1F600;") are replaced in one pass, so
// "&amp;lt;" gives "&lt;". A reference that is not one of these is kept as written.
QString xmlDecode(const QString& text);

// An XPath 1.0 string literal for any text: 'text' when it holds no apostrophe,
// "text" when it holds no double quote, otherwise concat('...', "'", '...').
// Use it to put a value into an expression: "//ATTR[@ID=" + xpathLiteral(id) + "]".
QString xpathLiteral(const QString& text);

}  // namespace zyl
