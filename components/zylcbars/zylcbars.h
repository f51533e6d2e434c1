#pragma once
// The command-bar component "zylcbars.ICommandBars" and the tool-bar control
// "ActiveToolBars.SSActiveToolBars" (interfaces/ICommandBars.h).
// Programs find them as a plugin; tests link this library and register them.

// Registers the factories of both identifiers with the component registry
// (platform/Automation.h). Each creation gives a new instance.
void registerZylCbarsComponent();
