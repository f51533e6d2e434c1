// The providers-list page: DialogReady of a page with 1,000 rows (1,000 requests built through
// the host-services component and the request builder, the steps text written), and one add
// under the duplicate rule to a grid of 2,000 rows. The page's own code (its static library)
// with the components it creates, reading the shipped files copied from the source tree.

#include "ctlproviderlist.h"

#include "modEnvironment.h"
#include "zylgenlinks.h"
#include "zylgrid.h"
#include "zylhostservices.h"
#include "zylmetadata2.h"
#include "zylrequest.h"
#include "zylres.h"

#include "Collection.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "LibraryHost.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <QApplication>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A per-user tree in a temporary folder holding the shipped files the page reads.
struct ProviderListSite {
    QTemporaryDir dir;
    ProviderListSite() {
        // Both variables are set before the first GetFolderPath call, so the folders the page
        // reads resolve inside the temporary tree and not in the profile of whoever runs the
        // benchmark.
        qputenv("APPDATA", QFile::encodeName(dir.path() + "/appdata"));
        qputenv("ALLUSERSPROFILE", QFile::encodeName(dir.path() + "/allusers"));
        QDir().mkpath(dir.path() + "/appdata");
        QDir().mkpath(dir.path() + "/allusers");
        // Folder paths may have been asked for earlier in the process, so the cache is reset after
        // the variables change and before the loop below asks for them again.
        modEnvironment::ResetCache();
        const QString data = QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/");
        // QFile::copy creates no folders, so the targets have to exist before the copies below.
        for (const char* key : {"SETTINGS_DIR", "DOWNLOAD_DIR", "CACHE_DIR"})
            QDir().mkpath(modEnvironment::GetFolderPath(QLatin1String(key)));
        const QString settings = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR"));
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        // Folder and file name are joined without a separator: the paths from GetFolderPath have
        // to end in a slash.
        QFile::copy(data + "settings/zylProvider.xml", settings + "zylProvider.xml");
        for (const char* file : {"ui_def.xml", "objdef.xml", "zylres.xml", "prefs.xml"})
            QFile::copy(data + "download/" + QLatin1String(file), download + QLatin1String(file));
    }
};

// Built on the first call and kept until the process ends, so all pages share one tree. In main
// the host starts before that first call, and therefore before APPDATA and ALLUSERSPROFILE are
// switched.
ProviderListSite& site() {
    static ProviderListSite s;
    return s;
}

// A page in the update mode with `rows` suppliers loaded from its buffer.
std::unique_ptr<zylproviderlist::ctlproviderlist> pageWithRows(int rows, zyl::Collection& buffer) {
    (void)site();
    // The order of these names fixes the columns: the texts in each data row below must follow it
    // one for one.
    const QStringList names{"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.MANUF_CAT_NO",
                            "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ITEM_SUPPLIERS.PRIORITY", "ITEM_SUPPLIERS.DATE_EFF_FROM",
                            "ITEM_SUPPLIERS.DATE_EFF_THRU", "ITEM_SUPPLIERS.COMMENTS"};
    // Row 0 carries the field names and rows 1 to `rows` the suppliers, so 1,000 suppliers make an
    // array of 1,001 by 8.
    zyl::VbArray values = zyl::VbArray::make2(0, rows, 0, int(names.size()) - 1);
    for (int c = 0; c < names.size(); ++c) values.set(0, c, names[c]);
    for (int r = 1; r <= rows; ++r) {
        // Supplier and vendor number differ from row to row (row 7 gives S-7 and V-7), the
        // manufacturer part stays the same. The comment text holds < and &, which have to be
        // escaped wherever it is written into XML.
        const QStringList row{QStringLiteral("S-%1").arg(r), "M-01", "EM-2200", QStringLiteral("V-%1").arg(r), "1",
                              "01/01/2024", "FOREVER", "Lead time <4 weeks & stock"};
        for (int c = 0; c < names.size(); ++c) values.set(r, c, row[c]);
    }
    // Same layout as the supplier array: names in row 0, their values in row 1.
    zyl::VbArray link = zyl::VbArray::make2(0, 1, 0, 2);
    const QStringList linkNames{"ITEM.ITEM_KEY", "ITEM_SUPPLIERS.MANUF_ID", "ITEM_SUPPLIERS.MANUF_CAT_NO"};
    const QStringList linkValues{"P-1110", "M-01", "EM-2200"};
    for (int k = 0; k < 3; ++k) {
        link.set(0, k, linkNames[k]);
        link.set(1, k, linkValues[k]);
    }
    // The caller owns the buffer and declares it before the page, so it outlives the page.
    // Assigning an empty collection drops entries of an earlier use before the three keys are
    // added.
    buffer = zyl::Collection();
    buffer.Add(zyl::vbArray(link), QStringLiteral("ARR_CHILD_LINK_DATA"));
    buffer.Add(QStringLiteral("UPDATE"), QStringLiteral("PRM_MODE"));
    buffer.Add(zyl::vbArray(values), QStringLiteral("ARR_SUPPIER_VALUE"));
    auto page = std::make_unique<zylproviderlist::ctlproviderlist>();
    page->PageInit(buffer);
    return page;
}

void BM_DialogReady1000(benchmark::State& state) {
    zyl::Collection buffer;
    auto page = pageWithRows(1000, buffer);
    // The page is loaded once, outside the timing; each iteration runs DialogReady on that same
    // page.
    for (auto _ : state) {
        if (!page->DialogReady()) state.SkipWithError("DialogReady answered False");
    }
    // DialogReady leaves its steps text in the caller's buffer. Its length is read after the loop,
    // so it describes the last run.
    state.counters["steps_chars"] = double(zyl::vbText(buffer.item(QStringLiteral("STEPS_DATA"))).size());
}

void BM_AddTo2000(benchmark::State& state) {
    zyl::Collection buffer;
    auto page = pageWithRows(2000, buffer);
    QWidget* entry = page->entryControl();
    // Finds an entry field by its object name, which is the attribute's name. A field that is not
    // there is passed over silently.
    auto type = [entry](const char* name, const QString& text) {
        if (auto* field = entry->findChild<QLineEdit*>(QLatin1String(name))) field->setText(text);
    };
    zyl::FlexGridModel* g = page->fg()->model();
    for (auto _ : state) {
        // Filling the fields stays outside the timing. S-03 is not among the loaded keys S-1 to
        // S-2000, since S-3 is a different text, so the row can be added under the duplicate rule.
        state.PauseTiming();
        // A supplier the server holds: Add takes its key as the server spells it.
        type("SUPPLIER.SUPPLIER_ID", QStringLiteral("S-03"));
        type("ITEM_SUPPLIERS.VENDOR_CAT_NO", QStringLiteral("V-NEW"));
        type("ITEM_SUPPLIERS.PRIORITY", QStringLiteral("1"));
        state.ResumeTiming();
        page->cmdAdd_Click();
        state.PauseTiming();
        // The header and 2,000 suppliers make 2,001 rows, so a successful add gives 2,002 and the
        // new row has index 2001. It is removed again untimed, so that the next iteration meets
        // the same 2,000 suppliers and no S-03.
        if (g->Rows() != 2002) state.SkipWithError("the row was not added");
        g->setRow(2001);
        page->cmdRemove_Click();
        state.ResumeTiming();
    }
}

// Needs at least one value, because the iterator is dereferenced unchecked. The smallest
// repetition is the one least disturbed by other load on the machine.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
// The final semicolon is left to the place of use. The "min" row comes in addition to the
// library's own mean, median and deviation over the repetitions.
#define PROVIDERLIST_BENCHMARK(fn)                                                                            \
    BENCHMARK(fn)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                          \
        ->Iterations(benchsupport::iterations(5))                                                \
        ->Repetitions(benchsupport::repetitions(5))                                              \
        ->ComputeStatistics("min", minimum)
PROVIDERLIST_BENCHMARK(BM_DialogReady1000);
PROVIDERLIST_BENCHMARK(BM_AddTo2000);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept, so the page can also be run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The page creates its components at run time, so they are registered before the host starts
    // and before any benchmark builds a page.
    registerZylResComponent();
    registerZylRequestComponent();
    registerZylMetadata2Component();
    registerZylGridComponent();
    registerZylHostServicesComponent();
    registerZylGenLinksComponent();
    // Add looks the supplier's key up on the server: the sample server on loopback, logged in.
    zyltest::LibraryHost host;
    // One host serves all benchmarks and is stopped only after the last one, since each add needs
    // the server.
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
