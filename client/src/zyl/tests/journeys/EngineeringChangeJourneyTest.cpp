// Journey: an engineering change across three users, each at a program of his own (his own
// per-user tree and session bus; ben's and carla's parts are played by other programs, see
// Journey::playRole). anna opens a collection on the seal set P-1550, which is in work, and
// dispatches it to a new order from the workspace: the order is made with the item attached
// and started at her engineering check, which she approves in her task list. ben finds the
// design review offered in his task list, takes it and approves it; carla approves the
// release. Back at anna's open windows, a refresh shows the item released; her task count
// followed every step; a structure on the item now opens in the Released mode.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QRegularExpression>

namespace journeys {

namespace {

// The item keys the whole journey: the collection, the revision check on the server and the
// structure at the end are all opened or looked up by it.
const QString kSealSet = QStringLiteral("P-1550");
const QString kSealOrderId = QStringLiteral("EO-9");
// Typed into the dispatch dialog by anna and searched for by changeOrder, so both must use this
// one constant. It also has to differ from the descriptions of the other orders, since the lookup
// takes the first match.
const QString kSealOrderDescription = QStringLiteral("Release the seal set");

// The order made for the item: the one whose description the journey gave it.
QString changeOrder(const pdmtest::TestServer& server) {
    ServerLook look(server);
    const auto rows = look.query(QStringLiteral("EO"), {QStringLiteral("EO.EO_ID")}, {{QStringLiteral("EO.DESCRIPTION"), kSealOrderDescription}});
    // An empty string means that no order carries the description yet; callers assert on it before
    // they use the number.
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("EO.EO_ID"));
}

}  // namespace

// The same test body runs in every program, and role() picks the part. A named role plays its
// branch and returns; otherwise anna's part runs and starts the other two through playRole, ben
// before carla, because step 30 becomes active only once step 20 is done.
TEST_F(Journey, EngineeringChangeAcrossThreeUsers) {
    // ---- ben and carla, each at his own program ----
    if (role() == QLatin1String("ben") || role() == QLatin1String("carla")) {
        const QString user = role();
        // This program shares no variables with anna's, so the order is found again on the server
        // by its description.
        const QString order = changeOrder(server());
        ASSERT_FALSE(order.isEmpty()) << "anna's order is on the server";
        // The password follows from the user's name: ben logs in with "ben-pw", carla with
        // "carla-pw".
        ASSERT_TRUE(startProgram([user](QDialog* dialog) { typeLogin(dialog, user, user + QStringLiteral("-pw"), QStringLiteral("P100")); }));
        hostTaskList();
        step(user + QStringLiteral(": the task list shows the step of anna's order"));
        click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
        ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
        // Fetched only after the wait above, because the window is null until the task list has
        // come up. Its rows may arrive later still, hence the second wait.
        const Shown tasks = taskListWindow();
        ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000))
            << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
        // Read once the order's row is there and before anything is answered, so it counts the
        // order's task. The check after Approve is relative to it: 2 before means 1 is expected
        // afterwards.
        const QString countBefore = statusPanel(QStringLiteral("keyTask"));
        clickTask(tasks, order);
        // Only ben has to accept first; carla goes straight on to Approve.
        if (user == QLatin1String("ben")) {
            step("ben takes the review offered to the reviewers");
            allowBox(QStringLiteral("?"), zyl::vb::Yes);  // a confirmation of the pick-up, where the list asks for one
            click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
            EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Approve")}).isEnabled(); }, 10000))
                << "the review is ben's: Approve is offered";
            // The row is awaited and selected anew after the acceptance, so that Approve acts on
            // this order.
            ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 5000));
            clickTask(tasks, order);
        }
        step(user + QStringLiteral(": approve"));
        click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
        // A negative row number means that the order is no longer listed.
        EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, order) < 0; }, 10000))
            << "the step leaves the list: " << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QString::number(countBefore.toInt() - 1); }, 5000))
            << "the count follows: " << countBefore.toStdString() << " before, " << statusPanel(QStringLiteral("keyTask")).toStdString() << " now";
        saveTaskListPicture(tasks, journeyName() + QStringLiteral("-tasklist"));
        // Read after the waits on the list and the count, when the approval has shown its effect.
        // Ben's answer finishes step 20 and activates 30; carla's finishes 30, and with it the
        // order.
        const QStringList state = orderState(server(), order);
        if (user == QLatin1String("ben"))
            EXPECT_EQ(state, (QStringList{"EO IN_PROGRESS", "10 DONE", "20 DONE", "30 ACTIVE"}));
        else
            EXPECT_EQ(state, (QStringList{"EO COMPLETED", "10 DONE", "20 DONE", "30 DONE"}));
        // Ends the part here; without it ben's or carla's program would go on to play anna's.
        return;
    }

    // ---- anna ----
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    // The starting point for the counts below: 1 now, 2 with the new order's check, 1 after its
    // approval, 2 with the completion notice, and 1 again once that is read.
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");

    step("a collection on the seal set, in work");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), kSealSet);
    ASSERT_TRUE(workspace.isValid());
    // Kept for the whole journey: the check after carla's release reads this same tree again, so
    // the workspace has to stay open until then.
    zyl::FlexGrid* tree = workspace.tree;
    const QStringList columns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")};
    EXPECT_EQ(visibleRows(tree, columns), QStringList{"P-1550 | A | UNDEFINED"});

    step("dispatch it to a new order: the order's values, OK");
    // Makes the item the current row, which the dispatch then works on.
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), kSealSet), QStringLiteral("ITEM.ITEM_KEY"));
    // Registered before the click on the Send menu further down, which brings the dialog up. A
    // failed ASSERT inside the handler leaves only the handler, not the test, and OK is then not
    // pressed.
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        // The user clicks a value first (a double click on a row that is not the current one
        // only makes it current in this dialog), then edits it: the order's number, the route of
        // the engineering change and the order's description.
        for (const auto& [caption, value] : {std::pair{QStringLiteral("Engineering order"), kSealOrderId},
                                             std::pair{QStringLiteral("Route"), QStringLiteral("R-ECO")},
                                             std::pair{QStringLiteral("Description"), kSealOrderDescription}}) {
            clickCell(grid, findRow(grid, QStringLiteral("LABEL"), caption), QStringLiteral("DISPLAY_VALUE"));
            // Waits longer than the double-click interval, so the click just made is not paired
            // with the clicks of the editing that follows; an interval of 400 ms gives a wait of
            // 500 ms.
            settle(QApplication::doubleClickInterval() + 100);
            ASSERT_TRUE(editAttribute(grid, caption, value))
                << caption.toStdString() << " among " << visibleRows(grid, {QStringLiteral("LABEL")}).join(QStringLiteral(", ")).toStdString();
        }
        pressButton(dialog, QStringLiteral("OK"));
    });
    // Announced ahead of the click, because the box comes up while the dispatch is still being
    // carried out.
    expectBox(QStringLiteral("The engineering order ") + kSealOrderId + QStringLiteral(" is started"));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Dispatch to a business process...")}),
          QStringLiteral("Send > Dispatch to a business process..."));
    // The last box is compared by its ending, since the recorded text has a part before the colon.
    // With no box at all, value(-1) gives an empty string and the check fails without reading out
    // of range.
    EXPECT_TRUE(boxes().value(boxes().size() - 1)
                    .endsWith(QStringLiteral(": The engineering order EO-9 is started; its first step waits in the task list.")))
        << "the dispatch confirms in one line: " << boxes().join(QStringLiteral("\n")).toStdString();
    // Looked up by description instead of taken from the constant, so it shows that the order
    // reached the server; the lookups below use this number.
    const QString order = changeOrder(server());
    ASSERT_FALSE(order.isEmpty()) << "the order was made";
    EXPECT_EQ(orderState(server(), order), (QStringList{"EO IN_PROGRESS", "10 ACTIVE", "20 WAITING", "30 WAITING"}));
    const auto attached = serverLook().query(QStringLiteral("EO"), {QStringLiteral("EO.AUTHOR")}, {{QStringLiteral("EO.EO_ID"), order}});
    // Stops the test unless exactly one order has this number; the first() below needs a row.
    ASSERT_EQ(attached.size(), 1);
    EXPECT_EQ(attached.first().value(QStringLiteral("EO.AUTHOR")), "anna");

    step("anna's task list: her engineering check of the order; approve");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000));
    const Shown tasks = taskListWindow();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000)) << shownTasks(tasks).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 5000))
        << "the count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    clickTask(tasks, order);
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 10000))
        << "the count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    // Safe to read without waiting, because the count above has already dropped to 1.
    EXPECT_EQ(orderState(server(), order), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-tasklist"));

    step("ben, at his program, takes the design review and approves it");
    // Asserted, not just expected: carla has nothing to approve unless ben's part succeeded, and
    // the revision check after her part reads the server at once, without a wait.
    ASSERT_TRUE(playRole(QStringLiteral("ben")));

    step("carla, at her program, approves the release");
    ASSERT_TRUE(playRole(QStringLiteral("carla")));
    EXPECT_EQ(serverLook().revisions(kSealSet), QStringList{"A RELEASED"});

    step("anna's open windows after a refresh: the item released; her list tells her the order is completed");
    activateMainWindow();
    // The release was made from another program, so the open collection is reloaded before its
    // status is compared.
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, columns) == QStringList{"P-1550 | A | RELEASED"}; }, 5000))
        << visibleRows(tree, columns).join(QStringLiteral("\n")).toStdString();
    click(tool(tasks, {QStringLiteral("View"), QStringLiteral("Refresh")}), QStringLiteral("View > Refresh (task list)"));
    // Used in the failure message below, which is put together only if the assertion fails: one
    // entry per task of the order, its values joined by spaces, the entries by " / ".
    const auto tasksOnServer = [&] {
        QStringList lines;
        for (const auto& row : ServerLook(server(), QStringLiteral("admin"))
                                   .query(QStringLiteral("EO_USER_TASK"),
                                          {QStringLiteral("EO_USER_TASK.USER_NAME"), QStringLiteral("EO_USER_TASK.STEP_ID"),
                                           QStringLiteral("EO_USER_TASK.TASK_KIND"), QStringLiteral("EO_USER_TASK.TASK_STATE")},
                                          {{QStringLiteral("EO_USER_TASK.EO_ID"), order}}))
            lines << QStringList(row.values()).join(QLatin1Char(' '));
        return lines.join(QStringLiteral(" / "));
    };
    // The order had left anna's list with her approval; the row that turns up now under the same
    // number is the notice of its completion.
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, order) >= 0; }, 10000))
        << shownTasks(tasks).join(QStringLiteral("\n")).toStdString() << "\non the server: " << tasksOnServer().toStdString();
    EXPECT_EQ(taskCell(tasks, order, QStringLiteral("EO_USER_TASK.STATUS_TEXT")), "Completed");
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("2"); }, 10000))
        << "the notice counts beside the order anna had rejected back: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    // The hint is read for the selected task, so the notice is chosen first.
    clickTask(tasks, order);
    EXPECT_TRUE(waitFor([&] { return taskListHint(tasks).contains(QStringLiteral("is completed")); }, 5000))
        << taskListHint(tasks).toStdString();
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-completed"));
    // The order is already completed; here Approve takes the notice off the list and lowers the
    // count.
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve (the notice read)"));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, order) < 0; }, 10000));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 10000))
        << "the order anna had rejected back remains: " << statusPanel(QStringLiteral("keyTask")).toStdString();

    step("a structure on the item in the Released mode shows the released revision");
    // Opened with the mode "Released", where the collection above was given an empty one.
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), kSealSet);
    ASSERT_TRUE(structure.isValid());
    // Compares the top row alone, whatever the structure lists beneath it; an empty tree gives an
    // empty string and fails the check.
    EXPECT_EQ(visibleRows(structure.tree, columns).value(0), "P-1550 | A | RELEASED");

    step("its History tab: the release by the order and each answer given along the route, newest first");
    clickCell(structure.tree, findRow(structure.tree, QStringLiteral("ITEM.ITEM_KEY"), kSealSet), QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(showPropertyPane(structure));
    zyl::FlexGrid* history = openPaneTab(structure, QStringLiteral("History"));
    ASSERT_TRUE(history);
    // The order of these columns fixes the order of the parts in the expected lines below.
    const QStringList historyColumns{QStringLiteral("ITEM_VAULT_HISTORY.ACTION"), QStringLiteral("ITEM_VAULT_HISTORY.USER_NAME"),
                                     QStringLiteral("ITEM_VAULT_HISTORY.EO_ID"), QStringLiteral("ITEM_VAULT_HISTORY.COMMENTS")};
    // Read from the bottom up, the lines follow the journey: start, steps 10, 20 and 30,
    // completion, release. An approval carries its step's name as the comment; a line ending in "|
    // " has an empty one.
    const QStringList expected{"Released | carla | EO-9 | Released by EO-9",
                               "Completed | carla | EO-9 | ",
                               "Approved | carla | EO-9 | Release",
                               "Approved | ben | EO-9 | Design review",
                               "Approved | anna | EO-9 | Engineering check",
                               "Order started | anna | EO-9 | "};
    // Only the newest six rows are compared, so older history of the item does not matter; fewer
    // than six rows make a shorter list, which is not equal.
    EXPECT_TRUE(waitFor([&] { return shownRows(history, historyColumns).mid(0, expected.size()) == expected; }, 5000))
        << shownRows(history, historyColumns).join(QStringLiteral("\n")).toStdString();
    savePictures(QStringLiteral("-history"));
}

}  // namespace journeys
