// Journeys: the server stops while a workspace is open. The user is told once, in plain words,
// that the server cannot be reached, and offered to connect again; the status bar says the
// connection is lost; the workspace keeps what it shows, and further commands add no box.
// Once the server runs again (same data, same port), Connect takes the session up again and
// the work goes on in the same workspace.
//
// And: the server comes back while the question waits (started again in another terminal);
// Yes takes the session up again, and the tree and the property pane read the server again.
//
// And: the server stops while the attributes tab loads a row the user chose: one box, the
// message of the lost connection in words; no second box of the tab's failure stacked on it, and
// no text of the platform's error table anywhere.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>

namespace journeys {

// The box is answered No, so the lost state lasts through the middle of the test and ends only
// with an explicit Connect. One list of rows and one status text, both taken while connected,
// serve as the reference for what must stay during the loss and come back after it.
TEST_F(Journey, ServerStoppedWhileWorkingThenBackAgain) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const QStringList rowsBefore = visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.STATUS")});
    // At least two rows are needed: with empty lists the later comparisons would hold without
    // showing anything.
    ASSERT_GE(rowsBefore.size(), 2) << rowsBefore.join(QStringLiteral("\n")).toStdString();
    const QString serverShown = statusPanel(QStringLiteral("keyServerName"));
    EXPECT_EQ(serverShown, "127.0.0.1");

    step("the server stops; Refresh: one message that the server cannot be reached, with the offer to connect again");
    stopServer();
    // Registered before Refresh, which is the command that meets the stopped server and brings up
    // the box.
    expectBox(QStringLiteral("There is no connection to the server."), zyl::vb::No);
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyServerName")).contains(QStringLiteral("Not connected")); }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyServerName")).toStdString();
    // Gives a second box time to appear before the boxes are counted.
    settle(200);
    const QStringList told = boxes();
    // ASSERT rather than EXPECT because told.first() below needs a non-empty list.
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Connection: There is no connection to the server.")))
        << told.first().toStdString();
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("Connect again?"))) << told.first().toStdString();
    // The same action is kept for later: enabled while the connection is lost, clicked once the
    // server runs, disabled when connected.
    QAction* connect = mainTool({QStringLiteral("File"), QStringLiteral("Connect...")});
    ASSERT_TRUE(connect);
    EXPECT_TRUE(connect->isEnabled()) << "File > Connect... is offered";
    EXPECT_EQ(visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.STATUS")}), rowsBefore)
        << "the workspace keeps what it showed";

    step("working on while the server is away: no further box");
    // No answer is registered for this part. boxes() still holds the one already answered, so a
    // total of 1 means that neither Refresh nor the row change added another.
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100")), QStringLiteral("ITEM.ITEM_KEY"));
    settle(200);
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(statusPanel(QStringLiteral("keyServerName")).contains(QStringLiteral("Not connected")));

    step("the server runs again; File > Connect...: the session goes on, no login");
    // Connect needs a running server, so the restart comes first and a failed one ends the test
    // here.
    ASSERT_TRUE(restartServer());
    click(connect, QStringLiteral("File > Connect..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyServerName")) == serverShown; }, 5000))
        << "the status bar: " << statusPanel(QStringLiteral("keyServerName")).toStdString();
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    EXPECT_FALSE(connect->isEnabled()) << "connected: Connect is no longer offered";
    EXPECT_TRUE(mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")})->isEnabled());

    step("the work goes on in the same workspace");
    ASSERT_TRUE(workspace.isValid()) << "the workspace stayed open";
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    EXPECT_EQ(visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.STATUS")}), rowsBefore);
    // The row is looked up again after the refresh instead of relying on an earlier index.
    const int motor = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100"));
    ASSERT_GE(motor, 0);
    clickCell(tree, motor, QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    EXPECT_EQ(attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Status")}), "P-1100 | Released")
        << "the property pane reads the server again";
    EXPECT_EQ(statusPanel(QStringLiteral("keyTask")), "1") << "the task count is asked again";
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
}

// Unlike the test above, the answer is Yes and the server is already running when it is given, so
// reconnecting starts from the box and not from the File menu. The tree and the pane are then
// polled without another Refresh click, which checks that the interrupted reading is completed by
// the reconnection itself.
TEST_F(Journey, ServerBackWhileTheQuestionWaitsYesReadsAgain) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, the motor's attributes in the property pane");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const QStringList columns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.STATUS")};
    const QStringList rowsBefore = visibleRows(tree, columns);
    const int motor = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100"));
    ASSERT_GE(motor, 0) << rowsBefore.join(QStringLiteral("\n")).toStdString();
    clickCell(tree, motor, QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Attributes")));
    // The pane must have loaded the motor before the server stops, so that the same values can be
    // expected after the reconnection.
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Status")}) == "P-1100 | Released"; }, 8000))
        << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Status")}).toStdString();
    const QString serverShown = statusPanel(QStringLiteral("keyServerName"));

    step("the server stops; Refresh: one box, and while it waits the server starts again; Yes");
    stopServer();
    bool restarted = false;
    // The callback restarts the server while the box is still open, and only then is Yes given.
    // restarted receives the result of the restart, so the wait below runs out both when no box
    // came and when the restart failed.
    expectBox(QStringLiteral("There is no connection to the server."), zyl::vb::Yes, [&] { restarted = restartServer(); });
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    EXPECT_TRUE(waitFor([&] { return restarted; }, 10000)) << "the question came and the server started again";
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyServerName")) == serverShown; }, 10000))
        << "the status bar: " << statusPanel(QStringLiteral("keyServerName")).toStdString();
    settle(300);
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1) << "one box, the question: " << told.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("Connect again?"))) << told.first().toStdString();
    QAction* connect = mainTool({QStringLiteral("File"), QStringLiteral("Connect...")});
    ASSERT_TRUE(connect);
    EXPECT_FALSE(connect->isEnabled()) << "connected again: Connect is no longer offered";

    step("the tree and the property pane show the server's data");
    // Polled, because the rows may arrive after the status bar has changed; the whole list is
    // compared, including its order.
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, columns) == rowsBefore; }, 8000))
        << visibleRows(tree, columns).join(QStringLiteral("\n")).toStdString();
    // The pane's loading is waited for first; on a timeout the message names what it is still busy
    // with.
    EXPECT_TRUE(waitFor([&] { return paneReady(workspace); }, 8000)) << paneBusyWith(workspace).toStdString();
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Status")}) == "P-1100 | Released"; }, 8000))
        << "the property pane reads the server again: "
        << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Status")}).toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyTask")) == QLatin1String("1"); }, 8000))
        << "the task count is asked again: " << statusPanel(QStringLiteral("keyTask")).toStdString();
    // Counted again once the tree, the pane and the task count have been checked, so a box raised
    // by a late reading is caught too.
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
}

// Here the loss is met by a row change, not by Refresh. The pane first loads P-1100 with the
// server up, then P-1200 is chosen with the server gone, so the tab has something new to fetch.
TEST_F(Journey, ServerStoppedWhileATabLoadsGivesOneBoxInWords) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, the Attributes tab of the motor");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    clickCell(tree, findRow(tree, key, QStringLiteral("P-1100")), key);
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Attributes")));
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item")}) == "P-1100"; }, 8000))
        << attributeValues(workspace, {QStringLiteral("Item")}).toStdString();

    step("the server stops; another row chosen, its attributes load: one box, that there is no connection");
    stopServer();
    // No keeps the connection lost, so the pane has to end its load without the server.
    expectBox(QStringLiteral("There is no connection to the server."), zyl::vb::No);
    clickCell(tree, findRow(tree, key, QStringLiteral("P-1200")), key);
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyServerName")).contains(QStringLiteral("Not connected")); }, 8000))
        << "the status bar: " << statusPanel(QStringLiteral("keyServerName")).toStdString();
    // A box from the tab's own failure would come as its load ends, so the count waits for the
    // pane to be ready and then a little longer.
    EXPECT_TRUE(waitFor([&] { return paneReady(workspace); }, 8000)) << paneBusyWith(workspace).toStdString();
    settle(300);
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Connection: There is no connection to the server.")))
        << told.first().toStdString();
    EXPECT_TRUE(storedTextsIn(told.first()).isEmpty()) << told.first().toStdString();
}

}  // namespace journeys
