// The main window's status bar and the commands around it: the panels built from
// "zylStatusBar.xml" and filled from the connection details, the task count against a
// recording loopback server and its timer, the status-bar and application-bar toggles, the
// window list, the add-in tools, the web site, the properties' let-rules, the general routines;
// and the whole start-up with the status bar against the loopback PDM server.

#include "FrmMain.h"
#include "IMainProgram.h"
#include "ExpectedCriticalError.h"
#include "MainFrame.h"
#include "ModGeneralMain.h"
#include "StatusBar.h"
#include "StatusBarPanel.h"
#include "TestSplash.h"
#include "WorkspaceTestControl.h"
#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "clsAddinMenuItem.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "ICommandBars.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "clsSharedRes.h"
#include "clsTimer.h"
#include "modCache.h"
#include "clsStoreWrapper.h"
#include "clsXmlWrapper.h"
#include "AppBar.h"
#include "AppBarGroup.h"
#include "zylappbar.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylcomm2.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylhttp.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"
#include "zylviewtype.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteCodec.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QString kStatusDataDir = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/");

// One panel element of a status-bar file; `skip` leaves one of the eleven elements out.
QByteArray statusPanel(const char* key, const char* visible = "True", const char* width = "1800", const char* skip = "") {
    const QList<QPair<QByteArray, QByteArray>> fields = {
        {"INDEX", "1"},     {"KEY", key},         {"TEXT", "?"},        {"TOOLTIP", "tip"},
        {"ALIGN", "0"},     {"STYLE", "0"},       {"BEVEL", "1"},       {"AUTOSIZE", "0"},
        {"ENABLED", "True"}, {"VISIBLE", visible}, {"WIDTH", width}};
    QByteArray xml = "<PANEL>";
    for (const auto& [name, value] : fields)
        if (name != skip) xml += "<" + name + ">" + value + "</" + name + ">";
    return xml + "</PANEL>";
}

QByteArray statusFile(const QByteArray& panels, const char* projectContent = "0", const char* userVisible = "True") {
    return "<STATUSBAR><CLIENT>" + panels + "</CLIENT><PREFERENCES PROJECT_VISIBLE=\"True\" USER_VISIBLE=\"" +
           QByteArray(userVisible) + "\" SERVER_VISIBLE=\"True\" CONNECTION_VISIBLE=\"True\" PROJECT_CONTENT=\"" +
           QByteArray(projectContent) + "\"/></STATUSBAR>";
}

QVariant statusDetails(const QList<QPair<QString, QString>>& pairs) {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(pairs.size()) - 1);
    for (int j = 0; j < pairs.size(); ++j) {
        array.set(0, j, pairs.at(j).first);
        array.set(1, j, pairs.at(j).second);
    }
    return QVariant::fromValue(array);
}

QByteArray taskListSettings(const char* interval) {
    return "<TASK_LIST><PREFERENCE><REFRESH_LIST_EVERY Interval=\"" + QByteArray(interval) +
           "\" TimeUnit=\"0\"/></PREFERENCE></TASK_LIST>";
}

// The fixture: a per-user tree with the shipped resources and command bars, a main window
// handed to a controller, and a status-bar file the test writes.
class StatusAndBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylAppBarComponent();
        registerZylResComponent();
        registerZylCbarsComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylStoreComponent();
        registerZylConn2Component();
        registerZylComm2Component();
        registerZylHttpComponent();
        QDir().mkpath(m_tree.folder("SETTINGS_DIR"));
        QDir().mkpath(m_tree.folder("ADDINS_DIR"));
        QDir().mkpath(m_tree.folder("CACHE_DIR"));
        const QString download = m_tree.folder("DOWNLOAD_DIR");
        zyltest::writeFile(download + "zylres.xml", zyltest::readFile(kStatusDataDir + "download/zylres.xml"));
        QDir().mkpath(download + "pictures");
        for (const QString& picture : QDir(kStatusDataDir + "download/pictures").entryList(QDir::Files))
            zyltest::writeFile(download + "pictures/" + picture, zyltest::readFile(kStatusDataDir + "download/pictures/" + picture));
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "mnuzyl.xml", zyltest::readFile(kStatusDataDir + "settings/mnuzyl.xml"));
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylTaskList.xml", taskListSettings("60"));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);
        modGlobals::Session() = {};
        m_window = new FrmMain();
        m_window->SetBusy(true);  // the start-up's last step, which these tests do not run
        m_frame.adoptMainWindow(m_window);
    }
    void TearDown() override {
        m_frame.StopTaskCountTimer();
        m_window->setClosingByController(true);
        delete m_window;
        modGlobals::SetWorkspacesMgr(nullptr);
        modGlobals::Session() = {};
        modGlobals::SetSharedRes(nullptr);
        zylconn2::removeRecord();
    }

    void writeStatusFile(const QByteArray& content) { zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylStatusBar.xml", content); }
    StatusBar& makeStatusBar() {
        m_statusBar = std::make_unique<StatusBar>(m_window->statusBar(), &m_frame);
        return *m_statusBar;
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    IActiveToolBars* bars() const { return qobject_cast<IActiveToolBars*>(m_window->toolBarControl()); }
    int viewMenuState(const char* key) const {
        IActiveTools* view = bars()->allTools()->tool(QStringLiteral("ID_mnuView"))->menuTools();
        return view->tool(QString::fromLatin1(key))->State();
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    MainFrame m_frame;
    FrmMain* m_window = nullptr;
    std::unique_ptr<StatusBar> m_statusBar;
};

// A file with only three panels: the user type, the database and the server change the
// session values and show nowhere; the visible panels' texts are cut to their widths, the
// project panel is not.
TEST_F(StatusAndBarsTest, PanelsFillFromTheConnectionDetails) {
    writeStatusFile(statusFile(statusPanel("keyUser", "True", "600") + statusPanel("keyProject", "True", "600") +
                               statusPanel("keyTask")));
    StatusBar& bar = makeStatusBar();
    modGlobals::Session().projectId = "P100";
    modGlobals::Session().projectName = "Pump line of the north plant";
    bar.ShowConnectionDetails(statusDetails({{"USER_NAME", "anna-with-a-long-name"},
                                             {"USER_TYPE", "ENGINEER"},
                                             {"PROJECT_ID", "P100"},
                                             {"CONNECTION_NAME", "local"},
                                             {"ZYL_SERVER_VERSION", "7"}}),
                              "127.0.0.1");
    ASSERT_EQ(bar.panels().size(), 3u);
    EXPECT_EQ(bar.panel("keyUser")->Text(), "an...") << "600 twips are five characters";
    EXPECT_EQ(bar.panel("keyUser")->ToolTipText(), "anna-with-a-long-name");
    EXPECT_TRUE(bar.panel("keyUser")->hasPicture());
    EXPECT_EQ(bar.panel("keyProject")->Text(), "P100, Pump line of the north plant") << "the project panel is not cut";
    EXPECT_EQ(bar.panel("keyTask")->Text(), "?");
    EXPECT_EQ(modGlobals::Session().userType, "ENGINEER");
    EXPECT_EQ(modGlobals::Session().connectionName, "local");
    EXPECT_EQ(m_window->statusBar()->findChildren<StatusBarPanel*>().size(), 3);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(StatusAndBarsTest, ProjectPanelTextFollowsProjectContent) {
    const struct {
        const char* content;
        const char* id;
        const char* name;
        const char* expected;
    } cases[] = {
        {"0", "P100", "Pump line", "P100, Pump line"}, {"0", "   ", "Pump line", "Pump line"},
        {"0", "P100", "", "P100"},                     {"1", "P100", "Pump line", "P100"},
        {"2", "P100", "Pump line", "Pump line"},       {"7", "P100", "Pump line", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.content) + "/" + c.id + "/" + c.name);
        writeStatusFile(statusFile(statusPanel("keyProject"), c.content));
        StatusBar& bar = makeStatusBar();
        bar.InitStatusBar();
        modGlobals::Session().projectId = c.id;
        modGlobals::Session().projectName = c.name;
        EXPECT_EQ(bar.ProjectPanelText(), c.expected);
    }
}

// Blanks for the project show "All projects" and keep the blanks as tool tip; of two panels
// with one key only the first is filled; the session value changes without a panel.
TEST_F(StatusAndBarsTest, FillStatusDetailsWritesTheFirstPanelOfTheKey) {
    writeStatusFile(statusFile(statusPanel("keyProject") + statusPanel("keyTask") + statusPanel("keyTask")));
    StatusBar& bar = makeStatusBar();
    bar.InitStatusBar();
    bar.FillStatusDetails("keyProject", "   ");
    EXPECT_EQ(bar.panel("keyProject")->Text(), "All projects");
    EXPECT_EQ(bar.panel("keyProject")->ToolTipText(), "   ");
    bar.FillStatusDetails("keyTask", "3");
    EXPECT_EQ(bar.panels().at(1)->Text(), "3");
    EXPECT_EQ(bar.panels().at(2)->Text(), "?");
    bar.FillStatusDetails("keyUser", "ben");
    EXPECT_EQ(modGlobals::Session().userName, "ben");
    EXPECT_FALSE(m_frame.connectionFlag());
    bar.FillStatusDetails("keyTask", "4", true);
    EXPECT_TRUE(m_frame.connectionFlag()) << "the connect flag sets the connection flag";
    EXPECT_TRUE(boxes().isEmpty());
}

// A panel's picture that cannot be read (noise, or no file at all) leaves the panel without one,
// its text shown, and no box: the login named the picture once (ModUserFiles).
TEST_F(StatusAndBarsTest, APanelWhosePictureCannotBeReadIsFilledWithoutItAndWithoutABox) {
    writeStatusFile(statusFile(statusPanel("keyServerName") + statusPanel("keyTask")));
    const QString pictures = m_tree.folder("DOWNLOAD_DIR") + "pictures/";
    zyltest::writeFile(pictures + "connect.png", "noise where a picture was");
    ASSERT_TRUE(QFile::remove(pictures + "task_status.png"));
    StatusBar& bar = makeStatusBar();
    bar.InitStatusBar();
    bar.FillStatusDetails("keyServerName", "http://127.0.0.1");
    bar.FillStatusDetails("keyTask", "3");
    EXPECT_EQ(bar.panel("keyServerName")->Text(), "http://127.0.0.1");
    EXPECT_EQ(bar.panel("keyTask")->Text(), "3");
    EXPECT_FALSE(bar.panel("keyServerName")->hasPicture());
    EXPECT_FALSE(bar.panel("keyTask")->hasPicture());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(StatusAndBarsTest, AHiddenPanelShowsOnceDetailsArriveWhenThePreferencesSaySo) {
    writeStatusFile(statusFile(statusPanel("keyUser", "False") + statusPanel("keyUserType", "False"), "0", "True"));
    m_window->show();
    StatusBar& bar = makeStatusBar();
    bar.InitStatusBar();
    EXPECT_FALSE(bar.panel("keyUser")->Visible());
    EXPECT_FALSE(bar.panel("keyUser")->isVisible());
    bar.ShowConnectionDetails(statusDetails({{"USER_NAME", "anna"}, {"USER_TYPE", "ENGINEER"}}), "srv");
    EXPECT_TRUE(bar.panel("keyUser")->Visible());
    EXPECT_TRUE(bar.panel("keyUser")->isVisible());
    EXPECT_FALSE(bar.panel("keyUserType")->Visible()) << "no preference for the user type";
}

// A broken or incomplete file: InitStatusBar raises with a text naming what is wrong, and the
// controller's CreateStatusBar reports it in one box; the program runs on.
TEST_F(StatusAndBarsTest, ABadStatusFileIsRefusedAndReported) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:CreateStatusBar"));
    const struct {
        QByteArray content;
        const char* named;
    } cases[] = {
        {statusFile(statusPanel("keyUser") + statusPanel("keyTask", "True", "900", "WIDTH")), "WIDTH"},
        {statusFile(statusPanel("keyUser", "True", "1800", "INDEX")), "INDEX"},
        {statusFile(statusPanel("keyUser", "yes")), "convert"},
        {statusFile(QByteArray()), "no panel"},
        {"<STATUSBAR><CLIENT>", "cannot be read"},
        {QByteArray(), "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        if (c.content.isEmpty()) QFile::remove(m_tree.folder("SETTINGS_DIR") + "zylStatusBar.xml");
        else writeStatusFile(c.content);
        StatusBar& bar = makeStatusBar();
        try {
            bar.InitStatusBar();
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1String(c.named))) << error.description().toStdString();
        }
        EXPECT_TRUE(bar.panels().empty());
    }
    zyltest::scriptedDialogs().clear();
    MainFrame frame;
    FrmMain window;
    frame.adoptMainWindow(&window);
    frame.CreateToolBar(false);
    frame.VisibleStatusBar1();  // switched on: builds the status bar, which fails
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("MainFrame:CreateStatusBar")) << boxes().at(0).details.toStdString();
    EXPECT_TRUE(frame.StatusBarVisible());
    frame.StopTaskCountTimer();
    window.setClosingByController(true);
}

// The main window's command-bar file is checked as it is read: a command key the controller
// does not take leaves one line in the log naming the file and the key, and its tool stays
// disabled in every state of the window.
TEST_F(StatusAndBarsTest, CommandKeysTheControllerDoesNotTakeAreDisabledWhenTheBarsAreBuilt) {
    QByteArray file = zyltest::readFile(kStatusDataDir + "settings/mnuzyl.xml");
    file.replace("ACTION=\"ShowAbout\"", "ACTION=\"ShowAboutBox\"");
    file.replace("ACTION=\"WindowsCascade\"", "ACTION=\"ToggleMainState\"");
    zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "mnuzyl.xml", file);
    zyltest::LogCapture log;
    m_frame.CreateToolBar(false);
    auto* bars = qobject_cast<IActiveToolBars*>(m_frame.toolBars());
    ASSERT_NE(bars, nullptr);
    for (const int state : {1, 3}) {
        SCOPED_TRACE(state);
        m_frame.ToggleMainState(state);
        EXPECT_FALSE(bars->allTools()->tool(QStringLiteral("ID_Help_About"))->Enabled());
        EXPECT_FALSE(bars->allTools()->tool(QStringLiteral("ID_Cascade"))->Enabled());
        EXPECT_TRUE(bars->allTools()->tool(QStringLiteral("ID_Help_Contents"))->Enabled());
    }
    EXPECT_EQ(log.linesWith(QStringLiteral("mnuzyl.xml: the command \"ShowAboutBox\"")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("mnuzyl.xml: the command \"ToggleMainState\"")).size(), 1)
        << "a public member that is no command";
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// The timer's interval from the task list's settings: seconds times 1000 in 32 bits; 0 never
// enables it; a missing file or an interval that is no number is an error, and the timer
// then exists disabled.
TEST_F(StatusAndBarsTest, TheTaskCountTimerTakesItsIntervalFromTheTaskListSettings) {
    const struct {
        QByteArray content;
        const char* fileName;
        qint32 error;
        qint32 interval;
        bool enabled;
    } cases[] = {
        {taskListSettings("60"), "zylTaskList.xml", 0, 60000, true},
        {taskListSettings("5"), "ZYLTASKLIST.XML", 0, 5000, true},
        {taskListSettings("0"), "zylTaskList.xml", 0, 0, false},
        {taskListSettings("2147483"), "zylTaskList.xml", 0, 2147483000, true},
        {taskListSettings("2147484"), "zylTaskList.xml", zyl::err::Overflow, 1000, false},
        {taskListSettings("soon"), "zylTaskList.xml", zyl::err::TypeMismatch, 1000, false},
        {QByteArray(), "", zyl::err::FileNotFound, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString() + " " + c.fileName);
        for (const QString& name : QDir(m_tree.folder("SETTINGS_DIR")).entryList({"*asklist.xml", "*ASKLIST.XML"}))
            QFile::remove(m_tree.folder("SETTINGS_DIR") + name);
        if (!c.content.isEmpty()) zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + c.fileName, c.content);
        EXPECT_EQ(zyltest::errorOf([&] { m_frame.InitTaskCountTimer(); }), c.error);
        ASSERT_TRUE(m_frame.taskCountTimer()) << "the timer exists also after an error";
        EXPECT_EQ(m_frame.taskCountTimer()->Interval(), c.interval);
        EXPECT_EQ(m_frame.taskCountTimer()->Enabled(), c.enabled);
        m_frame.StopTaskCountTimer();
        EXPECT_FALSE(m_frame.taskCountTimer());
    }
}

// The status-bar toggle: twice returns to the first state; the check mark follows; the timer is
// disabled while hidden and enabled again only when its interval is not 0.
TEST_F(StatusAndBarsTest, TheStatusBarToggleSwitchesBarCheckMarkAndTimer) {
    writeStatusFile(statusFile(statusPanel("keyUser") + statusPanel("keyTask")));
    m_frame.CreateToolBar(false);
    m_window->show();
    for (const char* interval : {"60", "0"}) {
        SCOPED_TRACE(interval);
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylTaskList.xml", taskListSettings(interval));
        m_frame.StopTaskCountTimer();
        ASSERT_FALSE(m_frame.StatusBarVisible());
        m_frame.VisibleStatusBar1();
        EXPECT_TRUE(m_frame.StatusBarVisible());
        EXPECT_TRUE(m_window->statusBar()->isVisible());
        EXPECT_EQ(viewMenuState("ID_Status_Bar"), cbars::StateChecked);
        ASSERT_TRUE(m_frame.objStatusBar());
        EXPECT_EQ(m_frame.objStatusBar()->panels().size(), 2u);
        ASSERT_TRUE(m_frame.taskCountTimer());
        EXPECT_EQ(m_frame.taskCountTimer()->Enabled(), QByteArray(interval) != "0");
        m_frame.VisibleStatusBar1();
        EXPECT_FALSE(m_frame.StatusBarVisible());
        EXPECT_FALSE(m_window->statusBar()->isVisible());
        EXPECT_EQ(viewMenuState("ID_Status_Bar"), cbars::StateUnchecked);
        EXPECT_FALSE(m_frame.taskCountTimer()->Enabled());
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// The application-bar toggle; CloseStencilBar hides the frame but leaves the flag, so the next
// toggle hides the hidden frame and clears the flag, and the one after shows it.
TEST_F(StatusAndBarsTest, TheApplicationBarToggleFollowsItsFlag) {
    m_frame.CreateToolBar(false);
    m_window->show();
    m_frame.VisibleApplicationBar();
    EXPECT_TRUE(m_frame.AppBarVisible());
    EXPECT_TRUE(m_window->picAppBar()->isVisible());
    EXPECT_EQ(viewMenuState("ID_App_Toolbar"), cbars::StateChecked);
    m_frame.CloseStencilBar();
    EXPECT_FALSE(m_window->picAppBar()->isVisible());
    EXPECT_TRUE(m_frame.AppBarVisible());
    m_frame.VisibleApplicationBar();
    EXPECT_FALSE(m_frame.AppBarVisible());
    EXPECT_FALSE(m_window->picAppBar()->isVisible());
    EXPECT_EQ(viewMenuState("ID_App_Toolbar"), cbars::StateUnchecked);
    m_frame.VisibleApplicationBar();
    EXPECT_TRUE(m_window->picAppBar()->isVisible());
    EXPECT_EQ(m_window->picAppBar()->width(), 1400 / 15) << "StencilBarWidth without settings";
}

// Entry keys of a group of the main window's application bar.
QStringList statusAppBarKeys(QObject* bar, const char* group) {
    const QVariant band = zyl::GetProperty(bar, QStringLiteral("BandArea"));
    const QVariant g = zyl::CallByName(zyl::GetProperty(band, QStringLiteral("Groups")), QStringLiteral("Item"),
                                       {QString::fromLatin1(group)});
    const QVariant items = zyl::GetProperty(g, QStringLiteral("GroupItems"));
    QStringList keys;
    const int count = zyl::CLng(zyl::CallByName(items, QStringLiteral("Count")));
    for (int i = 1; i <= count; ++i)
        keys << zyl::vbText(zyl::GetProperty(zyl::CallByName(items, QStringLiteral("Item"), {i}), QStringLiteral("KEY")));
    return keys;
}

// Switched on, the bar is made in the main window with both groups filled from the store;
// deleting a saved workspace removes the file and its cached copy and refills only the
// workspaces group; a name with a folder part deletes nothing and says nothing.
TEST_F(StatusAndBarsTest, TheApplicationBarListsSavedFilesAndDeletesThem) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:OpenWorkspace"));
    clsStoreWrapper store;
    ASSERT_TRUE(zyl::CBool(store.IPutWorkSpaceFile(QStringLiteral("Plan.zylitms"), QStringLiteral("<x/>"))));
    ASSERT_TRUE(zyl::CBool(store.IPutQueryFile(QStringLiteral("Parts.xml"), QStringLiteral("<q/>"), true)));
    ASSERT_TRUE(modCache::SaveCachedXml(QStringLiteral("<x/>"), QStringLiteral("Plan.zylitms")));
    m_frame.CreateToolBar(false);
    m_window->show();
    m_frame.VisibleApplicationBar();
    ASSERT_TRUE(m_frame.StencilBarShown());
    QObject* bar = m_window->appbar1();
    ASSERT_TRUE(bar);
    EXPECT_EQ(statusAppBarKeys(bar, "keyWorkSpaces"), QStringList{"Plan.zylitms_0"});
    EXPECT_EQ(statusAppBarKeys(bar, "keyQueries"), QStringList{"Parts.xml_0"});
    if (!qEnvironmentVariableIsEmpty("ZYL_APPBAR_WINDOW_PNG")) m_window->grab().save(qEnvironmentVariable("ZYL_APPBAR_WINDOW_PNG"));

    // Choosing: an entry that cannot be read opens nothing and leaves the guard clear, so the
    // next choice is handled (here without a workspace manager: the command's own box).
    auto* control = qobject_cast<zylappbar::AppBar*>(bar);
    ASSERT_TRUE(control);
    auto* spaces = qobject_cast<zylappbar::AppBarGroup*>(zyl::toObject(zyl::CallByName(
        zyl::GetProperty(control->bandAreaObject(), QStringLiteral("Groups")), QStringLiteral("Item"), {QStringLiteral("keyWorkSpaces")})));
    ASSERT_TRUE(spaces);
    auto choose = [control, spaces](const QString& item) { control->chooseItem(spaces, item); };
    choose(QStringLiteral("no such entry"));
    EXPECT_TRUE(boxes().isEmpty());
    choose(QStringLiteral("Plan.zylitms_0"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().last().details.contains(QStringLiteral("MainFrame:OpenWorkspace"))) << boxes().last().details.toStdString();
    zyltest::scriptedDialogs().clear();

    m_frame.DeleteWorkspace(QStringLiteral("../Plan.zylitms"));
    EXPECT_EQ(statusAppBarKeys(bar, "keyWorkSpaces"), QStringList{"Plan.zylitms_0"});
    m_frame.DeleteWorkspace(QStringLiteral("Plan.zylitms"));
    EXPECT_TRUE(statusAppBarKeys(bar, "keyWorkSpaces").isEmpty());
    EXPECT_EQ(statusAppBarKeys(bar, "keyQueries"), QStringList{"Parts.xml_0"});
    EXPECT_TRUE(modCache::LoadCachedXml(QStringLiteral("Plan.zylitms")).isEmpty());
    m_frame.DeleteQuery(QStringLiteral("Parts.xml"));
    EXPECT_TRUE(statusAppBarKeys(bar, "keyQueries").isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

// The properties' two let-rules: an empty value is ignored, or stores "Not available".
TEST_F(StatusAndBarsTest, PropertiesFollowTheirLetRules) {
    const struct {
        const char* name;
        const char* afterEmpty;
    } cases[] = {
        {"OrloVersion", "first"},   {"ZylClientVersion", "first"}, {"DatabaseName", "first"},
        {"ProjectName", "first"},   {"ServerNameInfo", "first"},   {"UserName", "first"},
        {"UserType", "first"},      {"OpdmVersion", "Not available"}, {"ZylServerVersion", "Not available"},
        {"DatabaseInformation", "Not available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zyl::GetProperty(&m_frame, c.name).toString(), "");
        zyl::SetProperty(&m_frame, c.name, QStringLiteral("first"));
        EXPECT_EQ(zyl::GetProperty(&m_frame, c.name).toString(), "first");
        zyl::SetProperty(&m_frame, c.name, QString());
        EXPECT_EQ(zyl::GetProperty(&m_frame, c.name).toString(), c.afterEmpty);
    }
    EXPECT_EQ(zyl::GetProperty(&m_frame, "TempDirWithSep").toString(), "");
    zyl::SetProperty(&m_frame, "FormChildState", 3);
    EXPECT_EQ(m_frame.FormChildState(), 3);
}

// The web site opens through the desktop, with the address the resources give for the mode.
TEST_F(StatusAndBarsTest, TheWebSiteOpensThroughTheDesktop) {
    EXPECT_TRUE(m_frame.CmdManagerClick("TovoOnTheWeb"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).kind, zyl::ScriptedDialogs::Kind::OpenDocument);
    EXPECT_EQ(boxes().at(0).text, "https://zyl.example.com/");
}

// Add-in commands become tools: a menu before the Window menu, a button in a menu at its index,
// once per KEY (an existing separator is placed again); actions 1 and 2 switch the tool.
TEST_F(StatusAndBarsTest, AddinCommandsBecomeToolsOnce) {
    m_frame.CreateToolBar(false);
    auto item = [](const char* key, const char* type, const char* bar, int index, int enabled) {
        auto* made = new clsAddinMenuItem();
        made->setProperty("KEY", QString::fromLatin1(key));
        made->setProperty("sType", QString::fromLatin1(type));
        made->setProperty("COMMANDBAR", QString::fromLatin1(bar));
        made->setProperty("Index", index);
        made->setProperty("Enabled", enabled);
        made->setProperty("sName", QStringLiteral("Caption ") + QLatin1String(key));
        made->setProperty("Action", QStringLiteral("Run"));
        made->setProperty("ClassID", QStringLiteral("MYADDIN"));
        made->setProperty("ResPicture", QStringLiteral("BMP_USER"));
        return std::unique_ptr<clsAddinMenuItem>(made);
    };
    IActiveTools* all = bars()->allTools();
    const auto menu = item("ID_AddinMenu", "ssTypeMenu", "MainMenu", 0, clsAddinMenuItem::Always);
    m_window->onAddinMenuItemChanged(0, menu.get());
    IActiveTools* mainMenu = bars()->toolBar(QStringLiteral("MainMenu"))->barTools();
    int windowAt = 0, addinAt = 0;
    for (int i = 1; i <= mainMenu->Count(); ++i) {
        if (mainMenu->tool(i)->ID() == "ID_mnuWindow") windowAt = i;
        if (mainMenu->tool(i)->ID() == "ID_AddinMenu") addinAt = i;
    }
    EXPECT_EQ(addinAt + 1, windowAt) << "placed where the Window menu was";
    EXPECT_EQ(all->tool("ID_AddinMenu")->Type(), cbars::TypeMenu);
    EXPECT_EQ(all->tool("ID_AddinMenu")->TagVariant(), "ID_AddinMenu;Run;MYADDIN");
    EXPECT_TRUE(all->tool("ID_AddinMenu")->hasPicture());
    EXPECT_TRUE(all->tool("ID_AddinMenu")->Enabled());

    const auto button = item("ID_AddinCmd", "ssTypeButton", "ID_mnuTools", 2, clsAddinMenuItem::IsActive);
    m_window->onAddinMenuItemChanged(0, button.get());
    IActiveTools* tools = all->tool("ID_mnuTools")->menuTools();
    EXPECT_EQ(tools->tool(2)->ID(), "ID_AddinCmd");
    EXPECT_FALSE(all->tool("ID_AddinCmd")->Enabled()) << "enabled by the active workspace later";
    m_window->onAddinMenuItemChanged(1, button.get());
    EXPECT_TRUE(all->tool("ID_AddinCmd")->Enabled());
    m_window->onAddinMenuItemChanged(2, button.get());
    EXPECT_FALSE(all->tool("ID_AddinCmd")->Enabled());

    // A second announcement of a key changes nothing; a KEY naming a fixed tool is ignored.
    const int count = tools->Count();
    m_window->onAddinMenuItemChanged(0, button.get());
    EXPECT_EQ(tools->Count(), count);
    const auto clash = item("ID_Preferences", "ssTypeButton", "ID_mnuTools", 1, clsAddinMenuItem::Always);
    m_window->onAddinMenuItemChanged(0, clash.get());
    EXPECT_NE(all->tool("ID_Preferences")->TagVariant(), "ID_Preferences;Run;MYADDIN");
    // A separator of that KEY is placed again; a bar that does not exist stops the steps.
    all->addTool("ID_AddinSep", cbars::TypeSeparator);
    const auto separator = item("ID_AddinSep", "ssTypeButton", "ID_mnuTools", 1, clsAddinMenuItem::Always);
    m_window->onAddinMenuItemChanged(0, separator.get());
    EXPECT_EQ(tools->tool(1)->ID(), "ID_AddinSep");
    EXPECT_EQ(all->tool("ID_AddinSep")->TagVariant(), "");
    const auto nowhere = item("ID_AddinLost", "ssTypeMenu", "NoSuchBar", 0, clsAddinMenuItem::Always);
    m_window->onAddinMenuItemChanged(0, nowhere.get());
    EXPECT_TRUE(all->Exists("ID_AddinLost")) << "made but not placed";
    EXPECT_TRUE(boxes().isEmpty());
}

TEST(MainGeneralRoutinesTest, FileExtensionNodeTextAndDeleteFiles) {
    const struct {
        const char* file;
        const char* extension;
    } cases[] = {{"a.b.zylitm", "zylitm"}, {"plain", "plain"}, {"ends.", ""}, {"", ""}, {".hidden", "hidden"}};
    for (const auto& c : cases) EXPECT_EQ(ModGeneral::GetFileExtension(c.file), c.extension) << c.file;

    clsXmlWrapper xml;
    QString errText;
    ASSERT_TRUE(xml.loadXml("<ZYL><A>one</A><B/></ZYL>", errText));
    EXPECT_EQ(ModGeneral::GetNodeText(xml, "//A"), "one");
    EXPECT_EQ(ModGeneral::GetNodeText(xml, "//C"), "");

    QTemporaryDir dir;
    zyltest::writeFile(dir.filePath("a.tmp"), "x");
    zyltest::writeFile(dir.filePath("noext"), "x");
    QDir(dir.path()).mkdir("sub");
    zyltest::writeFile(dir.filePath("sub/c.tmp"), "x");
    EXPECT_TRUE(ModGeneral::DeleteFiles(dir.filePath("*.tmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.tmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("noext")));
    EXPECT_TRUE(ModGeneral::DeleteFiles(dir.filePath("*.*")));
    EXPECT_FALSE(QFile::exists(dir.filePath("noext")));
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/c.tmp"))) << "sub-folders stay";
    EXPECT_TRUE(ModGeneral::DeleteFiles(dir.filePath("*.none"))) << "nothing matched";
}

// ---- The task count against a recording loopback server -------------------------------

class TaskCountTest : public StatusAndBarsTest {
protected:
    void SetUp() override {
        StatusAndBarsTest::SetUp();
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><ServletRelPath>/pdm/servlet</ServletRelPath><CommClassID>zylcomm2.Icomm</CommClassID>"
                           "<ServerName>127.0.0.1</ServerName><PortNumber>" +
                               QByteArray::number(m_server.port()) + "</PortNumber></ClientConfig>");
        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);
        writeStatusFile(statusFile(statusPanel("keyUser") + statusPanel("keyTask")));
        m_frame.CreateToolBar(false);
        m_frame.VisibleStatusBar1();
        ASSERT_TRUE(m_frame.objStatusBar());
    }
    StatusBarPanel* taskPanel() const { return m_frame.objStatusBar()->panel("keyTask"); }

    zyltest::LoopbackHttpServer m_server;
};

QByteArray taskCountReply(const char* code, const QByteArray& result, const QByteArray& messages = {}) {
    return "<Response><ResultCode>" + QByteArray(code) + "</ResultCode><Messages>" + messages +
           "</Messages><MethodResponses><MethodResponse><MethodID>1</MethodID><Name>GetTaskCount</Name><ResultCode>" +
           QByteArray(code) + "</ResultCode><Messages></Messages>" + result + "</MethodResponse></MethodResponses></Response>";
}

// "OK" and "WARNING" in any case count; the DeResult tags are removed and other markup stays;
// any other code ("ERROR", "FAILED", an unknown one) and a failed send keep the count and put
// the message (or the code) into the tool tip. Each answer restarts a running timer.
TEST_F(TaskCountTest, TheCountComesFromTheServersAnswer) {
    const QByteArray message =
        "<Message><Code>E-000001-SRV-DOWN</Code><Description>E-000001-SRV-DOWN: try later</Description><Data></Data></Message>";
    const struct {
        zyltest::LoopbackHttpServer::Reply reply;
        const char* text;
        const char* toolTip;
    } cases[] = {
        {zyltest::LoopbackHttpServer::Reply::xml(taskCountReply("warning", "<DeResult>7</DeResult>")), "7", "7"},
        {zyltest::LoopbackHttpServer::Reply::xml(taskCountReply("OK", "<DeResult><B>3</B></DeResult>")), "<B>3</B>", "<B>3</B>"},
        {zyltest::LoopbackHttpServer::Reply::xml(taskCountReply("ERROR", "", message)), "5", "E-000001-SRV-DOWN: try later"},
        {zyltest::LoopbackHttpServer::Reply::xml(taskCountReply("FAILED", "", message)), "5", "E-000001-SRV-DOWN: try later"},
        {zyltest::LoopbackHttpServer::Reply::httpStatus(500), "5", "5"},
        {zyltest::LoopbackHttpServer::Reply::xml(taskCountReply("ODD", "<DeResult>9</DeResult>")), "5", "ODD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_frame.objStatusBar()->FillStatusDetails("keyTask", "5");
        m_server.setReply(c.reply);
        m_server.clearRequests();
        m_frame.RefreshTaskCount();
        ASSERT_EQ(m_server.requestCount(), 1);
        EXPECT_TRUE(m_server.lastBody().contains("GetTaskCount"));
        EXPECT_EQ(taskPanel()->Text(), c.text);
        EXPECT_EQ(taskPanel()->ToolTipText(), c.toolTip);
    }
    EXPECT_TRUE(m_frame.taskCountTimer()->Enabled());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// ---- The window list --------------------------------------------------------------------

class WindowListTest : public StatusAndBarsTest {
protected:
    void SetUp() override {
        StatusAndBarsTest::SetUp();
        WorkspaceTestControl::registerComponent();
        WorkspaceTestControl::made().clear();
        zyltest::writeFile(m_tree.folder("ADDINS_DIR") + "TEST_SPACE.xml",
                           QByteArray("<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>TEST_SPACE</CLASS><TEMPLATE>t.zylitm</TEMPLATE>"
                                      "<COMPONENT_ID>") +
                               WorkspaceTestControl::progId + "</COMPONENT_ID><COMMANDITEMS/></ZYLADDIN>");
        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);
        m_frame.CreateToolBar(false);
        m_window->show();
        m_addins.Load();
        m_manager = std::make_unique<clsWorkspaceMgr>();
        m_manager->setAddinManager(&m_addins);
        m_manager->setMainFrame(&m_frame);
        modGlobals::SetWorkspacesMgr(m_manager.get());
    }
    void TearDown() override {
        for (QMdiSubWindow* window : m_window->mdiArea()->subWindowList()) delete window;
        modGlobals::SetWorkspacesMgr(nullptr);
        m_manager.reset();
        StatusAndBarsTest::TearDown();
    }
    IActiveTools* windowMenu() const { return bars()->allTools()->tool("ID_mnuWindow")->menuTools(); }
    QStringList windowMenuIds() const {
        QStringList ids;
        for (int i = 1; i <= windowMenu()->Count(); ++i) ids << windowMenu()->tool(i)->ID();
        return ids;
    }

    clsAddinManager m_addins;
    std::unique_ptr<clsWorkspaceMgr> m_manager;
};

// Two open workspaces give two entries after the separator, the active one checked; the
// separator stays after they close, and nothing else is left of the list.
TEST_F(WindowListTest, TheWindowMenuListsTheOpenWorkspaces) {
    const QString info = QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>TEST_SPACE</TYPE><FILENAME>plan.zylitm</FILENAME></ZYL_WORKSPACE_INFO>");
    m_manager->AddWorkspace(info);
    m_manager->AddWorkspace(info);
    ASSERT_EQ(WorkspaceTestControl::made().size(), 2) << boxes().value(0).text.toStdString();
    m_frame.RefreshWindowList();
    EXPECT_EQ(windowMenuIds(), (QStringList{"ID_Tile_Hor", "ID_Tile_Ver", "ID_Cascade", "ID_SEP", "1", "2"}));
    EXPECT_EQ(windowMenu()->tool("1")->GroupName(), "WindowListGroup");
    EXPECT_EQ(windowMenu()->tool("1")->TagVariant(), "1");
    EXPECT_EQ(windowMenu()->tool("1")->Name(), "Plan");
    EXPECT_TRUE(windowMenu()->tool("1")->hasPicture());
    EXPECT_EQ(windowMenu()->tool("2")->State(), cbars::StateChecked) << "the active workspace";
    EXPECT_EQ(windowMenu()->tool("1")->State(), cbars::StateUnchecked);

    // Choosing the first entry activates its workspace.
    m_window->runToolTag("1", "WindowListGroup");
    EXPECT_EQ(m_manager->ActiveSpace(), WorkspaceTestControl::made().at(0).data());
    m_frame.RefreshWindowList();
    EXPECT_EQ(windowMenu()->tool("1")->State(), cbars::StateChecked);
    EXPECT_EQ(windowMenu()->tool("2")->State(), cbars::StateUnchecked);

    for (const auto& control : WorkspaceTestControl::made())
        if (control) control->CloseWorkspace();
    QCoreApplication::processEvents();
    m_frame.RefreshWindowList();
    EXPECT_EQ(windowMenuIds(), (QStringList{"ID_Tile_Hor", "ID_Tile_Ver", "ID_Cascade", "ID_SEP"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// ---- The task list --------------------------------------------------------------------

// A task list in place of the task-list program's object: it records the calls, keeps the
// loaded and shown flags, can fail its load, and raises its progress codes on demand.
class FakeTaskList : public QObject, public ITaskList {
    Q_OBJECT
    Q_INTERFACES(ITaskList)
    Q_PROPERTY(bool isFormLoaded READ isFormLoaded)
    Q_PROPERTY(qint32 hWnd MEMBER windowId)
public:
    static QList<QPointer<FakeTaskList>>& made() {
        static QList<QPointer<FakeTaskList>> lists;
        return lists;
    }
    static inline bool failLoad = false;
    static void registerFake() {
        zyl::registerComponent(QStringLiteral("zyltasklist.IclsTaskList"), [] {
            auto list = std::make_shared<FakeTaskList>();
            made().append(list.get());
            return std::static_pointer_cast<QObject>(list);
        });
    }

    Q_INVOKABLE void load() override {
        calls << "load";
        if (failLoad) throw zyl::VbError(429, QStringLiteral("the task list cannot load"));
    }
    Q_INVOKABLE void Refresh() override { calls << "Refresh"; }
    Q_INVOKABLE void Visible(bool visible) override {
        calls << QStringLiteral("Visible(%1)").arg(visible);
        formLoaded = visible;
    }
    bool isFormLoaded() const override { return formLoaded; }
    Q_INVOKABLE void BringToFront() override { calls << "BringToFront"; }
    Q_INVOKABLE qint16 TasksCount() override { return count; }
    Q_INVOKABLE QString TaskProject() { return project; }
    Q_INVOKABLE void CloseMe() override { calls << "CloseMe"; }
    void raise(qint32 code) { emit IPrograssEvent(code); }

    QStringList calls;
    bool formLoaded = false;
    qint32 windowId = 77;
    qint16 count = 4;
    QString project = QStringLiteral("Valve line");

signals:
    void IPrograssEvent(qint32 ProgEventName);
};

class TaskListBridgeTest : public StatusAndBarsTest {
protected:
    void SetUp() override {
        StatusAndBarsTest::SetUp();
        FakeTaskList::registerFake();
        FakeTaskList::made().clear();
        FakeTaskList::failLoad = false;
        writeStatusFile(statusFile(statusPanel("keyUser") + statusPanel("keyTask")));
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zylTaskList.xml", taskListSettings("0"));
        m_window->show();
        m_frame.CreateToolBar(false);
        m_frame.VisibleStatusBar1();
        ASSERT_TRUE(m_frame.objStatusBar());
    }
    void TearDown() override {
        FakeTaskList::failLoad = false;
        zyl::unregisterComponent(QStringLiteral("zyltasklist.IclsTaskList"));
        StatusAndBarsTest::TearDown();
    }
    FakeTaskList* current() const { return qobject_cast<FakeTaskList*>(m_frame.taskList()); }
};

// ShowTaskList makes, loads, refreshes and shows the task list; a second one brings it to the
// front; its count reaches the panel; 114 closes and lets it go, and the next ShowTaskList
// makes a new one.
TEST_F(TaskListBridgeTest, ShowTaskListMakesOneTaskListAndFollowsItsEvents) {
    m_frame.ShowTaskList();
    ASSERT_EQ(FakeTaskList::made().size(), 1);
    FakeTaskList* list = current();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->calls, (QStringList{"load", "Refresh", "Visible(1)"}));
    m_frame.ShowTaskList();
    EXPECT_EQ(FakeTaskList::made().size(), 1);
    EXPECT_EQ(list->calls.last(), "BringToFront");

    list->count = 9;
    list->raise(47);
    EXPECT_EQ(m_frame.objStatusBar()->panel("keyTask")->Text(), "9");
    list->raise(5);  // any other code: nothing
    EXPECT_EQ(current(), list);

    list->raise(114);
    EXPECT_EQ(list->calls.last(), "CloseMe");
    EXPECT_FALSE(m_frame.taskList());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FakeTaskList::made().at(0).isNull()) << "let go";
    m_frame.ShowTaskList();
    ASSERT_EQ(FakeTaskList::made().size(), 2);
    EXPECT_EQ(current()->calls, (QStringList{"load", "Refresh", "Visible(1)"}));

    // The status panel's double click shows it too.
    StatusBarPanel* taskPanel = m_frame.objStatusBar()->panel("keyTask");
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), taskPanel->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(taskPanel, &doubleClick);
    EXPECT_EQ(current()->calls.last(), "BringToFront");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// loadTaskList loads without showing and writes the count; while one exists it does nothing;
// a load that fails is reported and leaves the main window enabled.
TEST_F(TaskListBridgeTest, LoadTaskListLoadsOnceAndSurvivesAFailingLoad) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:loadTaskList"));
    m_frame.loadTaskList();
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->calls, (QStringList{"load"}));
    EXPECT_EQ(m_frame.objStatusBar()->panel("keyTask")->Text(), "4");
    EXPECT_TRUE(m_window->isEnabled());
    m_frame.loadTaskList();
    EXPECT_EQ(FakeTaskList::made().size(), 1);
    EXPECT_EQ(current()->calls, (QStringList{"load"}));

    m_frame.CloseAll();
    EXPECT_FALSE(m_frame.taskList()) << "CloseAll closes it";
    EXPECT_EQ(FakeTaskList::made().at(0)->calls.last(), "CloseMe");
    FakeTaskList::failLoad = true;
    m_frame.loadTaskList();
    EXPECT_FALSE(m_frame.taskList());
    EXPECT_TRUE(m_window->isEnabled());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("MainFrame:loadTaskList")) << boxes().at(0).details.toStdString();
}

// A program on the session bus that holds the task list's name (a second connection of this
// process, its calls handled on this thread): silent from the start, or making the task list and
// answering its members until it hangs. A proxy's calls reach it as "Call" with the member's
// name; every answer is an Empty result, isFormLoaded a False.
class TaskListHolder : public QDBusVirtualObject {
public:
    enum class Behaviour { Silent, AnswersUntilHung };
    TaskListHolder(const QString& busName, Behaviour behaviour)
        : m_connectionName(QStringLiteral("holder-") + busName), m_behaviour(behaviour) {
        QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
        m_ok = holder.isConnected() && holder.registerService(busName) &&
               holder.registerVirtualObject(QStringLiteral("/zyl"), this, QDBusConnection::SubPath);
    }
    ~TaskListHolder() override {
        QDBusConnection(m_connectionName).unregisterObject(QStringLiteral("/zyl"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    bool ok() const { return m_ok; }
    void hang() { m_hung = true; }

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (m_behaviour == Behaviour::Silent || m_hung || !message.isReplyRequired()) return true;
        // The one object it makes, named by this connection and a path of the objects.
        struct Made : zyl::RemoteCodec::ObjectContext {
            QString service;
            void exportObject(QObject*, QString* s, QString* p) override {
                *s = service;
                *p = zyl::RemoteBus::ObjectPathPrefix + QStringLiteral("1");
            }
            QObject* importObject(const QString&, const QString&) override { return nullptr; }
        } made;
        made.service = connection.baseService();
        QObject object;
        QVariantList values;
        if (message.member() == QLatin1String("CreateInstance"))
            values = {zyl::vbObject(&object)};
        else if (message.member() == QLatin1String("GetProperty"))
            values = {false};
        else
            values = {QVariant()};
        connection.send(message.createReply(QVariant(zyl::RemoteCodec::encode(values, &made))));
        return true;
    }

private:
    QString m_connectionName;
    Behaviour m_behaviour;
    bool m_ok = false;
    bool m_hung = false;
};

// A task list whose program cannot be reached: the Task List command says why in one sentence
// within seconds (no critical box, no five minutes' wait), whether the program that holds the
// name keeps silent, hangs after its window opened, or cannot be started at all.
TEST_F(TaskListBridgeTest, ATaskListThatCannotBeReachedIsToldInASentenceWithinSeconds) {
    if (!zyl::RemoteBus::instance().isConnected()) GTEST_SKIP() << "no session bus";
    const QString busName = QStringLiteral("zyl.test.TaskList%1").arg(QCoreApplication::applicationPid());
    const QString process = QStringLiteral("process %1)").arg(QCoreApplication::applicationPid());
    struct Case {
        const char* what;
        std::optional<TaskListHolder::Behaviour> holder;
        QString sentence;  // the box's text ends so
        bool keptOpen;     // the task list is held after the second Task List
    };
    const Case cases[] = {
        {"a silent holder of the name", TaskListHolder::Behaviour::Silent, process + " did not answer in time. End that "
                                                                                     "program if it hangs, then choose Task List again.", false},
        {"a task list that hangs once open", TaskListHolder::Behaviour::AnswersUntilHung, process + " did not answer in time. "
                                                                                                      "End that program if it hangs, then choose Task List again.", true},
        {"no program to start", std::nullopt, "its program /nonexistent/zyl/zyltasklist could not be started.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        MainFrame::registerTaskListProgram(QStringLiteral("/nonexistent/zyl"), busName);
        std::unique_ptr<TaskListHolder> holder;
        if (c.holder) {
            holder = std::make_unique<TaskListHolder>(busName, *c.holder);
            ASSERT_TRUE(holder->ok());
        }
        if (c.holder == TaskListHolder::Behaviour::AnswersUntilHung) {
            m_frame.ShowTaskList();  // made, loaded, shown
            ASSERT_TRUE(m_frame.taskList());
            ASSERT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
            holder->hang();
        }
        QElapsedTimer clock;
        clock.start();
        m_frame.ShowTaskList();
        EXPECT_LT(clock.elapsed(), zyl::RemoteAnswerTimeout + 2000);
        ASSERT_EQ(boxes().size(), 1);
        const QString text = boxes().at(0).text;
        EXPECT_TRUE(text.startsWith("The task list cannot be shown: ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.sentence)) << text.toStdString();
        if (c.holder) {
            EXPECT_TRUE(text.contains("the program that holds its name " + busName + " on the session bus (")) << text.toStdString();
        }
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
        EXPECT_EQ(m_frame.taskList() != nullptr, c.keptOpen);
        EXPECT_TRUE(m_window->isEnabled());
        m_frame.CloseAll();  // a task list held is let go (its CloseMe given up within seconds)
    }
}

// ---- The whole start-up with the status bar, against the loopback PDM server ------------

// The per-user tree of a whole start-up: the shipped resources, pictures and settings, and a
// client configuration naming the loopback server on `port`.
void writeStartUpTree(zyltests::ProgramTree& tree, quint16 port) {
    zyltests::registerProgramComponents();
    for (const char* key : {"ADDINS_DIR", "SETTINGS_DIR", "CACHE_DIR"}) QDir().mkpath(tree.folder(key));
    const QString download = tree.folder("DOWNLOAD_DIR");
    for (const char* name : {"zylres.xml", "pdmauth.xml"})
        zyltest::writeFile(download + name, zyltest::readFile(kStatusDataDir + "download/" + name));
    QDir().mkpath(download + "pictures");
    for (const QString& picture : QDir(kStatusDataDir + "download/pictures").entryList(QDir::Files))
        zyltest::writeFile(download + "pictures/" + picture, zyltest::readFile(kStatusDataDir + "download/pictures/" + picture));
    for (const char* name : {"mnuzyl.xml", "zylpref.xml", "zylClientSession.xml", "zyl.xml", "zylStatusBar.xml", "zylTaskList.xml"})
        zyltest::writeFile(tree.folder("SETTINGS_DIR") + name, zyltest::readFile(kStatusDataDir + "settings/" + name));
    zyltest::writeFile(tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                       "<ClientConfig><CLIENT_VERSION>6.2.1</CLIENT_VERSION><ServletRelPath>/pdm/servlet</ServletRelPath>"
                       "<CommClassID>zylcomm2.Icomm</CommClassID><ServerName>127.0.0.1</ServerName><PortNumber>" +
                           QByteArray::number(port) +
                           "</PortNumber><CONNECTION_ID>local</CONNECTION_ID><SITE_ID>1</SITE_ID><CLIENT_IP></CLIENT_IP>"
                           "</ClientConfig>");
}

// Answers the login dialog as anna in P100.
void loginAsAnna(QDialog* dialog) {
    auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
    auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* project = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
    ASSERT_TRUE(user && password && project);
    user->clear();
    QTest::keyClicks(user, QStringLiteral("anna"));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("anna-pw"));
    project->clear();
    QTest::keyClicks(project, QStringLiteral("P100"));
    QTest::keyClick(password, Qt::Key_Return);
}

// The check mark of a command of the main window's View menu.
int startUpViewMenuState(FrmMain* window, const char* key) {
    auto* control = qobject_cast<IActiveToolBars*>(window->toolBarControl());
    IActiveTools* view = control->allTools()->tool(QStringLiteral("ID_mnuView"))->menuTools();
    return view->tool(QString::fromLatin1(key))->State();
}

// A controller's start-up with anna's login; deletes what it made at the end of the test.
class StartedProgram {
public:
    ~StartedProgram() {
        if (frame) zyltests::endStartedProgram(frame);
    }
    bool start() {
        frame = new MainFrame();
        frame->Init();
        zyltest::whenModalShown(loginAsAnna);
        return frame->ShowMainFrame();
    }
    MainFrame* frame = nullptr;
};

class StatusStartUpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pdm = new pdmtest::TestServer();
        ASSERT_TRUE(s_pdm->start()) << s_pdm->errorString().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_pdm;
        s_pdm = nullptr;
    }
    void SetUp() override { writeStartUpTree(m_tree, s_pdm->port()); }
    void TearDown() override { zyltests::endStartedProgram(m_frame); }

    static pdmtest::TestServer* s_pdm;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    MainFrame* m_frame = nullptr;
};

pdmtest::TestServer* StatusStartUpTest::s_pdm = nullptr;

// After anna's login the panels show who is connected, to which project and server, and her
// one waiting task; the shut-down stops the timer and empties the panels.
TEST_F(StatusStartUpTest, ThePanelsShowTheConnectionAfterLogin) {
    m_frame = new MainFrame();
    m_frame->Init();
    zyltest::whenModalShown(loginAsAnna);
    ASSERT_TRUE(m_frame->ShowMainFrame());
    StatusBar* bar = m_frame->objStatusBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(m_frame->mainWindow()->statusBar()->isVisible());
    // The View menu's marks follow the bars restored from "zyl.xml": the status bar shown, the
    // application bar not.
    EXPECT_EQ(startUpViewMenuState(m_frame->mainWindow(), "ID_Status_Bar"), cbars::StateChecked);
    EXPECT_EQ(startUpViewMenuState(m_frame->mainWindow(), "ID_App_Toolbar"), cbars::StateUnchecked);
    ASSERT_TRUE(bar->panel("keyUser") && bar->panel("keyProject") && bar->panel("keyServerName") && bar->panel("keyTask"));
    EXPECT_EQ(bar->panel("keyUser")->Text(), "anna");
    EXPECT_EQ(bar->panel("keyProject")->Text(), "P100, Pump line");
    EXPECT_EQ(bar->panel("keyServerName")->Text(), "127.0.0.1");
    EXPECT_EQ(bar->panel("keyTask")->Text(), "1");
    // The commands of the connected state, and the add-ins the login read.
    auto* tools = qobject_cast<IActiveToolBars*>(m_frame->mainWindow()->toolBarControl())->allTools();
    EXPECT_TRUE(tools->tool(QStringLiteral("ID_New_WorkSpace"))->Enabled());
    EXPECT_TRUE(tools->tool(QStringLiteral("ID_Disconnect"))->Enabled());
    EXPECT_FALSE(tools->tool(QStringLiteral("ID_Connect"))->Enabled());
    EXPECT_TRUE(modGlobals::AddinManager());
    ASSERT_TRUE(m_frame->taskCountTimer());
    EXPECT_EQ(m_frame->taskCountTimer()->Interval(), 60000);
    EXPECT_TRUE(m_frame->taskCountTimer()->Enabled());
    // A picture of the window for a person to look at (ZYL_STATUS_WINDOW_PNG names the file).
    if (qEnvironmentVariableIsSet("ZYL_STATUS_WINDOW_PNG")) {
        m_frame->mainWindow()->showNormal();
        m_frame->mainWindow()->resize(1100, 700);
        m_frame->mainWindow()->grab().save(qEnvironmentVariable("ZYL_STATUS_WINDOW_PNG"));
    }
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.title.toStdString() << ": " << record.text.toStdString();

    // The task list asks for its task's project (112), then for another one (113, anna chooses
    // among her projects): the connection changes project, the panels follow, the timer runs
    // again, the list shows.
    FakeTaskList::registerFake();
    FakeTaskList::made().clear();
    FakeTaskList::failLoad = false;
    m_frame->ShowTaskList();
    ASSERT_EQ(FakeTaskList::made().size(), 1);
    FakeTaskList::made().at(0)->raise(112);
    EXPECT_EQ(modGlobals::Session().projectId, "P200");
    EXPECT_EQ(bar->panel("keyProject")->Text(), "P200, Valve line");
    ASSERT_EQ(FakeTaskList::made().size(), 2) << "the change of project closed the first, a new one shows";
    EXPECT_EQ(FakeTaskList::made().at(1)->calls, (QStringList{"load", "Refresh", "Visible(1)"}));
    ASSERT_TRUE(m_frame->taskCountTimer());
    EXPECT_TRUE(m_frame->taskCountTimer()->Enabled());
    QStringList offered;
    zyltest::whenModalShown([&offered](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProjects"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_TRUE(list && ok) << "the projects' list and OK";
        for (int row = 0; row < list->count(); ++row) offered << list->item(row)->text();
        const int p100 = int(offered.indexOf(QStringLiteral("P100, Pump line")));
        ASSERT_GE(p100, 0) << offered.join(QStringLiteral("; ")).toStdString();
        list->setCurrentRow(p100);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    FakeTaskList::made().at(1)->raise(113);
    EXPECT_TRUE(offered.contains(QStringLiteral("P200, Valve line"))) << offered.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(modGlobals::Session().projectId, "P100");
    EXPECT_EQ(bar->panel("keyProject")->Text(), "P100, Pump line");
    EXPECT_EQ(FakeTaskList::made().size(), 3);
    zyl::unregisterComponent(QStringLiteral("zyltasklist.IclsTaskList"));
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.title.toStdString() << ": " << record.text.toStdString();

    ASSERT_TRUE(m_frame->Disconnect());
    EXPECT_FALSE(m_frame->taskCountTimer());
    EXPECT_EQ(bar->panel("keyUser")->Text(), "");
    EXPECT_FALSE(bar->panel("keyUser")->hasPicture());
}

// ---- A server that stops answering while anna works --------------------------------------

// A server of its own for each test, restarted on the same port: with its database (the data
// and the sessions kept) or with fresh sample data (the session unknown to it).
class ConnectionLostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(startServer(true, "pdm.sqlite")) << m_server.errorString().toStdString();
        writeStartUpTree(m_tree, m_server.port());
        ASSERT_TRUE(m_program.start());
        ASSERT_TRUE(m_program.frame->objStatusBar());
        ASSERT_EQ(serverPanel()->Text(), "127.0.0.1");
        zyltest::scriptedDialogs().clear();
    }
    bool startServer(bool seed, const char* database) {
        pdmtest::TestServer::Options options;
        if (!seed) options.seed.clear();
        options.extraArguments = {QStringLiteral("--db"), m_data.filePath(QString::fromLatin1(database))};
        if (m_port) options.extraArguments << QStringLiteral("--port") << QString::number(m_port);
        if (!m_server.start(options)) return false;
        m_port = m_server.port();
        return true;
    }
    // The queued notices of the HTTP layer reach the controller.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    MainFrame& frame() { return *m_program.frame; }
    StatusBarPanel* serverPanel() { return frame().objStatusBar()->panel("keyServerName"); }
    bool connectEnabled() {
        auto* control = qobject_cast<IActiveToolBars*>(frame().mainWindow()->toolBarControl());
        return control->allTools()->tool(QStringLiteral("ID_Connect"))->Enabled();
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    QTemporaryDir m_data;
    pdmtest::TestServer m_server;
    quint16 m_port = 0;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    StartedProgram m_program;
};

// The server stops: the next request (the task count) brings one message that offers to connect
// again, the status bar says "Not connected" and Connect is offered; more failures say nothing
// more. The server starts again with its data: Connect takes the session up again and the work
// goes on.
TEST_F(ConnectionLostTest, OneMessageThenConnectAgainWhenTheServerIsBack) {
    m_server.stop();
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    frame().RefreshTaskCount();
    settle();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).title, clsWorkspaceMgr::resText("TTL_CONNECTION"));
    EXPECT_TRUE(boxes().at(0).text.startsWith(clsWorkspaceMgr::resText("MSG_CONN_NOT_CONNECTED"))) << boxes().at(0).text.toStdString();
    EXPECT_TRUE(boxes().at(0).text.contains(QStringLiteral("127.0.0.1:%1").arg(m_port))) << boxes().at(0).text.toStdString();
    EXPECT_TRUE(boxes().at(0).text.endsWith(clsWorkspaceMgr::resText("MSG_CONNECT_AGAIN")));
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    EXPECT_TRUE(frame().connectionLost());
    EXPECT_EQ(serverPanel()->Text(), clsWorkspaceMgr::resText("STR_WITHOUT_CONNECTION"));
    EXPECT_TRUE(serverPanel()->ToolTipText().contains(clsWorkspaceMgr::resText("MSG_CONN_NOT_CONNECTED")));
    EXPECT_TRUE(connectEnabled());
    frame().ToggleMainState(3);
    EXPECT_TRUE(connectEnabled()) << "the command states keep Connect offered";

    frame().RefreshTaskCount();
    settle();
    EXPECT_EQ(boxes().size(), 1) << "one message";

    // Connect while the server is still away: the offer again; No leaves it as it was.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    frame().ShowConnect();
    settle();
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(frame().connectionLost());
    // Yes while it is still away: one more box says so, and nothing keeps asking.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    frame().ShowConnect();
    settle();
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_EQ(boxes().at(3).buttons(), zyl::vb::OKOnly);
    EXPECT_TRUE(boxes().at(3).text.startsWith(clsWorkspaceMgr::resText("MSG_CONN_NOT_CONNECTED")));
    EXPECT_TRUE(frame().connectionLost());

    ASSERT_TRUE(startServer(false, "pdm.sqlite")) << m_server.errorString().toStdString();
    frame().ShowConnect();
    settle();
    EXPECT_EQ(boxes().size(), 4) << boxes().last().text.toStdString();
    EXPECT_FALSE(frame().connectionLost());
    EXPECT_EQ(serverPanel()->Text(), "127.0.0.1");
    EXPECT_FALSE(connectEnabled());
    EXPECT_EQ(frame().objStatusBar()->panel("keyUser")->Text(), "anna");
    EXPECT_EQ(frame().objStatusBar()->panel("keyTask")->Text(), "1");
    EXPECT_TRUE(frame().connectionFlag());
}

// Answered Yes while the server is back with fresh data: it no longer knows the session, so the
// login opens; after it the status bar shows the connection again. A server that answers again
// by itself (the next task count) ends the lost state without a word.
TEST_F(ConnectionLostTest, YesLogsInAgainAndAServerBackByItselfIsTakenUp) {
    m_server.stop();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    bool loginShown = false;
    frame().RefreshTaskCount();
    // The server comes back, with fresh data, before the answer: the Yes finds it.
    ASSERT_TRUE(startServer(true, "fresh.sqlite")) << m_server.errorString().toStdString();
    zyltest::whenModalShown([&](QDialog* dialog) {
        loginShown = true;
        loginAsAnna(dialog);
    });
    settle();
    EXPECT_TRUE(loginShown);
    ASSERT_EQ(boxes().size(), 1) << boxes().last().text.toStdString();
    EXPECT_FALSE(frame().connectionLost());
    EXPECT_EQ(serverPanel()->Text(), "127.0.0.1");
    EXPECT_EQ(frame().objStatusBar()->panel("keyTask")->Text(), "1");

    // Lost again, No; the server returns and the next count takes it up.
    m_server.stop();
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    frame().RefreshTaskCount();
    settle();
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(frame().connectionLost());
    ASSERT_TRUE(startServer(false, "fresh.sqlite")) << m_server.errorString().toStdString();
    frame().RefreshTaskCount();
    settle();
    EXPECT_FALSE(frame().connectionLost());
    EXPECT_EQ(serverPanel()->Text(), "127.0.0.1");
    EXPECT_EQ(boxes().size(), 2) << boxes().last().text.toStdString();
}

}  // namespace

#include "StatusAndBarsTest.moc"
