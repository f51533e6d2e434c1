#pragma once
// The list-dialog component "zyllistdlgs.clsListForm" (interfaces/IListForm.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zyllistdlgs.clsListForm" with the component
// registry (platform/Automation.h). Each creation gives a new instance.
void registerZylListDlgsComponent();
