#pragma once
// The resource component "zylres.IRes" (interfaces/IRes.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylres.IRes" with the component
// registry (platform/Automation.h). Each creation gives a new instance, which
// reads the per-user "zylres.xml" on its first look-up unless it was given a file.
void registerZylResComponent();
