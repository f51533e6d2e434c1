// The main program's Host: its members by name, the server options of the metadata
// component's preference list, the client options of "zylpref.xml", the shared objects, the
// server address and the authorization start.

#include "clsHostServices.h"

#include "ZylTestSupport.h"
#include "clsEditedFiles.h"
#include "clsRequestWrapper2.h"
#include "modGlobals.h"
#include "zylDlgsWrapper.h"

#include "clsPrefWrapper.h"
#include "zylauth.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>

namespace {

// The workspace-dialogs component as far as the Host's tests need it: its state, no windows.
class HostTestDialogs : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString xmlResult MEMBER xmlResult)
    Q_PROPERTY(QString WorkspaceType MEMBER WorkspaceType)
    Q_PROPERTY(QString WorkspaceName MEMBER WorkspaceName)
    Q_PROPERTY(bool IsQueryOpen MEMBER IsQueryOpen)
public:
    Q_INVOKABLE bool ShowSave() { return true; }
    QString xmlResult, WorkspaceType, WorkspaceName;
    bool IsQueryOpen = false;
};

class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyl::registerComponent(QStringLiteral("zyldlgs.clsDialogs"), [] { return std::make_shared<HostTestDialogs>(); });
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        setServerPreferences({});
    }
    void TearDown() override {
        zyl::unregisterComponent(QStringLiteral("zyldlgs.clsDialogs"));
        modGlobals::SetClientPrefs(nullptr);
        modGlobals::Session() = {};
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), QString());
    }

    // The server preference list that the metadata component hands out from now on.
    void setServerPreferences(const QList<QPair<QString, QString>>& preferences) {
        QString records;
        for (const auto& [name, value] : preferences)
            records += "<Record CLASS_ID=\"*\" PREF_NAME=\"" + name + "\" PREF_VALUE=\"" + value + "\"/>";
        const QString path = m_tree.path(QStringLiteral("prefs%1.xml").arg(++m_prefFiles));
        zyltest::writeFile(path, QString("<SERVER_PREFERENCES VERSION=\"1\">" + records + "</SERVER_PREFERENCES>").toUtf8());
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), path);
    }

    // The program's client-preference wrapper over a "zylpref.xml" with these controls.
    void setClientPreferences(const QString& controls) {
        const QString path = m_tree.folder("SETTINGS_DIR") + "zylpref.xml";
        QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
        zyltest::writeFile(path, QString("<ZYL><PREFERENCES><USE_CACHE>1</USE_CACHE><SECTIONS><SECTION2>" + controls +
                                     "</SECTION2></SECTIONS></PREFERENCES><ZYLSP><DEFAULTS><CHILD_EXIST>01</CHILD_EXIST>"
                                     "</DEFAULTS></ZYLSP></ZYL>")
                                        .toUtf8());
        auto prefs = std::make_shared<clsPrefWrapper>();
        ASSERT_TRUE(prefs->LoadPref(path));
        modGlobals::SetClientPrefs(prefs);
    }

    static bool option(clsHostServices& host, const char* name) {
        return zyl::CBool(zyl::GetProperty(&host, QString::fromLatin1(name)));
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    int m_prefFiles = 0;
};

TEST_F(HostServicesTest, TheMembersAreReachableByNameInTheInterfacesOrder) {
    const char* const members[] = {
        "AddWorkspace", "ChangeProject", "GetPreferences", "InitRequest", "Dialogs", "objRequest", "objSharedRes",
        "objUI_def", "objOBJ_def", "Auth", "UserName", "UserType", "ProjectID", "DBConnoonection", "SiteId",
        "RefDesignation", "HardCopy", "TPProject", "DisplManufacturers", "DisplCustomers", "Grouping",
        "deAddinsInstalled", "DefaultTemplate", "MajorMinor", "AlternateItems", "AlternateMaterials", "WorkDirForEdit",
        "WorkDirForGet", "EditedFiles", "ActiveWorkspace", "AllProjectsMode", "SupplierPartNo", "CustomerPartNo",
        "OpenChildInNewWS", "FullRefresh", "SaveLayout", "UnloadTabControls", "PromptForStuctureParams",
        "GroupingFields", "ModifDefaultRevisionType", "ModifLinkWorkingWith", "ShowModifications", "UndoCheckOut",
        "UndoCheckIn", "SelectiveCheckOut", "SelectiveCheckOutLevels", "enableZYL", "CRMIntegration",
        "PCFIntegration", "QueryDrawing", "RefDesValidation", "ProjShareItem", "ProjShareDoc", "ProjShareFolder",
        "ClassifiedItem", "ClassifiedDoc", "RedlineFile", "TextSearchPortNo", "ERPConnectivity", "MandatoryCommenct",
        "ClassifiedMaterial", "ItemDocLinkWizard", "RequestChild", "UseCache", "RefreshInterval",
        "RefreshIntervalUnit", "DefaultViewType", "PortNumber", "ServerName", "ServletRelativePath"};
    const QMetaObject& meta = clsHostServices::staticMetaObject;
    int lastProperty = -1;
    for (const char* member : members) {
        const int property = meta.indexOfProperty(member);
        bool method = false;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            method = method || meta.method(i).name() == member;
        EXPECT_TRUE(property >= 0 || method) << member;
        if (property >= 0) {
            EXPECT_GT(property, lastProperty) << member << " out of order";
            lastProperty = property;
        }
    }
    // Let members are written by name; the others are read-only.
    clsHostServices host;
    zyl::SetProperty(&host, QStringLiteral("hardcopy"), true);
    EXPECT_TRUE(option(host, "HardCopy"));
    EXPECT_EQ(zyltest::errorOf([&] { zyl::SetProperty(&host, QStringLiteral("RefDesignation"), true); }),
              zyl::err::MemberNotSupported);
}

TEST_F(HostServicesTest, ServerOptionsAreOnOnlyForYesInAnyCase) {
    setServerPreferences({{"HARD_COPY", "YES"},
                          {"TP_PROJECT", "yes"},
                          {"DISPLAY_CUSTOMERS", " Yes"},
                          {"CHECK_OUT_MAJOR", "Y"},
                          {"undo_check_out", "YES"},
                          {"WF_MANDATORY_COMMENTS", "Yes"},
                          {"TextSearch-PortNo", " 8085 "},
                          {"CONNECTIVITY", "sap"}});
    clsHostServices host;
    EXPECT_TRUE(zyl::IsEmpty(host.GetPreferences()));
    const struct {
        const char* member;
        bool on;
    } cases[] = {{"HardCopy", true},      {"TPProject", true},          {"DisplCustomers", false},
                 {"MajorMinor", false},   {"UndoCheckOut", false},      {"MandatoryCommenct", true},
                 {"RefDesignation", false}, {"deAddinsInstalled", false}};
    for (const auto& c : cases) EXPECT_EQ(option(host, c.member), c.on) << c.member;
    EXPECT_EQ(host.TextSearchPortNo(), " 8085 ");
    EXPECT_EQ(host.ERPConnectivity(), "sap");

    // A name absent from a later list keeps what the option holds, a Let value included.
    host.setDisplCustomers(true);
    setServerPreferences({{"TP_PROJECT", "no"}});
    host.GetPreferences();
    EXPECT_TRUE(host.DisplCustomers());
    EXPECT_TRUE(host.HardCopy());
    EXPECT_FALSE(host.TPProject());
}

TEST_F(HostServicesTest, GroupingNeedsBothPreferencesWhateverTheirOrder) {
    const struct {
        const char* name;
        QList<QPair<QString, QString>> preferences;
        bool grouping;
    } cases[] = {
        {"grouping after the designation", {{"REF_DESIGNATION", "Yes"}, {"REF_DESIGNATION_GROUPING", "Yes"}}, true},
        {"grouping before the designation", {{"REF_DESIGNATION_GROUPING", "Yes"}, {"REF_DESIGNATION", "Yes"}}, true},
        {"no designation", {{"REF_DESIGNATION_GROUPING", "Yes"}}, false},
        {"designation off", {{"REF_DESIGNATION_GROUPING", "Yes"}, {"REF_DESIGNATION", "No"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerPreferences(c.preferences);
        clsHostServices host;
        EXPECT_EQ(host.Grouping(), c.grouping);
    }
}

TEST_F(HostServicesTest, ClientOptionsAreAskedOfThePreferencesOnEveryRead) {
    setClientPreferences("<CHK_FULL_REFRESH VALUE=\"01\"/><CHK_SAVE_LAYOUT VALUE=\"1\"/><CHK_UNLOAD_TAB_CONTROLS "
                         "VALUE=\"\"/><CHK_GROUPGING VALUE=\"true\"/><CHK_OPEN_CHILD_IN_NEW_WS VALUE=\"01\"/>"
                         "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/><TXT_WORK_DIR_EDIT CAPTION=\"/home/anna/edit\"/>"
                         "<UPDOWN_CHECK_OUT_LEVELS VALUE=\"3\"/><CMB_PROP_PANE_TIME_UNIT_REF CAPTION=\"Mitute(s)\"/>");
    clsHostServices host;
    EXPECT_TRUE(host.FullRefresh());         // "01" is the number 1
    EXPECT_TRUE(host.SaveLayout());
    EXPECT_FALSE(host.UnloadTabControls());  // empty reads as off
    EXPECT_FALSE(host.PromptForStuctureParams());  // absent
    EXPECT_EQ(zyltest::errorOf([&] { host.GroupingFields(); }), zyl::err::TypeMismatch);
    EXPECT_FALSE(host.OpenChildInNewWS());   // only the text "1"
    EXPECT_TRUE(host.ItemDocLinkWizard());
    EXPECT_TRUE(host.RequestChild());
    EXPECT_TRUE(host.UseCache());
    EXPECT_EQ(host.WorkDirForEdit(), "/home/anna/edit");
    EXPECT_EQ(host.RefreshIntervalUnit(), "Mitute(s)");
    EXPECT_EQ(host.SelectiveCheckOutLevels(), 3);

    // A Let holds only until the next read asks the preference again.
    zyl::SetProperty(&host, QStringLiteral("OpenChildInNewWS"), true);
    EXPECT_FALSE(host.OpenChildInNewWS());
    setClientPreferences("<CHK_OPEN_CHILD_IN_NEW_WS VALUE=\"1\"/>");
    EXPECT_TRUE(host.OpenChildInNewWS());
    EXPECT_FALSE(host.FullRefresh());  // the new file has none

    // Without the preference wrapper every client option is off or empty.
    modGlobals::SetClientPrefs(nullptr);
    EXPECT_FALSE(host.ItemDocLinkWizard());
    EXPECT_FALSE(host.UseCache());
    EXPECT_EQ(host.WorkDirForGet(), "");
    EXPECT_EQ(host.SelectiveCheckOutLevels(), 0);
}

TEST_F(HostServicesTest, SharedObjectsAreMadeOnFirstUseAndTheBuilderIsReplaced) {
    clsHostServices host;
    QObject* first = host.objRequest();
    ASSERT_NE(qobject_cast<clsRequestWrapper2*>(first), nullptr);
    EXPECT_EQ(host.objRequest(), first);
    host.InitRequest();
    QObject* second = host.objRequest();
    EXPECT_NE(second, first);
    // The first builder still works for whoever kept it.
    EXPECT_TRUE(zyl::vbText(zyl::CallByName(first, QStringLiteral("buildrequest"), QVariantList{"GetTaskCount"}))
                    .contains("<Name>GetTaskCount</Name>"));

    EXPECT_EQ(host.EditedFiles(), host.EditedFiles());
    EXPECT_NE(qobject_cast<clsEditedFiles*>(host.EditedFiles()), nullptr);
    EXPECT_EQ(host.objSharedRes(), host.objSharedRes());
    EXPECT_EQ(host.ActiveWorkspace(), nullptr);
    EXPECT_EQ(zyltest::errorOf([&] { host.AddWorkspace("<ZYL_WORKSPACE_INFO/>"); }), zyl::err::ObjectVariableNotSet);

    // Dialogs takes only a workspace-dialogs wrapper.
    EXPECT_NE(qobject_cast<zylDlgsWrapper*>(host.Dialogs()), nullptr);
    QObject other;
    EXPECT_EQ(zyltest::errorOf([&] { zyl::SetProperty(&host, QStringLiteral("Dialogs"), zyl::vbObject(&other)); }),
              zyl::err::TypeMismatch);
    zylDlgsWrapper replacement;
    host.setDialogs(&replacement);
    EXPECT_EQ(host.Dialogs(), &replacement);
    replacement.setWorkspaceName("Plan");
    EXPECT_EQ(replacement.WorkspaceName(), "Plan");
    EXPECT_TRUE(replacement.ShowSave());

    // Without the dialogs component there is no Host.
    zyl::unregisterComponent(QStringLiteral("zyldlgs.clsDialogs"));
    EXPECT_EQ(zyltest::errorOf([] { clsHostServices none; }), zyl::err::CannotCreateObject);
}

TEST_F(HostServicesTest, ConnectionValuesAndTheServerAddress) {
    modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
    {
        clsHostServices host;
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(&host, QStringLiteral("usertype"))), "MANAGER");
        EXPECT_EQ(host.DBConnoonection(), "local");
        EXPECT_EQ(host.SiteId(), "1");
        EXPECT_EQ(host.PortNumber(), "");
        EXPECT_EQ(host.ServerName(), "");
        EXPECT_EQ(host.ServletRelativePath(), "");
    }
    // Another root element: the three are still found anywhere in the file.
    zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                       "<Other><ServerName>pdm.example</ServerName><X><PortNumber>8080</PortNumber></X>"
                       "<ServletRelPath>/pdm/servlet</ServletRelPath></Other>");
    clsHostServices host;
    EXPECT_EQ(host.ServerName(), "pdm.example");
    EXPECT_EQ(host.PortNumber(), "8080");
    EXPECT_EQ(host.ServletRelativePath(), "/pdm/servlet");
}

TEST_F(HostServicesTest, AuthTriesAgainUntilTheComponentAnswersOk) {
    clsHostServices host;
    // No rules file: the component's refusal is shown, Nothing returned, and shown again next time.
    EXPECT_EQ(host.Auth(), nullptr);
    EXPECT_EQ(host.Auth(), nullptr);
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).text.startsWith("Unable to read the authorization rules.")) << boxes.at(0).text.toStdString();
    EXPECT_EQ(boxes.at(0).buttons(), zyl::vb::OKOnly);

    zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "pdmauth.xml",
                       zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/pdmauth.xml")));
    QObject* auth = host.Auth();
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(host.Auth(), auth);
    EXPECT_EQ(boxes.size(), 2);
}

}  // namespace

#include "clsHostServicesTest.moc"
