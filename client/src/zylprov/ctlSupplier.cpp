// The suppliers grid sub-control.

#include "ctlSupplier.h"

namespace zylprov {

// Sets up the suppliers grid through ctlProviderGrid, with the GRID2_COLS columns and true as the
// last setting, where ctlSubContractor passes false.
ctlSupplier::ctlSupplier(QWidget* parent)
    : ctlProviderGrid({QStringLiteral("SUPPLIER"), QStringLiteral("GRID2_COLS"), QStringLiteral("fgSupplier_MouseUp"),
                       QStringLiteral("frmSupplier:myGridProperties"), true},
                      QStringLiteral("fgSupplier"), parent) {
    setObjectName(QStringLiteral("ctlSupplier"));
}

}  // namespace zylprov
