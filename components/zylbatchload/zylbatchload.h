#pragma once
// The batch load "zylbatchload.iclsbatchload" (iclsbatchload.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylbatchload.iclsbatchload". Each creation gives a
// new instance.
void registerZylBatchLoadComponent();
