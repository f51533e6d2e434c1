/*
 * Draws laid-out pages from their lists of items, on an image, a printer or a PDF file. Each
 * output scales its painter so that one unit is a twip and then calls paintPage, which hands
 * pictures, bar codes and grid rows to the helpers above it. Items refer by index to the fonts,
 * pictures and grids that the document shares between pages. A PDF goes through setUpPrinter and
 * print into a temporary file, which takes the final name at the end.
 */
#include "ReportDocument.h"

#include "Code39.h"
#include "Report.h"
#include "ReportPaginator.h"

#include "FlexGridModel.h"
#include "FlexGridPainter.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zyl {

namespace {

// Fixed colours keep printed grids dark on white, whatever palette the application's windows use.
QPalette printPalette() {
    QPalette p(QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0xCC, 0xE0, 0xF8));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

void paintPicture(QPainter& p, const QImage& image, const QRect& box, int sizeMode) {
    if (image.isNull() || box.isEmpty()) return;
    p.save();
    // At its own size a picture may be larger than the box; the clip cuts off what sticks out.
    p.setClipRect(box);
    if (sizeMode == 1) {
        p.drawImage(QRectF(box), image);
    } else if (sizeMode == 0) {
        // Its own size: a pixel at 96 dpi is 15 twips.
        p.drawImage(QRectF(box.topLeft(), QSizeF(image.width() * 15.0, image.height() * 15.0)), image);
    } else {
        // A 200 by 100 picture in a 3000 by 3000 box becomes 3000 by 1500. It sits at the top
        // left, not centred.
        QSizeF size = QSizeF(image.size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF(box.left(), box.top()), size), image);
    }
    p.restore();
}

// For a bar code the item's flags hold the caption position and its ref the style; one colour
// serves both bars and caption.
void paintBarcode(QPainter& p, const ReportDocument& doc, const ReportDocument::Item& item) {
    const QRect box = item.rect;
    const QFont& font = doc.fonts[item.font];
    const int captionPosition = item.flags;
    const int captionHeight = captionPosition == 0 ? 0 : int(std::ceil(QFontMetricsF(font).height()));
    QRect bars = box;
    QRect caption;
    if (captionPosition == 1) {
        caption = QRect(box.left(), box.top(), box.width(), captionHeight);
        bars.setTop(box.top() + captionHeight);
    } else if (captionPosition == 2) {
        // QRect's bottom is inclusive. A box from 0 to 999 with a caption 200 high gives the
        // caption 800 to 999 and the bars 0 to 799, without overlap.
        caption = QRect(box.left(), box.bottom() - captionHeight + 1, box.width(), captionHeight);
        bars.setBottom(box.bottom() - captionHeight);
    }
    p.save();
    p.setClipRect(box);
    const int style = item.ref;
    // The bars have no height left when the caption is as tall as the box or taller. A text that
    // cannot be encoded also gives no bars, but its caption is still drawn.
    if (style != 0 && bars.height() > 0 && !item.text.isEmpty()) {
        const std::optional<QString> symbols = Code39::symbols(item.text, style == 2);
        const std::optional<QString> modules = symbols ? Code39::modules(*symbols) : std::nullopt;
        if (modules) {
            // The modules share the full width of the box, so a longer text gets narrower bars.
            // The width stays fractional, since rounding it would add up across the code.
            const double module = double(bars.width()) / double(modules->size());
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(item.color));
            for (qsizetype i = 0; i < modules->size();) {
                if (modules->at(i) != QLatin1Char('1')) {
                    ++i;
                    continue;
                }
                // A run of adjacent dark modules becomes one rectangle, so antialiasing leaves no
                // pale seams inside a bar. "1101" gives one bar two modules wide and, after a gap,
                // one of a single module.
                qsizetype j = i;
                while (j < modules->size() && modules->at(j) == QLatin1Char('1')) ++j;
                p.drawRect(QRectF(bars.left() + i * module, bars.top(), (j - i) * module, bars.height()));
                i = j;
            }
        }
    }
    if (captionPosition != 0) {
        p.setPen(QColor::fromRgb(item.color));
        p.setFont(font);
        p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, item.text);
    }
    p.restore();
}

void paintGridRow(QPainter& p, const ReportDocument& doc, const ReportDocument::Item& item) {
    const ReportDocument::GridPicture& picture = doc.grids[size_t(item.ref)];
    // The grid is read while painting, so it may have gone or lost rows since the layout; such a
    // row is left out. Columns beyond its present count are dropped below for the same reason.
    if (!picture.grid || item.row >= picture.grid->Rows()) return;
    std::vector<FlexGridPainter::ColumnPos> columns;
    columns.reserve(picture.columns.size());
    for (const ReportDocument::GridColumn& c : picture.columns)
        if (c.col < picture.grid->Cols()) columns.push_back({c.col, c.x, c.width});
    const FlexGridPainter painter(*picture.grid, picture.font, printPalette(), picture.scale);
    p.save();
    // Column positions count from the item's left edge, so only x is shifted; drawRow receives the
    // top as a page coordinate.
    p.translate(item.rect.left(), 0);
    painter.drawRow(p, item.row, item.rect.top(), item.rect.height(), columns, FlexGridPainter::Options());
    p.restore();
}

}  // namespace

// The painter must already be scaled to twips. Items are painted in list order, later ones over
// earlier ones, so a background has to come before its text. An index outside the pages draws
// nothing.
void ReportDocument::paintPage(QPainter& p, int index) const {
    if (index < 0 || index >= pageCount()) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Item& item : pages[size_t(index)].items) {
        switch (item.kind) {
        case Item::Fill:
            p.fillRect(item.rect, QColor::fromRgb(item.color));
            break;
        case Item::Text:
            if (item.text.isEmpty()) break;
            p.setFont(fonts[item.font]);
            p.setPen(QColor::fromRgb(item.color));
            p.drawText(item.rect.adjusted(kReportTextInset, 0, -kReportTextInset, 0), item.flags, item.text);
            break;
        case Item::Picture:
            paintPicture(p, pictures[size_t(item.ref)], item.rect, item.flags);
            break;
        case Item::Line: {
            int x1, y1, x2, y2;
            // The rect's corners are the two ends of the line. getCoords returns them as stored,
            // without normalising, so a line that runs upwards or to the left keeps its slope.
            item.rect.getCoords(&x1, &y1, &x2, &y2);
            QPen pen(QColor::fromRgb(item.color));
            // At least 10 twips, half a point. A width of 0 would make Qt draw a line one device
            // pixel wide, barely visible on a fine printer.
            pen.setWidthF(std::max(10, item.ref));
            p.setPen(pen);
            p.drawLine(x1, y1, x2, y2);
            break;
        }
        case Item::Barcode:
            paintBarcode(p, *this, item);
            break;
        case Item::GridRow:
            paintGridRow(p, *this, item);
            break;
        }
    }
}

QImage ReportDocument::pageImage(int page, int dpi) const {
    // A paper 11906 twips wide at 96 dpi gives 793.7, rounded to 794 pixels. A page number out of
    // range yields a blank white image of this size.
    const QSize size(int(std::lround(paper.width() * dpi / 1440.0)), int(std::lround(paper.height() * dpi / 1440.0)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Stores the resolution in the image, so that its physical size can be worked out from its
    // pixels: 96 dpi is 3780 dots per metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpi / 1440.0, dpi / 1440.0);
    paintPage(p, page);
    return image;
}

void ReportDocument::setUpPrinter(QPrinter& printer) const {
    // Puts the painter's origin at the paper's corner instead of the printable area's, as the
    // pages are scaled to the whole paper. Call this before print, which does not do it itself.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("ZYL Client"));
}

void ReportDocument::print(QPrinter& printer) const {
    QPainter p;
    if (!p.begin(&printer))
        vbRaise(rpt::ErrPathFileAccess, QStringLiteral("The printer cannot print"), QStringLiteral("Report"));
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    for (int page = 0; page < pageCount(); ++page) {
        // Beginning to paint opens the first page, so a new one is needed just between pages.
        if (page > 0) printer.newPage();
        // Each page as large as fits on the printer's paper (the same paper: 1 : 1).
        const double sx = target.width() / paper.width();
        const double sy = target.height() / paper.height();
        // The smaller ratio keeps the proportions and fits both ways: 12000 by 16000 twips on 6000
        // by 6400 device pixels gives 0.5 and 0.4, so 0.4 is used.
        const double s = std::min(sx, sy);
        // Without the restore after each page, the next scale would multiply with this one and the
        // pages would shrink or grow in turn.
        p.save();
        p.scale(s, s);
        paintPage(p, page);
        p.restore();
    }
    p.end();
}

void ReportDocument::writePdf(const QString& path) const {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // Checked first so that a missing folder raises 76 rather than the general 75.
    if (!QFileInfo(folder).isDir())
        vbRaise(rpt::ErrPathNotFound, QStringLiteral("Path not found: %1").arg(folder), QStringLiteral("Report"));
    // A name of our own beside the file, renamed over it when whole.
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temporary.open())
        vbRaise(rpt::ErrPathFileAccess, QStringLiteral("Unable to write %1: %2").arg(path, temporary.errorString()),
                QStringLiteral("Report"));
    // Closing keeps the file and its name, so the printer can write to it by name. Until
    // auto-removal is switched off at the end, leaving through an error deletes it.
    temporary.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temporary.fileName());
    setUpPrinter(printer);
    print(printer);
    // print reports no failure after it has begun, so an empty file is taken as a failed write and
    // never replaces an existing PDF.
    if (QFileInfo(temporary.fileName()).size() == 0 ||
        std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        vbRaise(rpt::ErrPathFileAccess, QStringLiteral("Unable to write %1").arg(path), QStringLiteral("Report"));
    // The file now bears the final name, so there is nothing left for the temporary object to
    // delete.
    temporary.setAutoRemove(false);
}

// Texts come in painting order, empty ones included. A bar code gives the text it encodes; the
// cells of grid rows are not included.
QStringList ReportDocument::pageTexts(int page) const {
    QStringList texts;
    if (page < 0 || page >= pageCount()) return texts;
    for (const Item& item : pages[size_t(page)].items)
        if (item.kind == Item::Text || item.kind == Item::Barcode) texts << item.text;
    return texts;
}

}  // namespace zyl
