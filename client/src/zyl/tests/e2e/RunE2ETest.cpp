// The program run end to end, each suite on a session bus of its own (CTest starts this
// program inside dbus-run-session once per suite):
//   RunE2EInProcess  the program's own start inside this process, against the loopback PDM
//                    server, with a temporary per-user tree made from the shipped one: the
//                    login typed, the status bar, a query run from the Tools command, the close.
//   RunE2EScript     "scripts/run --no-build" offscreen with a temporary home: its server, the
//                    program on the bus, the end of both when the program ends, the data kept
//                    from one run to the next and given up with --reset, and --server.

#include "Application.h"
#include "CopyTree.h"
#include "FrmMain.h"
#include "MainFrame.h"
#include "Start.h"
#include "StatusBar.h"
#include "StatusBarPanel.h"
#include "TestSplash.h"
#include "ZylTestSupport.h"
#include "clsQueryWrapper.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "ICommandBars.h"
#include "PdmTestServer.h"
#include "clsXmlWrapper.h"
#include "zylappbar.h"
#include "zylquery.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "remote/RemoteBus.h"
#include "remote/SingleInstance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <signal.h>

namespace {

const QString kRunSourceDir = QStringLiteral(ZYL_SOURCE_DIR);
const QString kRunBuildDir = QStringLiteral(ZYL_BUILD_DIR);

using zyltest::copyTree;

// Waits for the condition, letting events run, at most `ms`.
bool runWaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// One HTTP request to 127.0.0.1:port; the status, 0 when nothing answers.
int runHttpStatus(quint16 port, const QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000)) return 0;
    socket.write("POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    while (socket.waitForReadyRead(5000)) answer += socket.readAll();
    answer += socket.readAll();
    const QRegularExpressionMatch status = QRegularExpression(QStringLiteral("^HTTP/1\\.[01] (\\d+)")).match(QString::fromLatin1(answer));
    return status.hasMatch() ? status.captured(1).toInt() : 0;
}

// One request document posted to the servlet at 127.0.0.1:port; the reply's body.
QByteArray runPost(quint16 port, const QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000)) return QByteArray();
    socket.write("POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    while (socket.waitForReadyRead(5000)) answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

QString runReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The child process of `parent` whose command is `name` ("zyl"); 0 when there is none.
qint64 runChildProcess(qint64 parent, const QByteArray& name) {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (text.mid(open + 1, close - open - 1) == name && fields.size() > 1 && fields.at(1).toLongLong() == parent &&
            fields.at(0) != "Z")
            return pid;
    }
    return 0;
}

// ---- In process -----------------------------------------------------------------------------

class RunE2EInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start()) << m_server.errorString().toStdString();
        zyltests::registerProgramComponents();
        registerZylQueryComponent();
        registerZylAppBarComponent();
        // The per-user tree: the shipped one, with the loopback server in ClientConfig.xml.
        copyTree(kRunSourceDir + "/data/KvoPLM", m_tree.root() + "/KvoPLM");
        zyltest::writeFile(m_tree.folder("CONFIG_DIR") + "ClientConfig.xml",
                           "<ClientConfig><CLIENT_VERSION>6.2.1</CLIENT_VERSION><ServletRelPath>/pdm/servlet</ServletRelPath>"
                           "<CommClassID>zylcomm2.Icomm</CommClassID><ServerName>127.0.0.1</ServerName><PortNumber>" +
                               QByteArray::number(m_server.port()) +
                               "</PortNumber><CONNECTION_ID>local</CONNECTION_ID><SITE_ID>1</SITE_ID><CLIENT_IP></CLIENT_IP>"
                               "<LANGUAGE>EN</LANGUAGE></ClientConfig>");
        zyltest::scriptedDialogs().clear();
    }

    pdmtest::TestServer m_server;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(RunE2EInProcess, LoginStatusQueryAndClose) {
    // The program's own start: the bus name, then the first Application object runs the start-up.
    zyl::SingleInstance instance(Start::BusName);
    ASSERT_EQ(instance.claim(), zyl::SingleInstance::Outcome::Owner) << "this suite runs on a bus of its own";
    zyl::RemoteBus::instance().serveClass(Application::progId(), [] { return std::make_shared<Application>(); });

    // The login dialog, answered by key events.
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        auto* project = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
        ASSERT_TRUE(user && password && project);
        user->selectAll();
        QTest::keyClicks(user, QStringLiteral("anna"));
        QTest::keyClicks(password, QStringLiteral("anna-pw"));
        project->selectAll();
        QTest::keyClicks(project, QStringLiteral("P100"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    Start::StartApplication();
    MainFrame* frame = Application::processMainFrame();
    ASSERT_TRUE(frame && frame->mainWindow());
    FrmMain* window = frame->mainWindow();
    ASSERT_TRUE(window->isVisible());
    auto* bars = qobject_cast<IActiveToolBars*>(frame->toolBars());
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->allTools()->tool(QStringLiteral("ID_Disconnect"))->Enabled()) << "state 2";
    EXPECT_FALSE(bars->allTools()->tool(QStringLiteral("ID_Connect"))->Enabled());
    const std::optional<zylconn2::Record> record = zylconn2::readRecord();
    ASSERT_TRUE(record.has_value());
    const QString session = record->info(QStringLiteral("SESSION_ID"));
    EXPECT_FALSE(session.isEmpty());

    // The status bar.
    StatusBar* status = frame->objStatusBar();
    ASSERT_TRUE(status);
    const auto panelText = [status](const char* key) {
        StatusBarPanel* panel = status->panel(QLatin1String(key));
        return panel ? panel->Text() : QStringLiteral("(no panel)");
    };
    EXPECT_EQ(panelText("keyUser"), "anna");
    EXPECT_EQ(panelText("keyProject"), "P100, Pump line");
    EXPECT_EQ(panelText("keyServerName"), "127.0.0.1");
    EXPECT_EQ(panelText("keyTask"), "1");

    // The query manager from its tool; "P-1*" typed into a condition on the item key; Find.
    QObject* queryTool = dynamic_cast<QObject*>(bars->allTools()->tool(QStringLiteral("ID_Query")));
    ASSERT_TRUE(queryTool);
    QAction* queryAction = queryTool->findChild<QAction*>();
    ASSERT_TRUE(queryAction);
    queryAction->trigger();
    ASSERT_TRUE(frame->QueryManager());
    QWidget* query = QWidget::find(WId(quint32(frame->QueryManager()->hWnd())));
    ASSERT_TRUE(query && query->isVisible());
    auto* object = query->findChild<QComboBox*>(QStringLiteral("cboObject"));
    auto* field = query->findChild<QComboBox*>(QStringLiteral("cboField"));
    auto* value = query->findChild<QLineEdit*>(QStringLiteral("txtValue"));
    auto* find = query->findChild<QPushButton*>(QStringLiteral("cmdFind"));
    auto* results = query->findChild<QTreeWidget*>(QStringLiteral("grdResults"));
    ASSERT_TRUE(object && field && value && find && results);
    const int item = object->findData(QStringLiteral("ITEM"));
    ASSERT_GE(item, 0);
    object->setCurrentIndex(item);
    emit object->activated(item);
    const int key = field->findData(QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_GE(key, 0);
    field->setCurrentIndex(key);
    QTest::keyClicks(value, QStringLiteral("P-1*"));
    QTest::keyClick(value, Qt::Key_Return);
    QTest::mouseClick(find, Qt::LeftButton);
    QStringList keys;
    for (int i = 0; i < results->topLevelItemCount(); ++i) keys << results->topLevelItem(i)->text(0);
    EXPECT_TRUE(keys.contains(QStringLiteral("P-1000"))) << keys.join(' ').toStdString();
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // The close by a real close event; the edited search is let go when asked.
    const QString settings = m_tree.folder("SETTINGS_DIR") + "zyl.xml";
    {
        QFile aged(settings);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    const QDateTime before = QFileInfo(settings).lastModified();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_GT(QFileInfo(settings).lastModified(), before) << "zyl.xml rewritten";
    clsXmlWrapper flags;
    QString errText;
    ASSERT_TRUE(flags.loadFile(MainFrame::sessionFilePath(), errText)) << errText.toStdString();
    EXPECT_EQ(flags.selectSingleNode(QStringLiteral("ZYL/Client")).getAttribute(QStringLiteral("PrevSession")), "0");
    const QByteArray refused = m_server.call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("GetTaskCount")));
    EXPECT_FALSE(refused.contains("<ResultCode>OK</ResultCode>")) << refused.toStdString();

    // No file of the per-user tree holds the password.
    QDirIterator files(m_tree.root(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(file.readAll().contains("anna-pw")) << path.toStdString();
    }
    frame->releaseWorkspacesMgr();
}

// ---- The script -------------------------------------------------------------------------------

class RunE2EScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(kRunBuildDir + "/bin/zyl") || !QFileInfo::exists(kRunBuildDir + "/bin/pdmserver"))
            GTEST_SKIP() << "the programs are not built";
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    }
    void TearDown() override {
        if (m_script.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_script.processId()), SIGTERM);
            m_script.waitForFinished(10000);
        }
        if (m_script.isOpen()) m_output += QString::fromUtf8(m_script.readAll());
        m_said += m_output;
        // The terminal shows what the script says and nothing else: no log line of the
        // programs (a skipped step, Qt's warnings), which go to the run's log file. (The shell
        // says "Terminated" of the program that the tests end by a signal.)
        for (const QString& line : m_said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            static const QRegularExpression scripts(QStringLiteral(
                "^(Server: |Sample data: |Sample users: |Per-user tree: |The programs' log: |The sample server|Terminated$)"));
            EXPECT_TRUE(scripts.match(line).hasMatch()) << "on the terminal: " << line.toStdString();
        }
        // The program's critical-error reports reach its log: none is expected here.
        QString log;
        QDirIterator logs(m_home.path(), {QStringLiteral("zyl.log")}, QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) log += runReadText(logs.next());
        static const QRegularExpression report(QStringLiteral("critical-error report in [^\\n]*"));
        const QRegularExpressionMatch found = report.match(log + m_said);
        EXPECT_FALSE(found.hasMatch()) << found.captured(0).toStdString();
    }
    void startScript(const QStringList& options) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ZYL_BUILD_DIR"), kRunBuildDir);
        m_script.setProcessEnvironment(environment);
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.start(kRunSourceDir + "/scripts/run", QStringList{"--no-build", "--home", m_home.path()} + options);
        ASSERT_TRUE(m_script.waitForStarted(5000));
    }
    // The output so far, once a line matching the pattern has come.
    QString waitForOutput(const QString& pattern, int ms = 30000) {
        const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
        runWaitFor([&] {
            m_output += QString::fromUtf8(m_script.readAll());
            return re.match(m_output).hasMatch() || m_script.state() == QProcess::NotRunning;
        }, ms);
        return re.match(m_output).captured(1);
    }
    // The process that owns "zyl.Application" on this bus; 0 when none.
    static uint applicationOwner() {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus->isServiceRegistered(QStringLiteral("zyl.Application"))) return 0;
        return bus->servicePid(QStringLiteral("zyl.Application")).value();
    }
    QString configText() const { return runReadText(m_home.path() + "/appdata/KvoPLM/config/ClientConfig.xml"); }
    // Ends the program on the bus (which ends the script and its server).
    void endProgram() {
        ASSERT_TRUE(runWaitFor([] { return applicationOwner() != 0; }, 30000)) << m_output.toStdString();
        ASSERT_EQ(::kill(pid_t(applicationOwner()), SIGTERM), 0);
        ASSERT_TRUE(m_script.waitForFinished(20000)) << m_output.toStdString();
        ASSERT_TRUE(runWaitFor([] { return applicationOwner() == 0; }, 10000));
    }

    QTemporaryDir m_home;
    QProcess m_script;
    QString m_output;
    QString m_said;  // what earlier runs of the script said (m_output is cleared between runs)
};

TEST_F(RunE2EScript, TheSampleServerAndTheProgramEndTogether) {
    startScript({});
    const QString port = waitForOutput(QStringLiteral("^Server: http://127\\.0\\.0\\.1:(\\d+)/pdm/servlet"));
    ASSERT_FALSE(port.isEmpty()) << m_output.toStdString();
    // (The lines after the server's may come in a read of their own.)
    EXPECT_FALSE(waitForOutput(QStringLiteral("^(Sample users: admin, anna, ben, carla, dave)")).isEmpty()) << m_output.toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 200) << "the server answers at the address printed";
    EXPECT_TRUE(configText().contains("<PortNumber>" + port + "</PortNumber>")) << configText().toStdString();
    EXPECT_TRUE(configText().contains("<ServerName>127.0.0.1</ServerName>"));

    // The program on the bus, busy with its login dialog.
    ASSERT_TRUE(runWaitFor([] { return applicationOwner() != 0; }, 30000)) << m_output.toStdString();
    zyl::registerRemoteComponent(QStringLiteral("zyl.Application"),
                                 zyl::RemoteComponent{QStringLiteral("zyl.Application"), {}, {}, 20000, 0});
    std::shared_ptr<QObject> application;
    ASSERT_NO_THROW(application = zyl::CreateObject(QStringLiteral("zyl.Application")));
    ASSERT_TRUE(application);
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(application.get(), QStringLiteral("IsBusy"))));
    application.reset();

    // Ending the program ends the script and its server.
    ASSERT_EQ(::kill(pid_t(applicationOwner()), SIGTERM), 0);
    ASSERT_TRUE(m_script.waitForFinished(20000)) << m_output.toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 0) << "the server stopped";
    // The program's log lines went to the run's log file, which the script named.
    m_output += QString::fromUtf8(m_script.readAll());
    const QString log = m_home.path() + "/zyl.log";
    EXPECT_TRUE(m_output.contains("The programs' log: " + log)) << m_output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(log));
}

TEST_F(RunE2EScript, TheDataStaysUntilReset) {
    // Each run: what the script says of the data, and whether the item P-9000 could be made anew
    // (it cannot while the item of an earlier run is still there).
    struct Run {
        QStringList options;
        const char* said;
        bool made;
    };
    const Run runs[] = {
        {{}, "Sample data: new from the sample data set", true},
        {{}, "Sample data: kept from the last run in ", false},
        {{"--reset"}, "Sample data: started again from the sample data set", true},
        {{}, "Sample data: kept from the last run in ", false},
    };
    const QByteArray create = pdmtest::request(pdmtest::connectInfo(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100")),
                                               QStringLiteral("CreateObj"),
                                               "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-9000</ITEM.ITEM_KEY>"
                                               "<ITEM.ITEM_NAME>Kept</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>");
    for (const Run& run : runs) {
        SCOPED_TRACE(run.said);
        m_said += m_output;
        m_output.clear();
        startScript(run.options);
        const QString port = waitForOutput(QStringLiteral("^Server: http://127\\.0\\.0\\.1:(\\d+)/pdm/servlet"));
        ASSERT_FALSE(port.isEmpty()) << m_output.toStdString();
        waitForOutput(QStringLiteral("^(Sample data: .*)$"));
        EXPECT_TRUE(m_output.contains(QLatin1String(run.said))) << m_output.toStdString();
        const QByteArray reply = runPost(quint16(port.toUInt()), create);
        EXPECT_EQ(reply.contains("<ResultCode>OK</ResultCode>"), run.made) << reply.toStdString();
        endProgram();
        if (HasFatalFailure()) return;
    }
}

// Without a display, or with one that cannot be reached, the program says that it needs one and
// ends with status 1 (Qt alone would abort).
TEST_F(RunE2EScript, WithoutADisplayTheProgramSaysSoAndEnds) {
    struct Case {
        const char* what;
        const char* display;  // nullptr: none set
        const char* said;
    };
    const Case cases[] = {
        {"no display", nullptr, "zyl: no display to open a window on."},
        {"a display nobody serves", ":7391", "zyl: no window can be opened on the display \":7391\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(name));
        if (c.display) environment.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        environment.insert(QStringLiteral("APPDATA"), m_home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(kRunBuildDir + "/bin/zyl", QStringList());
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString said = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("zyl is a desktop program"))) << said.toStdString();
    }
}

// A second user joins the sample server that runs for the run folder, with a per-user tree of
// his own; the first program may end first (the server stays for the second); when the last
// ends the server stops; started again alone (--server-only), it listens on the same port with
// the data kept.
TEST_F(RunE2EScript, ASecondUserJoinsTheRunningServerWhichComesBackOnItsPort) {
    startScript({});
    const QString port = waitForOutput(QStringLiteral("^Server: http://127\\.0\\.0\\.1:(\\d+)/pdm/servlet"));
    ASSERT_FALSE(port.isEmpty()) << m_output.toStdString();
    ASSERT_TRUE(runWaitFor([] { return applicationOwner() != 0; }, 30000)) << m_output.toStdString();

    QProcess ben;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZYL_BUILD_DIR"), kRunBuildDir);
    ben.setProcessEnvironment(environment);
    ben.setProcessChannelMode(QProcess::MergedChannels);
    ben.start(kRunSourceDir + "/scripts/run", {"--no-build", "--home", m_home.path(), "--user", "ben"});
    ASSERT_TRUE(ben.waitForStarted(5000));
    qint64 benProgram = 0;
    // ben's program is ended by the test, also when a check fails on the way.
    const std::unique_ptr<QProcess, std::function<void(QProcess*)>> benEnds(&ben, [&benProgram](QProcess* script) {
        if (benProgram && runChildProcess(script->processId(), "zyl") == benProgram) ::kill(pid_t(benProgram), SIGTERM);
        script->waitForFinished(20000);
    });
    // What the script says before it starts the program ends with its per-user tree: the test
    // waits for that line as well as for the program, since the program may show before the
    // script's output has been read from its pipe.
    QString benSaid;
    runWaitFor([&] {
        benSaid += QString::fromUtf8(ben.readAll());
        if (!benProgram) benProgram = runChildProcess(ben.processId(), "zyl");
        return (benProgram != 0 && benSaid.contains(QLatin1String("Per-user tree: "))) || ben.state() == QProcess::NotRunning;
    }, 30000);
    benSaid += QString::fromUtf8(ben.readAll());
    m_said += benSaid;
    ASSERT_NE(benProgram, 0) << benSaid.toStdString();
    EXPECT_TRUE(benSaid.contains(QStringLiteral("Server: http://127.0.0.1:%1/pdm/servlet").arg(port))) << benSaid.toStdString();
    EXPECT_TRUE(benSaid.contains(QLatin1String("this program joins it"))) << benSaid.toStdString();
    const QString benTree = m_home.path() + "/users/ben/appdata/KvoPLM";
    EXPECT_TRUE(runReadText(benTree + "/config/ClientConfig.xml").contains("<PortNumber>" + port + "</PortNumber>"));
    EXPECT_TRUE(runReadText(benTree + "/connections/LastLogin.xml").contains("<USER_NAME>ben</USER_NAME>"));
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 200);

    // The first program ends: the server runs on for ben's.
    endProgram();
    m_output += QString::fromUtf8(m_script.readAll());
    EXPECT_TRUE(m_output.contains("The sample server keeps running for the 1 other program(s)")) << m_output.toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 200);

    // ben's program ends: nobody uses the server any more, and it stops.
    ASSERT_EQ(::kill(pid_t(benProgram), SIGTERM), 0);
    ASSERT_TRUE(ben.waitForFinished(20000)) << QString::fromUtf8(ben.readAll()).toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 0) << "the server stopped";

    // The server alone, again: its port and its data.
    m_said += m_output;
    m_output.clear();
    startScript({"--server-only"});
    EXPECT_EQ(waitForOutput(QStringLiteral("^Server: http://127\\.0\\.0\\.1:(\\d+)/pdm/servlet")), port) << m_output.toStdString();
    waitForOutput(QStringLiteral("^(The sample server runs until Ctrl-C.*)$"));
    EXPECT_TRUE(m_output.contains("Sample data: kept from the last run in ")) << m_output.toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 200);
    ::kill(pid_t(m_script.processId()), SIGTERM);
    ASSERT_TRUE(m_script.waitForFinished(20000)) << m_output.toStdString();
    EXPECT_EQ(runHttpStatus(quint16(port.toUInt()), "<Request/>"), 0) << "the server stopped with its script";
}

// A shipped file the user has not changed is brought up to date from the build; one the user
// changed is kept, and the script says so once. (A build folder of the test's own: the build's
// server, a copy of its shipped tree that the test changes.)
TEST_F(RunE2EScript, ShippedFilesTheUserHasNotChangedComeUpToDate) {
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    ASSERT_TRUE(QDir().mkpath(build.path() + "/bin"));
    ASSERT_TRUE(QFile::link(kRunBuildDir + "/bin/pdmserver", build.path() + "/bin/pdmserver"));
    copyTree(kRunBuildDir + "/share/KvoPLM", build.path() + "/share/KvoPLM");
    const QString templates = QStringLiteral("/config/templates/");
    const QString untouched = QStringLiteral("Item structure.zylitmst"), changed = QStringLiteral("Item collection.zylitmct");
    const QString shipped = build.path() + "/share/KvoPLM" + templates, mine = m_home.path() + "/appdata/KvoPLM" + templates;
    const auto runOnce = [&] {
        m_said += m_output;
        m_output.clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZYL_BUILD_DIR"), build.path());
        m_script.setProcessEnvironment(environment);
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.start(kRunSourceDir + "/scripts/run", {"--server-only", "--home", m_home.path()});
        EXPECT_TRUE(m_script.waitForStarted(5000));
        waitForOutput(QStringLiteral("^(The sample server runs until Ctrl-C.*)$"));
        ::kill(pid_t(m_script.processId()), SIGTERM);
        EXPECT_TRUE(m_script.waitForFinished(20000)) << m_output.toStdString();
        m_output += QString::fromUtf8(m_script.readAll());
        return m_output;
    };
    runOnce();
    ASSERT_EQ(runReadText(mine + untouched), runReadText(shipped + untouched)) << m_output.toStdString();

    // A new column in both shipped templates; the user has changed one of them.
    const auto addColumn = [](const QString& path, const QString& before, const QString& after) {
        QString text = runReadText(path);
        const qsizetype at = text.indexOf(before);
        if (at < 0) return false;
        text.insert(at, after);
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
    };
    ASSERT_TRUE(addColumn(shipped + untouched, "</GRID_COLS>", "<ITEM.UNIT WIDTH=\"900\"/>"));
    ASSERT_TRUE(addColumn(shipped + changed, "</GRID_COLS>", "<ITEM.UNIT WIDTH=\"900\"/>"));
    ASSERT_TRUE(addColumn(mine + changed, "</GRID_COLS>", "<ITEM.AUTHOR WIDTH=\"900\"/>"));
    const QString userCopy = runReadText(mine + changed);

    const QString said = runOnce();
    EXPECT_EQ(runReadText(mine + untouched), runReadText(shipped + untouched)) << said.toStdString();
    EXPECT_TRUE(said.contains("Per-user tree: config/templates/" + untouched + " taken from the build")) << said.toStdString();
    EXPECT_EQ(runReadText(mine + changed), userCopy) << "the user's change is kept";
    EXPECT_TRUE(said.contains("Per-user tree: config/templates/" + changed + " kept as it is")) << said.toStdString();

    // Said once: the next run is silent about both.
    EXPECT_FALSE(runOnce().contains("config/templates/")) << m_output.toStdString();
}

// Takes every call made to it and never answers (a copy of the program that hangs).
class RunSilentHolder : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

// While another program holds "zyl.Application" and does not answer, a start does not end
// silently: the program says so and starts, with its main window, within a few seconds of
// asking.
TEST_F(RunE2EScript, AStartWhileTheBusNameIsHeldBySilenceShowsTheProgram) {
    const QString connection = QStringLiteral("zyl-silent-holder");
    RunSilentHolder silent;
    QProcess program;
    {
        QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection);
        ASSERT_TRUE(holder.registerService(QStringLiteral("zyl.Application")));
        ASSERT_TRUE(holder.registerVirtualObject(QStringLiteral("/zyl/Instance"), &silent));
        copyTree(kRunBuildDir + "/share/KvoPLM", m_home.path() + "/appdata/KvoPLM");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("APPDATA"), m_home.path() + "/appdata");
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zyl.startup.debug=true"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(kRunBuildDir + "/bin/zyl", QStringList());
        ASSERT_TRUE(program.waitForStarted(5000));
        QString said;
        runWaitFor([&] {
            said += QString::fromUtf8(program.readAll());
            return said.contains(QLatin1String("main window shown")) || program.state() == QProcess::NotRunning;
        }, 60000);
        EXPECT_TRUE(said.contains(QLatin1String("another program holds the bus name zyl.Application (")) &&
                    said.contains(QLatin1String("and brought no window of zyl forward; this copy runs on its own.")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("main window shown"))) << said.toStdString();
        const QRegularExpressionMatch claimed = QRegularExpression(QStringLiteral("bus name claimed (\\d+) ms")).match(said);
        ASSERT_TRUE(claimed.hasMatch()) << said.toStdString();
        EXPECT_LT(claimed.captured(1).toInt(), 5000) << said.toStdString();
        EXPECT_EQ(program.state(), QProcess::Running);
        holder.unregisterObject(QStringLiteral("/zyl/Instance"));
    }
    QDBusConnection::disconnectFromBus(connection);
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(20000));
}

TEST_F(RunE2EScript, AGivenServerIsWrittenAndNoOtherStarts) {
    pdmtest::TestServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    startScript({"--server", QStringLiteral("http://127.0.0.1:%1/pdm/servlet").arg(server.port())});
    const QString named = waitForOutput(QStringLiteral("^Server: (\\S+)"));
    EXPECT_EQ(named, QStringLiteral("http://127.0.0.1:%1/pdm/servlet").arg(server.port())) << m_output.toStdString();
    ASSERT_TRUE(runWaitFor([] { return applicationOwner() != 0; }, 30000)) << m_output.toStdString();
    EXPECT_TRUE(configText().contains(QStringLiteral("<PortNumber>%1</PortNumber>").arg(server.port())));
    EXPECT_TRUE(configText().contains("<ServerName>http://127.0.0.1</ServerName>")) << configText().toStdString();
    EXPECT_FALSE(m_output.contains("Sample users"));
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + "/pdmserver.log")) << "no second server";
    ASSERT_EQ(::kill(pid_t(applicationOwner()), SIGTERM), 0);
    EXPECT_TRUE(m_script.waitForFinished(20000)) << m_output.toStdString();
}

}  // namespace
