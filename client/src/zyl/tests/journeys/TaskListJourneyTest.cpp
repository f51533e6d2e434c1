// Journeys: anna's tasks of the day, in the task-list program her main program starts.
//
// Two orders wait for her engineering check (arranged on the server before she starts, as two
// dispatches of hers would leave them), beside the order ben rejected back to her. From the main
// window she opens the task list, approves one check, rejects the other with a reason and
// forwards the rejected order to its review again. After each dialog the task-list window shows
// no menu or dialog left over it and the tasks that remain; the main window's task count follows
// each step, and the server holds each decision.
//
// And: the task list closed with its File > Close and opened again from the main window, five
// times in a row; each time a new task-list program starts, without a box, and the task count
// still follows an answer given in it.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include <QAction>

namespace journeys {

namespace {

// After a dialog of the task list: no menu, dialog or box is left open over the window, and its
// picture is kept.
void expectSettled(const Shown& window, const QString& picture) {
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitFor(
        [] {
            for (const Shown& shown : Desktop::current()->windows(QStringLiteral("zyltasklist"))) {
                const QString role = shown.role();
                if (role != QLatin1String("frame")) return false;
            }
            return true;
        },
        3000))
        << "no menu, dialog or box left open over the task list";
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
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
    const Shown tasks = taskListWindow();
    EXPECT_TRUE(waitFor([&] { return shownTasks(tasks).size() == 3; }, 10000))
        << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    QStringList listed = shownTasks(tasks);
    listed.sort();  // (in the list's own order: the two new ones arrived at the same minute)
    EXPECT_EQ(listed, (QStringList{"EO-10 | Gasket kit, second source", "EO-3 | Motor datasheet update",
                                   "EO-9 | Seal set for the new housing"}));
    EXPECT_EQ(sealOrder, "EO-9");
    EXPECT_EQ(gasketOrder, "EO-10");

    step("approve the check of the seal set");
    clickTask(tasks, sealOrder);
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    expectSettled(tasks, journeyName() + QStringLiteral("-1-approved"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, sealOrder) < 0; }, 5000)) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 5000))
        << "the main window's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), sealOrder), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));

    step("reject the check of the gasket kit, with a reason");
    clickTask(tasks, gasketOrder);
    onDialog(QStringLiteral("Reject step"), [](const Shown& dialog) {
        const Shown users = dialog.find(QStringLiteral("combo box"));
        const Shown details = dialog.find(QStringLiteral("text"));
        ASSERT_TRUE(users && details) << dialog.dump().toStdString();
        const QStringList offered = entriesOf(users);
        const QStringList anna = offered.filter(QStringLiteral("anna"));
        ASSERT_FALSE(anna.isEmpty()) << "the order's author is offered: " << offered.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(chooseEntry(users, anna.first()));
        ASSERT_TRUE(typeInto(details, QStringLiteral("Second source not qualified yet")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Reject...")}), QStringLiteral("Reject..."));
    EXPECT_TRUE(waitFor([&] { return orderState(server(), gasketOrder).value(0) == QLatin1String("EO REJECTED"); }, 10000));
    expectSettled(tasks, journeyName() + QStringLiteral("-2-rejected"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 5000))
        << "the rejected order comes back to anna as a task of its own: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    const auto rejection = ServerLook(server()).query(
        QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.TASK_KIND"), QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")},
        {{QStringLiteral("EO_USER_TASK.EO_ID"), gasketOrder}, {QStringLiteral("EO_USER_TASK.TASK_STATE"), QStringLiteral("OPEN")}});
    ASSERT_EQ(rejection.size(), 1);
    EXPECT_EQ(rejection.first().value(QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")), "Second source not qualified yet");

    step("forward the order ben rejected to its review again");
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) >= 0; }, 5000));
    clickTask(tasks, QStringLiteral("EO-3"));
    onDialog(QStringLiteral("Forward Engineering Order"), [](const Shown& dialog) {
        const Shown steps = dialog.find(QStringLiteral("combo box"));
        ASSERT_TRUE(steps) << dialog.dump().toStdString();
        const QStringList offered = entriesOf(steps);
        ASSERT_GE(offered.size(), 1) << "the steps the order can go on at";
        ASSERT_TRUE(chooseEntry(steps, offered.first()));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Forward Engineering Order...")}),
          QStringLiteral("Actions > Forward Engineering Order..."));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) < 0; }, 10000))
        << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    expectSettled(tasks, journeyName() + QStringLiteral("-3-forwarded"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 5000))
        << "the main window's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), QStringLiteral("EO-3")), (QStringList{"EO IN_PROGRESS", "10 ACTIVE", "20 WAITING"}));
    EXPECT_EQ(shownTasks(tasks).size(), 1) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
}

TEST_F(Journey, TaskListClosedAndOpenedAgainFiveTimes) {
    step("an order waits for anna's check");
    const QString order = dispatchOrder(server(), QStringLiteral("anna"), QStringLiteral("P-1550"), QStringLiteral("A"),
                                        QStringLiteral("Seal set for the new housing"));
    ASSERT_FALSE(order.isEmpty());
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "2") << "the check and the rejected order";

    for (int round = 1; round <= 5; ++round) {
        step(QStringLiteral("round %1: Task List, then the task list's File > Close").arg(round));
        click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
        ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
        const Shown tasks = taskListWindow();
        ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000))
            << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
        if (round == 1) saveTaskListPicture(tasks, journeyName() + QStringLiteral("-1-opened"));
        click(tool(tasks, {QStringLiteral("File"), QStringLiteral("Close")}), QStringLiteral("File > Close"));
        EXPECT_TRUE(waitFor([] { return taskListWindow() == nullptr; }, 10000)) << "the task-list window closes";
        // The main window learns of the close and lets the task list's program end.
        settle(200);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();
    }

    step("Task List once more: approve the check there");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
    const Shown tasks = taskListWindow();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000));
    clickTask(tasks, order);
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, order) < 0; }, 10000)) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 5000))
        << "the main window's count follows: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(orderState(server(), order), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-2-approved"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
