// Journeys: the revisions of an object in a collection. An item collection on P-1400 (A,
// released); Check out makes B; Open in collection opens a collection of B alone. The revision
// filter changes the revisions a collection names: Effective revisions finds none of P-1400 in
// force (A was released without a date) and says so, B stays. Tools > Check revisions... offers
// both revisions of P-1400; A added, the collection lists A and B, as the server holds them. A
// document collection on D-100, checked out and checked in: All revisions lists A and B,
// Effective revisions B alone.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// The order of these columns is the order of the cells in the expected rows, as in "P-1400 | A |
// RELEASED".
const QStringList kRevisionColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                   QStringLiteral("ITEM.STATUS")};

}  // namespace

// Each step needs the one before: the check out in the first window makes the B that the second
// window opens with, and the filter and Check revisions... then work on the second window only.
TEST_F(Journey, EarlierRevisionOfAnItemInACollection) {
    ASSERT_TRUE(startAsAnna());

    step("File > New Workspace...: an item collection on P-1400");
    const WorkspaceWindow first = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1400"));
    ASSERT_TRUE(first.isValid());
    // An ASSERT, since without this starting row the later clicks have nothing to act on.
    ASSERT_TRUE(waitFor([&] { return visibleRows(first.tree, kRevisionColumns) == QStringList{"P-1400 | A | RELEASED"}; }, 5000))
        << visibleRows(first.tree, kRevisionColumns).join(" / ").toStdString();

    step("Check out: the row turns to B, in work");
    clickCell(first.tree, findRow(first.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1400")),
              QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(first, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(first.tree, kRevisionColumns) == QStringList{"P-1400 | B | UNDEFINED"}; }, 5000))
        << visibleRows(first.tree, kRevisionColumns).join(" / ").toStdString();
    // The window has replaced A by B, but the server keeps both, and A has gone from RELEASED to
    // UNDER_CHANGE.
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1400")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));

    step("Open in collection: a new collection of B alone");
    clickCell(first.tree, findRow(first.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1400")),
              QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(first, {QStringLiteral("Open in collection")}), QStringLiteral("Open in collection"));
    const WorkspaceWindow second = activeWorkspace(5000);
    ASSERT_TRUE(second.isValid());
    // The first window also shows "P-1400 | B | UNDEFINED" by now, so if no new window had opened,
    // the row check below would pass on the old one. This comparison rules that out.
    ASSERT_NE(second.window, first.window) << "a new window";
    EXPECT_TRUE(waitFor([&] { return visibleRows(second.tree, kRevisionColumns) == QStringList{"P-1400 | B | UNDEFINED"}; }, 5000))
        << visibleRows(second.tree, kRevisionColumns).join(" / ").toStdString();

    step("The revision filter's drop-down > Effective revisions: no revision of P-1400 is in force, said in a sentence; B stays");
    // Announced before the click, since the message comes up in answer to it.
    expectBox(QStringLiteral("No revision of P-1400 is in force today"));
    // The captions are a path: the All revisions tool first, then the entry in its drop-down.
    QAction* effective = workspaceTool(second, {QStringLiteral("All revisions"), QStringLiteral("Effective revisions")});
    if (!effective) ADD_FAILURE() << "the tools: " << toolCaptions(second.form).join(", ").toStdString();
    click(effective, QStringLiteral("Effective revisions"));
    // Compared once, without a wait: these are the rows from before the click, so a wait would
    // pass on its first try and prove no more.
    EXPECT_EQ(visibleRows(second.tree, kRevisionColumns), QStringList{"P-1400 | B | UNDEFINED"});

    step("Tools > Check revisions...: both revisions of P-1400; A added");
    QStringList offered;
    onDialog(QStringLiteral("frmChkRevision"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstRevisions"));
        ASSERT_TRUE(list);
        // The single top row stands for P-1400; its revisions are the children, with the key in
        // column 0 and the revision in column 1.
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* root = list->topLevelItem(0);
        QTreeWidgetItem* earlier = nullptr;
        // Runs through all children even after A is found, so that offered holds the full list in
        // its order for the check after the dialog.
        for (int i = 0; i < root->childCount(); ++i) {
            offered << root->child(i)->text(0) + QStringLiteral(" ") + root->child(i)->text(1);
            if (root->child(i)->text(1) == QLatin1String("A")) earlier = root->child(i);
        }
        ASSERT_TRUE(earlier) << offered.join(" / ").toStdString();
        // The row must be in view before its rectangle is taken, or the click could land outside
        // the viewport.
        list->scrollToItem(earlier);
        // The user ticks it: a click on its box.
        QStyleOptionViewItem option;
        // The tree has no call that tells where a row's check box is, so the style is asked, with
        // an option like the one used for drawing. The rectangle places the cell, and
        // HasCheckIndicator makes the style lay out a box at all.
        option.initFrom(list);
        option.rect = list->visualRect(list->indexFromItem(earlier, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        // Stops a click that missed the box from showing up only later, as a missing row in the
        // collection.
        EXPECT_EQ(earlier->checkState(0), Qt::Checked);
        pressButton(dialog, QStringLiteral("Add"));
    });
    click(workspaceTool(second, {QStringLiteral("Tools"), QStringLiteral("Check revisions...")}),
          QStringLiteral("Tools > Check revisions..."));
    // Compared unsorted, because the order is part of what is checked.
    EXPECT_EQ(offered, QStringList({"P-1400 B", "P-1400 A"})) << "newest first";
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            // Sorted first, so the check does not depend on where the collection puts the added
            // row. rows lives outside the lambda so that a failure prints what the last try saw.
            rows = visibleRows(second.tree, kRevisionColumns);
            rows.sort();
            return rows == QStringList({"P-1400 | A | UNDER_CHANGE", "P-1400 | B | UNDEFINED"});
        },
        5000))
        << rows.join(" / ").toStdString();
    // The same as after the check out: adding A changed what the collection lists, not the
    // revisions on the server.
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1400")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
}

// Unlike P-1400 above, the document is also checked in, so B ends up released and Effective
// revisions has a revision to find. The filter is tried wide first and then narrow, so that each
// choice has to change the rows.
TEST_F(Journey, AllRevisionsOfADocumentCheckedOutAndInListsBoth) {
    ASSERT_TRUE(startAsAnna());
    const QStringList columns{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION"), QStringLiteral("DOC.STATUS")};
    step("File > New Workspace...: a document collection on D-100");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Document collection"), QString(), QStringLiteral("D-100"));
    ASSERT_TRUE(collection.isValid());
    ASSERT_TRUE(waitFor([&] { return visibleRows(collection.tree, columns) == QStringList{"D-100 | A | RELEASED"}; }, 5000))
        << visibleRows(collection.tree, columns).join(" / ").toStdString();

    step("Check out, then Check in: the row on B, released");
    // Looks the row up by key on each call, as the row is redrawn between the commands. The key is
    // enough while the collection lists a single revision of D-100.
    const auto chooseDocument = [&] {
        clickCell(collection.tree, findRow(collection.tree, columns[0], QStringLiteral("D-100")), columns[0]);
    };
    chooseDocument();
    click(workspaceTool(collection, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    // The row has to be on B before the next step chooses it, or Check in could be pressed while
    // the window still shows A.
    EXPECT_TRUE(waitFor([&] { return visibleRows(collection.tree, columns) == QStringList{"D-100 | B | UNDEFINED"}; }, 5000))
        << visibleRows(collection.tree, columns).join(" / ").toStdString();
    chooseDocument();
    click(workspaceTool(collection, {QStringLiteral("Check in")}), QStringLiteral("Check in"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(collection.tree, columns) == QStringList{"D-100 | B | RELEASED"}; }, 5000))
        << visibleRows(collection.tree, columns).join(" / ").toStdString();

    step("All revisions: A and B");
    // One caption alone presses the tool itself; further down, the same tool with a second caption
    // leads to an entry of its drop-down.
    QAction* all = workspaceTool(collection, {QStringLiteral("All revisions")});
    ASSERT_TRUE(all) << toolCaptions(collection.form).join(", ").toStdString();
    click(all, QStringLiteral("All revisions"));
    QStringList shown;
    EXPECT_TRUE(waitFor(
        [&] {
            // The status is left out: only which revisions are listed, and in what order, is
            // checked here.
            shown = visibleRows(collection.tree, {columns[0], columns[1]});
            return shown == QStringList({"D-100 | A", "D-100 | B"});
        },
        5000))
        << shown.join(" / ").toStdString();
    // The server holds exactly two revisions, so the two rows in the window are all there are.
    EXPECT_EQ(serverLook().query(QStringLiteral("DOC"), {QStringLiteral("DOC.REVISION")}, {{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-100")}})
                  .size(),
              2);
    savePictures(QStringLiteral("-all-revisions"));

    step("Effective revisions: B alone, the revision in force");
    QAction* effective = workspaceTool(collection, {QStringLiteral("All revisions"), QStringLiteral("Effective revisions")});
    ASSERT_TRUE(effective) << toolCaptions(collection.form).join(", ").toStdString();
    click(effective, QStringLiteral("Effective revisions"));
    // A has to leave the list again, from two rows back to one, so this cannot pass on the rows
    // left by All revisions.
    EXPECT_TRUE(waitFor([&] { return visibleRows(collection.tree, columns) == QStringList{"D-100 | B | RELEASED"}; }, 5000))
        << visibleRows(collection.tree, columns).join(" / ").toStdString();
    // With a revision in force there is nothing to report, so no message may have come up during
    // the journey, in contrast to P-1400.
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();
}

}  // namespace journeys
