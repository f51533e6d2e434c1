// Journeys: the link source linked in the ways the Link menu offers beyond a child, and the
// collection's own uses of the clipboard.
//   - On the gasket kit in work: an item made its global alternate; a material linked to an item; a document
//     chosen in the search window and linked as the item's reference; a customer found in the
//     query manager linked with the customer's part number, a supplier with its catalogue
//     number in the providers list. Each link is on the server and on the item's tabs.
//   - In a collection: the source added as a row (Edit > Add the clipboard's objects; a second
//     time it is not listed twice) and pasted as a link below the row chosen (Edit > Paste as
//     link).

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// Presses the shown button of that caption inside the window, as the user clicks it.
void sourcePressButton(QWidget* window, const QString& caption) {
    // Searches the window's whole widget tree, not just its direct children. The first visible
    // button whose caption matches is clicked and ends the search, so of two shown buttons with
    // the same caption the later one is not reached.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && plainCaption(button->text()) == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    // Reached when the loop found no match. ADD_FAILURE marks the test failed but does not stop
    // it, so the caller goes on to its next check.
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// Serves two ways: as a column key for finding and clicking grid rows, and as a field name in the
// questions put to the server.
const QString kSourceKey = QStringLiteral("ITEM.ITEM_KEY");

// The links of one type from an item revision on the server, by the fields given, sorted.
QStringList sourceLinksOf(const pdmtest::TestServer& server, const QString& key, const QString& link, const QStringList& fields) {
    // The revision is fixed at A, so a link made on another revision of the item does not show up
    // here. Several fields of one link come back as one line joined by " | ", for instance "C-02 |
    // HU-1400".
    QStringList lines = linkedLines(server, QStringLiteral("ITEM"), {{kSourceKey, key}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                                    link, fields);
    // Sorted so that the comparisons do not depend on the order in which the server answers.
    lines.sort();
    return lines;
}

// Any grid of the property pane that shows the column, with its rows; null when none shows.
zyl::FlexGrid* sourcePaneGrid(const WorkspaceWindow& workspace, const QString& columnKey) {
    // The pane is asked for on each call, so a caller that polls also copes with a pane that is
    // not there yet.
    QWidget* pane = workspace.propertyPane();
    if (!pane) return nullptr;
    // The pane can hold several grids. The visibility test leaves out those not on show, and a
    // negative ColIndex means the grid has no such column.
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(columnKey) >= 0) return grid;
    return nullptr;
}

// The entries of a drop-down list.
QStringList sourceComboEntries(QComboBox* box) {
    QStringList entries;
    // A null box gives an empty list, because the loop condition tests the pointer first. The
    // helper can therefore stand in a failure message whatever the search for the list returned.
    for (int i = 0; box && i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

// The query manager finds the one object of that type and key and makes it the link source
// (its result's right-click menu); the window is closed without saving the query.
void sourceFromQueryManager(const std::function<bool(QAction*, const QString&)>& click, QAction* queryManager,
                            const QString& object, const QString& field, const QString& key) {
    // The click comes in as a parameter because it belongs to the Journey fixture, which a free
    // function cannot reach. The ASSERT lines below return from this helper alone, so after a
    // failure here the calling test carries on.
    click(queryManager, QStringLiteral("Tools > Query Manager..."));
    const QueryManagerWindow qm = queryManagerWindow();
    ASSERT_TRUE(qm.complete());
    // On failure the message lists the entries the box did offer, which tells a renamed caption
    // from an empty list.
    ASSERT_TRUE(chooseComboEntry(qm.object, object)) << sourceComboEntries(qm.object).join(", ").toStdString();
    ASSERT_TRUE(chooseComboEntry(qm.field, field)) << sourceComboEntries(qm.field).join(", ").toStdString();
    qm.value->setFocus();
    QTest::keyClicks(qm.value, key);
    QTest::keyClick(qm.value, Qt::Key_Return);
    sourcePressButton(qm.window, QStringLiteral("Find"));
    // Exactly one result is required: with none or with two the wait runs out after 5 seconds, and
    // the count and the window's own outcome text are reported. It also makes topLevelItem(0)
    // below valid.
    ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 1; }, 5000))
        << qm.results->topLevelItemCount() << " " << qm.outcome->text().toStdString();
    QTreeWidgetItem* found = qm.results->topLevelItem(0);
    qm.results->setCurrentItem(found);
    // visualItemRect is in viewport coordinates, hence the viewport as the widget clicked. EXPECT
    // rather than ASSERT, so that the window is still closed when the menu entry is not found.
    EXPECT_TRUE(chooseFromContextMenu(qm.results->viewport(), qm.results->visualItemRect(found).center(),
                                      QStringLiteral("Select as Link Source")));
    // Closing brings up the question about the unsaved query, so the caller has to register its
    // answer with expectBox before calling this helper.
    qm.window->close();
}

}  // namespace

// One target, P-1700 A, receives five kinds of link in turn. Each round makes an object the source
// or picks one in a dialog, chooses the target row again, runs the entry of the Link menu and
// reads the link back from the server. The rounds share the target window, so their order matters
// to what is in front.
TEST_F(Journey, GlobalAlternateMaterialReferenceCustomerAndSupplierLinkedFromTheSource) {
    ASSERT_TRUE(startAsAnna());
    // Wraps the fixture's click so that it can be handed to sourceFromQueryManager. It holds this,
    // so it must not outlive the test body.
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };

    step("An item collection on P-1600, made the source; a collection on P-1700: Link > Link the source as global alternate");
    const WorkspaceWindow plug = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1600"));
    ASSERT_TRUE(plug.isValid());
    // The row is chosen first because "Select as source" works on the chosen row.
    clickCell(plug.tree, findRow(plug.tree, kSourceKey, QStringLiteral("P-1600")), kSourceKey);
    click(workspaceTool(plug, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));
    const WorkspaceWindow target = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"));
    ASSERT_TRUE(target.isValid());
    // Looks the row up afresh on every call, so it still finds P-1700 if a link made in between
    // has changed the rows of the tree.
    const auto chooseTarget = [&] { clickCell(target.tree, findRow(target.tree, kSourceKey, QStringLiteral("P-1700")), kSourceKey); };
    chooseTarget();
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as global alternate")}),
          QStringLiteral("Link > Link the source as global alternate"));
    // The link is read from P-1700, the target, with the source P-1600 at its far end. The
    // comparison is with the full list, so a second link of this type would fail it as well.
    EXPECT_EQ(sourceLinksOf(server(), QStringLiteral("P-1700"), QStringLiteral("GLOBAL_ALTERNATIVE"), {kSourceKey}), QStringList({"P-1600"}));

    step("A material collection on MT-2, made the source; on P-1700: Link > Link the source as material");
    const WorkspaceWindow material = newWorkspace(QStringLiteral("Material collection"), QString(), QStringLiteral("MT-2"));
    ASSERT_TRUE(material.isValid());
    // A material collection is keyed by its own column, so kSourceKey would find nothing here.
    clickCell(material.tree, findRow(material.tree, QStringLiteral("MATERIAL.MATERIAL_ID"), QStringLiteral("MT-2")),
              QStringLiteral("MATERIAL.MATERIAL_ID"));
    click(workspaceTool(material, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));
    // The material collection was opened last and lies in front; the target has to come forward
    // before its row and menu are used.
    bringToFront(target);
    chooseTarget();
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as material")}),
          QStringLiteral("Link > Link the source as material"));
    EXPECT_EQ(sourceLinksOf(server(), QStringLiteral("P-1700"), QStringLiteral("RELATED_MATERIAL"), {QStringLiteral("MATERIAL.MATERIAL_ID")}),
              QStringList({"MT-2"}));

    step("On P-1700: Link > Link an existing reference...: the pump manual D-130 found and chosen");
    chooseTarget();
    // The act is registered before the click that opens the dialog, since it plays the user while
    // the dialog is up. The other dialogs of this test are prepared in the same order.
    onDialog(QStringLiteral("frmDirectLink"), [&](QDialog* dialog) {
        auto* type = dialog->findChild<QComboBox*>(QStringLiteral("cboType"));
        ASSERT_TRUE(type);
        EXPECT_EQ(sourceComboEntries(type), QStringList({"Document", "Formula", "Material"})) << "the types by their captions";
        ASSERT_TRUE(chooseComboEntry(type, QStringLiteral("Document"))) << sourceComboEntries(type).join(", ").toStdString();
        // chooseExistingAct returns a function that takes the dialog. It is called on the spot
        // here, rather than given to onDialog directly, because the type has to be set to Document
        // first.
        chooseExistingAct(QStringLiteral("D-130"), {QStringLiteral("D-130")})(dialog);
    });
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link an existing reference...")}),
          QStringLiteral("Link > Link an existing reference..."));
    EXPECT_EQ(sourceLinksOf(server(), QStringLiteral("P-1700"), QStringLiteral("RELATED_DOC"), {QStringLiteral("DOC.DOC_KEY")}), QStringList({"D-130"}));

    step("Tools > Query Manager...: the customer C-02 made the source; on P-1700: Link > Link the source as customer, its part number typed");
    // Registered ahead of the helper, which closes the query window as its last step and so raises
    // this question.
    expectBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
    sourceFromQueryManager(clicker, mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Customer"),
                           QStringLiteral("Customer"), QStringLiteral("C-02"));
    bringToFront(target);
    chooseTarget();
    // The prompt names the customer, the item and its revision, which shows that the right source
    // and target met. The text given as the answer is read back from the link further down.
    expectInput(QStringLiteral("The part number of C-02 for P-1700 A:"), QStringLiteral("HU-1400"));
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as customer")}),
          QStringLiteral("Link > Link the source as customer"));
    // The first field comes from the customer and the second from the link itself, so the one line
    // "C-02 | HU-1400" shows both that the link exists and that the number typed was stored on it.
    EXPECT_EQ(sourceLinksOf(server(), QStringLiteral("P-1700"), QStringLiteral("RELATED_CUSTOMER"),
                            {QStringLiteral("CUSTOMER.CUSTOMER_ID"), QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO")}),
              QStringList({"C-02 | HU-1400"}));

    step("Tools > Query Manager...: the supplier S-03 made the source; on P-1700: Link > Link the source as supplier, its catalogue number given");
    expectBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
    sourceFromQueryManager(clicker, mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Supplier"),
                           QStringLiteral("Supplier"), QStringLiteral("S-03"));
    bringToFront(target);
    chooseTarget();
    // Filled inside the dialog's act and compared after the click. If the dialog does not come up
    // the list stays empty and the comparison fails, so a dialog that was not shown cannot pass
    // unnoticed.
    QStringList entryShown;
    onDialog(QStringLiteral("frmProvidersList"), [&](QDialog* dialog) {
        // The entry fields are found by their column keys, used as object names. The act waits for
        // one of them because they need not exist at the moment the dialog appears.
        ASSERT_TRUE(waitFor([&] { return dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")) != nullptr; }, 3000))
            << shownTexts(dialog).join(" / ").toStdString();
        auto* supplier = dialog->findChild<QLineEdit*>(QStringLiteral("SUPPLIER.SUPPLIER_ID"));
        auto* catalogue = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO"));
        ASSERT_TRUE(supplier && catalogue) << shownTexts(dialog).join(" / ").toStdString();
        // Read before anything is typed: the supplier has to come filled in from the source.
        entryShown << supplier->text();
        catalogue->setFocus();
        QTest::keyClicks(catalogue, QStringLiteral("BC-14"));
        // The fields marked mandatory (" *"): supplier, vendor catalogue number, priority.
        auto* priority = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.PRIORITY"));
        ASSERT_TRUE(priority);
        priority->setFocus();
        // Selecting the text makes the typed 1 replace a value already in the field; otherwise the
        // digit would be added to it.
        priority->selectAll();
        QTest::keyClicks(priority, QStringLiteral("1"));
        pressButton(dialog, QStringLiteral("Add"));
        // Taken between Add and OK, while the dialog is still on the screen with the entry made.
        savePictures(QStringLiteral("-supplier"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as supplier")}),
          QStringLiteral("Link > Link the source as supplier"));
    EXPECT_EQ(entryShown, QStringList({"S-03"}));
    EXPECT_EQ(sourceLinksOf(server(), QStringLiteral("P-1700"), QStringLiteral("ITEM_SUPPLIERS"),
                            {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")}),
              QStringList({"S-03 | BC-14"}));
    // The property pane shows the row chosen in the tree, so P-1700 is chosen again before its
    // Providers tab is read.
    chooseTarget();
    ASSERT_TRUE(showPaneTab(target, QStringLiteral("Providers")));
    zyl::FlexGrid* suppliers = nullptr;
    // The grid is looked up anew on each try instead of being kept from the first one. The pointer
    // is declared outside so that the failure message can tell a pane without a grid from a grid
    // without S-03.
    EXPECT_TRUE(waitFor([&] {
        suppliers = sourcePaneGrid(target, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
        return suppliers && visibleRows(suppliers, {QStringLiteral("SUPPLIER.SUPPLIER_ID")}).contains(QStringLiteral("S-03"));
    }, 8000)) << (suppliers ? visibleRows(suppliers, {QStringLiteral("SUPPLIER.SUPPLIER_ID")}).join(" / ").toStdString() : std::string("no grid"));
    savePictures(QStringLiteral("-providers"));
}

// Three windows work together: the structure in which P-1110 is checked out, a collection that
// supplies P-1221 as the source, and a second collection that receives it, first as a row and then
// as a link. The structure is opened first and refreshed last, to show that the link made
// elsewhere reaches it.
TEST_F(Journey, TheClipboardsObjectsAddedToACollectionAndPastedAsALink) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1110, checked out (B in work); P-1221 copied in a collection");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(structure.isValid());
    clickCell(structure.tree, findRow(structure.tree, kSourceKey, QStringLiteral("P-1110")), kSourceKey);
    click(workspaceTool(structure, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    // The paste at the end goes to revision B, so the test does not go on until the check-out has
    // produced that row.
    ASSERT_TRUE(waitFor([&] { return findRow(structure.tree, QStringLiteral("ITEM.REVISION"), QStringLiteral("B")) >= 0; }, 5000));
    const WorkspaceWindow gasket = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1221"));
    ASSERT_TRUE(gasket.isValid());
    clickCell(gasket.tree, findRow(gasket.tree, kSourceKey, QStringLiteral("P-1221")), kSourceKey);
    click(workspaceTool(gasket, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));

    step("A collection on P-1110: Edit > Add the clipboard's objects lists P-1221; a second time, still once");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(collection.isValid());
    const QStringList columns{kSourceKey, QStringLiteral("ITEM.REVISION")};
    // Reads the grid on each call, so it can be polled. Sorting keeps the comparisons free of the
    // order in which rows were added.
    const auto sortedRows = [&] {
        QStringList rows = visibleRows(collection.tree, columns);
        rows.sort();
        return rows;
    };
    // The number of rows at the start is taken as it is, and the checks below ask for one more
    // than that, so they do not depend on which revisions of P-1110 the collection lists.
    const QStringList before = sortedRows();
    clickCell(collection.tree, findRow(collection.tree, kSourceKey, QStringLiteral("P-1110")), kSourceKey);
    click(workspaceTool(collection, {QStringLiteral("Edit"), QStringLiteral("Add the clipboard's objects")}),
          QStringLiteral("Edit > Add the clipboard's objects"));
    EXPECT_TRUE(waitFor([&] { return sortedRows().contains(QStringLiteral("P-1221 | A")); }, 5000)) << sortedRows().join(" / ").toStdString();
    EXPECT_EQ(sortedRows().size(), before.size() + 1) << sortedRows().join(" / ").toStdString();
    clickCell(collection.tree, findRow(collection.tree, kSourceKey, QStringLiteral("P-1110")), kSourceKey);
    click(workspaceTool(collection, {QStringLiteral("Edit"), QStringLiteral("Add the clipboard's objects")}),
          QStringLiteral("Edit > Add the clipboard's objects"));
    // That no row is added cannot be waited for: a wait for the old count would be satisfied at
    // once. The pause gives a second P-1221 the time to appear before the rows are counted.
    settle(300);
    EXPECT_EQ(sortedRows().size(), before.size() + 1) << "listed once: " << sortedRows().join(" / ").toStdString();

    step("P-1110 B chosen: Edit > Paste as link: P-1221 linked below it, on the server and in the structure");
    // Found by the revision, because the key P-1110 alone would not tell B from an A in the same
    // list. The row just added, P-1221, is at A and does not match.
    const int revisionB = findRow(collection.tree, QStringLiteral("ITEM.REVISION"), QStringLiteral("B"));
    ASSERT_GE(revisionB, 0) << sortedRows().join(" / ").toStdString();
    clickCell(collection.tree, revisionB, kSourceKey);
    // The answers to the box and to the link dialog are arranged before the click. The dialog is
    // confirmed with the values it opens with.
    allowBox(QStringLiteral("P-1221"));
    onDialog(QStringLiteral("frmItemLink"), [&](QDialog* dialog) { pressButton(dialog, QStringLiteral("OK")); });
    ASSERT_TRUE(openMenu(workspaceTool(collection, {QStringLiteral("Edit")})));
    click(workspaceTool(collection, {QStringLiteral("Edit"), QStringLiteral("Paste as link")}), QStringLiteral("Edit > Paste as link"));
    // The lines are joined and searched for the key, so the check does not depend on the position
    // of the line or on its other values.
    EXPECT_TRUE(itemLinesOnServer(server(), QStringLiteral("P-1110"), QStringLiteral("B"), {QStringLiteral("P-1100")})
                    .join(QLatin1Char(',')).contains(QStringLiteral("P-1221")))
        << itemLinesOnServer(server(), QStringLiteral("P-1110"), QStringLiteral("B"), {QStringLiteral("P-1100")}).join(" / ").toStdString();
    // This window loaded its tree before the link was made, so it has to be refreshed before the
    // new line can be expected in it.
    bringToFront(structure);
    click(workspaceTool(structure, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    EXPECT_TRUE(waitFor([&] { return findRow(structure.tree, kSourceKey, QStringLiteral("P-1221")) >= 0; }, 5000))
        << visibleRows(structure.tree, columns).join(" / ").toStdString();
}

}  // namespace journeys
