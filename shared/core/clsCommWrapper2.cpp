#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"

namespace {

const QString kSendSource = QStringLiteral("clsCommWrapper2.SendRequest");

// The text of a message: its Text when it is one of ours, else its Description by name.
QString messageText(const QVariant& item) {
    if (auto* message = qobject_cast<ICommMessage*>(zyl::toObject(item))) return message->Text();
    return zyl::vbText(zyl::GetProperty(item, QStringLiteral("Description")));
}

}  // namespace

clsCommWrapper2::clsCommWrapper2(QObject* parent) : QObject(parent) {
    try {
        m_comm = zyl::createObjectAs<Icomm>(commProgId());
    } catch (...) {
        // No component: SendRequest reports that the wrapper is not initialised.
    }
}

bool clsCommWrapper2::Init(const QString& strServerName, int intPortNumber, const QVariant& strServletRelativePath,
                           const QString& CommClassID) {
    bool failed = false;
    m_comm.reset();
    try {
        m_comm = zyl::createObjectAs<Icomm>(commProgId());
    } catch (...) {
        failed = true;
    }
    try {
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
        m_comm->Init(strServerName, intPortNumber, zyl::vbText(strServletRelativePath));
    } catch (...) {
        failed = true;
    }
    if (failed) {
        m_lastCommError = zyl::VbError(zyl::err::CommUnableToCreate, QStringLiteral("Unable to Create :") + CommClassID,
                                       QStringLiteral("clsCommWrapper2.Init"));
        return false;
    }
    m_lastCommError = zyl::VbError(0, QString(), QString());
    return true;
}

QString clsCommWrapper2::SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                     const QVariant& strServerName) {
    Q_UNUSED(strServerName);
    if (!m_comm) {
        m_lastCommError = zyl::VbError(zyl::err::CommNotInitialized, QStringLiteral("CommWrapper2 Not Initialized"),
                                       kSendSource);
        return {};
    }
    try {
        m_comm->SendRequest(strRequest);
        const std::shared_ptr<QObject> responseObject = m_comm->Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        if (!response) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QString(), kSendSource);

        QString code = response->ResultCode().toUpper();
        zyl::Collection messages = response->Messages();
        if (code == QLatin1String("WARNING")) {
            // The method's own verdict counts; a warning without method responses stays a warning.
            const zyl::Collection methods = response->MethodResponses();
            if (methods.Count() >= 1) {
                auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
                if (!first) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QString(), kSendSource);
                code = first->ResultCode().toUpper();
                messages = first->Messages();
            }
        }
        const QVariant firstMessage = messages.Count() >= 1 ? QVariant(messageText(messages.item(1))) : QVariant();
        const QString xml = response->Xml();
        strResultCode = code;
        arrMessages = firstMessage;
        return xml;
    } catch (...) {
        zyl::VbError error = zyl::currentError();
        if (error.source().isEmpty()) error.setSource(kSendSource);
        m_lastCommError = error;
        arrMessages = QString();
        strResultCode = QStringLiteral("Failed");
        return {};
    }
}

bool clsCommWrapper2::SendRequest2(const QString& strRequest) {
    if (!m_comm)
        zyl::vbRaise(zyl::err::CommNotInitialized, QStringLiteral("CommWrapper2 Not Initialized"),
                     QStringLiteral("clsCommWrapper2.SendRequest2"));
    return m_comm->SendRequest(strRequest);
}

std::shared_ptr<QObject> clsCommWrapper2::Response() const { return m_comm ? m_comm->Response() : nullptr; }

QObject* clsCommWrapper2::responsePointer() const { return m_comm ? m_comm->Response().get() : nullptr; }
