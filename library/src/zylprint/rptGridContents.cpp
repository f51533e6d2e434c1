#include "rptGridContents.h"

#include "modGeneral.h"

#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ReportPaginator.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zylprint {

namespace {

constexpr int kGridColumnGap = 144;
// The smallest font (points) that headings and fields are made before the page is turned.
constexpr double kSmallestFontPoints = 7.0;

// The bar-code column of the template's Tag (counted from 1): -1 when the Tag is empty,
// 0 or less. A Tag that is no number raises 13.
int barcodeColumnOf(const zyl::ReportControl& barcode) {
    const QVariant tag = barcode.Tag();
    if (zyl::Trim(zyl::vbText(tag)).isEmpty()) return -1;
    return std::max(-1, zyl::CLng(tag) - 1);
}

// The widest word of a text (words are separated by blanks and line breaks; a no-break space
// binds) and its longest line, at the metrics' font; texts measured before are taken from
// `measured`.
void measureText(const QFontMetricsF& metrics, const QString& text, QHash<QString, double>& measured, double& widestWord,
                 double& longestLine) {
    const auto width = [&](const QString& part) {
        auto it = measured.constFind(part);
        if (it == measured.constEnd()) it = measured.insert(part, metrics.horizontalAdvance(part));
        return it.value();
    };
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) continue;
        longestLine = std::max(longestLine, width(line));
        for (const QString& word : line.split(QRegularExpression(QStringLiteral("[ \\t\\r\\f\\v]+")), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, width(word));
    }
}

}  // namespace

// Each column gets its wished width scaled by one factor (never above 1), except the columns
// that this would make narrower than they need, which get what they need; the factor is
// chosen so that the columns fill at most the room. When the needs alone exceed the room, each
// column gets its need scaled down alike.
std::vector<int> shareColumnRoom(const std::vector<double>& wished, const std::vector<double>& needed, double room) {
    const size_t n = wished.size();
    std::vector<int> widths(n, 0);
    if (n == 0) return widths;
    const double needs = std::accumulate(needed.begin(), needed.end(), 0.0);
    if (room <= 0 || needs >= room) {
        const double scale = needs > 0 && room > 0 ? room / needs : 0;
        for (size_t i = 0; i < n; ++i) widths[i] = int(std::floor(needed[i] * scale + 1e-6));
        return widths;
    }
    std::vector<bool> atNeed(n, false);
    double scale = 1;
    for (bool changed = true; changed;) {
        changed = false;
        double fixed = 0, free = 0;
        for (size_t i = 0; i < n; ++i) {
            if (atNeed[i]) fixed += needed[i];
            else free += wished[i];
        }
        scale = free > 0 ? std::min(1.0, (room - fixed) / free) : 1.0;
        for (size_t i = 0; i < n; ++i)
            if (!atNeed[i] && wished[i] * scale < needed[i]) atNeed[i] = changed = true;
    }
    for (size_t i = 0; i < n; ++i) widths[i] = int(atNeed[i] ? std::ceil(needed[i]) : std::floor(wished[i] * scale + 1e-6));
    return widths;
}

std::vector<int> fitColumnWidths(const std::vector<double>& wished, const std::vector<double>& lines,
                                 const std::vector<double>& needed, double room) {
    const size_t n = wished.size();
    std::vector<double> asked(n), caps(n);
    for (size_t i = 0; i < n; ++i) {
        asked[i] = std::max(wished[i], needed[i]);
        caps[i] = std::max(needed[i], std::min(wished[i], lines[i]));
    }
    if (std::accumulate(asked.begin(), asked.end(), 0.0) <= room) return shareColumnRoom(wished, needed, room);
    const double capped = std::accumulate(caps.begin(), caps.end(), 0.0);
    if (capped > room) return shareColumnRoom(caps, needed, room);
    // Each column as wide as its longest line, and the room left given back to the columns in
    // proportion to what they wished beyond that.
    double beyond = 0;
    for (size_t i = 0; i < n; ++i) beyond += asked[i] - caps[i];
    const double share = beyond > 0 ? (room - capped) / beyond : 0;
    std::vector<int> widths(n);
    for (size_t i = 0; i < n; ++i) widths[i] = int(std::floor(caps[i] + (asked[i] - caps[i]) * share + 1e-6));
    return widths;
}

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
    return shownText(grid, row, col);
}

// Deviation: a cell of a date column is printed with its blanks as no-break spaces, not exactly
// as displayed. A date ("17 Dec 2026") is read as one: measured as one word and never broken
// over two lines of its column ("17 Dec" above "2026"), which the fitted widths otherwise allow.
QString rptGridContents::shownText(const zyl::FlexGridModel& grid, int row, int col) {
    QString text = grid.displayText(row, col);
    if (grid.ColDataType(col) == zyl::flex::dtDate) text.replace(QLatin1Char(' '), QChar(0x00A0));
    return text;
}

// The columns are laid out from the templates; the heading and field also take the
// template's height and font, so the layout decides the line (new controls would otherwise
// have the engine's default size and font).
//
// The columns keep whole words. The layout of the system took the grid's widths as they were
// (the last column five times its own), so a structure with a few more columns ran past the
// paper's edge, and narrowing every column alike to the page broke words inside their column
// ("RELEASE/D"). Here each column is at least as wide as its widest word and its heading; a
// column is made narrower than the grid gives it only down to its longest line before columns
// of longer texts are narrowed, and the room is shared in proportion to the grid's widths
// (fitColumnWidths). When the
// words do not fit side by side the font of the headings and fields is made smaller, down to
// kSmallestFontPoints; when they still do not fit the page is turned to landscape (whatever
// the orientation preference said), and the font made smaller there too. Only a column whose
// words do not fit even then breaks a word.
void rptGridContents::layOutColumns() {
    zyl::FlexGridModel& grid = *m_grid;
    const zyl::ReportControl& barcodeMaster = Controls(QStringLiteral("BarCodeMaster"));
    m_barcodeColumn = barcodeColumnOf(barcodeMaster);
    m_barcodeOn = m_barcodeColumn >= 0;
    // The caller's grid is not touched: no redrawing switched off, no hidden row removed.
    const int start = m_barcodeOn ? barcodeMaster.Left() + barcodeMaster.Width() + kGridColumnGap : 0;
    const zyl::ReportControl& labelMaster = Controls(QStringLiteral("lblMasterPageHeader"));
    const zyl::ReportControl& fieldMaster = Controls(QStringLiteral("fldMasterField"));

    std::vector<int> columns;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) columns.push_back(c);
    const int visible = int(columns.size());

    // A column its report's rule widens beyond its grid width (the contents report's last)
    // takes part in the sharing at its grid width, and is widened by the rule afterwards.
    std::vector<double> wished, words, lines, widened;
    {
        const QFontMetricsF fieldMetrics(fieldMaster.pageFont());
        const QFontMetricsF labelMetrics(labelMaster.pageFont());
        QHash<QString, double> measured;
        for (int k = 0; k < visible; ++k) {
            const int c = columns[size_t(k)];
            const double rule = std::max(0, columnWidth(grid, c, k + 1, visible));
            const double own = std::max(0, grid.ColWidth(c));
            wished.push_back(rule > own ? own : rule);
            widened.push_back(rule > own && own > 0 ? rule / own : 1.0);
            // A heading is one line (its label does not grow); a field wraps between words.
            const double heading = labelMetrics.horizontalAdvance(grid.displayText(0, c));
            double word = heading, line = heading;
            for (const int r : m_rows)
                if (r >= grid.FixedRows()) measureText(fieldMetrics, measuredText(grid, r, c), measured, word, line);
            words.push_back(word);
            lines.push_back(line);
        }
    }
    // A text takes its width and the room it keeps from its control's edges (which does not
    // shrink with the font), and a twip or two for rounding.
    const auto withInsets = [](const std::vector<double>& texts, double shrink) {
        std::vector<double> widths;
        for (const double width : texts) widths.push_back(std::ceil(width * shrink) + 2 * zyl::kReportTextInset + 2);
        return widths;
    };
    const auto neededAt = [&](double shrink) { return withInsets(words, shrink); };
    const double gaps = double(kGridColumnGap) * std::max(0, visible - 1);
    const double layoutPoints = fieldMaster.FontSize();
    const auto fits = [&](double points) {
        const std::vector<double> widths = neededAt(points / layoutPoints);
        return std::accumulate(widths.begin(), widths.end(), 0.0) <= PrintWidth() - start - gaps;
    };
    // The largest font, from the layout's down to the smallest, at which the words fit.
    const auto fittingPoints = [&]() -> double {
        for (double points = layoutPoints; points >= kSmallestFontPoints - 1e-9; points -= 0.5)
            if (fits(points)) return points;
        return 0;
    };
    double points = fittingPoints();
    if (points == 0 && Orientation() != 2) {
        setOrientation(2);
        points = fittingPoints();
    }
    if (points == 0) points = std::min(layoutPoints, kSmallestFontPoints);
    const double shrink = layoutPoints > 0 ? points / layoutPoints : 1.0;
    std::vector<int> widths =
        fitColumnWidths(wished, withInsets(lines, shrink), neededAt(shrink), double(PrintWidth() - start) - gaps);
    for (size_t k = 0; k < widths.size(); ++k) widths[k] = int(widths[k] * widened[k]);

    int x = start;
    for (int k = 0; k < visible; ++k) {
        const int c = columns[size_t(k)];
        zyl::ReportControl& label = addControl(QStringLiteral("PageHeader"), QStringLiteral("DDActiveReports2.Label"));
        label.setLeft(x);
        label.setTop(labelMaster.Top());
        label.setHeight(labelMaster.Height());
        label.copyFont(labelMaster);
        label.setFontSize(labelMaster.FontSize() * shrink);
        label.setBackStyle(labelMaster.BackStyle());
        label.setBackColor(labelMaster.BackColor());
        label.setForeColor(labelMaster.ForeColor());
        label.setMultiLine(labelMaster.MultiLine());
        label.setWordWrap(labelMaster.WordWrap());
        label.setWidth(widths[size_t(k)]);
        label.setTag(c);
        label.setVerticalAlignment(labelMaster.VerticalAlignment());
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
    for (int k = 0; k < visible; ++k) {
        const int c = columns[size_t(k)];
        zyl::ReportControl& field = addControl(QStringLiteral("Detail"), QStringLiteral("DDActiveReports2.Field"));
        field.setLeft(x);
        field.setTop(fieldMaster.Top());
        field.setHeight(fieldMaster.Height());
        field.copyFont(fieldMaster);
        field.setFontSize(fieldMaster.FontSize() * shrink);
        field.setBackStyle(fieldMaster.BackStyle());
        field.setBackColor(fieldMaster.BackColor());
        field.setForeColor(fieldMaster.ForeColor());
        dressField(field, fieldMaster);
        field.setWidth(widths[size_t(k)]);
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
