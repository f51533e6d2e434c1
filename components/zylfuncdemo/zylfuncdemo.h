#pragma once
// The demonstration function component "zylfuncdemo.clsFunctions".
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylfuncdemo.clsFunctions" with the component
// registry (platform/Automation.h). Each creation gives a new instance.
void registerZylFuncDemoComponent();
