/*
 * Registers one factory for each of the two components; every run makes a new object.
 */
#include "zylsplash.h"

#include "clsAbout.h"
#include "clsSplash.h"

#include "Automation.h"

void registerZylSplashComponent() {
    zyl::registerComponent(clsSplash::progId(), [] { return std::make_shared<clsSplash>(); });
    zyl::registerComponent(clsAbout::progId(), [] { return std::make_shared<clsAbout>(); });
}
