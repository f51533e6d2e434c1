#pragma once
// The integration tool kit "zylfunctoolkit.iclsfunctoolkit" (clsFuncToolkit.h). Programs find it
// as a plugin; tests link this library and register it.

// Registers the component's factory under "zylfunctoolkit.iclsfunctoolkit" with the component
// registry (platform/Automation.h). Each creation gives a new instance.
void registerZylFuncToolkitComponent();
