/*
 * Runs the editing of one cell at a time. EditCell opens the edit and copies the cell's text into
 * m_editText, setEditText changes that copy, and commitEdit writes it back to the cell while
 * cancelEdit drops it. Signal handlers run in between and may refuse the edit, end it or change
 * the grid, so commitEdit reads its state again after asking them.
 */
#include "FlexGridModel_p.h"

namespace zyl {

using namespace gridModel;

// ---- Editing ---------------------------------------------------------------------------

void FlexGridModel::setEditable(int editable) {
    if (editable < flex::editNone || editable > flex::editKbdMouse) raiseInvalidValue();
    m_editable = editable;
    changed(flexChange::Settings);
}

void FlexGridModel::setComboList(const QString& list) {
    m_comboList = list;
    changed(flexChange::Edit);
}

void FlexGridModel::setEditMaxLength(int length) {
    if (length < 0) raiseInvalidValue();
    m_editMaxLength = length;
    changed(flexChange::Edit);
}

QString FlexGridModel::effectiveComboList(int col) const {
    if (!m_comboList.isEmpty()) return m_comboList;
    return col >= 0 && col < Cols() ? m_columns[size_t(col)].comboList : QString();
}

QString FlexGridModel::EditText() const {
    if (m_editing) return m_editText;
    if (m_row < 0 || m_col < 0) return QString();
    return TextMatrix(m_row, m_col);
}

void FlexGridModel::setEditText(const QString& text) {
    if (!m_editing || text == m_editText) return;
    m_editText = text;
    changed(flexChange::Edit);
    // A ChangeEdit handler that sets the text again has its text stored, but causes no second
    // ChangeEdit, which could otherwise recurse without end.
    if (m_inChangeEdit) return;
    m_inChangeEdit = true;
    ScopeExit guard{[this] { m_inChangeEdit = false; }};
    emit ChangeEdit();
}

bool FlexGridModel::EditCell() {
    if (m_editing) return true;
    const int row = m_row, col = m_col;
    if (row < m_fixedRows || col < m_fixedCols || row >= Rows() || col >= Cols()) return false;
    if ((m_rows[size_t(row)].flags & RowHiddenFlag) || m_columns[size_t(col)].hidden) return false;
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    if (cancel) return false;
    emit StartEdit(row, col, &cancel);
    // The handlers may have removed rows or columns, so the bounds are tested again before the
    // cell is read.
    if (cancel || row >= Rows() || col >= Cols()) return false;
    m_editing = true;
    m_editRow = row;
    m_editCol = col;
    m_editText = TextMatrix(row, col);
    changed(flexChange::Edit);
    return true;
}

bool FlexGridModel::commitEdit() {
    if (!m_editing) return true;
    bool cancel = false;
    emit ValidateEdit(m_editRow, m_editCol, &cancel);
    if (cancel) return false;
    if (!m_editing) return true;  // the handler ended the edit itself
    const int row = m_editRow, col = m_editCol;
    // Cleared before the notifications below, so that an AfterEdit handler finds the edit closed
    // and can open another.
    m_editing = false;
    // If the cell no longer exists after validation, its text is dropped, yet AfterEdit is still
    // sent.
    if (row >= 0 && row < Rows() && col >= 0 && col < Cols())
        m_columns[size_t(col)].cells.set(m_rows[size_t(row)].slot, m_editText);
    changed(flexChange::Edit | flexChange::Content);
    emit AfterEdit(row, col);
    return true;
}

void FlexGridModel::cancelEdit() {
    if (!m_editing) return;
    m_editing = false;
    changed(flexChange::Edit);
}
}  // namespace zyl
