/*
 * Lays a grid out on the pages of a paint device and draws each page through FlexGridPainter.
 * Column widths and the scale are settled once; then a loop gathers a page's header and body rows,
 * lets the handlers name a header row or move the break, and only then draws. Handlers may change
 * the grid during the loop, so row numbers collected before a call are checked against Rows()
 * again before drawing.
 */
#include "FlexGridPrinter.h"

#include "FlexGridModel.h"
#include "FlexGridPainter.h"
#include "VbError.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace zyl {

int FlexGridPrinter::print(FlexGridModel& grid, QPagedPaintDevice& device, const QFont& font, const QPalette& palette,
                           const Events& events) {
    QPainter p;
    if (!p.begin(&device))
        vbRaise(flex::ErrPrinter, QStringLiteral("Printer error"), QStringLiteral("FlexGrid"));
    const QRect page(0, 0, device.width(), device.height());
    // Grid units are pixels at 96 dpi.
    double scale = device.logicalDpiX() / 96.0;
    auto columnsFor = [&](double s) {
        std::vector<FlexGridPainter::ColumnPos> cols;
        int x = 0;
        for (int c = 0; c < grid.Cols(); ++c) {
            if (grid.ColHidden(c)) continue;
            // The conversion cuts fractions off, and the minimum of 1 keeps the painter's rule
            // that a drawn width is above 0.
            const int w = std::max(1, int(grid.ColWidth(c) / double(flex::TwipsPerPixel) * s));
            cols.push_back({c, x, w});
            x += w;
        }
        return std::pair{cols, x};
    };
    auto [columns, totalWidth] = columnsFor(scale);
    if (totalWidth > page.width() && totalWidth > 0) {
        // Shrinks by the overflow: at 1200 dpi the scale is 12.5, and columns 12000 wide on a page
        // of 9000 bring it to 9.375.
        scale = scale * page.width() / double(totalWidth);
        std::tie(columns, totalWidth) = columnsFor(scale);
    }
    QFont printFont(font);
    // The device already turns points into its own dots, so only the shrinking may remain: 10
    // points at scale 9.375 and 1200 dpi become 7.5. A pixel size takes the whole scale.
    if (printFont.pointSizeF() > 0) printFont.setPointSizeF(printFont.pointSizeF() * scale * 96.0 / device.logicalDpiY());
    else printFont.setPixelSize(std::max(1, int(printFont.pixelSize() * scale)));
    const FlexGridPainter painter(grid, printFont, palette, scale);
    FlexGridPainter::Options options;
    auto heightOf = [&](int row) { return std::max(1, int(grid.RowHeight(row) / double(flex::TwipsPerPixel) * scale)); };
    auto nextShown = [&](int row) {
        while (row < grid.Rows() && grid.RowHidden(row)) ++row;
        return row;
    };

    int pages = 0;
    int row = nextShown(grid.FixedRows());
    bool first = true;
    // The first pass runs even without data rows, so such a grid still gives one page with its
    // header.
    while (first || row < grid.Rows()) {
        first = false;
        // The page's header: the fixed rows, then the row the handler names.
        std::vector<int> header;
        for (int r = 0; r < grid.FixedRows(); ++r)
            if (!grid.RowHidden(r)) header.push_back(r);
        if (events.getHeaderRow && row < grid.Rows()) {
            int headerRow = -1;
            events.getHeaderRow(row, &headerRow);
            if (headerRow >= 0 && headerRow < grid.Rows()) header.push_back(headerRow);
        }
        int y = 0;
        for (int r : header) y += heightOf(r);
        // The page's rows: as many as fit, at least one.
        std::vector<int> body;
        int r = row;
        while (r < grid.Rows()) {
            const int h = heightOf(r);
            // A row taller than the page is still taken when the body is empty; otherwise the loop
            // would never get past it.
            if (!body.empty() && y + h > page.height()) break;
            body.push_back(r);
            y += h;
            r = nextShown(r + 1);
        }
        // The break before the next page.
        if (r < grid.Rows() && events.beforePageBreak) {
            for (int tries = 0; tries < 1000; ++tries) {
                bool breakOk = true;
                events.beforePageBreak(r, &breakOk);
                // The handler may have removed rows.
                body.erase(std::remove_if(body.begin(), body.end(), [&](int b) { return b >= grid.Rows(); }),
                           body.end());
                // Each refusal hands the last body row to the next page: with rows 5, 6, 7 and a
                // break at 8, the handler is asked about 7 next. One row always stays, so printing
                // advances.
                if (r >= grid.Rows() || breakOk || body.size() <= 1) break;
                r = body.back();
                body.pop_back();
            }
        }
        // Painting began on the first page, so only later ones need a new page.
        if (pages > 0 && !static_cast<QPagedPaintDevice&>(device).newPage()) break;
        int py = 0;
        for (int hr : header) {
            if (hr >= grid.Rows()) continue;
            painter.drawRow(p, hr, py, heightOf(hr), columns, options);
            py += heightOf(hr);
        }
        for (int b : body) {
            painter.drawRow(p, b, py, heightOf(b), columns, options);
            py += heightOf(b);
        }
        ++pages;
        // The handler may have hidden or removed rows, so the start is looked up afresh.
        row = r < grid.Rows() ? nextShown(r) : grid.Rows();
    }
    p.end();
    return pages;
}

}  // namespace zyl
