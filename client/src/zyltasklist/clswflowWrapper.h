#pragma once
// clswflowWrapper: owns one outside workflow viewer and listens to its closing event, on
// which it removes its entry from the viewer collection.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsWorkflows;
class IWorkflowViewer;

class clswflowWrapper : public QObject {
    Q_OBJECT
public:
    // Creates the viewer ("zylwflow.IclsWorkflowViewer"); a missing component fails here
    // with the automation error and no wrapper exists.
    clswflowWrapper();
    ~clswflowWrapper() override;

    QString Key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    clsWorkflows* Workflows() const;
    void setWorkflows(clsWorkflows* workflows);
    void setIds(const QString& routeId, const QString& eoId, const QString& stepId);

    // The viewer's show with the order, the route and the step, in that order; its failure
    // reaches the caller.
    void ShowViewer();
    // Failures of the viewer are ignored here.
    void ActivateViewer();
    void CloseViewer();

private slots:
    void m_objWorkFlow_Unload();

private:

    std::shared_ptr<QObject> m_object;
    IWorkflowViewer* m_objWorkFlow = nullptr;
    QString m_key;
    QPointer<QObject> m_workflows;  // a clsWorkflows, declared only here
    QString m_routeId, m_eoId, m_stepId;
};
