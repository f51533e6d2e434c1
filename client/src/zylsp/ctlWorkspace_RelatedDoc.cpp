// ctlWorkspace: the document a file, hard copy or markup file belongs to, and whether an
// object is already a root of the workspace.

#include "ctlWorkspace.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "cKeysValues.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"

#include <exception>

namespace zylsp {

namespace {

// Looks up the one document an object is linked to, and tests whether given keys and values are
// already a root. GetRelatedDoc takes the key names from the host's object definitions, sends a
// query through the workspace's communication wrapper and reads the reply as a record set. The
// document's key values come back as an array and its status through strStatus; an empty QVariant
// means that no single document was obtained. AddObjectToMain uses both methods to put a document
// in the place of its file.
zyl::VbError relatedDocErrorOf(const std::exception& e) {
    // A VbError is passed on as it is; another exception becomes a UserError carrying its text, so
    // ShowCriticalError gets one type.
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

}  // namespace

// Asks "SelkoItemCustomers" for the documents related to the object through "RELATED_DOCS"
// (no parameters fragment).
QVariant ctlWorkspace::GetRelatedDoc(const QString& strObjectType, const QVariant& arrValues, QString& strStatus) {
    std::unique_ptr<zyl::Recordset> records;
    QStringList docKeys;
    try {
        if (!zyl::IsArray(arrValues))
            return QVariant();
        const QVariant objDef = hostValue("objOBJ_def");
        IObjectDefinitions* definitions = zyl::objectAs<IObjectDefinitions>(zyl::toObject(objDef));
        const QVariant typeKeys = definitions->getObjectKeys(strObjectType);
        const QVariant docKeyList = definitions->getObjectKeys(QStringLiteral("DOC"));
        docKeys = zyl::toArray(docKeyList).toStringList();
        QStringList fields = docKeys;
        fields << QStringLiteral("DOC.STATUS");
        // One row per field in a single column: two DOC keys give rows 0 to 2, with DOC.STATUS in
        // the last.
        zyl::VbArray select = zyl::VbArray::make2(0, int(fields.size()) - 1, 0, 0);
        for (int i = 0; i < fields.size(); ++i)
            select.set(i, 0, fields.at(i));
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForQueryLinksByKeys(strObjectType, zyl::vbArray(select), typeKeys, arrValues,
                                                                       QStringLiteral("RELATED_DOCS"));
        const QVariant request = hostValue("objRequest");
        IclsRequest* builder = zyl::objectAs<IclsRequest>(zyl::toObject(request));
        builder->setobjects(objects);
        const QString text = builder->buildrequest(QStringLiteral("SelkoItemCustomers"));
        // The cast also gives null for a wrapper of an unrelated class; the error raised then is
        // shown by the catch below.
        auto* comm = qobject_cast<clsCommWrapper2*>(ZYLCommWrapper());
        if (!comm)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
        QString code;
        QVariant messages;
        const QString reply = comm->SendRequest(text, code, messages);
        if (!clsCommWrapper2::IsSuccessCode(code))
            return QVariant();
        records = zyl::Recordset::open(reply);
        // No record, or more than one, counts as no answer: the document must be unambiguous.
        if (!records || records->RecordCount() != 1)
            return QVariant();
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(relatedDocErrorOf(e), QStringLiteral("ctlWorkspace:GetRelatedDoc"));
        return QVariant();
    }
    // From here on an error (a reply without "DOC.STATUS") goes to the caller.
    records->MoveFirst();
    zyl::VbArray values = zyl::VbArray::make1(0, int(docKeys.size()) - 1);
    for (int i = 0; i < docKeys.size(); ++i) {
        // An empty first key value makes AddObjectToMain pass over the document.
        try {
            values.set(i, zyl::vbText(records->Fields().Item(docKeys.at(i)).Value()));
        } catch (const zyl::VbError&) {
            values.set(i, QString());  // the record lacks that key field
        }
    }
    // Written only here, so on the earlier returns the caller's strStatus stays as it was.
    strStatus = zyl::vbText(records->Fields().Item(QStringLiteral("DOC.STATUS")).Value());
    return zyl::vbArray(values);
}

bool ctlWorkspace::IsObjectInSpace(const QVariant& arrKeys, const QVariant& arrValues) {
    return keysValuesList()->IsExist(arrKeys, arrValues);
}

}  // namespace zylsp
