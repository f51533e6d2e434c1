#pragma once
// The two programs of a session as each reaches the other over the session bus.
//
// IMainApplication is the main program's application object "zyl.Application" (Application)
// as the task-list program and its tabs use it: whether a modal window is open there, and the
// program's workspace manager. IWorkspaceOpener opens a workspace from a workspace-info text:
// the main program's workspace manager, and every Host (which hands the text on to it).
//
// ITaskList is the task list's object "zyltasklist.IclsTaskList" as the main program drives it
// (MainFrame_TaskList.cpp): made in the task-list program, loaded, shown and closed.
//
// The members travel by their own names (shared/proxies/TypedProxies.cpp), so a program of an
// earlier build on the other side still answers them; the implementing classes keep them as
// Q_INVOKABLEs and Q_PROPERTYs for that reason. The time-outs are the caller's
// (RemoteTimeoutScope around the calls that show nothing over there).

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IMainApplication {
public:
    virtual ~IMainApplication() = default;

    // True while a modal window of the main program is open; shows nothing.
    virtual bool IsBusy() = 0;
    // The program's workspace manager (an IWorkspaceOpener); null before the start-up made one.
    virtual QObject* WorkspacesMgr() const = 0;
};

#define IMainApplication_iid "org.zyl.core.IMainApplication/1.0"
Q_DECLARE_INTERFACE(IMainApplication, IMainApplication_iid)

class IWorkspaceOpener {
public:
    virtual ~IWorkspaceOpener() = default;

    // Opens the workspace the workspace-info text describes (docs/FORMATS.md).
    virtual void AddWorkspace(const QString& strWorkspaceInfo) = 0;
};

#define IWorkspaceOpener_iid "org.zyl.core.IWorkspaceOpener/1.0"
Q_DECLARE_INTERFACE(IWorkspaceOpener, IWorkspaceOpener_iid)

class ITaskList {
public:
    virtual ~ITaskList() = default;

    // Makes the list's engine and window (hidden) and reads the user's tasks.
    virtual void load() = 0;
    // Reads the user's tasks again.
    virtual void Refresh() = 0;
    // Whether its window is loaded; False before load and after CloseMe.
    virtual bool isFormLoaded() const = 0;
    // Raises its own window (one program cannot raise another's).
    virtual void BringToFront() = 0;
    // Shows or hides its window.
    virtual void Visible(bool bVisible) = 0;
    // The number of the user's tasks; 0 before load.
    virtual qint16 TasksCount() = 0;
    // Closes its window and lets its engine go.
    virtual void CloseMe() = 0;
};

#define ITaskList_iid "org.zyl.core.ITaskList/1.0"
Q_DECLARE_INTERFACE(ITaskList, ITaskList_iid)
