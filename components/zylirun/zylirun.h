#pragma once
// The integrity check "zylirun.clsIntegrity" (clsIntegrity.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylirun.clsIntegrity". Each creation gives a new
// instance.
void registerZylIrunComponent();
