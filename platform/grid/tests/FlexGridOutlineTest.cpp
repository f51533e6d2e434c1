// The outline: levels, collapse and expand with their events, load on demand,
// node parents, subtree removal, subtotal groups.
#include "GridTestSupport.h"

#include <QSignalSpy>

using namespace zyl;
using gridtest::shownRows;

namespace {

// A three-level tree as the main pane builds it (one header row):
//  1 A          level 0
//  2   A1       level 1
//  3     A1a    level 2
//  4     A1b    level 2
//  5   A2       level 1
//  6 B          level 0
//  7   B1       level 1
class OutlineTree : public ::testing::Test {
protected:
    void SetUp() override {
        g.setCols(2);
        g.setFixedCols(0);
        g.setRows(1);
        g.setFixedRows(1);
        g.setOutlineBar(4);
        add("A", 0);
        add("A1", 1);
        add("A1a", 2);
        add("A1b", 2);
        add("A2", 1);
        add("B", 0);
        add("B1", 1);
    }
    void add(const QString& text, int level) {
        g.AddItem(text);
        const int r = g.Rows() - 1;
        g.setIsSubtotal(r, true);
        g.setRowOutlineLevel(r, level);
    }
    FlexGridModel g;
};

}  // namespace

TEST_F(OutlineTree, NodeParentsChildrenAndSiblings) {
    EXPECT_EQ(g.GetNodeRow(1, flex::ntParent), -1);
    EXPECT_EQ(g.GetNodeRow(3, flex::ntParent), 2);
    EXPECT_EQ(g.GetNodeRow(5, flex::ntParent), 1);
    EXPECT_EQ(g.GetNodeRow(7, flex::ntParent), 6);
    EXPECT_EQ(g.GetNodeRow(4, flex::ntRoot), 1);
    EXPECT_EQ(g.GetNodeRow(1, flex::ntFirstChild), 2);
    EXPECT_EQ(g.GetNodeRow(1, flex::ntLastChild), 5);
    EXPECT_EQ(g.GetNodeRow(3, flex::ntFirstChild), -1);
    EXPECT_EQ(g.GetNodeRow(2, flex::ntNextSibling), 5);
    EXPECT_EQ(g.GetNodeRow(5, flex::ntPreviousSibling), 2);
    EXPECT_EQ(g.GetNodeRow(1, flex::ntNextSibling), 6);
    EXPECT_EQ(g.GetNodeRow(6, flex::ntFirstSibling), 1);
    EXPECT_EQ(g.GetNodeRow(1, flex::ntLastSibling), 6);
    EXPECT_EQ(g.GetNodeRow(0, flex::ntParent), -1);  // the header row is no node
    EXPECT_EQ(g.GetNode(4).Level(), 2);
    EXPECT_EQ(g.subtreeEnd(1), 6);
}

TEST_F(OutlineTree, ParentsAreTheSameWhetherTheTreeLinksAreCurrentOrNot) {
    // B1x is two levels below B1: the tree's links give it no parent; the walk finds B1.
    add("B1x", 3);
    add("C", 0);
    const auto parents = [this] {
        QList<int> out;
        for (int r = 0; r < g.Rows(); ++r) out << g.GetNodeRow(r, flex::ntParent);
        return out;
    };
    const QList<int> expected{-1, -1, 1, 2, 2, 1, -1, 6, 7, -1};
    EXPECT_EQ(parents(), expected);  // the links not made yet: walked
    g.treeMaxDepth();                // the links made, as painting makes them
    EXPECT_EQ(parents(), expected);
    // A change of level makes them stale: the parent follows the change.
    g.setRowOutlineLevel(5, 3);
    EXPECT_EQ(g.GetNodeRow(5, flex::ntParent), 4);
    g.treeMaxDepth();
    EXPECT_EQ(g.GetNodeRow(5, flex::ntParent), 4);
    EXPECT_EQ(g.GetNodeRow(6, flex::ntParent), -1);
}

TEST_F(OutlineTree, ExpandingANodeUnderAClosedOneLeavesItsRowsHidden) {
    // The nodes a level button opens from the top: each is still hidden when it opens.
    g.setIsCollapsed(2, flex::outlineCollapsed);
    g.setIsCollapsed(1, flex::outlineCollapsed);
    g.setIsCollapsed(2, flex::outlineExpanded);
    EXPECT_EQ(shownRows(g), QList<int>({1, 6, 7}));
    g.setIsCollapsed(1, flex::outlineExpanded);
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(OutlineTree, CollapseHidesTheSubtreeAndExpandKeepsCollapsedChildrenClosed) {
    g.setIsCollapsed(2, flex::outlineCollapsed);
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 5, 6, 7}));
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(shownRows(g), QList<int>({1, 6, 7}));
    EXPECT_TRUE(g.RowHidden(3));  // a child of a collapsed node reads as hidden
    g.setIsCollapsed(1, flex::outlineExpanded);
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 5, 6, 7}));  // A1 is still closed
    EXPECT_EQ(g.IsCollapsed(2), flex::outlineCollapsed);
    g.setIsCollapsed(2, flex::outlineExpanded);
    EXPECT_EQ(shownRows(g).size(), 7);
}

TEST_F(OutlineTree, ExpandingShowsRowsThatWereHiddenOneByOne) {
    // As the bought control did: an attribute row hidden by code shows again when its group opens.
    g.setRowHidden(4, true);
    g.setIsCollapsed(2, flex::outlineCollapsed);
    g.setIsCollapsed(2, flex::outlineExpanded);
    EXPECT_FALSE(g.RowHidden(4));
}

TEST_F(OutlineTree, BeforeCollapseCanCancelAndAfterCollapseFollows) {
    QList<QPair<int, int>> before, after;
    bool cancelNext = true;
    QObject::connect(&g, &FlexGridModel::BeforeCollapse, [&](int row, int state, bool* cancel) {
        before << qMakePair(row, state);
        *cancel = cancelNext;
    });
    QObject::connect(&g, &FlexGridModel::AfterCollapse, [&](int row, int state) { after << qMakePair(row, state); });
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(before, gridtest::Pairs({{1, 2}}));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_EQ(g.IsCollapsed(1), flex::outlineExpanded);
    EXPECT_EQ(shownRows(g).size(), 7);
    cancelNext = false;
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(after, gridtest::Pairs({{1, 2}}));
    // Setting the state the node already has raises nothing.
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(before.size(), 2);
}

TEST_F(OutlineTree, BeforeCollapseLoadsChildrenOnDemand) {
    // B1 carries a dummy child, as the main pane adds it under unloaded nodes.
    g.AddItem("DUMMY_NODE_TEXT");
    const int dummy = g.Rows() - 1;
    g.setIsSubtotal(dummy, true);
    g.setRowOutlineLevel(dummy, 2);
    g.setIsCollapsed(7, flex::outlineCollapsed);
    EXPECT_TRUE(g.RowHidden(dummy));
    QObject::connect(&g, &FlexGridModel::BeforeCollapse, [&](int row, int state, bool*) {
        if (state == flex::outlineCollapsed || g.TextMatrix(row + 1, 0) != "DUMMY_NODE_TEXT") return;
        g.RemoveItem(row + 1);
        for (int i = 0; i < 3; ++i) {
            g.AddItem(QStringLiteral("B1-%1").arg(i), row + 1 + i);
            g.setIsSubtotal(row + 1 + i, true);
            g.setRowOutlineLevel(row + 1 + i, 2);
        }
    });
    g.setIsCollapsed(7, flex::outlineExpanded);
    EXPECT_EQ(g.Rows(), 11);
    EXPECT_EQ(g.TextMatrix(8, 0), "B1-0");
    EXPECT_FALSE(g.RowHidden(10));
    EXPECT_EQ(g.GetNodeRow(10, flex::ntParent), 7);
    EXPECT_EQ(shownRows(g).size(), 10);
}

// A level button closes the nodes from the top: a node inside one it closed already has its rows
// hidden, unless a handler showed one of them meanwhile; the subtree ends come from the tree's
// links, which a handler's new rows make stale.
TEST_F(OutlineTree, OutlineClosesWhatAHandlerShowedAndFollowsAddedRows) {
    QObject::connect(&g, &FlexGridModel::BeforeCollapse, [&](int row, int state, bool*) {
        if (row == 2 && state == flex::outlineCollapsed) g.setRowHidden(3, false);
    });
    g.Outline(0);
    EXPECT_EQ(shownRows(g), QList<int>({1, 6}));
    EXPECT_EQ(g.IsCollapsed(2), flex::outlineCollapsed);
    g.Outline(-1);
    EXPECT_EQ(shownRows(g).size(), 7);

    // Rows added below A2 after the links were made: A's subtree ends after them.
    g.treeMaxDepth();
    g.AddItem(QStringLiteral("A2a"), 6);
    g.setIsSubtotal(6, true);
    g.setRowOutlineLevel(6, 2);
    EXPECT_EQ(g.subtreeEnd(1), 7);
    g.Outline(0);
    EXPECT_EQ(shownRows(g), QList<int>({1, 7}));
    g.Outline(1);
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 5, 7, 8}));
}

TEST_F(OutlineTree, NodeEnsureVisibleOpensEveryAncestorNearestFirst) {
    g.setIsCollapsed(2, flex::outlineCollapsed);
    g.setIsCollapsed(1, flex::outlineCollapsed);
    QList<int> opened;
    QObject::connect(&g, &FlexGridModel::BeforeCollapse, [&](int row, int, bool*) { opened << row; });
    g.GetNode(4).EnsureVisible();
    EXPECT_EQ(opened, QList<int>({2, 1}));
    EXPECT_FALSE(g.RowHidden(4));
    EXPECT_TRUE(g.GetNode(1).Expanded());
}

TEST_F(OutlineTree, TheFindersWalkOpensAncestorsByLevel) {
    // The grid finder's walk: from the row upwards, each row of a lower level is expanded.
    g.setIsCollapsed(1, flex::outlineCollapsed);
    g.setIsCollapsed(2, flex::outlineCollapsed);
    int level = g.GetNode(3).Level();
    for (int k = 3; k >= g.FixedRows(); --k) {
        if (g.GetNode(k).Level() < level) {
            g.GetNode(k).setExpanded(true);
            level = g.GetNode(k).Level();
        }
    }
    EXPECT_FALSE(g.RowHidden(3));
    EXPECT_FALSE(g.RowHidden(5));
}

TEST_F(OutlineTree, RemovingASubtreeRowByRow) {
    // The main pane's refresh of a node: remove the deeper rows below it one by one.
    const int node = 1;
    const int level = g.RowOutlineLevel(node);
    while (node + 1 < g.Rows() && g.RowOutlineLevel(node + 1) > level) g.RemoveItem(node + 1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 0), "B");
    EXPECT_FALSE(g.hasChildren(1));
    EXPECT_EQ(g.GetNodeRow(3, flex::ntParent), 2);
}

TEST_F(OutlineTree, CurrentRowFollowsInsertedAndRemovedRows) {
    g.Select(6, 0);
    g.AddItem("new", 2);
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.TextMatrix(g.Row(), 0), "B");
    g.RemoveItem(1);
    EXPECT_EQ(g.Row(), 6);
}

TEST(FlexGridSubtotals, GroupHeaderRowsOwnTheDataRowsBelowThem) {
    // The attribute grid: header rows are subtotal rows at level 0, attribute rows are data rows.
    FlexGridModel g;
    g.setCols(2);
    g.setFixedCols(0);
    g.setRows(1);
    g.setFixedRows(1);
    g.AddItem("loose row");
    g.AddItem("Group 1");
    g.AddItem("attr 1");
    g.AddItem("attr 2");
    g.AddItem("Group 2");
    g.AddItem("attr 3");
    for (int r : {2, 5}) {
        g.setIsSubtotal(r, true);
        g.setRowOutlineLevel(r, 0);
    }
    EXPECT_EQ(g.GetNodeRow(3, flex::ntParent), 2);
    EXPECT_EQ(g.GetNodeRow(6, flex::ntParent), 5);
    EXPECT_EQ(g.GetNodeRow(1, flex::ntParent), -1);
    EXPECT_EQ(g.GetNode(3).Level(), 1);
    g.setIsCollapsed(2, flex::outlineCollapsed);
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 5, 6}));
}

TEST(FlexGridSubtotals, LevelsAloneAlsoMakeATree) {
    FlexGridModel g;
    gridtest::fill(g, 5, 1);
    g.setRowOutlineLevel(2, 1);
    g.setRowOutlineLevel(3, 2);
    EXPECT_EQ(g.GetNodeRow(3, flex::ntParent), 2);
    EXPECT_EQ(g.GetNodeRow(2, flex::ntParent), 1);
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(shownRows(g), QList<int>({1, 4}));
}

TEST(FlexGridOutlineSize, ExpandingANodeWithTenThousandChildrenInAMillionRowGrid) {
    FlexGridModel g;
    g.setCols(1);
    g.setFixedCols(0);
    g.setRows(1'000'001);
    g.setFixedRows(1);
    // Two nodes: row 1 with 10,000 children, row 10,002 with all the rows after it.
    g.setIsSubtotal(1, true);
    g.setIsSubtotal(10'002, true);
    g.setIsCollapsed(1, flex::outlineCollapsed);
    EXPECT_EQ(g.visibleRowCount(), 1'000'000 - 10'000);
    g.setIsCollapsed(1, flex::outlineExpanded);
    EXPECT_EQ(g.visibleRowCount(), 1'000'000);
    g.setTopRow(999'999);
    EXPECT_EQ(g.visibleIndexOf(g.TopRow()) + g.pageRows(), 1'000'000);
}

// A fill's writer over rows whose depths, links and shown rows were asked before: after it, the
// tree is the one it wrote (nothing read from the caches of before), and the view is told once.
TEST(FlexGridRowWriter, TheTreeAndTheShownRowsFollowTheRowsWritten) {
    struct Counter : FlexGridModelObserver {
        void gridModelChanged(unsigned what) override { changes << what; }
        QList<unsigned> changes;
    } view;
    FlexGridModel g;
    gridtest::fill(g, 6, 2);
    g.setRowHidden(5, true);
    ASSERT_EQ(g.nodeLevel(5), 0);
    ASSERT_EQ(g.treeMaxDepth(), 0);
    ASSERT_EQ(shownRows(g), QList<int>({1, 2, 3, 4}));
    g.setObserver(&view);
    {
        FlexGridModel::RowWriter writer(g, 2);
        const int levels[] = {1, 2, 2, 0};
        for (int r = 2; r <= 5; ++r) {
            writer.setNode(r, levels[r - 2], r == 4);
            writer.setText(r, 1, QStringLiteral("w%1").arg(r));
        }
        EXPECT_TRUE(view.changes.isEmpty());  // nothing told while the rows are written
        EXPECT_EQ(gridtest::errorOf([&] { writer.setNode(2, 32768, false); }), flex::ErrInvalidPropertyValue);
    }
    ASSERT_EQ(view.changes.size(), 1);
    EXPECT_TRUE(view.changes.at(0) & flexChange::Layout);
    g.setObserver(nullptr);
    EXPECT_EQ(g.nodeLevel(3), 2);
    EXPECT_EQ(g.GetNodeRow(4, flex::ntParent), 2);
    EXPECT_EQ(g.subtreeEnd(2), 5);
    EXPECT_EQ(g.treeMaxDepth(), 2);
    EXPECT_TRUE(g.IsSubtotal(5));
    EXPECT_FALSE(g.IsSubtotal(1));
    EXPECT_EQ(shownRows(g), QList<int>({1, 2, 3}));  // row 4 written hidden, row 5 hidden before
    EXPECT_EQ(gridtest::column(g, 1), QStringList({"1,1", "w2", "w3", "w4", "w5"}));
}
