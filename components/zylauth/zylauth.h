#pragma once
// The authorization component "zylauth.Authorization" (interfaces/IAuthorization.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylauth.Authorization" with the component
// registry (platform/Automation.h). Each creation gives a new instance.
void registerZylAuthComponent();
