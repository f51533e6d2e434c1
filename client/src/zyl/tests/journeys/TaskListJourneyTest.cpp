// Journey: anna's tasks of the day. Two orders wait for her engineering check (arranged on the
// server before she starts, as two dispatches of hers would leave them), beside the order ben
// rejected back to her. From the main window she opens the task list, approves one check,
// rejects the other with a reason and forwards the rejected order to its review again. After
// each dialog the task-list window draws itself again (no menu or dialog left on it) and shows
// the tasks that remain; the main window's task count follows each step, and the server holds
// each decision.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

namespace journeys {

namespace {

// After a dialog of the task list: the window draws (its drawing is not held), no menu is left
// open over it, and its picture is kept.
void expectRepainted(QMainWindow* window, const QString& picture) {
    ASSERT_TRUE(window);
    settle(100);
    EXPECT_TRUE(window->updatesEnabled()) << "the task-list window draws again after the dialog";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu left open";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog left open";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal pointer";
    saveTaskListPicture(window, picture);
}

}  // namespace

TEST_F(Journey, TaskListApproveRejectAndForward) {
    step("two orders wait for anna's engineering check");
    const QString sealOrder = dispatchOrder(server(), QStringLiteral("anna"), QStringLiteral("P-1550"), QStringLiteral("A"),
                                            QStringLiteral("Seal set for the new housing"));
    const QString gasketOrder = dispatchOrder(server(), QStringLiteral("anna"), QStringLiteral("P-1700"), QStringLiteral("A"),
                                              QStringLiteral("Gasket kit, second source"));
    ASSERT_FALSE(sealOrder.isEmpty() || gasketOrder.isEmpty());
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "3") << "two checks and the rejected order";

    step("the task list from the main window");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 10000)) << "the task-list window shows";
    QMainWindow* tasks = taskListWindow();
    EXPECT_TRUE(waitFor([&] { return shownTasks(tasks).size() == 3; }, 10000))
        << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    QStringList listed = shownTasks(tasks);
    listed.sort();  // (in the list's own order: the two new ones arrived at the same minute)
    EXPECT_EQ(listed, (QStringList{"EO-10 | Gasket kit, second source", "EO-3 | Motor datasheet update",
                                   "EO-9 | Seal set for the new housing"}));
    EXPECT_EQ(sealOrder, "EO-9");
    EXPECT_EQ(gasketOrder, "EO-10");

    step("approve the check of the seal set");
    zyl::FlexGrid* grid = taskGrid(tasks);
    clickCell(grid, taskRowOf(tasks, sealOrder));
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    expectRepainted(tasks, journeyName() + QStringLiteral("-1-approved"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, sealOrder) < 0; }, 5000)) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 5000))
        << "the main window's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), sealOrder), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));

    step("reject the check of the gasket kit, with a reason");
    clickCell(grid, taskRowOf(tasks, gasketOrder));
    onDialog(QStringLiteral("frmRejectBP"), [](QDialog* dialog) {
        auto* users = dialog->findChild<QComboBox*>(QStringLiteral("cmbUsers"));
        auto* details = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtTaskdetails"));
        ASSERT_TRUE(users && details);
        QStringList offered;
        for (int i = 0; i < users->count(); ++i) offered << users->itemText(i);
        const int anna = users->findText(QStringLiteral("anna"), Qt::MatchContains);
        ASSERT_GE(anna, 0) << "the order's author is offered: " << offered.join(QStringLiteral(", ")).toStdString();
        users->setCurrentIndex(anna);
        details->setFocus();
        QTest::keyClicks(details, QStringLiteral("Second source not qualified yet"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Reject...")}), QStringLiteral("Reject..."));
    expectRepainted(tasks, journeyName() + QStringLiteral("-2-rejected"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 5000))
        << "the rejected order comes back to anna as a task of its own: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), gasketOrder).value(0), "EO REJECTED");
    const auto rejection = ServerLook(server()).query(
        QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.TASK_KIND"), QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")},
        {{QStringLiteral("EO_USER_TASK.EO_ID"), gasketOrder}, {QStringLiteral("EO_USER_TASK.TASK_STATE"), QStringLiteral("OPEN")}});
    ASSERT_EQ(rejection.size(), 1);
    EXPECT_EQ(rejection.first().value(QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")), "Second source not qualified yet");

    step("forward the order ben rejected to its review again");
    clickCell(grid, taskRowOf(tasks, QStringLiteral("EO-3")));
    onDialog(QStringLiteral("frmFormward"), [](QDialog* dialog) {
        auto* steps = dialog->findChild<QComboBox*>(QStringLiteral("cmbSteps"));
        ASSERT_TRUE(steps);
        ASSERT_GE(steps->count(), 1) << "the steps the order can go on at";
        steps->setCurrentIndex(0);
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Forward Engineering Order...")}),
          QStringLiteral("Actions > Forward Engineering Order..."));
    expectRepainted(tasks, journeyName() + QStringLiteral("-3-forwarded"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) < 0; }, 5000))
        << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 5000))
        << "the main window's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), QStringLiteral("EO-3")), (QStringList{"EO IN_PROGRESS", "10 ACTIVE", "20 WAITING"}));
    EXPECT_EQ(shownTasks(tasks).size(), 1) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
