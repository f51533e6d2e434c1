#pragma once
// Application: the main program's automation object "zyl.Application", the one door through
// which other programs reach the running program (the task list reads Host, asks IsBusy and
// opens workspaces through WorkspacesMgr). Served on the session bus by the program under the
// name "zyl.Application"; every object is bound to the process's one MainFrame.
//
// The first object of a process makes the controller and runs the start-up; a later one
// attaches to the running controller and opens the connection dialog when the program is not
// connected.

#include "IMainProgram.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MainFrame;

class Application : public QObject, public IMainApplication {
    Q_OBJECT
    Q_INTERFACES(IMainApplication)
    Q_PROPERTY(qint64 hWnd READ hWnd)
    Q_PROPERTY(QObject* WorkspacesMgr READ WorkspacesMgr)
    Q_PROPERTY(QObject* Host READ Host)
public:
    static QString progId() { return QStringLiteral("zyl.Application"); }

    // Creation: the first object runs the start-up (errors in the box
    // "Application:Class_Initialize").
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    Q_INVOKABLE bool CloseMainFrame();
    // True while a modal window of the program is open; shows nothing.
    Q_INVOKABLE bool IsBusy() override;
    // The controller's ShowTaskList; errors reach the caller.
    Q_INVOKABLE void ShowTaskList();
    // The native id of the main window (0 without one). One program cannot raise another's
    // window on Linux: callers in other programs use the bus's activation instead.
    qint64 hWnd();
    QObject* WorkspacesMgr() const override;
    QObject* Host() const;
    // The workspace manager's controller's IsQueryOpen; raises 91 without a workspace manager.
    Q_INVOKABLE bool IsQueryOpen();

    MainFrame* mainFrame() const { return m_mainFrame; }
    // The process's controller (nothing before the first object made it).
    static MainFrame* processMainFrame();

private:
    bool InitMainFrame();
    QString ShowZYL();

    QPointer<MainFrame> m_mainFrame;
};
