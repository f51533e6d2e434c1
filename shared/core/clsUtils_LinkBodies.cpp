// Parameters fragments that carry a whole inner request body as text: setting
// the links of an object ("SelkoSetLinks"), and naming a category instance for a
// membership test or for loading instances. The server reads the text of
// "RequestBody" and parses it as XML, so the values inside the body (identifiers in
// attributes included) are escaped once as they are written and the body is escaped once
// more as a whole.

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "xml/XmlText.h"

using zyl::VbArray;
using clsUtilsDetail::enc;

namespace {

QString requestBody(const QString& escapedBody) {
    return QLatin1String("<PARAMS><RequestBody>") + escapedBody + QLatin1String("</RequestBody></PARAMS>");
}

// `<ATTR id="{id}" value="{value}"{close}` for each identifier from 0 to its upper
// bound; the values list must have as many entries.
QString attributeList(const QVariant& attrIds, const QVariant& attrValues, const char* close) {
    const VbArray ids = zyl::toArray(attrIds);
    const VbArray values = zyl::toArray(attrValues);
    QString out;
    const int upper = ids.ubound();
    for (int i = 0; i <= upper; ++i) {
        out += QLatin1String("<ATTR id=\"") + enc(ids.at(i)) + QLatin1String("\" value=\"") + enc(values.at(i)) +
               QLatin1String(close);
    }
    return out;
}

// The category body: `<{element} id="{identifier}"><ATTRS>{attributes}</ATTRS></{element}>`.
QString categoryBody(const QString& identifier, const QVariant& attrIds, const QVariant& attrValues,
                     const QString& elementName) {
    clsUtilsDetail::xmlName(elementName);
    QString body = QLatin1Char('<') + elementName + QLatin1String(" id=\"") + zyl::xmlEncode(identifier) +
                   QLatin1String("\"><ATTRS>");
    if (zyl::IsArray(attrIds) && zyl::IsArray(attrValues)) body += attributeList(attrIds, attrValues, "\" />");
    body += QLatin1String("</ATTRS></") + elementName + QLatin1Char('>');
    return body;
}

}  // namespace

// Traps nothing: params keeps its text when anything fails.
void clsUtils::getSetLinksRequestParams(const QString& objectId, const QVariant& attrIds, const QVariant& attrValues,
                                        const QString& linkId, const zyl::Collection& linkAttrs, QString& params) {
    const QString link = zyl::xmlEncode(linkId);
    QString body = QLatin1String("<Name>SelkoSetLinks</Name> <IN_OBJECT id=\"") + zyl::xmlEncode(objectId) +
                   QLatin1String("\"><ATTRS>") + attributeList(attrIds, attrValues, "\"/>") +
                   QLatin1String("</ATTRS></IN_OBJECT>");
    const QVariantList members = linkAttrs.items();
    if (members.isEmpty()) {
        body += QLatin1String("<IN_LINK id=\"") + link + QLatin1String("\"/>");
    } else {
        // One IN_LINK per member, each repeating the same link identifier.
        for (const QVariant& member : members) {
            const VbArray rows = zyl::toArray(member);
            body += QLatin1String("<IN_LINK id=\"") + link + QLatin1String("\"><ATTRS>");
            const int upper = rows.ubound(1);
            for (int r = 0; r <= upper; ++r) {
                body += QLatin1String("<ATTR id=\"") + enc(rows.at(r, 0)) + QLatin1String("\" value=\"") +
                        enc(rows.at(r, 1)) + QLatin1String("\"/>");
            }
            body += QLatin1String("</ATTRS></IN_LINK>");
        }
    }
    params = requestBody(zyl::xmlEncode(body));
}

QString clsUtils::getInCategoryParamsXML(const QString& identifier, const QVariant& attrIds,
                                         const QVariant& attrValues, const QString& elementName) {
    return labelled("getInCategoryParamsXML", [&]() -> QString {
        return requestBody(zyl::xmlEncode(categoryBody(identifier, attrIds, attrValues, elementName)));
    });
}

QString clsUtils::getLoadCatInstancesParamsXml(const QString& identifier, const QVariant& attrIds,
                                               const QVariant& attrValues, const QString& elementName,
                                               const QString& furtherBody) {
    return labelled("getLoadCatInstancesParamsXml", [&]() -> QString {
        return requestBody(zyl::xmlEncode(categoryBody(identifier, attrIds, attrValues, elementName)) +
                           zyl::xmlEncode(furtherBody));
    });
}
