#pragma once
// The workflow editor "zylwfeditor.clsWFEditor": a window in which the route of an
// engineering order is drawn and changed. The workspaces and the task list make it by
// identifier, hand it their Host and communication wrapper (IHostedComponent) and drive it
// through this interface; its members are Q_INVOKABLEs as well, for scripts.
//
// Event (a signal of the object; connect by signature): UnloadEditor() when its window closed.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IWorkflowEditor {
public:
    virtual ~IWorkflowEditor() = default;

    // Starts the editor for a user of that type; False when it cannot work.
    virtual bool Initialize(const QString& userType) = 0;
    // Shows the route of the order (the first argument is not used).
    virtual void OpenWorkflow(const QString& workflow, const QString& eoId, const QString& routeId,
                              const QString& status) = 0;
    // Closes its window and lets go of what it holds.
    virtual void CloseEditor() = 0;
};

#define IWorkflowEditor_iid "org.zyl.zylwfeditor.IWorkflowEditor/1.0"
Q_DECLARE_INTERFACE(IWorkflowEditor, IWorkflowEditor_iid)

namespace zyl {

// The editor as the interface; 91 for none, 13 for an object of another kind.
inline IWorkflowEditor& workflowEditor(QObject* editor) {
    return *objectAs<IWorkflowEditor>(editor, QStringLiteral("the workflow editor"));
}

}  // namespace zyl
