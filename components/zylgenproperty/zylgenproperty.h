#pragma once
// The property-pane container "zylgenproperty.ctlgenproperty" (ctlgenproperty.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylgenproperty.ctlgenproperty" with the component
// registry (platform/Automation.h). Each creation gives a new, empty container.
void registerZylGenPropertyComponent();
