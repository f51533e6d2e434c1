/*
 * Turns a method name and a parameter collection into a request document, obtains a reply and
 * reads it into a fresh clsResponse. ExecuteRequest drives the work: BuildRequest picks the
 * objects part by the kind of method, and ApplyInvokeRequest then adds the optional invoke body.
 * The reply is either the create reply stored in the collection or the answer of the wrapper given
 * to setComm, which must be set before a call that sends. After a "FAILED" result, readFailure
 * goes back to that same wrapper for the message details.
 */
#include "clsRequest.h"
#include "CommResponse.h"
#include "ObjectAs.h"
#include "ICommWrapper.h"

#include "clsAdaptor.h"
#include "clsResponse.h"
#include "modAttrsControl.h"

#include "Dispatch.h"
#include "IComm.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"

namespace {

QString parameterText(const zyl::Collection& params, const char* key) {
    return zyl::vbText(clsRequest::GetCollectionValue(params, QLatin1String(key)));
}

// The three tests match method names exactly, capitals included. They choose the objects builder
// and, for create and query, how a successful reply is read; an update reply is only kept as text.
bool isCreate(const QString& method) {
    return method == QLatin1String("CreateObj") || method == QLatin1String("CreateTop");
}
bool isUpdate(const QString& method) {
    return method == QLatin1String("UpdateObj") || method == QLatin1String("UpdateTop") ||
           method == QLatin1String("WFSetStepAttributes");
}
bool isQuery(const QString& method) {
    return method == QLatin1String("SelkoQuery") || method == QLatin1String("WFGetStepAttrs");
}

// The order matters: the key of the message text comes first, the key of the title second.
zyl::VbArray messageKeys(const char* text, const char* title) {
    return zyl::VbArray::fromStrings({QLatin1String(text), QLatin1String(title)});
}

}  // namespace

clsRequest::clsRequest() = default;
clsRequest::~clsRequest() = default;

// A missing key gives an invalid QVariant instead of an error, so callers can treat parameters as
// optional; ExecuteRequest relies on this to detect an update without data.
QVariant clsRequest::GetCollectionValue(const zyl::Collection& colItems, const QString& strKey) {
    return colItems.Exists(strKey) ? colItems.item(strKey) : QVariant();
}

QString clsRequest::getObjectsXmlForCreate(const zyl::Collection& colParams) {
    clsUtils utils;
    return QStringLiteral("<OBJECTS>") +
           utils.getObjectFromArrAsXml(parameterText(colParams, "ObjectType"),
                                       GetCollectionValue(colParams, QStringLiteral("arrObjectData")),
                                       QStringLiteral("IN_OBJECT")) +
           QStringLiteral("</OBJECTS>");
}

// Updates use the same objects document as creates, so a change to the create builder also changes
// what updates send.
QString clsRequest::getObjectsXmlForUpdate(const zyl::Collection& colParams) { return getObjectsXmlForCreate(colParams); }

QString clsRequest::getObjectsXmlForQuery(const zyl::Collection& colParams, const QString& strMethod) {
    clsUtils utils;
    return utils.getObjectsXmlForQueryByKeys(parameterText(colParams, "ObjectType"), QStringLiteral("ALL"),
                                             GetCollectionValue(colParams, QStringLiteral("arrObjectKeys")),
                                             GetCollectionValue(colParams, QStringLiteral("arrObjectValues")), QString(),
                                             strMethod == QLatin1String("WFGetStepAttrs"));
}

// A method of none of the three kinds still gets a request, with an empty objects part.
QString clsRequest::BuildRequest(const QString& strMethod, const zyl::Collection& colParams) {
    QString objects;
    if (isCreate(strMethod)) objects = getObjectsXmlForCreate(colParams);
    else if (isUpdate(strMethod)) objects = getObjectsXmlForUpdate(colParams);
    else if (isQuery(strMethod)) objects = getObjectsXmlForQuery(colParams, strMethod);
    clsRequestWrapper wrapper;
    wrapper.setobjects(objects);
    return ApplyInvokeRequest(wrapper.buildrequest(strMethod), colParams);
}

QString clsRequest::ApplyInvokeRequest(const QString& strRequest, const zyl::Collection& colParams) {
    QString body = zyl::vbText(GetCollectionValue(colParams, QStringLiteral("InvokeRequest")));
    if (body.isEmpty()) return strRequest;
    QString methodId;
    const int p = int(strRequest.indexOf(QLatin1String("MethodID>")));
    // The tag text "MethodID>" is 9 characters long. In "<MethodID>CreateObj</MethodID>" p is 1
    // and end is 19, so mid(10, 9) yields "CreateObj". Without the tag the id stays empty.
    if (p >= 0) {
        const int end = int(strRequest.indexOf(QLatin1String("</"), p + 9));
        if (end >= 0) methodId = strRequest.mid(p + 9, end - p - 9);
    }
    body.replace(QLatin1String("%METHOD_ID%"), methodId);
    const int close = int(strRequest.indexOf(QLatin1String("</Request>")));
    // The body is tested again because one holding only "%METHOD_ID%" becomes empty when no id was
    // found. Otherwise it goes in just before the first "</Request>", and whatever followed that
    // tag is dropped.
    if (body.isEmpty() || close < 0) return strRequest;
    return strRequest.left(close) + body + QStringLiteral("</Request>");
}

std::shared_ptr<clsResponse> clsRequest::ExecuteRequest(const QString& strMethod, zyl::Collection& colParams) {
    // A new object for each call keeps responses handed out earlier unchanged. If a later step
    // raises, Response() already returns this new, unfilled one.
    m_response = std::make_shared<clsResponse>();
    clsResponse& response = *m_response;
    // Only "UpdateObj" is answered "OK" here without sending; "UpdateTop" and
    // "WFSetStepAttributes" go on even without data.
    if (strMethod == QLatin1String("UpdateObj") &&
        !GetCollectionValue(colParams, QStringLiteral("arrObjectData")).isValid()) {
        response.setResultCode(QStringLiteral("OK"));
        return m_response;
    }
    const QString request = BuildRequest(strMethod, colParams);
    const QString stored = zyl::vbText(GetCollectionValue(colParams, QStringLiteral("LAST_CREATE_OBJ_RESULT")));
    const QString objectType = parameterText(colParams, "ObjectType");
    clsAdaptor adaptor;
    QString resultCode;
    QVariant messages;
    QString reply;
    bool sent = false;
    // A stored reply is used whatever the method is, and needs no communication object.
    if (!stored.isEmpty()) {
        adaptor.GetValuesByKeysFromXML(stored, objectType, response);
        reply = stored;
        resultCode = QStringLiteral("OK");
    } else {
        // The QPointer is null if no wrapper was set, and also once the wrapper has been
        // destroyed.
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The request has no communication"));
        // The list carries values both ways: after the call, position 1 is read back as the result
        // code and position 2 as the messages.
        QVariantList args{request, resultCode, messages};
        reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args));
        resultCode = zyl::vbText(args.at(1));
        messages = args.at(2);
        sent = true;
        if (clsCommWrapper2::IsSuccessCode(resultCode)) {
            if (isCreate(strMethod)) {
                adaptor.GetValuesByKeysFromXML(reply, objectType, response);
                // The key can still exist here with an empty text, so it is removed before the new
                // reply is added. A later call with the same collection then reads this reply
                // instead of sending again.
                if (colParams.Exists(QStringLiteral("LAST_CREATE_OBJ_RESULT")))
                    colParams.Remove(QStringLiteral("LAST_CREATE_OBJ_RESULT"));
                colParams.Add(reply, QStringLiteral("LAST_CREATE_OBJ_RESULT"));
            } else if (isQuery(strMethod)) {
                adaptor.GetValuesFromRowsetXML(reply, response);
            }
        }
    }
    response.setstrResult(reply);
    // Only "FAILED", in any case, leads to readFailure; other unsuccessful codes keep the messages
    // returned by the call. A stored reply has none, so its errors are cleared.
    if (resultCode.compare(QLatin1String("FAILED"), Qt::CaseInsensitive) != 0) {
        response.setErrors(sent ? messages : QVariant());
    } else {
        readFailure(response);
    }
    response.setResultCode(resultCode);
    return m_response;
}

// The failing message of a "FAILED" reply: the method's first message, else the envelope's;
// parts the reply lacks leave the fields as they are.
void clsRequest::readFailure(clsResponse& response) {
    QObject* object = nullptr;
    try {
        object = zyl::commResponse(m_comm.data());
    } catch (...) {
        // The error is logged and not passed on; object stays null and the method returns at the
        // check below.
        zyl::logSkippedStep(lcAttrs(), "clsRequest:ExecuteRequest", QStringLiteral("the reply object"));
    }
    const auto* reply = dynamic_cast<const ICommResponse*>(object);
    if (!reply) return;
    auto firstMessage = [](const zyl::Collection& messages) -> const ICommMessage* {
        // Items are numbered from 1, so an empty collection must be caught before item(1) is read.
        if (messages.Count() < 1) return nullptr;
        return dynamic_cast<const ICommMessage*>(zyl::toObject(messages.item(1)));
    };
    try {
        const zyl::Collection methods = reply->MethodResponses();
        if (methods.Count() >= 1) {
            const auto* method = dynamic_cast<const ICommMethodResponse*>(zyl::toObject(methods.item(1)));
            if (const ICommMessage* message = method ? firstMessage(method->Messages()) : nullptr) {
                response.setErrors(message->Description());
                response.setMessageCode(message->Code());
                if (message->Code() == QLatin1String("W-002013-WF-USER-NO-AUTH"))
                    response.setarrMessageKeys(zyl::vbArray(messageKeys("LBL_USER_NOT_AUTH_TO_PROJECT",
                                                                        "TTL_USER_NOT_AUTH_TO_PROJECT")));
                else if (message->Code() == QLatin1String("E-000603-FRM-INVALID_TIME_RNG"))
                    response.setarrMessageKeys(zyl::vbArray(messageKeys("MSG_ADD_ERR_EFF_FROM_TO",
                                                                        "TTL_ADD_ERR_EFF_FROM_TO")));
            }
        }
        // The envelope is consulted when the method gave no message or one with an empty code; in
        // the latter case its description is overwritten.
        if (response.MessageCode().isEmpty()) {
            if (const ICommMessage* message = firstMessage(reply->Messages())) {
                // The blocked-server texts are chosen only if the reply holds no method responses
                // at all.
                if (methods.Count() == 0 && message->Code() == QLatin1String("E-060006-SERVER_IS_BLOCKED"))
                    response.setarrMessageKeys(zyl::vbArray(messageKeys("MSG_SERVER_BLOCKED", "TTL_SERVER_BLOCKED")));
                response.setErrors(message->Description());
                response.setMessageCode(message->Code());
            }
        }
    } catch (...) {
        // Fields set before the error keep their values, and ExecuteRequest still records the
        // result code afterwards.
        zyl::logSkippedStep(lcAttrs(), "clsRequest:ExecuteRequest", QStringLiteral("the failing message"));
    }
}
