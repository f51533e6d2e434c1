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

namespace journeys {

namespace {

const QString kRowItem = QStringLiteral("ITEM.ITEM_KEY");

QStringList sortedKeys(zyl::FlexGrid* list) {
    QStringList keys = visibleRows(list, {kRowItem});
    keys.sort();
    return keys;
}

}  // namespace

TEST_F(Journey, RemoveRowsFromTheCollection) {
    const QString name = QStringLiteral("Motor parts");
    ASSERT_TRUE(startAsAnna());

    step("Item collection on P-1100; Add existing...: P-1111 and P-1112");
    WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(collection.isValid());
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-111*"), {"P-1111", "P-1112"}));
    const QPoint empty = belowTheRows(collection.tree);
    ASSERT_FALSE(empty.isNull());
    ASSERT_TRUE(chooseFromContextMenuPath(collection.tree->viewport(), empty, {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return sortedKeys(collection.tree) == QStringList({"P-1100", "P-1111", "P-1112"}); }, 5000))
        << sortedKeys(collection.tree).join(' ').toStdString();

    step("P-1111 and P-1112 chosen; the row's menu > Remove from the collection");
    zyl::FlexGrid* list = collection.tree;
    clickCell(list, findRow(list, kRowItem, QStringLiteral("P-1111")), kRowItem);
    clickCell(list, findRow(list, kRowItem, QStringLiteral("P-1112")), kRowItem, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedRows(), 2);
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), cellPoint(list, findRow(list, kRowItem, QStringLiteral("P-1112")), kRowItem),
                                          {QStringLiteral("Remove from the collection")}));
    EXPECT_TRUE(waitFor([&] { return sortedKeys(list) == QStringList({"P-1100"}); }, 5000)) << sortedKeys(list).join(' ').toStdString();
    for (const char* key : {"P-1111", "P-1112"})
        EXPECT_EQ(serverLook().revisions(QLatin1String(key)), QStringList({"A RELEASED"})) << key << " stays on the server";

    step("Saved, closed, opened again: P-1100 alone");
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(collection, {QStringLiteral("Save")}), QStringLiteral("Save"));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitmc")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(waitFor([&] { return sortedKeys(collection.tree) == QStringList({"P-1100"}); }, 5000))
        << sortedKeys(collection.tree).join(' ').toStdString();

    step("In a structure the command is not offered");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(structure.isValid());
    clickCell(structure.tree, findRow(structure.tree, kRowItem, QStringLiteral("P-1110")), kRowItem);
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
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-2000"), {"P-2000"}));
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1550"), {"P-1550"}));
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    ASSERT_TRUE(waitFor([&] { return sortedKeys(list) == QStringList({"P-1550", "P-1600", "P-2000"}); }, 5000))
        << sortedKeys(list).join(' ').toStdString();
    // The item's sends to ERP as the server records them ("mode | project").
    const auto sends = [&](const QString& key) {
        return historyLines(server(), QStringLiteral("QuerySendToErpHistory"), QStringLiteral("ITEM"),
                            {{kRowItem, key}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                            {QStringLiteral("ERP_HISTORY.MODE"), QStringLiteral("ERP_HISTORY.PROJECT_NAME")})
            .size();
    };

    step("P-1600 and P-2000 chosen: Send > Send to ERP, the values listed, OK");
    clickCell(list, findRow(list, kRowItem, QStringLiteral("P-1600")), kRowItem);
    clickCell(list, findRow(list, kRowItem, QStringLiteral("P-2000")), kRowItem, Qt::ControlModifier);
    QStringList listed;
    QString mode;
    onDialog(QStringLiteral("frmErpSend"), [&](QDialog* dialog) {
        auto* fields = dialog->findChild<QTableWidget*>(QStringLiteral("grdFields"));
        auto* modeLabel = dialog->findChild<QLabel*>(QStringLiteral("lblMode"));
        ASSERT_TRUE(fields && modeLabel);
        mode = modeLabel->text();
        for (int c = 0; c < fields->columnCount(); ++c) listed << (fields->item(0, c) ? fields->item(0, c)->text() : QString());
        savePictures(QStringLiteral("-send"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("Send"), QStringLiteral("Send to ERP")}), QStringLiteral("Send > Send to ERP"));
    EXPECT_TRUE(listed.contains(QStringLiteral("P-1600")) && listed.contains(QStringLiteral("P-2000"))) << listed.join(", ").toStdString();
    EXPECT_TRUE(mode.contains(QStringLiteral("SEND2ERP"))) << mode.toStdString();
    EXPECT_EQ(sends(QStringLiteral("P-1600")), 1);
    EXPECT_EQ(sends(QStringLiteral("P-2000")), 1);

    step("With the seal set in work among the rows: nothing sent, and why");
    clickCell(list, findRow(list, kRowItem, QStringLiteral("P-1550")), kRowItem, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedRows(), 3);
    expectBox(QStringLiteral("must be released or obsolete"));
    click(workspaceTool(collection, {QStringLiteral("Send"), QStringLiteral("Send to ERP")}), QStringLiteral("Send > Send to ERP"));
    EXPECT_EQ(sends(QStringLiteral("P-1600")), 1) << "nothing more was recorded";
    EXPECT_EQ(sends(QStringLiteral("P-1550")), 0);
}

}  // namespace journeys
