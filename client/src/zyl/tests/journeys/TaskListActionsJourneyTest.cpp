// Journeys: the task list's other actions, each walked in the window and checked on the server.
//   - ben is offered the review of EO-1: Reassign waits until he has accepted it and says so;
//     accepted, he hands it to dave, whose own task list then holds it, ready to approve.
//   - ben accepts the review of a new order and returns it to his group; marks it as read and
//     as unread again; finds a task by a word of its description; the print tools say why they
//     are not offered.
//   - anna cancels the order ben had rejected back to her, with the reason the server's
//     preferences ask for.
// (Written against the task-list helpers of TaskListJourneySupport.h.)

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"
#include "FlexGridConstants.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace journeys {

namespace {

// The task list of the program, shown from the main window's tool, with the task of that order
// chosen; null (and a failure) when it does not show it.
QMainWindow* taskListOn(const std::function<bool(QAction*, const QString&)>& click, QAction* taskListTool, const QString& eoId) {
    if (!taskListWindow()) click(taskListTool, QStringLiteral("Task List"));
    waitFor([] { return taskListWindow() != nullptr; }, 10000);
    QMainWindow* tasks = taskListWindow();
    if (!tasks) {
        ADD_FAILURE() << "the task list does not show";
        return nullptr;
    }
    if (!waitFor([&] { return taskRowOf(tasks, eoId) >= 0; }, 10000)) {
        ADD_FAILURE() << "no task of " << eoId.toStdString() << ": " << shownTasks(tasks).join('\n').toStdString();
        return nullptr;
    }
    clickCell(taskGrid(tasks), taskRowOf(tasks, eoId));
    return tasks;
}

// The tasks of a step on the server, every user's (read as the administrator): "user state
// PICKUP=p", sorted.
QStringList stepTasks(const pdmtest::TestServer& server, const QString& eoId, const QString& stepId) {
    ServerLook look(server, QStringLiteral("admin"));
    QStringList lines;
    for (const auto& row : look.query(QStringLiteral("EO_USER_TASK"),
                                      {QStringLiteral("EO_USER_TASK.USER_NAME"), QStringLiteral("EO_USER_TASK.TASK_STATE"),
                                       QStringLiteral("EO_USER_TASK.PICKUP")},
                                      {{QStringLiteral("EO_USER_TASK.EO_ID"), eoId}, {QStringLiteral("EO_USER_TASK.STEP_ID"), stepId}}))
        lines << row.value(QStringLiteral("EO_USER_TASK.USER_NAME")) + QLatin1Char(' ') + row.value(QStringLiteral("EO_USER_TASK.TASK_STATE")) +
                     QStringLiteral(" PICKUP=") + row.value(QStringLiteral("EO_USER_TASK.PICKUP"));
    lines.sort();
    return lines;
}

QString tipOf(QMainWindow* tasks, const QStringList& path) {
    QAction* action = tool(tasks, path);
    return action ? action->toolTip() : QStringLiteral("(no tool)");
}

}  // namespace

TEST_F(Journey, TaskListReassignsAStepOnceItIsTheUsers) {
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };
    const QString order = QStringLiteral("EO-1");

    // ---- dave: the review handed to him is in his own list, his to answer -----------------------
    if (role() == QLatin1String("dave")) {
        ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("dave"), QStringLiteral("dave-pw"), QStringLiteral("P100")); }));
        hostTaskList();
        QMainWindow* tasks = taskListOn(clicker, mainTool({QStringLiteral("Task List")}), order);
        ASSERT_TRUE(tasks);
        step("dave: the review of EO-1, unread, his to approve");
        EXPECT_EQ(taskCell(tasks, order, QStringLiteral("EO_USER_TASK.STEP_ID")), "20");
        EXPECT_EQ(taskCell(tasks, order, QStringLiteral("MARK_AS_READ")), "0") << "a task handed over arrives unread";
        EXPECT_TRUE(tool(tasks, {QStringLiteral("Approve")})->isEnabled());
        EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");
        saveTaskListPicture(tasks, journeyName() + QStringLiteral("-dave"));
        return;
    }

    ASSERT_TRUE(server().control(QStringLiteral("member dave P100 DESIGNER")));
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    QMainWindow* tasks = taskListOn(clicker, mainTool({QStringLiteral("Task List")}), order);
    ASSERT_TRUE(tasks);

    step("ben: the review is offered to his group; Reassign waits for him to accept it, and says so");
    const QString acceptFirst =
        QStringLiteral("the step is offered to every member of REVIEWERS: accept it first (Actions, Accept)");
    const QMap<QString, ShownEntry> offered = openedMenu(tool(tasks, {QStringLiteral("Actions")}), {QStringLiteral("Reassign...")});
    EXPECT_FALSE(offered.value(QStringLiteral("Reassign...")).enabled);
    EXPECT_EQ(offered.value(QStringLiteral("Reassign...")).tip, "Reassign the task: " + acceptFirst) << "the menu tells why";

    step("ben: Accept; Reassign is offered; the review goes to dave");
    clickCell(taskGrid(tasks), taskRowOf(tasks, order));
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Reassign...")})->isEnabled(); }, 5000))
        << tipOf(tasks, {QStringLiteral("Reassign...")}).toStdString();
    QStringList users;
    onDialog(QStringLiteral("frmReassignBP"), [&users](QDialog* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("cmbUsers"));
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i) users << list->itemText(i);
        list->setCurrentIndex(list->findText(QStringLiteral("dave")));
        ASSERT_EQ(list->currentText(), "dave");
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Reassign...")}), QStringLiteral("Actions > Reassign..."));
    EXPECT_TRUE(users.contains(QStringLiteral("carla"))) << users.join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, order) < 0; }, 5000)) << shownTasks(tasks).join('\n').toStdString();
    EXPECT_EQ(stepTasks(server(), order, QStringLiteral("20")),
              (QStringList{"carla WITHDRAWN PICKUP=1", "dave OPEN PICKUP=0"}))
        << "the accepted review is dave's; carla's offer stays withdrawn";
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-ben"));

    step("dave, at his program, finds the review in his list");
    ASSERT_TRUE(playRole(QStringLiteral("dave")));
}

TEST_F(Journey, TaskListReturnMarkAsUnreadFindAndPrint) {
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };
    // A second order whose review is offered to ben's group: anna dispatched it and approved
    // her check.
    const QString gasket = dispatchOrder(server(), QStringLiteral("anna"), QStringLiteral("P-1700"), QStringLiteral("A"),
                                         QStringLiteral("Gasket kit, second source"));
    ASSERT_EQ(gasket, "EO-9");
    answerStep(server(), QStringLiteral("anna"), QStringLiteral("StepApprove"), gasket, QStringLiteral("10"));
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    QMainWindow* tasks = taskListOn(clicker, mainTool({QStringLiteral("Task List")}), gasket);
    ASSERT_TRUE(tasks);
    zyl::FlexGrid* grid = taskGrid(tasks);
    EXPECT_EQ(shownTasks(tasks).size(), 2) << shownTasks(tasks).join('\n').toStdString();

    step("ben: accepts the gasket kit's review, then returns it to his group");
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
    EXPECT_EQ(stepTasks(server(), gasket, QStringLiteral("20")), (QStringList{"ben OPEN PICKUP=0", "carla WITHDRAWN PICKUP=1"}));
    clickCell(grid, taskRowOf(tasks, gasket));
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Return")}), QStringLiteral("Actions > Return"));
    EXPECT_EQ(stepTasks(server(), gasket, QStringLiteral("20")), (QStringList{"ben OPEN PICKUP=1", "carla OPEN PICKUP=1"}))
        << "the offer is the group's again";
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, gasket) >= 0; }, 5000));
    clickCell(grid, taskRowOf(tasks, gasket));
    const QMap<QString, ShownEntry> returned =
        openedMenu(tool(tasks, {QStringLiteral("Actions")}), {QStringLiteral("Accept"), QStringLiteral("Return")});
    EXPECT_TRUE(returned.value(QStringLiteral("Accept")).enabled) << "offered again";
    EXPECT_FALSE(returned.value(QStringLiteral("Return")).enabled);
    EXPECT_EQ(returned.value(QStringLiteral("Return")).tip, "only a step accepted from a group's offer can be handed on");

    step("ben: marks it as read, then as unread again");
    clickCell(grid, taskRowOf(tasks, gasket));
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Read")}), QStringLiteral("Actions > Mark as Read"));
    EXPECT_TRUE(waitFor([&] { return taskCell(tasks, gasket, QStringLiteral("MARK_AS_READ")) == QLatin1String("1"); }, 5000));
    const auto unreadOnServer = [&] {
        return ServerLook(server(), QStringLiteral("admin"))
            .query(QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.JUST_ARRIVED_FLAG")},
                   {{QStringLiteral("EO_USER_TASK.EO_ID"), gasket}, {QStringLiteral("EO_USER_TASK.USER_NAME"), QStringLiteral("ben")}})
            .value(0)
            .value(QStringLiteral("EO_USER_TASK.JUST_ARRIVED_FLAG"));
    };
    EXPECT_EQ(unreadOnServer(), "");
    clickCell(grid, taskRowOf(tasks, gasket));
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Unread")}), QStringLiteral("Actions > Mark as Unread"));
    EXPECT_TRUE(waitFor([&] { return taskCell(tasks, gasket, QStringLiteral("MARK_AS_READ")) == QLatin1String("0"); }, 5000));
    EXPECT_EQ(unreadOnServer(), "*");
    const int row = taskRowOf(tasks, gasket);
    EXPECT_TRUE(grid->Cell(zyl::flex::cpFontBold, row, grid->ColIndex(QStringLiteral("EO_USER_TASK.EO_ID"))).toBool())
        << "an unread task is bold";
    const QMap<QString, ShownEntry> unread =
        openedMenu(tool(tasks, {QStringLiteral("Actions")}), {QStringLiteral("Mark as Read"), QStringLiteral("Mark as Unread")});
    EXPECT_TRUE(unread.value(QStringLiteral("Mark as Read")).enabled);
    EXPECT_FALSE(unread.value(QStringLiteral("Mark as Unread")).enabled);
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-1-unread"));

    step("ben: finds the task by a word of its description");
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(text && find);
        QTest::keyClicks(text, QStringLiteral("gasket"));
        QTest::mouseClick(find, Qt::LeftButton);
    });
    click(tool(tasks, {QStringLiteral("Tools"), QStringLiteral("Find...")}), QStringLiteral("Tools > Find..."));
    EXPECT_EQ(markedRows(grid, QStringLiteral("EO_USER_TASK.EO_ID")), QStringList{gasket});
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-2-found"));
    expectBox(QStringLiteral("Nothing matching the text was found."));
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(text && find);
        QTest::keyClicks(text, QStringLiteral("valve"));
        QTest::mouseClick(find, Qt::LeftButton);
    });
    click(tool(tasks, {QStringLiteral("Find...")}), QStringLiteral("Find..."));

    step("ben: the print tools are not offered, and say where an order is printed");
    const QString noPrint =
        QStringLiteral("the task list is not printed: open the order in a workspace (View, Open in Structure Workspace) and print it there");
    // The task list's own Print button (the detail tabs have print tools of their own).
    QAction* print = tool(tasks, {QStringLiteral("Print")}, {tasks->findChild<QWidget*>(QStringLiteral("ctlTabs1"))});
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), "Print: " + noPrint);
    const QMap<QString, ShownEntry> file =
        openedMenu(tool(tasks, {QStringLiteral("File")}), {QStringLiteral("Print"), QStringLiteral("Print Preview")});
    EXPECT_EQ(file.value(QStringLiteral("Print")).tip, "Print: " + noPrint);
    EXPECT_FALSE(file.value(QStringLiteral("Print Preview")).enabled);
    EXPECT_EQ(file.value(QStringLiteral("Print Preview")).tip, noPrint);
}

TEST_F(Journey, TaskListCancelsARejectedOrderWithTheReasonAskedFor) {
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };
    const QString rejected = QStringLiteral("EO-3");  // ben rejected it back to anna
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    QMainWindow* tasks = taskListOn(clicker, mainTool({QStringLiteral("Task List")}), rejected);
    ASSERT_TRUE(tasks);

    step("anna: Cancel Engineering Order, confirmed; the reason asked for, a blank one refused");
    expectBox(QStringLiteral("?"), zyl::vb::Yes);
    expectBox(QStringLiteral("Type the reason"));
    onDialog(QStringLiteral("frmCancelReason"), [](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Reason for cancelling EO-3");
        auto* reason = dialog->findChild<QTextEdit*>(QStringLiteral("txtCancelReason"));
        ASSERT_TRUE(reason);
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("   "));
        pressButton(dialog, QStringLiteral("OK"));
        ASSERT_TRUE(dialog->isVisible()) << "a blank reason is refused";
        reason->clear();
        QTest::keyClicks(reason, QStringLiteral("The datasheet moves to the new motor"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Cancel Engineering Order")}),
          QStringLiteral("Actions > Cancel Engineering Order"));
    EXPECT_EQ(orderState(server(), rejected).value(0), "EO CANCELLED");
    EXPECT_EQ(serverLook()
                  .query(QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")},
                         {{QStringLiteral("EO_USER_TASK.EO_ID"), rejected}, {QStringLiteral("EO_USER_TASK.USER_NAME"), QStringLiteral("anna")}})
                  .value(0)
                  .value(QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")),
              "The datasheet moves to the new motor");
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, rejected) < 0; }, 5000)) << shownTasks(tasks).join('\n').toStdString();
}

}  // namespace journeys
