/*
 * Lays a report out on pages, one record at a time. The calls must run begin, then addRecord for
 * each record, then finish, which hands the document over. A section is first laid out by lay in
 * its own coordinates, which yields its final height, and then moved onto the current page by put,
 * after a page break when it does not fit. m_y is the next free place, m_bodyTop the start of the
 * body and m_limit its end; startPage sets all three and the placing methods advance m_y.
 */
#include "ReportPaginator.h"

#include "Report.h"

#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

// The number holds red in its lowest byte, the reverse of QRgb: 255 gives (255, 0, 0) and &HFF0000
// gives (0, 0, 255). A set top bit marks a system colour, resolved against a fixed palette so that
// pages do not follow the desktop's colours.
QRgb rgbOf(quint32 vbColour) {
    // System colours (&H800000nn) as the light palette of a printed page.
    static const QPalette page = [] {
        QPalette p(QColor(0xF0, 0xF0, 0xF0));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Window, Qt::white);
        return p;
    }();
    if (vbColour & 0x80000000u) return flexColor(vbColour, page).rgb();
    return qRgb(int(vbColour & 0xFF), int((vbColour >> 8) & 0xFF), int((vbColour >> 16) & 0xFF));
}

// The same number means different things in the two settings: 1 is right but vertically the
// middle, 2 is the middle but vertically the bottom. Other values give left and top.
int alignmentFlags(const ReportControl& control) {
    int flags = 0;
    switch (control.Alignment()) {
    case 1: flags |= Qt::AlignRight; break;
    case 2: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
    }
    switch (control.VerticalAlignment()) {
    case 1: flags |= Qt::AlignVCenter; break;
    case 2: flags |= Qt::AlignBottom; break;
    default: flags |= Qt::AlignTop; break;
    }
    if (control.WordWrap()) flags |= Qt::TextWordWrap;
    return flags;
}

}  // namespace

struct ReportPaginator::Metrics {
    explicit Metrics(const QFont& font) : metrics(font), lineHeight(std::ceil(metrics.height())) {}
    QFontMetricsF metrics;
    double lineHeight;
};

ReportPaginator::ReportPaginator(Report& report) : m_report(report) {}

ReportPaginator::~ReportPaginator() = default;

void ReportPaginator::begin() {
    m_doc = std::make_unique<ReportDocument>();
    const ReportPageSettings& page = m_report.PageSettings();
    m_doc->pageSize = page.paper == QPageSize::Custom && !page.customSize.isEmpty()
                          ? QPageSize(QSizeF(page.customSize) / 1440.0, QPageSize::Inch)
                          : QPageSize(page.paper == QPageSize::Custom ? QPageSize::A4 : page.paper);
    m_doc->orientation = page.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_doc->paper = page.paperSize();
    m_doc->title = m_report.documentTitle();
    m_reportHeader = m_report.findSection(ReportSection::Type::ReportHeader);
    m_pageHeader = m_report.findSection(ReportSection::Type::PageHeader);
    m_detail = m_report.findSection(ReportSection::Type::Detail);
    m_pageFooter = m_report.findSection(ReportSection::Type::PageFooter);
    m_reportFooter = m_report.findSection(ReportSection::Type::ReportFooter);
    m_printWidth = m_report.PrintWidth();
    m_left = page.leftMargin;
    // Comes last, because the first page already lays out the headers, which needs the sections,
    // m_printWidth and m_left set above.
    startPage(true);
}

// Does not finish the page before, so callers call finishPage first, or that page goes without its
// footer.
void ReportPaginator::startPage(bool first) {
    m_doc->pages.emplace_back();
    const ReportPageSettings& page = m_report.PageSettings();
    m_y = page.topMargin;
    const int footer = m_pageFooter && m_pageFooter->Visible() ? m_pageFooter->Height() : 0;
    // m_limit is both where the body must end and where the footer starts: a height of 16838 with
    // a bottom margin of 1080 and a footer of 600 gives 15158. The max keeps it past the top
    // margin when the margins use up the paper.
    m_limit = std::max(m_y + 1, m_doc->paper.height() - page.bottomMargin - footer);
    if (first && m_reportHeader && m_reportHeader->Visible()) {
        Laid laid = lay(*m_reportHeader);
        exportCells(*m_reportHeader, laid);
        put(laid, m_y, m_doc->pages.back());
        m_y += laid.height;
    }
    if (m_pageHeader && m_pageHeader->Visible()) {
        Laid laid = lay(*m_pageHeader);
        if (!m_pageHeaderExported) {
            exportCells(*m_pageHeader, laid);
            m_pageHeaderExported = true;
        }
        put(laid, m_y, m_doc->pages.back());
        m_y += laid.height;
    }
    // A page whose m_y still equals m_bodyTop holds no body yet, which is how placeFlowing and
    // placeGrid avoid breaking an empty page.
    m_bodyTop = m_y;
}

void ReportPaginator::finishPage() {
    if (!m_pageFooter || !m_pageFooter->Visible()) return;
    Laid laid = lay(*m_pageFooter);
    put(laid, m_limit, m_doc->pages.back());
}

// Field values are read during this call, so the report must already stand on the record to be
// shown.
void ReportPaginator::addRecord() {
    if (!m_detail || !m_detail->Visible()) return;
    for (const auto& control : m_detail->controls())
        if (control->kind() == ReportControl::Kind::GridPicture && control->Visible() && control->grid()) {
            placeGrid(*m_detail, *control);
            return;
        }
    placeFlowing(*m_detail);
}

// The report footer goes first, as it may still open a page, and only then is the page count
// final. m_doc is null afterwards.
std::unique_ptr<ReportDocument> ReportPaginator::finish() {
    if (m_reportFooter && m_reportFooter->Visible()) placeFlowing(*m_reportFooter);
    finishPage();
    // The second pass: page numbers and the page count.
    const QString count = QString::number(m_doc->pages.size());
    for (size_t p = 0; p < m_doc->pages.size(); ++p)
        for (ReportDocument::Item& item : m_doc->pages[p].items)
            if (item.pageValue == 1) item.text = QString::number(p + 1);
            else if (item.pageValue == 2) item.text = count;
    return std::move(m_doc);
}

// The section is not split. One that does not fit opens a new page, unless the page has no body
// yet: then it is placed all the same, even past the limit. With m_y 14800, a height of 500 and a
// limit of 15158, it would end at 15300 and so moves on.
void ReportPaginator::placeFlowing(const ReportSection& section) {
    Laid laid = lay(section);
    if (m_y + laid.height > m_limit && m_y > m_bodyTop) {
        finishPage();
        startPage(false);
    }
    exportCells(section, laid);
    put(laid, m_y, m_doc->pages.back());
    m_y += laid.height;
}

// Adds the left margin and y to get places on the paper. The items are moved out, so a Laid can be
// put only once; its height stays valid.
void ReportPaginator::put(Laid& laid, int y, ReportDocument::Page& page) {
    for (ReportDocument::Item& item : laid.items) {
        if (item.kind == ReportDocument::Item::Line) {
            int x1, y1, x2, y2;
            item.rect.getCoords(&x1, &y1, &x2, &y2);
            item.rect.setCoords(x1 + m_left, y1 + y, x2 + m_left, y2 + y);
        } else {
            item.rect.translate(m_left, y);
        }
        page.items.push_back(std::move(item));
    }
    laid.items.clear();
}

void ReportPaginator::exportCells(const ReportSection& section, Laid& laid) {
    if (section.type() == ReportSection::Type::PageFooter || laid.cells.empty()) return;
    m_doc->exportBlocks.push_back({section.type(), std::move(laid.cells)});
    laid.cells.clear();
}

// Controls keep their designed Top, so one that grows does not push down those beneath it. The
// height starts at the section's own and, with CanGrow, reaches down to the lowest item; it never
// falls below the design. skip leaves out the grid that placeGrid handles itself.
ReportPaginator::Laid ReportPaginator::lay(const ReportSection& section, const ReportControl* skip) {
    Laid laid;
    laid.height = section.Height();
    for (const auto& control : section.controls()) {
        if (control.get() == skip || !control->Visible()) continue;
        const int before = int(laid.items.size());
        layControl(*control, laid);
        if (!section.CanGrow()) continue;
        for (int i = before; i < int(laid.items.size()); ++i) {
            const ReportDocument::Item& item = laid.items[size_t(i)];
            // QRect::bottom() is top + height - 1, so 1 is added: top 100 and height 300 give 399
            // and a reach of 400. Lines are left out because their rectangle holds two end points
            // and not a box.
            if (item.kind != ReportDocument::Item::Line) laid.height = std::max(laid.height, item.rect.bottom() + 1);
        }
    }
    return laid;
}

QString ReportPaginator::textOf(const ReportControl& control) const {
    if (control.kind() != ReportControl::Kind::Field || control.DataField().isEmpty()) return control.Text();
    const QString name = control.DataField();
    if (m_report.hasField(name) || !m_report.recordset()) return vbText(m_report.field(name));
    return vbText(m_report.recordset()->Fields().Item(name).Value());
}

void ReportPaginator::layControl(const ReportControl& control, Laid& laid) {
    using Item = ReportDocument::Item;
    const QRect box(control.Left(), control.Top(), control.Width(), control.Height());
    switch (control.kind()) {
    case ReportControl::Kind::Label:
    case ReportControl::Kind::Field: {
        QString text = control.pageValue() == ReportControl::PageValue::None ? textOf(control) : QString();
        if (!control.MultiLine()) {
            // The pair goes first, or a CR LF would leave two spaces.
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
        // A control reaching past the print width is cut at it, so its text wraps inside the
        // page instead of running off the paper.
        QRect rect = box;
        if (rect.left() < m_printWidth && rect.right() >= m_printWidth) rect.setRight(m_printWidth - 1);
        // Must come before the measuring below: for a new font, fontOf also creates the m_metrics
        // entry under this index.
        const quint16 font = fontOf(control);
        int flags = alignmentFlags(control);
        const int room = rect.width() - 2 * kReportTextInset;
        // A page number or count is not known yet, so a control showing one keeps its designed
        // height.
        const bool sized = (control.CanGrow() || control.CanShrink()) && control.pageValue() == ReportControl::PageValue::None;
        // Texts that fit on one line (most) are measured once and need no layout.
        const bool oneLine = !text.isEmpty() && !text.contains(QLatin1Char('\n')) &&
                             (control.WordWrap() || sized) && m_metrics[font]->metrics.horizontalAdvance(text) <= room;
        if (control.WordWrap() && !oneLine && hasUnbreakableWord(text, font, room)) {
            // A word wider than the control is broken where it must, instead of being cut off.
            flags &= ~int(Qt::TextWordWrap);
            flags |= Qt::TextWrapAnywhere;
        }
        if (sized) {
            const int needed = oneLine ? int(m_metrics[font]->lineHeight) : textHeight(text, font, room, flags);
            if (needed > rect.height() && control.CanGrow()) rect.setHeight(needed);
            else if (needed < rect.height() && control.CanShrink()) rect.setHeight(needed);
        }
        if (control.BackStyle() == 1)
            laid.items.push_back(Item{Item::Fill, 0, 0, 0, 0, 0, rgbOf(control.BackColor()), rect, QString()});
        Item item{Item::Text, 0, font, flags, 0, 0, rgbOf(control.ForeColor()), rect, text};
        if (control.pageValue() == ReportControl::PageValue::Number) item.pageValue = 1;
        else if (control.pageValue() == ReportControl::PageValue::Count) item.pageValue = 2;
        laid.items.push_back(std::move(item));
        if (control.pageValue() == ReportControl::PageValue::None)
            laid.cells.push_back({control.Top(), control.Left(), control.Width(), text});
        break;
    }
    case ReportControl::Kind::Image:
        if (control.BackStyle() == 1)
            laid.items.push_back(Item{Item::Fill, 0, 0, 0, 0, 0, rgbOf(control.BackColor()), box, QString()});
        if (!control.Picture().isNull())
            laid.items.push_back(Item{Item::Picture, 0, 0, control.SizeMode(), pictureOf(control.Picture()), 0, 0, box, QString()});
        break;
    case ReportControl::Kind::Line: {
        Item item{Item::Line, 0, 0, 0, control.LineWeight(), 0, rgbOf(control.ForeColor()), QRect(), QString()};
        item.rect.setCoords(control.X1(), control.Y1(), control.X2(), control.Y2());
        laid.items.push_back(std::move(item));
        break;
    }
    case ReportControl::Kind::Barcode:
        laid.items.push_back(Item{Item::Barcode, 0, fontOf(control), control.CaptionPosition(), control.Style(), 0,
                                  rgbOf(control.ForeColor()), box, control.Caption()});
        break;
    case ReportControl::Kind::GridPicture:
        break;  // placed by placeGrid
    }
}

// Spreads the grid over as many pages as it needs, repeating the fixed rows on each. Columns,
// scale and font are stored once, and the row items refer to them through gridIndex.
void ReportPaginator::placeGrid(const ReportSection& section, const ReportControl& gridControl) {
    FlexGridModel& grid = *gridControl.grid();
    // The columns as shown, shrunk to the control's width when wider.
    ReportDocument::GridPicture picture;
    picture.grid = &grid;
    int total = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) total += std::max(0, grid.ColWidth(c));
    const int width = std::max(1, std::min(gridControl.Width(), m_printWidth - gridControl.Left()));
    // Shrinks but never enlarges: columns of 12000 twips in 9000 give 0.75, and a column of 2000
    // becomes 1500. Row heights and the font take the same factor.
    const double shrink = total > width ? double(width) / total : 1.0;
    int x = gridControl.Left();
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.ColHidden(c)) continue;
        const int w = std::max(1, int(std::lround(grid.ColWidth(c) * shrink)));
        picture.columns.push_back({c, x, w});
        x += w;
    }
    picture.scale = flex::TwipsPerPixel * shrink;
    QFont font = grid.font();
    // A font set in pixels has no point size, so pixels at 96 dpi are turned into points (72 / 96
    // = 0.75). At 20 twips a point, 10 points shrunk by 0.75 give 150.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    font.setPixelSize(std::max(1, int(std::lround(points * 20 * shrink))));
    picture.font = font;
    const int gridIndex = int(m_doc->grids.size());
    m_doc->grids.push_back(std::move(picture));

    auto heightOf = [&](int row) { return std::max(1, int(std::lround(grid.RowHeight(row) * shrink))); };
    std::vector<int> header, body;
    for (int r = 0; r < grid.Rows(); ++r) {
        if (grid.RowHidden(r)) continue;
        (r < grid.FixedRows() ? header : body).push_back(r);
    }
    int headerHeight = 0;
    for (int r : header) headerHeight += heightOf(r);

    Laid others = lay(section, &gridControl);
    const int first = body.empty() ? 0 : heightOf(body.front());
    // Asks for room for the header rows and the first body row together, so a heading does not
    // stand alone at the foot of a page, and for the section's other controls, which all go on
    // this first page.
    if (m_y + std::max(others.height, gridControl.Top() + headerHeight + first) > m_limit && m_y > m_bodyTop) {
        finishPage();
        startPage(false);
    }
    const int sectionTop = m_y;
    exportCells(section, others);
    put(others, sectionTop, m_doc->pages.back());

    using Item = ReportDocument::Item;
    auto putRow = [&](int row, int y) {
        Item item{Item::GridRow, 0, 0, 0, gridIndex, row, 0, QRect(m_left, y, 1, heightOf(row)), QString()};
        m_doc->pages.back().items.push_back(std::move(item));
    };
    int y = sectionTop + gridControl.Top();
    const size_t startPages = m_doc->pages.size();
    size_t next = 0;
    while (true) {
        for (int r : header) {
            putRow(r, y);
            y += heightOf(r);
        }
        bool placed = false;
        // The first body row of a page is placed even when it is too tall, so each round uses up
        // at least one row and the loop ends.
        while (next < body.size() && (!placed || y + heightOf(body[next]) <= m_limit)) {
            putRow(body[next], y);
            y += heightOf(body[next]);
            ++next;
            placed = true;
        }
        if (next >= body.size()) break;
        finishPage();
        startPage(false);
        y = m_y;
    }
    // On one page the other controls may reach lower than the rows; after a break they are on an
    // earlier page and only the rows count.
    m_y = m_doc->pages.size() == startPages ? std::max(y, sectionTop + others.height) : y;
}

// Looks in two places before making a font: the control's last index, then m_fontIndex by name,
// size and style, so controls with equal settings share one entry.
quint16 ReportPaginator::fontOf(const ReportControl& control) {
    // The control's last font, when it has not changed since.
    const auto known = m_controlFont.constFind(&control);
    if (known != m_controlFont.constEnd()) {
        const QFont& font = m_doc->fonts[known.value()];
        if (font.family() == control.FontName() && font.bold() == control.FontBold() &&
            font.italic() == control.FontItalic() && font.underline() == control.FontUnderline() &&
            font.pixelSize() == std::max(1, int(std::lround(control.FontSize() * 20))))
            return known.value();
    }
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(control.FontName())
                            .arg(control.FontSize())
                            .arg(int(control.FontBold()))
                            .arg(int(control.FontItalic()))
                            .arg(int(control.FontUnderline()));
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd()) {
        m_controlFont.insert(&control, it.value());
        return it.value();
    }
    const QFont font = control.pageFont();
    const quint16 index = quint16(m_doc->fonts.size());
    m_doc->fonts.push_back(font);
    m_metrics.push_back(std::make_unique<Metrics>(font));
    m_fontIndex.insert(key, index);
    m_controlFont.insert(&control, index);
    return index;
}

// Copies of a QImage share their cacheKey until one is changed, so a logo repeated on each page is
// stored once.
int ReportPaginator::pictureOf(const QImage& picture) {
    const auto it = m_pictureIndex.constFind(picture.cacheKey());
    if (it != m_pictureIndex.constEnd()) return it.value();
    const int index = int(m_doc->pictures.size());
    m_doc->pictures.push_back(picture);
    m_pictureIndex.insert(picture.cacheKey(), index);
    return index;
}

bool ReportPaginator::hasUnbreakableWord(const QString& text, quint16 font, int width) const {
    const Metrics& m = *m_metrics[font];
    if (text.isEmpty()) return false;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (m.metrics.horizontalAdvance(word) > width) return true;
    return false;
}

// An empty text still takes one line. The rectangle is 1e7 high so that it does not limit the
// text, and the result is rounded up to hold the last line.
int ReportPaginator::textHeight(const QString& text, quint16 font, int width, int flags) const {
    const Metrics& m = *m_metrics[font];
    if (text.isEmpty()) return int(m.lineHeight);
    const QRectF bounds = m.metrics.boundingRect(QRectF(0, 0, std::max(1, width), 1e7), flags, text);
    return int(std::ceil(bounds.height()));
}

}  // namespace zyl
