// The loopback PDM server serving a small request beside sixteen costly reads. A generated
// data set: a structure of 9,990 lines (ten assemblies of 999 parts below one root) and
// seventeen users of one project; the real server process over HTTP.
//   - BM_SmallRequestBesideSixteenCostlyReads/users:N: sixteen clients read the whole
//     structure ("SelkoQueryEffectiveTree", about 530 bytes each, one method that no turn
//     between methods splits) again and again for three seconds, as one user (N = 1, sixteen
//     sessions of his) or as sixteen users (N = 16); meanwhile another user, whose session has
//     been working, sends "GetTaskCount" and an "UpdateObj" of an item of his every 20 ms. The
//     small requests' latencies (p50, p99, worst), and the reads answered per second.
//   - BM_SmallWriteBesideFourCheckOutLoops: one user runs four loops of "CheckOutObject" and
//     "UndoCheckOut" of items of 9,990 lines each (four sessions of his; each check-out copies
//     the 9,990 lines, each undo removes them); once each loop has done a round, another user
//     sends an "UpdateObj" of an item of his every 50 ms for five seconds, and on until each loop
//     has done one more round. The small write's
//     latencies (p50, p99, worst), the check-outs and undos done per second meanwhile, and the
//     machine's load average.
// Figures: docs/PERFORMANCE.md, section "The server".

#include "BenchFixtureMain.h"
#include "PasswordHash.h"
#include "PdmKeepAliveClient.h"
#include "PdmTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kAssemblies = 10;
constexpr int kPartsEach = 999;
constexpr int kReaders = 16;
constexpr int kLines = kAssemblies * (kPartsEach + 1);
constexpr int kCheckOutItems = 4;  // released items of kAssemblies * kPartsEach lines each
// How long the small requests are sent beside the large ones (half a second in a smoke run).
const std::chrono::milliseconds kReadSeconds{benchsupport::bySize(3000, 500)};
const std::chrono::milliseconds kWriteSeconds{benchsupport::bySize(5000, 500)};

QByteArray fairItem(const QByteArray& key, const QByteArray& status = "UNDEFINED") {
    return "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"Part\" STATUS=\"" + status + "\" PROJECT_ID=\"P1\"/>";
}

QByteArray fairSeed() {
    const QByteArray hash = pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8();
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Fair\"/>";
    QList<QByteArray> users{"light"};
    for (int i = 0; i < kReaders; ++i) users << "heavy" + QByteArray::number(i);
    for (const QByteArray& user : users)
        xml += "<USERS USER_NAME=\"" + user + "\" FULL_NAME=\"Bench\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + hash +
               "\"/><PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"" + user + "\" AUTH_LEVEL=\"DESIGNER\"/>";
    xml += fairItem("FR-0") + fairItem("LIGHT-1");
    for (int a = 1; a <= kAssemblies; ++a) {
        const QByteArray assembly = "FR-" + QByteArray::number(a);
        xml += fairItem(assembly) + "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|FR-0|A\" TO=\"ITEM|" + assembly + "\" FIND_NO=\"" +
               QByteArray::number(10 * a) + "\" QUANTITY=\"1\"/>";
        for (int p = 1; p <= kPartsEach; ++p) {
            const QByteArray part = assembly + "-" + QByteArray::number(p);
            xml += fairItem(part) + "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + assembly + "|A\" TO=\"ITEM|" + part + "\" FIND_NO=\"" +
                   QByteArray::number(10 * p) + "\" QUANTITY=\"1\"/>";
        }
    }
    // The released items the check-out loops take out: each holds every part on a line of its own.
    for (int c = 1; c <= kCheckOutItems; ++c) {
        const QByteArray item = "CO-" + QByteArray::number(c);
        xml += fairItem(item, "RELEASED");
        int findNo = 0;
        for (int a = 1; a <= kAssemblies; ++a)
            for (int p = 1; p <= kPartsEach; ++p)
                xml += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + item + "|A\" TO=\"ITEM|FR-" + QByteArray::number(a) + "-" +
                       QByteArray::number(p) + "\" FIND_NO=\"" + QByteArray::number(10 * ++findNo) + "\" QUANTITY=\"1\"/>";
    }
    return xml + "</SEED>";
}

QByteArray treeRequest(const QString& session) {
    return pdmtest::request(pdmtest::sessionInfo(session), "SelkoQueryEffectiveTree",
                            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION>"
                            "</ITEM.REVISION><ITEM.ITEM_NAME></ITEM.ITEM_NAME></SELECT_FIELDS><IN_OBJECT ID=\"ITEM\" TYPE=\"\">"
                            "<ITEM.ITEM_KEY>FR-0</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
                            "<PARAMS><Mode>WIP</Mode><Levels>0</Levels><IsRoot>Yes</IsRoot></PARAMS>");
}

QByteArray revisionRequest(const QString& session, const char* method, const QByteArray& item, const char* revision) {
    return pdmtest::request(pdmtest::sessionInfo(session), method,
                            "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + item + "</ITEM.ITEM_KEY><ITEM.REVISION>" +
                                QByteArray(revision) + "</ITEM.REVISION></IN_OBJECT></OBJECTS>",
                            "<PARAMS><Major>No</Major></PARAMS>");
}

QByteArray updateRequest(const QString& session, int n) {
    return pdmtest::request(pdmtest::sessionInfo(session), "UpdateObj",
                            "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>LIGHT-1</ITEM.ITEM_KEY><ITEM.REVISION>A"
                            "</ITEM.REVISION><ITEM.ITEM_NAME>Part " +
                                QByteArray::number(n) + "</ITEM.ITEM_NAME></IN_OBJECT></OBJECTS>");
}

class Client : public pdmtest::KeepAliveClient {
public:
    QByteArray post(const QByteArray& body) { return KeepAliveClient::post(body, 120000); }
};

struct Fixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    bool ok = false;

    Fixture() {
        const QByteArray seed = fairSeed();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath("fair-seed.xml"), seed);
        if (options.seed.isEmpty()) return;
        if (qEnvironmentVariableIsSet("BENCH_SERVER_ARGS"))
            options.extraArguments = QString::fromLocal8Bit(qgetenv("BENCH_SERVER_ARGS")).split(QLatin1Char(' '));
        if (!server.start(options)) {
            qWarning("bench_server_fair: %s", qPrintable(server.errorString()));
            return;
        }
        ok = true;
    }
};

std::unique_ptr<Fixture> g_fixture;

// The goal of BM_SmallWriteBesideFourCheckOutLoops: the slowest small write under 200 ms (times
// ZYL_BENCH_FACTOR), with every check-out and undo done. The program exits 1 when the benchmark
// ran and missed it.
constexpr double kSmallWriteGoalMs = 200;
enum class Goal { NotRun, Met, Missed };
Goal g_smallWriteGoal = Goal::NotRun;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void BM_SmallRequestBesideSixteenCostlyReads(benchmark::State& state) {
    Fixture& f = *g_fixture;
    if (!f.ok) return state.SkipWithError("the server did not start");
    const int users = int(state.range(0));
    const QString light = f.server.login("light", "bench-pw", "P1");
    std::vector<QString> heavy;
    for (int i = 0; i < kReaders; ++i)
        heavy.push_back(f.server.login(users == 1 ? QStringLiteral("heavy0") : QStringLiteral("heavy%1").arg(i), "bench-pw", "P1"));
    if (light.isEmpty() || std::any_of(heavy.begin(), heavy.end(), [](const QString& s) { return s.isEmpty(); }))
        return state.SkipWithError("a login failed");
    Client small;
    if (!small.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray count = pdmtest::request(pdmtest::sessionInfo(light), "GetTaskCount");
    small.post(count);  // the session has been working: its requests were short ones
    std::vector<double> countMs, updateMs;
    std::atomic<int> reads{0}, wrongReads{0};
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::vector<std::thread> readers;
        for (int i = 0; i < kReaders; ++i)
            readers.emplace_back([&, i] {
                Client client;
                if (!client.open(f.server.port())) return;
                const QByteArray tree = treeRequest(heavy[size_t(i)]);
                while (running) {
                    if (client.post(tree).count("<z:row ") == kLines + 1) ++reads;
                    else ++wrongReads;
                }
            });
        QThread::msleep(200);  // the reads are under way
        const auto start = std::chrono::steady_clock::now();
        int n = 0;
        while (std::chrono::steady_clock::now() - start < kReadSeconds) {
            auto sent = std::chrono::steady_clock::now();
            if (!small.post(count).contains("<DeResult>0</DeResult>")) state.SkipWithError("GetTaskCount failed");
            countMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            sent = std::chrono::steady_clock::now();
            if (!small.post(updateRequest(light, ++n)).contains("<ResultCode>OK</ResultCode>")) state.SkipWithError("UpdateObj failed");
            updateMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            QThread::msleep(20);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        running = false;
        for (std::thread& t : readers) t.join();
    }
    if (wrongReads > 0) state.SkipWithError("a read was not answered whole");
    state.counters["count_p50_ms"] = percentile(countMs, 0.5);
    state.counters["count_p99_ms"] = percentile(countMs, 0.99);
    state.counters["count_max_ms"] = percentile(countMs, 1.0);
    state.counters["update_p50_ms"] = percentile(updateMs, 0.5);
    state.counters["update_p99_ms"] = percentile(updateMs, 0.99);
    state.counters["update_max_ms"] = percentile(updateMs, 1.0);
    state.counters["reads_per_s"] = double(reads) / seconds;
}
void BM_SmallWriteBesideFourCheckOutLoops(benchmark::State& state) {
    Fixture& f = *g_fixture;
    if (!f.ok) return state.SkipWithError("the server did not start");
    const QString light = f.server.login("light", "bench-pw", "P1");
    std::vector<QString> heavy;
    for (int i = 0; i < kCheckOutItems; ++i) heavy.push_back(f.server.login("heavy0", "bench-pw", "P1"));
    if (light.isEmpty() || std::any_of(heavy.begin(), heavy.end(), [](const QString& s) { return s.isEmpty(); }))
        return state.SkipWithError("a login failed");
    Client small;
    if (!small.open(f.server.port())) return state.SkipWithError("cannot connect");
    small.post(pdmtest::request(pdmtest::sessionInfo(light), "GetTaskCount"));  // a session that has been working
    std::vector<double> updateMs;
    // Each loop's rounds done (a check-out and its undo, both answered OK), and those refused.
    std::vector<std::atomic<int>> loopRounds(kCheckOutItems);
    std::atomic<int> refused{0};
    const auto roundsNow = [&] {
        std::vector<int> now;
        for (const std::atomic<int>& r : loopRounds) now.push_back(r);
        return now;
    };
    int measuredRounds = 0;
    double seconds = 0;
    bool underWay = true;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::vector<std::thread> loops;
        for (int i = 0; i < kCheckOutItems; ++i)
            loops.emplace_back([&, i] {
                Client client;
                if (!client.open(f.server.port())) return void(++refused);
                const QByteArray item = "CO-" + QByteArray::number(i + 1);
                while (running) {
                    const bool out = client.post(revisionRequest(heavy[size_t(i)], "CheckOutObject", item, "A"))
                                         .contains("<ResultCode>OK</ResultCode>");
                    const bool undone = client.post(revisionRequest(heavy[size_t(i)], "UndoCheckOut", item, "B"))
                                            .contains("<ResultCode>OK</ResultCode>");
                    if (out && undone) ++loopRounds[size_t(i)];
                    else ++refused;
                }
            });
        // Every loop has done a round already, so that its session is known to write large
        // transactions (a session's first one is ranked short), and each does one more while
        // the small writes are sent: the window lasts kWriteSeconds and, on a machine too busy
        // for a round in that time, until each loop has done one (a smoke run's half second
        // passed with none done under a load of 17). The three-minute limits only end a run whose
        // loops have stalled.
        const auto eachLoopPassed = [&](const std::vector<int>& from) {
            const std::vector<int> now = roundsNow();
            for (size_t i = 0; i < now.size(); ++i)
                if (now[i] <= from[i]) return false;
            return true;
        };
        QDeadlineTimer warm(180000);
        while (!eachLoopPassed(std::vector<int>(kCheckOutItems, 0)) && refused == 0 && !warm.hasExpired()) QThread::msleep(20);
        underWay = eachLoopPassed(std::vector<int>(kCheckOutItems, 0));
        const std::vector<int> roundsBefore = roundsNow();
        const auto start = std::chrono::steady_clock::now();
        QDeadlineTimer window(180000);
        int n = 0;
        while (underWay && refused == 0 &&
               (std::chrono::steady_clock::now() - start < kWriteSeconds || (!eachLoopPassed(roundsBefore) && !window.hasExpired()))) {
            const auto sent = std::chrono::steady_clock::now();
            if (!small.post(updateRequest(light, ++n)).contains("<ResultCode>OK</ResultCode>")) state.SkipWithError("UpdateObj failed");
            updateMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            QThread::msleep(50);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        underWay = underWay && eachLoopPassed(roundsBefore);
        for (size_t i = 0; i < loopRounds.size(); ++i) measuredRounds += loopRounds[i] - roundsBefore[i];
        running = false;
        for (std::thread& t : loops) t.join();
    }
    if (!underWay && refused == 0) state.SkipWithError("the check-out loops did not each do a round within three minutes");
    if (refused > 0) state.SkipWithError("a check-out or its undo was refused");
    // The machine's load as the run ends (the goal is for a load of 6 to 8 on eight processors).
    double load = 0;
    if (FILE* loadavg = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(loadavg, "%lf", &load) != 1) load = 0;
        std::fclose(loadavg);
    }
    const double slowest = percentile(updateMs, 1.0);
    const bool met = refused == 0 && underWay && !updateMs.empty() && slowest < kSmallWriteGoalMs * benchsupport::goalFactor();
    g_smallWriteGoal = met ? Goal::Met : Goal::Missed;
    if (!met)
        std::fprintf(stderr, "BM_SmallWriteBesideFourCheckOutLoops: goal missed: slowest small write %.0f ms (goal under %.0f ms), "
                     "%zu writes, %d check-out rounds, %d refused, load %.1f\n", slowest, kSmallWriteGoalMs * benchsupport::goalFactor(), updateMs.size(),
                     measuredRounds, int(refused), load);
    state.counters["update_p50_ms"] = percentile(updateMs, 0.5);
    state.counters["update_p99_ms"] = percentile(updateMs, 0.99);
    state.counters["update_max_ms"] = percentile(updateMs, 1.0);
    state.counters["checkout_rounds_per_s"] = double(measuredRounds) / seconds;
    state.counters["load"] = load;
}
BENCHMARK(BM_SmallWriteBesideFourCheckOutLoops)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_SmallRequestBesideSixteenCostlyReads)
    ->ArgName("users")
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const int status = benchsupport::runWithFixture(argc, argv, g_fixture);
    return status != 0 ? status : g_smallWriteGoal == Goal::Missed ? 1 : 0;
}
