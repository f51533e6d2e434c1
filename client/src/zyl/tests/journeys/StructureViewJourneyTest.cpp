// Journeys: how an item structure shows its tree, changed by the user and kept.
//
// The revision filter (Revisions > All revisions / Effective revisions) switched in a
// structure: the tree loaded again, the filter ticked on the drop-down, the window marked as
// changed. The structure parameters (the empty tree's menu > Structure parameters...): one
// level and an effective date in the past; the tree shows the pump's first level and the
// impeller's revision of that date, the title the date; saved, closed and opened again, the
// same.
//
// The columns: a collection sorted by the name (a click on its header), Name moved before Item
// (its header dragged), Item widened (its header's edge dragged); saved, closed and opened
// again, the order, the widths and the sort are as the user left them. A structure keeps the
// order of its lines.
//
// The view-type list: Engineering chosen from it, the tree is loaded again in that view (the
// server leaves the view's criteria to the client: the rows stay), Display view type describes
// the view in force; the choice kept after save and reopen; Standard again marks the window
// changed.
//
// The right-click menu of a row of the tree, and the trace: a right click on a row offers the
// row's commands (the link and version submenus with them); "Open in collection" from it opens
// the row's item in a collection. The trace pane lists the objects the windows loaded; Back and
// Forward walk its rows, and the tree follows to the row's object; a row chosen in the trace
// chooses its object in the tree.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace journeys {

namespace {

// The two column keys by which the helpers and tests below read the grids; kItem also finds the
// rows and headers to click.
const QString kItem = QStringLiteral("ITEM.ITEM_KEY");
const QString kRevision = QStringLiteral("ITEM.REVISION");

// Reads the rows on show, so the lines under a closed node are not counted. The tests use this to
// tell an open tree from a closed one.
QStringList viewKeys(zyl::FlexGrid* tree) { return visibleRows(tree, {kItem}); }

// The rows "item | revision" of the tree as the user reads them.
QStringList viewRows(zyl::FlexGrid* tree) { return visibleRows(tree, {kItem, kRevision}); }

// An entry of the revision filter's drop-down, which is captioned after the filter in force.
QAction* revisionEntry(const WorkspaceWindow& workspace, const QString& entry) {
    // Both captions are tried as the way in, since the filter in force decides which one the
    // drop-down bears. With All revisions in force the first round finds the entry; once Effective
    // revisions is in force the second one does.
    for (const QString& dropDown : {QStringLiteral("All revisions"), QStringLiteral("Effective revisions")})
        if (QAction* action = tool(workspace.form, {dropDown, entry})) return action;
    return nullptr;
}

}  // namespace

// Changes the filter, then the date and the depth, and follows them through saving, closing and
// opening again. The last part puts the date and depth back and closes without saving. The
// variables structure, tree and effective are set again after the reopening, because the earlier
// ones belong to the closed window.
TEST_F(Journey, RevisionFilterAndStructureParametersAreKept) {
    // Used three times: typed in the save dialog, looked for in the window title, and given with
    // the extension .zylitms to open the file.
    const QString name = QStringLiteral("Pump at the start of 2025");
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released: the whole structure of today");
    WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    EXPECT_EQ(viewKeys(tree).size(), 11) << viewKeys(tree).join(' ').toStdString();
    // Today the impeller's revision in force is B (A ended on 06/30/2025).
    EXPECT_TRUE(viewRows(tree).contains(QStringLiteral("P-1300 | B"))) << viewRows(tree).join(" / ").toStdString();

    step("Revisions: All revisions is ticked; Effective revisions chosen");
    // Both entries are fetched before the switch, and the same two are read after it to see the
    // tick move from one to the other.
    QAction* all = revisionEntry(structure, QStringLiteral("All revisions"));
    QAction* effective = revisionEntry(structure, QStringLiteral("Effective revisions"));
    ASSERT_TRUE(all && effective) << toolCaptions(structure.form).join(", ").toStdString();
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(effective->isChecked());
    // The structure has 11 rows under either filter, so the rows cannot show whether the tree was
    // loaded again. The growth of the server's request count is what proves it.
    const qint64 asked = server().requestCount();
    click(effective, QStringLiteral("Revisions > Effective revisions"));
    EXPECT_TRUE(waitFor([&] { return viewKeys(tree).size() == 11; }, 5000)) << viewKeys(tree).join(' ').toStdString();
    EXPECT_GT(server().requestCount(), asked) << "the tree is loaded again under the new filter";
    EXPECT_TRUE(effective->isChecked()) << "the filter chosen is ticked";
    EXPECT_FALSE(all->isChecked());

    step("The empty tree's menu: Structure parameters...: two levels, the date 03/01/2025");
    // The menu with the structure parameters is that of the empty area, so the point must lie
    // below the last row. A null point means that the window has no such room.
    QPoint empty = belowTheRows(tree);
    ASSERT_FALSE(empty.isNull()) << "the window shows room below the rows";
    // Set inside the dialog's act and checked after it. It starts as false, so a dialog that does
    // not open fails the check too.
    bool shownAsGiven = false;
    onDialog(QStringLiteral("frmWorkspaceParams"), [&](QDialog* dialog) {
        auto* useDefault = dialog->findChild<QCheckBox*>(QStringLiteral("chkUseDefaultDate"));
        auto* levels = dialog->findChild<QLineEdit*>(QStringLiteral("txtLevels"));
        auto* date = dialog->findChild<QDateEdit*>();
        ASSERT_TRUE(useDefault && levels && date);
        // Taken before anything is changed: the default date ticked, the date field closed to
        // input, and 0 levels, which stands for the whole depth.
        shownAsGiven = useDefault->isChecked() && !date->isEnabled() && levels->text() == QLatin1String("0");
        // The click goes to the left end, on the tick box itself. A click without a position lands
        // in the middle of the widget, which can be past the end of the caption, where a check box
        // does not react.
        QTest::mouseClick(useDefault, Qt::LeftButton, Qt::NoModifier, QPoint(8, useDefault->height() / 2));
        EXPECT_TRUE(date->isEnabled()) << "the date is open to a choice once the default date is off";
        // The user clicks into the dialog, which takes the keyboard, and types the date into the
        // date field from its first part on.
        dialog->activateWindow();
        // Keyboard focus takes effect in the active window, so the dialog has to be active before
        // the date field is given it. The result is not tested here; the check of the date typed
        // would show the failure.
        waitFor([&] { return dialog->isActiveWindow(); }, 2000);
        // Focus given as if by the Tab key makes Qt select the first part of the date. The digits
        // then fill the parts in turn: 03 for the month, 01 for the day, 2025 for the year, which
        // gives March 1, 2025.
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, QStringLiteral("03012025"));
        EXPECT_EQ(date->date(), QDate(2025, 3, 1)) << date->text().toStdString();
        levels->setFocus();
        // Without the selection the 2 would be added to the 0 already there instead of replacing
        // it.
        levels->selectAll();
        QTest::keyClicks(levels, QStringLiteral("2"));
        savePictures(QStringLiteral("-parameters"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    // The dialog opens from this choice, so its act has to be registered above it.
    ASSERT_TRUE(chooseFromContextMenuPath(tree->viewport(), empty, {QStringLiteral("Structure parameters...")}));
    EXPECT_TRUE(shownAsGiven) << "the dialog opens with the default date and the levels of the workspace";
    // Two levels: the pump and its own lines, each further level behind its node; the impeller
    // of that date is A.
    EXPECT_TRUE(waitFor([&] { return viewRows(tree) == QStringList({"P-1000 | A", "P-1100 | A", "P-1200 | A", "P-1300 | A"}); },
                        5000))
        << viewRows(tree).join(" / ").toStdString();
    // The sign + shows that the node knows of further lines although the depth of two levels
    // leaves them out of the tree.
    EXPECT_EQ(nodeSign(tree, findRow(tree, kItem, QStringLiteral("P-1100"))), '+') << "the next level waits behind its node";
    EXPECT_TRUE(structure.title().contains(QStringLiteral("Mar 2025"))) << structure.title().toStdString();

    step("A node opened by hand still shows the lines of that date");
    // Makes sure that the row exists, because findRow gives a negative number when nothing matches
    // and the next line clicks whatever row it is given.
    ASSERT_GE(findRow(tree, kItem, QStringLiteral("P-1100")), 0);
    clickNodeButton(tree, findRow(tree, kItem, QStringLiteral("P-1100")));
    // The lines below P-1100 were beyond the depth asked for, so they may have to be fetched
    // first; hence the wait.
    EXPECT_TRUE(waitFor([&] { return viewKeys(tree).contains(QStringLiteral("P-1110")); }, 5000))
        << viewKeys(tree).join(' ').toStdString();

    step("Saved under a name, closed, opened again: the levels, the date and the filter kept");
    // The name is captured by value, so the act has its own copy whenever the dialog calls on it.
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(structure, {QStringLiteral("Save")}), QStringLiteral("Save"));
    EXPECT_TRUE(structure.title().contains(name)) << structure.title().toStdString();
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    // An empty list of workspaces is the sign that the save cleared the changed mark. The same
    // close further down, after a change, does raise a question.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the saved workspace closes without a question";
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitms")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    // The window opened from the file is a new one. The waits below read tree through a reference,
    // so it has to be pointed at the new grid before they run.
    structure = activeWorkspace(5000);
    ASSERT_TRUE(structure.isValid());
    tree = structure.tree;
    // The fourth row is the sign that the tree has loaded. value(3) gives an empty text while
    // there are fewer rows, so polling a half-filled tree does no harm.
    EXPECT_TRUE(waitFor([&] { return viewRows(tree).value(3) == QLatin1String("P-1300 | A"); }, 5000))
        << viewRows(tree).join(" / ").toStdString();
    // The first four rows are the pump and its three lines, so P-1100 must be closed again: had it
    // stayed open, P-1110 would stand in third place.
    EXPECT_EQ(viewRows(tree).mid(0, 4), QStringList({"P-1000 | A", "P-1100 | A", "P-1200 | A", "P-1300 | A"}))
        << viewRows(tree).join(" / ").toStdString();
    EXPECT_TRUE(structure.title().contains(QStringLiteral("Mar 2025"))) << structure.title().toStdString();
    // Fetched again from the new window; the action held until now went with the window that was
    // closed.
    effective = revisionEntry(structure, QStringLiteral("Effective revisions"));
    ASSERT_TRUE(effective);
    EXPECT_TRUE(effective->isChecked()) << "the filter the workspace was saved with";

    step("Structure parameters... again: the default date, every level");
    // The point is worked out again, since the grid and its rows are those of the new window.
    empty = belowTheRows(tree);
    ASSERT_FALSE(empty.isNull());
    onDialog(QStringLiteral("frmWorkspaceParams"), [&](QDialog* dialog) {
        auto* useDefault = dialog->findChild<QCheckBox*>(QStringLiteral("chkUseDefaultDate"));
        auto* levels = dialog->findChild<QLineEdit*>(QStringLiteral("txtLevels"));
        auto* date = dialog->findChild<QDateEdit*>();
        ASSERT_TRUE(useDefault && levels && date);
        // The date the workspace holds is shown, and the default date offered ticked.
        EXPECT_TRUE(useDefault->isChecked());
        EXPECT_EQ(date->date(), QDate(2025, 3, 1));
        EXPECT_EQ(levels->text(), "2");
        // The default date is already ticked, so the depth is the one value to type. OK then gives
        // up the date in March as well, which the checks below show by the impeller at B and by
        // the title.
        levels->setFocus();
        levels->selectAll();
        QTest::keyClicks(levels, QStringLiteral("0"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(chooseFromContextMenuPath(tree->viewport(), empty, {QStringLiteral("Structure parameters...")}));
    // Back from four rows to the full 11, since 0 sets no limit to the depth.
    EXPECT_TRUE(waitFor([&] { return viewKeys(tree).size() == 11; }, 5000)) << viewKeys(tree).join(' ').toStdString();
    EXPECT_TRUE(viewRows(tree).contains(QStringLiteral("P-1300 | B"))) << viewRows(tree).join(" / ").toStdString();
    EXPECT_FALSE(structure.title().contains(QStringLiteral("Mar 2025"))) << structure.title().toStdString();

    step("Closing now asks to save the changed workspace");
    // The answer has to be ready before the close, which now stops at the question. No lets the
    // window go without saving.
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) { pressButton(dialog, QStringLiteral("No")); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
}

// Sort, column order and width are changed in turn with the mouse alone, as a user would, and
// compared again after the collection has been saved and reopened. A structure then gets the same
// header click as a counterexample.
TEST_F(Journey, ColumnsSortedMovedAndWidenedAreKept) {
    const QString name = QStringLiteral("Motor parts by name");
    ASSERT_TRUE(startAsAnna());

    step("An item collection of the motor's parts: P-1100, with P-1110, P-1111 and P-1112 added");
    WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    // The search text takes a wildcard, and the list names the rows to choose from what it finds.
    // The act is registered before the menu entry that opens the dialog.
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-111*"), {"P-1110", "P-1111", "P-1112"}));
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    const QString nameColumn = QStringLiteral("ITEM.ITEM_NAME");
    // Reads the grid that list points to at the time of the call, so the same lambda serves the
    // reopened window once list has been set again.
    const auto names = [&] { return visibleRows(list, {nameColumn}); };
    // Four rows: P-1100, which the collection was opened on, and the three added.
    ASSERT_TRUE(waitFor([&] { return names().size() == 4; }, 5000)) << names().join(" / ").toStdString();

    step("A click on the header Name sorts the rows by their name");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(list, nameColumn));
    settle();
    const QStringList sorted{"Electric motor 2.2 kW", "Motor unit", "Rotor", "Stator"};
    EXPECT_EQ(names(), sorted);
    // ColSort gives 0 for a column without a sort, so any other value means that the column
    // carries one.
    EXPECT_NE(list->ColSort(list->ColIndex(nameColumn)), 0) << "the column shows it sorts";

    step("The header Name dragged before Item");
    // Both points are taken before the button goes down, while the headers still stand in their
    // old places.
    const QPoint from = headerPoint(list, nameColumn);
    const QPoint onto = headerPoint(list, kItem);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The pointer moves in two steps, halfway and then onto Item. A press and release on one spot
    // would be a click, and a click on a header sorts.
    QTest::mouseMove(list->viewport(), QPoint((from.x() + onto.x()) / 2, from.y()));
    QTest::mouseMove(list->viewport(), onto);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, onto);
    settle();
    EXPECT_EQ(headers(list).value(0), "Name") << headers(list).join(", ").toStdString();

    step("The edge of the header Item dragged 120 points to the right");
    // Looked up after Name has been moved, because moving a column changes the indexes of the
    // others.
    const int itemCol = list->ColIndex(kItem);
    const int widthBefore = list->ColWidth(itemCol);
    // FixedRows() - 1 is the last of the header rows, the one next to the data.
    const QRect head = list->cellRect(list->FixedRows() - 1, itemCol);
    // left() + width() is one pixel past the cell: for a cell with left 40 and width 100, right()
    // is 139 and this gives 140, the border where a column is taken hold of to resize it.
    const QPoint edge(head.left() + head.width(), head.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(list->viewport(), edge + QPoint(60, 0));
    QTest::mouseMove(list->viewport(), edge + QPoint(120, 0));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(120, 0));
    settle();
    const int widened = list->ColWidth(itemCol);
    // ColWidth is in twips, 1440 to the inch. On a screen of 96 dots per inch a pixel is 15 twips,
    // so 120 pixels come to 1800; the limit of 1000 leaves room for finer screens and for
    // rounding.
    EXPECT_GT(widened, widthBefore + 1000) << "twips: " << widthBefore << " -> " << widened;
    // Taken once both drags are done, as the order that the reopened window has to show.
    const QStringList order = headers(list);

    step("Saved under a name, closed, opened again: order, width and sort as left");
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(collection, {QStringLiteral("Save")}), QStringLiteral("Save"));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the saved workspace closes without a question";
    // A collection is saved with the extension .zylitmc, a structure with .zylitms, so the file
    // name has to fit the kind of workspace.
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitmc")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid());
    // From here on names() reads the reopened grid. Without this line it would go on using the
    // grid of the closed window.
    list = collection.tree;
    // Waits for the headers and the rows together, so the width and the sort are not read before
    // both are in place.
    EXPECT_TRUE(waitFor([&] { return headers(list) == order && names().size() == 4; }, 5000))
        << headers(list).join(", ").toStdString();
    // A difference of 30 twips, two pixels at 96 dots per inch, is allowed, since a width may be
    // rounded on its way between twips and pixels.
    EXPECT_NEAR(list->ColWidth(list->ColIndex(kItem)), widened, 30);
    EXPECT_NE(list->ColSort(list->ColIndex(nameColumn)), 0) << "the sort is kept";
    EXPECT_EQ(names(), sorted);

    step("In a structure the tree keeps its order; its columns are widened all the same");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(structure.isValid());
    // The order before the click is the measure. The click is the same one that sorted the
    // collection above, so the unchanged order comes from the kind of workspace.
    const QStringList lines = visibleRows(structure.tree, {kItem});
    QTest::mouseClick(structure.tree->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(structure.tree, nameColumn));
    settle();
    EXPECT_EQ(visibleRows(structure.tree, {kItem}), lines) << "a structure shows its lines in their order";
}

// Follows one choice in the view-type list through the tree, the description window, the saved
// file and the reopened window. Both views give the same rows here, so the test relies on the
// request count, the text of the list and the description to tell them apart.
TEST_F(Journey, TheViewTypeListChangesWhatTheTreeShows) {
    const QString name = QStringLiteral("Pump for engineering");
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released: the view-type list offers the user's views, Standard in force");
    WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    // Recognizes the list by its content, as the window may hold other drop-down lists: the
    // visible one with an entry Engineering. The workspace is a parameter so that the reopened
    // window can be searched in the same way.
    const auto viewList = [](const WorkspaceWindow& workspace) -> QComboBox* {
        for (QComboBox* box : workspace.form->findChildren<QComboBox*>())
            if (box->isVisible() && box->findText(QStringLiteral("Engineering")) >= 0) return box;
        return nullptr;
    };
    QComboBox* list = viewList(structure);
    ASSERT_TRUE(list) << "the view-type list on the tool bar";
    QStringList offered;
    for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
    // Compared as a whole, so both the views offered and their order are fixed.
    EXPECT_EQ(offered, QStringList({"Standard", "Engineering", "Manufacturing"}));
    EXPECT_EQ(list->currentText(), "Standard") << "the list shows the view in force";
    // The rows in the Standard view are kept as the measure for Engineering, both after the switch
    // and after the reopening.
    const QStringList standard = viewRows(structure.tree);

    step("Engineering chosen from the list: the tree loaded again in that view");
    const qint64 asked = server().requestCount();
    ASSERT_TRUE(chooseFromDropDown(list, QStringLiteral("Engineering")));
    // Equal rows alone would be satisfied by the tree as it was before the switch. The wait
    // therefore also asks for a new request, and ends when the rows stand complete again after it.
    EXPECT_TRUE(waitFor([&] { return server().requestCount() > asked && viewRows(structure.tree) == standard; }, 5000))
        << viewRows(structure.tree).join(" / ").toStdString();
    EXPECT_EQ(list->currentText(), "Engineering");

    step("Customize > Display view type: the view in force described");
    click(workspaceTool(structure, {QStringLiteral("Customize"), QStringLiteral("Display view type")}),
          QStringLiteral("Customize > Display view type"));
    QWidget* described = nullptr;
    // The window is waited for after the click and closed by hand below, unlike the dialogs that
    // are served through onDialog. The assignment inside the condition keeps the window for the
    // lines that follow.
    ASSERT_TRUE(waitFor([&] { return (described = shownWindow(QStringLiteral("frmViewType"))) != nullptr; }, 3000));
    auto* details = described->findChild<QPlainTextEdit*>();
    // The description may stand in labels or in the text field, so both are put together. Without
    // a text field its part stays empty and the search runs on the rest.
    const QString description = shownTexts(described).join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                (details ? details->toPlainText() : QString());
    EXPECT_TRUE(description.contains(QStringLiteral("Engineering")) && description.contains(QStringLiteral("obsolete revisions are left out")))
        << description.toStdString();
    described->close();

    step("Saved, closed, opened again: Engineering kept");
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(structure, {QStringLiteral("Save")}), QStringLiteral("Save"));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitms")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    structure = activeWorkspace(5000);
    ASSERT_TRUE(structure.isValid());
    // The list of the closed window is gone with it, so the one in the new window is looked up
    // before it is read.
    list = viewList(structure);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentText(), "Engineering");
    EXPECT_TRUE(waitFor([&] { return viewRows(structure.tree) == standard; }, 5000)) << viewRows(structure.tree).join(" / ").toStdString();

    step("Standard again: the window marked changed, closing asks");
    // Nothing is saved after this choice, so the close below meets a changed workspace and has its
    // question answered with No.
    ASSERT_TRUE(chooseFromDropDown(list, QStringLiteral("Standard")));
    EXPECT_EQ(list->currentText(), "Standard");
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) { pressButton(dialog, QStringLiteral("No")); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
}

// The first half uses the row menu of P-1200, first reading its entries and then choosing one. The
// second half couples two grids in one window: the trace is driven by a click and by Forward and
// Back, and after each step the tree has to stand on the same object.
TEST_F(Journey, TheTreeRowsMenuAndTheTrace) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released; the trace pane shown");
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;

    step("A right click on the row of P-1200: the row's commands");
    const int housing = findRow(tree, kItem, QStringLiteral("P-1200"));
    ASSERT_GE(housing, 0);
    // Entries of submenus come back with their path, joined by " > ", and an entry that is greyed
    // out carries " (off)" at its end. The checks below rely on both forms.
    const QStringList entries = contextMenuEntries(tree->viewport(), cellPoint(tree, housing, kItem));
    // These entries have to be present; others in the menu do not fail the test.
    for (const char* offered : {"Display attributes", "Open in collection", "Open in structure", "Edit > Select as source",
                                "Versions > Check out > Check out", "Versions > Check out > Check out major",
                                "Link > Link an existing child...", "Unlink from the parent"})
        EXPECT_TRUE(entries.contains(QString::fromLatin1(offered)))
            << offered << " among " << entries.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(tree->IsSelected(housing)) << "the right-clicked row is the one the menu serves";
    EXPECT_TRUE(entries.contains(QStringLiteral("Remove from the collection (off)")))
        << "a structure's row cannot be removed from a collection: " << entries.join(" / ").toStdString();

    step("Open in collection chosen from the row's menu");
    const int before = int(workspaces().size());
    // The menu is opened a second time, as the call above served to read its entries.
    ASSERT_TRUE(chooseFromContextMenuPath(tree->viewport(), cellPoint(tree, housing, kItem), {QStringLiteral("Open in collection")}));
    // Counted against the number before the choice, because the structure window stays open beside
    // the new one.
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a collection opened";
    const WorkspaceWindow collection = activeWorkspace();
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(collection.title().startsWith(QStringLiteral("Item collection"))) << collection.title().toStdString();
    // One row and no more: the collection holds the item itself, without the lines it has in the
    // structure.
    EXPECT_TRUE(waitFor([&] { return viewRows(collection.tree) == QStringList({"P-1200 | A"}); }, 5000))
        << viewRows(collection.tree).join(" / ").toStdString();

    step("Back in the structure: the trace pane lists what the window loaded");
    // The new collection lies in front, so the structure is brought forward before its tool bar is
    // used.
    bringToFront(structure);
    click(workspaceTool(structure, {QStringLiteral("Trace pane")}), QStringLiteral("Trace pane"));
    auto* trace = structure.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
    ASSERT_TRUE(trace);
    QStringList traced;
    // The pane must be on show and must list P-1211, a part from deep in the structure. The last
    // rows read are kept outside the lambda for the failure message.
    ASSERT_TRUE(waitFor(
        [&] {
            traced = visibleRows(trace, {kItem});
            return trace->isVisible() && traced.contains(QStringLiteral("P-1211"));
        },
        5000))
        << traced.join(' ').toStdString();

    step("A row chosen in the trace: the tree chooses its object");
    const int tracedCasting = findRow(trace, kItem, QStringLiteral("P-1210"));
    ASSERT_GE(tracedCasting, 0);
    clickCell(trace, tracedCasting, kItem);
    // The tree has no click of its own here; its current row has to move because of the click in
    // the trace, which may take a moment.
    EXPECT_TRUE(waitFor([&] { return tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)) == QLatin1String("P-1210"); }, 3000))
        << "the tree's current row: " << tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)).toStdString();

    step("Forward and Back walk the trace's rows, the tree following");
    QAction* forward = workspaceTool(structure, {QStringLiteral("Forward")});
    QAction* back = workspaceTool(structure, {QStringLiteral("Back")});
    ASSERT_TRUE(forward && back);
    // The next key is read from the trace instead of being written down, so the test does not
    // depend on the order in which the objects were loaded.
    const QString next = trace->TextMatrix(tracedCasting + 1, trace->ColIndex(kItem));
    click(forward, QStringLiteral("Forward"));
    // The trace moves with the click and is checked at once, while the tree follows it and is
    // waited for.
    EXPECT_EQ(trace->Row(), tracedCasting + 1);
    EXPECT_TRUE(waitFor([&] { return tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)) == next; }, 3000))
        << "after Forward the tree is on " << tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)).toStdString()
        << ", the trace on " << next.toStdString();
    // One step back has to undo the one step forward, in the trace as well as in the tree, which
    // returns to P-1210.
    click(back, QStringLiteral("Back"));
    EXPECT_EQ(trace->Row(), tracedCasting);
    EXPECT_TRUE(waitFor([&] { return tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)) == QLatin1String("P-1210"); }, 3000))
        << tree->TextMatrix(tree->Row(), tree->ColIndex(kItem)).toStdString();
}

}  // namespace journeys
