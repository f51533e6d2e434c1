#pragma once
// The library host's "Tabs" menu: a property-pane tab of the client ("zylsimplelinks.ctlSimpleLinks",
// the attached-items tab) opened in the pane host (testsupport/host/PaneHost.h) for any
// object of the server, with the test Host: the person names the parent (object type, key
// names, key values), the tab kind and the listed type; the tab lists the related objects
// with its own tool bar from "mnuSimpleLinks.xml".

#include <QString>

class QMenuBar;

namespace zyltest {
class LibraryHost;
}

namespace libhost {

void addTabMenu(zyltest::LibraryHost& host, QMenuBar* menuBar);

// Opens one attached-items tab for the parent, waits for its rows and saves the pane's
// picture as PREFIX-tab.png; false with a message on standard error when it failed.
bool saveTabPicture(zyltest::LibraryHost& host, const QString& prefix);

}  // namespace libhost
