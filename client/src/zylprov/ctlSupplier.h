#pragma once
// ctlSupplier: the provider tab's suppliers grid.

#include "ctlProviderGrid.h"

namespace zylprov {

class ctlSupplier : public ctlProviderGrid {
    Q_OBJECT
public:
    explicit ctlSupplier(QWidget* parent = nullptr);
    zyl::FlexGrid* myfgSupplier() const { return grid(); }
};

}  // namespace zylprov
