#pragma once
// The preferences component "zylpref.iclsPreferences" (interfaces/IPreferences.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylpref.iclsPreferences" with the component
// registry (platform/Automation.h). Each creation gives a new instance holding no
// preferences until LoadPref.
void registerZylPrefComponent();
