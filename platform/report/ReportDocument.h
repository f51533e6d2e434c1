#pragma once
// The pages of a report that has run: what each page shows, as items placed in twips on the
// paper (texts, fills, pictures, lines, bar codes, rows of a grid), and the texts of the
// sections in the order they were laid out, for the workbook. Painting needs a painter whose
// units are twips with the paper's top left corner at (0, 0); the members below set that up
// for a picture, a PDF file and a printer.

#include "ReportSection.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPrinter;

namespace zyl {

class FlexGridModel;

class ReportDocument {
public:
    struct Item {
        enum Kind : quint8 { Text, Fill, Picture, Line, Barcode, GridRow };
        Kind kind = Text;
        quint8 pageValue = 0;  // Text: 0 the text, 1 the page number, 2 the page count
        quint16 font = 0;      // Text, Barcode: index into fonts()
        int flags = 0;         // Text: Qt alignment and wrap flags; Barcode: caption position; Picture: size mode
        int ref = 0;           // Picture: index into pictures(); GridRow: index into grids(); Line: width; Barcode: style
        int row = 0;           // GridRow: the grid's row
        quint32 color = 0;     // QRgb: text, fill, line and bar colour
        QRect rect;            // Line: the ends as the rectangle's coordinates (x1, y1, x2, y2)
        QString text;
    };
    struct Page {
        std::vector<Item> items;
    };
    // The grid of a grid picture and how its columns lie (x and width in twips, scaled).
    struct GridColumn {
        int col;
        int x;
        int width;
    };
    struct GridPicture {
        QPointer<FlexGridModel> grid;
        std::vector<GridColumn> columns;
        double scale = 1;  // twips per pixel of the grid at 96 dpi, times the shrink to fit
        QFont font;        // pixel size in twips
    };
    // The visible texts of one laid-out section (its controls' places in twips within it).
    struct ExportCell {
        int top;
        int left;
        int width;
        QString text;
    };
    struct ExportBlock {
        ReportSection::Type section;
        std::vector<ExportCell> cells;
    };

    QPageSize pageSize;  // the paper
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSize paper;         // twips, as the paper lies
    QString title;       // the document's name
    std::vector<Page> pages;
    std::vector<QFont> fonts;  // pixel size in twips
    std::vector<QImage> pictures;
    std::vector<GridPicture> grids;
    std::vector<ExportBlock> exportBlocks;

    int pageCount() const { return int(pages.size()); }
    // Draws one page; the painter's units are twips on the paper.
    void paintPage(QPainter& painter, int page) const;
    // The page as a picture at the resolution, on white.
    QImage pageImage(int page, int dpi) const;
    // Paints every page on the printer, each page scaled to fit the printer's paper.
    void print(QPrinter& printer) const;
    // A printer set up for these pages: the paper, the orientation, no margins.
    void setUpPrinter(QPrinter& printer) const;
    // The PDF file, written whole through a temporary file; raises 75 when it cannot be.
    void writePdf(const QString& path) const;
    // The texts of a page in the order laid out (page numbers filled in).
    QStringList pageTexts(int page) const;
};

}  // namespace zyl
