// The connection component and the HTTP adaptor on loopback:
//   - a login against the real server process with nothing to download (every download file
//     already held at its version): "Connect", the shared record written; most of it is the
//     server's password hash;
//   - a 50 MB download through the HTTP adaptor from the loopback server of the test support
//     code: time, MB/s and how far the process's resident memory grew (a download streams into
//     its file, so memory stays flat).
// Figures: docs/PERFORMANCE.md, section "Requests on the wire, login and downloads".

#include "Connection.h"
#include "HttpAdaptor.h"
#include "zylconn2.h"

#include "zylcomm2.h"
#include "zylhttp.h"

#include "modEnvironment.h"

#include "HttpClient.h"
#include "LoopbackHttpServer.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"
#include "StructureSeed.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kMB = 1024 * 1024;
// The download's size: 50 MB (1 MB in a smoke run).
const qint64 kDownloadBytes = benchsupport::bySize(50 * kMB, kMB);

// A value of /proc/self/status in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(qsizetype(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the peak resident size to the present one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The per-user tree of the benchmark, its configuration naming the server.
class BenchTree {
public:
    BenchTree() {
        qputenv("APPDATA", m_dir.path().toLocal8Bit());
        modEnvironment::ResetCache();
        QDir().mkpath(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")));
    }
    void nameServer(const QString& host, quint16 port) {
        QFile config(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write("<ClientConfig><ServerName>" + host.toUtf8() + "</ServerName><PortNumber>" +
                     QByteArray::number(port) +
                     "</PortNumber><ServletRelPath>/pdm/servlet</ServletRelPath><CONNECTION_ID>local</CONNECTION_ID>"
                     "<SITE_ID>1</SITE_ID></ClientConfig>");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

void BM_LoginWithNothingToDownload(benchmark::State& state) {
    pdmtest::TestServer server;
    if (!server.start()) {
        state.SkipWithError(server.errorString().toUtf8().constData());
        return;
    }
    BenchTree tree;
    tree.nameServer(server.host(), server.port());
    zylconn2::Connection connection;
    try {
        connection.login(QStringLiteral("BP"), QStringLiteral("ZYL"), QStringLiteral("6.2.1"), QStringLiteral("anna"),
                         QStringLiteral("anna-pw"), QStringLiteral("P100"));  // fetches the download files once
        for (auto _ : state) {
            connection.login(QStringLiteral("BP"), QStringLiteral("ZYL"), QStringLiteral("6.2.1"),
                             QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
            state.PauseTiming();
            connection.Disconnect(QStringLiteral("BP"), false);
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_LoginWithNothingToDownload)->Iterations(benchsupport::iterations(20))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Download50MB(benchmark::State& state) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    zyltest::LoopbackHttpServer::Reply file =
        zyltest::LoopbackHttpServer::Reply::text("0123456789abcdef", "application/octet-stream");
    file.generatedBytes = kDownloadBytes;
    server.setReply(file);
    BenchTree tree;
    zylhttp::HttpAdaptor adaptor;
    const QString target = tree.path(QStringLiteral("big.bin"));
    qint64 peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        qint32 errNo = 0;
        QString errText;
        adaptor.download(server.host(), server.port(), QStringLiteral("/FileTransfer/file_transfer"),
                         QStringLiteral("/upgrade/big.bin"), target, true, errNo, errText);
        state.PauseTiming();
        if (errNo != 0 || QFileInfo(target).size() != kDownloadBytes) state.SkipWithError(errText.toUtf8().constData());
        peakGrowthKb = qMax(peakGrowthKb, statusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kDownloadBytes);
    state.counters["peak_growth_MB"] = double(peakGrowthKb) / 1024.0;
}
BENCHMARK(BM_Download50MB)->Iterations(benchsupport::iterations(5))->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A request on a kept-alive connection and on a new one ----------------------------------

// The server with a generated structure of 95 rows (the size of the tree read in which the
// wait for a delayed acknowledgement showed), a session, and the tree request of its root.
struct KeptFixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    QByteArray request;
    bool ok = false;

    KeptFixture() {
        const QByteArray seed = pdm::StructureSeed::generate(
            {95}, {{"bench", pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8()}});
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath(QStringLiteral("kept.xml")), seed);
        if (options.seed.isEmpty()) return;
        if (!server.start(options)) return;
        const QString session = server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"), QStringLiteral("P100"));
        request = pdmtest::request(
            pdmtest::sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
            "<ITEM.ITEM_NAME></ITEM.ITEM_NAME><ITEM.STATUS></ITEM.STATUS><CHILD_LINKS.FIND_NO></CHILD_LINKS.FIND_NO>"
            "</SELECT_FIELDS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>G1-000000</ITEM.ITEM_KEY><ITEM.REVISION>A"
            "</ITEM.REVISION></IN_OBJECT></OBJECTS>",
            "<PARAMS><Mode>RELEASED</Mode><Date></Date><Levels>0</Levels><CheckLastLevel>Yes</CheckLastLevel>"
            "<IsRoot>Yes</IsRoot><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
        ok = !session.isEmpty();
    }
    zyl::HttpTarget target() const {
        zyl::HttpTarget t;
        t.host = server.host();
        t.port = server.port();
        t.path = pdmtest::TestServer::servletPath();
        return t;
    }
};

KeptFixture& keptFixture() {
    static KeptFixture fixture;
    return fixture;
}

double g_keptMs = 0, g_newMs = 0;

// kept: every request on the one connection the client keeps; otherwise a new client (a new
// connection) for each request.
void treeReads(benchmark::State& state, bool kept, double* meanMs) {
    KeptFixture& f = keptFixture();
    if (!f.ok) {
        state.SkipWithError("the server did not start");
        return;
    }
    zyl::HttpClient client;
    client.post(f.target(), f.request, "text/xml", 30000);  // the connection made before the timing
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QByteArray reply;
        if (kept) {
            reply = client.post(f.target(), f.request, "text/xml", 30000);
        } else {
            zyl::HttpClient fresh;
            reply = fresh.post(f.target(), f.request, "text/xml", 30000);
        }
        total += timer.nsecsElapsed() / 1e6;
        if (!reply.contains("G1-000094")) state.SkipWithError("the tree did not come");
    }
    *meanMs = total / double(state.iterations());
}

void BM_TreeReadKeptConnection(benchmark::State& state) { treeReads(state, true, &g_keptMs); }
void BM_TreeReadNewConnection(benchmark::State& state) { treeReads(state, false, &g_newMs); }
BENCHMARK(BM_TreeReadKeptConnection)->Iterations(benchsupport::iterations(200))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeReadNewConnection)->Iterations(benchsupport::iterations(200))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerZylConn2Component();
    registerZylComm2Component();
    registerZylHttpComponent();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    // Goal: a request on the kept connection within 1.5 times the same request on a new one
    // (times ZYL_BENCH_FACTOR); the program fails (exit 1) when it is missed.
    benchsupport::Goals goals;
    if (g_keptMs > 0 && g_newMs > 0) {
        std::printf("tree read: kept connection %.3f ms, new connection %.3f ms\n", g_keptMs, g_newMs);
        goals.ratio(QStringLiteral("the tree read on the kept connection / on a new one"), g_keptMs / g_newMs,
                    1.5 * goals.factor());
    }
    return goals.exitCode(errors);
}
