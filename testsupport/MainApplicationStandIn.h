#pragma once
// The main program's application object as another program reaches it ("zyl.Application"):
// busy or not, with a workspace manager that records the workspace-info texts it is asked to
// open. A test registers it under that name and sets `busy` and clears `workspaces().opened`
// before each case.

#include "IMainProgram.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zyltest {

class WorkspaceOpenerStandIn : public QObject, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceOpener)
public:
    QStringList opened;
    void AddWorkspace(const QString& strWorkspaceInfo) override { opened << strWorkspaceInfo; }
};

class MainApplicationStandIn : public QObject, public IMainApplication {
    Q_OBJECT
    Q_INTERFACES(IMainApplication)
    Q_PROPERTY(QObject* WorkspacesMgr READ WorkspacesMgr)
public:
    static inline bool busy = false;
    static WorkspaceOpenerStandIn& workspaces() {
        static WorkspaceOpenerStandIn w;
        return w;
    }
    bool IsBusy() override { return busy; }
    QObject* WorkspacesMgr() const override { return &workspaces(); }
};

}  // namespace zyltest
