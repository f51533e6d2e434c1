// Journey: every command once. For each shipped workspace type, a sample workspace of that
// type is opened; for a row of each kind of object its tree shows, every enabled tool of the
// workspace's bars and menus, and every enabled tool of each tab of its property pane
// (attributes, documents, files, providers, where used), is clicked; then every enabled tool of
// the main window. The task list's tools are swept the same way, on a task that waits for the
// user. Each dialog that opens is answered as a user who changes his mind answers it (Escape;
// Cancel, No or OK in a box; a file dialog cancelled), so that nothing is printed and no
// outside program starts.
//
// A tool that is enabled must change something the user can see or say why not (a refresh,
// whose answer is the server's data read again, and the choice a drop-down shows already, are
// the two things that may leave everything as it was). It fails the
// sweep, named by its identifier and the workspace type, when it ends in a critical-error box
// (the test main fails the test on one), when the program crashes, or when it does nothing
// visible: no box, dialog or window (opened or closed), no change in the tree, the property
// pane, the task list, the status bar, the tools' states, the windows, the clipboard or the
// files the user keeps, and no change of the server's data. A request that changes nothing is
// no answer (it is noted beside the tool). A tool with nothing to do says so or is disabled.
// Tools known to do nothing yet, in areas other work mends, are listed (kSweepPending) with
// their reason: they are reported, not failed.
//
// Left out: File > Exit ends the program the journey runs in, and Disconnect ends the session
// the sweep works in; the closing journey and the one with the server stopped go through them.
// The main window's commands that close workspaces (Close Workspace, Close All Workspaces,
// Change Project), Connect (which starts a new session) and the task list's Close run last.
//
// The task list is its own program: the sweep sees its window from outside (Desktop.h), clicks its
// tools as the user does (its menus opened on the way) and escapes its dialogs with the key.
//
// The list of commands clicked and what followed each is printed to the test output.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include "ExpectedCriticalError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace journeys {

namespace {

struct SweepCase {
    const char* typeLabel;   // the type as the new-workspace dialog lists it
    const char* mode;        // empty: the dialog's default
    const char* root;
    const char* rootType = nullptr;  // a multi-object tree: its roots' object type (its own command)
};

// What the user sees, section by section, to tell whether a command changed anything.
using SweepView = QMap<QString, QString>;

QString sweepGridText(zyl::FlexGrid* grid) {
    if (!grid || !grid->isVisible()) return QStringLiteral("(hidden)");
    QStringList keys;
    for (int col = 0; col < grid->Cols(); ++col) keys << grid->ColKey(col);
    zyl::FlexGridModel* model = grid->model();
    return headers(grid).join(QLatin1Char('|')) + QLatin1Char('\n') + visibleRows(grid, keys).join(QLatin1Char('\n')) +
           QStringLiteral("\ncurrent %1,%2 to %3,%4; %5 selected")
               .arg(model->Row())
               .arg(model->Col())
               .arg(model->RowSel())
               .arg(model->ColSel())
               .arg(model->SelectedRows());
}

// The task list's window as the sweep reads it, its parts found once per window (a window of a
// new copy of the program, or opened again, is found anew): reading the tree of an accessible
// window costs a call to the other program for every object in it.
struct SweepTaskList {
    Shown window;
    Shown grid;
    QList<Shown> statusLabels;
    QList<ShownTool> tools;

    void follow() {
        const Shown now = taskListWindow();
        if (now == window && !grid.isNull()) return;
        window = now;
        grid = taskGrid(window);
        statusLabels = window.find(QStringLiteral("status bar")).findAll(QStringLiteral("label"));
        tools = reachableTools(window);
    }
    ShownTool tool(const QStringList& path) const {
        for (const ShownTool& t : tools)
            if (t.path == path) return t;
        return journeys::tool(window, path);
    }
};

// The task list's window as the user sees it: its title, grid, tools and status bar; the windows
// of its program besides it by title.
QString sweepTaskListText(SweepTaskList& list) {
    Desktop* desktop = Desktop::current();
    if (!desktop) return QString();
    QStringList texts;
    for (const Shown& window : desktop->windows(QStringLiteral("zyltasklist"))) texts << window.role() + QLatin1Char(' ') + window.name();
    list.follow();
    if (!list.window) return texts.join(QLatin1Char('\n')) + QStringLiteral("\n(no task list)");
    const Shown& grid = list.grid;
    texts << grid.columnHeaders().join(QLatin1Char('|'));
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c) cells << grid.cellText(r, c);
        const Shown first = grid.cell(r, 0);
        texts << cells.join(QLatin1Char('|')) + (first.isSelected() ? QStringLiteral(" (chosen)") : QString());
    }
    QList<Shown> dropDowns;  // a drop-down's caption is the choice it shows
    for (const ShownTool& tool : std::as_const(list.tools)) {
        texts << tool.path.join(QLatin1Char('>')) + (tool.isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
        if (tool.path.size() > 1 && tool.path.first() == tool.path.last() && !tool.openers.isEmpty() &&
            !dropDowns.contains(tool.openers.first()))
            dropDowns << tool.openers.first();
    }
    for (const Shown& dropDown : std::as_const(dropDowns)) texts << QStringLiteral("showing ") + dropDown.name();
    for (const Shown& label : std::as_const(list.statusLabels)) texts << label.name();
    return texts.join(QLatin1Char('\n'));
}

QString sweepToolStates(QWidget* scope, const QList<QWidget*>& skip) {
    QStringList states;
    for (const ReachableTool& tool : reachableTools(scope, skip)) {
        states << tool.path.join(QLatin1Char('>')) + (tool.action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")) +
                      (tool.action->isChecked() ? QStringLiteral(" ticked") : QString());
    }
    return states.join(QLatin1Char('\n'));
}

QString sweepToolId(QAction* action);

class CommandSweep {
public:
    CommandSweep(pdmtest::TestServer& server, JourneyDialogs& dialogs) : m_server(server), m_dialogs(dialogs) {
        // Every modal dialog is answered with Escape (rejected when Escape leaves it open).
        m_escape.setInterval(20);
        QObject::connect(&m_escape, &QTimer::timeout, [this] { escapeDialog(); });
        m_escape.start();
    }

    FrmMain* main = nullptr;
    WorkspaceWindow workspace;
    bool taskList = false;  // the sweep works in the task list (its program's window is seen)
    mutable SweepTaskList shownList;  // its parts, as last found
    bool paused = false;  // while the journey itself answers a dialog
    QString userFiles;    // the per-user tree: a command that saves a setting there did something

    SweepView view() const {
        SweepView v;
        v[QStringLiteral("the tree")] = sweepGridText(workspace.tree);
        QStringList pane;
        if (QWidget* p = workspace.propertyPane(); p && p->isVisible()) {
            pane << shownTexts(p).join(QLatin1Char('/'));
            if (QTabBar* tabs = workspace.paneTabs()) pane << QString::number(tabs->currentIndex());
            for (zyl::FlexGrid* grid : p->findChildren<zyl::FlexGrid*>())
                if (grid->isVisible()) pane << sweepGridText(grid);
        } else {
            pane << QStringLiteral("(hidden)");
        }
        v[QStringLiteral("the property pane")] = pane.join(QLatin1Char('\n'));
        if (main) {
            QStatusBar* bar = main->statusBar();
            v[QStringLiteral("the status bar")] =
                bar->isVisible() ? shownTexts(bar).join(QLatin1Char('/')) + QLatin1Char('/') + bar->currentMessage()
                                 : QStringLiteral("(hidden)");
            QStringList windows;
            for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
                windows << sub->windowTitle() + QStringLiteral(" state %1").arg(int(sub->windowState())) +
                               QStringLiteral(" at %1,%2 %3x%4").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height());
            if (QMdiSubWindow* active = main->mdiArea()->activeSubWindow()) windows << QStringLiteral("active ") + active->windowTitle();
            windows << QStringLiteral("main window ") + main->windowTitle();
            v[QStringLiteral("the windows")] = windows.join(QLatin1Char('\n'));
            QList<QWidget*> skip{main->mdiArea()};
            v[QStringLiteral("the tools")] = sweepToolStates(main, skip) + QLatin1Char('\n') +
                                             (workspace.form ? sweepToolStates(workspace.form, {}) : QString());
            QStringList bars;
            for (QWidget* child : main->findChildren<QWidget*>())
                if (child->inherits("QToolBar") || child->inherits("QDockWidget"))
                    bars << child->objectName() + (child->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
            v[QStringLiteral("the bars")] = bars.join(QLatin1Char('\n'));
        }
        if (!userFiles.isEmpty()) {
            QStringList files;
            QDirIterator it(userFiles, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                // What the program keeps for itself (its temporary files, logs, the connection
                // record) is nothing the user sees.
                if (info.filePath().contains(QLatin1String("/KvoPLM/temp/")) ||
                    info.filePath().contains(QLatin1String("/KvoPLM/connections/")) || info.suffix() == QLatin1String("log"))
                    continue;
                files << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                             QString::number(info.lastModified().toMSecsSinceEpoch());
            }
            files.sort();
            v[QStringLiteral("the per-user files")] = files.join(QLatin1Char('\n'));
        }
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        v[QStringLiteral("the clipboard")] = clip ? clip->formats().join(QLatin1Char(',')) + QLatin1Char('\n') + clip->text() : QString();
        if (taskList) {
            v[QStringLiteral("the task list")] = sweepTaskListText(shownList);
        } else if (Desktop* desktop = Desktop::current()) {
            // The task-list program's windows (the main window's Task List shows one).
            QStringList titles;
            for (const Shown& window : desktop->windows(QStringLiteral("zyltasklist"))) titles << window.name();
            v[QStringLiteral("the task list")] = titles.join(QLatin1Char('\n'));
        }
        return v;
    }

    // The visible top-level windows other than the main window.
    QList<QWidget*> otherWindows() const {
        QList<QWidget*> list;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == main || !w->isVisible() || qobject_cast<QMenu*>(w)) continue;
            if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
            list << w;
        }
        return list;
    }

    // Clicks the tool and tells what followed, as the list of the test output shows it.
    // A tool whose answer may be to change nothing (the choice in force already, the window in
    // front already) is not waited for beyond the moment.
    QString run(const ReachableTool& tool, bool quietAnswer = false) {
        QAction* action = tool.action;
        const SweepView before = view();
        const qint64 requestsBefore = m_server.requestCount();
        const qint64 changesBefore = m_server.dataChangeCount();
        const int seenBefore = m_dialogs.mark();
        const int documentsBefore = m_dialogs.openedDocuments();
        const QList<QWidget*> windowsBefore = otherWindows();
        QList<QPointer<QWidget>> watched;  // (a window that closes may be deleted)
        QStringList titlesBefore;
        for (QWidget* w : windowsBefore) {
            watched << w;
            titlesBefore << w->windowTitle();
        }
        QList<QMdiSubWindow*> subsBefore;
        if (main) subsBefore = main->mdiArea()->subWindowList();
        m_escaped.clear();

        // The menus on the way open first, as when the user goes down them: the program
        // brings their entries up to date as they open.
        for (const QPointer<QMenu>& menu : tool.menus) {
            if (menu) emit menu->aboutToShow();
        }
        settle(10);
        const bool refresh = sweepToolId(action).contains(QLatin1String("Refresh"));
        if (action->isEnabled()) {
            action->trigger();
        } else {
            for (const QPointer<QMenu>& menu : tool.menus)
                if (menu) emit menu->aboutToHide();
            return QStringLiteral("(disabled once its menu opened)");
        }
        for (const QPointer<QMenu>& menu : tool.menus)
            if (menu) emit menu->aboutToHide();
        settle(80);
        // A refresh reads the server again, often asynchronously (a tab's listing): its request
        // is waited for, not a moment, so a loaded machine does not turn it into "nothing".
        if (refresh)
            waitFor([&] { return m_server.requestCount() > requestsBefore; }, 5000);
        // The task list is a program the main window starts: its window comes a moment later.
        if (tool.path.last() == QLatin1String("Task List") && before.contains(QStringLiteral("the task list")))
            waitFor([&] { return view().value(QStringLiteral("the task list")) != before.value(QStringLiteral("the task list")); }, 20000);
        // What followed, as the user sees it. A tool that asked the server shows what it answered
        // once the reply is in, which on a loaded machine (or a sanitizer's build) comes after the
        // moment above: when nothing shows yet and a request went out, the answer is waited for
        // and looked for again. Only a tool that shows nothing waits the whole time (a refresh's reading
        // is its answer, also when nothing had changed).
        const auto collect = [&]() -> QStringList {
            QStringList outcome;
            noteDialogsSince(seenBefore, documentsBefore, outcome);
            for (int i = 0; i < watched.size(); ++i)
                if (!watched.at(i) || !watched.at(i)->isVisible()) outcome << QStringLiteral("window \"%1\" closed").arg(titlesBefore.at(i));
            for (QWidget* w : otherWindows()) {
                if (windowsBefore.contains(w)) continue;
                outcome << QStringLiteral("window \"%1\" (closed again)").arg(w->windowTitle());
                w->close();
            }
            if (main) {
                const QList<QMdiSubWindow*> subsAfter = main->mdiArea()->subWindowList();
                for (QMdiSubWindow* sub : subsAfter)
                    if (!subsBefore.contains(sub)) outcome << QStringLiteral("workspace window \"%1\"").arg(sub->windowTitle());
                for (QMdiSubWindow* sub : std::as_const(subsBefore))
                    if (!subsAfter.contains(sub)) outcome << QStringLiteral("a workspace window closed");
            }
            const SweepView after = view();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (after.value(it.key()) != it.value()) outcome << it.key() + QStringLiteral(" changed");
            // A request that changed nothing on the server and nothing in the windows is no answer
            // the user can see: it is noted beside the outcome, not counted.
            const qint64 changes = m_server.dataChangeCount() - changesBefore;
            if (changes > 0) outcome << QStringLiteral("the server's data changed (%1 method(s))").arg(changes);
            return outcome;
        };
        QStringList outcome = collect();
        if (outcome.isEmpty() && !refresh && !quietAnswer && m_server.requestCount() > requestsBefore) {
            waitFor([&] { return !collect().isEmpty(); }, 5000);
            outcome = collect();
        }
        const qint64 requests = m_server.requestCount() - requestsBefore;
        m_lastNote = requests > 0 ? QStringLiteral("%1 request(s) to the server").arg(requests) : QString();
        return outcome.join(QStringLiteral("; "));
    }

    // The same for a tool of the task-list program's window: the menus on the way opened and the
    // tool clicked by the user's hands.
    QString runShown(const ShownTool& tool, const std::function<bool(const ShownTool&)>& click) {
        const SweepView before = view();
        const qint64 requestsBefore = m_server.requestCount();
        const qint64 changesBefore = m_server.dataChangeCount();
        const int seenBefore = m_dialogs.mark();
        const int documentsBefore = m_dialogs.openedDocuments();
        QList<QMdiSubWindow*> subsBefore;
        if (main) subsBefore = main->mdiArea()->subWindowList();
        // The program's windows besides its dialogs and boxes (a workflow viewer shows as a
        // "filler"), by path and title.
        const auto otherShownWindows = [] {
            QList<QPair<QString, QString>> windows;
            if (Desktop* desktop = Desktop::current())
                for (const Shown& w : desktop->windows(QStringLiteral("zyltasklist")))
                    if (const QString role = w.role(); role == QLatin1String("frame") || role == QLatin1String("filler"))
                        windows.append({w.path(), w.name()});
            return windows;
        };
        const QList<QPair<QString, QString>> windowsBefore = otherShownWindows();
        m_escaped.clear();
        if (!click(tool)) return QStringLiteral("(disabled once its menu opened)");
        settle(200);
        // The task list answers over the bus and the screen: what follows comes a moment later
        // (seconds on a loaded machine or a sanitizer's build). Only a tool that shows nothing
        // waits the whole time, and it fails anyway; a refresh that finds nothing changed and a
        // drop-down's entry in force already have their own answer, and wait as long as before.
        const bool quietAnswer = tool.path.join(QLatin1Char(' ')).contains(QLatin1String("Refresh")) ||
                                 (tool.path.size() > 1 && tool.path.first() == tool.path.last());
        waitFor(
            [&] {
                return view() != before || m_dialogs.mark() != seenBefore || !m_escaped.isEmpty() ||
                       otherShownWindows() != windowsBefore || (main && main->mdiArea()->subWindowList() != subsBefore) ||
                       m_server.dataChangeCount() > changesBefore;
            },
            quietAnswer ? 5000 : 20000);
        QStringList outcome;
        // A window it opened is closed again, as the user closes it with its title bar's cross.
        // Gone before the next tool is clicked (it may have covered it).
        QStringList opened;
        for (const auto& [path, title] : otherShownWindows()) {
            if (windowsBefore.contains({path, title}) || title.startsWith(QLatin1String("Task List"))) continue;
            outcome << QStringLiteral("window \"%1\" (closed again)").arg(title);
            opened << title;
        }
        if (!opened.isEmpty()) {
            EXPECT_TRUE(closeTaskListProgramWindows(opened)) << opened.join(", ").toStdString();
        }
        noteDialogsSince(seenBefore, documentsBefore, outcome);
        if (main) {
            const QList<QMdiSubWindow*> subsAfter = main->mdiArea()->subWindowList();
            for (QMdiSubWindow* sub : subsAfter)
                if (!subsBefore.contains(sub)) outcome << QStringLiteral("workspace window \"%1\"").arg(sub->windowTitle());
        }
        const SweepView after = view();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value()) outcome << it.key() + QStringLiteral(" changed");
        const qint64 changes = m_server.dataChangeCount() - changesBefore;
        if (changes > 0) outcome << QStringLiteral("the server's data changed (%1 method(s))").arg(changes);
        const qint64 requests = m_server.requestCount() - requestsBefore;
        m_lastNote = requests > 0 ? QStringLiteral("%1 request(s) to the server").arg(requests) : QString();
        return outcome.join(QStringLiteral("; "));
    }

    // The boxes and dialogs shown since the marks, and a document handed to its program.
    void noteDialogsSince(int seenBefore, int documentsBefore, QStringList& outcome) {
        for (int i = seenBefore; i < m_dialogs.seen().size(); ++i) {
            const JourneyDialogs::Seen& seen = m_dialogs.seen()[i];
            const QString kind = seen.kind == JourneyDialogs::Kind::Box ? QStringLiteral("box") : QStringLiteral("file or input dialog");
            QString text = seen.text.simplified();
            if (text.size() > 160) text = text.left(157) + QStringLiteral("...");
            outcome << QStringLiteral("%1 \"%2\": %3").arg(kind, seen.title, text);
            // A critical-error report keeps its fixed form in the box's details.
            if (text.contains(QStringLiteral("critical error"), Qt::CaseInsensitive) ||
                seen.details.contains(QStringLiteral("critical error"), Qt::CaseInsensitive))
                m_critical = true;
        }
        for (const QString& dialog : std::as_const(m_escaped)) outcome << QStringLiteral("dialog \"%1\" (Escape)").arg(dialog);
        if (m_dialogs.openedDocuments() != documentsBefore) outcome << QStringLiteral("a document opened with its program");
    }

    bool criticalSeen() const { return m_critical; }
    // What the last command did that does not count as an answer (its requests).
    QString lastNote() const { return m_lastNote; }

private:
    void escapeDialog() {
        escapeShownDialog();
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (paused || !dialog || !dialog->isVisible()) return;
        if (!m_escaping.contains(dialog)) {
            m_escaping << dialog;
            m_escaped << (dialog->windowTitle().isEmpty() ? dialog->objectName() : dialog->windowTitle());
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // Escape left it open: its Cancel button, else closed as the title bar's cross does.
        m_escaping.removeAll(QPointer<QDialog>());
        dialog->reject();
    }

    // A dialog of the task-list program: Escape, as the user presses it; closed as the title
    // bar's cross closes it when Escape left it open.
    void escapeShownDialog() {
        Desktop* desktop = Desktop::current();
        if (paused || !taskList || !desktop || m_escapingShown) return;
        m_escapingShown = true;
        const auto done = qScopeGuard([this] { m_escapingShown = false; });
        for (const Shown& window : desktop->windows(QStringLiteral("zyltasklist"))) {
            if (window.role() != QLatin1String("dialog")) continue;
            if (!m_escapedShown.contains(window.path())) {
                m_escapedShown << window.path();
                m_escaped << window.name();
                desktop->click(window.extents().topLeft() + QPoint(4, 4));  // into the dialog: its keys
                desktop->pressKey(QStringLiteral("Escape"));
            } else {
                // Escape left it open: closed as the title bar's cross closes it.
                desktop->closeWindow(window.name());
            }
        }
    }

    pdmtest::TestServer& m_server;
    JourneyDialogs& m_dialogs;
    QTimer m_escape;
    QStringList m_escapedShown;
    bool m_escapingShown = false;
    QList<QPointer<QDialog>> m_escaping;
    QStringList m_escaped;
    QString m_lastNote;
    bool m_critical = false;
};

// Commands the sweep never clicks (see the head of this file).
bool sweepLeftOut(const QStringList& path) {
    const QString last = path.last();
    return last == QLatin1String("Exit") || last == QLatin1String("Disconnect");
}

// The main window's commands that close the workspaces or the session, clicked last.
int sweepOrder(const QStringList& path) {
    static const QStringList last{QStringLiteral("Connect..."), QStringLiteral("Change Project..."),
                                  QStringLiteral("Close Workspace"), QStringLiteral("Close All Workspaces"),
                                  QStringLiteral("Close")};
    return int(last.indexOf(path.last())) + 1;
}

// A row by the texts of its filled cells ("P-1100 | A | 20 | Motor unit | RELEASED").
QString sweepRowText(zyl::FlexGrid* tree, int row) {
    QStringList cells;
    for (int col = 0; col < tree->Cols(); ++col) {
        if (tree->ColHidden(col)) continue;
        const QString text = tree->TextMatrix(row, col).simplified();
        if (!text.isEmpty()) cells << text;
    }
    return cells.join(QStringLiteral(" | "));
}

// The rows to choose: the first shown row of each kind of object (the object's fields that are
// filled in tell its kind), the whole tree opened first.
QList<QString> sweepRowsByKind(zyl::FlexGrid* tree) {
    QList<QString> rows;
    if (!tree) return rows;
    const int levels = levelButtonCount(tree);
    if (levels > 0) clickLevelButton(tree, levels - 1);
    QStringList kinds;
    zyl::FlexGridModel* model = tree->model();
    for (int i = 0; i < model->visibleRowCount(); ++i) {
        const int row = model->visibleRow(i);
        QStringList objects;
        for (int col = 0; col < tree->Cols(); ++col) {
            const QString key = tree->ColKey(col);
            const int dot = key.indexOf(QLatin1Char('.'));
            if (dot > 0 && !tree->TextMatrix(row, col).isEmpty() && !objects.contains(key.left(dot))) objects << key.left(dot);
        }
        objects.sort();
        const QString kind = objects.join(QLatin1Char('+'));
        if (kinds.contains(kind)) continue;
        kinds << kind;
        rows << sweepRowText(tree, row);
    }
    return rows;
}

// The first shown row with that text; -1 when none.
int sweepFindRow(zyl::FlexGrid* tree, const QString& text) {
    zyl::FlexGridModel* model = tree->model();
    for (int i = 0; i < model->visibleRowCount(); ++i)
        if (sweepRowText(tree, model->visibleRow(i)) == text) return model->visibleRow(i);
    return -1;
}

// The identifier of the tool an action stands for ("ID_Find"); its caption when it has none.
QString sweepToolId(QAction* action) {
    for (QObject* o = action; o; o = o->parent()) {
        const QVariant id = o->property("ID");
        if (id.isValid() && !id.toString().isEmpty()) return id.toString();
    }
    return action ? plainCaption(action->text()) : QString();
}

// Tools known to do nothing the user can see today, in areas that other work mends: each with
// the area and why. The sweep reports them and does not fail on them; an entry goes once its
// area is mended.
struct SweepPending {
    const char* swept;  // the workspace type ("Item structure") or "task list"; "*" for every one
    const char* toolId;
    const char* area;
    const char* reason;
    qint32 criticalError = 0;  // the number of the critical-error box the tool ends in today
};
const SweepPending kSweepPending[] = {
    {"", "", "", ""},  // none today
};

// Tools whose state the rules of their command-bar tables or their control fix for the row the
// sweep stands on: checked before the tools of that scope are clicked, so that a tool greyed
// where its rule enables it (or the other way round) fails the sweep with its rule.
struct SweepExpectedState {
    const char* swept;
    const char* scope;  // the start of the scope ("workspace, row P-1000")
    const char* toolId;
    bool enabled;
    const char* rule;
    // When set: the item whose row is chosen as the link source first (Select as source), the
    // scope's row chosen again after.
    const char* source = nullptr;
};
const SweepExpectedState kSweepExpectedStates[] = {
    {"Item structure", "workspace, row P-1000", "ID_Cust_Main", true, "customising offered on any row (its static state)"},
    {"Item structure", "workspace, row P-1000", "ID_Cust_Gen_Main", true, "customising offered on any row (its static state)"},
    {"Item structure", "workspace, row P-1000", "ID_Cust_Fields", true, "customising offered on any row (its static state)"},
    {"Item structure", "workspace, row P-1000", "ID_Export", true, "export offered on a chosen row (its static state)"},
    {"Item structure", "workspace, row P-1000", "ID_Select_Source", true, "a chosen row may become the link source"},
    {"Item collection", "pane tab Providers, row P-1100", "ID_Prop_Select_Manufacturer", false,
     "no manufacturer row current: the select tool follows the current row of its grid"},
    {"Item collection", "pane tab Providers, row P-1100", "ID_Prop_Find_Manufacturer", true,
     "finding in the manufacturers' grid needs no row"},
    {"Item structure", "workspace, row P-1000", "ID_Lnk_SelSrc_AsChild", false,
     "an item chosen as the source is linked as a child to a revision in work only, and P-1000 A is under change", "P-1100"},
    {"Item structure", "workspace, row P-1000", "ID_Lnk_SelSrc_AsRef", false,
     "two items have no reference link between them", "P-1100"},
    {"Item structure", "workspace, row P-1000", "ID_Lnk_SelSrc_AsLocal_Alter", true,
     "an item chosen as the source links as a local alternate", "P-1100"},
    {"Item structure", "workspace, row P-1000", "ID_Lnk_Manufacturer", false,
     "an item chosen as the source is no manufacturer to link", "P-1100"},
};

const SweepPending* sweepPendingFor(const QString& swept, const QString& id) {
    for (const SweepPending& pending : kSweepPending) {
        if (!*pending.toolId) continue;
        if ((QLatin1String(pending.swept) == swept || QLatin1String(pending.swept) == QLatin1String("*")) &&
            QLatin1String(pending.toolId) == id)
            return &pending;
    }
    return nullptr;
}

}  // namespace

// The sweep of one workspace type.
class CommandSweepJourney : public Journey {
protected:
    void sweep(const SweepCase& c);
    void sweepTaskList();

private:
    bool openSweptWorkspace(const SweepCase& c);
    void clickEvery(CommandSweep& sweep, const QString& scope, const QList<ReachableTool>& tools,
                    const std::function<void()>& again);
    void clickEveryShown(CommandSweep& sweep, const QString& scope, const QList<ShownTool>& tools,
                         const std::function<void()>& again);
    // (The tool's identifier is taken before it is clicked: a tool that closes its window is gone after.)
    void report(const QString& scope, const QStringList& path, const QString& id, const QString& outcome,
                const QString& note = QString());

    QString m_swept;  // the workspace type swept (or "task list")
    QStringList m_lines;
    int m_quiet = 0;
};

bool CommandSweepJourney::openSweptWorkspace(const SweepCase& c) {
    step(QStringLiteral("open %1 on %2").arg(zyltest::u(c.typeLabel), zyltest::u(c.root)));
    journeyDialogs().setAnswerEverything(false);
    WorkspaceWindow opened;
    if (c.rootType) {
        // File > New Multi-Object Workspace...: the roots' object type and key.
        const int before = int(workspaces().size());
        onDialog(QStringLiteral("dlgNewMultiObject"), [&c](QDialog* dialog) {
            auto* type = dialog->findChild<QLineEdit*>(QStringLiteral("txtObjectType"));
            auto* root = dialog->findChild<QLineEdit*>(QStringLiteral("txtRootKey"));
            ASSERT_TRUE(type && root) << "the new multi-object workspace dialog's fields";
            QTest::keyClicks(type, zyltest::u(c.rootType));
            QTest::keyClicks(root, zyltest::u(c.root));
            ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
        });
        if (click(mainTool({QStringLiteral("File"), QStringLiteral("New Multi-Object Workspace...")}),
                  QStringLiteral("File > New Multi-Object Workspace...")) &&
            waitFor([&] { return workspaces().size() > before; }, 2000))
            opened = activeWorkspace();
    } else {
        opened = newWorkspace(zyltest::u(c.typeLabel), zyltest::u(c.mode), zyltest::u(c.root));
    }
    journeyDialogs().setAnswerEverything(true);
    return opened.isValid();
}

void CommandSweepJourney::report(const QString& scope, const QStringList& path, const QString& id, const QString& outcome,
                                 const QString& note) {
    const QString line = QStringLiteral("  %1: %2 [%3] -> %4%5")
                             .arg(scope, path.join(QStringLiteral(" > ")), id,
                                  outcome.isEmpty() ? QStringLiteral("NOTHING") : outcome,
                                  note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(note));
    m_lines << line;
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    // Keeping a tab's column layout writes it into the workspace's document, which shows only
    // when the workspace is saved and opened again (the saved-workspace journey covers that).
    const bool keptForLater = path.value(path.size() - 1) == QLatin1String("Keep column layout");
    if (!outcome.isEmpty() || keptForLater) return;
    if (const SweepPending* pending = sweepPendingFor(m_swept, id)) {
        std::printf("    PENDING (%s): %s\n", pending->area, pending->reason);
        std::fflush(stdout);
        return;
    }
    ++m_quiet;
    ADD_FAILURE() << "Step \"" << currentStep().toStdString() << "\": the tool " << id.toStdString() << " ("
                  << path.join(QStringLiteral(" > ")).toStdString() << ") of the " << m_swept.toStdString() << " ("
                  << scope.toStdString() << ") is enabled and did nothing the user can see, and said nothing"
                  << (note.isEmpty() ? std::string() : " (" + note.toStdString() + ")");
}

void CommandSweepJourney::clickEvery(CommandSweep& sweep, const QString& scope, const QList<ReachableTool>& tools,
                                     const std::function<void()>& again) {
    QList<ReachableTool> ordered = tools;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReachableTool& a, const ReachableTool& b) { return sweepOrder(a.path) < sweepOrder(b.path); });
    // The states the rules fix for this row, before any tool is clicked.
    again();
    for (const SweepExpectedState& expected : kSweepExpectedStates) {
        if (m_swept != QLatin1String(expected.swept) || !scope.startsWith(QLatin1String(expected.scope))) continue;
        const ReachableTool* found = nullptr;
        for (const ReachableTool& tool : std::as_const(ordered))
            if (tool.action && sweepToolId(tool.action) == QLatin1String(expected.toolId)) found = &tool;
        if (!found) {
            ADD_FAILURE() << "the tool " << expected.toolId << " is not offered in " << scope.toStdString() << " of the " << expected.swept;
            continue;
        }
        if (expected.source) {
            // The source's row chosen, Edit > Select as source, then the scope's row again.
            zyl::FlexGrid* tree = sweep.workspace.tree;
            const int row = tree ? findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QLatin1String(expected.source)) : -1;
            ASSERT_GE(row, 0) << "the row of " << expected.source << " to choose as the source";
            clickCell(tree, row);
            QAction* select = nullptr;
            for (const ReachableTool& tool : std::as_const(ordered))
                if (tool.action && sweepToolId(tool.action) == QLatin1String("ID_Select_Source")) select = tool.action;
            ASSERT_TRUE(select && select->isEnabled()) << "Select as source on " << expected.source;
            select->trigger();
            settle(100);
            again();
        }
        for (const QPointer<QMenu>& menu : found->menus)
            if (menu) emit menu->aboutToShow();
        EXPECT_EQ(found->reachable(), expected.enabled)
            << "the tool " << expected.toolId << " (" << found->path.join(QStringLiteral(" > ")).toStdString() << ") of the "
            << expected.swept << ", " << scope.toStdString() << ": " << expected.rule;
        for (const QPointer<QMenu>& menu : found->menus)
            if (menu) emit menu->aboutToHide();
    }
    for (const ReachableTool& tool : std::as_const(ordered)) {
        if (!tool.action || sweepLeftOut(tool.path)) continue;
        const QString id = sweepToolId(tool.action);
        again();  // the chosen row and tab again, the workspace again when a command closed it
        if (!tool.reachable()) continue;
        step(scope + QStringLiteral(": ") + tool.path.join(QStringLiteral(" > ")));
        activateMainWindow();
        // The Window menu's entry of the window in front (ticked) has nothing to do.
        const bool inFront = tool.path.first() == QLatin1String("Window") && tool.action->isCheckable() &&
                             tool.action->isChecked();
        if (tool.widget) {
            // A list or field on a bar (the view types): the user chooses from it, there is
            // nothing to click.
            report(scope, tool.path, id, QStringLiteral("(a %1 to choose from, not clicked)").arg(tool.widget->metaObject()->className()));
            continue;
        }
        const QStringList path = tool.path;
        // A drop-down's entry that is the choice it shows already has nothing to change; so has
        // the drop-down itself, whose click takes that entry.
        const bool chosen = (path.size() > 1 && path.first() == path.last()) ||
                            (path.size() == 1 && std::any_of(ordered.begin(), ordered.end(), [&](const ReachableTool& other) {
                                 return other.path == QStringList{path.first(), path.first()};
                             }));
        const SweepPending* pending = sweepPendingFor(m_swept, id);
        std::unique_ptr<zyltest::ExpectedCriticalError> known;
        if (pending && pending->criticalError) known = std::make_unique<zyltest::ExpectedCriticalError>(QString(), pending->criticalError);
        QString outcome = sweep.run(tool, inFront || chosen);
        known.reset();
        if (outcome.isEmpty() && inFront) outcome = QStringLiteral("(the window in front already)");
        if (outcome.isEmpty() && chosen) outcome = QStringLiteral("(the choice in force already)");
        // A refresh shows the server's data as it is now: a reading of the server is its answer,
        // also when nothing had changed there.
        if (outcome.isEmpty() && id.contains(QLatin1String("Refresh")) && !sweep.lastNote().isEmpty())
            outcome = QStringLiteral("the data read again");
        report(scope, path, id, outcome, sweep.lastNote());
        if (HasFatalFailure()) return;
    }
}

void CommandSweepJourney::clickEveryShown(CommandSweep& sweep, const QString& scope, const QList<ShownTool>& tools,
                                          const std::function<void()>& again) {
    QList<ShownTool> ordered = tools;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ShownTool& a, const ShownTool& b) { return sweepOrder(a.path) < sweepOrder(b.path); });
    for (const ShownTool& listed : std::as_const(ordered)) {
        if (sweepLeftOut(listed.path)) continue;
        again();  // the window again (opened from the main window when a tool closed it), a task chosen
        // The window may be a new one (another program): its tool found again by its path.
        sweep.shownList.follow();
        const ShownTool tool = sweep.shownList.tool(listed.path);
        const QString id = listed.path.join(QStringLiteral(" > "));
        if (!tool || !tool.isEnabled()) continue;
        step(scope + QStringLiteral(": ") + id);
        QString outcome = sweep.runShown(tool, [this](const ShownTool& t) { return click(t, t.path.join(QStringLiteral(" > "))); });
        // A drop-down's entry that is the choice it shows already has nothing to change.
        if (outcome.isEmpty() && tool.path.size() > 1 && tool.path.first() == tool.path.last())
            outcome = QStringLiteral("(the choice in force already)");
        if (outcome.isEmpty() && id.contains(QLatin1String("Refresh")) && !sweep.lastNote().isEmpty())
            outcome = QStringLiteral("the data read again");
        report(scope, tool.path, id, outcome, sweep.lastNote());
        if (HasFatalFailure()) return;
    }
}

void CommandSweepJourney::sweep(const SweepCase& c) {
    m_swept = QString::fromLatin1(c.typeLabel);
    ASSERT_TRUE(startAsAnna());
    hostTaskList();  // the main window's Task List opens its window where the sweep sees it
    ASSERT_TRUE(openSweptWorkspace(c)) << "the workspace " << c.typeLabel << " on " << c.root;
    CommandSweep sweep(server(), journeyDialogs());
    sweep.userFiles = appDataPath();
    sweep.main = mainWindow();
    sweep.workspace = activeWorkspace();
    ASSERT_TRUE(sweep.workspace.isValid());

    const QList<QString> rows = sweepRowsByKind(sweep.workspace.tree);
    ASSERT_FALSE(rows.isEmpty()) << "the tree shows no row";
    std::printf("[sweep %s] rows: %s\n", c.typeLabel, rows.join(QStringLiteral("; ")).toUtf8().constData());
    // The workspace as opened, its whole tree shown: what its rows are, before any command.
    savePictures(QStringLiteral("-opened"));

    // The workspace is there (opened again when a command closed it), the row chosen again.
    auto workspaceAgain = [&](const QString& rowText) {
        bool shown = false;
        for (const WorkspaceWindow& w : workspaces()) shown = shown || (w.window == sweep.workspace.window && w.isValid());
        // A command that emptied the tree leaves its window; the sweep goes on in a new one.
        const bool empty = shown && sweep.workspace.tree->Rows() <= sweep.workspace.tree->FixedRows();
        if (!sweep.workspace.isValid() || !shown || empty) {
            // Closed, or another window in front: back to the one swept, or a new one.
            WorkspaceWindow found;
            for (const WorkspaceWindow& w : workspaces())
                if (!empty && w.window == sweep.workspace.window && w.isValid()) found = w;
            if (!found.isValid()) {
                sweep.paused = true;
                const bool opened = openSweptWorkspace(c);
                sweep.paused = false;
                if (!opened) return;
                found = activeWorkspace();
            }
            sweep.workspace = found;
        }
        if (mainWindow()->mdiArea()->activeSubWindow() != sweep.workspace.window)
            mainWindow()->mdiArea()->setActiveSubWindow(sweep.workspace.window);
        if (rowText.isEmpty()) return;
        zyl::FlexGrid* tree = sweep.workspace.tree;
        int row = sweepFindRow(tree, rowText);
        if (row < 0) {
            const int levels = levelButtonCount(tree);
            if (levels > 0) clickLevelButton(tree, levels - 1);
            row = sweepFindRow(tree, rowText);
        }
        if (row < 0 && tree->Rows() > tree->FixedRows()) row = tree->model()->visibleRow(0);
        if (row >= 0 && (tree->model()->Row() != row || tree->model()->SelectedRows() != 1)) clickCell(tree, row);
    };

    for (const QString& rowText : rows) {
        workspaceAgain(rowText);
        const QString scope = QStringLiteral("workspace, row %1").arg(rowText.section(QStringLiteral(" | "), 0, 1));
        std::printf("[sweep %s] %s\n", c.typeLabel, scope.toUtf8().constData());
        QList<QWidget*> skip;
        if (QWidget* pane = sweep.workspace.propertyPane()) skip << pane;
        clickEvery(sweep, scope, reachableTools(sweep.workspace.form, skip), [&] { workspaceAgain(rowText); });
        if (HasFatalFailure()) return;

        // The property pane, tab by tab.
        workspaceAgain(rowText);
        showPropertyPane(sweep.workspace);
        QWidget* pane = sweep.workspace.propertyPane();
        QTabBar* tabs = sweep.workspace.paneTabs();
        if (!pane || !pane->isVisible() || !tabs) continue;
        for (const QString& caption : tabCaptions(tabs)) {
            auto tabAgain = [&] {
                workspaceAgain(rowText);
                showPropertyPane(sweep.workspace);
                QTabBar* bar = sweep.workspace.paneTabs();
                const int index = tabIndex(bar, caption);
                if (bar && index >= 0 && bar->currentIndex() != index) clickTab(bar, index);
            };
            tabAgain();
            settle(150);
            const QString tabScope = QStringLiteral("pane tab %1, row %2").arg(caption, rowText.section(QStringLiteral(" | "), 0, 1));
            std::printf("[sweep %s] %s\n", c.typeLabel, tabScope.toUtf8().constData());
            clickEvery(sweep, tabScope, reachableTools(sweep.workspace.propertyPane()), tabAgain);
            if (HasFatalFailure()) return;
        }
    }

    // The main window's own tools, with the first row chosen.
    workspaceAgain(rows.first());
    std::printf("[sweep %s] main window\n", c.typeLabel);
    clickEvery(sweep, QStringLiteral("main window"), reachableTools(mainWindow(), {mainWindow()->mdiArea()}), [&] {
        if (!workspaces().isEmpty()) workspaceAgain(rows.first());
    });
    step(QStringLiteral("end of the sweep"));
    std::printf("[sweep %s] %d commands clicked, %d did nothing\n", c.typeLabel, int(m_lines.size()), m_quiet);
    journeyDialogs().setAnswerEverything(false);
}

// The task list's tools, on a task of an order that waits for anna (two such orders, so that a
// tool that settles one leaves the other to go on with).
void CommandSweepJourney::sweepTaskList() {
    m_swept = QStringLiteral("task list");
    step("two orders wait for anna's check");
    QStringList orders;
    for (const char* item : {"P-1550", "P-1700"})
        orders << dispatchOrder(server(), QStringLiteral("anna"), QString::fromLatin1(item), QStringLiteral("A"),
                                QStringLiteral("Sweep order for %1").arg(QLatin1String(item)));
    ASSERT_FALSE(orders.contains(QString()));
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    CommandSweep sweep(server(), journeyDialogs());
    sweep.userFiles = appDataPath();
    sweep.main = mainWindow();
    sweep.taskList = true;

    // The task-list window again (opened from the main window when a tool closed it), a task of
    // the orders chosen.
    const auto again = [&] {
        if (!taskListWindow()) {
            sweep.paused = true;
            activateMainWindow();
            if (QAction* open = mainTool({QStringLiteral("Task List")})) open->trigger();
            waitFor([] { return taskListWindow() != nullptr; }, 20000);
            sweep.paused = false;
        }
        sweep.shownList.follow();
        const Shown grid = sweep.shownList.grid;
        if (!grid) return;
        waitFor([&] { return grid.rowCount() > 0; }, 5000);
        const int order = grid.column(QStringLiteral("Order"));
        int row = -1;
        for (int r = 0; r < grid.rowCount() && row < 0; ++r)
            if (orders.contains(grid.cellText(r, order))) row = r;
        if (row >= 0 && !grid.cell(row, 0).isSelected()) clickCell(grid, row);
    };
    step("the task list from the main window");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000)) << "the task-list window shows";
    ASSERT_TRUE(waitFor([&] { return taskRowOf(taskListWindow(), orders.first()) >= 0; }, 10000));
    journeyDialogs().setAnswerEverything(true);
    again();
    saveTaskListPicture(taskListWindow(), journeyName() + QStringLiteral("-opened"));
    clickEveryShown(sweep, QStringLiteral("task list, a task of %1").arg(orders.join(QStringLiteral(" or "))),
                    reachableTools(taskListWindow()), again);
    step(QStringLiteral("end of the sweep"));
    std::printf("[sweep task list] %d commands clicked, %d did nothing\n", int(m_lines.size()), m_quiet);
    journeyDialogs().setAnswerEverything(false);
}

// One journey per shipped workspace type, each within the watchdog's time.
TEST_F(CommandSweepJourney, ItemStructure) { sweep({"Item structure", "Released", "P-1000"}); }
TEST_F(CommandSweepJourney, ItemCollection) { sweep({"Item collection", "", "P-1100"}); }
TEST_F(CommandSweepJourney, DocumentStructure) { sweep({"Document structure", "Released", "D-100"}); }
TEST_F(CommandSweepJourney, DocumentCollection) { sweep({"Document collection", "", "D-100"}); }
TEST_F(CommandSweepJourney, FolderStructure) { sweep({"Folder structure", "Released", "FD-1"}); }
TEST_F(CommandSweepJourney, FolderCollection) { sweep({"Folder collection", "", "FD-1"}); }
TEST_F(CommandSweepJourney, EngineeringOrderStructure) { sweep({"Engineering order structure", "Released", "EO-1"}); }
TEST_F(CommandSweepJourney, EngineeringOrderCollection) { sweep({"Engineering order collection", "", "EO-1"}); }
TEST_F(CommandSweepJourney, FormulaCollection) { sweep({"Formula collection", "", "FR-1"}); }
TEST_F(CommandSweepJourney, MaterialCollection) { sweep({"Material collection", "", "MT-1"}); }
TEST_F(CommandSweepJourney, MultiObjectTree) { sweep({"Multi-object tree", "", "P-1000", "ITEM"}); }
TEST_F(CommandSweepJourney, TaskList) { sweepTaskList(); }

}  // namespace journeys
