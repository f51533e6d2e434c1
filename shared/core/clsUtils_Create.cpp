// The objects fragments of creations and links: an object with its link to a
// parent, a parent and child pair, links between existing objects, an object
// referencing a third one, and the object elements they are made of (from a
// name/value table, a grid, or the XML a creation wizard collected).

#include "clsUtils.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"
#include "clsUtils_p.h"

#include "Automation.h"
#include "Dispatch.h"
#include "ModGeneral.h"
#include "xml/Xml.h"
#include "xml/XmlText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <QSet>

#include <memory>

using zyl::VbArray;
using clsUtilsDetail::appendElement;

namespace {

// Builds, as plain strings, the XML fragments that ask for objects to be created, linked or
// updated. Element builders turn a name/value source into one element with an ID; the composing
// methods join a child, a parent and a link element, in that order, inside OBJECTS. A new object
// carries its attributes, while an existing one is named by its keys through getObjByKeysAsXml.
// Text is escaped before it is joined, and the joining helpers insert what they receive as it is,
// so escaping must happen exactly once, on the way in. Each clsUtils method runs its body inside
// labelled under its own name.
const QString kChild = QStringLiteral("CHILD_OBJECT");
const QString kParent = QStringLiteral("PARENT_OBJECT");

// A value that reads as a date, written "MM/DD/YYYY" whatever the user's locale;
// the text as given when it reads as no date. Read: a date or date-time value,
// the wire form "MM/DD/YYYY" (one or two digits for month and day), or
// "YYYY-MM-DD" with an optional time after it.
QString dateForm(const QVariant& value) {
    // Starts out invalid and stays so unless a branch reads a date, so the checks below also cover
    // text that matches neither pattern.
    QDate date;
    // Typed dates are taken directly, without a detour through their text form.
    if (value.metaType().id() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.metaType().id() == QMetaType::QDateTime) {
        date = value.toDateTime().date();
    } else {
        // The trimmed copy serves matching only; when no date is found, the untrimmed text is
        // returned.
        const QString text = zyl::Trim(zyl::vbText(value));
        static const QRegularExpression wire(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
        // Month and day need two digits here, and a time must be set off by T or a blank:
        // "2024-03-05T10:20" becomes "03/05/2024", while "2024-3-5" is returned unchanged.
        static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})([T ].*)?$"));
        if (const QRegularExpressionMatch m = wire.match(text); m.hasMatch())
            date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        else if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
            date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A text can match a pattern and still be no date: "02/30/2024" or "13/05/2024" gives an
        // invalid QDate and comes back as given, with no attempt to swap day and month.
        if (!date.isValid()) return zyl::vbText(value);
    }
    // Reached with an invalid date only for a QDate or QDateTime value that holds none.
    if (!date.isValid()) return zyl::vbText(value);
    // Each part is padded with zeros, so 3, 5 and 2024 give "03/05/2024".
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// A case-sensitive substring test: "LAST_CREATE_DATE" also counts, "create_date" does not. The
// file name test below works the same way.
bool isCreateDate(const QString& name) { return name.contains(QLatin1String("CREATE_DATE")); }
bool isFileName(const QString& name) { return name.contains(QLatin1String("FILE_NAME")); }

// The identifier is an attribute value, escaped as every value is.
QString objectElement(const QString& elementName, const QString& id, const QString& attributes) {
    // The element name goes into the tags unescaped, unlike the identifier, so it passes through
    // xmlName before any text is built. The attributes are inserted as they are and must already
    // be encoded elements.
    clsUtilsDetail::xmlName(elementName);
    return QLatin1Char('<') + elementName + QLatin1String(" ID=\"") + zyl::xmlEncode(id) + QLatin1String("\">") +
           attributes + QLatin1String("</") + elementName + QLatin1Char('>');
}

// The link attributes of a creation: rows from the lower to the upper bound of a
// name/value table whose value is not "", value escaped. No table, no attributes.
QString linkAttributes(const QVariant& linkAttrs) {
    if (!zyl::IsArray(linkAttrs)) return QString();
    const VbArray table = zyl::toArray(linkAttrs);
    QString out;
    const int upper = table.ubound(1);
    // Column 0 holds the name and column 1 the value; the loop follows the table's own lower
    // bound, so it need not start at 0.
    for (int i = table.lbound(1); i <= upper; ++i) {
        const QString value = zyl::vbText(table.at(i, 1));
        // Tested on the text before escaping. The row is left out altogether, so the receiver sees
        // no element for it rather than an empty one.
        if (value.isEmpty()) continue;
        appendElement(out, zyl::vbText(table.at(i, 0)), zyl::xmlEncode(value));
    }
    return out;
}

// The link attributes of a link between existing objects, every row of a name/value
// table written (an empty value as an empty element), or, by columns, row 0 the names
// and row 1 the values with columns whose name is empty left out. Values escaped.
QString allRowsLinkAttributes(const QVariant& linkAttrs) {
    if (!zyl::IsArray(linkAttrs)) return QString();
    const VbArray table = zyl::toArray(linkAttrs);
    QString out;
    const int upper = table.ubound(1);
    // A row with the name QTY and the value "" yields an empty QTY element here, where
    // linkAttributes would write nothing.
    for (int i = table.lbound(1); i <= upper; ++i)
        appendElement(out, zyl::vbText(table.at(i, 0)), zyl::xmlEncode(zyl::vbText(table.at(i, 1))));
    return out;
}

// Reads the table turned on its side: with "QTY" at (0, 2) and "5" at (1, 2), column 2 becomes a
// QTY element holding 5.
QString columnLinkAttributes(const QVariant& linkAttrs) {
    if (!zyl::IsArray(linkAttrs)) return QString();
    const VbArray table = zyl::toArray(linkAttrs);
    QString out;
    // The second dimension counts the attributes here, not the first as in the row-wise readers.
    const int upper = table.ubound(2);
    for (int j = table.lbound(2); j <= upper; ++j) {
        const QString name = zyl::vbText(table.at(0, j));
        // Only the name decides; a named column with an empty value is still written as an empty
        // element.
        if (name.isEmpty()) continue;
        appendElement(out, name, zyl::xmlEncode(zyl::vbText(table.at(1, j))));
    }
    return out;
}

// `<LINK1  ID="{type}">{attributes} </LINK1>`: two blanks before ID, one before the end tag.
QString linkElementWith(const QString& linkType, const QString& attributes) {
    // The link type is escaped here, but the attributes are not, as escaping them again would turn
    // their tags into text.
    return QLatin1String("<LINK1  ID=\"") + zyl::xmlEncode(linkType) + QLatin1String("\">") + attributes +
           QLatin1String(" </LINK1>");
}

// The link element for tables whose empty values are to be dropped; the methods that need another
// reading of the table call linkElementWith with their own attributes.
QString creationLink(const QString& linkType, const QVariant& linkAttrs) {
    return linkElementWith(linkType, linkAttributes(linkAttrs));
}

// `<REF_LINK  ID="{id}"> </REF_LINK>`.
QString referenceLink(const QString& id) {
    return QLatin1String("<REF_LINK  ID=\"") + zyl::xmlEncode(id) + QLatin1String("\"> </REF_LINK>");
}

// Wraps finished elements without escaping them, so the argument must already be markup.
QString objects(const QString& inner) { return QLatin1String("<OBJECTS>") + inner + QLatin1String("</OBJECTS>"); }

// The identifier of the link of `kind` from the metadata component; Null fails
// (94), as it cannot name a link.
QString linkBetween(QObject* metaData, const QString& object, const QString& linkedObject, const QString& kind) {
    return zyl::CStr(zyl::objectAs<IObjectDefinitions>(metaData)->getLinkBetween2Obj(object, linkedObject, kind));
}

// The answer serves as the key list of getObjByKeysAsXml, which pairs keys and values by index, so
// the caller's values must follow the order of this list.
QVariant objectKeys(QObject* metaData, const QString& object) {
    return zyl::objectAs<IObjectDefinitions>(metaData)->getObjectKeys(object);
}

}  // namespace

QString clsUtils::getObjectFromArrayAsXml(const QVariant& table, const QString& id, const QString& elementName) {
    return labelled("getObjectFromArrayAsXml", [&]() -> QString {
        // Anything but an array gives "" and not an empty element; a composing method then writes
        // its fragment without this object and reports no error.
        if (!zyl::IsArray(table)) return QString();
        const VbArray rows = zyl::toArray(table);
        QString attributes;
        const int upper = rows.ubound(1);
        // Rows are counted from 0. A table with no rows skips the loop and still yields an
        // element, with its ID and no attributes.
        for (int i = 0; i <= upper; ++i) {
            const QString name = zyl::vbText(rows.at(i, 0));
            const QVariant& raw = rows.at(i, 1);
            // The date form and the file name are escaped as every value is.
            QString value = encodedValue(raw);
            // Replaces the default encoding, starting again from the raw value so that nothing is
            // escaped twice. An empty date keeps the default form.
            if (isCreateDate(name) && !zyl::vbText(raw).isEmpty()) value = zyl::xmlEncode(dateForm(raw));
            // Comes after the date rule, so a name containing both markers ends up with the file
            // name form.
            if (isFileName(name)) value = zyl::xmlEncode(ModGeneral::GetFileName(zyl::vbText(raw)));
            // Rows without a name are dropped, since there would be nothing to call the element.
            if (!name.isEmpty()) appendElement(attributes, name, value);
        }
        return objectElement(elementName, id, attributes);
    });
}

QString clsUtils::getObjectFromGridAsXml(QObject* grid, const QString& id, const QString& elementName) {
    return labelled("getObjectFromGridAsXml", [&]() -> QString {
        // The grid is reached by property and method name, not through a typed interface, so these
        // names must match what the grid exposes.
        const int rows = zyl::CLng(zyl::GetProperty(grid, QStringLiteral("Rows")));
        // Fixed rows are skipped: with Rows 5 and FixedRows 1, the loop reads rows 1 to 4.
        const int fixedRows = zyl::CLng(zyl::GetProperty(grid, QStringLiteral("FixedRows")));
        const auto cell = [grid](int row, const QString& columnKey) {
            // The column is looked up for every cell, as the grid may move columns.
            const QVariant column = zyl::CallByName(grid, QStringLiteral("ColIndex"), QVariantList{columnKey});
            return zyl::CallByName(grid, QStringLiteral("TextMatrix"), QVariantList{row, column});
        };
        QString attributes;
        for (int row = fixedRows; row < rows; ++row) {
            const QString name = zyl::vbText(cell(row, QStringLiteral("ATTR_NAME")));
            const QVariant raw = cell(row, QStringLiteral("VALUE"));
            QString value = encodedValue(raw);
            // The date rule applies as in the array builder, but there is no file name rule: a
            // FILE_NAME value from a grid is written whole.
            if (isCreateDate(name) && !zyl::vbText(raw).isEmpty()) value = zyl::xmlEncode(dateForm(raw));
            if (!name.isEmpty()) appendElement(attributes, name, value);
        }
        return objectElement(elementName, id, attributes);
    });
}

QString clsUtils::getObjectFromWizardDataAsXml(const QString& wizardData, const QString& id,
                                               const QString& elementName) {
    return labelled("getObjectFromWizardDataAsXml", [&]() -> QString {
        zyl::XmlDocument document;
        // Wizard data that does not parse gives "", the same answer as an identifier that is not
        // found, so a caller cannot tell the two apart.
        if (!document.loadXML(wizardData)) return QString();
        // The id is quoted as an XPath literal, so an apostrophe in it cannot break the expression.
        const zyl::XmlNode object =
            document.selectSingleNode(QStringLiteral("//IN_OBJECT[@ID=") + zyl::xpathLiteral(id) + QLatin1Char(']'));
        // The search covers any depth and takes the first IN_OBJECT with this ID; with no match
        // there is no element at all.
        if (object.isNull()) return QString();
        QString attributes;
        // Attributes are written in document order, and a name that occurs twice is written twice.
        for (const zyl::XmlNode& child : object.childNodes()) {
            const QString name = child.baseName();
            if (name.isEmpty()) continue;  // text between elements, comments
            const QString raw = child.text();
            // Wizard values are escaped like every other value: the server parses the fragment.
            QString value = zyl::xmlEncode(raw);
            if (isCreateDate(name) && !raw.isEmpty()) value = zyl::xmlEncode(dateForm(raw));
            if (isFileName(name)) value = zyl::xmlEncode(ModGeneral::GetFileName(raw));
            appendElement(attributes, name, value);
        }
        return objectElement(elementName, id, attributes);
    });
}

// Takes the identifier first and the table second, the reverse of getObjectFromArrayAsXml. It
// applies neither the date nor the file name rule, so such values are written as encodedValue
// gives them.
QString clsUtils::getObjectFromArrAsXml(const QString& id, const QVariant& table, const QString& elementName) {
    return labelled("getObjectFromArrAsXml", [&]() -> QString {
        // There is no array test first, so a value that is no array is left to toArray instead of
        // giving "".
        const VbArray rows = zyl::toArray(table);
        QString attributes;
        const int upper = rows.ubound(1);
        for (int i = 0; i <= upper; ++i) {
            const QString name = zyl::vbText(rows.at(i, 0));
            const QString value = encodedValue(rows.at(i, 1));
            if (!name.isEmpty()) appendElement(attributes, name, value);
        }
        return objectElement(elementName, id, attributes);
    });
}

// Reads the table as getObjectFromArrAsXml does, but places the attributes one level deeper,
// inside an ATTRS element; that element is present even when no row is written.
QString clsUtils::getAttrsFromArrAsXml(const QString& id, const QVariant& table, const QString& elementName) {
    return labelled("getAttrsFromArrAsXml", [&]() -> QString {
        const VbArray rows = zyl::toArray(table);
        QString attributes;
        const int upper = rows.ubound(1);
        for (int i = 0; i <= upper; ++i) {
            const QString name = zyl::vbText(rows.at(i, 0));
            const QString value = encodedValue(rows.at(i, 1));
            if (!name.isEmpty()) appendElement(attributes, name, value);
        }
        return objectElement(elementName, id, QLatin1String("<ATTRS>") + attributes + QLatin1String("</ATTRS>"));
    });
}

QString clsUtils::getObjectsXmlForCreateObjAndLink(QObject* grid, const QString& parentId, const QString& objectId,
                                                   const QVariant& parentKeys, const QVariant& parentValues,
                                                   const QString& linkType, const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateObjAndLink", [&]() -> QString {
        // The child is new and carries the grid's attributes; the parent exists already and is
        // named by its keys. Only the parent's element has a TYPE attribute, here empty.
        const QString child = getObjectFromGridAsXml(grid, objectId, kChild);
        const QString parent = getObjByKeysAsXml(parentId, parentKeys, parentValues, kParent, QString());
        return objects(child + parent + creationLink(linkType, linkAttrs));
    });
}

QString clsUtils::getObjectsXmlForCreateObjAndLinkByArray(const QVariant& table, const QString& parentId,
                                                          const QString& objectId, const QVariant& parentKeys,
                                                          const QVariant& parentValues, const QString& linkType,
                                                          const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateObjAndLinkByArray", [&]() -> QString {
        // A table that is no array gives an empty child, leaving just the parent and the link in
        // the fragment.
        const QString child = getObjectFromArrayAsXml(table, objectId, kChild);
        const QString parent = getObjByKeysAsXml(parentId, parentKeys, parentValues, kParent, QString());
        return objects(child + parent + creationLink(linkType, linkAttrs));
    });
}

QString clsUtils::getObjectsXmlForCreateObjAndChild(QObject* parentGrid, QObject* childGrid, const QString& parentId,
                                                    const QString& childId, const QString& linkType,
                                                    const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateObjAndChild", [&]() -> QString {
        // Both objects are new here, so each one is read from its own grid and neither is named by
        // keys.
        const QString child = getObjectFromGridAsXml(childGrid, childId, kChild);
        const QString parent = getObjectFromGridAsXml(parentGrid, parentId, kParent);
        return objects(child + parent + creationLink(linkType, linkAttrs));
    });
}

QString clsUtils::getObjectsXmlForCreateObjAndChildByWizard(const QString& wizardData, const QString& parentId,
                                                            const QString& childId, const QString& linkType,
                                                            const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateObjAndChildByWizard", [&]() -> QString {
        // Child and parent come from the same wizard data, told apart by ID alone. Equal
        // identifiers would find the same first IN_OBJECT and copy its attributes into both
        // elements.
        const QString child = getObjectFromWizardDataAsXml(wizardData, childId, kChild);
        const QString parent = getObjectFromWizardDataAsXml(wizardData, parentId, kParent);
        return objects(child + parent + creationLink(linkType, linkAttrs));
    });
}

QString clsUtils::getObjectsXmlForCreateRefObjAndChildByWizard(const QString& refObject, const QVariant& refValues,
                                                               const QString& wizardData, const QString& parentId,
                                                               const QString& childId, const QString& linkType,
                                                               const QVariant& linkAttrs, const bool& childLinks) {
    return labelled("getObjectsXmlForCreateRefObjAndChildByWizard", [&]() -> QString {
        // This pointer owns the metadata component; the helpers borrow the raw pointer, so it must
        // live until the reference link has been looked up.
        const std::shared_ptr<QObject> metaData = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        // The key names come from the metadata and the values from the caller, paired by index. If
        // either is no array, REF_OBJECT is written without keys.
        const QString reference =
            getObjByKeysAsXml(refObject, objectKeys(metaData.get(), refObject), refValues, QStringLiteral("REF_OBJECT"),
                              QString());
        const QString child = getObjectFromWizardDataAsXml(wizardData, childId, kChild);
        const QString parent = getObjectFromWizardDataAsXml(wizardData, parentId, kParent);
        const QString link = creationLink(linkType, linkAttrs);
        // The kind depends first on whether the parent is of the referenced object's type. Parent
        // "A" with reference "B" gives REFERENCE_LINK whatever childLinks says; "A" with "A" gives
        // CHILD_LINKS when childLinks is true, otherwise LOGICAL_LINK. The comparison is
        // case-sensitive.
        const QString kind = parentId != refObject ? QStringLiteral("REFERENCE_LINK")
                             : childLinks          ? QStringLiteral("CHILD_LINKS")
                                                   : QStringLiteral("LOGICAL_LINK");
        // The lookup goes from the referenced object to the parent; swapping the two arguments
        // would ask for a different link.
        const QString refLink = linkBetween(metaData.get(), refObject, parentId, kind);
        // The reference comes first and its link last, around the usual child, parent and link.
        return objects(reference + child + parent + link + referenceLink(refLink));
    });
}

QString clsUtils::getObjectsXmlForCreateRefObjAndChild(const QString& refObject, const QVariant& refValues,
                                                       QObject* parentGrid, QObject* childGrid,
                                                       const QString& parentId, const QString& childId,
                                                       const QString& linkType, const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateRefObjAndChild", [&]() -> QString {
        const std::shared_ptr<QObject> metaData = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        const QString reference =
            getObjByKeysAsXml(refObject, objectKeys(metaData.get(), refObject), refValues, QStringLiteral("REF_OBJECT"),
                              QString());
        const QString child = getObjectFromGridAsXml(childGrid, childId, kChild);
        const QString parent = getObjectFromGridAsXml(parentGrid, parentId, kParent);
        const QString link = creationLink(linkType, linkAttrs);
        // The grid variant has no childLinks switch: a parent equal to the referenced object gives
        // LOGICAL_LINK.
        const QString kind =
            parentId != refObject ? QStringLiteral("REFERENCE_LINK") : QStringLiteral("LOGICAL_LINK");
        const QString refLink = linkBetween(metaData.get(), refObject, parentId, kind);
        return objects(reference + child + parent + link + referenceLink(refLink));
    });
}

QString clsUtils::getObjectsXmlForCreateLink(const QString& parentId, const QString& childId,
                                             const QVariant& parentKeys, const QVariant& parentValues,
                                             const QVariant& childKeys, const QVariant& childValues,
                                             const QString& linkType, const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateLink", [&]() -> QString {
        // Both objects exist already, so each is named by its keys and no other attributes are
        // sent; the link's own attributes leave out empty values.
        const QString child = getObjByKeysAsXml(childId, childKeys, childValues, kChild, QString());
        const QString parent = getObjByKeysAsXml(parentId, parentKeys, parentValues, kParent, QString());
        return objects(child + parent + creationLink(linkType, linkAttrs));
    });
}

QString clsUtils::getObjectsXmlForCreateLinkAvl(const QString& parentId, const QString& childId,
                                                const QVariant& parentKeys, const QVariant& parentValues,
                                                const QVariant& childKeys, const QVariant& childValues,
                                                const QString& linkType, const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateLinkAvl", [&]() -> QString {
        const QString child = getObjByKeysAsXml(childId, childKeys, childValues, kChild, QString());
        const QString parent = getObjByKeysAsXml(parentId, parentKeys, parentValues, kParent, QString());
        // Differs from getObjectsXmlForCreateLink in the link alone: attributes with an empty
        // value are sent as empty elements.
        return objects(child + parent + linkElementWith(linkType, allRowsLinkAttributes(linkAttrs)));
    });
}

QString clsUtils::getObjectsXmlForCreateRefLink(const QString& parentId, const QString& childId,
                                                const QVariant& parentKeys, const QVariant& parentValues,
                                                const QVariant& childKeys, const QVariant& childValues,
                                                const QString& linkType, const QVariant& linkAttrs) {
    return labelled("getObjectsXmlForCreateRefLink", [&]() -> QString {
        const QString child = getObjByKeysAsXml(childId, childKeys, childValues, kChild, QString());
        const QString parent = getObjByKeysAsXml(parentId, parentKeys, parentValues, kParent, QString());
        // The link table must be laid out by columns. A row-wise table with rows (A, 1) and (B, 2)
        // would be misread, its first column giving an element A with the value B.
        return objects(child + parent + linkElementWith(linkType, columnLinkAttributes(linkAttrs)));
    });
}

// Writes one element holding the keys first and then the fields to update. A key takes precedence
// over a row of the same name, and among rows the first one wins.
QString clsUtils::getObjByKeysValuesToUpdateAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                                                  const QVariant& rowsToUpdate, const QString& elementName) {
    return labelled("getObjByKeysValuesToUpdateAsXml", [&]() -> QString {
        const VbArray keyList = zyl::toArray(keys);
        const VbArray rows = zyl::toArray(rowsToUpdate);
        clsUtilsDetail::xmlName(elementName);
        // The names written so far: a field already present is not written again.
        // (Values are escaped, so no value can hold a start tag that would hide a field.)
        QSet<QString> written;
        QString elements;
        const int keyUpper = keyList.ubound();
        // The values are converted only when there is a key to pair them with, so with an empty
        // key list they need not be an array.
        if (keyUpper >= 0) {
            // Key values are escaped like the field values: the server parses the fragment.
            const VbArray valueList = zyl::toArray(values);
            for (int i = 0; i <= keyUpper; ++i) {
                const QString name = zyl::vbText(keyList.at(i));
                appendElement(elements, name, encodedValue(valueList.at(i)));
                written.insert(name);
            }
        }
        const int rowUpper = rows.ubound(1);
        for (int r = 0; r <= rowUpper; ++r) {
            const QString name = zyl::vbText(rows.at(r, 0));
            // With key ID = 7 and rows (ID, 8), (NAME, x), (NAME, y), the result holds ID 7 and
            // NAME x. Names are compared exactly, so "Id" would count as another field.
            if (written.contains(name)) continue;
            appendElement(elements, name, encodedValue(rows.at(r, 1)));
            written.insert(name);
        }
        // The OBJECTS wrapper is already part of this result, unlike that of the other
        // single-object builders, so it must not be wrapped again.
        return QLatin1String("<OBJECTS><") + elementName + QLatin1String(" ID=\"") + zyl::xmlEncode(id) +
               QLatin1String("\" TYPE=\"\">") + elements + QLatin1String("</") + elementName +
               QLatin1String("></OBJECTS>");
    });
}

QVariant clsUtils::getObjectsXmlForCreateMultiLink(const QVariant& objWizardData, const QString& strParentObject,
                                                   const QString& strLinkedType, const QVariant& arrParentKeys,
                                                   const QVariant& arrParentValues, const QVariant& arrRefKeys,
                                                   const QVariant& arrRefValues, const QString& strLinkType) {
    return labelled("getObjectsXmlForCreateMultiLink", [&]() -> QVariant {
        // Both keyed elements are built before the wizard value is examined, so an error in the
        // keys surfaces before one about the wizard value.
        const QString parent = getObjByKeysAsXml(strParentObject, arrParentKeys, arrParentValues, kParent, QString());
        const QString child = getObjByKeysAsXml(strLinkedType, arrRefKeys, arrRefValues, kChild, QString());
        // The link type is quoted as an XPath literal, so quotes in it stay part of the value
        // compared.
        const QString xpath = QStringLiteral("//LINK1[@ID=") + zyl::xpathLiteral(strLinkType) + QLatin1Char(']');

        // The wizard's document or node: a DOM value of ours. No other object of the program
        // is a document, so anything else fails as a late-bound selectSingleNode on it did:
        // Nothing with 91, another object with 438, any other value with 424.
        zyl::XmlNode node;
        // The exact stored type is compared, with no conversion: a string holding the wizard's XML
        // is not parsed and ends in the last branch.
        const QMetaType type = objWizardData.metaType();
        if (type == QMetaType::fromType<zyl::XmlDocument>())
            node = objWizardData.value<zyl::XmlDocument>().selectSingleNode(xpath);
        else if (type == QMetaType::fromType<zyl::XmlNode>())
            node = objWizardData.value<zyl::XmlNode>().selectSingleNode(xpath);
        else if (zyl::IsObject(objWizardData))
            zyl::vbRaise(zyl::IsNothing(objWizardData) ? zyl::err::ObjectVariableNotSet : zyl::err::MemberNotSupported);
        else
            zyl::vbRaise(zyl::err::ObjectRequired);
        // With no link of this type the answer is an empty QVariant, not an empty OBJECTS element,
        // and the parent and child already built are dropped.
        if (node.isNull()) return QVariant();
        // The link is copied from the wizard's document as markup, attributes included, so it is
        // not escaped and no link table is needed.
        return QVariant(objects(child + parent + node.xml()));
    });
}
