// One display of an object in the attributes control over loopback: the logic action's
// "SelkoQuery" of the sample's item P-1100 A (request built, sent to the real server,
// reply read into rows) and the rows written into the ITEM attribute grid
// (SetGridDataFromArray). Goal: under 20 ms. The shared host starts the server, logs in
// and lays down the per-user tree.
// Run: build-dir/bench/bench_attrsdisplay

#include "clsAttributesGrid.h"
#include "clsLogicAction.h"
#include "clsResponse.h"

#include "modEnvironment.h"

#include "Collection.h"
#include "FlexGridModel.h"
#include "LibraryHost.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QObject>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The members of the attributes control that a display reads and writes.
class BenchAttrsControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ObjectType MEMBER ObjectType)
    Q_PROPERTY(QVariant ObjectKeys MEMBER ObjectKeys)
    Q_PROPERTY(QVariant ObjectValues MEMBER ObjectValues)
    Q_PROPERTY(QVariant arrGridData MEMBER arrGridData)
    Q_PROPERTY(QVariant Comm READ Comm)
    Q_PROPERTY(QVariant LastActionResponse MEMBER LastActionResponse)
public:
    Q_INVOKABLE QVariant GetParamValue(const QString&) const { return QVariant(); }
    QVariant Comm() { return zyl::vbObject(&comm); }

    QString ObjectType = QStringLiteral("ITEM");
    QVariant ObjectKeys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    QVariant ObjectValues = zyl::vbArray(zyl::VbArray::fromStrings({"P-1100", "A"}));
    QVariant arrGridData;
    QVariant LastActionResponse;
    clsCommWrapper2 comm;
};

void BM_DisplayItemOverLoopback(benchmark::State& state) {
    BenchAttrsControl control;
    clsLogicAction action;
    action.setControl(&control);
    clsAttributesGrid engine;
    zyl::XmlDocument settings;
    settings.load(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylAttrsControl.xml"));
    zyl::FlexGridModel grid;
    engine.LoadObjectGrid(grid, settings, QStringLiteral("ITEM"), 2, QStringLiteral("UI_ENABLED_UPDATE"), true);
    for (auto _ : state) {
        action.DisplayObject();
        engine.SetGridDataFromArray(grid, control.arrGridData);
    }
    auto* response = qobject_cast<clsResponse*>(zyl::toObject(control.LastActionResponse));
    if (!response || response->ResultCode() != QLatin1String("OK") || !zyl::IsArray(control.arrGridData))
        state.SkipWithError("the display failed");
    state.counters["rows"] = grid.Rows() - 1;
}

BENCHMARK(BM_DisplayItemOverLoopback)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zyltest::LibraryHost host;
    if (!host.start()) {
        std::fprintf(stderr, "the host did not start: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host.stop();
    return 0;
}

#include "bench_attrsdisplay.moc"
