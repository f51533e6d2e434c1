// SaveGrid and LoadGrid: a layout comes back with its header, widths, order and
// sort; a full grid (the attribute cache) with every row and cell setting.
#include "GridTestSupport.h"

#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace zyl;
using gridtest::errorOf;

namespace {
// Googletest builds a new fixture for each test, so each has its own temporary folder.
// QTemporaryDir removes it with its files at the end, and no test can load what another saved.
class GridFile : public ::testing::Test {
protected:
    // Only joins the names and creates nothing on disk, which the missing file and missing folder
    // tests depend on.
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A laid-out list grid as the layout code makes it: header row, keyed columns.
void layout(FlexGridModel& g) {
    // The single row is also the fixed one, so the layout has a header and no data. Rows that a
    // test adds start at row 1.
    g.setRows(1);
    g.setCols(4);
    g.setFixedRows(1);
    g.setFixedCols(0);
    const QStringList keys{"ITEM.ITEM_KEY", "ITEM.REV", "ITEM.DESCR", "ITEM.DATE"};
    for (int c = 0; c < 4; ++c) {
        g.setColKey(c, keys[c]);
        g.setTextMatrix(0, c, "Header " + QString::number(c));
        g.setColAlignment(c, flex::alignLeftCenter);
        // Widths run 1000, 1100, 1200, 1300, so a column restored in the wrong place shows up as a
        // wrong width.
        g.setColWidth(c, 1000 + 100 * c);
        g.setColData(c, 1000 + 100 * c);
    }
    g.setColHidden(2, true);
    g.setColSort(1, flex::sortGenericDescending);
    g.setColDataType(3, flex::dtDate);
    g.setColFormat(3, "Short date");
    g.setColComboList(1, "...");
    // Replaces the number the loop stored for column 0, so the file has to carry an array as well
    // as plain numbers in the column data.
    g.setColData(0, vbArray(VbArray::fromStrings({"ICON", "RESIZE_LOCK", "ITEM.ICON"})));
}
}  // namespace

TEST_F(GridFile, ALayoutComesBackWithHeaderWidthsOrderAndSort) {
    FlexGridModel g;
    layout(g);
    // The order becomes ITEM.DATE, ITEM.ITEM_KEY, ITEM.REV, ITEM.DESCR. Each column takes its
    // settings along: the array data moves from column 0 to 1, the sort from 1 to 2 and the hidden
    // state from 2 to 3.
    g.setColPosition(3, 0);  // the user moved the date column first
    g.SaveGrid(path("TracePaneItems_main.grd"), flex::fileAll, true);

    FlexGridModel back;
    // Starts from a grid of another size, 5 by 2, so the load has to replace what is there and not
    // merge with it.
    gridtest::fill(back, 5, 2);
    back.LoadGrid(path("TracePaneItems_main.grd"), flex::fileAll);
    ASSERT_EQ(back.Cols(), 4);
    EXPECT_EQ(back.Rows(), 1);
    EXPECT_EQ(back.FixedRows(), 1);
    EXPECT_EQ(back.FixedCols(), 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(back.ColKey(c), g.ColKey(c)) << c;
        EXPECT_EQ(back.ColWidth(c), g.ColWidth(c)) << c;
        EXPECT_EQ(back.ColHidden(c), g.ColHidden(c)) << c;
        EXPECT_EQ(back.ColSort(c), g.ColSort(c)) << c;
        EXPECT_EQ(back.ColAlignment(c), g.ColAlignment(c)) << c;
        EXPECT_EQ(back.ColDataType(c), g.ColDataType(c)) << c;
        EXPECT_EQ(back.ColFormat(c), g.ColFormat(c)) << c;
        EXPECT_EQ(back.ColComboList(c), g.ColComboList(c)) << c;
        EXPECT_EQ(back.TextMatrix(0, c), g.TextMatrix(0, c)) << c;
        EXPECT_EQ(back.ColData(c), g.ColData(c)) << c;
    }
    // The loop only compares the two grids with each other. These fixed values prove that the move
    // really took place and that the array came through with its elements.
    EXPECT_EQ(back.ColKey(0), "ITEM.DATE");
    EXPECT_EQ(toArray(back.ColData(1)).at(2).toString(), "ITEM.ICON");
}

TEST_F(GridFile, TheWholeGridComesBackForTheAttributeCache) {
    FlexGridModel g;
    layout(g);
    // AddItem splits its text at tabs, so three tabs give four cells, the last three empty. The
    // row lands at index 1, below the header.
    g.AddItem("Group\t\t\t");
    g.setIsSubtotal(1, true);
    g.setRowOutlineLevel(1, 0);
    g.setRowData(1, "GROUP");
    // 0x8000000F is 2147483663, above the largest signed 32-bit value of 2147483647. It must come
    // back as the same positive number, hence the 64-bit type here and in the check.
    g.setCell(flex::cpBackColor, 1, 1, qint64(0x8000000F));
    g.setCell(flex::cpFontBold, 1, 0, true);
    g.setCell(flex::cpData, 1, 2, QString("GROUP"));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    g.setCell(flex::cpPicture, 0, 3, picture);
    g.AddItem("attr\t1\t\t03/01/2024");
    g.setRowHidden(2, true);
    g.setRowHeight(2, 600);
    // Splits into the four cells tab, here, "quoted" and a text with a line break in it. The
    // quotes and the break are content that the file must keep.
    g.AddItem("tab\there\t\"quoted\"\tline\nbreak");
    g.setIsCollapsed(1, flex::outlineCollapsed);
    g.SaveGrid(path("ITEM_2_.atr"), flex::fileAll, true);

    FlexGridModel back;
    back.LoadGrid(path("ITEM_2_.atr"));
    ASSERT_EQ(back.Rows(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(back.TextMatrix(r, c), g.TextMatrix(r, c)) << r << "," << c;
    EXPECT_TRUE(back.IsSubtotal(1));
    EXPECT_EQ(back.IsCollapsed(1), flex::outlineCollapsed);
    EXPECT_EQ(back.RowData(1).toString(), "GROUP");
    EXPECT_EQ(back.Cell(flex::cpBackColor, 1, 1).toLongLong(), 0x8000000F);
    EXPECT_TRUE(back.Cell(flex::cpFontBold, 1, 0).toBool());
    EXPECT_EQ(back.Cell(flex::cpData, 1, 2).toString(), "GROUP");
    EXPECT_TRUE(back.Cell(flex::cpPicture, 0, 3).isValid());
    EXPECT_TRUE(back.RowHidden(2));
    EXPECT_EQ(back.RowHeight(2), 600);
    // Row 3 has to find the group in row 1 as its parent, so the outline must work after loading
    // and not just hold equal values.
    EXPECT_EQ(back.GetNodeRow(3, flex::ntParent), 1);
}

TEST_F(GridFile, WithoutFixedCellsTheHeaderTextsStayOut) {
    FlexGridModel g;
    layout(g);
    g.AddItem("data");
    // The last argument leaves out the texts of the fixed cells but not the fixed row itself, so
    // "data" is still found in row 1. Column keys belong to the columns and are saved all the
    // same.
    g.SaveGrid(path("nofixed.grd"), flex::fileAll, false);
    FlexGridModel back;
    back.LoadGrid(path("nofixed.grd"));
    EXPECT_EQ(back.TextMatrix(0, 0), "");
    EXPECT_EQ(back.TextMatrix(1, 0), "data");
    EXPECT_EQ(back.ColKey(0), "ITEM.ITEM_KEY");
}

TEST_F(GridFile, ABadFileRaisesAndLeavesTheGridAsItWas) {
    FlexGridModel g;
    gridtest::fill(g, 3, 2);
    // From the third entry on, format and version are right and one detail is wrong, such as two
    // rows announced with one listed, two cells for one column, or three fixed rows in a grid of
    // one row.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"not json", "this is not a grid"},
        {"another format", R"({"format":"other","version":1})"},
        {"sizes disagree", R"({"format":"zyl.flexgrid","version":1,"size":{"rows":2,"cols":1},"columns":[{}],"rows":[{}]})"},
        {"too many cells", R"({"format":"zyl.flexgrid","version":1,"size":{"rows":1,"cols":1},"columns":[{}],"rows":[{"cells":["a","b"]}]})"},
        {"bad alignment", R"({"format":"zyl.flexgrid","version":1,"size":{"rows":1,"cols":1},"columns":[{"alignment":44}],"rows":[{}]})"},
        {"bad fixed rows", R"({"format":"zyl.flexgrid","version":1,"size":{"rows":1,"cols":1,"fixedRows":3},"columns":[{}],"rows":[{}]})"},
    };
    // The same grid takes every failed load in turn, so the checks at the end would catch a change
    // left behind by any of them.
    for (const auto& [name, bytes] : files) {
        zyltest::writeFile(path("bad.grd"), bytes);
        EXPECT_EQ(errorOf([&] { g.LoadGrid(path("bad.grd")); }), flex::ErrBadFileFormat) << name;
    }
    // A file that does not exist raises its own error, distinct from that of a file with bad
    // content.
    EXPECT_EQ(errorOf([&] { g.LoadGrid(path("missing.grd")); }), err::FileNotFound);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "2,1");
}

TEST_F(GridFile, SavingIntoAMissingFolderRaisesAndWritesNothing) {
    FlexGridModel g;
    gridtest::fill(g, 2, 2);
    // The parent folders are not there, and saving must raise an error without creating them or
    // the file.
    EXPECT_EQ(errorOf([&] { g.SaveGrid(path("no/such/folder/x.grd")); }), 75);
    EXPECT_FALSE(QFile::exists(path("no/such/folder/x.grd")));
}

TEST_F(GridFile, ALoadedTreeOfTheSameSizeHasTheLoadedParents) {
    // The grid read its parents from the tree's links made for the old rows: a tree of as many
    // rows loaded over another must be the one whose parents are answered.
    const auto tree = [](FlexGridModel& g, std::initializer_list<int> levels) {
        // One row more than there are levels, because row 0 is left without one and the levels
        // start at row 1.
        gridtest::fill(g, int(levels.size()) + 1, 1);
        int r = 1;
        for (int level : levels) g.setRowOutlineLevel(r++, level);
    };
    FlexGridModel saved;
    // Levels 0, 1, 1, 2 on rows 1 to 4 put row 3 under row 1 and row 4 under row 3.
    tree(saved, {0, 1, 1, 2});
    saved.SaveGrid(path("tree.grd"));
    FlexGridModel g;
    // Levels 0, 1, 2, 3 form a single chain, so row 3 hangs under row 2 here. Row 4 has parent 3
    // in both trees, which makes row 3 the one that tells old links from new.
    tree(g, {0, 1, 2, 3});
    ASSERT_EQ(g.treeParent(4), 3);  // the links of the old rows are current
    g.LoadGrid(path("tree.grd"));
    EXPECT_EQ(g.GetNodeRow(3, flex::ntParent), 1);
    EXPECT_EQ(g.GetNodeRow(4, flex::ntParent), 3);
    // Asks for the parent by the second route too, since both GetNodeRow and treeParent must
    // answer from the loaded rows.
    EXPECT_EQ(g.treeParent(3), 1);
}
