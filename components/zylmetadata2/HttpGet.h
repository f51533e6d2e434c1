#pragma once
// One HTTP/1.1 GET over a blocking socket, for fetching the metadata files from the
// server's file-transfer path: the calling thread waits for the reply without
// running its event loop.

#include <QByteArray>
#include <QUrl>

namespace zylmetadata2 {

// The body of a 200 reply to GET `url` ("http://" or "https://"). Everything must
// happen within `timeoutMs` milliseconds. Raises zyl::VbError with the
// communication errors of IComm.h: a URL that names no server, cannot connect, time-out,
// connection closed early, secure connection failed, a reply that is no HTTP reply,
// and an HTTP status other than 200 (0x80190000 + status, the reply's text in the
// description).
QByteArray httpGet(const QUrl& url, int timeoutMs);

}  // namespace zylmetadata2
