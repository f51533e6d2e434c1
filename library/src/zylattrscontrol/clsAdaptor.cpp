/*
 * Turns the XML text of a server reply into arrays inside a clsResponse. Object data has one shape
 * in both readers: the first index is the field, the second is 0 for its name and 1 for its text.
 * One reader takes what the first record of a rowset holds; the other asks the object definitions
 * for the names of a type and looks each one up in the document.
 */
#include "clsAdaptor.h"

#include "clsResponse.h"

#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsObjDefWrapper2.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

void clsAdaptor::GetValuesFromRowsetXML(const QString& strXml, clsResponse& objResponse) {
    QVariant data;
    std::unique_ptr<zyl::Recordset> recordset = zyl::Recordset::open(strXml);
    if (recordset && !recordset->eof()) {
        const int fields = recordset->Fields().Count();
        // A record of three fields gives the bounds 0 to 2 and 0 to 1.
        zyl::VbArray rows = zyl::VbArray::make2(0, fields - 1, 0, 1);
        for (int i = 0; i < fields; ++i) {
            rows.set(i, 0, recordset->Fields().Item(i).Name());
            rows.set(i, 1, zyl::vbText(recordset->Fields().Item(i).Value()));
        }
        data = zyl::vbArray(rows);
    }
    zyl::XmlDocument document;
    if (document.loadXML(strXml)) {
        const zyl::XmlNode category = document.selectSingleNode(QStringLiteral("//CATEGORY_ID"));
        if (!category.isNull()) objResponse.setCategoryID(category.text());
    }
    objResponse.setarrObjectData(data);
}

void clsAdaptor::GetValuesByKeysFromXML(const QString& strXml, const QString& strObjectType, clsResponse& objResponse) {
    try {
        clsObjDefWrapper2 definitions;
        const QStringList keys = zyl::toArray(definitions.getObjectKeys(strObjectType)).toStringList();
        const QStringList fields = zyl::toArray(definitions.getObjectFields(strObjectType)).toStringList();
        zyl::XmlDocument document;
        QVariant keyValues, data;
        if (document.loadXML(strXml)) {
            QStringList values;
            for (const QString& key : keys) {
                const zyl::XmlNode node = document.selectSingleNode(QStringLiteral("//") + key);
                // Keys and values are matched by position, so a missing key cannot be skipped. The
                // raise also comes before the three setters below, which leaves the response
                // untouched.
                if (node.isNull())
                    zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The reply has no key ") + key);
                values << node.text();
            }
            keyValues = zyl::vbArray(zyl::VbArray::fromStrings(values));
            zyl::VbArray rows = zyl::VbArray::make2(0, int(fields.size()) - 1, 0, 1);
            for (int i = 0; i < fields.size(); ++i) {
                const zyl::XmlNode node = document.selectSingleNode(QStringLiteral("//") + fields[i]);
                rows.set(i, 0, fields[i]);
                // A missing field, unlike a missing key, is accepted and stands in the table with
                // an empty text.
                rows.set(i, 1, node.isNull() ? QString() : node.text());
            }
            data = zyl::vbArray(rows);
        }
        objResponse.setarrObjectKeys(zyl::vbArray(zyl::VbArray::fromStrings(keys)));
        objResponse.setarrObjectValues(keyValues);
        objResponse.setarrObjectData(data);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAdaptor.GetValuesByKeysFromXML"));
    }
}
