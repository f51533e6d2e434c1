// Journey: the smaller commands of a tab and of the link source. In the History tab of P-1000
// the row of its check-out shows the revision it came from and the one it went to, each in the
// attributes window. In the Where used tab a parent's row is copied (its right-click menu) and
// the copy pasted into a collection under a new key: the server holds it. A document made the
// source is linked to an item as its reference. An item dragged onto its own row is refused,
// and nothing changes.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>

namespace journeys {

namespace {

// One column name serves the workspace trees, the Where used grid and the server query for P-1700,
// so all of them look up an item by the same key.
const QString kCopyKey = QStringLiteral("ITEM.ITEM_KEY");

}  // namespace

// The steps depend on their order: the Copy made in the structure window feeds the paste into the
// collection on P-1700, that same collection later receives the document link, and the structure
// window opened first is used again for the drag at the end.
TEST_F(Journey, ATabsCopyAHistoryRowsRevisionsAndADocumentAsReference) {
    ASSERT_TRUE(startAsAnna());
    // The attributes window a Display command opens: the values of these captions; Close.
    const auto displayed = [&](QAction* command, const QString& what, const QStringList& captions) {
        QString shown;
        QStringList buttons;
        // The handler is set before the click that opens the window, and it hands its findings
        // back through the captured locals. If no window opens, both stay empty and the
        // comparisons after the click fail.
        onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
            auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            // A failed ASSERT leaves only this handler, not the test; the button list is then
            // still empty, so the check after the click fails too.
            ASSERT_TRUE(grid);
            // The first caption having a value is taken as the sign that the grid is filled;
            // reading earlier could give an empty result.
            waitFor([&] { return !attributeValues(grid, {captions.first()}).isEmpty(); }, 5000);
            shown = attributeValues(grid, captions);
            // Hidden buttons are skipped, since findChildren returns them as well. The captions
            // are gathered before Close is pressed, while the window still shows.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->isVisible()) buttons << plainCaption(button->text());
            pressButton(dialog, QStringLiteral("Close"));
        });
        click(command, what);
        // The whole list is compared, so one more visible button, such as an OK beside Close,
        // fails the check.
        EXPECT_EQ(buttons, QStringList{"Close"}) << what.toStdString() << ": a window to read, not to change";
        return shown;
    };

    step("Item structure on P-1000; its History tab: the check-out's row");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    zyl::FlexGrid* history = rowTab(pump, kCopyKey, QStringLiteral("P-1000"), QStringLiteral("History"));
    ASSERT_TRUE(history);
    const QString to = QStringLiteral("ITEM_VAULT_HISTORY.REVISION_TO");
    // The check-out's row is recognised by the revision it led to: B here, with A expected as the
    // one it came from.
    const int checkOut = findRow(history, to, QStringLiteral("B"));
    ASSERT_GE(checkOut, 0) << visibleRows(history, {QStringLiteral("ITEM_VAULT_HISTORY.ACTION"), to}).join(" / ").toStdString();
    clickCell(history, checkOut, to);

    step("Display revision from, Display revision to: the revision before and after the check-out");
    const QStringList captions{QStringLiteral("Item"), QStringLiteral("Revision")};
    EXPECT_EQ(displayed(tool(pump.propertyPane(), {QStringLiteral("Display revision from")}), QStringLiteral("History: Display revision from"), captions),
              "P-1000 | A");
    // The row is clicked again so that the second command also starts from the check-out's row.
    clickCell(history, checkOut, to);
    EXPECT_EQ(displayed(tool(pump.propertyPane(), {QStringLiteral("Display revision to")}), QStringLiteral("History: Display revision to"), captions),
              "P-1000 | B");

    step("P-1111's Where used tab: a right click on P-1110, Copy");
    zyl::FlexGrid* used = rowTab(pump, kCopyKey, QStringLiteral("P-1111"), QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    const int parent = findRow(used, kCopyKey, QStringLiteral("P-1110"));
    ASSERT_GE(parent, 0) << visibleRows(used, {kCopyKey}).join(" / ").toStdString();
    clickCell(used, parent, kCopyKey);
    ASSERT_TRUE(chooseFromContextMenuPath(used->viewport(), cellPoint(used, parent, kCopyKey), {QStringLiteral("Copy")}))
        << contextMenuEntries(used->viewport(), cellPoint(used, parent, kCopyKey)).join(" / ").toStdString();

    step("an item collection on P-1700: Edit > Paste a copy, the copy's key typed: the copy listed and on the server");
    const WorkspaceWindow target = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"));
    ASSERT_TRUE(target.isValid());
    QStringList copied;
    onDialog(QStringLiteral("frmDuplicate"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdCopies"));
        // One copied row must give exactly one line to fill in; the null test comes first because
        // rowCount() is called on the same pointer.
        ASSERT_TRUE(table && table->rowCount() == 1);
        copied << table->item(0, 0)->text();
        // Column 0 names the source, "P-1110 A", and column 1 takes the key of the copy.
        ASSERT_TRUE(editTableCell(table, 0, 1, QStringLiteral("P-1110-C")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(target, {QStringLiteral("Edit"), QStringLiteral("Paste a copy")}), QStringLiteral("Edit > Paste a copy"));
    EXPECT_EQ(copied, QStringList{"P-1110 A"});
    EXPECT_TRUE(waitFor([&] { return findRow(target.tree, kCopyKey, QStringLiteral("P-1110-C")) >= 0; }, 5000))
        << visibleRows(target.tree, {kCopyKey}).join(" / ").toStdString();
    // Asking the server for the name proves that the copy is stored there at revision A, not
    // merely listed in the tree.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1110-C"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              "Electric motor 2.2 kW");

    step("a document collection on D-110, Select as source; on P-1700: Link > Link the source as reference");
    const WorkspaceWindow datasheet = newWorkspace(QStringLiteral("Document collection"), QString(), QStringLiteral("D-110"));
    ASSERT_TRUE(datasheet.isValid());
    clickCell(datasheet.tree, findRow(datasheet.tree, QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-110")), QStringLiteral("DOC.DOC_KEY"));
    click(workspaceTool(datasheet, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));
    // The source was chosen in the document's window, but the link is made from the item's, so
    // that one has to come forward first.
    bringToFront(target);
    clickCell(target.tree, findRow(target.tree, kCopyKey, QStringLiteral("P-1700")), kCopyKey);
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    QAction* asReference = workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as reference")});
    ASSERT_TRUE(asReference && asReference->isEnabled()) << "a document source is offered as a reference";
    click(asReference, QStringLiteral("Link > Link the source as reference"));
    // The exact list is expected: a missing reference or a second one on P-1700 revision A fails.
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), {{kCopyKey, QStringLiteral("P-1700")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                          QStringLiteral("RELATED_DOC"), {QStringLiteral("DOC.DOC_KEY")}),
              QStringList{"D-110"});

    step("in the structure, P-1110 dragged onto its own row: refused, nothing changes");
    bringToFront(pump);
    const QStringList linesBefore = itemLinesOnServer(server(), QStringLiteral("P-1110"), QStringLiteral("A"));
    const int motor = findRow(pump.tree, kCopyKey, QStringLiteral("P-1110"));
    ASSERT_GE(motor, 0);
    // Only boxes raised after this mark count, so those from earlier steps cannot disturb the
    // check that the refusal is silent.
    const int marks = journeyDialogs().mark();
    const std::unique_ptr<QMimeData> dragged = dragRowOut(pump.tree, motor);
    ASSERT_TRUE(dragged) << "the row is dragged";
    // The row is looked up again by its key, so the drop aims at P-1110 itself and not at a
    // remembered row number.
    EXPECT_FALSE(dropOnRow(pump.tree, findRow(pump.tree, kCopyKey, QStringLiteral("P-1110")), *dragged))
        << "an item is not dropped on itself";
    EXPECT_TRUE(journeyDialogs().boxesSince(marks).isEmpty()) << journeyDialogs().boxesSince(marks).join('\n').toStdString();
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1110"), QStringLiteral("A")), linesBefore);
    savePictures(QString());
}

}  // namespace journeys
