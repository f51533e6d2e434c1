#pragma once
// The grid's printing on a printer (FlexGrid::PrintGrid): the printer, its dialog and the
// printing itself. It lives in the report library, which takes Qt's printing module: a program
// that shows grids maps that module only when it first prints (mapping and relocating it took
// 1 to 2 ms of every program's start, before its `main`). FlexGrid::PrintGrid loads the
// report library from its own folder at its first print and finds the entry below by its name.

class QString;

namespace zyl {
class FlexGrid;
}

// Prints the grid on a printer named docName: with showDialog, the print dialog first (its
// Cancel prints nothing). Orientation: 0 the printer's own, 1 portrait, 2 landscape (checked by
// the caller). The pages printed, 0 when the user cancelled. Raises the grid's 482 when the
// printer cannot be painted on.
extern "C" int zylPrintGridOnPrinter(zyl::FlexGrid* grid, const QString* docName, bool showDialog, int orientation);

namespace zyl::flex {
// The entry's name in the report library, and that library's file, beside the grid's.
inline constexpr char PrintingEntry[] = "zylPrintGridOnPrinter";
inline constexpr char PrintingLibrary[] = "libzyl_report.so";
}  // namespace zyl::flex
