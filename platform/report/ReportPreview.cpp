/*
 * Shows a report in Qt's print preview, either blocking or as a window that deletes itself on
 * closing. showReport() makes sure the report has run before it builds the window, because the
 * constructor already reads the report's document. From then on the window owns the report and
 * paints by printing that document to the printer Qt hands it. Each window enters a shared list
 * when constructed and leaves it when destroyed, and openPreviews() filters that list by
 * visibility.
 */
#include "ReportPreview.h"

#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QToolBar>

namespace zyl {

namespace {
// The preview windows in the order they were made.
QList<ReportPreview*>& allPreviews() {
    static QList<ReportPreview*> previews;
    return previews;
}
}  // namespace

ReportPreview* ReportPreview::showReport(std::unique_ptr<Report>& report, bool modal) {
    if (!report) vbRaise(err::ObjectVariableNotSet, QString(), QStringLiteral("Report"));
    if (!modal && QApplication::activeModalWidget())
        vbRaise(rpt::ErrModelessWhileModal, QStringLiteral("Can't show non-modal form when modal form is displayed"),
                QStringLiteral("Report"));
    // Runs before the move below, so an error raised here leaves the caller's pointer still
    // holding the report.
    if (!report->hasRun()) report->Run();
    auto* preview = new ReportPreview(std::move(report));
    if (modal) {
        preview->exec();
        delete preview;
        return nullptr;
    }
    // The modal branch deletes its window by hand, so the attribute is set only here; with both,
    // the window would be freed twice.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}

QList<ReportPreview*> ReportPreview::openPreviews() {
    QList<ReportPreview*> previews;
    for (ReportPreview* preview : allPreviews())
        if (preview->isVisible()) previews << preview;
    return previews;
}

ReportPreview::ReportPreview(std::unique_ptr<Report> report, QWidget* parent)
    : QPrintPreviewDialog(parent), m_report(std::move(report)) {
    allPreviews().append(this);
    setObjectName(objectNameOfPreview());
    setWindowTitle(m_report->Caption());
    m_report->document().setUpPrinter(*printer());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
    m_saveAsPdf = new QAction(QStringLiteral("Save as PDF"), this);
    m_saveAsPdf->setObjectName(QStringLiteral("actionSaveAsPdf"));
    m_saveAsPdf->setToolTip(QStringLiteral("Save as PDF"));
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreview::saveAsPdf);
    // QPrintPreviewDialog has no accessor for its tool bar, so it is looked up among the children;
    // without one the action hangs on the dialog itself.
    if (QToolBar* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_saveAsPdf);
    } else {
        addAction(m_saveAsPdf);
    }
    resize(900, 1000);
}

ReportPreview::~ReportPreview() { allPreviews().removeOne(this); }

void ReportPreview::paintPages(QPrinter* printer) {
    try {
        m_report->document().print(*printer);
    } catch (...) {
        // This slot runs inside Qt's signal delivery, which an exception must not cross, so a
        // failed paint ends here.
        logSkippedStep(lcReport(), "ReportPreview:paintPages", QStringLiteral("painting the pages"));
    }
}

bool ReportPreview::saveAsPdf() {
    QString path = dialogs().getSaveFileName(QStringLiteral("Save as PDF"), QString(),
                                             QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) return false;
    // "parts" becomes "parts.pdf", while "parts.v2" keeps its name because "v2" already counts as
    // a suffix.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    try {
        m_report->exportPdf(path);
        return true;
    } catch (...) {
        MsgBox(currentError().description(), vb::Critical, QStringLiteral("Save as PDF"));
        return false;
    }
}

}  // namespace zyl
