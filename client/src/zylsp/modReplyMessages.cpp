/*
 * Builds the one-line display text of a reply's first message. composedFirstMessage reads an array
 * by itself; for a text it asks composedParsedMessage for the parsed code and description, and
 * wraps the text itself when that yields nothing. An empty text returns early, so the wrapper's
 * parsed reply is not consulted then.
 */
#include "modReplyMessages.h"

#include "clsCommWrapper2.h"

#include "Collection.h"
#include "IComm.h"
#include "Variant.h"

#include <memory>

namespace zylsp::modReplyMessages {

QString composedParsedMessage(clsCommWrapper2& comm) {
    const std::shared_ptr<QObject> responseObject = comm.Response();
    // The raw pointer is valid only while responseObject holds the reply, so both stay in this
    // scope.
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response)
        return QString();
    const zyl::Collection methods = response->MethodResponses();
    auto* method = methods.Count() >= 1 ? qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))) : nullptr;
    zyl::Collection messages = method ? method->Messages() : response->Messages();
    // A method response without messages falls back to the reply's own list.
    if (messages.Count() < 1)
        messages = response->Messages();
    auto* message = messages.Count() >= 1 ? qobject_cast<ICommMessage*>(zyl::toObject(messages.item(1))) : nullptr;
    if (!message)
        return QString();
    return QStringLiteral("ERROR = [") + message->Code() + QStringLiteral("]") + message->Description();
}

QString composedFirstMessage(const QVariant& messages, clsCommWrapper2* comm) {
    if (zyl::IsArray(messages)) {
        const zyl::VbArray list = zyl::toArray(messages);
        // An array of another shape or without rows gives "" and does not fall through to the text
        // branch.
        if (list.dimensions() != 2 || list.ubound(1) < list.lbound(1))
            return QString();
        const int first = list.lbound(1);
        const int column = list.lbound(2);
        return QStringLiteral("ERROR = [") + zyl::vbText(list.at(first, column)) + QStringLiteral("]") +
               zyl::vbText(list.at(first, column + 1));
    }
    const QString text = zyl::vbText(messages);
    if (text.isEmpty())
        return QString();
    if (comm) {
        const QString parsed = composedParsedMessage(*comm);
        if (!parsed.isEmpty())
            return parsed;
    }
    return QStringLiteral("ERROR = [") + text + QStringLiteral("]");
}

}  // namespace zylsp::modReplyMessages
