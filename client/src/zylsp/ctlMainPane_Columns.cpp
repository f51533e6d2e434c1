// ctlMainPane: the user's column changes saved in the space document, the two members the
// find window works with, and the two ways of printing the tree.

#include "ctlMainPane.h"

#include "ctlWorkspace.h"

#include "ModGeneral.h"
#include "clsReportWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "IclsFind.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "ResourceTexts.h"

#include <QDate>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>

#include <exception>

namespace zylsp {

namespace {

// The hook lives in a function-local static, built on first use and shared by every pane in the
// process. It is returned by reference so that the setter can assign to it; until then it is
// empty, which printGrid reads as "show the print dialog".
ctlMainPane::PrintDialogHook& columnsPrintDialogHook() {
    static ctlMainPane::PrintDialogHook hook;
    return hook;
}

// A VbError is copied through with its own number and text. Any other exception becomes a
// UserError carrying its what() text read as UTF-8, so the handlers below can report both kinds
// the same way.
zyl::VbError columnsErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}


// Today's date as the user's short date text.
QString columnsToday() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

}  // namespace

// Passing nullptr leaves an empty std::function, which tests false in printGrid and so brings the
// dialog back.
void ctlMainPane::setPrintDialogHook(PrintDialogHook hook) {
    columnsPrintDialogHook() = std::move(hook);
}

// Every handler catches its errors and reports them: an exception never leaves a grid
// event into the event loop.
void ctlMainPane::connectColumnEvents() {
    connect(m_grid, &zyl::FlexGrid::AfterSort, this, &ctlMainPane::TreeExplorer_AfterSort);
    connect(m_grid, &zyl::FlexGrid::BeforeMoveColumn, this, &ctlMainPane::TreeExplorer_BeforeMoveColumn);
    connect(m_grid, &zyl::FlexGrid::AfterMoveColumn, this, &ctlMainPane::TreeExplorer_AfterMoveColumn);
    connect(m_grid, &zyl::FlexGrid::AfterUserResize, this, &ctlMainPane::TreeExplorer_AfterUserResize);
    connect(m_grid, &zyl::FlexGrid::GetHeaderRow, this, &ctlMainPane::TreeExplorer_GetHeaderRow);
    connect(m_grid, &zyl::FlexGrid::BeforePageBreak, this, &ctlMainPane::TreeExplorer_BeforePageBreak);
}

// Shared end of the sort, move and resize handlers. The event is raised only after SaveMainPane
// has returned: a save that throws shows the error under the caller's name in `place`, and no
// LayoutChanged follows.
void ctlMainPane::saveLayoutAfterUserChange(const QString& place) {
    try {
        SaveMainPane();
        RaiseMainPaneEvent(Event_LayoutChanged);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(columnsErrorOf(e), place);
    }
}

void ctlMainPane::TreeExplorer_AfterSort(int col, int order) {
    try {
        zyl::FlexGridModel* g = m_grid->model();
        // Only the sorted column keeps an order; the others are set to 0, so no earlier sort
        // remains beside the new one. With three columns and a sort on column 1, the orders become
        // 0, `order`, 0.
        for (int c = 0; c < g->Cols(); ++c) g->setColSort(c, c == col ? order : 0);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(columnsErrorOf(e), QStringLiteral("ctlMainPane:TreeExplorer_AfterSort"));
        // A sort state that could not be written completely is not saved.
        return;
    }
    saveLayoutAfterUserChange(QStringLiteral("ctlMainPane:TreeExplorer_AfterSort"));
}

// Every column of the tree may move: the target position the grid proposes stands.
void ctlMainPane::TreeExplorer_BeforeMoveColumn(int col, int* position) {
    Q_UNUSED(col);
    Q_UNUSED(position);
}

void ctlMainPane::TreeExplorer_AfterMoveColumn(int col, int position) {
    Q_UNUSED(col);
    Q_UNUSED(position);
    saveLayoutAfterUserChange(QStringLiteral("ctlMainPane:TreeExplorer_AfterMoveColumn"));
}

void ctlMainPane::TreeExplorer_AfterUserResize(int row, int col) {
    Q_UNUSED(row);
    Q_UNUSED(col);
    saveLayoutAfterUserChange(QStringLiteral("ctlMainPane:TreeExplorer_AfterUserResize"));
}

// While printGrid prints, every page repeats the caption row (the last row) as its header.
void ctlMainPane::TreeExplorer_GetHeaderRow(int row, int* headerRow) {
    Q_UNUSED(row);
    // The flag keeps the grid's own header row for any printing that printGrid did not start.
    if (!m_bPrinting || !headerRow)
        return;
    *headerRow = m_grid->model()->Rows() - 1;
}

// The caption row never starts a page of its own: it is removed before the grid breaks there.
void ctlMainPane::TreeExplorer_BeforePageBreak(int row, bool* breakOk) {
    Q_UNUSED(breakOk);
    if (!m_bPrinting)
        return;
    try {
        zyl::FlexGridModel* g = m_grid->model();
        // The lower bound protects the fixed rows: in a grid that has nothing else, the last row
        // is a header and must stay.
        if (row == g->Rows() - 1 && row >= g->FixedRows())
            g->RemoveItem(row);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(columnsErrorOf(e), QStringLiteral("ctlMainPane:TreeExplorer_BeforePageBreak"));
    }
}

// The caption is set before the window is shown. Nothing is caught here, so an error from the find
// object reaches the caller.
void ctlMainPane::showFind(QObject* ObjFind, const QString& strCaption) {
    IclsFind& find = zyl::findWindow(ObjFind);
    find.setCaption(strCaption);
    find.Show(m_grid, true);
}

qint16 ctlMainPane::Count(const QString& strFindText, const QString& strColID, qint16 intMaxResults) {
    try {
        const zyl::FlexGridModel* g = m_grid->model();
        const int col = g->ColIndex(strColID);
        // The raise is caught at the end of this method, so an unknown column is logged and
        // answered with -1, not with 0 matches.
        if (col < 0)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("No column ") + strColID);
        qint16 count = 0;
        const qsizetype length = strFindText.size();
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            const QString text = g->TextMatrix(r, col);
            // Comparing the lengths first spares the case-insensitive comparison for most rows
            // that cannot match. An empty search text matches the empty cells.
            if (text.size() == length && text.compare(strFindText, Qt::CaseInsensitive) == 0) {
                ++count;
                // The limit is tested before the overflow check, so a limit of 32767 can still be
                // reached. A negative limit never equals the count and therefore acts like 0.
                if (intMaxResults != 0 && count == intMaxResults)
                    break;
                // The count is 16 bits wide, so it fails on reaching 32767, before another
                // increment could overflow. Without a limit, the largest count returned is 32766.
                if (count == std::numeric_limits<qint16>::max())
                    zyl::vbRaise(zyl::err::Overflow, QStringLiteral("Overflow"));
            }
        }
        return count;
    } catch (const std::exception& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:Count", strColID, columnsErrorOf(e));
        return -1;
    }
}

// The caption row is removed and the grid's settings restored also when printing fails
// midway, so a failed print never leaves the caption row in the tree.
void ctlMainPane::printGrid() {
    zyl::FlexGridModel* g = m_grid->model();
    QString caption;
    try {
        ModGeneral::SetMousePointer(11);
        g->setRedraw(0);
        g->setMergeCells(6);
        // The padding makes the caption non-empty even without a workspace, so an empty caption in
        // the cleanup below means that no caption row was added.
        caption = (ws() ? ws()->SpaceCaption() : QString()) + QString(128, QLatin1Char(' '));
        // The caption row goes to the end, where the two print handlers look for it. With one
        // fixed row and three data rows, Rows() grows from 4 to 5 and the caption is row 4.
        g->AddItem(QString());
        const int last = g->Rows() - 1;
        g->setTextMatrix(last, 0, caption);
        g->setRowHeight(last, g->RowHeight(last) * 2);

        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(columnsToday() + QLatin1Char(' '));
        bool print = false;
        if (columnsPrintDialogHook()) {
            print = columnsPrintDialogHook()(printer);
        } else {
            QPrintDialog dialog(&printer, this);
            print = dialog.exec() == QDialog::Accepted;
        }
        if (print) {
            m_bPrinting = true;
            m_grid->printTo(printer);
            m_bPrinting = false;
        }
    } catch (const std::exception& e) {
        // An exception from printTo skips the reset above, and the print handlers would otherwise
        // stay active.
        m_bPrinting = false;
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:printGrid", QStringLiteral("the print"), columnsErrorOf(e));
    }
    // This runs after a cancelled dialog too. The text is compared because the page-break handler
    // may already have removed the caption row; the last row is then a data row and must stay. The
    // separate try lets the settings below be restored even if the removal fails.
    try {
        if (g->Rows() > g->FixedRows() && !caption.isEmpty() && g->TextMatrix(g->Rows() - 1, 0) == caption)
            g->RemoveItem(g->Rows() - 1);
    } catch (const std::exception& e) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:printGrid", QStringLiteral("the caption row"),
                            columnsErrorOf(e));
    }
    g->setMergeCells(0);
    g->setRedraw(2);
    ModGeneral::SetMousePointer(0);
}

void ctlMainPane::printGrid2() {
    try {
        ModGeneral::SetMousePointer(11);
        clsReportWrapper report;
        QObject* h = host();
        const QString caption = zyl::hostResText(h, QStringLiteral("LBL_SPACES_PRINT_MAIN_PANEL_REPORT_CAPTION"));
        const QString reportHeader = zyl::hostResText(h, QStringLiteral("LBL_SPACES_PRINT_MAIN_PANEL_REPORT_HEADER"));
        const QString pageHeader = zyl::hostResText(h, QStringLiteral("LBL_SPACES_PRINT_MAIN_PANEL_PAGE_HEADER"),
                                              {ws() ? ws()->SpaceCaption() : QString()});
        const QString pageFooter = zyl::hostResText(h, QStringLiteral("LBL_SPACES_PRINT_MAIN_PANEL_PAGE_FOOTER"), {columnsToday()});
        const QString reportFooter = zyl::hostResText(h, QStringLiteral("LBL_SPACES_PRINT_MAIN_PANEL_REPORT_FOOTER"));
        // Stays false for a space type other than the two below, so the user then gets the same
        // message as for a failed report.
        bool printed = false;
        // Only a VbError counts as a failed print here. Other exceptions pass to the outer
        // handler, which shows them as a critical error in place of the print message.
        try {
            if (m_strSpaceType == QLatin1String("STRUCTURE"))
                printed = report.printGridStructure(m_grid, caption, reportHeader, pageHeader, pageFooter, reportFooter,
                                                    false, 1, false);
            else if (m_strSpaceType == QLatin1String("COLLECTION"))
                printed = report.printGridContents(m_grid, caption, reportHeader, pageHeader, pageFooter, reportFooter,
                                                   false, 1, false);
        } catch (const zyl::VbError& e) {
            // A print the component could not make is a print that did not succeed.
            zyl::logSkippedStep(zyl::lcWorkspace(), "ctlMainPane:printGrid2", QStringLiteral("the report"), e);
            printed = false;
        }
        if (!printed)
            zyl::MsgBox(zyl::hostResText(h, QStringLiteral("MSG_PRINT_GRID_ERROR")), zyl::vb::Exclamation,
                        zyl::hostResText(h, QStringLiteral("TITLE_PRINT_GRID_ERROR")));
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(columnsErrorOf(e), QStringLiteral("ctlMainPane:printGrid2"));
    }
    ModGeneral::SetMousePointer(0);
}

void ctlMainPane::CloseMe() {
    // QPointer does not own its object, so this only drops the reference; the workspace itself is
    // not deleted.
    m_workspace = nullptr;
}

}  // namespace zylsp
