// Journey: finding with the keyboard. In an item structure Ctrl+F opens the find window with
// the text field ready for typing; the user types, presses Enter, and the rows that hold the
// text are marked; a second Ctrl+F finds again. The menu names the keys beside "Find...". With
// two workspaces open Ctrl+F finds in the one in front.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace journeys {

TEST_F(Journey, FindOpensWithCtrlFReadyForTyping) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released; a row chosen");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    clickCell(tree, findRow(tree, key, QStringLiteral("P-1000")), key);
    QAction* find = workspaceTool(workspace, {QStringLiteral("Find...")});
    ASSERT_TRUE(find);
    EXPECT_EQ(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+F"))) << "the menu names the keys beside Find...";

    // Ctrl+F on the tree, as the user presses it; the window that opens is typed into where the
    // focus is, and Enter searches.
    const auto findWithKeys = [&](const QString& text, const QStringList& expected) {
        QString focused, condition;
        bool closed = false;
        onDialog(QStringLiteral("frmFind"), [&](QDialog* dialog) {
            // (The window's own focus: the desktop may not have made the window active yet.)
            QWidget* focus = dialog->focusWidget();
            focused = focus ? focus->objectName() : QStringLiteral("(none)");
            auto* conditions = dialog->findChild<QComboBox*>(QStringLiteral("cmbCondition"));
            condition = conditions ? conditions->currentText() : QString();
            QTest::keyClicks(focus ? focus : dialog, text);
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
            closed = !dialog->isVisible();
        });
        QTest::keyClick(tree->viewport(), Qt::Key_F, Qt::ControlModifier);
        settle();
        // The find window gone, the desktop gives the main window back its activation, and
        // with it the focus the tree had.
        activateMainWindow();
        EXPECT_EQ(QApplication::focusWidget(), tree) << "the tree has the focus again";
        EXPECT_EQ(focused, "txtSearchText") << "the find window opens with the text field ready";
        EXPECT_EQ(condition, "Contains") << "the first condition";
        EXPECT_TRUE(closed) << "Enter searched and closed the window";
        EXPECT_EQ(markedRows(tree, key), expected);
    };

    step("Ctrl+F, \"motor\", Enter");
    findWithKeys(QStringLiteral("motor"), {QStringLiteral("P-1100"), QStringLiteral("P-1110")});
    step("Ctrl+F again, \"gasket\", Enter");
    findWithKeys(QStringLiteral("gasket"), {QStringLiteral("P-1220")});

    step("A second workspace in front: Ctrl+F finds in its tree, the first keeps its marks");
    const WorkspaceWindow second = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(second.isValid());
    clickCell(second.tree, findRow(second.tree, key, QStringLiteral("P-1200")), key);
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        ASSERT_TRUE(text);
        QTest::keyClicks(text, QStringLiteral("casting"));
        QTest::keyClick(text, Qt::Key_Return);
    });
    QTest::keyClick(second.tree->viewport(), Qt::Key_F, Qt::ControlModifier);
    settle();
    activateMainWindow();
    EXPECT_EQ(markedRows(second.tree, key), QStringList({"P-1210", "P-1211"}));
    EXPECT_EQ(markedRows(tree, key), QStringList({"P-1220"}));
}

}  // namespace journeys
