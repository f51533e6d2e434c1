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
//   AttributesTabThrough20Items  the attributes tab (the control in a pane that offers Host
//                             and Comm) refreshed for 20 items one after the other: built
//                             once, then one display per item; goal: under 25 ms a refresh
//   AttributesTabTypeChange   the same tab refreshed with an item, then a document: each a
//                             rebuild from the layout cache and a display
// Run: build/bin/bench_attrsserver

#include "AttributesControlStandIn.h"
#include "IAttributesControl.h"
#include "clsAttributes.h"
#include "ctlAttributes.h"
#include "clsAttributesGrid.h"
#include "clsLogicAction.h"
#include "clsRequest.h"
#include "clsResponse.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "LibraryHost.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QObject>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The members of the attributes control that a display reads and writes: the stand-in's
// stores, with the object P-1100 A, a communication wrapper and a grid of its own.
class BenchAttrsControl : public QObject, public zyltest::AttributesControlStandIn {
    Q_OBJECT
    Q_INTERFACES(IAttributesControl)
public:
    BenchAttrsControl() {
        objectType = QStringLiteral("ITEM");
        objectKeys = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
        objectValues = zyl::vbArray(zyl::VbArray::fromStrings({"P-1100", "A"}));
    }
    QObject* Comm() override { return &comm; }
    QObject* Grid() const override { return const_cast<zyl::FlexGridModel*>(&grid); }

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
        engine.SetGridDataFromArray(grid, control.gridData);
    }
    auto* response = qobject_cast<clsResponse*>(zyl::toObject(control.lastActionResponse));
    if (!response || response->ResultCode() != QLatin1String("OK") || !zyl::IsArray(control.gridData))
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
    control.objectType = QStringLiteral("MATERIAL");
    clsAttributesGrid engine;
    engine.LoadObjectGrid(control.grid, attrsSettings(), QStringLiteral("MATERIAL"), 2, QStringLiteral("UI_ENABLED_UPDATE"),
                          false);
    const int unit = rowOfAttribute(control.grid, QStringLiteral("MATERIAL.UNIT"));
    // Litres as the user chooses them from the unit's list: the caption shown, the value kept.
    control.grid.setTextMatrix(unit, control.grid.ColIndex(QStringLiteral("ZZ_VALUE_ID")), QStringLiteral("L"));
    control.grid.setTextMatrix(unit, control.grid.ColIndex(QStringLiteral("VALUE")), QStringLiteral("L"));
    control.grid.setTextMatrix(unit, control.grid.ColIndex(QStringLiteral("DISPLAY_VALUE")), QStringLiteral("Litre"));
    clsAttributes rules;
    rules.setControl(&control);
    for (auto _ : state) rules.SetAffectedAttrsValuesByDepend(control.grid, QStringLiteral("MATERIAL.UNIT"));
    const int volume = rowOfAttribute(control.grid, QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT"));
    // The value set is the unit's: its stored value "L", shown by its caption where the list has one.
    const QString shown = control.grid.TextMatrix(volume, control.grid.ColIndex(QStringLiteral("VALUE")));
    const QString stored = control.grid.TextMatrix(volume, control.grid.ColIndex(QStringLiteral("ZZ_VALUE_ID")));
    if (stored != QLatin1String("L") && shown != QLatin1String("L") && shown != QLatin1String("Litre"))
        state.SkipWithError("the dependent value was not set");
}

// The property pane as the attributes tab meets it: Host and Comm by name.
class BenchAttrsPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
public:
    QObject* Host() const { return host.get(); }
    QObject* Comm() const { return const_cast<clsCommWrapper2*>(&comm); }
    std::shared_ptr<QObject> host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    clsCommWrapper2 comm;
};

void benchShow(ctlAttributes& tab, const QString& type, const QStringList& keys, const QStringList& values) {
    tab.setParentType(type);
    tab.setParentKeys(zyl::vbArray(zyl::VbArray::fromStrings(keys)));
    tab.setParentValues(zyl::vbArray(zyl::VbArray::fromStrings(values)));
    tab.Refresh();
}

void BM_AttributesTabThrough20Items(benchmark::State& state) {
    const QList<QStringList> items{{"P-1000", "A"}, {"P-1000", "B"}, {"P-1100", "A"}, {"P-1110", "A"}, {"P-1111", "A"},
                                   {"P-1112", "A"}, {"P-1120", "A"}, {"P-1200", "A"}, {"P-1210", "A"}, {"P-1211", "A"},
                                   {"P-1220", "A"}, {"P-1221", "A"}, {"P-1300", "A"}, {"P-1300", "B"}, {"P-1300", "C"},
                                   {"P-1400", "A"}, {"P-0900", "A"}, {"P-2000", "A"}, {"P-3000", "A"}, {"P-3100", "A"}};
    const QStringList keys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
    BenchAttrsPane pane;
    pane.resize(600, 500);
    auto* tab = new ctlAttributes(&pane);
    tab->resize(600, 500);
    tab->Init();
    benchShow(*tab, QStringLiteral("ITEM"), keys, items.first());
    for (auto _ : state)
        for (const QStringList& item : items) benchShow(*tab, QStringLiteral("ITEM"), keys, item);
    state.counters["rows"] = tab->fg()->model()->Rows() - 1;
    state.counters["per_refresh_ms"] =
        benchmark::Counter(double(items.size()) / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    if (tab->GetAttributeProperty(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("VALUE")) != QLatin1String("P-3100"))
        state.SkipWithError("the last item was not shown");
    delete tab;
}

void BM_AttributesTabTypeChange(benchmark::State& state) {
    BenchAttrsPane pane;
    pane.resize(600, 500);
    auto* tab = new ctlAttributes(&pane);
    tab->resize(600, 500);
    tab->Init();
    const QStringList itemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
    const QStringList docKeys{"DOC.DOC_KEY", "DOC.REVISION"};
    benchShow(*tab, QStringLiteral("ITEM"), itemKeys, {"P-1000", "B"});
    benchShow(*tab, QStringLiteral("DOC"), docKeys, {"D-100", "A"});
    for (auto _ : state) {
        benchShow(*tab, QStringLiteral("ITEM"), itemKeys, {"P-1000", "B"});
        benchShow(*tab, QStringLiteral("DOC"), docKeys, {"D-100", "A"});
    }
    state.counters["per_refresh_ms"] =
        benchmark::Counter(2.0 / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete tab;
}

BENCHMARK(BM_DisplayItemOverLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributesTabThrough20Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttributesTabTypeChange)->Unit(benchmark::kMillisecond);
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
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    host.stop();
    return errors == 0 ? 0 : 1;
}

#include "bench_attrsserver.moc"
