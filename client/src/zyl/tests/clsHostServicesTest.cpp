// The main program's Host: its members by name, the server options of the metadata
// component's preference list, the client options of "zylpref.xml", the shared objects, the
// server address and the authorization start.

#include "clsHostServices.h"

#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "clsEditedFiles.h"
#include "clsRequestWrapper2.h"
#include "modGlobals.h"
#include "zylDlgsWrapper.h"

#include "clsPrefWrapper.h"
#include "zylauth.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "IRequest.h"
#include "IObjectDefinitions.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "remote/RemoteBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QProcess>
#include <QRegularExpression>
#include <QMetaProperty>

namespace {

// A metadata component whose preference list is no array.
class HostTestNoPreferences : public QObject {
    Q_OBJECT
public:
    // Called by name, so it must stay invokable; the Empty it answers stands in the place of the
    // array.
    Q_INVOKABLE QVariant getPreferencesAsArray() { return QVariant(); }
};

// Runs the Host over the real components. A test puts server options into a preference file for
// the metadata component, or client options into "zylpref.xml", and then makes a Host. The two
// kinds behave differently: server options are taken over when the Host is made and again by
// GetPreferences, while client options are asked of the shared preference wrapper at each read.
// Session values, the add-in manager and the main window are process-wide, so they have to be set
// back after use.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        // Comes after the registrations, because it creates the metadata component. It gives each
        // test an empty preference list to start from.
        setServerPreferences({});
    }
    // The dialogs component is registered again because one test removes it. The preference path
    // set through one metadata object also holds for objects created later, so it is cleared for
    // the tests that follow.
    void TearDown() override {
        registerZylDlgsComponent();
        modGlobals::SetClientPrefs(nullptr);
        modGlobals::Session() = {};
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), QString());
    }

    // The server preference list that the metadata component hands out from now on.
    void setServerPreferences(const QList<QPair<QString, QString>>& preferences) {
        // Names and values go into the attributes without escaping, so they must not contain
        // quotes, & or <.
        QString records;
        for (const auto& [name, value] : preferences)
            records += "<Record CLASS_ID=\"*\" PREF_NAME=\"" + name + "\" PREF_VALUE=\"" + value + "\"/>";
        // Each call writes a new file: SetUp takes prefs1.xml, so the first list a test sets is
        // prefs2.xml.
        const QString path = m_tree.path(QStringLiteral("prefs%1.xml").arg(++m_prefFiles));
        zyltest::writeFile(path, QString("<SERVER_PREFERENCES VERSION=\"1\">" + records + "</SERVER_PREFERENCES>").toUtf8());
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), path);
    }

    // The program's client-preference wrapper over a "zylpref.xml" with these controls.
    void setClientPreferences(const QString& controls) {
        // The file name is appended directly, so the folder path has to end with its separator.
        // ProgramTree does not create this folder, hence the mkpath.
        const QString path = m_tree.folder("SETTINGS_DIR") + "zylpref.xml";
        QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
        // Only the controls vary. The cache switch and the CHILD_EXIST default are fixed here and
        // are present for each test that calls this.
        zyltest::writeFile(path, QString("<ZYL><PREFERENCES><USE_CACHE>1</USE_CACHE><SECTIONS><SECTION2>" + controls +
                                     "</SECTION2></SECTIONS></PREFERENCES><ZYLSP><DEFAULTS><CHILD_EXIST>01</CHILD_EXIST>"
                                     "</DEFAULTS></ZYLSP></ZYL>")
                                        .toUtf8());
        auto prefs = std::make_shared<clsPrefWrapper>();
        // A failed ASSERT leaves only this helper, not the calling test; the program then keeps
        // the preferences it had.
        ASSERT_TRUE(prefs->LoadPref(path));
        modGlobals::SetClientPrefs(prefs);
    }

    // Reads the option by name, as a late-bound caller does, and not through the C++ getter.
    static bool option(clsHostServices& host, const char* name) {
        return zyl::CBool(zyl::GetProperty(&host, QString::fromLatin1(name)));
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    int m_prefFiles = 0;
};

TEST_F(HostServicesTest, TheMembersAreReachableByNameInTheInterfacesOrder) {
    // The spellings are the interface, odd ones such as "DBConnoonection" or "MandatoryCommenct"
    // included; correcting one in the class breaks its callers by name and this test. Properties
    // must be declared in the order of this list, while methods may stand anywhere.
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
    // Starts below any valid index, so the first property passes. Methods leave it unchanged and
    // do not disturb the comparison.
    int lastProperty = -1;
    for (const char* member : members) {
        const int property = meta.indexOfProperty(member);
        bool method = false;
        // Compares bare names, since a lookup by indexOfMethod would need the full signature.
        // Starting at the offset leaves out the methods inherited from QObject.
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
    // The name is given in lower case and still finds HardCopy: member names are matched without
    // regard to case.
    zyl::SetProperty(&host, QStringLiteral("hardcopy"), true);
    EXPECT_TRUE(option(host, "HardCopy"));
    EXPECT_EQ(zyltest::errorOf([&] { zyl::SetProperty(&host, QStringLiteral("RefDesignation"), true); }),
              zyl::err::MemberNotSupported);
}

TEST_F(HostServicesTest, ServerOptionsAreOnOnlyForYesInAnyCase) {
    // The value counts in any case but is not trimmed: "yes" turns TPProject on, while " Yes" and
    // "Y" leave their options off. The preference name is compared exactly, so "undo_check_out"
    // does not reach UndoCheckOut.
    setServerPreferences({{"HARD_COPY", "YES"},
                          {"TP_PROJECT", "yes"},
                          {"DISPLAY_CUSTOMERS", " Yes"},
                          {"CHECK_OUT_MAJOR", "Y"},
                          {"undo_check_out", "YES"},
                          {"WF_MANDATORY_COMMENTS", "Yes"},
                          {"TextSearch-PortNo", " 8085 "},
                          {"CONNECTIVITY", "sap"}});
    clsHostServices host;
    // The call answers Empty; its result is found in the options of the Host.
    EXPECT_TRUE(zyl::IsEmpty(host.GetPreferences()));
    const struct {
        const char* member;
        bool on;
    } cases[] = {{"HardCopy", true},      {"TPProject", true},          {"DisplCustomers", false},
                 {"MajorMinor", false},   {"UndoCheckOut", false},      {"MandatoryCommenct", true},
                 {"RefDesignation", false}, {"deAddinsInstalled", false}};
    for (const auto& c : cases) EXPECT_EQ(option(host, c.member), c.on) << c.member;
    // Text options keep the value as stored, blanks included.
    EXPECT_EQ(host.TextSearchPortNo(), " 8085 ");
    EXPECT_EQ(host.ERPConnectivity(), "sap");

    // A name absent from a later list keeps what the option holds, a Let value included.
    host.setDisplCustomers(true);
    // The new list names only TP_PROJECT. That option goes off through its "no", HardCopy keeps
    // the YES of the first list, and DisplCustomers keeps the value just set.
    setServerPreferences({{"TP_PROJECT", "no"}});
    host.GetPreferences();
    EXPECT_TRUE(host.DisplCustomers());
    EXPECT_TRUE(host.HardCopy());
    EXPECT_FALSE(host.TPProject());
}

TEST_F(HostServicesTest, APreferenceListThatIsNoArrayChangesNothing) {
    setServerPreferences({{"HARD_COPY", "YES"}, {"CONNECTIVITY", "sap"}});
    // Must be made while the real component is still registered: it takes over the two preferences
    // here, and these are the values that have to survive the call below.
    clsHostServices host;
    zyl::registerComponent(QStringLiteral("zylmetadata2.IMetaData"),
                           [] { return std::make_shared<HostTestNoPreferences>(); });
    EXPECT_TRUE(zyl::IsEmpty(host.GetPreferences()));
    EXPECT_TRUE(host.HardCopy());
    EXPECT_EQ(host.ERPConnectivity(), "sap");
    // Needed before TearDown, which creates a metadata component and sets its path; the substitute
    // has no such property.
    registerZylMetadata2Component();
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
        // A new Host for each case, because an option missing from a list keeps its former value:
        // a Host reused from the second case would still hold the designation when the third,
        // which lacks it, is checked.
        clsHostServices host;
        EXPECT_EQ(host.Grouping(), c.grouping);
    }
}

TEST_F(HostServicesTest, ClientOptionsAreAskedOfThePreferencesOnEveryRead) {
    // Switches and numbers are read from VALUE, texts such as the work folder and the time unit
    // from CAPTION.
    setClientPreferences("<CHK_FULL_REFRESH VALUE=\"01\"/><CHK_SAVE_LAYOUT VALUE=\"1\"/><CHK_UNLOAD_TAB_CONTROLS "
                         "VALUE=\"\"/><CHK_GROUPGING VALUE=\"true\"/><CHK_OPEN_CHILD_IN_NEW_WS VALUE=\"01\"/>"
                         "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/><TXT_WORK_DIR_EDIT CAPTION=\"/home/anna/edit\"/>"
                         "<UPDOWN_CHECK_OUT_LEVELS VALUE=\"3\"/><CMB_PROP_PANE_TIME_UNIT_REF CAPTION=\"Mitute(s)\"/>");
    clsHostServices host;
    EXPECT_TRUE(host.FullRefresh());         // "01" is the number 1
    EXPECT_TRUE(host.SaveLayout());
    EXPECT_FALSE(host.UnloadTabControls());  // empty reads as off
    EXPECT_FALSE(host.PromptForStuctureParams());  // absent
    // "true" is not a number, and the option raises instead of reading as off, unlike the empty
    // value above.
    EXPECT_EQ(zyltest::errorOf([&] { host.GroupingFields(); }), zyl::err::TypeMismatch);
    EXPECT_FALSE(host.OpenChildInNewWS());   // only the text "1"
    EXPECT_TRUE(host.ItemDocLinkWizard());
    // The controls passed in have nothing for these two; they come from the fixed part that
    // setClientPreferences writes.
    EXPECT_TRUE(host.RequestChild());
    EXPECT_TRUE(host.UseCache());
    EXPECT_EQ(host.WorkDirForEdit(), "/home/anna/edit");
    // The caption is handed on letter for letter, with the spelling it has in the file.
    EXPECT_EQ(host.RefreshIntervalUnit(), "Mitute(s)");
    EXPECT_EQ(host.SelectiveCheckOutLevels(), 3);

    // A Let holds only until the next read asks the preference again.
    zyl::SetProperty(&host, QStringLiteral("OpenChildInNewWS"), true);
    EXPECT_FALSE(host.OpenChildInNewWS());
    // This also puts a new wrapper in the place of the old one. The Host made before sees it at
    // once, so it must look the wrapper up at each read and not keep the first one.
    setClientPreferences("<CHK_OPEN_CHILD_IN_NEW_WS VALUE=\"1\"/>");
    EXPECT_TRUE(host.OpenChildInNewWS());
    EXPECT_FALSE(host.FullRefresh());  // the new file has none

    // Without "zylpref.xml", or without the preference wrapper, every client option is off or empty.
    auto empty = std::make_shared<clsPrefWrapper>();
    // There is no such file. The result is ignored on purpose of the case: the wrapper stays in
    // use with nothing loaded.
    empty->LoadPref(m_tree.folder("SETTINGS_DIR") + "none.xml");
    modGlobals::SetClientPrefs(empty);
    EXPECT_FALSE(host.FullRefresh());
    EXPECT_FALSE(host.OpenChildInNewWS());
    EXPECT_EQ(host.DefaultViewType(), "");
    modGlobals::SetClientPrefs(nullptr);
    EXPECT_FALSE(host.ItemDocLinkWizard());
    EXPECT_FALSE(host.UseCache());
    EXPECT_EQ(host.WorkDirForGet(), "");
    // A numeric option answers 0 where a text option answers empty text.
    EXPECT_EQ(host.SelectiveCheckOutLevels(), 0);
}

TEST_F(HostServicesTest, SharedObjectsAreMadeOnFirstUseAndTheBuilderIsReplaced) {
    clsHostServices host;
    QObject* first = host.objRequest();
    ASSERT_NE(qobject_cast<clsRequestWrapper2*>(first), nullptr);
    EXPECT_EQ(host.objRequest(), first);
    // Only replaces the builder the Host hands out next; the pointer taken before is still used
    // below, so the old builder must stay alive.
    host.InitRequest();
    QObject* second = host.objRequest();
    // Different addresses prove a new object only because the first one still exists; the address
    // of a deleted one could be given out again.
    EXPECT_NE(second, first);
    // The first builder still works for whoever kept it.
    EXPECT_TRUE(zyl::vbText(zyl::CallByName(first, QStringLiteral("buildrequest"), QVariantList{"GetTaskCount"}))
                    .contains("<Name>GetTaskCount</Name>"));
    // Callers obtain the builder and the object definitions as their interfaces.
    EXPECT_TRUE(zyl::objectAs<IclsRequest>(second)->buildrequest("GetTaskCount").contains("<Name>GetTaskCount</Name>"));
    // objectAsOrNull answers null for an object of another kind, so the check shows that the
    // interface is there.
    EXPECT_NE(zyl::objectAsOrNull<IObjectDefinitions>(host.objOBJ_def()), nullptr);

    // Two reads must give the same object, since callers share its state.
    EXPECT_EQ(host.EditedFiles(), host.EditedFiles());
    EXPECT_NE(qobject_cast<clsEditedFiles*>(host.EditedFiles()), nullptr);
    EXPECT_EQ(host.objSharedRes(), host.objSharedRes());
    // With no workspace manager set, reading the active workspace gives null, whereas adding a
    // workspace raises.
    EXPECT_EQ(host.ActiveWorkspace(), nullptr);
    EXPECT_EQ(zyltest::errorOf([&] { host.AddWorkspace("<ZYL_WORKSPACE_INFO/>"); }), zyl::err::ObjectVariableNotSet);

    // Dialogs takes only a workspace-dialogs wrapper.
    EXPECT_NE(qobject_cast<zylDlgsWrapper*>(host.Dialogs()), nullptr);
    QObject other;
    // Written by name, the value arrives as a plain object, so its kind can be checked only at run
    // time; the setter below already takes a typed pointer.
    EXPECT_EQ(zyltest::errorOf([&] { zyl::SetProperty(&host, QStringLiteral("Dialogs"), zyl::vbObject(&other)); }),
              zyl::err::TypeMismatch);
    zylDlgsWrapper replacement;
    host.setDialogs(&replacement);
    EXPECT_EQ(host.Dialogs(), &replacement);
    replacement.setWorkspaceName("Plan");
    EXPECT_EQ(replacement.WorkspaceName(), "Plan");
    // Set up first, because ShowSave does not return until the dialog is closed; the click on OK
    // makes it answer True.
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(replacement.ShowSave());
    EXPECT_EQ(replacement.xmlResult(),
              "<ZYL_DIALOG><WORKSPACE_NAME>Plan</WORKSPACE_NAME><ALL_PROJECTS>0</ALL_PROJECTS></ZYL_DIALOG>");

    // Without the dialogs component there is no Host.
    zyl::unregisterComponent(QStringLiteral("zyldlgs.clsDialogs"));
    // The constructor itself creates the dialogs component, so making the Host fails, not a later
    // read of Dialogs. TearDown registers the component again.
    EXPECT_EQ(zyltest::errorOf([] { clsHostServices none; }), zyl::err::CannotCreateObject);
}

TEST_F(HostServicesTest, TheDialogsWrapperForwardsEveryMemberToTheComponent) {
    zylDlgsWrapper dialogs;
    zyl::SetProperty(&dialogs, QStringLiteral("WorkspaceType"), "ITEM_STRUCTURE");
    zyl::SetProperty(&dialogs, QStringLiteral("isqueryopen"), true);
    EXPECT_EQ(dialogs.WorkspaceType(), "ITEM_STRUCTURE");
    EXPECT_TRUE(dialogs.IsQueryOpen());
    // Nothing is checked after these calls; the test fails if one of them raises. HideAnimation is
    // called both after a stop and after a continue.
    dialogs.StartAnimation("a.avi", "Searching", "Items...");
    dialogs.SetAnimationDesc("Documents...");
    dialogs.StopAnimation();
    dialogs.HideAnimation();
    dialogs.ContinueAnimation();
    dialogs.HideAnimation();
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(dialogs.ShowSaveAsTemplate());
    // A cancelled dialog leaves the result empty, so callers can tell it from a saved one by
    // either value.
    EXPECT_EQ(dialogs.xmlResult(), "");
    // The handler is set up anew for each dialog; the one above served only the previous call.
    zyltest::whenModalShown([](QDialog*) {});  // closed unanswered: False
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(&dialogs, QStringLiteral("ShowOpen"))));
}

TEST_F(HostServicesTest, TheProgramIsReachedThroughItsProgramWideReferences) {
    // At this point neither add-in manager nor main window is set, and each of the three calls
    // below has to raise instead of doing nothing.
    clsHostServices host;
    // Absent: the Part's failure for a missing object.
    EXPECT_EQ(zyltest::errorOf([&] { host.DefaultTemplate("ITEM_STRUCTURE"); }), zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(zyltest::errorOf([&] { host.ChangeProject("P200"); }), zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(zyltest::errorOf([&] { host.setenableZYL(false); }), zyl::err::ObjectVariableNotSet);

    // The add-in manager: an add-in of the type with its TEMPLATE, no preferred template stored.
    QDir().mkpath(m_tree.folder("ADDINS_DIR"));
    zyltest::writeFile(m_tree.folder("ADDINS_DIR") + "eo.xml",
                       "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>EO_STRUCTURE</CLASS><TEMPLATE>eo.zyleost</TEMPLATE>"
                       "</ZYLADDIN>");
    clsAddinManager addins;
    addins.Load();
    modGlobals::SetAddinManager(&addins);
    // The class name selects the add-in file, whose TEMPLATE is the answer as long as the user has
    // stored no preferred one.
    EXPECT_EQ(zyl::vbText(zyl::CallByName(&host, QStringLiteral("DefaultTemplate"), {"EO_STRUCTURE"})), "eo.zyleost");
    // The manager lives on the stack of this test, so the program-wide pointer must be cleared
    // before it goes.
    modGlobals::SetAddinManager(nullptr);

    // The main window's busy switch.
    QWidget window;
    modGlobals::SetMainWindow(&window);
    // One switch moves two things together: off disables the window and sets the mouse pointer to
    // 11, on enables it and sets the pointer back to 0.
    zyl::SetProperty(&host, QStringLiteral("enableZYL"), false);
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(zyl::mousePointer(), 11);
    host.setenableZYL(true);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(zyl::mousePointer(), 0);
    // Cleared for the same reason as the add-in manager: the window is a local of this test.
    modGlobals::SetMainWindow(nullptr);
}

TEST_F(HostServicesTest, ConnectionValuesAndTheServerAddress) {
    // The values are given by position: the second is read back as UserType, the fifth as
    // DBConnoonection and the sixth as SiteId.
    modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
    {
        // This Host lives only in its block and covers the state before ClientConfig.xml exists,
        // where the three address values are empty and nothing is raised.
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
    // Made after the file was written. The port is nested one level deeper than the other two and
    // must still be found.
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
    // A reference to the live list; the size is checked again at the end of the test.
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).text.startsWith("Unable to read the authorization rules.")) << boxes.at(0).text.toStdString();
    EXPECT_EQ(boxes.at(0).buttons(), zyl::vb::OKOnly);

    zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "pdmauth.xml",
                       zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/pdmauth.xml")));
    // The same Host now succeeds, without being made again, because the rules file is in place.
    QObject* auth = host.Auth();
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(host.Auth(), auth);
    // Still the two boxes of the refusals: neither the successful start nor the repeated read adds
    // one.
    EXPECT_EQ(boxes.size(), 2);
}

// The task list reaches the Host from its own process: a second program on the test's bus
// reads a connection value, a resource text and builds a request through the Host it is served.
TEST_F(HostServicesTest, ASecondProgramCallsThePublishedHost) {
    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    // Skips before anything is served or registered, so there is nothing to undo.
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    modGlobals::Session().userType = "MANAGER";
    zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "zylres.xml",
                       zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
    clsHostServices host;
    // The resource text the peer asks for comes from this file, so it has to be loaded before the
    // peer starts.
    zyl::CallByName(host.objSharedRes(), QStringLiteral("LoadResFile"),
                    QVariantList{m_tree.folder("DOWNLOAD_DIR") + "zylres.xml"});
    // The process id keeps the names apart when several test programs run on one bus.
    const QString busName = QStringLiteral("zyltest.host%1").arg(QCoreApplication::applicationPid());
    // The test owns the Host; the bus only refers to it.
    bus.serveClass(QStringLiteral("zyltest.Host"), [&host] { return std::shared_ptr<QObject>(&host, [](QObject*) {}); });
    // The class is served before the name is registered, so a peer that finds the name also finds
    // the Host.
    ASSERT_TRUE(bus.registerName(busName));

    QProcess peer;
    peer.start(QCoreApplication::applicationDirPath() + "/zyl_host_peer", {busName});
    ASSERT_TRUE(peer.waitForStarted());
    // The calls of the peer are served by this program's event loop.
    QElapsedTimer clock;
    clock.start();
    // Waiting for the peer in one blocking call would stall both sides, since the peer waits for
    // answers that only this thread gives. Each round handles events for up to 50 ms and then
    // gives the process 10 ms to report its end; after 60000 ms, one minute, the loop gives up.
    while (peer.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        peer.waitForFinished(10);
    }
    // Withdrawn before the checks, so that a failed ASSERT below cannot leave the bus referring to
    // a Host that went with this test.
    bus.stopServingClass(QStringLiteral("zyltest.Host"));
    bus.unregisterName(busName);
    const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The peer prints one result on each line and "done" among them; without it the output is
    // incomplete, and the message shows what did arrive.
    ASSERT_TRUE(lines.contains("done")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("UserType=MANAGER")) << lines.join(" | ").toStdString();
    // The text arrives as the resource file has it, with the & of the keyboard shortcut.
    EXPECT_TRUE(lines.contains("LBL_YES=&Yes")) << lines.join(" | ").toStdString();
    // value(0) gives empty text when no line matches, so the checks below fail with a message
    // instead of reaching beyond the list.
    const QString request = lines.filter(QRegularExpression("^request=")).value(0);
    EXPECT_TRUE(request.contains("<Name>GetTaskCount</Name>")) << request.toStdString();
    EXPECT_TRUE(request.contains("<OBJECTS><IN_OBJECT ID=\"EO\"/></OBJECTS>")) << request.toStdString();
}

}  // namespace

#include "clsHostServicesTest.moc"
