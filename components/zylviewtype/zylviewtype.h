#pragma once
// The view-type component (components/zylviewtype/clsview.h). Programs find it as a plugin;
// tests link this library and register it.

// Registers "zylviewtype.clsview" with the component registry.
void registerZylViewTypeComponent();
