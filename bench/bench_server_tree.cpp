// The loopback PDM server answering the tree of every level of a generated item structure
// (tools/pdmserver/src/StructureSeed.h: a few levels, a hub, repeated parts), the request a
// structure opened "with every level" sends: "SelkoQueryEffectiveTree" of the root, `Levels` 0,
// `CheckLastLevel` "Yes", released mode, the item-structure template's columns, a designer of the
// structure's project. The real server process over HTTP, one kept-alive connection.
//   - BM_TreeEveryLevel: the whole reply read (the time: from the request sent to the reply's last
//     byte read); counters: its rows, the server process's CPU time (user and system, from /proc)
//     per request and per row, the reply's size.
//   - BM_TreeOneLevel: the root and its first level (a fixed number of rows at any size).
// The structure's rows: BENCH_TREE_ROWS (default 100,000; 1,000 in a smoke run). With BENCH_TREE_BASELINE naming another
// server program (an older build), a second server of that program loads the same data set and
// every request goes to both in turn, the other's figures as the "baseline_" counters (its wall
// time in ms per request) and "same_reply" 1 when both replies were the same to the byte. After
// the runs the program prints the SHA-256 of the last reply of every level. Each server answers one
// request of each kind before the counted ones.
// Figures: docs/PERFORMANCE.md, section "The server".

#include "BenchFixtureMain.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"
#include "ShippedColumns.h"
#include "StructureSeed.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int structureRows() {
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("BENCH_TREE_ROWS", &ok);
    return ok && rows > 0 ? rows : benchsupport::bySize(100000, 1000);
}

// One server process: this build's, or the baseline's.
struct Served {
    pdmtest::TestServer server;
    QString session;
};

struct Fixture {
    QTemporaryDir dir;
    Served servers[2];  // this build's; the baseline's when BENCH_TREE_BASELINE names one
    int count = 0;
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
        const QString baseline = qEnvironmentVariable("BENCH_TREE_BASELINE");
        for (const QString& program : {QString(), baseline}) {
            if (count > 0 && program.isEmpty()) break;
            options.program = program;
            Served& s = servers[count];
            if (!s.server.start(options)) {
                std::fprintf(stderr, "bench_server_tree: %s\n", qPrintable(s.server.errorString()));
                return;
            }
            s.session = s.server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"),
                                       QString::fromLatin1(pdm::StructureSeed::kProject));
            if (s.session.isEmpty()) return;
            ++count;
        }
        ok = true;
    }
};

std::unique_ptr<Fixture> g_fixture;

// The shipped template's columns ("Item structure.zylitmst", MAIN, read from the template) with
// the originating application the tree's rows carry.
QByteArray treeRequest(const QString& session, int levels) {
    static const QStringList columns = [] {
        QStringList read = pdmtest::shippedColumns(QStringLiteral("templates/Item structure.zylitmst"), QStringLiteral("MAIN"));
        if (read.isEmpty()) {
            std::fprintf(stderr, "bench_server_tree: no columns in %s/templates/Item structure.zylitmst\n",
                         qUtf8Printable(pdmtest::shippedConfigDir()));
            std::exit(1);
        }
        return read << QStringLiteral("ITEM.ORIGINATING_APP");
    }();
    QByteArray select = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (const QString& column : columns) select += "<" + column.toUtf8() + "></" + column.toUtf8() + ">";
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

// The CPU time a server process has used, in seconds (user and system).
double serverCpuSeconds(const Served& served) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(served.server.processId()));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// One kept-alive connection read with plain blocking calls into storage kept from reply to reply:
// a reply of hundreds of MB is read as fast as the server sends it (a Qt socket read piece by
// piece and appended took three times the server's time).
class Connection {
public:
    ~Connection() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool open(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // The reply's body (empty when the connection failed), valid until the next post.
    QByteArrayView post(const QByteArray& body) {
        const QByteArray head = "POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\n\r\n";
        if (!sendAll(head + body)) return {};
        qsizetype have = 0, headEnd = -1, total = -1;
        while (total < 0 || have < total) {
            if (m_in.size() - have < (1 << 20)) m_in.resize(std::max<qsizetype>(m_in.size() * 2, 4 << 20));
            const ssize_t n = ::recv(m_fd, m_in.data() + have, size_t(m_in.size() - have), 0);
            if (n <= 0) return {};
            have += n;
            if (headEnd < 0) {
                headEnd = QByteArrayView(m_in.constData(), have).indexOf("\r\n\r\n");
                if (headEnd < 0) continue;
                const QByteArray headers = QByteArray(m_in.constData(), headEnd).toLower();
                const qsizetype at = headers.indexOf("content-length:");
                if (at < 0) return {};
                const qsizetype end = headers.indexOf("\r\n", at);
                total = headEnd + 4 + headers.mid(at + 15, end < 0 ? -1 : end - at - 15).trimmed().toLongLong();
                if (m_in.size() < total) m_in.resize(total);
            }
        }
        return QByteArrayView(m_in.constData() + headEnd + 4, total - headEnd - 4);
    }

private:
    bool sendAll(const QByteArray& bytes) {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }
    int m_fd = -1;
    QByteArray m_in;
};

void runTree(benchmark::State& state, int levels) {
    Fixture& f = *g_fixture;
    if (!f.ok) return state.SkipWithError("the server did not start");
    Connection connections[2];
    QByteArray requests[2];
    double cpuBefore[2] = {0, 0};
    for (int i = 0; i < f.count; ++i) {
        if (!connections[i].open(f.servers[i].server.port())) return state.SkipWithError("cannot connect");
        requests[i] = treeRequest(f.servers[i].session, levels);
        // One request first, not counted: a server's first large reply touches its heap's pages
        // for the first time and costs it several times a later one.
        if (connections[i].post(requests[i]).isEmpty()) return state.SkipWithError("no reply");
        cpuBefore[i] = serverCpuSeconds(f.servers[i]);
    }
    qint64 rows = 0, bytes = 0;
    bool same = true;
    double baselineSeconds = 0;
    for (auto _ : state) {
        const QByteArrayView reply = connections[0].post(requests[0]);
        state.PauseTiming();
        if (reply.isEmpty()) return state.SkipWithError("no reply");
        rows = QByteArrayView(reply).count("<z:row ");
        bytes = reply.size();
        const QByteArray digest = QCryptographicHash::hash(reply, QCryptographicHash::Sha256).toHex();
        if (levels == 0) f.lastEveryLevel = digest;
        if (f.count > 1) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArrayView other = connections[1].post(requests[1]);
            baselineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            same = same && QCryptographicHash::hash(other, QCryptographicHash::Sha256).toHex() == digest;
        }
        state.ResumeTiming();
    }
    if (rows == 0) return state.SkipWithError("no rows in the reply");
    const double requestsSent = double(state.iterations());
    const auto cpu = [&](int i) { return serverCpuSeconds(f.servers[i]) - cpuBefore[i]; };
    state.counters["rows"] = double(rows);
    state.counters["reply_MB"] = double(bytes) / 1e6;
    state.counters["server_cpu_ms"] = cpu(0) / requestsSent * 1e3;
    state.counters["server_cpu_us_per_row"] = cpu(0) / requestsSent / double(rows) * 1e6;
    if (f.count > 1) {
        state.counters["baseline_ms"] = baselineSeconds / requestsSent * 1e3;
        state.counters["baseline_server_cpu_ms"] = cpu(1) / requestsSent * 1e3;
        state.counters["same_reply"] = same ? 1 : 0;
    }
}

void BM_TreeEveryLevel(benchmark::State& state) { runTree(state, 0); }
BENCHMARK(BM_TreeEveryLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchsupport::iterations(5));

void BM_TreeOneLevel(benchmark::State& state) { runTree(state, 2); }
BENCHMARK(BM_TreeOneLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runWithFixture(argc, argv, g_fixture, [] {
        if (!g_fixture->lastEveryLevel.isEmpty())
            std::printf("every level: %d rows, reply SHA-256 %s\n", g_fixture->rows, g_fixture->lastEveryLevel.constData());
    });
}
