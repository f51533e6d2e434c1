// Journey: an item's attributes changed through the workspace's tool and through the property
// pane's, saved, refreshed; a change cancelled; a mandatory field left empty.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>

namespace journeys {

// Each step starts from the name the one before left: "Seal set" becomes "Seal set, FKM", survives
// a refresh, a cancelled edit and a refused empty name, and ends as "Seal set, EPDM".
TEST_F(Journey, UpdateAttributesSaveCancelAndMandatory) {
    ASSERT_TRUE(startAsAnna());
    step("Item collection on P-1550, an item in work");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* list = workspace.tree;
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    ASSERT_GE(findRow(list, key, QStringLiteral("P-1550")), 0);
    clickCell(list, findRow(list, key, QStringLiteral("P-1550")), key);
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";

    // The name as the list, the pane and the server show it.
    const auto names = [&] {
        // The row is looked up at every call, so the reading does not rely on a row number from
        // before a save or refresh. A vanished row reads "(no row)", which can match no expected
        // name.
        const int row = findRow(list, key, QStringLiteral("P-1550"));
        return QStringList{row >= 0 ? list->TextMatrix(row, list->ColIndex(QStringLiteral("ITEM.ITEM_NAME"))) : QStringLiteral("(no row)"),
                           attributeValues(workspace, {QStringLiteral("Name")}),
                           serverLook().item(QStringLiteral("P-1550"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")})
                               .value(QStringLiteral("ITEM.ITEM_NAME"))};
    };
    // Polls until list, pane and server agree, since they need not change at the same moment. The
    // last reading is kept outside the poll, so a failure tells which of the three differs.
    const auto expectName = [&](const QString& name) {
        QStringList shown;
        EXPECT_TRUE(waitFor(
            [&] {
                shown = names();
                return shown == QStringList({name, name, name});
            },
            5000))
            << "expected \"" << name.toStdString() << "\" in the list, the pane and the server: "
            << shown.join(QStringLiteral(" / ")).toStdString();
    };
    expectName(QStringLiteral("Seal set"));

    // Opens the attributes dialog by a tool and acts on its grid and buttons.
    const auto inDialog = [&](QAction* tool, const QString& toolName, std::function<void(QDialog*, zyl::FlexGrid*)> act) {
        // The action is copied into the handler, which therefore does not depend on the
        // parameter's lifetime. The handler has to be in place before the click below opens the
        // dialog.
        onDialog(QStringLiteral("frmAttributes"), [act](QDialog* dialog) {
            auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            ASSERT_TRUE(grid) << "the attributes dialog shows the attributes";
            // Confirms before any edit that the dialog is about the chosen item; the values come
            // joined with " | ".
            EXPECT_EQ(attributeValues(grid, {QStringLiteral("Item"), QStringLiteral("Revision")}), "P-1550 | A");
            act(dialog, grid);
        });
        click(tool, toolName);
    };

    step("The workspace's Update attributes: a new name, OK");
    inDialog(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"),
             [](QDialog* dialog, zyl::FlexGrid* grid) {
                 ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal set, FKM")))
                     << "the name's value opens an editor";
                 EXPECT_EQ(attributeValues(grid, {QStringLiteral("Name")}), "Seal set, FKM");
                 pressButton(dialog, QStringLiteral("OK"));
                 // Checked inside the handler, directly after OK, while the dialog object is still
                 // at hand.
                 EXPECT_FALSE(dialog->isVisible()) << "OK closes the dialog once the server took the change";
             });
    expectName(QStringLiteral("Seal set, FKM"));

    step("Refresh: the new name stays");
    click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    expectName(QStringLiteral("Seal set, FKM"));

    step("Update attributes, a name typed, Cancel: nothing changes");
    inDialog(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"),
             [](QDialog* dialog, zyl::FlexGrid* grid) {
                 ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Not this name")));
                 // The typed name is in the grid at this point, so Cancel has a real edit to
                 // discard.
                 pressButton(dialog, QStringLiteral("Cancel"));
             });
    expectName(QStringLiteral("Seal set, FKM"));

    step("Update attributes, the mandatory name emptied, OK: the message names the field");
    // Announced beforehand, because the message box comes up while OK is being pressed inside the
    // handler.
    expectBox(QStringLiteral("*  Name"));
    inDialog(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"),
             [this](QDialog* dialog, zyl::FlexGrid* grid) {
                 ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QString()));
                 pressButton(dialog, QStringLiteral("OK"));
                 EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with the user's edits";
                 // The last box is the one this OK raised; the emptiness test comes first because
                 // last() needs an element.
                 const QStringList shown = boxes();
                 EXPECT_TRUE(!shown.isEmpty() && shown.last().contains(QStringLiteral("mandatory")))
                     << shown.join(QStringLiteral("\n")).toStdString();
                 // The refused OK left the dialog open, so it has to be closed here before the
                 // journey can go on. The emptied name goes with it, as the next check confirms.
                 pressButton(dialog, QStringLiteral("Cancel"));
             });
    expectName(QStringLiteral("Seal set, FKM"));

    step("The property pane's Update attributes: a new name, OK");
    QWidget* pane = workspace.propertyPane();
    ASSERT_TRUE(pane);
    // The tool is looked up in the pane, not the workspace, but opens a dialog of the same name,
    // so the same helper serves both ways in.
    inDialog(tool(pane, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes (property pane)"),
             [](QDialog* dialog, zyl::FlexGrid* grid) {
                 ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Seal set, EPDM")));
                 pressButton(dialog, QStringLiteral("OK"));
             });
    expectName(QStringLiteral("Seal set, EPDM"));
}

}  // namespace journeys
