// The attributes control against the server over loopback, in the shared host (which starts
// the server with the sample data, logs in and lays down the per-user tree):
//   DisplayItemOverLoopback   the logic action's "SelkoQuery" of item P-1100 A (request
//                             built, sent, reply read into rows) and the rows written into
//                             the ITEM grid (SetGridDataFromArray); goal: under 20 ms
//   EnterReferenceCell2000    entering the value cell of a reference attribute whose class
//                             has 2,000 objects: the dependency asked, "SelkoQuery" of every
//                             object, the list text, the cell list; goal: under 100 ms
//   KeystrokeWithSetValue     one change of a material's unit, whose "SET_VALUE" dependency
//                             writes the volume gravity unit; goal: under 5 ms
// Run: build-dir/bin/bench_attrsserver

#include "clsAttributes.h"
#include "clsAttributesGrid.h"
#include "clsLogicAction.h"
#include "clsRequest.h"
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
    Q_PROPERTY(QVariant Grid READ Grid)
public:
    Q_INVOKABLE QVariant GetParamValue(const QString&) const { return QVariant(); }
    QVariant Comm() { return zyl::vbObject(&comm); }
    QVariant Grid() { return zyl::vbObject(&grid); }

    QString ObjectType = QStringLiteral("ITEM");
    QVariant ObjectKeys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    QVariant ObjectValues = zyl::vbArray(zyl::VbArray::fromStrings({"P-1100", "A"}));
    QVariant arrGridData;
    QVariant LastActionResponse;
    clsCommWrapper2 comm;
    zyl::FlexGridModel grid;
};

zyl::XmlDocument attrsSettings() {
    zyl::XmlDocument settings;
    settings.load(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylAttrsControl.xml"));
    return settings;
}

int rowOfAttribute(const zyl::FlexGridModel& grid, const QString& name) {
    const int col = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, col) == name) return r;
    return -1;
}

// Storage places up to 2,000 on the server, created through the client's own request path.
bool fillStorageTree(QObject* comm) {
    for (int i = 3; i <= 2000; ++i) {
        zyl::VbArray rows = zyl::VbArray::make2(0, 1, 0, 1);
        rows.set(0, 0, QStringLiteral("STORTREE.STORAGE_ID"));
        rows.set(0, 1, QStringLiteral("SB-%1").arg(i, 4, 10, QLatin1Char('0')));
        rows.set(1, 0, QStringLiteral("STORTREE.STORAGE_NAME"));
        rows.set(1, 1, QStringLiteral("Shelf %1").arg(i));
        zyl::Collection params;
        params.Add(QStringLiteral("STORTREE"), QStringLiteral("ObjectType"));
        params.Add(zyl::vbArray(rows), QStringLiteral("arrObjectData"));
        clsRequest request;
        request.setComm(comm);
        if (request.ExecuteRequest(QStringLiteral("CreateObj"), params)->ResultCode() != QLatin1String("OK")) return false;
    }
    return true;
}

void BM_DisplayItemOverLoopback(benchmark::State& state) {
    BenchAttrsControl control;
    clsLogicAction action;
    action.setControl(&control);
    clsAttributesGrid engine;
    const zyl::XmlDocument settings = attrsSettings();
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

void BM_EnterReferenceCell2000(benchmark::State& state) {
    BenchAttrsControl control;
    static const bool filled = fillStorageTree(&control.comm);
    if (!filled) {
        state.SkipWithError("the storage places were not created");
        return;
    }
    clsAttributesGrid engine;
    engine.LoadObjectGrid(control.grid, attrsSettings(), QStringLiteral("ITEM"), 2, QStringLiteral("UI_ENABLED_UPDATE"), false);
    const int row = rowOfAttribute(control.grid, QStringLiteral("ITEM.UNIT"));
    control.grid.setTextMatrix(row, control.grid.ColIndex(QStringLiteral("CLASS_REFERENCE")), QStringLiteral("STORTREE"));
    control.grid.setTextMatrix(row, control.grid.ColIndex(QStringLiteral("ATTR_REFERENCE")),
                               QStringLiteral("STORTREE.STORAGE_NAME"));
    clsAttributes rules;
    rules.setControl(&control);
    for (auto _ : state) rules.SetComboListToCell(control.grid, row);
    state.counters["entries"] = double(control.grid.ComboList().count(QLatin1Char('|')));
    if (control.grid.ComboList().count(QLatin1Char('|')) < 2000) state.SkipWithError("the list is short");
}

void BM_KeystrokeWithSetValue(benchmark::State& state) {
    BenchAttrsControl control;
    control.ObjectType = QStringLiteral("MATERIAL");
    clsAttributesGrid engine;
    engine.LoadObjectGrid(control.grid, attrsSettings(), QStringLiteral("MATERIAL"), 2, QStringLiteral("UI_ENABLED_UPDATE"),
                          false);
    const int unit = rowOfAttribute(control.grid, QStringLiteral("MATERIAL.UNIT"));
    control.grid.setTextMatrix(unit, control.grid.ColIndex(QStringLiteral("ZZ_VALUE_ID")), QStringLiteral("L"));
    clsAttributes rules;
    rules.setControl(&control);
    for (auto _ : state) rules.SetAffectedAttrsValuesByDepend(control.grid, QStringLiteral("MATERIAL.UNIT"));
    const int volume = rowOfAttribute(control.grid, QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT"));
    if (control.grid.TextMatrix(volume, control.grid.ColIndex(QStringLiteral("VALUE"))) != QLatin1String("L"))
        state.SkipWithError("the dependent value was not set");
}

BENCHMARK(BM_DisplayItemOverLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterReferenceCell2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWithSetValue)->Unit(benchmark::kMicrosecond);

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

#include "bench_attrsserver.moc"
