// Journey: drag and drop between two workspaces. P-1211 is dragged out of the structure of
// P-1210 (where its line has the find number 10) onto P-1110 B in another window: the line is
// proposed with the next free find number of P-1110 B, not the 10 it had; the user gives 10
// anyway, which P-1110 B's line of P-1111 holds: the server's refusal is said and the dialog
// stays open with the user's values; with 30 the line is made, in the window and on the server.
// The tree dragged from keeps the one row the user pressed, chosen (the drag extended the
// selection there from the row clicked before).

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QDialog>
#include <QMimeData>
#include <QTableWidget>

namespace journeys {

namespace {

const QString kDragKey = QStringLiteral("ITEM.ITEM_KEY");

QStringList dragLinesOnServer(const pdmtest::TestServer& server) {
    return itemLinesOnServer(server, QStringLiteral("P-1110"), QStringLiteral("B"), {QStringLiteral("P-1100")});
}

}  // namespace

TEST_F(Journey, DragAnItemOntoAStructureInAnotherWorkspace) {
    ASSERT_TRUE(startAsAnna());
    step("The structure of P-1110, checked out; the structure of P-1210 beside it");
    const WorkspaceWindow target = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(target.isValid());
    clickCell(target.tree, findRow(target.tree, kDragKey, QStringLiteral("P-1110")), kDragKey);
    click(workspaceTool(target, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    ASSERT_TRUE(waitFor(
        [&] { return visibleRows(target.tree, {kDragKey, QStringLiteral("ITEM.REVISION")}).value(0) == QLatin1String("P-1110 | B"); },
        5000));
    const WorkspaceWindow source = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1210"));
    ASSERT_TRUE(source.isValid());
    ASSERT_EQ(visibleRows(source.tree, {kDragKey, QStringLiteral("CHILD_LINKS.FIND_NO")}),
              QStringList({"P-1210 | ", "P-1211 | 10"}));
    // Side by side, as the user places two windows to drag between them.
    click(mainTool({QStringLiteral("Window"), QStringLiteral("Tile Vertically")}), QStringLiteral("Window > Tile Vertically"));

    step("P-1210 clicked, then P-1211 dragged out of P-1210's structure");
    bringToFront(source);
    clickCell(source.tree, findRow(source.tree, kDragKey, QStringLiteral("P-1210")), kDragKey);
    const int draggedRow = findRow(source.tree, kDragKey, QStringLiteral("P-1211"));
    const std::unique_ptr<QMimeData> dragged = dragRowOut(source.tree, draggedRow);
    ASSERT_TRUE(dragged) << "the drag started";

    step("Dropped on P-1110 B: the line proposed with a free find number; 10 given, refused, the dialog stays");
    QStringList proposed, keptAfterRefusal;
    bool stayedOpen = false;
    onDialog(QStringLiteral("frmItemLink"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
        ASSERT_TRUE(table);
        const QStringList columns{QStringLiteral("Item"), QStringLiteral("Find number"), QStringLiteral("Quantity")};
        proposed = tableRows(table, columns);
        ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Find number")), QStringLiteral("10")));
        ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Quantity")), QStringLiteral("2")));
        expectBox(QStringLiteral("10"));
        pressButton(dialog, QStringLiteral("OK"));
        settle();
        stayedOpen = dialog->isVisible();
        keptAfterRefusal = tableRows(table, columns);
        savePictures(QStringLiteral("-refused-line"));
        ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Find number")), QStringLiteral("30")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    bringToFront(target);
    EXPECT_TRUE(dropOnRow(target.tree, findRow(target.tree, kDragKey, QStringLiteral("P-1110")), *dragged)) << "the tree took the drop";
    EXPECT_EQ(proposed, QStringList({"P-1211 | 30 | 1"})) << "P-1110 B's lines hold 10 and 20";
    EXPECT_TRUE(stayedOpen) << "the dialog stays open after the refusal";
    EXPECT_EQ(keptAfterRefusal, QStringList({"P-1211 | 10 | 2"})) << "with the user's values";

    step("The line of P-1211: in P-1110 B's structure and on the server");
    EXPECT_TRUE(waitFor(
        [&] {
            return visibleRows(target.tree, {kDragKey, QStringLiteral("CHILD_LINKS.FIND_NO")}).contains(QStringLiteral("P-1211 | 30"));
        },
        5000))
        << visibleRows(target.tree, {kDragKey, QStringLiteral("CHILD_LINKS.FIND_NO")}).join(" / ").toStdString();
    EXPECT_EQ(dragLinesOnServer(server()), QStringList({"P-1111 | 10", "P-1112 | 20", "P-1211 | 30"}));
    EXPECT_EQ(visibleRows(source.tree, {kDragKey, QStringLiteral("CHILD_LINKS.FIND_NO")}), QStringList({"P-1210 | ", "P-1211 | 10"}))
        << "the structure dragged from stays as it was";
    EXPECT_EQ(source.tree->SelectedRows(), 1) << "the drag selected no more rows in the tree it left";
    EXPECT_TRUE(source.tree->IsSelected(draggedRow)) << "the row dragged stays the one chosen";
}

}  // namespace journeys
