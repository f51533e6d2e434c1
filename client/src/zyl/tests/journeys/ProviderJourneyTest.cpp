// Journeys on the provider tab of an item (its manufacturers, suppliers and subcontractors):
// a supplier added to the manufacturer part through the approved suppliers, then unlinked
// again; through the grids' right-click menus, a manufacturer part renumbered in the link
// dialog (the server holds the new number, the part's suppliers follow it), a supplier's own
// attributes updated, a manufacturer's unlink asked first, the drop-down buttons keeping their
// captions; the manufacturer tools following the rows after a Refresh and a part renumbered
// through the Manufacturers drop-down; a supplier's and a subcontractor's link attributes
// changed from their rows; an item checked out keeping its subcontractor on the new
// revision, and a subcontractor the user links (found in the query manager in small letters)
// kept by a check-out too. The tab and the server agree after each step.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "Variant.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace journeys {

namespace {

// The provider grid of the pane that shows the column (the manufacturers' or the suppliers').
zyl::FlexGrid* providerGrid(QWidget* pane, const QString& columnKey) {
    // Manufacturers, suppliers and subcontractors have their own grids, visible together on the
    // tab, so a key column such as SUPPLIER.SUPPLIER_ID picks the right one. Null comes back while
    // that grid is not on show, which is why the callers poll.
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(columnKey) >= 0) return grid;
    return nullptr;
}

// The entry of a drop-down of the pane's tool bar, found by its caption in any drop-down's
// menu.
QAction* dropDownEntry(QWidget* pane, const QString& caption) {
    // Each button's caption is tried as the first step of the path and the wanted caption as the
    // second, so "Unlink supplier" is found without naming its drop-down. If two drop-downs had
    // the same entry, the one further forward in the bar would be returned.
    for (const QString& button : toolCaptions(pane))
        if (QAction* action = tool(pane, {button, caption})) return action;
    return nullptr;
}

// The item's supplier links on the server: "supplier | manufacturer | vendor catalogue number".
QStringList suppliersOnServer(const pdmtest::TestServer& server) {
    // Fixed to P-1110 in revision A. The three columns match the ones the first journey reads from
    // the grids, so lines from the server and from the tab can be compared as plain text.
    QStringList lines = linkedLines(
        server, QStringLiteral("ITEM"),
        {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
        QStringLiteral("ITEM_SUPPLIERS"),
        {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")});
    // Sorted so that the comparisons do not depend on the order in which the server returns the
    // links.
    lines.sort();
    return lines;
}


// The centre of a cell of a grid, in its viewport.
QPoint providerCellPoint(zyl::FlexGrid* grid, int row, const QString& columnKey) {
    // The point is used with the grid's viewport() as the target of the right click, so it has to
    // be in the viewport's coordinates and not in those of the grid's frame.
    return grid->cellRect(row, grid->ColIndex(columnKey)).center();
}

// The captions of the tab's drop-down buttons as the user reads them.
QStringList dropDownCaptions(QWidget* pane) {
    // Refresh is a plain button without a menu, so it is taken out. For an item collection this
    // leaves Manufacturers, Suppliers, Subcontractors and Columns.
    QStringList captions = toolCaptions(pane);
    captions.removeAll(QStringLiteral("Refresh"));
    return captions;
}
}  // namespace

// The supplier is added and removed again, and the last check expects exactly the two rows found
// at the start. After both changes the server is asked as well as the tab, because a grid could
// show a row that was not stored.
TEST_F(Journey, ProviderTabAddAndRemoveASupplier) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1110, the property pane's Providers tab");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    QWidget* pane = workspace.propertyPane();
    // An ASSERT, unlike the line before the pane is fetched, because the lookups that follow
    // dereference it.
    ASSERT_TRUE(pane && waitFor([&] { return pane->isVisible(); }, 5000));
    // An item collection offers three tabs, and Providers is one of them; the structure workspace
    // of the same item has a different set.
    EXPECT_EQ(tabCaptions(workspace.paneTabs()), QStringList({"Attributes", "Providers", "Keywords"}));
    const int providers = tabIndex(workspace.paneTabs(), QStringLiteral("Providers"));
    ASSERT_GE(providers, 0);
    clickTab(workspace.paneTabs(), providers);
    zyl::FlexGrid* manufacturers = nullptr;
    zyl::FlexGrid* suppliers = nullptr;
    // Both grids must be on show before the test goes on, since the two pointers are used to its
    // end. The manufacturers' grid must also hold a row below its headings.
    ASSERT_TRUE(waitFor(
        [&] {
            manufacturers = providerGrid(pane, QStringLiteral("MANUFACTURERS.FIRM_ID"));
            suppliers = providerGrid(pane, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
            return manufacturers && suppliers && manufacturers->Rows() > manufacturers->FixedRows();
        },
        5000));
    // The same columns are used for the tab and for the list in the dialog, so one expected text
    // such as "S-03 | M-01 | BC-310" serves both.
    const QStringList supplierColumns{QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"),
                                      QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")};
    EXPECT_EQ(visibleRows(manufacturers, {QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN")}),
              QStringList({"M-01 | EM-2200", "M-03 | ND-400"}));
    EXPECT_EQ(visibleRows(suppliers, supplierColumns), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
    // The server's links are checked before anything is changed, so a later difference can be put
    // down to the steps of this journey.
    EXPECT_EQ(suppliersOnServer(server()), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));

    step("M-01 > Approved suppliers: Baltic Components added with its catalogue number, OK");
    const int m01 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"));
    // The tab reads its rows once more after it shows (the pane's delayed refresh), which
    // leaves no current row: the user clicks once the tab has come to rest.
    settle(1000);
    clickCell(manufacturers, m01, QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    // The approved suppliers belong to the current manufacturer part, so the command has to wait
    // until the click has made M-01 current.
    EXPECT_TRUE(waitFor([&] { return manufacturers->Row() == m01; }, 2000)) << "the clicked manufacturer part is the current row";
    QAction* approved = dropDownEntry(pane, QStringLiteral("Approved suppliers"));
    ASSERT_TRUE(approved) << toolCaptions(pane).join(", ").toStdString();
    QStringList listedBefore, listedAfter;
    // The object has to exist before the click, as it waits for the dialog and acts in it. acted()
    // tells afterwards whether that happened.
    WhenDialogReady approvedDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        // A failed ASSERT in here leaves the handler and not the test, so the checks after the
        // click still run and report what is missing.
        ASSERT_TRUE(list) << shownTexts(dialog).join(" / ").toStdString();
        // Taken before anything is typed and compared after the click: the dialog must start with
        // the two suppliers M-01 already has.
        listedBefore = visibleRows(list, supplierColumns);
        auto* supplier = dialog->findChild<QLineEdit*>(QStringLiteral("SUPPLIER.SUPPLIER_ID"));
        auto* catalogue = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO"));
        ASSERT_TRUE(supplier && catalogue) << shownTexts(dialog).join(" / ").toStdString();
        supplier->setFocus();
        // The fields are emptied by selecting their text and typing over it, so a value offered by
        // the dialog does not end up in front of S-03. The same is done for the catalogue number
        // and the priority.
        supplier->selectAll();
        QTest::keyClicks(supplier, QStringLiteral("S-03"));
        catalogue->setFocus();
        catalogue->selectAll();
        QTest::keyClicks(catalogue, QStringLiteral("BC-310"));
        // The fields marked mandatory (" *"): supplier, vendor catalogue number, priority.
        auto* priority = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.PRIORITY"));
        ASSERT_TRUE(priority);
        priority->setFocus();
        priority->selectAll();
        QTest::keyClicks(priority, QStringLiteral("3"));
        // Add moves the typed values into the dialog's list, which is read again before OK is
        // pressed. If Add could not be pressed, the handler stops here and OK is not tried.
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("Add")));
        listedAfter = visibleRows(list, supplierColumns);
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(approved, QStringLiteral("Approved suppliers"));
    EXPECT_TRUE(approvedDialog.acted()) << "the approved suppliers' dialog showed and loaded its page";
    EXPECT_EQ(listedBefore, QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
    // S-03 appears with M-01 although no manufacturer was typed: the dialog takes it from the row
    // the command was called on.
    EXPECT_TRUE(listedAfter.contains(QStringLiteral("S-03 | M-01 | BC-310"))) << listedAfter.join(" / ").toStdString();
    // The server is asked afresh at each poll, and once more for the message, so the message can
    // show a newer state than the last poll.
    EXPECT_TRUE(waitFor([&] { return suppliersOnServer(server()).contains(QStringLiteral("S-03 | M-01 | BC-310")); }, 5000))
        << suppliersOnServer(server()).join(" / ").toStdString();
    // No Refresh is clicked: the tab has to read the new link by itself.
    EXPECT_TRUE(waitFor([&] { return visibleRows(suppliers, supplierColumns).contains(QStringLiteral("S-03 | M-01 | BC-310")); }, 5000))
        << "the tab shows the new supplier: " << visibleRows(suppliers, supplierColumns).join(" / ").toStdString();

    step("S-03 > Unlink supplier");
    // The row number is looked up after the grid has shown S-03, since it did not exist before.
    const int added = findRow(suppliers, QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-03"));
    ASSERT_GE(added, 0);
    clickCell(suppliers, added, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
    // The answer is set before the click: Yes to a box that mentions S-03.
    allowBox(QStringLiteral("S-03"), zyl::vb::Yes);
    QAction* unlink = dropDownEntry(pane, QStringLiteral("Unlink supplier"));
    ASSERT_TRUE(unlink);
    click(unlink, QStringLiteral("Unlink supplier"));
    // The lines are joined and searched for the bare key, so a link of S-03 to any manufacturer
    // would keep the wait going.
    EXPECT_TRUE(waitFor([&] { return !suppliersOnServer(server()).join(' ').contains(QStringLiteral("S-03")); }, 5000))
        << suppliersOnServer(server()).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(suppliers, QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-03")) < 0; }, 5000))
        << visibleRows(suppliers, supplierColumns).join(" / ").toStdString();
    // The whole list is compared, so the removal must not have taken S-01 or S-02 with it.
    EXPECT_EQ(visibleRows(suppliers, supplierColumns), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
}

// The steps build on one another: the number EM-2300 given to M-01 in the first is expected again
// when the last one checks what remains after M-03 is unlinked. The commands come from the rows'
// right-click menus here, not from the tool bar.
TEST_F(Journey, ProviderRowsRenumberAPartUpdateASupplierAndAskBeforeUnlinking) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1110, the property pane's Providers tab");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
    QWidget* pane = workspace.propertyPane();
    zyl::FlexGrid* manufacturers = nullptr;
    zyl::FlexGrid* suppliers = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            manufacturers = providerGrid(pane, QStringLiteral("MANUFACTURERS.FIRM_ID"));
            suppliers = providerGrid(pane, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
            return manufacturers && suppliers && manufacturers->Rows() > manufacturers->FixedRows();
        },
        5000));
    settle(1000);  // the pane's delayed refresh reads the rows once more
    // Kept as the baseline: the captions are compared with it after the renumbering and after the
    // unlinking, as a drop-down button could take over the caption of the entry last used.
    const QStringList dropDowns = dropDownCaptions(pane);
    EXPECT_EQ(dropDowns, QStringList({"Manufacturers", "Suppliers", "Subcontractors", "Columns"}));
    const QStringList mpnColumns{QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN")};
    // MANUF_CAT_NO is read here instead of the supplier's own catalogue number, because it is the
    // column in which a supplier's link carries the manufacturer's part number.
    const QStringList supplierColumns{QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_CAT_NO")};
    // A link belongs to one revision of the item, so the key alone would not say whose links are
    // meant.
    const QList<QPair<QString, QString>> p1110{{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")},
                                               {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};

    step("M-01 > right-click > Update manufacturer links: the part number EM-2200 becomes EM-2300");
    QStringList fields;
    WhenDialogReady linkDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        auto* mpn = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_MNFS.MPN"));
        ASSERT_TRUE(mpn) << shownTexts(dialog).join(" / ").toStdString();
        // The names are collected to be checked after the dialog has closed. The fields are named
        // after their columns, which makes a lookup such as ITEM_MNFS.DATE_EFF_THRU possible.
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) fields << field->objectName();
        // Keys typed into a read-only field are dropped without a sign, so without this check the
        // failure would appear later, as a number missing on the server.
        ASSERT_FALSE(mpn->isReadOnly()) << "the part number can be changed";
        mpn->setFocus();
        mpn->selectAll();
        QTest::keyClicks(mpn, QStringLiteral("EM-2300"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    const int m01 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"));
    ASSERT_GT(m01, 0);
    // M-01 was not clicked before, and the delayed refresh leaves no current row. The menu
    // therefore has to work on the row under the pointer.
    EXPECT_TRUE(chooseFromContextMenu(manufacturers->viewport(), providerCellPoint(manufacturers, m01, QStringLiteral("ITEM_MNFS.MPN")),
                                      QStringLiteral("Update manufacturer links")))
        << "the row's menu offers the command";
    EXPECT_TRUE(linkDialog.acted()) << "the link dialog showed";
    EXPECT_TRUE(fields.contains(QStringLiteral("ITEM_MNFS.DATE_EFF_THRU"))) << "the thru date the grid does not show";
    // The wait looks for M-01 with its new number and leaves M-03 out of account, as that row is
    // not touched in this step.
    EXPECT_TRUE(waitFor(
        [&] {
            return linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns)
                .contains(QStringLiteral("M-01 | EM-2300"));
        },
        5000))
        << linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns).join(" / ").toStdString();
    // Read once, without a wait, because the new number is already on the server. Both suppliers
    // are linked to M-01; had the part's own link alone been changed, they would still read
    // EM-2200.
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_SUPPLIERS"), supplierColumns),
              QStringList({"S-01 | EM-2300", "S-02 | EM-2300"}))
        << "the part's suppliers follow its new number";
    EXPECT_TRUE(waitFor([&] { return visibleRows(manufacturers, mpnColumns).contains(QStringLiteral("M-01 | EM-2300")); }, 5000))
        << visibleRows(manufacturers, mpnColumns).join(" / ").toStdString();
    // The suppliers' grid is not the one the command was called on, but its rows carry the part
    // number too, so it has to be read again as well.
    EXPECT_TRUE(waitFor([&] { return visibleRows(suppliers, supplierColumns).contains(QStringLiteral("S-01 | EM-2300")); }, 5000))
        << visibleRows(suppliers, supplierColumns).join(" / ").toStdString();
    EXPECT_EQ(dropDownCaptions(pane), dropDowns) << "the drop-down buttons keep their captions";

    step("S-02 > right-click > Update supplier: its description changed in the attributes dialog");
    // The attributes dialog lists labels and values in a grid, so the value is found by its label
    // and not by the name of an input field. The ampersand in the new text has to arrive as typed,
    // although Qt reads it as a shortcut mark in captions.
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Northgate Supply & Co")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    // Looked up now and not at the start, because the renumbering made the grid read its rows
    // again.
    const int s02 = findRow(suppliers, QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-02"));
    ASSERT_GT(s02, 0);
    EXPECT_TRUE(chooseFromContextMenu(suppliers->viewport(), providerCellPoint(suppliers, s02, QStringLiteral("SUPPLIER.SUPPLIER_ID")),
                                      QStringLiteral("Update supplier")));
    EXPECT_TRUE(waitFor(
        [&] {
            // value(0) gives an empty record when the query finds nothing, so a poll without a
            // result compares as unequal and the wait goes on.
            return serverLook()
                       .query(QStringLiteral("SUPPLIER"), {QStringLiteral("SUPPLIER.DESCRIPTION")},
                              {{QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-02")}})
                       .value(0)
                       .value(QStringLiteral("SUPPLIER.DESCRIPTION")) == QStringLiteral("Northgate Supply & Co");
        },
        5000))
        << "the server holds the new description";
    // The key is read together with the description, so the text must stand in the row of S-02 and
    // not just somewhere in the grid.
    EXPECT_TRUE(waitFor(
        [&] {
            return visibleRows(suppliers, {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("SUPPLIER.DESCRIPTION")})
                .contains(QStringLiteral("S-02 | Northgate Supply & Co"));
        },
        5000));

    step("M-03 > right-click > Unlink manufacturer: asked first; No keeps it, Yes removes it");
    // The row number serves both rounds: after No the rows are as they were, so M-03 is still in
    // the same place.
    const int m03 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-03"));
    ASSERT_GT(m03, 0);
    // The question is given in full, so it has to name the kind of partner and its key. It is
    // announced before the menu entry that raises it.
    expectBox(QStringLiteral("Do you want to remove the link to Manufacturer M-03?"), zyl::vb::No);
    EXPECT_TRUE(chooseFromContextMenu(manufacturers->viewport(), providerCellPoint(manufacturers, m03, QStringLiteral("ITEM_MNFS.MPN")),
                                      QStringLiteral("Unlink manufacturer")));
    // Asked once, as nothing may have changed: a wait for a link that is still there would end at
    // its first poll anyway.
    EXPECT_TRUE(linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns)
                    .contains(QStringLiteral("M-03 | ND-400")));
    step("Unlink manufacturer again, Yes");
    expectBox(QStringLiteral("Do you want to remove the link to Manufacturer M-03?"), zyl::vb::Yes);
    EXPECT_TRUE(chooseFromContextMenu(manufacturers->viewport(), providerCellPoint(manufacturers, m03, QStringLiteral("ITEM_MNFS.MPN")),
                                      QStringLiteral("Unlink manufacturer")));
    EXPECT_TRUE(waitFor(
        [&] {
            // Compared as a whole list: M-03 must be gone, and M-01 must remain with the number
            // from the first step.
            return linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns) ==
                   QStringList{QStringLiteral("M-01 | EM-2300")};
        },
        5000));
    EXPECT_TRUE(waitFor([&] { return visibleRows(manufacturers, mpnColumns) == QStringList{QStringLiteral("M-01 | EM-2300")}; }, 5000))
        << visibleRows(manufacturers, mpnColumns).join(" / ").toStdString();
    EXPECT_EQ(dropDownCaptions(pane), dropDowns);
}

// A check-out makes revision B from A, and the links of A have to be carried over to it. The link
// is looked for on the server first and then on the tab, once that has moved to the new revision.
TEST_F(Journey, ACheckedOutItemKeepsItsSubcontractor) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1210: its Providers tab lists the subcontractor SC-01");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1210"));
    ASSERT_TRUE(workspace.isValid());
    const int row = findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1210"));
    ASSERT_GT(row, 0);
    clickCell(workspace.tree, row, QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
    QWidget* pane = workspace.propertyPane();
    // COMMENTS is an attribute of the link and not of the subcontractor. Reading it on both
    // revisions shows that the link was taken over with its content, "Sand casting".
    const QStringList columns{QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"), QStringLiteral("ITEM_SUB_CONTRACTOR.COMMENTS")};
    zyl::FlexGrid* subcontractors = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            subcontractors = providerGrid(pane, QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"));
            // The rows are part of the condition, so the wait also covers the time in which the
            // grid is on show but still empty.
            return subcontractors && visibleRows(subcontractors, columns) == QStringList{QStringLiteral("SC-01 | Sand casting")};
        },
        5000));

    step("Check out: the new revision B lists SC-01 too, on the tab and on the server");
    click(workspaceTool(workspace, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    // The wait for B has to come first, because the query for its links just below is made once.
    EXPECT_TRUE(waitFor([&] { return serverLook().revisions(QStringLiteral("P-1210")).contains(QStringLiteral("B UNDEFINED")); }, 5000))
        << serverLook().revisions(QStringLiteral("P-1210")).join(", ").toStdString();
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"),
                          {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1210")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                          QStringLiteral("ITEM_SUB_CONTRACTOR"), {QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID")}),
              QStringList{QStringLiteral("SC-01")});
    // The tree must show B before it can be clicked; that the server has it does not mean the tree
    // has been read again.
    EXPECT_TRUE(waitFor(
        [&] {
            return visibleRows(workspace.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")})
                .contains(QStringLiteral("P-1210 | B"));
        },
        5000))
        << visibleRows(workspace.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}).join(" / ").toStdString();
    // Searched by revision, because the key P-1210 is the same for A and B and cannot tell them
    // apart.
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.REVISION"), QStringLiteral("B")), QStringLiteral("ITEM.ITEM_KEY"));
    // The tab follows the row: it lists the providers of revision B now.
    QWidget* tab = pane->findChild<QWidget*>(QStringLiteral("ctlProvider"));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(waitFor(
        [&] {
            subcontractors = providerGrid(pane, QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"));
            // The rows alone would prove nothing, since "SC-01 | Sand casting" is what the tab
            // showed for A as well. ParentValues says whose providers are listed, and it must have
            // become P-1210 and B.
            return zyl::toArray(tab->property("ParentValues")).toStringList() == QStringList({"P-1210", "B"}) && subcontractors &&
                   visibleRows(subcontractors, columns) == QStringList{QStringLiteral("SC-01 | Sand casting")};
        },
        8000))
        << (subcontractors ? visibleRows(subcontractors, columns).join(" / ").toStdString() : std::string("no grid"));
}

}  // namespace journeys

namespace journeys {

namespace {

// The entries of a drop-down list as the user reads them.
QStringList comboEntries(QComboBox* box) {
    // A null box ends the loop before it starts, so the result is an empty list and can go
    // straight into a failure message.
    QStringList entries;
    for (int i = 0; box && i < box->count(); ++i) entries << box->itemText(i);
    return entries;
}

// Whether the entry of the pane's drop-downs with that caption can be chosen.
bool dropDownEntryEnabled(QWidget* pane, const QString& caption) {
    // A missing entry counts as one that cannot be chosen. A test that expects a disabled command
    // therefore has to check separately that the entry exists.
    QAction* action = dropDownEntry(pane, caption);
    return action && action->isEnabled();
}

}  // namespace

// The tool bar has to follow the current row in both directions: the commands become usable when a
// row is chosen and unusable again when Refresh leaves none. The renumbering then goes through the
// drop-down, where the other journey used the right-click menu.
TEST_F(Journey, ProviderToolsFollowTheRowsAfterARefreshAndTheDropDownRenumbersAPart) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1110, the Providers tab: no manufacturer chosen yet");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
    QWidget* pane = workspace.propertyPane();
    zyl::FlexGrid* manufacturers = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            manufacturers = providerGrid(pane, QStringLiteral("MANUFACTURERS.FIRM_ID"));
            return manufacturers && manufacturers->Rows() > manufacturers->FixedRows();
        },
        5000));
    // Without this pause the delayed refresh could take away the current row after M-01 is clicked
    // below, and its commands would be off again.
    settle(1000);  // the pane's delayed refresh reads the rows once more
    const QStringList dropDowns = dropDownCaptions(pane);
    // The order is the one in which the lambda below collects its captions, so its result can be
    // compared directly with this list.
    const QStringList rowCommands{QStringLiteral("Select manufacturer"), QStringLiteral("Approved suppliers"),
                                  QStringLiteral("Update manufacturer links")};
    // The entries are looked up again at each call, so the lambda can be polled while the tool bar
    // changes.
    const auto enabledRowCommands = [&] {
        QStringList enabled;
        for (const QString& caption : rowCommands)
            if (dropDownEntryEnabled(pane, caption)) enabled << caption;
        return enabled;
    };
    // Needed for the next check to mean anything: if the entries did not exist at all, the list of
    // enabled ones would be empty too.
    ASSERT_TRUE(dropDownEntry(pane, QStringLiteral("Select manufacturer"))) << toolCaptions(pane).join(", ").toStdString();
    EXPECT_EQ(enabledRowCommands(), QStringList()) << "no manufacturer row is current";
    QAction* manufacturersButton = tool(pane, {QStringLiteral("Manufacturers")});
    ASSERT_TRUE(manufacturersButton);
    EXPECT_TRUE(manufacturersButton->toolTip().contains(QStringLiteral("To add a manufacturer")))
        << manufacturersButton->toolTip().toStdString();

    step("M-01 chosen: its commands can be used; Refresh: none is current, and they cannot");
    const int m01 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"));
    ASSERT_GT(m01, 0);
    clickCell(manufacturers, m01, QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    // All three must be usable, in the order of rowCommands; one that stays off makes the lists
    // differ.
    EXPECT_TRUE(waitFor([&] { return enabledRowCommands() == rowCommands; }, 2000)) << enabledRowCommands().join(", ").toStdString();
    click(tool(pane, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    // Refresh reads the rows again, and the commands that need a manufacturer have to go off
    // without a further click.
    EXPECT_TRUE(waitFor([&] { return enabledRowCommands().isEmpty(); }, 3000)) << enabledRowCommands().join(", ").toStdString();
    EXPECT_EQ(dropDownCaptions(pane), dropDowns) << "the drop-down buttons keep their captions";

    step("M-01 again > Manufacturers > Update manufacturer links: EM-2200 becomes EM-2400");
    // The row is searched for again because Refresh has read the rows anew and m01 is the number
    // from before.
    clickCell(manufacturers, findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01")),
              QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    QAction* update = dropDownEntry(pane, QStringLiteral("Update manufacturer links"));
    ASSERT_TRUE(update);
    // The command was off a moment ago and follows the click with a delay, and a disabled entry
    // would not open the dialog.
    EXPECT_TRUE(waitFor([&] { return update->isEnabled(); }, 2000));
    WhenDialogReady linkDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        auto* mpn = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_MNFS.MPN"));
        ASSERT_TRUE(mpn) << shownTexts(dialog).join(" / ").toStdString();
        // EM-2200 belongs to M-01 and ND-400 to M-03, so the text shows which row the dialog was
        // opened for. It has to be read before the field is typed over.
        EXPECT_EQ(mpn->text(), QStringLiteral("EM-2200")) << "the dialog shows the chosen row";
        mpn->setFocus();
        mpn->selectAll();
        QTest::keyClicks(mpn, QStringLiteral("EM-2400"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(update, QStringLiteral("Manufacturers > Update manufacturer links"));
    EXPECT_TRUE(linkDialog.acted()) << "the link dialog showed";
    const QStringList mpnColumns{QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN")};
    const QList<QPair<QString, QString>> p1110{{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")},
                                               {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};
    EXPECT_TRUE(waitFor(
        [&] {
            return linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns)
                .contains(QStringLiteral("M-01 | EM-2400"));
        },
        5000))
        << linkedLines(server(), QStringLiteral("ITEM"), p1110, QStringLiteral("ITEM_MNFS"), mpnColumns).join(" / ").toStdString();
    // Server and grid are waited for separately: the number is stored first, and the tab then has
    // to read it.
    EXPECT_TRUE(waitFor([&] { return visibleRows(manufacturers, mpnColumns).contains(QStringLiteral("M-01 | EM-2400")); }, 5000))
        << visibleRows(manufacturers, mpnColumns).join(" / ").toStdString();
    EXPECT_EQ(dropDownCaptions(pane), dropDowns);
}

// Where the journey on P-1210 starts from a link in the test data, this one makes the link itself
// and then checks it out. It carries the source from the query manager to a workspace opened
// later, so the source has to survive the closing of the query window.
TEST_F(Journey, ASubcontractorLinkedByTheUserStaysOnTheCheckedOutRevision) {
    ASSERT_TRUE(startAsAnna());
    step("Tools > Query Manager...: Subcontractor is sc-02 (small letters); Select as Link Source");
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager..."));
    const QueryManagerWindow qm = queryManagerWindow();
    // Checked before any of the window's parts is used, as the lines below dereference them
    // without tests of their own.
    ASSERT_TRUE(qm.complete());
    const QStringList objects = comboEntries(qm.object);
    // The four kinds of partner must be on offer; the list may hold other objects as well.
    for (const char* caption : {"Manufacturer", "Supplier", "Subcontractor", "Customer"})
        EXPECT_TRUE(objects.contains(QString::fromLatin1(caption))) << caption << " in " << objects.join(", ").toStdString();
    ASSERT_TRUE(chooseComboEntry(qm.object, QStringLiteral("Subcontractor"))) << objects.join(", ").toStdString();
    // The same caption is chosen twice, first as the object searched for and then as the field
    // compared. The order matters, because the fields on offer depend on the object.
    ASSERT_TRUE(chooseComboEntry(qm.field, QStringLiteral("Subcontractor"))) << comboEntries(qm.field).join(", ").toStdString();
    qm.value->setFocus();
    // The key is stored as SC-02, so the typed sc-02 finds it only if case is ignored. Return ends
    // the entry before Find is pressed.
    QTest::keyClicks(qm.value, QStringLiteral("sc-02"));
    QTest::keyClick(qm.value, Qt::Key_Return);
    pressButton(qm.window, QStringLiteral("Find"));
    // Exactly one result, so that the first item below is certain to be SC-02. The message adds
    // the count and the window's own outcome text.
    ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 1; }, 5000))
        << qm.results->topLevelItemCount() << " " << qm.outcome->text().toStdString();
    QTreeWidgetItem* found = qm.results->topLevelItem(0);
    // Made current before the menu opens, so that the command is given for this result.
    qm.results->setCurrentItem(found);
    EXPECT_TRUE(chooseFromContextMenu(qm.results->viewport(), qm.results->visualItemRect(found).center(),
                                      QStringLiteral("Select as Link Source")));
    // Set up before close(), which asks this question because the condition was typed into the
    // query and not saved.
    expectBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
    qm.window->close();

    step("An item collection on P-1110: Link > Link the source as subcontractor");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(openMenu(workspaceTool(workspace, {QStringLiteral("Link")})));
    QAction* linkAs = workspaceTool(workspace, {QStringLiteral("Link"), QStringLiteral("Link the source as subcontractor")});
    ASSERT_TRUE(linkAs);
    // With the subcontractor as the link source this entry must be usable. A disabled one would
    // otherwise show up later, as a link that never arrives.
    EXPECT_TRUE(linkAs->isEnabled());
    click(linkAs, QStringLiteral("Link > Link the source as subcontractor"));
    const QStringList columns{QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID")};
    // Takes the revision as its argument, so that A and B can be read in the same way and
    // compared. The sorting keeps the order of the server's answer out of that comparison.
    const auto onServer = [&](const QString& revision) {
        QStringList lines = linkedLines(server(), QStringLiteral("ITEM"),
                                        {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), revision}},
                                        QStringLiteral("ITEM_SUB_CONTRACTOR"), columns);
        lines.sort();
        return lines;
    };
    // The link must be on revision A before the check-out, or B would have nothing to take over.
    EXPECT_TRUE(waitFor([&] { return onServer(QStringLiteral("A")).contains(QStringLiteral("SC-02")); }, 5000))
        << onServer(QStringLiteral("A")).join(" / ").toStdString();
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
    zyl::FlexGrid* subcontractors = nullptr;
    EXPECT_TRUE(waitFor(
        [&] {
            subcontractors = providerGrid(workspace.propertyPane(), QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"));
            return subcontractors && visibleRows(subcontractors, columns).contains(QStringLiteral("SC-02"));
        },
        8000))
        << "the tab shows the new subcontractor: "
        << (subcontractors ? visibleRows(subcontractors, columns).join(" / ").toStdString() : std::string("no grid"));

    step("Check out: P-1110 B has SC-02 too, on the server and on its Providers tab");
    // Everything A has at this point, read after SC-02 was linked. It is the measure for B below.
    const QStringList before = onServer(QStringLiteral("A"));
    // Check out works on the current row, so the item is clicked once more after the work on the
    // tab.
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(workspace, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    EXPECT_TRUE(waitFor([&] { return serverLook().revisions(QStringLiteral("P-1110")).contains(QStringLiteral("B UNDEFINED")); }, 5000))
        << serverLook().revisions(QStringLiteral("P-1110")).join(", ").toStdString();
    // The whole list is compared and not SC-02 alone, so a link lost or added by the check-out is
    // found too.
    EXPECT_EQ(onServer(QStringLiteral("B")), before);
    int revisionB = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            // The row is kept for the click below. It is searched for by revision, as both
            // revisions have the key P-1110.
            revisionB = findRow(workspace.tree, QStringLiteral("ITEM.REVISION"), QStringLiteral("B"));
            return revisionB > 0;
        },
        5000));
    clickCell(workspace.tree, revisionB, QStringLiteral("ITEM.ITEM_KEY"));
    // The tab is asked for again after the row has changed, so the check does not rely on the pane
    // having kept Providers in front.
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
    QWidget* tab = workspace.propertyPane()->findChild<QWidget*>(QStringLiteral("ctlProvider"));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(waitFor(
        [&] {
            subcontractors = providerGrid(workspace.propertyPane(), QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"));
            // SC-02 is listed for A as well, so ParentValues has to confirm that the tab has moved
            // to B. The grid is tested for null before its rows are read.
            return zyl::toArray(tab->property("ParentValues")).toStringList() == QStringList({"P-1110", "B"}) && subcontractors &&
                   visibleRows(subcontractors, columns).contains(QStringLiteral("SC-02"));
        },
        8000))
        << (subcontractors ? visibleRows(subcontractors, columns).join(" / ").toStdString() : std::string("no grid"));
}

// A supplier's and a subcontractor's link attributes changed from their rows' menus: the link
// dialog shows the chosen row, and the server holds what the user typed.
TEST_F(Journey, SupplierAndSubcontractorLinksUpdatedFromTheirRows) {
    ASSERT_TRUE(startAsAnna());
    // `before` is what the dialog must show for the row and `after` is what gets typed. `field`
    // serves three times: as the name of the input field, as a column of the grid and as a column
    // of the server's link table.
    const struct {
        const char* item;
        const char* idColumn;
        const char* row;
        const char* linkTable;
        const char* field;
        const char* before;
        const char* after;
        const char* command;
    } cases[] = {
        {"P-1110", "SUPPLIER.SUPPLIER_ID", "S-01", "ITEM_SUPPLIERS", "ITEM_SUPPLIERS.VENDOR_CAT_NO", "PD-5521", "PD-5530",
         "Update supplier links"},
        {"P-1210", "SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "SC-01", "ITEM_SUB_CONTRACTOR", "ITEM_SUB_CONTRACTOR.COMMENTS", "Sand casting",
         "Die casting", "Update subcontractor links"},
    };
    for (const auto& c : cases) {
        // Converted once, as these four are used in the lambdas and lookups below.
        const QString item = QString::fromLatin1(c.item), idColumn = QString::fromLatin1(c.idColumn),
                      row = QString::fromLatin1(c.row), field = QString::fromLatin1(c.field);
        step(QStringLiteral("%1: %2 > right-click > %3: %4 becomes %5")
                 .arg(item, row, QString::fromLatin1(c.command), QString::fromLatin1(c.before), QString::fromLatin1(c.after)));
        const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), item);
        // An ASSERT in the loop ends the whole test, so a case that cannot open its workspace also
        // stops the one after it.
        ASSERT_TRUE(workspace.isValid());
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), item), QStringLiteral("ITEM.ITEM_KEY"));
        ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Providers")));
        QWidget* pane = workspace.propertyPane();
        zyl::FlexGrid* grid = nullptr;
        ASSERT_TRUE(waitFor(
            [&] {
                grid = providerGrid(pane, idColumn);
                // The wait is for the row itself and not for just any row, as the right click
                // needs its position.
                return grid && findRow(grid, idColumn, row) > 0;
            },
            5000));
        settle(1000);  // the pane's delayed refresh reads the rows once more
        QString shown;
        WhenDialogReady linkDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
            // The input fields carry the names of their columns, so one lookup finds the
            // supplier's catalogue number in the first case and the subcontractor's comment in the
            // second.
            auto* edit = dialog->findChild<QLineEdit*>(field);
            ASSERT_TRUE(edit) << shownTexts(dialog).join(" / ").toStdString();
            // Read before the typing starts and compared after the dialog has closed.
            shown = edit->text();
            ASSERT_FALSE(edit->isReadOnly());
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.after));
            pressButton(dialog, QStringLiteral("OK"));
        });
        // Looked up after the pause, because the delayed refresh has read the rows again by then.
        const int at = findRow(grid, idColumn, row);
        ASSERT_GT(at, 0);
        EXPECT_TRUE(chooseFromContextMenu(grid->viewport(), providerCellPoint(grid, at, idColumn), QString::fromLatin1(c.command)));
        EXPECT_TRUE(linkDialog.acted()) << "the link dialog showed";
        // `shown` stays empty if the dialog never came up. For S-01 it must be PD-5521; the item's
        // other supplier, S-02, has NG-88, so a dialog on the wrong row is noticed.
        EXPECT_EQ(shown, QString::fromLatin1(c.before)) << "the dialog shows the chosen row";
        const QStringList columns{idColumn, field};
        // Built like the lines it is searched in, key first and then the field: "S-01 | PD-5530"
        // for the first case, "SC-01 | Die casting" for the second.
        const QString wanted = row + QStringLiteral(" | ") + QString::fromLatin1(c.after);
        const QList<QPair<QString, QString>> keys{{QStringLiteral("ITEM.ITEM_KEY"), item}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};
        EXPECT_TRUE(waitFor([&] { return linkedLines(server(), QStringLiteral("ITEM"), keys, QString::fromLatin1(c.linkTable), columns).contains(wanted); },
                            5000))
            << linkedLines(server(), QStringLiteral("ITEM"), keys, QString::fromLatin1(c.linkTable), columns).join(" / ").toStdString();
        // The grid must show the new value without a Refresh click, after the server has confirmed
        // it.
        EXPECT_TRUE(waitFor([&] { return visibleRows(grid, columns).contains(wanted); }, 5000))
            << visibleRows(grid, columns).join(" / ").toStdString();
    }
}

}  // namespace journeys
