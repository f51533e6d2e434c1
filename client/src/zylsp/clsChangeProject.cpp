/*
 * Carries the state of one project change and does its three steps: running the dialog, building
 * the request and sending it. Host, option, object type, key names and selection must be set
 * first, and sending also needs the communication wrapper. The dialog receives this object, so it
 * can reach the building and sending methods. Each step catches its own errors, shows them and
 * answers with false or an empty string, so callers see no exception from them.
 */
#include "clsChangeProject.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "frmChangeProject.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsUtils.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"
#include "ResourceTexts.h"

#include <QApplication>
#include <QRegularExpression>

namespace zylsp {

clsChangeProject::clsChangeProject() = default;
clsChangeProject::~clsChangeProject() = default;

QString clsChangeProject::resText(const QString& key) const {
    // Without a host or its shared resources the key itself is returned, so a caption still shows
    // something.
    QObject* res = m_host ? zyl::hostSharedRes(m_host.data()) : nullptr;
    return res ? zyl::resText(res, key) : key;
}

bool clsChangeProject::ChangeProjectOwnership() {
    try {
        // Replaces the dialog of an earlier run; the new one stays owned here after it closes, so
        // its answer can be read and dialog() remains usable.
        m_dialog = std::make_unique<frmChangeProject>(this, QApplication::activeWindow());
        m_dialog->setStrOption(m_option);
        m_dialog->setStrSpaceObject(m_spaceObject);
        m_dialog->loadForm();
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->exec();
        // exec() returns only when the dialog has closed, so the choice is final here.
        return m_dialog->UserChoice();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsChangeProject.ChangeProjectOwnership"));
        return false;
    }
}

// Every key field of the type is sent (the key names are element names of the type's
// metadata, checked here), and every value and project passes through xmlEncode once; a
// selection that cannot be named (fewer than two key names or values) gives no request.
QString clsChangeProject::BuildChangeProjectRequest(const QString& methodName, const QStringList& projects,
                                                    bool recursive) {
    try {
        const QStringList keys = zyl::IsArray(m_keys) ? zyl::toArray(m_keys).toStringList() : QStringList();
        // Key names are written into the markup as tags without encoding, so this pattern is what
        // keeps the request well formed: "ORDER_NO" passes, "1ST" and "A B" raise.
        static const QRegularExpression elementName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
        if (keys.isEmpty())
            zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The selection names no key fields."));
        for (const QString& k : keys)
            if (!elementName.match(k).hasMatch())
                zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("\"%1\" is not a key field name.").arg(k));
        const QString params = QStringLiteral("<PARAMS><Recursive>") + (recursive ? QStringLiteral("Yes") : QStringLiteral("No")) +
                               QStringLiteral("</Recursive></PARAMS>");
        QString projectPart;
        QStringList once;
        // Blanks and repeats are dropped and the order kept: P1, "", P1, P2 become Object0 for P1
        // and Object1 for P2.
        for (const QString& p : projects)
            if (!p.isEmpty() && !once.contains(p)) once << p;
        // The number is filled in first and the encoded project last, so a percent sign in a
        // project name is not taken for a placeholder.
        for (int i = 0; i < once.size(); ++i)
            projectPart += QStringLiteral("<Object%1 ID='PROJECT' TYPE='PARAM_ARRAY'><id>%2</id></Object%1>")
                               .arg(i)
                               .arg(zyl::xmlEncode(once[i]));
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        const zyl::Collection selection = zyl::IsCollection(m_values) ? zyl::toCollection(m_values) : zyl::Collection();
        QString running;
        // Starts at 2 because item 1 holds the key names. A selection that is no collection, or
        // has only that item, leaves running empty and gives an empty request.
        for (int i = 2; i <= selection.Count(); ++i) {
            const QStringList values = zyl::IsArray(selection.item(i)) ? zyl::toArray(selection.item(i)).toStringList() : QStringList();
            // One incomplete object abandons the whole request, not just its own part; values
            // beyond the key names are ignored.
            if (values.size() < keys.size())
                zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("A selected object lacks key values."));
            QStringList fields;
            // Names and values pair up by place: keys ORDER, POS with values 10, 2 give
            // <ORDER>10</ORDER> <POS>2</POS>.
            for (int k = 0; k < keys.size(); ++k)
                fields << QLatin1Char('<') + keys[k] + QLatin1Char('>') + zyl::xmlEncode(values[k]) + QStringLiteral("</") +
                              keys[k] + QLatin1Char('>');
            const QString objects = QStringLiteral("<OBJECTS><IN_OBJECT ID='") + zyl::xmlEncode(m_spaceObject) +
                                    QStringLiteral("'>") + fields.join(QLatin1Char(' ')) + QStringLiteral("</IN_OBJECT>") +
                                    projectPart + QStringLiteral("</OBJECTS>");
            // One request builder serves all objects, so its objects and parameters must be set
            // before each buildrequest call.
            zyl::objectAs<IclsRequest>(request)->setobjects(objects);
            zyl::objectAs<IclsRequest>(request)->setparams(params);
            running += zyl::objectAs<IclsRequest>(request)->buildrequest(methodName);
        }
        if (running.isEmpty()) return QString();
        clsUtils utils;
        // The inner requests, joined in selection order, become the parameters of the outer
        // request, replacing the Recursive setting used for the inner ones.
        zyl::objectAs<IclsRequest>(request)->setparams(utils.GetParamsXMLForMultiMethodRequest(running));
        return zyl::objectAs<IclsRequest>(request)->buildrequest(QStringLiteral("MultiMethodsRequest"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsChangeProject.BuildChangeProjectRequest"));
        return QString();
    }
}

bool clsChangeProject::SendRequestToServer(const QString& request) {
    try {
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No communication wrapper."));
        // The second entry is read after the call as the result code, so args must be a named list
        // that the call can change.
        QVariantList args{request, QString(), QVariant()};
        const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args));
        // Every code but "OK" and "WARNING" is a refusal, shown with the server's text.
        if (clsCommWrapper2::IsSuccessCode(zyl::vbText(args.value(1)))) return true;
        zyl::XmlDocument doc;
        // A refusal whose reply cannot be parsed ends in false without a message box.
        if (!doc.loadXML(reply)) return false;
        const zyl::XmlNodeList responses = doc.selectNodes(QStringLiteral("//MethodResponse"));
        if (responses.length() > 0) {
            // Only the first message of the first response decides what is shown, even when
            // several objects were refused.
            const zyl::XmlNode first = responses.item(0).selectSingleNode(QStringLiteral("Messages/Message"));
            if (first.isNull()) return false;
            const QString messageCode = first.selectSingleNode(QStringLiteral("Code")).text();
            const QString description = first.selectSingleNode(QStringLiteral("Description")).text();
            QString text = description, title = QStringLiteral("TITLE_CANNOT_CREATE_OWNERSHIP");
            if (messageCode == QLatin1String("E-140002-ERR_DESIGN_EXTERN")) {
                // Cuts as many characters as the code has, 26 here, from the front of the
                // description; a shorter description leaves an empty text.
                text = description.mid(messageCode.size());
            } else if (messageCode == QLatin1String("E-140001-NOT_OWNED_BY_CURR_PROJ")) {
                QString firstKey;
                const zyl::Collection selection = zyl::IsCollection(m_values) ? zyl::toCollection(m_values) : zyl::Collection();
                // Item 2 is the first selected object, and its first key value names it in the
                // message; an empty array leaves the name empty.
                if (selection.Count() >= 2 && zyl::IsArray(selection.item(2)))
                    firstKey = zyl::toArray(selection.item(2)).toStringList().value(0);
                QObject* res = zyl::hostSharedRes(m_host.data());
                // The server's description is replaced by a resource text filled with the type's
                // label and that key value.
                text = zyl::resText(res, QStringLiteral("MSG_CANNOT_CHANGE_OWNERSHIP"), {resText(QStringLiteral("LBL_") + m_spaceObject), firstKey});
                title = QStringLiteral("TITLE_CANNOT_CHANGE_OWNERSHIP");
            } else if (messageCode == QLatin1String("W-000028-AUTH-OBSOLETE")) {
                // Only the title changes here; the text remains the server's description.
                title = QStringLiteral("TITLE_CANNOT_AUTH_ITEM");
            }
            zyl::MsgBox(text, zyl::vb::OKOnly | zyl::vb::Critical, resText(title));
            return false;
        }
        // Reached when the reply has no MethodResponse; here only the blocked-server code gets a
        // message box.
        const zyl::XmlNode first = doc.selectSingleNode(QStringLiteral("//Messages/Message/Code"));
        if (!first.isNull() && first.text() == QLatin1String("E-060006-SERVER_IS_BLOCKED"))
            zyl::MsgBox(resText(QStringLiteral("MSG_SERVER_BLOCKED")), zyl::vb::OKOnly | zyl::vb::Critical,
                        resText(QStringLiteral("TTL_SERVER_BLOCKED")));
        return false;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsChangeProject.SendRequestToServer"));
        return false;
    }
}

}  // namespace zylsp
