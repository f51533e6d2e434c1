#pragma once
// The password component "zylpassword.iclsPassword": the connected user changes their own
// password.
//
//   Init(resource file, mode, user name, connection name)   remembers what the dialog shows;
//       the resource file ("zylres.xml") gives the dialog's texts
//   Show() -> Boolean   the modal dialog (frmPassword.h); True when the server changed the
//       password, False when the user cancelled or there is no connection
//
// The change is the server method "ChangePassword" (docs/PROTOCOL.md) with the session of the
// shared connection (the connection component's ConnectInfo), sent through the communication
// component to the server of "ClientConfig.xml". In the mode "NOT_ADMIN" (the only one the
// main program uses) the old password is required; the server checks it in every mode, so
// another mode only lets the dialog send an empty one.
//
// Passwords are never logged, written to a file or kept: they exist only while the dialog is
// open and while the one request is built and sent.

#include "IPasswordDialog.h"

#include <QObject>
#include <QString>

#include <memory>

class IRes;

namespace zylpassword {

class clsPassword : public QObject, public IPasswordDialog {
    Q_OBJECT
    Q_INTERFACES(IPasswordDialog)
public:
    static QString progId() { return QStringLiteral("zylpassword.iclsPassword"); }

    explicit clsPassword(QObject* parent = nullptr);

    Q_INVOKABLE void Init(const QString& strResFile, const QString& strMode, const QString& strUserName,
                          const QString& strConnectionName) override;
    Q_INVOKABLE bool Show() override;

    // The attempt the dialog's OK makes: "" when the server changed the password, else the
    // text to show (the server's message, or why the request could not be made).
    QString changePassword(const QString& oldPassword, const QString& newPassword);

private:
    void loadTexts();
    QString text(const char* key, const QString& english);

    QString m_resFile;
    QString m_mode;
    QString m_userName;
    QString m_connectionName;
    std::shared_ptr<IRes> m_res;  // the resource component with the file of Init
};

}  // namespace zylpassword
