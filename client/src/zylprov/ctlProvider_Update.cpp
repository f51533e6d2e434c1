// The provider tab's commands that change the server: unlinking the selected providers (one
// "DeleteLinkWithoutConnection" per row, together in one "MultiMethodsRequest") and updating
// the providers themselves (one through the attributes dialog, which saves it; several with
// one "UpdateCollectionObjectsWC" per object in one "MultiMethodsRequest").

#include "ctlProvider.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IAttributesDialog.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "clsGridWrapper.h"
#include "clsObjDefWrapper2.h"
#include "clsUtils.h"
#include "modUserText.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

namespace zylprov {

namespace {

struct UnlinkKind {
    const char* objectType;
    const char* place;
    std::initializer_list<const char*> attributes;  // the last one is a date
};

const UnlinkKind kUnlinkManufacturer{"MANUFACTURERS", "ctlProvider:UnlinkManufacturer",
                                     {"ITEM_MNFS.MPN", "ITEM_MNFS.DATE_EFF_FROM"}};
const UnlinkKind kUnlinkSupplier{"SUPPLIER", "ctlProvider:Unlink_Supplier",
                                 {"ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.VENDOR_CAT_NO",
                                  "ITEM_SUPPLIERS.MANUF_CAT_NO", "ITEM_SUPPLIERS.DATE_EFF_FROM"}};
const UnlinkKind kUnlinkSubcontractor{"SUB_CONTRACTOR", "ctlProvider:Unlink_Subcontractor",
                                      {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "ITEM_SUB_CONTRACTOR.DATE_EFF_FROM"}};

const UnlinkKind& updUnlinkKind(const QString& type) {
    if (type == QLatin1String("SUPPLIER")) return kUnlinkSupplier;
    if (type == QLatin1String("SUB_CONTRACTOR")) return kUnlinkSubcontractor;
    return kUnlinkManufacturer;
}

// The method responses of the communication wrapper's last reply (none when it has no
// response object).
QList<ICommMethodResponse*> updMethodResponses(QObject* comm) {
    QList<ICommMethodResponse*> list;
    auto* response = qobject_cast<ICommResponse*>(zyl::commResponse(comm));
    if (!response) return list;
    const zyl::Collection items = response->MethodResponses();
    for (int i = 1; i <= items.Count(); ++i)
        if (auto* item = qobject_cast<ICommMethodResponse*>(zyl::toObject(items.item(i)))) list << item;
    return list;
}

QString updFirstDescription(const ICommMethodResponse* response) {
    const zyl::Collection messages = response->Messages();
    if (messages.Count() < 1) return QString();
    return zyl::vbText(zyl::GetProperty(zyl::toObject(messages.item(1)), QStringLiteral("Description")));
}

}  // namespace

// The request through Comm's SendRequest (by name); the code as the wrapper gives it.
QString ctlProvider::sendRequest(const QString& request, QString& code) {
    if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args));
    code = zyl::vbText(args.value(1));
    return reply;
}

// ---- Unlink ---------------------------------------------------------------------------------

void ctlProvider::UnlinkManufacturer() { unlinkGrid(QStringLiteral("MANUFACTURERS"), kUnlinkManufacturer.place); }
void ctlProvider::Unlink_Supplier() { unlinkGrid(QStringLiteral("SUPPLIER"), kUnlinkSupplier.place); }
void ctlProvider::Unlink_Subcontractor() { unlinkGrid(QStringLiteral("SUB_CONTRACTOR"), kUnlinkSubcontractor.place); }

// Any error drops the whole body: no request ever carries half a selection.
void ctlProvider::unlinkGrid(const QString& strObjectType, const QString& place) {
    try {
        const UnlinkKind& kind = updUnlinkKind(strObjectType);
        clsObjDefWrapper2 objDef;
        QString link = zyl::vbText(objDef.getLinkBetween2Obj(m_parentType, strObjectType, QStringLiteral("REFERENCE_LINK")));
        if (link.isEmpty()) link = QStringLiteral("REFERENCE_LINK");
        zyl::FlexGrid* grid = gridOfType(strObjectType);
        const zyl::FlexGridModel* g = grid->model();
        const qint32 n = g->SelectedRows();
        QStringList names;
        for (const char* name : kind.attributes) names << QString::fromLatin1(name);
        const QVariant fields = zyl::vbArray(zyl::VbArray::fromStrings(names));
        const int m = int(names.size());
        clsDate date;
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        QString body;
        for (qint32 i = 0; i < n; ++i) {
            const qint16 row = n == 1 ? 0 : qint16(g->SelectedRow(i));
            QVariant keys;
            QVariant values;
            getSelectedValues(strObjectType, keys, values, row);
            const zyl::VbArray texts = zyl::toArray(getValuesFromGrid(fields, grid, row));
            zyl::VbArray attrs = zyl::VbArray::make2(0, 1, 0, m - 1);
            for (int j = 0; j < m; ++j) {
                attrs.set(0, j, names[j]);
                attrs.set(1, j, j == m - 1 ? QVariant(date.ToServerDate(texts.at(j))) : texts.at(j));
            }
            QVariantList fragmentArgs{m_parentType, strObjectType, m_parentKeys, m_parentValues, keys, values, link,
                                      zyl::vbArray(attrs)};
            const QString fragment =
                zyl::vbText(zyl::CallByName(request, QStringLiteral("getObjectsXmlForCreateRefLink"), fragmentArgs));
            IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
            requestBuilder->setobjects(fragment);
            body += requestBuilder->buildrequest(QStringLiteral("DeleteLinkWithoutConnection"));
        }
        if (!body.isEmpty() && askUnlink(grid, strObjectType)) UnlinkObjects(body);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), place);
    }
}

// Deviation: the user confirms the unlink first, in the words the workspace asks before it
// unlinks ("Do you want to remove the link to Manufacturer M-03?", several rows by their
// number; Yes/No, "Are you sure?"). The original removed the links at the first click, with
// their part numbers, dates and comments, which nothing brings back.
bool ctlProvider::askUnlink(zyl::FlexGrid* grid, const QString& strObjectType) {
    const zyl::FlexGridModel* g = grid->model();
    QString question;
    if (g->SelectedRows() > 1) {
        question = resString(QStringLiteral("MSG_UNLINK_SELECTED_OBJECTS"), {QString::number(g->SelectedRows())});
    } else {
        QVariant keys;
        QVariant values;
        getSelectedValues(strObjectType, keys, values, 0);
        const zyl::VbArray names = zyl::toArray(keys);
        const QString caption = modUserText::FieldCaption(zyl::vbText(names.at(names.lbound(1))));
        const zyl::VbArray key = zyl::toArray(values);
        question = resString(QStringLiteral("MSG_UNLINK_SELECTED_OBJECT"), {caption, zyl::vbText(key.at(key.lbound(1)))});
    }
    return zyl::MsgBox(question, zyl::vb::YesNo | zyl::vb::Question, resString(QStringLiteral("MSG_TITLE_ARE_YOU_SURE"))) ==
           zyl::vb::Yes;
}

// A request refused as a whole (no method response, a code other than "OK" and "WARNING")
// shows the server's message; the original showed nothing, so the user saw the rows stay
// without a word. The grids are reloaded only when something was removed.
void ctlProvider::UnlinkObjects(const QString& strRequestBody) {
    try {
        clsUtils utils;
        const QString params = utils.GetParamsXMLForMultiMethodRequest(strRequestBody);
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        requestBuilder->setparams(params);
        const QString built =
            requestBuilder->buildrequest(QStringLiteral("MultiMethodsRequest"));
        QVariantList args{built, QString(), QVariant()};
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
        SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args);
        const QString code = zyl::vbText(args.value(1)).toUpper();
        const QList<ICommMethodResponse*> responses = updMethodResponses(m_comm.data());
        bool done = false;
        for (ICommMethodResponse* response : responses) {
            // Any code but a success is a refusal, shown with the server's text.
            if (!clsCommWrapper2::IsSuccessCode(response->ResultCode()))
                zyl::MsgBox(QStringLiteral("ERROR = [") + updFirstDescription(response) + QStringLiteral("]"),
                            zyl::vb::Exclamation);
            else
                done = true;
        }
        const bool ok = responses.isEmpty() ? clsCommWrapper2::IsSuccessCode(code) : done;
        if (!ok && responses.isEmpty()) {
            QString message = zyl::vbText(args.value(2));
            if (message.isEmpty()) message = QStringLiteral("The server did not answer the request MultiMethodsRequest.");
            zyl::MsgBox(message, zyl::vb::Exclamation);
        }
        if (ok) {
            Refresh(false);
            RaiseExecuteEvent(QStringLiteral("SimpleLinkUpdate"), QString());
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:UnlinkObjects"));
    }
}

// ---- Update ---------------------------------------------------------------------------------

void ctlProvider::UpdateManufacturer() {
    updateObjects(QStringLiteral("MANUFACTURERS"), QStringLiteral("zylProvider:UpdateManufacturer"));
}
void ctlProvider::UpdateSupplier() { updateObjects(QStringLiteral("SUPPLIER"), QStringLiteral("zylProvider:UpdateSupplier")); }
void ctlProvider::UpdateSubContractor() {
    updateObjects(QStringLiteral("SUB_CONTRACTOR"), QStringLiteral("zylProvider:UpdateSubContractor"));
}

void ctlProvider::updateObjects(const QString& strObjectType, const QString& place) {
    auto refresh = [this, &strObjectType] {
        if (strObjectType == QLatin1String("MANUFACTURERS")) RefreshManufacturers();
        else if (strObjectType == QLatin1String("SUPPLIER")) RefreshSuppliers();
        else RefreshSubContractor();
    };
    try {
        zyl::FlexGrid* grid = gridOfType(strObjectType);
        if (grid->model()->SelectedRows() > 1) {
            if (UpdateMultiObjects(strObjectType)) refresh();
            return;
        }
        m_objAttrs = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
        clsGridWrapper gridWrapper;
        gridWrapper.setResource(sharedRes());
        QVariant keys;
        QVariant values;
        getSelectedValues(strObjectType, keys, values, 0);
        const bool saved = zyl::attributesDialog(m_objAttrs.get())
                               .ShowByObject(strObjectType, 2, QStringLiteral("UI_ENABLED_UPDATE"), keys, values, true,
                                             0, 0, 0, 0, 0, zyl::vbObject(m_comm.data()), zyl::vbObject(m_host.data()));
        if (saved) {
            refresh();
            gridWrapper.SelectObjectRowInGrid(grid, keys, values);
        }
        m_objAttrs.reset();
    } catch (...) {
        m_objAttrs.reset();
        ModGeneral::ShowCriticalError(zyl::currentError(), place);
    }
}

// Three changes from the original, each because it lost or misreported data:
//   - nothing is sent when no selected object yielded a piece or no value was given (the
//     original sent an empty request);
//   - a request refused as a whole shows the server's message (the original showed nothing);
//   - the grid is reloaded only when the server changed something: the code "OK" or
//     "WARNING", or at least one piece that did not fail (the original reloaded after every
//     confirmed form, also when nothing was sent or everything failed).
bool ctlProvider::UpdateMultiObjects(const QString& strObjectType) {
    struct MultiPointerGuard {
        ~MultiPointerGuard() { zyl::setMousePointer(0); }
    } guard;
    bool result = false;
    m_objAttrs = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    const bool confirmed = zyl::attributesDialog(m_objAttrs.get())
                               .ShowByData(strObjectType, 4, QStringLiteral("UI_ENABLED_MULTI"), zyl::vbMissing(), true,
                                           0, zyl::vbObject(m_comm.data()), zyl::vbObject(m_host.data()));
    QVariant valuesToUpdate;
    if (confirmed)
        SetArrValuesToUpdate(valuesToUpdate, zyl::attributesDialog(m_objAttrs.get()).arrGridData());
    if (zyl::IsArray(valuesToUpdate)) {
        zyl::setMousePointer(11);
        const zyl::Collection selected = collSelectedObjects(zyl::vbObject(gridOfType(strObjectType)), strObjectType);
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request, QStringLiteral("the host's request builder"));
        clsUtils utils;
        QString body;
        const QString method = zyl::vbText(getCollectionItem(QStringLiteral("STEPS_METHOD")));
        for (int i = 2; i <= selected.Count(); ++i) {
            QVariantList fragmentArgs{strObjectType, selected.item(1), selected.item(i), valuesToUpdate};
            const QString fragment =
                zyl::vbText(zyl::CallByName(request, QStringLiteral("getObjByKeysValuesAndArrayAsXml"), fragmentArgs));
            requestBuilder->setobjects(fragment);
            const QString one = requestBuilder->buildrequest(QStringLiteral("UpdateCollectionObjectsWC"));
            body += utils.getCategoryMethodRequest(one, method, selected.item(i));
        }
        if (!body.isEmpty()) {
            requestBuilder->setparams(utils.GetParamsXMLForMultiMethodRequest(body));
            const QString built = requestBuilder->buildrequest(QStringLiteral("MultiMethodsRequest"));
            QVariantList sendArgs{built, QString(), QVariant()};
            if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
            SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), sendArgs);
            const QString code = zyl::vbText(sendArgs.value(1)).toUpper();
            const QList<ICommMethodResponse*> responses = updMethodResponses(m_comm.data());
            bool done = false;
            for (ICommMethodResponse* response : responses) {
                // Any code but a success is a refusal, shown with the server's text.
                if (!clsCommWrapper2::IsSuccessCode(response->ResultCode())) {
                    zyl::setMousePointer(0);
                    zyl::MsgBox(updFirstDescription(response), zyl::vb::Exclamation,
                                resString(QStringLiteral("LBL_ZYL_TITLE")));
                } else {
                    done = true;
                }
            }
            result = responses.isEmpty() ? clsCommWrapper2::IsSuccessCode(code) : done;
            if (!result && responses.isEmpty()) {
                QString message = zyl::vbText(sendArgs.value(2));
                if (message.isEmpty())
                    message = QStringLiteral("The server did not answer the request MultiMethodsRequest.");
                zyl::MsgBox(message, zyl::vb::Exclamation, resString(QStringLiteral("LBL_ZYL_TITLE")));
            }
        }
    }
    m_objAttrs.reset();
    return result;
}

// The dialog's values are taken as they come: the attributes dialog hands plain values and
// the fragment builder escapes them once (the original decoded them first, so a value typed
// as "&amp;" reached the server as "&"). Only the rows with a value are kept, so the table
// holds no empty rows for the builder to write as nameless fields.
void ctlProvider::SetArrValuesToUpdate(QVariant& arrValuesToUpdate, const QVariant& arrGridData) {
    try {
        if (!zyl::IsArray(arrGridData)) return;
        const zyl::VbArray data = zyl::toArray(arrGridData);
        if (data.ubound(1) < 0) return;
        QList<QPair<QString, QString>> rows;
        for (int i = data.lbound(1); i <= data.ubound(1); ++i) {
            const QVariant value = data.at(i, data.lbound(2) + 1);
            if (zyl::IsEmpty(value) || zyl::vbText(value).isEmpty()) continue;
            rows.append({zyl::vbText(data.at(i, data.lbound(2))), zyl::vbText(value)});
        }
        if (rows.isEmpty()) {
            arrValuesToUpdate = QString();
            return;
        }
        zyl::VbArray values = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
        for (int k = 0; k < rows.size(); ++k) {
            values.set(k, 0, rows[k].first);
            values.set(k, 1, rows[k].second);
        }
        arrValuesToUpdate = zyl::vbArray(values);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsFuncObjs:SetArrValuesToUpdate"));
    }
}

QVariant ctlProvider::getCollectionItem(const QString& key) {
    try {
        const zyl::Collection collection = zyl::attributesDialog(m_objAttrs.get()).MethodBuffer();
        if (!collection.Exists(key)) return QVariant();
        return collection.item(key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:getCollectionItem", key);
        return QVariant();
    }
}

QVariant ctlProvider::getMultiSelectedObjects(const QString& ObjectType) {
    try {
        zyl::FlexGrid* grid = gridOfType(ObjectType);
        if (!grid) return QVariant();
        const zyl::FlexGridModel* g = grid->model();
        if (g->Rows() <= g->FixedRows()) return QVariant();
        const int n = g->SelectedRows();
        zyl::VbArray table = zyl::VbArray::make2(0, n, 0, g->Cols() - 1);
        for (int c = g->FixedCols(); c < g->Cols(); ++c) table.set(0, c, g->ColKey(c));
        for (int i = 0; i < n; ++i)
            for (int c = g->FixedCols(); c < g->Cols(); ++c) table.set(i + 1, c, g->TextMatrix(g->SelectedRow(i), c));
        return zyl::vbArray(table);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:getMultiSelectedObjects", QStringLiteral("the table"));
        return QVariant();
    }
}

}  // namespace zylprov
