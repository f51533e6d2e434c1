// The grid's events on the tab, with real key and mouse events on the grid widget: clicks,
// Ctrl+A, right clicks and their menus, sorting, and the column-move guard.
#include "ctlSimpleLinks.h"

#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"
#include "ICommandBars.h"

#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using simplelinkstest::TabFixture;
using simplelinkstest::rowsetXml;

namespace {

// Tests that depend on one of these columns look it up by its key with ColIndex; clicks on a row
// just need some cell and use column 1.
const QStringList kGridEventsColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                     QStringLiteral("ITEM.STATUS")};

// The column definitions must be in place before FillGrid puts values under them, so init comes
// first. The rows go straight into the grid, as rows 1 to 3 below the header row 0. A caller can
// change the kind, as the DOC_DATASET case does, while type, columns and rows stay those of an
// item.
void gridEventsFill(TabFixture& f, const QString& kind = QStringLiteral("ITEM")) {
    f.pane.init(f.tabNode(kind, QStringLiteral("ITEM"), kGridEventsColumns,
                          QStringLiteral("<COMMANDBAR_NAME>ITEM</COMMANDBAR_NAME>")));
    f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}, {QStringLiteral("D-100")});
    f.tab->FillGrid(rowsetXml({{"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A", "ITEM.STATUS=RELEASED"},
                               {"ITEM.ITEM_KEY=P-1200", "ITEM.REVISION=A", "ITEM.STATUS=RELEASED"},
                               {"ITEM.ITEM_KEY=P-1300", "ITEM.REVISION=C", "ITEM.STATUS=UNDEFINED"}}));
    // The mouse events aim at the centres of cell rectangles, so the pane needs a real size and
    // its pending layout events handled before a test asks for a cell's position.
    f.pane.resize(900, 400);
    QApplication::processEvents();
}

// False stands for three cases: no tool bar, no tool of that id, or a disabled tool. A False
// expectation therefore says more when the same id is also seen enabled, as ID_Prop_Display is
// after the click on row 2.
bool gridEventsToolEnabled(ctlSimpleLinks* tab, const char* id) {
    auto* control = qobject_cast<IActiveToolBars*>(tab->toolBarControl());
    const QString tool = QString::fromLatin1(id);
    return control && control->allTools()->Exists(tool) && control->allTools()->tool(tool)->Enabled();
}

// Closes the pop-up menu the next right click opens, and records whether one opened.
class GridEventsMenuCloser {
public:
    // The timer can fire only while an event loop runs. A menu that holds up the click runs its
    // own loop, and closing the pop-up from there is what lets mouseClick return. The closer must
    // therefore exist before the right click.
    GridEventsMenuCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = true;
                popup->close();
            }
        });
        // The timer repeats every 20 ms, so one closer also serves a second right click in the
        // same block. The opened flag is not reset between them; it tells that at least one menu
        // came up.
        m_timer.start(20);
    }
    bool opened = false;

private:
    QTimer m_timer;
};

// The point is in the coordinates of the grid's viewport, so the clicks go to grid->viewport() and
// not to the grid itself. Row 0 gives a header cell.
QPoint gridEventsCell(zyl::FlexGrid* grid, int row, int col) { return grid->cellRect(row, col).center(); }

}  // namespace

TEST(SimpleLinksGridEvents, ClicksAndCtrlA) {
    TabFixture f;
    gridEventsFill(f);
    zyl::FlexGrid* grid = f.tab->grid();
    // A click on the header changes neither the selection nor the tools.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 0, 1));
    // Filling the grid selects nothing, so a count above 0 here would come from the header click.
    EXPECT_EQ(grid->SelectedRows(), 0);
    EXPECT_FALSE(gridEventsToolEnabled(f.tab, "ID_Prop_Display"));
    // A click on a data row selects it; the tools take "ROW_SELECTED".
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 2, 1));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(gridEventsToolEnabled(f.tab, "ID_Prop_Display"));
    // Ctrl+A selects every data row; the tools take "MRS".
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->SelectedRows(), 3);
    EXPECT_EQ(f.tab->setSelectionState(), "MRS");
    // With three rows selected the one-row command goes off again, while opening in a collection
    // accepts several rows. Checking both shows that the tools follow the new state and are not
    // simply all on or all off.
    EXPECT_FALSE(gridEventsToolEnabled(f.tab, "ID_Prop_Display"));
    EXPECT_TRUE(gridEventsToolEnabled(f.tab, "ID_Prop_Open_In_Collection"));
}

// Ctrl and Shift with a click add rows to the selection as the grid's list-box mode gives
// them; a plain click selects the clicked row alone again.
TEST(SimpleLinksGridEvents, CtrlAndShiftClicksSelectSeveralRows) {
    TabFixture f;
    gridEventsFill(f);
    zyl::FlexGrid* grid = f.tab->grid();
    // The order in which SelectedRow(i) gives the rows is not part of the test, so they are sorted
    // before they are compared.
    const auto selected = [&] {
        QList<int> rows;
        for (int i = 0; i < grid->SelectedRows(); ++i) rows << grid->SelectedRow(i);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, gridEventsCell(grid, 3, 1));
    // Ctrl adds just the clicked row: row 2 between the two clicks stays out.
    EXPECT_EQ(selected(), (QList<int>{1, 3}));
    EXPECT_EQ(f.tab->setSelectionState(), "MRS");
    EXPECT_TRUE(gridEventsToolEnabled(f.tab, "ID_Prop_Open_In_Collection"));
    EXPECT_FALSE(gridEventsToolEnabled(f.tab, "ID_Prop_Display")) << "a one-row command with two rows selected";
    // The plain click first reduces the selection of rows 1 and 3 to row 1 and makes that the
    // start of the range. The Shift click on row 3 then takes in row 2 as well, which gives 1, 2,
    // 3.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, gridEventsCell(grid, 3, 1));
    EXPECT_EQ(selected(), (QList<int>{1, 2, 3}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 2, 1));
    EXPECT_EQ(selected(), QList<int>{2});
    EXPECT_EQ(f.tab->setSelectionState(), "ROW_SELECTED");
}

// Each block builds its own fixture, so neither the selection nor the last menu name of one case
// reaches the next.
TEST(SimpleLinksGridEvents, RightClicksOpenTheirMenus) {
    {
        SCOPED_TRACE("three rows selected stay selected");
        TabFixture f;
        gridEventsFill(f);
        zyl::FlexGrid* grid = f.tab->grid();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        GridEventsMenuCloser closer;
        // Row 2 is part of the selection, so the right click must leave all three rows selected
        // for the menu's commands to act on.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, gridEventsCell(grid, 2, 1));
        EXPECT_TRUE(closer.opened);
        EXPECT_EQ(f.tab->lastPopupMenu(), "ID_Prop_PopUp_Item");
        EXPECT_EQ(grid->SelectedRows(), 3);
    }
    {
        SCOPED_TRACE("one other row selected: the selection moves first");
        TabFixture f;
        gridEventsFill(f);
        zyl::FlexGrid* grid = f.tab->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gridEventsCell(grid, 1, 1));
        GridEventsMenuCloser closer;
        // Row 3 is outside the selection of row 1. The selection has to move before the menu
        // opens, or its commands would act on a row the user did not click.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, gridEventsCell(grid, 3, 1));
        EXPECT_EQ(grid->SelectedRows(), 1);
        EXPECT_EQ(grid->SelectedRow(0), 3);
        EXPECT_TRUE(closer.opened);
    }
    {
        SCOPED_TRACE("the header menu: a column without UI_REMOVABLE cannot be removed");
        TabFixture f;
        gridEventsFill(f);
        zyl::FlexGrid* grid = f.tab->grid();
        GridEventsMenuCloser closer;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, gridEventsCell(grid, 0, grid->ColIndex(QStringLiteral("ITEM.ITEM_KEY"))));
        EXPECT_EQ(f.tab->lastPopupMenu(), "ID_Prop_PopUp_Grid_Header_Right_Click");
        // The remove command is set for the column that was clicked. The same tab gives False for
        // ITEM.ITEM_KEY and then True for ITEM.STATUS, so the state must be worked out anew for
        // each header click.
        EXPECT_FALSE(gridEventsToolEnabled(f.tab, "ID_Prop_Remove_Column"));
        // ITEM.STATUS is removable in the UI definition.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, gridEventsCell(grid, 0, grid->ColIndex(QStringLiteral("ITEM.STATUS"))));
        EXPECT_TRUE(gridEventsToolEnabled(f.tab, "ID_Prop_Remove_Column"));
        // A column name without a table part has no flag to find, and the answer is a plain False.
        EXPECT_FALSE(f.tab->getColumnUIFlag(QStringLiteral("ITEM"), QStringLiteral("NODOT"), QStringLiteral("UI_REMOVABLE")));
    }
    {
        SCOPED_TRACE("a DOC_DATASET row opens no menu");
        TabFixture f;
        gridEventsFill(f, QStringLiteral("DOC_DATASET"));
        zyl::FlexGrid* grid = f.tab->grid();
        GridEventsMenuCloser closer;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, gridEventsCell(grid, 1, 1));
        // Three periods of the closer's timer pass here, so a menu that opened late would still be
        // recorded before the expectation that none did.
        QTest::qWait(60);
        EXPECT_FALSE(closer.opened);
        EXPECT_EQ(f.tab->lastPopupMenu(), "");
    }
}

// The menu of every tab kind.
TEST(SimpleLinksGridEvents, TheMenuOfEveryKind) {
    // The minimal tab node names no command bars: the tab reports that, as SimpleLinksTabInit checks.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlSimpleLinks:BuildToolbar"));
    struct Case {
        const char* kind;
        const char* parent;
        const char* menu;
    };
    // The menu depends on the kind and, for some kinds, on the parent: ITEM gives one menu under
    // EO and another under DOC, and REFERENCE differs between FORMULA and DOC. An empty name means
    // the kind has no menu, which fits the DOC_DATASET row above that opens none.
    const Case cases[] = {
        {"ITEM", "EO", "ID_Prop_PopUp_Attached_Item"}, {"ITEM", "DOC", "ID_Prop_PopUp_Item"},
        {"ATTACHED_ITEM", "EO", "ID_Prop_PopUp_AttacedItem"}, {"CHILD", "DOC", "ID_Prop_PopUp_Child"},
        {"PARENT", "DOC", "ID_Prop_PopUp_UsedBy"}, {"KEYWORD", "ITEM", "ID_Prop_PopUp_Keywords"},
        {"FILE", "DOC", "ID_Prop_PopUp_File"}, {"HARD_COPY", "DOC", "ID_Prop_PopUp_HardCopy"},
        {"PROJECT", "ITEM", "ID_Prop_PopUp_Projects"}, {"REFERENCE", "FORMULA", "ID_Prop_PopUp_ProcessObjReference"},
        {"REFERENCE", "DOC", "ID_Prop_PopUp_Reference"}, {"FOLDER", "DOC", "ID_Prop_PopUp_Folder"},
        {"CUSTOMERS", "ITEM", "ID_Prop_PopUp_Customers"}, {"HISTORY", "ITEM", "ID_Prop_PopUp_History"},
        {"ROLLUP_HISTORY", "ITEM", "ID_Prop_PopUp_RollupHistory"}, {"SEND_HISTORY", "ITEM", "ID_Prop_PopUp_SendHistory"},
        {"WHEREUSED", "ITEM", "ID_Prop_PopUp_WhereUsed"}, {"ITEM_AFFECTED", "MODIFICATION", "ID_PopUpItems"},
        {"ATTACHED_STEP_ITEM", "EO_ROUTE_USER_STEP", "ID_Prop_PopUp_AttacedItemStep"},
        {"FORMULA", "EO", "ID_Prop_PopUp_Attached_Item"}, {"MATERIAL", "ITEM", "ID_Prop_PopUp_ProcessObjReference"},
        {"ATTACHED_FORMULA", "EO", "ID_Prop_PopUp_AttacedFormula"}, {"ATTACHED_MATERIAL", "EO", "ID_Prop_PopUp_AttacedMaterial"},
        {"DOC_DATASET", "DOC", ""}, {"PROVIDERS", "ITEM", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " under " + c.parent);
        TabFixture f;
        // BASE_CLASS stays ITEM for every kind, so that only the kind and the parent type set
        // afterwards can make the names differ.
        f.pane.init(f.section(QStringLiteral("<TAB><INT_NAME>") + QString::fromLatin1(c.kind) +
                              QStringLiteral("</INT_NAME><BASE_CLASS>ITEM</BASE_CLASS></TAB>")));
        f.tab->setParentType(QString::fromLatin1(c.parent));
        EXPECT_EQ(f.tab->getPopupMenuName(), c.menu);
    }
}

// A sort leaves one sorted column and saves once; dragging a column onto one that may not
// move changes nothing.
TEST(SimpleLinksGridEvents, SortAndTheColumnMoveGuard) {
    TabFixture f;
    gridEventsFill(f);
    zyl::FlexGrid* grid = f.tab->grid();
    // Filling the tab may raise events of its own; they are dropped so that the list compared
    // below holds those of the sort alone.
    f.pane.clearEvents();
    grid->model()->userSort(grid->ColIndex(QStringLiteral("ITEM.REVISION")));
    int sorted = 0;
    // A column counts as sorted for any value but 0, so the direction of the sort does not matter
    // here.
    for (int c = 0; c < grid->Cols(); ++c) sorted += grid->ColSort(c) != 0 ? 1 : 0;
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>LayoutChanged</METHOD></XML>"});
    // The two keys are joined in column order, so a swap of columns 0 and 1 would change the text.
    const QString before = grid->ColKey(0) + grid->ColKey(1);
    f.pane.clearEvents();
    grid->model()->userMoveColumn(0, 1);  // item columns are not marked movable
    EXPECT_EQ(grid->ColKey(0) + grid->ColKey(1), before);
    // A refused move must not save the layout either, so no LayoutChanged event may follow.
    EXPECT_TRUE(f.pane.events().isEmpty());
}
