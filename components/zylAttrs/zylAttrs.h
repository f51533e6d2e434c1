#pragma once
// The attributes dialog component "zylAttrs.IclsAttributes" (IclsAttributes.h).
// Programs and libraries find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylAttrs.IclsAttributes". Each creation gives a
// new object.
void registerZylAttrsComponent();
