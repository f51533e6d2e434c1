// The workspace library's root list and space document:
//   BM_RootListCheckedAdds     5,000 roots added to a new list, each add preceded by IsExist
//                              (as a workspace checks every root it opens with)
//   BM_SpaceDocumentRoundTrip  setKeysValues of 5,000 roots into a space document, then
//                              getKeysValues of them back through the document's text
//   BM_Count100000             the main pane's Count over a tree of 100,000 rows (every
//                              level in the grid), for a key near the end
//   BM_SaveLayout40Cols        a user's column resize on a tree of 40 columns: the layout
//                              written into the space document at once
// Goals: the checked adds under 20 ms, the round trip under 100 ms, the count under 20 ms,
// the layout save under 5 ms. After the run the
// program fails (exit 1) when the best iteration of either lies above its goal times the
// factor ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bench/bench_workspace (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "Variant.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kRoots = 5000;

// What the space document asks of its workspace when it reads roots back: the Host's object
// definitions and their key names of an object type (the benchmark has no server session).
class BenchKeysHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* Host READ objOBJ_def)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString DBConnoonection READ DBConnoonection)
public:
    QString ProjectID() const { return QStringLiteral("P100"); }
    QString DBConnoonection() const { return QStringLiteral("local"); }
    QObject* objOBJ_def() { return this; }
    Q_INVOKABLE QVariant getObjectKeys(const QString&) {
        return zyl::vbArray(zyl::VbArray::fromList({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
    }
};
double g_bestAddsMs = std::numeric_limits<double>::max();
double g_bestRoundTripMs = std::numeric_limits<double>::max();
double g_bestCountMs = std::numeric_limits<double>::max();
double g_bestSaveLayoutMs = std::numeric_limits<double>::max();

QVariant benchArray(const QVariantList& values) {
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

void BM_RootListCheckedAdds(benchmark::State& state) {
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    QVector<QVariant> values;
    for (int i = 0; i < kRoots; ++i)
        values.append(benchArray({QStringLiteral("P-%1").arg(i), QStringLiteral("A")}));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylsp::cKeysValues list;
        for (const QVariant& v : std::as_const(values)) {
            if (!list.IsExist(keys, v))
                list.Add(keys, v);
        }
        g_bestAddsMs = std::min(g_bestAddsMs, timer.nsecsElapsed() / 1e6);
        if (list.Count() != kRoots)
            state.SkipWithError("not every root was added");
    }
}
BENCHMARK(BM_RootListCheckedAdds)->Unit(benchmark::kMillisecond);

void BM_SpaceDocumentRoundTrip(benchmark::State& state) {
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    zylsp::cKeysValues roots;
    for (int i = 0; i < kRoots; ++i)
        roots.Add(keys, benchArray({QStringLiteral("P-%1 <&>").arg(i), QStringLiteral("A")}));
    const QString spaceText = QStringLiteral(
        "<SPACE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS><MAIN><LEVELS>1</LEVELS><DATE/>"
        "</MAIN></COMPONENTS></SPACE>");
    BenchKeysHost host;  // stands as the workspace (Host) and as its object definitions
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylsp::clsSpaceXmlConfiguration space;
        space.loadXMLString(spaceText, QStringLiteral("bench.zylitms"));
        QVariant noTypes;
        space.setKeysValues(&roots, 1, QString(), QStringLiteral("anna"), QStringLiteral("local"),
                            QStringLiteral("P100"), QStringLiteral("EDIT"), noTypes);
        const QString text = space.xmlOptSpace().xml();
        zylsp::clsSpaceXmlConfiguration back;
        back.setWorkspace(&host);
        back.loadXMLString(text, QStringLiteral("bench.zylitms"));
        QVariant readKeys;
        zylsp::cKeysValues read;
        bool different = false;
        back.getKeysValues(readKeys, &read, different);
        g_bestRoundTripMs = std::min(g_bestRoundTripMs, timer.nsecsElapsed() / 1e6);
        if (read.Count() != kRoots)
            state.SkipWithError("not every root came back");
    }
}
BENCHMARK(BM_SpaceDocumentRoundTrip)->Unit(benchmark::kMillisecond);

// A structure of 100,000 rows as the generated data set lays it out: assemblies of ten
// parts below each of 10 levels' nodes, every level loaded.
void BM_Count100000(benchmark::State& state) {
    zylsp::ctlWorkspace ws;
    zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    g->setCols(4);
    const QStringList keys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.ITEM_NAME"),
                           QStringLiteral("ITEM.STATUS")};
    for (int c = 0; c < keys.size(); ++c) g->setColKey(c, keys[c]);
    g->setRows(1 + 100000);
    for (int r = 1; r <= 100000; ++r) {
        g->setTextMatrix(r, 0, QStringLiteral("G-%1").arg(r, 6, 10, QLatin1Char('0')));
        g->setTextMatrix(r, 1, QStringLiteral("A"));
        g->setTextMatrix(r, 2, QStringLiteral("Generated part %1").arg(r));
        g->setTextMatrix(r, 3, r % 3 ? QStringLiteral("RELEASED") : QStringLiteral("UNDEFINED"));
        g->setIsSubtotal(r, r % 10 != 9);
        g->setRowOutlineLevel(r, r % 10);
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint16 n = ws.mainPane()->Count(QStringLiteral("g-099999"), QStringLiteral("ITEM.ITEM_KEY"));
        g_bestCountMs = std::min(g_bestCountMs, timer.nsecsElapsed() / 1e6);
        if (n != 1)
            state.SkipWithError("the key was not counted once");
    }
}
BENCHMARK(BM_Count100000)->Unit(benchmark::kMillisecond);

void BM_SaveLayout40Cols(benchmark::State& state) {
    zylsp::ctlWorkspace ws;
    QString cols;
    for (int c = 0; c < 40; ++c) cols += QStringLiteral("<ITEM.FIELD_%1 WIDTH=\"1200\"/>").arg(c);
    ws.configuration()->loadXMLString(QStringLiteral("<SPACE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS><MAIN>"
                                                     "<GRID_COLS>") + cols + QStringLiteral("</GRID_COLS></MAIN></COMPONENTS></SPACE>"),
                                      QStringLiteral("bench.zylitms"));
    zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    g->setCols(40);
    g->setRows(1 + 500);
    for (int c = 0; c < 40; ++c) g->setColKey(c, QStringLiteral("ITEM.FIELD_%1").arg(c));
    int width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 2000 : 1000;
        QElapsedTimer timer;
        timer.start();
        g->userResizeColumn(17, width);
        g_bestSaveLayoutMs = std::min(g_bestSaveLayoutMs, timer.nsecsElapsed() / 1e6);
        const zyl::XmlNode col = ws.configuration()->xmlOptSpace().selectSingleNode(
            QStringLiteral("//SPACE/COMPONENTS/MAIN/GRID_COLS/ITEM.FIELD_17"));
        if (col.getAttribute(QStringLiteral("WIDTH")) != QString::number(width))
            state.SkipWithError("the width was not written");
    }
}
BENCHMARK(BM_SaveLayout40Cols)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the main pane is a widget
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double factor = qEnvironmentVariableIsSet("ZYL_BENCH_FACTOR")
                              ? std::max(1.0, qEnvironmentVariable("ZYL_BENCH_FACTOR").toDouble())
                              : 1.0;
    bool ok = true;
    auto check = [&](const char* name, double best, double goalMs) {
        if (best == std::numeric_limits<double>::max())
            return;  // not run (filtered out)
        std::printf("%s: best %.2f ms, goal %.0f ms x %.1f\n", name, best, goalMs, factor);
        if (best > goalMs * factor)
            ok = false;
    };
    check("BM_RootListCheckedAdds", g_bestAddsMs, 20);
    check("BM_SpaceDocumentRoundTrip", g_bestRoundTripMs, 100);
    check("BM_Count100000", g_bestCountMs, 20);
    check("BM_SaveLayout40Cols", g_bestSaveLayoutMs, 5);
    return ok ? 0 : 1;
}

#include "bench_workspace.moc"
