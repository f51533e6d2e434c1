#pragma once
// Helpers of the journeys through a workspace's commands (the paths of USER_PATHS.md): the
// menus a right click opens, down their submenus; the points of a grid the user aims at; the
// dialogs that save a workspace under a name and open it again.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDialog;
class QWidget;

namespace zyl {
class FlexGrid;
}
namespace pdmtest {
class TestServer;
}

namespace journeys {

struct WorkspaceWindow;

// A right click at `at` inside `widget` opens a menu: the entries the user reads in it, each
// entry of a submenu after the submenu's caption ("Versions > Make root"), a disabled entry
// with " (off)" after it. The menu is closed again without a choice. Empty when no menu showed.
QStringList contextMenuEntries(QWidget* widget, const QPoint& at);
// A right click at `at` inside `widget`; the entry reached by following `path` through the
// menu and its submenus is chosen by the keys, as the user does. False when no menu showed or
// an entry of the path is missing or disabled (the menus are then closed).
bool chooseFromContextMenuPath(QWidget* widget, const QPoint& at, const QStringList& path);
// An entry of a right-click menu as the user finds it: its caption, enabled or not, and the tip
// the menu shows while the mouse rests on it ("" when none; a disabled entry's tip says why).
struct MenuEntryShown {
    QString caption;
    bool enabled = false;
    QString tip;
};
// A right click at `at` inside `widget`: the entries of the menu that pops up (not those of its
// submenus), in order, the mouse rested on each; the menu is closed again without a choice.
// Empty when no menu showed.
QList<MenuEntryShown> contextMenuShown(QWidget* widget, const QPoint& at);

// The rows of an object's history as the server keeps it (the history method of its tab:
// "QueryObjectVaultHistory", "QuerySendToErpHistory"), each row its `fields` joined by " | ",
// newest first; read with an administrator's session of its own.
QStringList historyLines(const pdmtest::TestServer& server, const QString& method, const QString& type,
                         const QList<QPair<QString, QString>>& keys, const QStringList& fields);

// The centre of a row's cell in the grid's viewport, the row scrolled into sight (the first
// shown column when `columnKey` is empty).
QPoint cellPoint(zyl::FlexGrid* grid, int row, const QString& columnKey = QString());
// A point of the grid's viewport below its last row, where the user right-clicks the empty
// tree; a null point when the rows fill the viewport.
QPoint belowTheRows(zyl::FlexGrid* grid);
// The centre of a column's header cell in the grid's viewport.
QPoint headerPoint(zyl::FlexGrid* grid, const QString& columnKey);

// The installation's template of that file ("Item structure.zylitmst", in the per-user tree
// `appData`) gets these tabs (XML sections of its property pane) after its last one.
void addTabsToTemplate(const QString& appData, const QString& file, const QString& tabs);
// The row of the tree chosen (its cell in the column `keyColumn` clicked) and the property pane
// shown on the tab of that caption: the tab's grid (see openPaneTab).
zyl::FlexGrid* rowTab(const WorkspaceWindow& workspace, const QString& keyColumn, const QString& row, const QString& tab);

// The user opens a drop-down list (a tool bar's list of view types) and clicks its entry of
// that text, which closes the list; false when the list has no such entry.
bool chooseFromDropDown(QComboBox* box, const QString& text);

// What the user does in the open-workspace dialog: the entry of that file name clicked, OK.
std::function<void(QDialog*)> openSavedWorkspaceAct(const QString& fileName);
// What the user does in the search window of "Add existing..." (and the link commands that
// choose existing objects): the key pattern typed, Enter, the rows of these keys chosen with
// Ctrl+click, OK.
std::function<void(QDialog*)> chooseExistingAct(const QString& pattern, const QStringList& keys);

}  // namespace journeys
