// ctlWorkspace: the engineering-order workflow. Starting an order and turning the server's
// refusals into messages, attaching requests through the business-process plug-in, the
// answers to a user task, the dispatch of an object to a new order, suspend, resume and
// complete, the change of the effective date, the workflow editor and the errors viewer.

#include "ctlWorkspace.h"
#include "IHostedComponent.h"
#include "IWorkflowEditor.h"
#include "ObjectAs.h"
#include "IAttributesDialog.h"
#include "IRequest.h"
#include "modUserText.h"

#include "cKeysValues.h"
#include "frmReason.h"

#include "IComm.h"
#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"
#include "frmmsg.h"
#include "modEnvironment.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

#include <QMetaMethod>

#include <exception>

namespace zylsp {

namespace eoflow {

const QString kServerBlocked = QStringLiteral("E-060006-SERVER_IS_BLOCKED");
const QString kLockedFileOfDoc = QStringLiteral("E-00CNT-1207");

zyl::VbError errorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

// The mouse pointer is the hourglass while the value lives and the default on every way out.
class Hourglass {
public:
    Hourglass() { zyl::setMousePointer(11); }
    ~Hourglass() { zyl::setMousePointer(0); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// What a reply says, read from its parsed response: the whole result code, the method
// responses and the first message of the first one, and the reply's own first message.
struct Judged {
    QString code;  // upper case
    int methods = 0;
    QString firstCode, firstDescription, firstData;
    bool hasFirst = false;
    QString envelopeCode;
};

ICommMessage* firstMessageOf(const zyl::Collection& messages) {
    if (messages.Count() < 1)
        return nullptr;
    return dynamic_cast<ICommMessage*>(zyl::toObject(messages.item(1)));
}

Judged judge(const QString& code, const std::shared_ptr<QObject>& responseObject) {
    Judged j;
    j.code = code.toUpper();
    auto* response = dynamic_cast<ICommResponse*>(responseObject.get());
    if (!response)
        return j;
    const zyl::Collection methods = response->MethodResponses();
    j.methods = methods.Count();
    if (j.methods >= 1) {
        if (auto* method = dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
            if (ICommMessage* m = firstMessageOf(method->Messages())) {
                j.hasFirst = true;
                j.firstCode = m->Code();
                j.firstDescription = m->Description();
                j.firstData = m->Data();
            }
    }
    if (ICommMessage* m = firstMessageOf(response->Messages()))
        j.envelopeCode = m->Code();
    return j;
}

// The client's one rule: "OK" and "WARNING" are success, every other code a refusal.
bool succeeded(const Judged& j) { return clsCommWrapper2::IsSuccessCode(j.code); }

// The server's text of a refusal, or the failed send's own, read from the workspace's
// communication wrapper; "" when there is none.
QString failureText(QObject* commWrapper) {
    auto* comm = qobject_cast<clsCommWrapper2*>(commWrapper);
    return comm ? comm->FailureDescription() : QString();
}

// The first attribute of the first "Replace" element of a message's data.
QString replacementValue(const QString& data) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(data))
        return QString();
    const zyl::XmlNode replace = doc.selectSingleNode(QStringLiteral("//Replace"));
    if (replace.isNull())
        return QString();
    const zyl::XmlNode first = replace.attributes().item(0);
    return first.isNull() ? QString() : first.value();
}

// The step name of "… for Step: {name}.": the text after the first "for Step: ", less its
// last character; without it, the text from the tenth character on, less the last.
QString stepNameOf(const QString& description) {
    static const QString marker = QStringLiteral("for Step: ");
    const int at = description.indexOf(marker);
    const QString rest = at >= 0 ? description.mid(at + marker.size()) : description.mid(9);
    return rest.left(qMax(0, int(rest.size()) - 1));
}

QStringList arrayTexts(const QVariant& value) {
    QStringList out;
    if (!zyl::IsArray(value))
        return out;
    const zyl::VbArray a = zyl::toArray(value);
    for (int i = a.lbound(); i <= a.ubound(); ++i)
        out << zyl::vbText(a.at(i));
    return out;
}

}  // namespace eoflow

// ---- Sending ------------------------------------------------------------------------------

// A command changed the user's tasks (an order made, started, held, completed): the window
// tells the main program, whose task count and task list follow at once.
void ctlWorkspace::tasksChanged() { RaiseWorkspaceEvent(QString(), QStringLiteral("TASKS_CHANGED")); }

// The request through the host's builder and the workspace's communication wrapper. The
// parameters fragment is always set ("" where the command has none), so nothing of an
// earlier request reaches this one.
QString ctlWorkspace::sendEoRequest(const QString& method, const QString& objects, const QString& params,
                                    QString& code, std::shared_ptr<QObject>& response, bool withObjects) {
    const QVariant request = hostValue("objRequest");
    IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(zyl::toObject(request));
    requestBuilder->setobjects(withObjects ? objects : QString());
    requestBuilder->setparams(params);
    const QString text = requestBuilder->buildrequest(method);
    return sendBuiltEoRequest(text, code, response);
}

QString ctlWorkspace::sendBuiltEoRequest(const QString& text, QString& code, std::shared_ptr<QObject>& response) {
    auto* comm = qobject_cast<clsCommWrapper2*>(ZYLCommWrapper());
    if (!comm)
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The workspace has no communication wrapper"));
    QVariant messages;
    const QString reply = comm->SendRequest(text, code, messages);
    m_eoLastMessages = messages;
    response = comm->Response();
    return reply;
}

QString ctlWorkspace::eoOrderObjects(const QString& eoId, const QString& routeId) {
    return QStringLiteral("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>") + zyl::xmlEncode(eoId) +
           QStringLiteral("</EO.EO_ID><EO.ROUTE_ID>") + zyl::xmlEncode(routeId) +
           QStringLiteral("</EO.ROUTE_ID></IN_OBJECT></OBJECTS>");
}

// The refusal table of starting (and resuming) an order. Codes are compared whole.
// Deviation: where the table shows the general text that the workflow is not complete or not
// in the right state, the server's own sentence follows it (what is missing: "EO-12 has no
// responsible: ..."), so that the user learns what to mend; the general text alone named
// nothing.
void ctlWorkspace::showInitiateRefusal(const QString& eoId, const QString& code, const QString& description,
                                       const QString& data, bool resuming) {
    const int critical = zyl::vb::OKOnly | zyl::vb::Critical;
    const auto notComplete = [&] {
        const QString sentence = modUserText::ServerSentence(zyl::xmlDecode(description));
        const QString general = strResString2(QStringLiteral("MSG_WF_IS_NOT_COMPLETE"));
        return sentence.isEmpty() ? general : general + QStringLiteral("\n\n") + sentence;
    };
    if (code == QLatin1String("W-000511-WRKF-INIT_MAP_NOT_COMPLT") ||
        (resuming && code == QLatin1String("W-002015-WF-EO-COMP"))) {
        zyl::MsgBox(notComplete(), critical, strResString2(QStringLiteral("TITLE_INIT_EO")));
    } else if (code == QLatin1String("E-000039-WF-PROGRESS")) {
        zyl::MsgBox(notComplete(), critical, strResString2(QStringLiteral("MSG_ERR_E_0039_TITLE")));
    } else if (code == QLatin1String("E-000038-WF-PROGRESS")) {
        zyl::MsgBox(strResString2(QStringLiteral("WF_DAEMON_IS_NOT_KNOW_NETNODE")), critical,
                    strResString2(QStringLiteral("TITLE_CANNOT_PRFORM_ACTIONS"), {modUserText::TypeCaption(SpaceObject())}));
    } else if (code == QLatin1String("W-009408-WRKF-RES_USER_NO_AUTH")) {
        zyl::MsgBox(strResString2(QStringLiteral("MSG_WORKFLOW_ERROR_1"), {eoflow::replacementValue(data)}), critical,
                    strResString2(QStringLiteral("TTL_WORKFLOW_ERROR_1")));
    } else if (code == QLatin1String("W-009407-WRKF-RES_USER_NO_AUTH_PROJ")) {
        zyl::MsgBox(strResString2(QStringLiteral("MSG_WORKFLOW_ERROR_2"), {eoflow::replacementValue(data)}), critical,
                    strResString2(QStringLiteral("TTL_WORKFLOW_ERROR_2")));
    } else if (code == QLatin1String("789")) {
        zyl::MsgBox(strResString2(QStringLiteral("MSG_WORKFLOW_ERROR_3")), critical, strResString2(QStringLiteral("TTL_WORKFLOW_ERROR_3")));
    } else if (code == QLatin1String("E-010135-CANNOT_LAUNCH_BP")) {
        frmmsg& form = frmmsg::instance();
        form.setResource(zyl::toObject(hostValue("objSharedRes")));
        form.MsgBox(strResString2(QStringLiteral("MSG_LOCKED_FILES_ERROR_1"), {eoId}), data, 0,
                    strResString2(QStringLiteral("TTL_LOCKED_FILES_ERROR_1")));
    } else if (code == QLatin1String("E-000042-WF-PROGRESS")) {
        zyl::MsgBox(strResString2(QStringLiteral("MSG_WORKFLOW_INCOMPL_DEF"), {eoflow::stepNameOf(description)}), critical,
                    strResString2(QStringLiteral("TTL_WORKFLOW_INCOMPL_DEF")));
    } else {
        zyl::MsgBox(modUserText::UserMessage(description), critical, strResString2(QStringLiteral("TITLE_INIT_EO")));
    }
}

// Starting and resuming share everything but the method, the fragment's blanks, the refresh
// action and the completed order's code.
void ctlWorkspace::startOrResume(bool resuming) {
    eoflow::Hourglass hourglass;
    const QString eoId = getValueFromMainTree(QStringLiteral("EO_ID"));
    const QString routeId = getValueFromMainTree(QStringLiteral("ROUTE_ID"));
    QString objects;
    if (resuming) {
        QString unused;
        objects = clsUtils().getCompleteEORequest(eoId, routeId, QString(), unused);
    } else {
        objects = eoOrderObjects(eoId, routeId);
    }
    QString code;
    std::shared_ptr<QObject> response;
    sendEoRequest(resuming ? QStringLiteral("EoResume") : QStringLiteral("EoInitiate"), objects, QString(), code, response);
    const eoflow::Judged j = eoflow::judge(code, response);
    if (eoflow::succeeded(j)) {
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, resuming ? QStringLiteral("ResumeEO") : QStringLiteral("EOInitiate"));
        tasksChanged();
    } else if (j.methods >= 1) {
        showInitiateRefusal(eoId, j.firstCode, j.firstDescription, j.firstData, resuming);
    } else if (j.envelopeCode == eoflow::kServerBlocked) {
        zyl::MsgBox(strResString2(QStringLiteral("MSG_SERVER_BLOCKED")), zyl::vb::OKOnly | zyl::vb::Critical,
                    strResString2(QStringLiteral("TTL_SERVER_BLOCKED")));
    } else if (const QString text = eoflow::failureText(ZYLCommWrapper()); !text.isEmpty()) {
        // A refusal of the whole request (or a send that failed) is shown, not passed over.
        zyl::MsgBox(modUserText::UserMessage(text), zyl::vb::OKOnly | zyl::vb::Critical, strResString2(QStringLiteral("TITLE_INIT_EO")));
    }
}

void ctlWorkspace::EOInitiate() {
    try {
        startOrResume(false);
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:EOInitiate"));
    }
}

// ---- Attaching requests -------------------------------------------------------------------

void ctlWorkspace::EOAttachItemRequest() { EOAttachObjectRequest(QStringLiteral("ITEM")); }
void ctlWorkspace::EOAttachDocRequest() { EOAttachObjectRequest(QStringLiteral("DOC")); }
void ctlWorkspace::EOAttachFormulaRequest() { EOAttachObjectRequest(QStringLiteral("FORMULA")); }
void ctlWorkspace::EOAttachMaterialRequest() { EOAttachObjectRequest(QStringLiteral("MATERIAL")); }

// The plug-in call resets the workspace parameters on every way out, the error included (the
// parameters of one command never reach the next plug-in).
bool ctlWorkspace::EOAttachObjectRequest(const QString& strType) {
    bool done = false;
    try {
        QString action;
        if (strType == QLatin1String("ITEM")) action = QStringLiteral("EOAttachItemRequest");
        else if (strType == QLatin1String("DOC")) action = QStringLiteral("EOAttachDocRequest");
        else if (strType == QLatin1String("FORMULA")) action = QStringLiteral("EOAttachFormulaRequest");
        else if (strType == QLatin1String("MATERIAL")) action = QStringLiteral("EOAttachMaterialRequest");
        SetWorkspaceParam(QStringLiteral("REF_OBJ_TYPE"), strType);
        const PluginCall call = callFunctionPlugin(QStringLiteral("zylfuncbp.Iclsfuncbp"), QStringLiteral("createAttachObject"));
        done = call.done;
        if (done)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, action);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlworkspace:EOAttachObjectRequest"));
    }
    return done;
}

// ---- Answers to a user task ---------------------------------------------------------------

void ctlWorkspace::Approve() { EOStepObjResponse(SpaceObject(), QStringLiteral("APPROVE")); }
void ctlWorkspace::Reject() { EOStepObjResponse(SpaceObject(), QStringLiteral("REJECT")); }

QString ctlWorkspace::eoTaskObject() {
    const QStringList attached = eoflow::arrayTexts(m_arrAttachedValues);
    return QStringLiteral("<IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>") + zyl::xmlEncode(attached.value(0)) +
           QStringLiteral("</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>") + zyl::xmlEncode(attached.value(1)) +
           QStringLiteral("</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>") + zyl::xmlEncode(attached.value(2)) +
           QStringLiteral("</EO_USER_TASK.STEP_ID></IN_OBJECT>");
}

// The element names of the two keys of the step's object: the first two key fields of the
// type in the object definitions, so formulas and materials are answered too. (A fixed
// pair for items and documents left other types with empty element names.)
QStringList ctlWorkspace::eoObjectKeyNames(const QString& objectType) {
    QStringList keys = eoflow::arrayTexts(getKeysForObject(objectType));
    if (keys.size() < 2) {
        if (objectType == QLatin1String("ITEM")) keys = {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};
        else if (objectType == QLatin1String("DOC")) keys = {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
        else zyl::vbRaise(zyl::err::UserError, QStringLiteral("The object type %1 has no two keys").arg(objectType));
    }
    return keys.mid(0, 2);
}

QString ctlWorkspace::eoStepObjects(const QString& objectType, const QStringList& keyNames, const QStringList& values) {
    QString xml = QStringLiteral("<OBJECTS>") + eoTaskObject() + QStringLiteral("<IN_OBJECT1 ID='") +
                  zyl::xmlEncode(objectType) + QStringLiteral("'>");
    for (int i = 0; i < 2; ++i)
        xml += QLatin1Char('<') + keyNames.value(i) + QLatin1Char('>') + zyl::xmlEncode(values.value(i)) + QStringLiteral("</") +
               keyNames.value(i) + QLatin1Char('>');
    return xml + QStringLiteral("</IN_OBJECT1></OBJECTS>");
}

QString ctlWorkspace::eoResponseParams(const QString& action) {
    return QStringLiteral("<PARAMS><RESPONSE>") + zyl::xmlEncode(action) + QStringLiteral("</RESPONSE></PARAMS>");
}

// The server's text is shown for every code but "OK" and "WARNING", read from the first
// message of the first method response ("ERROR = [text]" as before for "ERROR" with a
// messages text).
void ctlWorkspace::EOStepItemResponse(const QString& strAction) {
    eoflow::Hourglass hourglass;
    const QString type = QStringLiteral("ITEM");
    const QStringList keys = eoObjectKeyNames(type);
    const QStringList values = eoflow::arrayTexts(getValuesFromTree(getKeysForObject(SpaceObject())));
    QString code;
    std::shared_ptr<QObject> response;
    sendEoRequest(QStringLiteral("StepObjectResponse"), eoStepObjects(type, keys, values), eoResponseParams(strAction), code,
                  response);
    const eoflow::Judged j = eoflow::judge(code, response);
    if (eoflow::succeeded(j)) {
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        return;
    }
    QString text;
    if (j.code == QLatin1String("ERROR") && m_eoLastMessages.typeId() == QMetaType::QString &&
        !m_eoLastMessages.toString().isEmpty())
        text = QStringLiteral("ERROR = [") + m_eoLastMessages.toString() + QLatin1Char(']');
    else if (j.hasFirst)
        text = j.firstDescription;
    if (text.isEmpty())
        text = eoflow::failureText(ZYLCommWrapper());
    if (!text.isEmpty())
        zyl::MsgBox(modUserText::UserMessage(zyl::xmlDecode(text)), zyl::vb::OKOnly | zyl::vb::Critical,
                    strResString2(QStringLiteral("LBL_ZYL_TITLE")));
}

void ctlWorkspace::EOStepDocResponse(const QString& strAction) {
    try {
        eoflow::Hourglass hourglass;
        const QString type = QStringLiteral("DOC");
        const QStringList keys = eoObjectKeyNames(type);
        const QStringList values = eoflow::arrayTexts(getValuesFromTree(getKeysForObject(SpaceObject())));
        QString code;
        std::shared_ptr<QObject> response;
        sendEoRequest(QStringLiteral("StepObjectResponse"), eoStepObjects(type, keys, values), eoResponseParams(strAction),
                      code, response);
        const eoflow::Judged j = eoflow::judge(code, response);
        if (eoflow::succeeded(j)) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        } else if (j.hasFirst && j.firstCode == eoflow::kLockedFileOfDoc) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_LOCKED_FILE_ATTACHED_TO_DOC")), zyl::vb::OKOnly | zyl::vb::Critical,
                        strResString2(QStringLiteral("TTL_LOCKED_FILE_ATTACHED_TO_DOC")));
        } else {
            const QString text = j.hasFirst && !j.firstDescription.isEmpty() ? j.firstDescription
                                                                             : eoflow::failureText(ZYLCommWrapper());
            if (!text.isEmpty())
                zyl::vbRaise(zyl::err::UserError, zyl::xmlDecode(text));
        }
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:EOStepDocResponse"));
    }
}

// One "MultiMethodsRequest" of the selected rows. Every code but "OK" and "WARNING" counts as
// refused (an inner "ERROR" changed nothing, so refreshing for it would show no change); a
// request refused as a whole shows its text; an empty main pane gives no selection and sends
// nothing, silently, as no row selected does.
void ctlWorkspace::EOStepObjResponse(const QString& strObjectName, const QString& strAction) {
    try {
        eoflow::Hourglass hourglass;
        const QVariant selection = collSelectedObjects();
        if (!zyl::IsCollection(selection))
            return;
        const zyl::Collection rows = zyl::toCollection(selection);
        if (rows.Count() < 2)
            return;
        const QStringList keys = eoObjectKeyNames(strObjectName);
        const QVariant request = hostValue("objRequest");
        QString body;
        for (int i = 2; i <= rows.Count(); ++i) {
            const QStringList values = eoflow::arrayTexts(rows.item(i));
            IclsRequest* builder = zyl::objectAs<IclsRequest>(zyl::toObject(request));
            builder->setobjects(eoStepObjects(strObjectName, keys, values));
            builder->setparams(eoResponseParams(strAction));
            body += builder->buildrequest(QStringLiteral("StepObjectResponseWithoutConnection"));
        }
        if (body.isEmpty())
            return;
        QString code;
        std::shared_ptr<QObject> response;
        sendEoRequest(QStringLiteral("MultiMethodsRequest"), QString(),
                      QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) + QStringLiteral("</RequestBody></PARAMS>"),
                      code, response, false);
        auto* reply = dynamic_cast<ICommResponse*>(response.get());
        bool anyDone = false;
        const zyl::Collection methods = reply ? reply->MethodResponses() : zyl::Collection();
        for (int i = 1; i <= methods.Count(); ++i) {
            auto* method = dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
            if (!method)
                continue;
            if (clsCommWrapper2::IsSuccessCode(method->ResultCode())) {
                anyDone = true;
                continue;
            }
            ICommMessage* m = eoflow::firstMessageOf(method->Messages());
            if (!m)
                continue;
            if (m->Code() == eoflow::kLockedFileOfDoc)
                zyl::MsgBox(strResString2(QStringLiteral("MSG_LOCKED_FILE_ATTACHED_TO_DOC")), zyl::vb::OKOnly | zyl::vb::Critical,
                            strResString2(QStringLiteral("TTL_LOCKED_FILE_ATTACHED_TO_DOC")));
            else
                zyl::MsgBox(modUserText::UserMessage(m->Description()), zyl::vb::OKOnly | zyl::vb::Exclamation);
        }
        if (methods.Count() == 0 && !clsCommWrapper2::IsSuccessCode(code))
            if (const QString text = eoflow::failureText(ZYLCommWrapper()); !text.isEmpty())
                zyl::MsgBox(modUserText::UserMessage(text), zyl::vb::OKOnly | zyl::vb::Exclamation);
        if (anyDone)
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:EOStepObjResponse"));
    }
}

// ---- Dispatch to a new order ----------------------------------------------------------------

bool ctlWorkspace::CheckTemplateAssociation(QString& route, QString& eoType) {
    try {
        clsUtils utils;
        // The main pane's current object (names in column 0, values in column 1); where the
        // pane does not offer that list, the key fields of the type and their values in the
        // current row, which are the same object.
        const bool listed = m_mainPane->metaObject()->indexOfProperty("arrSelectedObjects") >= 0;
        const QVariant selected = listed ? arrSelectedObjects() : QVariant();
        QVariant names = getKeysForObject(SpaceObject());
        QVariant values = getValuesFromTree(names);
        if (zyl::IsArray(selected)) {
            const zyl::VbArray a = zyl::toArray(selected);
            zyl::VbArray n = zyl::VbArray::make1(0, a.ubound(1) - a.lbound(1));
            zyl::VbArray v = zyl::VbArray::make1(0, a.ubound(1) - a.lbound(1));
            for (int i = a.lbound(1); i <= a.ubound(1); ++i) {
                n.set(i - a.lbound(1), a.at(i, a.lbound(2)));
                v.set(i - a.lbound(1), a.at(i, a.lbound(2) + 1));
            }
            names = zyl::vbArray(n);
            values = zyl::vbArray(v);
        }
        zyl::VbArray eoKey = zyl::VbArray::make1(0, 0);
        eoKey.set(0, QStringLiteral("EO.EO_TYPE"));
        zyl::VbArray eoValue = zyl::VbArray::make1(0, 0);
        eoValue.set(0, QString());
        zyl::VbArray routeField = zyl::VbArray::make2(0, 0, 0, 0);
        routeField.set(0, 0, QStringLiteral("ROUTE.ROUTE_ID"));
        const QString objects = QStringLiteral("<OBJECTS>") +
                                utils.getObjByKeysAsXml(SpaceObject(), names, values, QStringLiteral("IN_OBJECT"), QString()) +
                                utils.getObjByKeysAsXml(QStringLiteral("EO"), zyl::vbArray(eoKey), zyl::vbArray(eoValue),
                                                        QStringLiteral("IN_OBJECT1"), QString()) +
                                QStringLiteral("<IN_OBJECT2 ID='ROUTE'/>") +
                                utils.getSeletedFieldsXml(zyl::vbArray(routeField), QStringLiteral("ROUTE"), false) +
                                QStringLiteral("</OBJECTS>");
        QString code;
        std::shared_ptr<QObject> response;
        sendEoRequest(QStringLiteral("QueryObjectMappings"), objects, QString(), code, response);
        const eoflow::Judged j = eoflow::judge(code, response);
        // Every code but "OK" and "WARNING" is a refusal ("ERROR" too: taken for an answer
        // without mappings it told the user that no business process is associated); the
        // server's text is reported.
        if (!eoflow::succeeded(j)) {
            if (j.methods == 0 && j.envelopeCode == eoflow::kServerBlocked) {
                zyl::MsgBox(strResString2(QStringLiteral("MSG_SERVER_BLOCKED")), zyl::vb::OKOnly | zyl::vb::Critical,
                            strResString2(QStringLiteral("TTL_SERVER_BLOCKED")));
                return false;
            }
            const QString text = j.hasFirst && !j.firstDescription.isEmpty() ? j.firstDescription
                                                                             : eoflow::failureText(ZYLCommWrapper());
            if (text.isEmpty())
                return false;
            zyl::vbRaise(zyl::err::UserError, text);
        }
        auto* reply = dynamic_cast<ICommResponse*>(response.get());
        const zyl::Collection methods = reply ? reply->MethodResponses() : zyl::Collection();
        auto* first = methods.Count() >= 1 ? dynamic_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
        if (first && first->Xml() == QLatin1String("<DeResult>null</DeResult>"))
            return true;
        zyl::XmlDocument doc;
        if (!reply || !doc.loadXML(reply->Xml()))
            return true;
        const zyl::XmlNode data = doc.selectSingleNode(QStringLiteral("//rs:data"));
        if (data.isNull())
            return true;
        const zyl::XmlNode row = data.selectSingleNode(QStringLiteral("*"));
        if (row.isNull())
            return true;
        const zyl::XmlNamedNodeMap attributes = row.attributes();
        if (attributes.length() < 2)
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        route = attributes.item(0).value();
        eoType = attributes.item(1).value();
        return true;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace.CheckTemplateAssociation"));
        return false;
    }
}

// The hand-over file of the attributes control, written by the XML writer (each value
// escaped once) whole into the temporary folder.
void ctlWorkspace::writeDispatchFile(const QStringList& keys, const QStringList& values, const QString& route,
                                     const QString& eoType) {
    zyl::XmlDocument doc;
    doc.loadXML(QStringLiteral("<ROOT/>"));
    zyl::XmlNode root = doc.documentElement();
    const QList<QPair<QString, QString>> elements = {
        {QStringLiteral("OBJECT_TYPE"), m_strSpaceObject}, {QStringLiteral("OBJECT_KEY1"), keys.value(0)},
        {QStringLiteral("OBJECT_KEY2"), keys.value(1)},    {QStringLiteral("OBJECT_VALUE1"), values.value(0)},
        {QStringLiteral("OBJECT_VALUE2"), values.value(1)}, {QStringLiteral("ROUTE_ID"), route},
        {QStringLiteral("EO_TYPE"), eoType}};
    for (const auto& [name, value] : elements) {
        zyl::XmlNode e = doc.createElement(name);
        e.setText(value);
        root.appendChild(e);
    }
    doc.save(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("TempObjData.xml"));
}

// The number the server would give the next order ("QueryNewEoId", docs/PROTOCOL.md), to
// propose it in the dialog; "" when the server proposes none (the order then gets the next
// free number when it is made).
QString ctlWorkspace::proposedOrderId() {
    try {
        QString code;
        std::shared_ptr<QObject> response;
        const QString reply = sendEoRequest(QStringLiteral("QueryNewEoId"), QString(), QString(), code, response);
        if (!clsCommWrapper2::IsSuccessCode(code.toUpper()))
            return QString();
        zyl::XmlDocument doc;
        if (!doc.loadXML(reply))
            return QString();
        const zyl::XmlNode row = doc.selectSingleNode(QStringLiteral("//rs:data/*"));
        return row.isNull() ? QString() : row.getAttribute(QStringLiteral("EO.EO_ID"));
    } catch (const std::exception& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:DispatchTOBP", QStringLiteral("the proposed order number"),
                            eoflow::errorOf(e));
        return QString();
    }
}

// The number of the order a "CreateDispatch" made, from its object reply ("" when it has none).
QString ctlWorkspace::dispatchedOrderId(const std::shared_ptr<QObject>& response) {
    auto* reply = dynamic_cast<ICommResponse*>(response.get());
    zyl::XmlDocument doc;
    if (!reply || !doc.loadXML(reply->Xml()))
        return QString();
    return doc.selectSingleNode(QStringLiteral("//DeResult/EO/EO.EO_ID")).text();
}

// Sound behaviour beside the table: a "CreateDispatch" answered "ERROR" shows the server's
// text (nothing was created; saying nothing looked like success), and the tool states are
// recomputed on every way out, the error included, so the tools never stay in the in-process
// state.
// Two more, so that the user's input is never lost and the values the server's definitions
// give are not typed by hand: the dialog opens with the route and the order type of the
// object's mapping and the number the server proposes for the order; and when the server
// refuses the new order (a number taken, a route that does not exist, ...), its sentence is
// shown and the dialog opens again with the user's values, until the order is made or the
// user cancels.
void ctlWorkspace::DispatchTOBP() {
    bool inProcess = false;
    try {
        QString route, eoType;
        if (!CheckTemplateAssociation(route, eoType))
            return;
        const QString type = m_strSpaceObject;
        if (route.isEmpty() || eoType.isEmpty()) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_NO_TEMPLATE_ASSOC"), {strResString2(QStringLiteral("LBL_") + type)}),
                        zyl::vb::OKOnly | zyl::vb::Critical, strResString2(QStringLiteral("TTL_NO_TEMPLATE_ASSOC")));
            return;
        }
        ToggleSpaceState(2);
        inProcess = true;
        m_objAttrs = ModGeneral::CreateComponent(QStringLiteral("zylAttrs.IclsAttributes"));
        if (!m_objAttrs) {
            // The creation has shown its own box; the command ends there, without a second
            // report of the same failure.
            ToggleSpaceState(3);
            return;
        }
        if (m_objAttrs->metaObject()->indexOfSignal("UserChoiceExecuted(int*)") >= 0)
            connect(m_objAttrs.get(), SIGNAL(UserChoiceExecuted(int*)), this, SLOT(onAttrsUserChoice(int*)));
        QString title;
        if (type == QLatin1String("ITEM")) title = strResString2(QStringLiteral("LBL_DISPATACH_ITEM_TO_BP"));
        else if (type == QLatin1String("DOC")) title = strResString2(QStringLiteral("LBL_DISPATACH_DOC_TO_BP"));
        else if (type == QLatin1String("FORMULA")) title = strResString2(QStringLiteral("LBL_DISPATACH_FORMULA_TO_BP"));
        else if (type == QLatin1String("MATERIAL")) title = strResString2(QStringLiteral("LBL_DISPATACH_MATERIAL_TO_BP"));
        if (!title.isEmpty())
            zyl::attributesDialog(m_objAttrs.get()).setCaption(title);
        const QStringList keys = eoflow::arrayTexts(getKeysForObject(type)).mid(0, 2);
        const QStringList values = eoflow::arrayTexts(getValuesFromTree(getKeysForObject(type))).mid(0, 2);
        writeDispatchFile(keys, values, route, eoType);
        // The values the dialog opens with: the mapping's route and order type, the proposed
        // number and the user as the responsible (the order needs one to start, and the
        // server takes the user when none is given); after a refusal, everything the user gave.
        zyl::VbArray presets = zyl::VbArray::make2(0, 3, 0, 1);
        const QString proposed = proposedOrderId();
        const QStringList presetNames{QStringLiteral("EO.EO_ID"), QStringLiteral("EO.ROUTE_ID"), QStringLiteral("EO.EO_TYPE"),
                                      QStringLiteral("EO.RESPONSIBLE")};
        const QStringList presetValues{proposed, route, eoType, UserName()};
        for (int i = 0; i < 4; ++i) {
            presets.set(i, 0, presetNames.at(i));
            presets.set(i, 1, presetValues.at(i));
        }
        QVariant startWith = zyl::vbArray(presets);
        QString startedOrder;
        IAttributesDialog& dialog = zyl::attributesDialog(m_objAttrs.get());
        bool done = false;
        for (;;) {
            {
                zyl::Collection buffer;
                buffer.Add(startWith, QStringLiteral("OBJECT_VALUES"));
                dialog.setBuffer(buffer);
            }
            // The dialog only collects the new order's values here: "CreateDispatch" below
            // makes the order, attaches the object and starts it in one transaction, so the
            // dialog must not create the order itself on OK (the order would exist twice, or
            // half made).
            dialog.setSaveOnOK(false);
            dialog.ShowByObject(QStringLiteral("EO"), 1, QStringLiteral("UI_ENABLED_CREATE"));
            const QVariant attributes = dialog.arrGridData();
            if (!zyl::IsArray(attributes) || zyl::toArray(attributes).ubound(1) < zyl::toArray(attributes).lbound(1))
                break;
            QString refusal;     // the server's sentence, shown here before the dialog opens again
            bool failed = false;  // the order was not made (its message shown, or in `refusal`)
            {
                eoflow::Hourglass hourglass;
                zyl::VbArray keyNames = zyl::VbArray::make1(0, 1), keyValues = zyl::VbArray::make1(0, 1);
                for (int i = 0; i < 2; ++i) {
                    keyNames.set(i, keys.value(i));
                    keyValues.set(i, values.value(i));
                }
                const QString objects =
                    clsUtils().getObjectsXmlForCreateEOAndLink(type, zyl::vbArray(keyNames), zyl::vbArray(keyValues), attributes);
                QString code;
                std::shared_ptr<QObject> response;
                sendEoRequest(QStringLiteral("CreateDispatch"), objects, QStringLiteral("<PARAMS><LOCK>TRUE</LOCK></PARAMS>"), code,
                              response);
                const eoflow::Judged j = eoflow::judge(code, response);
                const int critical = zyl::vb::OKOnly | zyl::vb::Critical;
                failed = !eoflow::succeeded(j);
                if (!failed) {
                    done = true;
                    startedOrder = dispatchedOrderId(response);
                } else if (j.methods == 0 && j.envelopeCode == eoflow::kServerBlocked) {
                    zyl::MsgBox(strResString2(QStringLiteral("MSG_SERVER_BLOCKED")), critical, strResString2(QStringLiteral("TTL_SERVER_BLOCKED")));
                } else if (j.firstCode == QLatin1String("W-002018-WF-OBJ_NO-AUTH")) {
                    zyl::MsgBox(strResString2(QStringLiteral("MSG_CANNOT_PRFORM_ACTIONS"), {modUserText::TypeCaption(type)}), critical,
                                strResString2(QStringLiteral("TITLE_CANNOT_PRFORM_ACTIONS"), {modUserText::TypeCaption(type)}));
                } else if (j.firstCode == QLatin1String("E-000038-WF-PROGRESS")) {
                    zyl::MsgBox(strResString2(QStringLiteral("WF_DAEMON_IS_NOT_KNOW_NETNODE")), critical,
                                strResString2(QStringLiteral("TITLE_CANNOT_PRFORM_ACTIONS"), {modUserText::TypeCaption(type)}));
                } else if (j.firstCode == QLatin1String("W-000529-WFKF-LOCK-OBJ")) {
                    zyl::MsgBox(strResString2(QStringLiteral("MSG_DISPATCH_IN_BP_FAILED_W_00529"), {type, values.value(0), values.value(1)}),
                                critical, strResString2(QStringLiteral("TITLE_DISPATCH_IN_BP_FAILED"), {type}));
                } else if (!j.firstDescription.isEmpty()) {
                    refusal = zyl::xmlDecode(j.firstDescription);
                } else if (const QString text = eoflow::failureText(ZYLCommWrapper()); !text.isEmpty()) {
                    refusal = zyl::xmlDecode(text);
                }
            }
            // A failed dispatch is said (the server's sentence, or the message of its code), then
            // the dialog opens again with the values given, to be sent again or cancelled: they
            // are never lost with the dialog.
            if (done || !failed)
                break;
            if (!refusal.isEmpty())
                zyl::MsgBox(modUserText::ServerSentence(refusal), zyl::vb::OKOnly | zyl::vb::Exclamation,
                            title.isEmpty() ? strResString2(QStringLiteral("LBL_ZYL_TITLE")) : title);
            startWith = attributes;
        }
        if (done && zyl::CBool(hostValue("FullRefresh")))
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        // The new order's first step waits in a task list: the programs of the session are
        // told, so the task count follows at once.
        if (done)
            tasksChanged();
        // The dispatch says what it did: the order it started, by its number.
        if (done)
            zyl::MsgBox(startedOrder.isEmpty() ? strResString2(QStringLiteral("MSG_EO_DISPATCHED_UNNAMED"))
                                               : strResString2(QStringLiteral("MSG_EO_DISPATCHED"), {startedOrder}),
                        zyl::vb::OKOnly | zyl::vb::Information,
                        title.isEmpty() ? strResString2(QStringLiteral("LBL_ZYL_TITLE")) : title);
        ToggleSpaceState(3);
        inProcess = false;
        m_objAttrsData = nullptr;
        m_objAttrs.reset();
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        m_objAttrsData = nullptr;
        m_objAttrs.reset();
        if (inProcess) {
            try {
                ToggleSpaceState(3);
            } catch (const std::exception& inner) {
                zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:DispatchTOBP", QStringLiteral("the tool states"), eoflow::errorOf(inner));
            }
        }
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:DispatchTOBP"));
    }
}

void ctlWorkspace::onAttrsUserChoice(int* choice) {
    if (choice)
        objAttrs_UserChoiceExecuted(*choice);
}

void ctlWorkspace::objAttrs_UserChoiceExecuted(int& choice) {
    if (choice != 2 || !m_objAttrs)
        return;
    QObject* data = zyl::attributesDialog(m_objAttrs.get()).objData();
    if (!data)
        return;
    QObject* last = zyl::toObject(zyl::GetProperty(data, QStringLiteral("LastActionResponse")));
    const QString code = last ? zyl::vbText(zyl::GetProperty(last, QStringLiteral("ResultCode"))) : QString();
    if (!clsCommWrapper2::IsSuccessCode(code))
        return;
    m_objAttrsData = data;
    const QVariant keys = zyl::GetProperty(data, QStringLiteral("ObjectKeys"));
    const QVariant values = zyl::GetProperty(data, QStringLiteral("ObjectValues"));
    keysValuesList()->Add(keys, values, QString());
    RefreshWorkSpace(85, rrObjectChanged, QString());
    m_objAttrsData = nullptr;
}

// ---- Suspend, resume, complete, effective date ----------------------------------------------

void ctlWorkspace::SuspendEO() {
    try {
        eoflow::Hourglass hourglass;
        const QString eoId = getValueFromMainTree(QStringLiteral("EO_ID"));
        const QString routeId = getValueFromMainTree(QStringLiteral("ROUTE_ID"));
        QString unused;
        const QString objects = clsUtils().getCompleteEORequest(eoId, routeId, QString(), unused);
        QString code;
        std::shared_ptr<QObject> response;
        sendEoRequest(QStringLiteral("EoSuspend"), objects, QString(), code, response);
        const eoflow::Judged j = eoflow::judge(code, response);
        if (eoflow::succeeded(j)) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("SuspendEO"));
            tasksChanged();
        } else {
            // A reply without method responses shows its own message (the blocked server by
            // its text); it used to show nothing, as if the order were suspended.
            if (j.methods == 0) {
                if (j.envelopeCode == eoflow::kServerBlocked)
                    zyl::MsgBox(strResString2(QStringLiteral("MSG_SERVER_BLOCKED")), zyl::vb::OKOnly | zyl::vb::Critical,
                                strResString2(QStringLiteral("TTL_SERVER_BLOCKED")));
                else if (auto* reply = dynamic_cast<ICommResponse*>(response.get()); reply && reply->MessageCount() > 0)
                    zyl::vbRaise(zyl::err::UserError, zyl::xmlDecode(reply->MessageText(1)));
                else if (const QString text = eoflow::failureText(ZYLCommWrapper()); !text.isEmpty())
                    zyl::vbRaise(zyl::err::UserError, text);
            } else if (!j.firstDescription.isEmpty()) {
                if (j.firstCode == QLatin1String("W-002014-COMM-USER-NO-AUTH"))
                    zyl::MsgBox(strResString2(QStringLiteral("MSG_NOT_AUTH_TO_SUSSPEND_EO")), zyl::vb::OKOnly | zyl::vb::Critical,
                                strResString2(QStringLiteral("TTL_SUSSPEND_EO")));
                else
                    zyl::vbRaise(zyl::err::UserError, zyl::xmlDecode(j.firstDescription));
            }
        }
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:SuspendEO"));
    }
}

void ctlWorkspace::ResumeEO() {
    try {
        startOrResume(true);
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:ResumeEO"));
    }
}

// Closing the reason form by its frame cancels the completion: nothing is sent (sending an
// empty reason completed the order against the company's demand for one).
void ctlWorkspace::CompleteEO() {
    try {
        const QString eoId = getValueFromMainTree(QStringLiteral("EO_ID"));
        const QString routeId = getValueFromMainTree(QStringLiteral("ROUTE_ID"));
        QString activity;
        if (zyl::CBool(hostValue("MandatoryCommenct"))) {
            frmReason form;
            form.setWorkspace(this);
            form.setStrEOId(eoId);
            form.ShowReason();
            if (form.Cancelled())
                return;
            activity = form.ReasonText();
        }
        eoflow::Hourglass hourglass;
        QString params;
        const QString objects = clsUtils().getCompleteEORequest(eoId, routeId, activity, params);
        QString code;
        std::shared_ptr<QObject> response;
        sendEoRequest(QStringLiteral("EoComplete"), objects, params, code, response);
        const eoflow::Judged j = eoflow::judge(code, response);
        if (eoflow::succeeded(j)) {
            RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("CompleteEO"));
            tasksChanged();
        } else if (!j.firstDescription.isEmpty()) {
            zyl::vbRaise(zyl::err::UserError, zyl::xmlDecode(j.firstDescription));
        } else if (const QString text = eoflow::failureText(ZYLCommWrapper()); !text.isEmpty()) {
            zyl::vbRaise(zyl::err::UserError, text);
        }
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:CompleteEO"));
    }
}

void ctlWorkspace::ChangeEOEffectiveDate() {
    eoflow::Hourglass hourglass;
    QVariantList args{getValueFromMainTree(QStringLiteral("EO_ID")), getValueFromMainTree(QStringLiteral("ROUTE_ID"))};
    const PluginCall call =
        callFunctionPlugin(QStringLiteral("zylfuncbp.Iclsfuncbp"), QStringLiteral("ChangeEOEffectiveDate"), args, false);
    if (call.done)
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QStringLiteral("ChangeEOEffectiveDate"));
}

// ---- Workflow editor and errors viewer ------------------------------------------------------

// An editor whose initialisation fails is closed and released, so the next call creates and
// initialises a new one (a held editor that never started could not open anything).
void ctlWorkspace::EditWorkflow() {
    try {
        eoflow::Hourglass hourglass;
        QString scratch;
        const QString eoId = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("EO.EO_ID"), scratch);
        const QString routeId = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("EO.ROUTE_ID"), scratch);
        const QString status = m_mainPane->getValueFromMainTreeByKey(QStringLiteral("EO.STATUS"), scratch);
        if (m_objWFEditor) {
            zyl::workflowEditor(m_objWFEditor.get()).OpenWorkflow(QString(), eoId, routeId, status);
            return;
        }
        m_objWFEditor = ModGeneral::CreateComponent(QStringLiteral("zylwfeditor.clsWFEditor"));
        if (!m_objWFEditor)
            return;
        if (m_objWFEditor->metaObject()->indexOfSignal("UnloadEditor()") >= 0)
            connect(m_objWFEditor.get(), SIGNAL(UnloadEditor()), this, SLOT(objWFEditor_UnloadEditor()));
        zyl::handHostAndComm(m_objWFEditor.get(), Host(), ZYLCommWrapper());
        IWorkflowEditor& editor = zyl::workflowEditor(m_objWFEditor.get());
        if (editor.Initialize(UserType())) {
            editor.OpenWorkflow(QString(), eoId, routeId, status);
        } else {
            editor.CloseEditor();
            m_objWFEditor.reset();
            zyl::MsgBox(QStringLiteral("unable to load zylWFEditor "));
        }
    } catch (const std::exception& e) {
        zyl::setMousePointer(0);
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:EditWorkflow"));
    }
}

void ctlWorkspace::objWFEditor_UnloadEditor() {
    if (!m_objWFEditor)
        return;
    const std::shared_ptr<QObject> editor = std::move(m_objWFEditor);
    m_objWFEditor.reset();
    disconnect(editor.get(), nullptr, this, nullptr);
    zyl::workflowEditor(editor.get()).CloseEditor();
}

// A viewer that cannot be created is reported once, by the creation's own box ("Unable to
// create the component ..."), instead of that box followed by the critical-error report of
// the same failure (429): the command ends after the box.
void ctlWorkspace::DisplayErrors() {
    try {
        const std::shared_ptr<QObject> viewer = ModGeneral::CreateComponent(QStringLiteral("zylwferrors.clswferrors"));
        if (!viewer)
            return;
        QString scratch;
        QVariantList args{m_mainPane->getValueFromMainTreeByKey(QStringLiteral("EO.EO_ID"), scratch)};
        zyl::CallByName(viewer.get(), QStringLiteral("ShowMe"), args);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(eoflow::errorOf(e), QStringLiteral("ctlWorkspace:DisplayErrors"));
    }
}

}  // namespace zylsp
