#pragma once
// The task list in a journey. The task list is a program of its own (`zyltasklist`), which the
// main program starts over the session bus as it does for a user (scripts/run); in a journey
// the journey's main program starts it, and it shows its window on the journey's desktop
// (Desktop.h), once the journey has made that desktop (Journey::hostTaskList, before the first
// Task List). The journey finds and works the window from outside, as a user with a screen
// reader does: its tools by caption, its grid's rows by the texts they show, its dialogs by
// title; clicks and keys go through the desktop's input. Message boxes of the task list are
// announced and answered like the main program's (Journey::expectBox); its dialogs through
// Journey::onDialog with a `const Shown&` action.
//
// Also: orders arranged on the server before the program starts, as another user's work
// would have left them (dispatchOrder).

#include "Desktop.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pdmtest {
class TestServer;
}
namespace zyl {
class FlexGrid;
}

namespace journeys {

// The task-list program's window ("Task List") as it shows; null when none is shown.
Shown taskListWindow();
// Its grid of tasks.
Shown taskGrid(const Shown& window);
// The tasks the grid shows, one per row: "order | step name" (the order's id and the
// description the user reads for it).
QStringList shownTasks(const Shown& window);
// The row of the task of that order; -1 when the grid shows none.
int taskRowOf(const Shown& window, const QString& eoId);
// The text of a column (by the grid's column key, "EO_USER_TASK.STATUS_TEXT", read as the
// caption the user sees above it) in the row of the task of that order; "(no task)" when none.
QString taskCell(const Shown& window, const QString& eoId, const QString& columnKey);
// Clicks the task of that order, as the user picks it out of the list. The list may be filling
// anew (a change made elsewhere shows in it at once), so the row is waited for first; a failure
// when it does not show within seconds.
void clickTask(const Shown& window, const QString& eoId);
// The rows the detail tab of that caption ("Items") shows for the chosen task (the tab clicked
// first when another one is in front), the header first, each row's cells joined by " | ".
QStringList taskTabRows(const Shown& window, const QString& tab);
// That detail tab's table (the tab clicked first when another one is in front); null when none.
Shown taskTab(const Shown& window, const QString& tab);
// The pane of the detail tabs with their tool bars, where a tab's tools are found (`tool`).
Shown taskTabsPane(const Shown& window);
// Chooses the entry `index` (0 the first) of the menu a right click on that row of a table of the
// task list opens, by the keys (Down to it, Return), as a keyboard user does: Qt leaves a popup
// menu out of the application's accessible tree, so its entries cannot be read from outside. The
// keys pass over a disabled entry, so one that is disabled shows as another entry's outcome.
// False when the row is not in sight.
bool chooseFromTaskListContextMenu(const Shown& table, int row, int index);

// The texts of the task-list window's status bar: the counts ("3 items, 1 unread"), and why the
// chosen task cannot be answered yet (empty when it can).
QString taskListCounts(const Shown& window);
QString taskListHint(const Shown& window);
// What the last action did, as the status bar says it in one line ("" before any).
QString taskListDone(const Shown& window);

// Saves the task-list window's picture beside the journey's (test-report/journeys/<name>.png).
void saveTaskListPicture(const Shown& window, const QString& name);
// The same for a shown window of the task-list program whose title starts with `title` (the
// workflow viewer "Workflow of EO-9", the editor).
void saveTaskListWindowPicture(const QString& title, const QString& name);
// The shown window of the task-list program whose title starts with `title`; null when none.
Shown taskListProgramWindow(const QString& title);
// Closes the task-list program's windows of these titles as the title bar's cross closes them,
// asking again every second while one still shows (a busy program may map or title a window a
// moment after the accessibility bus shows it). True once none shows.
bool closeTaskListProgramWindows(const QStringList& titles, int ms = 15000);
// The lines a list of such a window holds (the list whose first column has that header), each
// line's cells joined by " | "; empty when the window or list is not shown.
QStringList taskListWindowLines(const QString& windowTitle, const QString& firstHeader);

// The user's hands in the task-list program.
// A click on a row of a table (on the cell of that column header, the first column when none).
void clickCell(const Shown& table, int row, const QString& columnHeader = QString());
// The field clicked, what it holds deleted, the text typed; true once the field holds it (a
// password field: as many characters as typed).
bool typeInto(const Shown& field, const QString& text);
// The list opened and the entry of that text chosen; false when there is none.
bool chooseEntry(const Shown& comboBox, const QString& text);
// The entries a drop-down list offers.
QStringList entriesOf(const Shown& comboBox);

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

// The task list's refresh interval in seconds, set in a per-user tree before its program
// starts (the task list's own timer and the main window's task count follow it).
void setTaskListRefresh(const QString& appData, int seconds);
// The task list's delay before a chosen task counts as read (0: never by choosing it), likewise.
void setTaskListMarkAsReadAfter(const QString& appData, int seconds);
// A server preference of the per-user tree's downloaded "prefs.xml" ("TASK_APPROVE_DOUBLE").
void setDownloadedPreference(const QString& appData, const QString& name, const QString& value);

// ---- The main program's windows (a workspace's order dialogs, its workflow editor) ----------

// Saves the picture of the main program's shown top-level window of that object name.
void saveWindowPicture(const QString& objectName, const QString& name);
// The lines a list of a shown window of the main program holds (a QTreeWidget by name inside the
// top-level window of that name), each line's cells joined by " | "; empty when not shown.
QStringList shownListLines(const QString& windowName, const QString& listName);

// Presses the "..." button of the editor open in a grid (the cell's picker); false when the
// editor has none.
bool pressEditorButton(zyl::FlexGrid* grid);
// The user chooses `value` in the list of the attribute of that caption (an attributes grid's
// drop-down: a double click opens it, the entry is chosen, Enter ends the edit); the entries
// offered go to `offered`. False when no list opened or it has no such entry.
bool chooseAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& value, QStringList* offered = nullptr);

}  // namespace journeys
