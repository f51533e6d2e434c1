#pragma once
// MainFrame: the controller of the main window. Every main-menu command is one of its public
// methods; it owns the command states of the main window.
//
// Command states (ToggleMainState): the one table of the main window's fixed commands by
// main state (1 not connected, 2 connected, 3 with workspaces, 4 decide 3 or 6, 6 connected
// without workspaces; any other value does nothing). Each row and each step stands alone:
// a failing one (a tool the command bars lack, an object that does not exist yet) is skipped
// and the next runs; nothing reaches the caller.
//
// The main window hands the controller its tool-bar control (setToolBars). The controller
// keeps the main window's add-in manager (a new one on every entry into state 2, published
// as modGlobals::AddinManager) and, when the program has none, makes the workspace manager
// on the first entry into state 2 (published as modGlobals::WorkspacesMgr).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsAddinManager;
class clsWorkspaceMgr;

class MainFrame : public QObject {
    Q_OBJECT
public:
    explicit MainFrame(QObject* parent = nullptr);
    ~MainFrame() override;

    // The main window's tool-bar control (IActiveToolBars); not owned.
    void setToolBars(QObject* toolBars) { m_toolBars = toolBars; }
    QObject* toolBars() const { return m_toolBars; }
    // The main window's add-in manager (nothing before the first connection).
    clsAddinManager* addinManager() const { return m_addinManager.get(); }

    // Puts every command of the main window into the state of myState.
    Q_INVOKABLE void ToggleMainState(const QVariant& myState);

private:
    void applyColumn(int column);
    void setAuthorizedRows(bool passwordChangeAllowed);
    void setShowModification();
    void enterConnected();
    bool authorized(const QString& key);
    bool passwordChangeFlag();
    QObject* host() const;

    QPointer<QObject> m_toolBars;
    std::unique_ptr<clsAddinManager> m_addinManager;
    std::unique_ptr<clsWorkspaceMgr> m_ownWorkspacesMgr;  // when this controller made it
};
