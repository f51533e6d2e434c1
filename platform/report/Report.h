#pragma once
// A report: sections of controls (ReportSection, ReportControl), page settings, report
// fields, and the records that fill its detail section, laid out on pages by Run and then
// shown in a preview (ReportPreview), printed, written as PDF or as a workbook.
//
// The design comes from a layout file of our own format (docs/FORMATS.md, "Report
// layouts"); LoadLayout replaces the whole design (sections, controls, page settings) and
// keeps the report fields, caption and data source. A report class derived from Report adds
// controls and fields at run time and handles the report's events:
//   ReportStart()     before the first record is laid out (page settings may still change);
//   FetchData(eof)    once before each record of a report without a recordset: the engine
//                     passes eof True, the handler sets it False to give one more record
//                     (after setting the controls' texts and the report fields);
//   ReportEnd()       after the last record.
// A report with a recordset (setRecordset) takes one record per row instead: each field
// control whose DataField names a field of the recordset shows that field of the row.
// Errors of the handlers reach the caller of Run.
//
// Run lays the records out on pages: the report header once at the top of the first page,
// the page header at the top of every page (below the report header on the first), detail
// sections in record order as long as they fit above the page footer, the page footer at the
// bottom of every page, the report footer after the last record. Fields that CanGrow make
// their section taller. A grid picture (the detail of the grid-picture report) continues on
// the next pages when its rows do not fit, the grid's fixed rows repeated at the top of each.
// The page number and page count of "page N of M" are filled in after all pages are laid out.
//
// Page geometry is in twips (1440 per inch). The print width is the width inside the
// margins, unless the layout or the report sets it; the orientation is 1 portrait,
// 2 landscape, -1 (or any other value) the layout's own.

#include "ReportControl.h"
#include "ReportDocument.h"
#include "ReportSection.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPageSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zyl {

class Recordset;

// The report engine's logging category, "zyl.report".
Q_DECLARE_LOGGING_CATEGORY(lcReport)

// Errors of the report engine (VB's numbers where VB has one).
namespace rpt {
inline constexpr qint32 ErrFileNotFound = 53;         // a layout file that does not exist
inline constexpr qint32 ErrPathFileAccess = 75;       // a file that cannot be written
inline constexpr qint32 ErrPathNotFound = 76;         // no folder to write into
inline constexpr qint32 ErrInvalidLayout = 321;       // a layout file that is not one
inline constexpr qint32 ErrModelessWhileModal = 401;  // a modeless preview while a modal window is open
inline constexpr qint32 ErrNoSuchControl = 424;       // a control or section the design lacks
inline constexpr qint32 ErrInvalidPicture = 481;      // a picture file that is not a picture
inline constexpr qint32 ErrTooManyRecords = 6;        // more records than a report holds
// The most records one report lays out.
inline constexpr int MaxRecords = 1000000;
}  // namespace rpt

struct ReportPageSettings {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QSize customSize;  // twips, portrait, when paper is QPageSize::Custom
    int orientation = 1;  // 1 portrait, 2 landscape
    int leftMargin = 1080, rightMargin = 1080, topMargin = 1080, bottomMargin = 1080;

    // The paper in twips as it lies (wider than high in landscape).
    QSize paperSize() const;
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- Design --------------------------------------------------------------------
    // Replaces the design by the layout file. Raises 53 when the file does not exist, 321
    // (naming the file and the reason) when it is not a layout of our format, 481 when a
    // picture it names is no picture; the design is then unchanged.
    void LoadLayout(const QString& path);
    QString layoutPath() const { return m_layoutPath; }

    // A section by name or type (compared without regard to case); raises 424 when the
    // design has none.
    ReportSection& Sections(const QString& name) const;
    ReportSection* findSection(ReportSection::Type type) const;
    const std::vector<std::unique_ptr<ReportSection>>& sections() const { return m_sections; }

    // A control of any section by name (without regard to case); raises 424 when none.
    ReportControl& Controls(const QString& name) const;
    ReportControl* findControl(const QString& name) const;
    // Adds a control at run time: its class ("Label", "DDActiveReports2.Field", ...; 5 when
    // unknown) into the named section (424 when none). Without a name it is named after its
    // kind and the first free number: "Label1", "Field1", "Barcode1". 457 when the name is taken.
    ReportControl& addControl(const QString& sectionName, const QString& className, const QString& name = {});

    // Report fields: values by name (without regard to case) that field controls show
    // through their DataField. addField raises 457 for a name present; setField 3265 for
    // one absent.
    void addField(const QString& name);
    bool hasField(const QString& name) const;
    void setField(const QString& name, const QVariant& value);
    QVariant field(const QString& name) const;

    ReportPageSettings& PageSettings() { return m_page; }
    const ReportPageSettings& PageSettings() const { return m_page; }
    // The width of the design: the layout's or set; otherwise the paper's width inside the
    // margins.
    int PrintWidth() const;
    void setPrintWidth(int twips);
    // The paper's width inside the margins, in the orientation set.
    int pageContentWidth() const;
    int Orientation() const { return m_page.orientation; }
    // 1 portrait, 2 landscape; any other value keeps the layout's orientation. Unless the
    // layout or the report set the print width, the design follows the page's new width:
    // controls from its left edge to its right (rules, full-width labels) take the new width,
    // controls in its right half (the page numbering, the logo) keep their distance from the
    // right edge.
    void setOrientation(int orientation);

    // The preview window's caption, and the name of the printed document (the caption when
    // empty).
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }
    QString documentTitle() const { return m_documentName.isEmpty() ? m_caption : m_documentName; }

    // ---- Data ----------------------------------------------------------------------
    // Binds the report to a recordset (owned); nullptr unbinds it.
    void setRecordset(std::unique_ptr<Recordset> recordset);
    Recordset* recordset() const { return m_recordset.get(); }

    // ---- Run -----------------------------------------------------------------------
    // Raises the events, fetches the records and lays them out on pages; the pages replace
    // those of an earlier run. Raises 6 beyond rpt::MaxRecords records.
    void Run();
    bool hasRun() const { return m_document != nullptr; }
    // The laid-out pages (Run first when the report has not run).
    const ReportDocument& document();
    int pageCount();

    // ---- Output --------------------------------------------------------------------
    // A page as a picture (pages from 0; Run first when needed).
    QImage pageImage(int page, int dpi = 96);
    // The pages as a PDF file, written whole (a temporary file renamed over the path);
    // raises 75 when it cannot be written.
    void exportPdf(const QString& path);
    // The laid-out records as a workbook (ReportWorkbook); raises 75 when it cannot be written.
    void exportWorkbook(const QString& path);

protected:
    virtual void ReportStart() {}
    virtual void FetchData(bool& eof) { Q_UNUSED(eof); }
    virtual void ReportEnd() {}

private:
    friend class ReportLayoutFile;
    void clearDesign();
    void fitDesignToWidth(int before, int after);
    QString freeName(ReportControl::Kind kind) const;

    std::vector<std::unique_ptr<ReportSection>> m_sections;
    ReportPageSettings m_page;
    int m_printWidth = -1;  // -1: the page's width inside the margins
    QString m_layoutPath;
    QString m_caption;
    QString m_documentName;
    QStringList m_fieldNames;            // in the order added
    QHash<QString, QVariant> m_fields;   // by case-folded name
    std::unique_ptr<Recordset> m_recordset;
    std::unique_ptr<ReportDocument> m_document;
};

}  // namespace zyl
