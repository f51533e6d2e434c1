#pragma once
// The HTTP adaptor "zylhttp.HTTPAdaptor" (see interfaces/IHttpAdaptor.h): XML posts and file
// transfers over the program's one HTTP client (platform/HttpClient.h).

#include "IHttpAdaptor.h"

#include "HttpClient.h"

#include <QObject>
#include <QString>

namespace zylhttp {

class HttpAdaptor : public QObject, public IHttpAdaptor {
    Q_OBJECT
    Q_INTERFACES(IHttpAdaptor)
    // The time-out of one transfer in milliseconds: a deadline for the whole transfer, from
    // connecting to the last byte (a file download included). 120 seconds by default.
    Q_PROPERTY(int Timeout READ Timeout WRITE setTimeout)
public:
    static QString progId() { return QStringLiteral("zylhttp.HTTPAdaptor"); }

    HttpAdaptor() = default;

    Q_INVOKABLE QString post(const QString& strServerName, int lPortNo, const QString& strServletPath,
                             const QString& strXml, qint32& lErrNo, QString& strErrText) override;
    Q_INVOKABLE bool upload(const QString& strServerName, int lPortNo, const QString& strServletPath,
                            const QString& strServerFilePath, const QString& strLocalFilePath, bool bFlag,
                            qint32& lErrNo, QString& strErrText) override;
    Q_INVOKABLE bool download(const QString& strServerName, int lPortNo, const QString& strServletPath,
                              const QString& strServerFilePath, const QString& strLocalTargetPath,
                              bool bWritePermission, qint32& lErrNo, QString& strErrText) override;

    int Timeout() const { return m_timeoutMs; }
    void setTimeout(int msecs) { m_timeoutMs = msecs; }

    // The HTTP client of the adaptor's transfers (it keeps the connection to a server alive
    // between them where the server allows it).
    zyl::HttpClient& http() { return m_http; }

private:
    zyl::HttpClient m_http;
    int m_timeoutMs = 120000;
};

// Where a transfer goes: the server name ("host", "http://host" or "https://host"), the port
// and the path (with its query). Raises zyl::http::errNoServer when they address no server.
zyl::HttpTarget transferTarget(const QString& serverName, int port, const QString& path);

// The path of a file transfer: the servlet path with the server path URL-encoded as the query
// parameter "path" ("/FileTransfer/file_transfer?path=%2Fupgrade%2Fcpauadmin.prm").
QString transferPath(const QString& servletPath, const QString& serverFilePath);

}  // namespace zylhttp
