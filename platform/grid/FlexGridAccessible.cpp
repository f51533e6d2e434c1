/*
 * Presents the grid to assistive technology as a table of cells, with a header row above the rows
 * in sight of the model. Table positions count only rows and columns that are not hidden, so
 * requests pass through modelRow and modelColumn before they reach the model, and points and
 * selections are turned back the other way. Cell objects are made on demand by cell(), registered
 * with Qt and remembered by id in m_cells. They store only a position, so clearCells must drop
 * them, together with the cached column list, whenever the model changes.
 */
#include "FlexGridAccessible.h"

#include "FlexGrid.h"

#include <QScrollBar>

namespace zyl {

namespace {

// One cell of the table, or (row -1) the header of a column.
class FlexGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    FlexGridCellAccessible(FlexGrid* grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    // A cell outlives changes to its grid, so its position is checked against the present counts.
    // A header (row -1) depends only on its column.
    bool isValid() const override {
        const FlexGridAccessible* t = owner();
        return t && (m_row < 0 || m_row < t->rowCount()) && m_column < t->columnCount();
    }
    // A cell is painted, not a widget, so it has no QObject. Clients reach it through its parent
    // and position.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    // Name and Value give the same text; other kinds are empty. The model is asked only after both
    // positions were mapped, since either mapping can yield -1.
    QString text(QAccessible::Text which) const override {
        if (which != QAccessible::Name && which != QAccessible::Value) return {};
        const FlexGridAccessible* t = owner();
        if (!t) return {};
        if (m_row < 0) return t->columnDescription(m_column);
        const int row = t->modelRow(m_row);
        const int col = t->modelColumn(m_column);
        return row < 0 || col < 0 ? QString() : m_grid->model()->displayText(row, col);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const FlexGridAccessible* t = owner();
        if (!t) return {};
        // A header stands for the lowest fixed row, the one columnDescription reads. Without fixed
        // rows this gives -1 and the rectangle stays empty.
        const int row = m_row < 0 ? m_grid->FixedRows() - 1 : t->modelRow(m_row);
        const int col = t->modelColumn(m_column);
        if (row < 0 || col < 0) return {};
        const QRect inViewport = m_grid->cellRect(row, col);
        if (inViewport.isEmpty()) return {};
        return QRect(m_grid->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override {
        QAccessible::State s;
        const FlexGridAccessible* t = owner();
        if (!t) {
            s.invalid = true;
            return s;
        }
        if (rect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        // Headers stop here: they are never reported as selectable, focusable or selected.
        if (m_row < 0) return s;
        s.selectable = true;
        s.focusable = true;
        const int row = t->modelRow(m_row);
        const int col = t->modelColumn(m_column);
        const FlexGridModel* model = m_grid->model();
        // Selection is asked by row, so each cell of a selected row counts as selected, whatever
        // its column.
        if (row >= 0 && model->IsSelected(row)) s.selected = true;
        if (row == model->Row() && col == model->Col() && m_grid->hasFocus()) s.focused = true;
        if (!m_grid->isEnabled()) s.disabled = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const FlexGridAccessible* t = owner();
        QAccessibleInterface* header = t && m_row >= 0 ? t->headerCell(m_column) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    QAccessibleInterface* table() const override { return owner(); }

private:
    // The grid's interface: the factory makes a FlexGridAccessible for every grid.
    FlexGridAccessible* owner() const {
        // Looked up afresh each time rather than stored, so a destroyed grid or an interface of
        // another type yields null, which the callers test for.
        return m_grid ? dynamic_cast<FlexGridAccessible*>(QAccessible::queryAccessibleInterface(m_grid.data())) : nullptr;
    }

    // Becomes null when the grid is destroyed, so a cell still held elsewhere can tell.
    QPointer<FlexGrid> m_grid;
    // The index among the model's visible rows, not the model's row number; -1 marks a header.
    int m_row;
    // The index among the shown columns, not the model's column number.
    int m_column;
};

// Returning null for other classes lets Qt go on to its other factories. The cast relies on the
// class name having matched.
QAccessibleInterface* flexGridFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("zyl::FlexGrid") || !object || !object->isWidgetType()) return nullptr;
    return new FlexGridAccessible(static_cast<FlexGrid*>(object));
}

}  // namespace

FlexGridAccessible::FlexGridAccessible(FlexGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// The cells are registered with Qt separately from this object, so they must be removed here or
// they would stay behind.
FlexGridAccessible::~FlexGridAccessible() { clearCells(); }

void FlexGridAccessible::install() {
    // The static's initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(flexGridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

FlexGrid* FlexGridAccessible::grid() const { return static_cast<FlexGrid*>(widget()); }

// Maps table columns to model columns. With model columns 0 to 3 and column 1 hidden the list is
// 0, 2, 3, so table column 1 is model column 2. It is kept until clearCells resets the flag.
QList<int> FlexGridAccessible::shownColumns() const {
    if (!m_columnsKnown) {
        m_columns.clear();
        const FlexGridModel* model = grid()->model();
        for (int c = 0; c < model->Cols(); ++c)
            if (!model->ColHidden(c)) m_columns << c;
        m_columnsKnown = true;
    }
    return m_columns;
}

int FlexGridAccessible::modelRow(int row) const {
    const FlexGridModel* model = grid()->model();
    return row >= 0 && row < model->visibleRowCount() ? model->visibleRow(row) : -1;
}

int FlexGridAccessible::modelColumn(int column) const {
    const QList<int> columns = shownColumns();
    return column >= 0 && column < columns.size() ? columns.at(column) : -1;
}

void* FlexGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The header row first, then the rows, each row's cells in column order.
int FlexGridAccessible::childCount() const { return (rowCount() + 1) * columnCount(); }

// With 3 columns, index 7 gives row 7 / 3 - 1 = 1 and column 7 % 3 = 1; indexes 0 to 2 give row
// -1, the header. The test for zero columns also guards the division.
QAccessibleInterface* FlexGridAccessible::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    const int row = index / columns - 1;
    return row < 0 ? headerCell(index % columns) : cell(row, index % columns);
}

// The reverse of child(): row 1, column 1 of 3 columns gives (1 + 1) * 3 + 1 = 7. A header's row
// of -1 brings it to the first places.
int FlexGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const QAccessibleTableCellInterface* c = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!c) return -1;
    return (c->rowIndex() + 1) * columnCount() + c->columnIndex();
}

QAccessibleInterface* FlexGridAccessible::childAt(int x, int y) const {
    const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    int row = -1, col = -1;
    grid()->cellAt(local, &row, &col);
    if (row < 0 || col < 0) return nullptr;
    const int column = int(shownColumns().indexOf(col));
    if (column < 0) return nullptr;
    // A point in any of the fixed rows answers with the column's single header cell.
    if (row < grid()->FixedRows()) return headerCell(column);
    const FlexGridModel* model = grid()->model();
    const int index = model->visibleIndexOf(row);
    // The index is trusted only if the row found there is the one asked for; this turns away rows
    // absent from the visible list.
    return index < model->visibleRowCount() && model->visibleRow(index) == row ? cell(index, column) : nullptr;
}

QAccessibleInterface* FlexGridAccessible::focusChild() const {
    const FlexGridModel* model = grid()->model();
    if (!grid()->hasFocus() || model->Row() < grid()->FixedRows()) return nullptr;
    const int index = model->visibleIndexOf(model->Row());
    const int column = int(shownColumns().indexOf(model->Col()));
    if (index >= model->visibleRowCount() || column < 0) return nullptr;
    return cell(index, column);
}

QAccessibleInterface* FlexGridAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return cell(row, column);
}

QAccessibleInterface* FlexGridAccessible::headerCell(int column) const {
    if (grid()->FixedRows() < 1 || column < 0 || column >= columnCount()) return nullptr;
    return cell(-1, column);
}

// Gives the same object for a position as long as Qt still knows its id. Callers check the range
// first; row -1 is the header.
QAccessibleInterface* FlexGridAccessible::cell(int row, int column) const {
    const QPair<int, int> key(row, column);
    if (const auto found = m_cells.constFind(key); found != m_cells.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found.value())) return known;
    // Owned by Qt's accessibility cache once registered; removed from it by clearCells.
    auto* made = new FlexGridCellAccessible(grid(), row, column);
    // Replaces an id that Qt no longer knows, if the position had one.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Deletes the cell objects, so pointers obtained from cell() earlier must not be used afterwards.
void FlexGridAccessible::clearCells() {
    for (const QAccessible::Id id : std::as_const(m_cells)) QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
    m_columnsKnown = false;
}

// Whole rows are selected, so 2 rows with 5 shown columns make 10 cells.
int FlexGridAccessible::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QList<QAccessibleInterface*> FlexGridAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows())
        for (int column = 0; column < columnCount(); ++column) cells << cell(row, column);
    return cells;
}

QString FlexGridAccessible::columnDescription(int column) const {
    const int col = modelColumn(column);
    const FlexGridModel* model = grid()->model();
    if (col < 0 || model->FixedRows() < 1) return {};
    return model->TextMatrix(model->FixedRows() - 1, col);
}

int FlexGridAccessible::columnCount() const { return int(shownColumns().size()); }

QString FlexGridAccessible::rowDescription(int) const { return {}; }

int FlexGridAccessible::rowCount() const { return grid()->model()->visibleRowCount(); }

int FlexGridAccessible::selectedRowCount() const { return int(selectedRows().size()); }

// Returns table rows, not model rows, leaving out fixed rows and selected rows that are not
// visible. Sorting makes the result independent of the order in which the model lists its
// selection.
QList<int> FlexGridAccessible::selectedRows() const {
    QList<int> rows;
    const FlexGridModel* model = grid()->model();
    for (int i = 0; i < model->SelectedRows(); ++i) {
        const int row = model->SelectedRow(i);
        if (row < model->FixedRows()) continue;
        const int index = model->visibleIndexOf(row);
        if (index < model->visibleRowCount() && model->visibleRow(index) == row) rows << index;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool FlexGridAccessible::isRowSelected(int row) const {
    const int r = modelRow(row);
    return r >= 0 && grid()->model()->IsSelected(r);
}

// Refuses the request: the selection cannot be changed through this call.
bool FlexGridAccessible::selectRow(int) { return false; }

// The kind and range of the change are ignored. Any insertion, removal or reordering can shift
// positions, so everything is dropped and rebuilt on demand.
void FlexGridAccessible::modelChange(QAccessibleTableModelChangeEvent*) { clearCells(); }

}  // namespace zyl
