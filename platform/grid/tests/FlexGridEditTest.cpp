// Editing without a window: the edit events with their cancel paths, EditText and
// ChangeEdit, the list in force for a cell.
#include "GridTestSupport.h"

using namespace zyl;
using gridtest::fill;

namespace {
// Every handler appends to one log, so a test checks the order of events as well as their number.
// The cancel flags are read each time an event fires, so a test can change its answer in the
// middle of an edit without connecting again.
class Editing : public ::testing::Test {
protected:
    void SetUp() override {
        fill(g, 4, 3);
        g.setEditable(flex::editKbdMouse);
        g.Select(1, 1);
        QObject::connect(&g, &FlexGridModel::BeforeEdit, [this](int r, int c, bool* cancel) {
            log << QStringLiteral("BeforeEdit %1,%2").arg(r).arg(c);
            *cancel = cancelBefore;
        });
        QObject::connect(&g, &FlexGridModel::StartEdit, [this](int, int, bool* cancel) {
            log << "StartEdit";
            *cancel = cancelStart;
        });
        // Logs the editor's text beside the cell's, which shows that the cell still holds its old
        // value while the new one is being judged.
        QObject::connect(&g, &FlexGridModel::ValidateEdit, [this](int r, int c, bool* cancel) {
            log << QStringLiteral("ValidateEdit %1 (cell %2)").arg(g.EditText(), g.TextMatrix(r, c));
            *cancel = cancelValidate;
        });
        // Reads the cell, not the editor, so the entry also proves that the text was written
        // before this event.
        QObject::connect(&g, &FlexGridModel::AfterEdit, [this](int r, int c) {
            log << QStringLiteral("AfterEdit %1").arg(g.TextMatrix(r, c));
        });
        QObject::connect(&g, &FlexGridModel::ChangeEdit, [this] { log << "ChangeEdit " + g.EditText(); });
    }
    FlexGridModel g;
    QStringList log;
    bool cancelBefore = false, cancelStart = false, cancelValidate = false;
};
}  // namespace

TEST_F(Editing, AnEditRunsItsEventsAndWritesTheCell) {
    ASSERT_TRUE(g.EditCell());
    EXPECT_EQ(g.EditText(), "1,1");
    g.setEditText("new");
    ASSERT_TRUE(g.commitEdit());
    EXPECT_EQ(g.TextMatrix(1, 1), "new");
    EXPECT_EQ(log, QStringList({"BeforeEdit 1,1", "StartEdit", "ChangeEdit new", "ValidateEdit new (cell 1,1)",
                                "AfterEdit new"}));
    EXPECT_FALSE(g.isEditing());
}

TEST_F(Editing, BeforeEditOrStartEditCancelTheEdit) {
    cancelBefore = true;  // the main pane's tree is never edited
    EXPECT_FALSE(g.EditCell());
    // The refusal comes before StartEdit, so that event must not appear in the log.
    EXPECT_EQ(log, QStringList({"BeforeEdit 1,1"}));
    cancelBefore = false;
    // With BeforeEdit allowed again, the second refusal can come only from StartEdit.
    cancelStart = true;
    EXPECT_FALSE(g.EditCell());
    EXPECT_FALSE(g.isEditing());
}

TEST_F(Editing, ValidateEditCancelKeepsTheEditorOpenAndTheCellAsItWas) {
    g.EditCell();
    g.setEditText("bad");
    cancelValidate = true;
    EXPECT_FALSE(g.commitEdit());
    EXPECT_TRUE(g.isEditing());
    EXPECT_EQ(g.TextMatrix(1, 1), "1,1");
    // Nor can the current cell move away while the edit is refused.
    g.setRow(2);
    // Moving the row first tries to commit the open edit. ValidateEdit refuses, so the row stays
    // at 1.
    EXPECT_EQ(g.Row(), 1);
    cancelValidate = false;
    // The refused text is still in the editor, so the same move now writes "bad" to row 1 before
    // it goes to row 2.
    g.setRow(2);  // moving commits
    EXPECT_EQ(g.TextMatrix(1, 1), "bad");
    EXPECT_EQ(g.Row(), 2);
}

TEST_F(Editing, AChangeEditHandlerCanCutTheText) {
    // The attribute control's length rule: cut the editor's text at EditMaxLength.
    g.setEditMaxLength(3);
    // Qt calls slots in the order they were connected, so the fixture's handler logs "abcdef"
    // before this one cuts it to "abc". The cut text still meets the condition (3 >= 3), so an
    // event raised for it would enter this handler again.
    QObject::connect(&g, &FlexGridModel::ChangeEdit, [this] {
        if (g.EditText().size() >= g.EditMaxLength()) g.setEditText(g.EditText().left(g.EditMaxLength()));
    });
    g.EditCell();
    g.setEditText("abcdef");
    EXPECT_EQ(g.EditText(), "abc");
    EXPECT_EQ(log.filter("ChangeEdit").size(), 1);  // the handler's own change raises no second event
}

TEST_F(Editing, EditTextOutsideAnEditIsTheCurrentCell) {
    EXPECT_EQ(g.EditText(), "1,1");
    // With no edit open there is no editor text to change: the cell keeps its value and no
    // ChangeEdit is raised.
    g.setEditText("ignored");
    EXPECT_EQ(g.TextMatrix(1, 1), "1,1");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Editing, CancelEditAndEditsThatCannotStart) {
    g.EditCell();
    g.setEditText("dropped");
    g.cancelEdit();
    EXPECT_EQ(g.TextMatrix(1, 1), "1,1");
    EXPECT_EQ(log.filter("ValidateEdit").size(), 0);
    g.Select(0, 1);  // a fixed cell is never edited
    EXPECT_FALSE(g.EditCell());
    // Goes back to the cell that could be edited before, so that the hidden column is what refuses
    // the next edit.
    g.Select(1, 1);
    g.setColHidden(1, true);
    EXPECT_FALSE(g.EditCell());
}

TEST_F(Editing, RemovingTheEditedRowEndsTheEdit) {
    g.EditCell();
    g.RemoveItem(1);
    EXPECT_FALSE(g.isEditing());
}

TEST(FlexGridComboList, TheCellsListTakesPrecedenceOverTheColumns) {
    FlexGridModel g;
    fill(g, 3, 2);
    g.setColComboList(1, "...");
    EXPECT_EQ(g.effectiveComboList(1), "...");
    EXPECT_EQ(g.effectiveComboList(0), "");
    // Column 1 now has two lists and the grid's own is answered. The column's list is kept
    // underneath, not overwritten, as the last check shows.
    g.setComboList("a|b|c");
    EXPECT_EQ(g.effectiveComboList(1), "a|b|c");
    g.setComboList("");
    EXPECT_EQ(g.effectiveComboList(1), "...");
}
