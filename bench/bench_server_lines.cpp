// The loopback PDM server creating structure lines, and serving a small request beside
// large ones. A generated data set: one project, one designer, 64 work-in-progress parent
// items and 16,000 released child items; the real server process over HTTP.
//   - BM_CreateLinesInOneCarrier/N: one "MultiMethodsRequest" of N "CreateLink" methods,
//     each a structure line from a parent of its own (empty before) to the next child, find
//     numbers 10, 20, ...: the cost per line as the parent fills up, and with the lines of
//     the runs before stored below other parents;
//   - BM_SmallRequestBesideEightCarriers: eight clients send carriers of 3,000 line creations
//     at once (each under a parent of its own) while another user's "GetTaskCount" is sent
//     every 20 ms: the small request's latency while the large ones run.
// Figures: docs/PERFORMANCE.md, section "The server".

#include "BenchFixtureMain.h"
#include "PasswordHash.h"
#include "PdmKeepAliveClient.h"
#include "PdmTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kParents = 64;
const int kChildren = benchsupport::bySize(16000, 2400);
constexpr int kCarriers = 8;
const int kCarrierLines = benchsupport::bySize(3000, 300);

QByteArray parentKey(int n) { return "LP-" + QByteArray::number(n); }
QByteArray childKey(int n) { return "LC-" + QByteArray::number(n); }

QByteArray generateSeed() {
    const QByteArray hash = pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8();
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Lines\"/>";
    for (const char* user : {"bench", "other"}) {
        xml += "<USERS USER_NAME=\"" + QByteArray(user) + "\" FULL_NAME=\"Bench\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + hash +
               "\"/><PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"" + QByteArray(user) + "\" AUTH_LEVEL=\"DESIGNER\"/>";
    }
    for (int i = 0; i < kParents; ++i)
        xml += "<ITEM ITEM_KEY=\"" + parentKey(i) + "\" REVISION=\"A\" ITEM_NAME=\"Parent\" STATUS=\"UNDEFINED\" PROJECT_ID=\"P1\"/>";
    for (int i = 0; i < kChildren; ++i)
        xml += "<ITEM ITEM_KEY=\"" + childKey(i) + "\" REVISION=\"A\" ITEM_NAME=\"Child\" STATUS=\"RELEASED\" PROJECT_ID=\"P1\" "
               "DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\"/>";
    return xml + "</SEED>";
}

// A carrier of `lines` line creations below one parent, to the children from `firstChild` on.
QByteArray lineCarrier(const QString& session, int parent, int lines, int firstChild = 0) {
    QByteArray body;
    body.reserve(lines * 420);
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        body += "<Method><Name>CreateLink</Name><MethodID>" + n + "</MethodID><OBJECTS><CHILD_OBJECT ID=\"ITEM\" TYPE=\"\">"
                "<ITEM.ITEM_KEY>" + childKey((firstChild + i) % kChildren) +
                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\">"
                "<ITEM.ITEM_KEY>" + parentKey(parent) +
                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\">"
                "<CHILD_LINKS.FIND_NO>" + QByteArray::number(10 * (i + 1)) +
                "</CHILD_LINKS.FIND_NO><CHILD_LINKS.QUANTITY>1</CHILD_LINKS.QUANTITY></LINK1></OBJECTS></Method>";
    }
    return pdmtest::request(pdmtest::sessionInfo(session), "MultiMethodsRequest", QByteArray(),
                            "<PARAMS><RequestBody>" + pdmtest::xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>");
}

// One kept-alive connection of a client.
// Large carriers take minutes under load: their replies are waited for ten minutes.
class Client : public pdmtest::KeepAliveClient {
public:
    QByteArray post(const QByteArray& body) { return KeepAliveClient::post(body, 600000); }
};

struct Fixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    QString session, other;
    int nextParent = 0;
    bool ok = false;

    Fixture() {
        const QByteArray seed = generateSeed();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath("lines-seed.xml"), seed);
        if (options.seed.isEmpty()) return;
        // 16,000 lines in one carrier are more methods than a request may hold by default.
        options.extraArguments = {QStringLiteral("--workers"), QStringLiteral("8"), QStringLiteral("--limit"),
                                  QStringLiteral("methods=20000")};
        if (qEnvironmentVariableIsSet("BENCH_SERVER_ARGS"))
            options.extraArguments += QString::fromLocal8Bit(qgetenv("BENCH_SERVER_ARGS")).split(QLatin1Char(' '));
        if (!server.start(options)) {
            qWarning("bench_server_lines: %s", qPrintable(server.errorString()));
            return;
        }
        session = server.login("bench", "bench-pw", "P1");
        other = server.login("other", "bench-pw", "P1");
        ok = !session.isEmpty() && !other.isEmpty();
    }
    int takeParent() { return nextParent < kParents ? nextParent++ : -1; }
};

std::unique_ptr<Fixture> g_fixture;
Fixture& fixture() { return *g_fixture; }

// CPU seconds the server process has used (user and system), from /proc.
double serverCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void BM_CreateLinesInOneCarrier(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const int lines = int(state.range(0));
    bool allDone = true;
    qint64 requestBytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int parent = f.takeParent();
        if (parent < 0) {
            state.ResumeTiming();
            state.SkipWithError("no empty parent left");
            break;
        }
        const QByteArray carrier = lineCarrier(f.session, parent, lines);
        requestBytes = carrier.size();
        const double cpuBefore = serverCpuSeconds(f.server.processId());
        state.ResumeTiming();
        const QByteArray reply = client.post(carrier);
        state.PauseTiming();
        cpu += serverCpuSeconds(f.server.processId()) - cpuBefore;
        allDone = allDone && reply.startsWith("<Response><ResultCode>OK</ResultCode>") &&
                  reply.count("<ResultCode>OK</ResultCode>") == lines + 1;
        state.ResumeTiming();
    }
    if (!allDone) state.SkipWithError("a line was not created");
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
    // The server's CPU time per line: what the machine's load changes least.
    state.counters["server_cpu_us_per_line"] = cpu * 1e6 / (double(lines) * double(state.iterations()));
    state.counters["request_MB"] = double(requestBytes) / 1e6;
}
// 1,000 to 16,000 lines (1,000 in a smoke run).
const benchmark::internal::Benchmark* const g_createLines = [] {
    auto* b = benchmark::RegisterBenchmark("BM_CreateLinesInOneCarrier", BM_CreateLinesInOneCarrier)->Arg(1000);
    if (!benchsupport::smokeRun()) b->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000);
    return b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(2));
}();

void BM_SmallRequestBesideEightCarriers(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    std::vector<double> latencies;
    std::atomic<int> carriersOk{0};
    double carriersSeconds = 0;
    for (auto _ : state) {
        std::vector<int> parents;
        for (int c = 0; c < kCarriers; ++c) parents.push_back(f.takeParent());
        if (*std::min_element(parents.begin(), parents.end()) < 0) {
            state.SkipWithError("no empty parent left");
            break;
        }
        std::vector<QByteArray> carriers;
        for (int c = 0; c < kCarriers; ++c) carriers.push_back(lineCarrier(f.session, parents[size_t(c)], kCarrierLines, c * kCarrierLines));
        std::atomic<int> running{kCarriers};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> large;
        for (int c = 0; c < kCarriers; ++c) {
            large.emplace_back([&, c] {
                Client client;
                if (client.open(f.server.port()) &&
                    client.post(carriers[size_t(c)]).count("<ResultCode>OK</ResultCode>") == kCarrierLines + 1)
                    ++carriersOk;
                --running;
            });
        }
        QThread::msleep(200);  // the carriers are under way
        Client small;
        if (!small.open(f.server.port())) return state.SkipWithError("cannot connect");
        const QByteArray count = pdmtest::request(pdmtest::sessionInfo(f.other), "GetTaskCount");
        while (running > 0) {
            const auto sent = std::chrono::steady_clock::now();
            if (!small.post(count).contains("<DeResult>0</DeResult>")) state.SkipWithError("the small request failed");
            if (running > 0)
                latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            QThread::msleep(20);
        }
        for (std::thread& t : large) t.join();
        carriersSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (carriersOk != kCarriers * int(state.iterations())) state.SkipWithError("a carrier was not done");
    state.counters["small_requests"] = double(latencies.size());
    state.counters["small_p50_ms"] = percentile(latencies, 0.5);
    state.counters["small_p99_ms"] = percentile(latencies, 0.99);
    state.counters["small_max_ms"] = percentile(latencies, 1.0);
    state.counters["carriers_s"] = carriersSeconds / double(state.iterations());
}
BENCHMARK(BM_SmallRequestBesideEightCarriers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runWithFixture(argc, argv, g_fixture); }
