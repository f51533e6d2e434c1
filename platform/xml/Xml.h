#pragma once
// The XML layer in one include: documents, nodes, node lists, attribute maps and
// the text helpers (xmlEncode, xmlDecode, xpathLiteral).

#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"
