/*
 * Shows a FlexGridModel on screen and turns keys, mouse and drags into calls on it. The model
 * reports back through gridModelChanged, which deals with the editor and tool tip at once and
 * gathers the rest for one queued applyPendingChanges. The model measures in twips, this code in
 * pixels; column edges are cached in m_colX, which updateColumnLayout must refresh before they are
 * read. Vertical scrolling counts shown rows, horizontal scrolling counts pixels. Input handlers
 * do their work inside guarded, so an error in a connected handler is logged and does not pass
 * into Qt's event code.
 */
#include "FlexGrid.h"

#include "FlexGridAccessible.h"
#include "FlexGridEditor.h"
#include "FlexGridPainter.h"
#include "FlexGridPrinter.h"
#include "FlexGridPrinting.h"
#include "Logging.h"
#include "VbError.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

#include <dlfcn.h>

namespace zyl {

namespace {

// A long tool tip (a cell's whole comment) is shown as rich text, which the tool-tip window
// breaks into lines of a readable width; as plain text it ran in one line past the screen's
// edge, cut off. Its line breaks are kept.
QString wrappedToolTip(const QString& tip) {
    // Rich text is returned as it is, because escaping would show its tags. Long plain text is
    // escaped, so a "<" in a comment does not start a tag.
    if (tip.size() <= 80 || Qt::mightBeRichText(tip)) return tip;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + tip.toHtmlEscaped() + QStringLiteral("</p>");
}


// Runs an event's work; an error raised by it or by a connected handler is
// written to the log and goes no further.
template <typename F>
void guarded(const FlexGrid* grid, const char* where, F&& work) {
    try {
        work();
    } catch (...) {
        // currentError rethrows the exception, so it must be called inside this catch. What
        // follows the failing statement in the work is skipped; state that has to be reset is
        // therefore best reset before a handler can run.
        const VbError e = currentError();
        qCWarning(lcGrid, "FlexGrid %s (%s): error %d: %s", where, qPrintable(grid->objectName()), int(e.number()),
                  qPrintable(e.description()));
    }
}

// Adds half a pixel before dividing, which rounds to the nearest pixel. With 15 twips to a pixel,
// 37 gives (37 + 7) / 15 = 2 and 38 gives 45 / 15 = 3.
int px(int twips) { return (twips + flex::TwipsPerPixel / 2) / flex::TwipsPerPixel; }

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent), m_model(new FlexGridModel(this)) {
    FlexGridAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent could not
    // show the resize cursors or keep the mouse cell up to date.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_model->setFont(font());
    m_model->setObserver(this);

    // The model's events are passed on signal to signal, so listeners can connect to the widget
    // alone. BeforeCollapse and AfterCollapse are missing from this list because connectNotify
    // joins them later.
    connect(m_model, &FlexGridModel::BeforeOutline, this, &FlexGrid::BeforeOutline);
    connect(m_model, &FlexGridModel::AfterOutline, this, &FlexGrid::AfterOutline);
    connect(m_model, &FlexGridModel::BeforeRowColChange, this, &FlexGrid::BeforeRowColChange);
    connect(m_model, &FlexGridModel::AfterRowColChange, this, &FlexGrid::AfterRowColChange);
    connect(m_model, &FlexGridModel::BeforeSelChange, this, &FlexGrid::BeforeSelChange);
    connect(m_model, &FlexGridModel::AfterSelChange, this, &FlexGrid::AfterSelChange);
    connect(m_model, &FlexGridModel::LeaveCell, this, &FlexGrid::LeaveCell);
    connect(m_model, &FlexGridModel::EnterCell, this, &FlexGrid::EnterCell);
    connect(m_model, &FlexGridModel::BeforeSort, this, &FlexGrid::BeforeSort);
    connect(m_model, &FlexGridModel::AfterSort, this, &FlexGrid::AfterSort);
    connect(m_model, &FlexGridModel::BeforeMoveColumn, this, &FlexGrid::BeforeMoveColumn);
    connect(m_model, &FlexGridModel::AfterMoveColumn, this, &FlexGrid::AfterMoveColumn);
    connect(m_model, &FlexGridModel::BeforeUserResize, this, &FlexGrid::BeforeUserResize);
    connect(m_model, &FlexGridModel::AfterUserResize, this, &FlexGrid::AfterUserResize);
    connect(m_model, &FlexGridModel::BeforeEdit, this, &FlexGrid::BeforeEdit);
    connect(m_model, &FlexGridModel::StartEdit, this, &FlexGrid::StartEdit);
    connect(m_model, &FlexGridModel::ValidateEdit, this, &FlexGrid::ValidateEdit);
    connect(m_model, &FlexGridModel::AfterEdit, this, &FlexGrid::AfterEdit);
    connect(m_model, &FlexGridModel::ChangeEdit, this, &FlexGrid::ChangeEdit);
    updateScrollBars();
}

// A node's two events are passed on from the model once something listens to the widget's:
// a level button raises them for every node of a tree (some 60,000 of a million rows), and a
// handler that takes them from the model itself (as the workspace's tree does) would otherwise
// pay for a second delivery of each to no one.
void FlexGrid::connectNotify(const QMetaMethod& signal) {
    QAbstractScrollArea::connectNotify(signal);
    if (m_collapseRelayed)
        return;
    if (signal == QMetaMethod::fromSignal(&FlexGrid::BeforeCollapse) ||
        signal == QMetaMethod::fromSignal(&FlexGrid::AfterCollapse)) {
        // Set once and never cleared: a second pair of connections would deliver each collapse
        // twice. Listening to either signal joins both.
        m_collapseRelayed = true;
        connect(m_model, &FlexGridModel::BeforeCollapse, this, &FlexGrid::BeforeCollapse);
        connect(m_model, &FlexGridModel::AfterCollapse, this, &FlexGrid::AfterCollapse);
    }
}

FlexGrid::~FlexGrid() {
    // The model is a child object and is deleted by the QObject base, after this class's own part
    // is gone. A change it reported then would reach an observer that no longer exists.
    m_model->setObserver(nullptr);
}

// ---- Model changes -------------------------------------------------------------------

void FlexGrid::gridModelChanged(unsigned what) {
    // Marked at once and not in the queued update, because cellRect or cellAt may be called before
    // that runs and would answer from old edges.
    if (what & (flexChange::Layout | flexChange::Settings)) m_colsDirty = true;
    if (what & flexChange::Edit) {
        // The editor follows the model at once (handlers read and write EditText).
        if (m_model->isEditing() && !m_editor) openEditor(nullptr);
        else if (!m_model->isEditing() && m_editor) closeEditor();
        else if (m_editor) {
            m_editor->setText(m_model->EditText());
            m_editor->setMaxLength(m_model->EditMaxLength());
        }
    }
    if (what & flexChange::ToolTip) {
        const QString tip = wrappedToolTip(m_model->ToolTipText());
        viewport()->setToolTip(tip);
        // The widget's tool tip is read when a tip next appears, so one that is already on screen
        // has to be replaced or hidden by hand.
        if (viewport()->underMouse()) {
            if (tip.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(QCursor::pos(), tip, viewport());
        }
    }
    if (what & flexChange::Redraw) {
        const bool on = m_model->Redraw() != flex::redrawNone;
        viewport()->setUpdatesEnabled(on);
        if (on) what |= flexChange::Layout;
    }
    // Flags add up until the queued call runs, so a loop that changes a thousand cells costs one
    // update. m_updateQueued keeps further changes from queuing more calls.
    m_pending |= what;
    if (!m_updateQueued) {
        m_updateQueued = true;
        QMetaObject::invokeMethod(this, [this] { applyPendingChanges(); }, Qt::QueuedConnection);
    }
}

void FlexGrid::applyPendingChanges() {
    // Both members are reset before the work starts, so a change reported during it queues a new
    // round and is not lost. Refresh and paintEvent also call this directly; the queued call that
    // arrives afterwards then finds no flags and does just the steps that need none.
    m_updateQueued = false;
    const unsigned what = m_pending;
    m_pending = 0;
    guarded(this, "update", [&] {
        if (what & flexChange::Settings) {
            const int bars = m_model->ScrollBars();
            setHorizontalScrollBarPolicy((bars & flex::scrollHorizontal) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            setVerticalScrollBarPolicy((bars & flex::scrollVertical) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            verticalScrollBar()->setTracking(m_model->ScrollTrack());
            horizontalScrollBar()->setTracking(m_model->ScrollTrack());
        }
        // The ranges must be right before the scrolling below, since a scroll bar cuts a value
        // down to its current range. A row just added at the end could otherwise not be reached.
        if (what & (flexChange::Layout | flexChange::Settings | flexChange::Scroll | flexChange::Redraw))
            updateScrollBars();
        if (what & flexChange::Scroll) {
            const auto [row, col] = m_model->takeShowCell();
            if (row >= 0 && row < Rows()) scrollToRow(row);
            if (col >= 0 && col < Cols()) scrollToCol(col);
        }
        // Comes after the scrolling, because the editor's place follows from the final scroll
        // position.
        if (m_editor) positionEditor();
        if (m_model->Redraw() != flex::redrawNone) viewport()->update();
        if (QAccessible::isActive()) {
            // Assistive technology reads the cells anew (FlexGridAccessible).
            QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&event);
        }
    });
}

// ---- Geometry --------------------------------------------------------------------------

void FlexGrid::updateColumnLayout() const {
    // The size test catches a changed number of columns even when no notice has marked the cache
    // as old.
    if (!m_colsDirty && m_colX.size() == size_t(Cols() + 1)) return;
    // Holds one entry more than there are columns, so the width of column c is m_colX[c + 1] -
    // m_colX[c] for the last one too. Hidden columns take no width: 50, hidden, 30 gives the edges
    // 0, 50, 50, 80.
    m_colX.assign(size_t(Cols() + 1), 0);
    int x = 0;
    for (int c = 0; c < Cols(); ++c) {
        m_colX[size_t(c)] = x;
        if (!m_model->ColHidden(c)) x += std::max(0, px(m_model->ColWidth(c)));
    }
    m_colX[size_t(Cols())] = x;
    m_colsDirty = false;
    // The extended last column's shown width, for the row heights sized to the texts.
    int last = Cols() - 1;
    while (last >= 0 && m_model->ColHidden(last)) --last;
    m_model->setExtendedLastColPx(last >= 0 && ExtendLastCol() ? std::max(0, viewport()->width() - m_colX[size_t(last)]) : 0);
}

int FlexGrid::rowHeightPx(int row) const {
    // At least one pixel, so the loops that add up heights until the viewport is full move forward
    // with each row.
    return std::max(1, px(m_model->RowHeight(row)));
}

int FlexGrid::fixedRowsHeight() const {
    int h = 0;
    for (int r = 0; r < FixedRows(); ++r)
        if (!m_model->RowHidden(r)) h += rowHeightPx(r);
    return h;
}

// The highest position among the shown rows that may stand at the top, so that the last page is
// full. With 100 rows of 20 pixels and 205 pixels of room, 10 rows fit and the answer is 90.
int FlexGrid::maxTopIndex() const {
    const int n = m_model->visibleRowCount();
    if (n == 0) return 0;
    const int avail = std::max(1, viewport()->height() - fixedRowsHeight());
    if (!m_model->hasCustomRowHeights()) {
        const int fit = std::max(1, avail / std::max(1, px(m_model->defaultRowHeight())));
        return std::max(0, n - fit);
    }
    // With differing heights the rows are added from the end. If the last three are 40, 30 and 20
    // high and 60 pixels are free, 20 + 30 fits and the 40 does not, so two rows form the last
    // page. One row is counted even when it is taller than the view.
    int used = 0, k = 0;
    for (int i = n - 1; i >= 0; --i) {
        used += rowHeightPx(m_model->visibleRow(i));
        if (used > avail) break;
        ++k;
    }
    return std::max(0, n - std::max(1, k));
}

int FlexGrid::topIndex() const {
    const int n = m_model->visibleRowCount();
    if (n == 0) return 0;
    // The model's TopRow can lie past the last useful position, for instance after the window has
    // grown. The clamp applies to the view; TopRow itself is left as it is.
    return std::clamp(m_model->visibleIndexOf(m_model->TopRow()), 0, maxTopIndex());
}

void FlexGrid::updateScrollBars() {
    updateColumnLayout();
    const int n = m_model->visibleRowCount();
    const int maxTop = maxTopIndex();
    m_model->setPageRows(std::max(1, n - maxTop));
    // setRange and setValue can move a bar, which calls scrollContentsBy. The flag makes that call
    // return at once, so a half-updated position is not written back to the model as the top row.
    m_syncingScroll = true;
    QScrollBar* v = verticalScrollBar();
    // The vertical bar counts shown rows: 100 rows with 10 on a page give the range 0 to 90, and a
    // single step moves one row. The horizontal bar further down counts pixels.
    v->setRange(0, maxTop);
    v->setPageStep(std::max(1, n - maxTop));
    v->setSingleStep(1);
    v->setValue(topIndex());
    // The left edge of the first scrolling column is also the total width of the fixed ones.
    const int fixedWidth = m_colX[size_t(FixedCols())];
    const int total = m_colX.back();
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, total - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width() - fixedWidth));
    h->setSingleStep(20);
    m_syncingScroll = false;
}

// The pixel offsets are ignored because the vertical bar counts rows. The bar's value is looked up
// among the shown rows instead, and the row found becomes the model's top row.
void FlexGrid::scrollContentsBy(int, int) {
    if (m_syncingScroll) return;
    guarded(this, "scroll", [&] {
        const int n = m_model->visibleRowCount();
        const int index = verticalScrollBar()->value();
        if (n > 0 && index < n && m_model->visibleIndexOf(m_model->TopRow()) != index) {
            m_syncingScroll = true;
            m_model->setTopRow(m_model->visibleRow(index));
            // Takes a cell that is still waiting to be shown and drops it. The next
            // applyPendingChanges would otherwise scroll back to it, away from where the user has
            // moved the bar.
            m_model->takeShowCell();
            m_syncingScroll = false;
        }
        if (m_editor) positionEditor();
        viewport()->update();
    });
}

void FlexGrid::scrollToRow(int row) {
    // Fixed rows are in sight at any scroll position, and a hidden row has no place to scroll to.
    if (row < FixedRows() || m_model->RowHidden(row)) return;
    const int index = m_model->visibleIndexOf(row);
    int top = topIndex();
    if (index < top) {
        top = index;
    } else {
        // Move the top down until the row's bottom is in sight.
        const int avail = viewport()->height() - fixedRowsHeight();
        // Adds heights upwards from the wanted row until the room runs out. With 200 pixels, rows
        // of 20, the top at 5 and the row at 20, positions 20 to 11 use up 200 and position 10
        // goes over, so the top becomes 11. A row taller than the view becomes the top itself.
        int used = 0;
        for (int i = index; i >= top; --i) {
            used += rowHeightPx(m_model->visibleRow(i));
            if (used > avail) {
                top = std::min(index, i + 1);
                break;
            }
        }
    }
    top = std::clamp(top, 0, maxTopIndex());
    if (m_model->visibleRowCount() > 0) {
        // The flag keeps the bar's setValue from starting scrollContentsBy, as the top row has
        // already been set here.
        m_syncingScroll = true;
        m_model->setTopRow(m_model->visibleRow(top));
        m_model->takeShowCell();
        verticalScrollBar()->setValue(top);
        m_syncingScroll = false;
    }
    viewport()->update();
}

void FlexGrid::scrollToCol(int col) {
    updateColumnLayout();
    if (col < FixedCols() || m_model->ColHidden(col)) return;
    // Positions are taken from the end of the fixed columns, which is what the bar's value counts
    // from.
    const int fixedWidth = m_colX[size_t(FixedCols())];
    const int left = m_colX[size_t(col)] - fixedWidth;
    const int right = m_colX[size_t(col + 1)] - fixedWidth;
    const int visibleWidth = viewport()->width() - fixedWidth;
    QScrollBar* h = horizontalScrollBar();
    // Scrolls right just far enough. A column from 300 to 400 in a view 250 wide gives min(300,
    // 150) = 150. The min matters for a column wider than the view, which then starts at its left
    // edge.
    if (left < h->value()) h->setValue(left);
    else if (right > h->value() + visibleWidth) h->setValue(std::min(left, right - visibleWidth));
}

// The cell's place in the viewport in pixels. The result is empty for a cell that is outside the
// grid, hidden, scrolled off above or starting below the view, and callers test for that. A column
// scrolled off sideways still gets a rectangle, outside the visible part.
QRect FlexGrid::cellRect(int row, int col) const {
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return {};
    if (m_model->RowHidden(row) || m_model->ColHidden(col)) return {};
    updateColumnLayout();
    int y = 0;
    if (row < FixedRows()) {
        for (int r = 0; r < row; ++r)
            if (!m_model->RowHidden(r)) y += rowHeightPx(r);
    } else {
        const int index = m_model->visibleIndexOf(row);
        const int top = topIndex();
        if (index < top) return {};
        y = fixedRowsHeight();
        for (int i = top; i < index; ++i) {
            y += rowHeightPx(m_model->visibleRow(i));
            if (y > viewport()->height()) return {};
        }
    }
    int x = m_colX[size_t(col)];
    // Fixed columns stay where they are; the others move left by the bar's value.
    if (col >= FixedCols()) x -= horizontalScrollBar()->value();
    int w = m_colX[size_t(col + 1)] - m_colX[size_t(col)];
    if (ExtendLastCol()) {
        int last = Cols() - 1;
        while (last >= 0 && m_model->ColHidden(last)) --last;
        // The last shown column is drawn to the right edge of the viewport, so its rectangle can
        // be wider than its own width.
        if (col == last) w = std::max(w, viewport()->width() - x);
    }
    return QRect(x, y, w, rowHeightPx(row));
}

// Finds the cell under a viewport point. Row and column are looked up separately, and each is -1
// when nothing lies there. Either output pointer may be null.
void FlexGrid::cellAt(const QPoint& pos, int* rowOut, int* colOut) const {
    int row = -1, col = -1;
    updateColumnLayout();
    // Row.
    int y = 0;
    for (int r = 0; r < FixedRows() && row < 0; ++r) {
        if (m_model->RowHidden(r)) continue;
        y += rowHeightPx(r);
        if (pos.y() < y) row = r;
    }
    if (row < 0 && pos.y() >= y) {
        const int n = m_model->visibleRowCount();
        for (int i = topIndex(); i < n && y <= viewport()->height(); ++i) {
            const int r = m_model->visibleRow(i);
            y += rowHeightPx(r);
            if (pos.y() < y) {
                row = r;
                break;
            }
        }
    }
    // Column.
    const int fixedWidth = m_colX[size_t(FixedCols())];
    // A scrolled column can lie beneath the fixed ones, so the point's side decides which columns
    // are searched. With 40 pixels of fixed columns and the bar at 100, x = 60 is looked up as
    // 160, while x = 30 stays 30 and meets the fixed columns alone.
    const int x = pos.x() < fixedWidth ? pos.x() : pos.x() + horizontalScrollBar()->value();
    const int from = pos.x() < fixedWidth ? 0 : FixedCols();
    const int to = pos.x() < fixedWidth ? FixedCols() : Cols();
    int last = -1;
    for (int c = from; c < to; ++c) {
        if (m_model->ColHidden(c)) continue;
        last = c;
        if (x >= m_colX[size_t(c)] && x < m_colX[size_t(c + 1)]) {
            col = c;
            break;
        }
    }
    // Space right of the last shown column belongs to it when it is extended.
    if (col < 0 && ExtendLastCol() && to == Cols() && last >= 0 && x >= m_colX[size_t(last)]) col = last;
    // A drag can leave the viewport upwards or to the left. The row search tests just the lower
    // edge, so a negative y would count as the first row.
    if (pos.x() < 0 || pos.y() < 0) row = col = -1;
    if (rowOut) *rowOut = row;
    if (colOut) *colOut = col;
}

// The column whose right border lies within 3 pixels of the point, or -1. Borders can be caught in
// the fixed rows alone.
int FlexGrid::columnBorderAt(const QPoint& pos) const {
    int row = -1;
    cellAt(pos, &row, nullptr);
    if (row < 0 || row >= FixedRows()) return -1;
    for (int c = 0; c < Cols(); ++c) {
        const QRect r = cellRect(row, c);
        if (r.isEmpty()) continue;
        // The border is the cell's left plus the column's own width, not the rectangle's right
        // edge, because an extended last column is drawn wider than it is.
        if (std::abs(pos.x() - (r.left() + m_colX[size_t(c + 1)] - m_colX[size_t(c)])) <= 3) return c;
    }
    return -1;
}

int FlexGrid::rowBorderAt(const QPoint& pos) const {
    int row = -1, col = -1;
    cellAt(pos, &row, &col);
    if (col < 0 || col >= FixedCols() || row < 0) return -1;
    const QRect r = cellRect(row, col);
    // QRect::bottom is the last pixel inside, so the border is one further. For a row from 20 to
    // 39 it is at 40: points 38 and 39 are caught here, while 40 to 42 fall in the next row and
    // are caught by its top edge below.
    if (std::abs(pos.y() - (r.bottom() + 1)) <= 2) return row;
    if (std::abs(pos.y() - r.top()) <= 2) {
        // The border above belongs to the row before.
        for (int p = row - 1; p >= 0; --p)
            if (!m_model->RowHidden(p)) return p;
    }
    return -1;
}

bool FlexGrid::inOutlineButton(int row, int col, const QPoint& pos) const {
    if (OutlineBar() == 0 || row < FixedRows()) return false;
    const FlexGridPainter painter(*m_model, font(), palette());
    if (col != painter.outlineCol()) return false;
    if (!m_model->hasChildren(row)) return false;  // a node without children shows no button
    // The painter supplies the rectangle, so the place that reacts matches the place that is
    // drawn, with 2 pixels to spare on each side.
    return painter.outlineButtonRect(row, cellRect(row, col)).adjusted(-2, -2, 2, 2).contains(pos);
}

int FlexGrid::levelButtonAt(int row, int col, const QPoint& pos) const {
    // Level buttons sit in the last fixed row. Without fixed rows the number compared is -1, which
    // no cell has.
    if (OutlineBar() == 0 || row != FixedRows() - 1) return -1;
    const FlexGridPainter painter(*m_model, font(), palette());
    if (col != painter.outlineCol()) return -1;
    const QRect cell = cellRect(row, col);
    for (int k = 0; k < painter.levelButtonCount(); ++k)
        if (painter.levelButtonRect(k, cell).adjusted(-1, -1, 1, 1).contains(pos)) return k;
    return -1;
}

// The button the current cell shows: empty for none, "..." for a push button, "v" for the arrow of
// a list. Painting and mousePressEvent both ask here, so what is drawn and what reacts agree.
QString FlexGrid::cellButtonKind() const {
    if (Editable() == flex::editNone || Row() < FixedRows() || Col() < FixedCols()) return {};
    const QString list = m_model->effectiveComboList(Col());
    if (list.isEmpty()) return {};
    return list == QLatin1String("...") ? list : QStringLiteral("v");
}

QRect FlexGrid::cellButtonRect(int row, int col) const {
    const QRect cell = cellRect(row, col);
    if (cell.isEmpty()) return {};
    // As wide as the row is high, but at least 14 pixels and never wider than the cell: a cell of
    // 100 by 20 gets 20, a cell 10 wide gets 10.
    const int w = std::min(cell.width(), std::max(14, cell.height()));
    return QRect(cell.right() - w, cell.top(), w, cell.height());
}

// ---- Painting ---------------------------------------------------------------------------

void FlexGrid::paintEvent(QPaintEvent*) {
    guarded(this, "paint", [&] {
        // A paint can arrive before the queued update. Without this step the picture would use old
        // scroll ranges and an old top row.
        if (m_updateQueued) applyPendingChanges();
        updateColumnLayout();
        QPainter p(viewport());
        const QRect area = viewport()->rect();
        p.fillRect(area, flexColor(BackColorBkg(), palette()));
        const FlexGridPainter painter(*m_model, font(), palette());
        FlexGridPainter::Options options;
        options.showSelection = true;
        // While the editor covers the cell, neither the focus frame nor the cell button is drawn.
        options.focusRect = FocusRect() != 0 && hasFocus() && !m_editor;
        options.outlineButtons = OutlineBar() != 0;
        if (!m_editor) {
            options.cellButtonKind = cellButtonKind();
            options.cellButtonRow = Row();
            options.cellButtonCol = Col();
        }

        const int fixedWidth = m_colX[size_t(FixedCols())];
        const int scrollX = horizontalScrollBar()->value();
        int lastShown = Cols() - 1;
        while (lastShown >= 0 && m_model->ColHidden(lastShown)) --lastShown;
        // Kept apart because fixed columns are drawn at their own place and the others shifted by
        // the bar. Scrolling columns wholly outside the view are left out.
        std::vector<FlexGridPainter::ColumnPos> fixedCols, scrollCols;
        for (int c = 0; c < Cols(); ++c) {
            if (m_model->ColHidden(c)) continue;
            int w = m_colX[size_t(c + 1)] - m_colX[size_t(c)];
            const int x = c < FixedCols() ? m_colX[size_t(c)] : m_colX[size_t(c)] - scrollX;
            if (c == lastShown && ExtendLastCol()) w = std::max(w, area.width() - x);
            if (w <= 0) continue;
            if (c < FixedCols()) fixedCols.push_back({c, x, w});
            else if (x + w > fixedWidth && x < area.width()) scrollCols.push_back({c, x, w});
        }
        auto drawRow = [&](int row, int y, int h) {
            if (!scrollCols.empty()) {
                // Each part is clipped to its own area. With fixed columns up to 40, a column
                // scrolled to 10..90 shows from 40 on and does not run over them.
                p.setClipRect(QRect(fixedWidth, y, area.width() - fixedWidth, h));
                painter.drawRow(p, row, y, h, scrollCols, options);
            }
            if (!fixedCols.empty()) {
                p.setClipRect(QRect(0, y, fixedWidth, h));
                painter.drawRow(p, row, y, h, fixedCols, options);
            }
            p.setClipping(false);
        };
        int y = 0;
        for (int r = 0; r < FixedRows(); ++r) {
            if (m_model->RowHidden(r)) continue;
            const int h = rowHeightPx(r);
            drawRow(r, y, h);
            y += h;
        }
        const int n = m_model->visibleRowCount();
        for (int i = topIndex(); i < n && y < area.height(); ++i) {
            const int r = m_model->visibleRow(i);
            const int h = rowHeightPx(r);
            drawRow(r, y, h);
            y += h;
        }
        // The sheet's border and the sort mark.
        const int right = std::min(area.width(), ExtendLastCol() ? area.width() : m_colX.back() - scrollX);
        p.setPen(flexColor(SheetBorder(), palette()));
        // y is now the lower end of the last row drawn. An outline covers one pixel more than the
        // size given, so the subtraction keeps it inside: a right end of 200 gives the width 199
        // and a line on pixel 199.
        p.drawRect(QRect(0, 0, std::max(0, right - 1), std::max(0, std::min(y, area.height()) - 1)));
        if ((ExplorerBar() & flex::exShow) && m_model->explorerSortCol() >= 0 && FixedRows() > 0) {
            const QRect header = cellRect(0, m_model->explorerSortCol());
            if (!header.isEmpty()) {
                // Odd sort orders count as ascending and get a mark that points up; even ones
                // point down.
                const bool ascending = m_model->explorerSortOrder() % 2 == 1;
                const int cx = header.right() - 8, cy = header.center().y();
                QPolygon mark;
                if (ascending) mark << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
                else mark << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
                p.setBrush(palette().color(QPalette::ButtonText));
                p.setPen(Qt::NoPen);
                p.drawPolygon(mark);
            }
        }
        if (m_drag == Drag::MoveCol && m_moveTarget >= 0) {
            const QRect target = cellRect(0, m_moveTarget);
            // The line stands on the side where the column will land: right of the target when it
            // moves right, left of it when it moves left.
            const int x = m_moveTarget > m_dragIndex ? target.right() : target.left();
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.drawLine(x, 0, x, area.height());
        }
    });
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    guarded(this, "resize", [&] {
        // The extended last column depends on the viewport's width, so the edges are worked out
        // anew before the ranges.
        m_colsDirty = true;
        updateColumnLayout();
        updateScrollBars();
        if (m_editor) positionEditor();
    });
}

void FlexGrid::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) guarded(this, "font", [&] { m_model->setFont(font()); });
}

bool FlexGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Asks the model at the moment of hovering, so the text current at that time is shown.
        // Returning true keeps the default handling from showing a second tip.
        const QString tip = wrappedToolTip(m_model->ToolTipText());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Unlike the queued update this paints before it returns, so a caller in a long loop can show its
// progress.
void FlexGrid::Refresh() {
    applyPendingChanges();
    viewport()->repaint();
}

// ---- Current cell --------------------------------------------------------------------------

int FlexGrid::nextVisibleRow(int row, int step) const {
    const int n = m_model->visibleRowCount();
    if (n == 0) return row;
    // A fixed row, or -1 for no current row, leads to the first shown row whichever way the step
    // goes.
    if (row < FixedRows()) return m_model->visibleRow(0);
    int index = m_model->visibleIndexOf(row);
    if (m_model->RowHidden(row) && step > 0) --index;  // the index found is the next shown row's
    // Steps count shown rows, so hidden ones are jumped over, and the clamp makes a page step stop
    // at the first or last. If row 5 is hidden and row 6 has index 4, a step down goes 4 - 1 + 1 =
    // 4 to row 6, and a step up goes to index 3.
    index = std::clamp(index + step, 0, n - 1);
    return m_model->visibleRow(index);
}

// The next shown scrollable column from col in the direction of step; col itself
// (which may be outside the grid) when there is none.
int FlexGrid::nextVisibleCol(int col, int step) const {
    int start = col;
    // A start among the fixed columns is moved just outside the scrolling range, so the first step
    // lands on its edge. The Home key uses this with FixedCols() - 1 and the Home step of 1; the
    // End key passes Cols() and -1 to find the last shown column.
    if (start < FixedCols()) start = step > 0 ? FixedCols() - 1 : Cols();
    for (int next = start + step; next >= FixedCols() && next < Cols(); next += step)
        if (!m_model->ColHidden(next)) return next;
    return col;
}

void FlexGrid::moveCurrent(int row, int col, bool extend) {
    if (row < 0 || row >= Rows()) return;
    // nextVisibleCol may return a column outside the grid when it finds none; the current column
    // is kept then.
    if (col < 0 || col >= Cols()) col = Col();
    if (extend && (AllowSelection() || SelectionMode() == flex::selListBox)) m_model->extendSelection(row, col);
    else m_model->Select(row, col);
    // The check comes after the move because there may still be no current row. When extending,
    // the moving end of the selection is brought into sight, not its anchor.
    if (Row() >= 0) m_model->ShowCell(RowSel() >= 0 && extend ? RowSel() : Row(), std::max(0, Col()));
}

void FlexGrid::toggleNode(int row) {
    m_model->setIsCollapsed(row, m_model->IsCollapsed(row) == flex::outlineCollapsed ? flex::outlineExpanded
                                                                                      : flex::outlineCollapsed);
}

// ---- Editing -----------------------------------------------------------------------------

bool FlexGrid::EditCell() {
    // The model reports the edit through gridModelChanged, which opens the editor at once, so
    // m_editor can be used right after this call.
    const bool open = m_model->EditCell();
    if (open && m_editor) m_editor->focusEditor();
    return open;
}

// Ends an edit and tells whether the caller may go on. True also when nothing was being edited or
// the edit was cancelled; false when the model refuses the text.
bool FlexGrid::FinishEditing(bool cancel) {
    if (!m_model->isEditing()) return true;
    if (cancel) {
        m_model->cancelEdit();
        return true;
    }
    return commitEditor();
}

QWidget* FlexGrid::editorWidget() const {
    return m_editor ? m_editor->input() : nullptr;
}

void FlexGrid::openEditor(const QString* initialText) {
    const int row = m_model->editRow(), col = m_model->editCol();
    // ShowCell leaves its scrolling to the queued update. The two calls after it scroll now, since
    // positionEditor below needs the cell in view to find its rectangle.
    m_model->ShowCell(row, col);
    scrollToRow(row);
    scrollToCol(col);
    auto* editor = new FlexGridEditor(m_model->effectiveComboList(col), m_model->EditText(), m_model->EditMaxLength(),
                                      viewport());
    m_editor = editor;
    editor->setFont(font());
    connect(editor, &FlexGridEditor::textEdited, this, [this](const QString& text) {
        guarded(this, "ChangeEdit", [&] { m_model->setEditText(text); });
    });
    connect(editor, &FlexGridEditor::buttonClicked, this, [this] {
        guarded(this, "CellButtonClick", [&] { emit CellButtonClick(m_model->editRow(), m_model->editCol()); });
    });
    connect(editor, &FlexGridEditor::dropDown, this, [this] {
        guarded(this, "ComboDropDown", [&] { emit ComboDropDown(m_model->editRow(), m_model->editCol()); });
    });
    connect(editor, &FlexGridEditor::commitRequested, this, [this](int key) {
        guarded(this, "commit", [&] {
            // Read before the commit, because a successful commit closes the editor and m_editor
            // is null afterwards.
            const bool hadFocus = m_editor && m_editor->isAncestorOf(QApplication::focusWidget());
            if (!commitEditor()) return;
            // A commit asked for with key 0 returns focus to the grid just when the editor still
            // had it, so focus already given to another widget is not pulled back.
            if (key != 0 || hadFocus) setFocus(Qt::OtherFocusReason);
            // The codes are virtual keys: 38 is Up, 40 is Down and 9 is Tab, which moves one shown
            // column to the right. Other keys commit and stay.
            if (key == 38 || key == 40) moveCurrent(nextVisibleRow(Row(), key == 38 ? -1 : 1), Col(), false);
            else if (key == 9) moveCurrent(Row(), nextVisibleCol(Col(), 1), false);
        });
    });
    connect(editor, &FlexGridEditor::cancelRequested, this, [this] {
        guarded(this, "cancel", [&] {
            m_model->cancelEdit();
            setFocus(Qt::OtherFocusReason);
        });
    });
    positionEditor();
    editor->show();
    editor->focusEditor();
    if (initialText) {
        editor->setText(*initialText);
        m_model->setEditText(*initialText);
    }
}

void FlexGrid::closeEditor() {
    if (!m_editor) return;
    FlexGridEditor* editor = m_editor;
    const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget());
    // Cleared before hiding, because hiding moves the focus and can bring in further calls, which
    // must already see the editor as closed.
    m_editor = nullptr;
    editor->hide();
    // Deleted later and not here, since the close is often started by one of the editor's own
    // signals and its code is still running.
    editor->deleteLater();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void FlexGrid::positionEditor() {
    if (!m_editor) return;
    const QRect r = cellRect(m_model->editRow(), m_model->editCol());
    if (r.isEmpty()) {
        // A cell scrolled out of sight keeps its editor, which is parked outside the view. Hiding
        // it would take away its keyboard focus.
        m_editor->setGeometry(-1000, -1000, 10, 10);
        return;
    }
    // One pixel is left free at the right and bottom, so the cell's grid lines stay visible.
    m_editor->setGeometry(r.adjusted(0, 0, -1, -1));
}

bool FlexGrid::commitEditor() {
    if (!m_model->isEditing()) return true;
    // Hands over what the editor shows now, so the model checks and stores that text even if the
    // last change was not reported.
    if (m_editor) m_model->setEditText(m_editor->text());
    return m_model->commitEdit();
}

void FlexGrid::autoSearch(const QString& text) {
    if (Col() < 0 || Cols() == 0) return;
    // Characters typed within a second of each other form one search text: "b" and then "e" look
    // for "be". After a longer pause the search starts afresh.
    if (!m_searchTimer.isValid() || m_searchTimer.elapsed() > 1000) m_searchText.clear();
    m_searchTimer.start();
    m_searchText += text;
    const int n = m_model->visibleRowCount();
    if (n == 0) return;
    const int start = Row() >= FixedRows() ? std::min(m_model->visibleIndexOf(Row()), n - 1) : 0;
    // Starts at the current row itself, so a longer text that still fits stays there. The
    // remainder wraps the search round: with 10 rows and start 8 the order is 8, 9, 0 to 7.
    // Without a hit the current cell does not change.
    for (int k = 0; k < n; ++k) {
        const int row = m_model->visibleRow((start + k) % n);
        if (m_model->TextMatrix(row, Col()).startsWith(m_searchText, Qt::CaseInsensitive)) {
            moveCurrent(row, Col(), false);
            return;
        }
    }
}

// ---- Keyboard ------------------------------------------------------------------------------

int FlexGrid::shiftState(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= flex::shiftMask;
    if (m & Qt::ControlModifier) s |= flex::ctrlMask;
    if (m & Qt::AltModifier) s |= flex::altMask;
    return s;
}

int FlexGrid::buttonOf(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= flex::buttonLeft;
    if (b & Qt::RightButton) r |= flex::buttonRight;
    if (b & Qt::MiddleButton) r |= flex::buttonMiddle;
    return r;
}

// Translates a Qt key to the Windows virtual-key number that KeyDown and KeyUp handlers expect.
// Keypad keys have numbers of their own: 5 is 53 on the main keys and 96 + 5 = 101 on the keypad.
// 0 means no number; such a key raises no KeyDown, but its character still reaches KeyPress.
int FlexGrid::toVirtualKey(const QKeyEvent* e) {
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 65..90, as Windows numbers them
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return keypad ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    default: return 0;
    }
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    bool handled = true;
    guarded(this, "KeyDown", [&] {
        int vk = toVirtualKey(event);
        const int shift = shiftState(event->modifiers());
        if (vk != 0) {
            // The handler gets a pointer, so it can swallow the key by writing 0 or swap it for
            // another, which the switch then acts on. A swallowed key counts as handled and is not
            // offered to the base class.
            emit KeyDown(&vk, shift);
            if (vk == 0) return;
        }
        const bool extend = shift & flex::shiftMask;
        const bool ctrl = shift & flex::ctrlMask;
        // Without a current cell the start is the row above the first scrolling one, so Down
        // enters the grid at its top.
        const int row = Row() >= 0 ? Row() : FixedRows() - 1;
        const int col = Col() >= 0 ? Col() : FixedCols();
        // One row less than a page, so a page of 10 moves by 9 and one row stays in sight for
        // orientation.
        const int page = std::max(1, m_model->pageRows() - 1);
        switch (vk) {
        // Extending goes on from the moving end of the selection; otherwise a second Shift+Up
        // would begin at the current row again and the selection would not grow.
        case 38: moveCurrent(nextVisibleRow(extend ? std::max(RowSel(), 0) : row, -1), col, extend); return;
        case 40: moveCurrent(nextVisibleRow(extend ? std::max(RowSel(), 0) : row, 1), col, extend); return;
        case 37: moveCurrent(std::max(row, FixedRows()), nextVisibleCol(col, -1), extend); return;
        case 39: moveCurrent(std::max(row, FixedRows()), nextVisibleCol(col, 1), extend); return;
        case 33: moveCurrent(nextVisibleRow(row, -page), col, extend); return;
        case 34: moveCurrent(nextVisibleRow(row, page), col, extend); return;
        case 36:
            if (ctrl) moveCurrent(nextVisibleRow(FixedRows() - 1, 1), col, extend);
            else moveCurrent(std::max(row, FixedRows()), nextVisibleCol(FixedCols() - 1, 1), extend);
            return;
        case 35:
            if (ctrl && m_model->visibleRowCount() > 0)
                moveCurrent(m_model->visibleRow(m_model->visibleRowCount() - 1), col, extend);
            else if (!ctrl) moveCurrent(std::max(row, FixedRows()), nextVisibleCol(Cols(), -1), extend);
            return;
        case 13:
        case 113:
            if (Editable() != flex::editNone) EditCell();
            return;
        case 107:
        case 109:
            if (OutlineBar() != 0 && Row() >= FixedRows() && (m_model->hasChildren(Row()) || IsSubtotal(Row())))
                m_model->setIsCollapsed(Row(), vk == 107 ? flex::outlineExpanded : flex::outlineCollapsed);
            return;
        case 65:
            if (ctrl) {
                // Selects from the first scrolling cell to the last one. The min keeps the column
                // inside the grid when all columns are fixed.
                if ((AllowSelection() || SelectionMode() == flex::selListBox) && Rows() > FixedRows() && Cols() > 0)
                    m_model->Select(FixedRows(), std::min(FixedCols(), Cols() - 1), Rows() - 1, Cols() - 1);
                return;
            }
            break;
        case 32:
            if (ctrl && SelectionMode() == flex::selListBox && Row() >= FixedRows()) {
                m_model->toggleRowSelection(Row(), col);
                return;
            }
            break;
        // Tab, Escape and the plain modifier keys go to the base class, so the surrounding window
        // can act on them.
        case 9:
        case 27:
        case 16:
        case 17:
        case 18: handled = false; return;
        default: break;
        }
        const QString text = event->text();
        if (ctrl || text.isEmpty() || !text.at(0).isPrint()) {
            handled = false;
            return;
        }
        int ascii = text.at(0).unicode();
        // A handler can change the character, for example 97 to 65 so that "a" is typed as "A", or
        // drop it with 0.
        emit KeyPress(&ascii);
        if (ascii == 0) return;
        const QString typed = QString(QChar(char16_t(ascii)));
        if (Editable() != flex::editNone && Row() >= FixedRows() && Col() >= FixedCols()) {
            if (m_model->EditCell()) {
                // Typing on a cell replaces its text: the character goes to both the editor and
                // the model, which must hold the same. A list editor is opened without taking the
                // character.
                if (m_editor && !m_editor->isList()) {
                    m_editor->setText(typed);
                    m_model->setEditText(typed);
                }
            }
        } else if (AutoSearch() != 0) {
            autoSearch(typed);
        }
    });
    if (!handled) QAbstractScrollArea::keyPressEvent(event);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event) {
    guarded(this, "KeyUp", [&] {
        int vk = toVirtualKey(event);
        // Repeated releases of a held key are not reported, so holding it raises KeyDown many
        // times and KeyUp once.
        if (vk != 0 && !event->isAutoRepeat()) emit KeyUp(&vk, shiftState(event->modifiers()));
    });
    QAbstractScrollArea::keyReleaseEvent(event);
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Repaints so that the focus frame goes away.
    viewport()->update();
}

// ---- Mouse ----------------------------------------------------------------------------------

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    guarded(this, "MouseDown", [&] {
        const QPoint pos = event->position().toPoint();
        m_pressPos = pos;
        m_afterDoubleClick = false;
        const int button = buttonOf(event->button());
        const int shift = shiftState(event->modifiers());
        int row = -1, col = -1;
        cellAt(pos, &row, &col);
        // Set before MouseDown is raised, so a handler can ask the model which cell was pressed.
        // The event is raised for each button, but just the left one goes on to act on the grid.
        m_model->setMouseCell(row, col);
        emit MouseDown(button, shift, pos.x() * double(flex::TwipsPerPixel), pos.y() * double(flex::TwipsPerPixel));
        if (event->button() != Qt::LeftButton) return;
        if (!hasFocus() && !m_editor) setFocus(Qt::MouseFocusReason);
        // When the model refuses the text, the editor stays open and the press does nothing more.
        if (m_editor && !commitEditor()) return;

        // Borders are tested before cells, as the pixels near a border also belong to a cell. A
        // refused resize returns as well, so the press does not turn into a selection.
        if (AllowUserResizing() & flex::resizeColumns) {
            const int c = columnBorderAt(pos);
            if (c >= 0) {
                if (m_model->beginUserResize(-1, c)) {
                    m_drag = Drag::ResizeCol;
                    m_dragIndex = c;
                    m_dragStart = pos.x();
                    m_dragOrigin = px(ColWidth(c));
                }
                return;
            }
        }
        if (AllowUserResizing() & flex::resizeRows) {
            const int r = rowBorderAt(pos);
            if (r >= 0) {
                if (m_model->beginUserResize(r, -1)) {
                    m_drag = Drag::ResizeRow;
                    m_dragIndex = r;
                    m_dragStart = pos.y();
                    m_dragOrigin = px(RowHeight(r));
                }
                return;
            }
        }
        if (row < 0 || col < 0) return;
        if (const int level = levelButtonAt(row, col, pos); level >= 0) {
            m_model->Outline(level);
            return;
        }
        if (row < FixedRows()) {
            if (col >= FixedCols() && (ExplorerBar() & (flex::exSort | flex::exMove))) {
                // A header press is left undecided: moving far enough makes it a column move,
                // releasing it before that sorts.
                m_drag = Drag::HeaderPress;
                m_dragIndex = col;
                m_dragStart = pos.x();
            } else if (AllowBigSelection() && col >= FixedCols() && Rows() > FixedRows()) {
                m_model->Select(FixedRows(), col, Rows() - 1, col);
            }
            return;
        }
        if (col < FixedCols()) {
            if (AllowBigSelection() && Cols() > FixedCols()) m_model->Select(row, FixedCols(), row, Cols() - 1);
            return;
        }
        if (inOutlineButton(row, col, pos)) {
            toggleNode(row);
            return;
        }
        // Worked out before Select makes the pressed cell the current one. The cell button is
        // drawn in the current cell alone, so a first click on its place must not trigger it.
        const bool wasCurrent = row == Row() && col == Col();
        if (wasCurrent && cellButtonRect(row, col).contains(pos)) {
            const QString kind = cellButtonKind();
            if (kind == QLatin1String("...")) {
                emit CellButtonClick(row, col);
                return;
            }
            if (!kind.isEmpty()) {
                if (EditCell() && m_editor && m_editor->isList()) {
                    if (auto* combo = qobject_cast<QComboBox*>(m_editor->input())) combo->showPopup();
                }
                return;
            }
        }
        if ((shift & flex::ctrlMask) && SelectionMode() == flex::selListBox) m_model->toggleRowSelection(row, col);
        else if ((shift & flex::shiftMask) && (AllowSelection() || SelectionMode() == flex::selListBox))
            m_model->extendSelection(row, col);
        else m_model->Select(row, col);
        if (AllowSelection() || SelectionMode() == flex::selListBox) m_drag = Drag::Select;
        // With editKbdMouse the first click picks the cell and the next plain click on it opens
        // the editor.
        if (wasCurrent && shift == 0 && Editable() == flex::editKbdMouse) EditCell();
    });
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    guarded(this, "MouseMove", [&] {
        const QPoint pos = event->position().toPoint();
        int row = -1, col = -1;
        cellAt(pos, &row, &col);
        m_model->setMouseCell(row, col);
        emit MouseMove(buttonOf(event->buttons()), shiftState(event->modifiers()),
                       pos.x() * double(flex::TwipsPerPixel), pos.y() * double(flex::TwipsPerPixel));
        switch (m_drag) {
        case Drag::ResizeCol:
            // The size comes from the width at the press plus the whole distance moved, so
            // rounding does not add up from move to move. A width of 80 pressed at 200 and dragged
            // to 230 gives 110. Columns may shrink to 0, rows stay at 1 pixel or more.
            m_model->setColWidth(m_dragIndex, std::max(0, m_dragOrigin + pos.x() - m_dragStart) * flex::TwipsPerPixel);
            break;
        case Drag::ResizeRow:
            m_model->setRowHeight(m_dragIndex, std::max(1, m_dragOrigin + pos.y() - m_dragStart) * flex::TwipsPerPixel);
            break;
        case Drag::HeaderPress:
            if ((ExplorerBar() & flex::exMove) &&
                std::abs(pos.x() - m_dragStart) >= QApplication::startDragDistance()) {
                m_drag = Drag::MoveCol;
                m_moveTarget = m_dragIndex;
            }
            break;
        case Drag::MoveCol:
            // Over a fixed column or outside the cells the last valid target is kept.
            if (col >= FixedCols()) m_moveTarget = col;
            viewport()->update();
            break;
        case Drag::Select:
            // Extends just when the pointer has reached another cell, not on each pixel of
            // movement.
            if (row >= FixedRows() && col >= FixedCols() && (event->buttons() & Qt::LeftButton) &&
                (row != RowSel() || col != ColSel()))
                m_model->extendSelection(row, col);
            break;
        case Drag::None: {
            Qt::CursorShape shape = Qt::ArrowCursor;
            if ((AllowUserResizing() & flex::resizeColumns) && columnBorderAt(pos) >= 0) shape = Qt::SplitHCursor;
            else if ((AllowUserResizing() & flex::resizeRows) && rowBorderAt(pos) >= 0) shape = Qt::SplitVCursor;
            if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
            break;
        }
        }
    });
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    guarded(this, "MouseUp", [&] {
        const QPoint pos = event->position().toPoint();
        int row = -1, col = -1;
        cellAt(pos, &row, &col);
        m_model->setMouseCell(row, col);
        const Drag drag = m_drag;
        // Reset before the calls below, because they can run handlers. An error or a dialog in one
        // of them would otherwise leave the grid in the middle of a drag.
        m_drag = Drag::None;
        switch (drag) {
        case Drag::ResizeCol: m_model->endUserResize(-1, m_dragIndex); break;
        case Drag::ResizeRow: m_model->endUserResize(m_dragIndex, -1); break;
        case Drag::HeaderPress:
            // The index was noted at the press, and columns may have been removed since.
            if ((ExplorerBar() & flex::exSort) && m_dragIndex < Cols()) m_model->userSort(m_dragIndex);
            break;
        case Drag::MoveCol:
            if (m_moveTarget >= FixedCols() && m_moveTarget < Cols() && m_moveTarget != m_dragIndex)
                m_model->userMoveColumn(m_dragIndex, m_moveTarget);
            m_moveTarget = -1;
            viewport()->update();
            break;
        default: break;
        }
        const int button = buttonOf(event->button());
        emit MouseUp(button, shiftState(event->modifiers()), pos.x() * double(flex::TwipsPerPixel),
                     pos.y() * double(flex::TwipsPerPixel));
        // The release that ends a double click raises no second Click; a double click therefore
        // gives Click, DblClick and then just MouseUp.
        if (!m_afterDoubleClick && event->button() == Qt::LeftButton) emit Click();
        m_afterDoubleClick = false;
    });
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    guarded(this, "DblClick", [&] {
        const QPoint pos = event->position().toPoint();
        int row = -1, col = -1;
        cellAt(pos, &row, &col);
        m_model->setMouseCell(row, col);
        m_afterDoubleClick = true;
        if (event->button() != Qt::LeftButton) return;
        emit DblClick();
        // The row was found before the DblClick handler ran, which may have removed rows, so it is
        // compared with the present count.
        if (row < FixedRows() || col < 0 || row >= Rows()) return;
        if (inOutlineButton(row, col, pos)) return;  // the press toggled it already
        if (OutlineBar() != 0 && (m_model->hasChildren(row) || IsSubtotal(row))) toggleNode(row);
        else if (Editable() != flex::editNone && col >= FixedCols() && row == Row() && col == Col()) EditCell();
    });
}

// ---- Drag and drop ---------------------------------------------------------------------------

void FlexGrid::setOLEDropMode(int mode) {
    if (mode < 0 || mode > 1) vbRaise(flex::ErrInvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_oleDropMode = mode;
    viewport()->setAcceptDrops(mode != 0);
    setAcceptDrops(mode != 0);
}

namespace {
int effectsOf(Qt::DropActions actions) {
    int e = 0;
    if (actions & Qt::CopyAction) e |= flex::dropEffectCopy;
    if (actions & Qt::MoveAction) e |= flex::dropEffectMove;
    return e;
}
// Picks one Qt action from the effects allowed. When both are allowed, a proposed move stays a
// move and anything else becomes a copy; a lone effect is taken whatever was proposed. No effect
// gives IgnoreAction, which refuses the drop.
Qt::DropAction actionOf(int effect, Qt::DropAction proposed) {
    if ((effect & flex::dropEffectMove) && proposed == Qt::MoveAction) return Qt::MoveAction;
    if (effect & flex::dropEffectCopy) return Qt::CopyAction;
    if (effect & flex::dropEffectMove) return Qt::MoveAction;
    return Qt::IgnoreAction;
}
}  // namespace

void FlexGrid::OLEDrag() {
    FlexDataObject data;
    int allowed = flex::dropEffectCopy | flex::dropEffectMove;
    emit OLEStartDrag(&data, &allowed);
    // The handler fills the data object and may narrow or clear the effects. With nothing to drag
    // the method ends here, and OLECompleteDrag is not raised.
    if (allowed == flex::dropEffectNone || !data.mimeData() || data.mimeData()->formats().isEmpty()) return;
    Qt::DropActions actions;
    if (allowed & flex::dropEffectCopy) actions |= Qt::CopyAction;
    if (allowed & flex::dropEffectMove) actions |= Qt::MoveAction;
    // The press that started the drag selects no more rows: the mouse moves that follow belong
    // to the drag (and the button is released at the drop, elsewhere), so the selection the
    // user made stays as it was, where the move that started the drag extended it afterwards.
    if (m_drag == Drag::Select) m_drag = Drag::None;
    auto* drag = new QDrag(this);
    // The data passes to the QDrag, as the data object is a local that is destroyed when this
    // method returns.
    drag->setMimeData(data.takeMimeData());
    // Waits until the drop or its refusal; a refused drag reports effect 0.
    const Qt::DropAction result = drag->exec(actions);
    emit OLECompleteDrag(effectsOf(result));
}

// A drag over the grid or a drop, as the drag-and-drop events see it: the cell under
// the pointer becomes the mouse cell; returns the data object and the effects offered.
template <typename DropEvent>
FlexGrid::DropPoint FlexGrid::dropPoint(DropEvent* event) {
    const QPoint pos = event->position().toPoint();
    int row = -1, col = -1;
    cellAt(pos, &row, &col);
    m_model->setMouseCell(row, col);
    // The effect starts as all that the source offers, so a handler that leaves it alone accepts
    // the drag.
    return DropPoint{event->mimeData(), effectsOf(event->possibleActions()), buttonOf(event->buttons()),
                     shiftState(event->modifiers()), pos.x() * double(flex::TwipsPerPixel),
                     pos.y() * double(flex::TwipsPerPixel)};
}

// Accepts the drop action of the effect a handler chose, or refuses the drag.
template <typename DropEvent>
void FlexGrid::answerDrop(DropEvent* event, int effect) {
    const Qt::DropAction action = actionOf(effect, event->proposedAction());
    if (action == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->setDropAction(action);
        event->accept();
    }
}

void FlexGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (m_oleDropMode == 0) {
        event->ignore();
        return;
    }
    // Accepted whatever the handler answers, because Qt sends no move events to a widget that
    // refused the entry. A handler that rejects the first cell can thus still accept a later one.
    event->accept();
    guarded(this, "OLEDragOver", [&] {
        DropPoint at = dropPoint(event);
        FlexDataObject data(at.data);
        // The last argument tells the handler the stage: 0 on entering, 2 on moving and 1 on
        // leaving.
        emit OLEDragOver(&data, &at.effect, at.button, at.shift, at.x, at.y, 0);
        event->setDropAction(actionOf(at.effect, event->proposedAction()));
    });
}

void FlexGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (m_oleDropMode == 0) {
        event->ignore();
        return;
    }
    guarded(this, "OLEDragOver", [&] {
        DropPoint at = dropPoint(event);
        FlexDataObject data(at.data);
        emit OLEDragOver(&data, &at.effect, at.button, at.shift, at.x, at.y, 2);
        answerDrop(event, at.effect);
    });
}

void FlexGrid::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    guarded(this, "OLEDragOver", [&] {
        // Leaving carries no data, so getFormat answers false for this object. The cast is needed
        // because a bare nullptr would fit both constructors.
        FlexDataObject data(static_cast<const QMimeData*>(nullptr));
        int effect = flex::dropEffectNone;
        emit OLEDragOver(&data, &effect, 0, 0, 0, 0, 1);
    });
}

void FlexGrid::dropEvent(QDropEvent* event) {
    if (m_oleDropMode == 0) {
        event->ignore();
        return;
    }
    guarded(this, "OLEDragDrop", [&] {
        DropPoint at = dropPoint(event);
        FlexDataObject data(at.data);
        emit OLEDragDrop(&data, &at.effect, at.button, at.shift, at.x, at.y);
        // Answered after the handler has run, so the source learns the effect it chose.
        answerDrop(event, at.effect);
    });
}

// ---- Printing -------------------------------------------------------------------------------

namespace {

// The report library's printing entry (FlexGridPrinting.h), loaded from this library's own
// folder at the first print and kept for the process; null, with the reason logged, when it
// cannot be loaded.
using PrintOnPrinter = decltype(&zylPrintGridOnPrinter);
PrintOnPrinter printingEntry() {
    // The static runs the loading once. A failure is kept as well, so later prints do not try
    // again until the program is restarted.
    static const PrintOnPrinter entry = []() -> PrintOnPrinter {
        Dl_info self{};
        // Looking up this function's own address yields the file that contains this code, and from
        // that the folder to load from.
        if (dladdr(reinterpret_cast<const void*>(&printingEntry), &self) == 0 || !self.dli_fname) {
            qCWarning(lcPlatform, "FlexGrid: the grid library's own file is unknown; the printing library is not loaded");
            return nullptr;
        }
        const QString path =
            QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + QLatin1Char('/') + QLatin1String(flex::PrintingLibrary);
        // The full path keeps the loader from searching elsewhere. RTLD_NOW resolves all functions
        // at once, so an unresolved one shows up here and not in the middle of a print. The
        // library is not closed, since the entry pointer stays in use.
        void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qCWarning(lcPlatform, "FlexGrid: the printing library %s is not loaded: %s", qUtf8Printable(path), dlerror());
            return nullptr;
        }
        auto* found = reinterpret_cast<PrintOnPrinter>(dlsym(library, flex::PrintingEntry));
        if (!found) qCWarning(lcPlatform, "FlexGrid: %s has no %s", qUtf8Printable(path), flex::PrintingEntry);
        return found;
    }();
    return entry;
}

}  // namespace

// Checks the orientation before loading anything; values outside 0 to 2 raise an error. The caller
// also gets an error, not a silent return, when the printing library is not there.
void FlexGrid::PrintGrid(const QString& docName, bool showDialog, int orientation) {
    if (orientation < 0 || orientation > 2) vbRaise(flex::ErrInvalidPropertyValue, QStringLiteral("Invalid property value"));
    const PrintOnPrinter print = printingEntry();
    if (!print)
        vbRaise(flex::ErrPrinter, QStringLiteral("The grid cannot be printed: the printing library (%1) of the installation could not be loaded.")
                                      .arg(QLatin1String(flex::PrintingLibrary)));
    print(this, &docName, showDialog, orientation);
}

int FlexGrid::printTo(QPagedPaintDevice& device) {
    // The printer asks its questions through these callbacks, which raise the grid's own signals.
    // Handlers answer by writing through the pointer. Errors they raise are not caught here and
    // reach the caller of printTo.
    FlexGridPrinter::Events events;
    events.getHeaderRow = [this](int row, int* headerRow) { emit GetHeaderRow(row, headerRow); };
    events.beforePageBreak = [this](int row, bool* breakOk) { emit BeforePageBreak(row, breakOk); };
    return FlexGridPrinter::print(*m_model, device, font(), palette(), events);
}

}  // namespace zyl
