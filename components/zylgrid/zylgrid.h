#pragma once
// The grid component "zylgrid.IclsGrid" (interfaces/IGrid.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylgrid.IclsGrid" with the component registry
// (platform/Automation.h). Each creation gives a new instance.
void registerZylGridComponent();
