#pragma once
// The communication component "zylcomm2.Icomm" (interfaces/IComm.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylcomm2.Icomm" with the component
// registry (platform/Automation.h). Each creation gives a new instance, which starts
// from the process-wide settings (Comm2.h, zylcomm2::setDefaultSettings).
void registerZylComm2Component();
