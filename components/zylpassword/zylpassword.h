#pragma once
// The password component "zylpassword.iclsPassword" (clsPassword.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylpassword.iclsPassword" with the component
// registry (platform/Automation.h). Each creation gives a new object.
void registerZylPasswordComponent();
