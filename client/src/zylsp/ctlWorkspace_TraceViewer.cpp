// ctlWorkspace: placing the trace pane ("ctlTracePane1") and the viewer pane ("ctlViewerPane1")
// on the control. Both reach the control by name through their Workspace.

#include "ctlWorkspace.h"

#include "ctlTracePane.h"
#include "ctlViewerPane.h"

namespace zylsp {

void ctlWorkspace::placeTraceAndViewerPanes() {
    if (!tracePane()) {
        auto* trace = new ctlTracePane(this);
        trace->setWorkspace(this);
    }
    if (!viewerPane()) {
        auto* viewer = new ctlViewerPane(this);
        viewer->setWorkspace(this);
    }
}

}  // namespace zylsp
