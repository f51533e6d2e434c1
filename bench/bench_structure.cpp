// Browsing item structures of 100, 1,000, 10,000 and 100,000 rows in the main program's
// workspace manager (in process, on the offscreen platform) against the sample server loaded
// with generated structures (tools/pdmserver/src/StructureSeed.h: a few levels, a hub of up to
// 1,000 parts, standard parts used many times, documents), one structure per size. Steps:
//   open      AddWorkspace of the structure's root with the shipped item structure (every level
//             loaded): from the call to the window shown, the tree filled, idle and painted
//   collapse  the level button 1 (the grid's Outline(0)): every node closed, idle and painted
//   expand    the deepest level button: every node open again, idle and painted
//   scroll    to the last row, painted
//   find      the finder's search ("Exact") for the key of a row near the end, painted
//   memory    the process's resident memory after opening and after expanding, and the heap in
//             use per row (what the open structure holds, the first repetition); the heap is set
//             up as the program sets it up at its start
//   server    the server's share of the opening: the same tree request sent alone
// and the protocol requests the server received in each step.
// Each size runs in a child process of its own (a fresh heap for the memory figures), all of
// them against one server; the parent prints one table with the best of the repetitions and
// the growth per tenfold, and the requests. Goals (100,000 rows; times ZYL_BENCH_FACTOR): open
// under 4 s and under 150 MB of resident memory after it, collapse and expand under 1 s each,
// scroll and find under 0.3 s, at most 1.5 KB of heap a row, no request in collapse, expand, scroll and find; growth per tenfold (10,000 to
// 100,000) at most 10 for open and expand (they show every row) and at most 2 for the others.
// The program fails (exit 1) when a goal is missed.
// Run: build/bin/bench_structure [--sizes 100,1000,10000,100000] [--repetitions 3]
// (see docs/PERFORMANCE.md, "Browsing a large structure").

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsFind.h"

#include "BenchWorkspaceManager.h"

#include "LibraryHost.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"
#include "StructureSeed.h"

#include "Automation.h"
#include "ProcessMemory.h"
#include "Variant.h"
#include "Dialogs.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QList<int> kStructureSizes{100, 1000, 10000, 100000};
const char* const kStructureSteps[] = {"open", "collapse", "expand", "scroll", "find"};

// The data set holds a structure of one row first (the one the shared host opens in its own
// window), then one structure per size: size i has the prefix "G{i + 2}".
QByteArray structurePrefix(int index) { return "G" + QByteArray::number(index + 2); }

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double heapInUseBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void structureSettle(zyl::FlexGrid* grid = nullptr) {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (grid)
        grid->viewport()->repaint();
}

// ---- One size, in a child process --------------------------------------------------------

struct StructureChild {
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    zyl::ScriptedDialogs dialogs;
    benchsupport::WorkspaceManagerWindow window;

    bool start(quint16 port, QString* why) {
        server.attach(port);
        zyltest::LibraryHost::Options options;
        options.user = QStringLiteral("bench");
        options.password = QStringLiteral("bench-pw");
        options.project = QString::fromLatin1(pdm::StructureSeed::kProject);
        options.server = server.host() + QLatin1Char(':') + QString::number(port);
        options.itemKey = QString::fromLatin1(pdm::StructureSeed::rootKey("G1"));
        if (!host.start(options)) {
            *why = host.errorString();
            return false;
        }
        dialogs.install();
        window.start(options.user, options.project, QSize(1200, 800));
        return true;
    }

    void stop() {
        window.stop();
        dialogs.uninstall();
        host.stop();
        server.stop();
    }

    void closeAll() {
        window.closeAll();
        structureSettle();
    }

    zylsp::ctlWorkspace* openWorkspace() const {
        frmSpace* space = window.openWindow();
        return space ? qobject_cast<zylsp::ctlWorkspace*>(space->control()) : nullptr;
    }
};

// The key of a row near the end that stands once in the structure (not a standard part).
QString keyNearTheEnd(const zyl::FlexGridModel& g, const QByteArray& prefix) {
    const int col = g.ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    for (int r = std::max(g.FixedRows(), g.Rows() - 20); r >= g.FixedRows() && col >= 0; --r) {
        const QString key = g.TextMatrix(r, col);
        if (key.startsWith(QString::fromLatin1(prefix + "-0")))
            return key;
    }
    return QString();
}

int runChild(quint16 port, int index, int size, int repetitions) {
    // The heap as the program sets it up at its start (in huge pages, allocations up to 32 MB
    // from the heap), so that the memory figures are the program's.
    zyl::reserveHeapInHugePages(std::size_t(32) << 20);
    const QByteArray prefix = structurePrefix(index);
    QByteArray scratch;
    const int rows = pdm::StructureSeed::append(scratch, size, prefix);
    scratch.clear();
    scratch.squeeze();

    StructureChild child;
    QString why;
    if (!child.start(port, &why)) {
        std::fprintf(stderr, "bench_structure: %s\n", qPrintable(why));
        return 2;
    }
    std::map<QString, std::vector<double>> times;
    std::map<QString, qint64> requests;
    qsizetype replyBytes = 0;
    auto fail = [&](const QString& text) {
        std::fprintf(stderr, "bench_structure (%d rows): %s\n", size, qPrintable(text));
        child.stop();
        return 2;
    };
    for (int rep = 0; rep < repetitions; ++rep) {
        child.closeAll();
        child.dialogs.clear();
        malloc_trim(0);
        const double rssBefore = residentMb();
        const double heapBefore = heapInUseBytes();
        const auto step = [&](const char* name, const std::function<void()>& action) {
            const qint64 before = child.server.requestCount();
            QElapsedTimer timer;
            timer.start();
            action();
            times[QString::fromLatin1(name)].push_back(timer.nsecsElapsed() / 1e6);
            requests[QString::fromLatin1(name)] = child.server.requestCount() - before;
        };

        zyl::FlexGrid* tree = nullptr;
        step("open", [&] {
            child.window.manager->AddWorkspace(benchsupport::structureInfo(QString::fromLatin1(pdm::StructureSeed::rootKey(prefix)), 0));
            zylsp::ctlWorkspace* ws = child.openWorkspace();
            tree = ws ? ws->mainPane()->TreeExplorer() : nullptr;
            structureSettle(tree);
        });
        if (!tree || !child.dialogs.records().isEmpty())
            return fail(child.dialogs.records().isEmpty() ? QStringLiteral("no workspace window")
                                                          : child.dialogs.records().at(0).text);
        zyl::FlexGridModel* g = tree->model();
        if (g->Rows() - g->FixedRows() != rows)
            return fail(QStringLiteral("%1 rows instead of %2").arg(g->Rows() - g->FixedRows()).arg(rows));
        const double rssOpen = residentMb();
        const double heapOpen = heapInUseBytes();

        step("collapse", [&] {
            g->Outline(0);
            structureSettle(tree);
        });
        if (g->visibleRowCount() != 1)
            return fail(QStringLiteral("%1 rows shown after the collapse").arg(g->visibleRowCount()));
        const int deepest = std::min(g->treeMaxDepth() + 1, 9) - 1;
        step("expand", [&] {
            g->Outline(deepest);
            structureSettle(tree);
        });
        if (g->visibleRowCount() != rows && g->treeMaxDepth() < 9)
            return fail(QStringLiteral("%1 rows shown after the expansion of %2").arg(g->visibleRowCount()).arg(rows));
        const double rssExpand = residentMb();
        const double heapExpand = heapInUseBytes();

        step("scroll", [&] {
            g->setTopRow(g->Rows() - 1);
            structureSettle(tree);
        });
        const QString key = keyNearTheEnd(*g, prefix);
        zylfind::clsFind finder;
        finder.setGrid(tree);
        step("find", [&] {
            finder.MarkFoundRows(key, QStringLiteral("Exact"), false);
            structureSettle(tree);
        });
        if (key.isEmpty() || finder.Count() != 1)
            return fail(QStringLiteral("the search for \"%1\" found %2 rows").arg(key).arg(finder.Count()));
        {
            // The server's share of the opening: the same tree request sent alone.
            const QString session = child.server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"),
                                                        QString::fromLatin1(pdm::StructureSeed::kProject));
            const QByteArray request = benchsupport::structureTreeRequest(
                *child.openWorkspace(), session, QString(), QString::fromLatin1(pdm::StructureSeed::rootKey(prefix)), 0,
                QStringLiteral("RELEASED"), true);
            QElapsedTimer timer;
            timer.start();
            const pdmtest::HttpReply reply = child.server.post(pdmtest::TestServer::servletPath().toUtf8(), request);
            times[QStringLiteral("server")].push_back(timer.nsecsElapsed() / 1e6);
            replyBytes = reply.body.size();
        }
        if (rep == 0) {
            std::printf("MEMORY %d rows=%d rss_before=%.1f rss_open=%.1f rss_expand=%.1f heap_open=%.0f heap_expand=%.0f\n",
                        size, rows, rssBefore, rssOpen, rssExpand, (heapOpen - heapBefore) / rows,
                        (heapExpand - heapBefore) / rows);
        }
    }
    for (const char* name : kStructureSteps) {
        std::vector<double>& v = times[QString::fromLatin1(name)];
        std::sort(v.begin(), v.end());
        std::printf("STEP %d %s best=%.2f median=%.2f requests=%lld\n", size, name, v.front(), v[v.size() / 2],
                    static_cast<long long>(requests[QString::fromLatin1(name)]));
    }
    std::vector<double>& server = times[QStringLiteral("server")];
    std::sort(server.begin(), server.end());
    std::printf("SERVER %d best=%.2f reply_mb=%.1f\n", size, server.front(), replyBytes / 1e6);
    std::fflush(stdout);
    child.stop();
    return 0;
}

// ---- The parent: the server, the children and the table ------------------------------------

struct SizeFigures {
    int rows = 0;
    std::map<QString, double> best, median;
    std::map<QString, qint64> requests;
    double rssOpen = 0, rssExpand = 0, heapPerRow = 0, serverMs = 0, replyMb = 0;
};

QString thousands(int n) { return QLocale(QLocale::English).toString(n); }

int runParent(const QList<int>& sizes, int repetitions, const QString& program) {
    QTemporaryDir dir;
    const QByteArray hash = pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8();
    const QByteArray seed = pdm::StructureSeed::generate(QList<int>{1} + sizes, {{"bench", hash}});
    pdmtest::TestServer server;
    pdmtest::TestServer::Options options;
    options.seed = pdmtest::TestServer::writeSeed(dir.filePath(QStringLiteral("structures.xml")), seed);
    if (options.seed.isEmpty()) return 2;
    options.extraArguments = {QStringLiteral("--sessions-per-user"), QStringLiteral("1000")};
    QElapsedTimer loading;
    loading.start();
    if (!server.start(options)) {
        std::fprintf(stderr, "bench_structure: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    std::printf("server: %d structures loaded in %.1f s (seed %.1f MB)\n", int(sizes.size()), loading.elapsed() / 1000.0,
                seed.size() / 1e6);
    std::fflush(stdout);

    std::vector<SizeFigures> figures(size_t(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        QProcess proc;
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(program, {QStringLiteral("--child"), QString::number(server.port()), QString::number(i),
                             QString::number(sizes[i]), QString::number(repetitions)});
        if (!proc.waitForFinished(-1) || proc.exitCode() != 0) {
            std::fprintf(stderr, "bench_structure: the run of %d rows failed\n", sizes[i]);
            return 2;
        }
        for (const QByteArray& line : proc.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            std::map<QByteArray, double> values;
            for (const QByteArray& part : parts)
                if (const qsizetype eq = part.indexOf('='); eq > 0)
                    values[part.left(eq)] = part.mid(eq + 1).toDouble();
            SizeFigures& f = figures[size_t(i)];
            if (line.startsWith("STEP ") && parts.size() >= 3) {
                const QString step = QString::fromLatin1(parts[2]);
                f.best[step] = values["best"];
                f.median[step] = values["median"];
                f.requests[step] = qint64(values["requests"]);
            } else if (line.startsWith("SERVER ")) {
                f.serverMs = values["best"];
                f.replyMb = values["reply_mb"];
            } else if (line.startsWith("MEMORY ")) {
                f.rows = int(values["rows"]);
                f.rssOpen = values["rss_open"];
                f.rssExpand = values["rss_expand"];
                f.heapPerRow = values["heap_expand"];
            }
        }
    }
    server.stop();

    // The table: the best of the repetitions per size, and the growth per tenfold.
    const auto growth = [&](const std::function<double(const SizeFigures&)>& of) {
        QStringList out;
        for (size_t i = 1; i < figures.size(); ++i)
            out << (of(figures[i - 1]) > 0 ? QString::number(of(figures[i]) / of(figures[i - 1]), 'f', 1) : QStringLiteral("-"));
        return out.join(QStringLiteral(", "));
    };
    QString header = QStringLiteral("| step |");
    for (const SizeFigures& f : figures) header += QStringLiteral(" %1 rows |").arg(thousands(f.rows));
    std::printf("%s growth per tenfold | requests |\n", qPrintable(header));
    for (const char* name : kStructureSteps) {
        const QString step = QString::fromLatin1(name);
        QString line = QStringLiteral("| %1 |").arg(step);
        QStringList asked;
        for (const SizeFigures& f : figures) {
            line += QStringLiteral(" %1 ms (median %2) |").arg(f.best.at(step), 0, 'f', 1).arg(f.median.at(step), 0, 'f', 1);
            asked << QString::number(f.requests.at(step));
        }
        std::printf("%s %s | %s |\n", qPrintable(line), qPrintable(growth([&](const SizeFigures& f) { return f.best.at(step); })),
                    qPrintable(asked.join(QStringLiteral(", "))));
    }
    QString rss = QStringLiteral("| memory after expanding (resident) |");
    QString perRow = QStringLiteral("| heap per row |");
    for (const SizeFigures& f : figures) {
        rss += QStringLiteral(" %1 MB (open %2) |").arg(f.rssExpand, 0, 'f', 0).arg(f.rssOpen, 0, 'f', 0);
        perRow += QStringLiteral(" %1 bytes |").arg(f.heapPerRow, 0, 'f', 0);
    }
    QString serverLine = QStringLiteral("| the server's share of open (the tree request alone; reply size) |");
    for (const SizeFigures& f : figures) serverLine += QStringLiteral(" %1 ms (%2 MB) |").arg(f.serverMs, 0, 'f', 1).arg(f.replyMb, 0, 'f', 1);
    std::printf("%s %s | |\n%s | |\n%s %s | |\n", qPrintable(rss),
                qPrintable(growth([](const SizeFigures& f) { return f.rssExpand; })), qPrintable(perRow), qPrintable(serverLine),
                qPrintable(growth([](const SizeFigures& f) { return f.serverMs; })));

    // The goals, read at the largest size that ran.
    const double factor = qEnvironmentVariableIsSet("ZYL_BENCH_FACTOR")
                              ? std::max(1.0, qEnvironmentVariable("ZYL_BENCH_FACTOR").toDouble())
                              : 1.0;
    const SizeFigures& last = figures.back();
    bool ok = true;
    const auto check = [&](bool met, const QString& what) {
        std::printf("%s: %s\n", met ? "met" : "MISSED", qPrintable(what));
        ok = ok && met;
    };
    if (last.rows >= 100000) {
        check(last.best.at(QStringLiteral("open")) < 4000 * factor, QStringLiteral("open under 4 s"));
        check(last.best.at(QStringLiteral("collapse")) < 1000 * factor, QStringLiteral("collapse under 1 s"));
        check(last.best.at(QStringLiteral("expand")) < 1000 * factor, QStringLiteral("expand under 1 s"));
        check(last.best.at(QStringLiteral("scroll")) < 300 * factor, QStringLiteral("scroll under 0.3 s"));
        check(last.best.at(QStringLiteral("find")) < 300 * factor, QStringLiteral("find under 0.3 s"));
        check(last.heapPerRow <= 1536, QStringLiteral("at most 1.5 KB of heap a row"));
        check(last.rssOpen < 150, QStringLiteral("under 150 MB of resident memory after opening"));
    }
    for (const QString& step : {QStringLiteral("collapse"), QStringLiteral("expand"), QStringLiteral("scroll"), QStringLiteral("find")})
        check(last.requests.at(step) == 0, QStringLiteral("no request in %1").arg(step));
    if (figures.size() >= 2 && figures[figures.size() - 2].rows * 10 == last.rows) {
        const SizeFigures& before = figures[figures.size() - 2];
        for (const char* name : kStructureSteps) {
            const QString step = QString::fromLatin1(name);
            const bool everyRow = step == QLatin1String("open") || step == QLatin1String("expand");
            const double limit = (everyRow ? 10.0 : 2.0) * factor;
            check(last.best.at(step) <= limit * before.best.at(step),
                  QStringLiteral("%1 grows at most %2 times in the last tenfold").arg(step).arg(everyRow ? 10 : 2));
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("ZYL_BENCH_LOG"))
        QLoggingCategory::setFilterRules(QStringLiteral("zyl.sp.warning=false"));
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QLatin1String("--child"))
        return runChild(quint16(args[2].toUInt()), args[3].toInt(), args[4].toInt(), args[5].toInt());
    QList<int> sizes = kStructureSizes;
    int repetitions = 3;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& s : args[i + 1].split(QLatin1Char(','))) sizes << s.toInt();
        } else if (args[i] == QLatin1String("--repetitions")) {
            repetitions = std::max(1, args[i + 1].toInt());
        }
    }
    return runParent(sizes, repetitions, QCoreApplication::applicationFilePath());
}
