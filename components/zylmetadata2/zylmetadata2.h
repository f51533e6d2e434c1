#pragma once
// The metadata component "zylmetadata2.IMetaData" (interfaces/IMetaData.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylmetadata2.IMetaData" with the
// component registry (platform/Automation.h). Each creation gives a new instance;
// all instances share the object definitions read in the process.
void registerZylMetadata2Component();
