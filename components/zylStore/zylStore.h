#pragma once
// The store component "zylStore.IStore" (interfaces/IStore.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylStore.IStore" with the component registry
// (platform/Automation.h). Each creation gives a new instance; all instances work on the
// same files.
void registerZylStoreComponent();
