// The main program's start-up and shut-down over real components, the real login dialog and
// the loopback server: the progress texts, the window restored from "zyl.xml", the command
// states before and after the login, the session flags, the settings written back at the
// close; a broken "zyl.xml"; the missing configuration folder; the command dispatch and the
// tool tags, EXTERNAL command lines included.

#include "AccountDialogFakes.h"
#include "Application.h"
#include "FrmMain.h"
#include "MainFrame.h"
#include "TestSplash.h"
#include "ZylTestSupport.h"
#include "clsConnWrapper2.h"
#include "Connection.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ICommandBars.h"
#include "PdmTestServer.h"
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

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "clsXmlWrapper.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kDataDir = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/");

QString mainProgSettings(const QString& formState, const QString& extra = QString()) {
    return QStringLiteral("<ZYL><FORM_WIDTH>12000</FORM_WIDTH><FORM_HEIGHT>9000</FORM_HEIGHT><FORM_STATE>%1</FORM_STATE>"
                          "<FORM_CHILD_STATE>2</FORM_CHILD_STATE><VISIBLE_APPLICATION_BAR>False</VISIBLE_APPLICATION_BAR>"
                          "<VISIBLE_STATUS_BAR>0</VISIBLE_STATUS_BAR>%2<HELP_FILE>zyl.chm</HELP_FILE>"
                          "<STENCILBAR_WIDTH>1400</STENCILBAR_WIDTH><MULTI_UNIT>0</MULTI_UNIT>"
                          "<MRU><MAXFILES>4</MAXFILES><FILES/></MRU></ZYL>")
        .arg(formState, extra);
}

class MainProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new pdmtest::TestServer();
        ASSERT_TRUE(s_server->start()) << s_server->errorString().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        zyltests::registerProgramComponents();
        for (const char* key : {"ADDINS_DIR", "SETTINGS_DIR", "CACHE_DIR"}) QDir().mkpath(m_tree.folder(key));
        for (const char* name : {"zylres.xml", "pdmauth.xml"})
            copyData(QStringLiteral("download/") + QLatin1String(name), m_tree.folder("DOWNLOAD_DIR") + QLatin1String(name));
        for (const char* name : {"mnuzyl.xml", "zylpref.xml", "zylClientSession.xml", "zylStatusBar.xml", "zylTaskList.xml"})
            copyData(QStringLiteral("settings/") + QLatin1String(name), m_tree.folder("SETTINGS_DIR") + QLatin1String(name));
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zyl.xml", mainProgSettings("2").toUtf8());
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><CLIENT_VERSION>6.2.1</CLIENT_VERSION><ServletRelPath>/pdm/servlet</ServletRelPath>"
                           "<CommClassID>zylcomm2.Icomm</CommClassID><ServerName>127.0.0.1</ServerName><PortNumber>" +
                               QByteArray::number(s_server->port()) +
                               "</PortNumber><CONNECTION_ID>local</CONNECTION_ID><SITE_ID>1</SITE_ID><CLIENT_IP></CLIENT_IP>"
                               "</ClientConfig>");
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        zyltests::endStartedProgram(m_frame);
        zyltest::scriptedDialogs().clear();
    }

    void copyData(const QString& from, const QString& to) { zyltest::writeFile(to, zyltest::readFile(kDataDir + from)); }

    MainFrame* makeFrame() {
        m_frame = new MainFrame();
        m_frame->Init();
        return m_frame;
    }

    // Answers the login dialog: anna with her password, or Escape.
    void answerLogin(bool login, const std::function<void()>& beforeAnswer = {}) {
        zyltest::whenModalShown([login, beforeAnswer](QDialog* dialog) {
            if (beforeAnswer) beforeAnswer();
            if (!login) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            auto* project = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
            ASSERT_TRUE(user && password && project);
            user->clear();
            QTest::keyClicks(user, QStringLiteral("anna"));
            QTest::keyClicks(password, QStringLiteral("anna-pw"));
            project->clear();
            QTest::keyClicks(project, QStringLiteral("P100"));
            QTest::keyClick(password, Qt::Key_Return);
        });
    }

    bool toolEnabled(const QString& key) const {
        auto* bars = qobject_cast<IActiveToolBars*>(m_frame->toolBars());
        return bars->allTools()->tool(key)->Enabled();
    }

    QString sessionFlag(const char* element) const {
        clsXmlWrapper xml;
        QString errText;
        if (!xml.loadFile(MainFrame::sessionFilePath(), errText)) return QStringLiteral("(broken)");
        return xml.selectSingleNode(QStringLiteral("ZYL/") + QLatin1String(element)).getAttribute(QStringLiteral("PrevSession"));
    }

    QString settingText(const char* element) const {
        clsXmlWrapper xml;
        QString errText;
        xml.loadFile(MainFrame::settingsFilePath(), errText);
        return xml.getNodeValue(QStringLiteral("//") + QLatin1String(element));
    }

    static pdmtest::TestServer* s_server;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    MainFrame* m_frame = nullptr;
};

pdmtest::TestServer* MainProgramTest::s_server = nullptr;

TEST_F(MainProgramTest, StartUpWithLoginThenShutDown) {
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "zyltrace.log", "");
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "zyl.log", "");
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "left-over.tmp", "x");
    makeFrame();
    bool stateOneBeforeLogin = false;
    answerLogin(true, [&] {
        stateOneBeforeLogin = toolEnabled("ID_Connect") && toolEnabled("ID_Exit") && toolEnabled("ID_Preferences") &&
                              toolEnabled("ID_mnuHelp") && !toolEnabled("ID_Disconnect") && !toolEnabled("ID_Query");
    });
    ASSERT_TRUE(m_frame->ShowMainFrame()) << zyltest::scriptedDialogs().records().value(0).text.toStdString();

    const QStringList expected{"showStartSplash",
                               "Reading the preferences...",
                               "Loading the main window...",
                               "Restoring the window...",
                               "Updating the client address...",
                               "Clearing the temporary files...",
                               "Building the menus and tool bars...",
                               "Building the status bar...",
                               "Restoring the connection...",
                               "Done.",
                               "hideStartSplash"};
    EXPECT_EQ(TestSplash::calls(), expected);
    ASSERT_TRUE(m_frame->mainWindow());
    EXPECT_TRUE(m_frame->mainWindow()->isVisible());
    EXPECT_TRUE(m_frame->mainWindow()->isEnabled());
    EXPECT_TRUE(m_frame->mainWindow()->isMaximized()) << "FORM_STATE 2";
    EXPECT_EQ(m_frame->mainWindow()->windowTitle(), "ZYL PLM Client");
    EXPECT_TRUE(stateOneBeforeLogin);
    EXPECT_TRUE(toolEnabled("ID_Disconnect")) << "state 2 after the login";
    EXPECT_FALSE(toolEnabled("ID_Connect"));
    EXPECT_EQ(sessionFlag("Client"), "1");
    EXPECT_EQ(modGlobals::Session().userName, "anna");
    EXPECT_EQ(modGlobals::Session().projectId, "P100");
    EXPECT_TRUE(QFile::exists(m_tree.folder("SETTINGS_DIR") + "zylUserViews.xml")) << "the user's views rebuilt";
    ASSERT_TRUE(m_frame->Host());
    EXPECT_EQ(zyl::GetProperty(m_frame->Host(), "UserName").toString(), "anna");
    // A picture of the window for a person to look at (ZYL_MAIN_WINDOW_PNG names the file).
    if (qEnvironmentVariableIsSet("ZYL_MAIN_WINDOW_PNG"))
        m_frame->mainWindow()->grab().save(qEnvironmentVariable("ZYL_MAIN_WINDOW_PNG"));
    EXPECT_FALSE(QFile::exists(m_tree.folder("TEMP_DIR") + "left-over.tmp"));
    EXPECT_TRUE(QFile::exists(m_tree.folder("TEMP_DIR") + "zyltrace.log")) << "the log switches stay";
    EXPECT_TRUE(QFile::exists(m_tree.folder("TEMP_DIR") + "zyl.log"));

    // The shut-down: the settings written back, the session ended, the flag reset.
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "other.tmp", "x");
    TestSplash::calls().clear();
    ASSERT_TRUE(m_frame->CloseMainFrame());
    EXPECT_EQ(TestSplash::calls(), (QStringList{"showCloseSplash", "hideCloseSplash"}));
    EXPECT_EQ(settingText("FORM_STATE"), "2");
    EXPECT_EQ(settingText("FORM_WIDTH"), "12000") << "the last normal size is kept while maximised";
    EXPECT_EQ(settingText("FORM_HEIGHT"), "9000");
    EXPECT_EQ(settingText("VISIBLE_APPLICATION_BAR"), "0");
    EXPECT_EQ(settingText("VISIBLE_STATUS_BAR"), "0");
    EXPECT_EQ(sessionFlag("Client"), "0");
    EXPECT_FALSE(modGlobals::WorkspacesMgr());
    EXPECT_FALSE(QFile::exists(m_tree.folder("TEMP_DIR") + "other.tmp"));
    EXPECT_TRUE(QFile::exists(m_tree.folder("TEMP_DIR") + "zyltrace.log"));
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.title.toStdString() << ": " << record.text.toStdString();
}

TEST_F(MainProgramTest, ACancelledLoginLeavesStateOneAndTheFlagSet) {
    makeFrame();
    answerLogin(false);
    ASSERT_TRUE(m_frame->ShowMainFrame());
    EXPECT_TRUE(m_frame->mainWindow()->isEnabled());
    EXPECT_TRUE(toolEnabled("ID_Connect"));
    EXPECT_FALSE(toolEnabled("ID_Disconnect"));
    EXPECT_EQ(sessionFlag("Client"), "1");
    EXPECT_TRUE(modGlobals::WorkspacesMgr()) << "made at the end of the start-up";
}

// The contact record of the connected user: the attributes dialog gets the user's record by
// the key names of the object definitions and the user name, in update mode, with its caption.
TEST_F(MainProgramTest, UpdateContactInfoOpensTheConnectedUsersRecord) {
    makeFrame();
    answerLogin(true);
    ASSERT_TRUE(m_frame->ShowMainFrame());
    FakeAttributesDialog::registerFake();
    m_frame->UpdateContactInfo();
    FakeAttributesDialog::unregisterFake();
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.text.toStdString();
    ASSERT_EQ(FakeAttributesDialog::showings().size(), 1);
    const FakeAttributesDialog::Showing showing = FakeAttributesDialog::showings().first();
    EXPECT_EQ(showing.caption, "Update contact information");
    ASSERT_EQ(showing.arguments.size(), 5);
    EXPECT_EQ(showing.arguments.at(0).toString(), "USERS");
    EXPECT_EQ(showing.arguments.at(1).toInt(), 2);
    EXPECT_EQ(showing.arguments.at(2).toString(), "UI_ENABLED_UPDATE");
    // The key names are the object definitions' answer as the Host holds them (the metadata
    // component keeps its definitions for the whole process, so their content depends on what
    // earlier tests of this program loaded).
    ASSERT_TRUE(zyl::IsArray(showing.arguments.at(3)));
    QObject* objectDefinitions = zyl::toObject(zyl::GetProperty(m_frame->Host(), "objOBJ_def"));
    ASSERT_TRUE(objectDefinitions);
    EXPECT_EQ(zyl::toArray(showing.arguments.at(3)).toStringList(),
              zyl::toArray(zyl::CallByName(objectDefinitions, "getObjectKeys", {QStringLiteral("USERS")})).toStringList());
    ASSERT_TRUE(zyl::IsArray(showing.arguments.at(4)));
    EXPECT_EQ(zyl::toArray(showing.arguments.at(4)).toStringList(), QStringList{"anna"});
}

// The connection component with a Disconnect that refuses.
class RefusingDisconnectConnection : public zylconn2::Connection {
public:
    bool Disconnect(const QString&, bool) override { return false; }
};

// Disconnect closes the connection whatever the session-flags file says, clears the clipboard
// and leaves the flag "0"; a component that refuses is reported and the connection stays open
// with the commands of the connected state.
TEST_F(MainProgramTest, DisconnectClosesTheConnectionWhateverTheSessionFileSays) {
    auto connected = [] {
        clsConnWrapper2 conn;
        return zyl::CBool(zyl::CallByName(conn.Connection(), "isConnected", {QStringLiteral("BP")}));
    };
    struct Case {
        const char* what;
        QByteArray file;  // null: no file
    };
    const Case cases[] = {
        {"flag 1", "<ZYL><Client PrevSession=\"1\"/><Admin PrevSession=\"0\"/></ZYL>"},
        {"flag 0", "<ZYL><Client PrevSession=\"0\"/><Admin PrevSession=\"0\"/></ZYL>"},
        {"no Client element", "<ZYL><Admin PrevSession=\"0\"/></ZYL>"},
        {"not XML", "<ZYL><Client"},
        {"no file", QByteArray()},
    };
    makeFrame();
    answerLogin(true);
    ASSERT_TRUE(m_frame->ShowMainFrame());
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            answerLogin(true);
            m_frame->ShowConnect();
        }
        first = false;
        ASSERT_TRUE(connected());
        ASSERT_TRUE(toolEnabled("ID_Disconnect"));
        if (c.file.isNull())
            QFile::remove(MainFrame::sessionFilePath());
        else
            zyltest::writeFile(MainFrame::sessionFilePath(), c.file);
        QGuiApplication::clipboard()->setText(QStringLiteral("copied while connected"));
        EXPECT_TRUE(m_frame->Disconnect());
        EXPECT_FALSE(connected());
        EXPECT_FALSE(toolEnabled("ID_Disconnect"));
        EXPECT_TRUE(toolEnabled("ID_Connect"));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        EXPECT_EQ(sessionFlag("Client"), "0");
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // A component that does not disconnect: one box, False, still connected.
    answerLogin(true);
    m_frame->ShowConnect();
    ASSERT_TRUE(connected());
    zyltest::scriptedDialogs().clear();
    zyl::registerComponent(clsConnWrapper2::connectionProgId(), [] { return std::make_shared<RefusingDisconnectConnection>(); });
    const bool refused = m_frame->Disconnect();
    registerZylConn2Component();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(connected());
    EXPECT_TRUE(toolEnabled("ID_Disconnect"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text, "The connection to the server could not be closed.");
}

// A flag "1" left by a run that crashed: the component is told to disconnect "BP", and the
// flag becomes "0"; the console's flag is reset when no console runs.
TEST_F(MainProgramTest, CheckPrevSessionResetsTheFlagsOfACrashedRun) {
    zyltest::writeFile(MainFrame::sessionFilePath(), "<ZYL><Client PrevSession=\"1\"/><Admin PrevSession=\"1\"/></ZYL>");
    MainFrame frame;
    clsConnWrapper2 conn;
    frame.CheckPrevSession(conn);
    EXPECT_EQ(sessionFlag("Client"), "0");
    EXPECT_EQ(sessionFlag("Admin"), "0");
}

// Flags that stay as they are leave the file as it is (not written anew): a clean start's check,
// and a second "1" after the login's.
TEST_F(MainProgramTest, SessionFlagsThatDoNotChangeAreNotWrittenAgain) {
    const auto inode = [] {
        struct stat st {};
        return ::stat(QFile::encodeName(MainFrame::sessionFilePath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    zyltest::writeFile(MainFrame::sessionFilePath(), "<ZYL><Client PrevSession=\"0\"/><Admin PrevSession=\"0\"/></ZYL>");
    MainFrame frame;
    clsConnWrapper2 conn;
    ino_t before = inode();
    frame.CheckPrevSession(conn);
    EXPECT_EQ(inode(), before) << "the check cleared nothing";
    frame.SetPrevSession("1");
    EXPECT_TRUE(frame.GetPrevSession());
    before = inode();
    frame.SetPrevSession("1");
    EXPECT_EQ(inode(), before) << "the flag held 1 already";
    frame.SetPrevSession("0");
    EXPECT_FALSE(frame.GetPrevSession());
}

// Bad session-flags files: the flag operations do nothing, and SetPrevSession writes a fresh
// file (root ZYL with Client and Admin).
TEST_F(MainProgramTest, ABrokenSessionFileIsWrittenFreshBySetPrevSession) {
    for (const QByteArray& content : {QByteArray("<ZYL><Client"), QByteArray("<ZYL/>"), QByteArray()}) {
        SCOPED_TRACE(content.toStdString());
        if (content.isEmpty()) QFile::remove(MainFrame::sessionFilePath());
        else zyltest::writeFile(MainFrame::sessionFilePath(), content);
        MainFrame frame;
        EXPECT_FALSE(frame.GetPrevSession());
        clsConnWrapper2 conn;
        frame.CheckPrevSession(conn);
        frame.SetPrevSession("1");
        EXPECT_TRUE(frame.GetPrevSession());
        EXPECT_EQ(sessionFlag("Admin"), "0");
    }
}

// "zyl.xml" with one of the six required elements missing, or a text that does not convert:
// one critical box "MainFrame:ShowMainFrame", no window shown, nothing written back.
TEST_F(MainProgramTest, ABrokenSettingsFileStopsTheStartUp) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:ShowMainFrame"));
    const QByteArray cases[] = {
        mainProgSettings("2").replace("<FORM_CHILD_STATE>2</FORM_CHILD_STATE>", "").toUtf8(),
        mainProgSettings("two").toUtf8(),
        QByteArray("<ZYL><FORM_WIDTH>"),
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        zyltest::writeFile(MainFrame::settingsFilePath(), content);
        zyltest::scriptedDialogs().clear();
        MainFrame* frame = makeFrame();
        EXPECT_FALSE(frame->ShowMainFrame());
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
        // The place of the fault is in the box's details, below the sentence.
        EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("MainFrame:ShowMainFrame"))
            << zyltest::scriptedDialogs().records().at(0).text.toStdString();
        EXPECT_TRUE(!frame->mainWindow() || !frame->mainWindow()->isVisible());
        EXPECT_EQ(zyltest::readFile(MainFrame::settingsFilePath()), content);
        TearDown();
        m_frame = nullptr;
    }
}

TEST_F(MainProgramTest, TrueAndFalseAreReadAsBooleans) {
    zyltest::writeFile(MainFrame::settingsFilePath(),
                       mainProgSettings("0").replace("<VISIBLE_STATUS_BAR>0<", "<VISIBLE_STATUS_BAR>True<").toUtf8());
    makeFrame();
    answerLogin(false);
    ASSERT_TRUE(m_frame->ShowMainFrame());
    EXPECT_TRUE(m_frame->StatusBarVisible());
    EXPECT_FALSE(m_frame->AppBarVisible());
    EXPECT_FALSE(m_frame->mainWindow()->isMaximized());
}

TEST_F(MainProgramTest, AMissingConfigurationFolderGivesOneBoxAndNoWindow) {
    QDir(m_tree.folder("CONFIG_DIR")).removeRecursively();
    Application application;
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).title, "iOrlo PLM - Incomplete Installation");
    EXPECT_EQ(records.at(0).icon(), zyl::vb::Critical);
    EXPECT_EQ(records.at(0).text, "Your installation was not completed correctly.\r\nAt least one folder is not present in " +
                                      m_tree.folder("APP_DATA_ROOT_DIR") + ".\r\nPlease contact your System Administrator");
    EXPECT_FALSE(application.mainFrame());
}

TEST_F(MainProgramTest, CmdManagerClickReachesOnlyTheCommands) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:CmdManagerClick"));
    MainFrame frame;
    EXPECT_FALSE(frame.CmdManagerClick(""));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_TRUE(frame.CmdManagerClick("CloseMainFrame")) << "no workspace manager: the shut-down allows it";
    EXPECT_TRUE(frame.CmdManagerClick("windowscascade")) << "names without regard to case";
    for (const char* key : {"ToggleMainState", "deleteLater", "CmdManagerClick", "NoSuchCommand"}) {
        SCOPED_TRACE(key);
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(frame.CmdManagerClick(key));
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
        EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("MainFrame:CmdManagerClick") ||
                    zyltest::scriptedDialogs().records().at(0).text.contains("CmdManagerClick"));
    }
}

TEST_F(MainProgramTest, TruncateLongStringCutsTextsLongerThanTheWidthAndFive) {
    MainFrame frame;
    const struct {
        const char* text;
        qint32 width;
        const char* expected;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", 1200, "abcdefg..."},
        {"abcdefghijklmno", 1200, "abcdefghijklmno"},
        {"abcdefghijklmnop", 1200, "abcdefg..."},
        {"", 1200, "unchanged"},
    };
    for (const auto& c : cases) {
        QString result = QStringLiteral("unchanged");
        frame.TruncateLongString(c.text, c.width, result);
        EXPECT_EQ(result, c.expected) << c.text;
    }
}

// The forwarders to the active workspace control: a control without the members fails with
// 438, which CmdManagerClick reports.
TEST_F(MainProgramTest, SpaceForwardersFailWith438OnAControlWithoutThem) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("MainFrame:CmdManagerClick"));
    makeFrame();
    clsWorkspaceMgr manager;
    modGlobals::SetWorkspacesMgr(&manager);
    QObject plain;
    manager.setActiveSpace(&plain);
    EXPECT_EQ(zyltest::errorOf([&] { m_frame->SetNewSpaceParameters(true, "a.zyl"); }), zyl::err::MemberNotSupported);
    EXPECT_FALSE(m_frame->CmdManagerClick("SaveSpaceData"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("438"));
    modGlobals::SetWorkspacesMgr(nullptr);
}

// The main window's pointer is a busy flag: 0 the default pointer, any other number the
// hourglass; a value that is no number the default.
TEST_F(MainProgramTest, ChangeMouseGivesTheHourglassForEveryFlagButZero) {
    FrmMain window;
    const struct {
        QVariant flag;
        int expected;
    } cases[] = {
        {0, 0}, {11, 11}, {13, 11}, {1, 11}, {-1, 11}, {QVariant(), 0}, {QStringLiteral("11"), 11},
        {QStringLiteral("0"), 0}, {QStringLiteral("busy"), 0},
    };
    for (const auto& c : cases) {
        zyl::setMousePointer(c.expected == 0 ? 11 : 0);
        window.ChangeMouse(c.flag);
        EXPECT_EQ(zyl::mousePointer(), c.expected) << c.flag.toString().toStdString();
    }
    zyl::setMousePointer(0);
}

// Tool tags: fewer than three fields give the tool-click box; an empty action does nothing;
// an unknown add-in class gives the add-in box with its description alone.
TEST_F(MainProgramTest, ToolTagsAreDispatchedByKind) {
    FrmMain window;
    modGlobals::SetSharedRes(nullptr);
    makeFrame();
    window.setMainFrame(m_frame);
    EXPECT_EQ(zyltest::errorOf([&] { window.runToolTag("k;Foo"); }), zyl::err::SubscriptOutOfRange);
    window.runToolTag("k;;EXTERNAL");
    window.runToolTag("k;;SOMECLASS");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    window.runToolTag("k;Foo;SOMECLASS");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text,
              clsWorkspaceMgr::resText("MSG_CANNOT_EXE_ADDIN_CMD") + "SOMECLASS.Foo");
}

// EXTERNAL command lines are split into a program and its arguments (quotes group words) and
// started without a shell: nothing a shell would read in them has any effect.
TEST_F(MainProgramTest, ExternalCommandLinesRunWithoutAShell) {
    const struct {
        const char* line;
        QStringList words;
    } cases[] = {
        {R"(prog "a b" ; touch x)", {"prog", "a b", ";", "touch", "x"}},
        {"  prog   $HOME  *.txt > out | cat ", {"prog", "$HOME", "*.txt", ">", "out", "|", "cat"}},
        {R"("/opt/my tools/run" "")", {"/opt/my tools/run", ""}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FrmMain::splitCommandLine(c.line), c.words) << c.line;

    QTemporaryDir dir;
    const QString marker = dir.filePath("x");
    const QString script = dir.filePath("args.sh");
    zyltest::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir::setCurrent(dir.path());
    makeFrame();  // the resource texts
    FrmMain window;
    // A tag's fields are separated by ";", so a line holding one is started directly.
    ASSERT_TRUE(FrmMain::startExternal(script + QStringLiteral(" \"a b\" ; touch x")));
    for (int waited = 0; waited < 5000 && QFile(script + ".out").size() < 14; waited += 20) QTest::qWait(20);
    EXPECT_EQ(zyltest::readFile(script + ".out"), "a b\n;\ntouch\nx\n");
    EXPECT_FALSE(QFile::exists(marker));

    zyltest::scriptedDialogs().clear();
    const QString missing = dir.filePath("no-such-program") + " arg";
    window.handleToolTag(QStringLiteral("k;%1;EXTERNAL").arg(missing));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text, clsWorkspaceMgr::resText("MSG_CANNOT_EXE_ADDIN_CMD") + missing);
}

#ifdef ZYL_PROGRAM
// The real program on a bus of its own: with a first copy running (its window shown, the login
// dialog open), a second start ends by itself with code 0, and the first copy's
// activation ran.
TEST_F(MainProgramTest, ASecondStartActivatesTheFirstAndEnds) {
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "zyltrace.log", "");
    const QString script = m_tree.path("instances.sh");
    zyltest::writeFile(script, R"SH(#!/bin/sh
"$ZYL" >/dev/null 2>&1 &
first=$!
owned=0
while kill -0 $first 2>/dev/null; do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:zyl.Application 2>/dev/null | grep -q true; then owned=1; break; fi
  sleep 0.05
done
echo "owned=$owned"
start=$(date +%s%N)
"$ZYL" >/dev/null 2>&1
echo "second=$?"
end=$(date +%s%N)
echo "ms=$(( (end - start) / 1000000 ))"
sleep 0.5
kill $first
wait $first 2>/dev/null
exit 0
)SH");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZYL", QStringLiteral(ZYL_PROGRAM));
    env.insert("APPDATA", m_tree.root());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    process.setProcessEnvironment(env);
    process.start("dbus-run-session", {"--", "sh", script});
    // The first copy is waited for as long as it runs (it serves the name once its objects are
    // on the bus); the bound here only turns a hang into a failure before CTest's own limit.
    ASSERT_TRUE(process.waitForFinished(240000)) << "the script did not end";
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(output.contains("owned=1")) << output.toStdString();
    EXPECT_TRUE(output.contains("second=0")) << output.toStdString();
    // No bound on the time: a second start that waited for the first would never end the
    // script (the first copy is stopped only after it), which the wait above catches.
    EXPECT_TRUE(output.contains("ms=")) << output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(zyltest::readFile(m_tree.folder("TEMP_DIR") + "zyltrace.log")).contains("Activated by a second start"));
}
#endif

}  // namespace
