// Journeys: the tools of a workspace window that open other windows or work on several rows.
//
// Multi-object trees: one made with File > New Multi-Object Workspace... on the motor unit,
// one opened from a row of a structure (Open in multi-object tree). In a structure: the trace
// searched (Tools > Find in trace...), the view type described (Customize > Display view
// type), the clipboard's window after a copy (Edit > Show clipboard), the tree emptied from the
// empty tree's menu (Empty the workspace), Delete all revisions never offered.
//
// In a collection: items added from a file of keys (New > New several...), two rows given one
// value together (Update attributes with both chosen), a material linked to an item (New > New
// material of the item). The version tools: Check out > Selective check-out major, Versions >
// Change the owner project... (Authorize to projects... is not offered where the server shares
// items among its projects, as the sample server does). The modifications window of the
// main menu with its tool bar.

#include "JourneySupport.h"
#include "PdmTestServer.h"

#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// The column that identifies an item's row in the trees and lists below; the same name serves as
// the key attribute when the server is asked about an item.
const QString kMoreItem = QStringLiteral("ITEM.ITEM_KEY");

// Every shown row's cells, " | " between the columns (for failure texts, and for trees whose
// columns differ by row, as a multi-object tree's).
QStringList everyCell(zyl::FlexGrid* grid) {
    QStringList rows;
    // Fixed rows and hidden rows are left out, so an index into the result is not a grid row
    // number. With one fixed row and grid row 2 hidden, grid row 3 is entry 1. openNode keeps a
    // count of its own to bridge the two.
    const zyl::FlexGridModel* model = grid->model();
    for (int r = model->FixedRows(); r < model->Rows(); ++r) {
        if (grid->RowHidden(r)) continue;
        QStringList cells;
        for (int c = 0; c < model->Cols(); ++c) cells << grid->TextMatrix(r, c);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// The user opens the first collapsed node whose row starts with `start` (its first cells, " | "
// between them) with its button; false when there is none or it did not open.
bool openNode(zyl::FlexGrid* grid, const QString& start) {
    // The texts are read once, before anything is clicked, and stay valid for the search because
    // the function returns right after its one click.
    const QStringList rows = everyCell(grid);
    const zyl::FlexGridModel* model = grid->model();
    // Index into rows, raised for each row that is not hidden, by the same test as in everyCell.
    // Starting at -1 makes the first shown row entry 0; if the two tests differed, the text of one
    // row would be judged with the sign of another.
    int shown = -1;
    for (int r = model->FixedRows(); r < model->Rows(); ++r) {
        if (grid->RowHidden(r)) continue;
        ++shown;
        // The '+' sign marks a closed node. A row with the right text that is already open is
        // passed over, and the search goes on to the next one.
        if (rows.value(shown).startsWith(start) && nodeSign(grid, r) == QLatin1Char('+')) {
            clickNodeButton(grid, r);
            // A click alone does not count as success: the same row has to show '-' within five
            // seconds, which leaves time for the node's children to be fetched.
            return waitFor([&] { return nodeSign(grid, r) == QLatin1Char('-'); }, 5000);
        }
    }
    return false;
}

// The folders whose names the user cannot read whole in the tree's first column, where each
// name stands after its row's indent (with the node's button) and its picture; a name wider than
// the room left is cut short with "...".
QStringList cutFolderNames(zyl::FlexGrid* grid) {
    QStringList cut;
    const int caption = grid->ColIndex(QStringLiteral("FLAGS.NODE_TEXT"));
    const int kind = grid->ColIndex(QStringLiteral("FLAGS.NODE_TYPE"));
    // The callers compare the result with an empty list, so a grid without these columns has to
    // give an entry; an empty result would read as "no name is cut".
    if (caption < 0 || kind < 0) return {QStringLiteral("(no caption column)")};
    // The width is measured with the grid model's own font, since another font would give other
    // widths than those drawn.
    const QFontMetrics metrics(grid->model()->font());
    const zyl::FlexGridModel* model = grid->model();
    for (int r = model->FixedRows(); r < model->Rows(); ++r) {
        if (grid->RowHidden(r) || grid->TextMatrix(r, kind) != QLatin1String("FOLDER_NODE")) continue;
        const QString name = grid->TextMatrix(r, caption);
        const QRect cell = grid->cellRect(r, caption);
        if (cell.isEmpty()) continue;  // scrolled out of sight
        // What is left for the name after the indent with its button, the picture and nine pixels
        // more. In a cell 200 wide at outline level 1 that is 200 - 32 - 16 - 9 = 143 pixels.
        const int room = cell.width() - (grid->RowOutlineLevel(r) + 1) * 16 - 16 - 3 * 3;
        // A name exactly as wide as the room still reads whole. The entry carries both widths, so
        // a failure text tells by how much the name is too long.
        if (metrics.horizontalAdvance(name) > room)
            cut << QStringLiteral("%1 (%2 of %3 px)").arg(name).arg(metrics.horizontalAdvance(name)).arg(room);
    }
    return cut;
}

// The user ticks a line's box in a list.
void tickLine(QTreeWidget* list, QTreeWidgetItem* line) {
    // A line outside the visible part has a rectangle outside the viewport, where a click would
    // not reach it, so it is brought into view before its place is asked for.
    list->scrollToItem(line);
    QStyleOptionViewItem box;
    box.initFrom(list->viewport());
    box.rect = list->visualItemRect(line);
    // The style lays out an indicator just for an item that has this feature; without it the
    // rectangle asked for below would not be that of a tick box.
    box.features = QStyleOptionViewItem::HasCheckIndicator;
    // The place of the box comes from the style in use, not from fixed offsets. The click has to
    // land on the box itself, because a click on the line's text selects the line and leaves the
    // tick as it was.
    const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
}

// The user presses a dialog's OK button.
void pressOkOf(QDialog* dialog) {
    // An OK button that is hidden or greyed is passed over, so a dialog whose OK is not yet
    // enabled ends in the failure below. The search stops at the first button pressed, as the
    // press may close the dialog.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && plainCaption(button->text()) == QLatin1String("OK")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "the dialog " << dialog->objectName().toStdString() << " has no OK button";
}

// What the user does in the project dialog of the version tools: "..." opens the list of his
// projects, the project `id` is clicked, OK there and OK in the dialog. `listed` gets the list's
// first column.
void chooseProjectAct(QDialog* dialog, const QString& id, QStringList* listed,
                      const std::function<void(const QString&, std::function<void(QDialog*)>)>& onNext) {
    // A free function cannot call the fixture's onDialog itself, so the caller hands it in as
    // onNext. The return type is void because ASSERT needs that in the function it leaves.
    auto* projects = dialog->findChild<QLineEdit*>(QStringLiteral("txtProjects"));
    auto* more = dialog->findChild<QPushButton*>(QStringLiteral("cmdProjects"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(projects && more && ok) << "the project dialog's fields";
    EXPECT_FALSE(ok->isEnabled()) << "OK waits for a project";
    // Set up before "..." is pressed, since the press opens the list. The id is copied into the
    // handler, while listed is a pointer to the caller's list and has to outlive it.
    onNext(QStringLiteral("frmListForm"), [id, listed](QDialog* list) {
        auto* rows = list->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
        ASSERT_TRUE(rows);
        for (int i = 0; i < rows->topLevelItemCount(); ++i) *listed << rows->topLevelItem(i)->text(0);
        // Exact match on the first column, so "P200" does not find a longer identifier. The size
        // check comes before first(), which needs an entry.
        const QList<QTreeWidgetItem*> found = rows->findItems(id, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << id.toStdString();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(found.first()).center());
        pressOkOf(list);
    });
    QTest::mouseClick(more, Qt::LeftButton);
    // Read straight after the press, without a wait: the list is expected to be answered and
    // closed by the time the click returns.
    EXPECT_EQ(projects->text(), id) << "the project chosen is shown";
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

}  // namespace

TEST_F(Journey, MultiObjectTreesFromTheMainMenuAndFromARow) {
    ASSERT_TRUE(startAsAnna());

    step("File > New Multi-Object Workspace...: items, the motor unit P-1100");
    // Windows may be open already, so a new one is recognised by the count going above this
    // number, not by a fixed count.
    const int before = int(workspaces().size());
    onDialog(QStringLiteral("dlgNewMultiObject"), [](QDialog* dialog) {
        auto* type = dialog->findChild<QLineEdit*>(QStringLiteral("txtObjectType"));
        auto* root = dialog->findChild<QLineEdit*>(QStringLiteral("txtRootKey"));
        ASSERT_TRUE(type && root) << "the dialog's fields";
        QTest::keyClicks(type, QStringLiteral("ITEM"));
        QTest::keyClicks(root, QStringLiteral("P-1100"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("New Multi-Object Workspace...")}),
          QStringLiteral("File > New Multi-Object Workspace..."));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) > before; }, 5000)) << "a new window";
    const WorkspaceWindow motor = activeWorkspace();
    ASSERT_TRUE(motor.isValid());
    // The first shown row is the root. value(0) gives an empty text while the tree has no rows, so
    // the wait simply goes on.
    EXPECT_TRUE(waitFor([&] { return everyCell(motor.tree).value(0).contains(QStringLiteral("P-1100")); }, 5000))
        << "the motor unit is the tree's root: " << everyCell(motor.tree).join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(motor.title().startsWith(QStringLiteral("Multi-object tree"))) << motor.title().toStdString();
    // True when each key occurs somewhere in the shown rows, in any column and any order. It looks
    // for parts of text, so "P-1110" would also be found inside a longer key. The line breaks
    // between rows keep a key from matching across two of them.
    const auto holds = [](zyl::FlexGrid* grid, const QStringList& keys) {
        const QString rows = everyCell(grid).join(QLatin1Char('\n'));
        for (const QString& key : keys)
            if (!rows.contains(key)) return false;
        return true;
    };
    // The user opens the root, then its folder of parts.
    EXPECT_TRUE(openNode(motor.tree, QStringLiteral("P-1100 | OBJECT_NODE"))) << everyCell(motor.tree).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return holds(motor.tree, {QStringLiteral("FOLDER_NODE")}); }, 5000))
        << "the root's folders: " << everyCell(motor.tree).join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(holds(motor.tree, {QStringLiteral("Part list"), QStringLiteral("Where used")}))
        << everyCell(motor.tree).join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(cutFolderNames(motor.tree), QStringList()) << "every folder's name reads whole";
    // The folder can be opened once its row is there, which is why the wait for FOLDER_NODE stands
    // before this. openNode itself does not wait for a row to appear.
    EXPECT_TRUE(openNode(motor.tree, QStringLiteral("Part list"))) << everyCell(motor.tree).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return holds(motor.tree, {QStringLiteral("P-1110"), QStringLiteral("P-1120")}); }, 5000))
        << "the motor unit's parts below it: " << everyCell(motor.tree).join(QStringLiteral(" / ")).toStdString();
    savePictures(QStringLiteral("-menu"));

    step("An item structure on P-1000; the housing P-1200 chosen, Open in multi-object tree");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    // The tool works on the chosen row, so the housing has to be clicked first; with the root
    // chosen the new tree would start at P-1000.
    clickCell(pump.tree, findRow(pump.tree, kMoreItem, QStringLiteral("P-1200")), kMoreItem);
    // Counted again now that the pump's window is open. Against the count taken at the start, the
    // pump's own window would already satisfy the wait below.
    const int withPump = int(workspaces().size());
    click(workspaceTool(pump, {QStringLiteral("Open in multi-object tree")}), QStringLiteral("Open in multi-object tree"));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) > withPump; }, 5000)) << "a new window";
    const WorkspaceWindow housing = activeWorkspace();
    ASSERT_TRUE(housing.isValid());
    EXPECT_NE(housing.window, pump.window);
    EXPECT_TRUE(waitFor([&] { return everyCell(housing.tree).value(0).contains(QStringLiteral("P-1200")); }, 5000))
        << "the housing is the tree's root: " << everyCell(housing.tree).join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(openNode(housing.tree, QStringLiteral("P-1200 | OBJECT_NODE"))) << everyCell(housing.tree).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return holds(housing.tree, {QStringLiteral("FOLDER_NODE")}); }, 5000));
    EXPECT_TRUE(openNode(housing.tree, QStringLiteral("Part list"))) << everyCell(housing.tree).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return holds(housing.tree, {QStringLiteral("P-1210"), QStringLiteral("P-1220")}); }, 5000))
        << "the housing's parts below it: " << everyCell(housing.tree).join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(cutFolderNames(housing.tree), QStringList()) << "every folder's name reads whole";
    // Asked after the housing's parts have arrived, so the absent key says something about a
    // filled tree and not about one still being read.
    EXPECT_FALSE(holds(housing.tree, {QStringLiteral("P-1110")})) << "not the rest of the pump";
    EXPECT_TRUE(housing.title().startsWith(QStringLiteral("Multi-object tree"))) << housing.title().toStdString();
}

TEST_F(Journey, TraceFindViewTypeClipboardAndTheEmptiedTree) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, the trace pane shown; P-1110, P-1111 and P-1220 chosen in turn");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    zyl::FlexGrid* tree = pump.tree;
    click(workspaceTool(pump, {QStringLiteral("Trace pane")}), QStringLiteral("Trace pane"));
    auto* trace = pump.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
    ASSERT_TRUE(trace);
    // Each choice is waited for in the trace before the next is made. These three rows are what
    // the searches below run on: P-1111 has to be among them for "stator" to be found.
    for (const char* key : {"P-1110", "P-1111", "P-1220"}) {
        clickCell(tree, findRow(tree, kMoreItem, QString::fromLatin1(key)), kMoreItem);
        EXPECT_TRUE(waitFor([&] { return findRow(trace, kMoreItem, QString::fromLatin1(key)) >= 0; }, 5000)) << key;
    }

    step("Tools > Find in trace...: \"stator\" found in the trace");
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(box && find);
        QTest::keyClicks(box, QStringLiteral("stator"));
        QTest::mouseClick(find, Qt::LeftButton);
    });
    click(workspaceTool(pump, {QStringLiteral("Tools"), QStringLiteral("Find in trace...")}), QStringLiteral("Tools > Find in trace..."));
    // The whole list of marked rows is compared, so the check also fails when a second row of the
    // trace is marked besides P-1111.
    EXPECT_EQ(markedRows(trace, kMoreItem), QStringList{"P-1111"}) << visibleRows(trace, {kMoreItem}).join(" / ").toStdString();
    EXPECT_TRUE(markedRows(tree, kMoreItem).isEmpty()) << "the structure's own rows are not searched";

    step("Tools > Find in trace...: a text the trace does not hold");
    // The message box is announced before the search is started, as it comes up during the search.
    expectBox(QStringLiteral("Nothing matching the text was found."));
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(box && find);
        QTest::keyClicks(box, QStringLiteral("valve"));
        QTest::mouseClick(find, Qt::LeftButton);
    });
    click(workspaceTool(pump, {QStringLiteral("Tools"), QStringLiteral("Find in trace...")}), QStringLiteral("Tools > Find in trace..."));
    // The mark that the first search left on P-1111 has to be gone after a search without a match.
    EXPECT_TRUE(markedRows(trace, kMoreItem).isEmpty()) << markedRows(trace, kMoreItem).join(" / ").toStdString();

    step("Customize > Display view type: the window describing the workspace's view type");
    click(workspaceTool(pump, {QStringLiteral("Customize"), QStringLiteral("Display view type")}),
          QStringLiteral("Customize > Display view type"));
    // Filled in by the wait's condition, which assigns and tests at once. The check after it is
    // not fatal: without this window the block below is skipped and the rest of the journey still
    // runs.
    QWidget* view = nullptr;
    EXPECT_TRUE(waitFor([&] { return (view = shownWindow(QStringLiteral("frmViewType"))) != nullptr; }, 5000));
    if (view) {
        auto* label = view->findChild<QLabel*>(QStringLiteral("lblView"));
        auto* details = view->findChild<QPlainTextEdit*>(QStringLiteral("txtDetails"));
        ASSERT_TRUE(label && details);
        EXPECT_TRUE(label->text().contains(QStringLiteral("STANDARD"))) << label->text().toStdString();
        EXPECT_FALSE(details->toPlainText().isEmpty());
        view->close();
    }

    step("Edit > Copy on the coupling P-1120, Edit > Show clipboard: the clipboard's window lists it");
    clickCell(tree, findRow(tree, kMoreItem, QStringLiteral("P-1120")), kMoreItem);
    click(workspaceTool(pump, {QStringLiteral("Edit"), QStringLiteral("Copy")}), QStringLiteral("Edit > Copy"));
    click(workspaceTool(pump, {QStringLiteral("Edit"), QStringLiteral("Show clipboard")}), QStringLiteral("Edit > Show clipboard"));
    QWidget* clipboard = nullptr;
    // Fatal here, unlike the wait for the view type's window, because the lines that follow use
    // the pointer without a further test.
    ASSERT_TRUE(waitFor([&] { return (clipboard = shownWindow(QStringLiteral("frmClipboard"))) != nullptr; }, 5000));
    auto* objects = clipboard->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
    auto* summary = clipboard->findChild<QLabel*>(QStringLiteral("lblSummary"));
    ASSERT_TRUE(objects && summary);
    QStringList listed;
    // The lines' cells are gathered as text, so that a wrong count or a wrong item is shown in
    // full in the failure message.
    for (int i = 0; i < objects->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < objects->columnCount(); ++c) cells << objects->topLevelItem(i)->text(c);
        listed << cells.join(QStringLiteral(" | "));
    }
    EXPECT_EQ(listed.size(), 1) << listed.join(" / ").toStdString() << " (" << summary->text().toStdString() << ")";
    EXPECT_TRUE(listed.value(0).contains(QStringLiteral("P-1120"))) << listed.join(" / ").toStdString();
    savePictures(QStringLiteral("-clipboard"));
    clipboard->close();

    step("The row's menu: Delete all revisions is not offered");
    // Greyed entries come back with " (off)" after their text, so the list tells an entry that is
    // shown but cannot be used from one that can.
    const QStringList entries = contextMenuEntries(tree->viewport(), cellPoint(tree, findRow(tree, kMoreItem, QStringLiteral("P-1120")), kMoreItem));
    EXPECT_TRUE(entries.contains(QStringLiteral("Delete all revisions (off)"))) << entries.join(" / ").toStdString();
    // The list is searched for a whole entry: "Delete all revisions (off)" does not count as
    // "Delete", nor would a greyed "Delete (off)".
    EXPECT_TRUE(entries.contains(QStringLiteral("Delete"))) << "deleting the row itself is offered: " << entries.join(" / ").toStdString();

    step("Right click below the rows, Empty the workspace: the tree is empty, nothing changed on the server");
    // Taken before the tree is emptied and compared afterwards, so the check does not depend on
    // what the structure holds, just on its being the same.
    const QStringList linesBefore = itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("A"));
    ASSERT_TRUE(chooseFromContextMenuPath(tree->viewport(), belowTheRows(tree), {QStringLiteral("Empty the workspace")}));
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, {kMoreItem}).isEmpty(); }, 5000))
        << visibleRows(tree, {kMoreItem}).join(" / ").toStdString();
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("A")), linesBefore);
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1000")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    // The tool has to be found as well as greyed; a tool that is no longer on the bar fails this
    // check too.
    QAction* display = workspaceTool(pump, {QStringLiteral("Display attributes")});
    EXPECT_TRUE(display && !display->isEnabled()) << "no row is left to display";
    // The property pane follows the empty tree: no object of the tree is shown there any more,
    // and the tab is not left grey (its tools are off: there is no object to work on).
    QWidget* pane = pump.propertyPane();
    ASSERT_TRUE(pane && pane->isVisible());
    auto* paneLabel = pane->findChild<QLabel*>(QStringLiteral("lblPaneLabel"));
    ASSERT_TRUE(paneLabel);
    const QStringList shownValues{QStringLiteral("Item"), QStringLiteral("Name")};
    EXPECT_TRUE(waitFor(
        [&] {
            zyl::FlexGrid* attributes = pump.paneAttributes();
            return attributes && attributes->isEnabled() && !paneLabel->text().contains(QStringLiteral("P-1")) &&
                   attributeValues(attributes, shownValues) == QLatin1String("(no Item) | (no Name)");
        },
        5000))
        << "the pane: \"" << paneLabel->text().toStdString() << "\", " << attributeValues(pump, shownValues).toStdString()
        << (pump.paneAttributes() && !pump.paneAttributes()->isEnabled() ? "; grey" : "");
    savePictures(QStringLiteral("-emptied"));
}

TEST_F(Journey, NewSeveralUpdateSeveralRowsAndANewMaterial) {
    ASSERT_TRUE(startAsAnna());

    step("Item collection on P-1550; New > New several... from a file of keys");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    // The folder and the file in it are removed when this object goes out of scope at the end of
    // the test, so it has to live until the load dialog is done with the file.
    QTemporaryDir folder;
    const QString keys = folder.filePath(QStringLiteral("keys.csv"));
    {
        // QSaveFile puts the file under its final name at commit, so the commit has to come before
        // the program reads the keys.
        QSaveFile file(keys);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three rows below a header, each a different case: a key that is added, a key that is
        // not, and a line that ends before its revision.
        file.write("ITEM_KEY,REVISION\nP-1700,A\nP-9999,A\nP-1600\n");
        ASSERT_TRUE(file.commit());
    }
    // The file selection is answered with this path. The answer is queued before the click,
    // because the tool asks for the file first and then shows its rows.
    journeyDialogs().expect({JourneyDialogs::Kind::OpenFile, QString(), zyl::vb::OK, keys, false, 0, currentStep()});
    QStringList shown;
    QString summary;
    onDialog(QStringLiteral("frmBatchLoad"), [&](QDialog* dialog) {
        auto* rows = dialog->findChild<QTableWidget*>(QStringLiteral("grdRows"));
        auto* said = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"));
        ASSERT_TRUE(rows && said);
        for (int r = 0; r < rows->rowCount(); ++r) {
            QStringList cells;
            // An empty table cell may have no item object, so it is tested for null and stands as
            // empty text, which keeps the columns in their places.
            for (int c = 0; c < rows->columnCount(); ++c) cells << (rows->item(r, c) ? rows->item(r, c)->text() : QString());
            shown << cells.join(QStringLiteral(" | "));
        }
        summary = said->text();
        savePictures(QStringLiteral("-several"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("New"), QStringLiteral("New several...")}), QStringLiteral("New > New several..."));
    EXPECT_EQ(shown.size(), 3) << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown.value(0).startsWith(QStringLiteral("2 | P-1700 | A |"))) << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown.value(1).startsWith(QStringLiteral("3 | P-9999 | A |"))) << shown.join(" / ").toStdString();
    EXPECT_FALSE(summary.isEmpty());
    EXPECT_TRUE(waitFor([&] { return findRow(list, kMoreItem, QStringLiteral("P-1700")) >= 0; }, 5000))
        << visibleRows(list, {kMoreItem}).join(" / ").toStdString();
    // -1 is findRow's answer for a key that is not in the list. It is asked after P-1700 has
    // arrived, when the load has reached the list.
    EXPECT_EQ(findRow(list, kMoreItem, QStringLiteral("P-9999")), -1);

    step("P-1550 and P-1700 chosen, Update attributes: one value for both");
    // Reads revision A from the server and not from the window, so the checks show what was
    // stored. An attribute that is not returned gives an empty text.
    const auto designedOutside = [this](const char* key) {
        return serverLook().item(QLatin1String(key), QStringLiteral("A"), {QStringLiteral("ITEM.DESIGN_EXTERN")}).value(QStringLiteral("ITEM.DESIGN_EXTERN"));
    };
    const QString plugBefore = designedOutside("P-1600");
    // A precondition: were the value "Yes" already, the later check that the row was left alone
    // could not tell a change from none.
    ASSERT_NE(plugBefore, "Yes");
    clickCell(list, findRow(list, kMoreItem, QStringLiteral("P-1550")), kMoreItem);
    // Shift extends the choice from P-1550 to here, taking in the rows between. The count of 2
    // shows that no third row, P-1600 above all, has been drawn in.
    clickCell(list, findRow(list, kMoreItem, QStringLiteral("P-1700")), kMoreItem, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), 2);
    bool nameLocked = false;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        // A refused edit is the expected outcome, so the result is turned round. The flag starts
        // as false, so the check also fails when the dialog never came up.
        nameLocked = !editAttribute(grid, QStringLiteral("Name"), QStringLiteral("One name for both"));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("External design"), QStringLiteral("Yes")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    EXPECT_TRUE(nameLocked) << "each object keeps its own name";
    for (const char* key : {"P-1550", "P-1700"}) EXPECT_EQ(designedOutside(key), "Yes") << key;
    EXPECT_EQ(designedOutside("P-1600"), plugBefore) << "a row not chosen is left alone";

    step("P-1550 chosen, New > New material of the item: the silica filler MT-2 chosen and linked");
    clickCell(list, findRow(list, kMoreItem, QStringLiteral("P-1550")), kMoreItem);
    // The item to link to is the row chosen just before; the handler looks for "MT-*" and takes
    // MT-2 from what is found.
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("MT-*"), {"MT-2"}));
    click(workspaceTool(collection, {QStringLiteral("New"), QStringLiteral("New material of the item")}),
          QStringLiteral("New > New material of the item"));
    // An item is identified by its key together with its revision, so both are needed to ask for
    // its links. The result is compared whole: one material and no other.
    const QList<QPair<QString, QString>> seal{{kMoreItem, QStringLiteral("P-1550")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), seal, QStringLiteral("RELATED_MATERIAL"), {QStringLiteral("MATERIAL.MATERIAL_ID")}),
              QStringList{"MT-2"});
}

TEST_F(Journey, SelectiveCheckOutMajorAndTheProjectsOfAnItem) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1110, released: Check out > Selective check-out major, the stator ticked");
    const WorkspaceWindow engine = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(engine.isValid());
    clickCell(engine.tree, findRow(engine.tree, kMoreItem, QStringLiteral("P-1110")), kMoreItem);
    QStringList offered;
    QString title;
    onDialog(QStringLiteral("Selective major check-out"), [&](QDialog* dialog) {
        title = dialog->windowTitle();
        auto* lines = dialog->findChild<QTreeWidget*>(QStringLiteral("lstStructure"));
        ASSERT_TRUE(lines);
        // The lines offered are noted before any is ticked, and compared after the dialog has
        // closed.
        for (int i = 0; i < lines->topLevelItemCount(); ++i) offered << lines->topLevelItem(i)->text(0);
        const QList<QTreeWidgetItem*> stator = lines->findItems(QStringLiteral("P-1111"), Qt::MatchExactly, 0);
        ASSERT_EQ(stator.size(), 1);
        tickLine(lines, stator.first());
        // Shows that the click landed on the box; a click beside it would leave the line unticked
        // and check out the parent alone.
        EXPECT_EQ(stator.first()->checkState(0), Qt::Checked);
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(engine, {QStringLiteral("Check out"), QStringLiteral("Selective check-out major")}),
          QStringLiteral("Check out > Selective check-out major"));
    EXPECT_EQ(offered, QStringList({"P-1111", "P-1112"}));
    // The three parts show the three outcomes: P-1110, on which the tool was used, and the ticked
    // P-1111 have a new revision B beside A, while the unticked P-1112 stays with A, released.
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1110")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1111")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1112")), QStringList({"A RELEASED"}));
    const QString h = QStringLiteral("VAULT_HISTORY.");
    // The history is asked for at revision B, the one the check-out made. Its first line holds the
    // two columns requested, joined as "CHECK_OUT | MAJOR".
    for (const char* key : {"P-1110", "P-1111"}) {
        const QStringList events = historyLines(server(), QStringLiteral("QueryObjectVaultHistory"), QStringLiteral("ITEM"),
                                                {{kMoreItem, QString::fromLatin1(key)}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                                                {h + "ACTION", h + "CHECK_TYPE"});
        EXPECT_EQ(events.value(0), "CHECK_OUT | MAJOR") << key << ": " << events.join(" / ").toStdString();
    }
    // The open window has to follow by itself: its first row changes from revision A to B without
    // being opened again.
    EXPECT_TRUE(waitFor([&] { return visibleRows(engine.tree, {kMoreItem, QStringLiteral("ITEM.REVISION")}).value(0) == QLatin1String("P-1110 | B"); },
                        5000))
        << visibleRows(engine.tree, {kMoreItem, QStringLiteral("ITEM.REVISION")}).join(" / ").toStdString();

    step("Item structure on P-1200, the gasket P-1220: its Versions menu offers the owner project, not the authorization");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    clickCell(housing.tree, findRow(housing.tree, kMoreItem, QStringLiteral("P-1220")), kMoreItem);
    // Wraps the fixture's onDialog in the form chooseProjectAct takes, so that the list opened
    // from the first dialog can be answered as well.
    const auto next = [this](const QString& name, std::function<void(QDialog*)> act) { onDialog(name, std::move(act)); };
    QStringList projects;
    // The server shares items among its projects (its option "ProjShareItem"): authorizing an
    // item to another project has no sense there, and the tool is not shown.
    const QPoint gasketRow = cellPoint(housing.tree, findRow(housing.tree, kMoreItem, QStringLiteral("P-1220")), kMoreItem);
    const QStringList offeredThere = contextMenuEntries(housing.tree->viewport(), gasketRow);
    // Entries of a submenu are given as a path with " > " between the levels, and the search is
    // for the whole entry, so a greyed one would not pass.
    EXPECT_TRUE(offeredThere.contains(QStringLiteral("Versions > Change the owner project..."))) << offeredThere.join(" / ").toStdString();
    // Joined and searched as one text, unlike the check above, so the words are found wherever
    // they stand: in a submenu or in a greyed entry too.
    EXPECT_FALSE(offeredThere.join(QLatin1Char('\n')).contains(QStringLiteral("Authorize to projects"))) << offeredThere.join(" / ").toStdString();
    EXPECT_FALSE(workspaceTool(housing, {QStringLiteral("Authorize to projects...")})) << "nor on the tool bar";

    step("Versions > Change the owner project...: the gasket owned by P200");
    projects.clear();
    clickCell(housing.tree, findRow(housing.tree, kMoreItem, QStringLiteral("P-1220")), kMoreItem);
    // The handler fills projects through a pointer and is used up within this test, so the local
    // list and next outlive it.
    onDialog(QStringLiteral("Change the owning project"), [&](QDialog* dialog) {
        chooseProjectAct(dialog, QStringLiteral("P200"), &projects, next);
    });
    ASSERT_TRUE(chooseFromContextMenuPath(housing.tree->viewport(), cellPoint(housing.tree, findRow(housing.tree, kMoreItem, QStringLiteral("P-1220")), kMoreItem),
                                          {QStringLiteral("Versions"), QStringLiteral("Change the owner project...")}));
    // Read from the server, as the structure in the window need not show who owns the item.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1220"), QStringLiteral("A"), {QStringLiteral("ITEM.PROJECT_ID")}).value(QStringLiteral("ITEM.PROJECT_ID")),
              "P200");
    EXPECT_TRUE(projects.contains(QStringLiteral("P100")) && projects.contains(QStringLiteral("P200"))) << projects.join(" / ").toStdString();
    EXPECT_GE(findRow(housing.tree, kMoreItem, QStringLiteral("P-1220")), 0) << "still in the structure";
}

// ben works in P100 alone: the list of projects offers that one. Chosen with the keys only
// (Space on "...", Down and Enter in the list), it is taken, and OK is offered.
TEST_F(Journey, TheOwnerProjectChosenWithTheKeysFromAListOfOne) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    step("as ben, Item structure on P-1100; the stator P-1111, Versions > Change the owner project...");
    const WorkspaceWindow motor = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(motor.isValid());
    // Finds the row anew at each use and keeps no number, since a row's number holds just as long
    // as the rows above it stay the same.
    const auto statorRow = [&] { return findRow(motor.tree, kMoreItem, QStringLiteral("P-1111")); };
    ASSERT_GE(statorRow(), 0);
    clickCell(motor.tree, statorRow(), kMoreItem);
    QStringList listed;
    QString shown;
    bool okOffered = false;
    onDialog(QStringLiteral("Change the owning project"), [&](QDialog* dialog) {
        auto* projects = dialog->findChild<QLineEdit*>(QStringLiteral("txtProjects"));
        auto* more = dialog->findChild<QPushButton*>(QStringLiteral("cmdProjects"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_TRUE(projects && more && ok) << "the project dialog's fields";
        // Set up from inside the first dialog's handler, because the list is opened from that
        // dialog. It may capture by reference: the key press below returns after the list has
        // ended, while these locals still exist.
        onDialog(QStringLiteral("frmListForm"), [&](QDialog* list) {
            auto* rows = list->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_TRUE(rows);
            for (int i = 0; i < rows->topLevelItemCount(); ++i) listed << rows->topLevelItem(i)->text(0);
            rows->setFocus(Qt::TabFocusReason);
            QTest::keyClick(rows, Qt::Key_Down);
            QTest::keyClick(rows, Qt::Key_Return);
            if (list->isVisible()) list->reject();  // Enter did not end the list: nothing was taken
        });
        more->setFocus(Qt::TabFocusReason);
        // A button acts on Space when the key is let go; keyClick sends both the press and the
        // release.
        QTest::keyClick(more, Qt::Key_Space);
        // The field and the button belong to the dialog, so their state is copied out while it is
        // still open; the checks follow after it has closed.
        shown = projects->text();
        okOffered = ok->isEnabled();
        // Ending with Cancel keeps the journey to what the keys do in the list, and lets the
        // server check below show that a choice not confirmed is not stored.
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    ASSERT_TRUE(chooseFromContextMenuPath(motor.tree->viewport(), cellPoint(motor.tree, statorRow(), kMoreItem),
                                          {QStringLiteral("Versions"), QStringLiteral("Change the owner project...")}));
    EXPECT_EQ(listed, QStringList{"P100"}) << "ben's one project";
    EXPECT_EQ(shown, "P100") << "the project chosen with the keys is shown";
    EXPECT_TRUE(okOffered) << "and OK is offered";
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1111"), QStringLiteral("A"), {QStringLiteral("ITEM.PROJECT_ID")}).value(QStringLiteral("ITEM.PROJECT_ID")),
              "P100")
        << "Cancel changed nothing";
}

TEST_F(Journey, ModificationsWindowAndItsToolBar) {
    ASSERT_TRUE(startAsAnna());

    step("The main menu's Modifications, Show Modifications...: the modifications window with the project's modifications");
    // The top entry itself is looked at first: it has to carry a submenu, so that pressing it
    // opens a list and starts nothing.
    QAction* menu = mainTool({QStringLiteral("Modifications")});
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->menu()) << "a menu, not a command that acts at once";
    click(mainTool({QStringLiteral("Modifications"), QStringLiteral("Show Modifications...")}),
          QStringLiteral("Modifications > Show Modifications..."));
    QWidget* window = nullptr;
    ASSERT_TRUE(waitFor([&] { return (window = shownWindow(QStringLiteral("frmModSpace"))) != nullptr; }, 5000));
    // The list of the modifications: the grid of their identifiers (the property pane beside it
    // holds a grid of its own).
    const QString id = QStringLiteral("MODIFICATION.MODIFICATION_ID");
    zyl::FlexGrid* grid = nullptr;
    // The column tells the grids apart, and the test for a grid already found keeps the first
    // match. A grid without the column gives a negative index.
    for (zyl::FlexGrid* g : window->findChildren<zyl::FlexGrid*>())
        if (g->isVisible() && !grid && g->ColIndex(id) >= 0) grid = g;
    ASSERT_TRUE(grid);
    EXPECT_TRUE(waitFor([&] { return findRow(grid, id, QStringLiteral("MOD-1")) >= 0; }, 5000)) << everyCell(grid).join(" / ").toStdString();
    savePictures(QStringLiteral("-modifications"));
    const QStringList tools = toolCaptions(window);
    EXPECT_TRUE(tools.contains(QStringLiteral("Refresh"))) << tools.join(" / ").toStdString();

    step("A modification chosen: the property pane beside the list shows its attributes");
    clickCell(grid, findRow(grid, id, QStringLiteral("MOD-1")), id);
    // Looks through the window's grids anew at each call and leaves out the list itself, since a
    // match in the list would say nothing about the pane. Hidden grids do not count, because the
    // user cannot read them.
    const auto paneShows = [&](const QString& text) {
        for (zyl::FlexGrid* g : window->findChildren<zyl::FlexGrid*>())
            if (g != grid && g->isVisible() && everyCell(g).join(QStringLiteral(" / ")).contains(text)) return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return paneShows(QStringLiteral("Housing rework")); }, 5000)) << "the property pane stays empty";
    savePictures(QStringLiteral("-modification-attributes"));

    step("Display attributes: its attributes shown in their dialog");
    // Stays empty when the dialog never comes up, so the check after the click fails in that case
    // as well.
    QString description;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* attributes = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(attributes);
        // The cells are read before Close is pressed, as the grid belongs to the dialog.
        description = everyCell(attributes).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("Close"));
    });
    click(tool(window, {QStringLiteral("Display attributes")}), QStringLiteral("Display attributes"));
    EXPECT_TRUE(description.contains(QStringLiteral("Housing rework"))) << description.toStdString();

    step("Refresh: the list read again");
    click(tool(window, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    // The same grid is searched after the refresh, this time for MOD-3, so the list has to be
    // filled again and not just keep the row chosen before.
    EXPECT_TRUE(waitFor([&] { return findRow(grid, id, QStringLiteral("MOD-3")) >= 0; }, 5000)) << everyCell(grid).join(" / ").toStdString();
    window->close();
}

}  // namespace journeys
