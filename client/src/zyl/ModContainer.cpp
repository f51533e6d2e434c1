#include "ModContainer.h"

#include "xml/Xml.h"
#include "xml/XmlText.h"

namespace ModContainer {

namespace {

// The space document as element content: its root element as XML, or "" when the text is
// not a well-formed document.
QString spaceContent(const QString& spaceXml) {
    if (spaceXml.isEmpty()) return QString();
    zyl::XmlDocument doc;
    if (!doc.loadXML(spaceXml)) return QString();
    const zyl::XmlNode root = doc.documentElement();
    return root.isNull() ? QString() : root.xml();
}

}  // namespace

// The values are escaped and the space text checked, where the original wrote all three as
// they came: a value with "<" or "&" made the document unreadable, so the workspace did
// not open, and a crafted file name could add elements.
QString BuildWorkspaceInfo(const QString& strType, const QString& strFileName, const QString& strSpaceXml) {
    return QLatin1String("<ZYL_WORKSPACE_INFO><TYPE>") + zyl::xmlEncode(strType) + QLatin1String("</TYPE><FILENAME>") +
           zyl::xmlEncode(strFileName) + QLatin1String("</FILENAME><CONST_XML_FILE_STRING>") +
           spaceContent(strSpaceXml) + QLatin1String("</CONST_XML_FILE_STRING></ZYL_WORKSPACE_INFO>");
}

bool ReadWorkspaceType(const QString& strWorkspaceInfo, QString& strType) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(strWorkspaceInfo)) return false;
    const zyl::XmlNode root = doc.documentElement();
    if (root.isNull() || root.nodeName().toUpper() != QLatin1String("ZYL_WORKSPACE_INFO")) return false;
    const zyl::XmlNode type = doc.selectSingleNode(QStringLiteral("//TYPE"));
    if (type.isNull() || type.text().isEmpty()) return false;
    strType = type.text();
    return true;
}

}  // namespace ModContainer
