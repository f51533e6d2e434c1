// Journey: the answers an engineering order takes in its workspace and in the task list,
// each from the windows. In an order collection anna makes a new order (its number proposed,
// the route chosen from the list), attaches an item to it through the order's request, starts
// it, holds it and lets it go on; her task count follows each command at once. In her task
// list she marks the new check as read and starts the step again, and cancels the order ben
// had rejected back to her, with the reason the preferences ask for. Back in the workspace she
// completes the order with a reason, and the workflow editor shows everything that happened.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

TEST_F(Journey, EngineeringOrderCommandsInTheWindows) {
    const QString order = QStringLiteral("EO-9");
    const auto countIs = [&](int n) { return waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QString::number(n); }, 8000); };
    const auto state = [&] { return orderState(server(), order).value(0); };
    // A task counts as read by the Mark as Read tool only (not after a while chosen): the journey
    // reads the unread count as the user does, at its own pace.
    setTaskListMarkAsReadAfter(appDataPath(), 0);
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");

    step("an order collection; a new order, its number proposed, its route chosen from the list");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-2"));
    ASSERT_TRUE(workspace.isValid());
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Engineering order")}), order) << "the next free number proposed";
        const int description = findRow(grid, QStringLiteral("LABEL"), QStringLiteral("Description"));
        clickCell(grid, description, QStringLiteral("DISPLAY_VALUE"));
        settle(QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Pump housing, second source")));
        // The order's type and its responsible from the lists the server's data give.
        QStringList types, users;
        ASSERT_TRUE(chooseAttribute(grid, QStringLiteral("Type"), QStringLiteral("ECO"), &types));
        EXPECT_TRUE(types.contains(QStringLiteral("DCO"))) << types.join(", ").toStdString();
        ASSERT_TRUE(chooseAttribute(grid, QStringLiteral("Responsible"), QStringLiteral("anna"), &users))
            << users.join(", ").toStdString();
        EXPECT_TRUE(users.contains(QStringLiteral("ben"))) << users.join(", ").toStdString();
        const int route = findRow(grid, QStringLiteral("LABEL"), QStringLiteral("Route"));
        clickCell(grid, route, QStringLiteral("DISPLAY_VALUE"));
        settle(QApplication::doubleClickInterval() + 100);
        doubleClickCell(grid, route, QStringLiteral("DISPLAY_VALUE"));
        onDialog(QStringLiteral("frmListForm"), [](QDialog* list) {
            auto* rows = list->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_TRUE(rows);
            const QList<QTreeWidgetItem*> eco = rows->findItems(QStringLiteral("R-ECO"), Qt::MatchExactly);
            ASSERT_FALSE(eco.isEmpty());
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(eco.first()).center());
            pressButton(list, QStringLiteral("OK"));
        });
        ASSERT_TRUE(pressEditorButton(grid)) << "the route's value offers the routes";
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Route")}), "R-ECO");
        savePictures(QStringLiteral("-1-new-order"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    expectBox(QStringLiteral("edit the workflow of the new engineering order"), zyl::vb::No);
    click(workspaceTool(workspace, {QStringLiteral("New"), QStringLiteral("New")}), QStringLiteral("New > New"));
    ASSERT_EQ(state(), "EO NEW");
    const QStringList columns{QStringLiteral("EO.EO_ID"), QStringLiteral("EO.STATUS")};
    ASSERT_TRUE(waitFor([&] { return findRow(workspace.tree, QStringLiteral("EO.EO_ID"), order) >= 0; }, 5000))
        << visibleRows(workspace.tree, columns).join('\n').toStdString();
    const auto selectOrder = [&] {
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("EO.EO_ID"), order), QStringLiteral("EO.EO_ID"));
    };
    // The user opens the Order menu (its entries follow the order as it opens) and chooses.
    const auto orderTool = [&](const QString& caption) {
        selectOrder();
        openMenu(workspaceTool(workspace, {QStringLiteral("Order")}));
        return click(workspaceTool(workspace, {QStringLiteral("Order"), caption}), QStringLiteral("Order > ") + caption);
    };

    step("the order's item request: the item chosen is attached");
    onDialog(QStringLiteral("frmDirectLink"), [](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        ASSERT_TRUE(key && results);
        key->setText(QStringLiteral("P-1700"));
        pressButton(dialog, QStringLiteral("Search"));
        ASSERT_TRUE(waitFor([&] { return results->rowCount() > 0; }, 5000));
        results->selectRow(0);
        pressButton(dialog, QStringLiteral("OK"));
    });
    orderTool(QStringLiteral("Attach item request"));
    EXPECT_EQ(linkedLines(server(), QStringLiteral("EO"), {{QStringLiteral("EO.EO_ID"), order}}, QStringLiteral("RELATED_ITEM"),
                          {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}),
              QStringList{"P-1700 | A"});

    step("initiate; hold; go on: the order's state and anna's count follow at once");
    orderTool(QStringLiteral("Initiate"));
    EXPECT_EQ(state(), "EO IN_PROGRESS");
    EXPECT_TRUE(countIs(2)) << "the check of the new order: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    savePictures(QStringLiteral("-2-initiated"));
    orderTool(QStringLiteral("Suspend"));
    EXPECT_EQ(state(), "EO SUSPENDED");
    EXPECT_TRUE(countIs(1)) << "a held order's tasks wait: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    orderTool(QStringLiteral("Resume"));
    EXPECT_EQ(state(), "EO IN_PROGRESS");
    EXPECT_TRUE(countIs(2));

    step("the task list: the check marked as read, started again");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000));
    const Shown tasks = taskListWindow();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    clickTask(tasks, order);
    EXPECT_TRUE(waitFor([&] { return taskTabRows(tasks, QStringLiteral("Items")).join('\n').contains("P-1700"); }, 5000))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    // Read or unread, the user sees it in the counts of the status bar and in which of the two
    // marks the list offers.
    const auto unread = [&] {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) unread")).match(taskListCounts(tasks));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int unreadBefore = unread();
    EXPECT_GE(unreadBefore, 1) << "the new check is unread: " << taskListCounts(tasks).toStdString();
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Read")}), QStringLiteral("Actions > Mark as Read"));
    EXPECT_TRUE(waitFor([&] { return unread() == unreadBefore - 1; }, 10000)) << taskListCounts(tasks).toStdString();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 5000));
    clickTask(tasks, order);
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Unread")}).isEnabled(); }, 5000))
        << "the chosen task is read";
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Redo Current Step")}), QStringLiteral("Actions > Redo Current Step"));
    EXPECT_TRUE(waitFor([&] { return unread() == unreadBefore; }, 10000))
        << "the step started again: a new task, unread: " << taskListCounts(tasks).toStdString();
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-3-tasklist"));

    step("the task list: the order ben rejected back is cancelled, with the reason asked for");
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) >= 0; }, 5000));
    clickTask(tasks, QStringLiteral("EO-3"));
    expectBox(QStringLiteral("?"), zyl::vb::Yes);
    onDialog(QStringLiteral("Reason for cancelling EO-3"), [](const Shown& dialog) {
        const Shown reason = dialog.find(QStringLiteral("text"));
        ASSERT_TRUE(reason) << dialog.dump().toStdString();
        ASSERT_TRUE(typeInto(reason, QStringLiteral("Datasheet no longer needed")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Cancel Engineering Order")}),
          QStringLiteral("Actions > Cancel Engineering Order"));
    EXPECT_TRUE(waitFor([&] { return orderState(server(), QStringLiteral("EO-3")).value(0) == QLatin1String("EO CANCELLED"); }, 10000));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) < 0; }, 10000));
    EXPECT_TRUE(countIs(1));

    step("the workspace: the order completed with a reason; its workflow shows what happened");
    activateMainWindow();
    onDialog(QStringLiteral("frmReason"), [](QDialog* dialog) {
        auto* reason = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtReason"));
        ASSERT_TRUE(reason);
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("Second source qualified"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    orderTool(QStringLiteral("Complete"));
    EXPECT_EQ(state(), "EO COMPLETED");
    EXPECT_TRUE(countIs(0)) << statusPanel(QStringLiteral("keyTask")).toStdString();
    orderTool(QStringLiteral("Edit the workflow"));
    EXPECT_TRUE(waitFor([] { return !shownListLines(QStringLiteral("frmWFEditor"), QStringLiteral("lstHistory")).isEmpty(); }, 5000));
    QStringList answers;
    for (const QString& line : shownListLines(QStringLiteral("frmWFEditor"), QStringLiteral("lstHistory"))) {
        const QStringList cells = line.split(QStringLiteral(" | "));
        answers << (cells.value(2) + QLatin1Char(' ') + cells.value(3) + QLatin1Char(' ') + cells.value(5)).trimmed();
    }
    EXPECT_EQ(answers, (QStringList{"Started anna", "Suspended anna", "Resumed anna", "Started again anna",
                                    "Completed anna Second source qualified"}));
    saveWindowPicture(QStringLiteral("frmWFEditor"), journeyName() + QStringLiteral("-4-workflow-editor"));
}

}  // namespace journeys
