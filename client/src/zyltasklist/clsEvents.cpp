/*
 * Carries signals both ways between the task list engine and the window controller. Attaching
 * either side first drops the connections of the object attached before it, so a replaced engine
 * or controller is no longer heard. An action code from the window ends in an engine call: while a
 * captured task is set, the four dialog codes go to that task with values from the parameter bag,
 * and otherwise they go to the engine's current task. Progress codes from the engine drive the
 * wait pointer, the grid refill and the tabs, and the chosen row's keys are held from the start of
 * a refresh to its end.
 */
#include "clsEvents.h"

#include "frmTaskList.h"

#include "TaskListCodes.h"
#include "Logging.h"
#include "clsMainForm.h"
#include "clsTaskList.h"
#include "modTaskList.h"

void clsEvents::setTaskList(clsTaskList* engine) {
    // Disconnecting by sender and receiver also ends the lambda connection below, because this
    // object is its context. Without it, setting the same engine twice would handle its signals
    // twice.
    if (m_taskList) disconnect(m_taskList, nullptr, this, nullptr);
    m_taskList = engine;
    if (!engine) return;
    connect(engine, &clsTaskList::PrograssEvent, this, &clsEvents::m_objTaskList_PrograssEvent);
    connect(engine, &clsTaskList::MessageEvent, this, &clsEvents::m_objTaskList_MessageEvent);
    connect(engine, &clsTaskList::DoneEvent, this, [this](const QString& text) {
        if (m_mainForm && MainForm()->Form()) MainForm()->Form()->ShowDone(text);
    });
}

// The cast is unchecked and holds because setMainForm stores nothing but a clsMainForm. The result
// is null once the controller has been destroyed.
clsMainForm* clsEvents::MainForm() const { return static_cast<clsMainForm*>(m_mainForm.data()); }

void clsEvents::setMainForm(clsMainForm* controller) {
    if (m_mainForm) disconnect(m_mainForm, nullptr, this, nullptr);
    m_mainForm = controller;
    if (!controller) return;
    connect(controller, &clsMainForm::ActionEvent, this, &clsEvents::m_objMainForm_ActionEvent);
    connect(controller, &clsMainForm::updateAddin, this, &clsEvents::m_objMainForm_updateAddin);
}

void clsEvents::m_objMainForm_ActionEvent(qint32 code) {
    clsTaskList* e = m_taskList;
    if (!e) return;
    // A dialog's action on the task captured when the dialog opened.
    if (m_mainForm && MainForm()->Captured().isSet()) {
        const clsMainForm::CapturedTask t = MainForm()->Captured();
        // The dialog's answer reached this bag through updateAddin while the dialog was open, and
        // its action code is raised after that, so the bag is read here rather than passed along
        // with the code.
        const clsAddins* bag = e->Addins();
        switch (code) {
        case EnumRejectTask: e->RejectTask(t.stepId, t.eoId, t.routeId, bag->UserName(), bag->TaskDetails()); return;
        case EnumDelegateTask: e->DelegateTask(t.stepId, t.eoId, t.routeId, bag->UserName()); return;
        case EnumForwardEO: e->ForwardEO(t.stepId, t.eoId, t.routeId, bag->StepName()); return;
        case EnumReassignTask:
            e->ReplaceTaskUser(t.stepId, t.eoId, t.routeId, t.rejectEO, bag->CurrentUser(), bag->UserName());
            return;
        default: break;
        }
    }
    switch (code) {
    case EnumApproveTask: e->ApproveCurrentTask(); break;
    case EnumRejectTask: e->RejectCurrentTask(); break;
    case EnumDelegateTask: e->DelegateCurrentTask(); break;
    case EnumAcceptTask: e->AcceptCurrentTask(); break;
    case EnumMartAsRead: e->MarkAsReadCurrentTask(); break;
    case EnumMarkAsUnRead: e->MarkAsUnreadCurrentTask(); break;
    case EnumReturnTask: e->ReturnCurrentTask(); break;
    case EnumForwardEO: e->ForwardEOCurrentTask(); break;
    case EnumCancelEO: e->CancelEOCurrentTask(); break;
    case EnumRefresh: e->Refresh(); break;
    case EnumRefreshPreferences: e->GetPrefernces(); break;
    case EnumSelectionChanged:
        if (m_mainForm) e->SetCurrentTask(MainForm()->CurrentTaskKey());
        break;
    case EnumChangeProject: e->RaiseChangeProject(); break;
    case EnumChangeToOtherProject: e->RaiseChangeToOtherProject(); break;
    case EnumFormUnloaded: e->RaiseFormUnloaded(); break;
    case EnumReassignTask: e->ReassignCurrentTask(); break;
    default: break;
    }
}

void clsEvents::m_objMainForm_updateAddin(const QString& key, const QString& value) {
    if (m_taskList) m_taskList->UpdateAddin(key, value);
}

void clsEvents::m_objTaskList_PrograssEvent(qint32 code) {
    clsMainForm* f = MainForm();
    if (!f) return;
    switch (code) {
    case EnumStartRefrshTaskList:
        // The pointer set here is put back in the EnumRefreshTasks branch, so the two codes belong
        // together.
        clsMainForm::SetMousePointer(11);
        // The task chosen before the list is read again is chosen again after it (the refill
        // alone chose the first row: a list that refreshes itself took the user's row away).
        m_chosenBeforeRefresh = f->Form() ? f->Form()->GetRowKeyValues(frmTaskList::taskRowKeys()) : QStringList();
        break;
    case EnumRefreshTask: f->RefreshCurrentTask(); break;
    case EnumRefreshTasks:
        f->RefreshGrid();
        // Joining the keys tells a real row from a list of empty texts: "10", "E1", "R1" give
        // "10E1R1" and the row is chosen again, while three empty texts give nothing and the row
        // left by RefreshGrid stays.
        if (f->Form() && !m_chosenBeforeRefresh.join(QString()).isEmpty()) f->Form()->SelectTaskRow(m_chosenBeforeRefresh);
        m_chosenBeforeRefresh.clear();
        if (m_mainForm) MainForm()->UpdateTabs();
        clsMainForm::SetMousePointer(0);
        break;
    default: break;
    }
}

void clsEvents::m_objTaskList_MessageEvent(const QString& text) {
    if (!m_mainForm) return;
    // A failure to show the message is logged and stops here, so it does not travel back through
    // the signal into the engine.
    try {
        MainForm()->ShowTaskMessage(text);
    } catch (const std::exception& e) {
        zyl::logSkippedStep(lcTaskList(), "clsEvents:m_objTaskList_MessageEvent", QString::fromUtf8(e.what()));
    }
}
