#pragma once
// The file component "zylfile2.iclsfile" (clsFile2.h). Programs find it as a plugin; tests link
// this library and register it.

// Registers the component's factory under "zylfile2.iclsfile" with the component registry
// (platform/Automation.h). Each creation gives a new instance.
void registerZylFile2Component();
