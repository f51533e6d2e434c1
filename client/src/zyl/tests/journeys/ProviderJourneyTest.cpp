// Journey: the provider tab of an item (its manufacturers, suppliers and subcontractors): a
// supplier added to the manufacturer part through the approved suppliers, then unlinked again;
// the tab and the server agree after each step.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace journeys {

namespace {

// The provider grid of the pane that shows the column (the manufacturers' or the suppliers').
zyl::FlexGrid* providerGrid(QWidget* pane, const QString& columnKey) {
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(columnKey) >= 0) return grid;
    return nullptr;
}

// The entry of a drop-down of the pane's tool bar, found by its caption in any drop-down's
// menu (a drop-down shows the caption of its first enabled entry, not a fixed one).
QAction* dropDownEntry(QWidget* pane, const QString& caption) {
    for (const QString& button : toolCaptions(pane))
        if (QAction* action = tool(pane, {button, caption})) return action;
    return nullptr;
}

// The item's supplier links on the server: "supplier | manufacturer | vendor catalogue number".
QStringList suppliersOnServer(const pdmtest::TestServer& server) {
    QStringList lines = linkedLines(
        server, QStringLiteral("ITEM"),
        {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
        QStringLiteral("ITEM_SUPPLIERS"),
        {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")});
    lines.sort();
    return lines;
}

}  // namespace

TEST_F(Journey, ProviderTabAddAndRemoveASupplier) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1110, the property pane's Providers tab");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110")),
              QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    QWidget* pane = workspace.propertyPane();
    ASSERT_TRUE(pane && waitFor([&] { return pane->isVisible(); }, 5000));
    EXPECT_EQ(tabCaptions(workspace.paneTabs()), QStringList({"Attributes", "Providers", "Keywords"}));
    const int providers = tabIndex(workspace.paneTabs(), QStringLiteral("Providers"));
    ASSERT_GE(providers, 0);
    clickTab(workspace.paneTabs(), providers);
    zyl::FlexGrid* manufacturers = nullptr;
    zyl::FlexGrid* suppliers = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            manufacturers = providerGrid(pane, QStringLiteral("MANUFACTURERS.FIRM_ID"));
            suppliers = providerGrid(pane, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
            return manufacturers && suppliers && manufacturers->Rows() > manufacturers->FixedRows();
        },
        5000));
    const QStringList supplierColumns{QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"),
                                      QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")};
    EXPECT_EQ(visibleRows(manufacturers, {QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN")}),
              QStringList({"M-01 | EM-2200", "M-03 | ND-400"}));
    EXPECT_EQ(visibleRows(suppliers, supplierColumns), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
    EXPECT_EQ(suppliersOnServer(server()), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));

    step("M-01 > Approved suppliers: Baltic Components added with its catalogue number, OK");
    const int m01 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-01"));
    // The tab reads its rows once more after it shows (the pane's delayed refresh), which
    // leaves no current row: the user clicks once the tab has come to rest.
    settle(1000);
    clickCell(manufacturers, m01, QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    EXPECT_TRUE(waitFor([&] { return manufacturers->Row() == m01; }, 2000)) << "the clicked manufacturer part is the current row";
    QAction* approved = dropDownEntry(pane, QStringLiteral("Approved suppliers"));
    ASSERT_TRUE(approved) << toolCaptions(pane).join(", ").toStdString();
    QStringList listedBefore, listedAfter;
    WhenDialogReady approvedDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(list) << shownTexts(dialog).join(" / ").toStdString();
        listedBefore = visibleRows(list, supplierColumns);
        auto* supplier = dialog->findChild<QLineEdit*>(QStringLiteral("SUPPLIER.SUPPLIER_ID"));
        auto* catalogue = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO"));
        ASSERT_TRUE(supplier && catalogue) << shownTexts(dialog).join(" / ").toStdString();
        supplier->setFocus();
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
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("Add")));
        listedAfter = visibleRows(list, supplierColumns);
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(approved, QStringLiteral("Approved suppliers"));
    EXPECT_TRUE(approvedDialog.acted()) << "the approved suppliers' dialog showed and loaded its page";
    EXPECT_EQ(listedBefore, QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
    EXPECT_TRUE(listedAfter.contains(QStringLiteral("S-03 | M-01 | BC-310"))) << listedAfter.join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return suppliersOnServer(server()).contains(QStringLiteral("S-03 | M-01 | BC-310")); }, 5000))
        << suppliersOnServer(server()).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return visibleRows(suppliers, supplierColumns).contains(QStringLiteral("S-03 | M-01 | BC-310")); }, 5000))
        << "the tab shows the new supplier: " << visibleRows(suppliers, supplierColumns).join(" / ").toStdString();

    step("S-03 > Unlink supplier");
    const int added = findRow(suppliers, QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-03"));
    ASSERT_GE(added, 0);
    clickCell(suppliers, added, QStringLiteral("SUPPLIER.SUPPLIER_ID"));
    allowBox(QStringLiteral("S-03"), zyl::vb::Yes);
    QAction* unlink = dropDownEntry(pane, QStringLiteral("Unlink supplier"));
    ASSERT_TRUE(unlink);
    click(unlink, QStringLiteral("Unlink supplier"));
    EXPECT_TRUE(waitFor([&] { return !suppliersOnServer(server()).join(' ').contains(QStringLiteral("S-03")); }, 5000))
        << suppliersOnServer(server()).join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(suppliers, QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("S-03")) < 0; }, 5000))
        << visibleRows(suppliers, supplierColumns).join(" / ").toStdString();
    EXPECT_EQ(visibleRows(suppliers, supplierColumns), QStringList({"S-01 | M-01 | PD-5521", "S-02 | M-01 | NG-88"}));
}

}  // namespace journeys
