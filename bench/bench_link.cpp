// Linking dropped objects in the workspace library, in the shared host of the tests against the
// loopback server (anna in P100, the workspace of P-1000 B):
//   BM_DropCheckOneObject      one drop check of a dragged item over a structure row
//   BM_DropCheck500            one drop check of 500 dragged items (the check runs on every
//                              drag-over event)
//   BM_Link100Items            100 dragged items linked to one parent (the item dialog
//                              confirmed, one "MultiMethodsRequest") and the tree loaded
//                              again; the figure is reported, it has no goal
// Goals: one drop check under 1 ms, a check of 500 objects under 20 ms. After the run the program
// fails (exit 1) when the best iteration of one lies above its goal times the factor
// ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bin/bench_link (see docs/PERFORMANCE.md)

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "LibraryHost.h"
#include "PdmTestServer.h"
#include "clsClipboard.h"
#include "modOleDragDrop.h"

#include "Dialogs.h"
#include "Variant.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// ---- Drop check and links ----------------------------------------------------------------------

zyltest::LibraryHost* g_linkHost = nullptr;
clsHostServices* g_linkServices = nullptr;
double g_bestDropOneMs = std::numeric_limits<double>::max();
double g_bestDrop500Ms = std::numeric_limits<double>::max();
double g_bestLink100Ms = std::numeric_limits<double>::max();

QString benchDragItem(const QString& key) {
    return QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS>"
                          "<ITEM.ITEM_KEY Value = \"%1\" /><ITEM.REVISION Value = \"A\" /></KEYS><FIELDS>"
                          "<ITEM.ITEM_KEY Value = \"%1\" /><ITEM.STATUS Value = \"UNDEFINED\" /></FIELDS></ZYL_PDM_OBJECT>")
        .arg(key);
}

// The workspace of P-1000 B with its tree, its root row current.
std::unique_ptr<zylsp::ctlWorkspace> benchPumpWorkspace() {
    auto ws = std::make_unique<zylsp::ctlWorkspace>();
    ws->resize(800, 500);
    ws->setKEY(QStringLiteral("1"));
    ws->setHost(g_linkServices);
    ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
    ws->Load(QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                            "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
                            "<ITEM.REVISION Value='B'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"));
    ws->loadData();
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    g->setRow(g->FixedRows());
    return ws;
}

void benchDropCheck(benchmark::State& state, int objects, double& best) {
    auto ws = benchPumpWorkspace();
    QString payload;
    for (int i = 0; i < objects; ++i) payload += benchDragItem(QStringLiteral("P-%1").arg(5000 + i));
    zyl::FlexDataObject data;
    clsClipboard().BuildClipboardXml(payload, objects == 1 ? QStringLiteral("ZYL_ITEM_UNDEFINED") : QStringLiteral("ZYL_ITEM_MULTI"),
                                     &data);
    zyl::FlexGrid* grid = ws->mainPane()->TreeExplorer();
    const int row = grid->model()->FixedRows();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool valid = ws->DroppedDataIsValid(&data, grid, row);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (!valid) state.SkipWithError("the drop was refused");
    }
}

void BM_DropCheckOneObject(benchmark::State& state) { benchDropCheck(state, 1, g_bestDropOneMs); }
BENCHMARK(BM_DropCheckOneObject)->Unit(benchmark::kMicrosecond);

void BM_DropCheck500(benchmark::State& state) { benchDropCheck(state, 500, g_bestDrop500Ms); }
BENCHMARK(BM_DropCheck500)->Unit(benchmark::kMillisecond);

// Accepts the item dialog as soon as it shows.
void benchAcceptNextDialog() {
    QTimer::singleShot(10, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->accept();
            return;
        }
        benchAcceptNextDialog();
    });
}

void BM_Link100Items(benchmark::State& state) {
    // One item on 100 lines (a child may stand on several lines, each at its own find number).
    QString payload;
    for (int i = 0; i < 100; ++i) payload += benchDragItem(QStringLiteral("P-1550"));
    for (auto _ : state) {
        state.PauseTiming();
        g_linkHost->server()->control(QStringLiteral("reseed"));
        auto ws = benchPumpWorkspace();
        benchAcceptNextDialog();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const bool linked = ws->CreateNewLink(payload);
        ws->RefreshWorkSpace(zylsp::ctlWorkspace::MAINPANE_REFRESH);
        g_bestLink100Ms = std::min(g_bestLink100Ms, timer.nsecsElapsed() / 1e6);
        if (!linked) state.SkipWithError("the items were not linked");
    }
    g_linkHost->server()->control(QStringLiteral("reseed"));
}
BENCHMARK(BM_Link100Items)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(3));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // No box ever waits for a person during a measurement.
    zyl::ScriptedDialogs dialogs;
    dialogs.install();
    zyltest::LibraryHost host;
    if (!host.start()) {
        std::fprintf(stderr, "bench_workspace: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    g_linkHost = &host;
    modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
    clsAddinManager addins;
    addins.Load();
    modGlobals::SetAddinManager(&addins);
    modOleDragDrop::RegisterDragFormats();
    auto services = std::make_unique<clsHostServices>();
    g_linkServices = services.get();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    services.reset();
    modGlobals::SetAddinManager(nullptr);
    host.stop();
    benchsupport::Goals goals;
    goals.time("BM_DropCheckOneObject", g_bestDropOneMs, 1);
    goals.time("BM_DropCheck500", g_bestDrop500Ms, 20);
    if (g_bestLink100Ms != std::numeric_limits<double>::max())
        std::printf("BM_Link100Items: best %.1f ms (reported, no goal)\n", g_bestLink100Ms);
    return goals.exitCode(errors);
}

