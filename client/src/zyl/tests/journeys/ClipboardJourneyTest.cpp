// Journey: the object clipboard as the Edit menu offers it. anna copies P-1220 with Ctrl+C in a
// collection; Edit > Show clipboard lists it; in the structure of P-1110 B (checked out) the
// Edit menu shows the keys beside Copy, Paste a copy and Paste as link, Ctrl+Shift+V links
// P-1220 below P-1110 B (a new line on the server) and Ctrl+V makes a copy of it below P-1110 B
// (a new item on the server, its line too), as the menu says of each.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

namespace journeys {

namespace {

// Runs two workspaces side by side, an item structure and an item collection, with one clipboard
// between them, and checks the results in the windows and on the test server. The steps build on
// each other: the check-out gives the revision that may take new lines, the copy fills the
// clipboard, and the two pastes then add to the same structure. Dialogs are answered by handlers
// handed to onDialog before the key press that brings them up. The lines read from the server
// after the check-out are the baseline for the count after the link.
const QString kClipKey = QStringLiteral("ITEM.ITEM_KEY");

// The lines of P-1110 B on the server: "child | find number".
QStringList clipLinesOnServer(const pdmtest::TestServer& server) {
    return itemLinesOnServer(server, QStringLiteral("P-1110"), QStringLiteral("B"), {QStringLiteral("P-1100")});
}

// What the clipboard window shows: its sentence, then its objects' lines.
QStringList clipWindowTexts() {
    QWidget* window = shownWindow(QStringLiteral("frmClipboard"));
    // With no window shown the result is an empty list, so the caller's size check fails instead
    // of a null window being used.
    if (!window) return {};
    QStringList texts;
    if (auto* summary = window->findChild<QLabel*>(QStringLiteral("lblSummary"))) texts << summary->text();
    // Top-level entries are read by their first column. One copied object therefore gives two
    // texts: the sentence at index 0 and the object at index 1.
    if (auto* objects = window->findChild<QTreeWidget*>(QStringLiteral("lstObjects")))
        for (int i = 0; i < objects->topLevelItemCount(); ++i) texts << objects->topLevelItem(i)->text(0);
    return texts;
}

}  // namespace

TEST_F(Journey, CopyThenPasteLinksOrCopiesAsTheEditMenuSays) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1110, checked out: P-1110 B in work");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    clickCell(tree, findRow(tree, kClipKey, QStringLiteral("P-1110")), kClipKey);
    click(workspaceTool(structure, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    // value(0) gives an empty string while no row is visible, so the poll simply goes on. Waiting
    // for "P-1110 | B" makes sure that the baseline below is read from the new revision and not
    // before it exists.
    ASSERT_TRUE(waitFor([&] { return visibleRows(tree, {kClipKey, QStringLiteral("ITEM.REVISION")}).value(0) == "P-1110 | B"; }, 5000));
    const QStringList linesBefore = clipLinesOnServer(server());

    step("The Edit menu names the keys of its commands; nothing copied yet: no paste offered");
    clickCell(tree, findRow(tree, kClipKey, QStringLiteral("P-1110")), kClipKey);
    // The menu is opened before the enabled states are read, here and again after the copy. The
    // three action pointers are fetched once and read both times.
    ASSERT_TRUE(openMenu(workspaceTool(structure, {QStringLiteral("Edit")})));
    QAction* copy = workspaceTool(structure, {QStringLiteral("Edit"), QStringLiteral("Copy")});
    QAction* pasteCopy = workspaceTool(structure, {QStringLiteral("Edit"), QStringLiteral("Paste a copy")});
    QAction* pasteLink = workspaceTool(structure, {QStringLiteral("Edit"), QStringLiteral("Paste as link")});
    // The lines below dereference the three actions, so a missing one has to end the test here.
    ASSERT_TRUE(copy && pasteCopy && pasteLink);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(pasteCopy->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    EXPECT_EQ(pasteLink->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(pasteLink->isEnabled()) << "the clipboard holds no object";

    step("A collection on P-1220 beside it: P-1220, Ctrl+C; Edit > Show clipboard lists it");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1220"));
    ASSERT_TRUE(collection.isValid());
    clickCell(collection.tree, findRow(collection.tree, kClipKey, QStringLiteral("P-1220")), kClipKey);
    // The key goes to the collection's tree while the pastes go to the structure's tree, so the
    // clipboard has to carry the object from one workspace to the other.
    key(collection.tree, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(openMenu(workspaceTool(collection, {QStringLiteral("Edit")})));
    click(workspaceTool(collection, {QStringLiteral("Edit"), QStringLiteral("Show clipboard")}), QStringLiteral("Edit > Show clipboard"));
    ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("frmClipboard")) != nullptr; }, 3000)) << "the clipboard window";
    const QStringList shown = clipWindowTexts();
    // Fatal on purpose: at(0) and at(1) below need both entries.
    ASSERT_EQ(shown.size(), 2) << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Copied: 1 object."))) << shown.at(0).toStdString();
    EXPECT_EQ(shown.at(1), QStringLiteral("item P-1220 A"));
    savePictures(QStringLiteral("-clipboard"));

    step("In the structure, on P-1110 B, Ctrl+Shift+V: P-1220 linked below it, as Paste as link says");
    bringToFront(structure);
    // The pasted item goes below the current row, so P-1110 is selected again after the work in
    // the other window. Its row is looked up by key rather than remembered.
    clickCell(tree, findRow(tree, kClipKey, QStringLiteral("P-1110")), kClipKey);
    ASSERT_TRUE(openMenu(workspaceTool(structure, {QStringLiteral("Edit")})));
    EXPECT_TRUE(pasteLink->isEnabled()) << "a copied item is linked";
    EXPECT_TRUE(pasteCopy->isEnabled()) << "a copied item of the workspace's type is pasted";
    QStringList proposed;
    // A failed ASSERT inside the handler leaves the handler alone, not the test. The proposed
    // lines are therefore collected in a local outside it, which stays empty if the dialog never
    // came and is then caught by the size check.
    onDialog(QStringLiteral("frmItemLink"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
        ASSERT_TRUE(table);
        proposed = tableRows(table, {QStringLiteral("Item"), QStringLiteral("Find number")});
        pressButton(dialog, QStringLiteral("OK"));
    });
    // The proposed lines are read straight after this call without a wait, so the dialog must have
    // been answered by the time it returns.
    key(tree, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(proposed.size(), 1) << "the line of the pasted item";
    // The row reads "P-1220 | " followed by the find number, and the number itself is left open.
    EXPECT_TRUE(proposed.first().startsWith(QStringLiteral("P-1220 | "))) << proposed.first().toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(tree, kClipKey, QStringLiteral("P-1220")) >= 0; }, 5000))
        << visibleRows(tree, {kClipKey}).join(" / ").toStdString();
    QStringList linked = clipLinesOnServer(server());
    EXPECT_EQ(linked.size(), linesBefore.size() + 1) << linked.join(" / ").toStdString();
    EXPECT_TRUE(linked.join(QLatin1Char(',')).contains(QStringLiteral("P-1220 | "))) << linked.join(" / ").toStdString();
    // P-1220-C is the key typed in the next step. Its absence here shows that the link made no
    // such item, and that the one found later comes from Ctrl+V.
    EXPECT_TRUE(serverLook().item(QStringLiteral("P-1220-C"), QStringLiteral("A"), {kClipKey}).isEmpty()) << "no copy made";

    step("On P-1110 B, Ctrl+V: a copy of P-1220 made below it, as Paste a copy says");
    clickCell(tree, findRow(tree, kClipKey, QStringLiteral("P-1110")), kClipKey);
    onDialog(QStringLiteral("frmDuplicate"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdCopies"));
        ASSERT_TRUE(table);
        // item(0, 0) is null in a table without rows, so the row count is settled before the cell
        // is read.
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("P-1220 A")) << "the copy is of the item copied";
        // Column 0 names the source item and column 1 takes the key of the copy.
        ASSERT_TRUE(editTableCell(table, 0, 1, QStringLiteral("P-1220-C")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    key(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return findRow(tree, kClipKey, QStringLiteral("P-1220-C")) >= 0; }, 5000))
        << visibleRows(tree, {kClipKey}).join(" / ").toStdString();
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1220-C"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")})
                  .value(QStringLiteral("ITEM.ITEM_NAME")),
              "Housing gasket")
        << "the copy is on the server";
    // The separator after the key tells the two lines apart: the linked line "P-1220 | " does not
    // contain "P-1220-C | ", so this can match the line of the copy alone.
    EXPECT_TRUE(clipLinesOnServer(server()).join(QLatin1Char(',')).contains(QStringLiteral("P-1220-C | ")))
        << clipLinesOnServer(server()).join(" / ").toStdString();
    // The clipboard window has stood open since Show clipboard was chosen. It is closed here,
    // unless it has already gone.
    if (QWidget* window = shownWindow(QStringLiteral("frmClipboard"))) window->close();
}

}  // namespace journeys
