/*
 * Carries out create, update and display of the object held by an attributes control. Each action
 * collects the control's data into named parameters, picks the server method by object type, sends
 * the request, and on failure has ServerError explain the refusal to the user. The response is
 * then handed to the control, which holds only a plain reference, while this class keeps the
 * object alive. A successful create also leaves its reply in the control's buffer, where a later
 * display of the same object finds it. The control must be set first; the three actions catch
 * their errors and turn them into a "FAILED" response.
 */
#include "clsLogicAction.h"
#include "IAttributesControl.h"
#include "IHostServices.h"
#include "ResourceTexts.h"
#include "CommResponse.h"

#include "clsRequest.h"
#include "clsResponse.h"
#include "modAttrsControl.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Like.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsObjDefWrapper.h"
#include "clsUI_DefWrapper.h"
#include "xml/Xml.h"

#include <QStringList>

namespace {

// Types whose update sends the full data without comparing it. The list is wider than the pattern
// in usesWorkflowMethods: EO_ROUTE_STEP is in it but does not match the pattern, as that needs an
// underscore on both sides of the star.
const char* const kRouteStepTypes[] = {
    "EO_ROUTE_STEP",           "EO_ROUTE_USER_STEP",        "EO_ROUTE_GROUP_STEP",
    "EO_ROUTE_CHECK_IN_STEP",  "EO_ROUTE_CHECK_OUT_STEP",   "EO_ROUTE_EXTR_TO_ERP_STEP",
    "EO_ROUTE_TOP_STEP",       "EO_ROUTE_TOP_EXTR_TO_ERP_STEP", "EO_ROUTE_SYSTEM_STEP",
    "EO_ROUTE_DISTRIBUTION_STEP",
};

// The control through its interface: 91 for none (with the logic action's own sentence), 13
// for an object of another kind.
IAttributesControl& controlOf(QObject* control) {
    if (!control) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The logic action has no control"));
    return zyl::attributesControl(control);
}

// The client's one rule: "OK" and "WARNING" are success; every other code ("FAILED", "ERROR",
// an unknown one) is a failure reported with the server's text.
bool isOkOrWarning(const QString& code) { return clsCommWrapper2::IsSuccessCode(code); }
bool isFailedOrError(const QString& code) { return !clsCommWrapper2::IsSuccessCode(code); }

// Gives empty text for anything but an existing element of a one-dimensional array, so message
// texts can be built from replies that carry fewer entries than expected.
QString arrayText(const QVariant& array, int index) {
    if (!zyl::IsArray(array)) return QString();
    const zyl::VbArray values = zyl::toArray(array);
    if (values.dimensions() != 1 || index < values.lbound(1) || index > values.ubound(1)) return QString();
    return zyl::vbText(values.at(index));
}

}  // namespace

clsLogicAction::clsLogicAction() = default;
clsLogicAction::~clsLogicAction() = default;

// Compares whole names with case, so a new step type must be added to the table before
// UpdateObject treats it as one.
bool clsLogicAction::isRouteStepType(const QString& objectType) {
    for (const char* type : kRouteStepTypes)
        if (objectType == QLatin1String(type)) return true;
    return false;
}

// Decides the server method, not the data sent: EO_ROUTE_USER_STEP goes to the workflow methods,
// while plain EO_ROUTE_STEP goes to the ordinary ones.
bool clsLogicAction::usesWorkflowMethods(const QString& objectType) {
    return zyl::Like(objectType, QStringLiteral("EO_ROUTE_*_STEP"));
}

void clsLogicAction::setLastActionResponse(const std::shared_ptr<clsResponse>& response) {
    // The control holds a plain reference; the object stays alive here until the next
    // action replaces it.
    controlOf(m_control.data()).setLastActionResponse(zyl::vbObject(response.get()));
    // Replaced only after the control has the new reference: the assignment may destroy the old
    // response, which the control pointed to until then. If the control raises, the old pair stays
    // intact.
    m_lastResponse = response;
}

// An action ended by an unexpected error leaves a "FAILED" response carrying that error,
// instead of the previous response: a host judging the save by LastActionResponse would
// otherwise read the last action's "OK" as this one's result.
void clsLogicAction::setFailedResponse(const QString& description) {
    // Without a control there is nobody to hand the response to, and the error has already been
    // shown by the caller.
    if (!m_control) return;
    auto response = std::make_shared<clsResponse>();
    response->setResultCode(QStringLiteral("FAILED"));
    response->setErrors(description);
    // The actions call this from their own catch blocks, where a further error would escape to the
    // host; it is logged instead.
    try {
        setLastActionResponse(response);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "clsLogicAction:setFailedResponse", QStringLiteral("the failed response"));
    }
}

// Sends all grid rows, not just changed ones, as a new object has no earlier state to compare
// with. Modifications have a server method of their own.
void clsLogicAction::CreateObject() {
    try {
        IAttributesControl& control = controlOf(m_control.data());
        const QString objectType = control.ObjectType();
        zyl::Collection params;
        params.Add(objectType, QStringLiteral("ObjectType"));
        params.Add(control.arrGridData(), QStringLiteral("arrObjectData"));
        params.Add(control.InvokeRequest(), QStringLiteral("InvokeRequest"));
        clsRequest request;
        request.setComm(control.Comm());
        const QString method =
            objectType == QLatin1String("MODIFICATION") ? QStringLiteral("CreateTop") : QStringLiteral("CreateObj");
        // The same collection serves both ways: after the call, LAST_CREATE_OBJ_RESULT is read
        // from params, so it must outlive the request.
        const std::shared_ptr<clsResponse> response = request.ExecuteRequest(method, params);
        const QString code = response->ResultCode();
        if (isOkOrWarning(code)) {
            // The keys and values in the reply identify the new object. Once they are in the
            // control, a following DisplayObject asks for this object.
            control.setObjectKeys(response->arrObjectKeys());
            control.setObjectValues(response->arrObjectValues());
            // storedCreateReply looks the reply up under this same name, so the two must be
            // changed together.
            control.AddToBuffer(QStringLiteral("LAST_CREATE_OBJ_RESULT"),
                                clsRequest::GetCollectionValue(params, QStringLiteral("LAST_CREATE_OBJ_RESULT")));
        } else if (isFailedOrError(code)) {
            ServerError(*response);
        }
        // Reached after a refusal too, because ServerError lets no error out; the host then finds
        // the server's own code in the response.
        setLastActionResponse(response);
    } catch (...) {
        // Taken once, before the box is shown, so that the box and the "FAILED" response carry the
        // same error.
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsLogicAction.CreateObject"));
        setFailedResponse(error.description());
    }
}

// Sends only what changed, along with the keys, except for route steps, which go out whole.
// Modifications and workflow steps each have their own server method.
void clsLogicAction::UpdateObject() {
    try {
        IAttributesControl& control = controlOf(m_control.data());
        const QString objectType = control.ObjectType();
        QVariant data;
        if (!isRouteStepType(objectType)) {
            const bool changed = GetChangedAttributes(control.arrGridData(), control.arrOrigGridData(), objectType, data);
            // The flag is written to the control for the host as well as for the test below.
            control.setisUpdated(changed);
        } else {
            data = control.arrGridData();
            control.setisUpdated(true);
        }
        // Nothing to save: no request goes out and the last response is left alone, so isUpdated
        // is what tells the host about this case.
        if (!control.isUpdated()) return;

        zyl::Collection params;
        params.Add(objectType, QStringLiteral("ObjectType"));
        params.Add(data, QStringLiteral("arrObjectData"));
        params.Add(control.InvokeRequest(), QStringLiteral("InvokeRequest"));
        clsRequest request;
        request.setComm(control.Comm());
        QString method = QStringLiteral("UpdateObj");
        if (usesWorkflowMethods(objectType)) method = QStringLiteral("WFSetStepAttributes");
        else if (objectType == QLatin1String("MODIFICATION")) method = QStringLiteral("UpdateTop");
        const std::shared_ptr<clsResponse> response = request.ExecuteRequest(method, params);
        if (isFailedOrError(response->ResultCode())) ServerError(*response);
        setLastActionResponse(response);
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsLogicAction.UpdateObject"));
        setFailedResponse(error.description());
    }
}

// Blanks each row whose name and value are also in the original, then collects what is left. With
// the key ID=7, NAME changed and SIZE unchanged, ID and NAME remain: two rows against one key, so
// the result is true. With NAME unchanged too, only ID remains and the result is false. Errors go
// to the caller.
bool clsLogicAction::GetChangedAttributes(const QVariant& arrGridData, const QVariant& arrOrigGridData,
                                          const QString& strObjectType, QVariant& arrObjectData) {
    clsObjDefWrapper definitions;
    const QVariant keyNames = definitions.getObjectKeys(strObjectType);
    const QStringList keys = zyl::IsArray(keyNames) ? zyl::toArray(keyNames).toStringList() : QStringList();
    // While a request waits in InvokeRequest, the two category rows are sent even if unchanged.
    // They then count as extra rows, so such an update goes ahead with no other change.
    const bool invokeWaits =
        m_control && !controlOf(m_control.data()).InvokeRequest().isEmpty();
    const QString categoryId = strObjectType + QStringLiteral(".CATEGORY_ID");
    const QString categoryName = strObjectType + QStringLiteral(".CATEGORY_NAME");

    // Anything but an array becomes an array with no rows, whose upper bound of -1 keeps the loops
    // below from running.
    zyl::VbArray rows = zyl::IsArray(arrGridData) ? zyl::toArray(arrGridData) : zyl::VbArray::make2(0, -1, 0, 1);
    const bool hasOriginal = zyl::IsArray(arrOrigGridData);
    const zyl::VbArray original = hasOriginal ? zyl::toArray(arrOrigGridData) : zyl::VbArray();
    const int first = rows.dimensions() == 2 ? rows.lbound(1) : 0;
    const int last = rows.dimensions() == 2 ? rows.ubound(1) : -1;
    for (int i = first; i <= last; ++i) {
        const QString name = zyl::vbText(rows.at(i, 0));
        if (keys.contains(name)) continue;  // keys are never blanked
        if (invokeWaits && (name == categoryId || name == categoryName)) continue;
        // With no usable original there is nothing to compare with, so all named rows are kept.
        if (!hasOriginal || original.dimensions() != 2) continue;
        const QString value = zyl::vbText(rows.at(i, 1));
        for (int k = original.lbound(1); k <= original.ubound(1); ++k) {
            // The original is searched by name, not by row number, so the two arrays may be in a
            // different order, as after sorting the grid. Both texts must match exactly.
            if (zyl::vbText(original.at(k, 0)) == name && zyl::vbText(original.at(k, 1)) == value) {
                rows.set(i, 0, QString());
                rows.set(i, 1, QString());
                break;
            }
        }
    }
    QList<int> kept;
    // Rows that had no name from the start, such as group headers, drop out here together with the
    // blanked ones.
    for (int i = first; i <= last; ++i)
        if (!zyl::vbText(rows.at(i, 0)).isEmpty()) kept << i;
    const int count = int(kept.size());
    // Key rows are not blanked, so fewer rows than keys means that a key has no row at all. The
    // object could not be identified, and arrObjectData is left as it was.
    if (count < keys.size()) return false;
    if (count >= 1) {
        // Packed without gaps into rows 0 to count - 1, with the name in column 0 and the value in
        // column 1, whatever bounds the source had.
        zyl::VbArray send = zyl::VbArray::make2(0, count - 1, 0, 1);
        for (int j = 0; j < count; ++j) {
            send.set(j, 0, rows.at(kept[j], 0));
            send.set(j, 1, rows.at(kept[j], 1));
        }
        arrObjectData = zyl::vbArray(send);
    }
    // More rows than keys means that something besides the keys is to be sent.
    return count != keys.size();
}

// The create reply kept by the control answers a display only when it is the reply of the
// object being displayed (its key elements hold the control's ObjectValues). The workspace
// passes the buffer entry to every tab, so a display of another object would otherwise
// show the created object; such a display asks the server instead.
QString clsLogicAction::storedCreateReply(const QString& objectType) const {
    IAttributesControl& control = controlOf(m_control.data());
    const QString stored = zyl::vbText(control.GetParamValue(QStringLiteral("LAST_CREATE_OBJ_RESULT")));
    if (stored.isEmpty()) return QString();
    const QVariant objectKeys = control.ObjectKeys();
    const QVariant objectValues = control.ObjectValues();
    const QStringList keys = zyl::IsArray(objectKeys) ? zyl::toArray(objectKeys).toStringList() : QStringList();
    const QStringList values = zyl::IsArray(objectValues) ? zyl::toArray(objectValues).toStringList() : QStringList();
    zyl::XmlDocument document;
    // Keys and values are paired by position, so lists of different length, or no keys at all,
    // rule the reply out.
    if (keys.isEmpty() || keys.size() != values.size() || !document.loadXML(stored)) return QString();
    for (int i = 0; i < keys.size(); ++i) {
        QString name = keys[i];
        // The elements of the reply are looked up by full name: the key ID of an ITEM is searched
        // for as ITEM.ID, while a key that already has a dot is used as it stands.
        if (!name.contains(QLatin1Char('.'))) name = objectType + QLatin1Char('.') + name;
        const zyl::XmlNode node = document.selectSingleNode(QStringLiteral("//") + name);
        if (node.isNull() || node.text() != values[i]) return QString();
    }
    return stored;
}

// Reads the object named by the control's keys and values into its grid data. The grid data is
// replaced only on success, so after a refusal the control still holds what it had.
void clsLogicAction::DisplayObject() {
    try {
        IAttributesControl& control = controlOf(m_control.data());
        const QString objectType = control.ObjectType();
        zyl::Collection params;
        params.Add(objectType, QStringLiteral("ObjectType"));
        params.Add(control.ObjectKeys(), QStringLiteral("arrObjectKeys"));
        params.Add(control.ObjectValues(), QStringLiteral("arrObjectValues"));
        // The parameter is added even when no stored reply fits; it is then empty.
        params.Add(storedCreateReply(objectType), QStringLiteral("LAST_CREATE_OBJ_RESULT"));
        clsRequest request;
        request.setComm(control.Comm());
        const QString method =
            usesWorkflowMethods(objectType) ? QStringLiteral("WFGetStepAttrs") : QStringLiteral("SelkoQuery");
        const std::shared_ptr<clsResponse> response = request.ExecuteRequest(method, params);
        const QString code = response->ResultCode();
        if (isOkOrWarning(code)) control.setarrGridData(response->arrObjectData());
        else if (isFailedOrError(code)) ServerError(*response);
        setLastActionResponse(response);
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        ModGeneral::ShowCriticalError(error, QStringLiteral("clsLogicAction.DisplayObject"));
        setFailedResponse(error.description());
    }
}

// The resource object belongs to the control and is fetched for each text. Without one this
// raises, and ServerError reports that in place of the intended message.
QString clsLogicAction::resourceText(const QString& key, const QVariantList& args) const {
    QObject* resource = controlOf(m_control.data()).Resource();
    if (!resource) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control has no resource object"));
    return zyl::resText(resource, key, args);
}

// Raises without a host, unlike the user name in ServerError, for which empty text is accepted.
QString clsLogicAction::projectId() const {
    QObject* host = controlOf(m_control.data()).Host();
    if (!host) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The control has no host"));
    return zyl::hostProjectID(host);
}

// Tries the most specific explanation first: two cases of missing authority, the table of fixed
// codes, two codes whose details must be dug out, then the message keys sent along, and last the
// server's plain text. Each branch that shows a box returns, so one refusal gives one box. No
// error gets out, which lets the actions store the response afterwards.
void clsLogicAction::ServerError(clsResponse& objResponse) {
    try {
        IAttributesControl& control = controlOf(m_control.data());
        const QString code = objResponse.MessageCode();
        const QString objectType = control.ObjectType();
        const QVariant messageKeys = objResponse.arrMessageKeys();
        const bool haveKeys = zyl::IsArray(messageKeys);
        // A function, so the control's values are read only when a message needs them. It gives
        // the element at index 2, or empty text if the object has fewer values.
        auto value2 = [&] { return arrayText(control.ObjectValues(), 2); };
        auto show = [&](const QString& text, const QString& title, int icon) {
            zyl::MsgBox(text, zyl::vb::OKOnly | icon, title);
        };
        const int critical = zyl::vb::Critical;

        // Must stand before the next test: the code is the same, and an EO has its own text even
        // when the reply brings message keys.
        if (code == QLatin1String("W-002013-WF-USER-NO-AUTH") && objectType == QLatin1String("EO")) {
            show(resourceText(QStringLiteral("LBL_UNAUTH_USER_IN_FLOWCHART"), {projectId()}),
                 resourceText(QStringLiteral("TTL_UNAUTH_USER")), critical);
            return;
        }
        if (code == QLatin1String("W-002013-WF-USER-NO-AUTH") && haveKeys) {
            // The message text is shared with the task list, which names the user (%1) and the
            // project (%2); the project alone would leave "%2" in the box and put the project
            // where the user belongs, so the host's user name comes first here too.
            QObject* host = control.Host();
            const QString user = host ? zyl::hostUserName(host) : QString();
            show(resourceText(arrayText(messageKeys, 0), {user, projectId()}), resourceText(arrayText(messageKeys, 1)),
                 critical);
            return;
        }
        // One fixed message: the server code, the resource keys of text and title, the icon, and
        // which single value, if any, fills the text. typeInTitle also puts the object type into
        // the title.
        struct Row {
            const char* code;
            const char* text;
            const char* title;
            int icon;
            enum Args { None, Project, Type, Value2 } args;
            bool typeInTitle;
        };
        // Codes must match in full, and the first match wins. A code that should show its own text
        // needs a row here, since unlisted ones fall through to the general branches below.
        static const Row rows[] = {
            {"W-000520-WRKF-GROUP_NO_AUTH", "MSG_GROUP_LEADER_NO_PROJECT_AUTHORIZATION", "TTL_WF_TEMPLATE", 48, Row::Project, false},
            {"E-000402-TRANS-DUPLICATEDKEY", "MSG_ERR_ALREADY_EXIST_CONTENT", "TTL_ERR_ALREADY_EXIST_CONTENT", 16, Row::Type, true},
            {"W-000532-WRKF-NO_UPD_PROCCESS", "MSG_UPDATE_COMPLETED_TASK", "TITLE_UPDATE_COMPLETED_TASK", 16, Row::Value2, false},
            {"W-002014-WF-EO-PROG", "MSG_UPDATE_COMPLETED_TASK", "TITLE_UPDATE_COMPLETED_TASK", 16, Row::Value2, false},
            {"E-00080001", "MSG_CANNOT_PRFORM_ACTIONS", "TITLE_CANNOT_PRFORM_ACTIONS", 16, Row::Type, true},
            {"E-000603-FRM-INVALID_TIME_RNG", "MSG_ADD_ERR_EFF_FROM_TO", "TTL_ADD_ERR_EFF_FROM_TO", 16, Row::None, false},
            {"E-120010-MUST_CLASSIFY_STD_ITEM", "MSG_MISSING_CLASSIFY", "TTL_MISSING_CLASSIFY", 16, Row::None, false},
            {"W-000525-WRKF-NO_ADD_OBJ_BEFORE", "MSG_CANNOT_UPDATE_COMPLETED_TASK", "TITLE_CANNOT_UPDATE_COMPLETED_TASK", 16, Row::Value2, false},
            {"E-010128-MAXIMUM_DESTINATIONS", "MSG_WORKFLOW_ERROR_4", "TTL_WORKFLOW_ERROR_4", 16, Row::None, false},
            {"E-010129-MAXIMUM_WAREHOUSES", "MSG_WORKFLOW_ERROR_5", "TTL_WORKFLOW_ERROR_5", 16, Row::None, false},
            {"E-010130-MAXIMUM_WAREHOUSES_AND_DESTINATIONS", "MSG_WORKFLOW_ERROR_6", "TTL_WORKFLOW_ERROR_6", 16, Row::None, false},
            {"E-120007-AUTHOR_MUST_CLASSIFY", "MSG_MISSING_CLASSIFICATION", "TTL_MISSING_CLASSIFICATION", 48, Row::None, false},
        };
        for (const Row& row : rows) {
            if (code != QLatin1String(row.code)) continue;
            QVariantList args;
            // Only the value that the row asks for is fetched, so a missing host matters just to
            // messages that name the project.
            if (row.args == Row::Project) args << projectId();
            else if (row.args == Row::Type) args << objectType;
            else if (row.args == Row::Value2) args << value2();
            show(resourceText(QLatin1String(row.text), args),
                 resourceText(QLatin1String(row.title), row.typeInTitle ? QVariantList{objectType} : QVariantList{}),
                 row.icon);
            return;
        }
        // The details exist only inside the server's sentence and are cut out by position. In
        // "Character # is invalid in class ITEM", the "#" stands two places before "is invalid",
        // and "ITEM" begins nine places after the start of "in class", that is eight letters and a
        // blank.
        if (code == QLatin1String("E-000018-TRANS-INVLD_IDENT_FLD_VAL")) {
            const QString description = zyl::vbText(objResponse.Errors());
            const int invalid = int(description.indexOf(QLatin1String("is invalid")));
            const int inClass = int(description.indexOf(QLatin1String("in class")));
            // Below 2 there is no room for a character and a blank in front of the words. The
            // error raised here ends in the catch below, so the user still sees the full sentence.
            if (invalid < 2 || inClass < 0)
                zyl::vbRaise(zyl::err::InvalidProcedureCall,
                             QStringLiteral("The refusal does not name the character and the class: ") + description);
            const QString character = description.mid(invalid - 2, 1);
            // At most ten characters are taken; a shorter rest of the sentence is taken whole.
            const QString objectClass = description.mid(inClass + 9, 10);
            show(resourceText(QStringLiteral("MSG_INVALID_CHARACTER"), {character, objectClass}),
                 resourceText(QStringLiteral("TITLE_INVALID_CHARACTER")), critical);
            return;
        }
        if (code == QLatin1String("E-080006")) {
            QObject* comm = control.Comm();
            // The details of this refusal are not in objResponse but in the raw reply still held
            // by the communication object, so this must run before another request replaces it.
            // The path goes through the first method response and its first message, counted from
            // 1.
            const auto* reply = dynamic_cast<const ICommResponse*>(zyl::commResponse(comm));
            if (!reply) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The communication holds no reply"));
            const auto* method = dynamic_cast<const ICommMethodResponse*>(zyl::toObject(reply->MethodResponses().item(1)));
            if (!method) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The reply has no method response"));
            const auto* message = dynamic_cast<const ICommMessage*>(zyl::toObject(method->Messages().item(1)));
            if (!message) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The method response has no message"));
            zyl::XmlDocument data;
            data.loadXML(message->Data());
            const zyl::XmlNode replace = data.selectSingleNode(QStringLiteral("//Replace"));
            if (replace.isNull())
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The refusal's data has no Replace element"));
            // A missing attribute raises instead of giving empty text, so no message with gaps is
            // shown; the catch below reports which one is absent.
            auto arg = [&](const char* name) {
                const zyl::XmlNode node = replace.getAttributeNode(QLatin1String(name));
                if (node.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Replace has no ") + QLatin1String(name));
                return node.text();
            };
            const QString arg1 = arg("Arg1"), arg2 = arg("Arg2"), arg3 = arg("Arg3"), arg5 = arg("Arg5"), arg6 = arg("Arg6");
            clsUI_DefWrapper uiDef;
            // Arg2 and Arg5 are attribute names looked up under Arg3. What comes back is a
            // resource key, so resourceText has to turn it into the label; Arg1 and Arg6 go into
            // the message as they are.
            const QString label2 = uiDef.GetUIAttributeValue(arg3, arg2, QStringLiteral("UI_LABEL"));
            const QString label5 = uiDef.GetUIAttributeValue(arg3, arg5, QStringLiteral("UI_LABEL"));
            show(resourceText(QStringLiteral("MSG_DEPENDENCY_CHECK_FAILED"),
                              {resourceText(label2), arg1, resourceText(label5), arg6}),
                 resourceText(QStringLiteral("TTL_DEPENDENCY_CHECK_FAILED")), zyl::vb::Information);
            return;
        }
        // Codes without a branch of their own can still bring resource keys: element 0 for the
        // text and element 1 for the title. No values are filled in.
        if (haveKeys) {
            show(resourceText(arrayText(messageKeys, 0)), resourceText(arrayText(messageKeys, 1)), 0);
            return;
        }
        // The server's own description: the first message's text of the communication
        // wrapper's table, or the text of the error.
        QString description;
        const QVariant errors = objResponse.Errors();
        if (zyl::IsArray(errors)) {
            const zyl::VbArray table = zyl::toArray(errors);
            // The text is in the second column of the first row. The bounds are checked first, so
            // a table without rows or with a single column leaves the description empty.
            if (table.dimensions() == 2 && table.ubound(1) >= table.lbound(1) && table.ubound(2) >= table.lbound(2) + 1)
                description = zyl::vbText(table.at(table.lbound(1), table.lbound(2) + 1));
        } else if (errors.typeId() == QMetaType::QString) {
            description = errors.toString();
        }
        // Raised only to reach the catch just below, which shows it as a critical error; the
        // callers do not see it.
        zyl::vbRaise(zyl::err::UserError, description);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsLogicAction.ServerError"));
    }
}
