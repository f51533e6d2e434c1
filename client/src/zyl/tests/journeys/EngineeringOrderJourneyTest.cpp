// Journey: an engineering order from start to release across users, each at a program of his
// own (ben's, dave's and carla's parts are played by other programs, see Journey::playRole),
// every answer given in the windows.
//
// anna dispatches the seal set P-1550 to a new order: the dialog proposes the order's number
// and the route of the item's mapping; she clears the route (the server's sentence, her values
// kept), chooses it from the list of routes, tries a number that is taken (refused, kept
// again) and takes the proposed one. Her task count follows at once; she approves her
// engineering check. ben, offered the review, is told why he cannot approve before accepting;
// he accepts it and rejects it with a comment. anna's list shows the rejection, who gave it and
// the comment (her list refreshes itself), the order's history in the workflow editor; she
// changes the item, forwards the order to its engineering check again and, as the order's
// responsible, reassigns the check to dave, whom the administrator made a designer of the
// project. dave approves it; ben accepts the review again and delegates it to carla; carla
// approves the review and then the release with her name and password (the second
// confirmation the preferences ask for): the order completes and the item is released. Every
// program's task count and list follow each step, its detail tab shows the order's item and
// its workflow viewer the route with who answered, when and with what comment.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

const QString kOrderItem = QStringLiteral("P-1550");
const QString kOrder = QStringLiteral("EO-9");  // the number the server proposes on the sample data
const QString kRejection = QStringLiteral("The seal drawing lacks the groove depth");

// The steps of the order and their states on the server, as orderState gives them.
QStringList orderSteps(const pdmtest::TestServer& server) { return orderState(server, kOrder); }


}  // namespace

TEST_F(Journey, EngineeringOrderFromStartToRelease) {
    // Each part: the user's program, the task list, the order's row chosen.
    const auto openTasks = [&](const QString& user) -> Shown {
        if (!startProgram([user](QDialog* dialog) { typeLogin(dialog, user, user + QStringLiteral("-pw"), QStringLiteral("P100")); }))
            return {};
        hostTaskList();
        return taskListOn(kOrder);
    };
    const auto pictures = [&](const Shown& tasks, const QString& suffix) {
        savePictures(suffix);
        saveTaskListPicture(tasks, journeyName() + suffix + QStringLiteral("-tasklist"));
    };
    // A dialog of the task list that asks for a user: the user chosen in its list, then OK.
    const auto chooseUser = [this](const QString& dialogTitle, const QString& user, std::function<void(const Shown&)> more = {}) {
        onDialog(dialogTitle, [user, more](const Shown& dialog) {
            const Shown users = dialog.find(QStringLiteral("combo box"));
            ASSERT_TRUE(users) << dialog.dump().toStdString();
            ASSERT_TRUE(chooseEntry(users, user)) << "the users offered: " << entriesOf(users).join(QStringLiteral(", ")).toStdString();
            if (more) more(dialog);
            pressButton(dialog, QStringLiteral("OK"));
        });
    };
    const auto countIs = [&](int n) { return waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QString::number(n); }, 10000); };
    // The order's item in the detail tab of the selected task.
    const auto itemsTabShowsTheItem = [&](const Shown& tasks) {
        return waitFor([&] { return taskTabRows(tasks, QStringLiteral("Items")).join(QLatin1Char('\n')).contains(kOrderItem); }, 5000);
    };
    // View Workflow: the route with the answers, and the order's history (the list headed
    // "When"); the viewer is closed again, as the user closes it.
    const QString viewer = QStringLiteral("Workflow of ") + kOrder;
    const auto viewedHistory = [&](const Shown& tasks) {
        click(tool(tasks, {QStringLiteral("View"), QStringLiteral("View Workflow")}), QStringLiteral("View > View Workflow"));
        waitFor([&] { return !taskListWindowLines(viewer, QStringLiteral("When")).isEmpty(); }, 10000);
        saveTaskListWindowPicture(viewer, journeyName() + QStringLiteral("-workflow-viewer"));
        const QString history = taskListWindowLines(viewer, QStringLiteral("When")).join(QLatin1Char('\n'));
        if (taskListProgramWindow(viewer)) {
            EXPECT_TRUE(closeTaskListProgramWindows({viewer})) << "the viewer closes";
        }
        return history;
    };

    // ---- ben: the review offered; accept it, reject it with a comment -------------------------
    if (role() == QLatin1String("ben-rejects")) {
        const Shown tasks = openTasks(QStringLiteral("ben"));
        ASSERT_TRUE(tasks);
        EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "2") << "the review of EO-1 and of the new order";
        step("ben: Approve waits for the offer to be accepted, and says so");
        EXPECT_TRUE(waitFor([&] { return taskListHint(tasks).contains(QStringLiteral("REVIEWERS")); }, 5000)) << taskListHint(tasks).toStdString();
        EXPECT_FALSE(tool(tasks, {QStringLiteral("Approve")}).isEnabled());
        EXPECT_TRUE(tool(tasks, {QStringLiteral("Approve")}).toolTip().contains(QStringLiteral("accept it first")))
            << tool(tasks, {QStringLiteral("Approve")}).toolTip().toStdString();
        EXPECT_TRUE(itemsTabShowsTheItem(tasks)) << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
        pictures(tasks, QStringLiteral("-1-offered"));
        step("ben: accept, then reject to anna with a comment");
        click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
        EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Approve")}).isEnabled(); }, 10000));
        EXPECT_TRUE(waitFor([&] { return taskListHint(tasks).isEmpty(); }, 5000)) << taskListHint(tasks).toStdString();
        ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) >= 0; }, 5000));
        clickTask(tasks, kOrder);
        chooseUser(QStringLiteral("Reject step"), QStringLiteral("anna"), [](const Shown& dialog) {
            const Shown details = dialog.find(QStringLiteral("text"));
            ASSERT_TRUE(details) << dialog.dump().toStdString();
            ASSERT_TRUE(typeInto(details, kRejection));
        });
        click(tool(tasks, {QStringLiteral("Reject...")}), QStringLiteral("Reject..."));
        EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) < 0; }, 10000)) << "the review leaves ben's list";
        EXPECT_TRUE(countIs(1)) << "ben's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
        EXPECT_EQ(orderSteps(server()).value(0), "EO REJECTED");
        pictures(tasks, QStringLiteral("-2-rejected"));
        return;
    }

    // ---- dave: the engineering check reassigned to him; approve ------------------------------
    if (role() == QLatin1String("dave")) {
        const Shown tasks = openTasks(QStringLiteral("dave"));
        ASSERT_TRUE(tasks);
        EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");
        EXPECT_EQ(taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STEP_ID")), "10");
        EXPECT_TRUE(itemsTabShowsTheItem(tasks));
        step("dave: the history tells who rejected and why, and who handed him the check");
        const QString history = viewedHistory(tasks);
        EXPECT_TRUE(history.contains(QStringLiteral("Rejected | ben | anna | ") + kRejection)) << history.toStdString();
        EXPECT_TRUE(history.contains(QStringLiteral("Reassigned | anna | dave"))) << history.toStdString();
        pictures(tasks, QStringLiteral("-1-history"));
        step("dave: approve");
        click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
        EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) < 0; }, 10000));
        EXPECT_TRUE(countIs(0)) << "dave's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
        EXPECT_TRUE(waitFor([&] { return taskTabRows(tasks, QStringLiteral("Items")).size() <= 1; }, 5000))
            << "the list is empty, and so is its Items tab: " << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
        EXPECT_EQ(orderSteps(server()), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));
        pictures(tasks, QStringLiteral("-2-approved"));
        return;
    }

    // ---- ben again: the review offered once more; accept it, delegate it to carla ------------
    if (role() == QLatin1String("ben-delegates")) {
        const Shown tasks = openTasks(QStringLiteral("ben"));
        ASSERT_TRUE(tasks);
        step("ben: accept the review, delegate it to carla");
        click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
        EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Delegate...")}).isEnabled(); }, 10000));
        ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) >= 0; }, 5000));
        clickTask(tasks, kOrder);
        chooseUser(QStringLiteral("Delegate Task"), QStringLiteral("carla"));  // the members of the reviewers
        click(tool(tasks, {QStringLiteral("Delegate...")}), QStringLiteral("Delegate..."));
        EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) < 0; }, 10000));
        EXPECT_TRUE(countIs(1)) << "ben's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
        pictures(tasks, QStringLiteral("-delegated"));
        return;
    }

    // ---- carla: the review delegated to her, then the release with her password -------------
    if (role() == QLatin1String("carla")) {
        const Shown tasks = openTasks(QStringLiteral("carla"));
        ASSERT_TRUE(tasks);
        // The preferences ask for a second confirmation of every approval (her name and password).
        setDownloadedPreference(appDataPath(), QStringLiteral("TASK_APPROVE_DOUBLE"), QStringLiteral("YES"));
        EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "2") << "the review of EO-1 and the delegated one";
        const auto approveWithPassword = [&](const QString& password) {
            onDialog(QStringLiteral("Confirm step"), [password](const Shown& dialog) {
                const Shown name = dialog.field(QStringLiteral("User name:"));
                const Shown secret = dialog.field(QStringLiteral("Password:"));
                ASSERT_TRUE(name && secret) << dialog.dump().toStdString();
                EXPECT_EQ(name.text(), "carla") << "the user's name is filled in";
                ASSERT_TRUE(typeInto(secret, password));
                pressButton(dialog, QStringLiteral("OK"));
            });
            click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
        };
        step("carla: approve the review, a wrong password first");
        expectBox(QStringLiteral("password"));
        approveWithPassword(QStringLiteral("carla-pw-wrong"));
        // The task list's box is answered from outside, a moment later: until it has gone, the
        // task list takes no click.
        EXPECT_TRUE(waitFor(
            [&] {
                return boxes().join(QLatin1Char('\n')).contains(QStringLiteral("The password is not valid.")) &&
                       !taskListProgramWindow(QStringLiteral("The approval was not performed"));
            },
            10000))
            << boxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(orderSteps(server()).value(2), "20 ACTIVE") << "nothing approved";
        clickTask(tasks, kOrder);
        approveWithPassword(QStringLiteral("carla-pw"));
        EXPECT_TRUE(waitFor([&] { return taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STEP_ID")) == QLatin1String("30"); }, 10000))
            << "the release comes to carla: " << shownTasks(tasks).join('\n').toStdString();
        EXPECT_TRUE(countIs(2));
        pictures(tasks, QStringLiteral("-1-review-approved"));
        step("carla: approve the release");
        clickTask(tasks, kOrder);
        const QString history = viewedHistory(tasks);
        EXPECT_TRUE(history.contains(QStringLiteral("Delegated | ben | carla"))) << history.toStdString();
        approveWithPassword(QStringLiteral("carla-pw"));
        EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) < 0; }, 10000));
        EXPECT_TRUE(countIs(1));
        EXPECT_EQ(orderSteps(server()), (QStringList{"EO COMPLETED", "10 DONE", "20 DONE", "30 DONE"}));
        pictures(tasks, QStringLiteral("-2-released"));
        return;
    }

    // ---- anna ---------------------------------------------------------------------------------
    // The administrator made dave a designer of the project; anna's list refreshes itself every
    // two seconds (her preference).
    ASSERT_TRUE(server().control(QStringLiteral("member dave P100 DESIGNER")));
    setTaskListRefresh(appDataPath(), 2);
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1");

    step("a collection on the seal set, in work");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), kOrderItem);
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), kOrderItem), QStringLiteral("ITEM.ITEM_KEY"));

    step("dispatch: the number proposed, the route filled in; without a route the server says so");
    QString proposed;
    const QStringList orderCaptions{QStringLiteral("Engineering order"), QStringLiteral("Route"), QStringLiteral("Type"),
                                    QStringLiteral("Description")};
    const auto gridOf = [](QDialog* dialog) { return dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg")); };
    // The third showing: the values kept once more; the proposed number again, OK.
    const auto third = [&](QDialog* dialog) {
        zyl::FlexGrid* grid = gridOf(dialog);
        ASSERT_TRUE(grid);
        EXPECT_EQ(attributeValues(grid, orderCaptions), "EO-3 | R-ECO | ECO | Release the FKM seal set") << "the values kept";
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Engineering order"), proposed));
        savePictures(QStringLiteral("-1-dispatch-again"));
        pressButton(dialog, QStringLiteral("OK"));
    };
    // The second showing: the values kept; the route chosen from the list of routes, a number
    // that is taken typed.
    const auto second = [&](QDialog* dialog) {
        zyl::FlexGrid* grid = gridOf(dialog);
        ASSERT_TRUE(grid);
        EXPECT_EQ(attributeValues(grid, orderCaptions), proposed + QStringLiteral(" |  | ECO | Release the FKM seal set"))
            << "the user's values are kept after the refusal";
        const int route = findRow(grid, QStringLiteral("LABEL"), QStringLiteral("Route"));
        clickCell(grid, route, QStringLiteral("DISPLAY_VALUE"));
        settle(QApplication::doubleClickInterval() + 100);
        doubleClickCell(grid, route, QStringLiteral("DISPLAY_VALUE"));
        QStringList routes;
        onDialog(QStringLiteral("frmListForm"), [&routes](QDialog* list) {
            auto* rows = list->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_TRUE(rows);
            for (int i = 0; i < rows->topLevelItemCount(); ++i) routes << rows->topLevelItem(i)->text(0);
            ASSERT_FALSE(rows->findItems(QStringLiteral("R-ECO"), Qt::MatchExactly).isEmpty());
            QTreeWidgetItem* eco = rows->findItems(QStringLiteral("R-ECO"), Qt::MatchExactly).first();
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(eco).center());
            pressButton(list, QStringLiteral("OK"));
        });
        ASSERT_TRUE(pressEditorButton(grid)) << "the route's value offers the list of routes";
        EXPECT_EQ(routes, QStringList{"R-ECO"}) << "the routes of the order's type";
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Route")}), "R-ECO");
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Engineering order"), QStringLiteral("EO-3")));
        onDialog(QStringLiteral("frmAttributes"), third);
        expectBox(QStringLiteral("EO-3 exists already"));
        pressButton(dialog, QStringLiteral("OK"));
    };
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        zyl::FlexGrid* grid = gridOf(dialog);
        ASSERT_TRUE(grid);
        proposed = attributeValues(grid, {QStringLiteral("Engineering order")});
        EXPECT_EQ(proposed, kOrder) << "the next free number proposed";
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Route"), QStringLiteral("Type")}), "R-ECO | ECO")
            << "the item's mapping filled in";
        savePictures(QStringLiteral("-1-dispatch"));
        // The route cleared, a description given: the server refuses the order without a route.
        const int description = findRow(grid, QStringLiteral("LABEL"), QStringLiteral("Description"));
        clickCell(grid, description, QStringLiteral("DISPLAY_VALUE"));
        settle(QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Release the FKM seal set")));
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Route"), QString()));
        onDialog(QStringLiteral("frmAttributes"), second);
        expectBox(QStringLiteral("needs a route"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    // The dispatch says in one line which order it started.
    expectBox(QStringLiteral("The engineering order ") + kOrder + QStringLiteral(" is started"));
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Dispatch to a business process...")}),
          QStringLiteral("Send > Dispatch to a business process..."));
    ASSERT_EQ(orderSteps(server()), (QStringList{"EO IN_PROGRESS", "10 ACTIVE", "20 WAITING", "30 WAITING"}));
    EXPECT_TRUE(countIs(2)) << "the new order's check counts at once: " << statusPanel(QStringLiteral("keyTask")).toStdString();

    step("anna's task list: her check of the new order, its item; approve");
    const Shown tasks = taskListOn(kOrder);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STATUS_TEXT")), "In progress");
    EXPECT_TRUE(itemsTabShowsTheItem(tasks)) << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    pictures(tasks, QStringLiteral("-2-check"));
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    if (!countIs(1)) {
        ADD_FAILURE() << "anna's count after Approve: " << statusPanel(QStringLiteral("keyTask")).toStdString()
                      << "; the task list's lines: \"" << taskListHint(tasks).toStdString() << "\", \""
                      << taskListDone(tasks).toStdString() << "\"";
        pictures(tasks, QStringLiteral("-2-approve-not-seen"));
    }
    EXPECT_EQ(orderSteps(server()), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));

    step("ben, at his program, rejects the review with a comment");
    ASSERT_TRUE(playRole(QStringLiteral("ben-rejects")));

    step("anna's list shows the rejection by itself: who, the state, the comment");
    activateMainWindow();
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) >= 0; }, 8000)) << shownTasks(tasks).join('\n').toStdString();
    EXPECT_TRUE(countIs(2)) << "anna's count: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    EXPECT_EQ(taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STATUS_TEXT")), "Rejected");
    EXPECT_EQ(taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.REJECT_BY")), "ben");
    EXPECT_EQ(taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.ACTIVITY_DESCRIPTION")), kRejection);
    clickTask(tasks, kOrder);
    pictures(tasks, QStringLiteral("-3-rejected"));

    step("anna's Edit Workflow: the route with who answered, when and the comment");
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Edit Workflow")}), QStringLiteral("Actions > Edit Workflow"));
    const QString editor = QStringLiteral("Workflow of ") + kOrder + QStringLiteral(" (");
    EXPECT_TRUE(waitFor([&] { return !taskListWindowLines(editor, QStringLiteral("When")).isEmpty(); }, 10000));
    const QStringList editorSteps = taskListWindowLines(editor, QStringLiteral("Step"));
    ASSERT_EQ(editorSteps.size(), 3) << editorSteps.join('\n').toStdString();
    EXPECT_TRUE(editorSteps.at(1).startsWith(QStringLiteral("20 | Design review | Rejected |"))) << editorSteps.at(1).toStdString();
    EXPECT_TRUE(editorSteps.at(1).contains(QStringLiteral("Rejected: ben"))) << editorSteps.at(1).toStdString();
    EXPECT_TRUE(editorSteps.at(1).endsWith(kRejection)) << editorSteps.at(1).toStdString();
    saveTaskListWindowPicture(editor, journeyName() + QStringLiteral("-4-workflow-editor"));
    if (Shown window = taskListProgramWindow(editor)) {
        const QString title = window.name();  // read while it shows: a window gone has no name
        // The order is under way: nothing of its route changes here, so Save stays greyed; the
        // window closes by its Close button.
        const Shown save = window.find(QStringLiteral("push button"), QStringLiteral("Save"));
        EXPECT_TRUE(save && !save.isEnabled()) << window.dump().toStdString();
        EXPECT_TRUE(pressButton(window, QStringLiteral("Close"))) << window.dump().toStdString();
        EXPECT_TRUE(waitFor([&] { return !taskListProgramWindow(editor); }, 10000)) << "the Close button closes the editor";
        if (taskListProgramWindow(editor)) closeTaskListProgramWindows({title});
    }

    step("anna changes the item, forwards the order to its check again");
    activateMainWindow();
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal set, FKM, groove 2.4 mm")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    EXPECT_EQ(serverLook().item(kOrderItem, QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              "Seal set, FKM, groove 2.4 mm");
    clickTask(tasks, kOrder);
    QStringList offeredSteps;
    onDialog(QStringLiteral("Forward Engineering Order"), [&offeredSteps](const Shown& dialog) {
        const Shown steps = dialog.find(QStringLiteral("combo box"));
        ASSERT_TRUE(steps) << dialog.dump().toStdString();
        offeredSteps = entriesOf(steps);
        ASSERT_FALSE(offeredSteps.isEmpty());
        ASSERT_TRUE(chooseEntry(steps, offeredSteps.first()));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Forward Engineering Order...")}),
          QStringLiteral("Actions > Forward Engineering Order..."));
    // The dialog is the task list's, worked from outside once it shows.
    waitFor([&] { return !offeredSteps.isEmpty(); }, 10000);
    EXPECT_EQ(offeredSteps, (QStringList{"10 - Engineering check", "20 - Design review"})) << "the steps by their names";
    // The task list forwards the order once its dialog has closed, a moment after the click.
    const QStringList forwarded{"EO IN_PROGRESS", "10 ACTIVE", "20 WAITING", "30 WAITING"};
    EXPECT_TRUE(waitFor([&] { return orderSteps(server()) == forwarded; }, 10000))
        << orderSteps(server()).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(waitFor([&] { return taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STEP_ID")) == QLatin1String("10"); }, 10000));

    step("anna, the order's responsible, reassigns the check to dave");
    clickTask(tasks, kOrder);
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Reassign...")}).isEnabled(); }, 5000)) << "the responsible may reassign";
    chooseUser(QStringLiteral("Reassign"), QStringLiteral("dave"));  // a designer of the project now
    click(tool(tasks, {QStringLiteral("Reassign...")}), QStringLiteral("Reassign..."));
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, kOrder) < 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    EXPECT_TRUE(countIs(1));
    EXPECT_TRUE(waitFor([&] { return taskListDone(tasks) == QStringLiteral("Step 10 of ") + kOrder + QStringLiteral(" handed to dave."); }, 5000))
        << "the handing over confirmed in one line: " << taskListDone(tasks).toStdString();
    pictures(tasks, QStringLiteral("-5-reassigned"));

    step("dave, at his program, approves the check");
    ASSERT_TRUE(playRole(QStringLiteral("dave")));
    step("ben accepts the review again and delegates it to carla");
    ASSERT_TRUE(playRole(QStringLiteral("ben-delegates")));
    step("carla approves the review and the release, each with her password");
    ASSERT_TRUE(playRole(QStringLiteral("carla")));
    EXPECT_EQ(serverLook().revisions(kOrderItem), QStringList{"A RELEASED"});

    step("anna's windows: the item released; her list tells her the order is completed");
    activateMainWindow();
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    const QStringList columns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")};
    EXPECT_TRUE(waitFor([&] { return visibleRows(workspace.tree, columns) == QStringList{"P-1550 | A | RELEASED"}; }, 5000))
        << visibleRows(workspace.tree, columns).join('\n').toStdString();
    click(tool(tasks, {QStringLiteral("View"), QStringLiteral("Refresh")}), QStringLiteral("View > Refresh (task list)"));
    EXPECT_TRUE(waitFor([&] { return taskCell(tasks, kOrder, QStringLiteral("EO_USER_TASK.STATUS_TEXT")) == QLatin1String("Completed"); }, 10000))
        << shownTasks(tasks).join('\n').toStdString();
    EXPECT_TRUE(countIs(2)) << "the notice of the completed order beside the order anna had rejected back (EO-3)";
    pictures(tasks, QStringLiteral("-6-released"));
}

}  // namespace journeys
