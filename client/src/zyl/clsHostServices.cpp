#include "clsHostServices.h"

#include "clsAddinManager.h"
#include "clsEditedFiles.h"
#include "clsWorkspaceMgr.h"
#include "frmMsgResponse.h"
#include "clsRequestWrapper2.h"
#include "zylDlgsWrapper.h"

#include "clsObjDefWrapper2.h"
#include "clsPrefWrapper.h"
#include "clsSharedRes.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"
#include "modFileTransfer.h"

#include "IAuthorization.h"
#include "ITopDown.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"

#include <QWidget>

namespace {

// The server preferences that switch an option, in the order they are tested; the index is
// the option's place in m_options. "TextSearch-PortNo" and "CONNECTIVITY" keep their text.
struct ServerOption {
    const char* name;
    int index;
};
const ServerOption kServerOptions[] = {
    {"REF_DESIGNATION", 0},
    {"REF_DESIGNATION_GROUPING", 1},
    {"SUPPLIER_PART_NO", 2},
    {"CUSTOMER_PART_NO", 3},
    {"TP_PROJECT", 4},
    {"DISPLAY_CUSTOMERS", 5},
    {"DISPLAY_MANUFACTURERS", 6},
    {"CHECK_OUT_MAJOR", 7},
    {"LOCAL_ALTERNATIVE_ITEM", 8},
    {"HARD_COPY", 9},
    {"INTEGRATION_TO_CRM", 10},
    {"INTEGRATION_TO_PCF", 11},
    {"ALL_PROJECTS", 12},
    {"MODIFICATIONS", 13},
    {"UNDO_CHECK_OUT", 14},
    {"UNDO_CHECK_IN", 15},
    {"QUERY_DRAWING", 16},
    {"REF_DES_INPUT_VALIDATION", 17},
    {"PROJ_SHARE_ITEM", 18},
    {"PROJ_SHARE_DOC", 19},
    {"PROJ_SHARE_FOLDER", 20},
    {"CLASSIFIED_OBJECT_ITEM", 21},
    {"CLASSIFIED_OBJECT_DOC", 22},
    {"CLASSIFIED_OBJECT_MATERIAL", 23},
    {"REDLINING_IN_USE", 24},
    {"SELECTIVE_CHECK_OUT", 25},
    {"LOCAL_ALTERNATIVE_MATERIAL", 26},
    {"WF_MANDATORY_COMMENTS", 27}
};
constexpr int kGroupingIndex = 1;

QObject* required(QObject* object) {
    if (!object) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return object;
}

}  // namespace

clsHostServices::clsHostServices(QObject* parent) : QObject(parent) {
    m_dialogs = new zylDlgsWrapper(this);
    GetPreferences();
    ReadServerAddress();
}

clsHostServices::~clsHostServices() = default;

// ---- Access to the program -----------------------------------------------------------------

void clsHostServices::AddWorkspace(const QString& strWorkspaceInfo) {
    required(modGlobals::WorkspacesMgr());
    modGlobals::WorkspacesManager().AddWorkspace(strWorkspaceInfo);
}

qint32 clsHostServices::AskSaveSpace(const QString& strSpaceCaption) {
    frmMsgResponse box(modGlobals::MainWindow());
    return box.ShowDialog(clsWorkspaceMgr::resText(QStringLiteral("MSG_SAVE_SPACE")),
                          clsWorkspaceMgr::resText(QStringLiteral("LBL_SAVE_SPACE_QUESTION"), {strSpaceCaption}), false,
                          QStringLiteral("VBEXCLAMATION"));
}

void clsHostServices::ChangeProject(const QString& strProjectName) {
    const QVariant mainFrame = zyl::GetProperty(required(modGlobals::WorkspacesMgr()), QStringLiteral("MainFrame"));
    zyl::CallByName(mainFrame, QStringLiteral("ChangeProject"), QVariantList{strProjectName});
}

QString clsHostServices::DefaultTemplate(const QString& WorkspaceType) {
    auto* addins = qobject_cast<clsAddinManager*>(required(modGlobals::AddinManager()));
    if (!addins) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The add-in manager is of another class"));
    return addins->DefaultTemplate(WorkspaceType);
}

bool clsHostServices::enableZYL() const {
    QWidget* window = modGlobals::MainWindow();
    return window && window->isEnabled();
}

// The main window's busy switch: enabled with the default pointer, or disabled with the hourglass.
void clsHostServices::setenableZYL(bool bEnabled) {
    QWidget* window = qobject_cast<QWidget*>(required(modGlobals::MainWindow()));
    window->setEnabled(bEnabled);
    zyl::setMousePointer(bEnabled ? 0 : 11);
}

QObject* clsHostServices::ActiveWorkspace() {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    return manager ? manager->ActiveSpace() : nullptr;
}

// ---- Server options ------------------------------------------------------------------------

// Grouping is worked out from the two preferences as they stand after the whole list was
// read, not while reading it: the original took REF_DESIGNATION as it was at that moment,
// so the same list gave a different answer depending on its order and on an earlier read.
bool clsHostServices::Grouping() const { return m_groupingPreference && m_options[0]; }

QVariant clsHostServices::GetPreferences() {
    clsObjDefWrapper2 definitions;
    const QVariant preferences = definitions.getPreferencesAsArray();
    if (zyl::IsArray(preferences)) {
        const zyl::VbArray list = zyl::toArray(preferences);
        for (int i = list.lbound(1), upper = list.ubound(1); i <= upper; ++i) {
            const QString name = zyl::vbText(list.at(i, 0));
            const QString value = zyl::vbText(list.at(i, 1));
            const bool yes = value.toUpper() == QLatin1String("YES");
            if (name == QLatin1String("TextSearch-PortNo")) {
                m_textSearchPortNo = value;
            } else if (name == QLatin1String("CONNECTIVITY")) {
                m_erpConnectivity = value;
            } else {
                for (const ServerOption& option : kServerOptions) {
                    if (name != QLatin1String(option.name)) continue;
                    if (option.index == kGroupingIndex)
                        m_groupingPreference = yes;
                    else
                        m_options[option.index] = yes;
                    break;
                }
            }
        }
    }
    ReadAddinsInstalled();
    return QVariant();
}

// The top-down add-in is optional: an installation without it (429, no such component) has the
// option off, which is no fault and is logged at debug level only; any other failure is a
// warning.
void clsHostServices::ReadAddinsInstalled() {
    m_topDownInstalled = false;
    try {
        const std::shared_ptr<ITopDown> topDown = zyl::createObjectAs<ITopDown>(QStringLiteral("zyltopdown.clstopdown"));
        m_topDownInstalled = topDown->isInstalled();
    } catch (const zyl::VbError& error) {
        if (error.number() == zyl::err::CannotCreateObject) {
            qCDebug(zyl::lcCore).noquote() << "clsHostServices:ReadAddinsInstalled: the top-down add-in is not installed";
            return;
        }
        zyl::logSkippedStep(zyl::lcCore(), "clsHostServices:ReadAddinsInstalled", QStringLiteral("asking the top-down component"),
                            error);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsHostServices:ReadAddinsInstalled",
                            QStringLiteral("asking the top-down component (absent: not installed)"));
    }
}

void clsHostServices::ReadServerAddress() {
    try {
        zyl::XmlDocument config;
        if (!config.load(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml")))
            return;
        const auto read = [&config](const char* xpath, QString& into) {
            const zyl::XmlNode node = config.selectSingleNode(QString::fromLatin1(xpath));
            if (!node.isNull()) into = node.text();
        };
        read("//PortNumber", m_portNumber);
        read("//ServerName", m_serverName);
        read("//ServletRelPath", m_servletPath);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsHostServices:ReadServerAddress",
                            QStringLiteral("reading the server address from ClientConfig.xml"));
    }
}

// ---- Client options --------------------------------------------------------------------------

QString clsHostServices::clientPreference(const QString& name) const {
    clsPrefWrapper* prefs = modGlobals::ClientPrefs();
    return prefs ? prefs->GetProperty(name) : QString();
}

// A numeric check box is on when its text is a number equal to 1 ("1", "01"). An empty text
// (an option never set) reads as off, where the original raised a type mismatch at every
// hosted control that asked; any other text that is not a number still raises 13.
bool clsHostServices::numericPreferenceIsOne(const QString& name) const {
    const QString text = clientPreference(name);
    if (text.isEmpty()) return false;
    if (!zyl::IsNumeric(text)) zyl::vbRaise(zyl::err::TypeMismatch);
    return zyl::CDbl(text) == 1.0;
}

bool clsHostServices::OpenChildInNewWS() {
    m_openChildInNewWS = clientPreference(QStringLiteral("CHK_OPEN_CHILD_IN_NEW_WS/@VALUE")) == QLatin1String("1");
    return m_openChildInNewWS;
}

// Empty reads as 0, as for the check boxes; other texts as a 16-bit whole number (13, 6).
qint16 clsHostServices::SelectiveCheckOutLevels() const {
    const QString text = clientPreference(QStringLiteral("UPDOWN_CHECK_OUT_LEVELS /@VALUE"));
    return text.isEmpty() ? qint16(0) : zyl::CInt(text);
}

// ---- Shared objects --------------------------------------------------------------------------

void clsHostServices::InitRequest() {
    // The builder handed out before stays alive with the Host, as callers may still hold it.
    m_request = new clsRequestWrapper2(this);
}

QObject* clsHostServices::objRequest() {
    if (!m_request) InitRequest();
    return m_request;
}

QObject* clsHostServices::objSharedRes() {
    if (!m_sharedRes) m_sharedRes = new clsSharedRes(this);
    return m_sharedRes;
}

QObject* clsHostServices::objUI_def() {
    if (!m_uiDef) m_uiDef = new clsUI_DefWrapper(this);
    return m_uiDef;
}

QObject* clsHostServices::objOBJ_def() {
    if (!m_objDef) m_objDef = new clsObjDefWrapper2(this);
    return m_objDef;
}

QString clsHostServices::WorkDirForEdit() const {
    return modFileTransfer::editFolderOrDefault(clientPreference(QStringLiteral("TXT_WORK_DIR_EDIT /@CAPTION")));
}

QObject* clsHostServices::EditedFiles() {
    if (!m_editedFiles) m_editedFiles = new clsEditedFiles(this);
    return m_editedFiles;
}

QObject* clsHostServices::Dialogs() const { return m_dialogs; }

void clsHostServices::setDialogs(QObject* value) {
    auto* dialogs = qobject_cast<zylDlgsWrapper*>(value);
    if (!dialogs) zyl::vbRaise(zyl::err::TypeMismatch);
    m_dialogs = dialogs;
}

QObject* clsHostServices::Auth() {
    if (!m_auth) m_auth = InitAuthorization();
    return m_auth.get();
}

// Every call while none is held tries again; a refusal shows the component's answer.
std::shared_ptr<QObject> clsHostServices::InitAuthorization() {
    try {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml");
        std::shared_ptr<QObject> component = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        auto* authorization = qobject_cast<IAuthorization*>(component.get());
        if (!authorization) zyl::vbRaise(zyl::err::TypeMismatch);
        QString answer;
        authorization->Init(path, QString(), answer);
        if (answer == QLatin1String("OK")) return component;
        zyl::MsgBox(answer, zyl::vb::OKOnly);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "clsHostServices:InitAuthorization",
                            QStringLiteral("starting the authorization component"));
    }
    return nullptr;
}
