// The workspace library's root list and space document, and opening workspaces in the main
// program:
//   BM_RootListCheckedAdds     5,000 roots added to a new list, each add preceded by IsExist
//                              (as a workspace checks every root it opens with)
//   BM_SpaceDocumentRoundTrip  setKeysValues of 5,000 roots into a space document, then
//                              getKeysValues of them back through the document's text
//   BM_OpenItemStructure5000   the main program's workspace manager (in process, offscreen)
//                              opens an item structure whose loaded levels hold 5,000 objects:
//                              from the AddWorkspace call to the window shown, the tree filled
//                              and the events handled; the loopback server holds the generated
//                              data set (tools/pdmserver/testing/BomSeed.h) with its second
//                              structure of 5,000 items. Counters: the server's share (the same
//                              tree request sent alone) and the grid fill's share (the same reply
//                              built into the tree again); the rest is the control's
//   BM_OpenBigStructureRoot    the same for the root of the 100,000-item structure with levels 2
// Goals: the checked adds under 20 ms, the round trip under 100 ms, the 5,000-object structure
// under 1 s. After the run the program fails (exit 1) when the best iteration of one lies at or
// above its goal times the factor ZYL_BENCH_FACTOR (1 unless set, for a slower machine).
// Run: build/bench/bench_workspace (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsWorkspaceMgr.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "zylcbars.h"
#include "zylconn2.h"

#include "BomSeed.h"
#include "FakeConnection.h"
#include "LibraryHost.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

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


// ---- Opening workspaces in the main program -------------------------------------------------

double g_bestOpen5000Ms = std::numeric_limits<double>::max();
double g_bestOpenBigRootMs = std::numeric_limits<double>::max();

// The server with the generated data set, the shared host's per-user tree logged in as
// "bench" against it, and the main program's workspace manager in a shown main window.
struct OpenFixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    zyl::ScriptedDialogs dialogs;  // a box shown by an opening makes the benchmark fail
    clsAddinManager addins;
    QMainWindow main;
    QMdiArea* area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> manager;
    QString session;
    QString error;

    bool start() {
        const QByteArray seed =
            pdmtest::BomSeed::generate(pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8(), 5000);
        QFile file(dir.filePath(QStringLiteral("bench-seed.xml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size())
            return fail(QStringLiteral("the seed file"));
        file.close();
        pdmtest::TestServer::Options options;
        options.seed = file.fileName();
        options.extraArguments = {QStringLiteral("--sessions-per-user"), QStringLiteral("100000")};
        if (!server.start(options))
            return fail(server.errorString());
        session = server.login(QStringLiteral("bench"), QStringLiteral("bench-pw"), QStringLiteral("P1"));
        zyltest::LibraryHost::Options hostOptions;
        hostOptions.user = QStringLiteral("bench");
        hostOptions.password = QStringLiteral("bench-pw");
        hostOptions.project = QStringLiteral("P1");
        hostOptions.server = server.host() + QStringLiteral(":") + QString::number(server.port());
        hostOptions.itemKey = QString::fromLatin1(pdmtest::BomSeed::kSupplierItem);
        if (!host.start(hostOptions))
            return fail(host.errorString());
        dialogs.install();
        registerZylCbarsComponent();
        registerZylConn2Component();
        zyl::registerComponent(QStringLiteral("zylsp.ctlWorkspace"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<zylsp::ctlWorkspace>()); });
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {QStringLiteral("bench"), QStringLiteral("DESIGNER"), QStringLiteral("P1"),
                                 QStringLiteral("Bench"), QStringLiteral("local"), QStringLiteral("1")};
        addins.Load();
        main.setCentralWidget(area = new QMdiArea);
        main.resize(1000, 700);
        main.show();
        modGlobals::SetMainWindow(&main);
        manager = std::make_unique<clsWorkspaceMgr>();
        manager->setAddinManager(&addins);
        modGlobals::SetAddinManager(&addins);
        modGlobals::SetWorkspacesMgr(manager.get());
        return true;
    }
    void stop() {
        if (area)
            for (QMdiSubWindow* window : area->subWindowList()) delete window;
        modGlobals::SetWorkspacesMgr(nullptr);
        modGlobals::SetAddinManager(nullptr);
        manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyltest::FakeConnection::registerComponent();
        dialogs.uninstall();
        host.stop();
        server.stop();
    }
    bool fail(const QString& why) {
        error = why;
        return false;
    }
};

std::unique_ptr<OpenFixture> g_open;
bool g_openTried = false;

OpenFixture* openFixture() {
    if (!g_openTried) {
        g_openTried = true;
        g_open = std::make_unique<OpenFixture>();
        if (!g_open->start()) {
            std::fprintf(stderr, "bench_workspace: %s\n", qPrintable(g_open->error));
            g_open.reset();
        }
    }
    return g_open.get();
}

QString openInfo(const QString& key, int levels) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Released</WORKSPACE_MODE>"
                          "<LEVELS>%2</LEVELS><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS>"
                          "<ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS>"
                          "</ZYL_WORKSPACE_INFO>")
        .arg(key)
        .arg(levels);
}

void openSettle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The workspace window open in the main window (one at a time here).
frmSpace* openWindow(OpenFixture& f) {
    for (QMdiSubWindow* sub : f.area->subWindowList()) {
        if (auto* space = qobject_cast<frmSpace*>(sub))
            return space;
        if (auto* space = qobject_cast<frmSpace*>(sub->widget()))
            return space;
    }
    return nullptr;
}

void openCloseAll(OpenFixture& f) {
    for (QMdiSubWindow* window : f.area->subWindowList()) delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openSettle();
}

// Opens the structure of `key` with `levels` per iteration; the window is closed between
// iterations (untimed). After the timed iterations, the server's and the grid's shares of one
// opening are measured alone.
void openStructure(benchmark::State& state, const QString& key, int levels, int expectedRows, double* best) {
    OpenFixture* f = openFixture();
    if (!f) {
        state.SkipWithError("the server or the host did not start");
        return;
    }
    const QString info = openInfo(key, levels);
    zylsp::ctlWorkspace* ws = nullptr;
    int rows = 0;
    for (auto _ : state) {
        openCloseAll(*f);
        f->dialogs.clear();
        QElapsedTimer timer;
        timer.start();
        f->manager->AddWorkspace(info);
        openSettle();
        const double ms = timer.nsecsElapsed() / 1e6;
        frmSpace* window = openWindow(*f);
        ws = window ? qobject_cast<zylsp::ctlWorkspace*>(window->control()) : nullptr;
        static QByteArray why;  // the benchmark library keeps the text's address
        if (!ws || !window->isVisible() || !f->dialogs.records().isEmpty()) {
            why = f->dialogs.records().isEmpty() ? QByteArray("no workspace window") : f->dialogs.records().at(0).text.toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        rows = g->Rows() - g->FixedRows();
        if (rows != expectedRows) {
            why = QStringLiteral("%1 rows instead of %2").arg(rows).arg(expectedRows).toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        if (best)
            *best = std::min(*best, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["rows"] = rows;
    if (!ws)
        return;

    // The server's share: the tree request of the opening (the same fragments, as the
    // workspace builds them) sent alone.
    const QVariant fields = ws->getFieldsForRequest(QStringLiteral("MAIN"));
    QByteArray select = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    const zyl::VbArray table = zyl::toArray(fields);
    for (int i = table.lbound(1); i <= table.ubound(1); ++i) {
        const QByteArray name = zyl::vbText(table.at(i, table.lbound(2))).toUtf8();
        select += "<" + name + "></" + name + ">";
    }
    select += "</SELECT_FIELDS>";
    const QByteArray treeRequest = pdmtest::request(
        pdmtest::sessionInfo(f->session, QStringLiteral("P1")), QStringLiteral("SelkoQueryEffectiveTree"),
        "<OBJECTS>" + select + "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + key.toUtf8() +
            "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>",
        "<PARAMS><Mode>Released</Mode><Date></Date><Levels>" + QByteArray::number(levels) +
            "</Levels><CheckLastLevel>No</CheckLastLevel><IsRoot>Yes</IsRoot><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
    pdmtest::TestServer* server = &f->server;
    QElapsedTimer serverTimer;
    serverTimer.start();
    const pdmtest::HttpReply reply = server->post(pdmtest::TestServer::servletPath().toUtf8(), treeRequest);
    state.counters["server_ms"] = serverTimer.nsecsElapsed() / 1e6;

    // The grid's share: the same reply built into the tree of the open control again.
    zyl::XmlDocument doc;
    if (!ws || !doc.loadXML(QString::fromUtf8(reply.body)))
        return;
    const zyl::XmlNode result = doc.selectSingleNode(QStringLiteral("//DeResult"));
    if (result.isNull() || result.elementChildren().isEmpty())
        return;
    const QString tree = result.elementChildren().first().xml();
    ws->mainPane()->ClearMainPane();
    QElapsedTimer gridTimer;
    gridTimer.start();
    ws->mainPane()->BuildTree(QStringLiteral("ITEM"), tree, 0, fields);
    state.counters["grid_ms"] = gridTimer.nsecsElapsed() / 1e6;
    openCloseAll(*f);
}

void BM_OpenItemStructure5000(benchmark::State& state) {
    openStructure(state, pdmtest::BomSeed::flatRootKey(), 0, 5000, &g_bestOpen5000Ms);
}
BENCHMARK(BM_OpenItemStructure5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenBigStructureRoot(benchmark::State& state) {
    openStructure(state, pdmtest::BomSeed::itemKey(0), 2, 11, &g_bestOpenBigRootMs);
}
BENCHMARK(BM_OpenBigStructureRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_open) {
        g_open->stop();
        g_open.reset();
    }
    const double factor = qEnvironmentVariableIsSet("ZYL_BENCH_FACTOR")
                              ? std::max(1.0, qEnvironmentVariable("ZYL_BENCH_FACTOR").toDouble())
                              : 1.0;
    bool ok = true;
    auto check = [&](const char* name, double best, double goalMs) {
        if (best == std::numeric_limits<double>::max())
            return;  // not run (filtered out)
        std::printf("%s: best %.2f ms, goal %.0f ms x %.1f\n", name, best, goalMs, factor);
        if (best >= goalMs * factor)
            ok = false;
    };
    check("BM_RootListCheckedAdds", g_bestAddsMs, 20);
    check("BM_SpaceDocumentRoundTrip", g_bestRoundTripMs, 100);
    check("BM_OpenItemStructure5000", g_bestOpen5000Ms, 1000);
    if (g_bestOpenBigRootMs != std::numeric_limits<double>::max())
        std::printf("BM_OpenBigStructureRoot: best %.2f ms (reported)\n", g_bestOpenBigRootMs);
    return ok ? 0 : 1;
}

#include "bench_workspace.moc"
