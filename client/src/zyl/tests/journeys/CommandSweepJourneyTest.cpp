// Journey: every command once. For each shipped workspace type, a sample workspace of that
// type is opened; for a row of each kind of object its tree shows, every enabled tool of the
// workspace's bars and menus, and every enabled tool of each tab of its property pane, is
// clicked; then every enabled tool of the main window. Each dialog that opens is answered as
// a user who changes his mind answers it (Escape; Cancel, No or OK in a box; a file dialog
// cancelled), so that nothing is printed and no outside program starts.
//
// A command fails the sweep when it ends in a critical-error box (the test main fails the test
// on one), when the program crashes, or when it does nothing the user can see: no box, dialog
// or window, no change in the tree, the property pane, the status bar, the tools' states, the
// windows or the clipboard, and no request to the server. A command with nothing to do says
// so or is disabled.
//
// Left out: File > Exit ends the program the journey runs in, and Disconnect ends the session
// the sweep works in; the closing journey and the one with the server stopped go through them.
// The main window's commands that close workspaces (Close Workspace, Close All Workspaces,
// Change Project) and Connect (which starts a new session) run last.
//
// The list of commands clicked and what followed each is printed to the test output.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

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
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

QString sweepToolStates(QWidget* scope, const QList<QWidget*>& skip) {
    QStringList states;
    for (const ReachableTool& tool : reachableTools(scope, skip)) {
        states << tool.path.join(QLatin1Char('>')) + (tool.action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")) +
                      (tool.action->isChecked() ? QStringLiteral(" ticked") : QString());
    }
    return states.join(QLatin1Char('\n'));
}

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
                                             sweepToolStates(workspace.form, {}) ;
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
                files << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                             QString::number(info.lastModified().toMSecsSinceEpoch());
            }
            files.sort();
            v[QStringLiteral("the per-user files")] = files.join(QLatin1Char('\n'));
        }
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        v[QStringLiteral("the clipboard")] = clip ? clip->formats().join(QLatin1Char(',')) + QLatin1Char('\n') + clip->text() : QString();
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
    QString run(const ReachableTool& tool) {
        QAction* action = tool.action;
        const SweepView before = view();
        const qint64 requestsBefore = m_server.requestCount();
        const int seenBefore = m_dialogs.mark();
        const int documentsBefore = m_dialogs.openedDocuments();
        const QList<QWidget*> windowsBefore = otherWindows();
        QList<QMdiSubWindow*> subsBefore;
        if (main) subsBefore = main->mdiArea()->subWindowList();
        m_escaped.clear();

        // The menus on the way open first, as when the user goes down them: the program
        // brings their entries up to date as they open.
        for (const QPointer<QMenu>& menu : tool.menus) {
            if (menu) emit menu->aboutToShow();
        }
        settle(10);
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

        QStringList outcome;
        for (int i = seenBefore; i < m_dialogs.seen().size(); ++i) {
            const JourneyDialogs::Seen& seen = m_dialogs.seen()[i];
            const QString kind = seen.kind == JourneyDialogs::Kind::Box ? QStringLiteral("box") : QStringLiteral("file or input dialog");
            QString text = seen.text.simplified();
            if (text.size() > 160) text = text.left(157) + QStringLiteral("...");
            outcome << QStringLiteral("%1 \"%2\": %3").arg(kind, seen.title, text);
            if (text.contains(QStringLiteral("critical error"), Qt::CaseInsensitive)) m_critical = true;
        }
        for (const QString& dialog : std::as_const(m_escaped)) outcome << QStringLiteral("dialog \"%1\" (Escape)").arg(dialog);
        if (m_dialogs.openedDocuments() != documentsBefore) outcome << QStringLiteral("a document opened with its program");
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
        const qint64 requestsAfter = m_server.requestCount();
        if (requestsAfter > requestsBefore) outcome << QStringLiteral("%1 request(s) to the server").arg(requestsAfter - requestsBefore);
        return outcome.join(QStringLiteral("; "));
    }

    bool criticalSeen() const { return m_critical; }

private:
    void escapeDialog() {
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

    pdmtest::TestServer& m_server;
    JourneyDialogs& m_dialogs;
    QTimer m_escape;
    QList<QPointer<QDialog>> m_escaping;
    QStringList m_escaped;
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
                                  QStringLiteral("Close Workspace"), QStringLiteral("Close All Workspaces")};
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

}  // namespace

// The sweep of one workspace type.
class CommandSweepJourney : public Journey {
protected:
    void sweep(const SweepCase& c);

private:
    bool openSweptWorkspace(const SweepCase& c);
    void clickEvery(CommandSweep& sweep, const QString& scope, const QList<ReachableTool>& tools,
                    const std::function<void()>& again);
    void report(const QString& scope, const QStringList& path, const QString& outcome);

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

void CommandSweepJourney::report(const QString& scope, const QStringList& path, const QString& outcome) {
    const QString line = QStringLiteral("  %1: %2 -> %3")
                             .arg(scope, path.join(QStringLiteral(" > ")), outcome.isEmpty() ? QStringLiteral("NOTHING") : outcome);
    m_lines << line;
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    // Keeping a tab's column layout writes it into the workspace's document, which shows only
    // when the workspace is saved and opened again (the saved-workspace journey covers that).
    const bool keptForLater = path.value(path.size() - 1) == QLatin1String("Keep column layout");
    if (outcome.isEmpty() && !keptForLater) {
        ++m_quiet;
        ADD_FAILURE() << "Step \"" << currentStep().toStdString() << "\": the command " << path.join(QStringLiteral(" > ")).toStdString()
                      << " (" << scope.toStdString() << ") did nothing the user can see, and said nothing";
    }
}

void CommandSweepJourney::clickEvery(CommandSweep& sweep, const QString& scope, const QList<ReachableTool>& tools,
                                     const std::function<void()>& again) {
    QList<ReachableTool> ordered = tools;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReachableTool& a, const ReachableTool& b) { return sweepOrder(a.path) < sweepOrder(b.path); });
    for (const ReachableTool& tool : std::as_const(ordered)) {
        if (!tool.action || sweepLeftOut(tool.path)) continue;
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
            report(scope, tool.path, QStringLiteral("(a %1 to choose from, not clicked)").arg(tool.widget->metaObject()->className()));
            continue;
        }
        const QString outcome = sweep.run(tool);
        report(scope, tool.path, outcome.isEmpty() && inFront ? QStringLiteral("(the window in front already)") : outcome);
        if (HasFatalFailure()) return;
    }
}

void CommandSweepJourney::sweep(const SweepCase& c) {
    ASSERT_TRUE(startAsAnna());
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
        QWidget* pane = sweep.workspace.propertyPane();
        if (pane && !pane->isVisible()) {
            if (QAction* show = workspaceTool(sweep.workspace, {QStringLiteral("Property pane")})) show->trigger();
            settle();
        }
        QTabBar* tabs = sweep.workspace.paneTabs();
        if (!pane || !pane->isVisible() || !tabs) continue;
        for (const QString& caption : tabCaptions(tabs)) {
            auto tabAgain = [&] {
                workspaceAgain(rowText);
                QWidget* p = sweep.workspace.propertyPane();
                if (p && !p->isVisible()) {
                    if (QAction* show = workspaceTool(sweep.workspace, {QStringLiteral("Property pane")})) show->trigger();
                    settle();
                }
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

}  // namespace journeys
