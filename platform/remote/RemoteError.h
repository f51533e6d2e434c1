#pragma once
// Errors of calls between programs, with the numbers and texts that COM and VB give for
// the same failures.

#include "VbError.h"

namespace zyl {

namespace err {
// "Automation error": a failure of the bus that none of the others names.
inline constexpr qint32 AutomationError = 440;
// The program that serves the object has gone (ended, killed, or left the bus).
inline constexpr qint32 RemoteServerUnavailable = 462;
// RPC_E_INVALID_DATAPACKET: the value encoding of a call or reply is malformed.
inline constexpr qint32 RemoteBadData = qint32(0x80010009u);
// RPC_E_DISCONNECTED: the object path names nothing (released, destroyed, never handed out).
inline constexpr qint32 RemoteDisconnected = qint32(0x80010108u);
// RPC_E_TIMEOUT: no answer within the call's time-out.
inline constexpr qint32 RemoteTimeout = qint32(0x8001011Fu);
}  // namespace err

// The text of one of the numbers above ("" for any other).
QString remoteErrorDescription(qint32 number);

// Raises one of the numbers above with its text, and `detail` after it when given.
[[noreturn]] void remoteRaise(qint32 number, const QString& detail = {});

}  // namespace zyl
