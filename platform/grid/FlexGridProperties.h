#pragma once
// The grid's properties, listed once: type, name, setter and the setter's argument type
// (read-only ones have no setter). FlexGridModel declares them for late-bound callers
// (Q_PROPERTY) and implements them; the widget FlexGrid declares the same and forwards
// each to its model. A property added here reaches both.
//
//   ZYL_FLEXGRID_PROPERTIES(RW, RO) expands RW(type, name, setter, argument type) for
//   every read-write property and RO(type, name) for every read-only one.

#define ZYL_FLEXGRID_PROPERTIES(RW, RO)                              \
    RW(int, Rows, setRows, int)                                      \
    RW(int, Cols, setCols, int)                                      \
    RW(int, FixedRows, setFixedRows, int)                            \
    RW(int, FixedCols, setFixedCols, int)                            \
    RW(int, Row, setRow, int)                                        \
    RW(int, Col, setCol, int)                                        \
    RW(int, RowSel, setRowSel, int)                                  \
    RW(int, ColSel, setColSel, int)                                  \
    RW(QString, Text, setText, const QString&)                       \
    RW(int, TopRow, setTopRow, int)                                  \
    RW(int, SelectionMode, setSelectionMode, int)                    \
    RO(int, SelectedRows)                                            \
    RW(bool, AllowSelection, setAllowSelection, bool)                \
    RW(bool, AllowBigSelection, setAllowBigSelection, bool)          \
    RW(int, Editable, setEditable, int)                              \
    RW(QString, EditText, setEditText, const QString&)               \
    RW(int, EditMaxLength, setEditMaxLength, int)                    \
    RW(QString, ComboList, setComboList, const QString&)             \
    RW(int, OutlineBar, setOutlineBar, int)                          \
    RW(int, OutlineCol, setOutlineCol, int)                          \
    RW(quint32, TreeColor, setTreeColor, quint32)                    \
    RW(int, ExplorerBar, setExplorerBar, int)                        \
    RW(int, AllowUserResizing, setAllowUserResizing, int)            \
    RW(bool, ExtendLastCol, setExtendLastCol, bool)                  \
    RW(int, ScrollBars, setScrollBars, int)                          \
    RW(bool, ScrollTrack, setScrollTrack, bool)                      \
    RW(int, AutoSearch, setAutoSearch, int)                          \
    RW(int, AutoSizeMode, setAutoSizeMode, int)                      \
    RW(int, MergeCells, setMergeCells, int)                          \
    RW(int, Redraw, setRedraw, int)                                  \
    RW(int, FocusRect, setFocusRect, int)                            \
    RW(quint32, SheetBorder, setSheetBorder, quint32)                \
    RW(quint32, GridColor, setGridColor, quint32)                    \
    RW(quint32, BackColorBkg, setBackColorBkg, quint32)              \
    RO(int, MouseRow)                                                \
    RO(int, MouseCol)                                                \
    RW(QString, ToolTipText, setToolTipText, const QString&)

// For FlexGridModel: the declarations.
#define ZYL_FLEXGRID_DECLARE_RW(type, name, setter, argument) Q_PROPERTY(type name READ name WRITE setter)
#define ZYL_FLEXGRID_DECLARE_RO(type, name) Q_PROPERTY(type name READ name)

// For FlexGrid: the declarations and the members that forward to m_model.
#define ZYL_FLEXGRID_FORWARD_RW(type, name, setter, argument)   \
    Q_PROPERTY(type name READ name WRITE setter)                \
public:                                                         \
    type name() const { return m_model->name(); }               \
    void setter(argument value) { m_model->setter(value); }
#define ZYL_FLEXGRID_FORWARD_RO(type, name)       \
    Q_PROPERTY(type name READ name)               \
public:                                           \
    type name() const { return m_model->name(); }
