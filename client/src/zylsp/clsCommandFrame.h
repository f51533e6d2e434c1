#pragma once
// clsCommandFrame: the frame a workspace command runs in, as a scope object. Made at the
// start of a command, it puts the tools into the "IN_PROCESS" state (ToggleSpaceState(2)),
// shows the hourglass and disables the window that holds the workspace, so a second click
// waits until this command has ended. On every way out of the command's scope (done, refused,
// failed, an exception) it sets the tool states again from the tree (1 when the main pane's
// tree is empty, else 3), enables the window, restores the default pointer and resets the
// plug-in parameters (Buffer holds "UI_DEF_OBJ" alone), so no command leaves the tools in
// "IN_PROCESS" and no parameter of one command reaches the next plug-in. Frames nest: only
// the outermost one does this.
//
//     void ctlWorkspace::CheckIn() {
//         clsCommandFrame frame(this);
//         try { ... } catch (...) { ModGeneral::ShowCriticalError(...); }
//     }

#include <QPointer>

class QWidget;

namespace zylsp {

class ctlWorkspace;

class clsCommandFrame {
public:
    explicit clsCommandFrame(ctlWorkspace* workspace);
    ~clsCommandFrame();
    clsCommandFrame(const clsCommandFrame&) = delete;
    clsCommandFrame& operator=(const clsCommandFrame&) = delete;

private:
    QPointer<ctlWorkspace> m_workspace;
    QPointer<QWidget> m_holder;
    bool m_outer = false;
};

}  // namespace zylsp
