// The UI-definition reader: properties of one attribute of an object or a link, property
// collections, attribute groups, labels and virtual objects.
#include "clsUI_DefWrapper.h"
#include "clsUI_DefWrapper_p.h"

#include "clsXmlWrapper.h"

#include "Variant.h"
#include "VbError.h"

using zyl::XmlNode;
using namespace uidef;

// ---- Single values ------------------------------------------------------------------------

// A property of the first of the attribute elements that carries it: for a flag the flag's
// character of "UI_FLAGS", otherwise the attribute under the property's short name.
QString clsUI_DefWrapper::attributeProperty(const Elements& attrNodes, const QString& property) {
    // The flag test comes first because a flag has no attribute of its own: UI_VIEWABLE, for
    // example, is position 10 of the "UI_FLAGS" text.
    if (isFlag(property)) return getFlagAttrValue(firstAttributeValue(attrNodes, QStringLiteral("UI_FLAGS")), property);
    return firstAttributeValue(attrNodes, getShortName(property));
}

// A failed lookup gives an empty text and is not passed to reportError, so a caller cannot tell a
// failure from an empty value.
QString clsUI_DefWrapper::GetUIAttributeValue(const QString& strObjectID, const QString& strPDMAttrID,
                                              const QString& strNodeAttrName) {
    try {
        return attributeProperty(objAttrNodes(strObjectID, strPDMAttrID), strNodeAttrName);
    } catch (...) {
        return QString();
    }
}

// Base object, link type and attribute ID together pick the elements; failures are as silent as in
// GetUIAttributeValue.
QString clsUI_DefWrapper::GetUILinkAttributeValue(const QString& strBaseObject, const QString& strLinkType,
                                                  const QString& strPDMAttrID, const QString& strNodeAttrName) {
    try {
        return attributeProperty(linkAttrNodes(strBaseObject, strLinkType, strPDMAttrID), strNodeAttrName);
    } catch (...) {
        return QString();
    }
}

// strObject has two roles. Equal to strBaseClass (case counts), it is the object whose own
// attribute is read; otherwise it is passed on as a link type of strBaseClass. With strObject "L"
// and strBaseClass "B" the call becomes GetUILinkAttributeValue("B", "L", ...).
QString clsUI_DefWrapper::ReturnBooleanUIValue(const QString& strObject, const QString& strAttributeKey,
                                               const QString& UIRequiredAttribute, const QString& strBaseClass) {
    const QString value = strObject == strBaseClass
                              ? GetUIAttributeValue(strObject, strAttributeKey, UIRequiredAttribute)
                              : GetUILinkAttributeValue(strBaseClass, strObject, strAttributeKey, UIRequiredAttribute);
    // Only the exact text "1" gives "True"; an absent property or a failed lookup ends as "False".
    // Both results are non-empty texts, so callers must compare them rather than test for
    // emptiness.
    return value == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
}

QVariant clsUI_DefWrapper::getQMEditorAction(const QString& strObject, const QString& strAttribute) {
    try {
        // The attribute is read under exactly this name, without getShortName or the flag test of
        // attributeProperty.
        return firstAttributeValue(objAttrNodes(strObject, strAttribute), QStringLiteral("UI_Q_E_A"));
    } catch (...) {
        // The variant returned here holds an empty text; it is not an invalid QVariant.
        return QString();
    }
}

// The attributes control hides attributes through getObjectAttrsFilteredByUIAttr instead;
// this member answers False for every attribute.
bool clsUI_DefWrapper::isAttrViewable(const QString& strObject, const QString& strAttrs) {
    Q_UNUSED(strObject);
    Q_UNUSED(strAttrs);
    return false;
}

// ---- Property collections -------------------------------------------------------------

// Every attribute of the element in stored order, under its long name (its stored name for
// the customisation variants); then, except for those, the twelve flags of "UI_FLAGS".
PropertyItems clsUI_DefWrapper::propertyItems(const UiElement& attr, bool customization) {
    // PropertyItems::add keeps a repeated key and only sets duplicateKey, so this method never
    // fails on one. Each caller has to deal with it: propertyCollection through the collection's
    // Add, getRequestFields by testing duplicateKey.
    PropertyItems properties;
    QString flags;
    for (const auto& [name, value] : attr.attributes) {
        properties.add(customization ? name : getLongName(name), value);
        // The test uses the stored name, before any translation. The whole flags text also stays
        // among the items, where isAttrHidden looks it up.
        if (name == QLatin1String("UI_FLAGS")) flags = value;
    }
    // Called after the loop so that the flags follow the stored attributes; without "UI_FLAGS" it
    // still runs, with an empty flags text.
    if (!customization) addFlagsToCol(properties, flags);
    return properties;
}

// A new collection of the items; a repeated key fails as the collection's Add does.
QVariant clsUI_DefWrapper::propertyCollection(const UiElement& attr, bool customization) {
    const PropertyItems properties = propertyItems(attr, customization);
    zyl::Collection collection;
    // Add takes the value before the key, the reverse of the pair's order. An error from it leaves
    // this method, so a partly filled collection never reaches a caller.
    for (const auto& [key, value] : properties.items) collection.Add(value, key);
    return zyl::vbCollection(collection);
}

// Nothing has two meanings here: an attribute that is not found gives it silently, a failure gives
// it after a report. Only the first matching element is read, whereas GetUIAttributeValue goes on
// to later elements when the first lacks the property.
QVariant clsUI_DefWrapper::GetAttributeValuesCol(const QString& strObjectID, const QString& strAttrID) {
    try {
        const Elements nodes = objAttrNodes(strObjectID, strAttrID);
        if (nodes.isEmpty()) return zyl::vbNothing();
        return propertyCollection(nodes.first(), false);
    } catch (...) {
        // getRequestFields reports a repeated key under this same name, so the two texts have to
        // change together.
        reportError(QStringLiteral("GetAttributeValuesCol"));
        return zyl::vbNothing();
    }
}

// getRequestFields repeats this lookup with linkAttrNodes and propertyItems instead of calling
// this member; a change to how the element is chosen belongs in both places.
QVariant clsUI_DefWrapper::GetLinkAttributeValuesCol(const QString& strObjectID, const QString& strLinkType,
                                                     const QString& strAttrID) {
    try {
        const Elements nodes = linkAttrNodes(strObjectID, strLinkType, strAttrID);
        if (nodes.isEmpty()) return zyl::vbNothing();
        return propertyCollection(nodes.first(), false);
    } catch (...) {
        reportError(QStringLiteral("GetLinkAttributeValuesCol"));
        return zyl::vbNothing();
    }
}

// The keys are the names as stored and "UI_FLAGS" stays a single text, not split into one item per
// flag.
QVariant clsUI_DefWrapper::GetAttributeValuesColForCustomization(const QString& strObjectID, const QString& strAttrID) {
    try {
        const Elements nodes = objAttrNodes(strObjectID, strAttrID);
        if (nodes.isEmpty()) return zyl::vbNothing();
        return propertyCollection(nodes.first(), true);
    } catch (...) {
        reportError(QStringLiteral("GetAttributeValuesColForCustomization"));
        return zyl::vbNothing();
    }
}

// Link counterpart of GetAttributeValuesColForCustomization, with the same stored names and the
// same two ways to Nothing.
QVariant clsUI_DefWrapper::GetLinkAttributeValuesColForCustomization(const QString& strObjectID,
                                                                     const QString& strLinkType,
                                                                     const QString& strAttrID) {
    try {
        const Elements nodes = linkAttrNodes(strObjectID, strLinkType, strAttrID);
        if (nodes.isEmpty()) return zyl::vbNothing();
        return propertyCollection(nodes.first(), true);
    } catch (...) {
        reportError(QStringLiteral("GetLinkAttributeValuesColForCustomization"));
        return zyl::vbNothing();
    }
}

// Searches every groups element of the object, not just the first as the array members below do.
// Errors give Nothing without a report.
QVariant clsUI_DefWrapper::GetAttrGroupValuesCol(const QString& strObjectType, const QString& strGroupName) {
    try {
        QVector<XmlNode> groups;
        for (const XmlNode& groupsNode : objGroupsNodes(strObjectType)) {
            for (const XmlNode& group : childElements(groupsNode, QStringLiteral("GROUP"))) {
                const XmlNode id = group.getAttributeNode(QStringLiteral("ID"));
                // A group without an ID is skipped; the name is compared as plain text, so quotes
                // in it need no escaping.
                if (!id.isNull() && id.nodeValue() == strGroupName) groups << group;
            }
        }
        // Each property from the first of the groups that carries it.
        auto property = [&](const QString& name, QString& value) {
            // Label and order are searched separately and may come from different groups: if the
            // first group has only a label and the second has both, the result is the first's
            // label with the second's order. An attribute that is present but empty still ends the
            // search.
            for (const XmlNode& group : groups) {
                const XmlNode attribute = group.getAttributeNode(name);
                if (!attribute.isNull()) {
                    value = attribute.nodeValue();
                    return true;
                }
            }
            return false;
        };
        QString label;
        QString order;
        // Both properties are required, so a returned collection always holds both keys.
        if (!property(getShortName(QStringLiteral("UI_LABEL")), label) ||
            !property(getShortName(QStringLiteral("UI_ORDER")), order)) {
            return zyl::vbNothing();
        }
        zyl::Collection values;
        // The keys stay "UI_LABEL" and "UI_ORDER" whatever short names the attributes were read
        // under.
        values.Add(label, QStringLiteral("UI_LABEL"));
        values.Add(order, QStringLiteral("UI_ORDER"));
        return zyl::vbCollection(values);
    } catch (...) {
        return zyl::vbNothing();
    }
}

// ---- Group arrays -----------------------------------------------------------------------

// One (ID, label, order) array per child element of the groups element; Empty for no groups
// element or one without children. A child without one of the three attributes fails (91).
QVariant clsUI_DefWrapper::groupArray(const XmlNode& groups, const QString& labelName, const QString& orderName) {
    const QVector<XmlNode> children = childElements(groups, {});
    // Leaving here keeps make1 from being asked for an upper bound of -1.
    if (children.isEmpty()) return QVariant();
    auto named = [](const XmlNode& element, const QString& name) {
        const XmlNode attribute = element.attributes().getNamedItem(name);
        // One incomplete child fails the whole array: the error discards the entries already set,
        // and the calling members report it and return Empty.
        if (attribute.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        return attribute.text();
    };
    // An array of arrays, not a two-dimensional table: three groups give indices 0 to 2, each
    // holding its own three texts. Readers depend on the position of each text.
    zyl::VbArray result = zyl::VbArray::make1(0, int(children.size()) - 1);
    for (int i = 0; i < children.size(); ++i) {
        const XmlNode& group = children.at(i);
        const QStringList entry = {named(group, QStringLiteral("ID")), named(group, labelName), named(group, orderName)};
        result.set(i, zyl::vbArray(zyl::VbArray::fromStrings(entry)));
    }
    return zyl::vbArray(result);
}

QVariant clsUI_DefWrapper::GetAttributeGroupsAsArray(const QString& strObjectID) {
    try {
        // value(0) takes the first groups element, or a default-constructed node when there is
        // none; further groups elements are ignored.
        return groupArray(objGroupsNodes(strObjectID).value(0), getShortName(QStringLiteral("UI_LABEL")),
                          getShortName(QStringLiteral("UI_ORDER")));
    } catch (...) {
        reportError(QStringLiteral("GetAttributeGroupsAsArray"));
        return QVariant();
    }
}

QVariant clsUI_DefWrapper::GetAttributeGroupsAsArrayForCustomization(const QString& strObjectID) {
    try {
        // Reads the same element as GetAttributeGroupsAsArray but by the long attribute names.
        // Where long and short names differ, a group carrying only the short ones fails.
        return groupArray(objGroupsNodes(strObjectID).value(0), getLongName(QStringLiteral("UI_LABEL")),
                          getLongName(QStringLiteral("UI_ORDER")));
    } catch (...) {
        reportError(QStringLiteral("GetAttributeGroupsAsArrayForCustomization"));
        return QVariant();
    }
}

// Reads the short attribute names; GetLinkAttributeGroupsAsArray, so similar in name, reads the
// long ones. They are not interchangeable.
QVariant clsUI_DefWrapper::GetLinkAttrGroupsAsArray(const QString& strObjectID, const QString& strLinkType) {
    try {
        return groupArray(linkGroupsNodes(strObjectID, strLinkType).value(0), getShortName(QStringLiteral("UI_LABEL")),
                          getShortName(QStringLiteral("UI_ORDER")));
    } catch (...) {
        reportError(QStringLiteral("GetLinkAttrGroupsAsArray"));
        return QVariant();
    }
}

// Long-name counterpart of GetLinkAttrGroupsAsArray, as the customization member is for objects.
QVariant clsUI_DefWrapper::GetLinkAttributeGroupsAsArray(const QString& strObjectID, const QString& strLinkType) {
    try {
        return groupArray(linkGroupsNodes(strObjectID, strLinkType).value(0), getLongName(QStringLiteral("UI_LABEL")),
                          getLongName(QStringLiteral("UI_ORDER")));
    } catch (...) {
        reportError(QStringLiteral("GetLinkAttributeGroupsAsArray"));
        return QVariant();
    }
}

// ---- Field lists ---------------------------------------------------------------------------

QVariant clsUI_DefWrapper::GetObjectFieldsAsArray(const QString& strObjectType) {
    // xpathLiteral quotes the type, so a quote character inside it cannot end the predicate early.
    // Nothing is caught here, so errors reach the caller.
    return xml().getChildrenNodeValues(QStringLiteral("//OBJ[@ID = ") + zyl::xpathLiteral(strObjectType) +
                                       QStringLiteral("]/ATTRS"));
}

QVariant clsUI_DefWrapper::GetLinkFieldsAsArray(const QString& strBaseObject, const QString& strLinkType) {
    // The path goes through the base object's own LINKS, so a link type defined under several
    // objects yields only this object's fields.
    return xml().getChildrenNodeValues(QStringLiteral("//OBJ[@ID = ") + zyl::xpathLiteral(strBaseObject) +
                                       QStringLiteral("]/LINKS/LINK_DEF[@ID = ") + zyl::xpathLiteral(strLinkType) +
                                       QStringLiteral("]/ATTRS"));
}

// ---- Labels and kinds -----------------------------------------------------------------------

QString clsUI_DefWrapper::GetObjectLabelByObjectType(const QString& strObjectType) {
    // An unknown object type gives an empty text, but a known one without "UI_LABEL" raises an
    // error that the caller has to handle.
    const Elements objects = objNodes(strObjectType);
    if (objects.isEmpty()) return QString();
    const QString* label = objects.first().find(QStringLiteral("UI_LABEL"));
    // find gives a null pointer for an absent attribute, so this has to come before the
    // dereference.
    if (!label) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *label;
}

// Unlike GetObjectLabelByObjectType, a missing label does not reach the caller as an error: it is
// reported and an empty text returned.
QString clsUI_DefWrapper::GetLinkLabelByLinkType(const QString& strObjectType, const QString& strLinkType) {
    try {
        const Elements links = linkNodes(strObjectType, strLinkType);
        if (links.isEmpty()) return QString();
        const QString* label = links.first().find(QStringLiteral("UI_LABEL"));
        if (!label) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        return *label;
    } catch (...) {
        reportError(QStringLiteral("GetLinkLabelByLinkType"));
        return QString();
    }
}

bool clsUI_DefWrapper::IsVirtualObject(const QString& strObjectType) {
    const Elements objects = objNodes(strObjectType);
    if (objects.isEmpty()) return false;
    const QString* virtualObject = objects.first().find(QStringLiteral("VIRT_OBJECT"));
    if (!virtualObject) return false;
    // An attribute that is present but empty is converted too, not taken as false beforehand; an
    // error from the conversion reaches the caller.
    return zyl::CBool(QVariant(*virtualObject));
}

// The group's name names a child element of the object's GROUPS element; it is compared
// with the children's names, never placed into an XPath expression.
QString clsUI_DefWrapper::getobjectGroupLabel(const QString& strObject, const QString& strGroupName) {
    for (const XmlNode& groups : objGroupsNodes(strObject)) {
        const QVector<XmlNode> named = childElements(groups, strGroupName);
        // childElements returns all children for an empty name, so without the second test an
        // empty group name would yield the first group's text.
        if (!named.isEmpty() && !strGroupName.isEmpty()) return named.first().text();
    }
    return QString();
}
