#pragma once
// The object-functions plug-in "zylfuncobjs.Iclsfuncobjs" (Iclsfuncobjs.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylfuncobjs.Iclsfuncobjs". Each creation gives a
// new instance.
void registerZylFuncObjsComponent();
