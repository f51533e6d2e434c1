#pragma once
// The preview window of a report: Qt's print preview (pages, zoom, page set-up, Print) with
// one more tool, "Save as PDF", which asks for a file name through the dialogs service and
// writes the pages there. The window is captioned as the report says and owns the report:
// both are deleted when the window closes.
//
// showReport() runs the report when it has not run, then shows it:
//   - modeless: the window stays open after the call; while a modal window of the program
//     is open (QApplication::activeModalWidget()) a modeless window may not be shown, and
//     showReport() raises 401 "Can't show non-modal form when modal form is displayed", leaving
//     the report with the caller (who may show it modally instead);
//   - modal: the call returns when the person closes the window.
// An error of the run reaches the caller; the report then stays with the caller.

#include "Report.h"

#include <QPrintPreviewDialog>

#include <memory>

class QAction;

namespace zyl {

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // The object name of every preview window.
    static QString objectNameOfPreview() { return QStringLiteral("zylReportPreview"); }

    // Shows the report (taking it from `report` once shown); the window for a modeless
    // preview, nullptr after a modal one.
    static ReportPreview* showReport(std::unique_ptr<Report>& report, bool modal);
    // The preview windows open now, in the order they were opened.
    static QList<ReportPreview*> openPreviews();

    explicit ReportPreview(std::unique_ptr<Report> report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    Report& report() const { return *m_report; }
    QAction* saveAsPdfAction() const { return m_saveAsPdf; }

public slots:
    // "Save as PDF": the file name from the dialogs service (nothing happens when the person
    // cancels; ".pdf" is added when the name has no suffix), then the PDF; a failure is told
    // in a message box. True when the file was written.
    bool saveAsPdf();

private slots:
    void paintPages(QPrinter* printer);

private:
    std::unique_ptr<Report> m_report;
    QAction* m_saveAsPdf = nullptr;
};

}  // namespace zyl
