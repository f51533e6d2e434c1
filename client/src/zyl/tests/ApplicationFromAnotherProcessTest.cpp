// The automation object "zyl.Application" reached from another program over the bus: the real
// program runs as "zyl --automation" in the test's tree and takes over the connection this
// test program made to the loopback server, so its start-up shows no dialog. This program is
// the caller: it creates the object through the bus and reads it as the task list does.
// Every wait has a time-out, and the started program is ended by its process ID.

#include "ConnectionRecord.h"
#include "FrmMain.h"
#include "MainFrame.h"
#include "TestSplash.h"
#include "ZylTestSupport.h"
#include "modGlobals.h"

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
#include "Dispatch.h"
#include "IMainProgram.h"
#include "ObjectAs.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteBus.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

#ifdef ZYL_PROGRAM

const QString kXprocDataDir = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/");
constexpr int kXprocWaitMs = 20000;

class ApplicationFromAnotherProcessTest : public ::testing::Test {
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
        zyl::RemoteBus& bus = zyl::RemoteBus::instance();
        if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
        if (bus.nameHasOwner(QStringLiteral("zyl.Application"))) GTEST_SKIP() << "a zyl program already serves this bus";
        m_previousTimeout = bus.callTimeout();
        bus.setCallTimeout(kXprocWaitMs);

        zyltests::registerProgramComponents();
        for (const char* key : {"ADDINS_DIR", "SETTINGS_DIR", "CACHE_DIR"}) QDir().mkpath(m_tree.folder(key));
        for (const char* name : {"zylres.xml", "pdmauth.xml"})
            zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + QLatin1String(name),
                               zyltest::readFile(kXprocDataDir + "download/" + QLatin1String(name)));
        // The resource file's pictures (the window list's check mark among them).
        const QString pictures = m_tree.folder("DOWNLOAD_DIR") + "pictures/";
        QDir().mkpath(pictures);
        for (const QString& name : QDir(kXprocDataDir + "download/pictures").entryList(QDir::Files))
            QFile::copy(kXprocDataDir + "download/pictures/" + name, pictures + name);
        for (const char* name : {"mnuzyl.xml", "zylpref.xml", "zylClientSession.xml"})
            zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + QLatin1String(name),
                               zyltest::readFile(kXprocDataDir + "settings/" + QLatin1String(name)));
        zyltest::writeFile(m_tree.folder("SETTINGS_DIR") + "zyl.xml",
                           "<ZYL><FORM_WIDTH>12000</FORM_WIDTH><FORM_HEIGHT>9000</FORM_HEIGHT><FORM_STATE>0</FORM_STATE>"
                           "<FORM_CHILD_STATE>2</FORM_CHILD_STATE><VISIBLE_APPLICATION_BAR>False</VISIBLE_APPLICATION_BAR>"
                           "<VISIBLE_STATUS_BAR>0</VISIBLE_STATUS_BAR><HELP_FILE>zyl.chm</HELP_FILE>"
                           "<STENCILBAR_WIDTH>1400</STENCILBAR_WIDTH><MULTI_UNIT>0</MULTI_UNIT>"
                           "<MRU><MAXFILES>4</MAXFILES><FILES/></MRU></ZYL>");
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><CLIENT_VERSION>6.2.1</CLIENT_VERSION><ServletRelPath>/pdm/servlet</ServletRelPath>"
                           "<CommClassID>zylcomm2.Icomm</CommClassID><ServerName>127.0.0.1</ServerName><PortNumber>" +
                               QByteArray::number(s_server->port()) +
                               "</PortNumber><CONNECTION_ID>local</CONNECTION_ID><SITE_ID>1</SITE_ID><CLIENT_IP></CLIENT_IP>"
                               "</ClientConfig>");
        // A workspace type whose control the started program finds in the test plug-in folder.
        zyltest::writeFile(m_tree.folder("ADDINS_DIR") + "XPROC_SPACE.xml",
                           "<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>XPROC_SPACE</CLASS><TEMPLATE>t.zylitm</TEMPLATE>"
                           "<COMPONENT_ID>zyltest.XprocWorkspaceControl</COMPONENT_ID><COMMANDITEMS/></ZYLADDIN>");
        zyltest::scriptedDialogs().clear();
        zyl::registerRemoteComponent(QStringLiteral("zyl.Application"),
                                     zyl::RemoteComponent{QStringLiteral("zyl.Application"), {}, {}, kXprocWaitMs, 0});
    }

    void TearDown() override {
        m_objects.clear();
        zyl::unregisterComponent(QStringLiteral("zyl.Application"));
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) {
                m_program.kill();
                m_program.waitForFinished(5000);
            }
        }
        zyltests::endStartedProgram(m_frame);
        zyltest::scriptedDialogs().clear();
        if (zyl::RemoteBus::hasInstance() && m_previousTimeout > 0) zyl::RemoteBus::instance().setCallTimeout(m_previousTimeout);
    }

    // This program logs anna in on the loopback server through the real start-up, so that
    // the connection exists for the program started next.
    void loginHere() {
        m_frame = new MainFrame();
        m_frame->Init();
        zyltest::whenModalShown([](QDialog* dialog) {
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
        ASSERT_TRUE(m_frame->ShowMainFrame());
        ASSERT_EQ(modGlobals::Session().userName, "anna");
    }

    // Starts "zyl --automation" in the test's tree and waits for it to take its bus name.
    void startProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("APPDATA", m_tree.root());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZYL_PLUGIN_PATH", QStringLiteral(ZYL_TEST_PLUGIN_DIR));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(ZYL_PROGRAM), {QStringLiteral("--automation")});
        ASSERT_TRUE(m_program.waitForStarted(kXprocWaitMs));
        ASSERT_TRUE(zyl::RemoteBus::instance().waitForName(QStringLiteral("zyl.Application"), kXprocWaitMs))
            << "the program did not take its bus name";
    }

    QObject* create() {
        m_objects.push_back(zyl::CreateObject(QStringLiteral("zyl.Application")));
        return m_objects.back().get();
    }

    static pdmtest::TestServer* s_server;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    MainFrame* m_frame = nullptr;
    QProcess m_program;
    std::vector<std::shared_ptr<QObject>> m_objects;
    int m_previousTimeout = 0;
};

pdmtest::TestServer* ApplicationFromAnotherProcessTest::s_server = nullptr;

// Created from here, the program's object runs the start-up over the shared connection: no
// dialog is left open (IsBusy False), its Host answers with the user of the connection,
// and IsQueryOpen answers (the workspace manager exists once the start-up ended).
TEST_F(ApplicationFromAnotherProcessTest, CreatedOverTheBusItIsIdleAndItsHostAnswers) {
    loginHere();
    zyltest::writeFile(m_tree.folder("TEMP_DIR") + "zyltrace.log", "");  // the program's trace switch
    startProgram();
    QObject* application = nullptr;
    try {
        application = create();
    } catch (const zyl::VbError& e) {
        FAIL() << e.number() << " " << e.description().toStdString() << "\nthe program's trace:\n"
               << zyltest::readFile(m_tree.folder("TEMP_DIR") + "zyltrace.log").right(3000).toStdString();
    }
    ASSERT_TRUE(application);
    try {
        EXPECT_FALSE(zyl::CBool(zyl::CallByName(application, QStringLiteral("IsBusy"))));
        const QVariant host = zyl::GetProperty(application, QStringLiteral("Host"));
        ASSERT_TRUE(zyl::toObject(host)) << "no Host: the program did not take over the connection";
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(host, QStringLiteral("UserName"))), "anna");
        const QVariant manager = zyl::GetProperty(application, QStringLiteral("WorkspacesMgr"));
        EXPECT_TRUE(zyl::toObject(manager));
        EXPECT_FALSE(zyl::CBool(zyl::CallByName(application, QStringLiteral("IsQueryOpen"))));
        EXPECT_FALSE(zyl::CBool(zyl::CallByName(application, QStringLiteral("IsBusy"))));
        // A second object attaches to the running program: still idle, same user.
        QObject* second = create();
        EXPECT_FALSE(zyl::CBool(zyl::CallByName(second, QStringLiteral("IsBusy"))));
    } catch (const zyl::VbError& e) {
        ADD_FAILURE() << e.number() << " " << e.description().toStdString() << "\nthe program's trace:\n"
                      << zyltest::readFile(m_tree.folder("TEMP_DIR") + "zyltrace.log").right(3000).toStdString();
    }
    EXPECT_EQ(m_program.state(), QProcess::Running) << "the program ended while its objects are held";
}

// The workspace manager reached over the bus, as the task list reaches it (the application
// object and its manager through their typed proxies), opens a workspace in a shown window, and
// the program stays idle (no box was left open in it).
TEST_F(ApplicationFromAnotherProcessTest, AddWorkspaceOverTheBusOpensAShownWindow) {
    loginHere();
    startProgram();
    try {
        IMainApplication* application = zyl::objectAs<IMainApplication>(create());
        EXPECT_FALSE(application->IsBusy());
        QObject* manager = application->WorkspacesMgr();
        ASSERT_TRUE(manager);
        zyl::objectAs<IWorkspaceOpener>(manager)->AddWorkspace(
            QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>XPROC_SPACE</TYPE><FILENAME>plan.zylitm</FILENAME></ZYL_WORKSPACE_INFO>"));
        EXPECT_EQ(zyl::GetProperty(manager, QStringLiteral("SpaceCounter")).toInt(), 1);
        const QVariant control = zyl::GetProperty(manager, QStringLiteral("ActiveSpace"));
        ASSERT_TRUE(zyl::toObject(control)) << "no workspace was opened";
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(control, QStringLiteral("SpaceType"))), "XPROC_SPACE");
        EXPECT_TRUE(zyl::CBool(zyl::CallByName(control, QStringLiteral("ShownInWindow"))));
        EXPECT_FALSE(application->IsBusy());
    } catch (const zyl::VbError& e) {
        ADD_FAILURE() << e.number() << " " << e.description().toStdString();
    }
}

// Without a connection to take over, the first object's start-up waits in the login dialog.
// An object created meanwhile (the bus is served while the dialog is open) attaches to the
// start-up in progress: IsQueryOpen raises 91 to the caller, as no workspace manager exists
// yet, and the start-up is not run a second time (IsBusy: the dialog is still open).
TEST_F(ApplicationFromAnotherProcessTest, DuringTheFirstLoginDialogIsQueryOpenRaisesToTheCaller) {
    // No connection record of an earlier test in this process may be left to take over.
    QFile::remove(zylconn2::recordPath());
    startProgram();
    zyl::RemoteBus::instance().setCallTimeout(10000);
    int queryError = 0;
    bool busyDuringLogin = false;
    bool secondCreated = false;
    // Runs inside the wait for the first object (the wait serves posted events).
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            try {
                QObject* second = create();
                secondCreated = second != nullptr;
                busyDuringLogin = zyl::CBool(zyl::CallByName(second, QStringLiteral("IsBusy")));
                queryError = zyltest::errorOf([&] { zyl::CallByName(second, QStringLiteral("IsQueryOpen")); });
            } catch (const zyl::VbError& e) {
                ADD_FAILURE() << e.number() << " " << e.description().toStdString();
            }
            m_objects.clear();
            // Ends the program, and with it the first object's wait.
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) m_program.kill();
        },
        Qt::QueuedConnection);
    EXPECT_NE(zyltest::errorOf([&] { create(); }), 0) << "the first object's start-up cannot end without a login";
    EXPECT_TRUE(secondCreated);
    EXPECT_TRUE(busyDuringLogin) << "the login dialog is open";
    EXPECT_EQ(queryError, zyl::err::ObjectVariableNotSet);
}

#endif

}  // namespace
