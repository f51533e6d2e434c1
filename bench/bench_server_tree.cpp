// The loopback PDM server answering the tree of every level of a generated item structure
// (tools/pdmserver/src/StructureSeed.h: a few levels, a hub, repeated parts), the request a
// structure opened "with every level" sends: "SelkoQueryEffectiveTree" of the root, `Levels` 0,
// `CheckLastLevel` "Yes", released mode, the item-structure template's columns, a designer of the
// structure's project. The real server process over HTTP, one kept-alive connection.
//   - BM_TreeEveryLevel: the whole reply read; counters: its rows, the wall time and the server
//     process's CPU time (user and system, from /proc) per row, the reply's size.
//   - BM_TreeOneLevel: the root and its first level (a fixed number of rows at any size).
// The structure's rows: BENCH_TREE_ROWS (default 100,000). After the runs the program prints the
// SHA-256 of the last reply of every level: the same data set gives the same reply, so two builds
// of the server can be compared byte for byte.
// Figures: docs/PERFORMANCE.md, section "Browsing a large structure", the server's tree.

#include "BenchFixtureMain.h"
#include "PasswordHash.h"
#include "PdmKeepAliveClient.h"
#include "PdmTestServer.h"
#include "StructureSeed.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

int structureRows() {
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("BENCH_TREE_ROWS", &ok);
    return ok && rows > 0 ? rows : 100000;
}

struct Fixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    QString session;
    int rows = 0;
    bool ok = false;
    QByteArray lastEveryLevel;  // the digest of the last reply of every level

    Fixture() : rows(structureRows()) {
        const QByteArray hash = pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath(QStringLiteral("structure.xml")),
                                                      pdm::StructureSeed::generate({rows}, {{"bench", hash}}));
        if (options.seed.isEmpty()) return;
        // Every level of a million rows is some 360 MB of reply (the server's own limit is 64 MB).
        options.extraArguments = {QStringLiteral("--limit"), QStringLiteral("reply=1073741824")};
        if (!server.start(options)) {
            std::fprintf(stderr, "bench_server_tree: %s\n", qPrintable(server.errorString()));
            return;
        }
        session = server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"), QString::fromLatin1(pdm::StructureSeed::kProject));
        ok = !session.isEmpty();
    }
};

std::unique_ptr<Fixture> g_fixture;

// The template's columns ("Item structure.zylitmst", MAIN) with the originating application the
// tree's rows carry.
QByteArray treeRequest(const QString& session, int levels) {
    QByteArray select = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (const char* name : {"ITEM.ITEM_KEY", "ITEM.REVISION", "CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "ITEM.ITEM_NAME",
                             "ITEM.STATUS", "ITEM.ITEM_CLASS", "ITEM.DATE_EFF_FROM", "ITEM.DATE_EFF_THRU",
                             "CHILD_LINKS.ALTERNATES", "ITEM.ORIGINATING_APP"})
        select += QByteArray("<") + name + "></" + name + ">";
    select += "</SELECT_FIELDS>";
    return pdmtest::request(pdmtest::sessionInfo(session, QString::fromLatin1(pdm::StructureSeed::kProject)),
                            QStringLiteral("SelkoQueryEffectiveTree"),
                            "<OBJECTS>" + select + "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
                                pdm::StructureSeed::rootKey("G1") +
                                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
                            "<PARAMS><Mode>RELEASED</Mode><Date></Date><Levels>" + QByteArray::number(levels) +
                                "</Levels><CheckLastLevel>Yes</CheckLastLevel><IsRoot>Yes</IsRoot>"
                                "<LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
}

// The CPU time the server process has used, in seconds (user and system).
double serverCpuSeconds() {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(g_fixture->server.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void runTree(benchmark::State& state, int levels) {
    Fixture& f = *g_fixture;
    if (!f.ok) return state.SkipWithError("the server did not start");
    pdmtest::KeepAliveClient client;
    if (!client.open(f.server.port())) return state.SkipWithError("cannot connect");
    const QByteArray request = treeRequest(f.session, levels);
    qint64 rows = 0, bytes = 0;
    const double cpuBefore = serverCpuSeconds();
    for (auto _ : state) {
        const QByteArray reply = client.post(request, 600000);
        rows = reply.count("<z:row ");
        bytes = reply.size();
        if (levels == 0) f.lastEveryLevel = QCryptographicHash::hash(reply, QCryptographicHash::Sha256).toHex();
    }
    const double cpu = serverCpuSeconds() - cpuBefore;
    if (rows == 0) return state.SkipWithError("no rows in the reply");
    const double requests = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["us_per_row"] = benchmark::Counter(double(rows) * requests * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["server_cpu_us_per_row"] = cpu / requests / double(rows) * 1e6;
    state.counters["reply_MB"] = double(bytes) / 1e6;
}

void BM_TreeEveryLevel(benchmark::State& state) { runTree(state, 0); }
BENCHMARK(BM_TreeEveryLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TreeOneLevel(benchmark::State& state) { runTree(state, 2); }
BENCHMARK(BM_TreeOneLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithFixture(argc, argv, g_fixture, [] {
        if (!g_fixture->lastEveryLevel.isEmpty())
            std::printf("every level: %d rows, reply SHA-256 %s\n", g_fixture->rows, g_fixture->lastEveryLevel.constData());
    });
}
