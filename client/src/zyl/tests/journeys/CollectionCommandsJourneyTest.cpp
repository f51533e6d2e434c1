// Journeys: commands over the rows of an item collection.
//
// Remove from the collection: two of three rows chosen (Ctrl+click) and removed; the list
// keeps the third, the items stay on the server, and the collection saved and opened again
// lists the third alone.
//
// Send to ERP: the released drain plug and hex bolt sent; the send's window lists their
// values, OK records the send on the server (the item's send history); with the seal set in
// work among the rows nothing is sent and the user is told why.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>

namespace journeys {

namespace {

// Builds collections from a start item and the Add existing... window, then runs commands on
// chosen rows and checks the outcome in the list and on the server. Both tests choose rows with a
// click and a Shift+click, which takes in whatever lies between, so they first assert that the
// wanted rows are neighbours. Row numbers are looked up after the list is known to be complete,
// since they hold only for the list as it stands then. Dialog handlers are registered before the
// click that opens the dialog.
const QString kRowItem = QStringLiteral("ITEM.ITEM_KEY");

// Sorting makes the comparisons independent of the order in which the list shows its rows. The
// revision is left out, so equal results mean equal keys and nothing more.
QStringList sortedKeys(zyl::FlexGrid* list) {
    QStringList keys = visibleRows(list, {kRowItem});
    keys.sort();
    return keys;
}

}  // namespace

TEST_F(Journey, RemoveRowsFromTheCollection) {
    // The name is typed in the save dialog and used again, with the extension .zylitmc, to find
    // the file when opening.
    const QString name = QStringLiteral("Motor parts");
    ASSERT_TRUE(startAsAnna());

    step("Item collection on P-1100; Add existing...: P-1111 and P-1112");
    WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(collection.isValid());
    // The first argument is the pattern to search for, the second the keys to choose among the
    // hits. P-111* also matches P-1110, which is not chosen and so must not turn up in the list.
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-111*"), {"P-1111", "P-1112"}));
    // Add existing... is taken from the menu of the free space, so a point below the last row is
    // needed.
    const QPoint empty = belowTheRows(collection.tree);
    ASSERT_FALSE(empty.isNull());
    ASSERT_TRUE(chooseFromContextMenuPath(collection.tree->viewport(), empty, {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return sortedKeys(collection.tree) == QStringList({"P-1100", "P-1111", "P-1112"}); }, 5000))
        << sortedKeys(collection.tree).join(' ').toStdString();

    step("P-1111 and P-1112 chosen (a click and a Shift+click); the row's menu > Remove from the collection");
    zyl::FlexGrid* list = collection.tree;
    const int stator = findRow(list, kRowItem, QStringLiteral("P-1111"));
    const int rotor = findRow(list, kRowItem, QStringLiteral("P-1112"));
    // Either row may come first, hence the absolute difference: rows 2 and 3 give 1 in both
    // orders. With a row between them the Shift+click would choose three, and the wrong item would
    // be removed.
    ASSERT_EQ(std::abs(stator - rotor), 1) << "the two rows stand together: " << visibleRows(list, {kRowItem}).join(' ').toStdString();
    clickCell(list, stator, kRowItem);
    clickCell(list, rotor, kRowItem, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), 2);
    // The menu is opened on a row inside the selection, because the command is meant to act on
    // both chosen rows.
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), cellPoint(list, findRow(list, kRowItem, QStringLiteral("P-1112")), kRowItem),
                                          {QStringLiteral("Remove from the collection")}));
    EXPECT_TRUE(waitFor([&] { return sortedKeys(list) == QStringList({"P-1100"}); }, 5000)) << sortedKeys(list).join(' ').toStdString();
    // Exactly one revision, still released, shows that the removal neither deleted the item nor
    // started a new revision of it.
    for (const char* key : {"P-1111", "P-1112"})
        EXPECT_EQ(serverLook().revisions(QLatin1String(key)), QStringList({"A RELEASED"})) << key << " stays on the server";

    step("Saved, closed, opened again: P-1100 alone");
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(collection, {QStringLiteral("Save")}), QStringLiteral("Save"));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    // Once no workspace is left, the one that activeWorkspace returns below can only be the one
    // opened from the file.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitmc")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    // The window is fetched anew after the reopening. The earlier list pointer belongs to the
    // closed workspace, so the checks from here on go through collection.tree.
    collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(waitFor([&] { return sortedKeys(collection.tree) == QStringList({"P-1100"}); }, 5000))
        << sortedKeys(collection.tree).join(' ').toStdString();

    step("In a structure the command is not offered");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(structure.isValid());
    clickCell(structure.tree, findRow(structure.tree, kRowItem, QStringLiteral("P-1110")), kRowItem);
    // The entries are read from a row's menu, the same place where the collection offered the
    // command.
    const QStringList entries =
        contextMenuEntries(structure.tree->viewport(), cellPoint(structure.tree, findRow(structure.tree, kRowItem, QStringLiteral("P-1110")), kRowItem));
    EXPECT_FALSE(entries.contains(QStringLiteral("Remove from the collection"))) << entries.join(" / ").toStdString();
}

TEST_F(Journey, SendToErpRecordsReleasedRowsAndRefusesOthers) {
    ASSERT_TRUE(startAsAnna());

    step("Item collection on P-1600; Add existing...: P-2000 and the seal set P-1550 in work");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1600"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    // Each search window needs its own handler, so registering and opening are done in pairs. The
    // pattern here is a full key without a wildcard.
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-2000"), {"P-2000"}));
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1550"), {"P-1550"}));
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return sortedKeys(list) == QStringList({"P-1550", "P-1600", "P-2000"}); }, 5000))
        << sortedKeys(list).join(' ').toStdString();
    // The item's sends to ERP as the server records them ("mode | project").
    const auto sends = [&](const QString& key) {
        // Only the number of records matters: 0 means never sent, 1 means sent once. The revision
        // is fixed to A, so sends of another revision would not be counted.
        return historyLines(server(), QStringLiteral("QuerySendToErpHistory"), QStringLiteral("ITEM"),
                            {{kRowItem, key}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                            {QStringLiteral("ERP_HISTORY.MODE"), QStringLiteral("ERP_HISTORY.PROJECT_NAME")})
            .size();
    };

    step("P-1600 and P-2000 chosen (a click and a Shift+click): Send > Send to ERP, the values listed, OK");
    const int plug = findRow(list, kRowItem, QStringLiteral("P-1600"));
    const int bolt = findRow(list, kRowItem, QStringLiteral("P-2000"));
    const int seal = findRow(list, kRowItem, QStringLiteral("P-1550"));
    // The seal set must not lie between the two released items, or the Shift+click would draw it
    // into the first send and the send would be refused.
    ASSERT_EQ(std::abs(plug - bolt), 1) << "the two rows stand together: " << visibleRows(list, {kRowItem}).join(' ').toStdString();
    clickCell(list, plug, kRowItem);
    clickCell(list, bolt, kRowItem, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), 2);
    QStringList listed;
    QString mode;
    onDialog(QStringLiteral("frmErpSend"), [&](QDialog* dialog) {
        auto* fields = dialog->findChild<QTableWidget*>(QStringLiteral("grdFields"));
        auto* modeLabel = dialog->findChild<QLabel*>(QStringLiteral("lblMode"));
        ASSERT_TRUE(fields && modeLabel);
        mode = modeLabel->text();
        for (int r = 0; r < fields->rowCount(); ++r) {
            QStringList cells;
            // item() is null for a cell that was never filled. An empty text takes its place, so
            // the later columns keep their position in the joined line.
            for (int c = 0; c < fields->columnCount(); ++c) cells << (fields->item(r, c) ? fields->item(r, c)->text() : QString());
            listed << cells.join(QStringLiteral(" | "));
        }
        // The picture has to be taken before OK, while the window is still there.
        savePictures(QStringLiteral("-send"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("Send"), QStringLiteral("Send to ERP")}), QStringLiteral("Send > Send to ERP"));
    // One row per field, by its label, a column per item, the values as the user reads them.
    EXPECT_TRUE(listed.contains(QStringLiteral("Item | P-1600 | P-2000")) || listed.contains(QStringLiteral("Item | P-2000 | P-1600")))
        << listed.join(" / ").toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Status | Released | Released"))) << listed.join(" / ").toStdString();
    EXPECT_EQ(mode, "Send as: Engineering standard tool");
    // The counts are read without a wait, so the send must be finished when click() returns. A
    // value of 1 also requires that the test data holds no earlier send of these items.
    EXPECT_EQ(sends(QStringLiteral("P-1600")), 1);
    EXPECT_EQ(sends(QStringLiteral("P-2000")), 1);

    step("With the seal set in work among the rows (all three chosen): nothing sent, and why");
    // The lowest and the highest of the three row numbers span the whole list whatever its order:
    // with rows 3, 1 and 2 the click goes to row 1 and the Shift+click to row 3. The numbers found
    // earlier are reused, and the selection count below confirms them.
    clickCell(list, std::min({plug, bolt, seal}), kRowItem);
    clickCell(list, std::max({plug, bolt, seal}), kRowItem, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), 3);
    // The expected message is announced before the click that raises it, and a fragment of its
    // text is enough.
    expectBox(QStringLiteral("must be released or obsolete"));
    click(workspaceTool(collection, {QStringLiteral("Send"), QStringLiteral("Send to ERP")}), QStringLiteral("Send > Send to ERP"));
    // P-1600 could be sent by itself, as the step before showed. Its count staying at 1 means that
    // one row in work holds back the whole selection, not just its own item.
    EXPECT_EQ(sends(QStringLiteral("P-1600")), 1) << "nothing more was recorded";
    EXPECT_EQ(sends(QStringLiteral("P-1550")), 0);
}

}  // namespace journeys
