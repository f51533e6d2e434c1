// ctlSimpleLinks: the objects attached to an engineering order or to a user's step of one:
// the route-step dialogs of the workflow-attachment component, attaching to all steps,
// locking and unlocking the attachments, and a step's response (approve or reject) for
// items, formulas and materials.
#include "ctlSimpleLinks.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsUtils.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlText.h"

namespace {

// "<name>value</name>" for the first two keys; a type with fewer than two keys, or a key
// name that is no element name, fails. Values are escaped once (they come from the grid).
QString stepsTwoKeys(const QVariant& names, const QVariant& values) {
    // Anything that is not an array becomes an empty list, so an empty or plain value ends in the
    // count check below instead of in the conversion.
    const zyl::VbArray nameList = zyl::IsArray(names) ? zyl::toArray(names) : zyl::VbArray();
    const zyl::VbArray valueList = zyl::IsArray(values) ? zyl::toArray(values) : zyl::VbArray();
    // Callers run this while they put a request together, so the error reaches their handler
    // before that request is built or sent.
    if (nameList.count() < 2 || valueList.count() < 2)
        zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    QString xml;
    for (int i = 0; i < 2; ++i) {
        // Counting from lbound keeps names and values paired by position even when the two arrays
        // start at different indexes: with bounds 0 and 1, the first pair is names(0) and
        // values(1).
        const QString name = zyl::vbText(nameList.at(nameList.lbound() + i));
        // The name is written as a tag, where escaping cannot help, so a name that would break the
        // XML has to stop the request here.
        if (!zyl::isXmlName(name))
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The key \"") + name + QStringLiteral("\" is no element name."));
        // A key EO.EO_ID with the value A&B gives <EO.EO_ID>A&amp;B</EO.EO_ID>.
        xml += QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(zyl::vbText(valueList.at(valueList.lbound() + i))) +
               QStringLiteral("</") + name + QLatin1Char('>');
    }
    return xml;
}

// Only the value is escaped; the name goes in unchecked, so pass literal element names here and
// leave names read from data to stepsTwoKeys.
QString stepsElement(const QString& name, const QString& value) {
    return QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QStringLiteral("</") + name + QLatin1Char('>');
}

// The workflow-attachment component; when it cannot be created the error names it.
std::shared_ptr<QObject> stepsWfAttached() {
    const QString progId = QStringLiteral("zylwfattached.Iclswfattached");
    try {
        return zyl::CreateObject(progId);
    } catch (const zyl::VbError& error) {
        // The error number is kept and only the text grows, by " (zylwfattached.Iclswfattached)".
        // Exceptions of other types pass through unchanged.
        zyl::vbRaise(error.number(), error.description() + QStringLiteral(" (") + progId + QLatin1Char(')'),
                     QStringLiteral("ctlSimpleLinks"));
    }
}

// The index counts from the first element, whatever the array's lower bound. A value that is no
// array, or one too short, gives an empty string, so message texts can be filled without checking
// first.
QString stepsFirst(const QVariant& values, int index) {
    if (!zyl::IsArray(values)) return QString();
    const zyl::VbArray list = zyl::toArray(values);
    return list.count() > index ? zyl::vbText(list.at(list.lbound() + index)) : QString();
}

}  // namespace

// The route of an order read from the order itself ("" when it cannot be read).
QString ctlSimpleLinks::eoRouteId(const QString& eoId) {
    // Without an order id there is nothing to look up, so no query is sent.
    if (eoId.isEmpty()) return QString();
    // The three one-element arrays are the field wanted, the key name and the key value. With a
    // single field asked for, the first element of the answer is the route.
    const QVariant found = sendQueryAll(QStringLiteral("EO"), zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("EO.ROUTE_ID")})),
                                        zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("EO.EO_ID")})),
                                        zyl::vbArray(zyl::VbArray::fromStrings({eoId})));
    return stepsFirst(found, 0);
}

// Under an order whose route the tab's parameters do not carry, the dialogs get the route
// read from the order (the workspace does not put it among the tab's parameters).
void ctlSimpleLinks::routeStepDialog(int mode, const char* place) {
    // The order and route ids come from one of two places: the order's own keys and parameters, or
    // the keys of the user's task when the parent carries no EO.EO_ID. The component then gets the
    // object's keys, both ids and the mode in a single Show call.
    try {
        zyl::setMousePointer(11);
        QVariant keyNames;
        objectKeysOf(m_objectType, &keyNames);
        const QVariant keyValues = getValuesFromGrid(keyNames);
        QString eoId = parentValue(QStringLiteral("EO.EO_ID"));
        QString routeId = getParamValue(QStringLiteral("EO.ROUTE_ID"));
        if (eoId.isEmpty()) {
            // Under a user's task both ids are taken from the task, replacing whatever route the
            // tab's parameters gave, so the order and the route belong together.
            eoId = parentValue(QStringLiteral("EO_USER_TASK.EO_ID"));
            routeId = parentValue(QStringLiteral("EO_USER_TASK.ROUTE_ID"));
        } else if (routeId.isEmpty()) {
            // This query to the server runs only when the order is known and its route is not; the
            // other cases cost no extra request.
            routeId = eoRouteId(eoId);
        }
        std::shared_ptr<QObject> component = stepsWfAttached();
        zyl::CallByName(component.get(), QStringLiteral("Show"), QVariantList{m_objectType, keyNames, keyValues, eoId, routeId, mode});
        zyl::CallByName(component.get(), QStringLiteral("CloseMe"));
        zyl::setMousePointer(0);
    } catch (...) {
        // Three commands share this method, so the place passed in is what tells their error
        // reports apart.
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(place));
    }
}

// These three commands differ only in the mode handed to the component (2, 0 and 1) and in the
// name used in an error report.
void ctlSimpleLinks::EoViewDitachObjTOSteps() { routeStepDialog(2, "ctlSimpleLinks:EoViewDitachObjTOSteps"); }
void ctlSimpleLinks::EoAttachObjTOSteps() { routeStepDialog(0, "ctlSimpleLinks:EoAttachObjTOSteps"); }
void ctlSimpleLinks::EoDitachObjTOSteps() { routeStepDialog(1, "ctlSimpleLinks:EoDitachObjTOSteps"); }

// Errors are reported here (the tool-bar command traps nothing, and no error may reach the
// event loop).
void ctlSimpleLinks::EoDetachObjFromSingleStep() {
    try {
        if (!m_fg) return;
        QVariant keyNames, keyValues;
        // The current row supplies the key names; the objects to detach come from the whole
        // selection through collSelectedObjects, and the parent's keys say which step they leave.
        getRowValues(keyNames, keyValues, m_fg->Row());
        std::shared_ptr<QObject> component = stepsWfAttached();
        const bool detached = zyl::CBool(zyl::CallByName(
            component.get(), QStringLiteral("EoDetachObjFromSingleStep"),
            QVariantList{m_objectType, keyNames, QVariant::fromValue(collSelectedObjects()), m_parentKeys, m_parentValues}));
        zyl::CallByName(component.get(), QStringLiteral("CloseMe"));
        // The grid is reloaded only when the component reports a detach, and after it has been
        // closed.
        if (detached) Refresh(false);
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:EoDetachObjFromSingleStep"));
    }
}

// A refused attach sets the tools for the selection again (they would stay "IN_PROCESS"
// until the user clicked another row).
void ctlSimpleLinks::EoAttachObjAllSteps() {
    // Stays false when the server refuses and when an error is thrown before the refresh, so the
    // block after the try restores the tools in both cases.
    bool refreshed = false;
    try {
        zyl::setMousePointer(11);
        SetToolbarState(QStringLiteral("IN_PROCESS"));
        // The column name is built from the object type: for ITEM it is RELATED_ITEM.LOCK_TYPE.
        const QString lockType = currentCell(QStringLiteral("RELATED_") + m_objectType + QStringLiteral(".LOCK_TYPE"));
        // Every text other than "Locked", an empty cell included, is sent as False.
        const QString lock = lockType == QLatin1String("Locked") ? QStringLiteral("True") : QStringLiteral("False");
        QVariant keyNames;
        objectKeysOf(m_objectType, &keyNames);
        const QVariant keyValues = getValuesFromGrid(keyNames);
        // The order with its route goes in as IN_OBJECT and the object to attach as IN_OBJECT1. A
        // type with fewer than two keys fails inside this expression, before the shared request
        // builder has been given anything.
        const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'>") +
                                stepsElement(QStringLiteral("EO.EO_ID"), parentValue(QStringLiteral("EO.EO_ID"))) +
                                stepsElement(QStringLiteral("EO.ROUTE_ID"), parentValue(QStringLiteral("EO.ROUTE_ID"))) +
                                QStringLiteral("</IN_OBJECT><IN_OBJECT1 ID='") + zyl::xmlEncode(m_objectType) +
                                QStringLiteral("'>") + stepsTwoKeys(keyNames, keyValues) +
                                QStringLiteral("</IN_OBJECT1></OBJECTS>");
        // Objects and parameters must both be set before reqBuild, which uses them up: the shared
        // builder is empty again after each build.
        reqSetObjects(objects);
        reqSetParams(QStringLiteral("<PARAMS><LOCK>") + lock + QStringLiteral("</LOCK></PARAMS>"));
        const QString request = reqBuild(QStringLiteral("EoAttachObjectAllSteps"));
        QString code, errorText;
        QVariant messages;
        const QString reply = sendRequestSync(request, code, messages);
        // A refusal has three outcomes: the known lock code gets its own message, another error
        // text is raised to the handler below, and a refusal without text shows nothing. The tools
        // are restored afterwards in all three.
        if (judgeAnswer(code, messages, reply, errorText)) {
            refreshed = true;
            Refresh(false);
        } else if (errorText.contains(QStringLiteral("W-009180-TOP-LOCK-OBJ"))) {
            zyl::MsgBox(resText(QStringLiteral("MSG_MODIFICATION_CANNOT_ATTACH_ITEM_TO_STEP"),
                                {stepsFirst(keyValues, 0), stepsFirst(keyValues, 1)}),
                        zyl::vb::Critical | zyl::vb::OKOnly, resText(QStringLiteral("TTL_MODIFICATION_CANNOT_ATTACH_ITEM_TO_STEP")));
        } else if (!errorText.isEmpty()) {
            // The text is decoded from its XML form before it is shown. The raise is caught in
            // this same method, which reports it.
            zyl::vbRaise(zyl::err::UserError, zyl::xmlDecode(errorText), QStringLiteral("ctlSimpleLinks.EoAttachObjAllSteps"));
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:EoAttachObjAllSteps"));
    }
    if (!refreshed) {
        // This runs outside the first try, so it needs its own: a failure to restore the tools is
        // only logged and does not reach the event loop.
        try {
            SetToolbarState(setSelectionState());
        } catch (...) {
            zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:EoAttachObjAllSteps", QStringLiteral("tool states"));
        }
    }
}

// The current row's lock turned round and applied to every selected row. When the current
// row's lock state cannot be read (no lock-type column, or another text), nothing is sent
// and the user is told so: an empty "<LOCK>" would ask the server for an undefined change.
void ctlSimpleLinks::LockAttachObject() {
    try {
        zyl::setMousePointer(11);
        // With no grid or no selected row there is nothing to lock, so the method ends without a
        // message.
        if (!m_fg || m_fg->SelectedRows() == 0) {
            zyl::setMousePointer(0);
            return;
        }
        // The lock belongs to the link between parent and object, so the column is named after
        // that link and not after the object type.
        const QString link = linkBetween(m_parentType, m_objectType, QStringLiteral("REFERENCE_LINK"));
        const QString state = currentCell(link + QStringLiteral(".LOCK_TYPE"));
        QString lock;
        // The current row decides for the whole selection. With three rows selected and the
        // current one "Locked", all three are sent FALSE, including a row that is already
        // unlocked.
        if (state == QLatin1String("Locked")) lock = QStringLiteral("FALSE");
        else if (state == QLatin1String("Unlocked")) lock = QStringLiteral("TRUE");
        if (lock.isEmpty()) {
            QVariant names, values;
            getRowValues(names, values, m_fg->Row());
            // The pointer is put back before the message box, which waits for the user.
            zyl::setMousePointer(0);
            zyl::MsgBox(resText(QStringLiteral("MSG_LOCK_STATE_UNKNOWN"), {stepsFirst(values, 0)}),
                        zyl::vb::Exclamation | zyl::vb::OKOnly);
            return;
        }
        clsUtils utils;
        const zyl::Collection selected = collSelectedObjects();
        // Item 1 of the collection holds the key names and each later item the key values of one
        // selected row. An empty collection gives empty names, and the loop below does not run.
        const QVariant keyNames = selected.Count() > 0 ? selected.item(1) : QVariant();
        const QString parent = utils.getObjByKeysAsXml(m_parentType, m_parentKeys, m_parentValues, QStringLiteral("IN_OBJECT"), QString());
        QString joined;
        // Starts at 2 to pass over the key names: three selected rows make a Count of 4 and
        // requests for items 2, 3 and 4.
        for (int i = 2; i <= selected.Count(); ++i) {
            // Set again for every row, as each build empties the builder; the parent's part is the
            // same for all rows and is made once above.
            reqSetObjects(QStringLiteral("<OBJECTS>") + parent +
                          utils.getObjByKeysAsXml(m_objectType, keyNames, selected.item(i), QStringLiteral("IN_OBJECT1"), QString()) +
                          QStringLiteral("</OBJECTS>"));
            reqSetParams(QStringLiteral("<PARAMS><LOCK>") + lock + QStringLiteral("</LOCK></PARAMS>"));
            joined += reqBuild(QStringLiteral("EoLockObjectWithoutConnection"));
        }
        // The requests of all rows are joined and travel in one MultiMethodsRequest, so the server
        // is called once however many rows are selected.
        if (!joined.isEmpty()) {
            QString code;
            const QString reply = sendCarrier(QStringLiteral("MultiMethodsRequest"), joined, code);
            if (showFailedMethods(reply, false) > 0) Refresh(false);
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:LockAttachObject"));
    }
}

namespace {

// keyElements must already be finished XML, as stepsTwoKeys returns it, because it is inserted
// without escaping; the ids and the object type are escaped here. Both forms of the step response
// use this layout.
QString stepsResponseObjects(const QString& eoId, const QString& routeId, const QString& stepId, const QString& objectType,
                             const QString& keyElements) {
    return QStringLiteral("<OBJECTS><IN_OBJECT ID='EO_USER_TASK'>") + stepsElement(QStringLiteral("EO_USER_TASK.EO_ID"), eoId) +
           stepsElement(QStringLiteral("EO_USER_TASK.ROUTE_ID"), routeId) +
           stepsElement(QStringLiteral("EO_USER_TASK.STEP_ID"), stepId) + QStringLiteral("</IN_OBJECT><IN_OBJECT1 ID='") +
           zyl::xmlEncode(objectType) + QStringLiteral("'>") + keyElements + QStringLiteral("</IN_OBJECT1></OBJECTS>");
}

}  // namespace

// Builds one response for each selected row, all against the same user's step, and sends them
// together. A row whose keys cannot be written raises before anything is sent, so the other rows
// get no response either.
void ctlSimpleLinks::ObjectStepOperation(const QString& strObjectType, const QString& strAction) {
    try {
        if (!m_fg) return;
        const QString eoId = parentValue(QStringLiteral("EO_USER_TASK.EO_ID"));
        const QString routeId = parentValue(QStringLiteral("EO_USER_TASK.ROUTE_ID"));
        const QString stepId = parentValue(QStringLiteral("EO_USER_TASK.STEP_ID"));
        const QString params = QStringLiteral("<PARAMS><RESPONSE>") + zyl::xmlEncode(strAction) + QStringLiteral("</RESPONSE></PARAMS>");
        QString joined;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            QVariant names, values;
            getRowValues(names, values, m_fg->SelectedRow(i));
            // Objects and parameters are set on each pass, although the parameters do not change,
            // because the build at the end of the pass clears them.
            reqSetObjects(stepsResponseObjects(eoId, routeId, stepId, strObjectType, stepsTwoKeys(names, values)));
            reqSetParams(params);
            joined += reqBuild(QStringLiteral("StepObjectResponseWithoutConnection"));
        }
        if (!joined.isEmpty()) {
            QString code;
            const QString reply = sendCarrier(QStringLiteral("MultiMethodsRequest"), joined, code);
            if (showFailedMethods(reply, false) > 0) {
                Refresh(false);
                // The host event has the same name for a rejection as for an approval, and is
                // raised after the grid's refresh has been asked for.
                RaiseHostMethod(QStringLiteral("ObjectApproved"), QString());
            }
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ObjectStepOperation"));
    }
}

// Errors are reported here (no error may reach the event loop); a refused response is not
// shown, as no command of the tab uses this form.
void ctlSimpleLinks::ObjectStepOperationOld(const QString& strObjectType, const QString& strAction) {
    // The single form: one request built from the grid's key values, sent on its own and judged by
    // judgeAnswer, where ObjectStepOperation joins a request for each selected row.
    try {
        QVariant keyNames;
        objectKeysOf(strObjectType, &keyNames);
        const QVariant keyValues = getValuesFromGrid(keyNames);
        reqSetObjects(stepsResponseObjects(parentValue(QStringLiteral("EO_USER_TASK.EO_ID")),
                                           parentValue(QStringLiteral("EO_USER_TASK.ROUTE_ID")),
                                           parentValue(QStringLiteral("EO_USER_TASK.STEP_ID")), strObjectType,
                                           stepsTwoKeys(keyNames, keyValues)));
        reqSetParams(QStringLiteral("<PARAMS><RESPONSE>") + zyl::xmlEncode(strAction) + QStringLiteral("</RESPONSE></PARAMS>"));
        const QString request = reqBuild(QStringLiteral("StepObjectResponse"));
        QString code, errorText;
        QVariant messages;
        const QString reply = sendRequestSync(request, code, messages);
        if (judgeAnswer(code, messages, reply, errorText)) {
            Refresh(false);
            RaiseHostMethod(QStringLiteral("ObjectApproved"), QString());
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:ObjectStepOperationOld"));
    }
}

// The type becomes the ID of IN_OBJECT1 and the action the RESPONSE text, so RejectItem sends
// <RESPONSE>REJECT</RESPONSE> for each selected row. The type is not checked against the grid's
// rows.
void ctlSimpleLinks::ApproveItem() { ObjectStepOperation(QStringLiteral("ITEM"), QStringLiteral("APPROVE")); }
void ctlSimpleLinks::RejectItem() { ObjectStepOperation(QStringLiteral("ITEM"), QStringLiteral("REJECT")); }
void ctlSimpleLinks::ApproveFormula() { ObjectStepOperation(QStringLiteral("FORMULA"), QStringLiteral("APPROVE")); }
void ctlSimpleLinks::RejectFormula() { ObjectStepOperation(QStringLiteral("FORMULA"), QStringLiteral("REJECT")); }
void ctlSimpleLinks::ApproveMaterial() { ObjectStepOperation(QStringLiteral("MATERIAL"), QStringLiteral("APPROVE")); }
void ctlSimpleLinks::RejectMaterial() { ObjectStepOperation(QStringLiteral("MATERIAL"), QStringLiteral("REJECT")); }
