#pragma once
// Texts placed into XML and into XPath expressions.

#include <QString>
#include <QStringView>

namespace zyl {

// Escapes a text so that it can stand both as element content ("<Value>" + result
// + "</Value>") and as an attribute value between double or single quotes, and reads
// back as the same text: "&", "<", ">", '"' and "'" become entity references, and tab,
// line feed and carriage return become numeric character references (which a parser
// would otherwise normalise).
//
// A text holding a character that XML 1.0 does not allow (the other controls below
// U+0020, U+FFFE, U+FFFF, a surrogate without its pair) is refused: xmlEncode raises
// err::XmlFailure with a description naming the text and the character. No reference
// can carry such a character either ("&#1;" is not XML), so writing it would give a
// document no reader accepts; dropping it would change the value unseen.
QString xmlEncode(const QString& text);

// True for a character XML 1.0 allows: tab, line feed, carriage return, U+0020 to
// U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF.
constexpr bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first character of a markup text that XML 1.0 does not allow, written as it is or
// as a character reference ("&#1;", "&#x1;"); a surrogate without its pair counts. -1
// when there is none. For texts that travel as markup already made (request fragments).
qint64 forbiddenXmlCharacter(QStringView markup);

// True when `name` is an XML name (letters, digits, "_", ":", "-", ".", not starting
// with a digit, "-" or "."): what may stand as an element or attribute name.
bool isXmlName(QStringView name);

// The reverse of xmlEncode: the five predefined entities and numeric character
// references ("&#233;", "&#xE9;", "&#x1F600;") are replaced in one pass, so
// "&amp;lt;" gives "&lt;". A reference that is not one of these is kept as written.
QString xmlDecode(const QString& text);

// An XPath 1.0 string literal for any text: 'text' when it holds no apostrophe,
// "text" when it holds no double quote, otherwise concat('...', "'", '...').
// Use it to put a value into an expression: "//ATTR[@ID=" + xpathLiteral(id) + "]".
QString xpathLiteral(const QString& text);

}  // namespace zyl
