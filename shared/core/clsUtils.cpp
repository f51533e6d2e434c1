/*
 * Turns a variant into text and escapes it once for XML.
 */
#include "clsUtils.h"

#include "xml/XmlText.h"

clsUtils::clsUtils(QObject* parent) : QObject(parent) {}

QString clsUtils::encodedValue(const QVariant& value) { return zyl::xmlEncode(zyl::vbText(value)); }
