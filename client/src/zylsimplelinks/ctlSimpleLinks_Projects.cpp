// ctlSimpleLinks: withdrawing the parent's authorisation to the selected projects of a
// projects tab ("UnAuthorizeToProject", recursive over the parent's structure).
#include "ctlSimpleLinks.h"
#include "modUserText.h"

#include "modSimpleLinks.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsXmlWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlText.h"

// Only an explicit Yes gives true. An error while the question is built or shown counts as No, so
// nothing is withdrawn without the user's consent.
bool ctlSimpleLinks::AskUnlinkFromProjectQuestion() {
    try {
        const QString text =
            resText(QStringLiteral("MSG_REMOVE_AUTHORIZATION"), {resText(QStringLiteral("LBL_") + m_parentType)});
        return zyl::MsgBox(text, zyl::vb::YesNo | zyl::vb::Exclamation, resText(QStringLiteral("TTL_REMOVE_AUTHORIZATION"))) ==
               zyl::vb::Yes;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:AskUnlinkFromProjectQuestion"));
        return false;
    }
}

// The parent (its first key only) and one "Object<i>" per project. Every name written from
// data and every value is escaped once: a project or key holding "&" or "<" written as it
// stands would break the request or change what the server reads.
QString ctlSimpleLinks::BuildChangeProjectRequest(const QString& strMethod, const QStringList& arrIds, bool bRecursive) {
    try {
        const QString params = QStringLiteral("<PARAMS><Recursive>") + (bRecursive ? QStringLiteral("Yes") : QStringLiteral("No")) +
                               QStringLiteral("</Recursive></PARAMS>");
        QString projects;
        // The index makes each element name distinct: the ids P1 and P2 become Object0 and
        // Object1, each holding its project in an id element.
        for (int i = 0; i < arrIds.size(); ++i) {
            const QString number = QString::number(i);
            projects += QStringLiteral("<Object") + number + QStringLiteral(" ID='PROJECT' TYPE='PARAM_ARRAY'><id>") +
                        zyl::xmlEncode(arrIds.at(i)) + QStringLiteral("</id></Object") + number + QLatin1Char('>');
        }
        // A parent given as anything but arrays yields empty lists, hence an empty key name, which
        // the name check below refuses.
        const zyl::VbArray keys = zyl::IsArray(m_parentKeys) ? zyl::toArray(m_parentKeys) : zyl::VbArray();
        const zyl::VbArray values = zyl::IsArray(m_parentValues) ? zyl::toArray(m_parentValues) : zyl::VbArray();
        const QString keyName = keys.count() > 0 ? zyl::vbText(keys.at(keys.lbound())) : QString();
        const QString keyValue = values.count() > 0 ? zyl::vbText(values.at(values.lbound())) : QString();
        // The key name becomes a tag, and escaping cannot make a bad tag valid, so it is checked
        // instead. The error is caught below, reported, and returned as an empty request.
        if (!zyl::isXmlName(keyName))
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The parent's key \"") + keyName +
                                                             QStringLiteral("\" is no element name."));
        const QString parent = QStringLiteral("<IN_OBJECT ID='") + zyl::xmlEncode(m_parentType) + QStringLiteral("'><") +
                               keyName + QLatin1Char('>') + zyl::xmlEncode(keyValue) + QStringLiteral("</") + keyName +
                               QStringLiteral("></IN_OBJECT>");
        // Objects and parameters are stored on the control first, because reqBuild is given only
        // the method name. Building before both are set would leave this call's data out of the
        // request.
        reqSetObjects(QStringLiteral("<OBJECTS>") + parent + projects + QStringLiteral("</OBJECTS>"));
        reqSetParams(params);
        return reqBuild(strMethod);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:BuildChangeProjectRequest"));
        return QString();
    }
}

// The owner refusal gets its own message. Any other refusal shows the server's description
// (staying silent would leave the user believing the projects were removed); a reply
// without messages says that the request failed.
bool ctlSimpleLinks::sendChangeProjectRequest(const QString& strRequest, QString& strResponseXml) {
    QString code;
    QVariant messages;
    const QString reply = sendRequestSync(strRequest, code, messages);
    zyl::XmlDocument doc;
    // An empty or unreadable reply leaves the response node null. That alone is no failure: the
    // code below decides.
    const bool loaded = !reply.isEmpty() && doc.loadXML(reply);
    const zyl::XmlNode response =
        loaded ? doc.selectSingleNode(QStringLiteral("/Response/MethodResponses/MethodResponse")) : zyl::XmlNode();
    // Success is judged by the code alone. With a success code and an unreadable reply the method
    // still returns true, with strResponseXml empty; on a refusal strResponseXml is left
    // untouched.
    if (clsCommWrapper2::IsSuccessCode(code)) {
        strResponseXml = response.isNull() ? QString() : response.xml();
        return true;
    }
    // Only the first message of the reply is looked at, so its code alone selects the text the
    // user sees.
    const zyl::XmlNode message = response.isNull() ? zyl::XmlNode() : response.selectSingleNode(QStringLiteral("Messages/Message"));
    if (message.isNull()) {
        zyl::MsgBox(QStringLiteral("Faild to send Request"), zyl::vb::Exclamation | zyl::vb::OKOnly);
        return false;
    }
    const QString description = message.selectSingleNode(QStringLiteral("Description")).text();
    if (message.selectSingleNode(QStringLiteral("Code")).text() == QLatin1String("E-140003-ERR_UNAUTH_OWNER_PROJ")) {
        const zyl::XmlNode data = message.selectSingleNode(QStringLiteral("Data"));
        // The server's description is the fallback, kept when the message has no Data element or
        // when that element cannot be loaded.
        QString text = description;
        clsXmlWrapper dataXml;
        QString error;
        if (!data.isNull() && dataXml.loadXml(data.xml(), error)) {
            zyl::XmlNode replace = dataXml.selectSingleNode(QStringLiteral("//Data/Replace"));
            const QString arg1 = replace.isNull() ? QString() : replace.getAttribute(QStringLiteral("Arg1"));
            const QString arg2 = replace.isNull() ? QString() : replace.getAttribute(QStringLiteral("Arg2"));
            const QString arg3 = replace.isNull() ? QString() : replace.getAttribute(QStringLiteral("Arg3"));
            // Arg2 is completed to a label key before it goes into the text: ITEM would be looked
            // up as LBL_ITEM. Arg1 and Arg3 are inserted as the server sent them.
            text = resText(QStringLiteral("MSG_PROJECT_IS_OWNER_OF_OBJECT"),
                           {arg1, resText(QStringLiteral("LBL_") + arg2), arg3});
        }
        zyl::MsgBox(text, zyl::vb::Critical | zyl::vb::OKOnly, resText(QStringLiteral("TTL_CANNOT_REMOVE_ACCESS_TO_PROJECT")));
        return false;
    }
    zyl::MsgBox(modUserText::UserMessage(description), zyl::vb::Exclamation | zyl::vb::OKOnly,
                resText(QStringLiteral("TTL_CANNOT_REMOVE_ACCESS_TO_PROJECT")));
    return false;
}

// A selection of no rows sends nothing. Errors are reported here (no error may reach the
// event loop through the tool-bar command).
void ctlSimpleLinks::UnAuthorizeToProject() {
    try {
        if (!m_fg || m_fg->SelectedRows() == 0) return;
        // Asked once for the whole selection and before any row is read, so a No leaves everything
        // as it was.
        if (!AskUnlinkFromProjectQuestion()) return;
        QStringList ids;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) {
            QVariant names, values;
            // The project id is taken from the first value of the row, so getRowValues must
            // deliver the id first. The names it returns are not used.
            getRowValues(names, values, m_fg->SelectedRow(i));
            const zyl::VbArray list = zyl::IsArray(values) ? zyl::toArray(values) : zyl::VbArray();
            ids << (list.count() > 0 ? zyl::vbText(list.at(list.lbound())) : QString());
        }
        // All selected projects go into one request, so the server's answer is judged once for the
        // whole selection and not per project.
        const QString request = BuildChangeProjectRequest(QStringLiteral("UnAuthorizeToProject"), ids, true);
        // An empty request means that building it failed and the user has already seen the error,
        // so no second message is needed.
        if (request.isEmpty()) return;
        QString responseXml;
        // The host is told to update only after a success. On a refusal the called method has
        // already shown its message, and the tab keeps its rows.
        if (sendChangeProjectRequest(request, responseXml)) {
            RaiseHostMethod(QStringLiteral("SimpleLinkUpdate"), QString());
            RaiseHostMethod(QStringLiteral("RefreshPropertyPane"), QString());
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlSimpleLinks:UnAuthorizeToProject"));
    }
}
