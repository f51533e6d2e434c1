// The query manager's search of 10,000 rows against the loopback PDM server: the time from
// Find to the rows shown in the window, beside the server's own answer to the same request
// document (a bare HTTP round trip) and the client's send and read of it without the window.
// Figures: docs/PERFORMANCE.md, section "Find, printing, the query manager".

#include "QueryManager.h"
#include "zylquery.h"

#include "LibraryHost.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"
#include "clsCommWrapper2.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace {

// The rows found: 10,000 (100 in a smoke run).
const int kQueryRows = benchsupport::bySize(10000, 100);

// 10,000 items "Q-00000" .. "Q-09999" that the search "Q-*" finds, and one more that it does not.
QByteArray queryBenchSeed() {
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Bench\"/>";
    xml += "<USERS USER_NAME=\"bench\" FULL_NAME=\"Bench User\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" +
           pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8() + "\"/>";
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"bench\" AUTH_LEVEL=\"DESIGNER\"/>";
    for (int i = 0; i <= kQueryRows; ++i) {
        const QByteArray key = i < kQueryRows ? "Q-" + QByteArray::number(i).rightJustified(5, '0') : QByteArray("X-1");
        xml += "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"Found item " + QByteArray::number(i) +
               "\" STATUS=\"RELEASED\" ITEM_CLASS=\"PART\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"P1\"/>";
    }
    return xml + "</SEED>";
}

struct QueryBench {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    std::unique_ptr<zylquery::QueryManager> manager;
    QString request;
    bool ok = false;

    QueryBench() {
        const QByteArray seed = queryBenchSeed();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath("query-seed.xml"), seed);
        if (options.seed.isEmpty()) return;
        if (!server.start(options)) {
            qWarning("bench_querymanager: %s", qPrintable(server.errorString()));
            return;
        }
        zyltest::LibraryHost::Options hostOptions;
        hostOptions.user = QStringLiteral("bench");
        hostOptions.password = QStringLiteral("bench-pw");
        hostOptions.project = QStringLiteral("P1");
        hostOptions.server = QStringLiteral("127.0.0.1:%1").arg(server.port());
        hostOptions.itemKey = QStringLiteral("X-1");
        if (!host.start(hostOptions)) {
            qWarning("bench_querymanager: %s", qPrintable(host.errorString()));
            return;
        }
        registerZylQueryComponent();
        manager = std::make_unique<zylquery::QueryManager>();
        if (!manager->Init({}, {}, {}, {}, {}, {}, {})) return;
        manager->selectObject(QStringLiteral("ITEM"));
        manager->addCondition({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("EQU"), QStringLiteral("Q-*"), QStringLiteral("Q-*"), QString()});
        manager->Show(QStringLiteral("BP"));
        request = manager->buildRequest();
        ok = true;
    }
};

std::unique_ptr<QueryBench> g_queryBench;

// Find to the rows shown: the request sent, the reply read, the grid filled and painted.
void BM_QueryManagerFind10000(benchmark::State& state) {
    QueryBench& b = *g_queryBench;
    if (!b.ok) return state.SkipWithError("the set-up failed");
    for (auto _ : state) {
        if (!b.manager->Find()) return state.SkipWithError("the search failed");
        QApplication::processEvents();
    }
    if (b.manager->rows().size() != kQueryRows) state.SkipWithError("unexpected row count");
    state.counters["rows"] = double(b.manager->rows().size());
}
BENCHMARK(BM_QueryManagerFind10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(10));

// The server's own answer to the same request document: one HTTP round trip, nothing read.
void BM_QueryServerAnswer10000(benchmark::State& state) {
    QueryBench& b = *g_queryBench;
    if (!b.ok) return state.SkipWithError("the set-up failed");
    const QByteArray body = b.request.toUtf8();
    qsizetype replyBytes = 0;
    for (auto _ : state) replyBytes = b.server.post("/pdm/servlet", body).body.size();
    state.counters["reply_MB"] = double(replyBytes) / 1e6;
}
BENCHMARK(BM_QueryServerAnswer10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(10));

// The client's send and judging of the reply (the communication wrapper), without the window.
void BM_QueryClientSend10000(benchmark::State& state) {
    QueryBench& b = *g_queryBench;
    if (!b.ok) return state.SkipWithError("the set-up failed");
    for (auto _ : state) {
        clsCommWrapper2 comm;
        QString code;
        QVariant messages;
        benchmark::DoNotOptimize(comm.SendRequest(b.request, code, messages));
        if (code != QLatin1String("OK")) return state.SkipWithError("the send failed");
    }
}
BENCHMARK(BM_QueryClientSend10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(10));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    g_queryBench = std::make_unique<QueryBench>();
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    g_queryBench.reset();
    return errors == 0 ? 0 : 1;
}
