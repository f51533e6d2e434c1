// Size, cells, columns and rows of the headless grid.
#include "GridTestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QImage>
#include <QLocale>

#include <functional>

using namespace zyl;
using gridtest::column;
using gridtest::errorOf;
using gridtest::fill;

TEST(FlexGridSize, NewGridHasTheControlsDefaults) {
    FlexGridModel g;
    EXPECT_EQ(g.Rows(), 50);
    EXPECT_EQ(g.Cols(), 10);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
}

TEST(FlexGridSize, RowsAndColsGrowAndShrinkKeepingCells) {
    FlexGridModel g;
    fill(g, 5, 3);
    g.setRows(8);
    g.setCols(4);
    EXPECT_EQ(g.TextMatrix(4, 2), "4,2");
    EXPECT_EQ(g.TextMatrix(7, 3), "");
    g.setRows(3);
    g.setCols(2);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "2,1");
    // Growing again gives empty cells, not the old texts.
    g.setRows(5);
    EXPECT_EQ(g.TextMatrix(4, 1), "");
}

TEST(FlexGridSize, FixedCountsFollowTheSize) {
    FlexGridModel g;
    g.setRows(0);  // the fixed rows go with the rows
    EXPECT_EQ(g.FixedRows(), 0);
    EXPECT_EQ(g.Row(), -1);
    g.setCols(0);
    EXPECT_EQ(g.FixedCols(), 0);
    g.setFixedRows(1);  // more fixed rows than rows: the rows grow
    EXPECT_EQ(g.Rows(), 1);
}

// Every member that takes a row or a column raises 381 outside the grid, never crashes.
TEST(FlexGridBadInput, RowsAndColumnsOutsideRaise381) {
    FlexGridModel g;
    fill(g, 3, 2);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"TextMatrix row", [&] { g.TextMatrix(3, 0); }},
        {"TextMatrix negative", [&] { g.TextMatrix(-1, 0); }},
        {"TextMatrix col", [&] { g.TextMatrix(0, 2); }},
        {"set TextMatrix", [&] { g.setTextMatrix(0, -1, "x"); }},
        {"ColKey", [&] { g.ColKey(5); }},
        {"ColWidth", [&] { g.setColWidth(2, 100); }},
        {"ColHidden", [&] { g.ColHidden(-1); }},
        {"RowHidden", [&] { g.setRowHidden(9, true); }},
        {"RowData", [&] { g.RowData(3); }},
        {"RemoveItem", [&] { g.RemoveItem(3); }},
        {"AddItem index", [&] { g.AddItem("x", 5); }},
        {"Row", [&] { g.setRow(3); }},
        {"Row below -1", [&] { g.setRow(-2); }},
        {"Col", [&] { g.setCol(2); }},
        {"Select", [&] { g.Select(1, 0, 7, 1); }},
        {"Cell", [&] { g.Cell(flex::cpBackColor, 4, 0); }},
        {"set Cell block", [&] { g.setCell(flex::cpBackColor, 1, 0, 3, 1, 255); }},
        {"RowOutlineLevel", [&] { g.RowOutlineLevel(3); }},
        {"IsCollapsed", [&] { g.setIsCollapsed(3, 2); }},
        {"GetNodeRow", [&] { g.GetNodeRow(-1, flex::ntParent); }},
        {"ColPosition", [&] { g.setColPosition(0, 2); }},
        {"RowPosition", [&] { g.setRowPosition(0, 3); }},
        {"ShowCell", [&] { g.ShowCell(3, 0); }},
        {"TopRow", [&] { g.setTopRow(3); }},
        {"SelectedRow", [&] { g.SelectedRow(5); }},
        {"Rows negative", [&] { g.setRows(-1); }},
    };
    for (const auto& [name, call] : cases) EXPECT_EQ(errorOf(call), flex::ErrInvalidRowCol) << name;
    // Nothing changed on the way.
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "2,1");
}

TEST(FlexGridBadInput, TextAndCellWithoutCurrentCellRaise381) {
    FlexGridModel g;
    fill(g, 3, 2);
    g.setRow(-1);
    EXPECT_EQ(errorOf([&] { g.Text(); }), flex::ErrInvalidRowCol);
    EXPECT_EQ(errorOf([&] { g.Cell(flex::cpText); }), flex::ErrInvalidRowCol);
}

TEST(FlexGridBadInput, UnknownSettingValuesRaise380) {
    FlexGridModel g;
    fill(g, 3, 2);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Cell setting", [&] { g.Cell(99, 1, 1); }},
        {"Cell read-only display text", [&] { g.setCell(flex::cpTextDisplay, 1, 1, QString("x")); }},
        {"ColAlignment", [&] { g.setColAlignment(0, 12); }},
        {"ColSort", [&] { g.setColSort(0, 11); }},
        {"Sort custom", [&] { g.setSort(9); }},
        {"SelectionMode", [&] { g.setSelectionMode(4); }},
        {"IsCollapsed state", [&] { g.setIsCollapsed(1, 1); }},
        {"GetNodeRow kind", [&] { g.GetNodeRow(1, 8); }},
        {"MergeCells", [&] { g.setMergeCells(2); }},
        {"Redraw", [&] { g.setRedraw(3); }},
        {"SaveGrid kind", [&] { g.SaveGrid("/tmp/x.grd", 3); }},
    };
    for (const auto& [name, call] : cases) EXPECT_EQ(errorOf(call), flex::ErrInvalidPropertyValue) << name;
}

TEST(FlexGridBadInput, VeryLongTextsAreKeptWhole) {
    FlexGridModel g;
    fill(g, 2, 1);
    const QString longText(1 << 20, QChar('x'));
    g.setTextMatrix(1, 0, longText);
    EXPECT_EQ(g.TextMatrix(1, 0).size(), longText.size());
    g.AutoSize(0);  // measures a bounded part of it
    EXPECT_GT(g.ColWidth(0), 1000);
}

TEST(FlexGridItems, AddItemSplitsTabsAndInsertsAtIndex) {
    FlexGridModel g;
    fill(g, 3, 3);
    g.AddItem("a\tb\tc\td");  // a fourth text has no column
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(3, 0), "a");
    EXPECT_EQ(g.TextMatrix(3, 2), "c");
    g.AddItem("x", 1);
    EXPECT_EQ(g.TextMatrix(1, 0), "x");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_EQ(g.TextMatrix(2, 0), "1,0");
}

// Empty rows inserted as a block: the rows below move down with their texts and settings, the
// current row follows its row, and a place outside the grid raises 381.
TEST(FlexGridItems, EmptyRowsInsertedAsABlockMoveTheRowsBelow) {
    FlexGridModel g;
    fill(g, 4, 2);
    g.setRowData(2, "two");
    g.setRow(3);
    g.insertEmptyRows(2, 3);
    EXPECT_EQ(g.Rows(), 7);
    for (int r = 2; r < 5; ++r) EXPECT_EQ(g.TextMatrix(r, 0), "") << r;
    EXPECT_EQ(g.TextMatrix(5, 0), "2,0");
    EXPECT_EQ(g.RowData(5).toString(), "two");
    EXPECT_EQ(g.Row(), 6);
    g.insertEmptyRows(7, 1);  // at the end
    EXPECT_EQ(g.Rows(), 8);
    EXPECT_EQ(gridtest::errorOf([&] { g.insertEmptyRows(9, 1); }), flex::ErrInvalidRowCol);
}

TEST(FlexGridItems, RemoveItemMovesTheRowsBelowUpWithTheirSettings) {
    FlexGridModel g;
    fill(g, 5, 2);
    g.setRowData(3, "three");
    g.setCell(flex::cpBackColor, 3, 1, 0xFF);
    g.setRowHidden(4, true);
    g.RemoveItem(2);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 0), "3,0");
    EXPECT_EQ(g.RowData(2).toString(), "three");
    EXPECT_EQ(g.Cell(flex::cpBackColor, 2, 1).toLongLong(), 0xFF);
    EXPECT_TRUE(g.RowHidden(3));
    // A row added later does not inherit anything of the removed one.
    g.AddItem("new");
    EXPECT_FALSE(g.RowData(4).isValid());
    EXPECT_EQ(g.Cell(flex::cpBackColor, 4, 1).toLongLong(), 0);
}

// Removing most rows gives their storage back (the slots of the rows left are renumbered):
// whichever way the rows go, the rows left keep their texts, data, formats, heights and
// selection, and rows added afterwards start empty.
TEST(FlexGridItems, RemovingMostRowsKeepsWhatTheRowsLeftHold) {
    constexpr int kRows = 3001;  // the header and 3,000 rows, more than enough to compact
    const auto originalOf = [](const FlexGridModel& g, int row) { return g.TextMatrix(row, 0).section(',', 0, 0).toInt(); };
    const struct {
        const char* name;
        std::function<void(FlexGridModel&)> remove;
    } ways[] = {
        {"row by row from the top", [](FlexGridModel& g) { for (int i = 0; i < 2900; ++i) g.RemoveItem(1); }},
        {"row by row from the end", [](FlexGridModel& g) { while (g.Rows() > 101) g.RemoveItem(g.Rows() - 1); }},
        {"every row but each 30th", [](FlexGridModel& g) {
             for (int r = g.Rows() - 1; r >= 1; --r)
                 if (r % 30 != 0) g.RemoveItem(r);
         }},
        {"fewer rows at once", [](FlexGridModel& g) { g.setRows(101); }},
        {"all data rows at once", [](FlexGridModel& g) { g.setRows(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FlexGridModel g;
        fill(g, kRows, 3);
        g.setSelectionMode(flex::selListBox);
        for (int r = 1; r < kRows; ++r) {
            if (r % 7 == 0) g.setRowData(r, r);
            if (r % 5 == 0) g.setCell(flex::cpBackColor, r, 1, r);
            if (r % 11 == 0) g.setRowHeight(r, 300 + r);
            if (r % 3 == 0) g.setIsSelected(r, true);
        }
        way.remove(g);
        int selected = 0;
        for (int row = 1; row < g.Rows(); ++row) {
            const int r = originalOf(g, row);
            ASSERT_EQ(g.TextMatrix(row, 2), QStringLiteral("%1,2").arg(r));
            EXPECT_EQ(g.RowData(row), r % 7 == 0 ? QVariant(r) : QVariant()) << r;
            EXPECT_EQ(g.Cell(flex::cpBackColor, row, 1).toLongLong(), r % 5 == 0 ? r : 0) << r;
            EXPECT_EQ(g.RowHeight(row), r % 11 == 0 ? 300 + r : g.RowHeight(0)) << r;
            // The row that became current is selected too, as a list box selects it.
            EXPECT_EQ(g.IsSelected(row), r % 3 == 0 || row == g.Row()) << r;
            selected += r % 3 == 0 || row == g.Row();
        }
        EXPECT_EQ(g.SelectedRows(), selected);
        for (int i = 0; i < g.SelectedRows(); ++i) {
            const int row = g.SelectedRow(i);
            EXPECT_TRUE(originalOf(g, row) % 3 == 0 || row == g.Row()) << row;
        }

        const int before = g.Rows();
        for (int i = 0; i < 2000; ++i) g.AddItem(QString());
        for (int row = before; row < g.Rows(); ++row) {
            ASSERT_EQ(g.TextMatrix(row, 2), QString()) << row;
            ASSERT_FALSE(g.RowData(row).isValid()) << row;
            ASSERT_EQ(g.Cell(flex::cpBackColor, row, 1).toLongLong(), 0) << row;
            ASSERT_FALSE(g.IsSelected(row)) << row;
        }
        EXPECT_EQ(g.TextMatrix(0, 2), "0,2");
    }
}

// Rows added where texts were before read empty: a grid's storage of a column is handed out
// zeroed and its empty cells are not written, so what a removed row held must not show again
// in a row added later, neither in a small grid nor in one whose columns are mappings of their
// own (some 100,000 rows and more).
TEST(FlexGridItems, RowsAddedWhereTextsWereReadEmpty) {
    for (const int rows : {50, 200'000}) {
        SCOPED_TRACE(rows);
        FlexGridModel g;
        fill(g, 1, 3);  // the header
        g.insertEmptyRows(1, rows);
        for (int r = 1; r <= rows; ++r) {
            ASSERT_EQ(g.TextMatrix(r, 0), QString()) << r;
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, QStringLiteral("b"));
        }
        const int kept = rows / 4;
        g.setRows(kept + 1);  // most rows go: their storage is compacted
        g.insertEmptyRows(g.Rows(), rows);
        for (int r = 1; r < g.Rows(); ++r) {
            ASSERT_EQ(g.TextMatrix(r, 0), r <= kept ? QString::number(r) : QString()) << r;
            ASSERT_EQ(g.TextMatrix(r, 1), r <= kept ? QStringLiteral("b") : QString()) << r;
            ASSERT_EQ(g.TextMatrix(r, 2), QString()) << r;
        }
        g.setRows(1);
        g.insertEmptyRows(1, 3);
        for (int r = 1; r < 4; ++r) EXPECT_EQ(g.TextMatrix(r, 0), QString()) << r;
        EXPECT_EQ(g.TextMatrix(0, 0), "0,0");
    }
}

// The columns' mappings of their own are counted while a grid holds them and no longer once
// it is gone: the memory a grid holds is the heap's figure plus this one.
TEST(FlexGridItems, MappedColumnStorageIsCountedWhileHeld) {
    const size_t before = FlexGridModel::mappedColumnBytes();
    {
        FlexGridModel g;
        fill(g, 1, 3);
        // Each column names its cells' texts in two bytes a cell: 2 MB and more from a million
        // rows on.
        constexpr int kRows = 1'100'000;
        g.insertEmptyRows(1, kRows);
        for (int r = 1; r < g.Rows(); r += 1000) g.setTextMatrix(r, 1, QStringLiteral("x"));
#if defined(__linux__)
        EXPECT_GE(FlexGridModel::mappedColumnBytes() - before, size_t(3) * kRows * sizeof(quint16));
#endif
        g.setRows(1);
    }
    EXPECT_EQ(FlexGridModel::mappedColumnBytes(), before);
}

// The rows below the header sorted by the first column, then all but the first `kept` taken out.
static void sortByFirstColumnAndKeep(FlexGridModel& g, int order, int kept) {
    g.setRow(1);
    g.setCol(0);
    g.setColSel(0);
    g.setSort(order);
    g.setRows(1 + kept);
}

// A column of many slots keeps each of its different texts once while that costs less than a
// text a cell, and a text a cell from the moment it does not; a small column always keeps a
// text a cell. Whichever way, every cell reads the text last written: also the texts written
// while the column was small, after it grew; after rows were taken out and the rest
// renumbered; after the grid is cleared.
TEST(FlexGridItems, EveryCellKeepsItsTextWhetherTheColumnSharesItsTextsOrNot) {
    struct Case {
        const char* what;
        int rows;
        int rounds;  // the column written so many times over, each time with new texts
        std::function<QString(int row, int round)> text;
        bool shares;
    };
    constexpr int kMany = int(FlexGridModel::CellTexts::kShareFrom) + 5'000;
    const QList<Case> cases{
        {"a status a row", kMany, 1, [](int r, int) { return r % 7 ? QStringLiteral("In work") : QString(); }, true},
        {"a status a row of a small column", 5'000, 1, [](int, int) { return QStringLiteral("In work"); }, false},
        // Across the chunks the kept texts are in (256 a chunk).
        {"revisions, each for four rows", kMany, 1, [](int r, int) { return QStringLiteral("R%1").arg(r / 4); }, true},
        {"keys", kMany, 1, [](int r, int) { return QStringLiteral("K-%1").arg(r); }, false},
        {"more texts than two bytes name, each for three rows", 210'000, 1,
         [](int r, int) { return QStringLiteral("K-%1").arg(r / 3); }, false},
        {"rows written over with new texts", kMany, 3, [](int r, int round) { return QStringLiteral("%1/%2").arg(round).arg(r); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlexGridModel g;
        g.setCols(2);
        g.setFixedCols(0);
        // The first 500 rows written while the column is small; then it grows.
        const int first = std::min(c.rows, 500);
        g.insertEmptyRows(1, first);
        for (int r = 1; r <= first; ++r) g.setTextMatrix(r, 1, c.text(r, 0));
        g.insertEmptyRows(1 + first, c.rows - first);
        for (int r = 1; r <= c.rows; ++r) g.setTextMatrix(r, 0, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
        for (int round = 0; round < c.rounds; ++round)
            for (int r = round ? 1 : first + 1; r <= c.rows; ++r) g.setTextMatrix(r, 1, c.text(r, round));
        const int last = c.rounds - 1;
        EXPECT_EQ(g.columnTexts(1).sharesTexts(), c.shares);
        bool same = true;
        for (int r = 1; r <= c.rows && same; ++r)
            same = g.TextMatrix(r, 1) == c.text(r, last) && g.cellText(r, 1) == c.text(r, last);
        EXPECT_TRUE(same);
        // The rows turned round, then most of them out: the slots of the rest (the last rows
        // written) are renumbered with their texts.
        const int kept = 600;
        sortByFirstColumnAndKeep(g, flex::sortStringDescending, kept);
        same = true;
        for (int r = 1; r <= kept && same; ++r) same = g.TextMatrix(r, 1) == c.text(c.rows + 1 - r, last);
        EXPECT_TRUE(same);
        g.Clear();
        EXPECT_EQ(g.TextMatrix(kept, 1), QString());
        g.setTextMatrix(kept, 1, QStringLiteral("after"));
        EXPECT_EQ(g.TextMatrix(kept, 1), "after");
    }
    // A small column of 2,000 keys grown large keeps a text a cell, each text its own; cleared,
    // it shares its texts again.
    FlexGridModel g;
    g.setCols(1);
    g.setFixedCols(0);
    g.insertEmptyRows(1, 2'000);
    for (int r = 1; r <= 2'000; ++r) g.setTextMatrix(r, 0, QStringLiteral("K-%1").arg(r));
    g.insertEmptyRows(2'001, kMany);
    EXPECT_FALSE(g.columnTexts(0).sharesTexts());
    bool same = true;
    for (int r = 1; r <= 2'000 && same; ++r) same = g.TextMatrix(r, 0) == QStringLiteral("K-%1").arg(r);
    EXPECT_TRUE(same);
    g.Clear();
    EXPECT_TRUE(g.columnTexts(0).sharesTexts());
}

// A large column that keeps a text a cell (its storage a mapping that is never written where no
// text is): the slots never written read empty, a write far on or back lands where it is
// written, and rows taken out leave the rest their texts, written or not.
TEST(FlexGridItems, ALargeColumnOfATextACellReadsItsUnwrittenSlotsEmpty) {
    constexpr int kMany = int(FlexGridModel::CellTexts::kShareFrom) + 5'000;
    FlexGridModel g;
    g.setCols(1);
    g.setFixedCols(0);
    g.insertEmptyRows(1, kMany);
    const int written = 3'000;  // keys: past a thousand different texts it keeps a text a cell
    for (int r = 1; r <= written; ++r) g.setTextMatrix(r, 0, QStringLiteral("K-%1").arg(r));
    ASSERT_FALSE(g.columnTexts(0).sharesTexts());
    EXPECT_EQ(g.TextMatrix(written, 0), "K-3000");
    EXPECT_EQ(g.TextMatrix(written + 1, 0), QString());
    EXPECT_EQ(g.TextMatrix(kMany, 0), QString());
    g.setTextMatrix(kMany, 0, QStringLiteral("last"));
    g.setTextMatrix(10, 0, QStringLiteral("ten"));
    EXPECT_EQ(g.TextMatrix(kMany, 0), "last");
    EXPECT_EQ(g.TextMatrix(kMany - 1, 0), QString());
    EXPECT_EQ(g.TextMatrix(10, 0), "ten");
    EXPECT_EQ(g.TextMatrix(11, 0), "K-11");
    // The empty rows sorted first, then all but 600 of them out: the rows kept were never written.
    const int kept = 600;
    sortByFirstColumnAndKeep(g, flex::sortStringAscending, kept);
    bool empty = true;
    for (int r = 1; r <= kept && empty; ++r) empty = g.TextMatrix(r, 0).isEmpty();
    EXPECT_TRUE(empty);
    g.setTextMatrix(kept, 0, QStringLiteral("after"));
    EXPECT_EQ(g.TextMatrix(kept, 0), "after");
    EXPECT_EQ(g.TextMatrix(kept - 1, 0), QString());
}

TEST(FlexGridItems, ClearEmptiesTextsAndFormattingButKeepsTheLayout) {
    FlexGridModel g;
    fill(g, 3, 2);
    g.setColKey(1, "ITEM.ID");
    g.setCell(flex::cpFontBold, 1, 1, true);
    g.Clear();
    EXPECT_EQ(g.TextMatrix(0, 0), "");
    EXPECT_EQ(g.TextMatrix(2, 1), "");
    EXPECT_FALSE(g.Cell(flex::cpFontBold, 1, 1).toBool());
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.ColKey(1), "ITEM.ID");
}

TEST(FlexGridItems, LoadArrayPutsPositionJInColumnJBelowTheHeader) {
    FlexGridModel g;
    fill(g, 4, 3);
    g.setTextMatrix(0, 0, "header");
    VbArray table = VbArray::make2(0, 1, 0, 2);  // (column position, record)
    table.set(0, 0, "a0");
    table.set(0, 1, "a1");
    table.set(0, 2, QVariant());
    table.set(1, 0, 12.5);
    table.set(1, 1, true);
    table.set(1, 2, QDate(2024, 3, 1));
    g.LoadArray(vbArray(table));
    EXPECT_EQ(g.Rows(), 4);  // one fixed row and three records
    EXPECT_EQ(g.TextMatrix(0, 0), "header");
    EXPECT_EQ(column(g, 0), QStringList({"a0", "a1", ""}));
    EXPECT_EQ(g.TextMatrix(1, 1), "12.5");
    EXPECT_EQ(g.TextMatrix(2, 1), "True");
    EXPECT_EQ(g.TextMatrix(3, 1), QLocale().toString(QDate(2024, 3, 1), QLocale::ShortFormat));
    EXPECT_EQ(g.TextMatrix(1, 2), "");  // a column the table does not fill
}

TEST(FlexGridItems, LoadArrayOfAnythingButATableRaisesAndKeepsTheGrid) {
    FlexGridModel g;
    fill(g, 3, 2);
    EXPECT_EQ(errorOf([&] { g.LoadArray(QVariant("text")); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { g.LoadArray(VbArray::make1(0, 2)); }), err::TypeMismatch);
    EXPECT_EQ(g.TextMatrix(2, 1), "2,1");
}

TEST(FlexGridItems, DataSourceTakesFieldsAsKeysAndHeadersAndMakesTheFirstDataCellCurrent) {
    FlexGridModel g;
    g.setRows(1);
    g.setCols(1);
    g.setFixedCols(0);
    g.setFixedRows(1);
    g.setDataSource({"ATTR_NAME", "VALUE"}, {{"A", "1"}, {"B", "2"}, {"C"}});
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.ColKey(1), "VALUE");
    EXPECT_EQ(g.TextMatrix(0, 0), "ATTR_NAME");
    EXPECT_EQ(column(g, 1), QStringList({"1", "2", ""}));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);
}

TEST(FlexGridColumns, ColIndexFindsKeysWithoutRegardToCaseAndGivesMinusOne) {
    FlexGridModel g;
    fill(g, 2, 3);
    g.setColKey(0, "ITEM.ITEM_KEY");
    g.setColKey(2, "ITEM.REV");
    EXPECT_EQ(g.ColIndex("ITEM.REV"), 2);
    EXPECT_EQ(g.ColIndex("item.rev"), 2);
    EXPECT_EQ(g.ColIndex("ITEM.MISSING"), -1);
    EXPECT_EQ(g.ColIndex(""), 1);  // the column without a key
}

TEST(FlexGridColumns, WidthsAreTwipsWithADefault) {
    FlexGridModel g;
    fill(g, 2, 2);
    const int def = g.ColWidth(0);
    EXPECT_GT(def, 0);
    g.setColWidth(0, 1500);
    EXPECT_EQ(g.ColWidth(0), 1500);
    g.setColWidth(0, -1);
    EXPECT_EQ(g.ColWidth(0), def);
    EXPECT_EQ(errorOf([&] { g.setColWidth(0, -2); }), flex::ErrInvalidPropertyValue);
}

TEST(FlexGridColumns, ColDataHoldsAnyValueIncludingArrays) {
    FlexGridModel g;
    fill(g, 2, 2);
    g.setColData(1, vbArray(VbArray::fromStrings({"ICON", "RESIZE_LOCK", ""})));
    EXPECT_EQ(toArray(g.ColData(1)).at(1).toString(), "RESIZE_LOCK");
    g.setColData(0, 1000);
    EXPECT_EQ(g.ColData(0).toInt(), 1000);
}

TEST(FlexGridColumns, ColPositionMovesCellsSettingsAndTheCurrentColumn) {
    FlexGridModel g;
    fill(g, 3, 4);
    g.setColKey(3, "LABEL");
    g.setColWidth(3, 2000);
    g.setCell(flex::cpFontBold, 1, 3, true);
    g.Select(1, 3);
    g.setColPosition(3, 0);
    EXPECT_EQ(g.ColKey(0), "LABEL");
    EXPECT_EQ(g.ColWidth(0), 2000);
    EXPECT_EQ(g.TextMatrix(2, 0), "2,3");
    EXPECT_TRUE(g.Cell(flex::cpFontBold, 1, 0).toBool());
    EXPECT_EQ(g.TextMatrix(2, 1), "2,0");
    EXPECT_EQ(g.Col(), 0);
    g.setColPosition(0, 3);
    EXPECT_EQ(g.ColKey(3), "LABEL");
    EXPECT_EQ(g.TextMatrix(2, 0), "2,0");
}

TEST(FlexGridColumns, DisplayedTextFollowsTheColumnFormatAndTheStoredTextStays) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    FlexGridModel g;
    fill(g, 3, 2);
    g.setColDataType(0, flex::dtDate);
    g.setColFormat(0, "Short date");
    g.setTextMatrix(1, 0, "03/25/2024");
    g.setTextMatrix(2, 0, "not a date");
    EXPECT_EQ(g.TextMatrix(1, 0), "03/25/2024");
    EXPECT_EQ(g.Cell(flex::cpTextDisplay, 1, 0).toString(), "25/03/2024");
    EXPECT_EQ(g.Cell(flex::cpTextDisplay, 2, 0).toString(), "not a date");
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 0).toDate(), QDate(2024, 3, 25));
    g.setColFormat(0, "Short time");
    g.setTextMatrix(1, 0, "2024-03-25T14:05:00");
    EXPECT_EQ(g.Cell(flex::cpTextDisplay, 1, 0).toString(), "14:05");
    QLocale::setDefault(QLocale::c());
}

TEST(FlexGridColumns, TypedValueFollowsTheDataType) {
    FlexGridModel g;
    fill(g, 2, 4);
    g.setColDataType(0, flex::dtLong);
    g.setColDataType(1, flex::dtDouble);
    g.setColDataType(2, flex::dtBoolean);
    g.setTextMatrix(1, 0, "42");
    g.setTextMatrix(1, 1, "2.5");
    g.setTextMatrix(1, 2, "true");
    g.setTextMatrix(1, 3, "007");
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 0), QVariant(42));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 1), QVariant(2.5));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 2), QVariant(true));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 3), QVariant("007"));  // a text column keeps its text
}

TEST(FlexGridCell, BackColourOfABlockAndItsResetToZero) {
    FlexGridModel g;
    fill(g, 5, 4);
    g.setCell(flex::cpBackColor, 2, 1, 3, 3, qint64(0x8000000F));
    EXPECT_EQ(g.Cell(flex::cpBackColor, 3, 3).toLongLong(), 0x8000000F);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 2, 0).toLongLong(), 0);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 4, 1).toLongLong(), 0);
    // Reset the whole data block (the finder's and the main pane's reset).
    g.setCell(flex::cpBackColor, g.FixedRows(), g.FixedCols(), g.Rows() - 1, g.Cols() - 1, 0);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 3, 3).toLongLong(), 0);
    EXPECT_EQ(g.cellFormat(3, 3), nullptr);  // nothing left behind
    // A column once reset skips the next reset; a colour given after it is reset again, and a
    // header's colour outlives the reset of the data rows until a reset takes the header in.
    g.setCell(flex::cpBackColor, 0, 2, qint64(0xFF));
    g.setCell(flex::cpBackColor, g.FixedRows(), g.FixedCols(), g.Rows() - 1, g.Cols() - 1, 0);
    g.setCell(flex::cpBackColor, 4, 2, qint64(0xFF));
    g.setCell(flex::cpBackColor, g.FixedRows(), g.FixedCols(), g.Rows() - 1, g.Cols() - 1, 0);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 4, 2).toLongLong(), 0);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 0, 2).toLongLong(), 0xFF);
    g.setCell(flex::cpBackColor, 0, 0, g.Rows() - 1, g.Cols() - 1, 0);
    EXPECT_EQ(g.Cell(flex::cpBackColor, 0, 2).toLongLong(), 0);
}

TEST(FlexGridCell, OmittedCornersAreTheCurrentSelection) {
    FlexGridModel g;
    fill(g, 5, 3);
    g.Select(1, 0, 2, 1);
    g.setCell(flex::cpFontBold, true);
    EXPECT_TRUE(g.Cell(flex::cpFontBold, 2, 1).toBool());
    EXPECT_FALSE(g.Cell(flex::cpFontBold, 3, 1).toBool());
    EXPECT_TRUE(g.Cell(flex::cpFontBold).toBool());  // the current cell
}

TEST(FlexGridCell, DataPictureAndTextSettings) {
    FlexGridModel g;
    fill(g, 3, 3);
    g.setCell(flex::cpData, 1, 2, QString("GROUP"));
    EXPECT_EQ(g.Cell(flex::cpData, 1, 2).toString(), "GROUP");
    EXPECT_EQ(g.TextMatrix(1, 2), "1,2");  // data is not the text
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    g.setCell(flex::cpPicture, 0, 1, icon);
    EXPECT_TRUE(g.Cell(flex::cpPicture, 0, 1).isValid());
    EXPECT_FALSE(g.Cell(flex::cpPicture, 0, 0).isValid());
    g.setCell(flex::cpPicture, 0, 1, vbNothing());
    EXPECT_FALSE(g.Cell(flex::cpPicture, 0, 1).isValid());
    g.setCell(flex::cpText, 1, 0, 2, 1, QString("x"));
    EXPECT_EQ(g.TextMatrix(2, 1), "x");
    EXPECT_EQ(errorOf([&] { g.setCell(flex::cpBackColor, 1, 1, QString("red")); }), err::TypeMismatch);
}

// Cells of one format share it (a tree gives every row the same picture); each cell's format
// stays its own to change and to read.
TEST(FlexGridCell, CellsOfOneFormatChangeOneByOne) {
    FlexGridModel g;
    fill(g, 8, 2);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    const QVariant picture = icon;
    for (int r = 1; r < 8; ++r) g.setCell(flex::cpPicture, r, 0, picture);  // as a fill gives it
    g.setCell(flex::cpBackColor, 2, 0, qint64(0xFF));
    g.setCell(flex::cpPicture, 3, 0, vbNothing());
    g.setCell(flex::cpFontBold, 4, 0, 5, 0, true);
    g.setCell(flex::cpFontBold, 4, 0, false);
    g.setCell(flex::cpData, 6, 0, QString("six"));
    g.setCell(flex::cpPicture, 7, 0, vbNothing());
    g.setCell(flex::cpPicture, 7, 0, picture);  // given back after it went
    const struct {
        int row;
        bool picture;
        qint64 back;
        bool bold;
        const char* data;
    } expected[] = {
        {1, true, 0, false, nullptr}, {2, true, 0xFF, false, nullptr}, {3, false, 0, false, nullptr},
        {4, true, 0, false, nullptr}, {5, true, 0, true, nullptr},     {6, true, 0, false, "six"},
        {7, true, 0, false, nullptr},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(g.Cell(flex::cpPicture, e.row, 0).isValid(), e.picture);
        EXPECT_EQ(g.Cell(flex::cpBackColor, e.row, 0).toLongLong(), e.back);
        EXPECT_EQ(g.Cell(flex::cpFontBold, e.row, 0).toBool(), e.bold);
        EXPECT_EQ(g.Cell(flex::cpData, e.row, 0), e.data ? QVariant(QString(e.data)) : QVariant());
        EXPECT_EQ(g.cellFormat(e.row, 1), nullptr);  // the next column has none
    }
    EXPECT_EQ(g.cellFormat(3, 0), nullptr);
    EXPECT_EQ(g.Cell(flex::cpPicture, 7, 0).value<QImage>(), icon);

    // Given to a block: the cells without a format share one, a cell with a format keeps the rest.
    g.setCell(flex::cpBackColor, 3, 1, qint64(0xFF00));
    g.setCell(flex::cpPicture, 1, 1, 7, 1, picture);
    for (int r = 1; r < 8; ++r) EXPECT_EQ(g.Cell(flex::cpPicture, r, 1).value<QImage>(), icon) << r;
    EXPECT_EQ(g.Cell(flex::cpBackColor, 3, 1).toLongLong(), 0xFF00);
    EXPECT_EQ(g.cellFormat(1, 1), g.cellFormat(2, 1));
    EXPECT_EQ(g.cellFormat(4, 1), g.cellFormat(7, 1));
    EXPECT_NE(g.cellFormat(2, 1), g.cellFormat(3, 1));
}

// Values that only compare equal are not one value: each cell reads back what it was given
// (its type, its time zone), not the one an earlier cell holds.
TEST(FlexGridCell, DataThatIsOnlyEqualStaysEachCellsOwn) {
    FlexGridModel g;
    fill(g, 5, 1);
    const QDateTime utc(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime plusOne = utc.toOffsetFromUtc(3600);
    ASSERT_EQ(QVariant(utc), QVariant(plusOne));
    ASSERT_EQ(QVariant(1), QVariant(1.0));
    g.setCell(flex::cpData, 1, 0, utc);
    g.setCell(flex::cpData, 2, 0, plusOne);
    g.setCell(flex::cpData, 3, 0, 1);
    g.setCell(flex::cpData, 4, 0, 1.0);
    EXPECT_EQ(g.Cell(flex::cpData, 1, 0).toDateTime().offsetFromUtc(), 0);
    EXPECT_EQ(g.Cell(flex::cpData, 2, 0).toDateTime().offsetFromUtc(), 3600);
    EXPECT_EQ(g.Cell(flex::cpData, 3, 0).metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(g.Cell(flex::cpData, 4, 0).metaType(), QMetaType::fromType<double>());
}

// A format many rows share outlives the removal of most of them, whether the rows go one by
// one or the storage is compacted, and rows added afterwards start without it.
TEST(FlexGridCell, ASharedFormatOutlivesTheRemovalOfItsRows) {
    const struct {
        const char* name;
        std::function<void(FlexGridModel&)> remove;
    } ways[] = {
        {"a few rows", [](FlexGridModel& g) { for (int i = 0; i < 10; ++i) g.RemoveItem(1); }},
        {"most rows one by one", [](FlexGridModel& g) { for (int i = 0; i < 2900; ++i) g.RemoveItem(1); }},
        {"most rows at once", [](FlexGridModel& g) { g.setRows(101); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FlexGridModel g;
        fill(g, 3001, 1);
        for (int r = 1; r < g.Rows(); ++r) {
            g.setCell(flex::cpForeColor, r, 0, qint64(0x80));
            if (r % 4 == 0) g.setCell(flex::cpFontBold, r, 0, true);
        }
        way.remove(g);
        for (int row = 1; row < g.Rows(); ++row) {
            const int r = g.TextMatrix(row, 0).section(',', 0, 0).toInt();
            ASSERT_EQ(g.Cell(flex::cpForeColor, row, 0).toLongLong(), 0x80) << r;
            ASSERT_EQ(g.Cell(flex::cpFontBold, row, 0).toBool(), r % 4 == 0) << r;
        }
        const int before = g.Rows();
        for (int i = 0; i < 50; ++i) g.AddItem(QString());
        for (int row = before; row < g.Rows(); ++row) ASSERT_EQ(g.cellFormat(row, 0), nullptr) << row;
        // Cleared everywhere, the column holds no format at all.
        g.setCell(flex::cpForeColor, 0, 0, g.Rows() - 1, 0, 0);
        g.setCell(flex::cpFontBold, 0, 0, g.Rows() - 1, 0, false);
        for (int row = 0; row < g.Rows(); ++row) ASSERT_EQ(g.cellFormat(row, 0), nullptr) << row;
    }
}

TEST(FlexGridRows, HiddenRowsLeaveTheShownList) {
    FlexGridModel g;
    fill(g, 5, 1);
    g.setRowHidden(2, true);
    EXPECT_EQ(gridtest::shownRows(g), QList<int>({1, 3, 4}));
    EXPECT_EQ(g.visibleIndexOf(2), 1);  // a hidden row maps to the next shown one
    g.setRowHidden(2, false);
    EXPECT_EQ(g.visibleRowCount(), 4);
}

TEST(FlexGridRows, RowPositionMovesARowWithItsData) {
    FlexGridModel g;
    fill(g, 5, 1);
    g.setRowData(4, 44);
    g.setRowPosition(4, 1);
    EXPECT_EQ(column(g, 0), QStringList({"4,0", "1,0", "2,0", "3,0"}));
    EXPECT_EQ(g.RowData(1).toInt(), 44);
    g.setRowPosition(1, 4);
    EXPECT_EQ(column(g, 0), QStringList({"1,0", "2,0", "3,0", "4,0"}));
}

TEST(FlexGridRows, RowHeightIsTwipsWithADefault) {
    FlexGridModel g;
    fill(g, 3, 1);
    const int def = g.RowHeight(1);
    g.setRowHeight(2, def * 2);
    EXPECT_EQ(g.RowHeight(2), def * 2);
    EXPECT_EQ(g.RowHeight(1), def);
    g.setRowHeight(2, -1);
    EXPECT_EQ(g.RowHeight(2), def);
}

TEST(FlexGridSizing, AutoSizeFitsTheWidestTextAndEqualGivesOneWidth) {
    FlexGridModel g;
    fill(g, 3, 2);
    g.setTextMatrix(2, 0, "a much longer text than the others");
    g.AutoSize(0, 1);
    EXPECT_GT(g.ColWidth(0), g.ColWidth(1));
    g.AutoSize(0, 1, true);
    EXPECT_EQ(g.ColWidth(0), g.ColWidth(1));
}

TEST(FlexGridSizing, RowHeightSizingGrowsRowsWithSeveralLines) {
    FlexGridModel g;
    fill(g, 3, 1);
    const int def = g.RowHeight(1);
    g.setTextMatrix(2, 0, "one\ntwo\nthree");
    g.setAutoSizeMode(flex::autoSizeRowHeight);
    g.AutoSize(0);
    EXPECT_GT(g.RowHeight(2), 2 * def);
    EXPECT_EQ(g.RowHeight(1), def);
    // A hidden column shows nothing and makes no row taller (a narrow hidden column of raw
    // values once doubled the rows of the attributes grid whose values wrapped in it).
    g.setCols(2);
    g.setColHidden(0, true);
    g.setTextMatrix(1, 1, "shown");
    g.AutoSize(0, 1);
    EXPECT_EQ(g.RowHeight(2), def);
    EXPECT_EQ(g.RowHeight(1), def);
    // The last column extended to the grid's edge is measured at the width it is shown in: a
    // text wider than the column's kept width, narrower than the shown one, stays on one line.
    g.setTextMatrix(1, 1, "a text a little wider than the kept width of the column");
    g.setColWidth(1, 600);
    g.AutoSize(0, 1);
    EXPECT_GT(g.RowHeight(1), def);
    g.setExtendLastCol(true);
    g.setExtendedLastColPx(2000);
    g.AutoSize(0, 1);
    EXPECT_EQ(g.RowHeight(1), def);
}

TEST(FlexGridScroll, ShowCellBringsTheRowIntoTheShownPage) {
    FlexGridModel g;
    fill(g, 101, 1);
    g.setPageRows(10);
    g.ShowCell(50, 0);
    EXPECT_EQ(g.TopRow(), 41);  // row 50 is the last one shown
    g.ShowCell(5, 0);
    EXPECT_EQ(g.TopRow(), 5);
    g.setTopRow(100);  // clamped to the last page
    EXPECT_EQ(g.TopRow(), 91);
}
