#pragma once
// clsWorkspaceMgr: the owner of the open workspaces. AddWorkspace turns a workspace-info
// document into a workspace window (frmSpace) hosting a workspace control made by the
// add-in's COMPONENT_ID; the controls are kept in WorkSpaces under their KEY ("1", "2", ...,
// never reused in a session); the manager knows the active one, reacts to what the windows
// pass up from their controls (save, focus, close) and closes all workspaces with one save
// question each (answers to all remembered in SaveAllAnswer for the pass).
//
// The controls are called by member name, names matched without regard to case (see
// docs/ARCHITECTURE.md, "Hosting a workspace control"). The main-frame controller, when set,
// is called by name too (ToggleMainState, RefreshWindowList, RefreshStencilSpaces); without
// one those steps are skipped. Workspace windows open in the main window's multiple-document
// area (modGlobals::MainWindow); without a main window they open as windows of their own.

#include "Collection.h"
#include "IMainProgram.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsHostServices;
class frmSpace;
class QMdiArea;

class clsWorkspaceMgr : public QObject, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceOpener)
    Q_PROPERTY(QObject* MainFrame READ MainFrame WRITE setMainFrame)
    Q_PROPERTY(QObject* AddinManager READ AddinManager WRITE setAddinManager)
    Q_PROPERTY(QVariant WorkSpaces READ WorkSpaces)
    Q_PROPERTY(QObject* HostServices READ HostServices WRITE setHostServices)
    Q_PROPERTY(QObject* ActiveSpace READ ActiveSpace WRITE setActiveSpace)
    Q_PROPERTY(qint16 SpaceCounter READ SpaceCounter WRITE setSpaceCounter)
    Q_PROPERTY(qint32 SaveAllAnswer READ SaveAllAnswer WRITE setSaveAllAnswer)
public:
    // Makes a new Host (clsHostServices) as HostServices; its errors reach the caller.
    explicit clsWorkspaceMgr(QObject* parent = nullptr);
    ~clsWorkspaceMgr() override;

    // Opens a workspace from a workspace-info text; every outcome is shown or silent.
    Q_INVOKABLE void AddWorkspace(const QString& strWorkspaceInfo) override;
    // Closes every workspace with the save question; True when none is left open.
    Q_INVOKABLE bool CloseAllWorkspaces();
    // Empties the Host's edited-files collection.
    Q_INVOKABLE void CleanUpEditedFiles();

    QObject* MainFrame() const { return m_mainFrame; }
    void setMainFrame(QObject* value) { m_mainFrame = value; }
    QObject* AddinManager() const { return m_addinManager; }
    void setAddinManager(QObject* value) { m_addinManager = value; }
    QVariant WorkSpaces() const { return QVariant::fromValue(m_workSpaces); }
    const zyl::Collection& workSpaces() const { return m_workSpaces; }
    QObject* HostServices() const;
    // A Host made elsewhere (a new connection's); the manager keeps its own until then.
    void setHostServices(QObject* value);

    Q_INVOKABLE void RemoveWorkspace(const QString& KEY);
    Q_INVOKABLE void OnWorkspaceSaved(const QString& KEY);
    Q_INVOKABLE void SaveAllWorkspaces();
    // Every open workspace reads the server again, its tree and its property pane (after the
    // connection came back: what they show was read before the server was lost, or is the
    // failure they met). Errors are logged, workspace by workspace.
    void RefreshAllWorkspaces();
    Q_INVOKABLE void getfocus(const QString& KEY);
    // A workspace changed the user's tasks: the main program's count and task list follow.
    Q_INVOKABLE void TasksChanged();
    // The workspace of that key changed objects on the server (its "OBJECTS_CHANGED"): each other
    // workspace is handed the objects (the control's ChangedObjects) and marks itself out of
    // date when it shows one of them (its MarkOutOfDate).
    Q_INVOKABLE void ObjectsChanged(const QString& KEY);
    // Without UnloadMode and Cancel: closes the window of that workspace (its unload query
    // calls back with both). With them: forgets the workspace.
    Q_INVOKABLE void CloseWorkSpace(const QString& KEY);
    Q_INVOKABLE void CloseWorkSpace(const QString& KEY, const QVariant& UnloadMode, QVariant& Cancel);
    void CloseWorkSpace(const QString& KEY, int UnloadMode, bool& Cancel);
    Q_INVOKABLE void SetActiveWorkspace(const QString& KEY);

    QObject* ActiveSpace() const { return m_activeSpace; }
    void setActiveSpace(QObject* value) { m_activeSpace = value; }
    qint16 SpaceCounter() const { return m_spaceCounter; }
    void setSpaceCounter(qint16 value) { m_spaceCounter = value; }
    qint32 SaveAllAnswer() const { return m_saveAllAnswer; }
    void setSaveAllAnswer(qint32 value) { m_saveAllAnswer = value; }

    // The window that hosts the control under KEY (null when none).
    frmSpace* windowOf(const QString& KEY) const;

    // The program's resource text of a key (shared resources); 91 without them.
    static QString resText(const QString& key, const QVariantList& args = {});
    // The six "CPC_" workspace types whose changes are dropped without a question.
    static bool isUnaskedType(const QString& spaceType);
    // Writes the trace entry for a modified workspace of those types dropped unsaved.
    void traceDroppedWorkspace(const QString& KEY, const QString& spaceType);

private:
    void callMainFrame(const char* member, const QVariantList& args = {});
    QMdiArea* mdiArea() const;
    QString keyOf(QObject* control) const;

    QPointer<QObject> m_mainFrame;
    QPointer<QObject> m_addinManager;
    std::shared_ptr<clsHostServices> m_ownHost;
    QPointer<QObject> m_host;
    zyl::Collection m_workSpaces;  // vbObject(control), keyed by the control's KEY
    QPointer<QObject> m_activeSpace;
    qint16 m_spaceCounter = 0;
    qint32 m_saveAllAnswer = 0;
};
