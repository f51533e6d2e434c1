#pragma once
// The entry control "zylgenlinks.zylgenlinksctl" (GenLinksCtl.h) and the link page
// "zylgenlinks.ctlLinkPage" (LinkPage.h).
// The providers-list page finds it as a plugin; tests link this library and register it.

// Registers the factories under "zylgenlinks.zylgenlinksctl" and "zylgenlinks.ctlLinkPage".
// Each creation gives a new control.
void registerZylGenLinksComponent();
