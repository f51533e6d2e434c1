#pragma once
// Inside the request-fragment builders only: the small helpers their sources share.

#include "Variant.h"
#include "xml/XmlText.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace clsUtilsDetail {

// A value as element content or attribute value: its text (VB's rules), encoded for XML.
// Each value passes through here (or xmlEncode) exactly once.
inline QString enc(const QVariant& value) { return zyl::xmlEncode(zyl::vbText(value)); }

// Appends "<name>value</name>"; the value is already encoded (enc), the name is written as
// given.
inline void appendElement(QString& out, QStringView name, QStringView encodedValue) {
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

}  // namespace clsUtilsDetail
