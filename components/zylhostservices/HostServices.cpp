#include "HostServices.h"

#include "HostEditedFiles.h"
#include "HostRequest.h"
#include "zylhostservices.h"

#include "clsConfig.h"
#include "clsObjDefWrapper2.h"
#include "clsPrefWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsSharedRes.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"
#include "modFileTransfer.h"

#include "IAuthorization.h"

#include "Automation.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QFileInfo>

namespace zylhostservices {

clshostservices::clshostservices(QObject* parent) : QObject(parent) {}

clshostservices::~clshostservices() = default;

QString clshostservices::connectionRecordPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) + QStringLiteral("CurrentConnection.xml");
}

QString clshostservices::connectData(const QString& name) {
    // The connection record is the user's own file and small; one that is missing, does not
    // parse or cannot be found reads as no session.
    try {
        const QString path = connectionRecordPath();
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > 1024 * 1024) return QString();
        clsXmlWrapper xml;
        QString error;
        if (!xml.loadFile(path, error)) return QString();
        return xml.getNodeValue(QStringLiteral("//Connection/ConnectData/") + name);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "clshostservices:connectData",
                            QStringLiteral("reading %1 of the connection record").arg(name));
        return QString();
    }
}

QString clshostservices::UserName() const { return connectData(QStringLiteral("USER_NAME")); }

QString clshostservices::UserType() const { return connectData(QStringLiteral("USER_TYPE")); }

QString clshostservices::projectID() const { return connectData(QStringLiteral("PROJECT_ID")); }

QObject* clshostservices::objRequest() {
    if (!m_request) m_request = std::make_unique<HostRequest>();
    return m_request.get();
}

QObject* clshostservices::objSharedRes() {
    if (!m_sharedRes) m_sharedRes = std::make_unique<clsSharedRes>();
    return m_sharedRes.get();
}

QObject* clshostservices::objOBJ_def() {
    if (!m_objDef) m_objDef = std::make_unique<clsObjDefWrapper2>();
    return m_objDef.get();
}

QObject* clshostservices::auth() {
    if (m_auth) return m_auth.get();
    std::shared_ptr<QObject> component = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
    auto* authorization = qobject_cast<IAuthorization*>(component.get());
    if (!authorization) zyl::vbRaise(zyl::err::TypeMismatch);
    QString status;
    authorization->Init(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml"),
                        QString(), status);
    if (status != QLatin1String("OK"))
        qCWarning(zyl::lcComponents()) << "clshostservices:auth: the authorization rules answered" << status;
    m_auth = std::move(component);
    return m_auth.get();
}

bool clshostservices::SupplierPartNo() {
    auto* objDef = static_cast<clsObjDefWrapper2*>(objOBJ_def());
    const QVariant preferences = objDef->getPreferencesAsArray();
    if (!zyl::IsArray(preferences)) return false;
    const zyl::VbArray table = zyl::toArray(preferences);
    if (table.dimensions() != 2) return false;
    for (int i = table.lbound(1); i <= table.ubound(1); ++i) {
        if (zyl::vbText(table.at(i, table.lbound(2))) != QLatin1String("SUPPLIER_PART_NO")) continue;
        return zyl::vbText(table.at(i, table.lbound(2) + 1)).toUpper() == QLatin1String("YES");
    }
    return false;
}

QString clshostservices::ServerName() const { return clsConfig().ServerName(); }

QString clshostservices::PortNumber() const { return clsConfig().PortNumber(); }

QObject* clshostservices::objUI_def() {
    if (!m_uiDef) m_uiDef = std::make_unique<clsUI_DefWrapper>();
    return m_uiDef.get();
}

QString clshostservices::clientPreference(const QString& key) {
    // The user's own file; one that is missing or does not load reads as no preference.
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        if (!QFileInfo(path).isFile()) return QString();
        clsPrefWrapper preferences;
        if (!preferences.LoadPref(path)) return QString();
        return preferences.GetProperty(key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComponents(), "clshostservices:clientPreference", QStringLiteral("reading ") + key);
        return QString();
    }
}

// The per-user "edit/" folder when the preference is not set (said once in the log), so
// that a user who never chose a folder can give a file back and unlock it.
QString clshostservices::WorkDirForEdit() const {
    return modFileTransfer::editFolderOrDefault(clientPreference(QStringLiteral("TXT_WORK_DIR_EDIT /@CAPTION")));
}

bool clshostservices::ItemDocLinkWizard() const {
    return clientPreference(QStringLiteral("CHK_ITEM_DOC_WIZARD/@VALUE")) == QLatin1String("1");
}

QObject* clshostservices::EditedFiles() {
    if (!m_editedFiles) m_editedFiles = std::make_unique<HostEditedFiles>();
    return m_editedFiles.get();
}

// Outside the main program (the task list's tabs) there is no workspace manager here: the
// workspace opens in the main program, through its application object's workspace manager, as
// the task list's own Open in Collection Workspace does — after the same busy check. Its
// failures reach the caller as sentences for the user (a component that cannot be made, an open
// dialog there); the request was dropped with a log line before, and the command did nothing.
void clshostservices::AddWorkspace(const QString& strWorkspaceInfo) {
    const QString appId = QStringLiteral("zyl.Application");
    std::shared_ptr<QObject> app;
    try {
        app = zyl::CreateObject(appId);
    } catch (const zyl::VbError& e) {
        if (e.number() != zyl::err::CannotCreateObject) throw;
        qCInfo(zyl::lcComponents) << "clshostservices:AddWorkspace:" << e.description();
        throw zyl::VbError(zyl::err::UserError, resString(QStringLiteral("MSG_UNABLE_TO_CREATE_COMPONENT"), appId));
    }
    IMainApplication* mainProgram = zyl::objectAs<IMainApplication>(app.get(), QStringLiteral("the main program"));
    if (mainProgram->IsBusy())
        throw zyl::VbError(zyl::err::UserError, resString(QStringLiteral("MSG_CLOSE_MODAL_FORM")) + QLatin1Char(' ') +
                                                    resString(QStringLiteral("LBL_ZYL_TITLE")));
    zyl::objectAs<IWorkspaceOpener>(mainProgram->WorkspacesMgr(), QStringLiteral("the main program's workspace manager"))
        ->AddWorkspace(strWorkspaceInfo);
}

QString clshostservices::resString(const QString& id, const QString& arg) {
    objSharedRes();
    return m_sharedRes->strResString(id, arg.isEmpty() ? QVariantList{} : QVariantList{arg});
}

}  // namespace zylhostservices

void registerZylHostServicesComponent() {
    zyl::registerComponent(QStringLiteral("zylhostservices.clshostservices"),
                           [] { return std::make_shared<zylhostservices::clshostservices>(); });
}
