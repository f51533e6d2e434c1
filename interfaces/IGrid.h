#pragma once
// The grid component "zylgrid.IclsGrid": lays out, fills, updates and saves the grids and
// trees of server objects, from columns nodes and server replies. The grid wrapper
// (clsGridWrapper) creates it and calls its members by name (names without regard to case).
//
// The first argument of every grid operation is the grid to act on: a zyl::FlexGrid or its
// headless zyl::FlexGridModel (anything else raises 13, Nothing 91). Rows are counted as
// the grid counts them; row 0 is the header row (one fixed row); FixedCols is 0.
//
// Columns node (the system's form of "GRID_COLS", also the task list's "FIELDS"): an element
// with one child element per column, in column order, named by the column's key (table, dot,
// field: "ITEM.ITEM_KEY"); children whose names begin with "_" are not columns. Attributes of
// a column element, all optional:
//   LABEL       resource key of the heading; without it the UI definition's label of the
//               field (objUI_Def), else the key itself; a label key is shown as the resource
//               text of Resource (strResString), or as it is without Resource
//   VISIBLE     "False"/"0" hides the column (Boolean text or number; default shown)
//   WIDTH       width in twips (a whole number; anything else leaves the default)
//   SORT        the column's sort order (ColSort)
//   TYPE        "date", "long", "double", "string" (default: the UI definition's type)
//   FORMAT      the column's display format (ColFormat)
//   ICON        resource picture key shown in the header cell
//   PICTURES    "True": the column's data cells hold picture keys and show those pictures
//   RESIZE_LOCK "True": the user may not resize the column
// Each column's user data (ColData) is an array (0 .. 3): (0) the label key, (1)
// "RESIZE_LOCK" or "", (2) "PICTURES" or "", (3) the header picture key.
//
// Trees: every row is an outline node (IsSubtotal) at its depth (RowOutlineLevel, 0 for the
// top rows). A node whose children are not loaded yet has one child row, directly below it,
// whose every cell holds "DUMMY_NODE_TEXT"; such a node is collapsed. Tree replies are
// rowsets in pre-order whose rows carry "FLAGS.LEVEL" (0 = the requested object) and
// "FLAGS.HAS_CHILDREN" ("1"/"0") after the requested fields (docs/PROTOCOL.md).
//
// Members the component does not offer (the multi-object-tree members addNodesToMain,
// addNodesToMOW, addFoldersToMOW, updateMOWObject, and the members no caller uses) answer a
// call by name with error 438.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IclsGrid {
public:
    virtual ~IclsGrid() = default;

    // Expands every node above the row so that it shows, and scrolls it into view.
    virtual void ExpandTree(QObject* grid, int row) = 0;
    // Fills the grid from the rowset of a reply (a rowset, or a whole reply holding one): one
    // column per field (key = field name, heading as for a columns node), row 0 the header,
    // one row per record. A reply without a rowset leaves the header row only, no columns.
    virtual void loadResults2Grid(QObject* grid, const QString& strXml) = 0;
    // The key names and values of the object in the row. With arrKeys an array of field
    // names, arrValues becomes an array of the same bounds with the row's texts in those
    // columns ("" for a name the grid has no column of); otherwise arrKeys first becomes the
    // key field names of strObjectType (metadata component "zylmetadata2.IMetaData").
    virtual void IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys,
                                      QVariant& arrValues) = 0;
    // Selects (and shows) the first data row whose columns named by arrKeys hold arrValues
    // (arrays, or one name and one value); True when found, False leaves the selection.
    virtual bool SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues) = 0;
    // The header pictures, and the pictures of every data row, of the columns the node marks.
    virtual void LoadIcons2Grid(QObject* grid, const QVariant& columnsNode) = 0;
    // The pictures of one row (0: the header pictures), from the columns' user data.
    virtual void LoadIcons2GridRow(QObject* grid, int& row) = 0;
    // The row takes the values of the object the XPath selects in the reply (an object reply:
    // one child element per field); fields without a column are ignored.
    virtual void ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath) = 0;
    // Adds a tree reply: with row below the first data row (0 or -1) as the whole tree at the
    // end of the grid, else below that node (its earlier descendants replaced; the reply's
    // first row, the node itself, skipped). Rows deeper than `levels` below the first
    // (0: all) are left out; a node with children not added gets a dummy child. Every added
    // row shows the picture in column 0.
    virtual void AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) = 0;
    // Adds the reply's rows (all of them) below the row.
    virtual void addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) = 0;
    // Empties the grid and makes one column per field of the list (a two-dimensional list
    // whose (i, 0) is the field name, or a one-dimensional list of names), with the header row.
    virtual void buildDefaultTree(QObject* grid, const QVariant& requiredFields) = 0;
    // Lays out the header row and the columns from a columns node (any rows below are
    // removed). False when the node is Nothing or names no column.
    virtual bool InsertHeaders(QObject* grid, const QVariant& columnsNode) = 0;
    // Writes the (name, value) pairs of rowData (two-dimensional: (i, 0) name, (i, 1) value)
    // into the columns of those keys, in row `row`, or in a new last row when row is -1.
    // Names without a column are skipped. False when the row does not exist.
    virtual bool AddRow2Grid(QObject* grid, const QVariant& rowData, int row) = 0;
    // The look of one row: strFontStyle "Bold" bold, another non-empty text regular, ""
    // unchanged; lngColor the text colour (a colour number, 0 the grid's own); strBackColor
    // "" unchanged or a colour number. strFontName and intFontSize are not used (the grid
    // shows one font). False when the row does not exist.
    virtual bool RowFontOption(QObject* grid, int row, const QString& strFontName, qint16 intFontSize,
                               const QString& strFontStyle, qint32 lngColor, const QString& strBackColor) = 0;
    // Hides every column the GRID_COLS node does not name, and shows, orders and sizes the
    // named ones as the node says. strResult becomes "OK" when done.
    virtual void UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& strResult,
                                     const QString& strObjectType, const QString& strReserved1,
                                     const QString& strReserved2) = 0;
    // Makes the grid's columns those of the column element, in its order (a column the grid
    // lacks is added), with their attributes. strResult becomes "OK" when done.
    virtual void UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strResult,
                                 const QString& strObjectType, const QString& strReserved1,
                                 const QString& strReserved2) = 0;
    // Shows the wire dates ("MM/DD/YYYY", a time after it dropped) of the date columns in the
    // user's short date format; other texts stay.
    virtual void updateDateCols(QObject* grid) = 0;
    // Writes the grid's column order, widths and visibility into the columns node that the
    // XPath selects in the document (an XML document or node); returns the document.
    virtual QVariant SaveGridWithProperties(QObject* grid, const QVariant& document, const QString& strXPath) = 0;

    // Settings: the resource object (texts and pictures by key: strResString, ipicResIcon),
    // the UI definition (clsUI_DefWrapper: labels and types), the current view type.
    virtual void setResource(QObject* resource) = 0;
    virtual void setobjUI_Def(QObject* uiDefinition) = 0;
    virtual void setobjViewType(QObject* viewType) = 0;
};

#define IclsGrid_iid "org.zyl.zylgrid.IclsGrid/1.0"
Q_DECLARE_INTERFACE(IclsGrid, IclsGrid_iid)
