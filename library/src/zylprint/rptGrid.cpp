/*
 * Prints a grid through one picture control, from a copy that the report owns. setGrid refills
 * that copy and belongs before the run, ReportStart gives the control "fg" its place and size, and
 * the first FetchData hands it the copy as the single record.
 */
#include "rptGrid.h"

#include "rptGridContents.h"

#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "VbError.h"

namespace zylprint {

rptGrid::rptGrid(QObject* parent) : zyl::Report(parent), m_fg(std::make_unique<zyl::FlexGridModel>()) {
    setDocumentName(QStringLiteral("iOrlo PDM Print Document"));
}

rptGrid::~rptGrid() = default;

// The white background outside the cells is set on the report's copy: the caller's grid
// keeps its own colour.
void rptGrid::setGrid(QObject* grid) {
    copyGrid(gridModelOf(grid), *m_fg);
    m_fg->setBackColorBkg(0xFFFFFF);
}

void rptGrid::copyGrid(const zyl::FlexGridModel& from, zyl::FlexGridModel& to) {
    // Emptying the rows first drops what an earlier setGrid left. The loops below write a cell
    // format only where the source has one, so an old colour or picture would otherwise stay.
    to.setRows(0);
    to.setCols(from.Cols());
    to.setRows(from.Rows());
    to.setFixedCols(from.FixedCols());
    to.setFixedRows(from.FixedRows());
    to.setFont(from.font());
    to.setOutlineBar(from.OutlineBar());
    to.setOutlineCol(from.OutlineCol());
    to.setTreeColor(from.TreeColor());
    to.setGridColor(from.GridColor());
    to.setSheetBorder(from.SheetBorder());
    to.setMergeCells(from.MergeCells());
    to.setExtendLastCol(from.ExtendLastCol());
    for (int c = 0; c < from.Cols(); ++c) {
        to.setColKey(c, from.ColKey(c));
        to.setColWidth(c, from.ColWidth(c));
        to.setColHidden(c, from.ColHidden(c));
        to.setColDataType(c, from.ColDataType(c));
        to.setColFormat(c, from.ColFormat(c));
        if (from.hasColCaptions(c)) to.setColCaptions(c, from.ColCaptions(c));
        to.setColAlignment(c, from.ColAlignment(c));
    }
    // Without custom heights in the source none is set, and the copy's rows keep the model's own
    // height.
    const bool heights = from.hasCustomRowHeights();
    for (int r = 0; r < from.Rows(); ++r) {
        for (int c = 0; c < from.Cols(); ++c) {
            to.setTextMatrix(r, c, from.TextMatrix(r, c));
            if (const zyl::FlexGridModel::CellFormat* format = from.cellFormat(r, c)) {
                // Only what is set is written: a colour of 0 counts as not set and is passed over.
                if (format->backColor) to.setCell(zyl::flex::cpBackColor, r, c, format->backColor);
                if (format->foreColor) to.setCell(zyl::flex::cpForeColor, r, c, format->foreColor);
                if (format->bold) to.setCell(zyl::flex::cpFontBold, r, c, true);
                if (format->picture.isValid()) to.setCell(zyl::flex::cpPicture, r, c, format->picture);
            }
        }
        to.setIsSubtotal(r, from.IsSubtotal(r));
        to.setRowOutlineLevel(r, from.RowOutlineLevel(r));
        if (heights) to.setRowHeight(r, from.RowHeight(r));
    }
    // Rows are hidden in a pass of their own, once each row has its texts, subtotal mark and
    // outline level.
    for (int r = 0; r < from.Rows(); ++r) to.setRowHidden(r, from.RowHidden(r));
}

// The grid picture takes the print width; its height is the grid's, over as many pages as
// it needs (a fixed height would cut the grid off).
void rptGrid::ReportStart() {
    if (zyl::ReportControl* fg = findControl(QStringLiteral("fg"))) {
        fg->setLeft(0);
        fg->setTop(0);
        fg->setWidth(PrintWidth());
        fg->setHeight(2 * Sections(QStringLiteral("Detail")).Height());
    }
}

void rptGrid::FetchData(bool& eof) {
    // The whole grid is one record: eof is set to false once, and later calls leave it as it came.
    if (m_fetched) return;
    m_fetched = true;
    zyl::ReportControl& fg = Controls(QStringLiteral("fg"));
    // Checked before the grid is handed over, so a layout whose "fg" is another kind of control
    // raises 13.
    if (fg.kind() != zyl::ReportControl::Kind::GridPicture)
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The control \"fg\" of the layout is no grid picture"),
                     QStringLiteral("rptGrid"));
    fg.setGrid(m_fg.get());
    eof = false;
}

}  // namespace zylprint
