/*
 * Registers a factory that makes a new unit picker each time.
 */
#include "zyluom.h"

#include "clsUom.h"

#include "Automation.h"

void registerZylUomComponent() {
    zyl::registerComponent(QStringLiteral("zyluom.clsUom"), [] { return std::make_shared<clsUom>(); });
}
