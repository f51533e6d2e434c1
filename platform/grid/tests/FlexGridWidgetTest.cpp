// The widget driven with real key and mouse events on the offscreen platform.
#include "FlexGrid.h"
#include "FlexGridPrinting.h"
#include "GridTestSupport.h"
#include "VbError.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>

using namespace zyl;

namespace {

// Drives a shown grid of 41 rows and 3 columns, row 0 being the header, whose cells hold their own
// "row,column" as text. A test can therefore tell from a text where a cell came from: "1,0" found
// in column 2 means that column 0 was moved there. Mouse positions are in the viewport's
// coordinates, which is why the helpers send their events to the viewport and not to the grid.
class GridWidget : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(480, 320);
        gridtest::fill(*grid.model(), 41, 3);
        grid.show();
        // Cell rectangles and mouse events need a window that is really up. The events still
        // pending are then processed, so a test starts from a settled layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
    }
    // The cell must be scrolled into view. An empty rectangle is reported as a failure but does
    // not stop the test, so a later click would land at a meaningless point.
    QPoint centre(int row, int col) const {
        const QRect r = grid.cellRect(row, col);
        EXPECT_FALSE(r.isEmpty()) << row << "," << col;
        return r.center();
    }
    void click(int row, int col, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, centre(row, col));
    }
    // A tree: 1 Root (node), 2..4 its children; row 2 is a node with children 3 and 4.
    void makeTree() {
        // Drops the filled data rows and keeps the header, so the tree starts at row 1.
        grid.setRows(1);
        grid.setCols(2);
        grid.setOutlineBar(4);
        // The levels 0, 1, 2, 2, 0 on rows 1 to 5 make the tree: a row belongs to the nearest row
        // above it with a smaller level, so both grandchildren hang under row 2 and "Other" is a
        // second top node.
        for (const auto& [text, level] : std::vector<std::pair<const char*, int>>{
                 {"Root", 0}, {"Child", 1}, {"Grandchild 1", 2}, {"Grandchild 2", 2}, {"Other", 0}}) {
            grid.AddItem(QString(text) + "\tx");
            grid.setIsSubtotal(grid.Rows() - 1, true);
            grid.setRowOutlineLevel(grid.Rows() - 1, level);
        }
        // Lets the grid lay out the new rows before a test asks for their rectangles.
        QCoreApplication::processEvents();
    }
    FlexGrid grid;
};

}  // namespace

TEST_F(GridWidget, ClickSelectsTheCellAndRaisesMouseEventsAndClick) {
    // Selecting by whole rows still leaves Col at the clicked column, as the check after the click
    // shows.
    grid.setSelectionMode(flex::selByRow);
    QStringList log;
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int b, int, double, double) { log << "down " + QString::number(b); });
    QObject::connect(&grid, &FlexGrid::MouseUp, [&](int b, int, double, double) { log << "up " + QString::number(b); });
    QObject::connect(&grid, &FlexGrid::Click, [&] { log << "click"; });
    click(3, 1);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.MouseRow(), 3);
    EXPECT_EQ(grid.MouseCol(), 1);
    // Click comes last, after the button is up again.
    EXPECT_EQ(log, QStringList({"down 1", "up 1", "click"}));
    // A right click raises the mouse events only and leaves the selection.
    log.clear();
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, centre(5, 1));
    EXPECT_EQ(log, QStringList({"down 2", "up 2"}));
    EXPECT_EQ(grid.Row(), 3);
    // MouseRow follows the pointer for either button, while Row stays at 3. A handler for a right
    // click thus has to ask MouseRow for the row it was made on.
    EXPECT_EQ(grid.MouseRow(), 5);
}

TEST_F(GridWidget, ShiftAndCtrlClicksBuildAListBoxSelectionInOrder) {
    grid.setSelectionMode(flex::selListBox);
    click(4, 0);
    // Ctrl adds a row to the list. SelectedRow(i) counts in the order of the clicks, here 4, 2, 6,
    // and not from top to bottom.
    click(2, 0, Qt::ControlModifier);
    click(6, 0, Qt::ControlModifier);
    ASSERT_EQ(grid.SelectedRows(), 3);
    EXPECT_EQ(grid.SelectedRow(0), 4);
    EXPECT_EQ(grid.SelectedRow(1), 2);
    EXPECT_EQ(grid.SelectedRow(2), 6);
    // Shift replaces the list by a range that starts at the last clicked row, 6, so rows 4 and 2
    // drop out.
    click(8, 0, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedRows(), 3);  // 6, 7, 8 from the last clicked row
    EXPECT_EQ(grid.SelectedRow(0), 6);
}

TEST_F(GridWidget, CtrlASelectsAllAndKeyUpTellsIt) {
    grid.setSelectionMode(flex::selByRow);
    QList<QPair<int, int>> keyUps;
    // The key code comes as a pointer because a handler may change it; the shift state is a plain
    // value.
    QObject::connect(&grid, &FlexGrid::KeyUp, [&](int* code, int shift) { keyUps << qMakePair(*code, shift); });
    click(2, 0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    // The header row is left out: of 41 rows the 40 data rows are selected, from Row 1 to RowSel
    // 40.
    EXPECT_EQ(grid.SelectedRows(), grid.Rows() - grid.FixedRows());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), grid.Rows() - 1);
    // A search in the list instead of an exact comparison, because the simulated Ctrl key may
    // raise a KeyUp of its own. 65 is the code of the A key.
    EXPECT_TRUE(keyUps.contains(qMakePair(65, int(flex::ctrlMask))));
    // Without AllowSelection Ctrl+A leaves the selection.
    grid.Select(2, 0);
    // The selection was narrowed to row 2 just before, so a count of 1 at the end means that
    // Ctrl+A did nothing.
    grid.setAllowSelection(false);
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedRows(), 1);
}

TEST_F(GridWidget, ArrowKeysMoveAndKeyDownMayRewriteOrSwallowThem) {
    click(3, 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 4);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    // Shift moves the far end of the selection, RowSel, to 5 and leaves its start, Row, at 4.
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.Row(), 4);
    // The main pane turns up and down into Enter, so they no longer move the row.
    QObject::connect(&grid, &FlexGrid::KeyDown, [](int* code, int) {
        // 38 is up, 40 is down and 37 is left. The grid acts on the code it finds after the
        // handler: 13 makes it Enter, 0 swallows the key.
        if (*code == 38 || *code == 40) *code = 13;
        if (*code == 37) *code = 0;
    });
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.Col(), 2);
    // The handler does not touch Home, so Ctrl+Home still works. It goes to row 1, the first below
    // the header.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(GridWidget, HeaderClickSortsWithTheExplorerBar) {
    // Moving columns is allowed as well, so a press and release without a drag between them has to
    // count as a sort.
    grid.setExplorerBar(flex::exSort | flex::exMove | flex::exShow);
    // The texts run from "99" in row 1 down to "60" in row 40, so an ascending sort has to turn
    // the whole column round.
    for (int r = 1; r < grid.Rows(); ++r) grid.setTextMatrix(r, 1, QString::number(100 - r));
    QSignalSpy after(&grid, &FlexGrid::AfterSort);
    click(0, 1);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][0].toInt(), 1);
    EXPECT_EQ(after[0][1].toInt(), flex::sortGenericAscending);
    EXPECT_EQ(grid.TextMatrix(1, 1), "60");
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 1), "99");
    click(0, 1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "99");
    // Without the explorer bar a header click sorts nothing.
    grid.setExplorerBar(0);
    click(0, 1);
    // Still 2, from the two clicks made while the explorer bar was on.
    EXPECT_EQ(after.size(), 2);
}

TEST_F(GridWidget, DoubleClickOnACollapsedNodeExpandsIt) {
    makeTree();
    // The inner node is closed before its parent, so that opening the parent can show whether row
    // 2 kept its own state.
    grid.setIsCollapsed(2, flex::outlineCollapsed);
    grid.setIsCollapsed(1, flex::outlineCollapsed);
    QCoreApplication::processEvents();
    QList<QPair<int, int>> before;
    QObject::connect(&grid, &FlexGrid::BeforeCollapse, [&](int row, int state, bool*) { before << qMakePair(row, state); });
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
    // One event for the whole double click: its two presses must not toggle the node twice, which
    // would close it again.
    EXPECT_EQ(before, gridtest::Pairs({{1, flex::outlineExpanded}}));
    EXPECT_EQ(grid.IsCollapsed(1), flex::outlineExpanded);
    EXPECT_FALSE(grid.RowHidden(2));
    EXPECT_TRUE(grid.RowHidden(3));  // the child node stays closed
    // A click on the +/- button toggles too.
    QCoreApplication::processEvents();
    const QRect cell = grid.cellRect(2, 0);
    // Each level of the tree takes 16 pixels and the button sits in the middle of its step. Row 2
    // is at level 1, so its centre is 16 + 8 = 24 pixels from the cell's left edge.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 16 + 8, cell.center().y()));
    EXPECT_EQ(grid.IsCollapsed(2), flex::outlineExpanded);
    // The - key of the key pad closes the current node.
    click(1, 1);
    QTest::keyClick(&grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(grid.IsCollapsed(1), flex::outlineCollapsed);
}

TEST_F(GridWidget, DraggingAHeaderEdgeResizesUnlessCancelled) {
    grid.setAllowUserResizing(flex::resizeColumns);
    const QRect header = grid.cellRect(0, 0);
    const int before = grid.ColWidth(0);
    // QRect::right() is the last pixel inside the cell, so one more gives the border between
    // columns 0 and 1.
    const QPoint edge(header.right() + 1, header.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(grid.viewport(), edge + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
    // The mouse moves in pixels but ColWidth counts in twips, hence the factor.
    EXPECT_EQ(grid.ColWidth(0), before + 30 * flex::TwipsPerPixel);
    QObject::connect(&grid, &FlexGrid::BeforeUserResize, [](int, int, bool* cancel) { *cancel = true; });
    QCoreApplication::processEvents();
    // The first drag made the column 30 pixels wider, so its edge has to be looked up again; at
    // the old place the press would land inside the header.
    const QRect header2 = grid.cellRect(0, 0);
    const QPoint edge2(header2.right() + 1, header2.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge2);
    QTest::mouseMove(grid.viewport(), edge2 + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge2 + QPoint(30, 0));
    // The same width as after the first drag: the cancelled one added nothing.
    EXPECT_EQ(grid.ColWidth(0), before + 30 * flex::TwipsPerPixel);
}

TEST_F(GridWidget, DraggingAHeaderMovesTheColumn) {
    grid.setExplorerBar(flex::exMove);
    QSignalSpy moved(&grid, &FlexGrid::AfterMoveColumn);
    // Both points are taken before the press, while the columns still stand in their first order.
    const QPoint from = centre(0, 0);
    const QPoint to = centre(0, 2);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    // A short step first, then the jump to the target, so that the grid sees a drag under way
    // before the pointer reaches column 2.
    QTest::mouseMove(grid.viewport(), from + QPoint(10, 0));
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
    ASSERT_EQ(moved.size(), 1);
    // The text made for column 0 now stands in column 2.
    EXPECT_EQ(grid.TextMatrix(1, 2), "1,0");
}

TEST_F(GridWidget, TypingEditsTheCellThroughItsEvents) {
    grid.setEditable(flex::editKbdMouse);
    QStringList log;
    QObject::connect(&grid, &FlexGrid::ChangeEdit, [&] { log << "ChangeEdit " + grid.EditText(); });
    QObject::connect(&grid, &FlexGrid::AfterEdit, [&](int r, int c) { log << QStringLiteral("AfterEdit %1,%2").arg(r).arg(c); });
    click(2, 1);
    // The key goes to the grid, which opens the editor with that character in place of the old
    // text; otherwise the result would still contain "2,1".
    QTest::keyClick(&grid, Qt::Key_X);
    ASSERT_NE(grid.editorWidget(), nullptr);
    // From here on the keys have to go to the editor, since it is the widget that takes the typing
    // now.
    QTest::keyClicks(grid.editorWidget(), "yz");
    QTest::keyClick(grid.editorWidget(), Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(2, 1), "xyz");
    // The keystroke that opened the editor raises ChangeEdit too, so three characters make three
    // events before the single AfterEdit.
    EXPECT_EQ(log, QStringList({"ChangeEdit x", "ChangeEdit xy", "ChangeEdit xyz", "AfterEdit 2,1"}));
    // The finished editor may outlive the Return key until pending events have run, so they are
    // processed before the check that it is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.editorWidget(), nullptr);
    // Escape drops an edit.
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(grid.editorWidget(), nullptr);
    QTest::keyClicks(grid.editorWidget(), "!!");
    QTest::keyClick(grid.editorWidget(), Qt::Key_Escape);
    EXPECT_EQ(grid.TextMatrix(2, 1), "xyz");
}

TEST_F(GridWidget, TheEditorsMaximumLengthAndListKinds) {
    grid.setEditable(flex::editKbdMouse);
    grid.setEditMaxLength(4);
    click(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    // A cell without a list is edited in a line edit. The pointer is checked before use, as the
    // cast gives null for another kind of editor.
    auto* line = qobject_cast<QLineEdit*>(grid.editorWidget());
    ASSERT_NE(line, nullptr);
    // The old text "1,1" already takes three of the four characters. Selecting it lets the typing
    // replace it, so "abcdefg" is cut to "abcd".
    line->selectAll();
    QTest::keyClicks(line, "abcdefg");
    EXPECT_EQ(grid.EditText(), "abcd");
    QTest::keyClick(line, Qt::Key_Return);
    // A list: the editor is a drop-down and opening it raises ComboDropDown.
    grid.setColComboList(2, "red|green|blue");
    QSignalSpy dropDown(&grid, &FlexGrid::ComboDropDown);
    click(1, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The bars in the list text separate the entries, so "red|green|blue" gives three.
    auto* combo = qobject_cast<QComboBox*>(grid.editorWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_FALSE(combo->isEditable());
    combo->showPopup();
    EXPECT_EQ(dropDown.size(), 1);
    combo->hidePopup();
    // Setting the text through the grid picks the matching entry in the open drop-down, and Return
    // then writes it to the cell.
    grid.setEditText("green");
    EXPECT_EQ(combo->currentText(), "green");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(1, 2), "green");
}

TEST_F(GridWidget, TheEllipsisButtonOfTheCurrentCellRaisesCellButtonClick) {
    grid.setEditable(flex::editKbdMouse);
    grid.setColComboList(1, "...");
    QSignalSpy button(&grid, &FlexGrid::CellButtonClick);
    // The button belongs to the current cell, so a first click makes the cell current. That click
    // hits the centre and raises no CellButtonClick, as the count of 1 further down confirms.
    click(2, 1);
    QCoreApplication::processEvents();
    const QRect cell = grid.cellRect(2, 1);
    // Three pixels in from the right edge, where the button is drawn.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    ASSERT_EQ(button.size(), 1);
    EXPECT_EQ(button[0][0].toInt(), 2);
    EXPECT_EQ(button[0][1].toInt(), 1);
}

TEST_F(GridWidget, MouseMoveTellsTheCellUnderThePointerForToolTips) {
    // The handler asks the grid for the cell under the pointer, so MouseRow and MouseCol must be
    // up to date before MouseMove is raised. Row 0 is the header and gets an empty tip.
    QObject::connect(&grid, &FlexGrid::MouseMove, [&](int, int, double, double) {
        grid.setToolTipText(grid.MouseRow() >= 1 && grid.MouseCol() >= 0
                                ? grid.Cell(flex::cpTextDisplay, grid.MouseRow(), grid.MouseCol()).toString()
                                : QString());
    });
    QTest::mouseMove(grid.viewport(), centre(4, 2));
    EXPECT_EQ(grid.ToolTipText(), "4,2");
    EXPECT_EQ(grid.viewport()->toolTip(), "4,2");
    QTest::mouseMove(grid.viewport(), centre(0, 2));
    EXPECT_EQ(grid.ToolTipText(), "");
    // A long text (a whole comment) is shown as rich text, which the tool tip breaks into lines;
    // the grid's property keeps the text as it was given.
    const QString comment = QStringLiteral("Please check the <gasket> & the bolts. ").repeated(4);
    // The text is 156 characters long and contains <, > and &, so both the switch to rich text and
    // the escaping are put to use.
    grid.setToolTipText(comment);
    EXPECT_EQ(grid.ToolTipText(), comment);
    QCoreApplication::processEvents();
    // Without the escaping "<gasket>" would be taken for a tag and vanish from the tip. The
    // pre-wrap style keeps the text's own spaces while still allowing line breaks.
    EXPECT_EQ(grid.viewport()->toolTip(), "<p style='white-space:pre-wrap'>" + comment.toHtmlEscaped() + "</p>");
}

TEST_F(GridWidget, DropsReachTheDragEventsWithTheirData) {
    grid.setOLEDropMode(1);
    // The events below keep a pointer to this object, so it has to live until the last of them has
    // been sent.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.pdf")});
    int overRow = -2;
    bool refuse = true;
    // A handler refuses the drop by setting the effect to none. The flag is captured by reference,
    // so the same handler refuses the first move and allows the second.
    QObject::connect(&grid, &FlexGrid::OLEDragOver,
                     [&](FlexDataObject* data, int* effect, int, int, double, double, int state) {
                         if (state == 2) overRow = grid.MouseRow();
                         if (refuse || !data->getFormat(15)) *effect = flex::dropEffectNone;
                     });
    QStringList dropped;
    QObject::connect(&grid, &FlexGrid::OLEDragDrop, [&](FlexDataObject* data, int*, int, int, double, double) {
        // Files are counted from 1, up to and including FileCount().
        for (int i = 1; i <= data->FileCount(); ++i) dropped << data->Files(i);
    });
    const QPoint at = centre(3, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());  // entering is always accepted, so that moves follow
    QDragMoveEvent refused(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    // The row under the pointer was known inside the handler even for the move that it refused.
    EXPECT_EQ(overRow, 3);
    refuse = false;
    QDragMoveEvent allowed(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.viewport(), &allowed);
    EXPECT_TRUE(allowed.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_EQ(dropped, QStringList({"/tmp/a.txt", "/tmp/b.pdf"}));
}

// A drag started from a row (its handler calls OLEDrag on the first move with the button
// held, as the workspace's tree does) leaves the selection as it was: the move that started it
// selects no further rows once the drag is over.
TEST_F(GridWidget, ADragStartedFromARowLeavesTheSelectionAsItWas) {
    grid.setSelectionMode(flex::selListBox);
    // Another row is selected first, so the test also shows that the press on row 2 replaces the
    // old selection before the drag begins.
    click(6, 1);
    QObject::connect(&grid, &FlexGrid::OLEStartDrag,
                     [](FlexDataObject* data, int*) { data->setData(QStringLiteral("row"), 1); });
    int drags = 0;
    // MouseMove is raised for further moves too, so the counter limits the test to one drag. Bit 1
    // of the button value means that the left button is held.
    QObject::connect(&grid, &FlexGrid::MouseMove, [&](int button, int, double, double) {
        if ((button & 1) && drags == 0) {
            ++drags;
            grid.OLEDrag();
        }
    });
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 1));
    QTest::mouseMove(grid.viewport(), centre(3, 1));
    // The pointer goes on to row 4 after the drag. If the grid still treated the press as the
    // start of a selection, rows 2 to 4 would now be selected.
    QTest::mouseMove(grid.viewport(), centre(4, 1));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(4, 1));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.SelectedRows(), 1);
    EXPECT_TRUE(grid.IsSelected(2));
}

TEST_F(GridWidget, PrintingRepeatsTheHeaderRowAndLetsTheHandlerEndIt) {
    // The main pane's direct print: a caption row at the end, repeated as every
    // page's header, and removed when a page would start with it.
    grid.setRows(1);
    // 300 rows are enough for more than two pages, so there are several headers and breaks to
    // count.
    for (int i = 0; i < 300; ++i) grid.AddItem(QStringLiteral("row %1\tb\tc").arg(i));
    grid.setMergeCells(flex::mergeSpill);
    grid.AddItem("Space caption" + QString(128, ' '));
    // The header is row 0, the data rows are 1 to 300 and the caption is 301. The index is read
    // before the height is set, since the caption was appended last.
    const int caption = grid.Rows() - 1;
    grid.setRowHeight(caption, grid.RowHeight(caption) * 2);
    QList<int> pageStarts;
    // Asked once for each page, with the row that the page starts with. The handler looks up the
    // last row afresh because rows can be removed while printing.
    QObject::connect(&grid, &FlexGrid::GetHeaderRow, [&](int row, int* headerRow) {
        pageStarts << row;
        *headerRow = grid.Rows() - 1;
    });
    QList<int> breaks;
    QObject::connect(&grid, &FlexGrid::BeforePageBreak, [&](int row, bool*) {
        breaks << row;
        // The caption is a header and not data: if it were next in line, it would get a page to
        // itself.
        if (row == grid.Rows() - 1) grid.RemoveItem(row);
    });
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("grid.pdf"));
    const int pages = grid.printTo(pdf);
    EXPECT_GT(pages, 2);
    EXPECT_EQ(pageStarts.size(), pages);
    EXPECT_EQ(pageStarts.first(), 1);
    // A break lies between two pages, so three pages have two breaks.
    EXPECT_EQ(breaks.size(), pages - 1);
    EXPECT_GT(QFileInfo(dir.filePath("grid.pdf")).size(), 1000);
    // A handler that removes the remaining rows ends the print.
    QObject::disconnect(&grid, &FlexGrid::BeforePageBreak, nullptr, nullptr);
    // Cuts the grid off at the row that would start the next page, so nothing is left to print and
    // the first page stays the last. The old handler was disconnected first, so this one alone
    // decides.
    QObject::connect(&grid, &FlexGrid::BeforePageBreak, [&](int row, bool*) { grid.setRows(row); });
    QPdfWriter pdf2(dir.filePath("grid2.pdf"));
    EXPECT_EQ(grid.printTo(pdf2), 1);
}

// Whether a library of that file name is in the process (nothing is loaded by asking).
bool loaded(const char* library) {
    // RTLD_NOLOAD gives a handle just for a library that is already in the process. That handle
    // counts as one more reference, so it is closed again to leave the count as it was.
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST_F(GridWidget, PrintGridLoadsThePrintingLibraryAtItsFirstPrint) {
    // This program links the grid only: the printing comes with the first print.
    ASSERT_FALSE(loaded(flex::PrintingLibrary));
    // The test needs a process in which nothing has loaded the printing yet; after an earlier
    // PrintGrid it would stop here.
    ASSERT_FALSE(loaded("libQt6PrintSupport.so.6"));
    // A wrong orientation is refused before anything is loaded.
    try {
        // PrintGrid has to throw here. If it returns, the next line reports the failure.
        grid.PrintGrid(QStringLiteral("Parts"), true, 3);
        ADD_FAILURE() << "orientation 3 was taken";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), flex::ErrInvalidPropertyValue);
    }
    EXPECT_FALSE(loaded(flex::PrintingLibrary));
    // The print dialog comes, over the grid; its Cancel prints nothing.
    QString dialogClass;
    // Kept to compare addresses once the dialog is closed.
    QWidget* dialogParent = nullptr;
    QTimer poll;
    // PrintGrid does not return while its modal dialog is open, so the dialog has to be closed
    // from a timer that runs in the dialog's own event loop. It asks again every 10 milliseconds
    // until a dialog is there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        // Class name and parent are read before reject(), because the dialog may be gone once
        // PrintGrid returns.
        dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        dialogParent = dialog->parentWidget();
        dialog->reject();
    });
    // Must start before PrintGrid: the call would otherwise wait for a user and the test would
    // hang.
    poll.start(10);
    grid.PrintGrid(QStringLiteral("Parts"), true, 2);
    EXPECT_EQ(dialogClass, "QPrintDialog");
    EXPECT_EQ(dialogParent, &grid);
    EXPECT_TRUE(loaded(flex::PrintingLibrary));
}

TEST_F(GridWidget, AMillionRowsScrollToAnyRow) {
    // One header row and a million data rows, so the last row has the index 1,000,000.
    grid.setRows(1'000'001);
    grid.setTextMatrix(999'999, 0, "near the end");
    // A text of 100,000 characters in the last row, so that painting that row has to cope with it.
    grid.setTextMatrix(1'000'000, 1, QString(100'000, QChar('w')));
    grid.ShowCell(999'999, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.cellRect(999'999, 0).isEmpty());
    // A cell rectangle alone paints nothing; grabbing the widget makes it draw the rows near the
    // end.
    const QImage image = grid.grab().toImage();
    EXPECT_FALSE(image.isNull());
    grid.ShowCell(1'000'000, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.cellRect(1'000'000, 1).isEmpty());
    // Draws the row with the very long text.
    grid.grab();
    // Back to the first data row, to see that the way up works over the same distance.
    grid.setTopRow(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.cellRect(1, 0).isEmpty());
}

TEST_F(GridWidget, RedrawOffStopsPaintingUntilItIsOnAgain) {
    grid.setRedraw(flex::redrawNone);
    EXPECT_FALSE(grid.viewport()->updatesEnabled());
    // The cells are written while painting is off; the check at the end shows that the contents
    // arrived all the same.
    for (int r = 1; r < grid.Rows(); ++r) grid.setTextMatrix(r, 0, "changed");
    grid.setRedraw(flex::redrawBuffered);
    EXPECT_TRUE(grid.viewport()->updatesEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(1, 0), "changed");
}

TEST_F(GridWidget, AHandlerErrorNeverLeavesTheEvent) {
    // The error is raised inside a handler that runs within a mouse event. Qt does not support
    // exceptions that pass through its event handling, so the grid has to catch it there.
    QObject::connect(&grid, &FlexGrid::Click, [] { vbRaise(err::InvalidProcedureCall); });
    click(2, 1);  // would terminate the test run if the error escaped into the event loop
    // The selection had already moved to row 2, and the handler's error does not take it back.
    EXPECT_EQ(grid.Row(), 2);
}
