/*
 * Keeps the current cell, the far corner of the selected range and, in list-box mode, a set of
 * separately selected rows. The position setters, Select and the toggle and extend calls all go
 * through changeCurrent, which validates, asks the Before signals, stores the new position and
 * emits the After signals. List rows are remembered by slot, which travels with a row when rows
 * are reordered. m_slotSelected flags a slot and m_listSelection holds the order of selecting, so
 * the two must change together.
 */
#include "FlexGridModel_p.h"

#include <algorithm>

namespace zyl {

using namespace gridModel;

// ---- Current cell and selection ---------------------------------------------------------------

namespace {
// ListReset takes the range row..rowSel and moves the anchor, ListToggle flips one row, ListExtend
// takes the range from the anchor, ListKeep leaves the list alone.
enum ListAction { ListReset = 0, ListToggle = 1, ListExtend = 2, ListKeep = 3 };
}

void FlexGridModel::clearListSelection() {
    // Visits just the listed slots, so the cost follows the selection and not the grid.
    for (quint32 s : m_listSelection)
        if (s < m_slotSelected.size()) m_slotSelected[s] = 0;
    m_listSelection.clear();
}

// Emits nothing; callers signal the change. Rows and slots are indexed unchecked here, so
// m_slotSelected must already cover them.
void FlexGridModel::applyListSelection(int action, int row, int rowSel, int listRow) {
    auto addRange = [&](int a, int b) {
        if (a < 0 || b < 0) return;
        const int step = b >= a ? 1 : -1;
        m_listSelection.reserve(m_listSelection.size() + size_t(std::abs(b - a) + 1));
        // Runs in either direction with both ends included: 5 to 3 lists 5, 4, 3. The test sits at
        // the bottom because no single loop condition fits both signs of step.
        for (int r = a;; r += step) {
            const quint32 s = m_rows[size_t(r)].slot;
            if (!m_slotSelected[s]) {
                m_slotSelected[s] = 1;
                m_listSelection.push_back(s);
            }
            if (r == b) break;
        }
    };
    switch (action) {
    case ListReset:
        clearListSelection();
        addRange(row, rowSel);
        m_listAnchor = row;
        break;
    case ListToggle: {
        if (listRow < 0) break;
        const quint32 s = m_rows[size_t(listRow)].slot;
        if (m_slotSelected[s]) {
            m_slotSelected[s] = 0;
            m_listSelection.erase(std::remove(m_listSelection.begin(), m_listSelection.end(), s),
                                  m_listSelection.end());
        } else {
            m_slotSelected[s] = 1;
            m_listSelection.push_back(s);
        }
        // The anchor moves even when the row was just deselected.
        m_listAnchor = listRow;
        break;
    }
    case ListExtend:
        clearListSelection();
        // The anchor itself stays, so repeated extends pivot on one row: with anchor 4, extending
        // to 7 and then to 2 gives 4..7, then 4..2.
        addRange(m_listAnchor >= 0 && m_listAnchor < Rows() ? m_listAnchor : row, rowSel);
        break;
    default: break;
    }
}

// Returns false when the edit is not committed, a handler cancels, or the indexes no longer fit
// afterwards; a call that changes nothing returns true.
bool FlexGridModel::changeCurrent(int row, int col, int rowSel, int colSel, int listAction, int listRow) {
    if (row < -1 || row >= Rows() || rowSel < -1 || rowSel >= Rows()) raiseInvalidRowCol();
    if (col < -1 || col >= Cols() || colSel < -1 || colSel >= Cols()) raiseInvalidRowCol();
    if (row < 0) rowSel = -1;
    if (col < 0) colSel = -1;
    // A missing far end collapses onto the current cell: row 3 with rowSel -1 becomes 3..3.
    if (rowSel < 0 && row >= 0) rowSel = row;
    if (colSel < 0 && col >= 0) colSel = col;

    const bool currentChanges = row != m_row || col != m_col;
    // The same four indexes can still mean a change here, since toggling the current row leaves
    // them equal.
    const bool listChanges = m_selectionMode == flex::selListBox && listAction != ListKeep;
    const bool selectionChanges = currentChanges || rowSel != m_rowSel || colSel != m_colSel || listChanges;
    if (!selectionChanges) return true;

    if (currentChanges && m_editing && !commitEdit()) return false;
    bool cancel = false;
    if (currentChanges) {
        emit BeforeRowColChange(m_row, m_col, row, col, &cancel);
        if (cancel) return false;
    }
    emit BeforeSelChange(m_rowSel, m_colSel, rowSel, colSel, &cancel);
    if (cancel) return false;
    // A handler may have changed the grid.
    if (row >= Rows() || rowSel >= Rows() || col >= Cols() || colSel >= Cols() || listRow >= Rows()) return false;

    // LeaveCell is emitted while the members still hold the old cell, EnterCell once they hold the
    // new one.
    if (currentChanges) emit LeaveCell();
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (m_selectionMode == flex::selListBox) applyListSelection(listAction, row, rowSel, listRow);
    changed(flexChange::Current);
    if (currentChanges) {
        emit EnterCell();
        emit AfterRowColChange(oldRow, oldCol, m_row, m_col);
    }
    emit AfterSelChange(oldRowSel, oldColSel, m_rowSel, m_colSel);
    return true;
}

void FlexGridModel::setRow(int row) {
    // Without a current column, takes the first one that is not fixed, or the last column if all
    // are fixed.
    changeCurrent(row, row >= 0 && m_col < 0 && Cols() > 0 ? std::min(m_fixedCols, Cols() - 1) : m_col, row,
                  m_colSel, ListReset);
}

void FlexGridModel::setCol(int col) {
    // ListKeep, as moving between columns must not drop the selected rows.
    changeCurrent(m_row, col, m_rowSel, col, ListKeep);
}

void FlexGridModel::setRowSel(int rowSel) {
    if (m_row < 0 && rowSel >= 0) raiseInvalidRowCol();
    changeCurrent(m_row, m_col, rowSel, m_colSel, ListReset);
}

void FlexGridModel::setColSel(int colSel) {
    if (m_col < 0 && colSel >= 0) raiseInvalidRowCol();
    changeCurrent(m_row, m_col, m_rowSel, colSel, ListKeep);
}

void FlexGridModel::Select(int row1, int col1, int row2, int col2) {
    if (row2 == flex::Omitted) row2 = row1;
    if (col2 == flex::Omitted) col2 = col1;
    changeCurrent(row1, col1, row2, col2, ListReset);
}

void FlexGridModel::toggleRowSelection(int row, int col) {
    if (m_selectionMode != flex::selListBox) {
        Select(row, col);
        return;
    }
    changeCurrent(row, col, row, col, ListToggle, row);
}

void FlexGridModel::extendSelection(int rowSel, int colSel) {
    if (m_row < 0) {
        Select(rowSel, colSel);
        return;
    }
    changeCurrent(m_row, m_col, rowSel, colSel, ListExtend);
}

void FlexGridModel::setSelectionMode(int mode) {
    if (mode < flex::selFree || mode > flex::selListBox) raiseInvalidValue();
    if (mode == m_selectionMode) return;
    clearListSelection();
    m_selectionMode = mode;
    if (mode == flex::selListBox && m_row >= 0) {
        // applyListSelection indexes the flags by slot, so they must cover all slots first.
        if (m_slotSelected.size() < m_slotCount) m_slotSelected.resize(m_slotCount, 0);
        applyListSelection(ListReset, m_row, m_rowSel, -1);
    }
    changed(flexChange::Current | flexChange::Settings);
}

int FlexGridModel::SelectedRows() const {
    if (m_selectionMode == flex::selListBox) return int(m_listSelection.size());
    if (m_row < 0) return 0;
    return std::abs(m_rowSel - m_row) + 1;
}

int FlexGridModel::SelectedRow(int index) const {
    if (index < 0 || index >= SelectedRows()) raiseInvalidRowCol();
    if (m_selectionMode == flex::selListBox) {
        // Rows may have moved since they were selected, so slots are translated through an
        // up-to-date map.
        ensureSlotMap();
        return m_slotToRow[m_listSelection[size_t(index)]];
    }
    // Counts from the current row towards the far end: row 5 with rowSel 2 gives row 4 for index
    // 1.
    return m_rowSel >= m_row ? m_row + index : m_row - index;
}

bool FlexGridModel::IsSelected(int row) const {
    checkRow(row);
    if (m_selectionMode == flex::selListBox) {
        const quint32 s = m_rows[size_t(row)].slot;
        return s < m_slotSelected.size() && m_slotSelected[s];
    }
    if (m_row < 0) return false;
    return row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel);
}

void FlexGridModel::setIsSelected(int row, bool selected) {
    checkRow(row);
    if (m_selectionMode != flex::selListBox) raiseInvalidValue();
    const quint32 s = m_rows[size_t(row)].slot;
    if (bool(m_slotSelected[s]) == selected) return;
    const int anchor = m_listAnchor;  // selecting by code is no click: the anchor stays
    // The early return above makes this toggle go the wanted way. It bypasses changeCurrent, so no
    // selection signals are emitted.
    applyListSelection(ListToggle, m_row, m_rowSel, row);
    m_listAnchor = anchor;
    changed(flexChange::Current);
}

void FlexGridModel::setAllowSelection(bool allow) {
    m_allowSelection = allow;
}

void FlexGridModel::setAllowBigSelection(bool allow) {
    m_allowBigSelection = allow;
}
}  // namespace zyl
