#pragma once
// Inside the request-fragment builders only: the small helpers their sources share.

#include "Collection.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace clsUtilsDetail {

// A value as element content or attribute value: its text (VB's rules), encoded for XML.
// Each value passes through here (or xmlEncode) exactly once.
inline QString enc(const QVariant& value) { return zyl::xmlEncode(zyl::vbText(value)); }

// A name that a fragment writes as an element name, unchanged. Names cannot be escaped:
// one that is not an XML name ("R&D", "A B", "") would make the fragment something other
// than XML, so it is refused (err::XmlFailure, naming it) instead of being written.
inline QStringView xmlName(QStringView name) {
    if (!zyl::isXmlName(name))
        zyl::vbRaise(zyl::err::XmlFailure, QStringLiteral("\"%1\" is not a valid element name").arg(name));
    return name;
}

// Appends "<name>value</name>"; the value is already encoded (enc), the name is written as
// given when it is an XML name (xmlName).
inline void appendElement(QString& out, QStringView name, QStringView encodedValue) {
    xmlName(name);
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    out += encodedValue;
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
}

inline void appendElement(QString& out, const char* name, QStringView encodedValue) {
    appendElement(out, QString::fromLatin1(name), encodedValue);
}

// A named entry of a parameter collection (the template and workflow builders read their
// arguments this way).
inline QVariant paramItem(const zyl::Collection& params, const char* key) {
    return params.item(QLatin1String(key));
}

}  // namespace clsUtilsDetail
