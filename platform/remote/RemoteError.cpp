/*
 * Gives the failures of calls between programs their texts and throws them as VbError. The text
 * lookup returns an empty string for a number it does not know, which lets the raising function
 * notice the gap and look elsewhere.
 */
#include "RemoteError.h"

namespace zyl {

QString remoteErrorDescription(qint32 number) {
    switch (number) {
    case err::AutomationError: return QStringLiteral("Automation error");
    case err::RemoteServerUnavailable:
        return QStringLiteral("The remote server machine does not exist or is unavailable");
    case err::RemoteBadData:
        return QStringLiteral("The data packet with the marshalled parameter data is incorrect.");
    case err::RemoteDisconnected: return QStringLiteral("The object invoked has disconnected from its clients.");
    case err::RemoteTimeout: return QStringLiteral("This operation returned because the timeout period expired.");
    default: return QString();
    }
}

void remoteRaise(qint32 number, const QString& detail) {
    QString text = remoteErrorDescription(number);
    // A number outside the switch, such as 13, takes its text from vbErrorDescription.
    if (text.isEmpty()) text = vbErrorDescription(number);
    if (!detail.isEmpty()) text += QLatin1Char(' ') + detail;
    throw VbError(number, text);
}

}  // namespace zyl
