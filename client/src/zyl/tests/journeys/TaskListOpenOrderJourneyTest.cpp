// Journey: ben opens an order's objects from his task list. The task list is its own program;
// its Open in Structure Workspace and Open in Collection Workspace reach ben's running main
// program over the session bus ("zyl.Application"), and the workspace opens there: the order
// EO-1 with the item and the document attached to it. The review offered to the reviewers is
// taken first, as the task list asks.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"

#include <QDialog>

namespace journeys {

TEST_F(Journey, TaskListOpensTheOrderInTheMainProgram) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();

    step("ben's task list: the review of EO-1");
    const Shown tasks = taskListOn(QStringLiteral("EO-1"));
    ASSERT_TRUE(tasks);

    step("View > Open in Structure Workspace: the review taken, the structure opens in the main program");
    expectBox(QStringLiteral("?"), zyl::vb::Yes);  // the review is offered: take it first
    click(tool(tasks, {QStringLiteral("View"), QStringLiteral("Open in Structure Workspace")}),
          QStringLiteral("View > Open in Structure Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().size() == 1 && workspaces().first().isValid(); }, 20000))
        << "a workspace opens in ben's main program";
    const WorkspaceWindow structure = workspaces().first();
    EXPECT_TRUE(waitFor([&] { return findRow(structure.tree, QStringLiteral("EO.EO_ID"), QStringLiteral("EO-1")) >= 0; }, 10000))
        << "the order is its root";
    clickLevelButton(structure.tree, levelButtonCount(structure.tree) - 1);
    EXPECT_TRUE(waitFor([&] { return findRow(structure.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1300")) >= 0; }, 10000))
        << "the item attached to the order";
    EXPECT_TRUE(orderState(server(), QStringLiteral("EO-1")).contains(QStringLiteral("20 ACTIVE")));
    savePictures(QStringLiteral("-1-structure"));

    step("View > Open in Collection Workspace: a collection of the order opens beside it");
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-1")) >= 0; }, 10000));
    clickTask(tasks, QStringLiteral("EO-1"));
    click(tool(tasks, {QStringLiteral("View"), QStringLiteral("Open in Collection Workspace")}),
          QStringLiteral("View > Open in Collection Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().size() == 2; }, 20000)) << "a second workspace opens in ben's main program";
    const WorkspaceWindow collection = activeWorkspace();
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(waitFor([&] { return findRow(collection.tree, QStringLiteral("EO.EO_ID"), QStringLiteral("EO-1")) >= 0; }, 10000));
    savePictures(QStringLiteral("-2-collection"));
    EXPECT_EQ(boxes().size(), 1) << boxes().join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
