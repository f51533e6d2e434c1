#pragma once
// frmModSpace: the top-level window of a modification space. It hosts one workspace control
// (handed over through `Workspace`) beside a tool bar of its own: when the workspace raises
// `Load` the bars of the space's command-bar file are built and their state tables handed to
// the workspace; the title follows `ChangeTitle`; clicks and drop-downs go to the workspace's
// `ButtonOperation` and `PopupMenu`; each activation recomputes the tools; closing saves the
// modification space (`ButtonOperation("SaveModificationSpace")`) and is never cancelled.
//
// Every handler reports its own errors and enables the window again on every way out, so an
// error in a command or in the save never leaves the window disabled.

#include <QPointer>
#include <QWidget>

#include <memory>

class QSplitter;

namespace zylsp {

class ctlWorkspace;

class frmModSpace : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
public:
    explicit frmModSpace(QWidget* parent = nullptr);
    ~frmModSpace() override;

    // The hosted workspace: placed in the splitter, given this window's tool bar as its
    // SSActiveToolBars1, and followed through its events.
    QObject* Workspace() const;
    void setWorkspace(QObject* workspace);
    ctlWorkspace* workspace() const { return m_workspace; }

    // False: hourglass and the window disabled; True: default pointer and enabled.
    Q_INVOKABLE void enableWorkSpace(bool enable);

    // The tool-bar control ("ActiveToolBars.SSActiveToolBars"); nullptr when it could not be made.
    QObject* SSActiveToolBars1() const { return m_toolBars.get(); }
    QSplitter* SSSplitter1() const { return m_splitter; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void workspaceLoad();
    void workspaceChangeTitle();
    void toolClick(QObject* tool);
    void toolDropDown(QObject* tool, int x, int y);
    // The window became the active one: the workspace's activation and its tool states.
    void activated();

private:

    QPointer<ctlWorkspace> m_workspace;
    std::shared_ptr<QObject> m_toolBars;
    QSplitter* m_splitter = nullptr;
};

}  // namespace zylsp
