#pragma once
// The workspace-dialogs component "zyldlgs.clsDialogs" (components/zyldlgs/clsDialogs.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zyldlgs.clsDialogs" with the component registry
// (platform/Automation.h). Each creation gives a new dialogs object with its own state.
void registerZylDlgsComponent();
