// The connected user's own account: changing the password and editing the contact record.
// Both hand the work to dialog components made by identifier and called through their
// interfaces (IPasswordDialog, IAttributesDialog); the main program contributes the user's
// identity from the connection details.

#include "MainFrame.h"
#include "IHostServices.h"
#include "ObjectAs.h"
#include "IAttributesDialog.h"
#include "IPasswordDialog.h"
#include "IObjectDefinitions.h"

#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

namespace {

// The name and value pairs of the connection details, a two-dimensional array (0 .. 1, pairs).
// Without a connection the details are no array, which fails as VB's indexing of one does.
zyl::VbArray accountConnectionPairs(const QVariant& details) {
    if (!zyl::IsArray(details)) throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    return zyl::toArray(details);
}

}  // namespace

void MainFrame::ChangePassword() {
    try {
        const std::shared_ptr<QObject> password = zyl::CreateObject(QStringLiteral("zylpassword.iclsPassword"));
        const zyl::VbArray pairs = accountConnectionPairs(m_connectionDetails);
        QString userName;
        QString connectionName;
        // Every pair is walked: a later pair of the same name replaces an earlier one.
        for (int i = pairs.lbound(2); i <= pairs.ubound(2); ++i) {
            const QString name = zyl::vbText(pairs.at(0, i));
            if (name == QLatin1String("USER_NAME")) userName = zyl::vbText(pairs.at(1, i));
            else if (name == QLatin1String("CONNECTION_NAME")) connectionName = zyl::vbText(pairs.at(1, i));
        }
        const QString resourceFile =
            modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml");
        IPasswordDialog& dialog = zyl::passwordDialog(password.get());
        dialog.Init(resourceFile, QStringLiteral("NOT_ADMIN"), userName, connectionName);
        dialog.Show();  // the answer is not used
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:ChangePassword"));
    }
}

void MainFrame::UpdateContactInfo() {
    try {
        QObject* objectDefinitions = zyl::hostObjDef(host());
        if (!objectDefinitions)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        const QVariant keyNames = zyl::objectAs<IObjectDefinitions>(objectDefinitions)->getObjectKeys(QStringLiteral("USERS"));

        // The first pair named "USER_NAME"; without one the key values stay empty.
        QVariant keyValues;
        const zyl::VbArray pairs = accountConnectionPairs(m_connectionDetails);
        for (int i = pairs.lbound(2); i <= pairs.ubound(2); ++i) {
            if (zyl::vbText(pairs.at(0, i)) == QLatin1String("USER_NAME")) {
                zyl::VbArray values = zyl::VbArray::make1(0, 0);
                values.set(0, pairs.at(1, i));
                keyValues = zyl::vbArray(values);
                break;
            }
        }

        const std::shared_ptr<QObject> attributes = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
        clsSharedRes* res = modGlobals::SharedRes();
        if (!res)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
        IAttributesDialog& dialog = zyl::attributesDialog(attributes.get());
        dialog.setCaption(res->strResString(QStringLiteral("LBL_UPDATE_USER")));
        dialog.ShowByObject(QStringLiteral("USERS"), 2, QStringLiteral("UI_ENABLED_UPDATE"), keyNames, keyValues);
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("MainFrame:UpdateContactInfo"));
    }
}
