/*
 * Gives the component registry a factory that makes clsview objects.
 */
#include "zylviewtype.h"

#include "clsview.h"

#include "Automation.h"

void registerZylViewTypeComponent() {
    zyl::registerComponent(clsview::progId(), [] { return std::make_shared<clsview>(); });
}
