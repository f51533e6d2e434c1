// The loopback PDM server under load: a generated data set of 100,000 items in a
// ten-level bill of material, served by the real server process over HTTP.
//   - one-level expansion of a node with 1,000 children (the tree query a client sends
//     when a node is opened),
//   - where-used of a part that 1,000 assemblies use,
//   - small queries from 8 concurrent clients, each on its own kept-alive connection,
//   - the latency of a small query among 50 clients that also log in (write), and beside
//     a large request on another connection,
//   - a 2.6 MB request selecting 100,000 fields of 20 items (a 40 MB reply; the server
//     runs here with the field limit raised so that the reply is written at all),
//   - reading a 16 MB request body of several shapes (in process, no HTTP),
//   - a refused login of a known user and of an unknown one (the sample data set).
//   - the supplier list of an item with 2,000 supplier links (the provider tab), and a
//     "MultiMethodsRequest" that removes 500 of them (the unlink of the selected rows).
// Figures: docs/PERFORMANCE.md, section "The server".

#include "BenchFixtureMain.h"
#include "BomSeed.h"
#include "PasswordHash.h"
#include "PdmKeepAliveClient.h"
#include "PdmTestServer.h"
#include "Request.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using pdmtest::BomSeed;
constexpr int kItems = BomSeed::kItems;
constexpr int kHubChildren = BomSeed::kHubChildren;
constexpr int kBoltUsers = BomSeed::kBoltUsers;
constexpr int kSupplierLinks = 2000;
constexpr int kUnlinked = 500;
const char kSupplierItem[] = "SUP-ITEM";

QString supplierKey(int n) { return BomSeed::supplierKey(n); }

QString itemKey(int n) { return BomSeed::itemKey(n); }

// The generated data set (tools/pdmserver/testing/BomSeed.h).
QByteArray generateSeed() { return BomSeed::generate(pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8()); }

struct Fixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    QString session;
    QString boltKey;
    bool ok = false;

    Fixture() {
        const QByteArray seed = generateSeed();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath("bench-seed.xml"), seed);
        if (options.seed.isEmpty()) return;
        // The 50 clients log in a thousand times as one user and keep the first session.
        options.extraArguments = {QStringLiteral("--limit"), QStringLiteral("fields=200000"),
                                  QStringLiteral("--sessions-per-user"), QStringLiteral("100000")};
        if (qEnvironmentVariableIsSet("BENCH_SERVER_ARGS")) options.extraArguments += QString::fromLocal8Bit(qgetenv("BENCH_SERVER_ARGS")).split(QLatin1Char(' '));
        if (!server.start(options)) {
            qWarning("bench_server: %s", qPrintable(server.errorString()));
            return;
        }
        session = server.login("bench", "bench-pw", "P1");
        boltKey = itemKey(kItems - 1);
        ok = !session.isEmpty();
    }
};

std::unique_ptr<Fixture> g_fixture;  // made in main before the benchmarks, ended before the application

Fixture& fixture() { return *g_fixture; }

QByteArray treeRequest(const QString& session, const QString& key) {
    return pdmtest::request(
        pdmtest::sessionInfo(session), "SelkoQueryEffectiveTree",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
        "<ITEM.ITEM_NAME></ITEM.ITEM_NAME><ITEM.STATUS></ITEM.STATUS><CHILD_LINKS.FIND_NO></CHILD_LINKS.FIND_NO>"
        "<CHILD_LINKS.QUANTITY></CHILD_LINKS.QUANTITY></SELECT_FIELDS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
            key.toUtf8() + "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
        "<PARAMS><Mode>WIP</Mode><Date></Date><Levels>2</Levels><CheckLastLevel>Yes</CheckLastLevel><IsRoot>No</IsRoot>"
        "<LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
}

QByteArray whereUsedRequest(const QString& session, const QString& key) {
    return pdmtest::request(
        pdmtest::sessionInfo(session), "SelkoWhereUsed",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
        "<ITEM.ITEM_NAME></ITEM.ITEM_NAME><PARENT_LINKS.FIND_NO></PARENT_LINKS.FIND_NO></SELECT_FIELDS>"
        "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
            key.toUtf8() + "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
        "<PARAMS><Mode>WIP</Mode><Date></Date><REVISION_OPTION>EFFECTIVE</REVISION_OPTION></PARAMS>");
}

QByteArray smallQuery(const QString& session, int n) {
    return pdmtest::request(
        pdmtest::sessionInfo(session), "SelkoQuery",
        "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.ITEM_NAME></ITEM.ITEM_NAME>"
        "<ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>"
        "<CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field>"
        "<Condition>EQU</Condition><Value>" +
            itemKey(n).toUtf8() +
            "</Value></CONDITION0><CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND</Relation><Object>ITEM</Object>"
            "<Field>ITEM.REVISION</Field><Condition>EQU</Condition><Value>A</Value></CONDITION1></OBJECTS>");
}

// One kept-alive connection of a client.
using Client = pdmtest::KeepAliveClient;

int rowCount(const QByteArray& reply) { return int(reply.count("<z:row ")); }

void BM_ExpandNodeWithThousandChildren(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = treeRequest(f.session, itemKey(1));
    int rows = 0;
    for (auto _ : state) {
        const QByteArray reply = client.post(request);
        rows = rowCount(reply);
        benchmark::DoNotOptimize(reply.data());
    }
    if (rows != kHubChildren + 1) state.SkipWithError("unexpected row count");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ExpandNodeWithThousandChildren)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WhereUsedOfAPartInThousandAssemblies(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = whereUsedRequest(f.session, f.boltKey);
    int rows = 0;
    for (auto _ : state) {
        const QByteArray reply = client.post(request);
        rows = rowCount(reply);
        benchmark::DoNotOptimize(reply.data());
    }
    // Where used lists every level up to the top items: the assemblies using the bolt and the
    // ones above them.
    if (rows < kBoltUsers) state.SkipWithError("unexpected row count");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WhereUsedOfAPartInThousandAssemblies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WhereUsedOfALeaf(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = whereUsedRequest(f.session, itemKey(kItems - 2));
    for (auto _ : state) benchmark::DoNotOptimize(client.post(request).data());
}
BENCHMARK(BM_WhereUsedOfALeaf)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Small queries by key from 8 clients at once; items per second is requests per second.
void BM_SmallQueriesConcurrentClients(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    int n = 1000 * state.thread_index();
    std::int64_t failures = 0;
    for (auto _ : state) {
        const QByteArray reply = client.post(smallQuery(f.session, 2 + (n++ % (kItems - 2))));
        if (rowCount(reply) != 1) ++failures;
    }
    state.SetItemsProcessed(state.iterations());
    if (failures) state.SkipWithError("a query failed");
}
BENCHMARK(BM_SmallQueriesConcurrentClients)->Threads(1)->Threads(8)->UseRealTime();

// The request of 100,000 fields (1,000 in a smoke run): 20 items by key (conditions as the
// client writes them).
const int kManyFields = benchsupport::bySize(100000, 1000);
QByteArray hundredThousandFields(const QString& session) {
    QByteArray body = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (int i = 0; i < kManyFields; ++i) {
        const QByteArray name = "ITEM.F" + QByteArray::number(i).rightJustified(6, '0');
        body += "<" + name + "></" + name + ">";
    }
    body += "</SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>";
    for (int i = 0; i < 20; ++i)
        body += "<CONDITION" + QByteArray::number(i) + "><Relation>" + (i ? "OR" : "") +
                "</Relation><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field><Condition>EQU</Condition><Value>" +
                itemKey(100 + i).toUtf8() + "</Value></CONDITION" + QByteArray::number(i) + ">";
    return pdmtest::request(pdmtest::sessionInfo(session), "SelkoQuery", body + "</OBJECTS>");
}

void BM_HundredThousandFields(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = hundredThousandFields(f.session);
    qint64 replyBytes = 0;
    int rows = 0;
    for (auto _ : state) {
        const QByteArray reply = client.post(request);
        replyBytes = reply.size();
        rows = rowCount(reply);
    }
    if (rows != 20) state.SkipWithError("unexpected row count");
    state.counters["request_MB"] = double(request.size()) / 1e6;
    state.counters["reply_MB"] = double(replyBytes) / 1e6;
}
BENCHMARK(BM_HundredThousandFields)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(3));

const char* const kSupplierAttributes[] = {"MANUF_ID",       "MANUF_CAT_NO",      "VENDOR_CAT_NO", "PRIORITY",
                                           "DATE_EFF_FROM",  "DATE_EFF_THRU",     "COMMENTS",      "COMPLIANCE_STATUS",
                                           "CERTIFIED_DATE", "DIRECTIVE_CMNT",    "EXEMPTION_REASON"};

// The provider tab's supplier list: the item master's links with the eleven attributes.
QByteArray suppliersRequest(const QString& session) {
    QByteArray fields = "<SUPPLIER.SUPPLIER_ID></SUPPLIER.SUPPLIER_ID><SUPPLIER.DESCRIPTION></SUPPLIER.DESCRIPTION>";
    for (const char* a : kSupplierAttributes)
        fields += "<ITEM_SUPPLIERS." + QByteArray(a) + "></ITEM_SUPPLIERS." + QByteArray(a) + ">";
    return pdmtest::request(pdmtest::sessionInfo(session), "SelkoItemSuppliersLink",
                            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">" + fields +
                                "</SELECT_FIELDS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + kSupplierItem +
                                "</ITEM.ITEM_KEY></IN_OBJECT><LINK1 ID=\"ITEM_SUPPLIERS\"></LINK1></OBJECTS>");
}

void BM_SuppliersOfAnItemWithTwoThousandLinks(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = suppliersRequest(f.session);
    int rows = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray reply = client.post(request);
        rows = rowCount(reply);
        bytes = reply.size();
    }
    if (rows != kSupplierLinks) state.SkipWithError("unexpected row count");
    state.counters["rows"] = rows;
    state.counters["reply_KB"] = double(bytes) / 1e3;
}
BENCHMARK(BM_SuppliersOfAnItemWithTwoThousandLinks)->Unit(benchmark::kMillisecond)->UseRealTime();

// A carrier of one method per supplier link of the first `count` suppliers, as bare method
// texts: "DeleteLinkWithoutConnection" (the unlink of the selected rows) or
// "CreateLinkWithoutConnection" (to put them back between two measurements).
QByteArray supplierCarrier(const QString& session, const QString& method, int count) {
    QByteArray body;
    for (int i = 0; i < count; ++i) {
        body += "<Method><Name>" + method.toUtf8() + "</Name><MethodID>" + QByteArray::number(i) +
                "</MethodID><OBJECTS><CHILD_OBJECT ID=\"SUPPLIER\" TYPE=\"\"><SUPPLIER.SUPPLIER_ID>" +
                supplierKey(i).toUtf8() +
                "</SUPPLIER.SUPPLIER_ID></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
                kSupplierItem + "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></PARENT_OBJECT><LINK1  ID=\"ITEM_SUPPLIERS\">"
                "<ITEM_SUPPLIERS.MANUF_ID>M-1</ITEM_SUPPLIERS.MANUF_ID><ITEM_SUPPLIERS.MANUF_CAT_NO>MPN-" +
                QByteArray::number(i % 50) + "</ITEM_SUPPLIERS.MANUF_CAT_NO> </LINK1></OBJECTS></Method>";
    }
    return pdmtest::request(pdmtest::sessionInfo(session), "MultiMethodsRequest", QByteArray(),
                            "<PARAMS><RequestBody>" + pdmtest::xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>");
}

void BM_UnlinkFiveHundredSuppliersInOneCarrier(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray unlink = supplierCarrier(f.session, QStringLiteral("DeleteLinkWithoutConnection"), kUnlinked);
    const QByteArray relink = supplierCarrier(f.session, QStringLiteral("CreateLinkWithoutConnection"), kUnlinked);
    bool allDone = true;
    for (auto _ : state) {
        const QByteArray reply = client.post(unlink);
        state.PauseTiming();
        allDone = allDone && reply.startsWith("<Response><ResultCode>OK</ResultCode>") &&
                  reply.count("<ResultCode>OK</ResultCode>") == kUnlinked + 1;
        const QByteArray back = client.post(relink);
        allDone = allDone && back.startsWith("<Response><ResultCode>OK</ResultCode>");
        state.ResumeTiming();
    }
    if (!allDone) state.SkipWithError("a method of the carrier was not done");
    state.counters["request_KB"] = double(unlink.size()) / 1e3;
}
BENCHMARK(BM_UnlinkFiveHundredSuppliersInOneCarrier)->Unit(benchmark::kMillisecond)->UseRealTime();

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

std::mutex g_latencyLock;
std::vector<double> g_latencies;  // milliseconds of the small queries of the last run

// 50 clients at once, each on its own connection: a small query by key, and every tenth
// request a login (a write). The counters give the small query's latency over all clients.
void BM_SmallQueryAmongFiftyClients(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    if (state.thread_index() == 0) {
        const std::lock_guard g(g_latencyLock);
        g_latencies.clear();
    }
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray login = pdmtest::request(pdmtest::connectInfo("bench", "bench-pw", "P1"), "Connect");
    std::vector<double> mine;
    int n = 1000 * state.thread_index();
    std::int64_t failures = 0;
    for (auto _ : state) {
        if (n % 10 == 0) {
            if (!client.post(login).contains("<SESSION_ID>")) ++failures;
        } else {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray reply = client.post(smallQuery(f.session, 2 + (n % (kItems - 2))));
            mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (rowCount(reply) != 1) ++failures;
        }
        ++n;
    }
    state.counters["p50_ms"] = benchmark::Counter(percentile(mine, 0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_ms"] = benchmark::Counter(percentile(mine, 0.99), benchmark::Counter::kAvgThreads);
    {
        const std::lock_guard g(g_latencyLock);
        g_latencies.insert(g_latencies.end(), mine.begin(), mine.end());
    }
    state.SetItemsProcessed(state.iterations());
    if (failures) state.SkipWithError("a request failed");
}
BENCHMARK(BM_SmallQueryAmongFiftyClients)->Threads(50)->Iterations(benchsupport::iterations(200))->UseRealTime();

// A small query while another connection's request of 100,000 fields runs all along.
void BM_SmallQueryBesideALargeOne(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the server did not start");
    std::atomic<bool> stop{false};
    std::atomic<int> large{0};
    std::thread background([&] {
        Client big;
        if (!big.open(f.server.port())) return;
        const QByteArray request = hundredThousandFields(f.session);
        while (!stop) {
            big.post(request);
            ++large;
        }
    });
    QThread::msleep(300);  // the large request is under way
    Client client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(client.post(smallQuery(f.session, 2 + n++)).data());
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    stop = true;
    background.join();
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["large_done"] = large.load();
}
BENCHMARK(BM_SmallQueryBesideALargeOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(2000));

// Reading a 16 MB request body (the largest the server takes; 1 MB in a smoke run) in the
// worker, before any method runs: the check for stray ampersands, the parse and the walk over
// every value. Shapes: plain text, character references, small elements, comments.
void BM_ReadSixteenMegabyteRequest(benchmark::State& state) {
    static const char* const units[] = {"xxxxxxxx", "&amp;&lt;", "<a>x</a>", "<!--x-->"};
    const qsizetype size = benchsupport::bySize(16, 1) * 1024 * 1024;
    const QByteArray unit = units[state.range(0)];
    const QByteArray head = "<Request><Method><Name>GetTaskCount</Name><MethodID>1</MethodID><PARAMS><X>";
    const QByteArray tail = "</X></PARAMS></Method></Request>";
    QByteArray body = head;
    body.reserve(size);
    while (body.size() + unit.size() + tail.size() <= size) body += unit;
    body += tail;
    bool parsed = false;
    for (auto _ : state) {
        pdm::RequestDocument document;
        QString reason;
        parsed = document.parse(body, &reason);
        benchmark::DoNotOptimize(parsed);
    }
    if (!parsed) state.SkipWithError("the request was not read");
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadSixteenMegabyteRequest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A refused login, as seen by the client: a known user with a wrong password, and an
// unknown user. Both cost one password check, so neither answer tells the other apart.
// The sample data set (its users' hashes at the server's full iteration count), with
// the login throttle out of the way.
std::unique_ptr<pdmtest::TestServer> g_loginServer;

void BM_RefusedLogin(benchmark::State& state) {
    if (!g_loginServer) {
        g_loginServer = std::make_unique<pdmtest::TestServer>();
        pdmtest::TestServer::Options options;
        options.extraArguments = {QStringLiteral("--login-failures"), QStringLiteral("1000000000")};
        if (!g_loginServer->start(options)) return state.SkipWithError("the server did not start");
    }
    Client client;
    if (!client.open(g_loginServer->port())) return state.SkipWithError("cannot connect");
    const QString user = state.range(0) ? QStringLiteral("nobody") : QStringLiteral("anna");
    const QByteArray login = pdmtest::request(pdmtest::connectInfo(user, QStringLiteral("wrong"), QString()), "Connect");
    bool refused = true;
    for (auto _ : state) refused = client.post(login).contains("unknown user or wrong password") && refused;
    if (!refused) state.SkipWithError("a login was not refused as expected");
}
BENCHMARK(BM_RefusedLogin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(40));

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithFixture(argc, argv, g_fixture, [] {
        if (!g_latencies.empty())
            std::printf("small query among 50 clients: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                        g_latencies.size(), percentile(g_latencies, 0.5), percentile(g_latencies, 0.99),
                        percentile(g_latencies, 1.0));
        g_loginServer.reset();  // its process ends while the application is still there
    });
}
