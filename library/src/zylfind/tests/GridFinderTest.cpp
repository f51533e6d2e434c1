// The grid finder through "zylFind.IclsFind": which rows a search marks and counts, the top
// row, the outline, the not-found box and the window around it, bad input, and a large grid.

#include "FindTestSupport.h"

#include "IclsFind.h"

#include "FlexGridNode.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace findtest;

namespace {

// Title, text and icon number in the form that boxes() gives.
const QString kNotFoundBox = QStringLiteral("Find|Nothing matching the text was found.|64");

// Row numbers count from 1 because row 0 holds the headings, while column numbers count from 0 as
// there is no fixed column. The last two fields may be left out; a case that hides rows but no
// columns must still give an empty list for the columns to reach the last field.
struct GridCase {
    const char* name;
    QList<QStringList> rows;
    Search search;
    QList<int> marked;           // data rows, counted from 1
    QList<int> hiddenColumns{};
    QList<int> hiddenRows{};
};

// GoogleTest finds this function through the type's namespace and prints the case's name;
// otherwise it would show the raw bytes of the structure.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridFinderCases : public ::testing::TestWithParam<GridCase> {
protected:
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_P(GridFinderCases, MarksAndCountsTheMatchingRowsOnly) {
    const GridCase& c = GetParam();
    auto grid = makeGrid(c.rows);
    for (int col : c.hiddenColumns) grid->setColHidden(col, true);
    for (int row : c.hiddenRows) grid->setRowHidden(row, true);
    // An earlier search's mark on every row: each search starts from no marks.
    for (int r = 1; r < grid->Rows(); ++r) grid->setCell(zyl::flex::cpBackColor, r, 0, r, grid->Cols() - 1, kMarked);
    // Taken after the colouring and before the search, so that the comparison at the end covers
    // the search alone, headings and hidden cells included.
    const QList<QStringList> before = textsOf(*grid->model());
    // The last row is made current so that a search without a hit can be told from one that moves
    // to the first row: with two data rows, row 2 must stay current.
    grid->setRow(grid->Rows() - 1);  // the row current before the search

    auto finder = create<IclsFind>("zylFind.IclsFind");
    // Starts as true, so the test also fails when the planned action never ran.
    bool openAfterSearch = true;
    planSearch(c.search, [&](FindWindow& window) { openAfterSearch = window.dialog->isVisible(); });
    finder->Show(grid.get(), false);

    EXPECT_EQ(markedRows(*grid->model()), c.marked);
    EXPECT_EQ(finder->Count(), c.marked.size());
    EXPECT_FALSE(openAfterSearch);
    // The first marked row is current afterwards; a search that marks nothing leaves the row
    // that was current.
    EXPECT_EQ(grid->Row(), c.marked.isEmpty() ? grid->Rows() - 1 : c.marked.first());
    EXPECT_EQ(boxes(), c.marked.isEmpty() ? QStringList{kNotFoundBox} : QStringList{});
    if (c.marked.isEmpty()) {
        EXPECT_FALSE(boxOverFindWindow(0));  // after the window closed
    }
    EXPECT_EQ(textsOf(*grid->model()), before);  // nothing but the marks changes
}

const QString ab = QStringLiteral("ab");

// An empty find text depends on the condition: Contains marks rows with some visible text, Exact
// and Starts mark nothing, even where cells are empty, and WildCard marks rows with an empty
// visible cell, because an empty pattern fits an empty text. WildCard also ignores the case box:
// "a*1" finds "ABC1" with the box checked. "#" stands for exactly one digit, so "x#" takes "x5"
// but not "x55", and "[!0-9]*" needs a first character that is no digit, so the empty cell is left
// out.
INSTANTIATE_TEST_SUITE_P(
    Search, GridFinderCases,
    ::testing::Values(
        GridCase{"ContainsCaseSensitiveFindsTheOccurrenceOfTheSameCase", {{"AB ab"}, {"AB"}, {"xab"}},
                 {ab, "Contains", true}, {1, 3}},
        GridCase{"ContainsIgnoresCaseWithTheBoxClear", {{"AB"}, {"cd"}, {"xAbx"}}, {ab, "Contains", false}, {1, 3}},
        // Letters beyond ASCII fold as everywhere else; a sign that folds to an ASCII letter (the
        // Kelvin sign to "k") matches that letter in the text and in the find text.
        GridCase{"ContainsIgnoresCaseOfLettersBeyondAscii",
                 {{QStringLiteral("\u00C4BC")}, {QStringLiteral("x\u00E4bc")}, {"abc"}, {QStringLiteral("\u00E4")}},
                 {QStringLiteral("\u00E4B"), "Contains", false}, {1, 2}},
        GridCase{"ContainsFoldsTheKelvinSignToK", {{QStringLiteral("\u212Aey")}, {"KEY"}, {"kex"}},
                 {"key", "Contains", false}, {1, 2}},
        GridCase{"ContainsFoldsTheKelvinSignOfTheFindText", {{"a key"}, {"kex"}, {QStringLiteral("\u00E9key")}},
                 {QStringLiteral("\u212Aey"), "Contains", false}, {1, 3}},
        GridCase{"ContainsFindsAtTheEndAndNotPastIt", {{"xxab"}, {"xxa"}, {"a"}, {"Ab"}}, {ab, "Contains", false}, {1, 4}},
        GridCase{"ExactIgnoresCaseButNotLength", {{"ABC"}, {"abcd"}, {"abc"}}, {"abc", "Exact", false}, {1, 3}},
        GridCase{"ExactCaseSensitive", {{"ABC"}, {"abc"}}, {"abc", "Exact", true}, {2}},
        GridCase{"ExactOfTheSameLengthIsTheWholeText", {{"abd"}, {"xab"}, {"aBc"}, {"abc "}}, {"abc", "Exact", false}, {3}},
        GridCase{"ExactCaseSensitiveOfTheSameLength", {{"abC"}, {"abd"}, {"abc"}}, {"abc", "Exact", true}, {3}},
        GridCase{"ExactIgnoresCaseInADifferenceOfLettersOnly", {{"P-10a7"}, {"p-10A7"}, {"P-10b7"}, {"P-1087"}},
                 {"P-10A7", "Exact", false}, {1, 2}},
        GridCase{"StartsIgnoresCaseWithTheBoxClear", {{"Abc"}, {"a"}, {"cab"}}, {ab, "Starts", false}, {1}},
        GridCase{"StartsCaseSensitiveMarksNothing", {{"Abc"}, {"a"}}, {ab, "Starts", true}, {}},
        GridCase{"WildCardIgnoresCaseWithTheBoxClear", {{"ABC1"}, {"abc2"}}, {"a*1", "WildCard", false}, {1}},
        GridCase{"WildCardIgnoresCaseWithTheBoxChecked", {{"ABC1"}, {"abc2"}}, {"a*1", "WildCard", true}, {1}},
        GridCase{"WildCardHashIsOneDigit", {{"x5"}, {"xy"}, {"x55"}}, {"x#", "WildCard", false}, {1}},
        GridCase{"WildCardNegatedRange", {{"1abc"}, {"abc1"}, {""}}, {"[!0-9]*", "WildCard", false}, {2}},
        GridCase{"EmptyTextContainsMarksRowsWithAVisibleText", {{"a", ""}, {"", ""}, {"", "b"}},
                 {"", "Contains", false}, {1, 3}},
        GridCase{"EmptyTextExactMarksNothing", {{"a", ""}, {"", ""}}, {"", "Exact", false}, {}},
        GridCase{"EmptyTextStartsMarksNothing", {{"a", ""}, {"", ""}}, {"", "Starts", false}, {}},
        GridCase{"EmptyTextWildCardMarksRowsWithAnEmptyVisibleCell", {{"a", "b"}, {"a", ""}, {"", ""}},
                 {"", "WildCard", false}, {2, 3}},
        GridCase{"TwoMatchesInOneRowCountOnce", {{"ab", "ab"}, {"x", "y"}}, {ab, "Contains", false}, {1}},
        GridCase{"AHiddenColumnIsNotSearched", {{"x", "ab"}, {"ab", "x"}}, {ab, "Contains", false}, {2}, {1}},
        GridCase{"AHiddenRowIsSearchedAndMarked", {{"x"}, {"ab"}, {"ab"}}, {ab, "Contains", false}, {2, 3}, {}, {2}}));

class GridFinderTest : public ::testing::Test {
protected:
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(GridFinderTest, OnlyTheFirstMarkedRowBecomesTheTopRow) {
    QList<QStringList> rows;
    // Row 120 is far below the first screen of a grid 300 pixels high, and the 180 rows after it
    // leave room to scroll it to the top.
    for (int i = 1; i <= 300; ++i) rows << QStringList{i == 120 || i == 200 || i == 250 ? "hit" : "row"};
    auto grid = makeGrid(rows);
    auto finder = create<IclsFind>("zylFind.IclsFind");
    planSearch({QStringLiteral("hit")});
    finder->Show(grid.get(), false);
    EXPECT_EQ(markedRows(*grid->model()), (QList<int>{120, 200, 250}));
    // If each hit moved the view, the last one would win and this would be 250.
    EXPECT_EQ(grid->TopRow(), 120);
}

// A tree's cells share the text of a value from row to row: a shared text is judged in every
// row it stands in, and a text of the same characters elsewhere in the column as well.
TEST_F(GridFinderTest, ATextSharedByManyRowsMarksEachOfThem) {
    // Copies of a QString share their characters, so the rows that hold this value point to the
    // same data, as do those that hold the next one.
    const QString released = QStringLiteral("RELEASED");
    const QString hit = QStringLiteral("x-ab");
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i)
        rows << QStringList{i % 100 == 7 ? hit : released, i == 250 ? QStringLiteral("x-ab") : QStringLiteral("P-%1").arg(i)};
    auto grid = makeGrid(rows);
    auto finder = create<IclsFind>("zylFind.IclsFind");
    planSearch({QStringLiteral("AB")});
    finder->Show(grid.get(), false);
    // The remainder 7 puts the shared hit in rows 7, 107 and 207 of the first column. Row 250 has
    // the same characters in the second column from a literal of its own. The find text is "AB"
    // and the case box is clear, so all four match.
    EXPECT_EQ(markedRows(*grid->model()), (QList<int>{7, 107, 207, 250}));
    EXPECT_EQ(finder->Count(), 4);
}

TEST_F(GridFinderTest, AMatchFarBeyondRow32767IsMarkedCountedAndMadeTheTopRow) {
    auto grid = std::make_unique<zyl::FlexGrid>();
    grid->resize(400, 300);
    grid->setCols(3);
    // One heading row and 40000 data rows.
    grid->setRows(40001);
    for (int r = 1; r <= 40000; ++r) {
        grid->setTextMatrix(r, 0, QStringLiteral("P-%1").arg(r));
        grid->setTextMatrix(r, 1, QStringLiteral("row"));
    }
    // The third column is otherwise unwritten, and neither "row" nor the "P-" numbers contain
    // "one", so this is the single hit.
    grid->setTextMatrix(39000, 2, QStringLiteral("the one"));
    auto finder = create<IclsFind>("zylFind.IclsFind");
    planSearch({QStringLiteral("ONE")});
    finder->Show(grid.get(), false);
    // A row number kept in 16 bits would turn 39000 into -26536, and the mark, the count or the
    // top row would go wrong.
    EXPECT_EQ(markedRows(*grid->model()), QList<int>{39000});
    EXPECT_EQ(finder->Count(), 1);
    EXPECT_EQ(grid->TopRow(), 39000);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(GridFinderTest, WithTheOutlineAMatchUnderACollapsedParentIsMadeVisibleWithoutItUnchanged) {
    // 1 root, 2 "a" (child of 1), 3 "target" (child of 2), 4 "b" (child of 1)
    for (bool isTree : {true, false}) {
        auto grid = makeGrid({{"root"}, {"a"}, {"target"}, {"b"}});
        // A level one deeper than that of the row above makes a row its child, so row 3 hangs
        // under row 2 and row 2 under row 1, while row 4 returns to level 1 and is a child of the
        // root again.
        const int levels[] = {0, 1, 2, 1};
        for (int r = 1; r <= 4; ++r) {
            grid->setIsSubtotal(r, true);
            grid->setRowOutlineLevel(r, levels[r - 1]);
        }
        grid->setIsCollapsed(2, zyl::flex::outlineCollapsed);
        grid->setIsCollapsed(1, zyl::flex::outlineCollapsed);
        // Without this the test would prove nothing: the hit has to be hidden at the start for the
        // search to have something to open.
        ASSERT_TRUE(grid->RowHidden(3));
        auto finder = create<IclsFind>("zylFind.IclsFind");
        planSearch({QStringLiteral("target")});
        finder->Show(grid.get(), isTree);
        EXPECT_EQ(markedRows(*grid->model()), QList<int>{3}) << isTree;
        // With the outline both parents open and the row shows. Without it the row is still found
        // and marked, but stays hidden under parents that remain collapsed.
        EXPECT_EQ(grid->RowHidden(3), !isTree);
        EXPECT_EQ(grid->IsCollapsed(1) == zyl::flex::outlineCollapsed, !isTree);
        EXPECT_EQ(grid->IsCollapsed(2) == zyl::flex::outlineCollapsed, !isTree);
        EXPECT_EQ(grid->RowHidden(4), !isTree);  // a sibling opens with its parent only
    }
}

TEST_F(GridFinderTest, WithTheOutlineEveryAncestorOpensAlsoAboveALevelSkipped) {
    // 1 root, 2 "a", 3 "b", 4 "target" two levels below "b", 5 "c" under the root; the tree's
    // links made (as a paint makes them) before the search.
    auto grid = makeGrid({{"root"}, {"a"}, {"b"}, {"target"}, {"c"}});
    // Row 4 goes from level 2 straight to 4. A climb that looks for level 3 would find no parent;
    // the nearest row above with a lower level is row 3, then come row 2 and row 1.
    const int levels[] = {0, 1, 2, 4, 1};
    for (int r = 1; r <= 5; ++r) {
        grid->setIsSubtotal(r, true);
        grid->setRowOutlineLevel(r, levels[r - 1]);
    }
    for (int r : {3, 2, 1}) grid->setIsCollapsed(r, zyl::flex::outlineCollapsed);
    grid->model()->treeMaxDepth();
    auto finder = create<IclsFind>("zylFind.IclsFind");
    // Exact is given so that the whole cell text has to be equal; "target" occurs in row 4 alone.
    planSearch({QStringLiteral("target"), QStringLiteral("Exact")});
    finder->Show(grid.get(), true);
    EXPECT_EQ(markedRows(*grid->model()), QList<int>{4});
    // Row 5 is no ancestor of the hit, but it shows again because its parent, the root, was
    // opened.
    for (int r = 1; r <= 5; ++r) EXPECT_FALSE(grid->RowHidden(r)) << r;
    for (int r : {1, 2, 3}) EXPECT_NE(grid->IsCollapsed(r), zyl::flex::outlineCollapsed) << r;
}

TEST_F(GridFinderTest, AGridOfOneRowShowsTheBoxAfterTheWindowClosedAndLeavesCountZero) {
    auto finder = create<IclsFind>("zylFind.IclsFind");
    auto rows = makeGrid({{"ab"}});
    planSearch({QStringLiteral("ab")});
    finder->Show(rows.get(), false);
    // The same finder is used below, so the count of 1 has to be there first; otherwise the later
    // 0 could be the starting value and not a reset.
    ASSERT_EQ(finder->Count(), 1);
    for (bool onTop : {false, true}) {
        // The records of the round before are dropped, so that the list compared below holds this
        // round's box alone.
        zyltest::scriptedDialogs().clear();
        auto header = makeGrid({});
        // Leaves the heading row alone, with no data row to search.
        header->setRows(1);
        planSearch({QStringLiteral("ab")});
        finder->Show(header.get(), false, QString(), onTop);
        EXPECT_EQ(finder->Count(), 0);
        EXPECT_EQ(boxes(), QStringList{kNotFoundBox});
        // Expected for both values of the flag: a grid without data rows closes the window before
        // the box even when it is on top, unlike a search that runs and finds nothing.
        EXPECT_FALSE(boxOverFindWindow(0)) << onTop;
    }
}

TEST_F(GridFinderTest, OnTopTheBoxComesWhileTheWindowIsShownOtherwiseAfterItClosed) {
    auto grid = makeGrid({{"abc"}});
    for (bool onTop : {true, false}) {
        zyltest::scriptedDialogs().clear();
        auto finder = create<IclsFind>("zylFind.IclsFind");
        // Starts as the opposite of what is expected, so a planned action that never ran fails the
        // test in both rounds.
        bool flag = !onTop;
        planSearch({QStringLiteral("zzz")}, [&flag](FindWindow& window) {
            flag = window.dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        });
        finder->Show(grid.get(), false, QString(), onTop);
        EXPECT_EQ(flag, onTop);
        EXPECT_EQ(boxes(), QStringList{kNotFoundBox});
        // With the window on top the box comes while it is still shown; otherwise the window has
        // closed before the box appears.
        EXPECT_EQ(boxOverFindWindow(0), onTop);
        EXPECT_FALSE(findWindowShown());
    }
}

TEST_F(GridFinderTest, AMalformedPatternEndsTheSearchSilentlyWithTheWindowOpen) {
    // "a[" opens a list and never closes it. The first row holds exactly these characters, so a
    // search that took the pattern as plain text would mark it.
    auto grid = makeGrid({{"a["}, {"abc"}});
    // The grid has one column, so colouring this cell marks the whole of row 2. The mark has to be
    // gone afterwards, although the pattern fails.
    grid->setCell(zyl::flex::cpBackColor, 2, 0, 2, 0, kMarked);
    auto finder = create<IclsFind>("zylFind.IclsFind");
    bool open = false;
    planSearch({QStringLiteral("a["), QStringLiteral("WildCard")}, [&open](FindWindow& window) {
        open = window.dialog->isVisible();
    });
    finder->Show(grid.get(), false);
    // The window stays open after the failed search, and whenFindWindowShown then closes it so
    // that Show can return.
    EXPECT_TRUE(open);
    EXPECT_TRUE(markedRows(*grid->model()).isEmpty());
    EXPECT_EQ(finder->Count(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(GridFinderTest, AnObjectThatIsNoGridEndsTheSearchSilentlyWithTheWindowOpen) {
    QLabel notAGrid;
    // The casts give both entries the same type, which the list in the loop needs. The label is a
    // real object of the wrong kind, the other entry is no object at all, and both must end alike.
    for (QObject* object : {static_cast<QObject*>(&notAGrid), static_cast<QObject*>(nullptr)}) {
        auto finder = create<IclsFind>("zylFind.IclsFind");
        bool open = false;
        planSearch({QStringLiteral("ab")}, [&open](FindWindow& window) { open = window.dialog->isVisible(); });
        finder->Show(object, true);
        // Read right after the click, before the window is closed for the test. No box and a count
        // of 0 show that the error is not reported to the user.
        EXPECT_TRUE(open);
        EXPECT_EQ(finder->Count(), 0);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(GridFinderTest, TheGridsModelIsSearchedLikeTheGrid) {
    // The model is searched without a grid widget around it. It is a local object lent to the
    // finder and lives until after Show has returned.
    zyl::FlexGridModel model;
    model.setCols(2);
    model.setRows(3);
    model.setTextMatrix(1, 1, QStringLiteral("abc"));
    model.setTextMatrix(2, 0, QStringLiteral("xyz"));
    auto finder = create<IclsFind>("zylFind.IclsFind");
    planSearch({QStringLiteral("B")});
    finder->Show(&model, false);
    // "B" is found in "abc" because the case box is clear; "xyz" in row 2 does not contain it.
    EXPECT_EQ(markedRows(model), QList<int>{1});
}

}  // namespace
