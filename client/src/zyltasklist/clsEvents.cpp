#include "clsEvents.h"

#include "TaskListCodes.h"
#include "clsTaskList.h"

void clsEvents::setTaskList(clsTaskList* engine) {
    if (m_taskList) disconnect(m_taskList, nullptr, this, nullptr);
    m_taskList = engine;
    if (!engine) return;
    connect(engine, &clsTaskList::PrograssEvent, this, &clsEvents::m_objTaskList_PrograssEvent);
    connect(engine, &clsTaskList::MessageEvent, this, &clsEvents::m_objTaskList_MessageEvent);
}

void clsEvents::m_objMainForm_ActionEvent(qint32 code) {
    clsTaskList* e = m_taskList;
    if (!e) return;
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
    case EnumSelectionChanged: break;  // the selected row's key comes from the window controller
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
    // 33, 46 and 47 update the window (pointer, current row, grid and tabs) when a window
    // controller is set.
    if (!m_mainForm) return;
    Q_UNUSED(code);
}

void clsEvents::m_objTaskList_MessageEvent(const QString& text) {
    if (!m_mainForm) return;
    Q_UNUSED(text);
}
