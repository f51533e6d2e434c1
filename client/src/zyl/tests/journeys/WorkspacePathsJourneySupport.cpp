/*
 * Drives the running client with simulated mouse and keyboard input, so that journeys can use its
 * menus, grids and dialogs as a user does. The three context-menu functions share one helper,
 * which opens the menu, hands it to a callback and closes whatever is still open. The grid
 * functions return viewport points, which can serve as the click position for those menu
 * functions. The dialog functions return callbacks that work through a dialog once it is open and
 * report problems as test failures. Two functions go round the interface: one reads history rows
 * straight from the test server, the other edits a template file on disk.
 */
#include "WorkspacePathsJourneySupport.h"

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "PdmTestServer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QXmlStreamReader>

#include <memory>

namespace journeys {

namespace {

// The entries of a menu as the user reads them, down its submenus.
void readMenu(QMenu* menu, const QString& prefix, QStringList& into) {
    // Recursion carries the captions so far in `prefix`, so an entry two levels down reads
    // "Versions > Make root". A submenu's own caption gives no line of its own, and " (off)" goes
    // only on entries without a submenu.
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QString caption = prefix + plainCaption(action->text());
        if (action->menu()) {
            readMenu(action->menu(), caption + QStringLiteral(" > "), into);
            continue;
        }
        into << caption + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
}

// Looks at one level only and returns the first visible match, or null. A caller that follows a
// path calls it again with each submenu.
QAction* menuEntry(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator() && plainCaption(action->text()) == caption) return action;
    return nullptr;
}

// Right-clicks and runs `act` on the menu that pops up (then closes whatever is left open);
// false when no menu showed.
bool onContextMenu(QWidget* widget, const QPoint& at, const std::function<void(QMenu*)>& act) {
    // A menu run with exec() keeps its own event loop, so the click below may not return until the
    // menu has closed. The timer still fires inside that loop, which is why `act` runs from it and
    // not after the click.
    auto shown = std::make_shared<bool>(false);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, shown, act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        // Stopped before `act` runs, because `act` may process events itself and a further tick
        // would then run it a second time on the same menu.
        poll.stop();
        *shown = true;
        act(menu);
        while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
    });
    poll.start();
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    // A widget that opens its menu on the context-menu event (not on the mouse release).
    if (!*shown) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    }
    // Covers a menu opened without blocking: the click or event has then returned before the
    // timer's first tick. With no menu at all this wait runs out and the result is false.
    waitFor([&] { return *shown; }, 2000);
    poll.stop();
    settle();
    return *shown;
}

}  // namespace

QStringList contextMenuEntries(QWidget* widget, const QPoint& at) {
    QStringList entries;
    onContextMenu(widget, at, [&](QMenu* menu) { readMenu(menu, QString(), entries); });
    return entries;
}

QList<MenuEntryShown> contextMenuShown(QWidget* widget, const QPoint& at) {
    QList<MenuEntryShown> entries;
    onContextMenu(widget, at, [&](QMenu* menu) {
        for (QAction* entry : menu->actions()) {
            if (!entry->isVisible() || entry->isSeparator() || entry->menu()) continue;
            // The tip of the entry before goes first (a tip hides after a moment).
            QToolTip::hideText();
            // hideText() takes the tip down with a delay. Without this wait the tip of the
            // previous entry could still be visible and be recorded for an entry that has none.
            waitFor([] { return !QToolTip::isVisible(); }, 2000);
            const QPoint over = menu->actionGeometry(entry).center();
            // The help event is sent directly, so no real hovering time is needed. It carries the
            // point both in the menu's coordinates and in global ones, since the tip is placed on
            // the screen.
            QHelpEvent rest(QEvent::ToolTip, over, menu->mapToGlobal(over));
            QApplication::sendEvent(menu, &rest);
            entries.append({plainCaption(entry->text()), entry->isEnabled(), QToolTip::isVisible() ? QToolTip::text() : QString()});
        }
        QToolTip::hideText();
    });
    return entries;
}

bool chooseFromContextMenuPath(QWidget* widget, const QPoint& at, const QStringList& path) {
    bool chosen = false;
    onContextMenu(widget, at, [&](QMenu* menu) {
        QMenu* current = menu;
        // For a path of two captions, pass 0 opens the submenu of the first and pass 1 presses
        // Return on the second. Each early return leaves `chosen` false and the open menus to be
        // closed by onContextMenu. An empty path chooses nothing and gives false.
        for (int i = 0; i < path.size(); ++i) {
            QAction* entry = menuEntry(current, path.at(i));
            if (!entry || !entry->isEnabled()) return;
            current->setActiveAction(entry);
            if (i + 1 < path.size()) {
                if (!entry->menu()) return;
                QTest::keyClick(current, Qt::Key_Right);
                // The next key goes to the submenu, so it has to be on screen before it becomes
                // `current`.
                if (!waitFor([&] { return entry->menu()->isVisible(); }, 1000)) return;
                current = entry->menu();
                continue;
            }
            QTest::keyClick(current, Qt::Key_Return);
            chosen = true;
        }
    });
    return chosen;
}

QStringList historyLines(const pdmtest::TestServer& server, const QString& method, const QString& type,
                         const QList<QPair<QString, QString>>& keys, const QStringList& fields) {
    const QString admin = server.login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    QByteArray objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    // Field names become empty elements and are written as they stand, so they must be valid XML
    // names. Only the object type and the key values are escaped.
    for (const QString& field : fields) objects += "<" + field.toUtf8() + "></" + field.toUtf8() + ">";
    objects += "</SELECT_FIELDS><IN_OBJECT ID=\"" + pdmtest::xmlEscape(type) + "\" TYPE=\"\">";
    for (const auto& [name, value] : keys)
        objects += "<" + name.toUtf8() + ">" + pdmtest::xmlEscape(value) + "</" + name.toUtf8() + ">";
    objects += "</IN_OBJECT></OBJECTS>";
    const QByteArray reply = server.call(pdmtest::request(pdmtest::sessionInfo(admin), method, objects));
    QStringList lines;
    QXmlStreamReader xml(reply);
    // atEnd() is also true after a parse error, so a reply that breaks off ends the loop instead
    // of hanging it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != QLatin1String("z:row")) continue;
        QStringList values;
        // A field without an attribute in the row adds an empty text, so the parts of each line
        // keep the order and number of `fields`.
        for (const QString& field : fields) values << xml.attributes().value(field).toString();
        lines << values.join(QStringLiteral(" | "));
    }
    return lines;
}

QPoint cellPoint(zyl::FlexGrid* grid, int row, const QString& columnKey) {
    int col = columnKey.isEmpty() ? -1 : grid->ColIndex(columnKey);
    // Reached for an empty key and also for a key the grid answers with a negative index: both
    // take the first column after the fixed ones that is not hidden.
    if (col < 0)
        for (col = grid->FixedCols(); col < grid->Cols() && grid->ColHidden(col); ++col) {
        }
    if (row >= grid->FixedRows()) grid->ShowCell(row, col);
    // Lets the scrolling take effect before the cell is measured; a rectangle read too early could
    // belong to the old position.
    QCoreApplication::processEvents();
    return grid->cellRect(row, col).center();
}

QPoint belowTheRows(zyl::FlexGrid* grid) {
    const int last = grid->Rows() - 1;
    int bottom = 0;
    if (last >= 0) {
        grid->ShowCell(last, grid->FixedCols());
        QCoreApplication::processEvents();
        bottom = grid->cellRect(last, grid->FixedCols()).bottom();
    }
    const QRect inside = grid->viewport()->rect();
    // Asks for more than 12 pixels of free space. With the viewport's bottom at 399, a last row
    // ending at 100 gives y = (100 + 399) / 2 = 249, while one ending at 390 gives the null point,
    // as 390 + 12 passes 399.
    if (bottom + 12 >= inside.bottom()) return QPoint();
    return QPoint(inside.left() + 40, (bottom + inside.bottom()) / 2);
}

QPoint headerPoint(zyl::FlexGrid* grid, const QString& columnKey) {
    const int col = grid->ColIndex(columnKey);
    // An unknown column or a grid without fixed rows gives a null point. With several fixed rows
    // the header cell used is the one in the lowest of them.
    if (col < 0 || grid->FixedRows() < 1) return QPoint();
    return grid->cellRect(grid->FixedRows() - 1, col).center();
}

bool chooseFromDropDown(QComboBox* box, const QString& text) {
    const int index = box ? box->findText(text) : -1;
    if (index < 0) return false;
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!waitFor([&] { return list->isVisible(); }, 2000)) return false;
    // A list takes no click in the moment after it opened (the click that opened it).
    settle(QApplication::doubleClickInterval() + 50);
    // The position found by findText counts rows under the box's root index in its model column,
    // so the same root and column are needed to reach that entry in the list.
    const QModelIndex entry = list->model()->index(index, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(entry);
    const QPoint at = list->visualRect(entry).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    waitFor([&] { return !list->isVisible(); }, 2000);
    settle();
    // Judged by the box and not by the click: a click that missed leaves another entry current and
    // gives false.
    return box->currentIndex() == index;
}

std::function<void(QDialog*)> openSavedWorkspaceAct(const QString& fileName) {
    // The name is captured by value because the callback runs later, when the caller's string may
    // be gone.
    return [fileName](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstWorkspaces"));
        ASSERT_TRUE(list);
        QListWidgetItem* chosen = nullptr;
        QStringList listed;
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
            // The two spaces and the bracket after the name make the match exact: a longer file
            // name that merely starts with `fileName` does not fit.
            if (list->item(i)->text().startsWith(fileName + QStringLiteral("  ("))) chosen = list->item(i);
        }
        ASSERT_TRUE(chosen) << fileName.toStdString() << " among " << listed.join(QStringLiteral(", ")).toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && plainCaption(button->text()) == QLatin1String("OK")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "the open dialog has no OK button";
    };
}

std::function<void(QDialog*)> chooseExistingAct(const QString& pattern, const QStringList& keys) {
    return [pattern, keys](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        ASSERT_TRUE(key && results);
        key->setFocus();
        QTest::keyClicks(key, pattern);
        QTest::keyClick(key, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return results->rowCount() > 0; }, 3000)) << "nothing found for " << pattern.toStdString();
        for (const QString& wanted : keys) {
            int row = -1;
            // The row is looked up afresh for each key, by the text of the first column, and the
            // first match ends the search.
            for (int r = 0; r < results->rowCount() && row < 0; ++r)
                if (results->item(r, 0) && results->item(r, 0)->text() == wanted) row = r;
            ASSERT_GE(row, 0) << wanted.toStdString() << " is not found by " << pattern.toStdString();
            // Ctrl adds the row to those already selected; a plain click would drop the earlier
            // ones and leave just the last key chosen.
            QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              results->visualItemRect(results->item(row, 0)).center());
        }
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && plainCaption(button->text()) == QLatin1String("OK")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "the search window has no OK button";
    };
}

void addTabsToTemplate(const QString& appData, const QString& file, const QString& tabs) {
    const QString path = appData + QStringLiteral("/KvoPLM/config/templates/") + file;
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    // The text goes in front of the first closing tag, so the new sections become the last ones
    // inside that element. `tabs` is inserted unescaped and must be well-formed XML.
    const qsizetype end = text.indexOf(QStringLiteral("</TABS>"));
    ASSERT_GE(end, 0) << path.toStdString();
    text.insert(end, tabs);
    QFile out(path);
    // Truncating empties the file, so its whole text has been read and the reader closed before
    // this point.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
}

zyl::FlexGrid* rowTab(const WorkspaceWindow& workspace, const QString& keyColumn, const QString& row, const QString& tab) {
    clickCell(workspace.tree, findRow(workspace.tree, keyColumn, row), keyColumn);
    // The pane is opened after the row is clicked; without a pane there is no tab to open and the
    // result is null.
    if (!showPropertyPane(workspace)) return nullptr;
    waitFor([&] { return paneReady(workspace); }, 5000);
    return openPaneTab(workspace, tab);
}

}  // namespace journeys
