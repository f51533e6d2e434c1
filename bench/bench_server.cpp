// The loopback PDM server under load: a generated data set of 100,000 items in a
// ten-level bill of material, served by the real server process over HTTP.
//   - one-level expansion of a node with 1,000 children (the tree query a client sends
//     when a node is opened),
//   - where-used of a part that 1,000 assemblies use,
//   - small queries from 8 concurrent clients, each on its own kept-alive connection.
// Figures: docs/PERFORMANCE.md, section "Server".

#include "PasswordHash.h"
#include "PdmTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace {

constexpr int kItems = 100000;
constexpr int kLevels = 10;
constexpr int kHubChildren = 1000;
constexpr int kBoltUsers = 1000;

QString itemKey(int n) { return QStringLiteral("B-%1").arg(n, 6, 10, QLatin1Char('0')); }

// Level 0 is the root; level 1 has ten assemblies, the first of which (the hub) has
// 1,000 parts; the other nine branch three ways down to level 9, until the data set
// holds 100,000 items. One part (the bolt) is used by 1,000 assemblies of level 7.
QByteArray generateSeed() {
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Bench\"/>";
    xml += "<USERS USER_NAME=\"bench\" FULL_NAME=\"Bench User\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" +
           pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8() + "\"/>";
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"bench\" AUTH_LEVEL=\"DESIGNER\"/>";
    int count = 0;
    auto addItem = [&](int n, const char* cls) {
        xml += "<ITEM ITEM_KEY=\"" + itemKey(n).toUtf8() + "\" REVISION=\"A\" ITEM_NAME=\"Generated item " +
               QByteArray::number(n) + "\" STATUS=\"RELEASED\" ITEM_CLASS=\"" + cls +
               "\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"P1\"/>";
        ++count;
    };
    auto addLine = [&](int parent, int child, int findNo) {
        xml += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + itemKey(parent).toUtf8() + "|A\" TO=\"ITEM|" +
               itemKey(child).toUtf8() + "\" FIND_NO=\"" + QByteArray::number(findNo) + "\" QUANTITY=\"1\"/>";
    };
    addItem(0, "ASSEMBLY");
    QList<int> level{0};
    QList<int> levelSeven;
    for (int depth = 1; depth < kLevels && count < kItems; ++depth) {
        QList<int> next;
        for (int parent : level) {
            int fanout = depth == 1 ? 10 : (depth == kLevels - 1 ? 4 : 3);
            if (depth == 2 && parent == 1) fanout = kHubChildren;
            for (int i = 0; i < fanout && count < kItems - 1; ++i) {
                const int child = count;
                addItem(child, depth == kLevels - 1 ? "PART" : "ASSEMBLY");
                addLine(parent, child, 10 * (i + 1));
                if (!(depth == 2 && parent == 1)) next << child;  // the hub's parts stay leaves
            }
        }
        if (depth == 7) levelSeven = next;
        level = next;
    }
    const int bolt = count;
    addItem(bolt, "STD");
    for (int i = 0; i < kBoltUsers && i < levelSeven.size(); ++i) addLine(levelSeven[i], bolt, 999);
    return xml + "</SEED>";
}

struct Fixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    QString session;
    QString boltKey;
    bool ok = false;

    Fixture() {
        const QByteArray seed = generateSeed();
        QFile file(dir.filePath("bench-seed.xml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size()) return;
        file.close();
        pdmtest::TestServer::Options options;
        options.seed = file.fileName();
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
class Client {
public:
    bool open(quint16 port) {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(5000);
    }
    // Sends one request and returns the reply body (empty on failure).
    QByteArray post(const QByteArray& body) {
        m_socket.write("POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\n\r\n" + body);
        QByteArray in;
        qsizetype headEnd = -1;
        qint64 length = 0;
        while (true) {
            if (!m_socket.waitForReadyRead(30000)) return QByteArray();
            in += m_socket.readAll();
            if (headEnd < 0) {
                headEnd = in.indexOf("\r\n\r\n");
                if (headEnd < 0) continue;
                const qsizetype at = in.toLower().indexOf("content-length:");
                length = in.mid(at + 15, in.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            }
            if (in.size() - headEnd - 4 >= length) return in.mid(headEnd + 4, length);
        }
    }

private:
    QTcpSocket m_socket;
};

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
    if (rows != kBoltUsers) state.SkipWithError("unexpected row count");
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_fixture = std::make_unique<Fixture>();  // the data set and the server, once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
