// The grid control against Qt's own item classes, in one run:
//   fill   100,000 rows x 10 columns of text, two ways:
//          - Prepared: the texts exist already (as a parsed reply hands them over);
//            the grid stores them. Time and memory are the container's own.
//          - Fresh: every cell's text is made during the fill (a new string per
//            cell); time and memory include the texts.
//   sort   the 100,000 rows by one column
//   expand a node with 10,000 children in a 100,000-row tree
//   scroll to a random row of 100,000 and 1,000,000 and paint the window
//   clear  1,000,000 rows down to the header row (all at once, and row by row), with
//          the memory before and after
//   tree   100,000 and 1,000,000 rows filled as the workspace fills a structure (13 columns,
//          a picture in every row), with the memory per row
// Memory: the heap and the grids' column storage in mappings of their own.
// Run: build/bin/bench_grid [--benchmark_filter=...]   (see docs/PERFORMANCE.md)

#include "FlexGrid.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>

#include <malloc.h>

#include <algorithm>

#include <memory>
#include <stdexcept>

using namespace zyl;

namespace {

const int kRows = benchsupport::bySize(100'000, 1'000);
// The large grids: a million rows (ten thousand in a smoke run).
const int kLargeRows = benchsupport::bySize(1'000'000, 10'000);
// The children of the node that expands (10,000; a tenth of the rows in a smoke run).
const int kChildren = benchsupport::bySize(10'000, 100);

// Every benchmark runs 3 repetitions and reports their minimum (the run least disturbed by
// other load on the machine) beside mean and median; the fills and sorts of 1,000,000 cells run
// 3 iterations each, so that the whole program stays within a minute (5 of 5 took 2.5 minutes
// on a shared machine, most of it in the Qt classes' fills and teardowns).
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define GRID_BENCHMARK(fn, unit, count)                \
    BENCHMARK(fn)                                           \
        ->Unit(unit)                                        \
        ->Iterations(benchsupport::iterations(count))  \
        ->Repetitions(benchsupport::repetitions(3))         \
        ->ComputeStatistics("min", minimum)                 \
        ->ReportAggregatesOnly(true)

constexpr int kCols = 10;

// Bytes of heap in use (glibc), plus the grids' column storage in mappings of their own, which
// the heap's figures do not count.
double memoryInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) + double(FlexGridModel::mappedColumnBytes());
}

// The text of a cell: distinct per cell, as long as typical item data.
QString cellText(int row, int col) {
    switch (col) {
    case 0: return QStringLiteral("ITEM-%1").arg(row, 6, 10, QLatin1Char('0'));
    case 3: return QString::number((row * 7919) % 100'003);  // the sort column: scrambled
    default: return QStringLiteral("r%1 c%2 text").arg(row).arg(col);
    }
}

// The texts of all cells, made once (row-major, rows 1..kRows).
const std::vector<QString>& preparedTexts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(size_t(kRows) * kCols);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) t.push_back(cellText(r, c));
        return t;
    }();
    return texts;
}

template <bool Fresh>
QString textOf(int row, int col) {
    if constexpr (Fresh) return cellText(row, col);
    else return preparedTexts()[size_t(row - 1) * kCols + size_t(col)];
}

template <bool Fresh = false>
void fillFlexGrid(FlexGridModel& g) {
    g.setCols(kCols);
    g.setFixedCols(0);
    g.setRows(kRows + 1);
    g.setFixedRows(1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 0; c < kCols; ++c) g.setTextMatrix(r, c, textOf<Fresh>(r, c));
}

template <bool Fresh = false>
void fillTableWidget(QTableWidget& t) {
    t.setColumnCount(kCols);
    t.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) t.setItem(r, c, new QTableWidgetItem(textOf<Fresh>(r + 1, c)));
}

template <bool Fresh = false>
void fillItemModel(QStandardItemModel& m) {
    m.setColumnCount(kCols);
    m.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) m.setItem(r, c, new QStandardItem(textOf<Fresh>(r + 1, c)));
}

// ---- Fill ----------------------------------------------------------------------------

// Runs fill() into a new T per iteration; counts the memory the filled T holds.
template <typename T, typename Fill>
void fillBenchmark(benchmark::State& state, Fill fill) {
    (void)preparedTexts();
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = memoryInUse();  // mallinfo2 walks the heap: not timed
        state.ResumeTiming();
        auto object = std::make_unique<T>();
        fill(*object);
        state.PauseTiming();
        heap = memoryInUse() - before;
        object.reset();
        state.ResumeTiming();
    }
    state.counters["memory_MB"] = heap / 1e6;
}

// The share of the fresh fills that is making the texts (the same for every container).
void BM_Texts_Fresh(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<QString> texts;
        texts.reserve(size_t(kRows) * kCols);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) texts.push_back(cellText(r, c));
        benchmark::DoNotOptimize(texts.data());
    }
}
GRID_BENCHMARK(BM_Texts_Fresh, benchmark::kMillisecond, 3);

void BM_Fill_Prepared_FlexGridModel(benchmark::State& s) { fillBenchmark<FlexGridModel>(s, fillFlexGrid<false>); }
void BM_Fill_Prepared_QTableWidget(benchmark::State& s) { fillBenchmark<QTableWidget>(s, fillTableWidget<false>); }
void BM_Fill_Prepared_QStandardItemModel(benchmark::State& s) { fillBenchmark<QStandardItemModel>(s, fillItemModel<false>); }
void BM_Fill_Fresh_FlexGridModel(benchmark::State& s) { fillBenchmark<FlexGridModel>(s, fillFlexGrid<true>); }
void BM_Fill_Fresh_QTableWidget(benchmark::State& s) { fillBenchmark<QTableWidget>(s, fillTableWidget<true>); }
void BM_Fill_Fresh_QStandardItemModel(benchmark::State& s) { fillBenchmark<QStandardItemModel>(s, fillItemModel<true>); }
GRID_BENCHMARK(BM_Fill_Prepared_FlexGridModel, benchmark::kMillisecond, 3);
GRID_BENCHMARK(BM_Fill_Prepared_QTableWidget, benchmark::kMillisecond, 3);
GRID_BENCHMARK(BM_Fill_Prepared_QStandardItemModel, benchmark::kMillisecond, 3);
GRID_BENCHMARK(BM_Fill_Fresh_FlexGridModel, benchmark::kMillisecond, 3);
GRID_BENCHMARK(BM_Fill_Fresh_QTableWidget, benchmark::kMillisecond, 3);
GRID_BENCHMARK(BM_Fill_Fresh_QStandardItemModel, benchmark::kMillisecond, 3);

// ---- Sort ----------------------------------------------------------------------------

void BM_Sort_FlexGridModel(benchmark::State& state) {
    FlexGridModel g;
    fillFlexGrid(g);
    int order = flex::sortStringAscending;
    for (auto _ : state) {
        g.Select(1, 3);
        g.setSort(order);
        order = order == flex::sortStringAscending ? flex::sortStringDescending : flex::sortStringAscending;
    }
}
GRID_BENCHMARK(BM_Sort_FlexGridModel, benchmark::kMillisecond, 3);

void BM_Sort_QTableWidget(benchmark::State& state) {
    QTableWidget t;
    fillTableWidget(t);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        t.sortItems(3, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
GRID_BENCHMARK(BM_Sort_QTableWidget, benchmark::kMillisecond, 3);

// The sorted comparison model is left to the end of the process (about 220 MB): letting go of a
// QStandardItemModel whose rows were sorted, or of its rows, looks up each item's row anew from
// a position that no longer holds it (a walk through the rows per item), which took longer than
// 15 minutes for these 100,000 rows, and the program never finished. The pointer is kept in a
// global so that the leak check of a sanitizer build sees the model as held, not lost (reporting
// its 100,000 items one by one took that build past its time-out).
QStandardItemModel* volatile g_sortedModelKeptToTheEnd = nullptr;  // volatile: the store stays

void BM_Sort_QStandardItemModel(benchmark::State& state) {
    auto* sorted = new QStandardItemModel;
    g_sortedModelKeptToTheEnd = sorted;
    QStandardItemModel& m = *sorted;
    fillItemModel(m);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        m.sort(3, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
GRID_BENCHMARK(BM_Sort_QStandardItemModel, benchmark::kMillisecond, 3);

// ---- Expand a node with 10,000 children ------------------------------------------------

void BM_Expand_FlexGridModel(benchmark::State& state) {
    FlexGridModel g;
    fillFlexGrid(g);
    // Row 1 is a node whose 10,000 children follow it; the other rows are top nodes.
    for (int r = 1; r <= kRows; ++r) {
        g.setIsSubtotal(r, true);
        g.setRowOutlineLevel(r, r >= 2 && r <= 1 + kChildren ? 1 : 0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        g.setIsCollapsed(1, flex::outlineCollapsed);
        (void)g.visibleRowCount();
        state.ResumeTiming();
        g.setIsCollapsed(1, flex::outlineExpanded);
        benchmark::DoNotOptimize(g.visibleRowCount());
    }
}
GRID_BENCHMARK(BM_Expand_FlexGridModel, benchmark::kMicrosecond, 20);

void BM_Expand_QTreeView_QStandardItemModel(benchmark::State& state) {
    QStandardItemModel m;
    m.setColumnCount(kCols);
    auto* node = new QStandardItem(cellText(1, 0));
    QList<QStandardItem*> nodeRow{node};
    for (int c = 1; c < kCols; ++c) nodeRow << new QStandardItem(cellText(1, c));
    m.appendRow(nodeRow);
    for (int r = 2; r <= kRows; ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < kCols; ++c) row << new QStandardItem(cellText(r, c));
        if (r <= 1 + kChildren) node->appendRow(row);
        else m.appendRow(row);
    }
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&m);
    view.resize(800, 600);
    const QModelIndex nodeIndex = m.index(0, 0);
    const QModelIndex lastChild = m.index(kChildren - 1, 0, nodeIndex);
    for (auto _ : state) {
        state.PauseTiming();
        view.collapse(nodeIndex);
        view.scrollTo(m.index(0, 0));
        state.ResumeTiming();
        view.expand(nodeIndex);
        view.scrollTo(lastChild);  // lays the expanded rows out
    }
}
GRID_BENCHMARK(BM_Expand_QTreeView_QStandardItemModel, benchmark::kMicrosecond, 20);

// ---- Scroll to any row and paint -------------------------------------------------------

void BM_ScrollPaint_FlexGrid(benchmark::State& state) {
    const int rows = int(state.range(0));
    FlexGrid grid;
    grid.resize(1000, 700);
    grid.setCols(kCols);
    grid.setFixedCols(0);
    grid.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < kCols; ++c) grid.setTextMatrix(r, c, cellText(r, c));
    grid.show();
    QCoreApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(42);
    for (auto _ : state) {
        const int row = 1 + int(random.bounded(rows));
        grid.ShowCell(row, 0);
        QCoreApplication::processEvents();
        grid.viewport()->render(&image);
    }
}
GRID_BENCHMARK(BM_ScrollPaint_FlexGrid, benchmark::kMillisecond, 50)->Arg(kRows)->Arg(kLargeRows);

void BM_ScrollPaint_QTableWidget(benchmark::State& state) {
    QTableWidget t;
    t.resize(1000, 700);
    fillTableWidget(t);
    t.show();
    QCoreApplication::processEvents();
    QImage image(t.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(42);
    for (auto _ : state) {
        const int row = int(random.bounded(kRows));
        t.scrollToItem(t.item(row, 0));
        QCoreApplication::processEvents();
        t.viewport()->render(&image);
    }
}
GRID_BENCHMARK(BM_ScrollPaint_QTableWidget, benchmark::kMillisecond, 50);

// ---- Clear a large grid down to its header row --------------------------------------

// 1,000,000 data rows x 10 columns, every cell holding text (one shared text per column,
// so the memory counted is the grid's own storage), cleared to the header row by setting
// Rows to 1, as a caller empties a list. Counters: the memory of an empty grid of 10 columns,
// of the filled grid, and of the cleared one (its storage should be the empty grid's).
void BM_ClearToHeader_FlexGridModel(benchmark::State& state) {
    const int rows = int(state.range(0));
    double empty = 0, filled = 0, cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = memoryInUse();
        auto g = std::make_unique<FlexGridModel>();
        g->setCols(kCols);
        g->setRows(1);
        empty = memoryInUse() - before;
        g->setRows(rows + 1);
        for (int c = 0; c < kCols; ++c) {
            const QString text = cellText(c, c);
            for (int r = 1; r <= rows; ++r) g->setTextMatrix(r, c, text);
        }
        filled = memoryInUse() - before;
        state.ResumeTiming();
        g->setRows(1);
        state.PauseTiming();
        cleared = memoryInUse() - before;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["empty_MB"] = empty / 1e6;
    state.counters["filled_MB"] = filled / 1e6;
    state.counters["cleared_MB"] = cleared / 1e6;
}
// Two repetitions: each fills 10,000,000 cells before its one timed step.
GRID_BENCHMARK(BM_ClearToHeader_FlexGridModel, benchmark::kMillisecond, 1)
    ->Arg(kLargeRows)
    ->Repetitions(benchsupport::repetitions(2));

// The same grid emptied row by row from its end (RemoveItem), as a caller removes the
// rows it deleted one at a time: linear, and the storage goes as the rows go.
void BM_RemoveRowByRow_FlexGridModel(benchmark::State& state) {
    const int rows = int(state.range(0));
    double cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = memoryInUse();
        auto g = std::make_unique<FlexGridModel>();
        g->setCols(kCols);
        g->setRows(rows + 1);
        for (int c = 0; c < kCols; ++c) {
            const QString text = cellText(c, c);
            for (int r = 1; r <= rows; ++r) g->setTextMatrix(r, c, text);
        }
        state.ResumeTiming();
        for (int r = rows; r >= 1; --r) g->RemoveItem(r);
        state.PauseTiming();
        cleared = memoryInUse() - before;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["cleared_MB"] = cleared / 1e6;
}
GRID_BENCHMARK(BM_RemoveRowByRow_FlexGridModel, benchmark::kMillisecond, 1)
    ->Arg(kLargeRows)
    ->Repetitions(benchsupport::repetitions(2));

// ---- A tree filled as the workspace fills it ------------------------------------------

// `rows` rows inserted below the header at once, then each made a node at its level and given
// its texts (13 columns: a key and a name of its own, the other values repeated and shared, as
// the structure's fill shares them) and the workspace's picture in its first column; then
// read as the painter reads it (every row's format in the first column). Counter: the memory
// the filled grid holds per row. The texts are made before the timing.
void BM_TreeFill_FlexGridModel(benchmark::State& state) {
    const int rows = int(state.range(0));
    constexpr int kTreeCols = 13;
    std::vector<QString> keys(static_cast<size_t>(rows)), names(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        keys[size_t(r)] = QStringLiteral("A-%1").arg(r, 7, 10, QLatin1Char('0'));
        names[size_t(r)] = QStringLiteral("Hexagon bolt M%1x%2 no. %3").arg(4 + r % 20).arg(10 + r % 90).arg(r);
    }
    QStringList repeated;
    for (int i = 0; i < 64; ++i) repeated << QStringLiteral("value %1").arg(i);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkBlue);
    const QVariant picture = icon;
    double heapPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = memoryInUse();
        auto g = std::make_unique<FlexGridModel>();
        g->setCols(kTreeCols);
        g->setFixedCols(0);
        g->setRows(1);
        g->setFixedRows(1);
        state.ResumeTiming();
        g->insertEmptyRows(1, rows);
        for (int r = 0; r < rows; ++r) {
            const int row = r + 1;
            g->setIsSubtotal(row, true);
            g->setRowOutlineLevel(row, r == 0 ? 0 : 1 + r % 5);
            g->setTextMatrix(row, 0, keys[size_t(r)]);
            g->setTextMatrix(row, 1, names[size_t(r)]);
            for (int c = 2; c < kTreeCols; ++c) g->setTextMatrix(row, c, repeated[(r / 7 + c) % 64]);
            g->setCell(flex::cpPicture, row, 0, picture);
        }
        int pictured = 0;
        for (int row = 1; row <= rows; ++row) {
            const FlexGridModel::CellFormat* f = g->cellFormat(row, 0);
            pictured += f && f->picture.isValid();
        }
        state.PauseTiming();
        if (pictured != rows) throw std::runtime_error("a row without its picture");
        heapPerRow = (memoryInUse() - before) / rows;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["memory_B_per_row"] = heapPerRow;
}
GRID_BENCHMARK(BM_TreeFill_FlexGridModel, benchmark::kMillisecond, 1)->Arg(kRows)->Arg(kLargeRows);

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the heap for every contender alike, so that repeated
    // fills measure the containers and not the kernel handing out fresh pages
    // (large blocks would otherwise be mapped anew on every iteration).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
