#pragma once
// The workspace customiser "zylCust.CustomizeWS". Programs find it as a plugin; tests link
// this library and register it.

// Registers the component's factory under "zylCust.CustomizeWS" (platform/Automation.h).
void registerZylCustomizeWSComponent();
