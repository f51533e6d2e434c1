// The attached-items tab in the shared host (testsupport/host), on a parent with 5,000 linked
// objects in a tab of eight columns. The rows come from a loopback server that answers every
// request with the same generated rowset reply (5,000 rows of eight item fields):
//   BM_TabRefreshToFilledGrid  Refresh, then the event loop until the answer filled the grid:
//                              building the request, the HTTP exchange, reading the reply,
//                              the layout and the fill; counter "max_gap_ms": the longest gap
//                              between two ticks of a 10 ms timer on the GUI thread while the
//                              request was out (the window never waits for the server)
//   BM_AsyncExchangeAlone      the same exchange through the tab's asynchronous wrapper alone
//   BM_TabFillGrid             the tab's FillGrid of the same reply (no request)
//   BM_FillGridFromXmlAlone    the same reply laid out and filled by clsGrid alone (the floor)
//   BM_SetToolbarState100      SetToolbarState("ROW_SELECTED") on a tool bar of 100 tools
//   BM_OpenAllInCollection5000 OpenAllInCollection on the 5,000 rows, handed to AddWorkspace
//   BM_Unlink500Rows           UnlinkReference on 500 selected rows: the question (answered
//                              Yes), one "MultiMethodsRequest" of 500 methods, the loopback
//                              server's 500 answers judged, and the reload of 500 rows
// Goals: the refresh within 1.3 times the fill alone, no gap above 50 ms, the tool states
// under 5 ms, opening all rows under 100 ms, unlinking 500 rows with the reload under 1 s. Run: build/bin/bench_simplelinks (see docs/PERFORMANCE.md)

#include "ctlSimpleLinks.h"

#include "clsCommWrapperAsync.h"

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "LoopbackHttpServer.h"
#include "PaneHost.h"
#include "TestHost.h"

#include "clsGrid.h"
#include "clsUI_DefWrapper.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "xml/XmlDocument.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kRows = 5000;
const QStringList kFields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS",
                          "ITEM.ITEM_CLASS", "ITEM.UNIT", "ITEM.DATE_EFF_FROM", "ITEM.AUTHOR"};

zyltest::LibraryHost* g_host = nullptr;
zyltest::LoopbackHttpServer* g_server = nullptr;

QString reply() {
    QString rows;
    rows.reserve(kRows * 200);
    for (int i = 0; i < kRows; ++i) {
        rows += QStringLiteral("<z:row ITEM.ITEM_KEY=\"P-%1\" ITEM.REVISION=\"A\" ITEM.ITEM_NAME=\"Part %1 of the pump line\" "
                               "ITEM.STATUS=\"RELEASED\" ITEM.ITEM_CLASS=\"PART\" ITEM.UNIT=\"EA\" "
                               "ITEM.DATE_EFF_FROM=\"01/01/2024\" ITEM.AUTHOR=\"anna\"/>")
                    .arg(100000 + i);
    }
    return QStringLiteral("<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
                          "<MethodID>1</MethodID><Name>SelkoQueryLinks</Name><ResultCode>OK</ResultCode><Messages></Messages>"
                          "<DeResult><xml><rs:data>") +
           rows + QStringLiteral("</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>");
}

QString columnsXml(const QString& id) {
    QString xml = QStringLiteral("<GRID_COLS ID=\"") + id + QStringLiteral("\" BASE_OBJECT=\"ITEM\">");
    for (const QString& f : kFields) xml += QLatin1Char('<') + f + QStringLiteral(" WIDTH=\"1500\"/>");
    return xml + QStringLiteral("</GRID_COLS>");
}

struct BenchTab {
    zyltest::TestHost testHost;
    zyltest::PaneHost pane;
    zyl::XmlDocument node;
    ctlSimpleLinks* tab = nullptr;

    explicit BenchTab(const QString& barsFile = QStringLiteral("mnuSimpleLinks.xml"), const QString& bar = QStringLiteral("ITEM")) {
        pane.setHost(&testHost);
        tab = new ctlSimpleLinks(&pane);
        tab->setGeometry(0, 0, 900, 500);
        tab->setCacheFilePrefix(QStringLiteral("BENCH"));
        node.loadXML(QStringLiteral("<ITEM><BASE_CLASS>ITEM</BASE_CLASS><COMMANDBARS_FILE>") + barsFile +
                     QStringLiteral("</COMMANDBARS_FILE><COMMANDBAR_NAME>") + bar + QStringLiteral("</COMMANDBAR_NAME>") +
                     columnsXml(QStringLiteral("BENCH_TAB")) + QStringLiteral("</ITEM>"));
        tab->Init(node.documentElement());
        tab->setParentType(QStringLiteral("DOC"));
        tab->setParentKeys(zyl::vbArray(zyl::VbArray::fromStrings({"DOC.DOC_KEY", "DOC.REVISION"})));
        tab->setParentValues(zyl::vbArray(zyl::VbArray::fromStrings({"D-100", "A"})));
        pane.show();
    }
    ~BenchTab() {
        tab->CloseMe();
        delete tab;
    }
};

void BM_TabRefreshToFilledGrid(benchmark::State& state) {
    BenchTab t;
    qint64 maxGap = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, sinceTick.elapsed());
            sinceTick.restart();
        });
        ticker.start(10);
        t.tab->Refresh(false);
        while (t.tab->isBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ticker.stop();
        if (t.tab->grid()->Rows() != kRows + 1) state.SkipWithError("the grid was not filled");
    }
    state.counters["max_gap_ms"] = double(maxGap);
}

// The asynchronous exchange alone: the same request sent through the tab's wrapper, its
// answer read by the communication component, no grid.
void BM_AsyncExchangeAlone(benchmark::State& state) {
    clsCommWrapperAsync wrapper;
    bool answered = false;
    QObject::connect(&wrapper, &clsCommWrapperAsync::RequestResult, [&](qint32, qint32, const QString&, const QString&) {
        answered = true;
    });
    const QString request = QStringLiteral("<Request><Method><Name>SelkoQueryLinks</Name></Method></Request>");
    for (auto _ : state) {
        answered = false;
        wrapper.SendAsyncRequest(request);
        while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// The tab's request alone (fields of the columns, link name, fragments, the builder).
void BM_TabBuildRequest(benchmark::State& state) {
    BenchTab t;
    for (auto _ : state) benchmark::DoNotOptimize(t.tab->BuildTabRequest());
}

// The tool states after a fill of 5,000 rows with nothing selected.
void BM_TabToolStatesAfterFill(benchmark::State& state) {
    BenchTab t;
    t.tab->FillGrid(reply());
    for (auto _ : state) t.tab->SetToolbarState(t.tab->setSelectionState());
}

// All 5,000 rows opened in a new workspace: the object elements and the workspace-info
// document built and handed to the host's AddWorkspace.
void BM_OpenAllInCollection5000(benchmark::State& state) {
    BenchTab t;
    t.tab->FillGrid(reply());
    for (auto _ : state) {
        t.testHost.clearCalls();
        t.tab->OpenAllInCollection();
        if (t.testHost.calls().size() != 1) state.SkipWithError("nothing was opened");
    }
}

// The tab's own fill of the same reply (layout and rows), without the request.
void BM_TabFillGrid(benchmark::State& state) {
    BenchTab t;
    const QString text = reply();
    for (auto _ : state) {
        t.tab->FillGrid(text);
        if (t.tab->grid()->Rows() != kRows + 1) state.SkipWithError("the grid was not filled");
    }
}

void BM_FillGridFromXmlAlone(benchmark::State& state) {
    const QString text = reply();
    zyl::XmlDocument columns;
    columns.loadXML(columnsXml(QStringLiteral("BENCH_ALONE")));
    zyl::FlexGrid grid;
    clsGrid layout;
    layout.setLayoutPrefix(QStringLiteral("BENCH"));
    clsUI_DefWrapper uiDef;
    clsUI_DefWrapper* ui = &uiDef;
    for (auto _ : state) {
        layout.LoadGridLayout(grid, columns.documentElement(), ui);
        layout.FillGridFromXml(grid, text);
        if (grid.Rows() != kRows + 1) state.SkipWithError("the grid was not filled");
    }
}

void BM_SetToolbarState100(benchmark::State& state) {
    // A command-bar file with one bar of 100 tools, half guarded by an authorization action.
    QString tools, items, statics, actions;
    for (int i = 0; i < 100; ++i) {
        const QString id = QStringLiteral("ID_Bench_%1").arg(i);
        tools += QStringLiteral("<TOOL ID=\"%1\" CAPTION=\"Tool %2\" ACTION=\"Bench%2\"/>").arg(id).arg(i);
        items += QStringLiteral("<ITEM ID=\"%1\"/>").arg(id);
        const QString row = QStringLiteral("<NEW_EMPTY>0</NEW_EMPTY><ROW_SELECTED>1</ROW_SELECTED><MRS>1</MRS><IN_PROCESS>0</IN_PROCESS>");
        if (i % 2) actions += QLatin1Char('<') + id + QLatin1Char('>') + row + QStringLiteral("<AUTH_ACTION>UPDATE</AUTH_ACTION></") + id + QLatin1Char('>');
        else statics += QLatin1Char('<') + id + QLatin1Char('>') + row + QStringLiteral("</") + id + QLatin1Char('>');
    }
    // The pop-up menus an item tab opens (the column header's, its rows' under an order and
    // elsewhere) are on every shipped bar file of the tab; the build refuses a file without them,
    // and the bar would stay empty.
    QString menus;
    for (const char* menu : {"ID_Prop_PopUp_Grid_Header_Right_Click", "ID_Prop_PopUp_Attached_Item", "ID_Prop_PopUp_Item"}) {
        tools += QStringLiteral("<TOOL ID=\"%1\" TYPE=\"MENU\" CAPTION=\"%1\"/>").arg(QLatin1String(menu));
        menus += QStringLiteral("<MENU ID=\"%1\"><ITEM ID=\"ID_Bench_0\"/></MENU>").arg(QLatin1String(menu));
    }
    const QString file = zyltest::LibraryHost::folder(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("mnuBench100.xml");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the command-bar file");
        return;
    }
    out.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><COMMANDBARS VERSION=\"1\"><TOOLS>") + tools +
               QStringLiteral("</TOOLS><TOOLBAR NAME=\"BENCH\">") + items + QStringLiteral("</TOOLBAR>") + menus +
               QStringLiteral("<STATIC_STATE>") +
               statics + QStringLiteral("</STATIC_STATE><ACTION_STATE>") + actions +
               QStringLiteral("</ACTION_STATE><ACTION_MAPPING></ACTION_MAPPING></COMMANDBARS>"))
                  .toUtf8());
    out.close();
    BenchTab t(QStringLiteral("mnuBench100.xml"), QStringLiteral("BENCH"));
    auto* bar = qobject_cast<IActiveToolBars*>(t.tab->toolBarControl());
    if (!bar || !bar->allTools()->Exists(QStringLiteral("ID_Bench_99"))) {
        state.SkipWithError("the tab built no bar of the 100 tools");
        return;
    }
    t.tab->FillGrid(QStringLiteral("<xml><rs:data><z:row ITEM.ITEM_KEY=\"P-1\" ITEM.REVISION=\"A\"/></rs:data></xml>"));
    t.tab->grid()->setRow(1);
    t.tab->grid()->setIsSelected(1, true);
    for (auto _ : state) t.tab->SetToolbarState(QStringLiteral("ROW_SELECTED"));
}


// 500 selected rows unlinked in one request and the tab reloaded: the loopback server
// answers the carrier with 500 done methods and the listing with the 500 rows.
void BM_Unlink500Rows(benchmark::State& state) {
    constexpr int kUnlinkRows = 500;
    QString rows;
    for (int i = 0; i < kUnlinkRows; ++i)
        rows += QStringLiteral("<z:row ITEM.ITEM_KEY=\"P-%1\" ITEM.REVISION=\"A\"/>").arg(200000 + i);
    const QString listing = QStringLiteral("<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses>"
                                           "<MethodResponse><MethodID>1</MethodID><Name>SelkoQueryLinks</Name><ResultCode>OK"
                                           "</ResultCode><Messages></Messages><DeResult><xml><rs:data>") +
                            rows + QStringLiteral("</rs:data></xml></DeResult></MethodResponse></MethodResponses></Response>");
    QString answers;
    for (int i = 0; i < kUnlinkRows; ++i)
        answers += QStringLiteral("<MethodResponse><MethodID>%1</MethodID><Name>DeleteLinkWithoutConnection</Name><ResultCode>OK"
                                  "</ResultCode><Messages></Messages><DeResult></DeResult></MethodResponse>")
                       .arg(i + 1);
    const QString carrier = QStringLiteral("<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses>") + answers +
                            QStringLiteral("</MethodResponses></Response>");
    std::atomic<int> carriers{0};
    g_server->setHandler([&](const zyltest::LoopbackHttpServer::Request& request) {
        if (request.body.contains("<Name>MultiMethodsRequest</Name>")) {
            ++carriers;
            return zyltest::LoopbackHttpServer::Reply::xml(carrier);
        }
        return zyltest::LoopbackHttpServer::Reply::xml(listing);
    });
    {
        BenchTab t;
        for (auto _ : state) {
            state.PauseTiming();
            t.tab->FillGrid(listing);
            for (int row = 1; row <= kUnlinkRows; ++row) t.tab->grid()->setIsSelected(row, true);
            t.tab->grid()->setRow(1);
            carriers = 0;
            state.ResumeTiming();
            t.tab->UnlinkReference();
            while (t.tab->isBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (carriers != 1) state.SkipWithError("not one carrier");
            if (t.tab->grid()->Rows() != kUnlinkRows + 1) state.SkipWithError("the tab was not reloaded");
        }
    }
    const QString full = reply();
    g_server->setHandler([full](const zyltest::LoopbackHttpServer::Request&) { return zyltest::LoopbackHttpServer::Reply::xml(full); });
}

}  // namespace

BENCHMARK(BM_TabRefreshToFilledGrid)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));
BENCHMARK(BM_AsyncExchangeAlone)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));
BENCHMARK(BM_TabBuildRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabToolStatesAfterFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAllInCollection5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabFillGrid)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));
BENCHMARK(BM_FillGridFromXmlAlone)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));
BENCHMARK(BM_SetToolbarState100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unlink500Rows)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(10));

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // No box ever waits for a person during a measurement.
    zyl::ScriptedDialogs dialogs;
    dialogs.install();
    zyltest::LibraryHost host;
    if (!host.start()) {
        std::fprintf(stderr, "bench_simplelinks: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    server.setReply(zyltest::LoopbackHttpServer::Reply::xml(reply()));
    host.setCommDefaults(server.host(), server.port(), 30000);
    g_host = &host;
    g_server = &server;
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    host.restoreCommDefaults();
    host.stop();
    return errors == 0 ? 0 : 1;
}
