// Journey: the columns of an item structure made the user's own, and kept. The header's menu
// hides the Status column (and offers no hiding for the Item column); Customize columns lists the
// main pane's columns on its Fields tab by their captions, with the fields that could be added,
// and adds Unit; Customize general columns hides Effective thru. Saved, the program closed and
// started again: the workspace opened from the recent files shows the same columns.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace journeys {

namespace {

// Used on both sides of the restart: typed into the save dialog in the first run, and looked for
// as the start of the first recent-files caption in the second.
const QString kCustomisedName = QStringLiteral("Customised pump");

// The columns the customised workspace shows, first to last.
const QStringList kCustomisedHeaders{"Item", "Revision", "Find no.", "Quantity", "Name", "Class", "Effective from", "Local alternates", "Unit"};

// Ticks or clears the entry of a customiser's list by its caption; false when there is none.
bool setListEntry(QListWidget* list, const QString& caption, bool checked) {
    // The null check sits in the loop condition, so a list that was not found in the dialog ends
    // in false, just like a caption that is not there. The caption must match exactly, and the
    // first match wins.
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->text() != caption) continue;
        list->setCurrentRow(i);
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    return false;
}

// One string per entry, its caption followed by its tick: a cleared Unit reads "Unit -", a ticked
// Item "Item +". A null list gives an empty result, so a comparison fails instead of crashing.
QStringList listEntries(QListWidget* list) {
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -"));
    return entries;
}

}  // namespace

// The test body serves two runs. Without the "restart" role it customises, saves and closes, then
// ends in playRole, which names that role and passes on appDataPath(); with the role, only the
// first block runs.
TEST_F(Journey, CustomisedColumnsKeptAfterARestart) {
    if (role() == QLatin1String("restart")) {
        ASSERT_TRUE(startAsAnna());
        step("started again: the customised workspace from the recent files");
        QAction* recent = recentFileEntry(mainWindow(), 1);
        // The pointer is tested before its text is read. The caption is compared by its start
        // only, "1 Customised pump", so whatever follows the name does not matter.
        ASSERT_TRUE(recent && plainCaption(recent->text()).startsWith(QStringLiteral("1 ") + kCustomisedName))
            << "the recent files name the saved workspace first: " << recentFileEntries(mainWindow()).join(QStringLiteral(", ")).toStdString();
        click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
        const WorkspaceWindow opened = activeWorkspace(5000);
        ASSERT_TRUE(opened.isValid());
        // The whole list is compared, order included: Status and Effective thru must be absent and
        // Unit must come last.
        EXPECT_TRUE(waitFor([&] { return headers(opened.tree) == kCustomisedHeaders; }, 5000))
            << headers(opened.tree).join(QStringLiteral(", ")).toStdString();
        // Checks that the added column carries data as well as a header. With no row at all,
        // value(0) gives an empty default, and the comparison fails without reading out of range.
        EXPECT_EQ(visibleRows(opened.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.UNIT")}).value(0), "P-1000 | PCS");
        savePictures(QString());
        // Without this return the restarted run would go on to customise again and reach playRole
        // a second time.
        return;
    }

    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    // The column is looked up by key on each call, because hiding a column can shift the indexes
    // of those after it. The cell is scrolled into view before its rectangle is taken, since the
    // click point depends on the scroll position.
    const auto headerAt = [tree](const QString& key) {
        const int col = tree->ColIndex(key);
        tree->ShowCell(0, col);
        return tree->cellRect(0, col).center();
    };

    step("The header's menu on Status: Hide column");
    ASSERT_TRUE(chooseFromContextMenu(tree->viewport(), headerAt(QStringLiteral("ITEM.STATUS")), QStringLiteral("Hide column")));
    EXPECT_FALSE(headers(tree).contains(QStringLiteral("Status"))) << headers(tree).join(QStringLiteral(", ")).toStdString();

    step("The header's menu on Item: Hide column is not offered for the column the workspace needs");
    EXPECT_FALSE(chooseFromContextMenu(tree->viewport(), headerAt(QStringLiteral("ITEM.ITEM_KEY")), QStringLiteral("Hide column")))
        << "the entry is grey";
    EXPECT_TRUE(headers(tree).contains(QStringLiteral("Item")));

    step("Customize > Customize columns...: the Fields tab lists the columns; Unit added");
    // Declared outside the handler because the entries are gathered while the dialog is open and
    // compared after it has closed.
    QStringList fields;
    // The handler has to be registered before the click that opens the dialog. An ASSERT inside it
    // leaves only the lambda, not the test, so the expectations after the click still run.
    onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabCustomize"));
        ASSERT_TRUE(tabs);
        // The page is chosen by its caption, so its position among the tabs may change.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Fields")) tabs->setCurrentIndex(i);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstFields"));
        // Read before Unit is ticked, which is why the check further down expects "Unit -".
        fields = listEntries(list);
        EXPECT_TRUE(setListEntry(list, QStringLiteral("Unit"), true));
        savePictures(QStringLiteral("-fields"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize columns...")}),
          QStringLiteral("Customize > Customize columns..."));
    // Only the first eight entries are pinned; the order of the rest is left open. Effective thru
    // is still ticked here, as it is hidden only in the next step.
    EXPECT_EQ(fields.mid(0, 8), (QStringList{"Item +", "Revision +", "Find no. +", "Quantity +", "Name +", "Class +",
                                             "Effective from +", "Effective thru +"}))
        << fields.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("Unit -"))) << "a field that can be added";
    EXPECT_TRUE(waitFor([&] { return headers(tree).contains(QStringLiteral("Unit")); }, 5000))
        << headers(tree).join(QStringLiteral(", ")).toStdString();

    step("Customize > Customize general columns...: Effective thru hidden");
    onDialog(QStringLiteral("frmCustomizeTL"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstColumns"));
        EXPECT_TRUE(setListEntry(list, QStringLiteral("Effective thru"), false)) << listEntries(list).join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize general columns...")}),
          QStringLiteral("Customize > Customize general columns..."));
    // The restarted run compares with this same list, so a mismatch here points to the
    // customising, and one only after the restart to saving or loading.
    EXPECT_TRUE(waitFor([&] { return headers(tree) == kCustomisedHeaders; }, 5000))
        << headers(tree).join(QStringLiteral(", ")).toStdString();

    step("Saved as \"Customised pump\", the program closed");
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_TRUE(field);
        // The typed name replaces whatever the field already holds; without the selection it would
        // be added to it.
        field->selectAll();
        QTest::keyClicks(field, kCustomisedName);
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    savePictures(QString());
    mainWindow()->close();
    settle();
    // mainWindow() may be null once the program has closed, so it is tested before isVisible() is
    // called.
    ASSERT_FALSE(mainWindow() && mainWindow()->isVisible()) << "the program has closed";

    step("started again");
    playRole(QStringLiteral("restart"), appDataPath());
}

// The workspace customiser opened on a saved workspace and left with OK, nothing changed: the
// workspace shows what it showed and closes without asking to be saved (the shipped template
// writes its tabs without VISIBLE, which the customiser's OK once wrote in, marking the workspace
// changed). A pane switched off in it is a change: the pane goes, and closing asks.
TEST_F(Journey, CustomizeLeftWithOkUnchangedIsNoChange) {
    const QString name = QStringLiteral("Pump as it is");
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released, saved as \"Pump as it is\"");
    // Not const, unlike in the other test: it is assigned again once the workspace has been closed
    // and reopened.
    WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("Save")}), QStringLiteral("Save")));
    // The name in the title is taken as the sign that saving is done; the steps below need a
    // saved, unchanged workspace to start from.
    ASSERT_TRUE(waitFor([&] { return workspace.title().contains(name); }, 5000)) << workspace.title().toStdString();
    // Columns and tabs are recorded before the customiser opens, to be compared after its OK.
    const QStringList columns = headers(workspace.tree);
    const QStringList tabs = tabCaptions(workspace.paneTabs());

    step("Customize > Customize workspace...: every page looked at, OK");
    QStringList pages;
    onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
        auto* pageTabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabCustomize"));
        ASSERT_TRUE(pageTabs);
        // Each page is made current once, so that OK is pressed after all of them have been shown;
        // the captions collected on the way are checked below.
        for (int i = 0; i < pageTabs->count(); ++i) {
            pageTabs->setCurrentIndex(i);
            pages << pageTabs->tabText(i);
        }
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize workspace...")}),
          QStringLiteral("Customize > Customize workspace..."));
    EXPECT_EQ(pages, (QStringList{"Layout", "Fields", "Tabs"}));
    EXPECT_EQ(headers(workspace.tree), columns);
    EXPECT_EQ(tabCaptions(workspace.paneTabs()), tabs);

    step("File > Close Workspace: closed without a question");
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    // No handler is registered for a question here. If one appeared, the workspace would stay open
    // and this wait would run out.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "no question held the window open";

    step("Opened again from the recent files; Customize workspace...: the property pane switched off, OK");
    QAction* recent = recentFileEntry(mainWindow(), 1);
    ASSERT_TRUE(recent && plainCaption(recent->text()).startsWith(QStringLiteral("1 ") + name))
        << recentFileEntries(mainWindow()).join(QStringLiteral(", ")).toStdString();
    click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
    // The earlier handle belongs to the window just closed, so the reopened one has to be fetched
    // before the pane is looked at.
    workspace = activeWorkspace(5000);
    ASSERT_TRUE(workspace.isValid());
    // The pane as the user sees it: shown, and given room beside the tree.
    const auto paneShown = [&] {
        // Fetched on each call, so the check follows a pane that is removed while waiting; a null
        // pane counts as not shown, and so does a visible one squeezed to zero width or height.
        QWidget* pane = workspace.propertyPane();
        return pane && pane->isVisible() && pane->width() > 0 && pane->height() > 0;
    };
    // The pane must be seen first, otherwise the later check that it has gone would pass without
    // proving anything.
    ASSERT_TRUE(waitFor(paneShown, 5000)) << "an item structure shows its pane";
    onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
        auto* pane = dialog->findChild<QCheckBox*>(QStringLiteral("chkPROPERTYPANEL"));
        // The box has to start ticked, or clearing it would change nothing and closing would have
        // no reason to ask.
        ASSERT_TRUE(pane && pane->isChecked());
        pane->setChecked(false);
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize workspace...")}),
          QStringLiteral("Customize > Customize workspace..."));
    EXPECT_TRUE(waitFor([&] { return !paneShown(); }, 5000)) << "the pane has gone";

    step("File > Close Workspace: the changed workspace asks to be saved; No");
    // Set by the handler only. An empty workspace list alone would also be reached by closing
    // without a question, so both are checked.
    bool asked = false;
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        asked = true;
        pressButton(dialog, QStringLiteral("No"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    EXPECT_TRUE(asked);
}

}  // namespace journeys
