#pragma once
// The grid component "zylgrid.IclsGrid": lays out, fills, updates and saves the grids and
// trees of server objects, from columns nodes and server replies. The grid wrapper
// (clsGridWrapper) creates it and calls it through this interface; every member is also
// Q_INVOKABLE on the component, so callers that only know a member's name reach it by name
// (names without regard to case).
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
// Multi-object trees (one object with a folder node per kind of link): column 0 is the
// caption column "FLAGS.NODE_TEXT" (an object's first field of its own type, a folder's
// label), followed by the hidden columns "FLAGS.NODE_TYPE" ("OBJECT_NODE" or
// "FOLDER_NODE"), "FLAGS.OBJECT_TYPE" (an object's type; of a folder, the type of the
// objects it lists), "FLAGS.PARENT_TYPE" (of a folder, the type of the object it hangs
// under) and "FLAGS.LINK_KEY" (of a folder, its link key), then one column per field of the
// objects shown. Every object node and every folder starts collapsed with a dummy child:
// an object's folders, and a folder's objects, are loaded when it is expanded.
//
// A field a reply brings that the grid has no column of gets a new column (key = the field
// name, laid out as the column element of that name in the object type's "GRID_COLS", or
// shown with its key as heading) where a member says so; "FLAGS.LEVEL" and
// "FLAGS.HAS_CHILDREN" never become columns.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

namespace zyl {
class Recordset;
}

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
    // The same with the reply's rows given as a recordset (a tree of every level read from the
    // reply's bytes in chunks, zyl::Recordset::openInChunks, never as one text): nothing is
    // added when `rows` is null.
    virtual void AddTreeRowsToMain(QObject* grid, const QVariant& picture, int row, zyl::Recordset* rows, int levels) = 0;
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

    // ---- Top rows and multi-object trees ---------------------------------------------
    // Adds the objects of a rowset reply: as top rows at the end of the grid when row is not
    // a data row (0, -1), else as children of the row, after its earlier children. Fields
    // the grid has no column of get one (an emptied grid: one column and no data rows, as the
    // main pane leaves it, or no keyed column, is laid out anew from the reply). Rows carrying "FLAGS.LEVEL" nest and those with
    // "FLAGS.HAS_CHILDREN" = "1" get a dummy child, as in AddTreeToMain; the others are
    // leaves. Every added row shows the picture in column 0. KeysValues (the workspace's
    // collection of key names and values) is not read or changed: the rows come in the
    // reply's order.
    virtual void addNodesToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                                QVariant& KeysValues) = 0;
    // The reply's first object only, added as addNodesToMain adds it.
    virtual void addNodeToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture) = 0;
    // Adds the objects of a rowset reply as object nodes of a multi-object tree (of type
    // strObjectType, each collapsed with a dummy child): top rows at the end of the grid
    // when row is not a data row, else children of the row (a folder) after its earlier
    // children. The grid gets the caption and FLAGS columns first when it lacks them, and a
    // column for each new field, laid out from mainNode (the space's "MAIN" element: its
    // child named by the type in upper case holds the type's "GRID_COLS"); a field that
    // node does not name is hidden. Nothing or a node without those children shows every
    // new field. strViewType is not read (the view's links come from objUI_Def).
    virtual void addNodesToMOW(QObject* grid, int row, const QString& strXml, const QVariant& picture,
                               const QString& strObjectType, const QVariant& mainNode,
                               const QString& strViewType) = 0;
    // The current row (Row) takes the values of the reply's first object and its caption;
    // new fields get columns as addNodesToMOW gives them. Nothing happens when the current
    // row is not a data row or the reply holds no object.
    virtual void updateMOWObject(QObject* grid, const QString& strXml, const QVariant& mainNode,
                                 const QString& strObjectType) = 0;
    // Adds below the row, after its earlier children, one folder node per link of
    // strObjectType that the UI definition (objUI_Def, the current view's) shows in the main
    // object window ("UI_MOW_VISIBLE" = "1"), in the definition's order. A folder lists
    // the objects the link leads to (metadata "zylmetadata2.IMetaData"; "PARENT_LINKS"
    // lists objects of the row's own type); its label is the resource text of the link's
    // "UI_LABEL". Its link key is the link's identifier, except "LOGICAL_LINK" for the
    // type's logical link other than "GLOBAL_ALTERNATIVE". A link whose objects' type is
    // unknown gets no folder. Without objUI_Def nothing is added. strViewType is not read.
    virtual void addFoldersToMOW(QObject* grid, const QString& strObjectType, int row, const QString& strViewType) = 0;
    // The row takes the values of the reply's object: the first record of a rowset reply,
    // else the first element under "DeResult" (an object reply). Fields without a column
    // are ignored.
    virtual void ReplaceNodeInGrid(QObject* grid, int row, const QString& strXml) = 0;
    // The picture in column 0 of the row; of every data row when row is not a data row.
    virtual void addIcons2Grid(QObject* grid, int row, const QVariant& picture) = 0;
    // Pictures by cell value, from an icon mapping (the space document's MapFieldIcon
    // table: 2-D, rows 0 and 1, columns 0 .. n): column 0 holds the key of the column whose
    // values are mapped (row 0) and the key of the column that shows the picture (row 1);
    // column c >= 1 a value (row 0) and its resource picture key (row 1). Every data row
    // whose text equals a value gets that picture. Raises 13 when arrIconMap is no table.
    virtual void MapAndAddIcons2Grid(QObject* grid, QVariant& arrIconMap) = 0;

    // ---- More list grids ----------------------------------------------------------------
    // As loadResults2Grid, with the rowset held by an XML document or node (or given as
    // text); strResult becomes "OK" when a rowset was shown, else "".
    virtual void DisplayResultsInGrid(QObject* grid, QVariant& xmlResults, QString& strResult) = 0;
    // Shows a reply: a rowset as loadResults2Grid; an object reply (one element per field
    // under the first element under "DeResult") as one row with a column per field.
    // Anything else leaves the header row only, without columns.
    virtual void ShowResult(QObject* grid, const QString& strXml) = 0;
    // As loadResults2Grid with at most varMaxRows records (Empty, 0 or less: all);
    // varMaxRows comes back as the number of records shown.
    virtual void loadResults2GridPartly(QObject* grid, const QString& strXml, QVariant& varMaxRows) = 0;
    // An attribute grid of the reply's first record: the columns "ATTR_NAME" and "VALUE"
    // (headings from the resource keys "LBL_ATTR_NAME" and "LBL_VALUE"), one row per field
    // (field name, value). A reply without a record leaves the header row only.
    virtual void loadResults2GridAttribute(QObject* grid, const QString& strXml) = 0;
    // Writes the fields of the reply's first record into an attribute grid: the row whose
    // "ATTR_NAME" is the field takes the value; a field without a row gets a new row.
    virtual void UpdateAttrGrid(QObject* grid, const QString& strXml) = 0;
    // Adds the column of a column element at the end of the grid (or lays out the column
    // of that key again where it is); the header row is made when the grid has none.
    virtual void AddColumn2Grid(QObject* grid, QVariant& columnNode) = 0;
    // Lays the grid out from a columns node, labels and types of strObjectType, as
    // InsertHeaders does (rows removed); with bolWithHeader False the grid has no header row.
    virtual void BuildGridByXmlDom(QObject* grid, QVariant& columnsNode, const QString& strObjectType,
                                   bool bolWithHeader) = 0;
    // Lays the columns out again from a columns node, keeping the rows, as UpdateGridByXML
    // does; with bolHideOthers the columns the node does not name are hidden.
    virtual void BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& columnsNode, const QString& strObjectType,
                                            bool bolHideOthers) = 0;
    // UpdateGridByXML with the columns node given as XML text (its root element). True when
    // the grid was laid out, False for text that is not XML.
    virtual bool UpdateGridByString(QObject* grid, const QString& strColumnsXml, const QString& strObjectType,
                                    const QString& strReserved) = 0;
    // Updates rows from a rowset (held by an XML document or node, or given as text): a
    // record whose first field's value stands in the column of that key in a data row
    // rewrites that row's columns of its fields; other records are added as new rows.
    // strResult becomes "OK", or "" when there was no rowset or the grid has no column of
    // the first field.
    virtual void UpdateIntegrityGridByXML(QObject* grid, QVariant& xmlResults, QString& strResult) = 0;
    // The ToolTipText of the grid: the text of the cell under the mouse pointer (MouseRow,
    // MouseCol), or "" when the pointer is over no cell.
    virtual void ShowToolTip(QObject* grid) = 0;

    // ---- Arrays and saved contents ------------------------------------------------------
    // Appends one row per row of a two-dimensional array (row, column), the array's column
    // j (from its lower bound) into grid column j; a one-dimensional array is one row.
    // Values beyond the grid's columns are dropped. False when arrData is not an array.
    virtual bool AddArray2Grid(QObject* grid, const QVariant& arrData) = 0;
    // Appends rows from a two-dimensional array whose first row holds column keys: each
    // further row becomes a grid row, its values in the columns of those keys (keys
    // without a column are skipped). False when arrData is no such table.
    virtual bool AddArray2Grid2(QObject* grid, const QVariant& arrData) = 0;
    // Every cell's text, the header row included: 2-D (0 .. Rows - 1, 0 .. Cols - 1);
    // Empty for a grid without cells.
    virtual QVariant GetGridInArray(QObject* grid) = 0;
    // The data rows' texts: 2-D (0 .. data rows - 1, 0 .. Cols - 1); Empty without data rows.
    virtual QVariant GetGridDataInArray(QObject* grid) = 0;
    // The reverse of GetGridDataInArray: the data rows become the array's rows (a
    // one-dimensional array is one row), by column position. Raises 13 for no array.
    virtual void SetGridDataFromArray(QObject* grid, const QVariant& arrData) = 0;
    // Writes the grid's contents into the element the XPath selects in the document (an XML
    // document or node): its children are replaced by one "ROW" element per data row with
    // an attribute per column key (columns without a key, or whose key is not a name XML
    // allows, are left out). Returns the document.
    virtual QVariant SaveGrid(QObject* grid, const QVariant& document, const QString& strXPath) = 0;
    // Texts and pictures from the resource file at the path (component "zylres.IRes",
    // kept by the grid component), in place of Resource.
    virtual void InitResFile(const QString& strResFile) = 0;

    // Settings: the resource object (texts and pictures by key: strResString, ipicResIcon),
    // the UI definition (clsUI_DefWrapper: labels and types), the current view type.
    virtual void setResource(QObject* resource) = 0;
    virtual void setobjUI_Def(QObject* uiDefinition) = 0;
    virtual void setobjViewType(QObject* viewType) = 0;
};

#define IclsGrid_iid "org.zyl.zylgrid.IclsGrid/1.0"
Q_DECLARE_INTERFACE(IclsGrid, IclsGrid_iid)
