/*
 * Passes one viewer entry's key, collection and identifiers to its wrapper, and turns a failed
 * show into an error box. The wrapper needs its own key and collection to remove the entry when
 * the viewer unloads. Call setIds before Show, which opens the viewer with the identifiers stored
 * by then.
 */
#include "clsWorkflow.h"

#include "ModGeneral.h"
#include "VbError.h"
#include "clswflowWrapper.h"

clsWorkflow::clsWorkflow() : m_wrapper(std::make_unique<clswflowWrapper>()) {}

// Defined here because the unique_ptr needs the complete clswflowWrapper type to delete it.
clsWorkflow::~clsWorkflow() = default;

void clsWorkflow::setKey(const QString& key) {
    m_key = key;
    m_wrapper->setKey(key);
}

void clsWorkflow::setWorkflows(clsWorkflows* workflows) {
    m_workflows = workflows;
    m_wrapper->setWorkflows(workflows);
}

void clsWorkflow::setIds(const QString& routeId, const QString& eoId, const QString& stepId) {
    m_wrapper->setIds(routeId, eoId, stepId);
}

void clsWorkflow::Show() {
    try {
        m_wrapper->ShowViewer();
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("clsWorkflow:Show"));
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsWorkflow:Show"));
    }
}

void clsWorkflow::Activate() { m_wrapper->ActivateViewer(); }

void clsWorkflow::CloseViewer() { m_wrapper->CloseViewer(); }
