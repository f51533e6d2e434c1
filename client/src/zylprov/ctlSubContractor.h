#pragma once
// ctlSubContractor: the provider tab's subcontractors (its grid keeps the default resizing and background) grid.

#include "ctlProviderGrid.h"

namespace zylprov {

class ctlSubContractor : public ctlProviderGrid {
    Q_OBJECT
public:
    explicit ctlSubContractor(QWidget* parent = nullptr);
    zyl::FlexGrid* myfgSubContractor() const { return grid(); }
};

}  // namespace zylprov
