#pragma once
// WorkflowViewer ("zylwflow.IclsWorkflowViewer"): a window listing the steps of an
// engineering order's route in route order with each step's name, state and performer and
// the last answer given there (who, when, the comment) ("QueryRouteSteps" through the
// communication component's defaults), the step it was opened for selected; below them the
// order's history, every answer along the route in the order given ("QueryEoHistory").
// Closing the window, by the user or by CloseViewer, raises Unload. A failed query is shown
// in the window's list as its one line; the window still opens.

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
    QTreeWidget* history() const;

signals:
    void Unload();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_window;
    QTreeWidget* m_steps = nullptr;
    QTreeWidget* m_history = nullptr;
    bool m_unloaded = false;
};
