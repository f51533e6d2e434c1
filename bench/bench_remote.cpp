// Calls between two programs over the bus (platform/remote): the round trip of a small call,
// a request builder's member by name and through its typed proxy, and the transfer of a
// 1,000 x 2 array. The program starts a private bus and a second copy of
// itself as the serving program (`bench_remote --serve NAME`), so it runs anywhere, with or
// without a desktop session. Figures: docs/PERFORMANCE.md.
#include "Automation.h"
#include "Dispatch.h"
#include "IRequest.h"
#include "ObjectAs.h"
#include "TypedProxies.h"
#include "Variant.h"
#include "remote/RemoteBus.h"
#include "remote/RemoteCodec.h"
#include "remote/SingleInstance.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The serving side: texts in and out, and a table of rows as the task list reads them.
class BenchServed : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString Join(const QString& a, const QString& b) { return a + b; }
    Q_INVOKABLE QVariant Echo(const QVariant& value) { return value; }
    Q_INVOKABLE QVariant Rows(int count) { return table(count); }
    // A request builder's member, as the task list calls the main program's builder.
    Q_INVOKABLE bool setparams(const QString& strXml) {
        m_params = strXml;
        return true;
    }

    static QVariant table(int count) {
        zyl::VbArray rows = zyl::VbArray::make2(1, count, 0, 1);
        for (int i = 1; i <= count; ++i) {
            rows.at(i, 0) = QStringLiteral("EO-%1").arg(i, 6, 10, QLatin1Char('0'));
            rows.at(i, 1) = QStringLiteral("Approve the change of part %1").arg(i);
        }
        return zyl::vbArray(rows);
    }

private:
    QString m_params;
};

int serve(int argc, char** argv, const QString& name) {
    QCoreApplication app(argc, argv);
    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    if (!bus.isConnected()) return 2;
    bus.serveClass(QStringLiteral("zylbench.Served"), [] { return std::make_shared<BenchServed>(); });
    zyl::SingleInstance instance(name);
    if (instance.claim() != zyl::SingleInstance::Outcome::Owner) return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();  // ends when the benchmark lets its object go
}

std::shared_ptr<QObject> g_remote;
BenchServed g_local;

void BM_SmallCall_Remote(benchmark::State& state) {
    QVariantList args{QStringLiteral("ITEM-000042"), QStringLiteral("/A")};
    for (auto _ : state) benchmark::DoNotOptimize(zyl::CallByName(g_remote.get(), QStringLiteral("Join"), args));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallCall_Remote)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same call on an object in this program, for comparison.
void BM_SmallCall_Local(benchmark::State& state) {
    QVariantList args{QStringLiteral("ITEM-000042"), QStringLiteral("/A")};
    for (auto _ : state) benchmark::DoNotOptimize(zyl::CallByName(&g_local, QStringLiteral("Join"), args));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallCall_Local)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A builder's member in the other program, by name and through the typed proxy of its
// interface (obtained at every call, as a caller obtains the host's builder). A function of its
// own, so that the caller's instructions can be counted alone
// (valgrind --tool=callgrind --toggle-collect='*setRemoteParams*').
enum class Via { ByName, Typed };
[[gnu::noinline]] bool setRemoteParams(Via via, QObject* builder, const QString& params) {
    if (via == Via::ByName) return zyl::CBool(zyl::CallByName(builder, QStringLiteral("setparams"), {params}));
    return zyl::objectAs<IclsRequest>(builder)->setparams(params);
}
void BM_RequestSetParams_Remote(benchmark::State& state, Via via) {
    const QString params = QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
    int accepted = 0;
    for (auto _ : state) accepted += setRemoteParams(via, g_remote.get(), params);
    if (accepted != int(state.iterations())) state.SkipWithError("the parameters were not accepted");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_RequestSetParams_Remote, by_name, Via::ByName)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RequestSetParams_Remote, typed, Via::Typed)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1,000 x 2 texts from the serving program.
void BM_Array1000x2_Fetch(benchmark::State& state) {
    QVariantList args{1000};
    for (auto _ : state) benchmark::DoNotOptimize(zyl::CallByName(g_remote.get(), QStringLiteral("Rows"), args));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Array1000x2_Fetch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1,000 x 2 texts there and back.
void BM_Array1000x2_Echo(benchmark::State& state) {
    const QVariantList args{BenchServed::table(1000)};
    for (auto _ : state) {
        QVariantList copy = args;
        benchmark::DoNotOptimize(zyl::CallByName(g_remote.get(), QStringLiteral("Echo"), copy));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Array1000x2_Echo)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The value encoding alone: the 1,000 x 2 array encoded and decoded in this program.
void BM_Array1000x2_Codec(benchmark::State& state) {
    const QVariantList args{BenchServed::table(1000)};
    for (auto _ : state)
        benchmark::DoNotOptimize(zyl::RemoteCodec::decode(zyl::RemoteCodec::encode(args, nullptr), nullptr));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Array1000x2_Codec)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--serve") == 0) return serve(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    zyl::registerTypedProxies();
    // A private bus, so the measurement needs no desktop session and meets no other program.
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_remote: dbus-daemon does not start\n");
        return 1;
    }
    QByteArray address;
    QDeadlineTimer deadline(10000);
    while (!address.contains('\n') && !deadline.hasExpired()) {
        daemon.waitForReadyRead(100);
        address += daemon.readAllStandardOutput();
    }
    zyl::RemoteBus::useBusAddress(QString::fromUtf8(address.trimmed()));

    const QString name = QStringLiteral("zyl.bench.Remote");
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address.trimmed()));
    server.setProcessEnvironment(environment);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), name});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_remote: the serving program does not start\n");
        return 1;
    }
    zyl::registerRemoteComponent(QStringLiteral("zylbench.Served"), zyl::RemoteComponent{name, {}, {}, 5000});
    g_remote = zyl::CreateObject(QStringLiteral("zylbench.Served"));

    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();

    g_remote.reset();
    QCoreApplication::processEvents();
    if (!server.waitForFinished(5000)) server.kill();
    daemon.kill();
    daemon.waitForFinished(5000);
    return errors == 0 ? 0 : 1;
}

#include "bench_remote.moc"
