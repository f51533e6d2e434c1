#pragma once
// Setting values of the grid control, numbered as the grid's callers number them
// (the values the program's code stores and passes, e.g. `Sort = 10`,
// `Cell(6, ...)`, `ColDataType = 7`), and the grid's errors.

#include <QtGlobal>
#include <climits>

namespace zyl::flex {

// An omitted optional argument of a grid member (VB's missing argument).
inline constexpr int Omitted = INT_MIN;

// ---- Errors ------------------------------------------------------------------
inline constexpr qint32 ErrBadFileFormat = 321;       // a grid file that is not ours
inline constexpr qint32 ErrInvalidPropertyValue = 380;  // a setting value the grid does not know
inline constexpr qint32 ErrInvalidRowCol = 381;        // a row or column that does not exist
inline constexpr qint32 ErrPrinter = 482;              // printing could not start

// ---- Cell(setting, ...) --------------------------------------------------------
inline constexpr int cpText = 0;          // the stored text (as TextMatrix)
inline constexpr int cpPicture = 3;       // a picture shown left of the text (QPixmap, QImage or QIcon)
inline constexpr int cpBackColor = 6;     // back colour; 0 = the grid's own colour
inline constexpr int cpForeColor = 7;     // text colour; 0 = the grid's own colour
inline constexpr int cpFontBold = 13;     // bold text
inline constexpr int cpTextDisplay = 19;  // the text as shown (formatted by ColFormat); read only
inline constexpr int cpData = 20;         // user data of the cell (any Variant)
inline constexpr int cpVariantValue = 26; // the value typed by ColDataType; read only

// ---- ColDataType ---------------------------------------------------------------
inline constexpr int dtEmpty = 0;
inline constexpr int dtShort = 2;
inline constexpr int dtLong = 3;
inline constexpr int dtSingle = 4;
inline constexpr int dtDouble = 5;
inline constexpr int dtCurrency = 6;
inline constexpr int dtDate = 7;
inline constexpr int dtString = 8;
inline constexpr int dtBoolean = 11;

// ---- Sort and ColSort ----------------------------------------------------------
inline constexpr int sortNone = 0;
inline constexpr int sortGenericAscending = 1;
inline constexpr int sortGenericDescending = 2;
inline constexpr int sortNumericAscending = 3;
inline constexpr int sortNumericDescending = 4;
inline constexpr int sortStringNoCaseAscending = 5;
inline constexpr int sortStringNoCaseDescending = 6;
inline constexpr int sortStringAscending = 7;
inline constexpr int sortStringDescending = 8;
inline constexpr int sortUseColSort = 10;

// ---- SelectionMode -------------------------------------------------------------
inline constexpr int selFree = 0;
inline constexpr int selByRow = 1;
inline constexpr int selByColumn = 2;
inline constexpr int selListBox = 3;

// ---- IsCollapsed ---------------------------------------------------------------
inline constexpr int outlineExpanded = 0;
inline constexpr int outlineCollapsed = 2;

// ---- OutlineBar ----------------------------------------------------------------
// Complete: tree lines, +/- buttons on the nodes and level buttons in the header row;
// Simple: lines and buttons; Symbols: buttons only. The Leaf variants draw the lines to
// every row (nodes and data rows), the others to the nodes only.
inline constexpr int outlineBarNone = 0;
inline constexpr int outlineBarComplete = 1;
inline constexpr int outlineBarSimple = 2;
inline constexpr int outlineBarSymbols = 3;
inline constexpr int outlineBarCompleteLeaf = 4;
inline constexpr int outlineBarSimpleLeaf = 5;
inline constexpr int outlineBarSymbolsLeaf = 6;

// ---- GetNodeRow ----------------------------------------------------------------
inline constexpr int ntRoot = 0;
inline constexpr int ntParent = 1;
inline constexpr int ntFirstChild = 2;
inline constexpr int ntLastChild = 3;
inline constexpr int ntFirstSibling = 4;
inline constexpr int ntLastSibling = 5;
inline constexpr int ntNextSibling = 6;
inline constexpr int ntPreviousSibling = 7;

// ---- ColAlignment --------------------------------------------------------------
inline constexpr int alignLeftTop = 0;
inline constexpr int alignLeftCenter = 1;
inline constexpr int alignLeftBottom = 2;
inline constexpr int alignCenterTop = 3;
inline constexpr int alignCenterCenter = 4;
inline constexpr int alignCenterBottom = 5;
inline constexpr int alignRightTop = 6;
inline constexpr int alignRightCenter = 7;
inline constexpr int alignRightBottom = 8;
inline constexpr int alignGeneral = 9;  // text left, numbers right, centred vertically

// ---- ExplorerBar (bits) --------------------------------------------------------
inline constexpr int exSort = 1;  // a header click sorts by that column
inline constexpr int exMove = 2;  // headers can be dragged to move columns
inline constexpr int exShow = 4;  // the sorted column shows its sort mark

// ---- AllowUserResizing ---------------------------------------------------------
inline constexpr int resizeNone = 0;
inline constexpr int resizeColumns = 1;
inline constexpr int resizeRows = 2;
inline constexpr int resizeBoth = 3;

// ---- Editable ------------------------------------------------------------------
inline constexpr int editNone = 0;
inline constexpr int editKbd = 1;
inline constexpr int editKbdMouse = 2;

// ---- Redraw --------------------------------------------------------------------
inline constexpr int redrawNone = 0;
inline constexpr int redrawDirect = 1;
inline constexpr int redrawBuffered = 2;

// ---- MergeCells ----------------------------------------------------------------
inline constexpr int mergeNever = 0;
inline constexpr int mergeSpill = 6;  // a text runs on into empty cells to its right

// ---- AutoSizeMode --------------------------------------------------------------
inline constexpr int autoSizeColWidth = 0;
inline constexpr int autoSizeRowHeight = 1;

// ---- ScrollBars ----------------------------------------------------------------
inline constexpr int scrollNone = 0;
inline constexpr int scrollHorizontal = 1;
inline constexpr int scrollVertical = 2;
inline constexpr int scrollBoth = 3;

// ---- SaveGrid / LoadGrid -------------------------------------------------------
inline constexpr int fileAll = 0;  // cells, their formatting and every row and column setting

// ---- Drop effects (OLE) --------------------------------------------------------
inline constexpr int dropEffectNone = 0;
inline constexpr int dropEffectCopy = 1;
inline constexpr int dropEffectMove = 2;

// ---- Mouse buttons and shift state of the events -------------------------------
inline constexpr int buttonLeft = 1;
inline constexpr int buttonRight = 2;
inline constexpr int buttonMiddle = 4;
inline constexpr int shiftMask = 1;
inline constexpr int ctrlMask = 2;
inline constexpr int altMask = 4;

// Twips: 15 twips are one pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;

}  // namespace zyl::flex
