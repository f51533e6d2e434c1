#include "FlexGridModel.h"
#include "FlexGridModel_p.h"

#include "FlexGridFile.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace zyl {

using namespace gridModel;

// ---- Colours ---------------------------------------------------------------------

QColor flexColor(quint32 c, const QPalette& p) {
    if (c & 0x80000000u) {
        switch (c & 0xFF) {
        case 0: return p.color(QPalette::Button);          // scroll bars
        case 1: return p.color(QPalette::Dark);            // desktop
        case 2: return p.color(QPalette::Highlight);       // active caption
        case 3: return p.color(QPalette::Mid);             // inactive caption
        case 4: return p.color(QPalette::Window);          // menu
        case 5: return p.color(QPalette::Base);            // window background
        case 6: return p.color(QPalette::Shadow);          // window frame
        case 7: return p.color(QPalette::WindowText);      // menu text
        case 8: return p.color(QPalette::Text);            // window text
        case 9: return p.color(QPalette::HighlightedText); // caption text
        case 10: return p.color(QPalette::Mid);            // active border
        case 11: return p.color(QPalette::Midlight);       // inactive border
        case 12: return p.color(QPalette::Mid);            // application workspace
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        case 15: return p.color(QPalette::Button);          // button face
        case 16: return p.color(QPalette::Dark);            // button shadow
        case 17: return p.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18: return p.color(QPalette::ButtonText);
        case 19: return p.color(QPalette::Disabled, QPalette::WindowText);
        case 20: return p.color(QPalette::Light);           // 3D highlight
        case 21: return p.color(QPalette::Shadow);          // 3D dark shadow
        case 22: return p.color(QPalette::Midlight);        // 3D light
        case 23: return p.color(QPalette::ToolTipText);
        case 24: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Base);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// ---- Construction -----------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QObject(parent) {
    // A new grid is set up as the bought control came: 50 rows, 10 columns, one
    // fixed row and one fixed column, the first scrollable cell current.
    setCols(10);
    setRows(50);
    m_fixedRows = 1;
    m_fixedCols = 1;
    m_row = m_rowSel = 1;
    m_col = m_colSel = 1;
    m_topRow = 1;
    if (QGuiApplication::instance()) m_font = QGuiApplication::font();
}

FlexGridModel::~FlexGridModel() = default;

void FlexGridModel::changed(unsigned what) {
    if (what & flexChange::Layout) ++m_layoutChanges;
    if (m_observer) m_observer->gridModelChanged(what);
}

void FlexGridModel::checkRow(int row) const {
    if (row < 0 || row >= Rows()) raiseInvalidRowCol();
}

void FlexGridModel::checkCol(int col) const {
    if (col < 0 || col >= Cols()) raiseInvalidRowCol();
}

// ---- Slots and row storage -------------------------------------------------------

quint32 FlexGridModel::allocSlot() {
    if (!m_freeSlots.empty()) {
        const quint32 s = m_freeSlots.back();
        m_freeSlots.pop_back();
        return s;
    }
    return m_slotCount++;
}

// Frees the slots of rows [at, end): their cells (column by column, each column's cells
// in slot order), formats, row data, heights and list selection. The rows stay in m_rows.
void FlexGridModel::freeSlots(int at, int end) {
    for (Column& c : m_columns) {
        for (int r = at; r < end; ++r) {
            const quint32 slot = m_rows[size_t(r)].slot;
            c.cells.set(slot, QString());
            if (!c.formats.isEmpty()) c.formats.remove(slot);
        }
    }
    bool selectedFreed = false;
    for (int r = at; r < end; ++r) {
        const quint32 slot = m_rows[size_t(r)].slot;
        if (!m_rowData.isEmpty()) m_rowData.remove(slot);
        if (!m_rowHeights.isEmpty()) m_rowHeights.remove(slot);
        if (slot < m_slotSelected.size() && m_slotSelected[slot]) {
            m_slotSelected[slot] = 0;
            selectedFreed = true;
        }
        m_freeSlots.push_back(slot);
    }
    if (selectedFreed) {
        // One pass for all removed rows (a list selection of every row stays linear).
        m_listSelection.erase(std::remove_if(m_listSelection.begin(), m_listSelection.end(),
                                             [this](quint32 s) { return !m_slotSelected[s]; }),
                              m_listSelection.end());
    }
}

// Renumbers the slots of the rows in m_rows in row order (slot = row) and gives back the
// storage of every other slot, whether freed before or left by rows just taken out of
// m_rows: each column's cells, the sparse cell formats, row data and heights, and the
// selection shrink to the rows there are.
void FlexGridModel::compactSlots() {
    const size_t live = m_rows.size();
    constexpr quint32 kFree = CellFormats::kNoSlot;
    std::vector<quint32> newSlot(m_slotCount, kFree);
    for (size_t r = 0; r < live; ++r) newSlot[m_rows[r].slot] = quint32(r);
    const auto remapped = [&newSlot](auto& hash) {
        std::decay_t<decltype(hash)> moved;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            const quint32 slot = newSlot[it.key()];
            if (slot != kFree) moved.insert(slot, it.value());
        }
        hash.swap(moved);
    };
    for (Column& c : m_columns) {
        c.cells.keep(live, [this](size_t r) { return m_rows[r].slot; });
        c.formats.renumber(newSlot, live);
    }
    remapped(m_rowData);
    remapped(m_rowHeights);
    ByRow<quint8> selected(live, 0);
    std::vector<quint32> selection;
    selection.reserve(m_listSelection.size());
    for (const quint32 s : m_listSelection) {
        const quint32 slot = newSlot[s];
        if (slot == kFree) continue;
        selection.push_back(slot);
        selected[slot] = 1;
    }
    m_listSelection.swap(selection);
    m_slotSelected.swap(selected);
    for (size_t r = 0; r < live; ++r) m_rows[r].slot = quint32(r);
    m_rows.shrink_to_fit();
    m_slotCount = quint32(live);
    std::vector<quint32>().swap(m_freeSlots);
    ByRow<int>().swap(m_slotToRow);
    m_slotMapDirty = true;
}

// The caches kept by row (tree depths and lines, visible rows, slot map) are rebuilt when
// needed; after a large removal they are dropped so that their storage goes too.
void FlexGridModel::trimRowCaches() {
    const size_t rows = m_rows.size();
    const auto oversized = [rows](size_t capacity) { return capacity > 2 * rows + 1024; };
    if (oversized(m_depth.capacity())) {
        m_depth.resize(std::min(m_depth.size(), rows));
        m_depth.shrink_to_fit();
        m_depthValid = std::min(m_depthValid, int(m_depth.size()));
    }
    if (oversized(m_treeParent.capacity()) || oversized(m_treeNext.capacity()) || oversized(m_treeEnd.capacity())) {
        ByRow<qint32>().swap(m_treeParent);
        ByRow<quint8>().swap(m_treeNext);
        ByRow<qint32>().swap(m_treeEnd);
        m_treeDirty = true;
    }
    if (oversized(m_visible.capacity())) {
        ByRow<int>().swap(m_visible);
        m_visibleDirty = true;
    }
    if (oversized(m_slotToRow.capacity())) {
        ByRow<int>().swap(m_slotToRow);
        m_slotMapDirty = true;
    }
    if (oversized(m_rows.capacity())) m_rows.shrink_to_fit();
}

void FlexGridModel::insertRows(int at, int count) {
    if (count <= 0) return;
    // The rows are made where they go, not in a list of their own first (8 MB more for a
    // million rows, at the moment a large fill holds its whole reply). Their room is taken
    // first; the columns' storage after their slots are known: should it fail, the rows go
    // again.
    const std::ptrdiff_t first = at;
    const size_t needed = m_rows.size() + size_t(count);
    if (m_rows.capacity() < needed) m_rows.reserve(std::max(needed, 2 * m_rows.size()));
    m_rows.insert(m_rows.begin() + first, size_t(count), RowRec{0, 0, 0, 0});
    for (int i = 0; i < count; ++i) m_rows[size_t(at + i)].slot = allocSlot();
    try {
        for (Column& c : m_columns)
            if (c.cells.size() < m_slotCount) c.cells.resize(m_slotCount);
        if (m_slotSelected.size() < m_slotCount) m_slotSelected.resize(m_slotCount, 0);
    } catch (...) {
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
        throw;
    }
    auto shift = [&](int& r) {
        if (r >= at) r += count;
    };
    if (at < Rows() - count) {
        shift(m_row);
        shift(m_rowSel);
        shift(m_editRow);
        shift(m_topRow);
        if (m_listAnchor >= at) m_listAnchor += count;
    }
    invalidateDepth(at);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content);
}

void FlexGridModel::removeRows(int at, int count) {
    if (count <= 0) return;
    const int end = at + count;
    if (m_editing && m_editRow >= at && m_editRow < end) m_editing = false;
    if (at == 0 && end == Rows()) {
        // Everything goes: drop the storage as a whole.
        m_rows.clear();
        m_rows.shrink_to_fit();
        for (Column& c : m_columns) {
            CellTexts().swap(c.cells);
            c.formats.clear();
        }
        m_freeSlots.clear();
        m_slotCount = 0;
        m_rowData.clear();
        m_rowHeights.clear();
        m_listSelection.clear();
        ByRow<quint8>().swap(m_slotSelected);
    } else {
        // Removing rows frees what they held: once most slots are free their storage goes
        // back (clearing a 1,000,000-row grid to its header row had kept some 240 MB of
        // empty cells until the grid was destroyed). Compacting costs a pass over the rows
        // left, and happens again only after as many removals, so removing row by row
        // stays linear. When it follows at once, the removed rows are not freed one by one
        // first: the compaction drops their storage with the rest.
        const size_t left = m_rows.size() - size_t(count);
        const size_t freeAfter = m_freeSlots.size() + size_t(count);
        const bool compact = freeAfter > left && freeAfter >= kCompactAfterFreeSlots;
        if (!compact) freeSlots(at, end);
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + end);
        if (compact) compactSlots();
    }
    trimRowCaches();
    auto adjust = [&](int& r) {
        if (r >= end) r -= count;
        else if (r >= at) r = std::min(at, Rows() - 1);
    };
    adjust(m_row);
    adjust(m_rowSel);
    adjust(m_editRow);
    adjust(m_topRow);
    adjust(m_listAnchor);
    if (m_fixedRows > Rows()) m_fixedRows = Rows();
    invalidateDepth(at);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

void FlexGridModel::rowsReordered(int from) {
    invalidateDepth(from);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content);
}

// ---- Size ---------------------------------------------------------------------------

void FlexGridModel::setRows(int rows) {
    if (rows < 0) raiseInvalidRowCol();
    if (rows > Rows()) insertRows(Rows(), rows - Rows());
    else if (rows < Rows()) removeRows(rows, Rows() - rows);
    if (m_fixedRows > rows) m_fixedRows = rows;
    if (m_row >= rows) m_row = rows - 1;
    if (m_rowSel >= rows) m_rowSel = rows - 1;
    if (m_row < 0) m_rowSel = -1;
}

void FlexGridModel::setCols(int cols) {
    if (cols < 0) raiseInvalidRowCol();
    if (m_editing && m_editCol >= cols) m_editing = false;
    if (cols > Cols()) {
        m_columns.reserve(size_t(cols));
        while (Cols() < cols) {
            m_columns.emplace_back();
            m_columns.back().cells.resize(m_slotCount);
        }
    } else {
        m_columns.resize(size_t(cols));
    }
    if (m_fixedCols > cols) m_fixedCols = cols;
    if (m_col >= cols) m_col = cols - 1;
    if (m_colSel >= cols) m_colSel = cols - 1;
    if (m_explorerSortCol >= cols) m_explorerSortCol = -1, m_explorerSortOrder = 0;
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

void FlexGridModel::setFixedRows(int fixedRows) {
    if (fixedRows < 0) raiseInvalidRowCol();
    if (fixedRows > Rows()) setRows(fixedRows);
    m_fixedRows = fixedRows;
    invalidateDepth(0);
    m_visibleDirty = true;
    changed(flexChange::Layout);
}

void FlexGridModel::setFixedCols(int fixedCols) {
    if (fixedCols < 0) raiseInvalidRowCol();
    if (fixedCols > Cols()) setCols(fixedCols);
    m_fixedCols = fixedCols;
    changed(flexChange::Layout);
}
}  // namespace zyl
