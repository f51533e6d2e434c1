/*
 * Registers a factory that makes a new unit editor at each run.
 */
#include "zyluniteditor.h"

#include "clsUnitEdit.h"

#include "Automation.h"

void registerZylUnitEditorComponent() {
    zyl::registerComponent(QStringLiteral("zyluniteditor.IclsUnitEdit"), [] { return std::make_shared<clsUnitEdit>(); });
}
