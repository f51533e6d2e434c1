#pragma once
// The duplicate plug-in "zylfuncDuplicate.IclsfuncDuplicate" (IclsfuncDuplicate.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylfuncDuplicate.IclsfuncDuplicate". Each creation
// gives a new instance.
void registerZylFuncDuplicateComponent();
