#pragma once
// Draws rows of a grid model: backgrounds, texts (aligned, bold, coloured, run on
// into empty neighbours when MergeCells is 6), pictures, grid lines, and the outline
// tree in its column: each depth indents by one step; a row's connector sits in the
// step of its depth, a vertical line joins each node to its next sibling, +/- buttons
// sit on the nodes, and the Complete variants put numbered level buttons (show the
// outline down to that depth) into the header row's outline cell. Used by the widget
// and by printing.

#include "FlexGridModel.h"

#include <QFont>
#include <QPalette>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;

namespace zyl {

class FlexGridPainter {
public:
    struct ColumnPos {
        int col;
        int x;      // left edge
        int width;  // drawn width (> 0)
    };
    struct Options {
        bool showSelection = false;         // selected cells in the highlight colour
        bool focusRect = false;             // a dotted frame around the current cell
        bool outlineButtons = false;        // +/- buttons of outline nodes
        int cellButtonRow = -1;             // the current cell shows its list button
        int cellButtonCol = -1;
        QString cellButtonKind;             // "..." or "v"
    };

    FlexGridPainter(const FlexGridModel& grid, const QFont& font, const QPalette& palette, double scale = 1.0);

    // The outline column (where the tree is drawn): OutlineCol, or the first shown
    // column after it when it is hidden or missing, or the first shown one; -1 without
    // an outline.
    int outlineCol() const { return m_outlineCol; }
    int indent() const { return m_indent; }
    // The +/- button of a node row, in the row's outline cell.
    QRect outlineButtonRect(int row, const QRect& cell) const;
    // The level buttons in the header row's outline cell (Complete variants): how many
    // (one per depth, 0 when none are drawn), and the rectangle of button k (k from 0:
    // the outline down to depth k).
    int levelButtonCount() const { return m_levelButtons; }
    QRect levelButtonRect(int k, const QRect& cell) const;
    // Whether nodes are drawn with a +/- button (every setting but none).
    bool hasNodeButtons() const { return m_outlineCol >= 0; }
    // Draws one row over the given columns.
    void drawRow(QPainter& p, int row, int y, int height, const std::vector<ColumnPos>& columns,
                 const Options& options) const;

private:
    const FlexGridModel& m_grid;
    QFont m_font;
    QFont m_bold;
    QPalette m_palette;
    double m_scale;
    int m_indent;
    int m_outlineCol = -1;
    bool m_treeLines = false;  // lines to node rows
    bool m_leafLines = false;  // lines to data rows too
    int m_levelButtons = 0;
    QColor m_treeColor;

    bool isNode(int row) const;
    void drawTree(QPainter& p, int row, const QRect& cell, bool buttons) const;
    void drawButton(QPainter& p, const QRect& box, const QString& mark) const;
};

}  // namespace zyl
