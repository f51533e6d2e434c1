#pragma once
// The HTTP adaptor "zylhttp.HTTPAdaptor": posts XML texts to the server and moves files
// to and from the server's file-transfer path (docs/PROTOCOL.md, section 9.1). The HTTP
// transfer wrapper of the main program creates it by this identifier.
//
// Every operation reports its failure through its last two arguments, by reference: an
// error number (0 on success; the numbers of zyl::http for transport failures, 0x80190000 +
// the status for an HTTP status other than 200) and an error text (the server's own text for
// an HTTP status, else a description naming the server). Nothing is raised.
//
// Where a call goes: the server name is a host name or address, "https://" before it asks for
// HTTPS ("http://" is the default); the port is given on its own; the servlet path is the path
// on the server. The file operations name the server's file by its server path, which travels
// URL-encoded as the query parameter "path".
//
// The members are also Q_INVOKABLE on the implementing class, so callers may reach them by
// name; the last two arguments are then written back into the caller's argument list.

#include <QString>
#include <QtGlobal>
#include <QtPlugin>

class IHttpAdaptor {
public:
    virtual ~IHttpAdaptor() = default;

    // POSTs the XML text to the servlet path; the reply's text, "" on failure.
    virtual QString post(const QString& strServerName, int lPortNo, const QString& strServletPath,
                         const QString& strXml, qint32& lErrNo, QString& strErrText) = 0;

    // Sends the local file to the server path (POST with the file's bytes as the body). The
    // flag is accepted and not read. True when the server took the file.
    virtual bool upload(const QString& strServerName, int lPortNo, const QString& strServletPath,
                        const QString& strServerFilePath, const QString& strLocalFilePath, bool bFlag,
                        qint32& lErrNo, QString& strErrText) = 0;

    // Fetches the server file into the local target path. The bytes stream into a temporary
    // file beside the target, which is renamed over the target only when the whole file has
    // come, so a failed download leaves the target as it was and no temporary file behind.
    // The target's mode afterwards: readable by all and writable by its owner when
    // bWritePermission is True, read-only otherwise. True when the target holds the file.
    virtual bool download(const QString& strServerName, int lPortNo, const QString& strServletPath,
                          const QString& strServerFilePath, const QString& strLocalTargetPath,
                          bool bWritePermission, qint32& lErrNo, QString& strErrText) = 0;
};

#define IHttpAdaptor_iid "org.zyl.zylhttp.IHttpAdaptor/1.0"
Q_DECLARE_INTERFACE(IHttpAdaptor, IHttpAdaptor_iid)
