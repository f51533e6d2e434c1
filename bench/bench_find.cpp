// The grid finder's search (clsFind::MarkFoundRows, marking included) on a grid of 100,000
// rows by 10 columns of which 1,000 rows match, against a plain loop over the same cells in
// the same run:
//   BM_FindContains   "Contains" "7a3" (letter case ignored): the colours reset, every visible
//                     cell tested until the row's first match, 1,000 rows marked and counted
//   BM_FindWildCard   "WildCard" "*7?3*": the same, each cell upper-cased and matched by the
//                     compiled pattern
//   BM_PlainIndexOf   the cells' texts searched with QString::indexOf(..., Qt::CaseInsensitive),
//                     stopping at a row's first match, nothing marked: the floor for "Contains"
// Goals (the fastest search of each): "Contains" within twice the plain loop and under 150 ms,
// "WildCard" under 300 ms; the program fails (exit 1) when one is missed.
// Run: build/bin/bench_find (see docs/PERFORMANCE.md)

#include "clsFind.h"

#include "zylres.h"

#include "FlexGridConstants.h"
#include "FlexGridModel.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace {

const int kRows = benchsupport::bySize(100'000, 1'000);
constexpr int kCols = 10;
constexpr int kEvery = 100;  // every 100th row matches: 1,000 rows (10 in a smoke run)

// Letters only, from a number: no digit, so no text but the planted ones holds "7?3".
QString letters(int n, int length) {
    QString out(length, QLatin1Char('A'));
    for (int i = 0; i < length; ++i) {
        out[i] = QChar(u'a' + n % 26);
        n = n / 26 + i * 7 + 3;
    }
    return out;
}

zyl::FlexGridModel& grid() {
    static const std::unique_ptr<zyl::FlexGridModel> model = [] {
        auto g = std::make_unique<zyl::FlexGridModel>();
        g->setCols(kCols);
        g->setRows(kRows + 1);
        g->setFixedRows(1);
        g->setFixedCols(0);
        for (int c = 0; c < kCols; ++c) g->setTextMatrix(0, c, QStringLiteral("COLUMN.%1").arg(c));
        for (int r = 1; r <= kRows; ++r) {
            g->setTextMatrix(r, 0, QStringLiteral("P-") + letters(r, 8));
            g->setTextMatrix(r, 1, QChar(u'A' + r % 26));
            g->setTextMatrix(r, 2, QStringLiteral("Part ") + letters(r * 3, 6) + QStringLiteral(" of the pump line"));
            for (int c = 3; c < kCols; ++c) g->setTextMatrix(r, c, letters(r + c * 1000, 4 + c));
            if (r % kEvery == 0) g->setTextMatrix(r, 7, QStringLiteral("K-7A3-") + letters(r, 3));
        }
        return g;
    }();
    return *model;
}

int markedRows() {
    int marked = 0;
    for (int r = 1; r <= kRows; ++r)
        if (grid().Cell(zyl::flex::cpBackColor, r, 0).toLongLong() != 0) ++marked;
    return marked;
}

void findBenchmark(benchmark::State& state, const char* name, const QString& text, const QString& condition) {
    zylfind::clsFind finder;
    finder.setGrid(&grid());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        finder.MarkFoundRows(text, condition, false);
        benchsupport::keepBest(name, double(timer.nsecsElapsed()) / 1e6);
    }
    if (finder.Count() != kRows / kEvery || markedRows() != kRows / kEvery)
        state.SkipWithError("the search did not mark every planted row");
    state.counters["rows_marked"] = finder.Count();
}

void BM_FindContains(benchmark::State& state) {
    findBenchmark(state, "BM_FindContains", QStringLiteral("7a3"), QStringLiteral("Contains"));
}
void BM_FindWildCard(benchmark::State& state) {
    findBenchmark(state, "BM_FindWildCard", QStringLiteral("*7?3*"), QStringLiteral("WildCard"));
}

void BM_PlainIndexOf(benchmark::State& state) {
    zyl::FlexGridModel& g = grid();
    const QString text = QStringLiteral("7a3");
    int found = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        found = 0;
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                if (g.TextMatrix(r, c).indexOf(text, 0, Qt::CaseInsensitive) >= 0) {
                    ++found;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
        benchsupport::keepBest("BM_PlainIndexOf", double(timer.nsecsElapsed()) / 1e6);
    }
    if (found != kRows / kEvery) state.SkipWithError("the loop did not find every planted row");
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define FIND_BENCHMARK(fn)                                                                                   \
    BENCHMARK(fn)                                                                                            \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(benchsupport::iterations(5))                                                            \
        ->Repetitions(benchsupport::repetitions(5))                                                          \
        ->ComputeStatistics("min", minimum)
FIND_BENCHMARK(BM_PlainIndexOf);
FIND_BENCHMARK(BM_FindContains);
FIND_BENCHMARK(BM_FindWildCard);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerZylResComponent();  // the finder's resource wrapper (no text is read: every search finds)
    (void)grid();
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    using benchsupport::best;
    benchsupport::Goals goals;
    goals.time("BM_FindContains", 150);
    goals.time("BM_FindWildCard", 300);
    if (benchsupport::ran("BM_FindContains") && benchsupport::ran("BM_PlainIndexOf"))
        goals.ratio(QStringLiteral("\"Contains\" / the plain loop"), best("BM_FindContains") / best("BM_PlainIndexOf"), 2);
    return goals.exitCode(errors);
}
