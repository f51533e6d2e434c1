// The current cell, selection ranges, the list-box selection order and the
// cancellable change events.
#include "GridTestSupport.h"

using namespace zyl;
using gridtest::errorOf;
using gridtest::fill;

namespace {
// Reads the selected rows by index and leaves them unsorted, so a comparison with the result
// checks the order of selection as well as which rows are in it.
QList<int> selected(const FlexGridModel& g) {
    QList<int> out;
    for (int i = 0; i < g.SelectedRows(); ++i) out << g.SelectedRow(i);
    return out;
}
}  // namespace

TEST(FlexGridSelection, RangesCountFromRowTowardsRowSel) {
    FlexGridModel g;
    fill(g, 10, 3);
    g.setSelectionMode(flex::selByRow);
    // Row is 5 and RowSel is 3, so the range runs upwards and index 0 is row 5, the current row,
    // not the topmost one.
    g.Select(5, 1, 3, 2);
    EXPECT_EQ(selected(g), QList<int>({5, 4, 3}));
    EXPECT_TRUE(g.IsSelected(4));
    EXPECT_FALSE(g.IsSelected(6));
    // Select with two arguments: one cell.
    g.Select(2, 0);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 0);
    EXPECT_EQ(g.SelectedRows(), 1);
    // The main pane's "nothing found": rows 0 to 1 (the header included) count as two.
    g.Select(0, 1, 1, 2);
    EXPECT_EQ(g.SelectedRows(), 2);
    // Row -1 means no current cell: RowSel goes to -1 with it and the two-row range is dropped.
    g.setRow(-1);
    EXPECT_EQ(g.SelectedRows(), 0);
    EXPECT_EQ(g.RowSel(), -1);
}

TEST(FlexGridSelection, ListBoxKeepsTheOrderOfSelection) {
    FlexGridModel g;
    fill(g, 10, 2);
    g.setSelectionMode(flex::selListBox);
    g.Select(7, 0);
    g.toggleRowSelection(2, 0);
    g.toggleRowSelection(5, 0);
    EXPECT_EQ(selected(g), QList<int>({7, 2, 5}));
    // The toggled row becomes the current row even when the toggle deselects it, so Row() is 2
    // below while the selection holds only 7 and 5.
    g.toggleRowSelection(2, 0);  // a second Ctrl+click takes it out
    EXPECT_EQ(selected(g), QList<int>({7, 5}));
    EXPECT_EQ(g.Row(), 2);
    g.setIsSelected(1, true);
    EXPECT_EQ(selected(g), QList<int>({7, 5, 1}));
    EXPECT_EQ(g.Row(), 2);  // setting IsSelected moves neither the current row nor the anchor
    // Shift+click: the range from the last clicked row.
    g.extendSelection(4, 0);
    // The range replaces the rows picked one by one: 7, 5 and 1 are gone, and row 2, the anchor,
    // is selected again although the toggle had taken it out.
    EXPECT_EQ(selected(g), QList<int>({2, 3, 4}));
}

TEST(FlexGridSelection, ListBoxSelectionFollowsItsRowsThroughSortAndRemoval) {
    FlexGridModel g;
    fill(g, 6, 1);
    g.setSelectionMode(flex::selListBox);
    g.Select(2, 0);
    g.toggleRowSelection(4, 0);
    // The five data rows are reversed, so "2,0" moves from row 2 to row 4 and "4,0" from row 4 to
    // row 2. The selection must follow the texts and keep its order, giving rows 4 and 2.
    g.setSort(flex::sortStringDescending);  // one row current: all data rows are sorted
    EXPECT_EQ(gridtest::column(g, 0), QStringList({"5,0", "4,0", "3,0", "2,0", "1,0"}));
    ASSERT_EQ(g.SelectedRows(), 2);
    EXPECT_EQ(g.TextMatrix(g.SelectedRow(0), 0), "2,0");
    EXPECT_EQ(g.TextMatrix(g.SelectedRow(1), 0), "4,0");
    g.RemoveItem(g.SelectedRow(0));
    ASSERT_EQ(g.SelectedRows(), 1);
    EXPECT_EQ(g.TextMatrix(g.SelectedRow(0), 0), "4,0");
}

TEST(FlexGridSelection, ChangesRaiseTheirEventsInOrder) {
    FlexGridModel g;
    fill(g, 5, 3);
    QStringList log;
    QObject::connect(&g, &FlexGridModel::BeforeRowColChange, [&](int r0, int c0, int r1, int c1, bool*) {
        log << QStringLiteral("BeforeRowColChange %1,%2>%3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
    });
    QObject::connect(&g, &FlexGridModel::BeforeSelChange, [&](int, int, int r1, int c1, bool*) {
        log << QStringLiteral("BeforeSelChange %1,%2").arg(r1).arg(c1);
    });
    QObject::connect(&g, &FlexGridModel::LeaveCell, [&] { log << "LeaveCell"; });
    // Logs the row read from the grid, not an argument, which proves that the new current cell is
    // already in place when EnterCell is raised.
    QObject::connect(&g, &FlexGridModel::EnterCell, [&] { log << "EnterCell " + QString::number(g.Row()); });
    QObject::connect(&g, &FlexGridModel::AfterRowColChange, [&](int, int, int r1, int c1) {
        log << QStringLiteral("AfterRowColChange %1,%2").arg(r1).arg(c1);
    });
    QObject::connect(&g, &FlexGridModel::AfterSelChange, [&](int, int, int r1, int) {
        log << QStringLiteral("AfterSelChange %1").arg(r1);
    });
    // Gives the next move a known start, 1,0; the events of this first call are cleared from the
    // log.
    g.Select(1, 0);
    log.clear();
    g.Select(3, 2);
    EXPECT_EQ(log, QStringList({"BeforeRowColChange 1,0>3,2", "BeforeSelChange 3,2", "LeaveCell", "EnterCell 3",
                                "AfterRowColChange 3,2", "AfterSelChange 3"}));
    log.clear();
    // Row stays 3 and ColSel stays 2, so no cell is left or entered and only the selection pair is
    // raised.
    g.setRowSel(4);  // only the selection changes
    EXPECT_EQ(log, QStringList({"BeforeSelChange 4,2", "AfterSelChange 4"}));
    log.clear();
    g.setRowSel(4);
    EXPECT_TRUE(log.isEmpty());
}

TEST(FlexGridSelection, CancelledChangesLeaveTheCurrentCell) {
    FlexGridModel g;
    fill(g, 5, 3);
    g.Select(1, 0);
    // The handlers capture these flags by reference, so each step below chooses which of the two
    // events cancels.
    bool cancelRowCol = true, cancelSel = false;
    int after = 0;
    QObject::connect(&g, &FlexGridModel::BeforeRowColChange, [&](int, int, int, int, bool* c) { *c = cancelRowCol; });
    QObject::connect(&g, &FlexGridModel::BeforeSelChange, [&](int, int, int, int, bool* c) { *c = cancelSel; });
    QObject::connect(&g, &FlexGridModel::AfterRowColChange, [&](int, int, int, int) { ++after; });
    g.setRow(3);
    EXPECT_EQ(g.Row(), 1);
    cancelRowCol = false;
    // The row change is now allowed but the selection change is refused. That alone stops the
    // whole move: Row stays 1 and AfterRowColChange is not raised.
    cancelSel = true;
    g.Select(2, 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(after, 0);
    cancelSel = false;
    g.Select(2, 2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(after, 1);
}

TEST(FlexGridSelection, RowSelWithoutACurrentRowRaises) {
    FlexGridModel g;
    fill(g, 5, 3);
    g.setRow(-1);
    // RowSel is the far end of a range that starts at Row; with Row at -1 there is no start, so
    // even the existing row 2 is refused.
    EXPECT_EQ(errorOf([&] { g.setRowSel(2); }), flex::ErrInvalidRowCol);
    EXPECT_EQ(errorOf([&] { g.setIsSelected(2, true); }), flex::ErrInvalidPropertyValue);  // not a list box
}

TEST(FlexGridSelection, ShrinkingTheGridKeepsTheCurrentCellInside) {
    FlexGridModel g;
    fill(g, 10, 5);
    g.Select(8, 4);
    // Three rows leave indexes 0 to 2, so current row 8 is pulled back to 2; two columns likewise
    // pull column 4 back to 1.
    g.setRows(3);
    g.setCols(2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    // With no rows left there is no index to pull back to, so the current row becomes -1 and the
    // selection is empty.
    g.setRows(0);
    EXPECT_EQ(g.Row(), -1);
    EXPECT_EQ(g.SelectedRows(), 0);
}
