// ctlWorkspace: sending the selected objects to the ERP system (or to an industrial project,
// a work-breakdown element or a generic structure). Each object's configured fields are read
// afresh from the server; only when every object is released (or obsolete) and the user may
// send it does the ERP component receive the collected values.

#include "ctlWorkspace.h"
#include "IHostServices.h"
#include "IRequest.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IAuthorization.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

#include <QFile>

#include <exception>

namespace zylsp {

namespace {

zyl::VbError erpErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

struct ErpMode {
    const char* text;
    qint16 number;
    const char* captionKey;
    bool withProject;
};

const ErpMode kErpModes[] = {
    {"SEND2ERP", 1, "LBL_ENG_STANDARD_TOOL", false},
    {"SendToIndProjForSelWBS", 2, "LBL_WBS_OR_WP", true},
    {"SendToIndProjForSelProjItem", 3, "LBL_PROJECT_ITEM", false},
    {"SendGenericStructure", 4, "LBL_GENERIC_ITEM", false},
};

// The field table as the ERP component receives it: (field, column), column 0 the names.
QVariant erpFieldTable(const QStringList& names, const QList<QStringList>& columns) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(names.size()) - 1, 0, int(columns.size()));
    for (int f = 0; f < names.size(); ++f) {
        table.set(f, 0, names[f]);
        for (int c = 0; c < columns.size(); ++c) table.set(f, c + 1, columns[c].value(f));
    }
    return zyl::vbArray(table);
}

}  // namespace

void ctlWorkspace::SendToERP() {
    sendToErpByMode(QStringLiteral("SEND2ERP"));
}

void ctlWorkspace::SendToIndProjForSelWBS() {
    sendToErpByMode(QStringLiteral("SendToIndProjForSelWBS"));
}

void ctlWorkspace::SendToIndProjForSelProjItem() {
    sendToErpByMode(QStringLiteral("SendToIndProjForSelProjItem"));
}

void ctlWorkspace::SendGenericStructure() {
    sendToErpByMode(QStringLiteral("SendGenericStructure"));
}

// Deliberate differences, each keeping an unchecked object from reaching the ERP system:
// - a row whose reply is "FAILED" or "ERROR", is not XML or holds no record fails the whole
//   send with a message naming the object (and the server's text), instead of being sent
//   without its values or its release test;
// - the authorization test reads the value of the object's own column only;
// - with no selected row nothing is sent and the ERP component is not called;
// - a configuration without the type's element, or with fewer than five item fields, is told
//   in a message naming the file.
void ctlWorkspace::sendToErpByMode(const QString& strMode) {
    std::shared_ptr<QObject> erp;
    try {
        ModGeneral::SetMousePointer(11);
        erp = zyl::CreateObject(QStringLiteral("zylerp.iclserp"));
        const QString type = SpaceObject();
        const QVariant keys = getKeysForObject(type);

        // The fields to send, from the configuration.
        const QString configPath = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylerp.xml");
        zyl::XmlDocument config;
        QStringList names;
        if (QFile::exists(configPath) && config.load(configPath)) {
            zyl::XmlNode typeNode;
            for (const zyl::XmlNode& node : config.selectNodes(QStringLiteral("//OBJECT_FIELDS/*")))
                if (node.nodeName() == type) {  // compared in code: the type is never put into an XPath
                    typeNode = node;
                    break;
                }
            if (!typeNode.isNull())
                for (const zyl::XmlNode& field : typeNode.elementChildren()) names << field.nodeName();
        }
        if (names.isEmpty() || (type == QLatin1String("ITEM") && names.size() < 5)) {
            ModGeneral::SetMousePointer(0);
            zyl::MsgBox(strResString2(QStringLiteral("MSG_ERP_CONFIG_INVALID"), {configPath, type}), zyl::vb::Critical,
                        strResString(QStringLiteral("TTL_CANNOT_SEND_ITEM_TO_PRODUCTION")));
            return;
        }

        QString caption, project;
        qint16 modeNumber = 0;
        for (const ErpMode& m : kErpModes)
            if (strMode == QLatin1String(m.text)) {
                caption = strResString(QString::fromLatin1(m.captionKey));
                modeNumber = m.number;
                if (m.withProject)
                    project = GetProjectName();
            }

        const QVariant selected = collSelectedObjects();
        const qint32 count = zyl::IsNothing(selected) ? 0 : zyl::CLng(zyl::GetProperty(selected, QStringLiteral("Count")));
        if (count < 2) {
            ModGeneral::SetMousePointer(0);
            return;
        }

        bool authorized = true;
        bool released = true;
        QString failedObject, failedText;
        QList<QStringList> columns;
        const bool statusTested = type == QLatin1String("ITEM") || type == QLatin1String("MATERIAL") ||
                                  type == QLatin1String("FORMULA");
        auto* auth = type == QLatin1String("ITEM") ? qobject_cast<IAuthorization*>(zyl::hostAuth(requiredHost())) : nullptr;
        if (type == QLatin1String("ITEM") && !auth)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no authorization component"));
        QObject* request = zyl::toObject(hostValue("objRequest"));
        auto* comm = qobject_cast<clsCommWrapper2*>(ZYLCommWrapper());
        if (!request || !comm)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no request builder or communication"));
        clsUtils utils;
        // The request also asks for the key fields the list leaves out, to find the object's
        // own record in the reply; the field table holds the configured fields only.
        QStringList requested = names;
        if (zyl::IsArray(keys)) {
            const zyl::VbArray k = zyl::toArray(keys);
            for (int i = k.lbound(); i <= k.ubound(); ++i)
                if (!requested.contains(zyl::vbText(k.at(i))))
                    requested << zyl::vbText(k.at(i));
        }
        zyl::VbArray selectNames = zyl::VbArray::make2(0, int(requested.size()) - 1, 0, 0);
        for (int f = 0; f < requested.size(); ++f) selectNames.set(f, 0, requested[f]);
        const QVariant selectFields = getFieldsForRequestSendToERP(zyl::vbArray(selectNames));

        for (qint32 k = 2; k <= count; ++k) {
            const QVariant values = zyl::toCollection(collSelectedObjects()).item(k);
            const zyl::VbArray v = zyl::toArray(values);
            QStringList shown;
            for (int i = v.lbound(); i <= v.ubound(); ++i) shown << zyl::vbText(v.at(i));
            const QString objectText = shown.join(QLatin1Char(' '));

            const QString objects = utils.getObjectsXmlForQueryByKeys(type, selectFields, keys, values, QString(), false);
            IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
            requestBuilder->setobjects(objects);
            const QString text = requestBuilder->buildrequest(QStringLiteral("SelkoQuery"));
            QString code;
            QVariant messages;
            const QString reply = comm->SendRequest(text, code, messages);
            code = code.toUpper();
            std::unique_ptr<zyl::Recordset> records;
            if (clsCommWrapper2::IsSuccessCode(code))
                records = zyl::Recordset::open(reply);
            // The record of exactly this object: a key value holding a wildcard character
            // ("P-1*") is a pattern to the server and may answer other objects too.
            bool found = false;
            if (records && records->RecordCount() > 0) {
                const zyl::VbArray k = zyl::toArray(keys);
                for (records->MoveFirst(); !records->eof() && !found; ) {
                    found = true;
                    for (int i = k.lbound(); i <= k.ubound() && found; ++i)
                        found = zyl::vbText(records->Fields().Item(zyl::vbText(k.at(i))).Value()) ==
                                zyl::vbText(v.at(v.lbound() + i - k.lbound()));
                    if (!found)
                        records->MoveNext();
                }
            }
            if (!found) {
                failedObject = objectText;
                failedText = zyl::vbText(messages);
                if (failedText.isEmpty() && !clsCommWrapper2::IsSuccessCode(code))
                    failedText = comm->FailureDescription();
                break;
            }
            if (statusTested) {
                const QString status = zyl::vbText(records->Fields().Item(type + QStringLiteral(".STATUS")).Value());
                if (status != QLatin1String("RELEASED") && status != QLatin1String("OBSOLETE")) {
                    released = false;
                    break;
                }
            }
            QStringList column;
            for (const QString& name : names) column << zyl::vbText(records->Fields().Item(name).Value());
            columns << column;
            if (type == QLatin1String("ITEM")) {
                authorized = auth->IAuthorization_IAuthorizeByObjType(strMode, column.value(4));
                if (!authorized)
                    break;
            }
        }

        if (!failedObject.isEmpty()) {
            ModGeneral::SetMousePointer(0);
            zyl::MsgBox(strResString2(QStringLiteral("MSG_ERP_OBJECT_NOT_READ"), {failedObject, failedText}),
                        zyl::vb::Critical, strResString(QStringLiteral("TTL_CANNOT_SEND_ITEM_TO_PRODUCTION")));
        } else if (authorized && released) {
            ModGeneral::SetMousePointer(0);
            zyl::Collection parameters;
            parameters.Add(erpFieldTable(names, columns), QStringLiteral("FIELDS"));
            parameters.Add(project, QStringLiteral("PROJECT_NAME"));
            parameters.Add(true, QStringLiteral("WITH_LOGIC"));
            parameters.Add(type, QStringLiteral("OBJECT_TYPE"));
            QVariantList args{QVariant(qint32(modeNumber)), zyl::vbCollection(parameters)};
            zyl::CallByName(erp.get(), QStringLiteral("SendToERP"), args);
        } else {
            ModGeneral::SetMousePointer(0);
            zyl::MsgBox(strResString2(QStringLiteral("MSG_ITEM_CHARACTER"), {caption}), zyl::vb::Critical,
                        strResString(QStringLiteral("TTL_CANNOT_SEND_ITEM_TO_PRODUCTION")));
        }
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(erpErrorOf(e), QStringLiteral("ctlWorkspace:SendToERP"));
    }
    erp.reset();
    ModGeneral::SetMousePointer(0);
}

QString ctlWorkspace::GetProjectName() {
    try {
        return GetNodeTextFromFile(modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) +
                                       QStringLiteral("CurrentConnection.xml"),
                                   QStringLiteral("Connection/ConnectInfo/PROJECT_ID"));
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(erpErrorOf(e), QStringLiteral("ctlWorkspace:GetProjectName"));
        return QString();
    }
}

QString ctlWorkspace::GetNodeTextFromFile(const QString& strFilePath, const QString& strXPath) {
    try {
        zyl::XmlDocument doc;
        if (!QFile::exists(strFilePath) || !doc.load(strFilePath))
            return QString();
        const zyl::XmlNode node = doc.selectSingleNode(strXPath);
        return node.isNull() ? QString() : node.text();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(erpErrorOf(e), QStringLiteral("ctlWorkspace:GetNodeTextFromFile"));
        return QString();
    }
}

// A resource text with placeholder values.
QString ctlWorkspace::strResString2(const QString& key, const QVariantList& values) {
    return zyl::resText(hostValue("objSharedRes"), key, values);
}

}  // namespace zylsp
