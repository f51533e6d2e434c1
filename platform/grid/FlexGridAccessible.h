#pragma once
// The grid as assistive technology reads it (a screen reader, the desktop's accessibility bus
// AT-SPI): a table whose rows are the rows the grid shows (the scrollable rows neither hidden
// nor collapsed away, in order) and whose columns are its columns that are not hidden, each
// with the caption of the last fixed row as its header. A cell's name is its text as the user
// reads it (FlexGridModel::displayText), its place the cell's rectangle on the screen while it
// is in sight; the current cell is focused, the rows of the selection are selected, an outline
// node is expandable and expanded or collapsed. Selecting a row through the table is the same
// as the keyboard's move to it (the current row, with the grid's events).
//
// Made by Qt's accessibility framework, only while assistive technology is active (nothing is
// made or kept otherwise). Cells are made when asked for and kept until the grid's contents
// change (FlexGrid tells the table through a model-reset event).

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace zyl {

class FlexGrid;

class FlexGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit FlexGridAccessible(FlexGrid* grid);
    ~FlexGridAccessible() override;

    // Registers the factory with Qt's accessibility framework (once per process).
    static void install();

    FlexGrid* grid() const;
    // The model row of a table row and the model column of a table column (-1 outside).
    int modelRow(int row) const;
    int modelColumn(int column) const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    int columnCount() const override;
    QString rowDescription(int row) const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The header cell of a column (row -1 in the cell cache).
    QAccessibleInterface* headerCell(int column) const;

private:
    QAccessibleInterface* cell(int row, int column) const;
    void clearCells();
    QList<int> shownColumns() const;

    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;  // (table row or -1, table column)
    mutable QList<int> m_columns;                              // model columns shown, cached
    mutable bool m_columnsKnown = false;
};

}  // namespace zyl
