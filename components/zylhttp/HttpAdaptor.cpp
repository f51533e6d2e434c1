/*
 * Sends XML posts and moves files over HTTP or HTTPS for callers that take a failure as an error
 * number and a text, not as an exception. Each transfer clears both error arguments and then
 * builds its target through transferTarget; uploads and downloads first add the server's file path
 * to the query with transferPath. Problems found on the way are raised as VbError, caught in the
 * same transfer and handed to reportError, while a reply with a status that is not accepted goes
 * to reportStatus. The transfers of one adaptor share its HTTP client and its time-out.
 */
#include "HttpAdaptor.h"

#include "zylhttp.h"

#include "Automation.h"
#include "Logging.h"
#include "VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zylhttp {

namespace {

// Error texts taken from a server's reply are cut to this many characters.
constexpr qsizetype kMaxServerText = 2000;

// The server's own text of a reply with a status other than 200; the status line when the
// reply has no body.
QString serverText(const zyl::HttpReply& reply) {
    // A UTF-8 character takes at most four bytes, so 8000 bytes are enough for 2000 characters and
    // a long error page is not decoded in full.
    QString text = QString::fromUtf8(reply.body.left(kMaxServerText * 4)).trimmed();
    if (text.size() > kMaxServerText) text = text.left(kMaxServerText) + QStringLiteral("...");
    // A body of white space alone also ends up here. A 503 then gives "HTTP status 503 Service
    // Unavailable" if the server sent that reason.
    if (text.isEmpty()) {
        text = QStringLiteral("HTTP status %1").arg(reply.status);
        if (!reply.reason.isEmpty()) text += QLatin1Char(' ') + QString::fromLatin1(reply.reason);
    }
    return text;
}

void reportError(const zyl::VbError& error, qint32& lErrNo, QString& strErrText) {
    // Callers read 0 as success, so an error that carries no number gets a fixed non-zero one.
    lErrNo = error.number() != 0 ? error.number() : qint32(0x80004005u);
    strErrText = error.description();
}

void reportStatus(const zyl::HttpReply& reply, qint32& lErrNo, QString& strErrText) {
    lErrNo = zyl::http::statusError(reply.status);
    strErrText = serverText(reply);
}

// Never returns, so callers need no return after it. The text reads like: Cannot read the file
// "/tmp/a": No such file or directory.
[[noreturn]] void raiseFileError(qint32 number, const QString& what, const QString& path, const QString& reason) {
    zyl::vbRaise(number, QStringLiteral("%1 \"%2\": %3.").arg(what, path, reason));
}

}  // namespace

zyl::HttpTarget transferTarget(const QString& serverName, int port, const QString& path) {
    zyl::HttpTarget target;
    QString host = serverName.trimmed();
    const qsizetype schemeEnd = host.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const QString scheme = host.left(schemeEnd).toLower();
        if (scheme == QStringLiteral("https"))
            target.tls = true;
        else if (scheme != QStringLiteral("http"))
            zyl::vbRaise(zyl::http::errNoServer,
                         QStringLiteral("The server \"%1\" names the scheme \"%2\"; only http and https are spoken.")
                             .arg(serverName, scheme));
        host = host.mid(schemeEnd + 3);
    }
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    // The brackets around an IPv6 address belong to the URL notation and not to the address:
    // "[::1]" becomes "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    if (host.isEmpty()) zyl::vbRaise(zyl::http::errNoServer, QStringLiteral("No server name is given."));
    // The check has to come before the cast to 16 bits below, which would turn 70000 into 4464.
    if (port < 1 || port > 65535)
        zyl::vbRaise(zyl::http::errNoServer,
                     QStringLiteral("The port %1 of the server \"%2\" is not a port (1 to 65535).").arg(port).arg(host));
    target.host = host;
    target.port = quint16(port);
    QString p = path.trimmed();
    if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
    target.path = p;
    return target;
}

QString transferPath(const QString& servletPath, const QString& serverFilePath) {
    QString path = servletPath.trimmed();
    // A servlet path that already has a query is extended: "/ft?x=1" goes on with "&path=".
    path += path.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    // Encoding keeps a "&" or "#" in the file's path from ending the parameter. The result is
    // plain ASCII, so the Latin-1 conversion loses nothing.
    return path + QStringLiteral("path=") + QString::fromLatin1(QUrl::toPercentEncoding(serverFilePath));
}

QString HttpAdaptor::post(const QString& strServerName, int lPortNo, const QString& strServletPath,
                          const QString& strXml, qint32& lErrNo, QString& strErrText) {
    // Cleared first, so a caller that reuses its variables does not see the error of an earlier
    // call.
    lErrNo = 0;
    strErrText.clear();
    try {
        const zyl::HttpTarget target = transferTarget(strServerName, lPortNo, strServletPath);
        const zyl::HttpReply reply =
            m_http.send("POST", target, strXml.toUtf8(), "text/xml; charset=utf-8", m_timeoutMs);
        // Only 200 counts here, whereas upload accepts the whole 2xx range.
        if (reply.status != 200) {
            reportStatus(reply, lErrNo, strErrText);
            // An empty reply body gives the same empty string, so callers must look at lErrNo to
            // tell failure from success.
            return QString();
        }
        return QString::fromUtf8(reply.body);
    } catch (const zyl::VbError& e) {
        reportError(e, lErrNo, strErrText);
    }
    return QString();
}

bool HttpAdaptor::upload(const QString& strServerName, int lPortNo, const QString& strServletPath,
                         const QString& strServerFilePath, const QString& strLocalFilePath, bool bFlag,
                         qint32& lErrNo, QString& strErrText) {
    Q_UNUSED(bFlag);
    lErrNo = 0;
    strErrText.clear();
    try {
        const zyl::HttpTarget target =
            transferTarget(strServerName, lPortNo, transferPath(strServletPath, strServerFilePath));
        QFile file(strLocalFilePath);
        // The file is opened before anything is sent, so an unreadable file causes no request.
        if (!file.open(QIODevice::ReadOnly))
            raiseFileError(zyl::err::FileNotFound, QStringLiteral("Cannot read the file"), strLocalFilePath,
                           file.errorString());
        // The whole file is held in memory while it is sent. After a read error readAll returns
        // what it had so far, hence the check of error() that follows.
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            raiseFileError(zyl::err::FileNotFound, QStringLiteral("Cannot read the file"), strLocalFilePath,
                           file.errorString());
        const zyl::HttpReply reply = m_http.send("POST", target, bytes, "application/octet-stream", m_timeoutMs);
        // The server answers a stored upload 201 (Created) with the place it keeps the file
        // at: any 2xx is a success.
        if (reply.status < 200 || reply.status > 299) {
            reportStatus(reply, lErrNo, strErrText);
            return false;
        }
        return true;
    } catch (const zyl::VbError& e) {
        reportError(e, lErrNo, strErrText);
    }
    return false;
}

// The file comes into a hidden temporary file beside the target (same folder, so the rename
// is one step of the file system) and replaces the target only once it is complete and on
// disk; the temporary file is removed whatever went wrong.
bool HttpAdaptor::download(const QString& strServerName, int lPortNo, const QString& strServletPath,
                           const QString& strServerFilePath, const QString& strLocalTargetPath,
                           bool bWritePermission, qint32& lErrNo, QString& strErrText) {
    lErrNo = 0;
    strErrText.clear();
    try {
        const zyl::HttpTarget target =
            transferTarget(strServerName, lPortNo, transferPath(strServletPath, strServerFilePath));
        const QFileInfo info(strLocalTargetPath);
        // The temporary name below is built from the file name, so a path that ends in a slash or
        // names a folder is turned away first.
        if (strLocalTargetPath.isEmpty() || info.fileName().isEmpty() || info.isDir())
            raiseFileError(zyl::err::InvalidProcedureCall, QStringLiteral("Not a file to download into"),
                           strLocalTargetPath, QStringLiteral("it names no file"));
        // QTemporaryFile replaces XXXXXX with characters that make the name unique, so two
        // downloads of one file do not share a temporary file.
        QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.part"));
        if (!part.open())
            raiseFileError(zyl::err::PermissionDenied, QStringLiteral("Cannot write beside the file"),
                           strLocalTargetPath, part.errorString());
        const zyl::HttpReply reply = m_http.getTo(target, part, m_timeoutMs);
        if (reply.status != 200) {
            // Leaving the function destroys part, which removes the temporary file; the target has
            // not been touched yet.
            reportStatus(reply, lErrNo, strErrText);
            return false;
        }
        // flush hands Qt's buffer to the system and fdatasync brings it to disk, in that order.
        // Renaming earlier could leave a truncated target after a crash.
        if (!part.flush() || ::fdatasync(part.handle()) != 0)
            raiseFileError(57, QStringLiteral("Cannot write the file"), strLocalTargetPath, part.errorString());
        // The modes are 0644 and 0444. They are set before the rename, so the target never appears
        // with the temporary file's own mode.
        const QFileDevice::Permissions mode =
            bWritePermission ? (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther)
                             : (QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!part.setPermissions(mode))
            raiseFileError(zyl::err::PermissionDenied, QStringLiteral("Cannot set the mode of the file"),
                           strLocalTargetPath, part.errorString());
        // rename(2) replaces the target in one step, also a target that is read-only.
        if (std::rename(QFile::encodeName(part.fileName()).constData(),
                        QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            raiseFileError(zyl::err::PermissionDenied, QStringLiteral("Cannot replace the file"), strLocalTargetPath,
                           QString::fromLocal8Bit(std::strerror(errno)));
        // The file now bears the target's name, so there is no temporary file left to remove.
        // Until this line auto-removal stays on and cleans up after every failure above.
        part.setAutoRemove(false);
        return true;
    } catch (const zyl::VbError& e) {
        reportError(e, lErrNo, strErrText);
    }
    return false;
}

}  // namespace zylhttp

// The factory makes a new adaptor for each creation, so a time-out set on one does not affect
// another.
void registerZylHttpComponent() {
    zyl::registerComponent(zylhttp::HttpAdaptor::progId(), [] { return std::make_shared<zylhttp::HttpAdaptor>(); });
}
