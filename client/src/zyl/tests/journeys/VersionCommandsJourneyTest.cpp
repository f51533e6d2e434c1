// Journeys: the version commands of an item structure beyond the plain check-out.
//
// The motor unit P-1100 checked out as a major revision (Check out > Check out major): B in
// work, A under change, the check-out recorded as a major one; checked in; the check-in taken
// back (Undo check-in): B in work again, A under change again. The electric motor P-1110
// checked out selectively (Check out > Selective check-out): its structure listed, the stator
// ticked, both checked out, the rotor left released; the window turns to the revision in work.
//
// The coupling P-1120 made obsolete and restored (Make obsolete, Restore from obsolete), each
// offered only where it applies; the housing P-1200 made the root of the window (Versions >
// Make root), the window's mode kept.

#include "JourneySupport.h"
#include "PdmTestServer.h"

#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

const QString kVerItem = QStringLiteral("ITEM.ITEM_KEY");

// "item | revision | status" of the rows, as the tree holds them.
QStringList versionRows(zyl::FlexGrid* tree) {
    return visibleRows(tree, {kVerItem, QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")});
}

// The vault events of an item on the server, "action check-type revision-from>revision-to",
// newest first.
QStringList vaultEvents(const pdmtest::TestServer& server, const QString& key, const QString& revision) {
    const QString h = QStringLiteral("VAULT_HISTORY.");
    QStringList events;
    for (const QString& line : historyLines(server, QStringLiteral("QueryObjectVaultHistory"), QStringLiteral("ITEM"),
                                            {{kVerItem, key}, {QStringLiteral("ITEM.REVISION"), revision}},
                                            {h + "ACTION", h + "CHECK_TYPE", h + "REVISION_FROM", h + "REVISION_TO"})) {
        const QStringList v = line.split(QStringLiteral(" | "));
        events << QStringLiteral("%1 %2 %3>%4").arg(v.value(0), v.value(1), v.value(2), v.value(3));
    }
    return events;
}

}  // namespace

TEST_F(Journey, CheckOutMajorSelectiveCheckOutAndUndoCheckIn) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1100, released; the root chosen");
    const WorkspaceWindow motor = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(motor.isValid());
    zyl::FlexGrid* tree = motor.tree;
    clickCell(tree, findRow(tree, kVerItem, QStringLiteral("P-1100")), kVerItem);

    step("Check out > Check out major: B in work, the check-out recorded as major");
    click(workspaceTool(motor, {QStringLiteral("Check out"), QStringLiteral("Check out major")}),
          QStringLiteral("Check out > Check out major"));
    EXPECT_TRUE(waitFor([&] { return versionRows(tree).value(0) == QLatin1String("P-1100 | B | UNDEFINED"); }, 5000))
        << versionRows(tree).join(" / ").toStdString();
    EXPECT_TRUE(motor.title().contains(QStringLiteral("Work-in-progress"))) << motor.title().toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1100")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_EQ(vaultEvents(server(), QStringLiteral("P-1100"), QStringLiteral("B")).value(0), "CHECK_OUT MAJOR A>B")
        << vaultEvents(server(), QStringLiteral("P-1100"), QStringLiteral("B")).join(" / ").toStdString();
    EXPECT_EQ(tree->TextMatrix(tree->Row(), tree->ColIndex(kVerItem)), "P-1100") << "the checked-out row stays chosen";

    step("Check in: B released");
    click(workspaceTool(motor, {QStringLiteral("Check in")}), QStringLiteral("Check in"));
    EXPECT_TRUE(waitFor([&] { return versionRows(tree).value(0) == QLatin1String("P-1100 | B | RELEASED"); }, 5000))
        << versionRows(tree).join(" / ").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1100")), QStringList({"A OBSOLETE", "B RELEASED"}));

    step("Versions > Undo check-in: B in work again, A under change again");
    clickCell(tree, findRow(tree, kVerItem, QStringLiteral("P-1100")), kVerItem);
    click(workspaceTool(motor, {QStringLiteral("Undo check-in")}), QStringLiteral("Undo check-in"));
    EXPECT_TRUE(waitFor([&] { return versionRows(tree).value(0) == QLatin1String("P-1100 | B | UNDEFINED"); }, 5000))
        << versionRows(tree).join(" / ").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1100")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_TRUE(motor.title().contains(QStringLiteral("Work-in-progress"))) << motor.title().toStdString();

    step("Undo check-in is not offered for a revision in work");
    clickCell(tree, findRow(tree, kVerItem, QStringLiteral("P-1100")), kVerItem);
    QAction* undoCheckIn = workspaceTool(motor, {QStringLiteral("Undo check-in")});
    ASSERT_TRUE(undoCheckIn);
    EXPECT_FALSE(undoCheckIn->isEnabled()) << "P-1100 B is in work: there is no check-in to take back";

    step("Item structure on P-1110, released: Check out > Selective check-out, the stator ticked");
    const WorkspaceWindow engine = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1110"));
    ASSERT_TRUE(engine.isValid());
    tree = engine.tree;
    clickCell(tree, findRow(tree, kVerItem, QStringLiteral("P-1110")), kVerItem);
    QStringList listed;
    onDialog(QStringLiteral("Selective check-out"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstStructure"));
        ASSERT_TRUE(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i) listed << list->topLevelItem(i)->text(0);
        const QList<QTreeWidgetItem*> stator = list->findItems(QStringLiteral("P-1111"), Qt::MatchExactly, 0);
        ASSERT_EQ(stator.size(), 1);
        // The user ticks the line's box.
        list->scrollToItem(stator.first());
        QStyleOptionViewItem box;
        box.initFrom(list->viewport());
        box.rect = list->visualItemRect(stator.first());
        box.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
        EXPECT_EQ(stator.first()->checkState(0), Qt::Checked) << "the stator's box is ticked";
        savePictures(QStringLiteral("-selective"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(engine, {QStringLiteral("Check out"), QStringLiteral("Selective check-out")}),
          QStringLiteral("Check out > Selective check-out"));
    EXPECT_EQ(listed, QStringList({"P-1111", "P-1112"})) << "the structure below the motor";
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1110")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1111")), QStringList({"A UNDER_CHANGE", "B UNDEFINED"}));
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1112")), QStringList({"A RELEASED"})) << "the rotor was not ticked";
    EXPECT_TRUE(waitFor(
        [&] {
            return versionRows(tree) ==
                   QStringList({"P-1110 | B | UNDEFINED", "P-1111 | B | UNDEFINED", "P-1112 | A | RELEASED"});
        },
        5000))
        << versionRows(tree).join(" / ").toStdString();
    EXPECT_TRUE(engine.title().contains(QStringLiteral("Work-in-progress"))) << engine.title().toStdString();
}

TEST_F(Journey, MakeObsoleteRestoreItAndMakeARowTheRoot) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released; the coupling P-1120 chosen");
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* tree = structure.tree;
    const auto rowOf = [&](const char* key) { return findRow(tree, kVerItem, QString::fromLatin1(key)); };
    const auto statusOf = [&](const char* key) {
        return tree->TextMatrix(rowOf(key), tree->ColIndex(QStringLiteral("ITEM.STATUS")));
    };
    clickCell(tree, rowOf("P-1120"), kVerItem);
    QAction* obsolete = workspaceTool(structure, {QStringLiteral("Make obsolete")});
    QAction* restore = workspaceTool(structure, {QStringLiteral("Restore from obsolete")});
    ASSERT_TRUE(obsolete && restore);
    EXPECT_TRUE(obsolete->isEnabled());
    EXPECT_FALSE(restore->isEnabled()) << "a released item is not obsolete: nothing to restore";

    step("Make obsolete: the coupling obsolete, in the tree and on the server");
    allowBox(QStringLiteral("obsolete"), zyl::vb::Yes);
    click(obsolete, QStringLiteral("Make obsolete"));
    EXPECT_TRUE(waitFor([&] { return statusOf("P-1120") == QLatin1String("OBSOLETE"); }, 5000)) << statusOf("P-1120").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1120")), QStringList({"A OBSOLETE"}));
    clickCell(tree, rowOf("P-1120"), kVerItem);
    EXPECT_FALSE(obsolete->isEnabled()) << "an obsolete item is not made obsolete again";
    EXPECT_TRUE(restore->isEnabled());

    step("Restore from obsolete: released again");
    allowBox(QStringLiteral("obsolete"), zyl::vb::Yes);
    click(restore, QStringLiteral("Restore from obsolete"));
    EXPECT_TRUE(waitFor([&] { return statusOf("P-1120") == QLatin1String("RELEASED"); }, 5000)) << statusOf("P-1120").toStdString();
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1120")), QStringList({"A RELEASED"}));

    step("The row's menu > Versions > Make root on the housing P-1200: the window shows the housing's structure");
    ASSERT_TRUE(chooseFromContextMenuPath(tree->viewport(), cellPoint(tree, rowOf("P-1200"), kVerItem),
                                          {QStringLiteral("Versions"), QStringLiteral("Make root")}));
    EXPECT_TRUE(waitFor([&] { return visibleRows(tree, {kVerItem}) == QStringList({"P-1200", "P-1210", "P-1211", "P-1220"}); },
                        5000))
        << visibleRows(tree, {kVerItem}).join(' ').toStdString();
    EXPECT_TRUE(structure.title().contains(QStringLiteral("Released"))) << "the mode kept: " << structure.title().toStdString();
}

}  // namespace journeys
