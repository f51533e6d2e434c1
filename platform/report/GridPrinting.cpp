// The grid's printing on a printer, which the grid library finds here at its first print
// (FlexGridPrinting.h).

#include "FlexGrid.h"
#include "FlexGridPrinting.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT int zylPrintGridOnPrinter(zyl::FlexGrid* grid, const QString* docName, bool showDialog, int orientation) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(*docName);
    if (orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    if (showDialog) {
        QPrintDialog dialog(&printer, grid);
        if (dialog.exec() != QDialog::Accepted) return 0;
    }
    return grid->printTo(printer);
}
