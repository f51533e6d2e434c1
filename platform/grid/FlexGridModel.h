#pragma once
// The grid of the program, without a window: rows and columns of texts with the
// members the panes use (named as the panes call them: Rows, TextMatrix, ColKey,
// RowOutlineLevel, Select, Sort, ...). Code that fills or reads a grid works on
// this model; the widget FlexGrid shows one and offers the same members.
//
// Counting: rows 0 .. Rows-1, of which 0 .. FixedRows-1 are fixed (header) rows;
// columns 0 .. Cols-1, of which 0 .. FixedCols-1 are fixed. Row and Col name the
// current cell; -1 means none. A row or column outside the grid raises
// VbError 381 ("Invalid row or column index"); a setting value the grid does not
// know raises 380.
//
// Storage: cell texts are kept column by column, one QString per cell, in slots
// (a row keeps its slot while rows are inserted, removed, moved and sorted; the
// row order is a compact array of 8-byte row records). Cell formatting (colours,
// pictures, bold, cell data) is kept per column as formats that identical cells share
// (CellFormats); row data and row heights are sparse.
//
// Outline (tree): a row that is a subtotal row (IsSubtotal) is a node at its
// RowOutlineLevel. A data row belongs to the nearest subtotal row above it, one
// level deeper; a data row whose own RowOutlineLevel is deeper still is placed
// by that level (so a tree can also be built from levels alone). A row's
// descendants are the rows below it that are deeper, up to the next row that is
// not. Collapsing a node hides its descendants (RowHidden True); expanding shows
// them again, except those under a collapsed descendant node. Both raise
// BeforeCollapse (cancellable; its handler may load the node's children) and
// AfterCollapse, whether the user or the code changes the state.
//
// Selection: the current cell (Row, Col) and the other corner of the selected
// block (RowSel, ColSel). With SelectionMode 3 (list box) the selected rows are a
// set kept in the order in which they were selected; otherwise they are the rows
// from Row to RowSel. SelectedRows/SelectedRow(i) read them in that order.
// Changes by code and by the user raise the same events (BeforeRowColChange,
// BeforeSelChange - both cancellable -, LeaveCell, EnterCell, AfterRowColChange,
// AfterSelChange).
//
// Events are Qt signals named after the event, with its arguments; by-reference
// arguments are pointers the handler may change. No handler runs for changes made
// while filling (Rows, TextMatrix, AddItem, ...).

#include "FlexGridConstants.h"
#include "FlexGridNode.h"
#include "FlexGridProperties.h"
#include "Variant.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zyl {

// What a view is told when the model changed (bits).
namespace flexChange {
inline constexpr unsigned Content = 1;    // texts or cell formatting
inline constexpr unsigned Layout = 2;     // rows, columns, hidden flags, sizes, order
inline constexpr unsigned Current = 4;    // current cell or selection
inline constexpr unsigned Edit = 8;       // editing started, ended, or EditText changed
inline constexpr unsigned Scroll = 16;    // TopRow asked for
inline constexpr unsigned Settings = 32;  // look-and-behaviour settings
inline constexpr unsigned ToolTip = 64;   // ToolTipText
inline constexpr unsigned Redraw = 128;   // Redraw switched
}  // namespace flexChange

class FlexGridModelObserver {
public:
    virtual ~FlexGridModelObserver() = default;
    virtual void gridModelChanged(unsigned what) = 0;
};

class FlexGridModel : public QObject {
    Q_OBJECT
    ZYL_FLEXGRID_PROPERTIES(ZYL_FLEXGRID_DECLARE_RW, ZYL_FLEXGRID_DECLARE_RO)

public:
    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    // ---- Size --------------------------------------------------------------------
    int Rows() const { return int(m_rows.size()); }
    void setRows(int rows);
    int Cols() const { return int(m_columns.size()); }
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int fixedRows);  // grows Rows when needed
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int fixedCols);  // grows Cols when needed

    // ---- Cells ---------------------------------------------------------------------
    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    // The same text without a copy, for a pass over many cells (a search of a million rows);
    // row and col must lie in the grid (not checked).
    const QString& cellText(int row, int col) const { return m_columns[size_t(col)].cells[m_rows[size_t(row)].slot]; }
    // cellText for a reader of many cells in one pass (a search of a million rows): a column's
    // texts by slot and each row's slot, so that cellText(row, col) is
    // columnTexts(col)[rowSlot(row)]. Valid while no cell is written and no row or column is
    // added, removed or moved.
    class CellTexts;
    const CellTexts& columnTexts(int col) const { return m_columns[size_t(col)].cells; }
    quint32 rowSlot(int row) const { return m_rows[size_t(row)].slot; }
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString& text);
    void setTextMatrix(int row, int col, QString&& text);
    QString Text() const;  // the current cell's text
    void setText(const QString& text);
    // Cell(setting, r1, c1): a setting of one cell (omitted: the current cell).
    Q_INVOKABLE QVariant Cell(int setting, int row = flex::Omitted, int col = flex::Omitted) const;
    // Cell(setting, r1, c1, r2, c2) = value: a setting of a block of cells; omitted
    // corners are the current selection (Row, Col, RowSel, ColSel).
    Q_INVOKABLE void setCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value);
    void setCell(int setting, int row, int col, const QVariant& value) { setCell(setting, row, col, row, col, value); }
    void setCell(int setting, const QVariant& value);
    // The text as shown: formatted by the column's ColFormat for its data type. Beside the
    // named formats of dates and times ("Short date", ...), the format "Server date" shows a
    // cell holding a date in the server's form "MM/DD/YYYY" (a time may follow) in the user's
    // short date with a four-digit year, and any other text as it is: the cell keeps the
    // server's text, which code reading the grid compares, and the user reads his own form.
    QString displayText(int row, int col) const;
    // The value typed by the column's ColDataType (a number, a date, a Boolean or the text).
    QVariant typedValue(int row, int col) const;
    // Fills the grid from a two-dimensional table indexed (column position, record):
    // the records become the rows under the fixed rows, position j going to column j.
    Q_INVOKABLE void LoadArray(const QVariant& table);
    void LoadArray(const VbArray& table);
    // A recordset bound and unbound at once: one column per field (key and header
    // text: the field name) and one row per record below one fixed row.
    void setDataSource(const QStringList& fieldNames, const QList<QStringList>& records);
    // Empties every cell (fixed ones included): texts and cell formatting. Rows,
    // columns and their settings stay.
    Q_INVOKABLE void Clear();

    // ---- Columns -------------------------------------------------------------------
    Q_INVOKABLE QString ColKey(int col) const;
    Q_INVOKABLE void setColKey(int col, const QString& key);
    // The column with that key (compared without regard to case), -1 when none.
    Q_INVOKABLE int ColIndex(const QString& key) const;
    Q_INVOKABLE bool ColHidden(int col) const;
    Q_INVOKABLE void setColHidden(int col, bool hidden);
    Q_INVOKABLE int ColWidth(int col) const;               // twips
    Q_INVOKABLE void setColWidth(int col, int twips);       // -1: the default width
    Q_INVOKABLE QVariant ColData(int col) const;
    Q_INVOKABLE void setColData(int col, const QVariant& data);
    Q_INVOKABLE int ColDataType(int col) const;
    Q_INVOKABLE void setColDataType(int col, int dataType);
    Q_INVOKABLE QString ColFormat(int col) const;
    Q_INVOKABLE void setColFormat(int col, const QString& format);
    // Captions shown in place of stored texts of a column (the values of a list shown by their
    // captions); the cells keep the stored texts, which code reading the grid compares. A text
    // the map does not hold shows as it is. An empty map: none.
    void setColCaptions(int col, const QHash<QString, QString>& captions);
    bool hasColCaptions(int col) const;
    QHash<QString, QString> ColCaptions(int col) const;
    Q_INVOKABLE int ColAlignment(int col) const;
    Q_INVOKABLE void setColAlignment(int col, int alignment);
    Q_INVOKABLE int ColSort(int col) const;
    Q_INVOKABLE void setColSort(int col, int order);
    // Moves column col (with its cells and settings) to position.
    Q_INVOKABLE void setColPosition(int col, int position);
    // The list editor of a column's cells: "a|b|c" a drop-down list, "|a|b" an
    // editable one, "..." a button, "" plain text editing.
    Q_INVOKABLE QString ColComboList(int col) const;
    Q_INVOKABLE void setColComboList(int col, const QString& list);

    // ---- Rows ----------------------------------------------------------------------
    Q_INVOKABLE bool RowHidden(int row) const;
    Q_INVOKABLE void setRowHidden(int row, bool hidden);
    Q_INVOKABLE QVariant RowData(int row) const;
    Q_INVOKABLE void setRowData(int row, const QVariant& data);
    Q_INVOKABLE int RowHeight(int row) const;          // twips
    Q_INVOKABLE void setRowHeight(int row, int twips);  // -1: the default height
    Q_INVOKABLE void setRowPosition(int row, int position);
    // Adds a row whose cells take the tab-separated texts of item, at index
    // (at the end when omitted).
    Q_INVOKABLE void AddItem(const QString& item, int index = flex::Omitted);
    Q_INVOKABLE void RemoveItem(int row);
    // Inserts `count` empty rows at `index` (0 <= index <= Rows, else 381) with one move of the
    // rows below them: a reply's rows added below a node one AddItem at a time moved every
    // row after the node once per row added.
    void insertEmptyRows(int index, int count);
    // Writes the rows of a large fill (rows inserted empty before, a tree of a million): each
    // row's node flag, level and cells without a check of every index and without a change told
    // for every cell; the depths are made again and the view told once, when the writer goes.
    // Rows and columns must lie in the grid (not checked; a level outside 0..32767 raises 380,
    // as setRowOutlineLevel does). The grid's other members may be used meanwhile.
    class RowWriter {
    public:
        RowWriter(FlexGridModel& grid, int firstRow) : m_grid(grid), m_first(firstRow) {}
        ~RowWriter() { finish(); }
        // The depths made again from the first row written and the view told (once; the
        // writer's end does it when it was not called).
        void finish();
        RowWriter(const RowWriter&) = delete;
        RowWriter& operator=(const RowWriter&) = delete;
        // The row as a node (IsSubtotal) at the outline level, hidden or not.
        void setNode(int row, int level, bool hidden);
        void setText(int row, int col, const QString& text) {
            m_grid.m_columns[size_t(col)].cells.set(m_grid.m_rows[size_t(row)].slot, text);
        }

    private:
        FlexGridModel& m_grid;
        int m_first;
        bool m_finished = false;
    };

    // ---- Outline -------------------------------------------------------------------
    Q_INVOKABLE bool IsSubtotal(int row) const;
    Q_INVOKABLE void setIsSubtotal(int row, bool subtotal);
    Q_INVOKABLE int RowOutlineLevel(int row) const;
    Q_INVOKABLE void setRowOutlineLevel(int row, int level);
    Q_INVOKABLE int IsCollapsed(int row) const;             // 0 expanded, 2 collapsed
    Q_INVOKABLE void setIsCollapsed(int row, int state);   // raises BeforeCollapse/AfterCollapse
    // A related node row (flex::ntParent, ...), -1 when there is none.
    Q_INVOKABLE int GetNodeRow(int row, int which) const;
    FlexGridNode GetNode(int row);
    // How the tree is drawn (flex::outlineBar*): +/- buttons on the nodes, tree lines to
    // the nodes or to every row, the level buttons in the header.
    int OutlineBar() const { return m_outlineBar; }
    void setOutlineBar(int bar);
    // The column that shows the tree (0 by default; when it is hidden or beyond the last
    // column, the first shown column after it, else the first shown one).
    int OutlineCol() const { return m_outlineCol; }
    void setOutlineCol(int col);  // below 0 raises 380
    // The colour of the tree lines and buttons (a VB colour number).
    quint32 TreeColor() const { return m_treeColor; }
    void setTreeColor(quint32 colour);
    // Shows the outline down to a depth: every node with rows below it shallower than level
    // is expanded, every one at level or deeper collapsed (BeforeCollapse/AfterCollapse for
    // each node that changes, as for a click), between BeforeOutline and AfterOutline. Below
    // 0: every node expanded.
    Q_INVOKABLE void Outline(int level);
    // The row's depth in the tree (0 for top nodes; data rows one below their node).
    int nodeLevel(int row) const;
    // For drawing tree lines: the row's parent node (-1 for a top row), whether a sibling
    // follows it, and the greatest depth of any row. Kept from one pass over the rows,
    // made again after the tree changed.
    int treeParent(int row) const;
    bool treeHasNextSibling(int row) const;
    int treeMaxDepth() const;
    // True when the row has a descendant (the next row is deeper).
    bool hasChildren(int row) const;
    // One past the row's last descendant.
    int subtreeEnd(int row) const;

    // ---- Current cell and selection -----------------------------------------------
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int rowSel);
    int ColSel() const { return m_colSel; }
    void setColSel(int colSel);
    // Row = r1, Col = c1, RowSel = r2, ColSel = c2 (r2, c2 omitted: r1, c1).
    Q_INVOKABLE void Select(int row1, int col1, int row2 = flex::Omitted, int col2 = flex::Omitted);
    int SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode);
    int SelectedRows() const;
    Q_INVOKABLE int SelectedRow(int index) const;  // index from 0, in selection order
    Q_INVOKABLE bool IsSelected(int row) const;
    Q_INVOKABLE void setIsSelected(int row, bool selected);
    bool AllowSelection() const { return m_allowSelection; }
    void setAllowSelection(bool allow);
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void setAllowBigSelection(bool allow);
    // The list-box selection after a Ctrl+click (toggle) or Shift+click (range from
    // the anchor), as the widget does it.
    void toggleRowSelection(int row, int col);
    void extendSelection(int rowSel, int colSel);

    // ---- Sorting -------------------------------------------------------------------
    // Sort = order: sorts the selected rows (all scrollable rows when one row is
    // selected) by the columns from Col to ColSel, left to right. 10 sorts each key
    // column by its own ColSort. The sort is stable; an outline is sorted among
    // siblings, each node keeping its descendants.
    Q_INVOKABLE void setSort(int order);
    // The sort mark of the explorer bar: the column last sorted by a header click
    // and its order (0 none).
    int explorerSortCol() const { return m_explorerSortCol; }
    int explorerSortOrder() const { return m_explorerSortOrder; }

    // ---- Sizing --------------------------------------------------------------------
    int AutoSizeMode() const { return m_autoSizeMode; }
    void setAutoSizeMode(int mode);
    // Sizes columns col1..col2 to their contents (or the rows' heights, AutoSizeMode 1).
    Q_INVOKABLE void AutoSize(int col1, int col2 = flex::Omitted, bool equal = false, int extraSpace = 0);

    // ---- Scrolling -----------------------------------------------------------------
    int TopRow() const;
    void setTopRow(int row);
    // Scrolls so that the cell can be seen.
    Q_INVOKABLE void ShowCell(int row, int col);
    // Rows the view shows at once (set by the view; used by ShowCell).
    void setPageRows(int rows);
    int pageRows() const { return m_pageRows; }
    // The cell ShowCell asked for last (for the view, which scrolls it into sight
    // exactly); -1 when none. Reading clears it.
    std::pair<int, int> takeShowCell() {
        const std::pair<int, int> cell{m_showRow, m_showCol};
        m_showRow = m_showCol = -1;
        return cell;
    }

    // ---- Editing -------------------------------------------------------------------
    int Editable() const { return m_editable; }
    void setEditable(int editable);
    QString ComboList() const { return m_comboList; }
    void setComboList(const QString& list);
    int EditMaxLength() const { return m_editMaxLength; }
    void setEditMaxLength(int length);
    // The editor's text while a cell is edited; otherwise the current cell's text.
    QString EditText() const;
    void setEditText(const QString& text);  // raises ChangeEdit while editing
    // Starts editing the current cell: BeforeEdit, then StartEdit; either may
    // cancel. True when the cell is being edited afterwards.
    Q_INVOKABLE bool EditCell();
    // Ends editing: ValidateEdit (cancel keeps the editor open and returns false),
    // then the cell takes EditText and AfterEdit follows.
    bool commitEdit();
    void cancelEdit();  // ends editing without events; the cell keeps its text
    bool isEditing() const { return m_editing; }
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }
    // The list in force for a cell: ComboList when set, else the column's list.
    QString effectiveComboList(int col) const;

    // ---- What the user does, as the widget reports it -------------------------------
    // A header click with the explorer bar's sort: BeforeSort (order 0 or below
    // cancels), the sort of all scrollable rows, AfterSort.
    void userSort(int col);
    // A column dragged to a position: BeforeMoveColumn (position -1 or the column's
    // own index cancels), the move, AfterMoveColumn.
    void userMoveColumn(int col, int position);
    // A resize: BeforeUserResize (cancellable) when it starts, AfterUserResize when it
    // ends. For a column, row is -1; for a row, col is -1.
    bool beginUserResize(int row, int col);
    void endUserResize(int row, int col);
    void userResizeColumn(int col, int twips);
    void userResizeRow(int row, int twips);

    // ---- Look and behaviour --------------------------------------------------------
    int ExplorerBar() const { return m_explorerBar; }
    void setExplorerBar(int bar);
    int AllowUserResizing() const { return m_allowUserResizing; }
    void setAllowUserResizing(int value);
    bool ExtendLastCol() const { return m_extendLastCol; }
    void setExtendLastCol(bool extend);
    // The width in pixels the grid shows its last column in when it extends that column to its
    // right edge (0: not known); the row heights sized to the texts use it (AutoSize).
    int ExtendedLastColPx() const { return m_extendedLastColPx; }
    void setExtendedLastColPx(int px) { m_extendedLastColPx = px; }
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int bars);
    bool ScrollTrack() const { return m_scrollTrack; }
    void setScrollTrack(bool track);
    int AutoSearch() const { return m_autoSearch; }
    void setAutoSearch(int mode);  // 0 off, 1 typing finds a row of the current column
    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int mode);  // 0 never, 6 spill
    int Redraw() const { return m_redraw; }
    void setRedraw(int redraw);  // 0 off, 1 direct, 2 buffered
    int FocusRect() const { return m_focusRect; }
    void setFocusRect(int focusRect);  // 0 none, otherwise shown
    // Colours as VB numbers: &HBBGGRR, or &H800000nn for system colour nn.
    quint32 SheetBorder() const { return m_sheetBorder; }
    void setSheetBorder(quint32 colour);
    quint32 GridColor() const { return m_gridColor; }
    void setGridColor(quint32 colour);
    quint32 BackColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(quint32 colour);
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& text);
    // The cell under the mouse pointer (set by the widget), -1 when none.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    void setMouseCell(int row, int col);
    // The font the texts are measured with (AutoSize, default row height).
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    int defaultRowHeight() const;  // twips
    bool hasCustomRowHeights() const { return !m_rowHeights.isEmpty(); }
    int defaultColWidth() const { return m_defaultColWidth; }  // twips

    // ---- Files ---------------------------------------------------------------------
    // The grid written to a file of ours (format in FlexGridFile.h), whole, through
    // a temporary file. Only flex::fileAll is known; fixedCells False leaves the
    // fixed cells' texts out.
    Q_INVOKABLE void SaveGrid(const QString& path, int what = flex::fileAll, bool fixedCells = true) const;
    Q_INVOKABLE void LoadGrid(const QString& path, int what = flex::fileAll);

    // ---- For the view --------------------------------------------------------------
    // Scrollable rows that are not hidden, in row order.
    int visibleRowCount() const;
    int visibleRow(int index) const;  // a row number
    // The index of a row among the visible scrollable rows; for a hidden row the
    // index of the next visible one (visibleRowCount() when none).
    int visibleIndexOf(int row) const;
    void setObserver(FlexGridModelObserver* observer) { m_observer = observer; }
    // Per-cell formatting, for painting.
    struct CellFormat {
        quint32 backColor = 0;
        quint32 foreColor = 0;
        bool bold = false;
        QVariant picture;
        QVariant data;
        bool isDefault() const { return backColor == 0 && foreColor == 0 && !bold && !picture.isValid() && !data.isValid(); }
    };
    const CellFormat* cellFormat(int row, int col) const;  // nullptr when the cell has none
    bool isCollapsedFast(int row) const { return m_rows[size_t(row)].flags & RowCollapsed; }

    // Raises 381 unless 0 <= row < Rows (resp. 0 <= col < Cols).
    void checkRow(int row) const;
    void checkCol(int col) const;

signals:
    void BeforeCollapse(int row, int state, bool* cancel);
    void AfterCollapse(int row, int state);
    // Around the nodes that one Outline call opens and closes (a click on a level button is
    // one command, however many nodes it changes): BeforeOutline before the first node's
    // BeforeCollapse, AfterOutline after the last node's AfterCollapse, also when it changes none.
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

public:
    // Storage by row or by slot (a column's cells, the row records, the outline's caches, and
    // what a caller keeps per row of a large fill): a large one (a tree of a million rows holds
    // some 24 MB a column) is advised to huge pages before it is first written, so that its
    // first writing costs one page fault per 2 MB instead of one per 4 KB (see
    // zyl::adviseHugePages): on a virtual machine a page fault costs more than writing the page.
    //
    // The storage comes zeroed, and the elements whose default value is all zero bytes (texts,
    // numbers) are not written when they are made with no value: a million empty rows inserted
    // at once (a tree's fill, before its second pass writes the cells) cost no memory in the
    // columns until their cells are written, and a column the fill leaves empty costs none at
    // all. Beyond its size the storage stays zero: an element taken away is zeroed.
    template <typename T>
    struct ColumnAllocator {
        using value_type = T;
        ColumnAllocator() = default;
        template <typename U>
        ColumnAllocator(const ColumnAllocator<U>&) noexcept {}
        T* allocate(size_t n) { return static_cast<T*>(allocateColumnStorage(n * sizeof(T))); }
        void deallocate(T* p, size_t n) noexcept { releaseColumnStorage(p, n * sizeof(T)); }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            if constexpr (sizeof...(Args) == 0 && zeroIsEmpty<U>) return;  // the storage is zero there
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
        template <typename U>
        void destroy(U* p) noexcept {
            if constexpr (zeroIsEmpty<U>) {
                if (isZero(p)) return;  // holds nothing; its page may never have been written
                p->~U();
                std::memset(static_cast<void*>(p), 0, sizeof(U));
            } else {
                p->~U();
            }
        }
        friend bool operator==(const ColumnAllocator&, const ColumnAllocator&) { return true; }
    };
    // Types whose empty value is all zero bytes and whose destruction of that value does nothing.
    template <typename U>
    static constexpr bool zeroIsEmpty = std::is_arithmetic_v<U> || std::is_same_v<U, QString>;
    template <typename U>
    static bool isZero(const U* p) noexcept {
        static constexpr unsigned char zeros[sizeof(U)] = {};
        return std::memcmp(p, zeros, sizeof(U)) == 0;
    }
    // Zeroed storage: from 2 MB on a mapping of its own, advised to huge pages and written by
    // nobody until its elements are (below, from the heap and cleared).
    static void* allocateColumnStorage(size_t bytes);
    static void releaseColumnStorage(void* storage, size_t bytes) noexcept;
    // The bytes of column storage held now in mappings of their own (every grid of the
    // process): the heap's own figures (mallinfo2) do not count them, so a measure of the
    // memory a grid holds adds them.
    static size_t mappedColumnBytes() noexcept;
    template <typename T>
    using ByRow = std::vector<T, ColumnAllocator<T>>;

    // A column's texts by slot. The columns of a large fill (a tree of a million rows) mostly
    // repeat a few texts (a revision, a status, a class, a unit): a column of many slots keeps
    // each of its different texts once and, for each cell, two bytes naming it (22 bytes a cell
    // less than a text a cell; a tree of a million rows and a dozen columns some 200 MB less).
    // A column whose texts mostly differ (keys, names: more than half of the texts written new,
    // once there are a thousand), or that holds more than two bytes can name, keeps a text a
    // cell from then on, as a column of fewer slots does (naming a text costs a look-up, and a
    // few thousand rows gain little by it).
    // A reference to a cell's text stays valid until a cell of the column is written (a write
    // may make it keep a text a cell) or its slots change.
    class CellTexts {
    public:
        CellTexts() = default;
        explicit CellTexts(size_t count) { resize(count); }
        const QString& operator[](size_t slot) const { return m_plain ? m_texts[slot] : named(m_ids[slot]); }
        size_t size() const { return m_plain ? m_texts.size() : m_ids.size(); }
        void resize(size_t count);
        void set(size_t slot, const QString& text);
        void set(size_t slot, QString&& text);
        // Keeps `count` slots, slot i taking the text of slot slotOf(i) (slotOf(i) >= i, each
        // slot taken once): the storage of every other slot goes.
        template <typename SlotOf>
        void keep(size_t count, SlotOf slotOf) {
            if (m_plain) {
                ByRow<QString> kept(count);
                for (size_t i = 0; i < count; ++i) kept[i] = std::move(m_texts[slotOf(i)]);
                m_texts.swap(kept);
            } else {
                ByRow<quint16> kept(count);
                for (size_t i = 0; i < count; ++i) kept[i] = m_ids[slotOf(i)];
                m_ids.swap(kept);
                keepOnlyNamedInUse();
            }
        }
        void swap(CellTexts& other) noexcept;
        // Whether each different text is kept once (not a text a cell).
        bool sharesTexts() const { return !m_plain; }
        // The slots from which a column keeps each different text once.
        static constexpr size_t kShareFrom = 65536;

    private:
        static constexpr size_t kChunk = 256;     // texts a chunk of the kept ones
        static constexpr size_t kMostNamed = 65535;  // names 1 to 65535; 0 is the empty text
        const QString& named(quint16 id) const { return id ? m_named[id >> 8][id & (kChunk - 1)] : emptyText(); }
        static const QString& emptyText();
        // The name of the text, the text kept when it is new; 0 (and the column made to keep a
        // text a cell) when it may not be kept.
        quint16 idOf(const QString& text);
        // A column that kept a text a cell, grown to `count` slots, names its texts (unless
        // they prove too many).
        void shareTexts(size_t count);
        void keepTextPerCell();
        // The texts no cell names any more go (the rows that named them were taken out).
        void keepOnlyNamedInUse();
        void forgetRecent();
        static void keepNamed(std::vector<std::vector<QString>>& named, const QString& text);

        bool m_plain = true;
        bool m_mayShare = true;  // false once its texts proved too many to name
        ByRow<QString> m_texts;  // a text a cell
        ByRow<quint16> m_ids;    // each cell's name of its text
        // The different texts by name, in chunks that never move (a reference to one stays
        // valid as others are added); the first holds the empty text at name 0.
        std::vector<std::vector<QString>> m_named;
        size_t m_namedCount = 1;
        QHash<QString, quint16> m_nameOf;
        size_t m_written = 0;  // texts written (not empty) since the column shares its texts
        // The texts named last, by the place of their characters (a fill gives the cells one
        // text object for each value: no hash of its characters for most cells). Each keeps its
        // characters (and so their place) while it is here. Made for a column of many cells.
        struct Recent {
            QString text;
            quint16 id = 0;
        };
        static constexpr size_t kRecent = 64;
        std::vector<Recent> m_recent;
    };

private:
    friend class FlexGridFile;

    enum RowFlag : quint8 {
        RowHiddenFlag = 1,
        RowSubtotal = 2,
        RowCollapsed = 4,
    };
    struct RowRec {
        quint32 slot;
        qint16 level;
        quint8 flags;
        quint8 spare;
    };

    // The formats of a column's cells. A formatted cell names one stored format, which the
    // cells of an identical format share: the picture a tree gives every row of a million
    // is one stored format and four bytes a cell, not a million entries of a hash (some
    // 100 bytes a row, and a hashed insert per row while filling). Settable and readable per
    // cell as before: a cell whose format changes while others share it gets its own.
    // Which cell names which format is kept in a hash while few cells of the column have one
    // (a found row's marks in a grid of a million rows: no index of 4 MB a column for them)
    // and in an index by slot once many do.
    class CellFormats {
    public:
        bool isEmpty() const { return m_formatted == 0; }
        size_t size() const { return m_formatted; }  // the formatted cells
        const CellFormat* of(quint32 slot) const {
            const quint32 id = idOf(slot);
            return id ? &m_stored[id - 1].format : nullptr;
        }
        // Gives the cell the format (a default one: none). `slotCount` is the column's slot
        // count: the size of the index by slot, when there is one.
        void set(quint32 slot, const CellFormat& format, size_t slotCount);
        void remove(quint32 slot);
        void clear();
        // The slots of the formatted cells, in no particular order.
        template <typename F>
        void forEachSlot(F&& f) const {
            if (!m_dense) {
                for (auto it = m_sparse.cbegin(); it != m_sparse.cend(); ++it) f(it.key());
                return;
            }
            for (size_t s = 0; s < m_ofSlot.size() && m_formatted; ++s)
                if (m_ofSlot[s]) f(quint32(s));
        }
        // After the slots were renumbered: newSlot[old] is the cell's new slot (kNoSlot for a
        // cell that went), `slotCount` the number of slots now.
        void renumber(const std::vector<quint32>& newSlot, size_t slotCount);
        static constexpr quint32 kNoSlot = 0xFFFFFFFFu;

    private:
        struct Stored {
            CellFormat format;
            quint32 cells = 0;  // cells that name it; 0: free for reuse
        };
        quint32 idOf(quint32 slot) const {
            if (m_dense) return slot < m_ofSlot.size() ? m_ofSlot[slot] : 0;
            return m_formatted ? m_sparse.value(slot, 0) : 0;
        }
        void setId(quint32 slot, quint32 id, size_t slotCount);  // id 0: none
        void release(quint32 id);
        bool m_dense = false;
        ByRow<quint32> m_ofSlot;           // dense: by slot, 0 none, else the stored index + 1
        QHash<quint32, quint32> m_sparse;  // sparse: slot -> the stored index + 1
        std::vector<Stored> m_stored;
        std::vector<quint32> m_unused;  // ids of stored formats no cell names
        size_t m_formatted = 0;
        quint32 m_lastGiven = 0;  // the id given last: the next cell of a fill tries it first
    };

    struct Column {
        QString key;
        int width = -1;  // twips; -1 default
        bool hidden = false;
        QVariant data;
        int dataType = flex::dtEmpty;
        QString format;
        int alignment = flex::alignGeneral;
        int sort = flex::sortNone;
        QString comboList;
        QHash<QString, QString> captions;  // stored text -> shown text
        CellTexts cells;                   // by slot
        CellFormats formats;               // by slot
        // False only when no cell of the column has a back colour: a reset of every cell's
        // colour (each change of a tree's current row clears a search's marks) then costs
        // nothing instead of a look-up per cell. Set when a colour is given, cleared when the
        // colours of all the column's data rows are reset.
        bool backColoured = false;
    };
    struct Depth {
        qint16 depth;    // the row's place in the tree
        qint16 lastSub;  // level of the nearest subtotal row at or above, -1 when none
    };

    void changed(unsigned what);
    quint32 allocSlot();
    void freeSlots(int at, int end);
    void compactSlots();
    void trimRowCaches();
    // Free slots that a removal may leave before the storage is compacted (when they are
    // also more than the rows left).
    static constexpr size_t kCompactAfterFreeSlots = 1024;
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    void rowsReordered(int from);
    void invalidateDepth(int fromRow);
    // Depth valid for rows < uptoRow; the check inline (asked once or more per row by the passes
    // over a million rows of a level button), the computation out of line.
    void ensureDepth(int uptoRow) const {
        if (m_depthValid < uptoRow && m_depthValid < Rows()) computeDepth(uptoRow);
    }
    void computeDepth(int uptoRow) const;
    void ensureTree() const;
    int depthOf(int row) const {
        ensureDepth(row + 1);
        return m_depth[size_t(row)].depth;
    }
    void ensureVisibleMap() const;
    void ensureSlotMap() const;
    void setCollapsedState(int row, bool collapsed);
    // The rows an outline command hid with its last collapse: [from, end) while no change of
    // the layout followed (layoutChanges as it was then).
    struct HiddenRun {
        int from = 0, end = 0;
        quint64 layoutChanges = 0;
    };
    // setIsCollapsed's events and change for a row whose state differs. A collapse inside
    // `hidden` (all of its descendants hidden already) sets its flag without walking them;
    // one that walks its rows makes them the run.
    void changeCollapsed(int row, int state, HiddenRun* hidden);
    // One past the row's last descendant from the tree's links when they are current, else -1.
    int cachedSubtreeEnd(int row) const {
        return !m_treeDirty && m_treeEnd.size() == m_rows.size() ? m_treeEnd[size_t(row)] : -1;
    }
    bool changeCurrent(int row, int col, int rowSel, int colSel, int listAction, int listRow = -1);
    void applyListSelection(int listAction, int row, int rowSel, int listRow);
    void clearListSelection();
    void sortRange(int first, int last, const std::vector<std::pair<int, int>>& keys);
    void setFormatValue(int setting, int row, int col, const QVariant& value);
    void checkSetting(int setting) const;

    ByRow<RowRec> m_rows;
    std::vector<Column> m_columns;
    std::vector<quint32> m_freeSlots;
    quint32 m_slotCount = 0;
    QHash<quint32, QVariant> m_rowData;
    QHash<quint32, int> m_rowHeights;
    int m_fixedRows = 0;
    int m_fixedCols = 0;

    int m_row = -1, m_col = -1, m_rowSel = -1, m_colSel = -1;
    int m_selectionMode = flex::selFree;
    std::vector<quint32> m_listSelection;  // slots, in selection order
    ByRow<quint8> m_slotSelected;          // by slot: in m_listSelection
    int m_listAnchor = -1;
    bool m_allowSelection = true;
    bool m_allowBigSelection = true;

    mutable ByRow<Depth> m_depth;
    mutable int m_depthValid = 0;
    mutable ByRow<qint32> m_treeParent;  // by row
    mutable ByRow<quint8> m_treeNext;    // by row: a sibling follows
    mutable ByRow<qint32> m_treeEnd;     // by row: one past its last descendant
    mutable int m_treeMaxDepth = 0;
    mutable bool m_treeDirty = true;
    mutable ByRow<int> m_visible;
    mutable bool m_visibleDirty = true;
    mutable ByRow<int> m_slotToRow;
    mutable bool m_slotMapDirty = true;

    int m_topRow = -1;
    int m_showRow = -1, m_showCol = -1;
    int m_pageRows = 20;
    int m_outlineBar = 0;
    int m_outlineCol = 0;
    quint32 m_treeColor = 0x80000010u;  // button shadow
    int m_explorerBar = 0;
    int m_explorerSortCol = -1;
    int m_explorerSortOrder = 0;
    int m_allowUserResizing = 0;
    bool m_extendLastCol = false;
    int m_extendedLastColPx = 0;
    int m_scrollBars = flex::scrollBoth;
    bool m_scrollTrack = true;  // rows follow the scroll box while it is dragged
    int m_autoSearch = 0;
    int m_autoSizeMode = flex::autoSizeColWidth;
    int m_mergeCells = flex::mergeNever;
    int m_redraw = flex::redrawBuffered;
    int m_focusRect = 1;
    quint32 m_sheetBorder = 0x80000005u;
    quint32 m_gridColor = 0x80000010u;
    quint32 m_backColorBkg = 0x8000000Cu;
    QString m_toolTipText;
    int m_mouseRow = -1, m_mouseCol = -1;
    QFont m_font;
    mutable int m_defaultRowHeight = -1;
    int m_defaultColWidth = 960;

    int m_editable = flex::editNone;
    QString m_comboList;
    int m_editMaxLength = 0;
    bool m_editing = false;
    int m_editRow = -1, m_editCol = -1;
    QString m_editText;
    bool m_inChangeEdit = false;

    FlexGridModelObserver* m_observer = nullptr;
    // Counts the changes of rows, levels and hidden flags (each Layout change).
    quint64 m_layoutChanges = 0;
};

// The VB colour number as a colour of the palette (system colours &H800000nn).
QColor flexColor(quint32 vbColour, const class QPalette& palette);

}  // namespace zyl
