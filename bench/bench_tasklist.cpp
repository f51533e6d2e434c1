// The task list: a listing of 2,000 tasks (Refresh, from code 33 to code 47, reading all 41
// attributes of every task) against a loopback server that answers with a generated reply,
// and one progress code sent as an event to another program over the bus (a call that
// raises it, until the event has arrived); the window: FillGrid of the 2,000 tasks (rows,
// pictures, row styles) and one selection change (tools, status line, the shown tab's
// refresh started). Figures: docs/PERFORMANCE.md, "The task list and the update tool".
#include "Automation.h"
#include "Dispatch.h"
#include "IComm.h"
#include "LoopbackHttpServer.h"
#include "FlexGrid.h"
#include "clsMainForm.h"
#include "clsTaskList.h"
#include "frmTaskList.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteObject.h"
#include "remote/SingleInstance.h"
#include "zylcomm2.h"
#include "zylrequest.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Tasks are numbered from 1, so a count of 2 gives "EO-1" and "EO-2" and a count of 0 an empty
// TASKS element. Apart from that number in EO_ID and DESCRIPTION all tasks are alike.
QByteArray generatedToDoList(int count) {
    QByteArray tasks;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        tasks += "<TASK EO_USER_TASK.STEP_ID=\"20\" EO_USER_TASK.EO_ID=\"EO-" + n +
                 "\" EO_USER_TASK.ROUTE_ID=\"R-ECO\" FLAGS.ACTION_APPROVE_STEP=\"1\" FLAGS.ACTION_REJECT_STEP=\"1\" "
                 "FLAGS.ACTION_REASSIGN_CURRENT_STEP=\"0\" FLAGS.ACTION_DELEGATE=\"0\" FLAGS.ACTION_PICKUP=\"0\" "
                 "FLAGS.ACTION_PUTBACK=\"0\" FLAGS.ACTION_CANCEL_REJECTED_EO=\"0\" FLAGS.ACTION_RESUME_REJECTED_EO=\"0\" "
                 "EO_USER_TASK.DESCRIPTION=\"Change of part " + n +
                 "\" EO_USER_TASK.PROJECT_ID=\"P100\" EO_USER_TASK.STATUS=\"IN_PROGRESS\" EO_USER_TASK.EO_TYPE=\"ECO\" "
                 "EO_USER_TASK.ARRIVAL_DATE=\"06/10/2025\" EO_USER_TASK.IMPACT_ANALYSIS=\"\" EO_USER_TASK.REJECT_TO=\"\" "
                 "EO_USER_TASK.ARRIVAL_TIME=\"08:00:00\" EO_USER_TASK.RESPONSIBLE=\"anna\" EO_USER_TASK.REMARKS=\"\" "
                 "EO_USER_TASK.AUTHOR=\"anna\" EO_USER_TASK.REJECT_BY=\"\" EO_USER_TASK.CREATE_DATE=\"06/02/2025\" "
                 "EO_USER_TASK.GROUP_NAME=\"\" EO_USER_TASK.REASON_FOR_CHANGE=\"\" EO_USER_TASK.ACTIVITY_DESCR=\"\" "
                 "EO_USER_TASK.GRP_ACTIVITY_FLAG=\"No\" EO_USER_TASK.JUST_ARRIVED_FLAG=\"*\" FLAGS.USER_PIC=\"BMP_USER\" "
                 "FLAGS.ATTACHMENT_PIC=\"BMP_ATTACH\" FLAGS.IS_CURRENT_PROJECT=\"Yes\" FLAGS.TASK_PIC=\"BMP_TASK\" "
                 "FLAGS.PROJECT_NAME=\"Pump line\" FLAGS.RESPONSIBLE_NAME=\"Anna Berg\" FLAGS.AUTHOR_NAME=\"Anna Berg\" "
                 "EO_USER_TASK.REJECT_EO=\"No\" FLAGS.ACTION_REDO_CURRENT_STEP=\"0\" EO_USER_TASK.TASK_TYPE=\"USER\" "
                 "EO_USER_TASK.PRIORITY=\"NORMAL\" FLAGS.ATTACHED_OBJS=\"DOC,ITEM\"/>";
    }
    // The tasks go under DeResult/TASKS of a single method reply. Both result codes, the
    // response's and the method's, say OK.
    return "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1"
           "</MethodID><Name>QueryToDoList</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult><TASKS>" +
           tasks + "</TASKS></DeResult></MethodResponse></MethodResponses></Response>";
}

void BM_TaskListRefresh2000(benchmark::State& state) {
    // Static because the benchmark library may call this function several times while it settles
    // the number of iterations; host and port then stay the same.
    static zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    server.setKeepAlive(true);
    server.setReply(zyltest::LoopbackHttpServer::Reply::xml(generatedToDoList(2000)));
    registerZylComm2Component();
    registerZylRequestComponent();
    // Must come after the two registrations, since the object is created by its registered name,
    // and before Refresh, which has to reach the loopback server.
    zyl::createObjectAs<ICommDefaults>(QStringLiteral("zylcomm2.Icomm"))
        ->SetDefaultSettings(server.host(), server.port(), QStringLiteral("/pdm/servlet"), 30000);
    clsTaskList engine;
    // -1 stands for "no code yet", so a Refresh that raises nothing fails the check below.
    qint32 last = -1;
    QObject::connect(&engine, &clsTaskList::PrograssEvent, [&last](qint32 code) { last = code; });
    for (auto _ : state) {
        engine.Refresh();
        // Read as soon as Refresh returns: the listing has to be complete within the call, with 47
        // as the last code seen.
        if (last != 47 || engine.TasksCount() != 2000) {
            state.SkipWithError("the listing did not load 2,000 tasks");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
    }
    // Counts tasks, not refreshes: 10 iterations give 20,000 items, and the reported rate is tasks
    // per second.
    state.SetItemsProcessed(state.iterations() * 2000);
}
// Real time, because a refresh also waits for the server's answer, which this thread's processor
// time would leave out.
BENCHMARK(BM_TaskListRefresh2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchsupport::minTime(2.0));

// The window over the engine's 2,000 tasks, made once.
struct BenchWindow {
    // Declared before the engine and so destroyed after it: the server is still there while the
    // engine is torn down.
    zyltest::LoopbackHttpServer server;
    clsTaskList engine;
    // Stays false when the constructor gives up early; the window benchmarks check it before they
    // touch the form.
    bool ready = false;
    BenchWindow() {
        server.setRecording(false);
        server.setKeepAlive(true);
        server.setReply(zyltest::LoopbackHttpServer::Reply::xml(generatedToDoList(2000)));
        registerZylComm2Component();
        registerZylRequestComponent();
        // This server has its own port, so the defaults are set here as well, before load and
        // Refresh; an address set earlier by the refresh benchmark belongs to another server.
        zyl::createObjectAs<ICommDefaults>(QStringLiteral("zylcomm2.Icomm"))
            ->SetDefaultSettings(server.host(), server.port(), QStringLiteral("/pdm/servlet"), 30000);
        if (!engine.load()) return;
        engine.Refresh();
        engine.Visible(true);
        // The benchmarks use MainForm() without a null check of their own and rely on this one.
        ready = engine.MainForm() && engine.TasksCount() == 2000;
    }
};

// Made at its first use and let go in main while the application is still there (a window left
// to the end of the process is torn down after it, which crashed in Qt's tab bar).
std::unique_ptr<BenchWindow> g_window;

// A window that failed to get ready is kept too, so the second benchmark skips at once instead of
// trying the whole setup again.
BenchWindow& benchWindow() {
    if (!g_window) g_window = std::make_unique<BenchWindow>();
    return *g_window;
}

void BM_WindowFillGrid2000(benchmark::State& state) {
    BenchWindow& w = benchWindow();
    if (!w.ready) {
        state.SkipWithError("no window over 2,000 tasks");
        return;
    }
    for (auto _ : state) {
        w.engine.MainForm()->FillGrid();
        // 2,001 is the 2,000 tasks plus one more row; the selection benchmark likewise starts at
        // row 1, not 0.
        if (w.engine.MainForm()->Form()->fgTasks()->Rows() != 2001) {
            state.SkipWithError("the grid does not hold 2,000 rows");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WindowFillGrid2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowSelectionChange(benchmark::State& state) {
    BenchWindow& w = benchWindow();
    if (!w.ready) {
        state.SkipWithError("no window over 2,000 tasks");
        return;
    }
    frmTaskList* form = w.engine.MainForm()->Form();
    int row = 1;
    for (auto _ : state) {
        // Goes 1000, 1, 1000 and so on, so that within a run each step asks for another row than
        // the step before; selecting the same row again would not measure a change.
        row = row == 1 ? 1000 : 1;
        form->SelectRow(row);
    }
}
BENCHMARK(BM_WindowSelectionChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The serving side of the event benchmark: a call that raises one progress code.
class BenchTaskEvents : public QObject {
    Q_OBJECT
public:
    // Invokable so that it can be called by its name from the other process. The signal is emitted
    // inside the call, before Raise returns.
    Q_INVOKABLE void Raise(qint32 code) { emit IPrograssEvent(code); }
signals:
    void IPrograssEvent(qint32 ProgEventName);
};

// Set in main once the serving process has answered; it stays null when the bus or that process
// did not start, and only the event benchmark is then skipped.
std::shared_ptr<QObject> g_events;

void BM_ProgressEventOverBus(benchmark::State& state) {
    // The cast gives null for a missing object as well as for one that is not a remote proxy, so
    // one check covers both.
    auto* proxy = qobject_cast<zyl::RemoteObject*>(g_events.get());
    if (!proxy) {
        state.SkipWithError("no remote object");
        return;
    }
    qint32 received = -1;
    QObject::connect(proxy, &zyl::RemoteObject::Event, proxy,
                     [&received](const QString&, const QVariantList& values) { received = values.value(0).toInt(); });
    qint32 code = 0;
    for (auto _ : state) {
        // Alternates 47, 3, 47: the code left from the previous iteration never equals the new
        // one, so the wait below cannot end on an old event.
        code = code == 47 ? 3 : 47;
        zyl::CallByName(g_events.get(), QStringLiteral("Raise"), {code});
        // Events sent during a call arrive before its result; wait for it all the same.
        while (received != code) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ProgressEventOverBus)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Runs in the child process that main starts from this same executable. The class is offered
// before the name is claimed, and "ready" is printed last, so the parent creates its object only
// when both are in place. Exit code 2 means no bus, 3 that the name was not obtained.
int serve(int argc, char** argv, const QString& name) {
    QCoreApplication app(argc, argv);
    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    if (!bus.isConnected()) return 2;
    bus.serveClass(QStringLiteral("zylbench.TaskEvents"), [] { return std::make_shared<BenchTaskEvents>(); });
    zyl::SingleInstance instance(name);
    if (instance.claim() != zyl::SingleInstance::Outcome::Owner) return 3;
    std::printf("ready\n");
    // Output to a pipe is buffered; without the flush the parent would wait for "ready" until its
    // time ran out.
    std::fflush(stdout);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Decided before any application object exists, because serve makes its own and a process may
    // have only one.
    if (argc > 2 && std::strcmp(argv[1], "--serve") == 0) return serve(argc, argv, QString::fromLocal8Bit(argv[2]));
    // The window's benchmarks need widgets; no screen is needed, and the per-user tree is
    // a temporary one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application and the processes, so the folder is removed after they are
    // gone. An APPDATA that is already set is kept.
    QTemporaryDir userTree;
    if (qEnvironmentVariableIsEmpty("APPDATA")) qputenv("APPDATA", userTree.path().toLocal8Bit());
    QApplication app(argc, argv);
    QProcess daemon;
    // A private session bus. With --nofork the daemon stays this process's direct child, so the
    // kill at the end reaches it.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QProcess server;
    if (daemon.waitForStarted(10000)) {
        QByteArray address;
        QDeadlineTimer deadline(10000);
        // The address may arrive in pieces; its line is complete at the line break. Waits in steps
        // of 100 ms, 10 seconds at most.
        while (!address.contains('\n') && !deadline.hasExpired()) {
            daemon.waitForReadyRead(100);
            address += daemon.readAllStandardOutput();
        }
        zyl::RemoteBus::useBusAddress(QString::fromUtf8(address.trimmed()));
        const QString name = QStringLiteral("zyl.bench.TaskEvents");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child learns the bus address from its environment; this process was told directly by
        // useBusAddress.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address.trimmed()));
        server.setProcessEnvironment(environment);
        server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), name});
        // A child that ends with code 2 or 3 prints nothing, so the wait fails and no proxy is
        // created.
        if (server.waitForReadyRead(10000)) {
            zyl::registerRemoteComponent(QStringLiteral("zylbench.TaskEvents"), zyl::RemoteComponent{name, {}, {}, 5000});
            g_events = zyl::CreateObject(QStringLiteral("zylbench.TaskEvents"));
        }
    }
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    // The proxy goes while bus and server still run, and the event round after it handles what is
    // pending. The server then has 5 seconds to end by itself before it is killed; the daemon goes
    // last.
    g_events.reset();
    QCoreApplication::processEvents();
    if (server.state() != QProcess::NotRunning && !server.waitForFinished(5000)) server.kill();
    daemon.kill();
    daemon.waitForFinished(5000);
    return errors == 0 ? 0 : 1;
}

#include "bench_tasklist.moc"
