#include "FlexGridModel_p.h"

#include <algorithm>

namespace zyl {

using namespace gridModel;

// ---- Outline -----------------------------------------------------------------------------------

void FlexGridModel::invalidateDepth(int fromRow) {
    if (fromRow < m_depthValid) m_depthValid = std::max(0, fromRow);
    m_treeDirty = true;
    ++m_layoutChanges;
}

void FlexGridModel::ensureTree() const {
    if (!m_treeDirty && m_treeParent.size() == m_rows.size() && m_treeEnd.size() == m_rows.size()) return;
    const int n = Rows();
    ensureDepth(n);
    m_treeParent.assign(size_t(n), -1);
    m_treeNext.assign(size_t(n), 0);
    m_treeEnd.resize(size_t(n));
    for (int r = 0; r < m_fixedRows && r < n; ++r) m_treeEnd[size_t(r)] = r + 1;
    m_treeMaxDepth = 0;
    // Forward: the last row seen at each depth is the parent of the next row one deeper. The
    // rows whose descendants may still follow stand open on a stack; a row ends every open one
    // at its depth or deeper (its subtree's end).
    std::vector<int> lastAt;
    std::vector<int> open;
    for (int r = m_fixedRows; r < n; ++r) {
        const int d = m_depth[size_t(r)].depth;
        while (!open.empty() && m_depth[size_t(open.back())].depth >= d) {
            m_treeEnd[size_t(open.back())] = r;
            open.pop_back();
        }
        open.push_back(r);
        m_treeMaxDepth = std::max(m_treeMaxDepth, d);
        if (int(lastAt.size()) <= d) lastAt.resize(size_t(d) + 1, -1);
        m_treeParent[size_t(r)] = d > 0 ? lastAt[size_t(d - 1)] : -1;
        lastAt[size_t(d)] = r;
        // A row deeper than the one before it starts a new family: deeper ones are reset.
        std::fill(lastAt.begin() + d + 1, lastAt.end(), -1);
    }
    for (const int r : open) m_treeEnd[size_t(r)] = n;
    // Backward: a row has a next sibling when a row of its depth follows before any
    // shallower row.
    std::vector<quint8> seen(size_t(m_treeMaxDepth) + 1, 0);
    for (int r = n - 1; r >= m_fixedRows; --r) {
        const int d = m_depth[size_t(r)].depth;
        m_treeNext[size_t(r)] = seen[size_t(d)];
        seen[size_t(d)] = 1;
        if (d + 1 < int(seen.size())) std::fill(seen.begin() + d + 1, seen.end(), 0);
    }
    m_treeDirty = false;
}

int FlexGridModel::treeParent(int row) const {
    checkRow(row);
    ensureTree();
    return m_treeParent[size_t(row)];
}

bool FlexGridModel::treeHasNextSibling(int row) const {
    checkRow(row);
    ensureTree();
    return m_treeNext[size_t(row)] != 0;
}

int FlexGridModel::treeMaxDepth() const {
    ensureTree();
    return m_treeMaxDepth;
}

void FlexGridModel::computeDepth(int uptoRow) const {
    uptoRow = std::min(uptoRow, Rows());
    if (m_depthValid >= uptoRow) return;
    if (m_depth.size() != m_rows.size()) m_depth.resize(m_rows.size());
    for (int r = m_depthValid; r < uptoRow; ++r) {
        if (r < m_fixedRows) {
            m_depth[size_t(r)] = Depth{0, -1};
            continue;
        }
        const qint16 prevSub = r == m_fixedRows ? qint16(-1) : m_depth[size_t(r - 1)].lastSub;
        const RowRec& rec = m_rows[size_t(r)];
        if (rec.flags & RowSubtotal) m_depth[size_t(r)] = Depth{rec.level, rec.level};
        else m_depth[size_t(r)] = Depth{std::max<qint16>(rec.level, qint16(prevSub + 1)), prevSub};
    }
    m_depthValid = uptoRow;
}

int FlexGridModel::nodeLevel(int row) const {
    checkRow(row);
    return row < m_fixedRows ? 0 : depthOf(row);
}

bool FlexGridModel::hasChildren(int row) const {
    checkRow(row);
    if (row < m_fixedRows || row + 1 >= Rows()) return false;
    return depthOf(row + 1) > depthOf(row);
}

// From the tree's links when they are current (a level button asks it of every node it opens
// and closes: walked, each node's subtree was read once per ancestor, some five times a
// million rows); walked otherwise, so that code changing rows between two calls does not make
// the links again each time.
int FlexGridModel::subtreeEnd(int row) const {
    checkRow(row);
    if (row < m_fixedRows) return row + 1;
    if (const int end = cachedSubtreeEnd(row); end >= 0) return end;
    const int d = depthOf(row);
    int x = row + 1;
    const int n = Rows();
    while (x < n) {
        ensureDepth(std::min(n, x + 4096));
        if (m_depth[size_t(x)].depth <= d) break;
        ++x;
    }
    return x;
}

bool FlexGridModel::IsSubtotal(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].flags & RowSubtotal;
}

void FlexGridModel::setIsSubtotal(int row, bool subtotal) {
    checkRow(row);
    quint8& f = m_rows[size_t(row)].flags;
    f = subtotal ? quint8(f | RowSubtotal) : quint8(f & ~RowSubtotal);
    invalidateDepth(row);
    changed(flexChange::Layout);
}

int FlexGridModel::RowOutlineLevel(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].level;
}

void FlexGridModel::setRowOutlineLevel(int row, int level) {
    checkRow(row);
    if (level < 0 || level > 32767) raiseInvalidValue();
    m_rows[size_t(row)].level = qint16(level);
    invalidateDepth(row);
    changed(flexChange::Layout);
}

int FlexGridModel::IsCollapsed(int row) const {
    checkRow(row);
    return (m_rows[size_t(row)].flags & RowCollapsed) ? flex::outlineCollapsed : flex::outlineExpanded;
}

void FlexGridModel::setCollapsedState(int row, bool collapsed) {
    RowRec& rec = m_rows[size_t(row)];
    if (collapsed) {
        rec.flags |= RowCollapsed;
        const int end = subtreeEnd(row);
        for (int x = row + 1; x < end; ++x) m_rows[size_t(x)].flags |= RowHiddenFlag;
    } else {
        rec.flags &= quint8(~RowCollapsed);
        // A node that is itself out of sight (under a collapsed ancestor) keeps its
        // descendants hidden; they show when the ancestor opens. Its subtree is not walked
        // then: a level button opens the nodes from the top, each still hidden below a
        // closed one until its parent opens.
        if (!(rec.flags & RowHiddenFlag)) {
            const int end = subtreeEnd(row);
            int x = row + 1;
            while (x < end) {
                RowRec& r = m_rows[size_t(x)];
                r.flags &= quint8(~RowHiddenFlag);
                x = (r.flags & RowCollapsed) ? subtreeEnd(x) : x + 1;
            }
        }
    }
    m_visibleDirty = true;
    changed(flexChange::Layout);
}

void FlexGridModel::setIsCollapsed(int row, int state) {
    checkRow(row);
    if (state != flex::outlineExpanded && state != flex::outlineCollapsed) raiseInvalidValue();
    if (IsCollapsed(row) == state) return;
    changeCollapsed(row, state, nullptr);
}

void FlexGridModel::changeCollapsed(int row, int state, HiddenRun* hidden) {
    bool cancel = false;
    emit BeforeCollapse(row, state, &cancel);
    if (cancel || row >= Rows()) return;
    if (m_editing) cancelEdit();
    const bool collapse = state == flex::outlineCollapsed;
    if (collapse && hidden && hidden->layoutChanges == m_layoutChanges && row > hidden->from && row < hidden->end) {
        m_rows[size_t(row)].flags |= RowCollapsed;
        changed(flexChange::Layout);
        hidden->layoutChanges = m_layoutChanges;
    } else {
        setCollapsedState(row, collapse);
        // Its rows are hidden now: the next closed inside it need not walk them.
        if (collapse && hidden) *hidden = HiddenRun{row, subtreeEnd(row), m_layoutChanges};
    }
    emit AfterCollapse(row, state);
}

int FlexGridModel::GetNodeRow(int row, int which) const {
    checkRow(row);
    if (which < flex::ntRoot || which > flex::ntPreviousSibling) raiseInvalidValue();
    if (row < m_fixedRows) return -1;
    // The parent from the tree's links when they are current (kept for the tree lines): the
    // walk up row by row is as long as the family above the row, a few hundred thousand rows
    // for a row near the end of a large structure's last assembly, and a search that opens
    // the outline to each row it finds asks for every found row's parents. The links are
    // only read, never made here (a caller changing rows between two calls would make them
    // again each time); a row deeper than the one before it by more than one has no link
    // and is walked to.
    auto parentOf = [&](int r) {
        const int d = depthOf(r);
        if (d == 0) return -1;
        if (!m_treeDirty && m_treeParent.size() == m_rows.size() && m_treeParent[size_t(r)] >= 0)
            return int(m_treeParent[size_t(r)]);
        for (int x = r - 1; x >= m_fixedRows; --x)
            if (m_depth[size_t(x)].depth < d) return x;
        return -1;
    };
    auto previousSibling = [&](int r) {
        const int d = depthOf(r);
        for (int x = r - 1; x >= m_fixedRows; --x) {
            const int dx = m_depth[size_t(x)].depth;
            if (dx < d) return -1;
            if (dx == d) return x;
        }
        return -1;
    };
    auto nextSibling = [&](int r) {
        const int e = subtreeEnd(r);
        return e < Rows() && depthOf(e) == depthOf(r) ? e : -1;
    };
    switch (which) {
    case flex::ntParent: return parentOf(row);
    case flex::ntRoot: {
        int r = row;
        for (int p = parentOf(r); p >= 0; p = parentOf(p)) r = p;
        return r;
    }
    case flex::ntFirstChild: return hasChildren(row) ? row + 1 : -1;
    case flex::ntLastChild: {
        if (!hasChildren(row)) return -1;
        const int end = subtreeEnd(row);
        int last = -1;
        for (int x = row + 1; x < end; x = subtreeEnd(x)) last = x;
        return last;
    }
    case flex::ntNextSibling: return nextSibling(row);
    case flex::ntPreviousSibling: return previousSibling(row);
    case flex::ntFirstSibling: {
        int r = row;
        for (int p = previousSibling(r); p >= 0; p = previousSibling(p)) r = p;
        return r;
    }
    case flex::ntLastSibling: {
        int r = row;
        for (int n = nextSibling(r); n >= 0; n = nextSibling(n)) r = n;
        return r;
    }
    }
    return -1;
}

FlexGridNode FlexGridModel::GetNode(int row) {
    checkRow(row);
    return FlexGridNode(this, row);
}

void FlexGridModel::setOutlineBar(int bar) {
    if (bar < flex::outlineBarNone || bar > flex::outlineBarSymbolsLeaf) raiseInvalidValue();
    m_outlineBar = bar;
    changed(flexChange::Settings | flexChange::Layout);
}

void FlexGridModel::setOutlineCol(int col) {
    if (col < 0) raiseInvalidValue();
    m_outlineCol = col;
    changed(flexChange::Settings | flexChange::Layout);
}

void FlexGridModel::setTreeColor(quint32 colour) {
    m_treeColor = colour;
    changed(flexChange::Settings);
}

void FlexGridModel::Outline(int level) {
    emit BeforeOutline(level);
    // AfterOutline on every way out, an error of a handler included.
    struct After {
        FlexGridModel* grid;
        int level;
        ~After() { emit grid->AfterOutline(level); }
    } after{this, level};
    // Row by row from the top: a handler may load a node's children as it opens (they
    // follow the node and are visited in turn) or remove rows. Only nodes with rows below them
    // change, as only they toggle on a click: a structure's every row is a node, and its leaves
    // (most of its rows) were once closed and opened one event each, with nothing to hide.
    // The tree's links are made once for the command (each node's subtree end, read as it
    // opens or closes), and a node closed inside the subtree the command closed last has its
    // rows hidden already: closing all of a structure walked each row once per ancestor.
    ensureTree();
    HiddenRun hidden;
    for (int r = m_fixedRows; r < Rows(); ++r) {
        const int end = cachedSubtreeEnd(r);
        if (end >= 0 ? end <= r + 1 : !hasChildren(r)) continue;
        const int state = level >= 0 && depthOf(r) >= level ? flex::outlineCollapsed : flex::outlineExpanded;
        if (IsCollapsed(r) != state) changeCollapsed(r, state, &hidden);
    }
}

// ---- Visible rows -------------------------------------------------------------------------

void FlexGridModel::ensureVisibleMap() const {
    if (!m_visibleDirty) return;
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int r = m_fixedRows; r < Rows(); ++r)
        if (!(m_rows[size_t(r)].flags & RowHiddenFlag)) m_visible.push_back(r);
    m_visibleDirty = false;
}

int FlexGridModel::visibleRowCount() const {
    ensureVisibleMap();
    return int(m_visible.size());
}

int FlexGridModel::visibleRow(int index) const {
    ensureVisibleMap();
    return m_visible[size_t(index)];
}

int FlexGridModel::visibleIndexOf(int row) const {
    ensureVisibleMap();
    return int(std::lower_bound(m_visible.begin(), m_visible.end(), row) - m_visible.begin());
}

void FlexGridModel::ensureSlotMap() const {
    if (!m_slotMapDirty && m_slotToRow.size() == m_slotCount) return;
    m_slotToRow.assign(m_slotCount, -1);
    for (int r = 0; r < Rows(); ++r) m_slotToRow[m_rows[size_t(r)].slot] = r;
    m_slotMapDirty = false;
}
}  // namespace zyl
