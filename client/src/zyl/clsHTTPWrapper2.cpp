/*
 * Passes posts and file transfers to an HTTP adaptor component and turns its error number and text
 * into results or raised errors. Init has to succeed before a transfer, since the transfers fetch
 * the adaptor through adaptor(), which raises when none is held. PostXml uses the stored server
 * address and hides failures behind an empty reply, while DownloadFile and UploadFile take server
 * and port as arguments and raise.
 */
#include "clsHTTPWrapper2.h"

#include "modFileTransfer.h"
#include "modLogExchange.h"

#include "IHttpAdaptor.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QUrl>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

clsHTTPWrapper2::clsHTTPWrapper2(QObject* parent) : QObject(parent) {}

clsHTTPWrapper2::~clsHTTPWrapper2() = default;

void clsHTTPWrapper2::Init() {
    if (m_adaptor) return;
    try {
        std::shared_ptr<QObject> object = zyl::CreateObject(adaptorProgId());
        auto* adaptor = qobject_cast<IHttpAdaptor*>(object.get());
        // Raised inside the try, so a component of the wrong kind ends in the log entry below and
        // not at the caller.
        if (!adaptor) zyl::vbRaise(zyl::err::TypeMismatch);
        // Both members are set only after the cast succeeded. m_adaptor points into the object
        // that m_adaptorObject keeps alive, so the two must change together.
        m_adaptorObject = std::move(object);
        m_adaptor = adaptor;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsHTTPWrapper2:Init", QStringLiteral("making the HTTP adaptor"));
    }
}

IHttpAdaptor& clsHTTPWrapper2::adaptor() {
    if (!m_adaptor) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *m_adaptor;
}

QString clsHTTPWrapper2::PostXml(const QString& strXml) {
    try {
        modLog::LogXml(strXml);
        qint32 errNo = 0;
        QString errText;
        QString reply = adaptor().post(m_serverName, m_portNo, m_servletPath, strXml, errNo, errText);
        // Drops whatever text came with an error, so the log entry and the caller both get an
        // empty reply.
        if (errNo != 0) reply.clear();
        modLog::LogXml(reply);
        return reply;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsHTTPWrapper2:PostXml", QStringLiteral("the post"));
    }
    modLog::LogXml(QStringLiteral("<Error>An Error Occured in clsHTTPWrapper2.PostXml</Error>"));
    return QString();
}

void clsHTTPWrapper2::DownloadFile(const QString& strServerName, qint32 lPortNo, const QString& serverFilePath,
                                   const QString& strTargetPath, bool bWritePermission) {
    qint32 errNo = 0;
    QString errText;
    adaptor().download(strServerName, lPortNo, fileTransferPath(), serverFilePath, strTargetPath, bWritePermission,
                       errNo, errText);
    // The adaptor reports failure through errNo, where 0 means success; errText is used only for
    // the message.
    if (errNo != 0)
        zyl::vbRaise(zyl::err::UserError,
                     QStringLiteral("Download File ") + strTargetPath + QStringLiteral(" Failed:") + kCrLf + errText);
}

// After the box the failure is raised as well: returning normally, as the upload of old did,
// let every caller take a failed upload for a stored file.
// The server takes an upload only from a live session (docs/PROTOCOL.md, section 9.1): the
// session of the current login travels as the query parameter "session", as with the
// document files the viewer fetches.
void clsHTTPWrapper2::UploadFile(const QString& strServerName, qint32 lPortNo, const QString& strFilePath,
                                 const QString& serverFilePath) {
    qint32 errNo = 0;
    QString errText;
    QString servlet = fileTransferPath();
    const QString session = modFileTransfer::sessionId();
    if (!session.isEmpty())
        servlet += QStringLiteral("?session=") + QString::fromLatin1(QUrl::toPercentEncoding(session));
    // The adaptor takes the server path before the local path, the reverse of this method's own
    // order. Both are strings, so a swap would still compile.
    adaptor().upload(strServerName, lPortNo, servlet, serverFilePath, strFilePath, true, errNo, errText);
    if (errNo == 0) return;
    zyl::MsgBox(QStringLiteral("Error in HTTPAdaptor.UploadFile [") + errText + QLatin1Char(']'), zyl::vb::OKOnly);
    zyl::vbRaise(zyl::err::UserError,
                 QStringLiteral("Upload File ") + strFilePath + QStringLiteral(" Failed:") + kCrLf + errText);
}

QString clsHTTPWrapper2::StripBufferString(const QString& strInput) const {
    const qsizetype nul = strInput.indexOf(QChar(0));
    // "AB", a zero character and "CD" give "AB"; a zero character at index 0 gives an empty text.
    return nul < 0 ? strInput : strInput.left(nul);
}
