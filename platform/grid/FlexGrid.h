#pragma once
// The grid widget of every pane, tab and dialog: shows a FlexGridModel and offers
// its members (Rows, TextMatrix, ColKey, Select, Sort, ...) under the same names,
// plus what needs a window: mouse and keyboard, the cell editors, tool tips, drag
// and drop, printing.
//
// It paints only the rows in sight, one after another from TopRow (rows have one
// height unless RowHeight was set for a row), so 100,000 or 1,000,000 rows scroll
// as fast as 100. Scrolling is by rows, as the grid's callers count it (TopRow).
//
// The user's actions and their events:
// - click: selects the cell (SelectionMode 1 and 3 the row); Shift+click and
//   dragging extend the selection (AllowSelection); Ctrl+click adds or removes a
//   row in the list-box mode (3); Ctrl+A selects all (AllowSelection). Click on the
//   +/- of an outline node, double click on a node, or the + and - keys expand and
//   collapse it (BeforeCollapse, cancellable; AfterCollapse); a click on a level
//   button of the header's outline cell shows the outline down to that depth (Outline).
// - the explorer bar (ExplorerBar): a header click sorts by that column
//   (BeforeSort/AfterSort), dragging a header moves the column
//   (BeforeMoveColumn/AfterMoveColumn); AllowUserResizing: dragging a column's
//   right edge in the header, or a row's bottom edge in a fixed column, resizes it
//   (BeforeUserResize/AfterUserResize).
// - editing (Editable 1: keyboard, 2: keyboard and mouse): typing, F2, Enter, a
//   double click, or a click on the current cell (2) opens the editor
//   (BeforeEdit, StartEdit); the cell's ComboList or ColComboList chooses it: a
//   drop-down list ("a|b"), an editable list ("|a|b"), a "..." button
//   (CellButtonClick) or a plain text box; every change raises ChangeEdit; Enter,
//   Tab, moving away or leaving the grid end it (ValidateEdit, then AfterEdit);
//   Escape drops it.
// - every key: KeyDown(&KeyCode, Shift) first (a handler may change the key code
//   or set it to 0 to swallow the key), then KeyPress(&KeyAscii) for characters,
//   KeyUp(&KeyCode, Shift). Key codes are the Windows virtual-key numbers (Up 38,
//   Down 40, Enter 13, A 65, ...); Shift is 1 Shift, 2 Ctrl, 4 Alt.
// - MouseDown/MouseMove/MouseUp(Button, Shift, X, Y) with X and Y in twips, then
//   Click; DblClick. MouseRow and MouseCol name the cell under the pointer.
//
// No exception leaves an event handler: one raised by a connected handler is
// caught at the widget's event and written to the log.

#include "FlexDataObject.h"
#include "FlexGridModel.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>

class QPagedPaintDevice;

namespace zyl {

class FlexGridEditor;

class FlexGrid : public QAbstractScrollArea, private FlexGridModelObserver {
    Q_OBJECT
    // Every property of the model (FlexGridProperties.h), forwarded to it.
    ZYL_FLEXGRID_PROPERTIES(ZYL_FLEXGRID_FORWARD_RW, ZYL_FLEXGRID_FORWARD_RO)
    Q_PROPERTY(int OLEDropMode READ OLEDropMode WRITE setOLEDropMode)

public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // The grid's contents and settings; also usable on their own.
    FlexGridModel* model() const { return m_model; }

    // ---- The model's members, as the grid's callers name them ---------------------

    Q_INVOKABLE QString TextMatrix(int row, int col) const { return m_model->TextMatrix(row, col); }
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString& text) { m_model->setTextMatrix(row, col, text); }
    void setTextMatrix(int row, int col, QString&& text) { m_model->setTextMatrix(row, col, std::move(text)); }
    Q_INVOKABLE QVariant Cell(int setting, int row = flex::Omitted, int col = flex::Omitted) const {
        return m_model->Cell(setting, row, col);
    }
    Q_INVOKABLE void setCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
        m_model->setCell(setting, row1, col1, row2, col2, value);
    }
    void setCell(int setting, int row, int col, const QVariant& value) { m_model->setCell(setting, row, col, value); }
    void setCell(int setting, const QVariant& value) { m_model->setCell(setting, value); }
    Q_INVOKABLE void LoadArray(const QVariant& table) { m_model->LoadArray(table); }
    void LoadArray(const VbArray& table) { m_model->LoadArray(table); }
    void setDataSource(const QStringList& fields, const QList<QStringList>& records) {
        m_model->setDataSource(fields, records);
    }
    Q_INVOKABLE void Clear() { m_model->Clear(); }

    Q_INVOKABLE QString ColKey(int col) const { return m_model->ColKey(col); }
    Q_INVOKABLE void setColKey(int col, const QString& key) { m_model->setColKey(col, key); }
    Q_INVOKABLE int ColIndex(const QString& key) const { return m_model->ColIndex(key); }
    Q_INVOKABLE bool ColHidden(int col) const { return m_model->ColHidden(col); }
    Q_INVOKABLE void setColHidden(int col, bool hidden) { m_model->setColHidden(col, hidden); }
    Q_INVOKABLE int ColWidth(int col) const { return m_model->ColWidth(col); }
    Q_INVOKABLE void setColWidth(int col, int twips) { m_model->setColWidth(col, twips); }
    Q_INVOKABLE QVariant ColData(int col) const { return m_model->ColData(col); }
    Q_INVOKABLE void setColData(int col, const QVariant& data) { m_model->setColData(col, data); }
    Q_INVOKABLE int ColDataType(int col) const { return m_model->ColDataType(col); }
    Q_INVOKABLE void setColDataType(int col, int type) { m_model->setColDataType(col, type); }
    Q_INVOKABLE QString ColFormat(int col) const { return m_model->ColFormat(col); }
    Q_INVOKABLE void setColFormat(int col, const QString& format) { m_model->setColFormat(col, format); }
    Q_INVOKABLE int ColAlignment(int col) const { return m_model->ColAlignment(col); }
    Q_INVOKABLE void setColAlignment(int col, int alignment) { m_model->setColAlignment(col, alignment); }
    Q_INVOKABLE int ColSort(int col) const { return m_model->ColSort(col); }
    Q_INVOKABLE void setColSort(int col, int order) { m_model->setColSort(col, order); }
    Q_INVOKABLE void setColPosition(int col, int position) { m_model->setColPosition(col, position); }
    Q_INVOKABLE QString ColComboList(int col) const { return m_model->ColComboList(col); }
    Q_INVOKABLE void setColComboList(int col, const QString& list) { m_model->setColComboList(col, list); }

    Q_INVOKABLE bool RowHidden(int row) const { return m_model->RowHidden(row); }
    Q_INVOKABLE void setRowHidden(int row, bool hidden) { m_model->setRowHidden(row, hidden); }
    Q_INVOKABLE QVariant RowData(int row) const { return m_model->RowData(row); }
    Q_INVOKABLE void setRowData(int row, const QVariant& data) { m_model->setRowData(row, data); }
    Q_INVOKABLE int RowHeight(int row) const { return m_model->RowHeight(row); }
    Q_INVOKABLE void setRowHeight(int row, int twips) { m_model->setRowHeight(row, twips); }
    Q_INVOKABLE void setRowPosition(int row, int position) { m_model->setRowPosition(row, position); }
    Q_INVOKABLE void AddItem(const QString& item, int index = flex::Omitted) { m_model->AddItem(item, index); }
    Q_INVOKABLE void RemoveItem(int row) { m_model->RemoveItem(row); }

    Q_INVOKABLE bool IsSubtotal(int row) const { return m_model->IsSubtotal(row); }
    Q_INVOKABLE void setIsSubtotal(int row, bool subtotal) { m_model->setIsSubtotal(row, subtotal); }
    Q_INVOKABLE int RowOutlineLevel(int row) const { return m_model->RowOutlineLevel(row); }
    Q_INVOKABLE void setRowOutlineLevel(int row, int level) { m_model->setRowOutlineLevel(row, level); }
    Q_INVOKABLE int IsCollapsed(int row) const { return m_model->IsCollapsed(row); }
    Q_INVOKABLE void setIsCollapsed(int row, int state) { m_model->setIsCollapsed(row, state); }
    Q_INVOKABLE void Outline(int level) { m_model->Outline(level); }
    Q_INVOKABLE int GetNodeRow(int row, int which) const { return m_model->GetNodeRow(row, which); }
    FlexGridNode GetNode(int row) { return m_model->GetNode(row); }

    Q_INVOKABLE void Select(int row1, int col1, int row2 = flex::Omitted, int col2 = flex::Omitted) {
        m_model->Select(row1, col1, row2, col2);
    }
    Q_INVOKABLE int SelectedRow(int index) const { return m_model->SelectedRow(index); }
    Q_INVOKABLE bool IsSelected(int row) const { return m_model->IsSelected(row); }
    Q_INVOKABLE void setIsSelected(int row, bool selected) { m_model->setIsSelected(row, selected); }

    Q_INVOKABLE void setSort(int order) { m_model->setSort(order); }
    Q_INVOKABLE void AutoSize(int col1, int col2 = flex::Omitted, bool equal = false, int extraSpace = 0) {
        m_model->AutoSize(col1, col2, equal, extraSpace);
    }
    Q_INVOKABLE void ShowCell(int row, int col) { m_model->ShowCell(row, col); }

    // Opens the editor on the current cell (BeforeEdit, StartEdit); true when open.
    Q_INVOKABLE bool EditCell();
    // Ends the edit in progress as leaving the cell would: the editor's text is taken and
    // committed (ValidateEdit, then AfterEdit), or with `cancel` dropped. True when no edit is
    // open afterwards (false when ValidateEdit kept it open). A command that reads the cells
    // (a save) calls it first, so the value in the open editor is not left out.
    Q_INVOKABLE bool FinishEditing(bool cancel = false);


    Q_INVOKABLE void SaveGrid(const QString& path, int what = flex::fileAll, bool fixedCells = true) const {
        m_model->SaveGrid(path, what, fixedCells);
    }
    Q_INVOKABLE void LoadGrid(const QString& path, int what = flex::fileAll) { m_model->LoadGrid(path, what); }

    // Repaints the grid now.
    Q_INVOKABLE void Refresh();

    // ---- Drag and drop ------------------------------------------------------------
    // 0: nothing can be dropped; 1: drops are offered to OLEDragOver/OLEDragDrop.
    int OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int mode);
    // Starts a drag: OLEStartDrag fills the data object and may set the allowed
    // effects (0 = no drag); when the drag ends, OLECompleteDrag gets the effect.
    Q_INVOKABLE void OLEDrag();

    // ---- Printing -----------------------------------------------------------------
    // Prints the grid through the printing system under the document name; with
    // showDialog the print dialog comes first (cancelling it prints nothing).
    // orientation: 0 the printer's, 1 portrait, 2 landscape. Raises 482 when the
    // printer cannot print.
    Q_INVOKABLE void PrintGrid(const QString& docName = {}, bool showDialog = true, int orientation = 0);
    // Prints on a paged device (a configured QPrinter, a QPdfWriter); returns the pages.
    int printTo(QPagedPaintDevice& device);

    // The rectangle of a cell in the viewport (empty when it is out of sight).
    QRect cellRect(int row, int col) const;
    // The cell at a viewport position: row and column, -1 where there is none.
    void cellAt(const QPoint& pos, int* row, int* col) const;
    // The editor widget while a cell is edited (nullptr otherwise).
    QWidget* editorWidget() const;

signals:
    // Raised by the model (code or user).
    void BeforeCollapse(int row, int state, bool* cancel);
    void AfterCollapse(int row, int state);
    void BeforeOutline(int level);
    void AfterOutline(int level);
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool* cancel);
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void BeforeSelChange(int oldRowSel, int oldColSel, int newRowSel, int newColSel, bool* cancel);
    void AfterSelChange(int oldRowSel, int oldColSel, int newRowSel, int newColSel);
    void LeaveCell();
    void EnterCell();
    void BeforeSort(int col, int* order);
    void AfterSort(int col, int order);
    void BeforeMoveColumn(int col, int* position);
    void AfterMoveColumn(int col, int position);
    void BeforeUserResize(int row, int col, bool* cancel);
    void AfterUserResize(int row, int col);
    void BeforeEdit(int row, int col, bool* cancel);
    void StartEdit(int row, int col, bool* cancel);
    void ValidateEdit(int row, int col, bool* cancel);
    void AfterEdit(int row, int col);
    void ChangeEdit();
    // Raised by the widget.
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void KeyDown(int* keyCode, int shift);
    void KeyPress(int* keyAscii);
    void KeyUp(int* keyCode, int shift);
    void CellButtonClick(int row, int col);
    void ComboDropDown(int row, int col);
    void OLEStartDrag(zyl::FlexDataObject* data, int* allowedEffects);
    // state: 0 entering, 1 leaving, 2 over.
    void OLEDragOver(zyl::FlexDataObject* data, int* effect, int button, int shift, double x, double y, int state);
    void OLEDragDrop(zyl::FlexDataObject* data, int* effect, int button, int shift, double x, double y);
    void OLECompleteDrag(int effect);
    // Printing: the row repeated under the fixed rows on the page that starts at row
    // (-1 none), and whether a page may break before row.
    void GetHeaderRow(int row, int* headerRow);
    void BeforePageBreak(int row, bool* breakOk);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class FlexGridEditor;
    void gridModelChanged(unsigned what) override;
    void applyPendingChanges();
    void updateColumnLayout() const;
    void updateScrollBars();
    int rowHeightPx(int row) const;
    int fixedRowsHeight() const;
    int topIndex() const;
    int maxTopIndex() const;
    void scrollToRow(int row);
    void scrollToCol(int col);
    void moveCurrent(int row, int col, bool extend);
    int nextVisibleRow(int row, int step) const;
    int nextVisibleCol(int col, int step) const;
    void openEditor(const QString* initialText);
    void closeEditor();
    void positionEditor();
    bool commitEditor();
    void toggleNode(int row);
    void autoSearch(const QString& text);
    int columnBorderAt(const QPoint& pos) const;
    int rowBorderAt(const QPoint& pos) const;
    bool inOutlineButton(int row, int col, const QPoint& pos) const;
    // The level button of the header's outline cell under pos, -1 when none.
    int levelButtonAt(int row, int col, const QPoint& pos) const;
    struct DropPoint {
        const QMimeData* data;
        int effect;  // the effects offered; the handler may change it
        int button;
        int shift;
        double x, y;  // twips
    };
    template <typename DropEvent>
    DropPoint dropPoint(DropEvent* event);
    template <typename DropEvent>
    static void answerDrop(DropEvent* event, int effect);
    QRect cellButtonRect(int row, int col) const;
    QString cellButtonKind() const;
    static int toVirtualKey(const QKeyEvent* event);
    static int shiftState(Qt::KeyboardModifiers modifiers);
    static int buttonOf(Qt::MouseButtons buttons);

    FlexGridModel* m_model;
    QPointer<FlexGridEditor> m_editor;
    unsigned m_pending = 0;
    bool m_updateQueued = false;
    bool m_collapseRelayed = false;  // the model's node events passed on (connectNotify)
    bool m_syncingScroll = false;

    // Column layout: left edge of every column (hidden ones have no width) in content
    // coordinates, the total, and the fixed part.
    mutable std::vector<int> m_colX;
    mutable bool m_colsDirty = true;

    enum class Drag { None, Select, ResizeCol, ResizeRow, HeaderPress, MoveCol };
    Drag m_drag = Drag::None;
    int m_dragIndex = -1;   // the column or row being resized, moved or pressed
    int m_dragStart = 0;    // the pointer's position when it started
    int m_dragOrigin = 0;   // the size being changed, in pixels, when it started
    int m_moveTarget = -1;  // where a moved column would go
    QPoint m_pressPos;
    bool m_afterDoubleClick = false;
    int m_lastButtons = 0;

    int m_oleDropMode = 0;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
};

}  // namespace zyl
