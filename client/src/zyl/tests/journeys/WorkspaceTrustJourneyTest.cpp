// Journeys: the workspace's commands do what the user expects of them and nothing else.
// Check out is offered on a released revision only, and leaves the user on the new revision.
// New in a structure shows the new object as the structure's root. Only a workspace the user
// changed (or made himself) asks to be saved when it closes. A new child's line shows its find
// number and quantity at once. A structure whose objects a collection beside it checked out
// says it is out of date until it is refreshed. The Window menu marks the active window, and
// Cascade and Tile keep the windows at a size to work in, with the panes the user chose.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QListWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTest>

namespace journeys {

namespace {

// Columns are looked up by these keys through ColIndex, so the checks hold wherever a column
// stands in the grid.
const QString kKey = QStringLiteral("ITEM.ITEM_KEY");
const QString kRevisionColumn = QStringLiteral("ITEM.REVISION");

// The current row of the tree as "key | revision".
QString currentRow(zyl::FlexGrid* tree) {
    // A row below FixedRows is a heading or no row. It gives "(none)", which equals none of the
    // expected "key | revision" texts, so a lost selection fails a check instead of reading a
    // heading as an object.
    const int row = tree->Row();
    if (row < tree->FixedRows()) return QStringLiteral("(none)");
    return tree->TextMatrix(row, tree->ColIndex(kKey)) + QStringLiteral(" | ") + tree->TextMatrix(row, tree->ColIndex(kRevisionColumn));
}

}  // namespace

// One structure serves both cases: its root P-1000 B is in work and its row P-1100 A is released.
// Moving the current row between them must switch the same Check out action off and on, and the
// check-out itself must carry the current row from A to B.
TEST_F(Journey, CheckOutOnlyFromAReleasedRevisionAndTheRowStaysOnTheNewOne) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, in work: its root B is no revision to check out");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    // An ASSERT leaves the test body at once, so the lines below can use the workspace's tree
    // without testing it again. The EXPECT checks report and go on.
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1000")), kKey);
    // The action is fetched once and kept. The checks below read its state and tip again after
    // each change of row.
    QAction* checkOut = workspaceTool(workspace, {QStringLiteral("Check out")});
    ASSERT_TRUE(checkOut);
    EXPECT_TRUE(waitFor([&] { return !checkOut->isEnabled(); }, 2000)) << "Check out is not offered on P-1000 B, in work";
    EXPECT_EQ(checkOut->toolTip(), QStringLiteral("Check out: only a released revision is checked out: P-1000 B is in work"))
        << "its tip says why";

    step("on P-1100, released: Check out makes P-1100 B, and the user stays on it");
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1100")), kKey);
    EXPECT_TRUE(waitFor([&] { return checkOut->isEnabled(); }, 2000)) << "Check out is offered on P-1100 A, released";
    EXPECT_EQ(checkOut->toolTip(), QStringLiteral("Check out")) << "its own tip again";
    ASSERT_TRUE(click(checkOut, QStringLiteral("Check out")));
    // The server is asked first, apart from what the tree shows. The released A goes to
    // UNDER_CHANGE and a new B stands beside it, with no third revision.
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1100")), (QStringList{"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_TRUE(waitFor([&] { return currentRow(tree) == QLatin1String("P-1100 | B"); }, 5000))
        << "the current row: " << currentRow(tree).toStdString();
    // Read without a wait of its own: the wait above has already seen the row arrive on B, and the
    // tool must match that row by then.
    EXPECT_FALSE(checkOut->isEnabled()) << "P-1100 B is in work: no second check-out";
}

// The structure starts on P-1000 with the released configuration, and the new item is a revision
// in work. The journey therefore checks that the window changes both its root and its
// configuration, besides the item reaching the server.
TEST_F(Journey, NewInAStructureShowsTheNewObjectAsItsRoot) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, released");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1000")), kKey);

    step("New > New: a new item, P-9100");
    // The answer to the dialog is set up before the click that opens it. An ASSERT inside the
    // lambda leaves only the lambda: OK is then not pressed, and the test body goes on to its own
    // checks.
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid) << "the new item's attributes";
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Item"), QStringLiteral("P-9100")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Spacer ring")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("New"), QStringLiteral("New")}), QStringLiteral("New > New")));

    step("the item is on the server and is the structure's root, chosen, in the property pane; its tools offered");
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-9100")), QStringList{QStringLiteral("A UNDEFINED")});
    // The whole list of visible rows is compared, not just searched for P-9100. A leftover row of
    // P-1000's structure would fail it, as would the new item appearing as a child.
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, {kKey, kRevisionColumn}) == QStringList{QStringLiteral("P-9100 | A")}; }, 5000))
        << visibleRows(tree, {kKey, kRevisionColumn}).join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(currentRow(tree), QStringLiteral("P-9100 | A"));
    // The property pane is waited for separately from the tree. Its values are compared only after
    // that, so a pane still loading is reported as busy, with what it is busy with, before any
    // wrong values.
    EXPECT_TRUE(waitFor([&] { return paneReady(workspace); }, 5000)) << paneBusyWith(workspace).toStdString();
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}) ==
                                     QLatin1String("P-9100 | Spacer ring"); }, 5000))
        << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}).toStdString();
    // The window was opened with "Released". Its title must now name "Work-in-progress", the
    // configuration in which the new revision, A UNDEFINED, is shown.
    EXPECT_TRUE(workspace.title().contains(QStringLiteral("Work-in-progress"))) << workspace.title().toStdString();
    // Each matching tool is noted by its full path, with " (off)" added if it can't be reached. A
    // disabled Check in gives "Check in (off)" and fails the comparison, as does a tool found in
    // two places.
    QStringList offered;
    for (const ReachableTool& t : reachableTools(workspace.form))
        if (t.path.last() == QLatin1String("New child") || t.path.last() == QLatin1String("Check in"))
            offered << t.path.join(QStringLiteral(" > ")) + (t.reachable() ? QString() : QStringLiteral(" (off)"));
    // Sorted so that the order in which the tools are gathered doesn't matter.
    offered.sort();
    EXPECT_EQ(offered, QStringList({"Check in", "New > New child"})) << "a child may be made below the new item in work, and it may be checked in";
    savePictures(QStringLiteral("-new-root"));
}

// Workspaces opened for the user (a row opened in a structure, a query result opened as a
// structure, an empty new order collection) close without a question; the one he changed asks.
TEST_F(Journey, OnlyAChangedWorkspaceAsksToBeSavedWhenItCloses) {
    ASSERT_TRUE(startAsAnna());
    step("an item collection on P-1220; P-1220 opened in a structure from its row");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1220"));
    ASSERT_TRUE(collection.isValid());
    clickCell(collection.tree, findRow(collection.tree, kKey, QStringLiteral("P-1220")), kKey);
    // Counted after the user's own collection is open. Each command that opens a window is then
    // checked by the count: before + 1 after Open in structure, before + 2 after the query result.
    const int before = int(workspaces().size());
    click(workspaceTool(collection, {QStringLiteral("Open in structure")}), QStringLiteral("Open in structure"));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000));

    step("Tools > Query Manager...: P-1100 found and opened in a structure workspace");
    const QueryManagerWindow qm = searchInQueryManager(QStringLiteral("Item"), QStringLiteral("Item"), QStringLiteral("P-1100"));
    ASSERT_TRUE(qm.complete());
    // Exactly one result is required before item 0 is taken, since topLevelItem gives null for an
    // index that isn't there.
    ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 1; }, 5000));
    QTreeWidgetItem* found = qm.results->topLevelItem(0);
    qm.results->setCurrentItem(found);
    // visualItemRect is in the viewport's coordinates, so the menu is asked for on the viewport
    // and not on the tree widget itself.
    EXPECT_TRUE(chooseFromContextMenu(qm.results->viewport(), qm.results->visualItemRect(found).center(),
                                      QStringLiteral("Open in Structure Workspace")));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 2; }, 5000));
    // Closing the Query Manager brings up a question of its own about the unsaved query. It is
    // allowed and answered here, before the close, so that it isn't mixed with the workspaces'
    // save question counted below.
    allowBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
    qm.window->close();

    step("an empty engineering order collection");
    const WorkspaceWindow orders = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QString());
    ASSERT_TRUE(orders.isValid());

    step("File > Close All Workspaces: one question, for the collection the user made; No");
    // The handler adds one entry for each question it answers, so the size of the list is the
    // number of questions. It is captured by reference and has to outlive the closing of the
    // windows.
    QStringList asked;
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        asked << shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("No"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close All Workspaces")}), QStringLiteral("File > Close All Workspaces"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "every window closed";
    // One question for the four workspaces opened above. The ASSERT also guards first(), which
    // must not be called on an empty list.
    ASSERT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(asked.first().contains(QStringLiteral("Item collection"))) << asked.first().toStdString();
}

// Two dialogs follow from one command: the new item's attributes, then the line that links it to
// P-1550. The journey fills in both and looks for the line's values in the tree without using
// Refresh.
TEST_F(Journey, ANewChildsLineShowsItsFindNumberAndQuantityAtOnce) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1550, in work");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1550"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1550")), kKey);

    step("New > New child: P-9200, find number 50, quantity 2");
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Item"), QStringLiteral("P-9200")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal ring")));
        // Set up from inside the first dialog's handler and before its OK, because the link dialog
        // comes after that OK. Set up later, it would find nobody to answer it.
        onDialog(QStringLiteral("frmItemLink"), [&](QDialog* line) {
            auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            ASSERT_TRUE(table);
            // The new child is in row 0 of the table. The columns are found by heading, so their
            // order may change without breaking the test.
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Find number")), QStringLiteral("50")));
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Quantity")), QStringLiteral("2")));
            pressButton(line, QStringLiteral("OK"));
        });
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("New"), QStringLiteral("New child")}),
                      QStringLiteral("New > New child")));

    step("the child's line, as the server holds it, without a refresh");
    const QStringList columns{kKey, QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("CHILD_LINKS.QUANTITY")};
    // Only the new line is looked for, because the root's row is in the list too. "P-9200 | 50 |
    // 2" is the item key, find number and quantity as typed in the two dialogs.
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, columns).contains(QStringLiteral("P-9200 | 50 | 2")); }, 5000))
        << visibleRows(tree, columns).join(QStringLiteral(" / ")).toStdString();
    // The server must hold this one line and no other below P-1550 A, so a line added twice would
    // show here.
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1550"), QStringLiteral("A")), QStringList{QStringLiteral("P-9200 | 50")});
}

// The structure must take in a change made in another window while keeping what the user had set
// up in it: the closed node, the chosen row and the list of visible rows. Since it follows the
// change by itself, its title must not say it is out of date.
TEST_F(Journey, ACheckOutInOneWindowShowsInAnotherWithoutRefresh) {
    ASSERT_TRUE(startAsAnna());
    step("a structure of P-1000, P-1200 closed and the stator chosen; a collection of P-1110 beside it");
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    // Read anew at each call, since the row number may change when the structure is updated. Row 0
    // or lower gives an empty string, so a lost selection fails the comparison with P-1111.
    const auto chosenKey = [tree] {
        const int row = tree->model()->Row();
        return row < 1 ? QString() : tree->TextMatrix(row, tree->ColIndex(kKey));
    };
    // P-1110 has to be visible in the structure beforehand, or its change of status later could
    // not be seen there.
    ASSERT_GE(findRow(tree, kKey, QStringLiteral("P-1110")), 0) << visibleRows(tree, {kKey}).join(QStringLiteral(" ")).toStdString();
    clickNodeButton(tree, findRow(tree, kKey, QStringLiteral("P-1200")));
    ASSERT_EQ(nodeSign(tree, findRow(tree, kKey, QStringLiteral("P-1200"))), '+');
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1111")), kKey);
    ASSERT_EQ(chosenKey(), QStringLiteral("P-1111"));
    // Only the keys are kept. Revision and status may change with the check-out, but the same
    // objects must stay visible in the same order.
    const QStringList shownBefore = visibleRows(tree, {kKey});
    // A collection on another item than the one checked out, whose title must also stay free of
    // the out-of-date mark. It is opened before the P-1110 collection, which is then the last
    // window opened and the one worked in.
    const WorkspaceWindow other = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-2010"));
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(other.isValid() && collection.isValid());

    step("in the collection: Check out P-1110");
    clickCell(collection.tree, findRow(collection.tree, kKey, QStringLiteral("P-1110")), kKey);
    ASSERT_TRUE(click(workspaceTool(collection, {QStringLiteral("Check out")}), QStringLiteral("Check out")));
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1110")), (QStringList{"A UNDER_CHANGE", "B UNDEFINED"}));

    step("the structure shows the change by itself: P-1110 under change, P-1200 still closed, the stator still chosen");
    const QStringList statusColumns{kKey, QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")};
    // The structure was opened with "Released", so the row stays on revision A with its new status
    // and does not move to B. This wait comes first: the checks after it mean something only once
    // the change has arrived.
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, statusColumns).contains(QStringLiteral("P-1110 | A | UNDER_CHANGE")); }, 5000))
        << visibleRows(tree, statusColumns).join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(visibleRows(tree, {kKey}), shownBefore) << "the same nodes open and closed";
    EXPECT_EQ(nodeSign(tree, findRow(tree, kKey, QStringLiteral("P-1200"))), '+');
    EXPECT_EQ(chosenKey(), QStringLiteral("P-1111"));
    EXPECT_FALSE(structure.title().contains(QStringLiteral("out of date"))) << structure.title().toStdString();
    EXPECT_FALSE(other.title().contains(QStringLiteral("out of date"))) << other.title().toStdString();
    bringToFront(structure);
    savePictures(QStringLiteral("-followed"));
    // The update must also be silent, with no message box left over from the journey.
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();
}

TEST_F(Journey, TheWindowMenuMarksTheActiveWindowAndCascadeAndTileKeepTheWindowsWhole) {
    ASSERT_TRUE(startAsAnna());
    step("two workspaces; the structure's viewer off");
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(structure.isValid() && collection.isValid());
    // A visible pane can still be squeezed to nothing by its neighbours, so height and width must
    // be above zero as well. A workspace without a control or a viewer pane counts as not shown.
    const auto viewerShown = [](const WorkspaceWindow& workspace) {
        QWidget* pane = workspace.control ? workspace.control->findChild<QWidget*>(QStringLiteral("ViewerPane")) : nullptr;
        return pane && pane->isVisible() && pane->height() > 0 && pane->width() > 0;
    };
    // Kept before the windows are rearranged. The check after tiling compares with this value,
    // whichever it is.
    const bool viewerBefore = viewerShown(structure);

    // The Window menu's entry of each workspace, as the menu shows it when it opens.
    const auto checkedEntries = [&] {
        QAction* window = mainTool({QStringLiteral("Window")});
        QStringList checked;
        // This text counts as one entry and so passes the size check. It then fails the comparison
        // with the title, where it is printed as the reason.
        if (!window || !window->menu()) return QStringList{QStringLiteral("(no Window menu)")};
        // Sent by hand so that whatever prepares the menu on opening runs without the menu being
        // shown. aboutToHide below completes the pair.
        emit window->menu()->aboutToShow();
        // A checked entry shows its check mark: with a picture it is drawn with the picture framed
        // alone, which the eye does not tell from the others.
        for (QAction* entry : window->menu()->actions())
            if (entry->isVisible() && entry->isChecked())
                checked << plainCaption(entry->text()) + (entry->icon().isNull() ? QString() : QStringLiteral(" (no check mark shown)"));
        emit window->menu()->aboutToHide();
        return checked;
    };
    step("the Window menu marks the active window, the collection");
    QStringList checked = checkedEntries();
    ASSERT_EQ(checked.size(), 1) << checked.join(QStringLiteral(", ")).toStdString();
    // The caption may be the start of the window's title or may only name the item, and either
    // will do. The collection is expected because it was opened last.
    EXPECT_TRUE(collection.title().startsWith(checked.first()) || checked.first().contains(QStringLiteral("P-1100")))
        << checked.first().toStdString() << " / " << collection.title().toStdString();
    step("the structure made active: the menu marks it");
    bringToFront(structure);
    checked = checkedEntries();
    {
        // The menu as the user sees it, opened.
        QMenu* menu = mainTool({QStringLiteral("Window")})->menu();
        // popup returns at once, unlike exec, which would hold the test until the menu closed. The
        // short settle lets the menu be drawn before the picture is taken.
        menu->popup(mainWindow()->mapToGlobal(QPoint(200, 30)));
        settle(100);
        // Goes to the report directory from the environment, or to test-report under the build
        // directory if none is set. The result of save isn't checked, so a missing picture doesn't
        // fail the journey.
        menu->grab().save(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + QStringLiteral("/test-report")) +
                          QStringLiteral("/journeys/") + journeyName() + QStringLiteral("-window-menu.png"));
        menu->close();
    }
    // Checked only after the picture is saved, so that the picture exists when the wrong entry is
    // marked.
    ASSERT_EQ(checked.size(), 1) << checked.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(checked.first().contains(QStringLiteral("P-1000")) || structure.title().startsWith(checked.first()))
        << checked.first().toStdString() << " / " << structure.title().toStdString();

    step("Window > Cascade: every window at a size to work in");
    ASSERT_TRUE(click(mainTool({QStringLiteral("Window"), QStringLiteral("Cascade")}), QStringLiteral("Window > Cascade")));
    settle(200);
    // The room is the inside of the window area. With 1000 by 800 there, each window must be at
    // least 500 wide and 400 high after Cascade.
    const QSize room = mainWindow()->mdiArea()->viewport()->size();
    for (const WorkspaceWindow& w : {structure, collection}) {
        EXPECT_FALSE(w.window->isMinimized());
        EXPECT_GE(w.window->height(), room.height() / 2) << w.title().toStdString();
        EXPECT_GE(w.window->width(), room.width() / 2) << w.title().toStdString();
        // A window may be large enough while its panes leave the tree no space, so the tree's own
        // height is checked too.
        EXPECT_GT(w.tree->height(), 50) << "the tree shows rows in " << w.title().toStdString();
    }
    // The structure was brought to the front before Cascade, and arranging the windows must not
    // hand the activity to another one.
    EXPECT_EQ(mainWindow()->mdiArea()->activeSubWindow(), structure.window.data()) << "the active window stays in front";
    savePictures(QStringLiteral("-cascade"));

    step("Window > Tile Vertically: the structure's viewer as it was");
    ASSERT_TRUE(click(mainTool({QStringLiteral("Window"), QStringLiteral("Tile Vertically")}),
                      QStringLiteral("Window > Tile Vertically")));
    settle(200);
    // Tiling changes the windows' sizes. A viewer that was hidden must not come back, and one that
    // was shown must not be squeezed to zero, which viewerShown counts as gone.
    EXPECT_EQ(viewerShown(structure), viewerBefore);
    savePictures(QStringLiteral("-tile"));
}

// The workspace is saved, closed and opened again, so that it starts without changes. Everything
// done to it afterwards is only looking, and none of that may count as a change.
TEST_F(Journey, ASavedWorkspaceLookedAtButNotChangedClosesWithoutTheSaveQuestion) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, saved as \"Pump look\"");
    WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Pump look"))); });
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As...")));
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace")));
    // The list must be empty before the saved workspace is opened, so that the active workspace
    // found later can only be the reopened one.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));

    step("File > Open Workspace...: the saved one");
    onDialog(QStringLiteral("dlgOpen"), [](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstWorkspaces"));
        ASSERT_TRUE(list);
        QListWidgetItem* chosen = nullptr;
        // Matched by the start of the text, so an entry may show more after the name. If several
        // match, the last is taken; if none does, the ASSERT stops before the null item is used.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QStringLiteral("Pump look"))) chosen = list->item(i);
        ASSERT_TRUE(chosen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace...")));
    // The earlier value described the window that was closed. It is replaced here, and the tree is
    // taken from the new one below.
    workspace = activeWorkspace(5000);
    ASSERT_TRUE(workspace.isValid());

    step("looked at: rows chosen, a node closed and opened, the pane's tabs, Refresh");
    zyl::FlexGrid* tree = workspace.tree;
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1100")), kKey);
    waitFor([&] { return paneReady(workspace); }, 5000);
    // Two clicks on the same node close and reopen it, leaving the tree as it was. The row is
    // looked up again for the second click rather than kept from the first.
    clickNodeButton(tree, findRow(tree, kKey, QStringLiteral("P-1100")));
    clickNodeButton(tree, findRow(tree, kKey, QStringLiteral("P-1100")));
    clickCell(tree, findRow(tree, kKey, QStringLiteral("P-1000")), kKey);
    waitFor([&] { return paneReady(workspace); }, 5000);
    showPaneTab(workspace, QStringLiteral("Where used"));
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh")));
    // Gives any work that follows Refresh time to run before the close, so that a change wrongly
    // noted late would still count.
    settle(200);

    step("File > Close Workspace: no save question");
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace")));
    // No answer to frmMsgResponse is set up in this journey, unlike the one that closes all
    // workspaces. The workspace has to go away without one.
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the workspace closed without a question";
}

}  // namespace journeys
