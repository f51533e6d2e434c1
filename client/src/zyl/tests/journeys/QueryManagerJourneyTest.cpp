// Journey: the query manager from the main window: a search for items by name, its results,
// one result opened in a structure workspace, the window closed.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// The user opens the drop-down list and clicks the entry of that text. False when the list
// has none.
bool chooseInCombo(QComboBox* box, const QString& text) {
    // A null box and a text that isn't in the list both give -1 and end in false. findText
    // compares the whole text and its case, so "item" would not choose "Item".
    const int index = box ? box->findText(text) : -1;
    if (index < 0) return false;
    // The list has to be open before its geometry is read: the click below goes to a position in
    // the view, which must be laid out and on screen by then.
    box->showPopup();
    settle();
    QAbstractItemView* view = box->view();
    // The index is built from the box's own model column and root, so that row number in the view
    // means the same entry as in findText.
    const QModelIndex entry = view->model()->index(index, box->modelColumn(), box->rootModelIndex());
    // An entry further down a long list lies outside the viewport, and a click at its centre would
    // miss it.
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(entry).center());
    settle();
    // The answer is read back from the box, so a click that went astray counts as a failure. It is
    // also true when the entry was already the current one.
    return box->currentIndex() == index;
}

// A null box gives an empty list, so a failure message can be built even when the box is missing.
QStringList comboTexts(QComboBox* box) {
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// The result rows as the user reads them: the texts of the named columns, joined by " | ".
QStringList resultRows(QTreeWidget* results, const QStringList& columns) {
    // Each column is looked up by its header text, so the order on screen doesn't matter. A
    // caption without a column stays -1; if two columns share a caption, the last one wins.
    QList<int> indexes;
    for (const QString& column : columns) {
        int found = -1;
        for (int c = 0; c < results->columnCount(); ++c)
            if (results->headerItem()->text(c) == column) found = c;
        indexes << found;
    }
    QStringList rows;
    // Only top-level items count as rows; children of a result would be left out.
    for (int r = 0; r < results->topLevelItemCount(); ++r) {
        QStringList cells;
        // A missing column shows as "?" and keeps its place: without "Name", the first row would
        // read "P-1220 | ?" and fail the comparison with a readable text.
        for (int c : std::as_const(indexes)) cells << (c >= 0 ? results->topLevelItem(r)->text(c) : QStringLiteral("?"));
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

}  // namespace

TEST_F(Journey, QueryManagerFindsItemsAndOpensOneInAStructure) {
    ASSERT_TRUE(startAsAnna());

    step("Tools > Query Manager...");
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager..."));
    auto* window = qobject_cast<QDialog*>(shownWindow(QStringLiteral("frmQueryManager")));
    ASSERT_TRUE(window) << "the query manager's window shows";
    EXPECT_FALSE(window->isModal()) << "the main window stays usable beside it";
    auto* object = window->findChild<QComboBox*>(QStringLiteral("cboObject"));
    auto* field = window->findChild<QComboBox*>(QStringLiteral("cboField"));
    auto* op = window->findChild<QComboBox*>(QStringLiteral("cboOperator"));
    auto* value = window->findChild<QLineEdit*>(QStringLiteral("txtValue"));
    auto* conditions = window->findChild<QListWidget*>(QStringLiteral("lstConditions"));
    auto* results = window->findChild<QTreeWidget*>(QStringLiteral("grdResults"));
    // All six widgets are checked together, because the steps below use them without further null
    // checks.
    ASSERT_TRUE(object && field && op && value && conditions && results);

    step("The object Item, the condition Name is *gasket*");
    ASSERT_TRUE(chooseInCombo(object, QStringLiteral("Item"))) << "the objects offered: " << comboTexts(object).join(", ").toStdString();
    ASSERT_TRUE(chooseInCombo(field, QStringLiteral("Name"))) << "the fields offered: " << comboTexts(field).join(", ").toStdString();
    ASSERT_TRUE(chooseInCombo(op, QStringLiteral("is")));
    value->setFocus();
    QTest::keyClicks(value, QStringLiteral("*gasket*"));
    // Return in the value field is what adds the condition; no button is pressed before the list
    // is counted.
    QTest::keyClick(value, Qt::Key_Return);
    settle();
    // This must stop the test when the list is empty, as item(0) would then be null.
    ASSERT_EQ(conditions->count(), 1);
    EXPECT_EQ(conditions->item(0)->text(), "Name is *gasket*");

    step("Find: the items whose name holds \"gasket\"");
    pressButton(window, QStringLiteral("Find"));
    // Declared outside the wait, so the last rows read serve both the failure message and the
    // checks after it.
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            // Read anew at each poll. The wait ends as soon as P-1220 is among the rows, and the
            // checks below use that same reading.
            rows = resultRows(results, {QStringLiteral("Item"), QStringLiteral("Name")});
            return rows.contains(QStringLiteral("P-1220 | Housing gasket"));
        },
        5000))
        << rows.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("P-1221 | Housing gasket, PTFE"))) << rows.join(QStringLiteral(" / ")).toStdString();
    for (const QString& row : std::as_const(rows))
        EXPECT_TRUE(row.contains(QStringLiteral("gasket"), Qt::CaseInsensitive)) << row.toStdString();
    // The status by its caption, as the tree shows it ("Released"), never its stored code.
    const QStringList statuses = resultRows(results, {QStringLiteral("Status")});
    // "Released" differs from its upper-case form "RELEASED" and passes the loop below; a text
    // equal to its upper-case form is taken for a code. An empty status is accepted.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Released"))) << statuses.join(QStringLiteral(" / ")).toStdString();
    for (const QString& status : statuses)
        EXPECT_TRUE(status.isEmpty() || status != status.toUpper()) << "a stored code shown: " << status.toStdString();
    // The window beside the main window's pictures (it is no dialog of the main window).
    window->grab().save(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") +
                        "/journeys/" + journeyName() + "-query-manager.png");

    step("A result's menu: Open in Structure Workspace");
    QTreeWidgetItem* housing = nullptr;
    for (int r = 0; r < results->topLevelItemCount() && !housing; ++r)
        if (results->topLevelItem(r)->text(0) == QLatin1String("P-1220")) housing = results->topLevelItem(r);
    ASSERT_TRUE(housing);
    // visualItemRect is in viewport coordinates, so the click and the context menu go to the
    // viewport, not to the tree widget itself.
    const QPoint at = results->visualItemRect(housing).center();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Counted before the menu is used, so the check holds however many workspaces are already
    // open.
    const int before = int(workspaces().size());
    EXPECT_TRUE(chooseFromContextMenu(results->viewport(), at, QStringLiteral("Open in Structure Workspace")));
    EXPECT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a workspace opened";
    const WorkspaceWindow opened = activeWorkspace(5000);
    ASSERT_TRUE(opened.isValid());
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Item structure"))) << opened.title().toStdString();
    // value(0) gives an empty string when the tree has no rows, which fails the comparison instead
    // of reading past the end.
    EXPECT_EQ(visibleRows(opened.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.ITEM_NAME")}).value(0),
              "P-1220 | Housing gasket");

    step("The query manager closed");
    if (window->isVisible()) pressButton(window, QStringLiteral("Cancel"));
    EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("frmQueryManager")); }, 3000));
}

// OK says which rows it takes: all found while none is chosen, else the chosen ones; a double
// click on a found row opens it in a structure workspace (the first command of its menu).
TEST_F(Journey, TheQueryManagersOkTakesWhatItSaysAndADoubleClickOpensTheRow) {
    ASSERT_TRUE(startAsAnna());
    step("Tools > Query Manager...: Item is p-12*, Find");
    // The pattern is in lower case while the keys expected at the end are P-1200 to P-1221, so the
    // search must ignore case.
    const QueryManagerWindow qm = searchInQueryManager(QStringLiteral("Item"), QStringLiteral("Item"), QStringLiteral("p-12*"));
    ASSERT_TRUE(qm.complete());
    ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 5; }, 5000)) << qm.outcome->text().toStdString();
    EXPECT_EQ(qm.outcome->text(), "5 found. OK adds all 5 to a collection.");

    step("A double click on P-1220: its structure opens; the window says OK takes that row alone");
    QTreeWidgetItem* housing = nullptr;
    for (int r = 0; r < qm.results->topLevelItemCount() && !housing; ++r)
        if (qm.results->topLevelItem(r)->text(0) == QLatin1String("P-1220")) housing = qm.results->topLevelItem(r);
    ASSERT_TRUE(housing);
    // The base for both later counts: one more after the double click, two more after OK.
    const int before = int(workspaces().size());
    const QPoint at = qm.results->visualItemRect(housing).center();
    QTest::mouseClick(qm.results->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(qm.results->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a workspace opened";
    const WorkspaceWindow opened = activeWorkspace(5000);
    ASSERT_TRUE(opened.isValid());
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Item structure"))) << opened.title().toStdString();
    EXPECT_EQ(visibleRows(opened.tree, {QStringLiteral("ITEM.ITEM_KEY")}).value(0), "P-1220");
    // The double-clicked row stays selected, which turns "all 5" into "the 1 chosen".
    EXPECT_EQ(qm.outcome->text(), "5 found. OK adds the 1 chosen to a collection.");

    step("Nothing chosen, OK: a new collection of the five");
    // The text is compared right after this without a wait, so it must follow the selection at
    // once.
    qm.results->clearSelection();
    EXPECT_EQ(qm.outcome->text(), "5 found. OK adds all 5 to a collection.");
    // The answer is set up before OK is pressed, since the question may come up while the click is
    // still being handled.
    allowBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
    pressButton(qm.window, QStringLiteral("OK"));
    EXPECT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 2; }, 5000)) << "a collection opened";
    const WorkspaceWindow collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid());
    QStringList keys = visibleRows(collection.tree, {QStringLiteral("ITEM.ITEM_KEY")});
    // Sorted because the test is about which items were taken, not their order in the tree.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"P-1200", "P-1210", "P-1211", "P-1220", "P-1221"}));
}

}  // namespace journeys
