#pragma once
// The classification dialog "zylClassifyAttrs.IclsAttributes" (ClassifyAttributes.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the factory under "zylClassifyAttrs.IclsAttributes". Each creation gives a new instance.
void registerZylClassifyAttrsComponent();
