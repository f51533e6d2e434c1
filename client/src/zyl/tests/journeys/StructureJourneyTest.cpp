// Journey: a new item-structure workspace on the pump P-1000, in each mode the new-workspace
// dialog offers; the tree opened and closed by its node buttons and keys and by the level
// buttons of its header.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>

namespace journeys {

namespace {

const QStringList kTreeColumns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};

// The item keys of the rows shown.
QStringList shownKeys(zyl::FlexGrid* tree) { return visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY")}); }

}  // namespace

TEST_F(Journey, ItemStructureInEachModeExpandCollapseAndLevels) {
    ASSERT_TRUE(startAsAnna());

    step("File > New Workspace...: the types and modes offered");
    QStringList typeLabels, modes;
    onDialog(QStringLiteral("dlgNew"), [&](QDialog* dialog) {
        auto* types = dialog->findChild<QListWidget*>(QStringLiteral("lstTypes"));
        auto* modeBox = dialog->findChild<QComboBox*>(QStringLiteral("cmbMode"));
        ASSERT_TRUE(types && modeBox);
        for (int i = 0; i < types->count(); ++i) typeLabels << types->item(i)->text();
        for (int i = 0; i < modeBox->count(); ++i) modes << modeBox->itemText(i);
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("New Workspace...")}), QStringLiteral("File > New Workspace..."));
    EXPECT_TRUE(typeLabels.contains(QStringLiteral("Item structure"))) << typeLabels.join(QStringLiteral(", ")).toStdString();
    for (const QString& label : std::as_const(typeLabels))
        EXPECT_NE(label, label.toUpper()) << "the type is listed by its caption, not its identifier: " << label.toStdString();
    EXPECT_EQ(modes, QStringList({QStringLiteral("Work-in-progress"), QStringLiteral("Released")}));
    EXPECT_TRUE(workspaces().isEmpty()) << "Cancel opens nothing";

    for (const QString& mode : std::as_const(modes)) {
        const bool released = mode == QLatin1String("Released");
        step(mode + ": Item structure on P-1000");
        const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), mode, QStringLiteral("P-1000"));
        if (!workspace.isValid()) {
            ADD_FAILURE() << "no workspace window opened in the mode " << mode.toStdString();
            continue;
        }
        EXPECT_TRUE(workspace.title().startsWith(QStringLiteral("Item structure"))) << workspace.title().toStdString();
        EXPECT_TRUE(workspace.title().contains(mode + QStringLiteral(" mode"))) << workspace.title().toStdString();
        EXPECT_FALSE(workspace.window->isMinimized());
        EXPECT_EQ(headers(workspace.tree), QStringList({"Item", "Revision", "Find no.", "Quantity", "Name", "Status", "Class",
                                                      "Effective from", "Effective thru", "Local alternates"}));
        const QStringList rows = visibleRows(workspace.tree, kTreeColumns);
        if (rows.isEmpty()) {
            ADD_FAILURE() << "the tree shows no row in the mode " << mode.toStdString();
            continue;
        }
        // Released: the revision in force (A, whose change to B is under way); in work: B, which
        // alone holds the mounting bolts.
        EXPECT_EQ(rows.first(), released ? "P-1000 | A" : "P-1000 | B");
        const QStringList keys = shownKeys(workspace.tree);
        for (const char* child : {"P-1100", "P-1200", "P-1300"})
            EXPECT_TRUE(keys.contains(QLatin1String(child))) << child << " in " << keys.join(' ').toStdString();
        EXPECT_EQ(keys.contains(QStringLiteral("P-1400")), !released) << keys.join(' ').toStdString();
        if (!released) continue;

        // The whole structure in force, each child under its parent.
        EXPECT_EQ(keys, QStringList({"P-1000", "P-1100", "P-1110", "P-1111", "P-1112", "P-1120", "P-1200", "P-1210",
                                     "P-1211", "P-1220", "P-1300"}));
        zyl::FlexGrid* tree = workspace.tree;
        // The property pane follows the current row with requests of its own: the user turns it
        // off here, so that the server's count below reads the tree's requests alone.
        if (QAction* pane = workspaceTool(workspace, {QStringLiteral("Property pane")}); pane && pane->isChecked())
            click(pane, QStringLiteral("Property pane"));
        const int motor = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100"));
        const int stator = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1111"));
        EXPECT_EQ(nodeSign(tree, motor), '-') << "an open node shows its collapse sign";
        EXPECT_EQ(nodeSign(tree, stator), ' ') << "a leaf shows no sign";

        step(mode + ": the node button of P-1100 closes and opens it");
        clickNodeButton(tree, motor);
        EXPECT_EQ(nodeSign(tree, motor), '+');
        EXPECT_EQ(shownKeys(tree), QStringList({"P-1000", "P-1100", "P-1200", "P-1210", "P-1211", "P-1220", "P-1300"}));
        // Opened again, the node shows the rows the tree holds, as they were: the server is not
        // asked for what was loaded.
        const qint64 asked = server().requestCount();
        clickNodeButton(tree, motor);
        EXPECT_EQ(nodeSign(tree, motor), '-');
        EXPECT_EQ(shownKeys(tree).size(), 11);
        const int motorUnit = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1110"));
        EXPECT_EQ(nodeSign(tree, motorUnit), '-');
        clickNodeButton(tree, motorUnit);
        EXPECT_EQ(shownKeys(tree), QStringList({"P-1000", "P-1100", "P-1110", "P-1120", "P-1200", "P-1210", "P-1211",
                                                "P-1220", "P-1300"}));
        clickNodeButton(tree, motorUnit);
        EXPECT_EQ(shownKeys(tree).size(), 11);
        EXPECT_EQ(server().requestCount(), asked) << "opening and closing loaded nodes asks nothing";

        step(mode + ": the keys - and + of the number pad on P-1200");
        const int housing = findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1200"));
        clickCell(tree, housing, QStringLiteral("ITEM.ITEM_NAME"));
        EXPECT_TRUE(tree->IsSelected(housing)) << "the clicked row is selected";
        key(tree, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_FALSE(shownKeys(tree).contains(QStringLiteral("P-1210")));
        key(tree, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_TRUE(shownKeys(tree).contains(QStringLiteral("P-1210")));

        step(mode + ": the level buttons of the header");
        // Each button is one command over the loaded tree: no request, and the hourglass shown
        // once (on and off) whatever the number of nodes it opens or closes.
        ASSERT_EQ(levelButtonCount(tree), 4) << "one button per depth of the tree";
        const qint64 beforeButtons = server().requestCount();
        const auto pressLevel = [&](int k) {
            const int changes = zyl::mousePointerChanges();
            clickLevelButton(tree, k);
            EXPECT_EQ(zyl::mousePointerChanges() - changes, 2) << "level button " << k + 1;
            EXPECT_EQ(zyl::mousePointer(), 0);
        };
        pressLevel(0);
        EXPECT_EQ(shownKeys(tree), QStringList({"P-1000"}));
        pressLevel(1);
        EXPECT_EQ(shownKeys(tree), QStringList({"P-1000", "P-1100", "P-1200", "P-1300"}));
        pressLevel(2);
        EXPECT_EQ(shownKeys(tree),
                  QStringList({"P-1000", "P-1100", "P-1110", "P-1120", "P-1200", "P-1210", "P-1220", "P-1300"}));
        pressLevel(3);
        EXPECT_EQ(shownKeys(tree).size(), 11);
        EXPECT_EQ(server().requestCount(), beforeButtons) << "the level buttons ask nothing of a loaded tree";
        savePictures(QStringLiteral("-levels"));
    }

    step("Work-in-progress: a released item without a revision in work, then Released");
    // P-1100 has no revision in work: the dialog says so and which mode shows it, and stays open
    // with what the user chose; the mode changed to Released, OK opens it.
    expectBox(QStringLiteral("No revision of item \"P-1100\" opens in the Work-in-progress mode (released). "
                             "Open it in the Released mode."));
    const int before = int(workspaces().size());
    bool stayedOpen = false;
    onDialog(QStringLiteral("dlgNew"), [&](QDialog* dialog) {
        auto* types = dialog->findChild<QListWidget*>(QStringLiteral("lstTypes"));
        auto* modeBox = dialog->findChild<QComboBox*>(QStringLiteral("cmbMode"));
        auto* root = dialog->findChild<QLineEdit*>(QStringLiteral("txtRootKey"));
        ASSERT_TRUE(types && modeBox && root);
        const QList<QListWidgetItem*> found = types->findItems(QStringLiteral("Item structure"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::NoModifier, types->visualItemRect(found.first()).center());
        modeBox->setCurrentIndex(modeBox->findText(QStringLiteral("Work-in-progress")));
        root->setFocus();
        QTest::keyClicks(root, QStringLiteral("P-1100"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
        stayedOpen = dialog->isVisible();
        if (!stayedOpen) return;
        EXPECT_EQ(root->text(), QStringLiteral("P-1100")) << "the dialog keeps what the user typed";
        modeBox->setCurrentIndex(modeBox->findText(QStringLiteral("Released")));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("New Workspace...")}), QStringLiteral("File > New Workspace..."));
    EXPECT_TRUE(stayedOpen) << "the refused choice keeps the dialog open";
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "the released one opened";
    const WorkspaceWindow instead = activeWorkspace();
    ASSERT_TRUE(instead.isValid());
    EXPECT_TRUE(instead.title().contains(QStringLiteral("Released mode"))) << instead.title().toStdString();
    EXPECT_EQ(visibleRows(instead.tree, kTreeColumns).value(0), "P-1100 | A");
}

}  // namespace journeys
