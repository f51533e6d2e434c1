#pragma once
// clsWorkflow: one open workflow viewer of the task list, under its viewer key; it owns the
// wrapper that owns the viewer.

#include <QString>

#include <memory>

class clsWorkflows;
class clswflowWrapper;

class clsWorkflow {
public:
    clsWorkflow();
    ~clsWorkflow();

    QString Key() const { return m_key; }
    void setKey(const QString& key);
    clsWorkflows* Workflows() const { return m_workflows; }
    void setWorkflows(clsWorkflows* workflows);
    void setIds(const QString& routeId, const QString& eoId, const QString& stepId);

    // Opens the viewer; a failure is shown (place "clsWorkflow:Show") and the entry stays.
    void Show();
    void Activate();
    void CloseViewer();

private:
    std::unique_ptr<clswflowWrapper> m_wrapper;
    QString m_key;
    clsWorkflows* m_workflows = nullptr;
};
