// ctlSimpleLinks: cutting the links between the parent and the selected rows (references,
// parents, children, where-used, files and hard copies deleted with their links, affected
// items of a modification, objects attached to an engineering order), the unlink question,
// and the steps every command of the tab shares: resource texts, the synchronous send, the
// multi-method carrier and the judging of its method responses.
#include "ctlSimpleLinks.h"
#include "IObjectDefinitions.h"
#include "ObjectAs.h"
#include "ICommWrapper.h"
#include "modUserText.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "ResourceTexts.h"

namespace {

// Every "<Request>" and "</Request>" taken out of a single method request, so that it can
// stand in the body of a carrier beside others.
QString unlinkStripRequestTags(QString text) {
    text.remove(QStringLiteral("<Request>"));
    text.remove(QStringLiteral("</Request>"));
    return text;
}

QString unlinkFirstText(const QVariant& values) {
    if (!zyl::IsArray(values)) return QString();
    const zyl::VbArray list = zyl::toArray(values);
    return list.count() > 0 ? zyl::vbText(list.at(list.lbound())) : QString();
}

bool unlinkAnswerIsSuccess(const QString& code) { return clsCommWrapper2::IsSuccessCode(code); }

}  // namespace

// ---- Shared steps ------------------------------------------------------------------------------

QString ctlSimpleLinks::resText(const QString& key, const QVariantList& args) {
    return zyl::resText(objSharedRes(), key, args);
}

QString ctlSimpleLinks::sendRequestSync(const QString& request, QString& code, QVariant& messages) {
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(Comm()), args));
    code = zyl::vbText(args.at(1));
    messages = args.at(2);
    return reply;
}

// The joined single requests as the body of one carrier built on the host's builder and
// sent; the reply's text ("" and no code when the carrier could not be built).
QString ctlSimpleLinks::sendCarrier(const QString& carrierMethod, const QString& joined, QString& code) {
    code.clear();
    clsUtils utils;
    reqSetParams(utils.GetParamsXMLForMultiMethodRequest(joined));
    const QString request = reqBuild(carrierMethod);
    if (request.isEmpty()) return QString();
    QVariant messages;
    return sendRequestSync(request, code, messages);
}

// One exclamation box per method response whose result code is not a success ("FAILED",
// "ERROR" or any other but "OK" and "WARNING"; its first message's description, inside
// "ERROR = [" and "]" when wrapped), in the order of the responses;
// the number of the other responses. `failed` receives the positions (from 0) of the
// failed ones.
int ctlSimpleLinks::showFailedMethods(const QString& reply, bool wrapped, QList<int>* failed) {
    int successes = 0;
    zyl::XmlDocument doc;
    if (reply.isEmpty() || !doc.loadXML(reply)) return 0;
    const zyl::XmlNodeList responses = doc.selectNodes(QStringLiteral("/Response/MethodResponses/MethodResponse"));
    for (int i = 0; i < responses.length(); ++i) {
        const zyl::XmlNode response = responses.item(i);
        if (!clsCommWrapper2::IsSuccessCode(response.selectSingleNode(QStringLiteral("ResultCode")).text())) {
            const QString description = response.selectSingleNode(QStringLiteral("Messages/Message/Description")).text();
            zyl::MsgBox(modUserText::UserMessage(wrapped ? QStringLiteral("ERROR = [") + description + QStringLiteral("]")
                                                         : description),
                        zyl::vb::Exclamation | zyl::vb::OKOnly);
            if (failed) failed->append(i);
        } else {
            ++successes;
        }
    }
    return successes;
}

// Judges the answer to one change request ("DeleteLink", "EoAttachObjectAllSteps"): True for
// "OK" and "WARNING". "FAILED" gives "ERROR = [" + the first message's code + "]" + its
// description (read from the reply when the message list is a text, as our communication
// wrapper gives it); "ERROR" gives "ERROR = [" + the message text + "]". A code the tab does
// not know is named in the text instead of leaving it empty: an empty box would tell the
// user nothing.
bool ctlSimpleLinks::judgeAnswer(const QString& code, const QVariant& messages, const QString& reply,
                                 QString& errorText) {
    errorText.clear();
    const QString upper = code.toUpper();
    if (clsCommWrapper2::IsSuccessCode(code)) return true;
    if (upper == QLatin1String("FAILED")) {
        if (zyl::IsArray(messages)) {
            const zyl::VbArray list = zyl::toArray(messages);
            errorText = QStringLiteral("ERROR = [") + zyl::vbText(list.at(0, 0)) + QStringLiteral("]") +
                        zyl::vbText(list.at(1, 0));
            return false;
        }
        QString messageCode, description;
        zyl::XmlDocument doc;
        if (!reply.isEmpty() && doc.loadXML(reply)) {
            zyl::XmlNode message =
                doc.selectSingleNode(QStringLiteral("/Response/MethodResponses/MethodResponse/Messages/Message"));
            if (message.isNull()) message = doc.selectSingleNode(QStringLiteral("/Response/Messages/Message"));
            if (!message.isNull()) {
                messageCode = message.selectSingleNode(QStringLiteral("Code")).text();
                description = message.selectSingleNode(QStringLiteral("Description")).text();
            }
        }
        if (!messageCode.isEmpty() || !description.isEmpty())
            errorText = QStringLiteral("ERROR = [") + messageCode + QStringLiteral("]") + description;
        else
            errorText = QStringLiteral("ERROR = [") + zyl::vbText(messages) + QStringLiteral("]");
        return false;
    }
    if (upper == QLatin1String("ERROR")) {
        errorText = QStringLiteral("ERROR = [") + zyl::vbText(messages) + QStringLiteral("]");
        return false;
    }
    errorText = QStringLiteral("The server answered \"") + code + QStringLiteral("\".");
    return false;
}

QString ctlSimpleLinks::linkBetween(const QString& parentType, const QString& linkedType, const QString& kind) {
    return zyl::vbText(
        zyl::objectAs<IObjectDefinitions>(objObj_Def())->getLinkBetween2Obj(parentType, linkedType, kind));
}

// ---- The unlink question ------------------------------------------------------------------------

bool ctlSimpleLinks::AskUnlinkQuestion(const QString& strObjectType, zyl::FlexGrid* objGrid) {
    try {
        QString text;
        if (setSelectionState() != QLatin1String("MRS")) {
            QVariant keyNames;
            objectKeysOf(strObjectType, &keyNames);
            const QVariant keyValues = getValuesFromGrid(keyNames);
            text = resText(QStringLiteral("MSG_UNLINK_SELECTED_OBJECT"),
                           {resText(QStringLiteral("LBL_") + strObjectType), unlinkFirstText(keyValues)});
        } else {
            text = resText(QStringLiteral("MSG_UNLINK_SELECTED_OBJECTS"),
                           {QString::number(objGrid ? objGrid->SelectedRows() : 0)});
        }
        return zyl::MsgBox(text, zyl::vb::YesNo | zyl::vb::Question, resText(QStringLiteral("MSG_TITLE_ARE_YOU_SURE"))) ==
               zyl::vb::Yes;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:AskUnlinkQuestion"));
        return false;
    }
}

// ---- Files and hard copies deleted with their links ----------------------------------------------

void ctlSimpleLinks::UnlinkAndDeleteFile() {
    if (UnlinkAndDeleteObjects(QStringLiteral("FILE"))) RaiseHostMethod(QStringLiteral("SimpleLinkUpdate"), QString());
}

// The parent is always written as a document ("DOC"), whatever the tab's parent type: the
// files tab that offers the command lists a document's files, and the server refuses a
// parent that is no document.
bool ctlSimpleLinks::UnlinkAndDeleteObjects(const QString& strLinkedType) {
    try {
        if (!m_fg) return false;
        const QString link = linkBetween(QStringLiteral("DOC"), strLinkedType, QStringLiteral("REFERENCE_LINK"));
        const QString label = resText(QStringLiteral("LBL_") + strLinkedType);
        clsUtils utils;
        std::unique_ptr<clsRequestWrapper> own;
        QString joined;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            QVariant names, values;
            getRowValues(names, values, m_fg->SelectedRow(i));
            const QString first = unlinkFirstText(values);
            const int answer = zyl::MsgBox(resText(QStringLiteral("MSG_CONFIRM_DELETE"), {label, first}),
                                           zyl::vb::OKCancel | zyl::vb::Exclamation,
                                           resText(QStringLiteral("MSG_CONFIRM_DELETE_TITLE"), {label, first}));
            if (answer == zyl::vb::Cancel) continue;
            if (!own) own = std::make_unique<clsRequestWrapper>();
            own->setobjects(utils.getObjectsXmlForCreateLink(QStringLiteral("DOC"), strLinkedType, m_parentKeys,
                                                             m_parentValues, names, values, link, QVariant()));
            joined = unlinkStripRequestTags(joined + own->buildrequest(QStringLiteral("UnlinkAndDeleteFile")));
        }
        if (joined.isEmpty()) return false;
        QString code;
        const QString reply = sendCarrier(QStringLiteral("MultiMethodsRequest"), joined, code);
        if (reply.isEmpty() && code.isEmpty()) return false;
        const int successes = showFailedMethods(reply, true);
        return unlinkAnswerIsSuccess(code) || successes > 0;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkAndDeleteObjects"));
        return false;
    }
}

void ctlSimpleLinks::UnlinkAndDeleteHardCopy() {
    try {
        if (!m_fg) return;
        const QString link = linkBetween(QStringLiteral("DOC"), QStringLiteral("HARD_COPY"), QStringLiteral("REFERENCE_LINK"));
        clsUtils utils;
        std::unique_ptr<clsRequestWrapper> own;
        bool anySucceeded = false;
        const int selected = m_fg->SelectedRows();
        for (int i = 0; i < selected; ++i) {
            QVariant names, values;
            getRowValues(names, values, m_fg->SelectedRow(i));
            if (i == 0) {
                QString text, title;
                if (selected == 1) {
                    const QString label = resText(QStringLiteral("LBL_HARD_COPY"));
                    const QString first = unlinkFirstText(values);
                    text = resText(QStringLiteral("MSG_CONFIRM_DELETE"), {label, first});
                    title = resText(QStringLiteral("MSG_CONFIRM_DELETE_TITLE"), {label, first});
                } else {
                    const QString label = resText(QStringLiteral("LBL_HARD_COPIES"));
                    text = resText(QStringLiteral("MSG_CONFIRM_DELETE_SELECTED"), {label, QString()});
                    title = resText(QStringLiteral("MSG_CONFIRM_DELETE_TITLE"), {label, QString()});
                }
                if (zyl::MsgBox(text, zyl::vb::OKCancel | zyl::vb::Exclamation, title) == zyl::vb::Cancel) return;
            }
            if (!own) own = std::make_unique<clsRequestWrapper>();
            own->setobjects(utils.getObjectsXmlForCreateLink(QStringLiteral("DOC"), QStringLiteral("HARD_COPY"), m_parentKeys,
                                                             m_parentValues, names, values, link, QVariant()));
            const QString body = unlinkStripRequestTags(own->buildrequest(QStringLiteral("UnlinkAndDeleteFile")));
            if (body.isEmpty()) continue;
            QString code;
            const QString reply = sendCarrier(QStringLiteral("GeneralRequest"), body, code);
            if (showFailedMethods(reply, true) > 0) anySucceeded = true;
        }
        if (anySucceeded) Refresh(true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkAndDeleteHardCopy"));
    }
}

// ---- Links cut ------------------------------------------------------------------------------------

void ctlSimpleLinks::UnlinkReference() {
    QString kind = QStringLiteral("LOGICAL_LINK");
    if (m_objectType == QLatin1String("FORMULA"))
        kind = m_parentType == QLatin1String("FORMULA") ? QStringLiteral("LOGICAL_LINK") : QStringLiteral("REFERENCE_LINK");
    else if (m_objectType == QLatin1String("MATERIAL"))
        kind = QStringLiteral("REFERENCE_LINK");
    UnlinkObjects(m_objectType, kind);
}

void ctlSimpleLinks::UnlinkParentChild() {
    QString kind = QStringLiteral("REFERENCE_LINK");
    if (m_tabKind == QLatin1String("WHEREUSED") || m_tabKind == QLatin1String("PARENT"))
        kind = QStringLiteral("PARENT_LINKS");
    else if (m_tabKind == QLatin1String("CHILD"))
        kind = QStringLiteral("CHILD_LINKS");
    UnlinkObjects(m_objectType, kind);
}

// A selection of no rows asks nothing and sends nothing (the question would name the
// header row's empty key).
void ctlSimpleLinks::UnlinkObjects(const QString& strLinkedType, const QString& strLinkType) {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0) return;
        if (!AskUnlinkQuestion(m_objectType, m_fg)) return;
        clsUtils utils;
        QString joined;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            QVariant names, values;
            getRowValues(names, values, m_fg->SelectedRow(i));
            QString link = linkBetween(m_parentType, strLinkedType, strLinkType);
            // Deviation: a reference and a logical link stand for each other when the object
            // definitions give the two types only one of them (an item's documents are its
            // reference links, a document's documents its logical ones): the tab of an item's
            // documents unlinked "LOGICAL_LINK", a link the server does not know, and refused.
            if (link.isEmpty() && (strLinkType == QLatin1String("LOGICAL_LINK") || strLinkType == QLatin1String("REFERENCE_LINK")))
                link = linkBetween(m_parentType, strLinkedType,
                                   strLinkType == QLatin1String("LOGICAL_LINK") ? QStringLiteral("REFERENCE_LINK")
                                                                                : QStringLiteral("LOGICAL_LINK"));
            if (link.isEmpty()) link = strLinkType;
            reqSetObjects(utils.getObjectsXmlForCreateLink(m_parentType, strLinkedType, m_parentKeys, m_parentValues, names,
                                                           values, link, QVariant()));
            joined += reqBuild(QStringLiteral("DeleteLinkWithoutConnection"));
        }
        sendUnlinkCarrier(joined);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkObjects"));
    }
}

// The rows are written as items under "PARENT_LINKS", each with its find number (escaped
// once by the fragment builder, as every value).
void ctlSimpleLinks::UnlinkChildParent() {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0) return;
        if (!AskUnlinkQuestion(m_objectType, m_fg)) return;
        clsUtils utils;
        QString joined;
        const int findCol = m_fg->ColIndex(QStringLiteral("PARENT_LINKS.FIND_NO"));
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            const int row = m_fg->SelectedRow(i);
            QVariant names, values;
            getRowValues(names, values, row);
            zyl::VbArray attrs = zyl::VbArray::make2(0, 0, 0, 1);
            attrs.set(0, 0, QStringLiteral("PARENT_LINKS.FIND_NO"));
            attrs.set(0, 1, findCol >= 0 ? m_fg->TextMatrix(row, findCol) : QString());
            reqSetObjects(utils.getObjectsXmlForCreateLink(m_parentType, QStringLiteral("ITEM"), m_parentKeys, m_parentValues,
                                                           names, values, QStringLiteral("PARENT_LINKS"), zyl::vbArray(attrs)));
            joined += reqBuild(QStringLiteral("DeleteLinkWithoutConnection"));
        }
        sendUnlinkCarrier(joined);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkChildParent"));
    }
}

// The current row only, whatever the selection. Errors are reported here (the tool-bar
// command that calls it traps nothing, and no error may reach the event loop).
void ctlSimpleLinks::UnlinkObjectFromModification() {
    try {
        if (!m_fg || m_fg->Row() < m_fg->FixedRows()) return;
        QVariant names, values;
        getRowValues(names, values, m_fg->Row());
        clsUtils utils;
        const QString objects = QStringLiteral("<OBJECTS>") +
                                utils.getObjByKeysAsXml(QStringLiteral("MODIFICATION"), m_parentKeys, m_parentValues,
                                                        QStringLiteral("IN_OBJECT1"), QString()) +
                                utils.getObjByKeysAsXml(m_objectType, names, values, QStringLiteral("IN_OBJECT2"), QString()) +
                                QStringLiteral("</OBJECTS>");
        clsRequestWrapper own;
        own.setobjects(objects);
        const QString request = own.buildrequest(QStringLiteral("UnlinkObjectFromTop"));
        QString code;
        QString reply;
        if (!request.isEmpty()) {
            QVariant messages;
            reply = sendRequestSync(request, code, messages);
        }
        if (!clsCommWrapper2::IsSuccessCode(code)) {
            zyl::XmlDocument doc;
            QString description;
            if (doc.loadXML(reply))
                description = doc.selectSingleNode(
                                     QStringLiteral("/Response/MethodResponses/MethodResponse/Messages/Message/Description"))
                                  .text();
            if (description.isEmpty())
                if (auto* comm = qobject_cast<clsCommWrapper2*>(Comm())) description = comm->FailureDescription();
            zyl::MsgBox(modUserText::UserMessage(description), zyl::vb::OKOnly,
                        resText(QStringLiteral("LBL_ZYL_NAME")) + QStringLiteral("-") + ModGeneral::AppTitle());
        } else {
            Refresh(false);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkObjectFromModification"));
    }
}

// Under an order whose route the tab's parameters do not carry, the route is read from the
// order itself (it is not among the parameters the workspace hands the tab). When no
// object was detached, the final report names the refused objects (an empty box would tell
// the user nothing).
void ctlSimpleLinks::UnlinkAttachObject() {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0) return;
        if (!AskUnlinkQuestion(m_objectType, m_fg)) return;
        zyl::setMousePointer(11);
        const zyl::VbArray parentKeys = zyl::IsArray(m_parentKeys) ? zyl::toArray(m_parentKeys) : zyl::VbArray();
        const QString eoId = parentKeys.count() > 0 ? parentValue(zyl::vbText(parentKeys.at(parentKeys.lbound()))) : QString();
        QString routeId;
        if (m_parentType == QLatin1String("EO")) {
            routeId = getParamValue(QStringLiteral("EO.ROUTE_ID"));
            if (routeId.isEmpty()) routeId = eoRouteId(eoId);
        } else if (parentKeys.count() > 1) {
            routeId = parentValue(zyl::vbText(parentKeys.at(parentKeys.lbound() + 1)));
        }
        clsUtils utils;
        QString joined;
        QStringList rowNames;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            QVariant names;
            const QVariant values = getRowValuesByGrid(m_fg, m_objectType, names, m_fg->SelectedRow(i));
            rowNames << unlinkFirstText(values);
            reqSetObjects(utils.getSelkoEoDetachObjectRequest(m_objectType, eoId, routeId, names, values));
            joined += reqBuild(QStringLiteral("SelkoEoDetachObjectWithoutInObject"));
        }
        if (joined.isEmpty()) {
            zyl::setMousePointer(0);
            return;
        }
        QString code;
        const QString reply = sendCarrier(QStringLiteral("MultiMethodsRequest"), joined, code);
        QList<int> failed;
        const int successes = showFailedMethods(reply, false, &failed);
        if (unlinkAnswerIsSuccess(code) || successes > 0) {
            Refresh(false);
        } else {
            QStringList refused;
            for (int index : failed) refused << rowNames.value(index);
            if (refused.isEmpty()) refused = rowNames;
            zyl::vbRaise(zyl::err::UserError,
                         resText(QStringLiteral("MSG_OBJECTS_NOT_DETACHED"), {refused.join(QStringLiteral(", "))}),
                         QStringLiteral("ctlSimpleLinks.UnlinkAttachObject"));
        }
        zyl::setMousePointer(0);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnlinkAttachObject"));
    }
}

// Sends the joined "DeleteLinkWithoutConnection" pieces as one carrier, shows each refused
// piece, and reloads the tab when anything was unlinked.
void ctlSimpleLinks::sendUnlinkCarrier(const QString& joined) {
    if (joined.isEmpty()) return;
    QString code;
    const QString reply = sendCarrier(QStringLiteral("MultiMethodsRequest"), joined, code);
    const int successes = showFailedMethods(reply, true);
    if (unlinkAnswerIsSuccess(code) || successes > 0) {
        Refresh(false);
        RaiseHostMethod(QStringLiteral("SimpleLinkUpdate"), QString());
    }
}
