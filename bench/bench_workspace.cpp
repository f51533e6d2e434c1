// The workspace library's root list and space document:
//   BM_RootListCheckedAdds     5,000 roots added to a new list, each add preceded by IsExist
//                              (as a workspace checks every root it opens with)
//   BM_SpaceDocumentRoundTrip  setKeysValues of 5,000 roots into a space document, then
//                              getKeysValues of them back through the document's text
//   BM_ToolStatesOnSelection   one selection change in an item structure with the shipped tool
//                              bar ("mnuWsItem.xml") and authorization rules ("pdmauth.xml"):
//                              the current row moves, and the tool states of the selection are
//                              applied (ToggleSpaceState(3))
//   BM_PopupMenuStates         the states of the main pane's popup menu ("ID_PopUpMain") for
//                              the selection
// Goals: the checked adds under 20 ms, the round trip under 100 ms, the tool states under
// 16 ms (one frame), the popup menu's states under 5 ms. After the run the program fails
// (exit 1) when the best iteration of any lies above its goal times the factor
// ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bench/bench_workspace (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsCbarsWrapper.h"

#include "ICommandBars.h"
#include "zylauth.h"
#include "zylcbars.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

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

// ---- Tool states ------------------------------------------------------------------------

double g_bestToolStatesMs = std::numeric_limits<double>::max();
double g_bestPopupMs = std::numeric_limits<double>::max();

// What the tool-state code asks of its Host: the user, the project, the authorization object
// and the resource texts.
class BenchToolHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Auth READ Auth)
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(bool TPProject READ TPProject)
public:
    std::shared_ptr<QObject> auth;
    QObject* Auth() const { return auth.get(); }
    QObject* objSharedRes() { return this; }
    QString UserName() const { return QStringLiteral("ben"); }
    QString UserType() const { return QStringLiteral("DESIGNER"); }
    QString ProjectID() const { return QStringLiteral("P100"); }
    bool TPProject() const { return false; }
    Q_INVOKABLE QString strResString(const QString& key, const QString& value = QString()) { return key + value; }
};

// A tool-bar holder of the workspace window.
class BenchToolHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SSActiveToolBars READ SSActiveToolBars)
public:
    std::shared_ptr<QObject> control;
    QObject* SSActiveToolBars() const { return control.get(); }
};

// The workspace answers the selection state of its tree (one selected row).
class BenchToolWorkspace : public zylsp::ctlWorkspace {
    Q_OBJECT
public:
    Q_INVOKABLE QString GetSelectionState() { return QStringLiteral("ROW_SELECTED"); }
};

struct ToolFixture {
    BenchToolHost host;
    BenchToolHolder holder;
    BenchToolWorkspace ws;
    int tools = 0;

    ToolFixture() {
        registerZylCbarsComponent();
        registerZylAuthComponent();
        const QString config = QStringLiteral(ZYL_BENCH_CONFIG_DIR);
        host.auth = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
        QVariantList init{config + QStringLiteral("/download/pdmauth.xml"), QString(), QString()};
        zyl::CallByName(host.auth.get(), QStringLiteral("Init"), init);
        holder.control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        ws.setHost(&host);
        ws.setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        ws.configuration()->loadXMLString(
            QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
                           "<COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/><COMMANDBARS_FILE>mnuWsItem.xml"
                           "</COMMANDBARS_FILE></MAIN></COMPONENTS></SPACE>"),
            QStringLiteral("bench.zylitms"));
        ws.setSpaceObject(QStringLiteral("ITEM"));
        ws.setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&holder)})));
        ws.cbarsWrapper()->BuildCommandBars(config + QStringLiteral("/settings/mnuWsItem.xml"), holder.control.get(),
                                            QString(), false, QString(), true);
        ws.setToolTables(QStringLiteral("mnuWsItem.xml"), ws.cbarsWrapper()->StaticState(),
                         ws.cbarsWrapper()->ActionState());
        tools = qobject_cast<IActiveToolBars*>(holder.control.get())->allTools()->Count();
        // The tree: rows of released and work-in-progress items.
        zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const QStringList cols{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS", "ITEM.GENERIC", "ITEM.ITEM_CLASS"};
        g->setCols(int(cols.size()));
        g->setFixedRows(1);
        g->setRows(201);
        for (int c = 0; c < cols.size(); ++c)
            g->setColKey(c, cols.at(c));
        for (int r = 1; r < 201; ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("P-%1").arg(r));
            g->setTextMatrix(r, 1, QStringLiteral("A"));
            g->setTextMatrix(r, 2, r % 2 ? QStringLiteral("RELEASED") : QStringLiteral("UNDEFINED"));
            g->setTextMatrix(r, 3, QStringLiteral("No"));
            g->setTextMatrix(r, 4, QStringLiteral("PART"));
        }
    }
};
std::unique_ptr<ToolFixture> g_tools;

ToolFixture& toolFixture() {
    if (!g_tools)
        g_tools = std::make_unique<ToolFixture>();
    return *g_tools;
}

void BM_ToolStatesOnSelection(benchmark::State& state) {
    ToolFixture& f = toolFixture();
    zyl::FlexGridModel* g = f.ws.mainPane()->TreeExplorer()->model();
    int row = 1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        g->setRow(row);
        f.ws.ToggleSpaceState(3);
        g_bestToolStatesMs = std::min(g_bestToolStatesMs, timer.nsecsElapsed() / 1e6);
        row = row % 200 + 1;
    }
    state.counters["tools"] = f.tools;
    // The states were applied: a designer checks out the released rows only.
    IActiveTools* all = qobject_cast<IActiveToolBars*>(f.holder.control.get())->allTools();
    for (const int r : {1, 2}) {
        g->setRow(r);
        f.ws.ToggleSpaceState(3);
        if (!all->tool(QStringLiteral("ID_Display"))->Enabled() ||
            all->tool(QStringLiteral("ID_Check_Out"))->Enabled() != (r == 1))
            state.SkipWithError("the tool states were not applied");
    }
}
BENCHMARK(BM_ToolStatesOnSelection)->Unit(benchmark::kMillisecond);

void BM_PopupMenuStates(benchmark::State& state) {
    ToolFixture& f = toolFixture();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        f.ws.toggleEditState(QStringLiteral("ID_PopUpMain"), QStringLiteral("ROW_SELECTED"));
        g_bestPopupMs = std::min(g_bestPopupMs, timer.nsecsElapsed() / 1e6);
    }
}
BENCHMARK(BM_PopupMenuStates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The members of the panes that other parts of the library add are looked up by name; their
    // absence is logged, which is not what is measured here.
    if (!qEnvironmentVariableIsSet("ZYL_BENCH_LOG")) QLoggingCategory::setFilterRules(QStringLiteral("zyl.sp.warning=false"));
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
    check("BM_ToolStatesOnSelection", g_bestToolStatesMs, 16);
    check("BM_PopupMenuStates", g_bestPopupMs, 5);
    g_tools.reset();
    return ok ? 0 : 1;
}

#include "bench_workspace.moc"
