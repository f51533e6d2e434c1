/*
 * Keeps the column settings of the grid model, along with auto-sizing, scrolling, display options
 * and the entry points for saving and loading. Column accessors check the index, then read or
 * write one record of m_columns; setters that affect the display end in changed() with flags
 * telling what is out of date. AutoSize writes its results into the same records or, in row mode,
 * into m_rowHeights. Scrolling stores a row number in m_topRow and converts it through the map of
 * visible rows when it is read.
 */
#include "FlexGridModel_p.h"

#include "FlexGridFile.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace zyl {

using namespace gridModel;

// ---- Columns -----------------------------------------------------------------------------

QString FlexGridModel::ColKey(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].key;
}

void FlexGridModel::setColKey(int col, const QString& key) {
    checkCol(col);
    m_columns[size_t(col)].key = key;
}

// Compares without regard to case and returns the leftmost match, so with duplicate keys the later
// columns cannot be found by key. An empty key finds the first column that has none; -1 means no
// match.
int FlexGridModel::ColIndex(const QString& key) const {
    for (int c = 0; c < Cols(); ++c)
        if (m_columns[size_t(c)].key.compare(key, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool FlexGridModel::ColHidden(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].hidden;
}

void FlexGridModel::setColHidden(int col, bool hidden) {
    checkCol(col);
    m_columns[size_t(col)].hidden = hidden;
    changed(flexChange::Layout);
}

// A negative stored width stands for the default, which is looked up at each call, so setColWidth
// lets -1 through as the way back to it. A width of 0 is returned as it is.
int FlexGridModel::ColWidth(int col) const {
    checkCol(col);
    const int w = m_columns[size_t(col)].width;
    return w < 0 ? m_defaultColWidth : w;
}

void FlexGridModel::setColWidth(int col, int twips) {
    checkCol(col);
    if (twips < -1) raiseInvalidValue();
    m_columns[size_t(col)].width = twips;
    changed(flexChange::Layout);
}

QVariant FlexGridModel::ColData(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].data;
}

void FlexGridModel::setColData(int col, const QVariant& data) {
    checkCol(col);
    m_columns[size_t(col)].data = data;
}

int FlexGridModel::ColDataType(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].dataType;
}

void FlexGridModel::setColDataType(int col, int dataType) {
    checkCol(col);
    if (dataType < 0 || dataType > 20) raiseInvalidValue();
    m_columns[size_t(col)].dataType = dataType;
    changed(flexChange::Content);
}

QString FlexGridModel::ColFormat(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].format;
}

void FlexGridModel::setColFormat(int col, const QString& format) {
    checkCol(col);
    m_columns[size_t(col)].format = format;
    changed(flexChange::Content);
}

void FlexGridModel::setColCaptions(int col, const QHash<QString, QString>& captions) {
    checkCol(col);
    m_columns[size_t(col)].captions = captions;
    changed(flexChange::Content);
}

bool FlexGridModel::hasColCaptions(int col) const {
    checkCol(col);
    return !m_columns[size_t(col)].captions.isEmpty();
}

QHash<QString, QString> FlexGridModel::ColCaptions(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].captions;
}

int FlexGridModel::ColAlignment(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].alignment;
}

void FlexGridModel::setColAlignment(int col, int alignment) {
    checkCol(col);
    if (alignment < flex::alignLeftTop || alignment > flex::alignGeneral) raiseInvalidValue();
    m_columns[size_t(col)].alignment = alignment;
    changed(flexChange::Content);
}

int FlexGridModel::ColSort(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].sort;
}

// Stores the order only: no rows are moved and no change is announced.
void FlexGridModel::setColSort(int col, int order) {
    checkCol(col);
    if (order < flex::sortNone || order > flex::sortStringDescending) raiseInvalidValue();
    m_columns[size_t(col)].sort = order;
}

// Moves a whole column record, cells included, and shifts the columns in between by one place. The
// column numbers held by the model are renumbered to match, so they keep naming the same columns.
void FlexGridModel::setColPosition(int col, int position) {
    checkCol(col);
    checkCol(position);
    if (col == position) return;
    // Maps an old column number to its new one. With col 1 moved to position 3, 1 becomes 3, 2
    // becomes 1 and 3 becomes 2, while 0 and 4 stay. Negative numbers mean no column and are left
    // alone.
    auto move = [&](int& c) {
        if (c < 0) return;
        if (c == col) c = position;
        else if (col < position && c > col && c <= position) --c;
        else if (col > position && c >= position && c < col) ++c;
    };
    if (col < position)
        std::rotate(m_columns.begin() + col, m_columns.begin() + col + 1, m_columns.begin() + position + 1);
    else
        std::rotate(m_columns.begin() + position, m_columns.begin() + col, m_columns.begin() + col + 1);
    move(m_col);
    move(m_colSel);
    move(m_editCol);
    move(m_explorerSortCol);
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

QString FlexGridModel::ColComboList(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].comboList;
}

void FlexGridModel::setColComboList(int col, const QString& list) {
    checkCol(col);
    m_columns[size_t(col)].comboList = list;
    changed(flexChange::Content);
}

// ---- Sizing ----------------------------------------------------------------------------

void FlexGridModel::setAutoSizeMode(int mode) {
    if (mode != flex::autoSizeColWidth && mode != flex::autoSizeRowHeight) raiseInvalidValue();
    m_autoSizeMode = mode;
}

void FlexGridModel::setFont(const QFont& font) {
    m_font = font;
    m_defaultRowHeight = -1;
    changed(flexChange::Layout);
}

// Computed on first use and cached until setFont resets it to -1. Font metrics need an application
// object, so without one a fixed 285 is used, and that value is cached too.
int FlexGridModel::defaultRowHeight() const {
    if (m_defaultRowHeight < 0) {
        m_defaultRowHeight = QGuiApplication::instance()
                                 ? (QFontMetrics(m_font).height() + 4) * flex::TwipsPerPixel
                                 : 285;
    }
    return m_defaultRowHeight;
}

// Fits the widths of columns col1 to col2 to their texts, or the row heights to those columns,
// depending on m_autoSizeMode. The bounds may come in either order. extraSpace is added in twips,
// after the conversion from pixels; equal matters only in width mode.
void FlexGridModel::AutoSize(int col1, int col2, bool equal, int extraSpace) {
    if (col2 == flex::Omitted) col2 = col1;
    checkCol(col1);
    checkCol(col2);
    if (col1 > col2) std::swap(col1, col2);
    // Texts are measured up to this length; a longer text fills the widest column anyway.
    constexpr int kMeasuredChars = 2000;
    // Without an application object text cannot be measured, so a character counts as 7 pixels and
    // a line as 15.
    const bool haveFonts = QGuiApplication::instance() != nullptr;
    QFont bold = m_font;
    bold.setBold(true);
    const QFontMetrics fm(m_font), fmBold(bold);
    auto textWidth = [&](const QString& t, bool isBold) {
        const QString s = t.size() > kMeasuredChars ? t.left(kMeasuredChars) : t;
        if (!haveFonts) return int(s.size()) * 7;
        return (isBold ? fmBold : fm).horizontalAdvance(s);
    };
    const bool tree = m_outlineBar != 0;
    if (m_autoSizeMode == flex::autoSizeColWidth) {
        // With an outline bar, the first column that is not fixed gets room for the tree's indent,
        // or the last column if all are fixed; -1 matches no column.
        const int outline = tree ? std::min(m_fixedCols, Cols() - 1) : -1;
        // Measuring every text exactly is slow (100,000 rows take seconds): each text's
        // width is first estimated as the sum of its characters' advances, and only
        // the widest few estimates are measured exactly.
        std::vector<int> advance(0x3000, -1);
        QHash<char16_t, int> otherAdvance;
        auto estimate = [&](const QString& t) {
            if (!haveFonts) return int(t.size()) * 7;
            int w = 0;
            const qsizetype n = std::min<qsizetype>(t.size(), kMeasuredChars);
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t ch = t.at(i).unicode();
                if (ch < advance.size()) {
                    int& a = advance[ch];
                    // The wider of the regular and the bold advance is taken, because the estimate
                    // is not told which font the cell uses, and a bold text must not miss the
                    // candidates by being estimated too narrow.
                    if (a < 0) a = std::max(fm.horizontalAdvance(QChar(ch)), fmBold.horizontalAdvance(QChar(ch)));
                    w += a;
                } else {
                    auto it = otherAdvance.constFind(ch);
                    if (it == otherAdvance.constEnd())
                        it = otherAdvance.insert(ch, std::max(fm.horizontalAdvance(QChar(ch)), fmBold.horizontalAdvance(QChar(ch))));
                    w += it.value();
                }
            }
            return w;
        };
        constexpr size_t kExact = 16;
        std::vector<int> widths;
        for (int c = col1; c <= col2; ++c) {
            const Column& column = m_columns[size_t(c)];
            QHash<QString, QString> shown;  // a formatted column's shown texts, by stored text
            auto shownText = [&](int r) -> QString {
                const QString& raw = column.cells[m_rows[size_t(r)].slot];
                if (column.format.isEmpty()) return raw;
                auto it = shown.constFind(raw);
                // displayText runs once for each distinct stored text of the column, so repeated
                // values cost only a lookup.
                if (it == shown.constEnd()) it = shown.insert(raw, displayText(r, c));
                return it.value();
            };
            // (estimated width with extras, row), the widest kExact kept.
            std::vector<std::pair<int, int>> candidates;
            for (int r = 0; r < Rows(); ++r) {
                const CellFormat* f = column.formats.isEmpty() ? nullptr : cellFormat(r, c);
                int extra = 0;
                if (f && f->picture.isValid()) extra += 20;
                // The indent is 16 pixels per level plus one step for the node itself: a row at
                // depth 2 gets 16 * 3 = 48. Fixed rows are outside the tree.
                if (c == outline && r >= m_fixedRows) extra += 16 * (depthOf(r) + 1);
                const int w = estimate(shownText(r)) + extra;
                if (candidates.size() < kExact) {
                    candidates.emplace_back(w, r);
                    std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
                } else if (w > candidates.front().first) {
                    // std::greater makes this a min-heap, so the front is the narrowest candidate
                    // kept. With 90 in front of a full heap, a row of 95 replaces it and another
                    // of 90 is passed over.
                    std::pop_heap(candidates.begin(), candidates.end(), std::greater<>());
                    candidates.back() = {w, r};
                    std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
                }
            }
            int best = 0;
            for (const auto& [estimated, r] : candidates) {
                const CellFormat* f = column.formats.isEmpty() ? nullptr : cellFormat(r, c);
                // The heap holds text and extras as one sum, and taking the estimate off again
                // leaves the extras. A sum of 120 for a text estimated at 72 leaves 48, which is
                // then added to the exact width.
                const int extra = estimated - estimate(shownText(r));
                best = std::max(best, textWidth(shownText(r), f && f->bold) + extra);
            }
            // The 8 pixels are room around the text, the same amount that row mode takes off
            // before wrapping. A column of empty texts without extras still gets them.
            widths.push_back((best + 8) * flex::TwipsPerPixel + extraSpace);
        }
        const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        for (int c = col1; c <= col2; ++c) m_columns[size_t(c)].width = equal ? widest : widths[size_t(c - col1)];
    } else {
        const int lineHeight = haveFonts ? fm.height() : 15;
        // The last shown column is measured at the width it is shown in when the grid extends
        // it to its right edge: at its kept width its texts wrapped where the user sees them
        // on one line, and the rows doubled (the values of the attributes grid).
        int lastShown = Cols() - 1;
        while (lastShown >= 0 && m_columns[size_t(lastShown)].hidden) --lastShown;
        for (int r = 0; r < Rows(); ++r) {
            int lines = 1;
            for (int c = col1; c <= col2; ++c) {
                const Column& column = m_columns[size_t(c)];
                // A hidden column shows nothing, so it makes no row taller: measured at its
                // kept width, its texts wrapped and doubled the rows of a grid that keeps raw
                // values in narrow hidden columns (the attributes grid).
                if (column.hidden) continue;
                const QString& t = column.cells[m_rows[size_t(r)].slot];
                if (t.isEmpty()) continue;
                int shownPx = ColWidth(c) / flex::TwipsPerPixel;
                if (c == lastShown && m_extendLastCol) shownPx = std::max(shownPx, m_extendedLastColPx);
                // Kept at 1 pixel or more, since the estimate below divides by this width and a
                // column can be narrower than the 8 pixels taken off.
                const int widthPx = std::max(1, shownPx - 8);
                const QString s = t.size() > kMeasuredChars ? t.left(kMeasuredChars) : t;
                int h = lineHeight;
                if (haveFonts) h = fm.boundingRect(QRect(0, 0, widthPx, 1 << 20), Qt::TextWordWrap, s).height();
                else h = lineHeight * int(1 + s.count(QLatin1Char('\n')) + s.size() * 7 / widthPx);
                // Rounds up to whole lines: with a line height of 15, a text 31 high gives (31 +
                // 14) / 15 = 3 lines.
                lines = std::max(lines, (h + lineHeight - 1) / lineHeight);
            }
            // Heights are kept by slot, the number that also finds the row's cells, not by row
            // position. A row that fits on one line loses its entry, so a height from an earlier
            // run does not stay behind.
            const quint32 slot = m_rows[size_t(r)].slot;
            if (lines > 1) m_rowHeights.insert(slot, (lines * lineHeight + 4) * flex::TwipsPerPixel + extraSpace);
            else m_rowHeights.remove(slot);
        }
    }
    changed(flexChange::Layout);
}

// ---- Scrolling --------------------------------------------------------------------------

int FlexGridModel::TopRow() const {
    // The limits are applied here and not in setTopRow, so that the last page stays full: with 100
    // visible rows and 20 to a page, the index stops at 80. A hidden m_topRow gives way to the
    // next visible row, within that limit. With no visible rows the result is m_fixedRows, which
    // need not be an existing row.
    const int count = visibleRowCount();
    if (count == 0) return m_fixedRows;
    const int maxIndex = std::max(0, count - m_pageRows);
    const int index = std::min(m_topRow < 0 ? 0 : visibleIndexOf(m_topRow), maxIndex);
    return visibleRow(std::min(index, count - 1));
}

void FlexGridModel::setTopRow(int row) {
    checkRow(row);
    m_topRow = row;
    changed(flexChange::Scroll);
}

// At least 1, which keeps the highest index TopRow allows inside the list of visible rows.
void FlexGridModel::setPageRows(int rows) {
    m_pageRows = std::max(1, rows);
}

// Scrolls just far enough to bring the row into view. A fixed or hidden row leaves the scroll
// position alone, but the wanted cell is still recorded and announced.
void FlexGridModel::ShowCell(int row, int col) {
    checkRow(row);
    checkCol(col);
    if (row >= m_fixedRows && !(m_rows[size_t(row)].flags & RowHiddenFlag)) {
        const int index = visibleIndexOf(row);
        const int top = visibleIndexOf(TopRow());
        // Both numbers count visible rows. With 10 to 29 on a page of 20, index 50 makes 31 the
        // first one, which puts the wanted row last on the page.
        if (index < top) m_topRow = row;
        else if (index >= top + m_pageRows) m_topRow = visibleRow(index - m_pageRows + 1);
    }
    m_showRow = row;
    m_showCol = col;
    changed(flexChange::Scroll);
}

// ---- Look and behaviour ------------------------------------------------------------------

void FlexGridModel::setExplorerBar(int bar) {
    if (bar < 0 || bar > 7) raiseInvalidValue();
    m_explorerBar = bar;
    changed(flexChange::Settings);
}

void FlexGridModel::setAllowUserResizing(int value) {
    if (value < flex::resizeNone || value > flex::resizeBoth) raiseInvalidValue();
    m_allowUserResizing = value;
}

void FlexGridModel::setExtendLastCol(bool extend) {
    m_extendLastCol = extend;
    changed(flexChange::Layout);
}

void FlexGridModel::setScrollBars(int bars) {
    if (bars < flex::scrollNone || bars > flex::scrollBoth) raiseInvalidValue();
    m_scrollBars = bars;
    changed(flexChange::Settings | flexChange::Layout);
}

void FlexGridModel::setScrollTrack(bool track) {
    m_scrollTrack = track;
    changed(flexChange::Settings);
}

void FlexGridModel::setAutoSearch(int mode) {
    if (mode < 0 || mode > 2) raiseInvalidValue();
    m_autoSearch = mode;
}

void FlexGridModel::setMergeCells(int mode) {
    if (mode != flex::mergeNever && mode != flex::mergeSpill) raiseInvalidValue();
    m_mergeCells = mode;
    changed(flexChange::Content);
}

void FlexGridModel::setRedraw(int redraw) {
    if (redraw < flex::redrawNone || redraw > flex::redrawBuffered) raiseInvalidValue();
    m_redraw = redraw;
    changed(flexChange::Redraw);
}

void FlexGridModel::setFocusRect(int focusRect) {
    if (focusRect < 0 || focusRect > 5) raiseInvalidValue();
    m_focusRect = focusRect;
    changed(flexChange::Content);
}

void FlexGridModel::setSheetBorder(quint32 colour) {
    m_sheetBorder = colour;
    changed(flexChange::Content);
}

void FlexGridModel::setGridColor(quint32 colour) {
    m_gridColor = colour;
    changed(flexChange::Content);
}

void FlexGridModel::setBackColorBkg(quint32 colour) {
    m_backColorBkg = colour;
    changed(flexChange::Content);
}

// Setting the text it already has announces nothing, so callers may repeat the call freely.
void FlexGridModel::setToolTipText(const QString& text) {
    if (text == m_toolTipText) return;
    m_toolTipText = text;
    changed(flexChange::ToolTip);
}

// Stores the numbers without checkRow or checkCol, so readers must allow for values outside the
// grid.
void FlexGridModel::setMouseCell(int row, int col) {
    m_mouseRow = row;
    m_mouseCol = col;
}

// ---- Files ----------------------------------------------------------------------------

void FlexGridModel::SaveGrid(const QString& path, int what, bool fixedCells) const {
    if (what != flex::fileAll) raiseInvalidValue();
    FlexGridFile::save(*this, path, fixedCells);
}

void FlexGridModel::LoadGrid(const QString& path, int what) {
    if (what != flex::fileAll) raiseInvalidValue();
    // An open edit refers to a row and column of the old contents, so it is dropped before
    // loading, without ValidateEdit or AfterEdit.
    if (m_editing) cancelEdit();
    FlexGridFile::load(*this, path);
}
}  // namespace zyl
