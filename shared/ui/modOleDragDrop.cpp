/*
 * Registers the application's drag formats, finds which of them a dragged object offers, and reads
 * object type, keys and fields out of dragged XML. RegisterDragFormats must run first, because
 * both GetDraggedFormat overloads search the id list it fills; before that they recognise file
 * lists only. The XML readers are independent of that list and share one convention: an element's
 * name is the key or field name, and its first attribute holds the value. They differ in error
 * handling: GetObjectFromXML catches and shows errors, while the others let them reach the caller.
 */
#include "modOleDragDrop.h"

#include "Clipboard.h"
#include "Collection.h"
#include "FlexDataObject.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsXmlWrapper.h"

namespace modOleDragDrop {

namespace {

// The single list of registered ids, created empty on first use.
QVector<quint16>& formatIds() {
    static QVector<quint16> ids;
    return ids;
}

// The first attribute's text of a node (error 91 when the node is Nothing or has
// no attribute).
QString firstAttributeText(const zyl::XmlNode& node) { return node.attributes().item(0).text(); }

// Names (baseName) and values (first attribute) of every child of a KEYS or FIELDS
// element, as arrays from 0.
void readChildren(const zyl::XmlNodeList& children, zyl::VbArray& names, zyl::VbArray& values) {
    names = zyl::VbArray::make1(0, children.length() - 1);
    values = zyl::VbArray::make1(0, children.length() - 1);
    for (int c = 0; c < children.length(); ++c) {
        names.set(c, children.item(c).baseName());
        values.set(c, firstAttributeText(children.item(c)));
    }
}

zyl::XmlNodeList childrenOf(const zyl::XmlNode& node) {
    // Turns a search without a result into error 91 before its children are asked for.
    if (node.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return node.childNodes();
}

}  // namespace

// The order matters twice: position p here matches position p in DragFormatIds(), and it is the
// order in which GetDraggedFormat searches.
const QStringList& DragFormatNames() {
    static const QStringList names = {
        QStringLiteral("ZYL_ITEM_RELEASED"),    QStringLiteral("ZYL_ITEM_UNDEFINED"),
        QStringLiteral("ZYL_DOC_RELEASED"),     QStringLiteral("ZYL_DOC_UNDEFINED"),
        QStringLiteral("ZYL_DATASET"),          QStringLiteral("ZYL_EO"),
        QStringLiteral("ZYL_ITEM_RELEASED+"),   QStringLiteral("ZYL_ITEM_UNDEFINED+"),
        QStringLiteral("ZYL_DOC_RELEASED+"),    QStringLiteral("ZYL_DOC_UNDEFINED+"),
        QStringLiteral("ZYL_DATASET+"),         QStringLiteral("ZYL_EO+"),
        QStringLiteral("ZYL_KEYWORD"),          QStringLiteral("ZYL_MANUFACTURERS"),
        QStringLiteral("ZYL_CUSTOMER"),         QStringLiteral("ZYL_SUPPLIER"),
        QStringLiteral("ZYL_SUB_CONTRACTOR"),   QStringLiteral("ZYL_FOLDER_RELEASED"),
        QStringLiteral("ZYL_FOLDER_UNDEFINED"), QStringLiteral("ZYL_FOLDER_RELEASED+"),
        QStringLiteral("ZYL_FOLDER_UNDEFINED+"), QStringLiteral("ZYL_FORMULA_RELEASED"),
        QStringLiteral("ZYL_FORMULA_UNDEFINED"), QStringLiteral("ZYL_MATERIAL_RELEASED"),
        QStringLiteral("ZYL_MATERIAL_UNDEFINED"),
    };
    return names;
}

const QVector<quint16>& DragFormatIds() { return formatIds(); }

void RegisterDragFormats() {
    // The grid's data object names registered formats through the clipboard layer.
    zyl::FlexDataObject::setFormatResolver([](int id) { return zyl::Clipboard::mimeType(id); });
    QVector<quint16> ids(DragFormatNames().size());
    for (qsizetype p = 0; p < ids.size(); ++p)
        ids[p] = quint16(zyl::Clipboard::registerFormat(DragFormatNames().at(p)) & 0xFFFF);
    // Stored only after the loop, so an error while registering leaves the previous list in place.
    formatIds() = ids;
}

bool GetDraggedFormat(const zyl::FlexDataObject* data, quint16& formatId) {
    if (!data) return false;
    // File lists are tested first and win over the registered formats. When nothing matches,
    // formatId keeps the value the caller gave it.
    if (data->getFormat(zyl::cf::FileList)) {
        formatId = quint16(zyl::cf::FileList);
        return true;
    }
    // The first match in list order decides: data offering both "ZYL_DATASET" and "ZYL_DATASET+"
    // is reported as "ZYL_DATASET".
    for (const quint16 id : formatIds()) {
        if (data->getFormat(int(id))) {
            formatId = id;
            return true;
        }
    }
    return false;
}

// The same search for Qt's own drag data; keep the order of tests equal to the overload above, so
// both give the same answer.
bool GetDraggedFormat(const QMimeData* data, quint16& formatId) {
    if (!data) return false;
    if (zyl::Clipboard::hasFormat(data, zyl::cf::FileList)) {
        formatId = quint16(zyl::cf::FileList);
        return true;
    }
    for (const quint16 id : formatIds()) {
        if (zyl::Clipboard::hasFormat(data, id)) {
            formatId = id;
            return true;
        }
    }
    return false;
}

// The value is empty when the XML does not load or the tag is absent. What is read is the first
// attribute of the first match, not the text inside the element.
void GetNodeText(const QString& xml, const QString& tagName, QString& value) {
    value.clear();
    clsXmlWrapper doc;
    QString errText;
    if (!doc.loadXml(xml, errText)) return;
    const zyl::XmlNodeList list = doc.getElementsByTagName(tagName);
    if (list.length() > 0) value = firstAttributeText(list.item(0));
}

bool GetObjectFromXML(const QString& xmlData, QVariant& keyNames, QVariant& keyValues, QString& objectType) {
    clsXmlWrapper doc;
    QString errText;
    // The added root lets the data consist of several elements side by side, which XML does not
    // allow at top level. Data that still does not load returns false without a message.
    if (!doc.loadXml(QStringLiteral("<XML_DATA>") + xmlData + QStringLiteral("</XML_DATA>"), errText)) return false;
    try {
        objectType = firstAttributeText(doc.selectSingleNode(QStringLiteral("//OBJECT_TYPE")));
        const zyl::XmlNodeList children = childrenOf(doc.selectSingleNode(QStringLiteral("//KEYS")));
        // Both arrays start with one unset element, so a KEYS element without children answers
        // with bounds 0 to 0.
        zyl::VbArray names = zyl::VbArray::make1(0, 0);
        zyl::VbArray values = zyl::VbArray::make1(0, 0);
        keyNames = zyl::vbArray(names);
        keyValues = zyl::vbArray(values);
        for (int c = 0; c < children.length(); ++c) {
            names.redimPreserve(c);
            values.redimPreserve(c);
            names.set(c, children.item(c).baseName());
            // The outputs are set again after each step, so an error leaves what was read so far.
            // If the second key has no attribute, keyNames already has the second name while
            // keyValues was last set after the first key.
            keyNames = zyl::vbArray(names);
            values.set(c, firstAttributeText(children.item(c)));
            keyValues = zyl::vbArray(values);
        }
        return true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("modOleDragDrop:GetObjectFromXML"));
        return false;
    }
}

void GetObjectWithFieldsFromXML(const QString& xml, QVariant& keyNames, QVariant& keyNames2, QVariant& keyValues,
                                QVariant& fieldNames, QVariant& fieldValues, QString& objectType) {
    clsXmlWrapper doc;
    QString errText;
    // No root is added here, so the text must be a complete document. If it does not load, the
    // outputs stay untouched, and the caller gets no other sign.
    if (!doc.loadXml(xml, errText)) return;
    objectType = firstAttributeText(doc.selectSingleNode(QStringLiteral("//OBJECT_TYPE")));
    // Every key is taken: an object with three or more keys is addressed by all of them.
    const zyl::XmlNodeList keys = childrenOf(doc.selectSingleNode(QStringLiteral("//KEYS")));
    if (keys.length() > 0) {
        zyl::VbArray names;
        zyl::VbArray values;
        readChildren(keys, names, values);
        keyNames = zyl::vbArray(names);
        // Both name outputs receive the same list.
        keyNames2 = zyl::vbArray(names);
        keyValues = zyl::vbArray(values);
    }
    const zyl::XmlNode fields = doc.selectSingleNode(QStringLiteral("//FIELDS"));
    // FIELDS is optional: without it fieldNames and fieldValues keep what the caller passed in.
    if (!fields.isNull()) {
        zyl::VbArray names;
        zyl::VbArray values;
        readChildren(fields.childNodes(), names, values);
        fieldNames = zyl::vbArray(names);
        fieldValues = zyl::vbArray(values);
    }
}

void GetObjectsFromXML(const QString& xmlData, QVariant& keyNames, zyl::Collection& objects, QString& objectType) {
    clsXmlWrapper doc;
    QString errText;
    if (!doc.loadXml(QStringLiteral("<XML_DATA>") + xmlData + QStringLiteral("</XML_DATA>"), errText)) return;
    objectType = firstAttributeText(doc.selectSingleNode(QStringLiteral("//OBJECT_TYPE")));
    const zyl::XmlNodeList allKeys = doc.selectNodes(QStringLiteral("//KEYS"));
    // At least one KEYS element is required; the check also guards item(0) below.
    if (allKeys.length() == 0) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    // The key names describe the first object; every key element is taken, so an
    // object with three or more keys is addressed by all of them.
    const zyl::XmlNodeList first = allKeys.item(0).childNodes();
    if (first.length() > 0) {
        zyl::VbArray names;
        zyl::VbArray values;
        // Only the names are kept from this pass; the loop below reads the first object's values
        // again with the others.
        readChildren(first, names, values);
        keyNames = zyl::vbArray(names);
    }
    // Replaced only now, so the errors raised above leave the caller's collection as it was.
    objects = zyl::Collection();
    for (const zyl::XmlNode& keys : allKeys) {
        const zyl::XmlNodeList children = keys.childNodes();
        // An object without keys ends the reading with error 91; the objects before it are already
        // in the collection.
        if (children.length() == 0) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        zyl::VbArray values = zyl::VbArray::make1(0, children.length() - 1);
        for (int c = 0; c < children.length(); ++c) values.set(c, firstAttributeText(children.item(c)));
        // Each item is one object's value array, matched to keyNames by position, so later objects
        // must list their keys in the order of the first. Two KEYS elements with two keys each
        // give two items with bounds 0 to 1.
        objects.Add(zyl::vbArray(values));
    }
}

}  // namespace modOleDragDrop
