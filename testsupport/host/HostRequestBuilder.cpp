/*
 * Forwards the request-building calls to a builder component created by identifier and adds one
 * fragment of its own, made from keys and a table of values. The fragment is only returned; a
 * caller that wants it in a request passes it to setobjects before buildrequest.
 */
#include "HostRequestBuilder.h"

#include "clsUtils.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

#include <QSet>

namespace zyltest {

HostRequestBuilder::HostRequestBuilder(QObject* parent)
    : QObject(parent), m_request(zyl::createObjectAs<IclsRequest>(QStringLiteral("zylrequest.IclsRequest"))) {}

HostRequestBuilder::~HostRequestBuilder() = default;

bool HostRequestBuilder::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }

bool HostRequestBuilder::setparams(const QString& strXml) { return m_request->setparams(strXml); }

bool HostRequestBuilder::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }

void HostRequestBuilder::setrequestfile(const QString& strRequestFilePath) { m_request->setrequestfile(strRequestFilePath); }

QString HostRequestBuilder::buildrequest(const QString& strRequestName) { return m_request->buildrequest(strRequestName); }

void HostRequestBuilder::InitResFile(const QString& strResFilePath) { m_request->InitResFile(strResFilePath); }

QString HostRequestBuilder::getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                            const QVariant& arrValues,
                                                            const QVariant& arrValuesToUpdate, const QVariant&) {
    clsUtils utils;
    QString inner = utils.getKeysXml(arrKeys, arrValues);
    // Holds the names already used, so the first element of a name wins, whether it came from the
    // keys or from an earlier row.
    QSet<QString> written;
    if (zyl::IsArray(arrKeys)) {
        for (const QString& key : zyl::toArray(arrKeys).toStringList()) written.insert(key);
    }
    // Anything but an array adds no values, which leaves an object with its keys only.
    if (zyl::IsArray(arrValuesToUpdate)) {
        const zyl::VbArray rows = zyl::toArray(arrValuesToUpdate);
        // The bounds come from the array itself, so it may count from 0 or from 1.
        for (int i = rows.lbound(1); i <= rows.ubound(1); ++i) {
            const QString name = zyl::vbText(rows.at(i, rows.lbound(2)));
            // Tested before the name check, so a repeated name is passed over. With key A and rows
            // A, B, B, only the first B is added.
            if (written.contains(name)) continue;
            if (!zyl::isXmlName(name))
                zyl::vbRaise(zyl::err::InvalidProcedureCall, QLatin1Char('"') + name + QStringLiteral("\" is not a valid element name"));
            written.insert(name);
            inner += QLatin1Char('<') + name + QLatin1Char('>') +
                     zyl::xmlEncode(zyl::vbText(rows.at(i, rows.lbound(2) + 1))) + QStringLiteral("</") + name +
                     QLatin1Char('>');
        }
    }
    return QStringLiteral("<OBJECTS><IN_OBJECT ID=\"") + zyl::xmlEncode(strObject) + QStringLiteral("\" TYPE=\"\">") + inner +
           QStringLiteral("</IN_OBJECT></OBJECTS>");
}

}  // namespace zyltest
