#pragma once
// The main program's wrapper of the HTTP adaptor "zylhttp.HTTPAdaptor"
// (interfaces/IHttpAdaptor.h): posting an XML text to the server, downloading a file from the
// server's file-transfer path and uploading one to it. What it posts and receives goes to the
// exchange log (modLogExchange.h).

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class IHttpAdaptor;

class clsHTTPWrapper2 : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 FtpError READ FtpError WRITE setFtpError)
    Q_PROPERTY(QString FileAction READ FileAction WRITE setFileAction)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString ServerName READ ServerName WRITE setServerName)
    Q_PROPERTY(qint32 PortNo READ PortNo WRITE setPortNo)
    Q_PROPERTY(QString ServletPath READ ServletPath WRITE setServletPath)
public:
    static QString adaptorProgId() { return QStringLiteral("zylhttp.HTTPAdaptor"); }
    // The server path of every file transfer.
    static QString fileTransferPath() { return QStringLiteral("/FileTransfer/file_transfer"); }

    explicit clsHTTPWrapper2(QObject* parent = nullptr);
    ~clsHTTPWrapper2() override;

    // Makes the adaptor when none is held. When it cannot be made, none is held and nothing is
    // reported; a transfer then fails with error 91 (no object).
    Q_INVOKABLE void Init();

    // Posts the text to the address held (ServerName, PortNo, ServletPath) and returns the
    // reply, "" when the adaptor reports an error. The text and the reply go to the exchange
    // log. Any error on the way (no adaptor, the log refusing a write) ends the post: the entry
    // "<Error>An Error Occured in clsHTTPWrapper2.PostXml</Error>" is logged and "" returned;
    // only an error writing that entry reaches the caller.
    Q_INVOKABLE QString PostXml(const QString& strXml);

    // Fetches the server file into the local target (the adaptor writes it whole, with the
    // mode the flag asks for). When the adaptor reports an error: 0x800403E8
    // "Download File " + target + " Failed:" + a line break + the adaptor's text.
    Q_INVOKABLE void DownloadFile(const QString& strServerName, qint32 lPortNo, const QString& serverFilePath,
                                  const QString& strTargetPath, bool bWritePermission);

    // Sends the local file to the server path. When the adaptor reports an error: the box
    // "Error in HTTPAdaptor.UploadFile [" + the adaptor's text + "]", then 0x800403E8
    // "Upload File " + local path + " Failed:" + a line break + the adaptor's text.
    Q_INVOKABLE void UploadFile(const QString& strServerName, qint32 lPortNo, const QString& strFilePath,
                                const QString& serverFilePath);

    // The text before its first character of code 0; the whole text when it has none.
    Q_INVOKABLE QString StripBufferString(const QString& strInput) const;

    qint16 FtpError() const { return m_ftpError; }
    void setFtpError(qint16 value) { m_ftpError = value; }
    QString FileAction() const { return m_fileAction; }
    void setFileAction(const QString& value) { m_fileAction = value; }
    QObject* Host() const { return m_host; }
    void setHost(QObject* host) { m_host = host; }
    QObject* CallingClass() const { return m_callingClass; }
    void setCallingClass(QObject* object) { m_callingClass = object; }
    QString ServerName() const { return m_serverName; }
    void setServerName(const QString& value) { m_serverName = value; }
    qint32 PortNo() const { return m_portNo; }
    void setPortNo(qint32 value) { m_portNo = value; }
    QString ServletPath() const { return m_servletPath; }
    void setServletPath(const QString& value) { m_servletPath = value; }

private:
    IHttpAdaptor& adaptor();  // the adaptor held, or error 91

    std::shared_ptr<QObject> m_adaptorObject;
    IHttpAdaptor* m_adaptor = nullptr;
    QString m_serverName;
    qint32 m_portNo = 0;
    QString m_servletPath;
    qint16 m_ftpError = 0;
    QString m_fileAction;
    QPointer<QObject> m_host;
    QPointer<QObject> m_callingClass;
};
