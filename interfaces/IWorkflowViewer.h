#pragma once
// The workflow viewer "zylwflow.IclsWorkflowViewer": a window showing the route of an
// engineering order with the state of each step, opened for one step of that route.
//
// Event (a signal of the object; connect by signature): Unload() when the viewer's window
// has closed, whoever closed it.

#include <QObject>
#include <QString>
#include <QtPlugin>

class IWorkflowViewer {
public:
    virtual ~IWorkflowViewer() = default;

    static QString progId() { return QStringLiteral("zylwflow.IclsWorkflowViewer"); }

    // Opens the viewer's window for the order's route, the step selected.
    virtual void ShowWorkflow(const QString& eoId, const QString& routeId, const QString& stepId) = 0;
    // Raises and activates the viewer's window.
    virtual void BringToFront() = 0;
    // Closes the viewer's window (which raises Unload).
    virtual void CloseViewer() = 0;
};

#define IWorkflowViewer_iid "org.zyl.zylwflow.IWorkflowViewer/1.0"
Q_DECLARE_INTERFACE(IWorkflowViewer, IWorkflowViewer_iid)
