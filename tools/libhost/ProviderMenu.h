#pragma once
// The library host's Providers menu: opens the provider tab ("zylprov.ctlProvider") for an item
// or a material of the server in a window of its own that plays the property-pane container
// (Host, Comm and Cbars by name), with the tab's configuration node of ProviderTab.xml.

class QMenuBar;

namespace zyltest {
class LibraryHost;
}

namespace libhost {

void addProviderMenu(zyltest::LibraryHost& host, QMenuBar* menuBar);

}  // namespace libhost
