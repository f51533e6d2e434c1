#pragma once
// One HTTP/1.1 POST over a blocking socket: the calling thread waits for the reply
// without running its event loop (no timer, click or second request can come in
// meanwhile). Used by the synchronous send of the communication component.

#include <QByteArray>
#include <QString>

namespace zylcomm2 {

struct HttpTarget {
    bool tls = false;     // HTTPS
    QString host;         // name or address
    quint16 port = 0;
    QString path = QStringLiteral("/");  // begins with "/"

    // "http://host:port/path" (for messages).
    QString url() const;
};

// Posts `body` (Content-Type "text/xml; charset=utf-8") and returns the reply body.
// Everything, from connecting to the last byte of the reply, must happen within
// `timeoutMs` milliseconds (a negative value waits for ever).
// Raises zyl::VbError with a number of zylcomm:: (IComm.h): cannot connect, name not
// resolved, time-out, connection closed early, secure connection failed, an HTTP
// status other than 200 (0x80190000 + status), a reply that is no HTTP reply.
QByteArray httpPost(const HttpTarget& target, const QByteArray& body, int timeoutMs);

}  // namespace zylcomm2
