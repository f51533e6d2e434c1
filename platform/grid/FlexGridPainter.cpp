/*
 * Draws one grid row per call, in three passes: backgrounds and lines, then tree, pictures and
 * texts, then the cell button and focus frame. The constructor settles the fonts, the outline
 * column and the tree parts to show, so a painter reflects those settings as they were when it was
 * made; cell contents and selection are read from the model on each drawRow. Tree lines, buttons
 * and the start of the outline cell's content all derive from one indent per level, which keeps
 * them aligned.
 */
#include "FlexGridPainter.h"

#include "FlexGridLocale.h"
#include "VbError.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace zyl {

namespace {

// A text is drawn up to this many characters (a longer one runs out of the cell anyway).
constexpr int kDrawnChars = 4000;

// Any code not listed takes the default branch, where the text decides: what reads as a number
// goes right, the rest left, both centred vertically.
Qt::Alignment alignmentOf(int code, const QString& text) {
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    switch (code) {
    case flex::alignLeftTop: v = Qt::AlignTop; break;
    case flex::alignLeftCenter: break;
    case flex::alignLeftBottom: v = Qt::AlignBottom; break;
    case flex::alignCenterTop: h = Qt::AlignHCenter, v = Qt::AlignTop; break;
    case flex::alignCenterCenter: h = Qt::AlignHCenter; break;
    case flex::alignCenterBottom: h = Qt::AlignHCenter, v = Qt::AlignBottom; break;
    case flex::alignRightTop: h = Qt::AlignRight, v = Qt::AlignTop; break;
    case flex::alignRightCenter: h = Qt::AlignRight; break;
    case flex::alignRightBottom: h = Qt::AlignRight, v = Qt::AlignBottom; break;
    default: {
        double d = 0;
        // The length limit spares long texts the number parsing.
        if (!text.isEmpty() && text.size() < 40 && flexLocale::parseNumber(text, QLocale(), &d)) h = Qt::AlignRight;
        break;
    }
    }
    return h | v;
}

// size matters for icons only; a pixmap or image keeps its own size and is scaled by drawRow into
// its target square. Other types give a null pixmap, which drawRow skips.
QPixmap pictureOf(const QVariant& v, int size) {
    switch (v.metaType().id()) {
    case QMetaType::QPixmap: return v.value<QPixmap>();
    case QMetaType::QImage: return QPixmap::fromImage(v.value<QImage>());
    case QMetaType::QIcon: return v.value<QIcon>().pixmap(size, size);
    default: return QPixmap();
    }
}

}  // namespace

FlexGridPainter::FlexGridPainter(const FlexGridModel& grid, const QFont& font, const QPalette& palette, double scale)
    : m_grid(grid), m_font(font), m_bold(font), m_palette(palette), m_scale(scale) {
    m_bold.setBold(true);
    m_indent = int(16 * scale);
    const int bar = grid.OutlineBar();
    // m_outlineCol then stays negative, so no column matches it in drawRow and no tree is drawn.
    if (bar == flex::outlineBarNone) return;
    auto shown = [&](int c) { return c < grid.Cols() && !grid.ColHidden(c); };
    // Takes the first shown column from OutlineCol on, and failing that the first shown one from
    // the left: with OutlineCol 3 and columns 3 and 4 of five hidden, column 0 if it is shown.
    for (int c = grid.OutlineCol(); c < grid.Cols() && m_outlineCol < 0; ++c)
        if (shown(c)) m_outlineCol = c;
    for (int c = 0; c < grid.Cols() && m_outlineCol < 0; ++c)
        if (shown(c)) m_outlineCol = c;
    if (m_outlineCol < 0) return;
    m_treeLines = bar == flex::outlineBarComplete || bar == flex::outlineBarSimple ||
                  bar == flex::outlineBarCompleteLeaf || bar == flex::outlineBarSimpleLeaf;
    m_leafLines = bar == flex::outlineBarCompleteLeaf || bar == flex::outlineBarSimpleLeaf;
    // Level buttons sit in the last fixed row, so they need one, and data rows below it to act on.
    // A deepest level of 2 gives three buttons; the cap of 9 keeps each label to one digit.
    if ((bar == flex::outlineBarComplete || bar == flex::outlineBarCompleteLeaf) && grid.FixedRows() > 0 &&
        grid.Rows() > grid.FixedRows())
        m_levelButtons = std::min(grid.treeMaxDepth() + 1, 9);
    m_treeColor = flexColor(grid.TreeColor(), palette);
}

// A subtotal counts as a node even without rows below it; drawTree then gives it a connector but
// no button.
bool FlexGridPainter::isNode(int row) const { return m_grid.IsSubtotal(row) || m_grid.hasChildren(row); }

QRect FlexGridPainter::outlineButtonRect(int row, const QRect& cell) const {
    const int level = m_grid.nodeLevel(row);
    const int box = std::max(7, int(9 * m_scale));
    // Centred in the slot of the row's level: at scale 1 the indent is 16 and the box 9, so level
    // 2 starts at 32 + 3 = 35 from the cell's left edge.
    const int x = cell.left() + level * m_indent + (m_indent - box) / 2;
    return QRect(x, cell.top() + (cell.height() - box) / 2, box, box);
}

QRect FlexGridPainter::levelButtonRect(int k, const QRect& cell) const {
    // The cell height wins over the minimum of 11, so a cell 12 high gets a box of 10.
    const int box = std::min(cell.height() - 2, std::max(11, int(13 * m_scale)));
    const int x = cell.left() + k * m_indent + (m_indent - box) / 2;
    return QRect(x, cell.top() + (cell.height() - box) / 2, box, box);
}

// Leaves the painter's pen, and for a digit its font, changed; whatever is drawn next must set its
// own.
void FlexGridPainter::drawButton(QPainter& p, const QRect& box, const QString& mark) const {
    p.fillRect(box, m_palette.color(QPalette::Base));
    p.setPen(m_treeColor);
    // With a one-pixel pen drawRect paints one pixel beyond the rectangle's width and height,
    // hence the -1.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(m_palette.color(QPalette::Text));
    if (mark.isEmpty()) return;
    // The signs are drawn as lines, so they do not depend on the font.
    if (mark == QLatin1String("+") || mark == QLatin1String("-")) {
        const int mid = box.top() + box.height() / 2;
        p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
        if (mark == QLatin1String("+")) {
            const int cx = box.left() + box.width() / 2;
            p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
        }
        return;
    }
    QFont small = m_font;
    small.setPixelSize(std::max(6, box.height() - 3));
    p.setFont(small);
    p.drawText(box, Qt::AlignCenter, mark);
}

// The tree in a data row's outline cell: the lines of the ancestors that have a sibling
// still to come, the row's own connector (to nodes, or to every row with the Leaf
// variants), and its button.
void FlexGridPainter::drawTree(QPainter& p, int row, const QRect& cell, bool buttons) const {
    const int level = m_grid.nodeLevel(row);
    const bool node = isNode(row);
    const int cy = cell.top() + cell.height() / 2;
    // Centre of the slot for level k; with an indent of 16, level 1 lies at 16 + 8 = 24.
    auto slotX = [&](int k) { return cell.left() + k * m_indent + m_indent / 2; };
    if (m_treeLines) {
        QPen pen(m_treeColor);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        int ancestor = m_grid.treeParent(row);
        // k and ancestor climb together, so each line lands in the slot of the ancestor it belongs
        // to. An ancestor that is the last of its siblings leaves its slot empty.
        for (int k = level - 1; k >= 0 && ancestor >= 0; --k, ancestor = m_grid.treeParent(ancestor)) {
            if (m_grid.treeHasNextSibling(ancestor)) p.drawLine(slotX(k), cell.top(), slotX(k), cell.bottom());
        }
        if (node || m_leafLines) {
            const int x = slotX(level);
            // Up to the parent or the previous sibling; the first top row has neither.
            if (level > 0 || row > m_grid.FixedRows()) p.drawLine(x, cell.top(), x, cy);
            if (m_grid.treeHasNextSibling(row)) p.drawLine(x, cy, x, cell.bottom());
            // Ends on the last pixel of the row's own slot, just before the point where drawRow
            // starts the content.
            p.drawLine(x, cy, cell.left() + (level + 1) * m_indent - 1, cy);
        }
    }
    // Only a node with rows below it has something to open or close: a node without children
    // (a leaf of the tree) shows its connector but no button. A node whose children are not
    // loaded yet carries a placeholder child, so it shows the expand sign.
    if (buttons && m_grid.hasChildren(row))
        drawButton(p, outlineButtonRect(row, cell), m_grid.isCollapsedFast(row) ? QStringLiteral("+") : QStringLiteral("-"));
}

// columns must run from left to right without gaps, because spilling text takes the entries after
// its own as its right-hand neighbours.
void FlexGridPainter::drawRow(QPainter& p, int row, int y, int height, const std::vector<ColumnPos>& columns,
                              const Options& o) const {
    const bool fixedRow = row < m_grid.FixedRows();
    const int curRow = m_grid.Row(), curCol = m_grid.Col();
    const int r1 = std::min(curRow, m_grid.RowSel()), r2 = std::max(curRow, m_grid.RowSel());
    const int c1 = std::min(curCol, m_grid.ColSel()), c2 = std::max(curCol, m_grid.ColSel());
    const int mode = m_grid.SelectionMode();
    // List-box mode asks for each row, since its rows need not be adjacent; the other modes test
    // the range between the current row and its far end.
    const bool rowSelected = o.showSelection && !fixedRow &&
                             (mode == flex::selListBox ? m_grid.IsSelected(row) : (curRow >= 0 && row >= r1 && row <= r2));
    const QColor gridLine = flexColor(m_grid.GridColor(), m_palette);
    const QColor fixedLine = m_palette.color(QPalette::Dark);
    const bool spill = m_grid.MergeCells() == flex::mergeSpill;
    const int pad = std::max(2, int(3 * m_scale));

    // Backgrounds and lines.
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnPos& cp = columns[i];
        const QRect cell(cp.x, y, cp.width, height);
        const bool fixed = fixedRow || cp.col < m_grid.FixedCols();
        const FlexGridModel::CellFormat* f = m_grid.cellFormat(row, cp.col);
        bool selected = false;
        if (rowSelected && !fixed) {
            // Selection by row and list-box mode highlight all cells of the row that are not
            // fixed, the others just columns c1 to c2.
            selected = mode == flex::selByRow || mode == flex::selListBox || (cp.col >= c1 && cp.col <= c2);
        }
        QColor back = fixed ? m_palette.color(QPalette::Button) : m_palette.color(QPalette::Base);
        // A stored colour of 0 counts as not set. The selection colour comes after this, so it
        // covers the cell's own.
        if (f && f->backColor) back = flexColor(f->backColor, m_palette);
        if (selected) back = m_palette.color(QPalette::Highlight);
        p.fillRect(cell, back);
        p.setPen(fixed ? fixedLine : gridLine);
        // Each cell draws only its right and bottom lines; its left and upper neighbours supply
        // the other two.
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }

    // Texts, pictures, outline.
    for (size_t i = 0; i < columns.size(); ++i) {
        // Runs after all backgrounds are down, otherwise the fill of the next cell would cover
        // text that spills into it.
        const ColumnPos& cp = columns[i];
        QRect cell(cp.x, y, cp.width, height);
        const bool fixed = fixedRow || cp.col < m_grid.FixedCols();
        const FlexGridModel::CellFormat* f = m_grid.cellFormat(row, cp.col);
        bool selected = false;
        if (rowSelected && !fixed)
            selected = mode == flex::selByRow || mode == flex::selListBox || (cp.col >= c1 && cp.col <= c2);
        QRect content = cell.adjusted(pad, 0, -pad, -1);

        if (!fixedRow && cp.col == m_outlineCol) {
            p.save();
            // Keeps a deep tree in a narrow column from running into the next cell.
            p.setClipRect(cell, Qt::IntersectClip);
            drawTree(p, row, cell, o.outlineButtons);
            p.restore();
            // Starts after the row's own slot, so at level 2 with an indent of 16 the content
            // begins at 48.
            content.setLeft(cell.left() + (m_grid.nodeLevel(row) + 1) * m_indent);
        } else if (row == m_grid.FixedRows() - 1 && cp.col == m_outlineCol && m_levelButtons > 0) {
            if (o.outlineButtons) {
                for (int k = 0; k < m_levelButtons; ++k) drawButton(p, levelButtonRect(k, cell), QString::number(k + 1));
            }
            // The room is kept even when the buttons are not drawn, so the caption does not shift
            // with that option.
            content.setLeft(cell.left() + m_levelButtons * m_indent + pad);
        }

        if (f && f->picture.isValid()) {
            const int size = std::min(height - 2, int(16 * m_scale));
            const QPixmap pix = pictureOf(f->picture, size);
            if (!pix.isNull() && size > 0) {
                // A square target whatever the picture's proportions; the content then starts to
                // its right.
                const QRect target(content.left(), y + (height - size) / 2, size, size);
                p.drawPixmap(target, pix);
                content.setLeft(target.right() + pad);
            }
        }

        const QString& raw = m_grid.TextMatrix(row, cp.col);
        if (raw.isEmpty()) continue;
        // displayText is needed only where a format or captions can make the shown text differ
        // from the stored one.
        QString text = m_grid.ColFormat(cp.col).isEmpty() && !m_grid.hasColCaptions(cp.col) ? raw : m_grid.displayText(row, cp.col);
        if (text.size() > kDrawnChars) text.truncate(kDrawnChars);
        // Spill: the text runs on over the empty cells to its right.
        QRect clip = cell;
        if (spill && !fixed) {
            // Stops at the first neighbour with text: with texts in columns 0 and 3 alone, column
            // 0 may run to the right edge of column 2.
            for (size_t j = i + 1; j < columns.size(); ++j) {
                if (!m_grid.TextMatrix(row, columns[j].col).isEmpty()) break;
                clip.setRight(columns[j].x + columns[j].width - 1);
            }
            content.setRight(clip.right() - pad);
        }
        QColor fore = fixed ? m_palette.color(QPalette::ButtonText) : m_palette.color(QPalette::Text);
        if (f && f->foreColor) fore = flexColor(f->foreColor, m_palette);
        if (selected) fore = m_palette.color(QPalette::HighlightedText);
        p.save();
        // Leaves out the last pixel column and row, where the grid lines are.
        p.setClipRect(clip.adjusted(0, 0, -1, -1));
        // The font must be set before measuring, as the line height and the elision below read it
        // back from the painter.
        p.setFont(f && f->bold ? m_bold : m_font);
        p.setPen(fore);
        const int lineHeight = QFontMetrics(p.font()).height();
        int flags = int(alignmentOf(m_grid.ColAlignment(cp.col), text));
        // Wraps once two lines fit: with a line height of 15, a row of 30 wraps and one of 29 gets
        // an ellipsis. In spill mode a single line is cut by the clip instead.
        if (height >= 2 * lineHeight) flags |= Qt::TextWordWrap;
        else if (!spill) text = QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, std::max(0, content.width()));
        p.drawText(content, flags, text);
        p.restore();
    }

    // The current cell's list button and focus frame.
    for (const ColumnPos& cp : columns) {
        const QRect cell(cp.x, y, cp.width, height);
        if (row == o.cellButtonRow && cp.col == o.cellButtonCol && !o.cellButtonKind.isEmpty()) {
            // As wide as the row is high, at least 14, but no wider than the cell.
            const int w = std::min(cell.width(), std::max(14, height));
            const QRect b(cell.right() - w, cell.top(), w, cell.height() - 1);
            p.fillRect(b, m_palette.color(QPalette::Button));
            p.setPen(m_palette.color(QPalette::Dark));
            p.drawRect(b.adjusted(0, 0, -1, -1));
            p.setPen(m_palette.color(QPalette::ButtonText));
            // Any kind other than "..." shows a small triangle pointing down.
            p.drawText(b, Qt::AlignCenter, o.cellButtonKind == QLatin1String("...") ? QStringLiteral("...")
                                                                                      : QString(QChar(0x25BE)));
        }
        if (o.focusRect && row == curRow && cp.col == curCol) {
            QPen pen(m_palette.color(QPalette::Text));
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            // The inset keeps the frame clear of the grid lines at the right and bottom edges.
            p.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

}  // namespace zyl
