/*
 * Answers questions about default attribute values by building XPath expressions and running them
 * on one XML document held in m_xml. The constructor loads that document and lets a failure reach
 * the caller. The four query methods catch their own errors, show them in a box and return an
 * empty result. Both template queries share templateDefaults and differ just in the owner path
 * they hand it.
 */
#include "clsUIDefultsWrapper.h"

#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QStringList>

namespace {

QString objectPath(const QString& objectType) {
    return QStringLiteral("//OBJECT_DEF[@TITLE=") + zyl::xpathLiteral(objectType) + QLatin1Char(']');
}

// Extends objectPath, so a link type is looked up only inside its own object type; the same link
// type under another object type does not match.
QString linkPath(const QString& objectType, const QString& linkType) {
    return objectPath(objectType) + QStringLiteral("/LINKS/LINK_DEF[@TITLE=") + zyl::xpathLiteral(linkType) +
           QLatin1Char(']');
}

// The box of a member that failed: "Error in clsUIDefultsWrapper." + member + " :" + the
// error's description, OK alone.
void showMemberError(const char* member) {
    // Takes no error argument: the text comes from currentError(), so call it from the catch block
    // that handles the error.
    zyl::MsgBox(QStringLiteral("Error in clsUIDefultsWrapper.") + QLatin1String(member) + QStringLiteral(" :") +
                    zyl::currentError().description(),
                zyl::vb::OKOnly);
}

// An attribute that is present but empty passes and gives its text; only an absent one raises.
QString requiredTemplateAttribute(const zyl::XmlNode& element, const char* name) {
    const zyl::XmlNode attribute = element.getAttributeNode(QLatin1String(name));
    if (attribute.isNull())
        zyl::vbRaise(zyl::err::InvalidProcedureCall,
                     QStringLiteral("The template has no attribute ") + QLatin1String(name));
    return attribute.text();
}

}  // namespace

QString clsUIDefultsWrapper::defaultsPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("defaults.xml");
}

clsUIDefultsWrapper::clsUIDefultsWrapper() : m_xml(std::make_unique<clsXmlWrapper>()) {
    const QString path = defaultsPath();
    QString errText;
    // Raised outside the query methods' try blocks, so whoever makes the object must be ready for
    // it, as ctlAttributes::Load is with its own catch.
    if (!m_xml->loadFile(path, errText)) zyl::vbRaise(zyl::err::UserError, QStringLiteral(" Can not load file :") + path);
}

// Defined here because the header only forward-declares clsXmlWrapper, and unique_ptr needs the
// complete type to delete it.
clsUIDefultsWrapper::~clsUIDefultsWrapper() = default;

QVariant clsUIDefultsWrapper::templateDefaults(const QString& ownerPath, const QString& strTemplate) {
    const QString path = ownerPath +
                         (strTemplate.isEmpty() ? QStringLiteral("/TEMPLATE[@PREFERRED=\"1\"]/ATTRS")
                                                : QStringLiteral("/TEMPLATE[@ID=") + zyl::xpathLiteral(strTemplate) +
                                                      QStringLiteral("]/ATTRS"));
    const zyl::XmlNode attrs = m_xml->selectSingleNode(path);
    if (attrs.isNull()) return QVariant();
    const zyl::XmlNodeList children = attrs.childNodes();
    // Leaves before the array is made, as no children would give the bounds 0 to -1. With three
    // children the rows run from 0 to 2.
    if (children.length() == 0) return QVariant();
    zyl::VbArray rows = zyl::VbArray::make2(0, children.length() - 1, 0, 1);
    for (int i = 0; i < children.length(); ++i) {
        const zyl::XmlNode child = children.item(i);
        if (child.nodeType() != zyl::XmlNode::Element) continue;
        const zyl::XmlNode name = child.getAttributeNode(QStringLiteral("ATTR_NAME"));
        const zyl::XmlNode value = child.getAttributeNode(QStringLiteral("DEFAULT_VALUE"));
        // Each cell is set only if its attribute exists, so a missing DEFAULT_VALUE leaves the
        // cell unset and raises nothing, unlike in GetAttrDefaultValue.
        if (!name.isNull()) rows.set(i, 0, name.text());
        if (!value.isNull()) rows.set(i, 1, value.text());
    }
    return zyl::vbArray(rows);
}

QVariant clsUIDefultsWrapper::GetObjectDefaultValues(const QString& strObjectType, const QString& strTemplate) {
    try {
        return templateDefaults(objectPath(strObjectType), strTemplate);
    } catch (...) {
        // After the box the caller gets the same Empty as for a missing template;
        // ctlAttributes::setValuesFromArray then leaves the grid as it is.
        showMemberError("GetObjectDefaultValues");
        return QVariant();
    }
}

QVariant clsUIDefultsWrapper::GetLinkDefaultValues(const QString& strObjectType, const QString& strLinkType,
                                                   const QString& strTemplate) {
    try {
        return templateDefaults(linkPath(strObjectType, strLinkType), strTemplate);
    } catch (...) {
        showMemberError("GetLinkDefaultValues");
        return QVariant();
    }
}

QString clsUIDefultsWrapper::GetAttrDefaultValue(const QString& strObjectType, const QString& strAttrName,
                                                 const QString& strLinkType) {
    try {
        // TEMPLATE is matched as a direct child of the owner, so without a link type the templates
        // under LINKS are not searched.
        const QString owner = strLinkType.isEmpty() ? objectPath(strObjectType) : linkPath(strObjectType, strLinkType);
        const zyl::XmlNode attr = m_xml->selectSingleNode(owner + QStringLiteral("/TEMPLATE/ATTRS/ATTR[@ATTR_NAME=") +
                                                          zyl::xpathLiteral(strAttrName) + QLatin1Char(']'));
        if (attr.isNull()) return QString();
        const zyl::XmlNode value = attr.getAttributeNode(QStringLiteral("DEFAULT_VALUE"));
        // Caught just below: the user sees the box and the caller gets an empty string.
        if (value.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The default has no DEFAULT_VALUE"));
        return value.text();
    } catch (...) {
        showMemberError("GetAttrDefaultValue");
        return QString();
    }
}

// Only the "TEMPLATE" children of the object's definition are entries: its "LINKS" child
// and comments are not templates (taking every child, as the list once did, failed for
// every type with link defaults and gave comments an empty entry), and a type without
// templates or without a definition gives a list without entries.
QVariant clsUIDefultsWrapper::GetObjectDefTypeList(const QString& strObjectType) {
    try {
        QStringList names;
        const zyl::XmlNode definition = m_xml->selectSingleNode(objectPath(strObjectType));
        if (!definition.isNull()) {
            for (const zyl::XmlNode& child : definition.elementChildren()) {
                if (child.nodeName() != QLatin1String("TEMPLATE")) continue;
                // One template without ID or PREFERRED fails the whole list: the names gathered so
                // far are dropped and Empty is returned.
                names << requiredTemplateAttribute(child, "ID");
                bool whole = false;
                // Surrounding spaces are accepted, so " 1 " counts as 1, while an empty or
                // non-numeric text leaves whole false and raises.
                const int preferred = requiredTemplateAttribute(child, "PREFERRED").trimmed().toInt(&whole);
                if (!whole) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("PREFERRED is not a whole number"));
                // Swaps rather than inserts: with A, B and a preferred C the list becomes C, B, A.
                // If several are preferred, the last one in document order ends up first.
                if (preferred == 1) names.swapItemsAt(0, names.size() - 1);
            }
        }
        return zyl::vbArray(zyl::VbArray::fromStrings(names));
    } catch (...) {
        showMemberError("GetObjectDefTypeList");
        return QVariant();
    }
}
