// Journey: ben looks at the order offered to his group from his task list. View > Open in
// Structure Workspace first asks whether he takes the offered task: No leaves the offer to his
// group and opens nothing; Yes accepts it on the server (the offer to carla is withdrawn) and
// opens the order's structure in the main window, the items and documents it changes under it.
// View > Open in Collection Workspace then opens the order alone in a collection, without the
// question, the task being his now. (What the acceptance changes on the server is checked by
// EngineeringOrderFromStartToRelease; here the task's flags as the server sends them back.)

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"

#include <QAction>
#include <QMainWindow>

namespace journeys {

namespace {

const QString kReviewedOrder = QStringLiteral("EO-1");

// The rows the tree of a workspace shows, each row's cells joined by " | ".
QStringList orderTreeRows(const WorkspaceWindow& workspace) {
    QStringList rows;
    zyl::FlexGrid* grid = workspace.tree;
    if (!grid) return rows;
    for (int i = 0; i < grid->model()->visibleRowCount(); ++i) {
        const int row = grid->model()->visibleRow(i);
        if (row < grid->FixedRows()) continue;
        QStringList cells;
        for (int col = 0; col < grid->Cols(); ++col)
            if (!grid->ColHidden(col) && !grid->TextMatrix(row, col).isEmpty()) cells << grid->TextMatrix(row, col);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}
QStringList firstCells(const QStringList& rows) {
    QStringList cells;
    for (const QString& row : rows) cells << row.section(QStringLiteral(" | "), 0, 0);
    return cells;
}
QString orderTreeText(const WorkspaceWindow& workspace) { return orderTreeRows(workspace).join(QLatin1Char('\n')); }

}  // namespace

TEST_F(Journey, TaskListOpensTheOrderInAStructureAndACollection) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 10000)) << "the task-list window shows";
    QMainWindow* tasks = taskListWindow();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, kReviewedOrder) >= 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    clickCell(taskGrid(tasks), taskRowOf(tasks, kReviewedOrder));
    EXPECT_FALSE(tool(tasks, {QStringLiteral("Approve")})->isEnabled()) << "offered to the group, not yet ben's";
    const QStringList openInStructure{QStringLiteral("View"), QStringLiteral("Open in Structure Workspace")};
    const QStringList openInCollection{QStringLiteral("View"), QStringLiteral("Open in Collection Workspace")};

    step("Open in Structure Workspace, the offer not taken: nothing opens, the offer stays with the group");
    expectBox(QStringLiteral("offered to your group"), zyl::vb::No);
    click(tool(tasks, openInStructure), QStringLiteral("View > Open in Structure Workspace"));
    step("after No");
    EXPECT_TRUE(workspaces().isEmpty()) << "no workspace opened";
    EXPECT_FALSE(tool(tasks, {QStringLiteral("Approve")})->isEnabled());

    step("Open in Structure Workspace, the offer taken: the task is ben's, the order's structure opens");
    expectBox(QStringLiteral("offered to your group"), zyl::vb::Yes);
    click(tool(tasks, openInStructure), QStringLiteral("View > Open in Structure Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().size() == 1; }, 10000)) << "a workspace opens: " << boxes().join(" / ").toStdString();
    const WorkspaceWindow structure = workspaces().first();
    ASSERT_TRUE(structure.isValid());
    // Approve follows the task's flags as the server sends them again after the acceptance.
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("Approve")})->isEnabled(); }, 5000)) << "the task is ben's to answer";
    // The order with what the server links to it (P-1300 C, D-100 A), D-100's child under it.
    EXPECT_TRUE(waitFor([&] { return orderTreeText(structure).contains(QStringLiteral("P-1300")); }, 10000)) << orderTreeText(structure).toStdString();
    EXPECT_EQ(firstCells(orderTreeRows(structure)), (QStringList{"EO-1", "P-1300", "D-100", "D-120"})) << orderTreeText(structure).toStdString();
    EXPECT_TRUE(orderTreeRows(structure).value(1).startsWith(QStringLiteral("P-1300 | C |"))) << orderTreeText(structure).toStdString();
    savePictures(QStringLiteral("-1-structure"));

    step("Open in Collection Workspace: no question now; the order alone in a collection");
    click(tool(tasks, openInCollection), QStringLiteral("View > Open in Collection Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().size() == 2; }, 10000)) << "a second workspace opens: " << boxes().join(" / ").toStdString();
    WorkspaceWindow collection;
    for (const WorkspaceWindow& w : workspaces())
        if (w.window != structure.window) collection = w;
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(waitFor([&] { return orderTreeText(collection).contains(kReviewedOrder); }, 10000)) << orderTreeText(collection).toStdString();
    EXPECT_EQ(firstCells(orderTreeRows(collection)), QStringList{"EO-1"}) << "a collection holds the order only: " << orderTreeText(collection).toStdString();
    EXPECT_TRUE(tool(tasks, {QStringLiteral("Approve")})->isEnabled());
    savePictures(QStringLiteral("-2-collection"));
}

}  // namespace journeys
