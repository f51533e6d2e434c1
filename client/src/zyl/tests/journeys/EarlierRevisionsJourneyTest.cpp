// Journey: the earlier revision of an item in a collection. An item collection on P-1400 (A,
// released); Check out makes B; Open in collection opens a collection of B alone. The revision
// filter (All revisions, Effective revisions) lists nothing in a collection, which names exactly
// its revisions: each says so in one sentence and the collection stays as it was, unchanged.
// Tools > Check revisions... offers both revisions of P-1400; A added, the collection lists A
// and B, as the server holds them.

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

const QStringList kRevisionColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                   QStringLiteral("ITEM.STATUS")};

}  // namespace

TEST_F(Journey, EarlierRevisionOfAnItemInACollection) {
    ASSERT_TRUE(startAsAnna());

    step("File > New Workspace...: an item collection on P-1400");
    const WorkspaceWindow first = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1400"));
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(waitFor([&] { return visibleRows(first.tree, kRevisionColumns) == QStringList{"P-1400 | A | RELEASED"}; }, 5000))
        << visibleRows(first.tree, kRevisionColumns).join(" / ").toStdString();

    step("Check out: the row turns to B, in work");
    clickCell(first.tree, findRow(first.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1400")),
              QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(first, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    EXPECT_TRUE(waitFor([&] { return visibleRows(first.tree, kRevisionColumns) == QStringList{"P-1400 | B | UNDEFINED"}; }, 5000))
        << visibleRows(first.tree, kRevisionColumns).join(" / ").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1400")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));

    step("Open in collection: a new collection of B alone");
    clickCell(first.tree, findRow(first.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1400")),
              QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(first, {QStringLiteral("Open in collection")}), QStringLiteral("Open in collection"));
    const WorkspaceWindow second = activeWorkspace(5000);
    ASSERT_TRUE(second.isValid());
    ASSERT_NE(second.window, first.window) << "a new window";
    EXPECT_TRUE(waitFor([&] { return visibleRows(second.tree, kRevisionColumns) == QStringList{"P-1400 | B | UNDEFINED"}; }, 5000))
        << visibleRows(second.tree, kRevisionColumns).join(" / ").toStdString();
    const QString title = second.title();

    // Each entry of the revision filter's drop-down: one sentence why it changes nothing here, and
    // the collection as it was (not reloaded into something else, not marked changed).
    for (const QString& entry : {QStringLiteral("All revisions"), QStringLiteral("Effective revisions")}) {
        step("The revision filter's drop-down > " + entry + ": why it changes nothing in a collection");
        expectBox(QStringLiteral("A collection lists exactly the revisions put into it"));
        QAction* filter = workspaceTool(second, {QStringLiteral("All revisions"), entry});
        if (!filter) ADD_FAILURE() << "the tools: " << toolCaptions(second.form).join(", ").toStdString();
        click(filter, entry);
        const QStringList shown = boxes();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QStringLiteral("Tools > Check revisions..."))) << shown.last().toStdString();
        EXPECT_EQ(visibleRows(second.tree, kRevisionColumns), QStringList{"P-1400 | B | UNDEFINED"});
        EXPECT_EQ(second.title(), title) << "the collection is not marked changed";
    }

    step("Tools > Check revisions...: both revisions of P-1400; A added");
    QStringList offered;
    onDialog(QStringLiteral("frmChkRevision"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstRevisions"));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* root = list->topLevelItem(0);
        QTreeWidgetItem* earlier = nullptr;
        for (int i = 0; i < root->childCount(); ++i) {
            offered << root->child(i)->text(0) + QStringLiteral(" ") + root->child(i)->text(1);
            if (root->child(i)->text(1) == QLatin1String("A")) earlier = root->child(i);
        }
        ASSERT_TRUE(earlier) << offered.join(" / ").toStdString();
        list->scrollToItem(earlier);
        // The user ticks it: a click on its box.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(list->indexFromItem(earlier, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        EXPECT_EQ(earlier->checkState(0), Qt::Checked);
        pressButton(dialog, QStringLiteral("Add"));
    });
    click(workspaceTool(second, {QStringLiteral("Tools"), QStringLiteral("Check revisions...")}),
          QStringLiteral("Tools > Check revisions..."));
    EXPECT_EQ(offered, QStringList({"P-1400 B", "P-1400 A"})) << "newest first";
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            rows = visibleRows(second.tree, kRevisionColumns);
            rows.sort();
            return rows == QStringList({"P-1400 | A | UNDER_CHANGE", "P-1400 | B | UNDEFINED"});
        },
        5000))
        << rows.join(" / ").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1400")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
}

}  // namespace journeys
