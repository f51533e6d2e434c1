#pragma once
// The host-services component "zylhostservices.clshostservices" (HostServices.h).
// Programs and libraries find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylhostservices.clshostservices". Each creation
// gives a new object.
void registerZylHostServicesComponent();
