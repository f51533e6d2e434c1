#include "rptGridContents.h"

#include "modGeneral.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace zylprint {

namespace {

constexpr int kGridColumnGap = 144;

// The bar-code column of the template's Tag (counted from 1): -1 when the Tag is empty,
// 0 or less. A Tag that is no number raises 13.
int barcodeColumnOf(const zyl::ReportControl& barcode) {
    const QVariant tag = barcode.Tag();
    if (zyl::Trim(zyl::vbText(tag)).isEmpty()) return -1;
    return std::max(-1, zyl::CLng(tag) - 1);
}

}  // namespace

zyl::FlexGridModel& gridModelOf(QObject* grid) {
    if (auto* widget = qobject_cast<zyl::FlexGrid*>(grid)) return *widget->model();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return *model;
    zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The object to print is no grid"), QStringLiteral("rptGrid"));
}

rptGridContents::rptGridContents(QObject* parent) : zyl::Report(parent) {}

void rptGridContents::setGrid(QObject* grid) {
    m_grid = &gridModelOf(grid);
    RemoveHiddenRows(*m_grid);
    try {
        layOutColumns();
    } catch (...) {
        zyl::logSkippedStep(lcPrint(), "rptGridContents:Grid", QStringLiteral("laying out the remaining columns"));
    }
}

int rptGridContents::columnWidth(const zyl::FlexGridModel& grid, int c, int k, int visible) const {
    return k == visible ? 5 * grid.ColWidth(c) : grid.ColWidth(c);
}

void rptGridContents::dressField(zyl::ReportControl& field, const zyl::ReportControl& master) const {
    Q_UNUSED(master);
    field.setWordWrap(true);
    field.setMultiLine(true);
    field.setCanGrow(true);
    field.setCanShrink(false);
}

QString rptGridContents::cellText(const zyl::FlexGridModel& grid, int row, int col) const {
    return grid.displayText(row, col);
}

// The columns are laid out from the templates; the heading and field also take the
// template's height and font, so the layout decides the line (new controls would otherwise
// have the engine's default size and font).
void rptGridContents::layOutColumns() {
    zyl::FlexGridModel& grid = *m_grid;
    const zyl::ReportControl& barcodeMaster = Controls(QStringLiteral("BarCodeMaster"));
    m_barcodeColumn = barcodeColumnOf(barcodeMaster);
    m_barcodeOn = m_barcodeColumn >= 0;
    // The caller's grid is not touched: no redrawing switched off, no hidden row removed.
    const int start = m_barcodeOn ? barcodeMaster.Left() + barcodeMaster.Width() + kGridColumnGap : 0;

    int visible = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) ++visible;

    // The columns fit the page: when the visible columns at their grid widths (the last at its
    // own, before its rule widens it) and the gaps between them run past the print width, every
    // width is scaled down alike. The layout of the system took the grid's widths as they were,
    // so a structure with a few more columns printed its right-hand columns past the paper's
    // edge, cut to a sliver that wrapped each value one letter a line, or not at all.
    double scale = 1.0;
    {
        int widths = 0;
        for (int c = 0; c < grid.Cols(); ++c)
            if (!grid.ColHidden(c)) widths += grid.ColWidth(c);
        const int room = PrintWidth() - start - kGridColumnGap * std::max(0, visible - 1);
        if (widths > 0 && room > 0 && widths > room) scale = double(room) / widths;
    }
    const auto fitted = [&](int c, int k) { return int(columnWidth(grid, c, k, visible) * scale); };

    int x = start;
    int k = 0;
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColHidden(c)) continue;
        ++k;
        zyl::ReportControl& label = addControl(QStringLiteral("PageHeader"), QStringLiteral("DDActiveReports2.Label"));
        const zyl::ReportControl& master = Controls(QStringLiteral("lblMasterPageHeader"));
        label.setLeft(x);
        label.setTop(master.Top());
        label.setHeight(master.Height());
        label.copyFont(master);
        label.setBackStyle(master.BackStyle());
        label.setBackColor(master.BackColor());
        label.setForeColor(master.ForeColor());
        label.setMultiLine(master.MultiLine());
        label.setWordWrap(master.WordWrap());
        label.setWidth(fitted(c, k));
        label.setTag(c);
        label.setVerticalAlignment(master.VerticalAlignment());
        label.setCaption(grid.displayText(0, c));
        x += label.Width() + kGridColumnGap;
    }

    x = start;
    if (m_barcodeOn) {
        zyl::ReportControl& barcode = addControl(QStringLiteral("Detail"), QStringLiteral("DDActiveReports2.Barcode"));
        barcode.setTag(barcodeMaster.Tag());
        barcode.setStyle(barcodeMaster.Style());
        barcode.setVisible(true);
        barcode.setWidth(barcodeMaster.Width());
        barcode.setHeight(barcodeMaster.Height());
        barcode.setTop(barcodeMaster.Top());
        barcode.setLeft(barcodeMaster.Left());
        barcode.setCaptionPosition(barcodeMaster.CaptionPosition());
        barcode.copyFont(barcodeMaster);
    }
    k = 0;
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColHidden(c)) continue;
        ++k;
        zyl::ReportControl& field = addControl(QStringLiteral("Detail"), QStringLiteral("DDActiveReports2.Field"));
        const zyl::ReportControl& master = Controls(QStringLiteral("fldMasterField"));
        field.setLeft(x);
        field.setTop(master.Top());
        field.setHeight(master.Height());
        field.copyFont(master);
        field.setBackStyle(master.BackStyle());
        field.setBackColor(master.BackColor());
        field.setForeColor(master.ForeColor());
        dressField(field, master);
        field.setWidth(fitted(c, k));
        field.setTag(c);
        addField(field.Name());
        field.setDataField(field.Name());
        x += field.Width() + kGridColumnGap;
    }
}

void rptGridContents::RemoveHiddenRows(const zyl::FlexGridModel& grid) {
    m_rows.clear();
    for (int r = 0; r < grid.Rows(); ++r)
        if (r < grid.FixedRows() || !grid.RowHidden(r)) m_rows.push_back(r);
}

void rptGridContents::FetchData(bool& eof) {
    if (!m_grid || m_rowCounter >= int(m_rows.size())) return;
    const zyl::FlexGridModel& grid = *m_grid;
    const int r = m_rows[size_t(m_rowCounter)];
    if (r >= grid.Rows()) return;
    if (r >= grid.FixedRows()) {
        if (!m_detail) m_detail = &Sections(QStringLiteral("Detail"));
        for (const auto& control : m_detail->controls()) {
            if (control->Name().compare(QLatin1String("Barcode1"), Qt::CaseInsensitive) == 0 || !control->Visible())
                continue;
            const int col = zyl::CLng(control->Tag());
            setField(control->Name(), cellText(grid, r, col));
            if (m_barcodeOn && col == m_barcodeColumn)
                Controls(QStringLiteral("Barcode1")).setCaption(grid.TextMatrix(r, col));
        }
    }
    ++m_rowCounter;
    eof = false;
}

void rptGridContents::ReportEnd() { m_grid = nullptr; }

}  // namespace zylprint
