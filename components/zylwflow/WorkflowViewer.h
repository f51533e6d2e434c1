#pragma once
// WorkflowViewer ("zylwflow.IclsWorkflowViewer"): a window listing the steps of an
// engineering order's route in route order with each step's name, state and performer
// ("QueryRouteSteps" through the communication component's defaults), the step it was
// opened for selected. Closing the window, by the user or by CloseViewer, raises Unload.
// A failed query is shown in the window's list as its one line; the window still opens.

#include "IWorkflowViewer.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeWidget;
class QWidget;

class WorkflowViewer : public QObject, public IWorkflowViewer {
    Q_OBJECT
    Q_INTERFACES(IWorkflowViewer)
public:
    static QString progId() { return IWorkflowViewer::progId(); }

    WorkflowViewer();
    ~WorkflowViewer() override;

    void ShowWorkflow(const QString& eoId, const QString& routeId, const QString& stepId) override;
    void BringToFront() override;
    void CloseViewer() override;

    QWidget* window() const;
    QTreeWidget* steps() const;

signals:
    void Unload();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_window;
    QTreeWidget* m_steps = nullptr;
    bool m_unloaded = false;
};
