#pragma once
// The HTTP adaptor "zylhttp.HTTPAdaptor" (interfaces/IHttpAdaptor.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylhttp.HTTPAdaptor" with the component registry
// (platform/Automation.h). Each creation gives a new instance.
void registerZylHttpComponent();
