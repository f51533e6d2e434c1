#pragma once
// The contents report of a grid: one column heading (page header) and one field (detail) per
// visible grid column, from left to right with 144 twips between them, an optional bar code
// at the left, and one record per grid row. The layout ("printGridContents.rpx") holds the
// templates the columns copy: the heading label "lblMasterPageHeader", the field
// "fldMasterField" and the bar code "BarCodeMaster", whose Tag names the bar-code column
// counted from 1 (empty, 0 or less: no bar code). Templates are invisible.
//
// Widths: each column as wide as in the grid, the last visible one five times as wide, fitted
// to the page so that no word is broken inside its column (see layOutColumns). Headings show grid row 0 as displayed; each record
// the displayed texts (cell setting 19) of its row; the bar code the text of its column.
// Fixed rows make records in which no field is set (they print empty).
//
// Printing never changes the caller's grid: hidden rows are left out of the rows the report
// prints (RemoveHiddenRows; no row is removed from the grid), and the grid's redrawing,
// current cell and colours are left as they were; the texts are read by row and column. The report keeps a guarded reference to the grid
// until it has run.

#include "Report.h"

#include <QPointer>

#include <vector>

namespace zyl {
class FlexGridModel;
}

namespace zylprint {

class rptGridContents : public zyl::Report {
    Q_OBJECT
public:
    explicit rptGridContents(QObject* parent = nullptr);

    // Takes the grid (a FlexGrid or its FlexGridModel; 13 for anything else) and lays the
    // columns out. An error while laying out ends the layout silently (logged): the columns
    // laid out so far stay.
    void setGrid(QObject* grid);

    int barcodeColumn() const { return m_barcodeColumn; }

protected:
    // The width of visible column c, the k-th of `visible` (from 1).
    virtual int columnWidth(const zyl::FlexGridModel& grid, int c, int k, int visible) const;
    // Copies the template field's settings the report's kind copies.
    virtual void dressField(zyl::ReportControl& field, const zyl::ReportControl& master) const;
    // The text a record shows for a cell.
    virtual QString cellText(const zyl::FlexGridModel& grid, int row, int col) const;
    // The cell's text as displayed, a date's blanks binding (no-break spaces).
    static QString shownText(const zyl::FlexGridModel& grid, int row, int col);
    // The cell's text as its column is measured: its words (no-break spaces bind) must fit.
    virtual QString measuredText(const zyl::FlexGridModel& grid, int row, int col) const { return cellText(grid, row, col); }

    void FetchData(bool& eof) override;
    void ReportEnd() override;

private:
    // The rows the report prints, taken when the grid is set: the fixed rows and every data row
    // that is not hidden, in order. The original deleted the hidden rows from the caller's grid
    // (RemoveItem), which took collapsed rows of an outline out of the user's window for good;
    // here they are only left out of the report.
    void RemoveHiddenRows(const zyl::FlexGridModel& grid);
    void layOutColumns();

    QPointer<zyl::FlexGridModel> m_grid;
    std::vector<int> m_rows;
    const zyl::ReportSection* m_detail = nullptr;  // found on the first record
    int m_barcodeColumn = -1;
    bool m_barcodeOn = false;
    int m_rowCounter = 0;  // the next of m_rows; rows and columns are 32-bit (grids beyond 32767 rows print whole)
};

// The widths (twips) of columns that wish `wished` and need at least `needed`, sharing `room`
// (see layOutColumns).
std::vector<int> shareColumnRoom(const std::vector<double>& wished, const std::vector<double>& needed, double room);

// The widths (twips) of the columns of a report that wish `wished` (the grid's widths), whose
// longest lines take `lines` and which need at least `needed` (their widest words), sharing
// `room`: as wished while that fits (no column below its need); else each column made no
// narrower than its longest line first and the room left given in proportion to what the
// columns wished beyond it; else every column between its need and its longest line
// (shareColumnRoom).
std::vector<int> fitColumnWidths(const std::vector<double>& wished, const std::vector<double>& lines,
                                 const std::vector<double>& needed, double room);

// The grid model behind a grid control (a FlexGrid or a FlexGridModel); 13 otherwise.
zyl::FlexGridModel& gridModelOf(QObject* grid);

}  // namespace zylprint
