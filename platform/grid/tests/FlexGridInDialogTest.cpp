// The grid's cell editors inside a dialog: a key pressed in an editor or its open list acts on
// that editor only. Esc closes an open list, then drops the cell's edit; Enter ends the edit.
// Neither reaches the dialog (whose Esc would throw every other change away, and whose Enter
// would press its default button). Only a key pressed on the grid itself, with no editor open,
// goes on to the dialog.
#include "FlexGrid.h"
#include "GridTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zyl;

namespace {

class GridInDialog : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dialog);
        grid = new FlexGrid(&dialog);
        layout->addWidget(grid);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        dialog.resize(480, 320);
        gridtest::fill(*grid->model(), 6, 3);
        grid->setEditable(flex::editKbdMouse);
        grid->setColComboList(1, QStringLiteral("red|green|blue"));      // a closed list
        grid->setColComboList(2, QStringLiteral("|red|green|blue"));     // a list the user may type into
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    // Opens the editor of a cell as the user does: the cell clicked, then F2.
    QWidget* openEditor(int row, int col) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, col).center());
        QTest::keyClick(grid, Qt::Key_F2);
        return grid->editorWidget();
    }
    // Opens the editor's list and waits for it to show.
    QWidget* openList() {
        auto* combo = qobject_cast<QComboBox*>(grid->editorWidget());
        if (!combo) return nullptr;
        combo->showPopup();
        QWidget* popup = nullptr;
        for (int i = 0; i < 100 && !(popup = QApplication::activePopupWidget()); ++i) QTest::qWait(5);
        return popup;
    }
    // The key as the user presses it with the focus where it is: in the open list when one is
    // open, else in the cell's editor, else on the grid.
    void press(Qt::Key key) {
        QWidget* target = nullptr;
        if (QApplication::activePopupWidget()) {
            auto* combo = qobject_cast<QComboBox*>(grid->editorWidget());
            target = combo ? combo->view() : QApplication::activePopupWidget();
        } else if (QWidget* editor = grid->editorWidget()) {
            target = editor;
        } else {
            target = grid;
        }
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
    }

    QDialog dialog;
    FlexGrid* grid = nullptr;
};

}  // namespace

// Esc in each kind of editor, with and without its list open: the first Esc closes the list,
// the next drops the edit; the dialog stays open and the cell keeps its text.
TEST_F(GridInDialog, EscInAnEditorOrItsListNeverClosesTheDialog) {
    const struct {
        const char* kind;
        int col;
        bool list;
    } cases[] = {{"text box", 0, false}, {"closed list", 1, true}, {"typed list", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString before = grid->TextMatrix(2, c.col);
        QWidget* editor = openEditor(2, c.col);
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) QTest::keyClicks(line, "changed");
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->isEditable())
            QTest::keyClicks(combo->lineEdit(), "changed");
        if (c.list) {
            ASSERT_NE(openList(), nullptr);
            press(Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is closed";
            EXPECT_NE(grid->editorWidget(), nullptr) << "the editor stays after the list closed";
            EXPECT_TRUE(dialog.isVisible());
        }
        press(Qt::Key_Escape);
        EXPECT_EQ(grid->editorWidget(), nullptr) << "the edit is dropped";
        EXPECT_EQ(grid->TextMatrix(2, c.col), before);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.result(), 0);
    }
    // Esc on the grid with no editor open is the dialog's.
    ASSERT_EQ(grid->editorWidget(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

// Enter in an editor, or on an entry of its open list, ends that edit with the value chosen and
// presses none of the dialog's buttons.
TEST_F(GridInDialog, EnterInAnEditorOrItsListEndsTheEditOnly) {
    QWidget* editor = openEditor(3, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "typed");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(3, 0), "typed");
    EXPECT_TRUE(dialog.isVisible());

    for (int col : {1, 2}) {
        SCOPED_TRACE(col);
        ASSERT_NE(openEditor(3, col), nullptr);
        QWidget* popup = openList();
        ASSERT_NE(popup, nullptr);
        auto* combo = qobject_cast<QComboBox*>(grid->editorWidget());
        ASSERT_NE(combo, nullptr);
        combo->view()->setCurrentIndex(combo->model()->index(combo->findText(QStringLiteral("blue")), 0));
        press(Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(dialog.isVisible());
        if (grid->editorWidget()) press(Qt::Key_Return);
        EXPECT_EQ(grid->TextMatrix(3, col), "blue");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog's default button is not pressed";
        EXPECT_EQ(dialog.result(), 0);
    }
}

// Ctrl+Z in a text box undoes the typing of that edit, as a text box does; the edit goes on.
TEST_F(GridInDialog, CtrlZInATextBoxUndoesItsTyping) {
    QWidget* editor = openEditor(4, 0);
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    line->end(false);
    QTest::keyClicks(line, "xyz");
    EXPECT_EQ(grid->EditText(), "4,0xyz");
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line->text(), "4,0");
    EXPECT_EQ(grid->EditText(), "4,0") << "the grid's edit text follows the undo";
    EXPECT_TRUE(dialog.isVisible());
}

// The window losing the activation (another window in front) keeps the cell's edit, which goes
// on when the user comes back; the focus moved elsewhere in the window by a click ends it.
TEST_F(GridInDialog, AnEditOutlivesTheWindowLosingTheActivation) {
    QWidget* editor = openEditor(5, 0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "kept");
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();  // the focus-out's decision, posted, is taken
    EXPECT_EQ(grid->editorWidget(), editor);
    EXPECT_EQ(grid->EditText(), "kept");
    other.hide();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    grid->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->editorWidget() == nullptr; }, 1000));
    EXPECT_EQ(grid->TextMatrix(5, 0), "kept");
}
