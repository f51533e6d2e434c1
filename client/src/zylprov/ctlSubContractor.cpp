// The subcontractors grid sub-control.

#include "ctlSubContractor.h"

namespace zylprov {

// Sets up the subcontractors grid through ctlProviderGrid: the object type, the GRID3_COLS columns
// and the error places go to the base, with false where ctlSupplier passes true.
ctlSubContractor::ctlSubContractor(QWidget* parent)
    : ctlProviderGrid({QStringLiteral("SUB_CONTRACTOR"), QStringLiteral("GRID3_COLS"), QStringLiteral("fgSubContractor_MouseUp"),
                       QStringLiteral("frmSubContractor:myGridProperties"), false},
                      QStringLiteral("fgSubContractor"), parent) {
    setObjectName(QStringLiteral("ctlSubContractor"));
}

}  // namespace zylprov
