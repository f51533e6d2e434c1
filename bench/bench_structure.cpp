// Browsing item structures of 100, 1,000, 10,000, 100,000 and 1,000,000 rows in the main
// program's workspace manager (in process, on the offscreen platform) against the sample server
// loaded with generated structures (tools/pdmserver/src/StructureSeed.h: a few levels, a hub of up
// to 1,000 parts, standard parts used many times, documents), one structure per size. Each step is
// what the user does, through the grid's widget (mouse and keys), timed to its window idle and
// painted:
//   open one level   AddWorkspace of the root asking for one level below it (the root and its
//                    assemblies, each with the dummy row of its children)
//   expand the hub   a click on the node button of the root's first assembly (its parts, up to
//                    1,000, read from the server)
//   collapse the hub a click on the same button
//   open             AddWorkspace of the root with the shipped item structure (every level)
//   collapse all     a click on the level button 1
//   expand all       a click on the deepest level button
//   click            a click on a row in the middle of the tree (the current row moves)
//   Ctrl+End         the key: the last row becomes the current one, scrolled into sight
//   attributes       the property pane's refresh for the current row (the last one): the
//                    attributes tab asks for the item and shows its values
//   find             the Find tool: a part of the key of a row near the end typed into its window
//                    ("Contains", letter case ignored), from the click on Find to the window closed
//                    and the tree painted with the row found current
//   where used       a click on the property pane's Where used tab with a standard part current
//                    (used by n / 2,000 assemblies, at most 500): the items above its uses
//                    read from the server and listed in the tab, each once (1,113 at 100,000
//                    rows, 10,671 at 1,000,000); reported, with its growth judged
// plus the protocol requests the server received in each step, the resident memory after opening
// every level and the peak of the child, the heap in use per row (the grids' columns mapped on
// their own with it), the page faults of the first opening of every level, and the server's share
// of both openings (the same tree requests sent alone).
// Each size runs in a child process of its own (a fresh heap for the memory figures), all of them
// against one server; the parent prints one table with the best of the repetitions, their median
// and the growth per tenfold. Goals (at the largest size; times ZYL_BENCH_FACTOR): opening one
// level under 1 s, every level under 4 s with under 500 MB of memory (the child's peak), the hub's
// expansion and collapse under 50 ms each, the level buttons, a click, Ctrl+End and the
// attributes under 30 ms each, find under 0.1 s; the server's tree of every level at most 2 µs a
// row (from 100,000 rows), its seed load at most 5 s a million rows and, from a million rows, its
// peak memory after the load under 400 MB. Growth per tenfold: at most 1.2 for each step that
// shows a fixed number of rows (the hub's steps where the hub has its full 1,000 parts at both
// sizes) and at most 10 for each that goes through every row (opening every level, the level
// buttons, find, Where used), from the best times, a time under 10 ms read as 10 ms (kGrowthFloorMs).
// Requests: the same number at every size for every step (none reads rows already loaded). The
// program fails (exit 1) when a goal is missed.
// Run: build/bin/bench_structure [--sizes 100,1000,10000,100000,1000000] [--repetitions 3]
// With ZYL_BENCH_CHILD_WRAPPER="valgrind --tool=callgrind --instr-atstart=no" each child runs under
// callgrind and counts the instructions of its openings of every level alone, or of the steps
// ZYL_BENCH_CALLGRIND_STEPS names ("find,collapse all"), each step's in a profile of its own.
// (see docs/PERFORMANCE.md, "Browsing a large structure").

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "BenchRun.h"
#include "BenchWorkspaceManager.h"

#include "LibraryHost.h"
#include "PasswordHash.h"
#include "clsPrefWrapper.h"
#include "modGlobals.h"
#include "PdmTestServer.h"
#include "StructureSeed.h"

#include "Automation.h"
#include "Dialogs.h"
#include "HttpClient.h"
#include "ProcessMemory.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "grid/FlexGridPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

const QList<int> kStructureSizes{100, 1000, 10000, 100000, 1000000};

struct StepSpec {
    const char* name;
    bool everyRow;  // goes through every row of the tree (else it shows a fixed number of rows)
    double goalMs;  // at the largest size (0: reported, judged by its growth alone)
};
const StepSpec kSteps[] = {
    {"open one level", false, 1000}, {"expand the hub", false, 50}, {"collapse the hub", false, 50},
    {"open", true, 4000},            {"collapse all", true, 30},    {"expand all", true, 30},
    {"click", false, 30},            {"Ctrl+End", false, 30},       {"attributes", false, 30},
    {"find", true, 100},             {"where used", true, 0},
};
constexpr double kMemoryGoalMb = 500;
// The time the program waits for a reply (the communication component's default).
constexpr int kReplyTimeoutMs = 60000;
// The growth per tenfold of a step that shows a fixed number of rows, and of one that goes
// through every row.
constexpr double kFixedGrowth = 1.2;
constexpr double kEveryRowGrowth = 10;
// Growth is read from times of at least this much: a step of a few milliseconds is at the grain
// of the event passes and the paint it is timed to, and a shared machine moves it by more than
// half between two children (6.7 and 12 ms for the same attributes at 100 and 1,000 rows, back
// to 7.0 and 5.4 at 10,000 and 100,000). A step that really grows passes the floor at the
// larger size and is judged on its own times from there.
constexpr double kGrowthFloorMs = 10;
constexpr double kServerMicrosPerRow = 2;
constexpr double kSeedSecondsPerMillion = 5;
// The server's peak memory after loading the data set (a million rows or more).
constexpr double kSeedPeakMb = 400;

// The data set holds a structure of one row first (the one the shared host opens in its own
// window), then one structure per size: size i has the prefix "G{i + 2}".
QByteArray structurePrefix(int index) { return "G" + QByteArray::number(index + 2); }

// A field of a process's status in MB (kB in the file); 0 when it cannot be read.
double processStatusMb(qint64 pid, const char* field) {
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The page faults of the process so far that needed no reading from disk (each a first writing
// of a page, most of them).
long minorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The heap in use, and the grids' large columns, which are mappings of their own that the
// heap's figures do not count.
double heapInUseBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) + double(zyl::FlexGridModel::mappedColumnBytes());
}

void structureSettle(zyl::FlexGrid* grid = nullptr) {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (grid)
        grid->viewport()->repaint();
}

// Events handled until `done` holds (at most 30 s), then the tree painted: a step whose rows
// come from the server ends when they show, not after a fixed number of event passes.
void untilShown(zyl::FlexGrid* grid, const std::function<bool()>& done) {
    QElapsedTimer wait;
    wait.start();
    structureSettle();
    while (!done() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    structureSettle(grid);
}

// A sink that counts what it is given and keeps nothing.
class ByteCounter : public QIODevice {
public:
    qint64 count = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        count += length;
        return length;
    }
};

// ---- The user's gestures on the tree ---------------------------------------------------------

void clickNodeButton(zyl::FlexGrid* grid, int row) {
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      painter.outlineButtonRect(row, grid->cellRect(row, painter.outlineCol())).center());
}

// The level button k of the header (0: "1").
void clickLevelButton(zyl::FlexGrid* grid, int k) {
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    const QRect cell = grid->cellRect(grid->FixedRows() - 1, painter.outlineCol());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, painter.levelButtonRect(k, cell).center());
}

int levelButtons(zyl::FlexGrid* grid) {
    return zyl::FlexGridPainter(*grid->model(), grid->font(), grid->palette()).levelButtonCount();
}

// The row in sight first (not timed), as the user scrolls to it.
QPoint rowCentre(zyl::FlexGrid* grid, int row) {
    const zyl::FlexGridPainter painter(*grid->model(), grid->font(), grid->palette());
    grid->ShowCell(row, painter.outlineCol());
    structureSettle(grid);
    return grid->cellRect(row, painter.outlineCol()).center();
}

// ---- One size, in a child process --------------------------------------------------------

struct StructureChild {
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    zyl::ScriptedDialogs dialogs;
    benchsupport::WorkspaceManagerWindow window;
    QTemporaryDir preferences;

    bool start(quint16 port, QString* why) {
        server.attach(port);
        zyltest::LibraryHost::Options options;
        options.user = QStringLiteral("bench");
        options.password = QStringLiteral("bench-pw");
        options.project = QString::fromLatin1(pdm::StructureSeed::kProject);
        options.server = server.host() + QLatin1Char(':') + QString::number(port);
        options.itemKey = QString::fromLatin1(pdm::StructureSeed::rootKey("G1"));
        // A send may take as long as the program gives it (the communication component's
        // default, 60 s), not the test host's 30 s: every level of a million rows is a reply of
        // some 340 MB from a server under the load of other builds.
        options.timeoutMs = kReplyTimeoutMs;
        if (!host.start(options)) {
            *why = host.errorString();
            return false;
        }
        dialogs.install();
        // The shipped preference the program starts with: the last level's rows come with
        // whether they have children (their node buttons; a hub opened one level deep can open).
        const QString prefs = preferences.filePath(QStringLiteral("zylpref.xml"));
        QFile prefFile(prefs);
        if (!preferences.isValid() || !prefFile.open(QIODevice::WriteOnly) ||
            !prefFile.write("<ZYL><ZYLSP><DEFAULTS><CHILD_EXIST>1</CHILD_EXIST></DEFAULTS></ZYLSP></ZYL>")) {
            *why = QStringLiteral("the preferences could not be written");
            return false;
        }
        prefFile.close();
        auto loaded = std::make_shared<clsPrefWrapper>();
        if (!loaded->LoadPref(prefs)) {
            *why = QStringLiteral("the preferences could not be read");
            return false;
        }
        modGlobals::SetClientPrefs(loaded);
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

    // The attributes grid the property pane shows (the visible grid "fg" of its pane).
    zyl::FlexGrid* paneAttributes() const {
        frmSpace* space = window.openWindow();
        QWidget* pane = space ? space->findChild<QWidget*>(QStringLiteral("PropertyPane1")) : nullptr;
        if (!pane || !pane->isVisible())
            return nullptr;
        for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>(QStringLiteral("fg")))
            if (grid->isVisible())
                return grid;
        return nullptr;
    }

    // The property pane's tab strip.
    QTabBar* paneTabs() const {
        frmSpace* space = window.openWindow();
        QWidget* pane = space ? space->findChild<QWidget*>(QStringLiteral("PropertyPane1")) : nullptr;
        return pane ? pane->findChild<QTabBar*>(QStringLiteral("tabStrip")) : nullptr;
    }

    // The rows of the grid the pane's current tab shows (-1 when it shows none).
    int paneTabRows() const {
        frmSpace* space = window.openWindow();
        QWidget* pane = space ? space->findChild<QWidget*>(QStringLiteral("PropertyPane1")) : nullptr;
        if (!pane || !pane->isVisible())
            return -1;
        for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
            if (grid->isVisible())
                return grid->Rows() - grid->FixedRows();
        return -1;
    }

    // The property pane has followed the current row (it is grey while its delayed refresh waits).
    bool paneSettled() const {
        frmSpace* space = window.openWindow();
        QWidget* pane = space ? space->findChild<QWidget*>(QStringLiteral("PropertyPane1")) : nullptr;
        return !pane || !pane->isVisible() || pane->isEnabled();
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

// The rows a search marked (their first scrollable cell coloured).
QList<int> markedRows(const zyl::FlexGridModel& g) {
    QList<int> marked;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const zyl::FlexGridModel::CellFormat* format = g.cellFormat(r, g.FixedCols());
        if (format && format->backColor != 0) marked << r;
    }
    return marked;
}

// The workspace's Find tool: its window opened (the tool's command), the text typed into it as
// the user types it, and Find clicked. The milliseconds from the click to the window closed and
// the tree painted; negative when no find window showed.
double findWithTheTool(zylsp::ctlWorkspace* ws, zyl::FlexGrid* tree, const QString& text) {
    QElapsedTimer clock;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String("frmFind") || !window->isVisible()) return;
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = window->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        if (!field || !find) return;
        poll.stop();
        QTest::keyClicks(field, text);  // the Find button is enabled as the text is typed
        clicked = true;
        clock.start();
        QTest::mouseClick(find, Qt::LeftButton);
    });
    poll.start();
    if (ws) ws->showFind();
    poll.stop();
    structureSettle(tree);
    return clicked ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

bool cellsHold(const zyl::FlexGridModel& g, const QString& text) {
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            if (g.TextMatrix(r, c) == text)
                return true;
    return false;
}

int runChild(quint16 port, int index, int size, int repetitions) {
    // The heap as the program sets it up at its start (in huge pages, allocations up to 32 MB
    // from the heap), so that the memory figures are the program's.
    zyl::reserveHeapInHugePages(std::size_t(32) << 20);
    const QByteArray prefix = structurePrefix(index);
    const QString rootKey = QString::fromLatin1(pdm::StructureSeed::rootKey(prefix));
    const QString hubKey = QString::fromLatin1(pdm::StructureSeed::itemKey(prefix, 1));
    const pdm::StructureSeed::Shape shape = pdm::StructureSeed::shape(size);
    // The rows the tree shows, counted without the structure's text (some 340 MB at a million rows).
    const int rows = pdm::StructureSeed::treeRows(size);

    StructureChild child;
    QString why;
    if (!child.start(port, &why)) {
        std::fprintf(stderr, "bench_structure: %s\n", qPrintable(why));
        return 2;
    }
    std::map<QString, std::vector<double>> times;
    std::map<QString, qint64> requests;
    double replyMb = 0;
    auto fail = [&](const QString& text) {
        std::fprintf(stderr, "bench_structure (%d rows): %s\n", size, qPrintable(text));
        child.stop();
        return 2;
    };
    // Under callgrind with instrumentation off at the start (ZYL_BENCH_CHILD_WRAPPER "valgrind
    // --tool=callgrind --instr-atstart=no"), the child counts the instructions of the steps
    // ZYL_BENCH_CALLGRIND_STEPS names, each step's in a profile of its own ("find,collapse all";
    // "open" when unset).
    const QList<QByteArray> counted = qEnvironmentVariableIsSet("ZYL_BENCH_CALLGRIND_STEPS")
                                          ? qgetenv("ZYL_BENCH_CALLGRIND_STEPS").split(',')
                                          : QList<QByteArray>{"open"};
    const auto step = [&](const char* name, const std::function<void()>& action) {
        const qint64 before = child.server.requestCount();
        const bool instrumented = counted.contains(QByteArray(name));
        QElapsedTimer timer;
        timer.start();
        if (instrumented) CALLGRIND_START_INSTRUMENTATION;
        action();
        if (instrumented) {
            CALLGRIND_STOP_INSTRUMENTATION;
            CALLGRIND_DUMP_STATS_AT(name);
        }
        times[QString::fromLatin1(name)].push_back(double(timer.nsecsElapsed()) / 1e6);
        requests[QString::fromLatin1(name)] = child.server.requestCount() - before;
    };
    const auto openTree = [&](int levels) -> zyl::FlexGrid* {
        child.window.manager->AddWorkspace(benchsupport::structureInfo(rootKey, levels));
        zylsp::ctlWorkspace* ws = child.openWorkspace();
        zyl::FlexGrid* tree = ws ? ws->mainPane()->TreeExplorer() : nullptr;
        structureSettle(tree);
        return tree;
    };
    // Why an opening failed: the box the program showed (or that no window opened), after how
    // long, beside the time the program gives a reply, so that a time-out under load reads as
    // one and a refusal (a reply above a limit) as what it is.
    const auto openFailed = [&](const char* name, const zyl::FlexGrid* tree) {
        const QString what = !child.dialogs.records().isEmpty()
                                 ? QStringLiteral("the box \"%1\"").arg(child.dialogs.records().at(0).text)
                                 : tree ? QStringLiteral("no rows") : QStringLiteral("no workspace window");
        return QStringLiteral("%1: %2 after %3 s (a reply is waited for %4 s)")
            .arg(QString::fromLatin1(name), what)
            .arg(times[QString::fromLatin1(name)].back() / 1000, 0, 'f', 1)
            .arg(kReplyTimeoutMs / 1000);
    };
    // The delayed refresh of the property pane after a row change, waited for (not timed).
    const auto paneFollowed = [&] {
        QElapsedTimer wait;
        wait.start();
        while (!child.paneSettled() && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        structureSettle();
    };
    // The server's share: the same tree request sent alone.
    const auto serverShare = [&](const char* name, int levels) {
        const QString session = child.server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"),
                                                    QString::fromLatin1(pdm::StructureSeed::kProject));
        const QByteArray request = benchsupport::structureTreeRequest(*child.openWorkspace(), session, QString(), rootKey, levels,
                                                                      QStringLiteral("RELEASED"), true);
        // The reply is counted as it comes and not kept: a reply of every level of a million rows
        // held here would be counted in the child's peak as if the program held it.
        zyl::HttpClient client;
        client.setReplyLimit(qint64(2) << 30);
        ByteCounter counted;
        counted.open(QIODevice::WriteOnly);
        zyl::HttpTarget target;
        target.host = child.server.host();
        target.port = port;
        target.path = pdmtest::TestServer::servletPath();
        QElapsedTimer timer;
        timer.start();
        client.postTo(target, request, "text/xml; charset=utf-8", counted, 600000);
        times[QString::fromLatin1(name)].push_back(double(timer.nsecsElapsed()) / 1e6);
        return double(counted.count) / 1e6;
    };

    double rssOpen = 0, heapPerRow = 0;
    long faultsOpen = 0;
    for (int rep = 0; rep < repetitions; ++rep) {
        child.closeAll();
        child.dialogs.clear();
        malloc_trim(0);

        // The root and its assemblies; the hub opened and closed.
        zyl::FlexGrid* tree = nullptr;
        step("open one level", [&] { tree = openTree(2); });
        if (!tree || !child.dialogs.records().isEmpty())
            return fail(openFailed("open one level", tree));
        zyl::FlexGridModel* g = tree->model();
        const int keyCol = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        if (g->visibleRowCount() != 1 + shape.rootChildren)
            return fail(QStringLiteral("%1 rows shown after opening one level instead of %2").arg(g->visibleRowCount()).arg(1 + shape.rootChildren));
        serverShare("server, one level", 2);
        const int hubRow = g->FixedRows() + 1;
        if (shape.hub > 0) {
            if (keyCol < 0 || g->TextMatrix(hubRow, keyCol) != hubKey)
                return fail(QStringLiteral("the hub %1 is not the second row").arg(hubKey));
            const int shownBefore = g->visibleRowCount();
            rowCentre(tree, hubRow);
            step("expand the hub", [&] {
                clickNodeButton(tree, hubRow);
                // The parts come from the server: the step ends when they show (at most 30 s).
                untilShown(tree, [&] { return g->visibleRowCount() >= shownBefore + shape.hub; });
            });
            if (g->visibleRowCount() < shownBefore + shape.hub)
                return fail(QStringLiteral("%1 rows shown after expanding the hub of %2 parts").arg(g->visibleRowCount()).arg(shape.hub));
            paneFollowed();
            step("collapse the hub", [&] {
                clickNodeButton(tree, hubRow);
                structureSettle(tree);
            });
            if (g->visibleRowCount() != shownBefore)
                return fail(QStringLiteral("%1 rows shown after collapsing the hub").arg(g->visibleRowCount()));
            paneFollowed();
        }
        child.closeAll();
        malloc_trim(0);

        // Every level.
        const double heapBefore = heapInUseBytes();
        const long faultsBefore = minorFaults();
        step("open", [&] { tree = openTree(0); });
        if (!tree || !child.dialogs.records().isEmpty())
            return fail(openFailed("open", tree));
        g = tree->model();
        if (g->Rows() - g->FixedRows() != rows)
            return fail(QStringLiteral("%1 rows instead of %2").arg(g->Rows() - g->FixedRows()).arg(rows));
        if (rep == 0) {
            rssOpen = processStatusMb(0, "VmRSS:");
            heapPerRow = (heapInUseBytes() - heapBefore) / rows;
            faultsOpen = minorFaults() - faultsBefore;
        }
        replyMb = serverShare("server, every level", 0);

        step("collapse all", [&] {
            clickLevelButton(tree, 0);
            structureSettle(tree);
        });
        if (g->visibleRowCount() != 1)
            return fail(QStringLiteral("%1 rows shown after the collapse").arg(g->visibleRowCount()));
        const int deepest = levelButtons(tree) - 1;
        step("expand all", [&] {
            clickLevelButton(tree, deepest);
            structureSettle(tree);
        });
        if (g->visibleRowCount() != rows && deepest >= g->treeMaxDepth())
            return fail(QStringLiteral("%1 rows shown after the expansion of %2").arg(g->visibleRowCount()).arg(rows));
        paneFollowed();

        // A click in the middle, Ctrl+End, the last row's attributes.
        const int middle = g->FixedRows() + rows / 2;
        const QPoint at = rowCentre(tree, middle);
        step("click", [&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            structureSettle(tree);
        });
        if (g->Row() != middle)
            return fail(QStringLiteral("the click made row %1 the current one, not %2").arg(g->Row()).arg(middle));
        paneFollowed();
        step("Ctrl+End", [&] {
            QTest::keyClick(tree, Qt::Key_End, Qt::ControlModifier);
            structureSettle(tree);
        });
        if (g->Row() != g->Rows() - 1)
            return fail(QStringLiteral("Ctrl+End made row %1 the current one, not the last").arg(g->Row()));
        paneFollowed();
        const QString lastKey = g->TextMatrix(g->Rows() - 1, keyCol);
        step("attributes", [&] {
            child.openWorkspace()->mainPane()->RefreshProperty();
            structureSettle(child.paneAttributes());
        });
        if (!child.paneAttributes() || !cellsHold(*child.paneAttributes()->model(), lastKey))
            return fail(QStringLiteral("the attributes tab does not show %1").arg(lastKey));

        // The Find tool: a part of a key near the end typed into its window (the first condition,
        // "Contains", letter case ignored), timed from the click on Find to the window closed and
        // the tree painted with the row found current and marked.
        const QString key = keyNearTheEnd(*g, prefix);
        const QString part = key.mid(1).toLower();
        double findMs = -1;
        step("find", [&] { findMs = findWithTheTool(child.openWorkspace(), tree, part); });
        if (findMs < 0)
            return fail(QStringLiteral("the Find tool showed no window"));
        times[QStringLiteral("find")].back() = findMs;
        if (!child.dialogs.records().isEmpty())
            return fail(child.dialogs.records().at(0).text);
        const QList<int> marked = markedRows(*g);
        if (key.isEmpty() || marked.size() != 1 || g->Row() != marked.value(0) || g->TextMatrix(g->Row(), keyCol) != key)
            return fail(QStringLiteral("the search for \"%1\" marked %2 rows, row %3 current").arg(part).arg(marked.size()).arg(g->Row()));
        paneFollowed();

        // The Where used tab of the first standard part (its first use clicked, not timed): every
        // item above one of its uses, once.
        const QString standardKey = QString::fromLatin1(prefix + "-S00");
        int standardRow = -1;
        QSet<QString> above;
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            if (g->TextMatrix(r, keyCol) != standardKey)
                continue;
            if (standardRow < 0)
                standardRow = r;
            for (int p = g->GetNodeRow(r, zyl::flex::ntParent); p >= 0; p = g->GetNodeRow(p, zyl::flex::ntParent))
                above << g->TextMatrix(p, keyCol);
        }
        const int listed = int(above.size());
        QTabBar* tabs = child.paneTabs();
        int whereUsed = -1;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Where used"))
                whereUsed = i;
        if (standardRow < 0 || whereUsed < 0)
            return fail(QStringLiteral("no use of %1 in the tree or no Where used tab (%2 tabs)").arg(standardKey).arg(tabs ? tabs->count() : 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(tree, standardRow));
        structureSettle(tree);
        paneFollowed();
        step("where used", [&] {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(whereUsed).center());
            // The items come from the server: the step ends when they show (at most 30 s).
            untilShown(tree, [&] { return child.paneTabRows() == listed; });
        });
        if (child.paneTabRows() != listed)
            return fail(QStringLiteral("the Where used tab of %1 lists %2 rows, not the %3 items above its uses").arg(standardKey).arg(child.paneTabRows()).arg(listed));
        // Back to the attributes (not timed), where the next repetition begins.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        structureSettle(tree);
        paneFollowed();
    }
    std::printf("MEMORY %d rows=%d hub=%d rss_open=%.1f peak=%.1f heap_row=%.0f reply_mb=%.1f faults_open=%ld\n", size, rows,
                shape.hub, rssOpen, processStatusMb(0, "VmHWM:"), heapPerRow, replyMb, faultsOpen);
    for (auto& [name, v] : times) {
        std::sort(v.begin(), v.end());
        const QByteArray id = name.toUtf8().replace(' ', '_');
        std::printf("STEP %d %s best=%.2f median=%.2f requests=%lld\n", size, id.constData(), v.front(), v[v.size() / 2],
                    static_cast<long long>(requests.count(name) ? requests[name] : 0));
    }
    std::fflush(stdout);
    child.stop();
    return 0;
}

// ---- The parent: the server, the children and the table ------------------------------------

struct SizeFigures {
    int rows = 0, hub = 0;
    std::map<QString, double> best, median;
    std::map<QString, qint64> requests;
    double rssOpen = 0, peak = 0, heapPerRow = 0, replyMb = 0, faultsOpen = 0;
};

QString thousands(int n) { return QLocale(QLocale::English).toString(n); }

QString figure(double ms) {
    if (ms >= 1000)
        return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 1 : 0);
}

int runParent(const QList<int>& sizes, int repetitions, const QString& program) {
    QTemporaryDir dir;
    const QByteArray hash = pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8();
    pdmtest::TestServer server;
    pdmtest::TestServer::Options options;
    {
        const QByteArray seed = pdm::StructureSeed::generate(QList<int>{1} + sizes, {{"bench", hash}});
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath(QStringLiteral("structures.xml")), seed);
        std::printf("seed: %.1f MB\n", double(seed.size()) / 1e6);
    }
    if (options.seed.isEmpty())
        return 2;
    // Replies up to 1 GB: every level of a million rows is some 340 MB of text (the server's
    // own limit is 64 MB).
    options.extraArguments = {QStringLiteral("--sessions-per-user"), QStringLiteral("1000"), QStringLiteral("--limit"),
                              QStringLiteral("reply=1073741824")};
    QElapsedTimer loading;
    loading.start();
    if (!server.start(options)) {
        std::fprintf(stderr, "bench_structure: %s\n", qPrintable(server.errorString()));
        return 2;
    }
    const double loadSeconds = double(loading.elapsed()) / 1000.0;
    // The server's peak memory so far: the load's (no request has been served).
    const double seedPeakMb = processStatusMb(server.processId(), "VmHWM:");
    int loadedRows = 0;
    for (const int size : sizes) loadedRows += size;
    std::printf("server: %d structures (%d rows) loaded in %.1f s, peak %.0f MB\n", int(sizes.size()), loadedRows, loadSeconds,
                seedPeakMb);
    std::fflush(stdout);

    std::vector<SizeFigures> figures(size_t(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        QProcess proc;
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // ZYL_BENCH_CHILD_WRAPPER: a command each child runs under (a profiler), split at blanks.
        QStringList command = qEnvironmentVariable("ZYL_BENCH_CHILD_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << program << QStringLiteral("--child") << QString::number(server.port()) << QString::number(i)
                << QString::number(sizes[i]) << QString::number(repetitions);
        proc.start(command.takeFirst(), command);
        if (!proc.waitForFinished(-1) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
            std::fprintf(stderr, "bench_structure: the run of %d rows failed (%s, exit code %d)\n", sizes[i],
                         proc.exitStatus() == QProcess::NormalExit ? "ended" : "crashed", proc.exitCode());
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
                const QString name = QString::fromLatin1(parts[2]).replace(QLatin1Char('_'), QLatin1Char(' '));
                f.best[name] = values["best"];
                f.median[name] = values["median"];
                f.requests[name] = qint64(values["requests"]);
            } else if (line.startsWith("MEMORY ")) {
                f.rows = int(values["rows"]);
                f.hub = int(values["hub"]);
                f.rssOpen = values["rss_open"];
                f.peak = values["peak"];
                f.heapPerRow = values["heap_row"];
                f.replyMb = values["reply_mb"];
                f.faultsOpen = values["faults_open"];
            }
        }
        std::printf("%d rows done\n", sizes[i]);
        std::fflush(stdout);
    }
    server.stop();

    // The table: the best of the repetitions per size, and the growth per tenfold.
    const auto valueOf = [](const SizeFigures& f, const QString& name) {
        return f.best.count(name) ? f.best.at(name) : 0.0;
    };
    const auto growth = [&](const std::function<double(const SizeFigures&)>& of) {
        QStringList out;
        for (size_t i = 1; i < figures.size(); ++i)
            out << (of(figures[i - 1]) > 0 ? QString::number(of(figures[i]) / of(figures[i - 1]), 'f', 1) : QStringLiteral("-"));
        return out.join(QStringLiteral(", "));
    };
    QString header = QStringLiteral("| step |");
    for (const SizeFigures& f : figures) header += QStringLiteral(" %1 rows |").arg(thousands(f.rows));
    std::printf("\n%s growth per tenfold | requests |\n", qPrintable(header));
    QStringList names;
    for (const StepSpec& s : kSteps) names << QString::fromLatin1(s.name);
    names << QStringLiteral("server, one level") << QStringLiteral("server, every level");
    for (const QString& name : std::as_const(names)) {
        QString line = QStringLiteral("| %1 |").arg(name);
        QStringList asked;
        for (const SizeFigures& f : figures) {
            line += f.best.count(name) ? QStringLiteral(" %1 (median %2) |").arg(figure(f.best.at(name)), figure(f.median.at(name)))
                                       : QStringLiteral(" - |");
            asked << (f.requests.count(name) ? QString::number(f.requests.at(name)) : QStringLiteral("-"));
        }
        std::printf("%s %s | %s |\n", qPrintable(line), qPrintable(growth([&](const SizeFigures& f) { return valueOf(f, name); })),
                    qPrintable(asked.join(QStringLiteral(", "))));
    }
    QString rss = QStringLiteral("| memory: resident after opening every level (peak) |");
    QString perRow = QStringLiteral("| heap per row of the open structure |");
    QString reply = QStringLiteral("| the reply of every level |");
    QString faults = QStringLiteral("| page faults while opening every level (the first repetition) |");
    for (const SizeFigures& f : figures) {
        rss += QStringLiteral(" %1 MB (%2 MB) |").arg(f.rssOpen, 0, 'f', 0).arg(f.peak, 0, 'f', 0);
        perRow += QStringLiteral(" %1 bytes |").arg(f.heapPerRow, 0, 'f', 0);
        reply += QStringLiteral(" %1 MB |").arg(f.replyMb, 0, 'f', 1);
        faults += QStringLiteral(" %1 |").arg(thousands(int(f.faultsOpen)));
    }
    std::printf("%s %s | |\n%s | |\n%s | |\n%s | |\n", qPrintable(rss), qPrintable(growth([](const SizeFigures& f) { return f.peak; })),
                qPrintable(perRow), qPrintable(reply), qPrintable(faults));
    const SizeFigures& last = figures.back();
    const double serverMs = valueOf(last, QStringLiteral("server, every level"));
    if (serverMs > 0)
        std::printf("server: %.2f µs a row for every level at %s rows\n", serverMs * 1000 / last.rows, qPrintable(thousands(last.rows)));

    // The goals, read at the largest size that ran, and the growth between the sizes.
    benchsupport::Goals goals;
    const double factor = goals.factor();
    const auto check = [&](bool met, const QString& what) { goals.check(met, what); };
    std::printf("\nGoals at %s rows:\n", qPrintable(thousands(last.rows)));
    for (const StepSpec& s : kSteps) {
        const QString name = QString::fromLatin1(s.name);
        if (!last.best.count(name) || s.goalMs <= 0)
            continue;
        check(last.best.at(name) < s.goalMs * factor, QStringLiteral("%1 under %2").arg(name, figure(s.goalMs)));
    }
    // The server: its tree at most kServerMicrosPerRow a row (every level, at the largest size,
    // once that is 100,000 rows or more: below, a request's own millisecond is more than its
    // rows), and its seed load at the rate of kSeedSecondsPerMillion for a million rows (the
    // 0.2 s above: the server's own start, which is a few tens of milliseconds).
    if (serverMs > 0 && last.rows >= 100000)
        check(serverMs * 1000 / last.rows <= kServerMicrosPerRow * factor,
              QStringLiteral("the server's tree at most %1 µs a row").arg(kServerMicrosPerRow));
    check(loadSeconds <= (kSeedSecondsPerMillion * loadedRows / 1e6 + 0.2) * factor,
          QStringLiteral("the seed load at most %1 s a million rows (plus 0.2 s for the server's start): %2 s")
              .arg(kSeedSecondsPerMillion)
              .arg(loadSeconds, 0, 'f', 1));
    if (loadedRows >= 1000000)
        check(seedPeakMb < kSeedPeakMb * goals.memoryFactor(), QStringLiteral("the server's peak memory after the seed load under %1 MB: %2 MB")
                                            .arg(kSeedPeakMb)
                                            .arg(seedPeakMb, 0, 'f', 0));
    check(last.peak < kMemoryGoalMb * goals.memoryFactor(), QStringLiteral("opening every level under %1 MB (peak of the process)").arg(kMemoryGoalMb));
    for (const StepSpec& s : kSteps) {
        const QString name = QString::fromLatin1(s.name);
        bool same = true;
        for (const SizeFigures& f : figures)
            same = same && f.requests.count(name) == figures.front().requests.count(name) &&
                   (!f.requests.count(name) || f.requests.at(name) == figures.front().requests.at(name));
        check(same, QStringLiteral("%1: the same requests at every size").arg(name));
    }
    for (size_t i = 1; i < figures.size(); ++i) {
        const SizeFigures& a = figures[i - 1];
        const SizeFigures& b = figures[i];
        if (a.rows * 10 != b.rows)
            continue;
        for (const StepSpec& s : kSteps) {
            const QString name = QString::fromLatin1(s.name);
            if (!a.best.count(name) || !b.best.count(name))
                continue;
            // The hub's steps show the hub's parts: fixed once it has its full 1,000.
            const bool hubGrows = QByteArray(s.name).contains("hub") && a.hub != b.hub;
            const double limit = (s.everyRow || hubGrows ? kEveryRowGrowth : kFixedGrowth) * factor;
            const double from = std::max(a.best.at(name), kGrowthFloorMs);
            const double to = std::max(b.best.at(name), kGrowthFloorMs);
            check(to <= limit * from, QStringLiteral("%1 grows at most %2 times from %3 to %4 rows (%5, times under %6 read as %6)")
                                          .arg(name, QString::number(limit / factor), thousands(a.rows), thousands(b.rows))
                                          .arg(to / from, 0, 'f', 2)
                                          .arg(figure(kGrowthFloorMs)));
        }
    }
    std::fflush(stdout);
    return goals.exitCode(0);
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
    // A smoke run: the smallest size, once.
    QList<int> sizes = benchsupport::smokeRun() ? QList<int>{kStructureSizes.first()} : kStructureSizes;
    int repetitions = benchsupport::repetitions(3);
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
