// Sorting: the order codes, several key columns (stable), the selected range, the
// outline, and the explorer bar's header sort with its events.
#include "GridTestSupport.h"

using namespace zyl;
using gridtest::column;

namespace {

// Builds a two-column grid: row 0 is the fixed header and the texts follow from row 1 on. Column 1
// takes each text's input index. The caller owns the returned grid, which the tests put into a
// unique_ptr at once.
FlexGridModel* gridOf(const QStringList& texts) {
    auto* g = new FlexGridModel;
    g->setCols(2);
    g->setFixedCols(0);
    g->setRows(1);
    g->setFixedRows(1);
    int i = 0;
    for (const QString& t : texts) g->AddItem(t + "\t" + QString::number(i++));
    return g;
}

}  // namespace

TEST(FlexGridSort, OrderCodes) {
    // "10" stands before "2" and "b" before "B", so number order, text order and the keeping of
    // ties each give a different result.
    const QStringList input{"b", "10", "B", "", "2", "a"};
    struct Case {
        int order;
        QStringList expected;
    };
    // Ties keep their input order in both directions, so a descending result is not the ascending
    // one reversed: under the numeric orders "b", "B", "" and "a" all count as 0 and stay in that
    // sequence, after 10 and 2 when descending.
    const std::vector<Case> cases = {
        // Generic: numbers first, in number order, then texts without regard to case (stable).
        {flex::sortGenericAscending, {"2", "10", "", "a", "b", "B"}},
        {flex::sortGenericDescending, {"b", "B", "a", "", "10", "2"}},
        // Numeric: a text that is no number counts as 0.
        {flex::sortNumericAscending, {"b", "B", "", "a", "2", "10"}},
        {flex::sortNumericDescending, {"10", "2", "b", "B", "", "a"}},
        {flex::sortStringNoCaseAscending, {"", "10", "2", "a", "b", "B"}},
        {flex::sortStringNoCaseDescending, {"b", "B", "a", "2", "10", ""}},
        // Case-sensitive: capitals before small letters.
        {flex::sortStringAscending, {"", "10", "2", "B", "a", "b"}},
        {flex::sortStringDescending, {"b", "a", "B", "2", "10", ""}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each order: the sort is stable, so rows left over from the case before
        // would change how ties come out.
        std::unique_ptr<FlexGridModel> g(gridOf(input));
        // The selected column is the key. With a single row selected the sort covers all data
        // rows.
        g->Select(1, 0);
        g->setSort(c.order);
        EXPECT_EQ(column(*g, 0), c.expected) << "order " << c.order;
    }
}

TEST(FlexGridSort, SortTenUsesEachColumnsOwnSettingAndIsStable) {
    // The attribute grid's grouping: GROUP_ORDER then UI_ORDER, both numeric.
    FlexGridModel g;
    g.setCols(4);
    g.setFixedCols(0);
    g.setRows(1);
    g.setFixedRows(1);
    // The key pairs are x (2,1), y (1,10), z (1,2), w (2,1) and v (empty,5). The empty key counts
    // as 0 and puts v first; z comes before y because 2 < 10 as numbers, though not as texts.
    for (const char* row : {"x\t2\t1\tp", "y\t1\t10\tq", "z\t1\t2\tr", "w\t2\t1\ts", "v\t\t5\tt"}) g.AddItem(row);
    g.setColSort(1, flex::sortNumericAscending);
    g.setColSort(2, flex::sortNumericAscending);
    // Columns 1 and 2 become the keys, the left one first. The range is one row high, so it does
    // not limit the sort.
    g.Select(1, 1, 1, 2);
    g.setSort(flex::sortUseColSort);
    EXPECT_EQ(column(g, 0), QStringList({"v", "z", "y", "x", "w"}));  // x before w: equal keys keep their order
}

TEST(FlexGridSort, AColumnWithoutSortSettingIsNoKey) {
    FlexGridModel g;
    g.setCols(3);
    g.setFixedCols(0);
    g.setRows(1);
    g.setFixedRows(1);
    // Column 2 alone gives a (1), c (1), b (2), with a before c from the input. If column 1
    // counted as an ascending key too, c would come first; if column 0 did, the result would be a,
    // b, c.
    for (const char* row : {"b\t1\t2", "a\t2\t1", "c\t1\t1"}) g.AddItem(row);
    g.setColSort(0, flex::sortNone);
    g.setColSort(2, flex::sortNumericAscending);
    g.Select(0, 0, 0, 2);  // the header row: one row selected, so all data rows
    g.setSort(flex::sortUseColSort);
    EXPECT_EQ(column(g, 0), QStringList({"a", "c", "b"}));
}

TEST(FlexGridSort, OnlyTheSelectedRowsWhenSeveralAreSelected) {
    std::unique_ptr<FlexGridModel> g(gridOf({"d", "c", "b", "a"}));
    // Rows 2 and 3 hold "c" and "b" and change places; "d" above and "a" below stay, although a
    // full sort would move them.
    g->Select(2, 0, 3, 0);
    g->setSort(flex::sortStringAscending);
    EXPECT_EQ(column(*g, 0), QStringList({"d", "b", "c", "a"}));
}

TEST(FlexGridSort, AnOutlineIsSortedAmongSiblingsKeepingSubtrees) {
    FlexGridModel g;
    g.setCols(1);
    g.setFixedCols(0);
    g.setRows(1);
    g.setFixedRows(1);
    const std::vector<std::pair<const char*, int>> rows = {{"B", 0}, {"B-z", 1}, {"B-a", 1}, {"A", 0},
                                                            {"A-y", 1}, {"A-y-2", 2}, {"A-y-1", 2}, {"A-x", 1}};
    for (const auto& [t, level] : rows) {
        g.AddItem(t);
        // AddItem appends, so the new row is the last one, and its node flag and level are set
        // there before the next row arrives.
        g.setIsSubtotal(g.Rows() - 1, true);
        g.setRowOutlineLevel(g.Rows() - 1, level);
    }
    g.Select(1, 0);
    g.setSort(flex::sortStringAscending);
    EXPECT_EQ(column(g, 0), QStringList({"A", "A-x", "A-y", "A-y-1", "A-y-2", "B", "B-a", "B-z"}));
    // Row 4 is now "A-y-1" and row 3 "A-y": the outline levels travelled with their rows, so the
    // parent is still found.
    EXPECT_EQ(g.GetNodeRow(4, flex::ntParent), 3);
}

TEST(FlexGridSort, HeaderSortTogglesTheOrderAndRaisesItsEvents) {
    std::unique_ptr<FlexGridModel> g(gridOf({"b", "c", "a"}));
    QList<QPair<int, int>> after;
    QObject::connect(g.get(), &FlexGridModel::AfterSort, [&](int col, int order) { after << qMakePair(col, order); });
    g->userSort(0);
    EXPECT_EQ(column(*g, 0), QStringList({"a", "b", "c"}));
    // The same column again turns the order round; a, b, c becomes c, b, a.
    g->userSort(0);
    EXPECT_EQ(column(*g, 0), QStringList({"c", "b", "a"}));
    EXPECT_EQ(after, gridtest::Pairs({{0, flex::sortGenericAscending}, {0, flex::sortGenericDescending}}));
    EXPECT_EQ(g->explorerSortOrder(), flex::sortGenericDescending);
}

TEST(FlexGridSort, BeforeSortMayCancelOrChangeTheOrder) {
    std::unique_ptr<FlexGridModel> g(gridOf({"b", "c", "a"}));
    // The handler reads this by reference at each sort, so one connection serves both halves: -1
    // cancels, another value replaces the order.
    int replacement = -1;
    int afterCount = 0;
    QObject::connect(g.get(), &FlexGridModel::BeforeSort, [&](int, int* order) { *order = replacement; });
    QObject::connect(g.get(), &FlexGridModel::AfterSort, [&](int, int) { ++afterCount; });
    g->userSort(0);
    EXPECT_EQ(column(*g, 0), QStringList({"b", "c", "a"}));
    EXPECT_EQ(afterCount, 0);
    // An unchanged first header sort would be ascending (a, b, c), so c, b, a shows that the
    // handler's order was used.
    replacement = flex::sortStringDescending;
    g->userSort(0);
    EXPECT_EQ(column(*g, 0), QStringList({"c", "b", "a"}));
    EXPECT_EQ(afterCount, 1);
}

TEST(FlexGridColumnsByUser, MoveWithItsEventsAndThePositionTheHandlerGives) {
    FlexGridModel g;
    gridtest::fill(g, 3, 4);
    QList<QPair<int, int>> after;
    // -2 stands for "leave the position alone", since -1 already means cancel to the grid.
    int forced = -2;
    QObject::connect(&g, &FlexGridModel::BeforeMoveColumn, [&](int, int* position) {
        if (forced != -2) *position = forced;
    });
    QObject::connect(&g, &FlexGridModel::AfterMoveColumn, [&](int c, int p) { after << qMakePair(c, p); });
    g.userMoveColumn(0, 2);
    EXPECT_EQ(g.TextMatrix(1, 2), "1,0");
    forced = -1;  // cancelled
    g.userMoveColumn(2, 0);
    forced = 3;  // the column's own place: stays
    g.userMoveColumn(3, 0);
    EXPECT_EQ(g.TextMatrix(1, 2), "1,0");
    // The cancelled move and the move to the column's own place raise no AfterMoveColumn.
    EXPECT_EQ(after, gridtest::Pairs({{0, 2}}));
}

TEST(FlexGridColumnsByUser, ResizeCanBeCancelled) {
    FlexGridModel g;
    gridtest::fill(g, 3, 2);
    // Column 0 gets no data, so the handler's IsArray test fails there and its resize goes
    // through.
    g.setColData(1, vbArray(VbArray::fromStrings({"ICON", "RESIZE_LOCK", ""})));
    QList<QPair<int, int>> after;
    QObject::connect(&g, &FlexGridModel::BeforeUserResize, [&](int, int col, bool* cancel) {
        // The task list's lock: a column whose data says "RESIZE_LOCK" keeps its width.
        if (col < 0) return;
        const QVariant data = g.ColData(col);
        *cancel = IsArray(data) && toArray(data).at(1).toString() == "RESIZE_LOCK";
    });
    QObject::connect(&g, &FlexGridModel::AfterUserResize, [&](int r, int c) { after << qMakePair(r, c); });
    const int width1 = g.ColWidth(1);
    g.userResizeColumn(1, 3000);
    g.userResizeColumn(0, 3000);
    EXPECT_EQ(g.ColWidth(1), width1);
    EXPECT_EQ(g.ColWidth(0), 3000);
    // A column resize reports row -1, and the refused one on column 1 reports nothing.
    EXPECT_EQ(after, gridtest::Pairs({{-1, 0}}));
    g.userResizeRow(1, 600);
    EXPECT_EQ(g.RowHeight(1), 600);
}
