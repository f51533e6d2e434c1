#pragma once
// The revision check "zylchkrevision.clschkrevision". Programs find it as a plugin; tests link
// this library and register it.

// Registers the component's factory under "zylchkrevision.clschkrevision".
void registerZylChkRevisionComponent();
