// The command states of the main window over a real tool-bar control: the whole table by
// state, the rows left untouched, state 4, the authorization rows with the password mode,
// the managers that entering state 2 makes, and the check marks of SetToolsChecked.

#include "MainFrame.h"

#include "ModGeneralMain.h"
#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ICommandBars.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "Automation.h"
#include "Dispatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLoggingCategory>

namespace {

// The 39 keys and their Enabled by state (1, 2, 3, 6): '1' on, '0' off, '-' untouched, 'a'
// the authorization (allowed in these tests).
const struct {
    const char* key;
    // One character for each state, found by position and not by state number: index 0 is state 1,
    // index 3 is state 6. "0010" for ID_Close_WorkSpace therefore means on in state 3 only.
    const char* states;
} kExpectedStates[] = {
    {"ID_mnuFile", "1111"}, {"ID_New_WorkSpace", "0111"}, {"ID_New_Multi_Object_WS", "0111"},
    {"ID_New_Drp", "0111"}, {"ID_Open_WorkSpace", "0111"}, {"ID_Close_WorkSpace", "0010"},
    {"ID_Close_All_WorkSpaces", "0010"}, {"ID_Save_WorkSpace", "0010"}, {"ID_Save_WorkSpace_As", "0010"},
    {"ID_Save_All_WorkSpace", "0010"}, {"ID_Save_As_WorkSpace_Template", "0010"}, {"ID_Disconnect", "0111"},
    {"ID_Connect", "1000"}, {"ID_Change_Project", "0111"}, {"ID_Exit", "1111"}, {"ID_mnuView", "1111"},
    {"ID_Shortcut_Bar", "0000"}, {"ID_Status_Bar", "0111"}, {"ID_App_Toolbar", "0111"}, {"ID_mnuTools", "1111"},
    {"ID_Query", "0111"}, {"ID_TextSearch", "0111"}, {"ID_Change_Pwd", "0aaa"}, {"ID_Update_Contact_Info", "0aaa"},
    {"ID_TaskList", "0111"}, {"ID_Directory_Manager", "0000"}, {"ID_Preferences", "1111"}, {"ID_mnuWindow", "1111"},
    {"ID_Tile_Ver", "0010"}, {"ID_Tile_Hor", "0010"}, {"ID_Cascade", "0010"}, {"ID_mnuHelp", "1111"},
    {"ID_Help_Contents", "1111"}, {"ID_Help_On_Web", "1111"}, {"ID_Help_Technical_Support", "1111"},
    {"ID_Help_About", "1111"}, {"ID_Help", "1-1-"}, {"ID_z", "-1-1"},
};

// Drives ToggleMainState of a real MainFrame against a real tool-bar control and reads the result
// back from the tools. SetUp makes the authorization answer yes (rules loaded, user type VIEWER,
// password mode NO), so that the 'a' entries of the table count as on; a test that wants a refusal
// changes one of these. The control starts without the table's tools, so a test calls buildTools
// before it switches states.
class CommandStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylCbarsComponent();
        QDir().mkpath(m_tree.folder("ADDINS_DIR"));
        zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "pdmauth.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/pdmauth.xml")));
        QString answer;
        modGlobals::InitAuthorization(answer);
        // A fatal failure in SetUp keeps the test body from running, so no test reports wrong 'a'
        // rows merely because the rules did not load.
        ASSERT_EQ(answer, "OK");
        modGlobals::Session().userType = QStringLiteral("VIEWER");
        setPasswordMode(QStringLiteral("NO"));
        m_control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        // Only a view of the object that m_control owns; it is valid as long as m_control holds
        // the control.
        m_bars = qobject_cast<IActiveToolBars*>(m_control.get());
        ASSERT_NE(m_bars, nullptr);
        m_frame.setToolBars(m_control.get());
    }
    void TearDown() override {
        modGlobals::Session() = {};
        // The preferences path outlives the object it is set through, so it is cleared here;
        // otherwise the next user of the metadata in this process would be pointed at a file of
        // this test's tree.
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), QString());
    }

    void setPasswordMode(const QString& mode) {
        // The counter gives each call its own file: SetUp writes prefs1.xml and the first call in
        // a test body prefs2.xml, so an earlier mode is never overwritten in place.
        const QString path = m_tree.path(QStringLiteral("prefs%1.xml").arg(++m_prefFiles));
        zyltest::writeFile(path, QString("<SERVER_PREFERENCES VERSION=\"1\"><Record CLASS_ID=\"*\" "
                                         "PREF_NAME=\"ADMIN_PASSWORD_MODE\" PREF_VALUE=\"" + mode +
                                         "\"/><Record CLASS_ID=\"*\" PREF_NAME=\"MODIFICATIONS\" PREF_VALUE=\"YES\"/>"
                                         "</SERVER_PREFERENCES>")
                                     .toUtf8());
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        // Set through a short-lived object, which works because the path is kept beyond that
        // object; the frame sees the new mode at its next state change.
        zyl::SetProperty(meta.get(), QStringLiteral("PreferencesFullPath"), path);
    }

    // Every key of the table as a tool of the control (but `except`), plus one recent file.
    void buildTools(const QString& except = QString()) {
        IActiveTools* tools = m_bars->allTools();
        for (const auto& row : kExpectedStates)
            if (QString::fromLatin1(row.key) != except) tools->addTool(QString::fromLatin1(row.key));
        tools->addTool(QStringLiteral("ID_ShowModification"));
        tools->addTool(QStringLiteral("Recent1"))->setGroupName(QStringLiteral("RecentFilesGroup"));
    }
    void setAll(bool enabled) {
        IActiveTools* tools = m_bars->allTools();
        // The collection counts from 1, so the loop includes Count() itself.
        for (int i = 1; i <= tools->Count(); ++i) tools->tool(i)->setEnabled(enabled);
    }
    bool enabled(const char* key) { return m_bars->allTools()->tool(QString::fromLatin1(key))->Enabled(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    std::shared_ptr<QObject> m_control;
    IActiveToolBars* m_bars = nullptr;
    // Declared after m_control, so it is destroyed first and the control it was given still exists
    // while the frame goes away.
    MainFrame m_frame;
    int m_prefFiles = 0;
};

TEST_F(CommandStatesTest, EachStateAppliesItsColumnAndLeavesTheDashesAlone) {
    buildTools();
    const int states[] = {1, 2, 3, 6};
    for (int column = 0; column < 4; ++column) {
        // Both starting values are needed: with one alone, a row that is wrongly left untouched
        // could match by chance. ID_Help in state 2 ('-') must stay off after off and on after on,
        // while ID_Query ('1') must end on both times.
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << states[column] << ", tools " << (before ? "on" : "off") << " before");
            setAll(before);
            m_frame.ToggleMainState(states[column]);
            for (const auto& row : kExpectedStates) {
                const char expected = row.states[column];
                // Both '1' and 'a' count as on here, since SetUp lets the authorization allow its
                // commands.
                const bool want = expected == '-' ? before : expected != '0';
                EXPECT_EQ(enabled(row.key), want) << row.key;
            }
        }
    }
}

TEST_F(CommandStatesTest, StateFourFollowsTheOpenWorkspacesAndOtherValuesChangeNothing) {
    buildTools();
    // No workspace manager: the count cannot be read, state 6.
    setAll(true);
    m_frame.ToggleMainState(4);
    // This row tells the two outcomes apart: "0010" is on in state 3 and off in state 6, so off
    // shows that state 4 fell back to 6. ID_New_WorkSpace is on in both and only rules out state
    // 1.
    EXPECT_FALSE(enabled("ID_Close_WorkSpace"));
    EXPECT_TRUE(enabled("ID_New_WorkSpace"));
    // Three numbers without a column and one text that is no number; none may raise an error or
    // switch a tool off.
    for (const QVariant& value : {QVariant(0), QVariant(5), QVariant(7), QVariant("x")}) {
        SCOPED_TRACE(value.toString().toStdString());
        setAll(true);
        m_frame.ToggleMainState(value);
        for (const auto& row : kExpectedStates) EXPECT_TRUE(enabled(row.key)) << row.key;
    }
    // State 1 hides the recent files.
    m_frame.ToggleMainState(1);
    // Recent1 is found by its group RecentFilesGroup, not by a key of the table, and it is hidden
    // rather than disabled.
    EXPECT_FALSE(m_bars->allTools()->tool("Recent1")->Visible());
}

TEST_F(CommandStatesTest, ThePasswordModeYesInAnyCaseDisablesChangePassword) {
    buildTools();
    const struct {
        const char* mode;
        bool changePassword;
    } cases[] = {{"yes", false}, {"Yes", false}, {"YES", false}, {"NO", true}, {"", true}, {"maybe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        setPasswordMode(QString::fromLatin1(c.mode));
        // State 1 is left out because its column switches the command off whatever the mode is.
        for (int state : {2, 3, 6}) {
            // Starts from the opposite of the expected value, so the command has to be changed
            // actively: for "yes" all tools begin on and ID_Change_Pwd must go off, for "NO" they
            // begin off and it must come on.
            setAll(!c.changePassword);
            m_frame.ToggleMainState(state);
            EXPECT_EQ(enabled("ID_Change_Pwd"), c.changePassword) << state;
            EXPECT_TRUE(enabled("ID_Update_Contact_Info")) << state;
        }
    }
    // A user type the rules do not allow.
    setPasswordMode(QStringLiteral("NO"));
    // The mode is back to NO, so the refusal can come only from the user type; unlike the mode, it
    // takes away both authorization commands.
    modGlobals::Session().userType = QStringLiteral("NOBODY");
    setAll(true);
    m_frame.ToggleMainState(3);
    EXPECT_FALSE(enabled("ID_Change_Pwd"));
    EXPECT_FALSE(enabled("ID_Update_Contact_Info"));
}

TEST_F(CommandStatesTest, AnAuthorizationThatFailsDisablesItsCommands) {
    buildTools();
    // An authorization component that answers no member: every question fails.
    zyl::registerComponent(QStringLiteral("zylauth.Authorization"), [] { return std::make_shared<QObject>(); });
    QString answer;
    // The new registration acts only on objects created afterwards, so the authorization has to be
    // started again to pick up the stub.
    modGlobals::InitAuthorization(answer);
    setAll(true);
    m_frame.ToggleMainState(6);
    EXPECT_FALSE(enabled("ID_Change_Pwd"));
    EXPECT_FALSE(enabled("ID_Update_Contact_Info"));
    EXPECT_TRUE(enabled("ID_Disconnect"));
    // The registration and the started authorization are process-wide, so both are put back for
    // whatever runs next.
    registerZylAuthComponent();
    modGlobals::InitAuthorization(answer);
}

// A tool the command-bar file lacks is skipped without a warning (the file decides which
// commands it holds); the skip is a debug line.
TEST_F(CommandStatesTest, AMissingToolLeavesEveryOtherRowAppliedWithoutAWarning) {
    buildTools(QStringLiteral("ID_z"));
    // ID_z is "-1-1", so states 2 and 6 are the ones that try to set it; in 1 and 3 its absence
    // would not be noticed.
    for (int state : {2, 6}) {
        setAll(false);
        // A new capture for each state, so the count of one below means one line for each state
        // change.
        zyltest::LogCapture log;
        // The line about the missing tool has debug level, so the category is switched on just for
        // this call.
        QLoggingCategory::setFilterRules(QStringLiteral("zyl.core.debug=true"));
        m_frame.ToggleMainState(state);
        QLoggingCategory::setFilterRules(QString());
        for (const auto& row : kExpectedStates) {
            // State 2 is column 1 and state 6 is column 3. The '-' rows are passed over because
            // this test is about the rows that are applied.
            if (QString::fromLatin1(row.key) == "ID_z" || row.states[state == 2 ? 1 : 3] == '-') continue;
            EXPECT_EQ(enabled(row.key), row.states[state == 2 ? 1 : 3] != '0') << row.key << " in state " << state;
        }
        EXPECT_TRUE(log.linesWith(QStringLiteral("skipped")).isEmpty()) << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.linesWith(QStringLiteral("no tool ID_z in the command bars")).size(), 1) << log.lines().join('\n').toStdString();
    }
}

TEST_F(CommandStatesTest, EnteringStateTwoMakesANewAddinManagerAndKeepsTheWorkspaceManager) {
    buildTools();
    m_frame.ToggleMainState(2);
    QObject* workspaces = modGlobals::WorkspacesMgr();
    clsAddinManager* first = m_frame.addinManager();
    ASSERT_TRUE(workspaces && first);
    // Becomes null when the manager is destroyed, which shows that the old one is deleted and not
    // just replaced; the plain pointer is only compared after that.
    const QPointer<clsAddinManager> firstGuard(first);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(workspaces, "AddinManager")), first);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(workspaces, "MainFrame")), &m_frame);
    EXPECT_TRUE(m_bars->allTools()->tool("ID_ShowModification")->Visible());
    m_frame.ToggleMainState(2);
    EXPECT_EQ(modGlobals::WorkspacesMgr(), workspaces);
    EXPECT_NE(m_frame.addinManager(), first);
    EXPECT_TRUE(firstGuard.isNull());
    EXPECT_EQ(modGlobals::AddinManager(), m_frame.addinManager());
    // The frame, modGlobals and the kept workspace manager each refer to the add-in manager, and
    // all three must move to the new one, or the workspace manager would be left with the
    // destroyed object.
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(workspaces, "AddinManager")), m_frame.addinManager());
}

// Only tools directly inside a menu of the first bar are reached. ID_OnTheBar lies on the bar
// itself, ID_Deep one menu too deep and ID_Other on the second bar, so those three keep their
// state.
TEST_F(CommandStatesTest, SetToolsCheckedSetsTheMenuEntriesOfTheFirstBarOnly) {
    IActiveTools* tools = m_bars->allTools();
    IActiveTools* menuBar = m_bars->addToolBar(QStringLiteral("MainMenu"), true)->barTools();
    IActiveTools* standard = m_bars->addToolBar(QStringLiteral("Standard"), false)->barTools();
    for (const char* menu : {"ID_mnuView", "ID_mnuWindow"}) menuBar->addTool(QString::fromLatin1(menu), cbars::TypeMenu);
    menuBar->addTool(QStringLiteral("ID_OnTheBar"), cbars::TypeStateButton);
    // A tool added to a bar can also be found by its key in the control's whole collection, which
    // is how the menus are reached here.
    IActiveTools* view = tools->tool(QStringLiteral("ID_mnuView"))->menuTools();
    IActiveTools* window = tools->tool(QStringLiteral("ID_mnuWindow"))->menuTools();
    view->addTool(QStringLiteral("ID_Status_Bar"), cbars::TypeStateButton);
    window->addTool(QStringLiteral("ID_Win"), cbars::TypeStateButton);
    // The same key in a second menu: the search must not stop at the first hit, so both entries
    // are checked for 3 below.
    window->addTool(QStringLiteral("ID_Status_Bar"));
    view->addTool(QStringLiteral("ID_Deeper"), cbars::TypeMenu);
    tools->tool(QStringLiteral("ID_Deeper"))->menuTools()->addTool(QStringLiteral("ID_Deep"), cbars::TypeStateButton);
    standard->addTool(QStringLiteral("ID_Other"), cbars::TypeStateButton);
    // All begin at 1, so a 1 after a call with 3 means that the tool was not touched.
    for (const char* key : {"ID_Status_Bar", "ID_Win", "ID_OnTheBar", "ID_Deep", "ID_Other"}) tools->tool(key)->setState(1);

    qint16 checked = 3;
    ModGeneral::SetToolsChecked(m_control.get(), QStringLiteral("ID_Status_Bar"), checked);
    EXPECT_EQ(tools->tool("ID_Status_Bar")->State(), 3);
    EXPECT_EQ(view->tool(QStringLiteral("ID_Status_Bar"))->State(), 3);
    EXPECT_EQ(window->tool(QStringLiteral("ID_Status_Bar"))->State(), 3);
    ModGeneral::SetToolsChecked(m_control.get(), QStringLiteral("ID_Win"), checked);
    EXPECT_EQ(tools->tool("ID_Win")->State(), 3);
    for (const char* key : {"ID_OnTheBar", "ID_Deep", "ID_Other"}) {
        ModGeneral::SetToolsChecked(m_control.get(), QString::fromLatin1(key), checked);
        EXPECT_EQ(tools->tool(key)->State(), 1) << key;
    }
    // Keys are compared with their case.
    qint16 unchecked = 1;
    // Brought back to 1 first; otherwise the 3 from above would hide whether the lower-case key
    // had matched.
    ModGeneral::SetToolsChecked(m_control.get(), QStringLiteral("ID_Win"), unchecked);
    EXPECT_EQ(tools->tool("ID_Win")->State(), 1);
    ModGeneral::SetToolsChecked(m_control.get(), QStringLiteral("id_win"), checked);
    EXPECT_EQ(tools->tool("ID_Win")->State(), 1);
}

}  // namespace
