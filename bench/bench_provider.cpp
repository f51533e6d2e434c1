// The provider tab: Refresh of the P-1110 tab against the PDM server (three round trips and
// the fills), the same for an item with 2,000 supplier links (a data set generated from the
// sample: P-1110 with 2,000 more suppliers), the command states after a click, and the
// commands on 500 selected suppliers: unlinking them and a multi-update of them. The tab
// runs in the shared host of the tests (the server process, the login, the plugins), held by
// a small container that offers Host and Comm.

#include "LibraryHost.h"
#include "PdmTestServer.h"

#include "ctlProvider.h"

#include "clsCommWrapper2.h"
#include "clsUI_DefWrapper.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchProviderContainer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
    Q_PROPERTY(QObject* Cbars READ Cbars)
public:
    QObject* Host() const { return host.get(); }
    QObject* Comm() const { return comm.get(); }
    QObject* Cbars() const { return nullptr; }
    std::shared_ptr<QObject> host;
    std::unique_ptr<clsCommWrapper2> comm;
};

// The communication wrapper of the container, noting when the command hands its carrier
// ("MultiMethodsRequest") over: the time the body took to build.
class BenchTimingComm : public clsCommWrapper2 {
    Q_OBJECT
public:
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override {
        if (clock.isValid() && strRequest.contains(QLatin1String("<Name>MultiMethodsRequest</Name>")))
            bodyNs += clock.nsecsElapsed();
        return clsCommWrapper2::SendRequest(strRequest, strResultCode, arrMessages, strServerName);
    }
    QElapsedTimer clock;
    qint64 bodyNs = 0;
};

// The sample with `count` more suppliers of P-1110.
QString generatedSeed(const QTemporaryDir& dir, int count = 2000) {
    QFile sample(pdmtest::TestServer::sampleSeed());
    sample.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(sample.readAll());
    QString more;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("SB-%1").arg(i, 4, 10, QLatin1Char('0'));
        more += QStringLiteral("<SUPPLIER SUPPLIER_ID=\"%1\" DESCRIPTION=\"Bench supplier %2\"/>\n").arg(id).arg(i);
        more += QStringLiteral("<LINK ID=\"ITEM_SUPPLIERS\" FROM=\"ITEM|P-1110\" TO=\"SUPPLIER|%1\" MANUF_ID=\"M-03\" "
                               "MANUF_CAT_NO=\"ND-400\" VENDOR_CAT_NO=\"V-%2\" PRIORITY=\"3\" COMMENTS=\"generated\"/>\n")
                    .arg(id)
                    .arg(i);
    }
    // The seed's folders are relative to the seed's own place.
    const QString seedDir = QFileInfo(pdmtest::TestServer::sampleSeed()).absolutePath() + QLatin1Char('/');
    text.replace(QStringLiteral("<FILES DIR=\""), QStringLiteral("<FILES DIR=\"") + seedDir);
    text.replace(QStringLiteral("<DOWNLOADS DIR=\""), QStringLiteral("<DOWNLOADS DIR=\"") + seedDir);
    const int end = text.lastIndexOf(QLatin1String("</"));
    text.insert(end, more);
    const QString path = dir.path() + QStringLiteral("/bench_seed.xml");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    return path;
}

struct ProviderBench {
    QTemporaryDir dir;
    pdmtest::TestServer server;
    zyltest::LibraryHost host;
    BenchProviderContainer container;
    std::unique_ptr<clsUI_DefWrapper> uiDef;
    zyl::XmlDocument document;
    zylprov::ctlProvider* tab = nullptr;
    BenchTimingComm* comm = nullptr;
    bool ok = false;
    QString error;

    explicit ProviderBench(bool generated, int suppliers = 2000) {
        pdmtest::TestServer::Options serverOptions;
        if (generated) serverOptions.seed = generatedSeed(dir, suppliers);
        if (!server.start(serverOptions)) {
            error = server.errorString();
            return;
        }
        zyltest::LibraryHost::Options options;
        options.server = server.host() + QLatin1Char(':') + QString::number(server.port());
        if (!host.start(options)) {
            error = host.errorString();
            return;
        }
        container.host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        auto timing = std::make_unique<BenchTimingComm>();
        comm = timing.get();
        container.comm = std::move(timing);
        container.resize(900, 700);
        QFile fixture(QStringLiteral(ZYL_SOURCE_DIR "/client/src/zylprov/tests/fixtures/provider_tab.xml"));
        fixture.open(QIODevice::ReadOnly);
        document.loadXML(QString::fromUtf8(fixture.readAll()));
        tab = new zylprov::ctlProvider(&container);
        tab->setGeometry(0, 0, 900, 700);
        uiDef = std::make_unique<clsUI_DefWrapper>();
        zyl::Collection params;
        params.Add(QVariant::fromValue<QObject*>(uiDef.get()), QStringLiteral("UI_DEF_OBJ"));
        tab->setParams(params);
        tab->setParentType(QStringLiteral("ITEM"));
        zyl::VbArray keys = zyl::VbArray::make1(0, 1);
        keys.set(0, QStringLiteral("ITEM.ITEM_KEY"));
        keys.set(1, QStringLiteral("ITEM.REVISION"));
        zyl::VbArray values = zyl::VbArray::make1(0, 1);
        values.set(0, QStringLiteral("P-1110"));
        values.set(1, QStringLiteral("A"));
        tab->setParentKeys(zyl::vbArray(keys));
        tab->setParentValues(zyl::vbArray(values));
        tab->Init(QVariant::fromValue(document.documentElement()));
        container.show();
        QCoreApplication::processEvents();
        ok = true;
    }
    ~ProviderBench() {
        delete tab;
        host.stop();
    }
};

void BM_ProviderRefresh(benchmark::State& state) {
    ProviderBench bench(false);
    if (!bench.ok) {
        state.SkipWithError(("the host did not start: " + bench.error).toStdString().c_str());
        return;
    }
    for (auto _ : state) bench.tab->Refresh();
    state.counters["suppliers"] = bench.tab->fgSupplier()->model()->Rows() - 1;
}
BENCHMARK(BM_ProviderRefresh)->Unit(benchmark::kMillisecond);

void BM_ProviderRefresh2000(benchmark::State& state) {
    ProviderBench bench(true);
    if (!bench.ok) {
        state.SkipWithError(("the host did not start: " + bench.error).toStdString().c_str());
        return;
    }
    for (auto _ : state) bench.tab->Refresh();
    state.counters["suppliers"] = bench.tab->fgSupplier()->model()->Rows() - 1;
}
BENCHMARK(BM_ProviderRefresh2000)->Unit(benchmark::kMillisecond);

// A click's states: a current manufacturer row with one selected, the three grids' tools.
void BM_CommandStates(benchmark::State& state) {
    ProviderBench bench(false);
    if (!bench.ok) {
        state.SkipWithError(("the host did not start: " + bench.error).toStdString().c_str());
        return;
    }
    bench.tab->Refresh();
    zyl::FlexGridModel* g = bench.tab->fgManufacturer()->model();
    g->setRow(1);
    g->setIsSelected(1, true);
    for (auto _ : state) bench.tab->updateCommandStates();
}
BENCHMARK(BM_CommandStates)->Unit(benchmark::kMicrosecond);

// Every supplier row of the loaded tab selected, the first current.
int benchSelectAllSuppliers(zylprov::ctlProvider* tab) {
    zyl::FlexGridModel* g = tab->fgSupplier()->model();
    g->setRow(1);
    for (int r = 1; r < g->Rows(); ++r) g->setIsSelected(r, true);
    return g->SelectedRows();
}

// Unlinking 500 selected suppliers: the body built, sent as one carrier, answered, and the
// grids reloaded. The data set is put back between the runs (not timed).
void BM_Unlink500(benchmark::State& state) {
    ProviderBench bench(true, 500);
    if (!bench.ok) {
        state.SkipWithError(("the host did not start: " + bench.error).toStdString().c_str());
        return;
    }
    qint64 runs = 0;
    int selected = 0;
    int left = -1;
    bench.comm->bodyNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.server.control(QStringLiteral("reseed"));
        bench.tab->Refresh();
        selected = benchSelectAllSuppliers(bench.tab);
        state.ResumeTiming();
        bench.comm->clock.start();
        bench.tab->Unlink_Supplier();
        state.PauseTiming();
        bench.comm->clock.invalidate();
        left = bench.tab->fgSupplier()->model()->Rows() - 1;
        ++runs;
        state.ResumeTiming();
    }
    state.counters["selected"] = selected;
    state.counters["left"] = left;
    state.counters["body_ms"] = runs ? double(bench.comm->bodyNs) / runs / 1e6 : 0;
}
BENCHMARK(BM_Unlink500)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(5));

// A multi-update of 500 selected suppliers: the attributes dialog (worked from a timer: one
// description typed, OK), one carrier with a piece per supplier, the answer, the reload.
// body_ms runs from OK to the carrier's send (the dialog closing and the body built).
void BM_MultiUpdate500(benchmark::State& state) {
    ProviderBench bench(true, 500);
    if (!bench.ok) {
        state.SkipWithError(("the host did not start: " + bench.error).toStdString().c_str());
        return;
    }
    QTimer user;
    BenchTimingComm* comm = bench.comm;
    QObject::connect(&user, &QTimer::timeout, [comm] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        QWidget* control = nullptr;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (QByteArray(child->metaObject()->className()).endsWith("ctlAttributes")) control = child;
        auto* grid = control ? control->findChild<zyl::FlexGrid*>(QStringLiteral("fg")) : nullptr;
        if (!grid || grid->model()->Rows() < 2) return;
        zyl::CallByName(control, QStringLiteral("SetAttributeProperty"),
                        {QStringLiteral("SUPPLIER.DESCRIPTION"), QStringLiteral("VALUE"), QStringLiteral("Bench & co")});
        zyl::FlexGridModel* g = grid->model();
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex(QStringLiteral("ATTR_NAME"))) == QLatin1String("SUPPLIER.DESCRIPTION"))
                g->setTextMatrix(r, g->ColIndex(QStringLiteral("UI_UPDATED")), QStringLiteral("1"));
        // From OK on: the dialog closing and the body built.
        comm->clock.start();
        if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"))) ok->click();
    });
    user.start(5);
    bench.tab->Refresh();
    const int selected = benchSelectAllSuppliers(bench.tab);
    qint64 runs = 0;
    bench.comm->bodyNs = 0;
    for (auto _ : state) {
        bench.tab->UpdateSupplier();
        state.PauseTiming();
        bench.comm->clock.invalidate();
        benchSelectAllSuppliers(bench.tab);
        ++runs;
        state.ResumeTiming();
    }
    state.counters["selected"] = selected;
    state.counters["body_ms"] = runs ? double(bench.comm->bodyNs) / runs / 1e6 : 0;
}
BENCHMARK(BM_MultiUpdate500)->Unit(benchmark::kMillisecond)->Iterations(benchsupport::iterations(5));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No box waits for a person during a measurement: the unlink question is answered Yes
    // (a message box takes its first button).
    zyl::ScriptedDialogs dialogs;
    dialogs.install();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}

#include "bench_provider.moc"
