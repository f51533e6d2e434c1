// Journey: the everyday commands of an item's Providers tab, each from its drop-down. A
// manufacturer displayed (a window to read), found in its grid, its grid printed with the
// item named in the page header, its own description updated on the server; a supplier made
// the link source and linked to another item as its supplier; a subcontractor of another item
// displayed and its description updated.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace journeys {

namespace {

// The provider grid of the pane that shows the column.
zyl::FlexGrid* partnerGrid(QWidget* pane, const QString& columnKey) {
    // The Providers tab shows several grids at the same time, so visibility alone does not single
    // one out; the key column does. ColIndex is taken to be negative for a column the grid lacks.
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(columnKey) >= 0) return grid;
    return nullptr;
}

// The values an attributes window shows, one after the other.
QStringList partnerValues(zyl::FlexGrid* grid) {
    QStringList values;
    // A missing grid and a missing column both leave -1 here, which keeps the loop from running
    // and gives an empty list. The caller polls until the list is no longer empty.
    const int value = grid ? grid->ColIndex(QStringLiteral("DISPLAY_VALUE")) : -1;
    for (int r = grid ? grid->FixedRows() : 0; value >= 0 && r < grid->Rows(); ++r)
        if (!grid->RowHidden(r) && !grid->TextMatrix(r, value).isEmpty()) values << grid->TextMatrix(r, value);
    return values;
}

}  // namespace

// One session carries all the steps, and some rest on earlier ones: the supplier selected in the
// workspace of P-1110 is the one linked to P-1700. In each step, the handler for a window is set
// up before the command that opens it.
TEST_F(Journey, ProvidersTabDisplayFindPrintSelectAndUpdate) {
    ASSERT_TRUE(startAsAnna());
    // The Providers tab of the collection's row: the pane, and the grid of that column once it
    // lists its rows.
    const auto providersOf = [&](const WorkspaceWindow& workspace, const QString& itemKey, const QString& column) -> zyl::FlexGrid* {
        // The pane follows the current row of the tree, so the item is clicked before the tab is
        // asked for.
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), itemKey), QStringLiteral("ITEM.ITEM_KEY"));
        if (!showPaneTab(workspace, QStringLiteral("Providers"))) return nullptr;
        zyl::FlexGrid* grid = nullptr;
        // The outcome of the wait is not tested here. What goes back is the grid of the last poll,
        // or null, and the callers assert on it. More rows than fixed rows means at least one row
        // of data below the headings.
        waitFor([&] {
            grid = partnerGrid(workspace.propertyPane(), column);
            return grid && grid->Rows() > grid->FixedRows();
        }, 5000);
        // The tab reads its rows once more after it shows: the user clicks once it has come to rest.
        settle(1000);
        return grid;
    };
    // A command of a drop-down of the tab's tool bar, on the row of that key.
    const auto onRow = [&](const WorkspaceWindow& workspace, zyl::FlexGrid* grid, const QString& column, const QString& key,
                           const QString& dropDown, const QString& command) {
        const int row = findRow(grid, column, key);
        EXPECT_GE(row, 0) << key.toStdString();
        clickCell(grid, row, column);
        // The command works on the current row, so the click has to take effect before the tool is
        // used.
        waitFor([&] { return grid->Row() == row; }, 2000);
        return click(tool(workspace.propertyPane(), {dropDown, command}), dropDown + QStringLiteral(" > ") + command);
    };
    // The attributes window the command opens: its values; `change` edits it, else Close.
    const auto attributesWindow = [&](const std::function<void(zyl::FlexGrid*, QDialog*)>& change, QStringList* values, QStringList* buttons) {
        // The captures are by value because the handler runs when the window shows, after this
        // lambda has returned and its parameters are gone. The two list pointers are copied as
        // they are, so the caller's lists must outlive the command.
        onDialog(QStringLiteral("frmAttributes"), [=](QDialog* dialog) {
            auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            ASSERT_TRUE(grid);
            // The window can be up before its grid is filled, so the values are read once there
            // are some.
            waitFor([&] { return !partnerValues(grid).isEmpty(); }, 5000);
            *values = partnerValues(grid);
            // Captions are appended here, while `values` is replaced, so a caller that compares
            // `buttons` has to start with an empty list.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->isVisible()) *buttons << plainCaption(button->text());
            // A `change` function has to close the window itself, as both callers do with OK;
            // Close is pressed only when there is none.
            if (change) change(grid, dialog);
            else pressButton(dialog, QStringLiteral("Close"));
        });
    };
    // The names are put together from the type: MANUFACTURERS and FIRM_ID give the condition on
    // MANUFACTURERS.FIRM_ID and the result column MANUFACTURERS.DESCRIPTION. If no record matches,
    // value(0) gives an empty record, and the comparison fails instead of reading past the end.
    const auto descriptionOf = [&](const QString& type, const QString& keyField, const QString& key) {
        return serverLook().query(type, {type + QStringLiteral(".DESCRIPTION")}, {{type + QLatin1Char('.') + keyField, key}})
            .value(0)
            .value(type + QStringLiteral(".DESCRIPTION"));
    };

    step("Item collection on P-1110, its Providers tab; Manufacturers > Display manufacturer on M-01");
    const WorkspaceWindow motor = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(motor.isValid());
    const QString firm = QStringLiteral("MANUFACTURERS.FIRM_ID");
    zyl::FlexGrid* manufacturers = providersOf(motor, QStringLiteral("P-1110"), firm);
    ASSERT_TRUE(manufacturers);
    QStringList values, buttons;
    attributesWindow(nullptr, &values, &buttons);
    onRow(motor, manufacturers, firm, QStringLiteral("M-01"), QStringLiteral("Manufacturers"), QStringLiteral("Display manufacturer"));
    // Read straight after the command with no further wait, so the window must have been handled
    // by the time the click returns.
    EXPECT_TRUE(values.contains(QStringLiteral("M-01")) && values.contains(QStringLiteral("Delta Motors Ltd"))) << values.join(" | ").toStdString();
    // Close as the single button means there is no OK with which a change could be kept.
    EXPECT_EQ(buttons, QStringList{"Close"}) << "a window to read";

    step("Manufacturers > Find manufacturer: \"nordic\" marks M-03");
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(text && find);
        // Typed in small letters although the name is "Nordic Drives", so the search has to ignore
        // case. It is started from the row M-01, and the mark must end on M-03 alone.
        QTest::keyClicks(text, QStringLiteral("nordic"));
        QTest::mouseClick(find, Qt::LeftButton);
    });
    onRow(motor, manufacturers, firm, QStringLiteral("M-01"), QStringLiteral("Manufacturers"), QStringLiteral("Find manufacturer"));
    EXPECT_EQ(markedRows(manufacturers, firm), QStringList{"M-03"});

    step("Manufacturers > Print manufacturers: the preview names the item and lists its manufacturers");
    click(tool(motor.propertyPane(), {QStringLiteral("Manufacturers"), QStringLiteral("Print manufacturers")}),
          QStringLiteral("Manufacturers > Print manufacturers"));
    QWidget* preview = nullptr;
    ASSERT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000));
    // The folder comes from the environment variable if it is set, else it is test-report in the
    // build directory. The journey's name is part of the file name, which keeps the PDFs of
    // different journeys apart.
    const QString pdf = qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") + "/journeys/" +
                        journeyName() + QStringLiteral("-manufacturers.pdf");
    // A PDF left by an earlier run would otherwise satisfy the checks below even if nothing was
    // saved now.
    QFile::remove(pdf);
    // The answer to the file dialog is prepared first, because the next click opens it.
    expectSaveFile(QStringLiteral("Save as PDF"), pdf);
    click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
    preview->close();
    // (A cell's text may wrap between its words: the lines are read as one text.)
    const QString printed = pdfLines(pdf).join(QLatin1Char(' '));
    // The page has to carry the item's key, both manufacturers with their part numbers, and the
    // project, so a print of the bare grid would not pass.
    for (const char* text : {"P-1110", "Manufacturers", "Delta Motors Ltd", "Nordic Drives", "EM-2200", "ND-400", "Project: Pump line"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text << " is printed:\n" << printed.toStdString();

    step("Manufacturers > Update manufacturer on M-03: its description changed, on the server and in the grid");
    attributesWindow([](zyl::FlexGrid* grid, QDialog* dialog) {
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Nordic Drives AB")));
        pressButton(dialog, QStringLiteral("OK"));
    }, &values, &buttons);
    onRow(motor, manufacturers, firm, QStringLiteral("M-03"), QStringLiteral("Manufacturers"), QStringLiteral("Update manufacturer"));
    EXPECT_EQ(descriptionOf(QStringLiteral("MANUFACTURERS"), QStringLiteral("FIRM_ID"), QStringLiteral("M-03")), "Nordic Drives AB");
    EXPECT_TRUE(waitFor([&] {
        // The grid is looked up again at each poll, so the rows are read from the one on show
        // after the update and not through the earlier pointer.
        manufacturers = partnerGrid(motor.propertyPane(), firm);
        return manufacturers && visibleRows(manufacturers, {firm, QStringLiteral("MANUFACTURERS.DESCRIPTION")}).contains(QStringLiteral("M-03 | Nordic Drives AB"));
    }, 5000));

    step("Suppliers > Select supplier on S-02; a collection on P-1700: Link > Link the source as supplier");
    const QString supplierId = QStringLiteral("SUPPLIER.SUPPLIER_ID");
    zyl::FlexGrid* suppliers = partnerGrid(motor.propertyPane(), supplierId);
    ASSERT_TRUE(suppliers);
    // The selection outlives this workspace: the supplier chosen here becomes the source for the
    // link made in the next one.
    onRow(motor, suppliers, supplierId, QStringLiteral("S-02"), QStringLiteral("Suppliers"), QStringLiteral("Select supplier"));
    const WorkspaceWindow other = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"));
    ASSERT_TRUE(other.isValid());
    clickCell(other.tree, findRow(other.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1700")), QStringLiteral("ITEM.ITEM_KEY"));
    QStringList entered;
    onDialog(QStringLiteral("frmProvidersList"), [&](QDialog* dialog) {
        // The dialog can show before its page is built, so one of the page's fields is waited for
        // before the three are fetched.
        ASSERT_TRUE(waitFor([&] { return dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")) != nullptr; }, 3000));
        auto* supplier = dialog->findChild<QLineEdit*>(QStringLiteral("SUPPLIER.SUPPLIER_ID"));
        auto* catalogue = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO"));
        auto* priority = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_SUPPLIERS.PRIORITY"));
        ASSERT_TRUE(supplier && catalogue && priority) << shownTexts(dialog).join(" / ").toStdString();
        // The supplier's field is read and not typed into: the dialog has to fill it from the link
        // source.
        entered << supplier->text();
        catalogue->setFocus();
        QTest::keyClicks(catalogue, QStringLiteral("NG-90"));
        priority->setFocus();
        // Selecting the text first makes the typed 1 replace a value that is already there instead
        // of being added to it.
        priority->selectAll();
        QTest::keyClicks(priority, QStringLiteral("1"));
        // Add enters the typed link in the dialog and OK then closes it, so the order matters.
        pressButton(dialog, QStringLiteral("Add"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(openMenu(workspaceTool(other, {QStringLiteral("Link")})));
    click(workspaceTool(other, {QStringLiteral("Link"), QStringLiteral("Link the source as supplier")}),
          QStringLiteral("Link > Link the source as supplier"));
    // `entered` stays empty if the dialog never showed, so this comparison catches that too.
    EXPECT_EQ(entered, QStringList{"S-02"}) << "the supplier selected is the one offered";
    // The list is compared whole, so S-02 must be the one supplier of P-1700 A, with the catalogue
    // number just typed.
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1700")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                          QStringLiteral("ITEM_SUPPLIERS"), {supplierId, QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")}),
              QStringList{"S-02 | NG-90"});

    step("a collection on P-1210: Subcontractors > Display subcontractor, then Update subcontractor on SC-01");
    const WorkspaceWindow casing = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1210"));
    ASSERT_TRUE(casing.isValid());
    const QString subId = QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID");
    zyl::FlexGrid* subcontractors = providersOf(casing, QStringLiteral("P-1210"), subId);
    ASSERT_TRUE(subcontractors);
    attributesWindow(nullptr, &values, &buttons);
    buttons.clear();
    onRow(casing, subcontractors, subId, QStringLiteral("SC-01"), QStringLiteral("Subcontractors"), QStringLiteral("Display subcontractor"));
    // This must come before the update below. The list is searched for a complete cell, and
    // "Kestrel Castings Ltd" would not match.
    EXPECT_TRUE(values.contains(QStringLiteral("Kestrel Castings"))) << values.join(" | ").toStdString();
    attributesWindow([](zyl::FlexGrid* grid, QDialog* dialog) {
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Kestrel Castings Ltd")));
        pressButton(dialog, QStringLiteral("OK"));
    }, &values, &buttons);
    onRow(casing, subcontractors, subId, QStringLiteral("SC-01"), QStringLiteral("Subcontractors"), QStringLiteral("Update subcontractor"));
    EXPECT_EQ(descriptionOf(QStringLiteral("SUB_CONTRACTOR"), QStringLiteral("SUB_CONTRACTOR_ID"), QStringLiteral("SC-01")), "Kestrel Castings Ltd");
    savePictures(QString());
}

}  // namespace journeys
