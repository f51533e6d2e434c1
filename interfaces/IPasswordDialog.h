#pragma once
// The password component "zylpassword.iclsPassword": the connected user changes their own
// password (components/zylpassword/clsPassword.h tells the dialog and the request). The main
// program makes it by identifier and shows it through this interface.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IPasswordDialog {
public:
    virtual ~IPasswordDialog() = default;

    // Remembers what the dialog shows; the resource file ("zylres.xml") gives its texts.
    virtual void Init(const QString& strResFile, const QString& strMode, const QString& strUserName,
                      const QString& strConnectionName) = 0;
    // The modal dialog; True when the server changed the password.
    virtual bool Show() = 0;
};

#define IPasswordDialog_iid "org.zyl.zylpassword.IPasswordDialog/1.0"
Q_DECLARE_INTERFACE(IPasswordDialog, IPasswordDialog_iid)

namespace zyl {

// The password dialog as the interface; 91 for none, 13 for an object of another kind.
inline IPasswordDialog& passwordDialog(QObject* dialog) {
    return *objectAs<IPasswordDialog>(dialog, QStringLiteral("the password dialog"));
}

}  // namespace zyl
