// Journeys: the order's own menu in an order workspace. The seal set's order EO-9 was
// dispatched by anna (its author and responsible), her check approved, and the review taken
// by carla: the order is in progress at carla's step. ben, who may work on the project but
// owns nothing of the order, finds every command that changes it disabled, each saying why
// where the mouse rests on it; anna holds it, lets it go on and completes it, and the menu
// follows the order's state. An order made without a responsible cannot start: its start and
// the list of its errors say what is missing; the order's dialog and the dispatch dialog mark
// the responsible as needed, and with one the order starts.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

namespace journeys {

namespace {

// The identifier the server is expected to give the order that sealOrderAtCarlasStep dispatches.
// The helper asserts it, so an order dispatched earlier in the same journey would take the number
// and stop the setup there.
const QString kSealOrder = QStringLiteral("EO-9");

// The seal set's order in progress at carla's step: dispatched by anna, her check approved,
// the review taken by carla.
void sealOrderAtCarlasStep(const pdmtest::TestServer& server) {
    // The dispatch returns the new order's identifier, and everything below addresses the order by
    // kSealOrder, so the two are compared before any step is answered.
    ASSERT_EQ(dispatchOrder(server, QStringLiteral("anna"), QStringLiteral("P-1550"), QStringLiteral("A"),
                            QStringLiteral("Seal set for the new housing")),
              kSealOrder);
    // The answers follow the route: step 10 has to be approved before carla can pick up step 20.
    // StepPickUp only takes the step and does not answer it, which leaves it ACTIVE and step 30
    // WAITING.
    answerStep(server, QStringLiteral("anna"), QStringLiteral("StepApprove"), kSealOrder, QStringLiteral("10"));
    answerStep(server, QStringLiteral("carla"), QStringLiteral("StepPickUp"), kSealOrder, QStringLiteral("20"));
    // orderState gives the order's own line first and then one line for each step in route order.
    // Later checks rely on this when they read value(0) for the order alone.
    ASSERT_EQ(orderState(server, kSealOrder), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));
}

// "Caption" for an enabled entry, "(Caption) tip" for a disabled one, in the order asked.
QStringList orderMenuLines(const QMap<QString, ShownEntry>& shown, const QStringList& captions) {
    QStringList lines;
    for (const QString& caption : captions) {
        // A caption the menu lacks becomes a line of its own, so a comparison fails with a
        // readable text and the other lines keep their places.
        if (!shown.contains(caption)) {
            lines << caption + QStringLiteral(" (not in the menu)");
            continue;
        }
        const ShownEntry& entry = shown.value(caption);
        // The tip of a disabled entry itself begins with the caption, so the caption appears
        // twice: Resume with the tip "Resume: only a suspended order is resumed: EO-9 is in
        // progress" gives "(Resume) Resume: only a suspended order is resumed: EO-9 is in
        // progress".
        lines << (entry.enabled ? caption : QStringLiteral("(") + caption + QStringLiteral(") ") + entry.tip);
    }
    return lines;
}

// The order of these captions is the order of the lines orderMenuLines returns. The expected lists
// in both journeys that read the menu are written in this order and must change with it.
const QStringList kOrderCommands{QStringLiteral("Initiate"), QStringLiteral("Approve"), QStringLiteral("Reject"),
                                 QStringLiteral("Suspend"),  QStringLiteral("Resume"),  QStringLiteral("Complete")};

}  // namespace

// This journey only opens the menu and runs none of its commands, so the order's state at the end
// must equal the one the setup left.
TEST_F(Journey, TheOrderMenuOffersOnlyWhatTheOrderAndTheUserAllow) {
    sealOrderAtCarlasStep(server());
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));

    step("ben: an order structure on EO-9, its row chosen, the Order menu opened");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Engineering order structure"), QString(), kSealOrder);
    ASSERT_TRUE(workspace.isValid());
    // findRow gives a negative number when no row matches. The assertion stops the journey there
    // and prints the rows shown, before a click on a row that does not exist.
    const int row = findRow(workspace.tree, QStringLiteral("EO.EO_ID"), kSealOrder);
    ASSERT_GE(row, 0) << visibleRows(workspace.tree, {QStringLiteral("EO.EO_ID")}).join('\n').toStdString();
    clickCell(workspace.tree, row, QStringLiteral("EO.EO_ID"));
    const QStringList shown = orderMenuLines(openedMenu(workspaceTool(workspace, {QStringLiteral("Order")}), kOrderCommands), kOrderCommands);
    savePictures(QStringLiteral("-ben"));
    // The tail shared by Suspend and Complete. The order's state would allow both, so the refusal
    // is about the user. Initiate and Resume are refused for the state instead, and their tips
    // name that reason although ben is no owner either.
    const QString owners = QStringLiteral("only the author of EO-9 (anna), its responsible (anna) or an administrator may do this");
    EXPECT_EQ(shown, (QStringList{
                         "(Initiate) Initiate: only a new order is started: EO-9 is in progress",
                         "(Approve) Approve: a step of an order is approved or rejected in the task list",
                         "(Reject) Reject: a step of an order is approved or rejected in the task list",
                         "(Suspend) Suspend: " + owners,
                         "(Resume) Resume: only a suspended order is resumed: EO-9 is in progress",
                         "(Complete) Complete: " + owners,
                     }))
        << shown.join('\n').toStdString();

    step("ben: on the order's item the order's commands wait for the order's row");
    const int item = findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1550"));
    // The menu is tried on the item only when the tree lists its row. With the item's row chosen,
    // the tip asks for an order's row and says nothing of the state or the owners.
    if (item >= 0) {
        clickCell(workspace.tree, item, QStringLiteral("ITEM.ITEM_KEY"));
        const auto onItem = openedMenu(workspaceTool(workspace, {QStringLiteral("Order")}), {QStringLiteral("Initiate")});
        EXPECT_FALSE(onItem.value(QStringLiteral("Initiate")).enabled);
        EXPECT_EQ(onItem.value(QStringLiteral("Initiate")).tip, "Initiate: choose the row of an order first");
    }
    EXPECT_EQ(orderState(server(), kSealOrder), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}))
        << "nothing changed";
}

// One order is taken through suspended, in progress again and completed. Each command starts from
// the state the one before it left, so the steps cannot be reordered. The menu is compared in the
// first, the suspended and the completed state.
TEST_F(Journey, TheOrderMenuFollowsTheOrderThroughItsStates) {
    sealOrderAtCarlasStep(server());
    ASSERT_TRUE(startAsAnna());
    hostTaskList();

    step("anna: an order structure on her order EO-9");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Engineering order structure"), QString(), kSealOrder);
    ASSERT_TRUE(workspace.isValid());
    QAction* order = workspaceTool(workspace, {QStringLiteral("Order")});
    // The row is looked up at each call and not remembered, so the click still lands on the order
    // if a command has changed the rows of the tree.
    const auto chooseOrder = [&] {
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("EO.EO_ID"), kSealOrder), QStringLiteral("EO.EO_ID"));
    };
    const auto menu = [&] {
        chooseOrder();
        return orderMenuLines(openedMenu(order, kOrderCommands), kOrderCommands);
    };
    // Chooses the order's row, opens the menu and then clicks the entry, as a user would. Whether
    // the command worked is judged afterwards by the order's state on the server.
    const auto run = [&](const QString& caption) {
        chooseOrder();
        openedMenu(order, {caption});
        return click(workspaceTool(workspace, {QStringLiteral("Order"), caption}), QStringLiteral("Order > ") + caption);
    };
    const QString answered = QStringLiteral("a step of an order is approved or rejected in the task list");
    // Suspend and Complete stand bare, which means enabled, because anna is the author and the
    // responsible. Approve and Reject stay disabled for her too, since steps are answered in the
    // task list.
    EXPECT_EQ(menu(), (QStringList{"(Initiate) Initiate: only a new order is started: EO-9 is in progress",
                                   "(Approve) Approve: " + answered, "(Reject) Reject: " + answered, "Suspend",
                                   "(Resume) Resume: only a suspended order is resumed: EO-9 is in progress", "Complete"}));

    step("anna: Suspend; the order waits, and only Resume lets it go on");
    run(QStringLiteral("Suspend"));
    EXPECT_EQ(orderState(server(), kSealOrder).value(0), "EO SUSPENDED");
    // Suspend and Resume change places against the list before, while Complete stays enabled: a
    // suspended order can be completed without being resumed first.
    EXPECT_EQ(menu(), (QStringList{"(Initiate) Initiate: only a new order is started: EO-9 is suspended",
                                   "(Approve) Approve: " + answered, "(Reject) Reject: " + answered,
                                   "(Suspend) Suspend: only an order in progress is suspended: EO-9 is suspended", "Resume",
                                   "Complete"}));
    savePictures(QStringLiteral("-1-suspended"));

    step("anna: Resume");
    run(QStringLiteral("Resume"));
    // Resuming must bring back all four lines as they were before the suspension, with step 20
    // still ACTIVE at carla's.
    EXPECT_EQ(orderState(server(), kSealOrder), (QStringList{"EO IN_PROGRESS", "10 DONE", "20 ACTIVE", "30 WAITING"}));

    step("anna: Complete, with the reason the preferences ask for");
    // The handler is set before the command runs, because Complete opens the reason dialog and the
    // handler has to be waiting to type the reason and press OK.
    onDialog(QStringLiteral("frmReason"), [](QDialog* dialog) {
        auto* reason = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtReason"));
        ASSERT_TRUE(reason);
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("Seal set released with the housing"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    run(QStringLiteral("Complete"));
    // Completing the order early keeps the finished step DONE and turns both the active step 20
    // and the waiting step 30 into SKIPPED.
    EXPECT_EQ(orderState(server(), kSealOrder), (QStringList{"EO COMPLETED", "10 DONE", "20 SKIPPED", "30 SKIPPED"}));
    // The typed reason must have reached the order on the server. If the query finds no row,
    // value(0) gives an empty row and the comparison fails on an empty text.
    EXPECT_EQ(serverLook()
                  .query(QStringLiteral("EO"), {QStringLiteral("EO.REASON_FOR_CHANGE")}, {{QStringLiteral("EO.EO_ID"), kSealOrder}})
                  .value(0)
                  .value(QStringLiteral("EO.REASON_FOR_CHANGE")),
              "Seal set released with the housing");
    const QString done = QStringLiteral("EO-9 is completed: a completed or cancelled order does not change any more");
    EXPECT_EQ(menu(), (QStringList{"(Initiate) Initiate: only a new order is started: EO-9 is completed",
                                   "(Approve) Approve: " + answered, "(Reject) Reject: " + answered,
                                   "(Suspend) Suspend: only an order in progress is suspended: EO-9 is completed",
                                   "(Resume) Resume: only a suspended order is resumed: EO-9 is completed",
                                   "(Complete) Complete: " + done}));
    // The tree is polled for up to three seconds, since the window may show the new status later
    // than the server holds it.
    EXPECT_TRUE(waitFor([&] { return visibleRows(workspace.tree, {QStringLiteral("EO.EO_ID"), QStringLiteral("EO.STATUS")})
                                         .contains(QStringLiteral("EO-9 | COMPLETED")); },
                        3000))
        << visibleRows(workspace.tree, {QStringLiteral("EO.EO_ID"), QStringLiteral("EO.STATUS")}).join('\n').toStdString();
    savePictures(QStringLiteral("-2-completed"));
}

TEST_F(Journey, AnOrderThatCannotStartSaysWhatIsMissing) {
    // An order made elsewhere without a responsible (a description and a route it has).
    const QString session = server().login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    // The order is created by a direct server request, which names a type, a route and a
    // description but no EO.RESPONSIBLE. That is the one gap the rest of the journey turns on.
    const QByteArray made = server().call(pdmtest::request(
        pdmtest::sessionInfo(session), QStringLiteral("CreateObj"),
        "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_TYPE>ECO</EO.EO_TYPE><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
        "<EO.DESCRIPTION>Gasket kit, second source</EO.DESCRIPTION></IN_OBJECT></OBJECTS>"));
    // The server chooses the identifier, so it is read from the reply: "<EO.EO_ID>EO-9</EO.EO_ID>"
    // would give "EO-9". Without a match the capture is empty, and the assertion below prints the
    // whole reply.
    const QString order = QRegularExpression(QStringLiteral("<EO.EO_ID>([^<]+)</EO.EO_ID>")).match(QString::fromUtf8(made)).captured(1);
    ASSERT_FALSE(order.isEmpty()) << made.toStdString();
    ASSERT_TRUE(startAsAnna());
    hostTaskList();

    step("anna: an order collection on the new order; Initiate says what is missing");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Engineering order collection"), QString(), order);
    ASSERT_TRUE(workspace.isValid());
    const auto chooseOrder = [&] {
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("EO.EO_ID"), order), QStringLiteral("EO.EO_ID"));
    };
    const auto orderTool = [&](const QString& caption) {
        chooseOrder();
        return click(workspaceTool(workspace, {QStringLiteral("Order"), caption}), QStringLiteral("Order > ") + caption);
    };
    // The same sentence is expected at the end of the message box and in the last column of the
    // error list, so both places must word it alike.
    const QString missing = order + QStringLiteral(" has no responsible: choose the user responsible for it before it is started.");
    // The mark is taken before the click, so boxesSince counts just the boxes Initiate brings up,
    // and exactly one is expected.
    const int mark = journeyDialogs().mark();
    expectBox(QStringLiteral("has no responsible"));
    orderTool(QStringLiteral("Initiate"));
    const QStringList said = journeyDialogs().boxesSince(mark);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("The workflow cannot be started"))) << said.first().toStdString();
    EXPECT_TRUE(said.first().endsWith(missing)) << said.first().toStdString();
    // The refused start must leave the order NEW, because the same command is run on it again once
    // it has a responsible.
    EXPECT_EQ(orderState(server(), order).value(0), "EO NEW");

    step("anna: Display the workflow errors lists the sentence beside its code");
    orderTool(QStringLiteral("Display the workflow errors"));
    // The list is awaited until it has a line, and only then compared. The expected line begins
    // with two empty columns, followed by the code and the sentence.
    EXPECT_TRUE(waitFor([] { return !shownListLines(QStringLiteral("frmWorkflowErrors"), QStringLiteral("lstErrors")).isEmpty(); }, 5000));
    EXPECT_EQ(shownListLines(QStringLiteral("frmWorkflowErrors"), QStringLiteral("lstErrors")),
              QStringList{" |  | W-000511-WRKF-INIT_MAP_NOT_COMPLT | " + missing});
    saveWindowPicture(QStringLiteral("frmWorkflowErrors"), journeyName() + QStringLiteral("-1-errors"));
    if (QWidget* errors = shownWindow(QStringLiteral("frmWorkflowErrors"))) errors->close();

    step("anna: the order's dialog marks the responsible as needed; she chooses herself; Initiate starts it");
    activateMainWindow();
    // Finds the row by its label and the column by its key, and returns the cell's text. "(none)"
    // stands for a missing row or column, which keeps that case apart from an attribute that is
    // listed but has an empty mark.
    const auto neededMark = [](zyl::FlexGrid* grid, const QString& caption) {
        const int at = findRow(grid, QStringLiteral("LABEL"), caption);
        const int column = grid->ColIndex(QStringLiteral("MANDATORY_INDICATION"));
        return at < 0 || column < 0 ? QStringLiteral("(none)") : grid->TextMatrix(at, column);
    };
    // Set before Update attributes is clicked below, which opens this dialog. The marks are read
    // before anna is chosen, so they are those of an order still without a responsible.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(neededMark(grid, QStringLiteral("Responsible")), "*") << "the responsible is marked as needed";
        EXPECT_EQ(neededMark(grid, QStringLiteral("Description")), "*");
        ASSERT_TRUE(chooseAttribute(grid, QStringLiteral("Responsible"), QStringLiteral("anna")));
        savePictures(QStringLiteral("-2-responsible"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    chooseOrder();
    click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    // The responsible is checked on the server before the second Initiate, so a choice that was
    // not saved shows up here and not as a failed start.
    EXPECT_EQ(serverLook()
                  .query(QStringLiteral("EO"), {QStringLiteral("EO.RESPONSIBLE")}, {{QStringLiteral("EO.EO_ID"), order}})
                  .value(0)
                  .value(QStringLiteral("EO.RESPONSIBLE")),
              "anna");
    orderTool(QStringLiteral("Initiate"));
    EXPECT_EQ(orderState(server(), order).value(0), "EO IN_PROGRESS");

    step("anna: the dispatch of an item proposes her as the responsible, marked as needed");
    const WorkspaceWindow items = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"));
    ASSERT_TRUE(items.isValid());
    clickCell(items.tree, findRow(items.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1700")), QStringLiteral("ITEM.ITEM_KEY"));
    // The dispatch dialog has the same window name as the attributes dialog above, so each handler
    // is set just before the click that opens its own dialog. Cancel leaves the item undispatched,
    // as only the proposed value and its mark matter here.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Responsible")}), "anna");
        EXPECT_EQ(neededMark(grid, QStringLiteral("Responsible")), "*");
        savePictures(QStringLiteral("-3-dispatch"));
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    click(workspaceTool(items, {QStringLiteral("Send"), QStringLiteral("Dispatch to a business process...")}),
          QStringLiteral("Send > Dispatch to a business process..."));
}

}  // namespace journeys
