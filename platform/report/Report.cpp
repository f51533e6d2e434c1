/*
 * Holds a report's design, its fields and its finished document. Sections own the controls, which
 * are found by name across the whole report, and positions and widths are in twips. Run takes the
 * records from the recordset, or from FetchData when there is none, passes them to the paginator
 * and stores the resulting document. Page count, images and exports all go through document(),
 * which runs the report if no document is stored yet. The setters here leave a stored document as
 * it is, so it stays until Run is called again.
 */
#include "Report.h"

#include "ReportLayoutFile.h"
#include "ReportPaginator.h"
#include "ReportWorkbook.h"

#include "VbError.h"
#include "rowset/Recordset.h"

#include <algorithm>

namespace zyl {

Q_LOGGING_CATEGORY(lcReport, "zyl.report", QtWarningMsg)

QSize ReportPageSettings::paperSize() const {
    // A custom paper without a usable size falls back to A4.
    QSize size = customSize;
    if (paper != QPageSize::Custom || size.isEmpty()) {
        // From millimetres, exact for the metric and the inch papers alike.
        const QSizeF mm = QPageSize(paper == QPageSize::Custom ? QPageSize::A4 : paper).size(QPageSize::Millimeter);
        // A twip is 1/1440 inch: A4, 210 by 297 mm, gives 11906 by 16838, and Letter gives 12240
        // by 15840.
        size = QSize(qRound(mm.width() * 1440 / 25.4), qRound(mm.height() * 1440 / 25.4));
    }
    // Sizes are taken as upright up to here, a custom one too; landscape exchanges the sides, so
    // A4 becomes 16838 by 11906.
    if (orientation == 2) size.transpose();
    return size;
}

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

void Report::LoadLayout(const QString& path) { ReportLayoutFile::load(*this, path); }

// Resets the design only: fields, recordset and a finished document stay. The print width of -1
// means that none is set and the width follows the page.
void Report::clearDesign() {
    m_sections.clear();
    m_page = ReportPageSettings();
    m_printWidth = -1;
    m_layoutPath.clear();
}

ReportSection* Report::findSection(ReportSection::Type type) const {
    for (const auto& section : m_sections)
        if (section->type() == type) return section.get();
    return nullptr;
}

ReportSection& Report::Sections(const QString& name) const {
    // A section's own name wins over the name of its type, so a renamed section can still be
    // reached by its type name. Neither comparison creates a section; an unknown name raises an
    // error.
    for (const auto& section : m_sections)
        if (section->Name().compare(name, Qt::CaseInsensitive) == 0) return *section;
    if (const auto type = ReportSection::typeFromName(name))
        if (ReportSection* section = findSection(*type)) return *section;
    vbRaise(rpt::ErrNoSuchControl, QStringLiteral("The report has no section \"%1\"").arg(name), QStringLiteral("Report"));
}

ReportControl* Report::findControl(const QString& name) const {
    for (const auto& section : m_sections)
        if (ReportControl* control = section->findControl(name)) return control;
    return nullptr;
}

ReportControl& Report::Controls(const QString& name) const {
    if (ReportControl* control = findControl(name)) return *control;
    const QString layout = m_layoutPath.isEmpty() ? QString() : QStringLiteral(" (layout %1)").arg(m_layoutPath);
    vbRaise(rpt::ErrNoSuchControl, QStringLiteral("The report has no control \"%1\"%2").arg(name, layout),
            QStringLiteral("Report"));
}

QString Report::freeName(ReportControl::Kind kind) const {
    const QString base = ReportControl::kindName(kind);
    // Takes the lowest free number: with 1 and 3 in use the name ends in 2.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!findControl(name)) return name;
    }
}

ReportControl& Report::addControl(const QString& sectionName, const QString& className, const QString& name) {
    const auto kind = ReportControl::kindFromName(className);
    if (!kind)
        vbRaise(err::InvalidProcedureCall, QStringLiteral("Unknown control class \"%1\"").arg(className),
                QStringLiteral("Report"));
    ReportSection& section = Sections(sectionName);
    const QString controlName = name.isEmpty() ? freeName(*kind) : name;
    // The name must be free in the whole report, not just in this section, because Controls
    // searches all sections and would return only the first match. The checks come before the
    // control is made, so a refused call leaves the design unchanged.
    if (findControl(controlName))
        vbRaise(err::DuplicateKey, QStringLiteral("The report has a control named \"%1\" already").arg(controlName),
                QStringLiteral("Report"));
    return section.add(std::make_unique<ReportControl>(*kind, controlName));
}

void Report::addField(const QString& name) {
    // The folded key makes "Total" and "TOTAL" one field, while m_fieldNames keeps the spelling
    // and the order in which fields were added.
    const QString key = name.toCaseFolded();
    if (m_fields.contains(key))
        vbRaise(err::DuplicateKey, QStringLiteral("The report has a field named \"%1\" already").arg(name),
                QStringLiteral("Report"));
    m_fields.insert(key, QVariant());
    m_fieldNames << name;
}

bool Report::hasField(const QString& name) const { return m_fields.contains(name.toCaseFolded()); }

void Report::setField(const QString& name, const QVariant& value) {
    const auto it = m_fields.find(name.toCaseFolded());
    // Setting never creates a field: addField must have come first. Until a value is set, the
    // field holds an invalid QVariant.
    if (it == m_fields.end())
        vbRaise(err::RecordsetItemNotFound, QStringLiteral("The report has no field \"%1\"").arg(name),
                QStringLiteral("Report"));
    it.value() = value;
}

QVariant Report::field(const QString& name) const {
    const auto it = m_fields.constFind(name.toCaseFolded());
    if (it == m_fields.constEnd())
        vbRaise(err::RecordsetItemNotFound, QStringLiteral("The report has no field \"%1\"").arg(name),
                QStringLiteral("Report"));
    return it.value();
}

int Report::pageContentWidth() const {
    // Margins wider than the paper give 0 instead of a negative width. A4 upright with margins of
    // 1440 on both sides leaves 9026.
    return std::max(0, m_page.paperSize().width() - m_page.leftMargin - m_page.rightMargin);
}

int Report::PrintWidth() const { return m_printWidth >= 0 ? m_printWidth : pageContentWidth(); }

// A negative width becomes a fixed 0; it does not return to following the page, which is what a
// negative m_printWidth stands for.
void Report::setPrintWidth(int twips) { m_printWidth = std::max(0, twips); }

void Report::setOrientation(int orientation) {
    if ((orientation != 1 && orientation != 2) || orientation == m_page.orientation) return;
    // Must be read before the orientation changes, since a width that follows the page is computed
    // from it.
    const int before = PrintWidth();
    m_page.orientation = orientation;
    // With a print width set explicitly the usable width does not change, so the controls stay
    // where they are.
    if (m_printWidth < 0) fitDesignToWidth(before, PrintWidth());
}

// A layout is drawn for one width of the page. Turned, its rules and full-width labels stopped
// where the upright page ended (two thirds across a landscape page) and what stood at its
// right edge (the page numbering, the logo) stood in the middle. The design follows the
// width: a control from the left edge to the right one takes the new width, a control in the
// right half keeps its distance from the right edge, the others stay.
void Report::fitDesignToWidth(int before, int after) {
    // A4 turned to landscape with side margins of 1440 goes from 9026 to 13958, so delta is 4932.
    // A label at 60 that is 8900 wide ends at 8960, within 120 of the edge, and grows to 13832.
    // One at 6000, beyond the middle at 4513, moves to 10932.
    const int delta = after - before;
    if (delta == 0 || before <= 0) return;
    constexpr int edge = 120;  // twips from an edge that still count as standing at it
    const auto spans = [&](int left, int right) { return left <= edge && right >= before - edge; };
    for (const auto& section : m_sections) {
        for (const auto& control : section->controls()) {
            ReportControl& c = *control;
            if (c.kind() == ReportControl::Kind::Line) {
                const int left = std::min(c.X1(), c.X2());
                const int right = std::max(c.X1(), c.X2());
                // Only a level line is stretched; lengthening a slanted one would change its
                // angle.
                if (c.Y1() == c.Y2() && spans(left, right)) {
                    // A line may be drawn from right to left, so the end that moves is the one
                    // further right, whichever pair of coordinates holds it.
                    if (c.X1() >= c.X2()) c.setX1(c.X1() + delta);
                    else c.setX2(c.X2() + delta);
                } else if (left > before / 2) {
                    // Both ends move by the same amount, which keeps length and slope.
                    c.setX1(c.X1() + delta);
                    c.setX2(c.X2() + delta);
                }
            } else if (spans(c.Left(), c.Left() + c.Width())) {
                c.setWidth(c.Width() + delta);
            } else if (c.Left() > before / 2) {
                c.setLeft(c.Left() + delta);
            }
        }
    }
}

// Takes ownership, and the recordset held before is destroyed. Passing null makes Run ask
// FetchData for the records.
void Report::setRecordset(std::unique_ptr<Recordset> recordset) { m_recordset = std::move(recordset); }

void Report::Run() {
    // The order matters to handlers: ReportStart runs before the paginator begins, and ReportEnd
    // after the last record but before the document is finished.
    ReportPaginator paginator(*this);
    ReportStart();
    paginator.begin();
    int records = 0;
    while (true) {
        if (m_recordset) {
            if (m_recordset->eof()) break;
        } else {
            // Starts as true, so FetchData must set it to false for each record it delivers; a
            // handler that leaves it alone ends the report without records.
            bool eof = true;
            FetchData(eof);
            if (eof) break;
        }
        // Stops a FetchData that never reports the end. Exactly MaxRecords records still pass; the
        // next one raises the error, and m_document keeps what it held, as it is assigned only
        // after the loop.
        if (++records > rpt::MaxRecords)
            vbRaise(rpt::ErrTooManyRecords, QStringLiteral("The report has more than %1 records").arg(rpt::MaxRecords),
                    QStringLiteral("Report"));
        paginator.addRecord();
        // Moves on only after the record was added, so the paginator works while the recordset
        // still stands on it.
        if (m_recordset) m_recordset->MoveNext();
    }
    ReportEnd();
    m_document = paginator.finish();
}

const ReportDocument& Report::document() {
    // If Run raises an error no document is stored, and the next call tries again. The returned
    // reference is to the stored document, which a later Run replaces.
    if (!m_document) Run();
    return *m_document;
}

int Report::pageCount() { return document().pageCount(); }

QImage Report::pageImage(int page, int dpi) { return document().pageImage(page, dpi); }

void Report::exportPdf(const QString& path) { document().writePdf(path); }

void Report::exportWorkbook(const QString& path) { ReportWorkbook::write(document(), path); }

}  // namespace zyl
