/*
 * Answers outline queries for one row by forwarding to the grid, which holds the state; the node
 * keeps just a guarded pointer and a row number, so it stands for a position and does not follow a
 * row that moves.
 */
#include "FlexGridNode.h"

#include "FlexGridModel.h"
#include "VbError.h"

namespace zyl {

// The pointer is null for a default-made node or once the grid is deleted; both raise here.
FlexGridModel& FlexGridNode::grid() const {
    if (!m_grid) vbRaise(err::ObjectVariableNotSet);
    return *m_grid;
}

int FlexGridNode::Level() const { return grid().nodeLevel(m_row); }

bool FlexGridNode::Expanded() const { return grid().IsCollapsed(m_row) != flex::outlineCollapsed; }

void FlexGridNode::setExpanded(bool expanded) {
    grid().setIsCollapsed(m_row, expanded ? flex::outlineExpanded : flex::outlineCollapsed);
}

void FlexGridNode::EnsureVisible() {
    FlexGridModel& g = grid();
    g.checkRow(m_row);
    // Open the ancestors, nearest first.
    for (int parent = g.GetNodeRow(m_row, flex::ntParent); parent >= 0;
         parent = g.GetNodeRow(parent, flex::ntParent)) {
        if (g.IsCollapsed(parent) == flex::outlineCollapsed) g.setIsCollapsed(parent, flex::outlineExpanded);
        // Handlers run by the expansion may have removed rows.
        if (parent >= g.Rows()) break;
    }
    if (m_row < g.Rows()) g.ShowCell(m_row, g.Col() >= 0 ? g.Col() : 0);
}

}  // namespace zyl
