#pragma once
// The ERP component "zylerp.iclserp". Programs find it as a plugin; tests link this library
// and register it.

// Registers the component's factory under "zylerp.iclserp" (platform/Automation.h). Each
// creation gives a new instance.
void registerZylErpComponent();
