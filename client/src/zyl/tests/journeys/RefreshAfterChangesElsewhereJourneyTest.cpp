// Journeys: a structure refreshed after its root was changed at another desk (anna at a second
// program, here her own session over HTTP). Released there: the refresh asks for the other mode;
// No, and No to the save question, closes the workspace and the program goes on. Deleted there:
// the refresh says the object no longer exists and shows the server's own words. A root that
// was never effective: its box and then the server's warning.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QDialog>

namespace journeys {

namespace {

// The names of the two fields that key an item. changeElsewhere takes them next to a list of
// values in the same order, so ITEM.ITEM_KEY goes with P-1700 and ITEM.REVISION with A.
const QStringList kItemKeys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};
// The order of these columns fixes the row texts compared below: key, revision, status, as in
// "P-1700 | A | RELEASED".
const QStringList kRowColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")};

}  // namespace

TEST_F(Journey, RefreshAfterTheRootWasReleasedElsewhere) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1700, in work");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1700"));
    ASSERT_TRUE(workspace.isValid());
    // value(0) yields an empty string when the tree has no rows, so an empty tree fails the
    // comparison and does not index out of range.
    EXPECT_EQ(visibleRows(workspace.tree, kRowColumns).value(0), QStringLiteral("P-1700 | A | UNDEFINED"));

    step("at another desk P-1700 A is checked in");
    ASSERT_EQ(serverLook().changeElsewhere(QStringLiteral("CheckInObject"), QStringLiteral("ITEM"), kItemKeys,
                                           {QStringLiteral("P-1700"), QStringLiteral("A")}),
              QStringLiteral("OK"));
    // Read back from the server before the refresh: the rest of the journey means something only
    // if A is released there while the open tree still shows the old status.
    ASSERT_EQ(serverLook().revisions(QStringLiteral("P-1700")), QStringList{QStringLiteral("A RELEASED")});

    step("Refresh: No to the other mode, No to saving: the workspace closes, the program goes on");
    // Both answers are set up before the click, because the questions come up while the refresh is
    // being worked.
    expectBox(QStringLiteral("cannot be shown in this mode"), zyl::vb::No);
    QStringList asked;
    // Each save question adds its texts to the list, so the size checked below is the number of
    // times the user was asked: exactly one.
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        asked << shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("No"));
    });
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh")));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the workspace window closed";
    EXPECT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString();
    // A short wait lets late effects of the closing show themselves before the main window is
    // looked at.
    settle(200);
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(mainWindow()->isVisible()) << "the main window is still there";
    // No to saving must leave the server as the other desk left it: still the single revision A,
    // released.
    EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1700")), QStringList{QStringLiteral("A RELEASED")});

    step("the program goes on: the structure opens in the Released mode");
    const WorkspaceWindow released =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1700"));
    ASSERT_TRUE(released.isValid());
    EXPECT_EQ(visibleRows(released.tree, kRowColumns).value(0), QStringLiteral("P-1700 | A | RELEASED"));
    EXPECT_TRUE(released.title().contains(QStringLiteral("Released mode"))) << released.title().toStdString();
}

TEST_F(Journey, RefreshAfterTheRootWasDeletedElsewhere) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1700, in work");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1700"));
    ASSERT_TRUE(workspace.isValid());
    ASSERT_EQ(visibleRows(workspace.tree, kRowColumns).value(0), QStringLiteral("P-1700 | A | UNDEFINED"));

    step("at another desk P-1700 A is deleted");
    ASSERT_EQ(serverLook().changeElsewhere(QStringLiteral("DeleteObj"), QStringLiteral("ITEM"), kItemKeys,
                                           {QStringLiteral("P-1700"), QStringLiteral("A")}),
              QStringLiteral("OK"));
    // A was the only revision, so its deletion leaves the refresh no root to read.
    ASSERT_TRUE(serverLook().revisions(QStringLiteral("P-1700")).isEmpty());

    step("Refresh: the object no longer exists, and the server's words");
    // Taken before the click, so that boxesSince returns the boxes of this refresh and none from
    // opening the workspace.
    const int mark = journeyDialogs().mark();
    expectBox(QStringLiteral("no longer exists"));
    expectBox(QStringLiteral("No item with the keys P-1700"));
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh")));
    step("the structure is empty, its window stays");
    const QStringList shown = journeyDialogs().boxesSince(mark);
    // Stops the test unless there are exactly two boxes, which also keeps at(0) and at(1) below
    // within range.
    ASSERT_EQ(shown.size(), 2) << shown.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("P-1700"))) << shown.at(0).toStdString();
    // Stricter than the fragment expected above: the server's sentence must name the revision too,
    // "P-1700, A.".
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("No item with the keys P-1700, A."))) << shown.at(1).toStdString();
    // Unlike after the release elsewhere, the workspace stays open here, with no rows left in its
    // tree.
    EXPECT_EQ(workspaces().size(), 1);
    EXPECT_TRUE(visibleRows(workspace.tree, kRowColumns).isEmpty())
        << visibleRows(workspace.tree, kRowColumns).join(QStringLiteral("\n")).toStdString();
}

TEST_F(Journey, AStructureWhoseRootWasNeverEffectiveShowsTheServersWarning) {
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1400, released but never effective: both boxes, then the tree");
    // The mark and both expected boxes come before newWorkspace, since here the opening itself
    // brings up the boxes.
    const int mark = journeyDialogs().mark();
    expectBox(QStringLiteral("is never effective"));
    expectBox(QStringLiteral("has never been effective"));
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1400"));
    ASSERT_TRUE(workspace.isValid());
    step("the tree shows the root");
    const QStringList shown = journeyDialogs().boxesSince(mark);
    ASSERT_EQ(shown.size(), 2) << shown.join(QStringLiteral("\n")).toStdString();
    // The second box must be the one with the server's wording; the two fragments expected above
    // differ, so neither box can stand in for the other.
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("P-1400 A has never been effective"))) << shown.at(1).toStdString();
    // The warnings do not keep the structure from opening: its root is still the first row.
    EXPECT_EQ(visibleRows(workspace.tree, kRowColumns).value(0), QStringLiteral("P-1400 | A | RELEASED"));
}

}  // namespace journeys
