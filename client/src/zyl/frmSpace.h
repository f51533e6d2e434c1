#pragma once
// frmSpace: the child window of the main window's multiple-document area that hosts one
// workspace control, below six tool-bar hosts (ctlToolbar1(0) at the top, 1 to 5 below it,
// hidden). The workspace manager creates it, asks it to add the control by programmatic
// identifier (CreateWorkspace) and drives the control; the window forwards the tool-bar
// events to the control, turns the control's WorkspaceEvent into calls on the manager and
// asks the save question when it is closed (the unload query, closeEvent).
//
// The hosting contract (members the window and the manager call on a control) is written
// down in docs/ARCHITECTURE.md, "Hosting a workspace control".

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QLabel;
class clsWorkspaceMgr;
class ctlToolbar;
namespace zyl {
class HostedControl;
}

class frmSpace : public QMdiSubWindow {
    Q_OBJECT
public:
    // Creates and loads the window (six tool-bar hosts, the loading label) without showing it.
    explicit frmSpace(clsWorkspaceMgr* manager, QWidget* parent = nullptr);
    ~frmSpace() override;

    // Adds the workspace control "Workspace1" from strProgID and hands it the six tool-bar
    // hosts (SSActiveToolBars1, an array 0 to 5 of the hosts). bOK is True on success and
    // unchanged otherwise; a control that cannot be added is reported in the critical-error
    // box ("frmSpace:CreateWorkspace") and the window stays empty.
    void CreateWorkspace(const QString& strProgID, bool& bOK);
    // Lays out the control: from the bottom of host 0 to the bottom of the client area.
    void myResize();
    // Caption = the control's fullSpaceCaption.
    void RefreshCaption();

    QLabel* lblMsg() const { return m_lblMsg; }
    ctlToolbar* ctlToolbar1(int index) const;
    // The hosted control's extender ("Workspace1") and the control itself; null without one.
    zyl::HostedControl* wscontrol() const;
    QObject* control() const;

    // Closes the window as the program's code does (unload mode 1: the manager's close-all
    // answer is kept). True when the window closed.
    bool unloadFromCode();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onObjectEvent(const QString& name, QVariantList* args);
    void onActivated();
    void forwardToolClick(QObject* tool);
    void forwardToolDropDown(QObject* tool, float x, float y);
    void forwardComboCloseUp(int index, QObject* tool);
    // The unload query; True when the window may close.
    bool queryUnload(int unloadMode);
    void unloadControl();
    QString controlKey() const;

    QPointer<clsWorkspaceMgr> m_manager;
    QWidget* m_client;
    ctlToolbar* m_toolbars[6];
    QLabel* m_lblMsg;
    QPointer<zyl::HostedControl> m_wscontrol;
    int m_unloadMode = 0;
};
