#pragma once
// The grid's own file (SaveGrid/LoadGrid): the ".grd" layout files of the cache
// folder and the attribute grid's ".atr" cache files. One JSON document in UTF-8,
// written whole through a temporary file:
//
// {
//   "format": "zyl.flexgrid", "version": 1,
//   "size": { "rows": Rows, "cols": Cols, "fixedRows": FixedRows, "fixedCols": FixedCols },
//   "fixedCells": true | false,   (false: the texts of fixed cells were left out)
//   "columns": [                  (in column order, position 0 first)
//     { "key": ColKey, "width": ColWidth in twips (-1 = the default), "hidden": ColHidden,
//       "dataType": ColDataType, "format": ColFormat, "alignment": ColAlignment,
//       "sort": ColSort, "comboList": ColComboList, "data": <value> (ColData) }, ... ],
//   "rows": [                     (one per row, in row order)
//     { "cells": [ text of column 0, text of column 1, ... ]  (trailing empty texts left out),
//       "level": RowOutlineLevel, "hidden": true, "subtotal": true, "collapsed": true,
//       "height": RowHeight in twips, "data": <value> (RowData) }, ... ],
//                                 (row settings at their defaults are left out)
//   "cellFormats": [
//     { "row": r, "col": c, "back": colour, "fore": colour, "bold": true,
//       "picture": { "png": base-64 PNG }, "data": <value> (Cell data) }, ... ]
// }
//
// <value> is a Variant: null for Empty; {"null": true} for Null; a string, number or
// Boolean; {"date": "yyyy-MM-dd"}; {"dateTime": ISO 8601}; or an array
// {"array": {"lb": [lower bounds], "ub": [upper bounds], "values": [<value>, ...]}}
// with one or two dimensions and the values in storage order (row by row).
// Colours are VB colour numbers. A file that is not of this form raises 321
// ("Invalid file format"); a missing file 53.

#include <QString>

namespace zyl {

class FlexGridModel;

class FlexGridFile {
public:
    static void save(const FlexGridModel& grid, const QString& path, bool fixedCells);
    static void load(FlexGridModel& grid, const QString& path);
};

}  // namespace zyl
