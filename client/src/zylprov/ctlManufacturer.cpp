// The manufacturers grid sub-control.

#include "ctlManufacturer.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <QLineEdit>

namespace zylprov {

// The base class builds the grid from the names passed up here. This class adds only the box, as a
// child of the control, so Qt deletes it together with the control.
ctlManufacturer::ctlManufacturer(QWidget* parent)
    : ctlProviderGrid({QStringLiteral("MANUFACTURERS"), QStringLiteral("GRID_COLS"),
                       QStringLiteral("fgManufacturer_MouseUp"), QStringLiteral("frmManufacturer:myGridProperties"),
                       true},
                      QStringLiteral("fgManufacturer"), parent) {
    setObjectName(QStringLiteral("ctlManufacturer"));
    m_txtSupplier = new QLineEdit(this);
    m_txtSupplier->setObjectName(QStringLiteral("txtSupplier"));
    m_txtSupplier->setReadOnly(true);
    // While no manufacturer part is chosen the box tells how a manufacturer is added (nothing
    // on the tab said it).
    m_txtSupplier->setPlaceholderText(QStringLiteral("To add a manufacturer: Tools > Query Manager..., find it, Select as "
                                                     "Link Source; then Link > Link the source as manufacturer on the item's row."));
}

void ctlManufacturer::MyResize() {
    // The base runs first because the box is placed from the grid's bottom edge, which is read
    // just after. All distances are in twips: at 15 twips to the pixel, the height of 255 gives 17
    // pixels. The width is held at 0 when the control is narrower than the 10 twips taken off.
    ctlProviderGrid::MyResize();
    const int w = zyl::HostedControl::toTwips(width());
    const int gridBottom = zyl::HostedControl::toTwips(grid()->y() + grid()->height());
    m_txtSupplier->setGeometry(zyl::HostedControl::toPixels(10), zyl::HostedControl::toPixels(gridBottom + 10),
                               qMax(0, zyl::HostedControl::toPixels(w - 10)), zyl::HostedControl::toPixels(255));
}

QList<QWidget*> ctlManufacturer::fontControls() const { return {grid(), m_txtSupplier}; }

void ctlManufacturer::gridClick() {
    // Once ctlProvider has released its objects there is no owner, and a click is dropped without
    // a message.
    if (!CallingClass()) return;
    try {
        zyl::CallByName(CallingClass(), QStringLiteral("ManufacturerClick"));
    } catch (...) {
        // The click comes from the user interface and has no caller that could handle an error, so
        // it is shown here.
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlManufacturer:fgManufacturer_Click"));
    }
}

void ctlManufacturer::afterMouseUp() {
    const zyl::FlexGridModel* g = grid()->model();
    const int row = g->Row();
    // Only data rows pass. With 1 fixed row and 4 rows in all, rows 1 to 3 go on, while the
    // heading row 0 and a row number of 4 or more stop here.
    if (row <= g->FixedRows() - 1 || row >= g->Rows()) return;
    auto cell = [&](const QString& key) {
        const int col = g->ColIndex(key);
        // ColIndex answers -1 for a column the grid does not have. Such a cell counts as empty
        // text, so the owner still gets all three values.
        return col == -1 ? QString() : g->TextMatrix(row, col);
    };
    const QString firm = cell(QStringLiteral("MANUFACTURERS.FIRM_ID"));
    const QString description = cell(QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    // The owner's ParentType decides which column holds the part number: "ITEM" reads
    // ITEM_MNFS.MPN, and every other type reads RELATED_MNF.MPN.
    const bool item = zyl::vbText(zyl::GetProperty(CallingClass(), QStringLiteral("ParentType"))) == QLatin1String("ITEM");
    const QString mpn = cell(item ? QStringLiteral("ITEM_MNFS.MPN") : QStringLiteral("RELATED_MNF.MPN"));
    zyl::CallByName(CallingClass(), QStringLiteral("ManufacturerChangeSelected"), QVariantList{firm, description, mpn});
}

void ctlManufacturer::UpdatelblApprovedSupplier(const QString& strmnfName) {
    try {
        const QString header = strmnfName + QLatin1Char(' ') + resText(QStringLiteral("LBL_ZYLPROV_AUTHSUPPLIER"));
        QString list;
        const QVariant approved = zyl::GetProperty(CallingClass(), QStringLiteral("ApprovedSupplier"));
        // Anything but an array, or an array without rows, leaves the list empty, and the box then
        // shows the heading alone.
        if (zyl::IsArray(approved)) {
            const zyl::VbArray rows = zyl::toArray(approved);
            if (rows.count(1) > 0) {
                const QString scn = resText(QStringLiteral("LBL_ZYLPROV_SCN"));
                // Both dimensions are walked from their own lower bound, so arrays that start at 0
                // and at 1 both work. The first column is the supplier and the second its
                // catalogue number.
                for (int i = rows.lbound(1); i <= rows.ubound(1); ++i) {
                    list += zyl::vbText(rows.at(i, rows.lbound(2))) + QStringLiteral(" (") + scn + QLatin1Char('=') +
                            zyl::vbText(rows.at(i, rows.lbound(2) + 1)) + QStringLiteral("), ");
                }
            }
        }
        // Each entry ends in "), ", so cutting two characters takes off the comma and blank but
        // keeps the bracket: with "SCN" as the label, "Acme (SCN=12), " becomes "Acme (SCN=12)".
        if (list.size() >= 3) list.chop(2);
        m_txtSupplier->setText(header + list);
        m_txtSupplier->setToolTip(header + list);
    } catch (...) {
        // The box and its tool tip are written only after the whole text is built, so an error
        // while reading the suppliers leaves the earlier text in place.
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlManufacturer:UpdatelblApprovedSupplier"));
    }
}

}  // namespace zylprov
