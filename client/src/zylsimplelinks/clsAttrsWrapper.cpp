/*
 * Drives one attributes dialog component for a grid: the object type, key names and the current
 * row's key values go to the dialog, and an exception from showing it ends in an error report and
 * an empty or false result. Update splits on the grid's selection. One row is left to the dialog,
 * while several rows are matched by position with the caller's key collection, joined with the
 * values entered in the dialog and sent as one batch. The component is made on first use; grid and
 * object type have to be set beforehand, because without a grid the key values are empty texts.
 */
#include "clsAttrsWrapper.h"
#include "IHostServices.h"
#include "IAttributesDialog.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

namespace {

const char* const kAttrsProgId = "zylAttrs.IclsAttributes";

}  // namespace

clsAttrsWrapper::clsAttrsWrapper(QObject* parent) : QObject(parent) {}
clsAttrsWrapper::~clsAttrsWrapper() = default;

// Assigning drops the hold on the former component together with what was set on it, so a caller
// runs Init first, then setBuffer, then Display or Update.
void clsAttrsWrapper::Init() { m_component = zyl::CreateObject(QString::fromLatin1(kAttrsProgId)); }

// The pointer is borrowed from m_component and must not be kept across an Init, which may destroy
// the object behind it.
QObject* clsAttrsWrapper::ensureComponent() {
    if (!m_component) Init();
    return m_component.get();
}

IAttributesDialog& clsAttrsWrapper::dialog() { return zyl::attributesDialog(ensureComponent()); }

// The grid is not owned. The QPointer turns null when the widget is destroyed, which is why the
// readers of m_grid test it before use.
void clsAttrsWrapper::setGrid(zyl::FlexGrid* grid) { m_grid = grid; }
zyl::FlexGrid* clsAttrsWrapper::Grid() const { return m_grid.data(); }

QObject* clsAttrsWrapper::objData() { return dialog().objData(); }

QVariant clsAttrsWrapper::Buffer() { return QVariant::fromValue(dialog().Buffer()); }

// A buffer that is no Collection is refused with 13, as the dialog's property refuses it.
void clsAttrsWrapper::setBuffer(const QVariant& buffer) {
    if (!buffer.canConvert<zyl::Collection>()) zyl::vbRaise(zyl::err::TypeMismatch);
    dialog().setBuffer(buffer.value<zyl::Collection>());
}

QVariant clsAttrsWrapper::objectKeys() const { return modSimpleLinks::getObjectKeys(m_objectType); }

// Gives one text per field at the field's own index, so names and values stay parallel arrays. A
// field without a column, or a missing current row, yields an empty text instead of shifting the
// rest: for three keys whose second has no column the result is first text, "", third text.
QVariant clsAttrsWrapper::getGridRowValues(const QVariant& arrFields) const {
    const zyl::VbArray fields = zyl::toArray(arrFields);
    zyl::VbArray values = zyl::VbArray::make1(0, fields.ubound());
    const int row = m_grid ? m_grid->Row() : -1;
    for (int i = fields.lbound(); i <= fields.ubound(); ++i) {
        const int col = m_grid ? m_grid->ColIndex(zyl::vbText(fields.at(i))) : -1;
        values.set(i, col >= 0 && row >= 0 && row < m_grid->Rows() ? m_grid->TextMatrix(row, col) : QString());
    }
    return zyl::vbArray(values);
}

// Counts the rows selected in the grid, not the entries of the collection given to Update.
bool clsAttrsWrapper::isMultiSelection() const { return m_grid && m_grid->SelectedRows() > 1; }

// A failure is reported here and comes back as an invalid QVariant, so the caller sees no
// exception.
QVariant clsAttrsWrapper::Create() {
    try {
        return dialog().ShowByObject(m_objectType, 1, QStringLiteral("UI_ENABLED_CREATE"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttrsWrapper.create"));
        return QVariant();
    }
}

void clsAttrsWrapper::Display(QObject* objComm, QObject* objHost) {
    try {
        IAttributesDialog& attributes = dialog();
        const QVariant keys = objectKeys();
        const QVariant omitted = zyl::vbMissing();
        // The arguments count by position: the placeholders keep objComm twelfth and objHost
        // thirteenth, so none of them can be dropped.
        attributes.ShowByObject(m_objectType, 3, omitted, keys, getGridRowValues(keys), omitted, omitted, omitted,
                                omitted, omitted, omitted, zyl::vbObject(objComm), zyl::vbObject(objHost));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttrsWrapper:Display"));
    }
}

// Keys and values come from the caller, so the grid's current row plays no part and no grid is
// needed.
void clsAttrsWrapper::Display2History(const QString&, const QVariant& varKeys, const QVariant& varValues) {
    try {
        dialog().ShowByObject(m_objectType, 3, zyl::vbMissing(), varKeys, varValues);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttrsWrapper:Display2History"));
    }
}

bool clsAttrsWrapper::Update(QObject* objComm, QObject* objHost, const zyl::Collection& colSelected) {
    try {
        // Exceptions of the multi-object path are caught below too, as it has no handler of its
        // own.
        if (isMultiSelection()) return UpdateMultiObjects(objComm, objHost, colSelected);
        IAttributesDialog& attributes = dialog();
        const QVariant keys = objectKeys();
        const QVariant omitted = zyl::vbMissing();
        return attributes.ShowByObject(m_objectType, 2, QStringLiteral("UI_ENABLED_UPDATE"), keys,
                                       getGridRowValues(keys), omitted, omitted, omitted, omitted, omitted, omitted,
                                       zyl::vbObject(objComm), zyl::vbObject(objHost));
    } catch (...) {
        // UpdateMultiObjects may throw after it has set pointer 11 and before its own reset, so
        // the pointer is restored here before the error is shown.
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttrsWrapper:Update"));
        return false;
    }
}

// Without data rows the result is Empty and after an error Nothing; neither is an array, so the
// caller's IsArray test covers both.
QVariant clsAttrsWrapper::getMultiSelectedObjects() {
    try {
        if (!m_grid || m_grid->Rows() <= m_grid->FixedRows()) return QVariant();
        const int selected = m_grid->SelectedRows();
        const int cols = m_grid->Cols();
        // Row 0 is kept for the column keys, so two selected rows in a grid of five columns give
        // bounds 0 to 2 and 0 to 4. Columns keep their grid numbers, and the slots of fixed
        // columns stay unset.
        zyl::VbArray table = zyl::VbArray::make2(0, selected, 0, cols - 1);
        for (int c = m_grid->FixedCols(); c < cols; ++c) table.set(0, c, m_grid->ColKey(c));
        for (int r = 1; r <= selected; ++r) {
            // The grid counts its selected rows from 0, the table from 1.
            const int row = m_grid->SelectedRow(r - 1);
            for (int c = m_grid->FixedCols(); c < cols; ++c) table.set(r, c, m_grid->TextMatrix(row, c));
        }
        return zyl::vbArray(table);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "clsAttrsWrapper:getMultiSelectedObjects", QStringLiteral("selected rows"));
        return zyl::vbNothing();
    }
}

void clsAttrsWrapper::SetArrValuesToUpdate(QVariant& arrResult, const QVariant& arrGridData) {
    try {
        if (!zyl::IsArray(arrGridData)) return;
        const zyl::VbArray data = zyl::toArray(arrGridData);
        // Checked before the bounds of the second dimension are read below, which a
        // one-dimensional array does not have.
        if (data.dimensions() != 2 || data.count(1) <= 0) return;
        QList<QPair<QString, QString>> rows;
        for (int i = data.lbound(1); i <= data.ubound(1); ++i) {
            // The first column holds the attribute's name and the one after it the value, whatever
            // the lower bound is.
            const QVariant value = data.at(i, data.lbound(2) + 1);
            if (zyl::IsEmpty(value)) continue;
            rows.append({zyl::vbText(data.at(i, data.lbound(2))), zyl::xmlDecode(zyl::vbText(value))});
        }
        if (rows.isEmpty()) {
            // An empty text is not an array, so UpdateMultiObjects sends nothing when no attribute
            // was given a value.
            arrResult = QString();
            return;
        }
        // Sized only now, since skipped rows leave no gap: three attributes with the second one
        // Empty give rows 0 and 1, each holding name and value.
        zyl::VbArray result = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
        for (int i = 0; i < rows.size(); ++i) {
            result.set(i, 0, rows.at(i).first);
            result.set(i, 1, rows.at(i).second);
        }
        arrResult = zyl::vbArray(result);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsAttrsWrapper:SetArrValuesToUpdate"));
    }
}

// A failed lookup is only logged and gives an empty value, so a missing entry does not end the
// update of the remaining objects.
QVariant clsAttrsWrapper::getMethodBuffer(const QString& strKey) {
    try {
        return dialog().MethodBuffer().item(strKey);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "clsAttrsWrapper:getMethodBuffer", strKey);
        return QVariant();
    }
}

QString clsAttrsWrapper::resString(QObject* objHost, const QString& key, const QVariantList& args) {
    return zyl::hostResText(objHost, key, args);
}

// The result is True only when at least one object was updated: a request that failed as a
// whole, or one whose every object the server refused, changed nothing, and the tab must not
// reload and announce a change as if it had. (Returning the dialog's answer would.)
// The refused objects are named in the box separated by ", ": the resource texts take their
// values joined at ";", so a ";"-separated list would arrive cut into pieces.
bool clsAttrsWrapper::UpdateMultiObjects(QObject* objComm, QObject* objHost, const zyl::Collection& colSelected) {
    const QVariant omitted = zyl::vbMissing();
    dialog().ShowByData(m_objectType, 4, QStringLiteral("UI_ENABLED_MULTI"), omitted, omitted, omitted,
                        zyl::vbObject(objComm), zyl::vbObject(objHost));
    bool updated = false;
    // Row i of this table has to describe the same object as item i + 1 of colSelected; the status
    // test below relies on both having the same order.
    const QVariant table = getMultiSelectedObjects();
    QVariant values;
    SetArrValuesToUpdate(values, dialog().arrGridData());
    if (zyl::IsArray(values)) {
        zyl::setMousePointer(11);
        int statusCol = -1;
        const zyl::VbArray selectedTable = zyl::IsArray(table) ? zyl::toArray(table) : zyl::VbArray();
        if (zyl::IsArray(table)) {
            for (int c = 0; c <= selectedTable.ubound(2); ++c) {
                // The first column whose key contains the type followed by ".STATUS" is taken.
                // Without one statusCol stays -1 and no object is refused here.
                if (zyl::vbText(selectedTable.at(0, c)).contains(m_objectType + QStringLiteral(".STATUS"))) {
                    statusCol = c;
                    break;
                }
            }
        }
        // Item 1 holds the key names and each later item the key values of one object: with three
        // objects Count is 4, i runs from 1 to 3 and items 2 to 4 are read.
        const QVariant keyNames = colSelected.item(1);
        QObject* builder = zyl::hostRequest(objHost);
        clsUtils utils;
        QStringList refused;
        QString body;
        for (int i = 1; i <= colSelected.Count() - 1; ++i) {
            const QVariant keyValues = colSelected.item(i + 1);
            const zyl::VbArray keyList = zyl::toArray(keyValues);
            // The bound test covers a collection with more objects than the table has rows; the
            // surplus objects are sent without a status check.
            if (statusCol >= 0 && i <= selectedTable.ubound(1) &&
                zyl::vbText(selectedTable.at(i, statusCol)) == QLatin1String("RELEASED")) {
                // An object is named by its first two key values with a space between them, or by
                // the first alone when it has just one.
                refused << zyl::vbText(keyList.at(keyList.lbound())) + QStringLiteral(" ") +
                               (keyList.count() > 1 ? zyl::vbText(keyList.at(keyList.lbound() + 1)) : QString());
                continue;
            }
            const QString objects = zyl::vbText(zyl::CallByName(builder, QStringLiteral("getObjByKeysValuesAndArrayAsXml"),
                                                                QVariantList{m_objectType, keyNames, keyValues, values}));
            const QString stepsMethod = zyl::vbText(getMethodBuffer(QStringLiteral("STEPS_METHOD")));
            IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(builder);
            // The same builder serves every pass, so the objects must be set before each
            // buildrequest.
            requestBuilder->setobjects(objects);
            const QString request =
                requestBuilder->buildrequest(QStringLiteral("UpdateCollectionObjectsWC"));
            body += utils.getCategoryMethodRequest(request, stepsMethod, keyValues);
        }
        // The body stays empty when every object was refused, and then no request goes out.
        if (!body.isEmpty()) {
            IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(builder);
            // The collected requests travel as text inside RequestBody, so their markup is encoded
            // to keep it from becoming part of the outer document.
            requestBuilder->setparams(QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) +
                                         QStringLiteral("</RequestBody></PARAMS>"));
            const QString carrier = requestBuilder->buildrequest(QStringLiteral("MultiMethodsRequest"));
            // A named list is needed because the result code is read back from its second entry
            // after the send.
            QVariantList sendArgs{carrier, QString(), QVariant()};
            const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(objComm), sendArgs));
            const QString code = zyl::vbText(sendArgs.at(1));
            zyl::XmlDocument doc;
            // Once the reply parses, only the single method responses count: a document without
            // any leaves updated false, whatever the overall code says.
            if (doc.loadXML(reply)) {
                const zyl::XmlNodeList responses = doc.selectNodes(QStringLiteral("/Response/MethodResponses/MethodResponse"));
                for (int m = 0; m < responses.length(); ++m) {
                    const zyl::XmlNode response = responses.item(m);
                    // Any code but a success is a refusal, shown with the server's text.
                    if (!clsCommWrapper2::IsSuccessCode(response.selectSingleNode(QStringLiteral("ResultCode")).text())) {
                        zyl::MsgBox(response.selectSingleNode(QStringLiteral("Messages/Message/Description")).text(),
                                    zyl::vb::Exclamation | zyl::vb::OKOnly,
                                    resString(objHost, QStringLiteral("LBL_ZYL_TITLE")));
                    } else {
                        // One success is enough, so a mixed reply shows a box for each refusal and
                        // still returns true.
                        updated = true;
                    }
                }
            } else if (clsCommWrapper2::IsSuccessCode(code)) {
                updated = true;
            }
        }
        if (!refused.isEmpty()) {
            // The resource key takes an "S" for several objects: with type ITEM, one refusal reads
            // LBL_ITEM and two read LBL_ITEMS.
            const QString caption = resString(objHost, QStringLiteral("LBL_") + m_objectType +
                                                           (refused.size() == 1 ? QString() : QStringLiteral("S")));
            zyl::MsgBox(resString(objHost, QStringLiteral("MSG_CAN_NOT_UPDATE_RELEASED_OBJECTS"),
                                  {caption, refused.join(QStringLiteral(", "))}),
                        zyl::vb::Critical | zyl::vb::OKOnly,
                        resString(objHost, QStringLiteral("TTL_CAN_NOT_UPDATE_RELEASED_OBJECTS"), {caption}));
        }
    }
    // Replaces the entered values with a text that is no array, so SetArrValuesToUpdate would take
    // nothing from them again.
    dialog().setarrGridData(QString());
    zyl::setMousePointer(0);
    return updated;
}
