#pragma once
// The export "zylexport.IclsExport". Programs find it as a plugin; tests link this library
// and register it.

// Registers the component's factory under "zylexport.IclsExport".
void registerZylExportComponent();
