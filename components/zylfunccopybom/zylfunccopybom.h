#pragma once
// The structure-copy component "zylfunccopybom.IclsfuncCopyBom" (IclsfuncCopyBom.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the factory under "zylfunccopybom.IclsfuncCopyBom". Each creation gives a new instance.
void registerZylFuncCopyBomComponent();
