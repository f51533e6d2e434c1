#pragma once
// Prints a grid on the pages of a paged device (a QPrinter or a QPdfWriter): the
// shown columns at their widths (scaled down when they are wider than the page),
// the shown rows in order, the fixed rows repeated at the top of every page, and
// for every page the header row that getHeaderRow names (the grid's GetHeaderRow
// event). Before a page break at a row, beforePageBreak (the BeforePageBreak event)
// may refuse the break there (the break then moves up a row: the row above goes to
// the next page too) or change the grid, e.g. remove rows; printing goes on with the
// grid as the handler left it.

#include <QFont>
#include <QPalette>

#include <functional>

class QPagedPaintDevice;

namespace zyl {

class FlexGridModel;

class FlexGridPrinter {
public:
    struct Events {
        // (first row of the page, header row by reference: -1 none)
        std::function<void(int, int*)> getHeaderRow;
        // (row that would start the next page, break allowed by reference)
        std::function<void(int, bool*)> beforePageBreak;
    };
    // Prints and returns the number of pages; raises 482 when the device cannot be painted on.
    static int print(FlexGridModel& grid, QPagedPaintDevice& device, const QFont& font, const QPalette& palette,
                     const Events& events);
};

}  // namespace zyl
