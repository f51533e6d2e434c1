/*
 * Sends request texts through one communication component, judges each reply into a result code
 * and a first message, and passes the reply on. SendRequest and SendRequestKeepingBytes share
 * send(), which checks for a component, sends, fetches the response, runs judgeCodes and only then
 * hands the response to the caller's step. Errors raised on that path become the code "Failed"
 * plus m_lastCommError, whereas SendRequest2 lets them through to its caller. The component in
 * m_comm is shared state: Init replaces it, and the response accessors read whatever it currently
 * holds.
 */
#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Collection.h"
#include "Logging.h"
#include "Variant.h"

namespace {

const QString kSendSource = QStringLiteral("clsCommWrapper2.SendRequest");

}  // namespace

// The component made here has not been given a server; Init discards it and sets up a new one.
clsCommWrapper2::clsCommWrapper2(QObject* parent) : QObject(parent) {
    try {
        m_comm = zyl::createObjectAs<Icomm>(commProgId());
    } catch (...) {
        // No component: SendRequest reports that the wrapper is not initialised.
        zyl::logSkippedStep(zyl::lcCore(), "clsCommWrapper2:Class_Initialize",
                            QStringLiteral("creating the communication component"));
    }
}

bool clsCommWrapper2::Init(const QString& strServerName, int intPortNumber, const QVariant& strServletRelativePath,
                           const QString& CommClassID) {
    bool failed = false;
    // Dropping the old component first means that a failed creation leaves m_comm empty, which the
    // check in the next block turns into a failure instead of initialising the previous component
    // again.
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
        // Whichever step failed, the caller gets this one error; the original exception is not
        // kept.
        m_lastCommError = zyl::VbError(zyl::err::CommUnableToCreate, QStringLiteral("Unable to Create :") + CommClassID,
                                       QStringLiteral("clsCommWrapper2.Init"));
        return false;
    }
    m_lastCommError = zyl::VbError(0, QString(), QString());
    return true;
}

// Returns a null string on failure, with strResultCode set to "Failed" if the component was there
// but the exchange raised. strServerName has no effect, as the server is the one given to Init.
QString clsCommWrapper2::SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                     const QVariant& strServerName) {
    Q_UNUSED(strServerName);
    QString reply;
    const bool received = send(strRequest, strResultCode, arrMessages, [&](const ICommResponse& response) {
        reply = response.Xml();
        replyReceived(strRequest, reply);  // the same text, not made again from the reply's bytes
    });
    return received ? reply : QString();
}

// Takes the same path as SendRequest but never asks for the XML text here; the response object
// itself is passed on.
bool clsCommWrapper2::SendRequestKeepingBytes(const QString& strRequest, QString& strResultCode, QVariant& arrMessages) {
    return send(strRequest, strResultCode, arrMessages,
                [&](const ICommResponse& response) { replyBytesReceived(strRequest, response); });
}

bool clsCommWrapper2::send(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                           const std::function<void(const ICommResponse&)>& received) {
    // Without a component the method leaves strResultCode and arrMessages as the caller passed
    // them, so the return value is what tells of this failure.
    if (!m_comm) {
        m_lastCommError = zyl::VbError(zyl::err::CommNotInitialized, QStringLiteral("CommWrapper2 Not Initialized"),
                                       kSendSource);
        return false;
    }
    try {
        m_comm->SendRequest(strRequest);
        const std::shared_ptr<QObject> responseObject = m_comm->Response();
        auto* response = qobject_cast<ICommResponse*>(responseObject.get());
        if (!response) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QString(), kSendSource);
        judgeCodes(*response, strResultCode, arrMessages, m_methodCodeAsGiven);
        // Runs inside the try block: if this step raises, the codes just judged are overwritten
        // and the whole request counts as failed.
        received(*response);
        return true;
    } catch (...) {
        zyl::VbError error = zyl::currentError();
        // An error that already names its source keeps it; only an unnamed one is attributed to
        // SendRequest.
        if (error.source().isEmpty()) error.setSource(kSendSource);
        m_lastCommError = error;
        arrMessages = QString();
        strResultCode = QStringLiteral("Failed");
        return false;
    }
}

QString clsCommWrapper2::judgeReply(const ICommResponse& response, QString& strResultCode, QVariant& arrMessages,
                                    bool methodCodeAsGiven) {
    judgeCodes(response, strResultCode, arrMessages, methodCodeAsGiven);
    return response.Xml();
}

// Reduces a reply to one code and one message text. For example, a reply code "Warning" whose
// first method answers "ok" gives "OK", or "ok" when methodCodeAsGiven is true, and the message
// then comes from that method. Any other reply code is upper-cased and used with the reply's own
// messages.
void clsCommWrapper2::judgeCodes(const ICommResponse& response, QString& strResultCode, QVariant& arrMessages,
                                 bool methodCodeAsGiven) {
    QString code = response.ResultCode().toUpper();
    const ICommMethodResponse* method = nullptr;
    if (code == QLatin1String("WARNING")) {
        // The method's own verdict counts; a warning without method responses stays a warning.
        const zyl::Collection methods = response.MethodResponses();
        // Collections here count from 1, and only the first method response is consulted even when
        // there are several.
        if (methods.Count() >= 1) {
            method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1)));
            if (!method) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QString(), kSendSource);
            code = methodCodeAsGiven ? method->ResultCode() : method->ResultCode().toUpper();
        }
    }
    // Only the first message is read: the messages are not made into objects here, so a
    // reply of many messages is judged at the cost of reading it.
    const int count = method ? method->MessageCount() : response.MessageCount();
    // With no messages the result is an invalid QVariant, not an empty string.
    const QVariant firstMessage =
        count >= 1 ? QVariant(method ? method->MessageText(1) : response.MessageText(1)) : QVariant();
    // Both outputs are assigned last, so an error raised above leaves the caller's values
    // untouched.
    strResultCode = code;
    arrMessages = firstMessage;
}

bool clsCommWrapper2::IsSuccessCode(const QString& strResultCode) {
    return strResultCode.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0 ||
           strResultCode.compare(QLatin1String("WARNING"), Qt::CaseInsensitive) == 0;
}

namespace {

// The description of the first message of a list (its code when the description is empty).
QString firstDescriptionOf(const zyl::Collection& messages) {
    if (messages.Count() < 1) return {};
    auto* message = qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1)));
    if (!message) return {};
    const QString description = message->Description();
    return description.isEmpty() ? message->Code() : description;
}

}  // namespace

QString clsCommWrapper2::FailureDescription(const ICommMethodResponse& method) {
    return method.MessageCount() < 1 ? QString() : firstDescriptionOf(method.Messages());
}

// Prefers the text of a method that failed over one that merely carries a message. With method 1
// "OK" saying "saved" and method 2 "ERROR" saying "no stock", the answer is "no stock"; if both
// succeeded it is "saved". The reply's own messages are used only when no method has a text.
QString clsCommWrapper2::FailureDescription(const ICommResponse& response) {
    const zyl::Collection methods = response.MethodResponses();
    QString firstFound;
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        if (!method) continue;
        const QString text = FailureDescription(*method);
        if (text.isEmpty()) continue;
        if (!IsSuccessCode(method->ResultCode())) return text;
        if (firstFound.isEmpty()) firstFound = text;
    }
    if (!firstFound.isEmpty()) return firstFound;
    return response.MessageCount() < 1 ? QString() : firstDescriptionOf(response.Messages());
}

// The current response takes precedence, even if its description is empty; the last recorded error
// answers only when there is no component or no usable response.
QString clsCommWrapper2::FailureDescription() const {
    if (m_comm)
        if (auto* response = qobject_cast<ICommResponse*>(m_comm->Response().get())) return FailureDescription(*response);
    return m_lastCommError.description();
}

// Unlike SendRequest, it neither judges the reply nor records errors in m_lastCommError, so
// callers must handle exceptions themselves and read the result through Response().
bool clsCommWrapper2::SendRequest2(const QString& strRequest) {
    if (!m_comm)
        zyl::vbRaise(zyl::err::CommNotInitialized, QStringLiteral("CommWrapper2 Not Initialized"),
                     QStringLiteral("clsCommWrapper2.SendRequest2"));
    const bool sent = m_comm->SendRequest(strRequest);
    if (auto* response = qobject_cast<ICommResponse*>(m_comm->Response().get()))
        replyReceived(strRequest, response->Xml());
    return sent;
}

std::shared_ptr<QObject> clsCommWrapper2::Response() const { return m_comm ? m_comm->Response() : nullptr; }

void clsCommWrapper2::ReleaseResponse() {
    if (m_comm) m_comm->ReleaseResponse();
}

// The raw pointer carries no ownership; Response() is the form that shares it.
QObject* clsCommWrapper2::responsePointer() const { return m_comm ? m_comm->Response().get() : nullptr; }
