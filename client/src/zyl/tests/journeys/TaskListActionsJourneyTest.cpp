// Journeys: the task list's other actions, each walked in the task-list program's window and
// checked on the server.
//   - ben is offered the review of EO-1: Reassign waits until he has accepted it and says so;
//     accepted, he hands it to dave, whose own task list then holds it, ready to approve.
//   - ben accepts the review of a new order and returns it to his group; marks it as read and
//     as unread again; finds a task by a word of its description; the print tools are not
//     offered.
//   - anna cancels the order ben had rejected back to her, with the reason the server's
//     preferences ask for.
//   - anna has read her check of an order long enough for it to count as read and redoes the
//     step: the list is read again, the task (made anew, unread) stays chosen, and Mark as
//     Read and Mark as Unread follow what the server holds for it, each doing what it says.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include <QAction>
#include <QDialog>
#include <QRegularExpression>

namespace journeys {

namespace {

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

// The server's "just arrived" flag of a user's open task of an order ("*": unread; "": read),
// read as the administrator.
QString justArrivedOnServer(const pdmtest::TestServer& server, const QString& eoId, const QString& user) {
    return ServerLook(server, QStringLiteral("admin"))
        .query(QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.JUST_ARRIVED_FLAG")},
               {{QStringLiteral("EO_USER_TASK.EO_ID"), eoId},
                {QStringLiteral("EO_USER_TASK.USER_NAME"), user},
                {QStringLiteral("EO_USER_TASK.TASK_STATE"), QStringLiteral("OPEN")}})
        .value(0)
        .value(QStringLiteral("EO_USER_TASK.JUST_ARRIVED_FLAG"), QStringLiteral("(no open task)"));
}

// The unread tasks the task list's status bar counts ("3 items, 1 unread"); -1 when it shows none.
int unreadCount(const Shown& tasks) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) unread")).match(taskListCounts(tasks));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST_F(Journey, TaskListReassignsAStepOnceItIsTheUsers) {
    const QString order = QStringLiteral("EO-1");

    // ---- dave: the review handed to him is in his own list, his to answer -----------------------
    if (role() == QLatin1String("dave")) {
        ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("dave"), QStringLiteral("dave-pw"), QStringLiteral("P100")); }));
        hostTaskList();
        const Shown tasks = taskListOn(order);
        ASSERT_TRUE(tasks);
        step("dave: the review of EO-1, unread, his to approve");
        EXPECT_EQ(taskCell(tasks, order, QStringLiteral("EO_USER_TASK.STEP_ID")), "20");
        EXPECT_EQ(unreadCount(tasks), 1) << "a task handed over arrives unread: " << taskListCounts(tasks).toStdString();
        EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Approve")}).isEnabled(); }, 5000));
        EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");
        saveTaskListPicture(tasks, journeyName() + QStringLiteral("-dave"));
        return;
    }

    ASSERT_TRUE(server().control(QStringLiteral("member dave P100 DESIGNER")));
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    const Shown tasks = taskListOn(order);
    ASSERT_TRUE(tasks);

    step("ben: the review is offered to his group; Reassign waits for him to accept it, and says so");
    const QString acceptFirst =
        QStringLiteral("the step is offered to every member of REVIEWERS: accept it first (Actions, Accept)");
    EXPECT_FALSE(tool(tasks, {QStringLiteral("Reassign...")}).isEnabled());
    EXPECT_TRUE(tool(tasks, {QStringLiteral("Reassign...")}).toolTip().endsWith(acceptFirst))
        << "the tool tells why: " << tool(tasks, {QStringLiteral("Reassign...")}).toolTip().toStdString();

    step("ben: Accept; Reassign is offered; the review goes to dave");
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 5000));
    clickTask(tasks, order);
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Reassign...")}).isEnabled(); }, 5000))
        << tool(tasks, {QStringLiteral("Reassign...")}).toolTip().toStdString();
    QStringList users;
    QStringList dialogTexts;
    onDialog(QStringLiteral("Reassign"), [&users, &dialogTexts](const Shown& dialog) {
        const Shown list = dialog.find(QStringLiteral("combo box"));
        ASSERT_TRUE(list) << dialog.dump().toStdString();
        for (const Shown& label : dialog.findAll(QStringLiteral("label"))) dialogTexts << label.name();
        users = entriesOf(list);
        ASSERT_TRUE(chooseEntry(list, QStringLiteral("dave"))) << users.join(", ").toStdString();
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Reassign...")}), QStringLiteral("Actions > Reassign..."));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, order) < 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    EXPECT_TRUE(users.contains(QStringLiteral("carla"))) << users.join(", ").toStdString();
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Select the user to handle the Design review step:")))
        << "the dialog names the step: " << dialogTexts.join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return taskListDone(tasks) == QLatin1String("Step 20 of EO-1 handed to dave."); }, 5000))
        << "the handing over is confirmed in one line: " << taskListDone(tasks).toStdString();
    EXPECT_EQ(stepTasks(server(), order, QStringLiteral("20")),
              (QStringList{"carla WITHDRAWN PICKUP=1", "dave OPEN PICKUP=0"}))
        << "the accepted review is dave's; carla's offer stays withdrawn";
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-ben"));

    step("dave, at his program, finds the review in his list");
    ASSERT_TRUE(playRole(QStringLiteral("dave")));
}

TEST_F(Journey, TaskListReturnMarkAsUnreadFindAndPrint) {
    // A second order whose review is offered to ben's group: anna dispatched it and approved
    // her check.
    const QString gasket = dispatchOrder(server(), QStringLiteral("anna"), QStringLiteral("P-1700"), QStringLiteral("A"),
                                         QStringLiteral("Gasket kit, second source"));
    ASSERT_EQ(gasket, "EO-9");
    answerStep(server(), QStringLiteral("anna"), QStringLiteral("StepApprove"), gasket, QStringLiteral("10"));
    // A task counts as read by the Mark as Read tool only: the journey reads it at its own pace.
    setTaskListMarkAsReadAfter(appDataPath(), 0);
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    const Shown tasks = taskListOn(gasket);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(shownTasks(tasks).size(), 2) << shownTasks(tasks).join('\n').toStdString();
    const auto choose = [&] {
        ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, gasket) >= 0; }, 5000)) << shownTasks(tasks).join('\n').toStdString();
        clickTask(tasks, gasket);
    };

    step("ben: accepts the gasket kit's review, then returns it to his group");
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
    EXPECT_TRUE(waitFor([&] { return stepTasks(server(), gasket, QStringLiteral("20")) ==
                                     QStringList{"ben OPEN PICKUP=0", "carla WITHDRAWN PICKUP=1"}; }, 10000))
        << stepTasks(server(), gasket, QStringLiteral("20")).join(", ").toStdString();
    choose();
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Return")}), QStringLiteral("Actions > Return"));
    EXPECT_TRUE(waitFor([&] { return stepTasks(server(), gasket, QStringLiteral("20")) ==
                                     QStringList{"ben OPEN PICKUP=1", "carla OPEN PICKUP=1"}; }, 10000))
        << "the offer is the group's again: " << stepTasks(server(), gasket, QStringLiteral("20")).join(", ").toStdString();
    choose();
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}).isEnabled(); }, 5000))
        << "offered again";
    EXPECT_FALSE(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Return")}).isEnabled());

    step("ben: marks it as read, then as unread again");
    const int unreadBefore = unreadCount(tasks);
    EXPECT_GE(unreadBefore, 1) << taskListCounts(tasks).toStdString();
    const auto unreadOnServer = [&] { return justArrivedOnServer(server(), gasket, QStringLiteral("ben")); };
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Read")}), QStringLiteral("Actions > Mark as Read"));
    EXPECT_TRUE(waitFor([&] { return unreadCount(tasks) == unreadBefore - 1; }, 10000)) << taskListCounts(tasks).toStdString();
    EXPECT_TRUE(waitFor([&] { return unreadOnServer().isEmpty(); }, 5000)) << unreadOnServer().toStdString();
    choose();
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Unread")}), QStringLiteral("Actions > Mark as Unread"));
    EXPECT_TRUE(waitFor([&] { return unreadCount(tasks) == unreadBefore; }, 10000)) << taskListCounts(tasks).toStdString();
    EXPECT_TRUE(waitFor([&] { return unreadOnServer() == QLatin1String("*"); }, 5000)) << unreadOnServer().toStdString();
    choose();
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Read")}).isEnabled(); }, 5000));
    EXPECT_FALSE(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Mark as Unread")}).isEnabled());
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-1-unread"));

    step("ben: finds the task by a word of its description");
    const auto find = [&](const QString& word) {
        onDialog(QStringLiteral("Find"), [word](const Shown& dialog) {
            const Shown text = dialog.find(QStringLiteral("text"));
            ASSERT_TRUE(text) << dialog.dump().toStdString();
            ASSERT_TRUE(typeInto(text, word));
            // Its title is read while it shows: the search closes the window, and a window gone
            // has no name.
            const QString title = dialog.name();
            pressButton(dialog, QStringLiteral("Find"));
            // The search closes the window; the user closes it if it stays.
            EXPECT_TRUE(closeTaskListProgramWindows({title})) << "the Find dialog closes";
        });
        click(tool(tasks, {QStringLiteral("Tools"), QStringLiteral("Find...")}), QStringLiteral("Tools > Find..."));
    };
    // Another task is chosen first: the search must move the choice to the one it finds.
    const int otherRow = taskRowOf(tasks, gasket) == 0 ? 1 : 0;
    ASSERT_LT(otherRow, taskGrid(tasks).rowCount()) << "the list shows a second task";
    clickCell(taskGrid(tasks), otherRow, QString());
    find(QStringLiteral("gasket"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, gasket) >= 0 && taskGrid(tasks).cell(taskRowOf(tasks, gasket), 0).isSelected(); }, 5000))
        << "the found task is chosen";
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-2-found"));

    step("ben: the print tools are not offered");
    const ShownTool print = tool(tasks, {QStringLiteral("File"), QStringLiteral("Print")});
    ASSERT_TRUE(print) << toolCaptions(tasks).join(", ").toStdString();
    EXPECT_FALSE(print.isEnabled());
    EXPECT_FALSE(tool(tasks, {QStringLiteral("File"), QStringLiteral("Print Preview")}).isEnabled());
}

TEST_F(Journey, TaskListCancelsARejectedOrderWithTheReasonAskedFor) {
    const QString rejected = QStringLiteral("EO-3");  // ben rejected it back to anna
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    const Shown tasks = taskListOn(rejected);
    ASSERT_TRUE(tasks);

    step("anna: Cancel Engineering Order, confirmed; the reason asked for");
    expectBox(QStringLiteral("?"), zyl::vb::Yes);
    onDialog(QStringLiteral("Reason for cancelling EO-3"), [](const Shown& dialog) {
        const Shown reason = dialog.find(QStringLiteral("text"));
        ASSERT_TRUE(reason) << dialog.dump().toStdString();
        ASSERT_TRUE(typeInto(reason, QStringLiteral("The datasheet moves to the new motor")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Cancel Engineering Order")}),
          QStringLiteral("Actions > Cancel Engineering Order"));
    EXPECT_TRUE(waitFor([&] { return orderState(server(), rejected).value(0) == QLatin1String("EO CANCELLED"); }, 10000));
    EXPECT_EQ(serverLook()
                  .query(QStringLiteral("EO_USER_TASK"), {QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")},
                         {{QStringLiteral("EO_USER_TASK.EO_ID"), rejected}, {QStringLiteral("EO_USER_TASK.USER_NAME"), QStringLiteral("anna")}})
                  .value(0)
                  .value(QStringLiteral("EO_USER_TASK.ACTIVITY_DESCR")),
              "The datasheet moves to the new motor");
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, rejected) < 0; }, 5000)) << shownTasks(tasks).join('\n').toStdString();
}

// The list read again (here after Redo Current Step) is no user leaving the task he read: the
// task read long enough is not marked read by the refill, the row shows what the list and the
// server hold, and the mark tools follow it.
TEST_F(Journey, TaskListMarksFollowTheTaskAfterTheListIsReadAgain) {
    QStringList orders;
    for (const char* item : {"P-1550", "P-1700"})
        orders << dispatchOrder(server(), QStringLiteral("anna"), QString::fromLatin1(item), QStringLiteral("A"),
                                QStringLiteral("Check of %1").arg(QLatin1String(item)));
    ASSERT_FALSE(orders.contains(QString()));
    const QString order = orders.last();
    // A chosen task counts as read after a second.
    setTaskListMarkAsReadAfter(appDataPath(), 1);
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    const Shown tasks = taskListOn(order);
    ASSERT_TRUE(tasks);
    const auto onServer = [&] { return justArrivedOnServer(server(), order, QStringLiteral("anna")); };
    const auto actionTool = [&](const char* caption) { return tool(tasks, {QStringLiteral("Actions"), QString::fromLatin1(caption)}); };
    // The tools as the task's state on the server asks: Mark as Read on an unread task, Mark as
    // Unread on a read one, never both.
    const auto toolsFollowTheServer = [&] {
        const QString flag = onServer();
        const bool read = actionTool("Mark as Read").isEnabled();
        const bool unread = actionTool("Mark as Unread").isEnabled();
        return (flag == QLatin1String("*") && read && !unread) || (flag.isEmpty() && !read && unread);
    };
    const auto toolStates = [&] {
        return QStringLiteral("on the server \"%1\"; Mark as Read %2, Mark as Unread %3; %4")
            .arg(onServer(), actionTool("Mark as Read").isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                 actionTool("Mark as Unread").isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                 taskListCounts(tasks))
            .toStdString();
    };
    ASSERT_EQ(onServer(), QStringLiteral("*"));
    EXPECT_TRUE(waitFor(toolsFollowTheServer, 5000)) << toolStates();

    step("anna marks her check as read and stays on it past the delay");
    click(actionTool("Mark as Read"), QStringLiteral("Actions > Mark as Read"));
    ASSERT_TRUE(waitFor([&] { return onServer().isEmpty(); }, 10000)) << toolStates();
    EXPECT_TRUE(waitFor(toolsFollowTheServer, 5000)) << toolStates();
    settle(1500);  // the delay after which the chosen task counts as read has passed

    step("Actions > Redo Current Step: the task made anew, unread; the list read again keeps it chosen and unread");
    click(actionTool("Redo Current Step"), QStringLiteral("Actions > Redo Current Step"));
    ASSERT_TRUE(waitFor([&] { return onServer() == QLatin1String("*"); }, 10000)) << "the step redone: " << toolStates();
    EXPECT_TRUE(waitFor([&] { return onServer() == QLatin1String("*") && toolsFollowTheServer(); }, 10000)) << toolStates();
    EXPECT_TRUE(taskRowOf(tasks, order) >= 0 && taskGrid(tasks).cell(taskRowOf(tasks, order), 0).isSelected())
        << "the task stays chosen: " << shownTasks(tasks).join('\n').toStdString();
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-1-redone"));

    step("Mark as Read, then Mark as Unread: each changes the task on the server and the tools follow");
    const int unreadBefore = unreadCount(tasks);
    click(actionTool("Mark as Read"), QStringLiteral("Actions > Mark as Read"));
    EXPECT_TRUE(waitFor([&] { return onServer().isEmpty() && toolsFollowTheServer(); }, 10000)) << toolStates();
    EXPECT_TRUE(waitFor([&] { return unreadCount(tasks) == unreadBefore - 1; }, 5000)) << taskListCounts(tasks).toStdString();
    click(actionTool("Mark as Unread"), QStringLiteral("Actions > Mark as Unread"));
    EXPECT_TRUE(waitFor([&] { return onServer() == QLatin1String("*") && toolsFollowTheServer(); }, 10000)) << toolStates();
    EXPECT_TRUE(waitFor([&] { return unreadCount(tasks) == unreadBefore; }, 5000)) << taskListCounts(tasks).toStdString();
}

}  // namespace journeys
