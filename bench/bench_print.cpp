// Printing, in one run:
//   BM_PrintContentsPdf    the contents report of a 10,000-row by 8-column grid (the shipped
//                          layout "printGridContents.rpx"): columns laid out, records
//                          fetched, paginated, and the pages written as a PDF file
//   BM_FlexGridPrinterPdf  the grid control's own printer writing the same grid to a PDF file
//                          (the yardstick: the report should take at most twice as long)
//   BM_CategoryWorkbook    the category attributes report of 10,000 attributes (the shipped
//                          "printCategoryAttrs.rpx") laid out and saved as a workbook
// Each reports the process's peak resident memory so far ("peak_MB"); run one benchmark per
// process (--benchmark_filter) to read its own peak.
// Goals (the fastest of the repetitions): the contents report within twice the grid printer's
// time and under 5 s, the workbook under 1 s, the process's peak memory under 300 MB; the
// program fails (exit 1) when one is missed.
// Run: build/bin/bench_print [--benchmark_filter=...]   (see docs/PERFORMANCE.md)

#include "rptCategoryAttrs.h"
#include "rptGridContents.h"

#include "FlexGridModel.h"
#include "FlexGridPrinter.h"
#include "Report.h"
#include "Variant.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPalette>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

const int kRows = benchsupport::bySize(10'000, 200);
constexpr int kCols = 8;

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define PRINT_BENCHMARK(fn)                         \
    BENCHMARK(fn)                                   \
        ->Unit(benchmark::kMillisecond)             \
        ->Iterations(1)                             \
        ->Repetitions(benchsupport::repetitions(5)) \
        ->ComputeStatistics("min", minimum)

double peakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QString reports() { return QStringLiteral(ZYL_REPORTS_DIR); }

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// 10,000 rows of 8 columns under one heading row, about as long as a structure's texts.
zyl::FlexGridModel& grid() {
    static zyl::FlexGridModel* model = [] {
        auto* g = new zyl::FlexGridModel;
        g->setCols(kCols);
        g->setRows(kRows + 1);
        g->setFixedRows(1);
        for (int c = 0; c < kCols; ++c) {
            g->setTextMatrix(0, c, QStringLiteral("Column %1").arg(c));
            g->setColWidth(c, 1100);
        }
        for (int r = 1; r <= kRows; ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("ITEM-%1").arg(r, 6, 10, QLatin1Char('0')));
            for (int c = 1; c < kCols; ++c) g->setTextMatrix(r, c, QStringLiteral("r%1 c%2").arg(r).arg(c));
        }
        return g;
    }();
    return *model;
}

void BM_PrintContentsPdf(benchmark::State& state) {
    zyl::FlexGridModel& g = grid();
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylprint::rptGridContents report;
        report.LoadLayout(reports() + QStringLiteral("printGridContents.rpx"));
        report.Controls(QStringLiteral("imgLogo")).setVisible(false);
        report.Controls(QStringLiteral("lblReportHeader")).setCaption(QStringLiteral("10,000 rows"));
        report.Controls(QStringLiteral("lblPageHeader")).setCaption(QStringLiteral("Items  Project: Pump line"));
        report.setGrid(&g);
        report.Run();
        report.exportPdf(folder().filePath(QStringLiteral("contents.pdf")));
        pages = report.pageCount();
        benchsupport::keepBest("BM_PrintContentsPdf", double(timer.nsecsElapsed()) / 1e6);
    }
    if (pages < 1) state.SkipWithError("the report has no page");
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
}
PRINT_BENCHMARK(BM_PrintContentsPdf);

void BM_FlexGridPrinterPdf(benchmark::State& state) {
    zyl::FlexGridModel& g = grid();
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder().filePath(QStringLiteral("grid.pdf")));
        pages = zyl::FlexGridPrinter::print(g, printer, QApplication::font(), QApplication::palette(), {});
        benchsupport::keepBest("BM_FlexGridPrinterPdf", double(timer.nsecsElapsed()) / 1e6);
    }
    if (pages < 1) state.SkipWithError("the printer printed no page");
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
}
PRINT_BENCHMARK(BM_FlexGridPrinterPdf);

void BM_CategoryWorkbook(benchmark::State& state) {
    zyl::VbArray attrs = zyl::VbArray::make2(0, 8, 0, kRows);
    for (int j = 0; j < 9; ++j) attrs.set(j, 0, QStringLiteral("Caption %1").arg(j));
    for (int i = 1; i <= kRows; ++i) {
        attrs.set(0, i, QStringLiteral("ATTRIBUTE_%1").arg(i));
        attrs.set(1, i, QStringLiteral("Number"));
        attrs.set(2, i, QStringLiteral("Yes"));
        attrs.set(3, i, QStringLiteral("No"));
        attrs.set(4, i, QStringLiteral("mm"));
        attrs.set(5, i, QStringLiteral("Length"));
        attrs.set(6, i, QStringLiteral("Between"));
        attrs.set(7, i, QString::number(i));
        attrs.set(8, i, QString::number(i * 10));
    }
    const QVariant array = zyl::vbArray(attrs);
    double runMs = 0, writeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        zylprint::rptCategoryAttrs report;
        report.LoadLayout(reports() + QStringLiteral("printCategoryAttrs.rpx"));
        report.Controls(QStringLiteral("imgLogo")).setVisible(false);
        report.Sections(QStringLiteral("PageFooter")).setVisible(false);
        report.setAttrsArray(array);
        report.Run();
        runMs = timer.restart();
        report.exportWorkbook(folder().filePath(QStringLiteral("attributes.xlsx")));
        writeMs = timer.elapsed();
        benchsupport::keepBest("BM_CategoryWorkbook", runMs + writeMs);
    }
    if (!QFileInfo(folder().filePath(QStringLiteral("attributes.xlsx"))).size())
        state.SkipWithError("no workbook was written");
    state.counters["run_ms"] = runMs;
    state.counters["write_ms"] = writeMs;
    state.counters["peak_MB"] = peakMegabytes();
}
PRINT_BENCHMARK(BM_CategoryWorkbook);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    benchsupport::Goals goals;
    goals.time("BM_PrintContentsPdf", 5000);
    goals.time("BM_CategoryWorkbook", 1000);
    if (benchsupport::ran("BM_PrintContentsPdf") && benchsupport::ran("BM_FlexGridPrinterPdf"))
        goals.ratio(QStringLiteral("the contents report / the grid printer"),
                    benchsupport::best("BM_PrintContentsPdf") / benchsupport::best("BM_FlexGridPrinterPdf"), 2);
    goals.check(peakMegabytes() < 300 * goals.memoryFactor(),
                QStringLiteral("the peak memory %1 MB under 300 MB").arg(peakMegabytes(), 0, 'f', 0));
    return goals.exitCode(errors);
}
