/*
 * Registers a factory that makes a new workflow-errors viewer each time it is called.
 */
#include "zylwferrors.h"

#include "clswferrors.h"

#include "Automation.h"

void registerZylWfErrorsComponent() {
    zyl::registerComponent(QStringLiteral("zylwferrors.clswferrors"),
                           [] { return std::make_shared<zylwferrors::clswferrors>(); });
}
