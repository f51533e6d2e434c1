// The start-up of the program, against the sample server on loopback, beside its floors:
//   BM_FloorStart          a bare Qt Widgets program (bench_startup_floor) from its start to its one
//                          dialog painted
//   BM_ProgramStart        zyl from its start to the login dialog painted (and taking input)
//   BM_Login               from the OK of the shown (painted) login dialog to the main window with its status bar filled
//                          (a later login: the definitions are downloaded already)
//   BM_LoginServerReplay   the requests of that login, recorded once, sent again to the server over
//                          HTTP (the server's share of the login)
//   BM_OpenSmallStructure  after that login, the pump's structure (P-1000, a dozen rows) opened as
//                          the user opens it: from the OK of File > New Workspace... (item
//                          structure, released) to the window's tree painted; beside each, the
//                          window floor (bench_startup_floor --window): a window of Qt's own with
//                          three tool bars of 110 actions, five tabs and a tree of 12 rows, made in
//                          a running program, to its tree painted
// After the run, the ratios: the program's start to the floor's (goal: at most 1.3 under a display,
// 1.5 offscreen, where a program draws its windows itself), the login to the server's replay
// (goal: at most 2) and the small structure's opening to the window floor (goal: at most 1.5). On a shared machine the load changes from one
// benchmark to the next, so each iteration of BM_ProgramStart also starts the floor once and each
// iteration of BM_Login also replays its requests once: each ratio is the median of those pairs'
// ratios. The program fails (exit 1) when a ratio is above its goal or was not measured (a
// benchmark skipped, a start that showed no window).
//
// Both programs write "zyl.startup: shown ..." when a window is first painted (the debug level of
// the logging category zyl.startup, switched on here); the time is taken from the process's start
// to that line, read as it comes (nanosecond clock). The login runs in a child process of this benchmark (--login-child): the program's
// own start-up (Start::StartApplication beside the entry's Start::ReadAhead, the components from
// the build's plugin folder) with the dialog filled and its OK clicked as soon as it shows. The windows go to the platform of the
// environment (QT_QPA_PLATFORM, or the X display), offscreen when there is none.
//
// Run from the build: build/bin/bench_startup (inside dbus-run-session when there is no session bus).

#include "Application.h"
#include "CopyTree.h"
#include "MainFrame.h"
#include "Start.h"
#include "StatusBar.h"
#include "StatusBarPanel.h"

#include "ModGeneral.h"
#include "ProcessMemory.h"

#include "FlexGrid.h"

#include "PdmTestServer.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

QString binDir() { return QCoreApplication::applicationDirPath(); }

// The platform the programs draw on: as childEnvironment gives it.
bool offscreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) return platform.startsWith("offscreen");
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The goal of the program's start against the bare dialog's: under a display the window system
// draws both alike; offscreen each program paints its windows into its own memory, which weighs
// the program's several windows (splash, main window, dialog) more against the floor's one.
double startGoal() { return offscreen() ? 1.5 : 1.3; }
QString shareTree() { return QDir::cleanPath(binDir() + QStringLiteral("/../share/KvoPLM")); }

using zyltest::copyTree;

// Points the tree's "ClientConfig.xml" at 127.0.0.1:port.
void pointAt(const QString& appData, quint16 port) {
    const QString path = appData + QStringLiteral("/KvoPLM/config/ClientConfig.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(QRegularExpression(QStringLiteral("<ServerName>[^<]*</ServerName>")), QStringLiteral("<ServerName>127.0.0.1</ServerName>"));
    text.replace(QRegularExpression(QStringLiteral("<PortNumber>[^<]*</PortNumber>")),
                 QStringLiteral("<PortNumber>%1</PortNumber>").arg(port));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

QProcessEnvironment childEnvironment(const QString& appData) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() && environment.value(QStringLiteral("DISPLAY")).isEmpty() &&
        environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zyl.startup.debug=true"));
    if (!appData.isEmpty()) environment.insert(QStringLiteral("APPDATA"), appData);
    return environment;
}

// Starts the program and waits for the line that names the window; the seconds from the start
// to the line, or a negative value when it did not come. The program is ended afterwards.
// Both programs write the line on standard error: that channel is read, each line as it comes
// (the wait returns at the first byte), and the clock read the moment the line is there. (The
// wait had been on standard output with a 50 ms step, so every figure was a multiple of 50 ms
// and the ratio of two short starts tended to 1.)
double secondsToWindow(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                       const QString& window) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const QByteArray name = window.toUtf8();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    double seconds = -1;
    while (seconds < 0 && clock.elapsed() < 60000) {
        if (!process.canReadLine() && !process.waitForReadyRead(1000)) {
            if (process.state() == QProcess::NotRunning) break;
            continue;
        }
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.contains("zyl.startup: shown") && line.contains(name)) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                break;
            }
            seen += line;
        }
    }
    if (seconds < 0) {
        seen += process.readAllStandardError();
        std::fprintf(stderr, "bench_startup: %s showed no %s:\n%s\n", qPrintable(program), qPrintable(window), seen.constData());
    }
    process.kill();
    process.waitForFinished(10000);
    return seconds;
}

// A loopback HTTP relay that records every request it passes to the server.
class RecordingRelay : public QObject {
public:
    explicit RecordingRelay(const pdmtest::TestServer& server) : m_server(server) {
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_listener.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_listener.serverPort(); }
    // Each request whole (head and body) with the answer's body, in order.
    std::vector<std::pair<QByteArray, QByteArray>> exchanges;

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) return;
            const QRegularExpressionMatch length =
                QRegularExpression(QStringLiteral("(?i)\r\ncontent-length:\\s*(\\d+)")).match(QString::fromLatin1(buffer.left(headEnd)));
            const qsizetype total = headEnd + 4 + (length.hasMatch() ? length.captured(1).toLongLong() : 0);
            if (buffer.size() < total) return;
            const QByteArray request = buffer.left(total);
            buffer.remove(0, total);
            const pdmtest::HttpReply reply = m_server.raw(request);
            exchanges.emplace_back(request, reply.body);
            socket->write(reply.head + "\r\n\r\n" + reply.body);
        }
    }

    const pdmtest::TestServer& m_server;
    QTcpServer m_listener;
    std::map<QTcpSocket*, QByteArray> m_buffers;
};

QString sessionOf(const QByteArray& text) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<SESSION_ID>([^<]+)</SESSION_ID>")).match(QString::fromUtf8(text));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The shared state of the benchmarks: the server, the per-user tree after a first login, the
// recorded requests of a later login, and the mean figures for the ratios.
struct Startup {
    pdmtest::TestServer server;
    QTemporaryDir work;
    QString warmTree;
    std::vector<std::pair<QByteArray, QByteArray>> recorded;
    std::map<std::string, double> means;
    // The seconds of each iteration, by name; pairs ("program" with "floor beside", "login" with
    // "server beside") hold one entry per iteration in the same order.
    std::map<std::string, std::vector<double>> samples;
    bool ready = false;

    // A login in a fresh copy of the warm tree (pointed at `port`); its seconds (with `open`,
    // those of the pump's structure opened after it), negative on failure. The copy has a login
    // of its own first, untimed: the timed one is a later login of the same files, as a user's
    // is (a login in a copy finds every downloaded file changed since it was last checked, and
    // takes their digests again).
    double login(quint16 port, bool open = false) {
        QTemporaryDir tree(work.filePath(QStringLiteral("login-XXXXXX")));
        copyTree(warmTree, tree.path());
        // The earlier login's program closed: its connection record is gone, as a close leaves it.
        const QString record = tree.path() + QStringLiteral("/KvoPLM/connections/CurrentConnection.xml");
        QFile::remove(record);
        pointAt(tree.path(), port);
        if (runLoginChild(tree.path()) < 0) return -1;
        QFile::remove(record);
        return runLoginChild(tree.path(), open);
    }
    // The child's login (and with `open` the pump's structure opened after it): the seconds
    // of what it timed ("login", or "open"), negative on failure.
    static double runLoginChild(const QString& appData, bool open = false) {
        QProcess child;
        child.setProcessEnvironment(childEnvironment(appData));
        QStringList arguments{QStringLiteral("--login-child")};
        if (open) arguments << QStringLiteral("--open");
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            return -1;
        }
        const QByteArray out = child.readAllStandardOutput();
        const QString what = open ? QStringLiteral("open") : QStringLiteral("login");
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^%1 (\\d+) ns$").arg(what), QRegularExpression::MultilineOption).match(QString::fromLatin1(out));
        if (!match.hasMatch()) {
            std::fprintf(stderr, "bench_startup: the login child failed:\n%s%s\n", out.constData(), child.readAllStandardError().constData());
            return -1;
        }
        return match.captured(1).toDouble() / 1e9;
    }

    bool prepare() {
        if (ready) return true;
        if (!server.start()) {
            std::fprintf(stderr, "bench_startup: %s\n", qPrintable(server.errorString()));
            return false;
        }
        warmTree = work.filePath(QStringLiteral("warm"));
        copyTree(shareTree(), warmTree + QStringLiteral("/KvoPLM"));
        pointAt(warmTree, server.port());
        // The first login fetches the definitions into the tree.
        if (runLoginChild(warmTree) < 0) return false;
        // A later login through the relay, to record its requests.
        RecordingRelay relay(server);
        QTemporaryDir tree(work.filePath(QStringLiteral("record-XXXXXX")));
        copyTree(warmTree, tree.path());
        QFile::remove(tree.path() + QStringLiteral("/KvoPLM/connections/CurrentConnection.xml"));
        pointAt(tree.path(), relay.port());
        QProcess child;
        child.setProcessEnvironment(childEnvironment(tree.path()));
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--login-child")});
        QElapsedTimer clock;
        clock.start();
        while (child.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            child.waitForFinished(5);
        }
        recorded = relay.exchanges;
        if (recorded.empty()) {
            std::fprintf(stderr, "bench_startup: no request was recorded\n");
            return false;
        }
        ready = true;
        return true;
    }

    // Sends the recorded requests again, the session of the recording replaced by the one the
    // replayed login opens; the seconds.
    double replay() {
        QString recordedSession;
        for (const auto& exchange : recorded) {
            recordedSession = sessionOf(exchange.second);
            if (!recordedSession.isEmpty()) break;
        }
        QString session;
        QElapsedTimer clock;
        clock.start();
        for (const auto& exchange : recorded) {
            QByteArray request = exchange.first;
            if (!session.isEmpty() && !recordedSession.isEmpty() && session.size() == recordedSession.size())
                request.replace(recordedSession.toUtf8(), session.toUtf8());
            const pdmtest::HttpReply reply = server.raw(request);
            if (session.isEmpty()) session = sessionOf(reply.body);
        }
        return double(clock.nsecsElapsed()) / 1e9;
    }
};

Startup& startup() {
    static Startup state;
    return state;
}

void record(benchmark::State& state, const char* name, const std::vector<double>& seconds) {
    if (seconds.empty()) return;
    double sum = 0;
    for (double s : seconds) sum += s;
    startup().means[name] = sum / double(seconds.size());
    startup().samples[name] = seconds;
    state.counters["ms"] = benchmark::Counter(startup().means[name] * 1000.0);
}

void BM_FloorStart(benchmark::State& state) {
    const QString floor = binDir() + QStringLiteral("/bench_startup_floor");
    std::vector<double> all;
    for (auto _ : state) {
        const double seconds = secondsToWindow(floor, {}, childEnvironment(QString()), QStringLiteral("frmFloor"));
        if (seconds < 0) {
            state.SkipWithError("the floor program showed no dialog");
            return;
        }
        state.SetIterationTime(seconds);
        all.push_back(seconds);
    }
    record(state, "floor", all);
}
BENCHMARK(BM_FloorStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

void BM_ProgramStart(benchmark::State& state) {
    if (!startup().prepare()) {
        state.SkipWithError("no server or no first login");
        return;
    }
    QTemporaryDir tree(startup().work.filePath(QStringLiteral("start-XXXXXX")));
    copyTree(startup().warmTree, tree.path());
    QFile::remove(tree.path() + QStringLiteral("/KvoPLM/connections/CurrentConnection.xml"));
    pointAt(tree.path(), startup().server.port());
    std::vector<double> all;
    std::vector<double> floors;
    for (auto _ : state) {
        const double seconds = secondsToWindow(binDir() + QStringLiteral("/zyl"), {}, childEnvironment(tree.path()),
                                               QStringLiteral("frmLogin"));
        if (seconds < 0) {
            state.SkipWithError("zyl showed no login dialog");
            return;
        }
        state.SetIterationTime(seconds);
        all.push_back(seconds);
        floors.push_back(secondsToWindow(binDir() + QStringLiteral("/bench_startup_floor"), {}, childEnvironment(QString()),
                                         QStringLiteral("frmFloor")));
    }
    record(state, "program", all);
    startup().samples["floor beside"] = floors;
}
BENCHMARK(BM_ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(30));

void BM_Login(benchmark::State& state) {
    if (!startup().prepare()) {
        state.SkipWithError("no server or no first login");
        return;
    }
    std::vector<double> all;
    std::vector<double> server;
    for (auto _ : state) {
        const double seconds = startup().login(startup().server.port());
        if (seconds < 0) {
            state.SkipWithError("the login failed");
            return;
        }
        state.SetIterationTime(seconds);
        all.push_back(seconds);
        server.push_back(startup().replay());
    }
    state.counters["requests"] = double(startup().recorded.size());
    record(state, "login", all);
    startup().samples["server beside"] = server;
}
BENCHMARK(BM_Login)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

void BM_LoginServerReplay(benchmark::State& state) {
    if (!startup().prepare()) {
        state.SkipWithError("no server or no first login");
        return;
    }
    std::vector<double> all;
    for (auto _ : state) {
        const double seconds = startup().replay();
        state.SetIterationTime(seconds);
        all.push_back(seconds);
    }
    state.counters["requests"] = double(startup().recorded.size());
    record(state, "server", all);
}
BENCHMARK(BM_LoginServerReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

// The window floor: a window of Qt's own made in a running program, to its tree painted; the
// seconds, negative when it showed none.
double windowFloorSeconds() {
    QProcess floor;
    floor.setProcessEnvironment(childEnvironment(QString()));
    floor.start(binDir() + QStringLiteral("/bench_startup_floor"), {QStringLiteral("--window")});
    if (!floor.waitForFinished(60000)) {
        floor.kill();
        floor.waitForFinished();
        return -1;
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^window (\\d+) ns$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(floor.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1e9 : -1;
}

void BM_OpenSmallStructure(benchmark::State& state) {
    if (!startup().prepare()) {
        state.SkipWithError("no server or no first login");
        return;
    }
    std::vector<double> all;
    std::vector<double> floors;
    for (auto _ : state) {
        const double seconds = startup().login(startup().server.port(), true);
        if (seconds < 0) {
            state.SkipWithError("the pump's structure did not open");
            return;
        }
        state.SetIterationTime(seconds);
        all.push_back(seconds);
        floors.push_back(windowFloorSeconds());
    }
    record(state, "open", all);
    startup().samples["window floor beside"] = floors;
}
BENCHMARK(BM_OpenSmallStructure)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

// ---- The login child ---------------------------------------------------------------------------

// Tells when a workspace window's tree (the main pane's grid "TreeExplorer") was painted with
// rows in it.
struct TreePainted : QObject {
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* grid = qobject_cast<zyl::FlexGrid*>(watched->parent());
        if (grid && grid->objectName() == QLatin1String("TreeExplorer") && grid->model()->Rows() > grid->model()->FixedRows())
            painted = true;
        return false;
    }
};

// The pump's structure opened in the program as the user opens it (File > New Workspace...,
// "Item structure", "Released", P-1000, OK): the nanoseconds from the OK to the window's tree
// painted, negative when it did not show.
qint64 openPumpStructure(MainFrame* frame) {
    QElapsedTimer clock;
    bool pressed = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("dlgNew") || !dialog->isVisible()) return;
        auto* types = dialog->findChild<QListWidget*>(QStringLiteral("lstTypes"));
        auto* modes = dialog->findChild<QComboBox*>(QStringLiteral("cmbMode"));
        auto* root = dialog->findChild<QLineEdit*>(QStringLiteral("txtRootKey"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QAbstractButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (!types || !modes || !root || !ok) return;
        poll.stop();
        const QList<QListWidgetItem*> structure = types->findItems(QStringLiteral("Item structure"), Qt::MatchExactly);
        if (!structure.isEmpty()) types->setCurrentItem(structure.first());
        modes->setCurrentIndex(modes->findText(QStringLiteral("Released")));
        root->setText(QStringLiteral("P-1000"));
        pressed = true;
        clock.start();
        ok->click();
    });
    TreePainted tree;
    QApplication::instance()->installEventFilter(&tree);
    poll.start();
    if (frame) frame->ShowNewSpaceWizard();
    poll.stop();
    QElapsedTimer wait;
    wait.start();
    while (pressed && !tree.painted && wait.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::instance()->removeEventFilter(&tree);
    return pressed && tree.painted ? clock.nsecsElapsed() : -1;
}

// The program's start-up in this process: the login dialog answered as soon as it shows (anna,
// her password, project P100, OK), then the time from the OK to the main window with its status
// bar filled, written as "login <ns> ns".
int loginChild(int argc, char** argv) {
    // As the program's entry does before anything is allocated: the heap backed by huge pages.
    // (Without it the child's opening of the pump took 1,130 page faults, with it 115: a fifth
    // of the opening's time on a virtual machine, which the program does not spend.)
    zyl::reserveHeapInHugePages(std::size_t(32) << 20);
    const bool open = argc > 2 && std::strcmp(argv[2], "--open") == 0;
    QApplication app(argc, argv);
    Start::limitPaintingThreads();  // as the program's entry does
    // What the program's entry starts beside its start-up (the fonts, the components' libraries
    // and the download folder read on other cores): without it the login's check of the
    // downloaded pictures decoded each of them on the main thread, which the program's own start
    // has done on another core by then.
    const Start::ReadAhead readAhead(true);
    QApplication::setApplicationName(QStringLiteral("zyl"));
    ModGeneral::SetAppTitle(QStringLiteral("zyl"));
    QElapsedTimer clock;
    qint64 okAt = -1;
    // The OK is pressed on a dialog that is shown: once the dialog and the main window behind it
    // (painted right after the dialog) have been painted, at the next turn of the event loop, as
    // a user presses it after seeing the dialog. Pressed as soon as the dialog was merely
    // visible, the login's time held the first painting of the dialog and of the main window,
    // which a user never waits for after pressing OK.
    struct FirstPaint : QObject {
        bool login = false;
        bool main = false;
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                if (watched->objectName() == QLatin1String("frmLogin")) login = true;
                if (watched->objectName() == QLatin1String("frmMain")) main = true;
                painted = login && main;
            }
            return false;
        }
    } loginPainted;
    app.installEventFilter(&loginPainted);
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("frmLogin") || !modal->isVisible() || !loginPainted.painted) return;
        auto* user = modal->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* password = modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        auto* project = modal->findChild<QLineEdit*>(QStringLiteral("txtProject"));
        auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
        if (!user || !password || !project || !ok) return;
        poll.stop();
        // The pointer's position asked of the window system: under X a round trip, so the display
        // server has shown what was painted (the main window's first image) before the OK, as
        // it has for a user who types a password first.
        QCursor::pos();
        user->setText(QStringLiteral("anna"));
        password->setText(QStringLiteral("anna-pw"));
        project->setText(QStringLiteral("P100"));
        clock.start();
        okAt = 0;
        ok->click();
    });
    poll.start();
    Start::StartApplication();
    MainFrame* frame = Application::processMainFrame();
    const auto filled = [frame] {
        StatusBar* status = frame ? frame->objStatusBar() : nullptr;
        if (!status) return false;
        for (const char* key : {"keyUser", "keyProject", "keyServerName", "keyTask"}) {
            StatusBarPanel* panel = status->panel(QLatin1String(key));
            if (!panel || panel->Text().isEmpty()) return false;
        }
        return true;
    };
    QElapsedTimer wait;
    wait.start();
    while (okAt >= 0 && !filled() && wait.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (okAt < 0 || !filled()) {
        std::fprintf(stderr, "login child: %s\n", okAt < 0 ? "no login dialog" : "the status bar was not filled");
        std::fflush(stderr);
        std::_Exit(1);
    }
    QCoreApplication::processEvents();  // the main window painted with its status
    std::printf("login %lld ns\n", static_cast<long long>(clock.nsecsElapsed()));
    std::fflush(stdout);
    if (open) {
        const qint64 ns = openPumpStructure(frame);
        if (ns < 0) {
            std::fprintf(stderr, "login child: the pump's structure did not open\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
        std::printf("open %lld ns\n", static_cast<long long>(ns));
        std::fflush(stdout);
    }
    // No close: the next login starts from a copy of the tree without this one's connection.
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--login-child") == 0) return loginChild(argc, argv);
    QCoreApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    // Each ratio is the median of the iterations' own ratios (each start beside the floor's
    // start that followed it, each login beside the replay of its requests): a change of the
    // machine's load between two iterations moves both of a pair. The program fails (exit 1)
    // when a goal is missed or a ratio was not measured.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
    };
    benchsupport::Goals goals;
    // A ratio that was not measured whole (its benchmark was skipped, or a start beside it showed
    // no window) fails the run: it had been left out, so a run whose floor never started, or that
    // ran neither pair, ended with 0. One whose benchmarks were filtered out is not judged.
    const auto ratio = [&](const char* a, const char* b, const char* benchmarkName, const char* what, double goal) {
        if (!benchsupport::ran(benchmarkName)) return;
        const auto& samples = startup().samples;
        std::vector<double> ratios;
        if (samples.count(a) && samples.count(b) && samples.at(a).size() == samples.at(b).size())
            for (size_t i = 0; i < samples.at(a).size(); ++i)
                if (samples.at(a)[i] > 0 && samples.at(b)[i] > 0) ratios.push_back(samples.at(a)[i] / samples.at(b)[i]);
        if (ratios.empty() || ratios.size() != samples.at(a).size()) {
            goals.check(false, QStringLiteral("%1: not measured (%2 of %3 pairs)")
                                   .arg(QLatin1String(what))
                                   .arg(ratios.size())
                                   .arg(samples.count(a) ? samples.at(a).size() : 0));
            return;
        }
        goals.ratio(QStringLiteral("%1: %2 ms / %3 ms (medians), median of %4 pairs")
                        .arg(QLatin1String(what))
                        .arg(median(samples.at(a)) * 1000, 0, 'f', 1)
                        .arg(median(samples.at(b)) * 1000, 0, 'f', 1)
                        .arg(ratios.size()),
                    median(ratios), goal);
    };
    ratio("program", "floor beside", "BM_ProgramStart", "program start to the login dialog / bare Qt dialog", startGoal());
    ratio("login", "server beside", "BM_Login", "login to the filled main window / the server's answers", 2.0);
    ratio("open", "window floor beside", "BM_OpenSmallStructure",
          "the pump's structure from OK to its tree painted / the window floor", 1.5);
    benchmark::Shutdown();
    startup().server.stop();
    std::fflush(stdout);
    return goals.exitCode(errors);
}
