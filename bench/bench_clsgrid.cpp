// The grid layout's fill from a rowset reply against the grid control's own fill of the
// same texts, in one run:
//   clsGrid   FillGridFromXml of a 100,000-row reply with 10 fields (keys and names,
//             three date fields, two decimal numbers, a whole number): the reply read
//             into a recordset, every cell taken by its column's key, dates read from
//             "MM/DD/YYYY" and shown without time, numbers put into display form, the
//             table handed to the grid, every column auto-sized, the key sort applied.
//   grid      the grid control alone doing its part of the same work: LoadArray of the
//             finished texts (made once, outside the timing), the same auto-size and sort.
//   reply     the reply text read into a recordset alone (the first step of the fill).
// The difference between the first two is the cost of reading and converting the reply.
// Peak memory: with --peak, each fill runs once in a child process of its own and reports
// how far its resident memory rose above what it started with.
// Run: build/bin/bench_clsgrid [--benchmark_filter=...] | build/bin/bench_clsgrid --peak   (see docs/PERFORMANCE.md)

#include "clsGrid.h"
#include "clsXmlWrapper.h"

#include "FlexGridModel.h"
#include "Variant.h"
#include "xml/Xml.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace zyl;

namespace {

const int kRows = benchsupport::bySize(100'000, 1'000);

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define FILL_BENCHMARK(fn, count)                        \
    BENCHMARK(fn)                                             \
        ->Unit(benchmark::kMillisecond)                       \
        ->Iterations(benchsupport::iterations(count))    \
        ->Repetitions(benchsupport::repetitions(5))           \
        ->ComputeStatistics("min", minimum)                   \
        ->ReportAggregatesOnly(true)

struct Field {
    const char* key;
    int dataType;
};
const Field kFields[] = {
    {"ITEM.ITEM_KEY", flex::dtString},  {"ITEM.REVISION", flex::dtString},      {"ITEM.ITEM_NAME", flex::dtString},
    {"ITEM.STATUS", flex::dtString},    {"ITEM.CREATE_DATE", flex::dtDate},     {"ITEM.DATE_EFF_FROM", flex::dtDate},
    {"ITEM.DATE_EFF_THRU", flex::dtDate}, {"ITEM.QUANTITY", flex::dtDouble},    {"ITEM.WEIGHT", flex::dtDouble},
    {"ITEM.COUNT", flex::dtLong},
};
constexpr int kCols = int(std::size(kFields));

QString wireDate(int n) {
    return QStringLiteral("%1/%2/%3")
        .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(1990 + n % 40);
}

// The reply: rows in scrambled key order, as a query answers them.
const QString& reply() {
    static const QString text = [] {
        QString xml = QStringLiteral(
            "<DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
            "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
            "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">");
        for (int i = 0; i < kCols; ++i) {
            xml += QStringLiteral("<s:AttributeType name=\"%1\" rs:number=\"%2\"><s:datatype dt:type=\"string\"/>"
                                  "</s:AttributeType>")
                       .arg(QLatin1String(kFields[i].key))
                       .arg(i + 1);
        }
        xml += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
        xml.reserve(kRows * 300);
        for (int r = 0; r < kRows; ++r) {
            const int n = int((qint64(r) * 7919) % kRows);
            xml += QStringLiteral("<z:row ITEM.ITEM_KEY=\"P-%1\" ITEM.REVISION=\"%2\" ITEM.ITEM_NAME=\"Part number %3 of the pump line\" "
                                  "ITEM.STATUS=\"%4\" ITEM.CREATE_DATE=\"%5 10:%6:00\" ITEM.DATE_EFF_FROM=\"%7\" "
                                  "ITEM.DATE_EFF_THRU=\"%8\" ITEM.QUANTITY=\"%9.%10\" ITEM.WEIGHT=\"0.%11\" "
                                  "ITEM.COUNT=\"%12\"/>")
                       .arg(n, 6, 10, QLatin1Char('0'))
                       .arg(QChar(u'A' + n % 26))
                       .arg(n)
                       .arg(n % 3 ? QStringLiteral("RELEASED") : QStringLiteral("WORK-IN-PROGRESS"))
                       .arg(wireDate(n))
                       .arg(n % 60, 2, 10, QLatin1Char('0'))
                       .arg(wireDate(n + 7))
                       .arg(n % 5 ? QStringLiteral("FOREVER") : wireDate(n + 400))
                       .arg(n * 13 % 100000)
                       .arg(n % 1000)
                       .arg(n % 997 + 1)
                       .arg(n * 31 % 10000000);
        }
        return xml + QStringLiteral("</rs:data></xml></DeResult>");
    }();
    return text;
}

// A grid laid out for the reply: every column auto-sized by the fill (column data 1000),
// sorted by the key.
void layOut(FlexGridModel& grid) {
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setCols(kCols);
    for (int c = 0; c < kCols; ++c) {
        grid.setColKey(c, QLatin1String(kFields[c].key));
        grid.setTextMatrix(0, c, QLatin1String(kFields[c].key));
        grid.setColDataType(c, kFields[c].dataType);
        grid.setColWidth(c, 1000);
        grid.setColData(c, 1000);
    }
    grid.setColSort(0, flex::sortGenericAscending);
}

// The texts the fill shows, in the reply's order, as the table the grid is handed.
const VbArray& finishedTexts() {
    static const VbArray table = [] {
        FlexGridModel grid;
        layOut(grid);
        grid.setColSort(0, 0);
        clsGrid filler;
        if (!filler.FillGridFromXml(grid, reply())) std::abort();
        VbArray t = VbArray::make2(0, kCols - 1, 0, kRows - 1);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) t.set(c, r, grid.TextMatrix(r + 1, c));
        return t;
    }();
    return table;
}

void gridOwnFill(FlexGridModel& grid) {
    grid.LoadArray(finishedTexts());
    grid.setAutoSizeMode(flex::autoSizeColWidth);
    for (int c = 0; c < grid.Cols(); ++c) grid.AutoSize(c);
    grid.Select(0, 0);
    grid.setSort(flex::sortUseColSort);
}

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// Runs fill() into a freshly laid-out grid per iteration; counts the heap the filled grid holds.
void fillBenchmark(benchmark::State& state, const std::function<void(FlexGridModel&)>& fill) {
    (void)reply();
    (void)finishedTexts();
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<FlexGridModel>();
        layOut(*grid);
        const double before = heapInUse();
        state.ResumeTiming();
        fill(*grid);
        state.PauseTiming();
        heap = heapInUse() - before;
        if (grid->Rows() != kRows + 1) state.SkipWithError("the grid was not filled");
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["grid_heap_MB"] = heap / 1e6;
}

void BM_ClsGrid_FillGridFromXml(benchmark::State& state) {
    clsGrid filler;
    fillBenchmark(state, [&](FlexGridModel& grid) { filler.FillGridFromXml(grid, reply()); });
}
FILL_BENCHMARK(BM_ClsGrid_FillGridFromXml, 3);

void BM_Grid_LoadArrayAutoSizeSort(benchmark::State& state) { fillBenchmark(state, gridOwnFill); }
FILL_BENCHMARK(BM_Grid_LoadArrayAutoSizeSort, 3);

void BM_Reply_ToRecordset(benchmark::State& state) {
    (void)reply();
    for (auto _ : state) {
        std::unique_ptr<Recordset> records = clsXmlWrapper().getRecordset(reply());
        benchmark::DoNotOptimize(records.get());
    }
}
FILL_BENCHMARK(BM_Reply_ToRecordset, 3);

// ---- Peak memory ---------------------------------------------------------------------------

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The rise of the resident memory while fill() runs, in a child process of its own.
double peakRiseMb(const std::function<void(FlexGridModel&)>& fill) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        auto grid = std::make_unique<FlexGridModel>();
        layOut(*grid);
        malloc_trim(0);  // free heap inherited from the parent is not counted as in use
        const qint64 before = statusKb("VmRSS:");
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // resets the high-water mark
        clear.close();
        fill(*grid);
        const double rise = double(statusKb("VmHWM:") - before) / 1024.0;
        if (write(fds[1], &rise, sizeof rise) != sizeof rise) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double rise = -1;
    if (read(fds[0], &rise, sizeof rise) != sizeof rise) rise = -1;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return rise;
}

int reportPeaks() {
    (void)reply();
    (void)finishedTexts();
    clsGrid filler;
    std::printf("peak rise of resident memory, one fill of %d rows x %d columns:\n", kRows, kCols);
    std::printf("  clsGrid::FillGridFromXml           %8.1f MB\n",
                peakRiseMb([&](FlexGridModel& grid) { filler.FillGridFromXml(grid, reply()); }));
    std::printf("  grid LoadArray + AutoSize + Sort   %8.1f MB\n", peakRiseMb(gridOwnFill));
    std::printf("  (reply text itself: %.1f MB as UTF-16)\n", double(reply().size()) * 2 / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The per-user folders of the run (the fill reads the cache preference once) and a
    // locale with "," decimals and "." groups.
    QTemporaryDir appData;
    qputenv("APPDATA", QFile::encodeName(appData.path()));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--peak") == 0) return reportPeaks();
    }
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
