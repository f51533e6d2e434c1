// The provider tab's everyday commands on one grid: select source (the selected rows on the
// clipboard as the source of a later link), display (the attributes dialog, read only), find
// and print; the row readers the other commands share; the column-move relays.

#include "ctlProvider.h"

#include "modProvider.h"

#include "ModGeneral.h"
#include "clsClipboard.h"
#include "clsReportWrapper.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IAttributesDialog.h"
#include "IclsFind.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "ResourceTexts.h"

#include <QDate>

namespace zylprov {

namespace {

// Carries out the commands that read a provider grid without changing its rows. Each command picks
// one of the three grids and hands it, or its current row, to a helper: the clipboard, the
// attributes dialog, the find window or the report. Display goes through getSelectedValues to turn
// the row into key names and a value; print goes through printTab, which builds the page header
// from the parent type and values, so these must be set beforehand. Select source, display and the
// subcontractor find show their own errors, while the print commands let them pass to the caller.
zyl::FlexGridModel* cmdModelOf(QObject* grid) {
    if (auto* flex = qobject_cast<zyl::FlexGrid*>(grid)) return flex->model();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return model;
    zyl::vbRaise(zyl::err::ObjectRequired, QStringLiteral("No grid was given."));
}

}  // namespace

// ---- Row readers ------------------------------------------------------------------------

zyl::FlexGrid* ctlProvider::gridOfType(const QString& strObjectType) const {
    // The names are compared exactly, case included. Any other type gives null, which callers have
    // to test before using the grid.
    if (strObjectType == QLatin1String("MANUFACTURERS")) return fgManufacturer();
    if (strObjectType == QLatin1String("SUPPLIER")) return fgSupplier();
    if (strObjectType == QLatin1String("SUB_CONTRACTOR")) return fgSubContractor();
    return nullptr;
}

QVariant ctlProvider::getValuesFromGrid(const QVariant& arrFields, QObject* fGrid, qint16 iRow) {
    const zyl::VbArray fields = zyl::toArray(arrFields);
    // Takes a grid or its model; null or another kind of object raises an error here, before any
    // cell is read.
    const zyl::FlexGridModel* g = cmdModelOf(fGrid);
    // The result starts at 0 whatever the lower bound of the fields, and each text keeps the index
    // of its field: fields 0 to 2 fill places 0 to 2.
    zyl::VbArray result = zyl::VbArray::make1(0, fields.ubound(1));
    int row = iRow;
    // Because 0 stands for the current row, the texts of row 0 itself cannot be asked for by
    // number. The int keeps a current row above 32767 whole, which the 16-bit parameter could not
    // hold.
    if (row == 0) row = g->Row();
    for (int i = fields.lbound(1); i <= fields.ubound(1); ++i)
        result.set(i, g->TextMatrix(row, g->ColIndex(zyl::vbText(fields.at(i)))));
    return zyl::vbArray(result);
}

void ctlProvider::getSelectedValues(const QString& strObjectType, QVariant& arrKeys, QVariant& arrValues, qint16 iRow) {
    zyl::VbArray values = zyl::VbArray::make1(0, 0);
    // Set before the grid is looked up, so that the early return below still hands back an array
    // with one element.
    arrValues = zyl::vbArray(values);
    arrKeys = modProvider::GetObjectKeys(strObjectType);
    zyl::FlexGrid* grid = gridOfType(strObjectType);
    if (!grid) return;
    const zyl::FlexGridModel* g = grid->model();
    int row = iRow;
    if (row == 0) row = g->Row();
    const zyl::VbArray keys = zyl::toArray(arrKeys);
    // Only the first key's value is read, however many names arrKeys holds. A receiver must
    // therefore not expect a value for each name.
    values.set(0, g->TextMatrix(row, g->ColIndex(zyl::vbText(keys.at(keys.lbound(1))))));
    arrValues = zyl::vbArray(values);
}

// ---- Select source ------------------------------------------------------------------------

void ctlProvider::putGridOnClipboard(const QString& strObjectType, zyl::FlexGrid* objGrid, bool CopyInd) {
    clsClipboard clipboard;
    // The whole grid is handed over, not a row, and the helper takes grid and type in the opposite
    // order to this method.
    clipboard.putGridOnClipboard(objGrid, strObjectType, CopyInd);
}

void ctlProvider::SelectSourceManufacturer() {
    try {
        // A current row within the fixed rows is a header: with one fixed row, row 0 does nothing
        // and row 1 is taken. In the first case the clipboard is not touched and no message
        // appears.
        if (fgManufacturer()->model()->Row() >= fgManufacturer()->model()->FixedRows())
            putGridOnClipboard(QStringLiteral("MANUFACTURERS"), fgManufacturer(), false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:SelectSourceManufacturer"));
    }
}

void ctlProvider::SelectSourceSupplier() {
    try {
        if (fgSupplier()->model()->Row() >= fgSupplier()->model()->FixedRows())
            putGridOnClipboard(QStringLiteral("SUPPLIER"), fgSupplier(), false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:SelectSourceSupplier"));
    }
}

// Without a subcontractor row chosen the command says so; the original ended without a word,
// so the user believed a subcontractor had been taken as the source.
void ctlProvider::SelectSourceSubContractor() {
    try {
        const zyl::FlexGridModel* g = fgSubContractor()->model();
        // Both ends are tested: with one fixed row and three rows in all, rows 1 and 2 are taken,
        // while 0 and 3 lead to the message.
        if (g->Row() >= g->FixedRows() && g->Row() < g->Rows())
            putGridOnClipboard(QStringLiteral("SUB_CONTRACTOR"), fgSubContractor(), false);
        else
            zyl::MsgBox(QStringLiteral("Choose the subcontractor you want to select."), zyl::vb::Information | zyl::vb::OKOnly);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:SelectSourceSubContractor"));
    }
}

// ---- Display ----------------------------------------------------------------------------

void ctlProvider::displayObject(const QString& strObjectType, bool keepDialog) {
    // Storing the new dialog also lets go of one kept from an earlier manufacturer display.
    m_objAttrs = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
    QVariant keys;
    QVariant values;
    // Row 0 asks for the current row, so one object is shown even when several rows are selected.
    getSelectedValues(strObjectType, keys, values, 0);
    zyl::attributesDialog(m_objAttrs.get())
        .ShowByObject(strObjectType, 3, QStringLiteral("UI_ENABLED_CREATE"), keys, values, true, 0, 0, 0, 0, 0,
                      zyl::vbObject(m_comm.data()), zyl::vbObject(m_host.data()));
    // An exception from ShowByObject skips this line, so callers that do not keep the dialog must
    // also drop it in their handlers.
    if (!keepDialog) m_objAttrs.reset();
}

void ctlProvider::DisplayManufacturer() {
    try {
        // The dialog stays in m_objAttrs after the call, and after an error too, as the handler
        // below does not drop it.
        displayObject(QStringLiteral("MANUFACTURERS"), true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:DisplayManufacturer"));
    }
}

void ctlProvider::DisplaySupplier() {
    try {
        displayObject(QStringLiteral("SUPPLIER"), false);
    } catch (...) {
        // Needed because an error leaves displayObject before its own reset.
        m_objAttrs.reset();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:DisplaySupplier"));
    }
}

void ctlProvider::DisplaySubContractor() {
    try {
        displayObject(QStringLiteral("SUB_CONTRACTOR"), false);
    } catch (...) {
        m_objAttrs.reset();
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:DisplaySubContractor"));
    }
}

// ---- Column-move relays --------------------------------------------------------------------

void ctlProvider::fgManufacturer_AfterMoveColumn(qint32 col, qint32& Position) {
    // The signal carries the address of the caller's variable, so a handler's change is there when
    // emit returns. This holds for direct connections only; a queued handler would run later, when
    // the variable may be gone. The other relays work the same way.
    emit fgManufacturerAfterMoveColumn(col, &Position);
}
void ctlProvider::fgManufacturer_BeforeMoveColumn(qint32 col, qint32& Position) {
    // ctlProviderGrid::beforeMoveColumn corrects the position by itself and does not come through
    // this relay.
    emit fgManufacturerBeforeMoveColumn(col, &Position);
}
void ctlProvider::fgSubContractor_AfterMoveColumn(qint32 col, qint32& Position) {
    emit fgSubContractorAfterMoveColumn(col, &Position);
}
void ctlProvider::fgSubContractor_BeforeMoveColumn(qint32 col, qint32& Position) {
    emit fgSubContractorBeforeMoveColumn(col, &Position);
}
void ctlProvider::fgSupplier_AfterMoveColumn(qint32 col, qint32& Position) {
    emit fgSupplierAfterMoveColumn(col, &Position);
}
void ctlProvider::fgSupplier_BeforeMoveColumn(qint32 col, qint32& Position) {
    emit fgSupplierBeforeMoveColumn(col, &Position);
}

// ---- Find ----------------------------------------------------------------------------------

void ctlProvider::findInGrid(zyl::FlexGrid* grid) {
    // This local pointer is the tab's only hold on the find object, so the tab lets go of it once
    // Show has returned.
    std::shared_ptr<QObject> find = zyl::CreateObject(QStringLiteral("zylFind.IclsFind"));
    zyl::findWindow(find.get()).Show(grid, false);
    zyl::setMousePointer(0);
}

void ctlProvider::FindSubcontractor() {
    try {
        findInGrid(fgSubContractor());
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:FindSubcontractor"));
    }
}

// The manufacturer and supplier finds trap nothing: an error reaches whoever ran them.
void ctlProvider::FindManufacturer() { findInGrid(fgManufacturer()); }
void ctlProvider::FindSupplier() { findInGrid(fgSupplier()); }

// ---- Print ---------------------------------------------------------------------------------

QString ctlProvider::resString(const QString& key, const QVariantList& values) const {
    QObject* res = sharedRes();
    // Raised here so that a missing resource object ends a print with a clear error before the
    // report is started.
    if (!res) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host offers no resources."));
    return zyl::resText(res, key, values);
}

void ctlProvider::PrintManufacturer() { printTab(fgManufacturer(), resString(QStringLiteral("LBL_MANUFACTURERS"))); }
void ctlProvider::PrintSubcontractor() {
    printTab(fgSubContractor(), resString(QStringLiteral("LBL_SUB_CONTRACTORS")));
}
void ctlProvider::PrintSupplier() { printTab(fgSupplier(), resString(QStringLiteral("LBL_SUPPLIERS"))); }

// With parent type "ITEM" the label comes from "LBL_ITEM". The first parent value is read without
// a test, so m_parentValues must hold at least one element.
void ctlProvider::printTab(zyl::FlexGrid* objGrid, const QString& strTabName) {
    const QString label = resString(QStringLiteral("LBL_") + m_parentType);
    const zyl::VbArray parent = zyl::toArray(m_parentValues);
    QString id = zyl::vbText(parent.at(parent.lbound(1)));
    // A zero-based array with one value gives just that value. With "A100" and "B" the id becomes
    // "A100", the revision label and "B", parted by blanks.
    if (parent.ubound(1) >= 1)
        id = id + QLatin1Char(' ') + resString(QStringLiteral("LBL_REVISION")) + QLatin1Char(' ') +
             zyl::vbText(parent.at(parent.lbound(1) + 1));
    const QString pageHeader =
        resString(QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID"), {label, id, strTabName});
    // The page header goes in as finished text, while caption, report header and both footers go
    // in as resource keys, which printGridContents looks up itself. The tab name is left empty
    // because that method ignores the parameter; the name is already part of the page header.
    printGridContents(objGrid, QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_CAPTION"),
                      QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_HEADER"), pageHeader, QString(),
                      QStringLiteral("LBL_SPACES_PRINT_TAB_PAGE_FOOTER"), QStringLiteral("LBL_SPACES_PRINT_TAB_REPORT_FOOTER"),
                      false, 1, false);
}

// The pointer is restored also when the printing component fails (the error still reaches
// the caller); the original left the hourglass up.
void ctlProvider::printGridContents(QObject* objGrid, const QString& strPreviewCaption, const QString& strReportHeader,
                                    const QString& strPageHeader, const QString&, const QString& strPageFooter,
                                    const QString& strReportFooter, bool bolBarcode, qint16 intBarcodeDataCol,
                                    bool bolLandscape) {
    // Declared before the pointer changes, so the destructor runs on every way out, including a
    // failed text lookup. It sets pointer 0 and not the earlier shape, so a caller with a pointer
    // of its own must set it again.
    struct PrintPointerGuard {
        ~PrintPointerGuard() { zyl::setMousePointer(0); }
    } guard;
    zyl::setMousePointer(11);
    clsReportWrapper report;
    const QString caption = resString(strPreviewCaption);
    const QString header = resString(strReportHeader);
    // The page footer's text takes today's date as its value, in the short form of the default
    // locale.
    const QString pageFooter = resString(strPageFooter, {QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)});
    const QString footer = resString(strReportFooter);
    const bool ok = report.printGridContents(objGrid, caption, header, strPageHeader, pageFooter, footer, bolBarcode,
                                             intBarcodeDataCol, bolLandscape);
    // A false result is reported here; an exception from the report skips this message and goes to
    // the caller.
    if (!ok)
        zyl::MsgBox(resString(QStringLiteral("MSG_PRINT_GRID_ERROR")), zyl::vb::Exclamation,
                    resString(QStringLiteral("TITLE_PRINT_GRID_ERROR")));
}

}  // namespace zylprov
