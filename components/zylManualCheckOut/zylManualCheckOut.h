#pragma once
// The manual check-out component "zylManualCheckOut.iclsManualCheckOut".

// Registers the component's factory under "zylManualCheckOut.iclsManualCheckOut".
void registerZylManualCheckOutComponent();
