// Journey: finding a text in the tree of an item structure (found, not found, with and without
// regard to case), and in the grid of a property-pane tab.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace journeys {

namespace {

// Types the text into the find window, ticks the case box when asked, presses Find.
void typeAndFind(QDialog* dialog, const QString& text, bool caseSensitive) {
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
    auto* caseBox = dialog->findChild<QCheckBox*>(QStringLiteral("chkCaseSensitive"));
    auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
    // A failed ASSERT returns from this helper only, not from the test. The caller's handler
    // carries on, so the caller needs its own check of the outcome.
    ASSERT_TRUE(box && caseBox && find) << "the find window's fields";
    // Checked before typing, so that the enabled check further down proves the text made the
    // difference.
    EXPECT_FALSE(find->isEnabled()) << "Find waits for a text";
    QTest::keyClicks(box, text);
    // The click lands 4 pixels from the left edge at half height, on the tick square: (4, 10) for
    // a box 20 high. The middle of a wide check box can lie beyond its caption, where a click does
    // nothing.
    if (caseSensitive) QTest::mouseClick(caseBox, Qt::LeftButton, Qt::NoModifier, QPoint(4, caseBox->height() / 2));
    // Checked in both cases: without the click it shows that the box starts unticked.
    EXPECT_EQ(caseBox->isChecked(), caseSensitive);
    ASSERT_TRUE(find->isEnabled()) << "Find is enabled once a text is typed";
    QTest::mouseClick(find, Qt::LeftButton);
}

}  // namespace

TEST_F(Journey, FindInTheTreeAndInATabGrid) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const QString key = QStringLiteral("ITEM.ITEM_KEY");

    // The searches run in this order on one tree, so each also proves that the marks before it are
    // gone: "gasket" marks P-1220, then "Gasket" with regard to case must leave no row marked.
    const struct {
        const char* what;
        const char* text;
        bool caseSensitive;
        QStringList marked;  // empty: nothing found
    } searches[] = {
        {"a word of a name", "gasket", false, {"P-1220"}},
        {"the word with a capital, case sensitive", "Gasket", true, {}},
        {"the word in capitals, any case", "GASKET", false, {"P-1220"}},
        {"a part of several keys", "P-11", false, {"P-1100", "P-1110", "P-1111", "P-1112", "P-1120"}},
        {"a text nowhere in the tree", "valve", false, {}},
    };
    for (const auto& search : searches) {
        step(QStringLiteral("Find \"%1\": %2").arg(zyltest::u(search.text), zyltest::u(search.what)));
        if (search.marked.isEmpty()) expectBox(QStringLiteral("Nothing matching the text was found."));
        // Reset for each search, so a find window that never opened fails the check below just as
        // one that stayed open does.
        bool closed = false;
        // Registered before the click that opens the window. It holds references to this round's
        // locals, so it has to run before the round ends.
        onDialog(QStringLiteral("frmFind"), [&](QDialog* dialog) {
            EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Find"))) << dialog->windowTitle().toStdString();
            typeAndFind(dialog, zyltest::u(search.text), search.caseSensitive);
            // Read inside the handler, while the dialog pointer is known to be good.
            closed = !dialog->isVisible();
        });
        // Without a successful click there is nothing to check for this text; the remaining
        // searches still run.
        if (!click(workspaceTool(workspace, {QStringLiteral("Find...")}), QStringLiteral("Find..."))) continue;
        EXPECT_TRUE(closed) << "the find window closes after the search";
        // Compares the whole list, order included: "P-11" must mark exactly its five keys, and a
        // search without a match gives an empty list.
        EXPECT_EQ(markedRows(tree, key), search.marked);
        // The tools follow the selection again once the window has gone.
        QAction* display = workspaceTool(workspace, {QStringLiteral("Display attributes")});
        QAction* find = workspaceTool(workspace, {QStringLiteral("Find...")});
        EXPECT_TRUE(display && display->isEnabled()) << "Display attributes is enabled after the search";
        EXPECT_TRUE(find && find->isEnabled()) << "Find... is enabled after the search";
    }

    step("Document structure on D-100: the Files tab of its property pane");
    const WorkspaceWindow documents =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Released"), QStringLiteral("D-100"));
    ASSERT_TRUE(documents.isValid());
    clickCell(documents.tree, findRow(documents.tree, QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-100")),
              QStringLiteral("DOC.DOC_KEY"));
    EXPECT_TRUE(showPropertyPane(documents)) << "the property pane shows";
    // The user waits until the pane has followed the row (it is grey until then).
    ASSERT_TRUE(waitFor([&] { return paneReady(documents); }, 5000)) << "the pane follows the row";
    QTabBar* tabs = documents.paneTabs();
    ASSERT_TRUE(tabs);
    clickTab(tabs, tabIndex(tabs, QStringLiteral("Files")));
    // Declared outside the wait because the condition fills it in and the search in the grid below
    // uses it.
    zyl::FlexGrid* files = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            files = documents.propertyPane()->findChild<zyl::FlexGrid*>(QStringLiteral("fg_FILE_FILE"));
            // Tried again until it holds: the grid may not exist yet, may be hidden, or may still
            // lack its rows. The order matters, since the null test guards the two uses after it.
            return files && files->isVisible() && findRow(files, QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-2")) >= 0;
        },
        5000))
        << "the Files tab lists the files";

    step("Find files: \"dwg\"");
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) { typeAndFind(dialog, QStringLiteral("dwg"), false); });
    click(tool(documents.propertyPane(), {QStringLiteral("Find files")}), QStringLiteral("Find files"));
    // An exact match again: a second marked file would fail as well as a missing F-2.
    EXPECT_EQ(markedRows(files, QStringLiteral("FILE.FILE_ID")), QStringList({"F-2"}));
    // Back in the main window after the find window, the user is where he was.
    EXPECT_EQ(activeWorkspace().title(), documents.title()) << "the document structure stays in front";
}

}  // namespace journeys
