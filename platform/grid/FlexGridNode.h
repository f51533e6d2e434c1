#pragma once
// An outline node of a grid (GetNode(row)): the row's level, whether it is
// expanded, and EnsureVisible, which opens every collapsed ancestor and scrolls the
// row into view. Expanding and collapsing raise the grid's BeforeCollapse and
// AfterCollapse events.

#include <QPointer>

namespace zyl {

class FlexGridModel;

class FlexGridNode {
public:
    FlexGridNode() = default;
    FlexGridNode(FlexGridModel* grid, int row) : m_grid(grid), m_row(row) {}

    int Row() const { return m_row; }
    int Level() const;
    bool Expanded() const;
    void setExpanded(bool expanded);
    void EnsureVisible();

private:
    FlexGridModel& grid() const;
    QPointer<FlexGridModel> m_grid;
    int m_row = -1;
};

}  // namespace zyl
