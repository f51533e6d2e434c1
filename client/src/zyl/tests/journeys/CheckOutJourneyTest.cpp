// Journey: an item checked out, the check-out taken back, checked out again, changed and
// checked in, from the root of its item structure; after each step the tree, the property
// pane and the server agree.

#include "JourneySupport.h"

#include "modUserText.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>

namespace journeys {

namespace {

// What the user sees of the root P-1100 and what the server holds, in one text each, so that
// a failure shows all three side by side.
struct RootState {
    QString tree;    // "P-1100 | B | UNDEFINED | Motor unit"
    QString pane;    // the same four values from the attributes tab
    QString title;   // the window title
};

}  // namespace

TEST_F(Journey, CheckOutUndoCheckOutChangeAndCheckIn) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1100, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100")), QStringLiteral("ITEM.ITEM_KEY"));
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";

    const auto seen = [&] {
        RootState state;
        state.tree = visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"),
                                        QStringLiteral("ITEM.STATUS"), QStringLiteral("ITEM.ITEM_NAME")})
                         .value(0);
        state.pane = attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Revision"), QStringLiteral("Status"),
                                                 QStringLiteral("Name")});
        state.title = workspace.title();
        return state;
    };
    // The root row, the pane and the server at one revision and status; the window in the mode.
    const auto expectAgreement = [&](const QString& revision, const QString& status, const QString& name,
                                     const QString& mode, const QStringList& serverRevisions) {
        const QString expected = QStringLiteral("P-1100 | %1 | %2 | %3").arg(revision, status, name);
        // The pane shows the status by its caption ("Released").
        const QString expectedPane = QStringLiteral("P-1100 | %1 | %2 | %3")
                                         .arg(revision, modUserText::ValueCaption(QStringLiteral("ITEM.STATUS"), status), name);
        RootState state;
        const bool agreed = waitFor(
            [&] {
                state = seen();
                return state.tree == expected && state.pane == expectedPane;
            },
            5000);
        EXPECT_TRUE(agreed) << "expected " << expected.toStdString() << " (the pane " << expectedPane.toStdString()
                            << ")\n  tree: " << state.tree.toStdString() << "\n  pane: " << state.pane.toStdString();
        EXPECT_TRUE(state.title.contains(mode + QStringLiteral(" mode"))) << state.title.toStdString();
        EXPECT_EQ(serverLook().revisions(QStringLiteral("P-1100")), serverRevisions);
        EXPECT_EQ(serverLook().item(QStringLiteral("P-1100"), revision, {QStringLiteral("ITEM.ITEM_NAME")})
                      .value(QStringLiteral("ITEM.ITEM_NAME")),
                  name);
    };
    expectAgreement("A", "RELEASED", "Motor unit", "Released", {"A RELEASED"});

    step("Check out: the structure turns to the new revision, in work");
    click(workspaceTool(workspace, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    expectAgreement("B", "UNDEFINED", "Motor unit", "Work-in-progress", {"A UNDER_CHANGE", "B UNDEFINED"});

    step("Undo check-out: the new revision goes, the released one is back");
    expectBox(QStringLiteral("Taking the check-out back deletes the new revision"), zyl::vb::Yes);
    click(workspaceTool(workspace, {QStringLiteral("Undo check-out")}), QStringLiteral("Undo check-out"));
    expectAgreement("A", "RELEASED", "Motor unit", "Released", {"A RELEASED"});

    step("Check out again");
    click(workspaceTool(workspace, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    expectAgreement("B", "UNDEFINED", "Motor unit", "Work-in-progress", {"A UNDER_CHANGE", "B UNDEFINED"});

    step("Change: the new revision's name, in the attributes dialog");
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Motor unit, IE3")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    expectAgreement("B", "UNDEFINED", "Motor unit, IE3", "Work-in-progress", {"A UNDER_CHANGE", "B UNDEFINED"});

    step("Check in: the new revision is released, the old one obsolete");
    click(workspaceTool(workspace, {QStringLiteral("Check in")}), QStringLiteral("Check in"));
    expectAgreement("B", "RELEASED", "Motor unit, IE3", "Released", {"A OBSOLETE", "B RELEASED"});
}

}  // namespace journeys
