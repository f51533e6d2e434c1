// Journey: a new child item made from an item collection: its attributes typed, its line with
// find number and quantity, then seen in the collection it was made from, in the parent's
// structure and on the server; deleted again, it is gone from all three.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace journeys {

namespace {

// These two constants are typed into the dialogs and then used to find the row, the server record
// and the link line, so what is entered and what is checked stay the same.
const QString kChildKey = QStringLiteral("P-1560");
const QString kChildName = QStringLiteral("Seal ring");

// The parent P-1550's child lines on the server: "key | find number | quantity".
QStringList childLinesOnServer(const pdmtest::TestServer& server) {
    return linkedLines(server, QStringLiteral("ITEM"),
                       {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1550")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                       QStringLiteral("CHILD_LINKS"),
                       {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("CHILD_LINKS.QUANTITY")});
}

}  // namespace

// The steps build on each other: the child must exist before the structure can show it, it must be
// unlinked before it can be deleted, and the structure window must be closed before the collection
// is the active workspace again.
TEST_F(Journey, NewChildLinkedWithFindNumberAndQuantityThenDeleted) {
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    ASSERT_TRUE(startAsAnna());

    step("Item collection on P-1550, an item in work");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    // The parent's row is made current first, because New child links the new item to the item of
    // the current row.
    clickCell(list, findRow(list, key, QStringLiteral("P-1550")), key);

    step("New > New child: the new item's attributes, then its line");
    // Filled by reference inside the dialog handler and compared after the click, when the dialogs
    // are done.
    QStringList lineHeaders;
    QString lineTitle;
    // The handler is set up before the click that opens the dialog. An ASSERT that fails inside it
    // leaves only the handler, not the whole test.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid) << "the new item's attributes";
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Item"), kChildKey));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), kChildName));
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Item"), QStringLiteral("Name")}), kChildKey + QStringLiteral(" | ") + kChildName);
        // OK sends the new item; the line of the link follows in a dialog of its own.
        onDialog(QStringLiteral("frmItemLink"), [&](QDialog* line) {
            lineTitle = line->windowTitle();
            auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            ASSERT_TRUE(table);
            for (int c = 0; c < table->columnCount(); ++c) lineHeaders << table->horizontalHeaderItem(c)->text();
            // One row, because one item was made; its key and name are already filled in from the
            // attributes dialog.
            ASSERT_EQ(table->rowCount(), 1);
            EXPECT_EQ(table->item(0, 0)->text(), kChildKey);
            EXPECT_EQ(table->item(0, 1)->text(), kChildName);
            // The two input columns are looked up by their captions, while the item's key and name
            // are read at the fixed columns 0 and 1.
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Find number")), QStringLiteral("50")));
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Quantity")), QStringLiteral("2")));
            pressButton(line, QStringLiteral("OK"));
        });
        // Pressed only after the handler for the line's dialog is in place, since this OK is what
        // brings that dialog up.
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("New"), QStringLiteral("New child")}), QStringLiteral("New > New child"));
    // Compared outside the handler, so that a line dialog that never opened also fails here, with
    // an empty list.
    EXPECT_EQ(lineHeaders, QStringList({"Item", "Name", "Find number", "Quantity"}));

    step("The new child: in the collection, on the server, the parent still the current row");
    // The list may be filled a little after the click returns, so the row is polled for up to five
    // seconds; findRow gives a negative number while the key is not there.
    EXPECT_TRUE(waitFor([&] { return findRow(list, key, kChildKey) >= 0; }, 5000))
        << "the collection lists the new child: " << visibleRows(list, {key}).join(' ').toStdString();
    EXPECT_EQ(list->TextMatrix(list->Row(), list->ColIndex(key)), "P-1550");
    // If the server has no such item, the lookup yields an empty text and the comparison fails
    // without a crash.
    EXPECT_EQ(serverLook().item(kChildKey, QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              kChildName);
    // The whole list is compared, so this also demands that P-1550 has no other child lines.
    EXPECT_EQ(childLinesOnServer(server()), QStringList({kChildKey + QStringLiteral(" | 50 | 2")}));

    step("Open in structure on P-1550: the child below it with its find number");
    clickCell(list, findRow(list, key, QStringLiteral("P-1550")), key);
    click(workspaceTool(collection, {QStringLiteral("Open in structure")}), QStringLiteral("Open in structure"));
    const WorkspaceWindow structure = activeWorkspace(5000);
    // Without the comparison, a structure that failed to open would go unnoticed, as the active
    // workspace would still be the valid collection window.
    ASSERT_TRUE(structure.isValid() && structure.window != collection.window) << "the structure opened in a window of its own";
    EXPECT_FALSE(structure.window->isMinimized());
    // The top row has no line above it, so its find number is empty and two separators stand side
    // by side; the child shows 50.
    EXPECT_EQ(visibleRows(structure.tree, {key, QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("ITEM.ITEM_NAME")}),
              QStringList({"P-1550 |  | Seal set", kChildKey + QStringLiteral(" | 50 | ") + kChildName}));

    step("In the structure: Unlink from the parent");
    // The server keeps an item that a structure uses: the line goes first.
    clickCell(structure.tree, findRow(structure.tree, key, kChildKey), key);
    allowBox(kChildKey, zyl::vb::Yes);
    click(workspaceTool(structure, {QStringLiteral("Unlink from the parent")}), QStringLiteral("Unlink from the parent"));
    EXPECT_TRUE(waitFor([&] { return findRow(structure.tree, key, kChildKey) < 0; }, 5000))
        << visibleRows(structure.tree, {key}).join(' ').toStdString();
    // The tree losing its row is not enough: the link must be gone on the server too, or the later
    // delete would meet an item still in use.
    EXPECT_TRUE(childLinesOnServer(server()).isEmpty()) << childLinesOnServer(server()).join(", ").toStdString();

    step("Back in the collection: Delete the child");
    // The structure was only opened from the collection (its line unlinked on the server, the
    // workspace itself unchanged): it closes without a question.
    structure.window->close();
    // Waits until one workspace is left, so that the next line cannot pick up the structure window
    // while it is closing.
    EXPECT_TRUE(waitFor([&] { return workspaces().size() == 1; }, 5000));
    const WorkspaceWindow back = activeWorkspace(5000);
    ASSERT_EQ(back.window, collection.window);
    // Unlinking removed the line, not the item. The row must still be here, or the wait after
    // Delete would pass without anything having been deleted.
    ASSERT_GE(findRow(list, key, kChildKey), 0);
    clickCell(list, findRow(list, key, kChildKey), key);
    expectBox(QStringLiteral("Do you want to delete Item ") + kChildKey, zyl::vb::OK);
    click(workspaceTool(collection, {QStringLiteral("Delete")}), QStringLiteral("Delete"));
    EXPECT_TRUE(waitFor([&] { return findRow(list, key, kChildKey) < 0; }, 5000))
        << "the collection no longer lists the child: " << visibleRows(list, {key}).join(' ').toStdString();
    EXPECT_GE(findRow(list, key, QStringLiteral("P-1550")), 0) << "the parent stays";
    // Looks for any revision of the key, not just revision A, which was the one made.
    EXPECT_TRUE(serverLook().revisions(kChildKey).isEmpty()) << "the server no longer holds the child";
    EXPECT_TRUE(childLinesOnServer(server()).isEmpty()) << childLinesOnServer(server()).join(", ").toStdString();
}

}  // namespace journeys
