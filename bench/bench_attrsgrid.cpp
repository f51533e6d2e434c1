// The attribute grid of the sample's ITEM, with the shipped settings, metadata and UI
// definition:
//   ItemGridBuild          LoadObjectGrid from the metadata (rows, UI properties, groups,
//                          editability), the layout cache off
//   ItemGridFromCache      LoadObjectGrid from its layout cache file (load plus the
//                          visibility step); goal: at least five times faster than the build
//   SetGridDataFromArray200  200 attribute values (texts, dates, numbers, quantities)
//                          written into a grid of 200 rows, each through formatDisplayValues
//                          (goal: under 30 ms)
// Run: build/bin/bench_attrsgrid

#include "clsAttributesGrid.h"

#include "modEnvironment.h"

#include "FlexGridModel.h"
#include "Variant.h"
#include "xml/Xml.h"
#include "zylmetadata2.h"
#include "zylres.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A per-user tree in a temporary folder holding the shipped files the grid reads.
struct AttrsSite {
    QTemporaryDir dir;
    // The two variables are set before ResetCache and before the first GetFolderPath below, so the
    // folders asked for from here on belong to the temporary tree. File names are appended to the
    // returned paths without a separator, so GetFolderPath has to return them with a trailing one.
    AttrsSite() {
        qputenv("APPDATA", QFile::encodeName(dir.path() + "/appdata"));
        qputenv("ALLUSERSPROFILE", QFile::encodeName(dir.path() + "/allusers"));
        QDir().mkpath(dir.path() + "/appdata");
        QDir().mkpath(dir.path() + "/allusers");
        modEnvironment::ResetCache();
        // The macro is joined to the path at compile time, so it must expand to a string literal.
        const QString data = QStringLiteral(ZYL_SOURCE_DIR "/data/KvoPLM/config/");
        for (const char* key : {"SETTINGS_DIR", "DOWNLOAD_DIR", "CACHE_DIR"})
            QDir().mkpath(modEnvironment::GetFolderPath(QLatin1String(key)));
        const QString settings = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR"));
        const QString download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        for (const char* file : {"zylAttrsControl.xml", "zylpref.xml"})
            QFile::copy(data + "settings/" + QLatin1String(file), settings + QLatin1String(file));
        for (const char* file : {"ui_def.xml", "objdef.xml", "zylres.xml", "convert_def.xml", "udtypes.xml",
                                 "prefs.xml", "classification.xml", "dependencies.xml"})
            QFile::copy(data + "download/" + QLatin1String(file), download + QLatin1String(file));
    }
    // Must run before the load that is meant to see the setting. The text is matched byte for
    // byte, so an element written with other spacing stays as it is.
    void setCache(bool on) {
        const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        // Closed before the second open because QFile refuses to open a file that is already open.
        file.close();
        // Switching off first makes the result independent of the previous run: with on set, a 1
        // becomes 0 and then 1 again, and a 0 goes straight to 1.
        text.replace("<USE_CACHE>1</USE_CACHE>", "<USE_CACHE>0</USE_CACHE>");
        if (on) text.replace("<USE_CACHE>0</USE_CACHE>", "<USE_CACHE>1</USE_CACHE>");
        // Grouping is switched on in both modes, so the build and the cached load work with the
        // same preference.
        text.replace("<CHK_GROUPGING VALUE=\"0\"/>", "<CHK_GROUPGING VALUE=\"1\"/>");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The QFile destructor flushes and closes on return, so the next load reads the complete
        // text.
        file.write(text);
    }
};

// The first call lays down the tree and later calls return the same one, so the cache preference
// left by one benchmark is still there for the next.
AttrsSite& attrsSite() {
    static AttrsSite s;
    return s;
}

zyl::XmlDocument settingsDocument() {
    zyl::XmlDocument document;
    document.load(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylAttrsControl.xml"));
    return document;
}

// The cache mode is set before any load. With it off, each timed pass builds from the metadata;
// with it on, the timed passes can use the file left by the untimed load. Settings are parsed
// once, outside the timing, and one grid is reloaded throughout.
void buildBenchmark(benchmark::State& state, bool cache) {
    attrsSite().setCache(cache);
    clsAttributesGrid engine;
    const zyl::XmlDocument settings = settingsDocument();
    zyl::FlexGridModel grid;
    // The first build writes the cache file (when on); it is not timed.
    engine.LoadObjectGrid(grid, settings, QStringLiteral("ITEM"), 2, QStringLiteral("UI_ENABLED_UPDATE"), true);
    for (auto _ : state)
        engine.LoadObjectGrid(grid, settings, QStringLiteral("ITEM"), 2, QStringLiteral("UI_ENABLED_UPDATE"), true);
    // Row 0 is the header, so 17 rows mean 16 below it, and the counter leaves the header out.
    if (grid.Rows() < 17) state.SkipWithError("the grid was not built");
    state.counters["rows"] = grid.Rows() - 1;
}

void BM_ItemGridBuild(benchmark::State& state) { buildBenchmark(state, false); }
void BM_ItemGridFromCache(benchmark::State& state) { buildBenchmark(state, true); }

constexpr int kAttributes = 200;

void BM_SetGridDataFromArray200(benchmark::State& state) {
    (void)attrsSite();
    // "double" stands twice on purpose: index 4 is the variant with a base unit, so i = 4 gives
    // ITEM.ATTR_004 in KG while i = 2 has no unit.
    static const char* const types[] = {"string", "date", "double", "long", "double"};
    QStringList fields{"ATTR_NAME", "LABEL", "VALUE", "DISPLAY_VALUE", "ATTR_TYPE", "BASE_UOM", "EDITABLE"};
    QList<QStringList> records;
    zyl::VbArray values = zyl::VbArray::make2(0, kAttributes - 1, 0, 1);
    for (int i = 0; i < kAttributes; ++i) {
        const QString name = QStringLiteral("ITEM.ATTR_%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString type = QLatin1String(types[i % 5]);
        // The order follows the field list above. VALUE and DISPLAY_VALUE start empty, so the
        // check after the loop can only pass if the call filled them.
        records.append({name, name, QString(), QString(), type, i % 5 == 4 ? QStringLiteral("KG") : QString(),
                        QStringLiteral("True")});
        values.set(i, 0, name);
        values.set(i, 1, type == QLatin1String("date") ? QStringLiteral("12/31/2024")
                         : type == QLatin1String("string") ? QStringLiteral("Seal kit")
                                                           : QStringLiteral("1234.5"));
    }
    zyl::FlexGridModel grid;
    grid.setDataSource(fields, records);
    clsAttributesGrid engine;
    const QVariant array = zyl::vbArray(values);
    // The same array is written each time, so passes after the first overwrite equal values.
    for (auto _ : state) engine.SetGridDataFromArray(grid, array);
    // The last row holds i = 199; 199 % 5 is 4, a double with a unit, so its value is "1234.5".
    // Column 2 is VALUE.
    if (grid.TextMatrix(kAttributes, 2) != QLatin1String("1234.5")) state.SkipWithError("the values were not set");
}

// Each of the two grid loads sets its own cache mode, so a filter can run either one alone.
BENCHMARK(BM_ItemGridBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemGridFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetGridDataFromArray200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    (void)attrsSite();
    registerZylMetadata2Component();
    registerZylResComponent();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
