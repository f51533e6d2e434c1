// The attributes control's printing (the grid's own print under a title row, and a report
// preview through the printing component) and its report of unsaved edits.

#include "ctlAttributes.h"

#include "clsReportWrapper.h"
#include "modAttrsControl.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QDate>
#include <QLocale>

namespace {

struct AttrsPrintPointer {
    AttrsPrintPointer() { zyl::setMousePointer(11); }
    ~AttrsPrintPointer() { zyl::setMousePointer(0); }
};

QString attrsPrintToday() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

}  // namespace

// The grid's focus rectangle is switched off while printing and set back to what it was
// (the grid has no counterpart of the second display setting the original switched: our
// printer draws no selection). The pointer is restored on every path.
void ctlAttributes::PrintAttributesGris(const QString& strTitle) {
    AttrsPrintPointer pointer;
    zyl::FlexGridModel* g = m_fg->model();
    const int focusRect = g->FocusRect();
    const QString title = strTitle + QString(128, QLatin1Char(' '));
    try {
        g->setFocusRect(0);
        g->AddItem(title);
        const int last = g->Rows() - 1;
        g->setRowHeight(last, g->RowHeight(last) * 2);
        m_fg->PrintGrid(attrsPrintToday() + QLatin1Char(' '), true);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:PrintAttributesGris", QStringLiteral("printing the grid"));
    }
    try {
        if (g->Rows() > g->FixedRows() && g->TextMatrix(g->Rows() - 1, 0) == title) g->RemoveItem(g->Rows() - 1);
        g->setFocusRect(focusRect);
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "ctlAttributes:PrintAttributesGris", QStringLiteral("removing the title row"));
    }
}

void ctlAttributes::printGrid() {
    const QString typeLabel = resText(QStringLiteral("LBL_") + m_objectType);
    const zyl::VbArray values = zyl::toArray(m_objectValues);
    QString name = zyl::vbText(values.at(values.lbound(1)));
    if (values.ubound(1) >= values.lbound(1) + 1)
        name = name + QLatin1Char(' ') + resText(QStringLiteral("LBL_REVISION")) + QLatin1Char(' ') +
               zyl::vbText(values.at(values.lbound(1) + 1));
    const QString tabLabel = resText(QStringLiteral("LBL_ATTRIBUTES"));
    const QString pageHeader = resText(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID"),
                                       {typeLabel, name, tabLabel});
    printGridContents(m_fg, QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_CAPTION"),
                      QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_HEADER"), pageHeader, tabLabel,
                      QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_FOOTER"), QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_FOOTER"),
                      false, 1, false);
}

// The pointer is restored also when the printing component fails (the error still reaches
// the caller); the original left the hourglass up.
void ctlAttributes::printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                      const QString& strPageHeader, const QString&, const QString& strPageFooter,
                                      const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                      bool bolLandscape) {
    AttrsPrintPointer pointer;
    clsReportWrapper report;
    const QString caption = resText(strPreviewCaption);
    const QString header = resText(strReportHeader);
    const QString pageFooter = resText(strPageFooter, {attrsPrintToday()});
    const QString footer = resText(strReportFooter);
    const bool ok = report.printGridContents(objGrid, caption, header, strPageHeader, pageFooter, footer, bolBarcode,
                                             intBarcodeDataCol, bolLandscape);
    if (!ok)
        zyl::MsgBox(resText(QStringLiteral("MSG_PRINT_GRID_ERROR")), zyl::vb::Exclamation | zyl::vb::OKOnly,
                    resText(QStringLiteral("TITLE_PRINT_GRID_ERROR")));
}

bool ctlAttributes::HasUnsavedChanges() const {
    const zyl::FlexGridModel* g = m_fg->model();
    const int updated = g->ColIndex(QStringLiteral("UI_UPDATED"));
    if (updated < 0) return false;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, updated) == QLatin1String("1")) return true;
    return false;
}
