#pragma once
// The application-bar control "zylappbar.appbar" (AppBar.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the control's factory under "zylappbar.appbar" with the component registry
// (platform/Automation.h). Each creation gives a new control without a parent.
void registerZylAppBarComponent();
