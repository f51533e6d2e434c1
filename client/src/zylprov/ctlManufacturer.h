#pragma once
// ctlManufacturer: the provider tab's manufacturers grid with the approved-supplier text box
// below it. A click is relayed to the owner ("ManufacturerClick"); a mouse release on a data
// row hands the row's firm, description and manufacturer part number to the owner's
// "ManufacturerChangeSelected" after its "fgManufacturer_MouseUp".

#include "ctlProviderGrid.h"

class QLineEdit;

namespace zylprov {

class ctlManufacturer : public ctlProviderGrid {
    Q_OBJECT
public:
    explicit ctlManufacturer(QWidget* parent = nullptr);

    void MyResize() override;
    // Writes the owner's ApprovedSupplier into the text box and its tool tip: the name, " ",
    // the "LBL_ZYLPROV_AUTHSUPPLIER" text, then per row its supplier, " (", the
    // "LBL_ZYLPROV_SCN" text, "=", its catalogue number and "), ", the last ", " cut.
    Q_INVOKABLE void UpdatelblApprovedSupplier(const QString& strmnfName);
    zyl::FlexGrid* myfgManufacturer() const { return grid(); }
    QLineEdit* mytxtSupplier() const { return m_txtSupplier; }

protected:
    void afterMouseUp() override;
    void gridClick() override;
    QList<QWidget*> fontControls() const override;

private:
    QLineEdit* m_txtSupplier = nullptr;
};

}  // namespace zylprov
