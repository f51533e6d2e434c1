#pragma once
// The query-manager component "zylquery.QueryManager" (interfaces/IQueryManager.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylquery.QueryManager" with the component
// registry (platform/Automation.h). Each creation gives a new instance.
void registerZylQueryComponent();
