/*
 * Brackets a workspace command: the outermost frame changes the pointer, disables the parent
 * widget and switches the tool state, and its destructor undoes this.
 */
#include "clsCommandFrame.h"

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "ModGeneral.h"

#include "Logging.h"
#include "VbError.h"

#include <QWidget>

namespace zylsp {

clsCommandFrame::clsCommandFrame(ctlWorkspace* workspace) : m_workspace(workspace) {
    if (!workspace)
        return;
    // The first frame sees depth 0 and is outer; a nested one sees 1 and only counts.
    m_outer = workspace->m_commandDepth++ == 0;
    if (!m_outer)
        return;
    ModGeneral::SetMousePointer(11);
    m_holder = workspace->parentWidget();
    if (m_holder)
        m_holder->setEnabled(false);
    workspace->ToggleSpaceState(2);
}

clsCommandFrame::~clsCommandFrame() {
    if (!m_workspace)
        return;
    --m_workspace->m_commandDepth;
    if (!m_outer)
        return;
    // An exception must not leave the destructor or keep the parent widget disabled.
    try {
        m_workspace->SetUIDefParam();
        m_workspace->ToggleSpaceState(m_workspace->mainPane()->TreeIsEmpty() ? 1 : 3);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcWorkspace(), "clsCommandFrame", QStringLiteral("the tool states after a command"));
    }
    if (m_holder)
        m_holder->setEnabled(true);
    ModGeneral::SetMousePointer(0);
}

}  // namespace zylsp
