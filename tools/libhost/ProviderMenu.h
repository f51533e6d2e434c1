#pragma once
// The library host's Providers menu: opens the provider tab ("zylprov.ctlProvider") for an item
// or a material of the server in a window of its own that plays the property-pane container
// (Host, Comm and Cbars by name), with the tab's configuration node of ProviderTab.xml.

class QMenuBar;
class QString;

namespace zyltest {
class LibraryHost;
}

namespace libhost {

void addProviderMenu(zyltest::LibraryHost& host, QMenuBar* menuBar);

// Opens the provider tab of the host's item, saves its picture as <prefix>-providers.png.
bool saveProviderPicture(zyltest::LibraryHost& host, const QString& prefix);

}  // namespace libhost
