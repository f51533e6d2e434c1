// Navigating a workspace against the server over loopback, the workspace control in process
// on the offscreen platform (the shared host's start-up: per-user tree, login, the library's
// components), the server loaded with a generated data set: a root whose first assembly (the
// hub, B-000001) has 1,000 parts, nine further assemblies of 1,000 parts each (10,011 items).
//   BM_ExpandHub1000           expanding the hub of a structure opened with two levels: from the
//                              expand to the 1,000 rows shown with their dummy rows and the
//                              control idle (the mean of the iterations, each on a freshly
//                              loaded tree)
//   BM_OpenCollection5000      a collection of 5,000 roots loaded into its pane, to idle
//   BM_SelectionChangeDelayed  a selection change with the delayed property refresh on (1 s):
//                              until control returns
// Goals: the expansion under 50 ms, the collection under 1 s, the selection change under 1 ms.
// After the run the program fails (exit 1) when the mean of one lies above its goal times the
// factor ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bin/bench_navigation (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "LibraryHost.h"
#include "PdmTestServer.h"
#include "PasswordHash.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The counts fix the numbering: 0 is the root, 1 to 10 the assemblies and 11 to 10,010 the parts.
// BM_OpenCollection5000 derives its keys from the same constants.
constexpr int kNavAssemblies = 10;
constexpr int kNavParts = 1000;

// The number is padded with zeros to six digits, so 1 gives B-000001 and 10,010 gives B-010010.
QString navBenchKey(int n) { return QStringLiteral("B-%1").arg(n, 6, 10, QLatin1Char('0')); }

// The root B-000000, its assemblies B-000001 (the hub) to B-000010, and 1,000 parts below
// each assembly.
QByteArray navBenchSeed() {
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Bench\"/>";
    // The user name and the password hashed here have to match those in the host options of
    // NavBench, or the login fails.
    xml += "<USERS USER_NAME=\"bench\" FULL_NAME=\"Bench User\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" +
           pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8() + "\"/>";
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"bench\" AUTH_LEVEL=\"DESIGNER\"/>";
    auto item = [&](int n) {
        xml += "<ITEM ITEM_KEY=\"" + navBenchKey(n).toUtf8() + "\" REVISION=\"A\" ITEM_NAME=\"Generated item " +
               QByteArray::number(n) + "\" STATUS=\"UNDEFINED\" ITEM_CLASS=\"PART\" DATE_EFF_FROM=\"01/01/2024\" "
               "DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"P1\"/>";
    };
    // The parent end of a link names revision A, while the child end carries the key alone.
    auto line = [&](int parent, int child, int findNo) {
        xml += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + navBenchKey(parent).toUtf8() + "|A\" TO=\"ITEM|" +
               navBenchKey(child).toUtf8() + "\" FIND_NO=\"" + QByteArray::number(findNo) + "\" QUANTITY=\"1\"/>";
    };
    item(0);
    // The first part number is 11, after the root and the ten assemblies. It runs on across
    // assemblies, so assembly 1 gets 11 to 1,010 and assembly 2 starts at 1,011; no part is
    // shared.
    int next = kNavAssemblies + 1;
    for (int a = 1; a <= kNavAssemblies; ++a) {
        item(a);
        line(0, a, 10 * a);
        for (int p = 0; p < kNavParts; ++p) {
            item(next);
            // Find numbers go up in tens and start again under each assembly: p = 0 gives 10 and p
            // = 999 gives 10,000.
            line(a, next, 10 * (p + 1));
            ++next;
        }
    }
    return xml + "</SEED>";
}

// Members are destroyed in reverse order, so the services and the host go before the server, and
// the directory with the seed file goes last. Keep this order when adding members.
struct NavBench {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    std::unique_ptr<clsHostServices> services;
    clsAddinManager addins;
    std::unique_ptr<clsUI_DefWrapper> uiDef;
    // It turns true only as the constructor's last step. Each earlier failure returns with it
    // false, and the benchmarks then skip themselves.
    bool ok = false;

    NavBench() {
        const QByteArray seed = navBenchSeed();
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath("nav-seed.xml"), seed);
        if (options.seed.isEmpty()) return;
        if (!server.start(options)) {
            std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
            return;
        }
        zyltest::LibraryHost::Options hostOptions;
        hostOptions.user = QStringLiteral("bench");
        hostOptions.password = QStringLiteral("bench-pw");
        hostOptions.project = QStringLiteral("P1");
        // The port is read from the running server, so the server has to be started before these
        // options are filled.
        hostOptions.server = server.host() + QLatin1Char(':') + QString::number(server.port());
        hostOptions.itemKey = navBenchKey(1);
        if (!host.start(hostOptions)) {
            std::fprintf(stderr, "host: %s\n", qPrintable(host.errorString()));
            return;
        }
        // The service is not deleted here, so it outlives this object and can still answer boxes
        // during teardown.
        zyl::ScriptedDialogs* dialogs = new zyl::ScriptedDialogs;
        dialogs->install();
        modGlobals::Session() = {"bench", "DESIGNER", "P1", "Bench", "local", "1"};
        // The last level's rows carry dummy rows; the delayed refresh waits one second.
        const QString prefs = modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("navbench.xml");
        QFile prefFile(prefs);
        if (!prefFile.open(QIODevice::WriteOnly))
            return;
        prefFile.write("<ZYL><PREFERENCES><SECTIONS><SECTION2><UPDOWN_PROP_PANE_REFRESH VALUE=\"1\"/>"
                       "<CMB_PROP_PANE_TIME_UNIT_REF CAPTION=\"Second(s)\"/></SECTION2></SECTIONS></PREFERENCES>"
                       "<ZYLSP><DEFAULTS><CHILD_EXIST>1</CHILD_EXIST></DEFAULTS></ZYLSP></ZYL>");
        // Closing flushes the buffered text to disk; LoadPref opens the file by its path and has
        // to find it complete.
        prefFile.close();
        auto loaded = std::make_shared<clsPrefWrapper>();
        if (!loaded->LoadPref(prefs))
            return;
        modGlobals::SetClientPrefs(loaded);
        services = std::make_unique<clsHostServices>();
        addins.Load();
        uiDef = std::make_unique<clsUI_DefWrapper>();
        modGlobals::SetAddinManager(&addins);
        ok = true;
    }

    // A structure of the root opened with two levels (the assemblies with their dummy rows).
    std::unique_ptr<zylsp::ctlWorkspace> structure() {
        auto ws = std::make_unique<zylsp::ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        // The workspace gets a plain pointer to services owned by this object, so it has to be
        // destroyed before the NavBench is. The benchmarks keep it in a local variable for that
        // reason.
        ws->setHost(services.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        const QString info = QStringLiteral(
                                 "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                                 "<LEVELS>2</LEVELS><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS>"
                                 "<ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='A'/></KEYS><ITEM.STATUS Value='UNDEFINED'/>"
                                 "</ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
                                 .arg(navBenchKey(0));
        // When loading fails, the half-built workspace is freed on return, and the callers test
        // for null.
        if (!ws->Load(info))
            return nullptr;
        ws->show();
        return ws;
    }
};

std::unique_ptr<NavBench> g_navBench;

// The bench is built at the first call, when the QApplication already exists, and only if a
// selected benchmark needs it. A failed start is kept and not tried again, so the other benchmarks
// skip as well.
NavBench& navBench() {
    if (!g_navBench)
        g_navBench = std::make_unique<NavBench>();
    return *g_navBench;
}

// The three means start at the largest double, so a benchmark that never measured anything cannot
// pass for a fast one in main's goal check.
double g_expandMs = std::numeric_limits<double>::max();
double g_collectionMs = std::numeric_limits<double>::max();
double g_selectionMs = std::numeric_limits<double>::max();

void BM_ExpandHub1000(benchmark::State& state) {
    NavBench& b = navBench();
    if (!b.ok) {
        state.SkipWithError("no server");
        return;
    }
    auto ws = b.structure();
    if (!ws) {
        state.SkipWithError("the structure did not open");
        return;
    }
    // The model is fetched once and used after each loadData(), which therefore has to refill this
    // model and not replace it.
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Reloading brings the hub back to its collapsed state, so each iteration expands it anew;
        // the events it queues are handled before the clock starts.
        ws->loadData();
        QApplication::processEvents();
        const int hub = 2;  // the root, then the hub
        state.ResumeTiming();
        // A clock of its own runs beside the library's timer, because main needs the mean in
        // milliseconds for the goal.
        QElapsedTimer clock;
        clock.start();
        // Zero means not collapsed. Handling the events inside the timed part counts the painting
        // and queued work up to idle.
        g->setIsCollapsed(hub, 0);
        QApplication::processEvents();
        total += clock.nsecsElapsed() / 1e6;
        ++runs;
        state.PauseTiming();
        const int rows = g->Rows();
        // This is a lower bound: the root and the other assemblies add rows to the hub's 1,000
        // parts, so a successful expansion always lies above it.
        if (rows < kNavParts) {
            std::fprintf(stderr, "rows after the expansion: %d\n", rows);
            state.SkipWithError("the hub's rows did not come");
            break;
        }
        state.ResumeTiming();
    }
    if (runs > 0)
        g_expandMs = total / runs;
}
BENCHMARK(BM_ExpandHub1000)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

void BM_OpenCollection5000(benchmark::State& state) {
    NavBench& b = navBench();
    if (!b.ok) {
        state.SkipWithError("no server");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new workspace, so no rows or cached state carry over from the one
        // before.
        auto ws = std::make_unique<zylsp::ctlWorkspace>();
        ws->resize(900, 600);
        ws->setHost(b.services.get());
        ws->setObjUI_Def(b.uiDef.get());
        ws->setMainType(QStringLiteral("COLLECTION"));
        ws->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ws->configuration()->loadXMLString(
            QStringLiteral("<SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><DATASOURCE/>"
                           "<COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/><GRID_COLS ID=\"MAIN\"><ITEM.ITEM_KEY WIDTH=\"1500\"/>"
                           "<ITEM.REVISION WIDTH=\"600\"/><ITEM.ITEM_NAME WIDTH=\"3000\"/></GRID_COLS></MAIN></COMPONENTS></SPACE>"),
            QStringLiteral("bench.zylitmc"));
        ws->setSpaceObject(QStringLiteral("ITEM"));
        ws->mainPane()->Init(QString());
        ws->mainPane()->Load();
        ws->mainPane()->setProperty("SpaceType", QStringLiteral("COLLECTION"));
        const QVariant keys = zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
        // The keys run from 11 to 5,010, which are exactly the parts of the first five assemblies,
        // so each row names a different item that exists in the seed. The two values follow the
        // order of the names in keys.
        for (int i = 0; i < 5000; ++i)
            ws->keysValuesList()->Add(keys, zyl::vbArray(zyl::VbArray::fromStrings({navBenchKey(kNavAssemblies + 1 + i), QStringLiteral("A")})));
        ws->show();
        // Showing the window queues layout and paint events; handling them now leaves only the
        // refresh in the timed part.
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // Until now the pane had only its configuration and the list of keys; this call is what
        // loads the 5,000 rows.
        ws->mainPane()->Refresh(false);
        QApplication::processEvents();
        total += clock.nsecsElapsed() / 1e6;
        ++runs;
        state.PauseTiming();
        const int rows = ws->mainPane()->TreeExplorer()->model()->Rows();
        // The row count is read before this, since the model belongs to the workspace. Destroying
        // it while the timer is paused keeps the teardown out of the result.
        ws.reset();
        // The 5,000 roots plus one heading row make 5,001; the test is exact, so missing and
        // surplus rows both fail.
        if (rows != 5001) {
            std::fprintf(stderr, "collection rows: %d\n", rows);
            state.SkipWithError("the collection's rows did not come");
            break;
        }
        state.ResumeTiming();
    }
    if (runs > 0)
        g_collectionMs = total / runs;
}
BENCHMARK(BM_OpenCollection5000)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));

void BM_SelectionChangeDelayed(benchmark::State& state) {
    NavBench& b = navBench();
    if (!b.ok) {
        state.SkipWithError("no server");
        return;
    }
    auto ws = b.structure();
    // The null test has to come first. Without the delay in force, the benchmark would time a
    // different path from the one its goal is set for, so it skips instead.
    if (!ws || !ws->loadData() || !ws->mainPane()->delayedRefresh()) {
        state.SkipWithError("the structure did not open with the delayed refresh");
        return;
    }
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    double total = 0;
    int runs = 0;
    int row = g->FixedRows();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        g->setRow(row);
        // No events are handled inside the loop, so refresh work that waits for the event loop is
        // not counted; only the cost of moving the row and arming the refresh is.
        ws->mainPane()->startPropertyRefresh();
        total += clock.nsecsElapsed() / 1e6;
        ++runs;
        // After the last row the selection wraps to the first one below the heading, so with one
        // fixed row and 22 rows, 21 is followed by 1.
        row = row + 1 < g->Rows() ? row + 1 : g->FixedRows();
    }
    if (runs > 0)
        g_selectionMs = total / runs;
}
// The library reports microseconds here, but g_selectionMs is in milliseconds, the unit main's
// goal of 1 uses.
BENCHMARK(BM_SelectionChangeDelayed)->Unit(benchmark::kMicrosecond)->Iterations(benchsupport::iterations(1000));

}  // namespace

int main(int argc, char** argv) {
    // The platform is forced, whatever the environment says, and has to be set before QApplication
    // is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    benchsupport::Goals goals;
    goals.time("BM_ExpandHub1000", g_expandMs, 50);
    goals.time("BM_OpenCollection5000", g_collectionMs, 1000);
    goals.time("BM_SelectionChangeDelayed", g_selectionMs, 1);
    // The global would otherwise be destroyed after main returns, when app no longer exists; its
    // host and server are shut down here while Qt is still running.
    g_navBench.reset();
    // The exit code takes in both the benchmarks' own errors and the goals checked above.
    return goals.exitCode(errors);
}
