#pragma once
// The structure-line page "zylitemlink.ctlitemlink" (ctlitemlink.h).
// The dialog host finds it as a plugin; tests link this library and register it.

// Registers the factory under "zylitemlink.ctlitemlink". Each creation gives a new page.
void registerZylItemLinkComponent();
