/*
 * Creates the viewer component, forwards show, activate and close to it, and turns its Unload
 * signal into the removal of the matching collection entry. The key and the collection must be set
 * for that removal to work, and the identifiers before ShowViewer.
 */
#include "clswflowWrapper.h"

#include "Automation.h"
#include "IWorkflowViewer.h"
#include "Logging.h"
#include "VbError.h"
#include "clsWorkflows.h"
#include "modTaskList.h"

clswflowWrapper::clswflowWrapper() {
    m_object = zyl::CreateObject(IWorkflowViewer::progId());
    // This pointer is only a view of m_object, which holds the ownership; it is valid as long as
    // m_object is.
    m_objWorkFlow = qobject_cast<IWorkflowViewer*>(m_object.get());
    if (!m_objWorkFlow) zyl::vbRaise(zyl::err::TypeMismatch);
    // The event by its signature: the viewer is an outside component.
    if (m_object->metaObject()->indexOfSignal("Unload()") >= 0)
        connect(m_object.get(), SIGNAL(Unload()), this, SLOT(m_objWorkFlow_Unload()));
}

clswflowWrapper::~clswflowWrapper() {
    // m_object is shared and may outlive this wrapper, so its signals are cut off here.
    if (m_object) disconnect(m_object.get(), nullptr, this, nullptr);
}

clsWorkflows* clswflowWrapper::Workflows() const { return static_cast<clsWorkflows*>(m_workflows.data()); }

void clswflowWrapper::setWorkflows(clsWorkflows* workflows) { m_workflows = workflows; }

void clswflowWrapper::setIds(const QString& routeId, const QString& eoId, const QString& stepId) {
    m_routeId = routeId;
    m_eoId = eoId;
    m_stepId = stepId;
}

// The order goes first here, unlike in setIds: route "1", order "23", step "7" are sent as "23",
// "1", "7".
void clswflowWrapper::ShowViewer() { m_objWorkFlow->ShowWorkflow(m_eoId, m_routeId, m_stepId); }

void clswflowWrapper::ActivateViewer() {
    try {
        m_objWorkFlow->BringToFront();
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clswflowWrapper:ActivateViewer", QString::fromUtf8(e.what()));
    }
}

void clswflowWrapper::CloseViewer() {
    try {
        m_objWorkFlow->CloseViewer();
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clswflowWrapper:CloseViewer", QString::fromUtf8(e.what()));
    }
}

void clswflowWrapper::m_objWorkFlow_Unload() {
    clsWorkflows* workflows = Workflows();
    // Null once the collection is gone or has released this entry, so a repeated Unload does
    // nothing.
    if (!workflows) return;
    try {
        workflows->Remove(m_key);
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clswflowWrapper:m_objWorkFlow_Unload", QString::fromUtf8(e.what()));
    }
}
