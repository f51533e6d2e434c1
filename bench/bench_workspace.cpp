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
//                              built into the tree again); the rest is the control's;
//                              best_cpu_ms, the main thread's processor time of the best opening
//   BM_OpenBigStructureRoot    the same for the root of the 100,000-item structure with levels 2;
//                              then one more opening through a recording loopback server that
//                              passes every request on to the server, and the recorded requests
//                              sent alone, in order, on one kept connection as the client sends
//                              them (the best of three rounds): what the opening's requests cost
//                              the server (requests_ms, the number in requests)
//   BM_Count100000             the main pane's Count over a tree of 100,000 rows (every
//                              level in the grid), for a key near the end
//   BM_SaveLayout40Cols        a user's column resize on a tree of 40 columns: the layout
//                              written into the space document at once
//   BM_ToolStatesOnSelection   one selection change in an item structure with the shipped tool
//                              bar ("mnuWsItem.xml") and authorization rules ("pdmauth.xml"):
//                              the current row moves, and the tool states of the selection are
//                              applied (ToggleSpaceState(3))
//   BM_PopupMenuStates         the states of the main pane's popup menu ("ID_PopUpMain") for
//                              the selection
//   BM_AddSourceToCollection1000  1,000 objects of the clipboard (500 listed) added to a
//                              collection of 5,000 roots, without the refresh
//   BM_RemoveFromCollection1000   1,000 selected rows of 5,000 removed from the roots, without
//                              the refresh
//   BM_UnlinkObjects500        the multi-row unlink in the main program: a work-in-progress
//                              assembly of the data set (BomSeed's open parents) with 500 lines
//                              opened, all lines selected, the unlink confirmed: from the
//                              question to the refreshed tree (reported, no goal)
//   BM_BuildUnlink500          the request of the multi-row unlink of 500 lines of one parent:
//                              500 "DeleteLinkWithoutConnection" documents (each line's
//                              fragment through the request builder) in one escaped
//                              "MultiMethodsRequest"
// Goals: the unlink request under 50 ms, the checked adds under 20 ms, the round trip under 100 ms,
// the 5,000-object structure under 1 s, the count under 20 ms, the layout save under 5 ms, the
// tool states under 16 ms (one frame), the popup menu's states under 5 ms, the collection's adds
// and removals under 50 ms each. The small structure's opening and what its requests cost the
// server alone are reported (its goal is against a window of the same make: bench_startup).
// After the run the program fails (exit 1) when a benchmark reported an error or the best
// iteration of one lies at or above its goal times the factor ZYL_BENCH_FACTOR (1 unless set,
// for a slower machine).
// Run: build/bin/bench_workspace (see docs/PERFORMANCE.md)

#include "cKeysValues.h"
#include "ObjectDefinitionsStandIn.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "zylrequest.h"

#include "Automation.h"
#include "Dispatch.h"
#include "xml/XmlText.h"

#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "clsAddinManager.h"
#include "clsWorkspaceMgr.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "modOleDragDrop.h"
#include "zylcbars.h"
#include "zylconn2.h"

#include "BomSeed.h"
#include "BenchWorkspaceManager.h"
#include "FakeConnection.h"
#include "LibraryHost.h"
#include "LoopbackHttpServer.h"
#include "HttpClient.h"
#include "PasswordHash.h"
#include "PdmTestServer.h"

#include "Automation.h"
#include "Dialogs.h"
#include "clsCbarsWrapper.h"

#include "ICommandBars.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylres.h"

#include "IRes.h"
#include "ObjectAs.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <time.h>

namespace {

constexpr int kRoots = 5000;

// What the space document asks of its workspace when it reads roots back: the Host's object
// definitions and their key names of an object type (the benchmark has no server session).
class BenchKeysHost : public QObject, public zyltest::ObjectDefinitionsStandIn {
    Q_OBJECT
    Q_INTERFACES(IObjectDefinitions)
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* Host READ objOBJ_def)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(QString DBConnoonection READ DBConnoonection)
public:
    QString ProjectID() const { return QStringLiteral("P100"); }
    QString DBConnoonection() const { return QStringLiteral("local"); }
    QObject* objOBJ_def() { return this; }
    Q_INVOKABLE QVariant getObjectKeys(const QString&) override {
        return zyl::vbArray(zyl::VbArray::fromList({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
    }
};
double g_bestAddsMs = std::numeric_limits<double>::max();
double g_bestRoundTripMs = std::numeric_limits<double>::max();
double g_bestUnlinkMs = std::numeric_limits<double>::max();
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
        try {
            back.getKeysValues(readKeys, &read, different);
        } catch (const zyl::VbError& e) {
            static QByteArray why;  // the benchmark library keeps the text's address
            why = e.description().toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        g_bestRoundTripMs = std::min(g_bestRoundTripMs, timer.nsecsElapsed() / 1e6);
        if (read.Count() != kRoots)
            state.SkipWithError("not every root came back");
    }
}
BENCHMARK(BM_SpaceDocumentRoundTrip)->Unit(benchmark::kMillisecond);

void BM_BuildUnlink500(benchmark::State& state) {
    registerZylRequestComponent();
    const std::shared_ptr<QObject> builder = zyl::CreateObject(QStringLiteral("zylrequest.IclsRequest"));
    const QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});
    const QVariant parent = benchArray({QStringLiteral("P-9000"), QStringLiteral("A")});
    QVector<QVariant> children;
    for (int i = 0; i < 500; ++i) children.append(benchArray({QStringLiteral("P-9%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("A")}));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString body;
        for (int i = 0; i < children.size(); ++i) {
            const QList<QPair<QString, QString>> attrs{{QStringLiteral("CHILD_LINKS.FIND_NO"), QString::number((i + 1) * 10)},
                                                       {QStringLiteral("CHILD_LINKS.QUANTITY"), QStringLiteral("1.5")},
                                                       {QStringLiteral("CHILD_LINKS.AS_REQUIRED"), QStringLiteral("No")},
                                                       {QStringLiteral("CHILD_LINKS.DISPOSITION"), QString()}};
            zyl::CallByName(builder.get(), QStringLiteral("setparams"), {QStringLiteral("<PARAMS></PARAMS>")});
            zyl::CallByName(builder.get(), QStringLiteral("setobjects"),
                            {zylsp::ctlWorkspace::unlinkObjectsXml(QStringLiteral("ITEM"), keys, parent, children.at(i), attrs)});
            body += zyl::vbText(zyl::CallByName(builder.get(), QStringLiteral("buildrequest"), {QStringLiteral("DeleteLinkWithoutConnection")}));
        }
        zyl::CallByName(builder.get(), QStringLiteral("setparams"),
                        {QStringLiteral("<PARAMS><RequestBody>") + zyl::xmlEncode(body) + QStringLiteral("</RequestBody></PARAMS>")});
        const QString request =
            zyl::vbText(zyl::CallByName(builder.get(), QStringLiteral("buildrequest"), {QStringLiteral("MultiMethodsRequest")}));
        g_bestUnlinkMs = std::min(g_bestUnlinkMs, timer.nsecsElapsed() / 1e6);
        if (request.count(QStringLiteral("DeleteLinkWithoutConnection")) != 500)
            state.SkipWithError("the request does not carry 500 methods");
    }
}
BENCHMARK(BM_BuildUnlink500)->Unit(benchmark::kMillisecond);

// ---- Opening workspaces in the main program -------------------------------------------------

double g_bestOpen5000Ms = std::numeric_limits<double>::max();
double g_bestUnlinkObjectsMs = std::numeric_limits<double>::max();
// One work-in-progress assembly of the data set per timed unlink (each loses its lines).
constexpr int kUnlinkIterations = 3;
double g_bestOpenBigRootMs = std::numeric_limits<double>::max();
// The main thread's processor time of the best opening of each (what the client itself spends;
// the wall time adds the server's answers and, on a shared machine, the waits for a core).
double g_bestOpen5000CpuMs = std::numeric_limits<double>::max();
double g_bestOpenBigRootCpuMs = std::numeric_limits<double>::max();
// What the small structure's opening asked of the server: its requests, as recorded, sent alone.
struct OpeningRequests {
    int recorded = 0;       // requests the recording loopback server passed on
    // the requests that reached the server meanwhile: its count of protocol requests and the
    // recorded others (-1: not asked)
    qint64 counted = -1;
    double bestMs = std::numeric_limits<double>::max();  // the best round of sending them alone
    QString error;
};
OpeningRequests g_bigRootRequests;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The server with the generated data set, the shared host's per-user tree logged in as
// "bench" against it, and the main program's workspace manager in a shown main window.
struct OpenFixture {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    zyl::ScriptedDialogs dialogs;  // a box shown by an opening makes the benchmark fail
    benchsupport::WorkspaceManagerWindow window;
    QString session;
    QString error;

    bool start() {
        const QByteArray seed =
            pdmtest::BomSeed::generate(pdm::hashPassword(QStringLiteral("bench-pw"), 1000).toUtf8(), 5000, kUnlinkIterations);
        pdmtest::TestServer::Options options;
        options.seed = pdmtest::TestServer::writeSeed(dir.filePath(QStringLiteral("bench-seed.xml")), seed);
        if (options.seed.isEmpty()) return fail(QStringLiteral("the seed file"));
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
        window.start(QStringLiteral("bench"), QStringLiteral("P1"), QSize(1000, 700));
        return true;
    }
    void stop() {
        window.stop();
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

QString openInfo(const QString& key, int levels, const QString& mode = QStringLiteral("Released")) {
    return benchsupport::structureInfo(key, levels, mode);
}

void openSettle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

frmSpace* openWindow(OpenFixture& f) { return f.window.openWindow(); }

void openCloseAll(OpenFixture& f) {
    f.window.closeAll();
    openSettle();
}

// One more opening of `info` with the client sending through a loopback server that records each
// request and passes it on to the server; then the recorded requests are sent to the server
// alone, in the order recorded, on one kept connection (as the client's HTTP client sends
// them), three rounds, the best kept. The requests of an opening read (a tree, a template, the
// attributes of the first row), so sending them again changes nothing on the server.
OpeningRequests measureOpeningRequests(OpenFixture& f, const QString& info) {
    OpeningRequests out;
    zyltest::LoopbackHttpServer recorder;
    recorder.setKeepAlive(true);
    pdmtest::TestServer* server = &f.server;
    recorder.setHandler([server](const zyltest::LoopbackHttpServer::Request& request) {
        const pdmtest::HttpReply answer = request.method == "GET" ? server->get(request.path)
                                                                  : server->post(request.path, request.body);
        zyltest::LoopbackHttpServer::Reply reply = zyltest::LoopbackHttpServer::Reply::xml(answer.body);
        reply.status = answer.status ? answer.status : 502;
        if (!answer.header("Content-Type").isEmpty())
            reply.contentType = answer.header("Content-Type");
        return reply;
    });
    openCloseAll(f);
    const qint64 countedBefore = server->requestCount();
    f.host.setCommDefaults(recorder.host(), recorder.port());
    f.dialogs.clear();
    f.window.manager->AddWorkspace(info);
    openSettle();
    f.host.restoreCommDefaults();
    const QList<zyltest::LoopbackHttpServer::Request> requests = recorder.requests();
    const qint64 countedAfter = server->requestCount();
    out.recorded = int(requests.size());
    // The server counts its protocol requests (POSTs to the servlet), not the test-control ones.
    if (countedBefore >= 0 && countedAfter >= 0) {
        const auto protocol = [](const zyltest::LoopbackHttpServer::Request& r) {
            return r.method == "POST" && r.path == pdmtest::TestServer::servletPath().toLatin1();
        };
        out.counted = countedAfter - countedBefore + (out.recorded - std::count_if(requests.begin(), requests.end(), protocol));
    }
    openCloseAll(f);
    if (!f.dialogs.records().isEmpty()) {
        out.error = QStringLiteral("the recorded opening showed \"%1\"").arg(f.dialogs.records().at(0).text);
        return out;
    }
    if (requests.isEmpty()) {
        out.error = QStringLiteral("no request of the opening was recorded");
        return out;
    }
    for (int round = 0; round < 3; ++round) {
        zyl::HttpClient client;
        QElapsedTimer timer;
        timer.start();
        for (const zyltest::LoopbackHttpServer::Request& request : requests) {
            zyl::HttpTarget target;
            target.host = server->host();
            target.port = server->port();
            target.path = QString::fromLatin1(request.path);
            try {
                client.send(request.method, target, request.body, request.header("Content-Type"), 30000);
            } catch (const std::exception& e) {
                out.error = QStringLiteral("a recorded request failed alone: ") + QString::fromLocal8Bit(e.what());
                return out;
            }
        }
        out.bestMs = std::min(out.bestMs, timer.nsecsElapsed() / 1e6);
    }
    return out;
}

// Opens the structure of `key` with `levels` per iteration; the window is closed between
// iterations (untimed). After the timed iterations, the server's and the grid's shares of one
// opening are measured alone, and with `requests` what all the opening's requests cost the
// server (measureOpeningRequests).
void openStructure(benchmark::State& state, const QString& key, int levels, int expectedRows, double* best, double* bestCpu,
                   OpeningRequests* requests = nullptr) {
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
        const double cpuAtStart = threadCpuMs();
        f->window.manager->AddWorkspace(info);
        openSettle();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpuAtStart;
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
        if (bestCpu)
            *bestCpu = std::min(*bestCpu, cpuMs);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["rows"] = rows;
    if (bestCpu)
        state.counters["best_cpu_ms"] = *bestCpu;
    if (!ws)
        return;

    // The server's share: the tree request of the opening (the same fragments, as the
    // workspace builds them) sent alone.
    const QVariant fields = ws->getFieldsForRequest(QStringLiteral("MAIN"));
    const QByteArray treeRequest = benchsupport::structureTreeRequest(*ws, f->session, QStringLiteral("P1"), key, levels,
                                                                      QStringLiteral("Released"), false);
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
    if (requests) {
        *requests = measureOpeningRequests(*f, info);
        state.counters["requests"] = requests->recorded;
        if (requests->bestMs != std::numeric_limits<double>::max())
            state.counters["requests_ms"] = requests->bestMs;
    }
}

void BM_OpenItemStructure5000(benchmark::State& state) {
    openStructure(state, pdmtest::BomSeed::flatRootKey(), 0, 5000, &g_bestOpen5000Ms, &g_bestOpen5000CpuMs);
}
BENCHMARK(BM_OpenItemStructure5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(5));

// The multi-row unlink in the main program: a work-in-progress assembly of the data set with
// its 500 lines opened (untimed), every line selected, and the unlink confirmed: from the
// question to the refreshed tree (one "MultiMethodsRequest" of 500 "DeleteLinkWithoutConnection",
// then the structure loaded again). Each iteration takes the next assembly.
void BM_UnlinkObjects500(benchmark::State& state) {
    OpenFixture* f = openFixture();
    if (!f) {
        state.SkipWithError("the server or the host did not start");
        return;
    }
    static QByteArray why;  // the benchmark library keeps the text's address
    int iteration = 0;
    for (auto _ : state) {
        ++iteration;
        openCloseAll(*f);
        f->dialogs.clear();
        f->window.manager->AddWorkspace(openInfo(pdmtest::BomSeed::openParentKey(iteration), 0, QStringLiteral("Work-in-progress")));
        openSettle();
        frmSpace* window = openWindow(*f);
        auto* ws = window ? qobject_cast<zylsp::ctlWorkspace*>(window->control()) : nullptr;
        if (!ws || !f->dialogs.records().isEmpty()) {
            why = f->dialogs.records().isEmpty() ? QByteArray("no workspace window") : f->dialogs.records().at(0).text.toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        const int lines = g->Rows() - g->FixedRows() - 1;
        if (lines != pdmtest::BomSeed::kOpenParentLines) {
            why = QStringLiteral("%1 lines instead of %2").arg(lines).arg(pdmtest::BomSeed::kOpenParentLines).toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        g->setSelectionMode(zyl::flex::selListBox);
        g->setRow(g->FixedRows() + 1);
        for (int r = g->FixedRows() + 1; r < g->Rows(); ++r) g->setIsSelected(r, true);
        f->dialogs.planButton(zyl::vb::Yes);

        QElapsedTimer timer;
        timer.start();
        ws->UnlinkChildParent();
        openSettle();
        const double ms = timer.nsecsElapsed() / 1e6;

        const int left = ws->mainPane()->TreeExplorer()->model()->Rows() - g->FixedRows();
        if (left != 1 || f->dialogs.records().size() != 1) {
            why = f->dialogs.records().size() > 1 ? f->dialogs.records().at(1).text.toUtf8()
                                                  : QStringLiteral("%1 rows left instead of the root").arg(left).toUtf8();
            state.SkipWithError(why.constData());
            return;
        }
        g_bestUnlinkObjectsMs = std::min(g_bestUnlinkObjectsMs, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["lines"] = pdmtest::BomSeed::kOpenParentLines;
    openCloseAll(*f);
}
BENCHMARK(BM_UnlinkObjects500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchsupport::iterations(kUnlinkIterations));

void BM_OpenBigStructureRoot(benchmark::State& state) {
    openStructure(state, pdmtest::BomSeed::itemKey(0), 2, 11, &g_bestOpenBigRootMs, &g_bestOpenBigRootCpuMs, &g_bigRootRequests);
}
BENCHMARK(BM_OpenBigStructureRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsupport::iterations(5));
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
// ---- Collections ------------------------------------------------------------------------

double g_bestAddSourcesMs = std::numeric_limits<double>::max();
double g_bestRemoveMs = std::numeric_limits<double>::max();

// What a collection asks of its Host here: the key names of its type and the resource texts.
class BenchCollectionHost : public QObject, public zyltest::ObjectDefinitionsStandIn {
    Q_OBJECT
    Q_INTERFACES(IObjectDefinitions)
    Q_PROPERTY(QObject* objOBJ_def READ self)
    Q_PROPERTY(QObject* objSharedRes READ self)
public:
    QObject* self() { return this; }
    Q_INVOKABLE QVariant getObjectKeys(const QString&) override {
        return zyl::vbArray(zyl::VbArray::fromList({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}));
    }
    Q_INVOKABLE QString strResString(const QString& key) { return key; }
};

// An item collection of 5,000 roots ("P-0" to "P-4999", revision A) shown as 5,000 rows.
struct CollectionFixture {
    BenchCollectionHost host;
    zylsp::ctlWorkspace ws;
    QVariant keys = benchArray({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")});

    CollectionFixture() {
        ws.setHost(&host);
        ws.setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ws.configuration()->loadXMLString(
            QStringLiteral("<SPACE><SPACE_TYPE>COLLECTION</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS>"
                           "<COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/></MAIN></COMPONENTS></SPACE>"),
            QStringLiteral("bench.zylitmc"));
        ws.setSpaceObject(QStringLiteral("ITEM"));
    }
    // The roots and their rows, every `selectEvery`-th row selected (0: none). Emptying the
    // space empties its tree too, so the rows are laid down after it.
    void fillRoots(int selectEvery = 0) {
        ws.EmpytStructureSpace();
        zylsp::cKeysValues* roots = ws.keysValuesList();
        for (int i = 0; i < kRoots; ++i) roots->Add(keys, benchArray({QStringLiteral("P-%1").arg(i), QStringLiteral("A")}));
        zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        g->setCols(2);
        g->setFixedRows(1);
        g->setRows(kRoots + 1);
        g->setColKey(0, QStringLiteral("ITEM.ITEM_KEY"));
        g->setColKey(1, QStringLiteral("ITEM.REVISION"));
        for (int r = 1; r <= kRoots; ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("P-%1").arg(r - 1));
            g->setTextMatrix(r, 1, QStringLiteral("A"));
        }
        if (selectEvery > 0) {
            g->setSelectionMode(3);
            g->setRow(1);
            for (int r = 1; r <= kRoots; r += selectEvery) g->setIsSelected(r, true);
        }
    }
};

// 1,000 objects on the clipboard ("P-4500" to "P-5499": half of them listed already) added to
// the collection as AddSourceToCollection adds them (the payload read, each checked through
// the root list's index), without the refresh that follows.
void BM_AddSourceToCollection1000(benchmark::State& state) {
    modOleDragDrop::RegisterDragFormats();
    CollectionFixture f;
    QString objects;
    for (int i = kRoots - 500; i < kRoots + 500; ++i)
        objects += QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS>"
                                  "<ITEM.ITEM_KEY Value = \"P-%1\" /><ITEM.REVISION Value = \"A\" /></KEYS><FIELDS></FIELDS>"
                                  "</ZYL_PDM_OBJECT>")
                       .arg(i);
    if (!clsClipboard().BuildClipboardXml(objects, QStringLiteral("ZYL_ITEM_RELEASED"))) {
        state.SkipWithError("the clipboard could not be filled");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.fillRoots();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        bool present = false;
        const bool added = f.ws.addSourcesToRoots(present);
        g_bestAddSourcesMs = std::min(g_bestAddSourcesMs, timer.nsecsElapsed() / 1e6);
        if (!present || !added || f.ws.keysValuesList()->Count() != kRoots + 500)
            state.SkipWithError("not the 500 new objects were added");
    }
}
BENCHMARK(BM_AddSourceToCollection1000)->Unit(benchmark::kMillisecond);

// 1,000 selected rows of the 5,000 (every fifth) removed from the roots as RemoveFromCollection
// removes them (the selection read from the tree, each found through the root list's index),
// without the refresh that follows.
void BM_RemoveFromCollection1000(benchmark::State& state) {
    CollectionFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.fillRoots(5);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const QVariant selected = f.ws.collSelectedObjects();
        f.ws.removeFromRoots(selected);
        g_bestRemoveMs = std::min(g_bestRemoveMs, timer.nsecsElapsed() / 1e6);
        if (f.ws.keysValuesList()->Count() != kRoots - 1000)
            state.SkipWithError("not the 1,000 selected roots were removed");
    }
}
BENCHMARK(BM_RemoveFromCollection1000)->Unit(benchmark::kMillisecond);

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
    Q_PROPERTY(bool PCFIntegration READ PCFIntegration)
public:
    std::shared_ptr<QObject> auth;
    // The resource component with the shipped texts: the tool states read captions through its
    // interface.
    std::shared_ptr<QObject> resources;
    QObject* Auth() const { return auth.get(); }
    QObject* objSharedRes() const { return resources.get(); }
    QString UserName() const { return QStringLiteral("ben"); }
    QString UserType() const { return QStringLiteral("DESIGNER"); }
    QString ProjectID() const { return QStringLiteral("P100"); }
    bool TPProject() const { return false; }
    bool PCFIntegration() const { return false; }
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
        registerZylResComponent();
        const QString config = QStringLiteral(ZYL_BENCH_CONFIG_DIR);
        host.resources = zyl::CreateObject(QStringLiteral("zylres.IRes"));
        zyl::objectAs<IRes>(host.resources.get())->LoadResFile(config + QStringLiteral("/download/zylres.xml"));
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
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the main pane is a widget
    QApplication app(argc, argv);
    // The members of the panes that other parts of the library add are looked up by name; their
    // absence is logged, which is not what is measured here.
    if (!qEnvironmentVariableIsSet("ZYL_BENCH_LOG")) QLoggingCategory::setFilterRules(QStringLiteral("zyl.sp.warning=false"));
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    if (g_open) {
        g_open->stop();
        g_open.reset();
    }
    benchsupport::Goals goals;
    goals.time("BM_RootListCheckedAdds", g_bestAddsMs, 20);
    goals.time("BM_SpaceDocumentRoundTrip", g_bestRoundTripMs, 100);
    goals.time("BM_BuildUnlink500", g_bestUnlinkMs, 50);
    goals.time("BM_OpenItemStructure5000", g_bestOpen5000Ms, 1000);
    if (g_bestUnlinkObjectsMs != std::numeric_limits<double>::max())
        std::printf("BM_UnlinkObjects500: best %.2f ms (reported)\n", g_bestUnlinkObjectsMs);
    if (benchsupport::ran("BM_OpenBigStructureRoot")) {
        // What the opening's requests cost the server alone, reported beside the opening: the
        // goal of twice that lay below what any window costs (an empty main window with the same
        // tool bars and tabs takes longer than the requests); the goal of the small structure's
        // opening is against that window, in bench_startup.
        const OpeningRequests& r = g_bigRootRequests;
        goals.check(g_bestOpenBigRootMs < std::numeric_limits<double>::max(),
                    QStringLiteral("BM_OpenBigStructureRoot: best %1 ms, the main thread's processor time %2 ms")
                        .arg(g_bestOpenBigRootMs, 0, 'f', 2)
                        .arg(g_bestOpenBigRootCpuMs, 0, 'f', 2));
        goals.check(r.error.isEmpty() && r.bestMs != std::numeric_limits<double>::max(),
                    QStringLiteral("BM_OpenBigStructureRoot: its requests sent alone (%1)")
                        .arg(r.error.isEmpty() ? QStringLiteral("%2 requests in %1 ms; the opening takes %3 times that")
                                                     .arg(r.bestMs, 0, 'f', 2)
                                                     .arg(r.recorded)
                                                     .arg(g_bestOpenBigRootMs / r.bestMs, 0, 'f', 1)
                                               : r.error));
        if (r.counted >= 0)
            goals.check(r.counted == r.recorded, QStringLiteral("BM_OpenBigStructureRoot: %1 requests reached the server, %2 were recorded")
                                                     .arg(r.counted)
                                                     .arg(r.recorded));
    }
    goals.time("BM_Count100000", g_bestCountMs, 20);
    goals.time("BM_SaveLayout40Cols", g_bestSaveLayoutMs, 5);
    goals.time("BM_ToolStatesOnSelection", g_bestToolStatesMs, 16);
    goals.time("BM_PopupMenuStates", g_bestPopupMs, 5);
    goals.time("BM_AddSourceToCollection1000", g_bestAddSourcesMs, 50);
    goals.time("BM_RemoveFromCollection1000", g_bestRemoveMs, 50);
    g_tools.reset();
    return goals.exitCode(errors);
}

#include "bench_workspace.moc"
