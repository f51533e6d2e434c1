// Journeys: linking by hand. anna marks an item as the link source in one workspace and links
// it in the structure of an item she checked out, in another: as a child (its line proposed
// with a free find number) and as a local alternate of a line (said in a box and shown in the
// line's column of alternates); the link commands a source of its kind cannot serve stay
// disabled. She replaces a child as the commands offer it: the line unlinked, an existing item
// linked in its place with the find number it had. ben, at his own program, sees the structure
// as anna left it, the objects of his loads in the trace pane and where the new child is used.
// A second journey copies a line's item with Ctrl+C and pastes the copy under the root with
// Ctrl+V.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace journeys {

namespace {

// Plays a user at the program's windows and compares what the structure tree shows with what the
// server holds. The first journey is one test body with two parts: role() picks ben's, and anna's
// ends with playRole, which has him look at the structure she left. Its steps build on each other,
// so their order matters: the source is marked before it is linked, and a line is unlinked before
// another takes its find number. The helpers turn lines, alternates and visible rows into strings,
// so that a step is checked by comparing lists.
const QString kByHandKey = QStringLiteral("ITEM.ITEM_KEY");

// The lines of P-1110 B on the server: "child | find number".
QStringList byHandLinesOnServer(const pdmtest::TestServer& server) {
    return itemLinesOnServer(server, QStringLiteral("P-1110"), QStringLiteral("B"), {QStringLiteral("P-1100")});
}

// The local alternates of P-1110 B's lines on the server: "alternate | the line's child | find number".
QStringList byHandAlternatesOnServer(const pdmtest::TestServer& server) {
    // The item asked for is the parent, P-1110 B. The plain item key in the result is the
    // alternate's own, while the line it belongs to comes through the link's columns, as in
    // "P-1220 | P-1112 | 20".
    return linkedLines(server, QStringLiteral("ITEM"),
                       {{kByHandKey, QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                       QStringLiteral("ALTERNATE_LOCAL_ITEM"),
                       {kByHandKey, QStringLiteral("ALTERNATE_LOCAL_ITEM.CHILD_ITEM"), QStringLiteral("CHILD_LINKS.FIND_NO")});
}

// The structure's rows as the user reads them: "item | revision | find number | alternates".
QStringList byHandRows(zyl::FlexGrid* tree) {
    // Empty cells keep their separators. The root has no find number and no alternates, so its row
    // reads "P-1110 | B |  | ", and the expected texts need the same trailing blank.
    return visibleRows(tree, {kByHandKey, QStringLiteral("ITEM.REVISION"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                              QStringLiteral("CHILD_LINKS.ALTERNATES")});
}

}  // namespace

TEST_F(Journey, LinkTheSourceByHand) {
    // ---- ben, at his own program ----
    if (role() == QLatin1String("ben")) {
        // ben logs in with his own name to the same project. His part ends in a return, so it
        // never runs into anna's steps.
        ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, "ben", "ben-pw", "P100"); }));
        step("ben: the structure of P-1110 in work, as anna left it");
        // anna checks P-1110 out and does not check it in, so ben asks for the work in progress
        // where she started from Released.
        const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"),
                                                       QStringLiteral("P-1110"));
        ASSERT_TRUE(structure.isValid());
        EXPECT_EQ(byHandRows(structure.tree), QStringList({"P-1110 | B |  | ", "P-1221 | A | 10 | ", "P-1112 | A | 20 | P-1220",
                                                           "P-1220 | A | 30 | "}));
        step("ben: the trace pane lists the objects his windows loaded");
        click(workspaceTool(structure, {QStringLiteral("Trace pane")}), QStringLiteral("Trace pane"));
        auto* trace = structure.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
        ASSERT_TRUE(trace);
        // Visibility alone would also be true of a pane squeezed to a sliver, so the height is
        // checked as well.
        EXPECT_TRUE(waitFor([&] { return trace->isVisible() && trace->height() > 40; }, 3000))
            << "the trace pane shows with room for its rows: " << trace->height();
        // Kept outside the lambda so that the failure text can show the rows read by the last try.
        QStringList traced;
        EXPECT_TRUE(waitFor(
            [&] {
                traced = visibleRows(trace, {kByHandKey, QStringLiteral("ITEM.REVISION")});
                return traced.contains(QStringLiteral("P-1220 | A")) && traced.contains(QStringLiteral("P-1110 | B"));
            },
            3000))
            << traced.join(QStringLiteral(" / ")).toStdString();
        step("ben: where P-1220 is used");
        // The pane follows the chosen row. The search looks at the item key column, so the P-1220
        // in the alternates of P-1112's line does not count as a match.
        clickCell(structure.tree, findRow(structure.tree, kByHandKey, QStringLiteral("P-1220")), kByHandKey);
        ASSERT_TRUE(showPaneTab(structure, QStringLiteral("Where used")));
        zyl::FlexGrid* used = nullptr;
        EXPECT_TRUE(waitFor(
            [&] {
                // The property pane can hold several grids. The one wanted is visible and has an
                // item key column; ColIndex is negative for a grid without it. The search is
                // repeated on each try, so a grid that shows up late is still found.
                for (zyl::FlexGrid* grid : structure.propertyPane()->findChildren<zyl::FlexGrid*>())
                    if (grid->isVisible() && grid->ColIndex(kByHandKey) >= 0) used = grid;
                // The null test has to come first, since no grid may have been found yet.
                return used && visibleRows(used, {kByHandKey, QStringLiteral("ITEM.REVISION")}).contains(QStringLiteral("P-1110 | B"));
            },
            5000))
            << (used ? visibleRows(used, {kByHandKey, QStringLiteral("ITEM.REVISION")}).join(" / ").toStdString() : "no grid");
        return;
    }

    // ---- anna ----
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1110, checked out: P-1110 B in work");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1110")), kByHandKey);
    click(workspaceTool(structure, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    // value(0) gives an empty string while the tree has no rows, so the wait can go on through a
    // refill instead of reading past the end.
    ASSERT_TRUE(waitFor([&] { return byHandRows(tree).value(0) == QLatin1String("P-1110 | B |  | "); }, 5000))
        << byHandRows(tree).join(" / ").toStdString() << "; the columns: " << headers(tree).join(", ").toStdString();
    // The rows are read by column name, so this is the check that pins the heading the user sees
    // and its place at the end.
    EXPECT_EQ(headers(tree).last(), "Local alternates") << headers(tree).join(", ").toStdString();

    step("A collection on P-1220 beside it: P-1220, Edit > Select as source");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1220"));
    ASSERT_TRUE(collection.isValid());
    clickCell(collection.tree, findRow(collection.tree, kByHandKey, QStringLiteral("P-1220")), kByHandKey);
    // The source is chosen once here and serves two link commands in the other workspace: P-1220
    // as a child, then P-1220 as a local alternate.
    click(workspaceTool(collection, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));

    step("Back in the structure, on P-1110 B: the Link menu offers what an item source can serve");
    // The collection was opened last, so the structure has to come forward again before its rows
    // and menu are used.
    bringToFront(structure);
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1110")), kByHandKey);
    ASSERT_TRUE(openMenu(workspaceTool(structure, {QStringLiteral("Link")})));
    // The expected state of each entry while the source is an item: it can be a child or an
    // alternate, but not a customer, supplier, manufacturer or subcontractor.
    const struct {
        const char* entry;
        bool enabled;
    // Two items have no reference link between them (the server refuses one): not offered.
    } offered[] = {{"Link the source as child", true},        {"Link the source as reference", false},
                   {"Link the source as local alternate", true}, {"Link the source as global alternate", true},
                   {"Link the source as customer", false},     {"Link the source as supplier", false},
                   {"Link the source as manufacturer", false}, {"Link the source as subcontractor", false}};
    for (const auto& o : offered) {
        QAction* entry = workspaceTool(structure, {QStringLiteral("Link"), QString::fromLatin1(o.entry)});
        if (!entry) continue;  // an entry the user's settings hide
        EXPECT_EQ(entry->isEnabled(), o.enabled) << o.entry;
    }

    step("Link > Link the source as child: the line proposed with the next free find number");
    QStringList proposed;
    // The handler is set before the click that opens the dialog. The proposal is compared straight
    // after that click, so the dialog must have been answered by then.
    onDialog(QStringLiteral("frmItemLink"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
        // A failed ASSERT in a handler leaves only the lambda, not the test. The list of proposals
        // then stays empty and the comparison after the click fails too.
        ASSERT_TRUE(table);
        proposed = tableRows(table, {QStringLiteral("Item"), QStringLiteral("Find number"), QStringLiteral("Quantity")});
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(structure, {QStringLiteral("Link"), QStringLiteral("Link the source as child")}),
          QStringLiteral("Link > Link the source as child"));
    // P-1111 has 10 and P-1112 has 20, so the new line is offered 30, with a quantity of 1.
    EXPECT_EQ(proposed, QStringList({"P-1220 | 30 | 1"}));
    EXPECT_TRUE(waitFor([&] { return byHandRows(tree).contains(QStringLiteral("P-1220 | A | 30 | ")); }, 5000))
        << byHandRows(tree).join(" / ").toStdString();
    // The tree could show a line that was never stored, so the server is asked as well.
    EXPECT_EQ(byHandLinesOnServer(server()), QStringList({"P-1111 | 10", "P-1112 | 20", "P-1220 | 30"}));

    step("On the line of P-1112: Link > Link the source as local alternate, said in a box and in the line");
    // A local alternate belongs to a line, not to the parent, so the target is now the line of
    // P-1112 instead of the root.
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1112")), kByHandKey);
    // The box is announced before the command that raises it. Its text names the alternate, the
    // child, the find number and the parent, so a link made on the wrong line would not match.
    expectBox(QStringLiteral("P-1220 may now stand in for P-1112 (find number 20) in P-1110 B"));
    openMenu(workspaceTool(structure, {QStringLiteral("Link")}));
    click(workspaceTool(structure, {QStringLiteral("Link"), QStringLiteral("Link the source as local alternate")}),
          QStringLiteral("Link > Link the source as local alternate"));
    EXPECT_TRUE(waitFor([&] { return byHandRows(tree).contains(QStringLiteral("P-1112 | A | 20 | P-1220")); }, 5000))
        << byHandRows(tree).join(" / ").toStdString();
    EXPECT_EQ(byHandAlternatesOnServer(server()), QStringList({"P-1220 | P-1112 | 20"}));
    savePictures(QStringLiteral("-alternate"));

    step("P-1111 replaced by P-1221: its line unlinked");
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1111")), kByHandKey);
    // Unlinking asks first. The box must name P-1111, and it is answered with Yes.
    expectBox(QStringLiteral("P-1111"), zyl::vb::Yes);
    click(workspaceTool(structure, {QStringLiteral("Unlink from the parent")}), QStringLiteral("Unlink from the parent"));
    // findRow is negative once no row has the key. Waiting for that makes sure the old line is
    // gone before find number 10 is given to the new child.
    EXPECT_TRUE(waitFor([&] { return findRow(tree, kByHandKey, QStringLiteral("P-1111")) < 0; }, 5000));

    step("Link > Link an existing child...: P-1221 chosen, its line given the find number 10");
    // The root is chosen again, since the row clicked last has just been removed and the new child
    // belongs under P-1110 B.
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1110")), kByHandKey);
    onDialog(QStringLiteral("frmDirectLink"), [&](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* found = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        ASSERT_TRUE(key && found);
        key->setFocus();
        QTest::keyClicks(key, QStringLiteral("P-1221"));
        QTest::keyClick(key, Qt::Key_Return);
        // One single row shows that the search has finished and found just P-1221, so row 0 can be
        // clicked without reading its text.
        ASSERT_TRUE(waitFor([&] { return found->rowCount() == 1; }, 3000)) << found->rowCount();
        // An item view takes mouse events on its viewport, and visualItemRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, found->visualItemRect(found->item(0, 0)).center());
        // OK in this dialog brings up the line dialog, so the inner handler has to be in place
        // before the outer OK is pressed.
        onDialog(QStringLiteral("frmItemLink"), [&](QDialog* line) {
            auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            ASSERT_TRUE(table);
            // The number is typed over the proposed one, so that P-1221 takes the place P-1111
            // had.
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Find number")), QStringLiteral("10")));
            pressButton(line, QStringLiteral("OK"));
        });
        pressButton(dialog, QStringLiteral("OK"));
    });
    openMenu(workspaceTool(structure, {QStringLiteral("Link")}));
    click(workspaceTool(structure, {QStringLiteral("Link"), QStringLiteral("Link an existing child...")}),
          QStringLiteral("Link > Link an existing child..."));
    EXPECT_TRUE(waitFor([&] { return byHandRows(tree).contains(QStringLiteral("P-1221 | A | 10 | ")); }, 5000))
        << byHandRows(tree).join(" / ").toStdString();
    // The server's lines are compared in the order of the child's key, so P-1221 comes last here
    // although its find number 10 puts it first in the tree.
    EXPECT_EQ(byHandLinesOnServer(server()), QStringList({"P-1112 | 20", "P-1220 | 30", "P-1221 | 10"}));

    step("ben, at his program, looks at the structure");
    // Comes last, because ben's expected rows are the outcome of all the steps above.
    ASSERT_TRUE(playRole(QStringLiteral("ben")));
}

// Stands apart from the first journey: it opens and checks out P-1110 itself, then copies by
// keyboard. Choosing a row decides both what Ctrl+C takes and where Ctrl+V puts it.
TEST_F(Journey, CopyAnItemAndPasteTheCopyAsAChild) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1110, checked out");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1110")), kByHandKey);
    click(workspaceTool(structure, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    ASSERT_TRUE(waitFor([&] { return byHandRows(tree).value(0).startsWith(QLatin1String("P-1110 | B")); }, 5000));

    step("Nothing copied yet: Paste is not offered");
    // The same action is looked at twice, disabled here and enabled after Ctrl+C, which shows that
    // the copy is what changes it.
    QAction* paste = workspaceTool(structure, {QStringLiteral("Paste a copy")});
    ASSERT_TRUE(paste);
    EXPECT_FALSE(paste->isEnabled());

    step("P-1112, Ctrl+C; P-1110 B, Ctrl+V: the copy's key asked, the copy linked below P-1110 B");
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1112")), kByHandKey);
    key(tree, Qt::Key_C, Qt::ControlModifier);
    // The target has to be chosen between the two keys. Without this click P-1112 would still be
    // the chosen row when pasting.
    clickCell(tree, findRow(tree, kByHandKey, QStringLiteral("P-1110")), kByHandKey);
    EXPECT_TRUE(paste->isEnabled()) << "Paste is offered once a copy is on the clipboard";
    QStringList copies;
    onDialog(QStringLiteral("frmDuplicate"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdCopies"));
        ASSERT_TRUE(table);
        // One item was copied, so there is one row: the first column names the item copied, the
        // second takes the key of the copy.
        ASSERT_EQ(table->rowCount(), 1);
        copies << table->item(0, 0)->text();
        ASSERT_TRUE(editTableCell(table, 0, 1, QStringLiteral("P-1112-C")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    key(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(copies, QStringList({"P-1112 A"})) << "the copy is of the item copied";
    EXPECT_TRUE(waitFor([&] { return findRow(tree, kByHandKey, QStringLiteral("P-1112-C")) >= 0; }, 5000))
        << byHandRows(tree).join(" / ").toStdString();
    // The find number the copy gets does not matter here, so the lines are only searched for the
    // new key.
    EXPECT_TRUE(byHandLinesOnServer(server()).join(QLatin1Char(',')).contains(QStringLiteral("P-1112-C")))
        << byHandLinesOnServer(server()).join(" / ").toStdString();
    // Nobody typed a name for the copy, so "Rotor" must have come along from the item copied. The
    // copy is looked up at revision A.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1112-C"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")})
                  .value(QStringLiteral("ITEM.ITEM_NAME")),
              "Rotor");
}

}  // namespace journeys
