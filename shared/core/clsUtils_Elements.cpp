// The element builders that every other fragment builder composes: key
// elements, the keyed object element, the selected fields, the queried objects
// and the pruning of link lists.

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "Automation.h"
#include "Dispatch.h"

#include <QHash>

#include <memory>

using zyl::VbArray;
using clsUtilsDetail::xmlName;

QString clsUtils::getKeysXml(const QVariant& keys, const QVariant& values) {
    return labelled("getKeysXml", [&]() -> QString {
        if (!zyl::IsArray(keys) || !zyl::IsArray(values)) return QString();
        const VbArray keyList = zyl::toArray(keys);
        const VbArray valueList = zyl::toArray(values);
        QString out;
        const int upper = keyList.ubound();
        for (int i = 0; i <= upper; ++i) {
            const QString name = zyl::vbText(keyList.at(i));
            xmlName(name);
            out += QLatin1Char('<');
            out += name;
            out += QLatin1Char('>');
            out += encodedValue(valueList.at(i));
            out += QLatin1String("</");
            out += name;
            out += QLatin1Char('>');
        }
        return out;
    });
}

QString clsUtils::getObjByKeysAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                                    const QString& elementName, const QString& type) {
    return labelled("getObjByKeysAsXml", [&]() -> QString {
        // The identifier and the type are attribute values, escaped as every value is.
        xmlName(elementName);
        return QLatin1Char('<') + elementName + QLatin1String(" ID=\"") + zyl::xmlEncode(id) +
               QLatin1String("\" TYPE=\"") + zyl::xmlEncode(type) + QLatin1String("\">") + getKeysXml(keys, values) +
               QLatin1String("</") + elementName + QLatin1Char('>');
    });
}

QString clsUtils::getSeletedFieldsXml(const QVariant& fields, const QString& objectName, const bool& includeVirtual) {
    return labelled("getSeletedFieldsXml", [&]() -> QString {
        // Created on every call, before anything else, whether it is needed or not.
        const std::shared_ptr<QObject> metaData = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));

        QString out = QStringLiteral("<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">");
        const auto appendField = [&out](const QString& field) {
            xmlName(field);
            out += QLatin1Char('<');
            out += field;
            out += QLatin1String("></");
            out += field;
            out += QLatin1Char('>');
        };
        if (!zyl::IsArray(fields) && zyl::vbEqualsText(fields, QStringLiteral("ALL"))) {
            // Every field of the object, in the component's order; entry i of its
            // list (from 0) becomes row i of the field table.
            QVariantList args{objectName};
            const QVariant answer =
                zyl::CallByName(metaData.get(),
                                includeVirtual ? QStringLiteral("getObjectFieldsIncludeVirtual")
                                               : QStringLiteral("getObjectFields"),
                                args);
            const VbArray list = zyl::toArray(answer);
            const int upper = list.ubound();
            for (int i = 0; i <= upper; ++i) appendField(zyl::vbText(list.at(i)));
        } else if (zyl::IsArray(fields)) {
            const VbArray table = zyl::toArray(fields);
            const int upper = table.ubound(1);
            for (int i = 0; i <= upper; ++i) appendField(zyl::vbText(table.at(i, 0)));
        }
        out += QLatin1String("</SELECT_FIELDS>");
        return out;
    });
}

QString clsUtils::getQueriedObjectsXml(const QString& objectName, const QVariant& links) {
    return labelled("getQueriedObjectsXml", [&]() -> QString {
        // The object and the links are element texts, escaped as every text is.
        QString out =
            QLatin1String("<QUERIEID_OBJECTS_LINKS><Object>") + zyl::xmlEncode(objectName) + QLatin1String("</Object>");
        if (zyl::IsArray(links)) {
            // Numbered by array index: skipped entries leave gaps.
            const VbArray list = zyl::toArray(links);
            const int upper = list.ubound();
            for (int i = list.lbound(); i <= upper; ++i) {
                const QString link = zyl::vbText(list.at(i));
                if (link.isEmpty()) continue;
                const QString number = QString::number(i);
                out += QLatin1String("<Link") + number + QLatin1Char('>') + zyl::xmlEncode(link) +
                       QLatin1String("</Link") + number + QLatin1Char('>');
            }
        } else {
            const QString link = zyl::vbText(links);
            if (!link.isEmpty()) out += QLatin1String("<Link>") + zyl::xmlEncode(link) + QLatin1String("</Link>");
        }
        out += QLatin1String("</QUERIEID_OBJECTS_LINKS>");
        return out;
    });
}

void clsUtils::RemoveExtendedLinks(QVariant& links, const QVariant& conditionFields) {
    labelled("RemoveExtendedLinks", [&]() {
        if (!zyl::IsArray(links)) return;
        VbArray list = zyl::toArray(links);
        const VbArray fieldList = zyl::toArray(conditionFields);
        const int lower = list.lbound();
        const int upper = list.ubound();

        // Links that only serve existence conditions are not declared.
        for (int i = lower; i <= upper; ++i) {
            if (zyl::vbEqualsText(fieldList.at(i), QStringLiteral("LINK_EXISTANCE"))) list.at(i) = QString();
        }
        // The first occurrence of every link stays; later equal entries become "".
        // Entries that are "" stay as they are. (Compared exactly, case-sensitive.)
        QHash<QString, int> seen;
        seen.reserve(upper - lower + 1);
        for (int i = lower; i <= upper; ++i) {
            const QString link = zyl::vbText(list.at(i));
            if (link.isEmpty()) continue;
            if (seen.contains(link))
                list.at(i) = QString();
            else
                seen.insert(link, i);
        }
        links = zyl::vbArray(list);
    });
}
