#pragma once
// Draws rows of a grid model: backgrounds, texts (aligned, bold, coloured, run on
// into empty neighbours when MergeCells is 6), pictures, the outline's indentation
// and buttons, grid lines. Used by the widget and by printing.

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

    // The outline column (where the tree is drawn): column 0, or the first shown one.
    int outlineCol() const { return m_outlineCol; }
    int indent() const { return m_indent; }
    // The +/- button of a node row, in the row's outline cell.
    QRect outlineButtonRect(int row, const QRect& cell) const;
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
};

}  // namespace zyl
