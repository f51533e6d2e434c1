// The outline as the user sees it: tree lines and buttons in the outline column (by
// OutlineBar, OutlineCol and TreeColor), the level buttons, Outline(level), and the
// widget's properties forwarded from the model.
#include "FlexGrid.h"
#include "GridTestSupport.h"

#include <QImage>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

using namespace zyl;
using gridtest::shownRows;

namespace {

constexpr quint32 kRed = 0x0000FFu;  // VB colours are &HBBGGRR

// A bill of material below one header row; the data row "bolt" is no node:
//  1 Assembly      node 0
//  2   Part A      node 1
//  3     bolt      data row (placed under Part A)
//  4   Part B      node 1
//  5 Other         node 0
class TreeGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(400, 200);
        grid.setCols(2);
        grid.setFixedCols(0);
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setTextMatrix(0, 0, "Item");
        add("Assembly", 0, true);
        add("Part A", 1, true);
        add("bolt", 2, false);
        add("Part B", 1, true);
        add("Other", 0, true);
        grid.setColWidth(0, 3000);
        grid.setTreeColor(kRed);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void add(const QString& text, int level, bool node) {
        grid.AddItem(text + "\tx");
        const int r = grid.Rows() - 1;
        grid.setIsSubtotal(r, node);
        grid.setRowOutlineLevel(r, level);
    }
    // Whether the vertical pixel line at x inside the row's cell of the column has a pixel
    // of the tree colour.
    bool redAt(int row, int col, int x) {
        QCoreApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(row, col);
        for (int y = cell.top(); y < cell.bottom(); ++y)
            if (image.pixelColor(cell.left() + x, y) == QColor(Qt::red)) return true;
        return false;
    }
    static constexpr int slot(int k) { return k * 16 + 8; }  // the centre of depth k's step
    FlexGrid grid;
};

}  // namespace

TEST_F(TreeGrid, ParentsAndNextSiblingsForTheLines) {
    const QList<int> parents{-1, 1, 2, 1, -1};
    const QList<bool> next{true, true, false, false, false};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(grid.model()->treeParent(r), parents[r - 1]) << r;
        EXPECT_EQ(grid.model()->treeHasNextSibling(r), next[r - 1]) << r;
    }
    EXPECT_EQ(grid.model()->treeMaxDepth(), 2);
    // A row inserted changes the tree: Part B gets a sibling.
    grid.AddItem("Part C\tx", 5);
    grid.setIsSubtotal(5, true);
    grid.setRowOutlineLevel(5, 1);
    EXPECT_TRUE(grid.model()->treeHasNextSibling(4));
    EXPECT_EQ(grid.model()->treeParent(5), 1);
    EXPECT_EQ(grid.model()->treeParent(6), -1);
}

// Which lines each OutlineBar value draws, seen as pixels of the tree colour.
TEST_F(TreeGrid, EachOutlineBarSettingDrawsItsLines) {
    const struct {
        int bar;
        bool siblingLine;  // Assembly's line down to Other, through Part A's row
        bool leafLine;     // the data row's own connector
        bool levelButtons;
    } cases[] = {
        {flex::outlineBarNone, false, false, false},        {flex::outlineBarComplete, true, false, true},
        {flex::outlineBarSimple, true, false, false},       {flex::outlineBarSymbols, false, false, false},
        {flex::outlineBarCompleteLeaf, true, true, true},   {flex::outlineBarSimpleLeaf, true, true, false},
        {flex::outlineBarSymbolsLeaf, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        grid.setOutlineBar(c.bar);
        EXPECT_EQ(redAt(2, 0, slot(0)), c.siblingLine);
        EXPECT_EQ(redAt(3, 0, slot(2)), c.leafLine);
        EXPECT_EQ(redAt(0, 0, slot(0)), c.levelButtons);  // the first level button's frame
    }
}

TEST_F(TreeGrid, TheTreeIsDrawnInTheOutlineColumn) {
    grid.setOutlineBar(flex::outlineBarSimple);
    grid.setColWidth(1, 3000);
    grid.setOutlineCol(1);
    EXPECT_TRUE(redAt(2, 1, slot(0)));
    EXPECT_FALSE(redAt(2, 0, slot(0)));
    // Its +/- button toggles the node.
    const QRect cell = grid.cellRect(2, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + slot(1), cell.center().y()));
    EXPECT_EQ(grid.IsCollapsed(2), flex::outlineCollapsed);
    EXPECT_TRUE(grid.RowHidden(3));
    // A hidden outline column hands the tree to the next shown one.
    grid.setOutlineCol(0);
    grid.setColHidden(0, true);
    EXPECT_TRUE(redAt(4, 1, slot(0)));
    EXPECT_EQ(gridtest::errorOf([&] { grid.setOutlineCol(-1); }), flex::ErrInvalidPropertyValue);
}

TEST_F(TreeGrid, OutlineShowsTheTreeDownToALevelAndTheLevelButtonsCallIt) {
    QList<QPair<int, int>> events;
    QObject::connect(&grid, &FlexGrid::AfterCollapse, [&](int row, int state) { events << qMakePair(row, state); });
    // One call is one command: its node events come between one BeforeOutline and one
    // AfterOutline (a handler sets its hourglass and loads what is missing once).
    QStringList command;
    QObject::connect(&grid, &FlexGrid::BeforeOutline, [&](int level) { command << QStringLiteral("before %1").arg(level); });
    QObject::connect(&grid, &FlexGrid::AfterCollapse, [&](int row, int) { command << QString::number(row); });
    QObject::connect(&grid, &FlexGrid::AfterOutline, [&](int level) { command << QStringLiteral("after %1").arg(level); });
    grid.Outline(0);
    EXPECT_EQ(shownRows(*grid.model()), (QList<int>{1, 5}));
    // Part B and Other have no rows below them: nothing to close (a click on them toggles nothing).
    EXPECT_EQ(events, gridtest::Pairs({{1, flex::outlineCollapsed}, {2, flex::outlineCollapsed}}));
    EXPECT_EQ(command, (QStringList{"before 0", "1", "2", "after 0"}));
    command.clear();
    grid.Outline(0);  // nothing changes: the command still ends
    EXPECT_EQ(command, (QStringList{"before 0", "after 0"}));
    grid.Outline(1);
    EXPECT_EQ(shownRows(*grid.model()), (QList<int>{1, 2, 4, 5}));
    grid.Outline(-1);
    EXPECT_EQ(shownRows(*grid.model()), (QList<int>{1, 2, 3, 4, 5}));

    // The header's level buttons: "1" shows the top nodes, "2" one level more.
    grid.setOutlineBar(flex::outlineBarCompleteLeaf);
    QCoreApplication::processEvents();
    const QRect header = grid.cellRect(0, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(header.left() + slot(0), header.center().y()));
    EXPECT_EQ(shownRows(*grid.model()), (QList<int>{1, 5}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(header.left() + slot(1), header.center().y()));
    EXPECT_EQ(shownRows(*grid.model()), (QList<int>{1, 2, 4, 5}));
}

// The +/- button is drawn only for a node with rows below it: the nodes without children
// (Part B, Other) show none and a click where a button would be toggles nothing; a node whose
// children are still to be loaded carries a placeholder child and shows the expand sign.
TEST_F(TreeGrid, OnlyNodesWithChildrenShowAButton) {
    grid.setOutlineBar(flex::outlineBarSymbols);  // buttons without lines: red is a button's frame
    const struct {
        int row;
        int level;
        bool button;
    } cases[] = {{1, 0, true}, {2, 1, true}, {4, 1, false}, {5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(redAt(c.row, 0, slot(c.level)), c.button);
    }
    const QRect leaf = grid.cellRect(4, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(leaf.left() + slot(1), leaf.center().y()));
    EXPECT_NE(grid.IsCollapsed(4), flex::outlineCollapsed);

    // "Other" gets a placeholder child, collapsed: the expand sign shows.
    grid.AddItem("...\tx", 6);
    grid.setRowOutlineLevel(6, 1);
    grid.setIsCollapsed(5, flex::outlineCollapsed);
    EXPECT_TRUE(redAt(5, 0, slot(0)));
}

// Every property of the model is a property of the widget that reads and writes the model.
TEST(FlexGridProperties, TheWidgetForwardsEveryModelProperty) {
    FlexGrid grid;
    const QMetaObject& model = FlexGridModel::staticMetaObject;
    for (int i = model.propertyOffset(); i < model.propertyCount(); ++i) {
        const QMetaProperty property = model.property(i);
        SCOPED_TRACE(property.name());
        const int at = grid.metaObject()->indexOfProperty(property.name());
        ASSERT_GE(at, 0);
        EXPECT_EQ(grid.metaObject()->property(at).isWritable(), property.isWritable());
        EXPECT_EQ(grid.property(property.name()), grid.model()->property(property.name()));
    }
    grid.setProperty("TreeColor", QVariant::fromValue(kRed));
    EXPECT_EQ(grid.model()->TreeColor(), kRed);
    grid.setProperty("OutlineCol", 1);
    EXPECT_EQ(grid.model()->OutlineCol(), 1);
}
