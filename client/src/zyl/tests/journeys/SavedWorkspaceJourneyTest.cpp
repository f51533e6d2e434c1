// Journey: a workspace saved under a name of the user's, closed, and opened again three ways:
// File > Open Workspace..., the recent files of the File menu and the application bar's
// workspaces group. Each time the same root, the same columns and the same panes come back.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace journeys {

namespace {

// What comes back of a workspace: its root row, its columns and whether its panes show.
struct SavedLook {
    // Item key and revision of the first visible row joined by " | ", so "P-1000 | A" for this
    // journey's root; empty while the tree shows no row.
    QString root;
    QStringList columns;
    bool propertyPane = false;
    // The defaulted comparison covers each field, so a field added here takes part in the check by
    // itself. Columns compare in order: the same headers in another order count as a different
    // look.
    bool operator==(const SavedLook&) const = default;
    std::string text() const {
        return (root + QStringLiteral(" / ") + columns.join(QLatin1Char(',')) +
                (propertyPane ? QStringLiteral(" / pane shown") : QStringLiteral(" / no pane")))
            .toStdString();
    }
};

SavedLook savedLookOf(const WorkspaceWindow& workspace) {
    SavedLook look;
    // value(0) gives an empty string when there are no rows, so a tree still loading compares
    // unequal instead of failing on an index.
    look.root = visibleRows(workspace.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}).value(0);
    look.columns = headers(workspace.tree);
    QWidget* pane = workspace.propertyPane();
    look.propertyPane = pane && pane->isVisible();
    return look;
}

// The entries of the File menu the user sees.
QList<QAction*> fileMenuEntries(QWidget* mainWindow) {
    QList<QAction*> entries;
    QAction* file = tool(mainWindow, {QStringLiteral("File")});
    if (!file || !file->menu()) return entries;
    for (QAction* action : file->menu()->actions())
        if (action->isVisible() && !action->isSeparator()) entries << action;
    return entries;
}

// The recent-file entry of the File menu that names the saved workspace.
QAction* recentEntry(QWidget* mainWindow, const QString& name) {
    // The name is looked for inside the caption because a recent entry carries more than the name;
    // the first match in menu order wins.
    for (QAction* action : fileMenuEntries(mainWindow))
        if (plainCaption(action->text()).contains(name)) return action;
    return nullptr;
}

QString fileMenuText(QWidget* mainWindow) {
    QStringList captions;
    for (QAction* action : fileMenuEntries(mainWindow)) captions << plainCaption(action->text());
    return captions.join(QStringLiteral(", "));
}

}  // namespace

TEST_F(Journey, SaveWorkspaceCloseAndOpenItThreeWays) {
    const QString name = QStringLiteral("Pump structure");
    const QString fileName = QStringLiteral("Pump structure.zylitms");
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released, with the property pane");
    WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")),
              QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    const SavedLook saved = savedLookOf(workspace);
    // The pane has to be shown here, else the later comparisons would match on a pane absent both
    // times.
    ASSERT_TRUE(saved.propertyPane) << saved.text();
    ASSERT_EQ(saved.root, "P-1000 | A");

    step("File > Save Workspace As...: the name");
    // The answer is registered before the click that brings up the dialog, since the title is
    // checked as soon as that click returns.
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    EXPECT_TRUE(workspace.title().contains(name)) << "the window is named after the saved workspace: "
                                                  << workspace.title().toStdString();

    // Closes the active workspace by the File menu: saved, it goes without a question.
    const auto closeWorkspace = [&] {
        // Counted before the click so that the wait looks for exactly one window fewer, e.g. 1
        // before and 0 after.
        const int before = int(workspaces().size());
        click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
        EXPECT_TRUE(waitFor([&] { return int(workspaces().size()) == before - 1; }, 5000)) << "the workspace window closed";
    };
    // The workspace that opened: the saved one, as it was saved.
    const auto expectSaved = [&](const QString& how) {
        const WorkspaceWindow opened = activeWorkspace(5000);
        // ASSERT in a lambda leaves only the lambda; the journey itself goes on with its next step
        // after such a failure.
        ASSERT_TRUE(opened.isValid()) << "no workspace opened from " << how.toStdString();
        EXPECT_TRUE(opened.title().contains(name)) << opened.title().toStdString();
        SavedLook look;
        // The window can be there before its rows and pane are, so the look is read anew until it
        // equals the saved one or 5 seconds pass. look lives outside the lambda so that the
        // message shows the last reading.
        EXPECT_TRUE(waitFor(
            [&] {
                look = savedLookOf(opened);
                return look == saved;
            },
            5000))
            << "opened from " << how.toStdString() << ": " << look.text() << "\n  saved: " << saved.text();
    };

    step("File > Close Workspace");
    closeWorkspace();
    EXPECT_TRUE(workspaces().isEmpty());

    step("File > Open Workspace...: the saved workspace listed and opened");
    QStringList listed;
    onDialog(QStringLiteral("dlgOpen"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstWorkspaces"));
        ASSERT_TRUE(list);
        QListWidgetItem* chosen = nullptr;
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
            // Entries start with the file name, two blanks and a parenthesis. Matching up to the
            // parenthesis keeps out a file whose name merely begins the same way.
            if (list->item(i)->text().startsWith(fileName + QStringLiteral("  ("))) chosen = list->item(i);
        }
        ASSERT_TRUE(chosen) << listed.join(QStringLiteral(", ")).toStdString();
        // visualItemRect is in viewport coordinates, and item views take their mouse events on the
        // viewport, not on the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    expectSaved(QStringLiteral("File > Open Workspace..."));
    closeWorkspace();

    step("File > the recent file");
    QAction* recent = recentEntry(mainWindow(), name);
    ASSERT_TRUE(recent) << "the File menu lists the saved workspace among its recent files: "
                        << fileMenuText(mainWindow()).toStdString();
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    expectSaved(QStringLiteral("the recent files"));
    closeWorkspace();

    step("The application bar: the workspaces group");
    FrmMain* window = mainWindow();
    QAction* barTool = mainTool({QStringLiteral("View"), QStringLiteral("Application Bar")});
    ASSERT_TRUE(barTool);
    // The tool is a toggle: clicking it when already checked would turn the bar off.
    if (!barTool->isChecked()) click(barTool, QStringLiteral("View > Application Bar"));
    EXPECT_TRUE(barTool->isChecked()) << "the tool shows the bar is on";
    auto* header = window->findChild<QToolButton*>(QStringLiteral("hdr_keyWorkSpaces"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lst_keyWorkSpaces"));
    ASSERT_TRUE(header && list) << "the application bar's workspaces group";
    ASSERT_TRUE(header->isVisible()) << "the application bar shows";
    QTest::mouseClick(header, Qt::LeftButton);
    settle();
    QListWidgetItem* entry = nullptr;
    QStringList entries;
    // The wait's result is not used because the assertion on entry reports a miss. entries is
    // cleared at each poll, so the message lists the group once, as last read.
    waitFor(
        [&] {
            entries.clear();
            for (int i = 0; i < list->count(); ++i) {
                entries << list->item(i)->text();
                // Here the whole text must equal the bare name, without the extension that the
                // open dialog shows.
                if (list->item(i)->text() == name) entry = list->item(i);
            }
            return entry != nullptr;
        },
        3000);
    ASSERT_TRUE(entry) << "the group lists the saved workspace by its name: " << entries.join(QStringLiteral(", ")).toStdString();
    list->scrollToItem(entry);
    const QPoint at = list->visualItemRect(entry).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    // closeWorkspace left no window open, so an empty list means the double click opened nothing.
    // The failure is recorded without ending the test, and Enter lets the reopened look still be
    // checked.
    if (workspaces().isEmpty()) {
        ADD_FAILURE() << "a double click on the entry opened nothing; Enter on it instead";
        key(list, Qt::Key_Return);
    }
    expectSaved(QStringLiteral("the application bar"));
}

}  // namespace journeys
