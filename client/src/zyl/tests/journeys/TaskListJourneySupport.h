#pragma once
// The task list in a journey. The task list is a program of its own, which the main program
// starts over the session bus; a journey cannot reach into another program's windows, so the
// journey runs the task list's public class inside its own process instead (hostTaskList): the
// same window, dialogs and server requests, made by the same class the task-list program
// serves, created by the main program through the component registry as before. Its message
// boxes go through the journey's dialogs service like the main program's.
//
// Also: orders arranged on the server before the program starts, as another user's work
// would have left them (dispatchOrder).

#include <QList>
#include <QString>
#include <QStringList>

class QMainWindow;
class QWidget;

namespace pdmtest {
class TestServer;
}
namespace zyl {
class FlexGrid;
}

namespace journeys {

// From now on the main program creates the task list in this process (called once the program
// has started: its start registers the task-list program).
void hostTaskList();
// The task-list window the user sees; null when none is shown.
QMainWindow* taskListWindow();
// Its grid of tasks.
zyl::FlexGrid* taskGrid(QMainWindow* window);
// The tasks the grid shows, one per row: "order | step name" (the order's id and the
// description the user reads for it).
QStringList shownTasks(QMainWindow* window);
// The row of the task of that order; -1 when the grid shows none.
int taskRowOf(QMainWindow* window, const QString& eoId);

// Saves the task-list window's picture beside the journey's (test-report/journeys/<name>.png).
void saveTaskListPicture(QWidget* window, const QString& name);
// The same for the shown top-level window of that object name (a workflow viewer or editor).
void saveWindowPicture(const QString& objectName, const QString& name);

// A new order on an item, started (the server's "CreateDispatch", as the workspace's
// Dispatch command sends it), by `user` with the password "{user}-pw"; its id, empty on a
// refusal.
QString dispatchOrder(const pdmtest::TestServer& server, const QString& user, const QString& itemKey,
                      const QString& revision, const QString& description);
// An answer `user` gave at his own desk to a step of an R-ECO order ("StepApprove",
// "StepPickUp", ...), as his task list sends it; fails the journey when it is refused.
void answerStep(const pdmtest::TestServer& server, const QString& user, const QString& method, const QString& eoId,
                const QString& stepId);
// The status of an order's steps on the server, by step id ("10 DONE", "20 ACTIVE", ...), and
// the order's own ("EO IN_PROGRESS").
QStringList orderState(const pdmtest::TestServer& server, const QString& eoId);

// ---- An order along its route, answered in the windows of several users ---------------------

// The rows a detail tab of the task list shows (its grid by name: "fg_ATTACHED_ITEM_ITEM"), the
// header first, each row's cells joined by " | ".
QStringList taskTabRows(QMainWindow* window, const QString& gridName);
// The text of a column (by key) in the row of the task of that order; "(no task)" when none.
QString taskCell(QMainWindow* window, const QString& eoId, const QString& columnKey);
// The task list's refresh interval in seconds, set in a per-user tree before its program
// starts (the task list's own timer and the main window's task count follow it).
void setTaskListRefresh(const QString& appData, int seconds);
// A server preference of the per-user tree's downloaded "prefs.xml" ("TASK_APPROVE_DOUBLE").
void setDownloadedPreference(const QString& appData, const QString& name, const QString& value);
// The lines a list of a shown window holds (a QTreeWidget by name inside the top-level window
// of that name), each line's cells joined by " | "; empty when the window or list is not shown.
QStringList shownListLines(const QString& windowName, const QString& listName);
// Presses the "..." button of the editor open in a grid (the cell's picker); false when the
// editor has none.
bool pressEditorButton(zyl::FlexGrid* grid);
// The user chooses `value` in the list of the attribute of that caption (an attributes grid's
// drop-down: a double click opens it, the entry is chosen, Enter ends the edit); the entries
// offered go to `offered`. False when no list opened or it has no such entry.
bool chooseAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& value, QStringList* offered = nullptr);

}  // namespace journeys
