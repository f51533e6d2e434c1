// Journeys: new objects made from a workspace's New menu, and changes to several at once.
//
// In the pump's structure in work, New > New referenced document: the new document's
// attributes open with the default values of its type (a drawing, from CAD), the user types
// its number and name; the document is made, linked to the pump and listed in its Documents
// tab. In an item collection, New > New opens with the item's preferred defaults (purchased,
// designed outside), which reach the server as shown; New > Duplicate copies the drain plug
// under the key the user gives, and the collection lists the copy.
//
// New > Copy structure copies the housing's lines onto the gasket kit in work (the target
// typed in its window); the kit's structure then shows them. Tools > Update the selected
// objects... gives two items in work one unit at once.
//
// File > Save as Template...: a structure whose Status column the user hid is kept as a template;
// chosen in Tools > Preferences... as the template of item structures, the next new item
// structure opens with the same columns.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace journeys {

namespace {

// Names the key column in the grids and the key field in server queries; in the Copy structure
// window it is also the object name of the key's input field.
const QString kNewItem = QStringLiteral("ITEM.ITEM_KEY");
const QString kNewDoc = QStringLiteral("DOC.DOC_KEY");

// Gives null when the dialog has no grid named "fg", so callers assert on the result before they
// use it.
zyl::FlexGrid* attributesOf(QDialog* dialog) { return dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg")); }

}  // namespace

// Three ways to make an object, each checked in what the dialog proposes, in what the server holds
// and in the list that has to show the new object.
TEST_F(Journey, NewReferencedDocumentDuplicateAndDefaults) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000 in work: New > New referenced document on the pump");
    const WorkspaceWindow pump =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    // The new document is linked to the item of the current row, so the pump is selected before
    // the menu is used.
    clickCell(pump.tree, findRow(pump.tree, kNewItem, QStringLiteral("P-1000")), kNewItem);
    QString defaults;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        zyl::FlexGrid* grid = attributesOf(dialog);
        ASSERT_TRUE(grid) << "the new document's attributes";
        // Read before anything is typed, so these are the values the dialog opened with.
        defaults = attributeValues(grid, {QStringLiteral("Document type"), QStringLiteral("Originating application")});
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Document"), QStringLiteral("D-150")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Pump wiring diagram")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(pump, {QStringLiteral("New"), QStringLiteral("New referenced document")}),
          QStringLiteral("New > New referenced document"));
    // The dialog shows the caption "Drawing", while the server check below expects the stored
    // value "DRAWING" for the same field.
    EXPECT_EQ(defaults, "Drawing | CAD") << "the preferred defaults of a document, the type by its caption";
    // Takes the first record found for the key. When there is none, the map is empty and each
    // comparison below fails against an empty text.
    const QMap<QString, QString> made =
        serverLook()
            .query(QStringLiteral("DOC"), {kNewDoc, QStringLiteral("DOC.DOC_NAME"), QStringLiteral("DOC.DOC_TYPE"), QStringLiteral("DOC.ORIGINATING_APP")},
                   {{kNewDoc, QStringLiteral("D-150")}})
            .value(0);
    EXPECT_EQ(made.value(QStringLiteral("DOC.DOC_NAME")), "Pump wiring diagram");
    EXPECT_EQ(made.value(QStringLiteral("DOC.DOC_TYPE")), "DRAWING");
    EXPECT_EQ(made.value(QStringLiteral("DOC.ORIGINATING_APP")), "CAD");
    // Tests for membership, not equality, so that other documents linked to the pump do no harm.
    // With one field asked for, a line is just the document's key.
    EXPECT_TRUE(linkedLines(server(), QStringLiteral("ITEM"), {{kNewItem, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                            QStringLiteral("RELATED_DOC"), {kNewDoc})
                    .contains(QStringLiteral("D-150")));
    zyl::FlexGrid* documents = openPaneTab(pump, QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    // The Documents tab may catch up after the server already has the link, so the row is waited
    // for.
    EXPECT_TRUE(waitFor([&] { return findRow(documents, kNewDoc, QStringLiteral("D-150")) >= 0; }, 5000))
        << visibleRows(documents, {kNewDoc}).join(' ').toStdString();

    step("Item collection on P-1600: New, with the item's preferred defaults");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1600"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    // Cleared because the variable still holds the document's defaults; if the next dialog did not
    // open, the old text must not be taken for the item's.
    defaults.clear();
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        zyl::FlexGrid* grid = attributesOf(dialog);
        ASSERT_TRUE(grid);
        defaults = attributeValues(grid, {QStringLiteral("Class"), QStringLiteral("Unit"), QStringLiteral("External design")});
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Item"), QStringLiteral("P-1605")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Sight glass")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("New"), QStringLiteral("New")}), QStringLiteral("New > New"));
    // The three values are joined with separators, and only the first and last are fixed here:
    // "Purchased | ... | Yes" passes with whatever caption the unit has. The unit itself is
    // checked by its stored value below.
    EXPECT_TRUE(defaults.startsWith(QStringLiteral("Purchased | ")) && defaults.endsWith(QStringLiteral(" | Yes")))
        << defaults.toStdString();
    // A newly made item is looked up under revision A, the same revision used for the duplicate
    // further down.
    const QMap<QString, QString> item = serverLook().item(QStringLiteral("P-1605"), QStringLiteral("A"),
                                                          {QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ITEM.ITEM_CLASS"),
                                                           QStringLiteral("ITEM.UNIT"), QStringLiteral("ITEM.DESIGN_EXTERN")});
    EXPECT_EQ(item.value(QStringLiteral("ITEM.ITEM_NAME")), "Sight glass");
    EXPECT_EQ(item.value(QStringLiteral("ITEM.ITEM_CLASS")), "PURCHASED");
    EXPECT_EQ(item.value(QStringLiteral("ITEM.UNIT")), "PCS");
    // This value reads "Yes" both in the dialog and on the server, unlike the class, which is
    // shown as "Purchased" and stored as "PURCHASED".
    EXPECT_EQ(item.value(QStringLiteral("ITEM.DESIGN_EXTERN")), "Yes");
    EXPECT_TRUE(waitFor([&] { return findRow(list, kNewItem, QStringLiteral("P-1605")) >= 0; }, 5000))
        << visibleRows(list, {kNewItem}).join(' ').toStdString();

    step("New > Duplicate on the drain plug, the copy's key typed");
    // Goes back to the drain plug's row explicitly, as the list has just gained P-1605 and
    // Duplicate works on the selected item.
    clickCell(list, findRow(list, kNewItem, QStringLiteral("P-1600")), kNewItem);
    QStringList sources;
    onDialog(QStringLiteral("frmDuplicate"), [&](QDialog* dialog) {
        auto* copies = dialog->findChild<QTableWidget*>(QStringLiteral("grdCopies"));
        ASSERT_TRUE(copies);
        ASSERT_EQ(copies->rowCount(), 1);
        // The row is recorded before the new key is typed. A table cell without an item gives a
        // null pointer, which is kept as an empty text so that the positions still match the
        // columns.
        for (int c = 0; c < copies->columnCount(); ++c) sources << (copies->item(0, c) ? copies->item(0, c)->text() : QString());
        // The last column takes the key of the copy; the first one names the source, which is
        // checked after the click.
        ASSERT_TRUE(editTableCell(copies, 0, copies->columnCount() - 1, QStringLiteral("P-1601")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("New"), QStringLiteral("Duplicate")}), QStringLiteral("New > Duplicate"));
    EXPECT_TRUE(sources.value(0).startsWith(QStringLiteral("P-1600"))) << sources.join(", ").toStdString();
    // The name was never typed for the copy, so finding "Drain plug" under P-1601 shows that the
    // attributes came over from P-1600.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1601"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              "Drain plug");
    EXPECT_TRUE(waitFor([&] { return findRow(list, kNewItem, QStringLiteral("P-1601")) >= 0; }, 5000))
        << visibleRows(list, {kNewItem}).join(' ').toStdString();
    EXPECT_GE(findRow(list, kNewItem, QStringLiteral("P-1600")), 0) << "the original stays";
}

// The first half copies one item's child lines to another item, the second changes one attribute
// on two items together. The second half uses the kit P-1700 again, but does not depend on the
// copied lines.
TEST_F(Journey, CopyStructureAndUpdateTheSelectedObjects) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1200, released: New > Copy structure onto the gasket kit P-1700");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    // The current row is the source of the copy; the target is given only in the window that
    // follows.
    clickCell(housing.tree, findRow(housing.tree, kNewItem, QStringLiteral("P-1200")), kNewItem);
    onDialog(QStringLiteral("frmCopyBomTarget"), [&](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(kNewItem);
        auto* revision = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM.REVISION"));
        ASSERT_TRUE(key);
        key->setFocus();
        QTest::keyClicks(key, QStringLiteral("P-1700"));
        // The revision field is optional in this window. Where it exists, its content is selected
        // first so that the typed "A" replaces it and is not added to it.
        if (revision) {
            revision->setFocus();
            revision->selectAll();
            QTest::keyClicks(revision, QStringLiteral("A"));
        }
        pressButton(dialog, QStringLiteral("OK"));
    });
    // Set before the click, like the dialog handler, so that the answer is ready if a message
    // about P-1700 comes up during the copy.
    allowBox(QStringLiteral("P-1700"));
    click(workspaceTool(housing, {QStringLiteral("New"), QStringLiteral("Copy structure")}), QStringLiteral("New > Copy structure"));
    // Each text is a child's key and its find number. Comparing the full list shows that both
    // lines arrived with their numbers and that the kit has no others.
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1700"), QStringLiteral("A")), QStringList({"P-1210 | 10", "P-1220 | 20"}));
    const WorkspaceWindow kit =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1700"));
    ASSERT_TRUE(kit.isValid());
    // Only the first two rows are compared, because P-1210 can have children of its own listed
    // beneath it before P-1220 follows. The top row has no find number, hence the empty end of
    // "P-1700 | ".
    EXPECT_EQ(visibleRows(kit.tree, {kNewItem, QStringLiteral("CHILD_LINKS.FIND_NO")}).mid(0, 2),
              QStringList({"P-1700 | ", "P-1210 | 10"}));

    step("Item collection on P-1550 with P-1700: Tools > Update the selected objects..., designed outside");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(collection.isValid());
    zyl::FlexGrid* list = collection.tree;
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1700"), {"P-1700"}));
    // The menu is opened at a point below the rows, so that it belongs to the list and not to an
    // item in it.
    ASSERT_TRUE(chooseFromContextMenuPath(list->viewport(), belowTheRows(list), {QStringLiteral("Add existing...")}));
    // Asserted, not just expected, because the selection below needs this row.
    ASSERT_TRUE(waitFor([&] { return findRow(list, kNewItem, QStringLiteral("P-1700")) >= 0; }, 5000));
    clickCell(list, findRow(list, kNewItem, QStringLiteral("P-1550")), kNewItem);
    // Shift extends the selection from the P-1550 row to this one. The count of two that follows
    // shows that no row in between was taken along.
    clickCell(list, findRow(list, kNewItem, QStringLiteral("P-1700")), kNewItem, Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedRows(), 2);
    // Starts as false, so that a dialog that never opens fails the later check.
    bool nameLocked = false;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        zyl::FlexGrid* grid = attributesOf(dialog);
        ASSERT_TRUE(grid);
        // What differs from object to object (its key, its name) is not given to all at once.
        nameLocked = !editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal kit, spare"));
        // The one value given to both items. It must be accepted before OK, or there would be
        // nothing to send.
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("External design"), QStringLiteral("Yes")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(collection, {QStringLiteral("Tools"), QStringLiteral("Update the selected objects...")}),
          QStringLiteral("Tools > Update the selected objects..."));
    EXPECT_TRUE(nameLocked) << "the name is each object's own";
    // Both items are read back, each for the value that must have changed and the name that must
    // not have. The key is added to the message to tell which item failed.
    for (const char* key : {"P-1550", "P-1700"}) {
        const QMap<QString, QString> values =
            serverLook().item(QLatin1String(key), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ITEM.DESIGN_EXTERN")});
        EXPECT_EQ(values.value(QStringLiteral("ITEM.DESIGN_EXTERN")), "Yes") << key;
        EXPECT_NE(values.value(QStringLiteral("ITEM.ITEM_NAME")), "Seal kit, spare") << key;
    }
}

// The list of visible columns is the thread through this test: taken from the pump's window,
// stored in the template, and expected again in a window on another item.
TEST_F(Journey, SaveAsTemplateAndANewWorkspaceFromIt) {
    const QString name = QStringLiteral("Pump view");
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released: the Status column hidden by its header's menu");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    // The header is found by the column's field name, whereas the check below looks for its
    // caption, "Status".
    ASSERT_TRUE(chooseFromContextMenuPath(pump.tree->viewport(), headerPoint(pump.tree, QStringLiteral("ITEM.STATUS")),
                                          {QStringLiteral("Hide column")}));
    const QStringList columns = headers(pump.tree);
    // Must hold before going on: if the column were still there, an equal column list at the end
    // would say nothing about the template.
    ASSERT_FALSE(columns.contains(QStringLiteral("Status"))) << columns.join(", ").toStdString();

    step("File > Save as Template...: the name");
    // Both flags start at the value that fails, so the check after the click passes only if the
    // handler really ran.
    bool forAllProjects = true;
    bool shown = false;
    onDialog(QStringLiteral("dlgSaveAsTemplate"), [&](QDialog* dialog) {
        auto* all = dialog->findChild<QCheckBox*>(QStringLiteral("chkAllProjects"));
        shown = true;
        // True only when the box exists and is ticked, so a dialog without it counts as not for
        // all projects.
        forAllProjects = all && all->isChecked();
        ASSERT_TRUE(nameInSaveDialog(dialog, name));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save as Template...")}), QStringLiteral("File > Save as Template..."));
    EXPECT_TRUE(shown && !forAllProjects) << "a template is the user's own unless he says otherwise";

    step("Tools > Preferences...: the template of item structures");
    onDialog(QStringLiteral("frmPreferences"), [&](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
        auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("CMB_ITEM_STRUCTURE_TEMPLATE"));
        ASSERT_TRUE(tabs && choice);
        // Brings up the page that holds the combo box before it is used. This works only while the
        // box sits directly on that page, since setCurrentWidget takes a page of the tab widget.
        tabs->setCurrentWidget(choice->parentWidget());
        // A name offered in the list is chosen from it; otherwise it is typed.
        if (choice->findText(name) >= 0) {
            chooseComboEntry(choice, name);
        } else {
            // Typing needs an editable combo box, as lineEdit() is null for other ones. The old
            // text is selected first so that the name replaces it.
            choice->setFocus();
            choice->lineEdit()->selectAll();
            QTest::keyClicks(choice->lineEdit(), name);
        }
        pressButton(dialog, QStringLiteral("OK"));
    });
    activateMainWindow();
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));

    step("File > New Workspace...: an item structure on P-1200 opens with the template's columns");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    // Compares names and order, so a column that moved would fail as well as one that came back.
    EXPECT_EQ(headers(housing.tree), columns);
    // The template was saved from a window on P-1000; seeing only P-1200 and what lies below it
    // shows that the columns were carried over and the rows were not.
    EXPECT_EQ(visibleRows(housing.tree, {kNewItem}), QStringList({"P-1200", "P-1210", "P-1211", "P-1220"}))
        << "the template holds no objects of its own";
}

}  // namespace journeys
