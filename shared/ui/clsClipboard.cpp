/*
 * Copies the selected rows of a grid as an XML payload to the clipboard, and into a drag when one
 * is given, and reads such a payload back. Writing gathers keys and fields row by row, derives a
 * format name from object type, status, copy flag and row count, and wraps both into one text.
 * Reading prefers the drag's data to the clipboard's text, loads it as XML and hands out the
 * object XML, the format name or both. A separate path writes the selected rows as plain text.
 * Nothing is kept here between calls.
 */
#include "clsClipboard.h"

#include "Clipboard.h"
#include "FlexDataObject.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsObjDefWrapper2.h"
#include "clsXmlWrapper.h"

#include <QMimeData>

namespace {

const QString kPayloadFormat = QStringLiteral("ZYL_CLIPBOARD");
// A selected row with this text as one of its key values stands for no object, and writeGrid
// leaves it out of the payload.
const QString kPlaceholderKey = QStringLiteral("DUMMY_NODE_TEXT");
constexpr QChar Q = QLatin1Char('"');

// The types with a status class, and those without, as the format names know them.
bool hasStatusClass(const QString& type) {
    return type == QLatin1String("ITEM") || type == QLatin1String("FORMULA") || type == QLatin1String("MATERIAL") ||
           type == QLatin1String("FOLDER") || type == QLatin1String("DOC");
}

bool isPartnerOrOrder(const QString& type) {
    return type == QLatin1String("EO") || type == QLatin1String("MANUFACTURERS") ||
           type == QLatin1String("CUSTOMER") || type == QLatin1String("SUPPLIER") ||
           type == QLatin1String("SUB_CONTRACTOR");
}

// One element in the payload's form: <name Value = "value" />
QString valueElement(const QString& name, const QString& encodedValue) {
    // The value goes in as it is, so the caller must have encoded it; a raw double quote would end
    // the attribute early.
    return QLatin1Char('<') + name + QStringLiteral(" Value = ") + Q + encodedValue + Q + QStringLiteral(" />");
}

// An element name a reader can parse (a column without a usable key would make the
// whole payload unreadable).
bool isXmlName(const QString& name) {
    // The first character must be a letter, an underscore or a colon; digits, dots and hyphens may
    // only follow. So "A-1" passes, while "1A" and "A 1" do not.
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
        const bool other = start || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-');
        if (i == 0 ? !start : !other) return false;
    }
    return true;
}

// A null grid is passed on as a null model, so that requireGrid raises the error inside the
// guarded code, where it can be reported.
const zyl::FlexGridModel* modelOf(zyl::FlexGrid* grid) { return grid ? grid->model() : nullptr; }

void requireGrid(const zyl::FlexGridModel* grid) {
    if (!grid) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
}

// The payload text: the drag's own when it carries one, else the clipboard's.
QString payloadText(const QMimeData* dragData) {
    // A drag that lacks the payload format does not end the search; the clipboard's text is read
    // instead. The bytes are decoded as UTF-8 because BuildClipboardXml encodes them so.
    if (dragData) {
        const int id = zyl::Clipboard::registerFormat(kPayloadFormat);
        if (zyl::Clipboard::hasFormat(dragData, id))
            return QString::fromUtf8(zyl::Clipboard::dataOf(dragData, id));
    }
    return zyl::Clipboard::text();
}

// The object XML of a loaded payload: the XML_DATA element's content, serialised. An
// empty element has no content to give (false). The content is taken from the element's
// children rather than cut out of the element's own markup at fixed places, which gave
// a broken text (beginning inside the start tag) for an element with attributes
// ("<XML_DATA a=\"1\">") or written by another program with blanks in its tags.
bool objectXmlOf(const clsXmlWrapper& xml, QString& xmlData) {
    // The text is built in a local variable and handed over at the end, so xmlData stays untouched
    // when the element is missing or empty.
    const zyl::XmlNode data = xml.selectSingleNode(QStringLiteral("//XML_DATA"));
    if (data.isNull() || !data.hasChildNodes()) return false;
    const zyl::XmlNodeList children = data.childNodes();
    QString content;
    for (int i = 0; i < children.length(); ++i) content += children.item(i).xml();
    xmlData = content;
    return true;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------

void clsClipboard::putGridOnClipboard(zyl::FlexGrid* Grid, const QString& strObjectType, bool CopyInd,
                                      zyl::FlexDataObject* dragData) {
    putGridOnClipboard(modelOf(Grid), strObjectType, CopyInd, dragData);
}

void clsClipboard::putGridOnClipboard(const zyl::FlexGridModel* Grid, const QString& strObjectType, bool CopyInd,
                                      zyl::FlexDataObject* dragData) {
    try {
        writeGrid(Grid, strObjectType, CopyInd, dragData);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsClipboard:putGridOnClipboard"));
    }
}

// Builds one object element for each selected row that is no placeholder, with the type's key
// values under KEYS and the columns with a usable key under FIELDS. Errors are left to
// putGridOnClipboard, which shows them. Nothing is written for a type that has no format name.
void clsClipboard::writeGrid(const zyl::FlexGridModel* Grid, const QString& strObjectType, bool CopyInd,
                             zyl::FlexDataObject* dragData) {
    requireGrid(Grid);
    const QString source = valueElement(QStringLiteral("SOURCE"), QStringLiteral("ZylSpace")) + QLatin1Char(' ');
    // The type is encoded like every other value: it stands between double quotes.
    const QString typeElement =
        valueElement(QStringLiteral("OBJECT_TYPE"), zyl::xmlEncode(strObjectType)) + QLatin1Char(' ');
    const QVariant keyNamesValue = GetObjectKeys(strObjectType);
    const zyl::VbArray keyNames = zyl::toArray(keyNamesValue);
    const int selected = Grid->SelectedRows();
    const bool multi = selected > 1;
    QString status;
    QString objectXml;
    int written = 0;
    for (int i = 0; i < selected; ++i) {
        QString keys;
        QString fields;
        bool skip = false;
        const int row = Grid->SelectedRow(i);
        const QVariant keyValuesValue = GetKeyValues(Grid, keyNamesValue, row);
        const zyl::VbArray keyValues = keyNames.count() > 0 ? zyl::toArray(keyValuesValue) : zyl::VbArray();
        // One placeholder among the key values drops the whole row, and the loop stops at once.
        // The test comes before the fields are read, so a dropped row cannot influence status.
        for (int j = 0; j <= keyNames.ubound() && !skip; ++j) {
            const QString value = zyl::xmlEncode(zyl::vbText(keyValues.at(j)));
            if (value == kPlaceholderKey) skip = true;
            else keys += valueElement(zyl::vbText(keyNames.at(j)), value);
        }
        if (skip) continue;
        for (int c = 0; c < Grid->Cols(); ++c) {
            const QString key = Grid->ColKey(c);
            if (!isXmlName(key)) continue;
            const QString cell = Grid->TextMatrix(row, Grid->ColIndex(key));
            fields += valueElement(key, zyl::xmlEncode(cell));
            // The plain cell text is kept, not the encoded one, because the format methods compare
            // it with fixed words. After several rows the last value found remains, which does no
            // harm to the name: GetFormatName ignores the status when multi is true.
            if (key.toUpper() == QLatin1String("STATUS")) status = cell;
        }
        objectXml += QStringLiteral("<ZYL_PDM_OBJECT>") + source + typeElement + QStringLiteral("<KEYS>") + keys +
                     QStringLiteral("</KEYS><FIELDS>") + fields + QStringLiteral("</FIELDS></ZYL_PDM_OBJECT>");
        ++written;
    }
    // A selection of placeholder rows alone (or no selection) leaves the user's
    // clipboard as it was: an empty payload would replace it for nothing.
    if (written == 0) return;
    quint16 id = 0;
    if (DefineDraggedObjectFormat(strObjectType, status, CopyInd, id)) {
        const QString name = GetFormatName(strObjectType, status, CopyInd, multi);
        if (!name.isEmpty()) BuildClipboardXml(objectXml, name, dragData);
    }
}

void clsClipboard::putGridOnClipboardAsText(zyl::FlexGrid* fg) { putGridOnClipboardAsText(modelOf(fg)); }

// Writes the selected rows in grid order, leaving out hidden columns. Five blanks stand before
// each cell, the first included, and each row ends with a line break: the cells A1 and Bolt give
// five blanks, A1, five blanks, Bolt.
void clsClipboard::putGridOnClipboardAsText(const zyl::FlexGridModel* fg) {
    try {
        requireGrid(fg);
        QString text;
        for (int r = 0; r < fg->Rows(); ++r) {
            if (!fg->IsSelected(r)) continue;
            for (int c = 0; c < fg->Cols(); ++c) {
                if (fg->ColHidden(c)) continue;
                text += QStringLiteral("     ") + fg->TextMatrix(r, c);
            }
            text += QStringLiteral("\r\n");
        }
        SetClipboardText(text);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsClipboard:putGridOnClipboardAsText"));
    }
}

// Registers the format for a type and gives back its number. ITEM with status RELEASED and the
// copy flag, for example, registers "ZYL_ITEM_RELEASED+". An unknown type returns false and leaves
// the number unchanged.
bool clsClipboard::DefineDraggedObjectFormat(const QString& ObjectType, const QString& ObjectStatus, bool CopyInd,
                                             quint16& DraggedObjectFormatID) {
    QString name;
    if (hasStatusClass(ObjectType)) {
        const bool released = ObjectStatus == QLatin1String("UNDER_CHANGE") ||
                              ObjectStatus == QLatin1String("RELEASED") || ObjectStatus == QLatin1String("OBSOLETE");
        name = QStringLiteral("ZYL_") + ObjectType + (released ? QStringLiteral("_RELEASED") : QStringLiteral("_UNDEFINED"));
    } else if (ObjectType == QLatin1String("DATASET") || isPartnerOrOrder(ObjectType)) {
        name = QStringLiteral("ZYL_") + ObjectType;
    } else {
        return false;
    }
    if (CopyInd) name += QLatin1Char('+');
    DraggedObjectFormatID = quint16(zyl::Clipboard::registerFormat(name) & 0xFFFF);
    return true;
}

// xmlData must already be well-formed markup, since it is inserted unencoded; only the format name
// is encoded here. The drag is filled before the clipboard, so an error there returns false with
// the clipboard text not yet replaced.
bool clsClipboard::BuildClipboardXml(const QString& xmlData, const QString& format, zyl::FlexDataObject* dragData) {
    const QString payload = QStringLiteral("<ZYL_CLIPBOARD><TYPE_FORMAT>") + zyl::xmlEncode(format) +
                            QStringLiteral("</TYPE_FORMAT><XML_DATA>") + xmlData +
                            QStringLiteral("</XML_DATA></ZYL_CLIPBOARD>");
    try {
        if (dragData) {
            // The drag carries the payload under "ZYL_CLIPBOARD" and offers the
            // format of its name.
            const QByteArray bytes = payload.toUtf8();
            const int payloadId = zyl::Clipboard::registerFormat(kPayloadFormat);
            dragData->setData(bytes, zyl::Clipboard::mimeType(payloadId));
            const int formatId = zyl::Clipboard::registerFormat(format);
            // Nothing is added a second time when the named format is the payload format itself,
            // or when its registration gave 0.
            if (formatId != 0 && formatId != payloadId) dragData->setData(bytes, zyl::Clipboard::mimeType(formatId));
        }
        return SetClipboardText(payload);
    } catch (...) {
        return false;
    }
}

bool clsClipboard::SetClipboardText(const QString& text) {
    try {
        zyl::Clipboard::setText(text);
        return true;
    } catch (...) {
        return false;
    }
}

// An empty result can mean either that there is no text or that reading failed; the caller cannot
// tell which.
QString clsClipboard::GetClipboardText() {
    try {
        return zyl::Clipboard::text();
    } catch (...) {
        return QString();
    }
}

// ---- Reading ----------------------------------------------------------------------------

bool clsClipboard::loadPayload(const QMimeData* dragData, clsXmlWrapper& xml) {
    QString errText;
    return xml.loadXml(payloadText(dragData), errText);
}

// Gives the object XML only when the payload carries exactly the wanted format. False covers each
// other outcome alike: unreadable XML, no format element, a different format, or no content.
bool clsClipboard::GetClipboardObjects(QString& xmlData, const QString& format, const QMimeData* dragData) {
    try {
        clsXmlWrapper xml;
        if (!loadPayload(dragData, xml)) return false;
        if (xml.selectSingleNode(QStringLiteral("//TYPE_FORMAT")).isNull()) return false;
        // The format names must agree exactly, letter case included.
        if (xml.getNodeValue(QStringLiteral("//TYPE_FORMAT")) != format) return false;
        return objectXmlOf(xml, xmlData);
    } catch (...) {
        return false;
    }
}

// Takes whatever format the payload names and reports it with the object XML. format is set last,
// after the content was found, so a payload without content changes neither output.
bool clsClipboard::GetClipboardObjectsAndFormat(QString& xmlData, QString& format, const QMimeData* dragData) {
    try {
        clsXmlWrapper xml;
        if (!loadPayload(dragData, xml)) return false;
        if (xml.selectSingleNode(QStringLiteral("//TYPE_FORMAT")).isNull() ||
            xml.selectSingleNode(QStringLiteral("//XML_DATA")).isNull())
            return false;
        if (!objectXmlOf(xml, xmlData)) return false;
        format = xml.getNodeValue(QStringLiteral("//TYPE_FORMAT"));
        return true;
    } catch (...) {
        return false;
    }
}

bool clsClipboard::GetClipboardFormat(QString& format, const QMimeData* dragData) {
    try {
        clsXmlWrapper xml;
        if (!loadPayload(dragData, xml)) return false;
        if (xml.selectSingleNode(QStringLiteral("//TYPE_FORMAT")).isNull()) return false;
        format = xml.getNodeValue(QStringLiteral("//TYPE_FORMAT"));
        return true;
    } catch (...) {
        return false;
    }
}

// ---- Format names and keys ------------------------------------------------------------------

QString clsClipboard::GetFormatName(const QString& objectType, const QString& status, bool copyInd, bool multi) {
    // Several rows share one name without a status, because their statuses may differ. ITEM gives
    // "ZYL_ITEM_MULTI" for several rows and "ZYL_ITEM_RELEASED" for a single one under change; the
    // copy flag adds a plus sign. An empty result means that the type has no format.
    QString name;
    if (hasStatusClass(objectType)) {
        name = QStringLiteral("ZYL_") + objectType;
        if (multi) {
            name += QStringLiteral("_MULTI");
        } else {
            const bool released = status == QLatin1String("UNDER_CHANGE") || status == QLatin1String("RELEASED");
            name += released ? QStringLiteral("_RELEASED") : QStringLiteral("_UNDEFINED");
        }
    } else if (isPartnerOrOrder(objectType)) {
        name = QStringLiteral("ZYL_") + objectType;
        if (multi) name += QStringLiteral("_MULTI");
    } else {
        return QString();
    }
    if (copyInd) name += QLatin1Char('+');
    return name;
}

// The result is the copy flag, not success: a plain move and an unknown name both return false, so
// the caller has to look at objectType, which stays empty for an unknown name. "ZYL_ITEM_MULTI+"
// gives ITEM, an empty status and true; "ZYL_DOC_UNDEFINED" gives DOC, UNDEFINED and false.
bool clsClipboard::ParseFormatName(const QString& /*xmlData*/, const QString& format, QString& objectType,
                                   QString& status) {
    objectType.clear();
    status.clear();
    static const char* const kTypes[] = {"ITEM",     "MATERIAL", "FORMULA",  "DOC",            "FOLDER", "EO",
                                         "MANUFACTURERS", "CUSTOMER", "SUPPLIER", "SUB_CONTRACTOR", "KEYWORD"};
    for (const char* type : kTypes) {
        if (format.contains(QLatin1String(type), Qt::CaseSensitive)) {
            objectType = QLatin1String(type);
            break;
        }
    }
    if (objectType.isEmpty()) return false;
    if (!format.contains(QLatin1String("_MULTI")) && hasStatusClass(objectType)) {
        if (format.contains(QLatin1String("RELEASED"))) status = QStringLiteral("RELEASED");
        else if (format.contains(QLatin1String("UNDEFINED"))) status = QStringLiteral("UNDEFINED");
    }
    return format.contains(QLatin1Char('+'));
}

// An error while the keys are looked up is not reported; the caller receives an empty value
// instead of an array.
QVariant clsClipboard::GetObjectKeys(const QString& objectType) {
    try {
        clsObjDefWrapper2 objDef;
        return objDef.getObjectKeys(objectType);
    } catch (...) {
        return QVariant();
    }
}

QVariant clsClipboard::GetKeyValues(zyl::FlexGrid* grid, const QVariant& keyNames, int row) {
    return GetKeyValues(modelOf(grid), keyNames, row);
}

// Returns the cell texts of the key columns in the order of keyNames, so that name and value share
// an index. Row 0 stands for the grid's current row. A grid with nothing below its fixed rows
// gives an empty value, not an array, which the caller must check before converting.
QVariant clsClipboard::GetKeyValues(const zyl::FlexGridModel* grid, const QVariant& keyNames, int row) {
    requireGrid(grid);
    if (grid->Rows() <= grid->FixedRows()) return QVariant();
    if (row == 0) row = grid->Row();
    const zyl::VbArray names = zyl::toArray(keyNames);
    zyl::VbArray values = zyl::VbArray::make1(0, names.ubound());
    for (int k = 0; k <= names.ubound(); ++k)
        values.set(k, grid->TextMatrix(row, grid->ColIndex(zyl::vbText(names.at(k)))));
    return zyl::vbArray(values);
}
