// The UI-definition reader: the object and link lists of the query manager, the
// customisation dialogs and the main object window, and attributes filtered by a property.
#include "clsUI_DefWrapper.h"
#include "clsUI_DefWrapper_p.h"

#include "clsXmlWrapper.h"

#include "Variant.h"
#include "VbError.h"

using zyl::VbArray;
using zyl::XmlNode;
using zyl::XmlNodeList;
using namespace uidef;

namespace {

// An attribute every selected element must carry (91 when it does not).
QString requiredAttribute(const UiElement& element, const QString& name) {
    const QString* value = element.find(name);
    if (!value) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *value;
}

// An identifier-label table of the elements, filled in order from row `firstRow`
// (rows 0 .. firstRow - 1 are the caller's). Empty for no elements. When an element
// lacks its "ID" or label, the error is raised; the rows filled before it are in
// `partial` when the caller asks for them.
QVariant idLabelTable(const QVector<UiElement>& elements, const QString& labelName, int firstRow = 0,
                      VbArray* partial = nullptr) {
    if (elements.isEmpty()) return QVariant();
    VbArray table = VbArray::make2(0, firstRow + int(elements.size()) - 1, 0, 1);
    if (partial) *partial = table;
    for (int i = 0; i < elements.size(); ++i) {
        const QString id = requiredAttribute(elements.at(i), QStringLiteral("ID"));
        const QString label = requiredAttribute(elements.at(i), labelName);
        table.set(firstRow + i, 0, id);
        table.set(firstRow + i, 1, label);
        if (partial) *partial = table;
    }
    return zyl::vbArray(table);
}

// The values of selected "ID" attribute nodes; Empty for none.
QVariant attributeValueList(const XmlNodeList& attributes) {
    if (attributes.length() == 0) return QVariant();
    QStringList values;
    for (const XmlNode attribute : attributes) values << attribute.nodeValue();
    return zyl::vbArray(VbArray::fromStrings(values));
}

// The "ID" of each element (91 for an element without one); Empty for none.
QVariant elementIdList(const QVector<UiElement>& elements, VbArray* partial = nullptr) {
    if (elements.isEmpty()) return QVariant();
    VbArray list = VbArray::make1(0, int(elements.size()) - 1);
    if (partial) *partial = list;
    for (int i = 0; i < elements.size(); ++i) {
        list.set(i, requiredAttribute(elements.at(i), QStringLiteral("ID")));
        if (partial) *partial = list;
    }
    return zyl::vbArray(list);
}

// Fills a by-reference table: the whole table, or on an error the rows filled before it.
template <class Fill>
void fillByReference(QVariant& target, Fill&& fill) {
    VbArray partial;
    bool sized = false;
    try {
        const QVariant result = fill(&partial, &sized);
        if (zyl::IsArray(result)) target = result;
    } catch (...) {
        if (sized) target = zyl::vbArray(partial);
        throw;
    }
}

QVector<UiElement> withFlag(const QVector<UiElement>& elements, const QString& flag) {
    const int position = flagPosition(flag);
    QVector<UiElement> selected;
    for (const UiElement& element : elements) {
        if (flagIsSet(element.value(QStringLiteral("UI_FLAGS")), position)) selected << element;
    }
    return selected;
}

QVector<UiElement> withAttributeOne(const QVector<UiElement>& elements, const QString& attribute) {
    QVector<UiElement> selected;
    for (const UiElement& element : elements) {
        const QString* value = element.find(attribute);
        if (value && *value == QLatin1String("1")) selected << element;
    }
    return selected;
}

}  // namespace

// ---- Query manager ------------------------------------------------------------------------

QVariant clsUI_DefWrapper::getObjectsForQM() {
    try {
        return attributeValueList(xml().selectNodes(QStringLiteral("//OBJ[@UI_QM_VISIBLE='1']/@ID")));
    } catch (...) {
        reportError(QStringLiteral("getObjectsForQM"));
        return QVariant();
    }
}

QVariant clsUI_DefWrapper::getSearchObjectsQM() {
    try {
        return attributeValueList(xml().selectNodes(QStringLiteral("//OBJ[@UI_QM_SEARCH_OBJ='1']/@ID")));
    } catch (...) {
        reportError(QStringLiteral("getSearchObjectsQM"));
        return QVariant();
    }
}

// Row 0 is the pseudo-attribute that stands for the existence of a link; rows 1 to n the
// object's attributes whose "UI_QM_VISIBLE" flag is set, with their short labels.
QVariant clsUI_DefWrapper::getObjectAttrsforQM(const QString& strObject) {
    try {
        const Elements attrs = withFlag(allObjAttrNodes(strObject), QStringLiteral("UI_QM_VISIBLE"));
        QVariant table = idLabelTable(attrs, getShortName(QStringLiteral("UI_LABEL")), 1);
        if (!zyl::IsArray(table)) return QVariant();
        VbArray rows = zyl::toArray(table);
        rows.set(0, 0, QStringLiteral("LINK_EXISTANCE"));
        rows.set(0, 1, QStringLiteral("LBL_LINK_EXISTANCE"));
        return zyl::vbArray(rows);
    } catch (...) {
        reportError(QStringLiteral("getObjectAttrsforQM"));
        return QVariant();
    }
}

bool clsUI_DefWrapper::linkIsValidForQM(const QString& strObject, const QString& strLink) {
    try {
        return !withAttributeOne(linkNodes(strObject, strLink), QStringLiteral("UI_QM_VISIBLE")).isEmpty();
    } catch (...) {
        reportError(QStringLiteral("linkIsValidForQM"));
        return false;
    }
}

// ---- Customisation ----------------------------------------------------------------------------

void clsUI_DefWrapper::getObjectsForCustomization(QVariant& arrUIVisibleObjs, QVariant& arrUICustObjs) {
    try {
        const Elements visible = elementsOf(xml().selectNodes(QStringLiteral("//OBJ[@UI_VISIBLE='1']")));
        fillByReference(arrUIVisibleObjs, [&](VbArray* partial, bool* sized) {
            *sized = !visible.isEmpty();
            return idLabelTable(visible, getShortName(QStringLiteral("UI_LABEL")), 0, partial);
        });
        const QVariant customizable = attributeValueList(xml().selectNodes(
            QStringLiteral("//OBJ[") + getShortName(QStringLiteral("UI_CUSTOMIZATION_VISIBLE")) + QStringLiteral("]/@ID")));
        if (zyl::IsArray(customizable)) arrUICustObjs = customizable;
    } catch (...) {
        reportError(QStringLiteral("getObjectsForCustomization"));
    }
}

void clsUI_DefWrapper::getObjectsListForCustomization(QVariant& arrUICustObjs) {
    try {
        const Elements objects =
            elementsOf(xml().selectNodes(QStringLiteral("//OBJ[@UI_CUSTOMIZATION_VISIBLE='1']")));
        fillByReference(arrUICustObjs, [&](VbArray* partial, bool* sized) {
            *sized = !objects.isEmpty();
            return idLabelTable(objects, QStringLiteral("UI_LABEL"), 0, partial);
        });
    } catch (...) {
        reportError(QStringLiteral("getObjectsListForCustomization"));
    }
}

void clsUI_DefWrapper::getLinksObjectsforCustomization(const QString& strObjectID, QVariant& arrUIVisibleObjs,
                                                       QVariant& arrUICustObjs) {
    try {
        const Elements links = allLinkNodes(strObjectID);
        const Elements visible = withFlag(links, QStringLiteral("UI_VISIBLE"));
        fillByReference(arrUIVisibleObjs, [&](VbArray* partial, bool* sized) {
            *sized = !visible.isEmpty();
            return idLabelTable(visible, getShortName(QStringLiteral("UI_LABEL")), 0, partial);
        });
        const Elements customizable = withFlag(links, QStringLiteral("UI_CUSTOMIZATION_VISIBLE"));
        fillByReference(arrUICustObjs, [&](VbArray* partial, bool* sized) {
            *sized = !customizable.isEmpty();
            return elementIdList(customizable, partial);
        });
    } catch (...) {
        reportError(QStringLiteral("getLinksObjectsforCustomization"));
    }
}

void clsUI_DefWrapper::getObjectLinksForCustomization(const QString& strObjectID, QVariant& arrUICustObjs) {
    try {
        const Elements links =
            withAttributeOne(allLinkNodes(strObjectID), QStringLiteral("UI_CUSTOMIZATION_VISIBLE"));
        fillByReference(arrUICustObjs, [&](VbArray* partial, bool* sized) {
            *sized = !links.isEmpty();
            return idLabelTable(links, QStringLiteral("UI_LABEL"), 0, partial);
        });
    } catch (...) {
        reportError(QStringLiteral("getObjectLinksForCustomization"));
    }
}

// ---- Main object window ----------------------------------------------------------------------

QVariant clsUI_DefWrapper::getObjectLinksForMOW(const QString& strObject) {
    try {
        return idLabelTable(withAttributeOne(allLinkNodes(strObject), QStringLiteral("UI_MOW_VISIBLE")),
                            QStringLiteral("UI_LABEL"));
    } catch (...) {
        reportError(QStringLiteral("getObjectLinksForMOW"));
        return QVariant();
    }
}

bool clsUI_DefWrapper::linkIsValid(const QString& strObject, const QString& strLink) {
    try {
        return !linkNodes(strObject, strLink).isEmpty();
    } catch (...) {
        reportError(QStringLiteral("linkIsValid"));
        return false;
    }
}

// ---- Filters by a property -------------------------------------------------------------------

// The "ID" values of the attributes that pass the filter, in order; Empty for none. A flag
// filter passes the attributes whose flag is set, any other the attributes that carry the
// named attribute at all, whatever its value.
QVariant clsUI_DefWrapper::filteredAttrIds(const Elements& attrs, const QString& filterName, bool flagTest) {
    const int position = flagTest ? flagPosition(filterName) : 0;
    QStringList ids;
    for (const UiElement& attr : attrs) {
        const bool passes = flagTest ? flagIsSet(attr.value(QStringLiteral("UI_FLAGS")), position) : attr.has(filterName);
        if (!passes) continue;
        if (const QString* id = attr.find(QStringLiteral("ID"))) ids << *id;
    }
    if (ids.isEmpty()) return QVariant();
    return zyl::vbArray(VbArray::fromStrings(ids));
}

namespace {

// A property filter that is no attribute name (a flag name in other letter case, given to
// the link filter, names the flag predicate) selects nothing valid: it fails.
void requireFilterName(const QString& name) {
    if (!isAttributeName(name)) {
        zyl::vbRaise(zyl::err::XmlFailure, QStringLiteral("The property \"%1\" cannot filter attributes").arg(name));
    }
}

}  // namespace

// The object filter tests the property name in upper case for a flag.
QVariant clsUI_DefWrapper::getObjectAttrsFilteredByUIAttr(const QString& strObject, const QString& strUIAttr) {
    try {
        const QString upper = strUIAttr.toUpper();
        const bool flag = isFlag(upper);
        const QString name = flag ? upper : getShortName(upper);
        if (!flag) requireFilterName(name);
        return cachedFilter(QStringLiteral("O\x1F") + strObject + QStringLiteral("\x1F") + name,
                            [&] { return filteredAttrIds(allObjAttrNodes(strObject), name, flag); });
    } catch (...) {
        reportError(QStringLiteral("getObjectAttrsFilteredByUIAttr"));
        return QVariant();
    }
}

// The link filter tests the property name exactly as given for a flag.
QVariant clsUI_DefWrapper::getLinkAttrsFilteredByUIAttr(const QString& strObject, const QString& strLink,
                                                        const QString& strUIAttr) {
    try {
        const bool flag = isFlag(strUIAttr);
        const QString name = flag ? strUIAttr : getShortName(strUIAttr.toUpper());
        if (!flag) requireFilterName(name);
        return cachedFilter(QStringLiteral("L\x1F") + strObject + QStringLiteral("\x1F") + strLink +
                                QStringLiteral("\x1F") + name,
                            [&] { return filteredAttrIds(allLinkAttrNodes(strObject, strLink), name, flag); });
    } catch (...) {
        reportError(QStringLiteral("getLinkAttrsFilteredByUIAttr"));
        return QVariant();
    }
}
