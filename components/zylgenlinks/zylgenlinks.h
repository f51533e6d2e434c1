#pragma once
// The entry control "zylgenlinks.zylgenlinksctl" (GenLinksCtl.h).
// The providers-list page finds it as a plugin; tests link this library and register it.

// Registers the control's factory under "zylgenlinks.zylgenlinksctl". Each creation gives a
// new control.
void registerZylGenLinksComponent();
