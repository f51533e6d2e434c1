// The application bar's rebuild as the main program does it.
//   RefreshGroups   both groups rebuilt from the store of a per-user tree holding 1,000 saved
//                   workspaces and 1,000 saved queries: the lists read, the groups emptied and
//                   filled again in the real application-bar control
// Run: build/bin/bench_stencilbar

#include "clsStencilBar.h"

#include "AppBar.h"
#include "clsStoreWrapper.h"
#include "modEnvironment.h"
#include "zylStore.h"
#include "zylres.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

namespace {

zyl::ScriptedDialogs& stencilBenchDialogs() {
    static zyl::ScriptedDialogs dialogs;
    return dialogs;
}

QTemporaryDir& stencilBenchTree() {
    static QTemporaryDir dir;
    return dir;
}

void BM_RefreshGroups(benchmark::State& state) {
    // Boxes are answered by the scripted service: a box would stop the run.
    stencilBenchDialogs().install();
    qputenv("APPDATA", stencilBenchTree().path().toUtf8());
    modEnvironment::ResetCache();
    registerZylResComponent();
    registerZylStoreComponent();
    {
        clsStoreWrapper store;
        for (int i = 0; i < 1000; ++i) {
            store.IPutWorkSpaceFile(QStringLiteral("Space %1.zylitms").arg(i), QStringLiteral("<x/>"));
            store.IPutQueryFile(QStringLiteral("Query %1.xml").arg(i), QStringLiteral("<q/>"), true);
        }
    }
    zylappbar::AppBar bar;
    zyl::CallByName(bar.bandAreaObject(), QStringLiteral("SetGroup"), {QStringLiteral("keyWorkSpaces"), QStringLiteral("W"), true});
    zyl::CallByName(bar.bandAreaObject(), QStringLiteral("SetGroup"), {QStringLiteral("keyQueries"), QStringLiteral("Q"), true});
    clsStencilBar stencil(&bar);
    for (auto _ : state) stencil.RefreshGroups();
    if (!stencilBenchDialogs().records().isEmpty()) state.SkipWithError("a rebuild reported an error");
    const QVariant groups = zyl::GetProperty(bar.bandAreaObject(), QStringLiteral("Groups"));
    const QVariant spaces = zyl::CallByName(groups, QStringLiteral("Item"), {QStringLiteral("keyWorkSpaces")});
    if (zyl::CLng(zyl::CallByName(zyl::GetProperty(spaces, QStringLiteral("GroupItems")), QStringLiteral("Count"))) != 1000)
        state.SkipWithError("the workspaces group does not hold the 1,000 files");
}

}  // namespace

BENCHMARK(BM_RefreshGroups)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
