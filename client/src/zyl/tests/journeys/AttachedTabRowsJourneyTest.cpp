// Journeys: the commands of the property pane's tabs that work on a row the tab lists, carried
// out and checked in the tab and on the server.
//
// The installation's item structures here show a Customers and a Projects tab, its document
// structures a Hard copies tab (the shipped templates show none of the three; an installation
// adds them to its templates).
//
// The pump's customer: its link attributes changed in the link dialog, the customer taken as
// the link source and linked to the motor unit, then unlinked from the pump. The pump's
// authorisation to P200 withdrawn in its Projects tab. The datasheet's hard copy: its storage
// place shown, one hard copy unlinked and deleted. A keyword taken from one item's Keywords tab
// and associated with another item. A tab's columns sorted and widened, kept when the workspace
// is saved and opened again; a column the item's definitions mark not movable is not moved.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace journeys {

namespace {

// Carries out tab commands on a listed row and checks the outcome both in the tab's grid and in
// the links read from the server. The journeys that need extra tabs change the templates before
// the program starts; after login a journey opens a structure workspace, chooses an item or
// document in its tree, opens a tab, selects a row and presses a tool. Answers to questions and
// dialogs are registered before the click that raises them. Results are mostly polled with
// waitFor, since server and grid may change at different moments. Grid pointers are fetched again
// after the pane moves to another object.
const QString kTabRowItem = QStringLiteral("ITEM.ITEM_KEY");
const QString kTabRowDoc = QStringLiteral("DOC.DOC_KEY");
const QString kCustomer = QStringLiteral("CUSTOMER.CUSTOMER_ID");

// Builds the XML of one tab. Without `related` the columns are based on the tab's own class, as
// for PROJECT. With it the base is ITEM and the relation is named too: the customers tab gets
// BASE_OBJECT="ITEM" RELATED_OBJECTS="RELATED_CUSTOMER", which lets it show columns of the link
// beside those of the customer.
QString tabSection(const QString& element, int order, const QString& label, const QString& baseClass, const QString& columns,
                   const QString& related = QString()) {
    // The first two arg calls fill %1 (in all its places) and %2; the last fills %3 to %7 in one
    // pass, so a percent sign in those texts is not taken for a placeholder. Nothing is escaped,
    // as `columns` is itself XML; the other texts must be valid XML as they stand.
    return QStringLiteral("<%1><ORDER>%2</ORDER><LABEL>%3</LABEL><BASE_CLASS>%4</BASE_CLASS>"
                          "<COMPONENT_ID>zylsimplelinks.ctlSimpleLinks</COMPONENT_ID>"
                          "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE><COMMANDBAR_NAME>%1</COMMANDBAR_NAME>"
                          "<GRID_COLS ID=\"SP_%1\" BASE_OBJECT=\"%5\"%6>%7</GRID_COLS></%1>")
        .arg(element)
        .arg(order)
        .arg(label, baseClass, related.isEmpty() ? baseClass : QStringLiteral("ITEM"),
             related.isEmpty() ? QString() : QStringLiteral(" RELATED_OBJECTS=\"%1\"").arg(related), columns);
}

// The installation's item structures show the Customers and Projects tabs, its document
// structures the Hard copies tab.
void showTheRowTabs(const QString& appData) {
    // Both item tabs go in with one call, their sections joined. The customers tab passes a
    // relation because its catalogue number, controller and description belong to the link and not
    // to the customer.
    addTabsToTemplate(appData, QStringLiteral("Item structure.zylitmst"),
                      tabSection(QStringLiteral("CUSTOMERS"), 5, QStringLiteral("LBL_LINK_RELATED_CUSTOMER"), QStringLiteral("CUSTOMER"),
                                 QStringLiteral("<CUSTOMER.CUSTOMER_ID WIDTH=\"1200\"/><RELATED_CUSTOMER.CUSTOMER_CAT_NO WIDTH=\"1200\"/>"
                                                "<RELATED_CUSTOMER.CONTROLLED_BY WIDTH=\"1000\"/><RELATED_CUSTOMER.CUST_ITEM_DES WIDTH=\"2500\"/>"),
                                 QStringLiteral("RELATED_CUSTOMER")) +
                          tabSection(QStringLiteral("PROJECT"), 6, QStringLiteral("LBL_PDM_PROJECTS"), QStringLiteral("PROJECT"),
                                     QStringLiteral("<PROJECT.PROJECT_ID WIDTH=\"1200\"/><PROJECT.PROJECT_NAME WIDTH=\"2500\"/>")));
    // Hard copies belong to documents, so this tab goes into the document structure's template. No
    // relation is passed: the columns are those of the hard copy itself.
    addTabsToTemplate(appData, QStringLiteral("Document structure.zyldocst"),
                      tabSection(QStringLiteral("HARD_COPY"), 3, QStringLiteral("LBL_LINK_RELATED_HARD_COPIES"), QStringLiteral("HARD_COPY"),
                                 QStringLiteral("<HARD_COPY.HARD_COPY_ID WIDTH=\"1200\"/><HARD_COPY.REVISION WIDTH=\"700\"/>"
                                                "<HARD_COPY.STORAGE_ID WIDTH=\"1200\"/><HARD_COPY.STORAGE_NAME WIDTH=\"2000\"/>")));
}

// The pump exists in revisions A and B, so the item number alone would not tell them apart; the
// journeys work on B.
QList<QPair<QString, QString>> pumpKeys() { return {{kTabRowItem, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}}; }

}  // namespace

TEST_F(Journey, CustomersTabUpdatesSelectsAndUnlinksACustomer) {
    // Done before the start, so that workspaces created later are built from the changed
    // templates.
    showTheRowTabs(appDataPath());
    ASSERT_TRUE(startAsAnna());
    const QStringList customerColumns{kCustomer, QStringLiteral("RELATED_CUSTOMER.CUST_ITEM_DES")};
    // Asks the server anew at each call, which is what makes it usable inside waitFor. A line
    // joins the columns with a bar, as in "C-01 | Booster pump".
    const auto pumpCustomers = [&] { return linkedLines(server(), QStringLiteral("ITEM"), pumpKeys(), QStringLiteral("RELATED_CUSTOMER"), customerColumns); };

    step("Item structure on P-1000 in work: the pump's Customers tab lists C-01");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    zyl::FlexGrid* customers = rowTab(pump, kTabRowItem, QStringLiteral("P-1000"), QStringLiteral("Customers"));
    ASSERT_TRUE(customers);
    // Grid and server are compared before anything is changed, so later differences come from the
    // commands of this journey.
    ASSERT_EQ(visibleRows(customers, customerColumns), QStringList({"C-01 | Booster pump"}));
    ASSERT_EQ(pumpCustomers(), QStringList({"C-01 | Booster pump"}));

    step("Customer link attributes: the customer's description of the item changed in the link dialog");
    clickCell(customers, findRow(customers, kCustomer, QStringLiteral("C-01")), kCustomer);
    // Declared outside the handler, which fills it by reference, so the names can still be checked
    // after the dialog has gone.
    QStringList fields;
    WhenDialogReady linkDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        // Notes each field under its object name, with a suffix when it can't be edited. The
        // customer's number is later expected as "CUSTOMER.CUSTOMER_ID (read-only)": the link may
        // be changed here, but not which customer it leads to.
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) fields << field->objectName() + (field->isReadOnly() ? QStringLiteral(" (read-only)") : QString());
        auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("RELATED_CUSTOMER.CUST_ITEM_DES"));
        // An ASSERT inside the handler leaves the handler and not the test, so the test goes on to
        // the checks after the click.
        ASSERT_TRUE(description) << fields.join(", ").toStdString();
        description->setFocus();
        // Selecting the old text makes the typing replace it; without this the new words would be
        // added to "Booster pump".
        description->selectAll();
        QTest::keyClicks(description, QStringLiteral("Booster pump, 3 kW"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    ASSERT_TRUE(click(tool(pump.propertyPane(), {QStringLiteral("Customer link attributes")}), QStringLiteral("Customers: Customer link attributes")));
    // Without this check a dialog that did not appear would show up merely as a missing change
    // later.
    EXPECT_TRUE(linkDialog.acted()) << "the link dialog showed";
    EXPECT_TRUE(fields.contains(QStringLiteral("CUSTOMER.CUSTOMER_ID (read-only)"))) << fields.join(", ").toStdString();
    // The server and the tab are waited for separately, so a failure tells whether the change was
    // not stored or the grid not refreshed.
    EXPECT_TRUE(waitFor([&] { return pumpCustomers() == QStringList({"C-01 | Booster pump, 3 kW"}); }, 5000))
        << pumpCustomers().join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return visibleRows(customers, customerColumns) == QStringList({"C-01 | Booster pump, 3 kW"}); }, 5000))
        << visibleRows(customers, customerColumns).join(" / ").toStdString();

    step("Select customer, then on the motor unit Link > Link the source as customer");
    // The source has to be taken while the pane still shows the pump's customers; the tree click
    // below moves the pane to the motor unit.
    clickCell(customers, findRow(customers, kCustomer, QStringLiteral("C-01")), kCustomer);
    ASSERT_TRUE(click(tool(pump.propertyPane(), {QStringLiteral("Select customer")}), QStringLiteral("Customers: Select customer")));
    clickCell(pump.tree, findRow(pump.tree, kTabRowItem, QStringLiteral("P-1100")), kTabRowItem);
    allowBox(QStringLiteral("C-01"));
    // The number typed here belongs to the link between customer and motor unit, and is expected
    // back from the server as CUSTOMER_CAT_NO, giving the line "C-01 | BR-78".
    expectInput(QStringLiteral("The part number of C-01 for P-1100 A"), QStringLiteral("BR-78"));
    openMenu(workspaceTool(pump, {QStringLiteral("Link")}));
    ASSERT_TRUE(click(workspaceTool(pump, {QStringLiteral("Link"), QStringLiteral("Link the source as customer")}),
                      QStringLiteral("Link > Link the source as customer")));
    const QList<QPair<QString, QString>> motorKeys{{kTabRowItem, QStringLiteral("P-1100")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}};
    const QStringList motorColumns{kCustomer, QStringLiteral("RELATED_CUSTOMER.CUSTOMER_CAT_NO")};
    EXPECT_TRUE(waitFor([&] { return linkedLines(server(), QStringLiteral("ITEM"), motorKeys, QStringLiteral("RELATED_CUSTOMER"), motorColumns) == QStringList{"C-01 | BR-78"}; }, 5000))
        << linkedLines(server(), QStringLiteral("ITEM"), motorKeys, QStringLiteral("RELATED_CUSTOMER"), motorColumns).join(" / ").toStdString();
    // The pane now shows the motor unit, so the tab is opened again rather than reading the grid
    // fetched for the pump.
    customers = openPaneTab(pump, QStringLiteral("Customers"));
    ASSERT_TRUE(customers);
    EXPECT_TRUE(waitFor([&] { return findRow(customers, kCustomer, QStringLiteral("C-01")) >= 0; }, 5000)) << "the motor unit's Customers tab lists it";

    step("Back on the pump: Unlink customer, answered Yes: gone from the tab and the server");
    // rowTab chooses the pump in the tree again before it opens the tab; otherwise the unlink
    // would hit the motor unit, which is still selected.
    customers = rowTab(pump, kTabRowItem, QStringLiteral("P-1000"), QStringLiteral("Customers"));
    ASSERT_TRUE(customers);
    clickCell(customers, findRow(customers, kCustomer, QStringLiteral("C-01")), kCustomer);
    expectBox(QStringLiteral("C-01"), zyl::vb::Yes);
    ASSERT_TRUE(click(tool(pump.propertyPane(), {QStringLiteral("Unlink customer")}), QStringLiteral("Customers: Unlink customer")));
    EXPECT_TRUE(waitFor([&] { return pumpCustomers().isEmpty(); }, 5000)) << pumpCustomers().join(" / ").toStdString();
    // A negative row means the customer is no longer listed.
    EXPECT_TRUE(waitFor([&] { return findRow(customers, kCustomer, QStringLiteral("C-01")) < 0; }, 5000))
        << visibleRows(customers, customerColumns).join(" / ").toStdString();
    // The same customer is linked to two items by now, so this shows that the unlink removed the
    // pump's link and left the other one alone.
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), motorKeys, QStringLiteral("RELATED_CUSTOMER"), {kCustomer}), QStringList{"C-01"})
        << "the motor unit keeps its customer";
}

// The same command is run twice on the same row, first declined and then confirmed, so the removal
// can be put down to the answer Yes.
TEST_F(Journey, ProjectsTabWithdrawsAnAuthorisation) {
    showTheRowTabs(appDataPath());
    ASSERT_TRUE(startAsAnna());
    const QString project = QStringLiteral("PROJECT.PROJECT_ID");
    // The tab is based on PROJECT, but on the server the link is the relation AUTHORIZED_PROJECTS,
    // so that is what is read.
    const auto pumpProjects = [&] { return linkedLines(server(), QStringLiteral("ITEM"), pumpKeys(), QStringLiteral("AUTHORIZED_PROJECTS"), {project}); };

    step("Item structure on P-1000 in work: the pump's Projects tab lists P200");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    zyl::FlexGrid* projects = rowTab(pump, kTabRowItem, QStringLiteral("P-1000"), QStringLiteral("Projects"));
    ASSERT_TRUE(projects);
    ASSERT_EQ(visibleRows(projects, {project}), QStringList{"P200"});
    ASSERT_EQ(pumpProjects(), QStringList{"P200"});

    step("Remove project authorization, answered No: nothing changes");
    clickCell(projects, findRow(projects, project, QStringLiteral("P200")), project);
    expectBox(QStringLiteral("authorisation"), zyl::vb::No);
    ASSERT_TRUE(click(tool(pump.propertyPane(), {QStringLiteral("Remove project authorization")}), QStringLiteral("Projects: Remove project authorization")));
    // Checked directly, without waitFor: the expected state already held before the click, so a
    // poll would succeed at once and show nothing more.
    EXPECT_EQ(pumpProjects(), QStringList{"P200"});

    step("And answered Yes: P200 gone from the tab and from the pump on the server");
    // The No registered above was for the first question; the second needs its own answer.
    expectBox(QStringLiteral("authorisation"), zyl::vb::Yes);
    ASSERT_TRUE(click(tool(pump.propertyPane(), {QStringLiteral("Remove project authorization")}), QStringLiteral("Projects: Remove project authorization")));
    EXPECT_TRUE(waitFor([&] { return pumpProjects().isEmpty(); }, 5000)) << pumpProjects().join(" / ").toStdString();
    // P200 was the one project listed, so the tab may come back without a grid; a null pointer is
    // accepted below as "no longer listed".
    projects = openPaneTab(pump, QStringLiteral("Projects"));
    // The null test comes first so that findRow isn't called on a missing grid. The message is
    // built when the check fails, and then the grid can't be null.
    EXPECT_TRUE(waitFor([&] { return !projects || findRow(projects, project, QStringLiteral("P200")) < 0; }, 5000))
        << visibleRows(projects, {project}).join(" / ").toStdString();
}

TEST_F(Journey, HardCopiesTabShowsTheStorageAndDeletesAHardCopy) {
    showTheRowTabs(appDataPath());
    ASSERT_TRUE(startAsAnna());
    const QString hardCopy = QStringLiteral("HARD_COPY.HARD_COPY_ID");
    const QList<QPair<QString, QString>> datasheetKeys{{kTabRowDoc, QStringLiteral("D-110")}, {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}};
    // Lists the copies linked to revision A of the datasheet, as the server has them. Whether a
    // copy itself still exists is a separate question, asked further down.
    const auto datasheetCopies = [&] { return linkedLines(server(), QStringLiteral("DOC"), datasheetKeys, QStringLiteral("RELATED_HARD_COPIES"), {hardCopy}); };

    step("Document structure on D-110 in work: its Hard copies tab lists H-2 and H-3");
    const WorkspaceWindow datasheet =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"), QStringLiteral("D-110"));
    ASSERT_TRUE(datasheet.isValid());
    zyl::FlexGrid* copies = rowTab(datasheet, kTabRowDoc, QStringLiteral("D-110"), QStringLiteral("Hard copies"));
    ASSERT_TRUE(copies);
    // Both copies lie in the same place, so the storage shown below can be either one's; H-2 is
    // used because H-3 is deleted later.
    ASSERT_EQ(visibleRows(copies, {hardCopy, QStringLiteral("HARD_COPY.STORAGE_ID")}), QStringList({"H-2 | ST-02", "H-3 | ST-02"}));
    ASSERT_EQ(datasheetCopies(), QStringList({"H-2", "H-3"}));

    step("H-2 chosen, Storage: its storage place shown in the attributes dialog");
    clickCell(copies, findRow(copies, hardCopy, QStringLiteral("H-2")), hardCopy);
    QStringList shown;
    // The dialog's texts have to be collected before reject() closes it; the click below opens the
    // dialog and `shown` is read after it.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        shown = shownTexts(dialog);
        // The attributes stand in a grid, so its rows are added as lines of label and value, next
        // to the texts from the dialog's other widgets.
        if (auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg")))
            shown << visibleRows(grid, {QStringLiteral("LABEL"), QStringLiteral("DISPLAY_VALUE")});
        dialog->reject();
    });
    ASSERT_TRUE(click(tool(datasheet.propertyPane(), {QStringLiteral("Storage")}), QStringLiteral("Hard copies: Storage")));
    // The value is part of a longer line, label first, so filter() looks for it inside the strings
    // where contains() would want a whole entry.
    EXPECT_FALSE(shown.filter(QStringLiteral("ST-02")).isEmpty()) << shown.join(" / ").toStdString();
    EXPECT_FALSE(shown.filter(QStringLiteral("Archive room 2")).isEmpty()) << shown.join(" / ").toStdString();

    step("H-3 chosen, Unlink and delete hard copy, OK: gone from the tab, the document and the server");
    clickCell(copies, findRow(copies, hardCopy, QStringLiteral("H-3")), hardCopy);
    // This question is confirmed with OK, unlike the unlink of a customer, which takes Yes.
    expectBox(QStringLiteral("H-3"), zyl::vb::OK);
    ASSERT_TRUE(click(tool(datasheet.propertyPane(), {QStringLiteral("Unlink and delete hard copy")}),
                      QStringLiteral("Hard copies: Unlink and delete hard copy")));
    EXPECT_TRUE(waitFor([&] { return datasheetCopies() == QStringList{"H-2"}; }, 5000)) << datasheetCopies().join(" / ").toStdString();
    // Looks for the hard copy as an object of its own. An unlink alone would pass the check above
    // and still leave the record on the server.
    EXPECT_TRUE(serverLook().query(QStringLiteral("HARD_COPY"), {hardCopy}, {{hardCopy, QStringLiteral("H-3")}}).isEmpty())
        << "the hard copy itself is deleted";
    EXPECT_TRUE(waitFor([&] { return findRow(copies, hardCopy, QStringLiteral("H-3")) < 0; }, 5000))
        << visibleRows(copies, {hardCopy}).join(" / ").toStdString();
    // Guards against a tab that was emptied altogether, which would satisfy the check before it.
    EXPECT_GE(findRow(copies, hardCopy, QStringLiteral("H-2")), 0) << "the other hard copy stays";
}

TEST_F(Journey, AKeywordSelectedInATabIsAssociatedWithAnotherItem) {
    ASSERT_TRUE(startAsAnna());
    const QString keyword = QStringLiteral("KEY_GLOSS.KEYWORD");
    // Takes the item number alone, with no revision, unlike the keys used for the pump.
    const auto keywordsOf = [&](const QString& item) {
        return linkedLines(server(), QStringLiteral("ITEM"), {{kTabRowItem, item}}, QStringLiteral("RELATED_KEYWORD"), {keyword});
    };

    step("Item structure on P-1200, released: the gasket's Keywords tab lists SEAL; the casting has none");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    // The workspace stands on the housing P-1200, while the keyword is taken from the gasket
    // P-1220 in the same tree.
    zyl::FlexGrid* keywords = rowTab(housing, kTabRowItem, QStringLiteral("P-1220"), QStringLiteral("Keywords"));
    ASSERT_TRUE(keywords);
    ASSERT_GE(findRow(keywords, keyword, QStringLiteral("SEAL")), 0) << visibleRows(keywords, {keyword}).join(' ').toStdString();
    // The casting must start without keywords, so that finding SEAL there later shows the command
    // worked.
    ASSERT_EQ(keywordsOf(QStringLiteral("P-1210")), QStringList());

    step("SEAL chosen, Select keyword; then on P-1210 Tools > Associate selected keyword");
    clickCell(keywords, findRow(keywords, keyword, QStringLiteral("SEAL")), keyword);
    // Remembers the keyword as the source for the later command, so it has to come before another
    // item is chosen in the tree.
    ASSERT_TRUE(click(tool(housing.propertyPane(), {QStringLiteral("Select keyword")}), QStringLiteral("Keywords: Select keyword")));
    // The tree's current row decides which item the keyword goes to.
    clickCell(housing.tree, findRow(housing.tree, kTabRowItem, QStringLiteral("P-1210")), kTabRowItem);
    allowBox(QStringLiteral("SEAL"));
    openMenu(workspaceTool(housing, {QStringLiteral("Tools")}));
    ASSERT_TRUE(click(workspaceTool(housing, {QStringLiteral("Tools"), QStringLiteral("Associate selected keyword")}),
                      QStringLiteral("Tools > Associate selected keyword")));
    EXPECT_TRUE(waitFor([&] { return keywordsOf(QStringLiteral("P-1210")) == QStringList{"SEAL"}; }, 5000))
        << keywordsOf(QStringLiteral("P-1210")).join(" / ").toStdString();
    // Associating adds a link to the second item and doesn't move the first one's.
    EXPECT_EQ(keywordsOf(QStringLiteral("P-1220")), QStringList{"SEAL"}) << "the gasket keeps it";
    // The pane followed the tree to P-1210, so the tab is opened again for that item.
    keywords = openPaneTab(housing, QStringLiteral("Keywords"));
    ASSERT_TRUE(keywords);
    EXPECT_TRUE(waitFor([&] { return findRow(keywords, keyword, QStringLiteral("SEAL")) >= 0; }, 5000)) << "the casting's Keywords tab lists it";
}

// Sort, column order and width are changed one after the other in the same grid, noted in `order`
// and `widened`, and compared with a new grid after the workspace has been saved, closed and
// opened again.
TEST_F(Journey, ATabsColumnsSortedMovedAndWidenedAreKept) {
    const QString name = QStringLiteral("Motor unit parents");
    ASSERT_TRUE(startAsAnna());
    const QString status = QStringLiteral("ITEM.STATUS");
    const QString itemName = QStringLiteral("ITEM.ITEM_NAME");
    // The same item appears twice, so the revision is included to tell the rows apart, as in
    // "P-1000 | A".
    const auto parents = [](zyl::FlexGrid* grid) { return visibleRows(grid, {kTabRowItem, QStringLiteral("ITEM.REVISION")}); };

    step("Item structure on P-1100: its Where used tab lists the pump's two revisions");
    WorkspaceWindow motor = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(motor.isValid());
    zyl::FlexGrid* used = rowTab(motor, kTabRowItem, QStringLiteral("P-1100"), QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    // The start order A, B is required here; if the rows already stood as B, A, the sort below
    // would show no effect.
    ASSERT_TRUE(waitFor([&] { return parents(used) == QStringList({"P-1000 | A", "P-1000 | B"}); }, 5000)) << parents(used).join(" / ").toStdString();

    step("A click on the header Status sorts the rows by it: B (undefined) before A (under change)");
    QTest::mouseClick(used->viewport(), Qt::LeftButton, Qt::NoModifier, headerPoint(used, status));
    settle();
    EXPECT_EQ(parents(used), QStringList({"P-1000 | B", "P-1000 | A"}));
    // A column's sort setting is 0 when it isn't sorted; the row order alone could have another
    // cause.
    EXPECT_NE(used->ColSort(used->ColIndex(status)), 0) << "the column shows it sorts";

    step("The header Status dragged before Name: the item's columns are marked not movable, both stay where they are");
    const QPoint from = headerPoint(used, status);
    const QPoint onto = headerPoint(used, itemName);
    QTest::mousePress(used->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The stop halfway makes this a movement with the button held, as in a real drag, instead of a
    // single jump to the target.
    QTest::mouseMove(used->viewport(), QPoint((from.x() + onto.x()) / 2, from.y()));
    QTest::mouseMove(used->viewport(), onto);
    QTest::mouseRelease(used->viewport(), Qt::LeftButton, Qt::NoModifier, onto);
    settle();
    // The full list of headers is compared, so a shift of any other column would be noticed too.
    EXPECT_EQ(headers(used), QStringList({"Item", "Revision", "Name", "Status"})) << headers(used).join(", ").toStdString();

    step("The edge of the header Item dragged 120 points to the right");
    const int itemCol = used->ColIndex(kTabRowItem);
    const int widthBefore = used->ColWidth(itemCol);
    // Column captions stand in the last of the fixed rows, hence FixedRows() - 1.
    const QRect head = used->cellRect(used->FixedRows() - 1, itemCol);
    // left() + width() lies one pixel beyond QRect's right(): with left 0 and width 80, right() is
    // 79 and the edge is 80. That is the border between this header and the next, where a width is
    // dragged.
    const QPoint edge(head.left() + head.width(), head.center().y());
    QTest::mousePress(used->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(used->viewport(), edge + QPoint(60, 0));
    QTest::mouseMove(used->viewport(), edge + QPoint(120, 0));
    QTest::mouseRelease(used->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(120, 0));
    settle();
    const int widened = used->ColWidth(itemCol);
    // Widths are in twips while the mouse moves in pixels. At 96 dpi a pixel is 15 twips, so 120
    // pixels make about 1800; asking for more than 1000 leaves room for other resolutions.
    EXPECT_GT(widened, widthBefore + 1000) << "twips: " << widthBefore << " -> " << widened;
    // Taken after all changes, as the order the reopened tab has to show.
    const QStringList order = headers(used);

    step("Saved under a name, closed, opened again: the tab's order, width and sort as left");
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    ASSERT_TRUE(click(workspaceTool(motor, {QStringLiteral("Save")}), QStringLiteral("Save")));
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace")));
    // The old workspace must be gone before the next one is opened, or the wait for an active
    // workspace could pick the old one.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the saved workspace closes without a question";
    // The saved workspace is found by its file name, the name typed above plus the ending: "Motor
    // unit parents.zylitms".
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(name + QStringLiteral(".zylitms")));
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace...")));
    motor = activeWorkspace(5000);
    ASSERT_TRUE(motor.isValid());
    // The former grid went with the closed workspace, so both variables are set anew before
    // anything is read.
    used = rowTab(motor, kTabRowItem, QStringLiteral("P-1100"), QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    // Waits for the columns and for both rows, since the checks that follow need a tab that has
    // finished loading.
    EXPECT_TRUE(waitFor([&] { return headers(used) == order && parents(used).size() == 2; }, 5000)) << headers(used).join(", ").toStdString();
    // 30 twips are two pixels at 96 dpi, which allows for rounding between twips and pixels when
    // the width is stored and restored.
    EXPECT_NEAR(used->ColWidth(used->ColIndex(kTabRowItem)), widened, 30);
    EXPECT_NE(used->ColSort(used->ColIndex(status)), 0) << "the sort is kept";
    // The rows were loaded afresh, so B before A shows that the kept sort was applied to them and
    // not just marked on the column.
    EXPECT_EQ(parents(used), QStringList({"P-1000 | B", "P-1000 | A"}));
}

}  // namespace journeys
