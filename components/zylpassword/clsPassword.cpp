/*
 * Lets the connected user change their password, from the texts of the dialog to the server's
 * verdict. Init stores what Show needs; Show stops when there is no connection, and otherwise runs
 * the dialog with changePassword as its attempt. That method takes session and server address from
 * the shared connection, sends one request and reduces the reply to a string, empty for success,
 * which decides whether the dialog closes. The other components are created by name, and errors
 * they raise are caught here and turned into a fallback or a message.
 */
#include "clsPassword.h"

#include "frmPassword.h"
#include "zylpassword.h"

#include "IComm.h"
#include "IConnect.h"
#include "IRes.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace zylpassword {

namespace {

// The value of a name in the connection component's 2 x n arrays of names and values.
QString passwordPairValue(const QVariant& pairs, const QString& name) {
    // Anything that is not a two-dimensional array gives an empty string, the same as a name that
    // is not found.
    if (!zyl::IsArray(pairs)) return QString();
    const zyl::VbArray array = zyl::toArray(pairs);
    if (array.dimensions() != 2) return QString();
    // Column i is one pair, with the name in row 0 and the value in row 1. With "ServerName" and
    // "PortNumber" in row 0, asking for "PortNumber" matches at the second column and returns row
    // 1 of it. Names compare exactly, and the first match wins.
    for (int i = array.lbound(2); i <= array.ubound(2); ++i)
        if (zyl::vbText(array.at(0, i)) == name) return zyl::vbText(array.at(1, i));
    return QString();
}

// The first message of the reply, or of its method response, as the server wrote it.
QString passwordReplyMessage(ICommResponse& response, ICommMethodResponse* method) {
    // The method's own message goes before the one of the whole reply. Messages are numbered from
    // 1, and method may be null.
    if (method && method->MessageCount() >= 1) return method->MessageText(1);
    if (response.MessageCount() >= 1) return response.MessageText(1);
    return QString();
}

}  // namespace

clsPassword::clsPassword(QObject* parent) : QObject(parent) {}

void clsPassword::Init(const QString& strResFile, const QString& strMode, const QString& strUserName,
                       const QString& strConnectionName) {
    m_resFile = strResFile;
    m_mode = strMode;
    m_userName = strUserName;
    m_connectionName = strConnectionName;
    m_res.reset();  // the texts come from the file given now
}

void clsPassword::loadTexts() {
    // Runs before each text but does its work once. While the component cannot be created m_res
    // stays null, and the next text tries again.
    if (m_res) return;
    try {
        if (!zyl::componentAvailable(QStringLiteral("zylres.IRes"))) return;
        m_res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        // m_res is already set here, so when reading the file raises an error the component stays
        // in use without it, until Init resets it.
        if (!m_resFile.isEmpty() && QFileInfo::exists(m_resFile)) m_res->LoadResFile(m_resFile);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "clsPassword:loadTexts", QStringLiteral("the resource texts"));
    }
}

QString clsPassword::text(const char* key, const QString& english) {
    loadTexts();
    if (!m_res) return english;
    try {
        const QString answer = m_res->strResString(QString::fromLatin1(key), QVariant());
        // An answer equal to the key counts as no text: "LBL_PWD_OLD" coming back for itself shows
        // the English wording.
        if (!answer.isEmpty() && answer != QLatin1String(key)) return answer;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "clsPassword:text", QString::fromLatin1(key));
    }
    return english;
}

bool clsPassword::Show() {
    // Starts with the English defaults, and each one serves as the fallback for its own lookup.
    // The texts of the OK and Cancel buttons are not looked up and stay as they are.
    frmPassword::Texts texts;
    texts.title = text("LBL_PWD_TITLE", texts.title);
    texts.user = text("LBL_PWD_USER", texts.user);
    texts.connection = text("LBL_PWD_CONNECTION", texts.connection);
    texts.oldPassword = text("LBL_PWD_OLD", texts.oldPassword);
    texts.newPassword = text("LBL_PWD_NEW", texts.newPassword);
    texts.confirmPassword = text("LBL_PWD_CONFIRM", texts.confirmPassword);
    texts.noOldPassword = text("MSG_PWD_NO_OLD", texts.noOldPassword);
    texts.noNewPassword = text("MSG_PWD_NO_NEW", texts.noNewPassword);
    texts.notConfirmed = text("MSG_PWD_NOT_CONFIRMED", texts.notConfirmed);

    // Without a shared connection there is no session to change the password in.
    QString connectInfo;
    // An error here leaves connectInfo empty, so it ends in the same message as having no
    // connection.
    try {
        connectInfo = zyl::createObjectAs<IConnect>(QStringLiteral("zylconn2.Iconnect"))->ConnectInfo();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "clsPassword:Show", QStringLiteral("reading the shared connection"));
    }
    if (connectInfo.isEmpty()) {
        zyl::MsgBox(text("MSG_PWD_NOT_CONNECTED", QStringLiteral("There is no connection to the server.")),
                    zyl::vb::OKOnly | zyl::vb::Exclamation, texts.title);
        return false;
    }

    // Only ADMIN, in any case, drops the requirement: "admin" compares as 0 and gives false, while
    // "NOT_ADMIN" or an empty mode gives true.
    const bool oldRequired = m_mode.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) != 0;
    frmPassword dialog(texts, m_userName, m_connectionName, oldRequired, QApplication::activeWindow());
    // Capturing this is possible because exec blocks until the dialog closes, and the dialog is a
    // local of this call.
    dialog.setAttempt([this](const QString& oldPassword, const QString& newPassword) {
        return changePassword(oldPassword, newPassword);
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    zyl::MsgBox(text("MSG_PWD_CHANGED", QStringLiteral("Your password has been changed.")),
                zyl::vb::OKOnly | zyl::vb::Information, texts.title);
    return true;
}

// Both passwords are XML-encoded, so "a<b" travels as "a&lt;b" and cannot break the request, while
// connectInfo goes in as markup. An error becomes the returned text, so none escapes into the
// dialog's slot.
QString clsPassword::changePassword(const QString& oldPassword, const QString& newPassword) {
    try {
        auto connection = zyl::createObjectAs<IConnect>(QStringLiteral("zylconn2.Iconnect"));
        // Read again for each attempt, since the connection may have ended while the dialog was
        // open.
        const QString connectInfo = connection->ConnectInfo();
        if (connectInfo.isEmpty())
            return text("MSG_PWD_NOT_CONNECTED", QStringLiteral("There is no connection to the server."));
        const QVariant config = connection->ConfigDetails();
        bool portOk = false;
        // An empty or non-numeric port leaves portOk false, and 0 is passed to Init below.
        const int port = passwordPairValue(config, QStringLiteral("PortNumber")).trimmed().toInt(&portOk);

        auto comm = zyl::createObjectAs<Icomm>(QStringLiteral("zylcomm2.Icomm"));
        comm->Init(passwordPairValue(config, QStringLiteral("ServerName")), portOk ? port : 0,
                   passwordPairValue(config, QStringLiteral("ServletRelPath")));
        // The request is built here and handed straight to the send; it is neither kept nor
        // logged.
        comm->SendRequest(QStringLiteral("<Request>") + connectInfo +
                          QStringLiteral("<Method><Name>ChangePassword</Name><MethodID>1</MethodID><PARAMS>"
                                         "<OLD_PASSWORD>") +
                          zyl::xmlEncode(oldPassword) + QStringLiteral("</OLD_PASSWORD><NEW_PASSWORD>") +
                          zyl::xmlEncode(newPassword) +
                          QStringLiteral("</NEW_PASSWORD></PARAMS></Method></Request>"));
        // Holds the reply for as long as the raw pointer taken from it is in use.
        const std::shared_ptr<QObject> responseObject = comm->Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        if (!response) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        QString code = response->ResultCode().toUpper();
        ICommMethodResponse* method = nullptr;
        const zyl::Collection methods = response->MethodResponses();
        // The method's result code replaces that of the reply: a reply of "OK" around a method
        // that answers "ERROR" is a refusal. The collection counts from 1.
        if (methods.Count() >= 1) {
            method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
            if (method) code = method->ResultCode().toUpper();
        }
        // A warning counts as a completed change, and its message is not shown.
        if (code == QLatin1String("OK") || code == QLatin1String("WARNING")) return QString();
        const QString message = passwordReplyMessage(*response, method);
        // An empty string would mean success to the dialog, so a refusal without a message gets a
        // text with its code.
        return message.isEmpty() ? QStringLiteral("The server answered \"%1\" without a message.").arg(code) : message;
    } catch (...) {
        return zyl::currentError().description();
    }
}

}  // namespace zylpassword

void registerZylPasswordComponent() {
    zyl::registerComponent(zylpassword::clsPassword::progId(),
                           [] { return std::make_shared<zylpassword::clsPassword>(); });
}
