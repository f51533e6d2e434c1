// The UI-definition reader: the fields a server request for a grid must return, and the
// column table of the grid, from the grid's columns node.
#include "clsUI_DefWrapper.h"
#include "clsUI_DefWrapper_p.h"

#include "Variant.h"
#include "VbError.h"

#include <QHash>

using zyl::VbArray;
using zyl::XmlNode;
using namespace uidef;

namespace {

const QString kTrg = QStringLiteral("TRG");

bool isInCommaList(const QString& list, const QString& value) {
    return list.split(QLatin1Char(',')).contains(value);
}

}  // namespace

// ---- Attributes of the columns node ----------------------------------------------------------

QVariant clsUI_DefWrapper::getAttrNodeAsArray(const XmlNode& xmlNode, const QString& AttrName) {
    if (xmlNode.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    const XmlNode attribute = xmlNode.getAttributeNode(AttrName.toUpper());
    if (attribute.isNull()) return QVariant();
    const QString value = attribute.nodeValue();
    if (value.isEmpty()) return zyl::vbArray(VbArray());  // an array without elements
    return zyl::vbArray(VbArray::fromStrings(value.split(QLatin1Char(','))));
}

QString clsUI_DefWrapper::getAttrNodeAsString(const XmlNode& xmlNode, const QString& AttrName) {
    if (xmlNode.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    const XmlNode attribute = xmlNode.getAttributeNode(AttrName.toUpper());
    return attribute.isNull() ? QString() : attribute.nodeValue();
}

// ---- The field table ---------------------------------------------------------------------------

// The template columns: the element children of the columns node in order. Children whose
// names begin with "_" hold settings of the view and are no columns.
void clsUI_DefWrapper::InsertTemplateFieldsAsRequired(const XmlNode& nodeGrid, QStringList& fields) {
    QStringList columns;
    for (const XmlNode& child : childElements(nodeGrid, {})) {
        const QString name = child.nodeName();
        if (!name.startsWith(QLatin1Char('_'))) columns << name;
    }
    if (!columns.isEmpty()) fields = columns;
}

bool clsUI_DefWrapper::isInArray(const QVariant& list, const QVariant& value) {
    if (!zyl::IsArray(list)) return false;
    const QString text = zyl::vbText(value);
    const VbArray array = zyl::toArray(list);
    for (const QVariant& element : array.values())
        if (zyl::vbText(element) == text) return true;
    return false;
}

bool clsUI_DefWrapper::isInArray(const QStringList& list, const QString& value) { return list.contains(value); }

// Appends each identifier not yet in the field list, in order.
void clsUI_DefWrapper::AddUIFieldsAsRequired(const QVariant& ids, QStringList& fields) {
    if (!zyl::IsArray(ids)) return;
    const VbArray list = zyl::toArray(ids);
    for (const QVariant& id : list.values()) {
        const QString field = zyl::vbText(id);
        if (!isInArray(fields, field)) fields << field;
    }
}

QVariant clsUI_DefWrapper::fieldsForRequest(const XmlNode& nodeGrid, const QString& property, const QString& place) {
    try {
        if (nodeGrid.isNull()) return QVariant();
        const QString base = getAttrNodeAsString(nodeGrid, QStringLiteral("BASE_OBJECT"));
        if (base.isEmpty()) return QVariant();
        const QVariant objects = getAttrNodeAsArray(nodeGrid, QStringLiteral("OBJECTS"));
        const QVariant related = getAttrNodeAsArray(nodeGrid, QStringLiteral("RELATED_OBJECTS"));

        QStringList fields;
        InsertTemplateFieldsAsRequired(nodeGrid, fields);
        if (zyl::IsArray(objects)) {
            const VbArray list = zyl::toArray(objects);
            for (const QVariant& object : list.values())
                AddUIFieldsAsRequired(getObjectAttrsFilteredByUIAttr(zyl::vbText(object), property), fields);
        }
        if (zyl::IsArray(related)) {
            const VbArray list = zyl::toArray(related);
            for (const QVariant& link : list.values())
                AddUIFieldsAsRequired(getLinkAttrsFilteredByUIAttr(base, zyl::vbText(link), property), fields);
        }
        // A grid that needs no field at all gets no field table.
        if (fields.isEmpty()) return QVariant();

        VbArray table = VbArray::make2(0, int(fields.size()) - 1, 0, 1);
        for (int i = 0; i < fields.size(); ++i) {
            table.set(i, 0, fields.at(i));
            table.set(i, 1, kTrg);
        }
        return zyl::vbArray(table);
    } catch (...) {
        reportError(place);
        return QVariant();
    }
}

QVariant clsUI_DefWrapper::getFieldsForRequest(const XmlNode& nodeGrid) {
    return fieldsForRequest(nodeGrid, QStringLiteral("UI_REQUIRED"), QStringLiteral("getFieldsForRequest"));
}

QVariant clsUI_DefWrapper::getFieldsForQMRequest(const XmlNode& nodeGrid) {
    return fieldsForRequest(nodeGrid, getShortName(QStringLiteral("UI_QM_REQUIRED")),
                            QStringLiteral("getFieldsForQMRequest"));
}

// ---- The column table ---------------------------------------------------------------------------

QString clsUI_DefWrapper::getColItemValue(const PropertyItems& properties, const QString& key) {
    QString value = properties.value(key);
    if (value.isEmpty() && key.toUpper() == QLatin1String("UI_TYPE")) value = QStringLiteral("string");
    return value;
}

// Hidden unless the "UI_VIEWABLE" flag (position 10 of "UI_FLAGS") is set.
bool clsUI_DefWrapper::isAttrHidden(const PropertyItems& properties) {
    return !flagIsSet(getColItemValue(properties, QStringLiteral("UI_FLAGS")), flagPosition(QStringLiteral("UI_VIEWABLE")));
}

QVariant clsUI_DefWrapper::getRequestFields(const XmlNode& nodeGrid) {
    try {
        const QVariant fields = getFieldsForRequest(nodeGrid);
        if (!zyl::IsArray(fields)) return QVariant();
        const VbArray fieldTable = zyl::toArray(fields);
        const int count = fieldTable.ubound(1) + 1;
        const QString base = getAttrNodeAsString(nodeGrid, QStringLiteral("BASE_OBJECT"));
        const QString related = getAttrNodeAsString(nodeGrid, QStringLiteral("RELATED_OBJECTS"));

        VbArray table = VbArray::make2(0, count, 0, 5);
        const QStringList names = {QStringLiteral("ID"), QStringLiteral("UI_LABEL"), QStringLiteral("UI_TYPE"),
                                   QStringLiteral("VISIBLE"), QStringLiteral("WIDTH")};
        for (int p = 0; p < names.size(); ++p) table.set(0, p, names.at(p));

        // The template column of each name (the first child element so named).
        QHash<QString, XmlNode> columns;
        for (const XmlNode& child : childElements(nodeGrid, {})) {
            const QString name = child.nodeName();
            if (!columns.contains(name)) columns.insert(name, child);
        }

        for (int i = 0; i < count; ++i) {
            const QString field = zyl::vbText(fieldTable.at(i, 0));
            const int dot = field.indexOf(QLatin1Char('.'));
            if (dot < 0) continue;
            // The field's properties, as the link's or the object's property collection holds
            // them (without building the collection itself); none when the definition does not
            // describe the field, or when its properties repeat a key (reported as the
            // collection's member reports it).
            const QString prefix = field.left(dot);
            const bool isLink = isInCommaList(related, prefix);
            const Elements attrs = isLink ? linkAttrNodes(base, prefix, field) : objAttrNodes(prefix, field);
            if (attrs.isEmpty()) continue;
            const PropertyItems properties = propertyItems(attrs.first(), false);
            if (properties.duplicateKey) {
                try {
                    zyl::vbRaise(zyl::err::DuplicateKey);
                } catch (...) {
                    reportError(isLink ? QStringLiteral("GetLinkAttributeValuesCol") : QStringLiteral("GetAttributeValuesCol"));
                }
                continue;
            }

            const QString id = getColItemValue(properties, QStringLiteral("ID"));
            const XmlNode column = columns.value(id);
            // A width that is no 16-bit whole number counts as no width.
            int width = 0;
            if (!column.isNull()) {
                const XmlNode widthNode = column.getAttributeNode(QStringLiteral("WIDTH"));
                if (!widthNode.isNull()) {
                    try {
                        width = zyl::CInt(QVariant(widthNode.nodeValue()));
                    } catch (const zyl::VbError&) {
                        width = 0;
                    }
                }
            }
            const int row = i + 1;
            table.set(row, 0, id);
            table.set(row, 1, getColItemValue(properties, QStringLiteral("UI_LABEL")));
            table.set(row, 2, getColItemValue(properties, QStringLiteral("UI_TYPE")));
            table.set(row, 3, !column.isNull() && !isAttrHidden(properties));
            table.set(row, 4, width);
        }
        return zyl::vbArray(table);
    } catch (...) {
        reportError(QStringLiteral("getRequestFields"));
        return QVariant();
    }
}
