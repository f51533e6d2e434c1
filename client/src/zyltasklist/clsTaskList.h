#pragma once
// clsTaskList: the engine of the task-list program. It holds the user's listed tasks, the
// settings document "zylTaskList.xml", the communication wrapper and two timers (refresh
// and mark-as-read); it lists the tasks ("QueryToDoList"), refreshes the whole list or one
// task ("RefreshTask") and runs the step actions, reporting every stage as a progress code
// (PrograssEvent) and texts for the user (MessageEvent).
//
// The engine builds every request with a request builder of its own process (a new
// clsRequestWrapper per request, which takes the session from the connection component),
// never with the main program's builder across processes: that builder keeps what was set
// until the next build, and another caller's set could slip in between. So the listing,
// RefreshTask and the actions work whether a window exists or not.
//
// Public only inside the program; IclsTaskList is its face to other programs.

#include "TaskListCodes.h"
#include "clsAddins.h"
#include "clsTasksCollection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsCommWrapper2;
class clsEvents;
class clsMainForm;
class clsTimer;
class clsXmlWrapper;

class clsTaskList : public QObject {
    Q_OBJECT
public:
    explicit clsTaskList(QObject* parent = nullptr);
    ~clsTaskList() override;

    // Settings and timers.
    bool load();
    bool LoadSettings();
    void SaveSettings();
    void GetPrefernces();
    // The path of "zylTaskList.xml" in SETTINGS_DIR, found without regard to case (the
    // shipped spelling when no such file exists).
    static QString SettingsPath();

    // The window: the first request creates its controller and links it to the router;
    // every request shows or hides through the controller.
    void Visible(bool bVisible);
    // The window controller (null before the first Visible and after ReleaseAll).
    clsMainForm* MainForm() const { return m_mainForm.get(); }

    // Listing.
    void GetTasks();
    void Refresh();
    void RefreshTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                     const QString& strResponse = QString());
    void Remove(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void RemoveAll();
    QString SendTaskRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages);
    void RaiseProgressEvent(qint32 code, const QVariant& message = QVariant());
    void ReleaseAll();

    // Counts above 32,767 are reported as 32,767 instead of overflowing.
    qint16 TasksCount() const;
    // The project of the current task (the task the window selected); "" when there is none.
    QString TaskProject() const;
    void SetCurrentTask(const QString& key);
    qint16 AreaPercent() const;
    QString DataSource() const;
    void setDataSource(const QString& value);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool value) { m_wordWrap = value; }
    bool MarkReadElapsed() const { return m_markReadElapsed; }
    void setMarkReadElapsed(bool value) { m_markReadElapsed = value; }

    // The router's action codes that only raise a progress code.
    void RaiseChangeProject() { RaiseProgressEvent(EnumChangeProject); }
    void RaiseChangeToOtherProject() { RaiseProgressEvent(EnumChangeToOtherProject); }
    void RaiseFormUnloaded() { RaiseProgressEvent(EnumFormUnloaded); }

    clsTasksCollection& Tasks() { return m_tasks; }
    clsTasksCollection& TasksCollection() { return m_tasks; }
    clsXmlWrapper* Settings() const { return m_settings.get(); }
    clsXmlWrapper* ResponseXml() const { return m_responseXml.get(); }
    clsAddins* Addins() const { return m_addins.get(); }
    clsEvents* Events() const { return m_events.get(); }
    QObject* Owner() const { return m_owner; }
    void setOwner(QObject* owner) { m_owner = owner; }
    // Created on first use.
    clsCommWrapper2* ZYLCommWrapper();

    // ---- Step actions ---------------------------------------------------------------
    // Each works on the identifiers it is given, captured when the user started it, so a
    // refresh during one of its boxes or dialogs cannot redirect it to another task. Each
    // checks the task's permission first (48 when the task is not listed, then the action's
    // not-allowed code), raises its stages and ends with its success or failure code; an
    // error inside an action raises the failure code with a text naming the error.
    bool CanDoAction(const QString& strStepID, const QString& strEoID, const QString& strRouteID, qint32 code);
    void AcceptTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void MarkAsReadTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void MarkAsUnreadTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void ReturnTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void ApproveTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void CancelEOTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID);
    void RejectTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                    const QString& strUserName, const QString& strActivityDescription);
    void DelegateTask(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                      const QString& strUserName);
    void ForwardEO(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                   const QString& strResumeStep);
    void ReplaceTaskUser(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                         const QString& strRejectEO, const QString& strFromUser, const QString& strToUser);

    // The same on the current task, with the dialog values of the parameter bag.
    void ApproveCurrentTask();
    void AcceptCurrentTask();
    void MarkAsReadCurrentTask();
    void MarkAsUnreadCurrentTask();
    void ReturnCurrentTask();
    void CancelEOCurrentTask();
    void RejectCurrentTask();
    void DelegateCurrentTask();
    void ForwardEOCurrentTask();
    // REJECT_EO of the current task (the window's column of the selected row).
    void ReassignCurrentTask();

    bool IsDoubleApproveRequired() const;
    bool IsApproveConfirmRequired() const;
    bool ConfirmDoubleApprove(const QString& strStepID, const QString& strEoID);
    void UpdateAddin(const QString& key, const QString& value) { m_addins->SetValue(key, value); }
    QString DoubleApproveResult() const { return m_doubleApproveResult; }
    void setDoubleApproveResult(const QString& value) { m_doubleApproveResult = value; }
    QString DoubleApproveUserName() const { return m_doubleApproveUserName; }
    void setDoubleApproveUserName(const QString& value) { m_doubleApproveUserName = value; }

    // The two timers (null before load and after ReleaseAll).
    clsTimer* RefreshTimer() const { return m_refreshTimer.get(); }
    clsTimer* MarkReadTimer() const { return m_markReadTimer.get(); }
    bool isReleased() const { return m_released; }

signals:
    void PrograssEvent(qint32 code);
    void MessageEvent(const QString& text);
    // What an action did, in one line for the window's status bar (a task handed over).
    void DoneEvent(const QString& text);

private:
    // The outcome of a reply: "OK" and "WARNING" succeed; "ERROR" fails with "ERROR = ["
    // + the messages + "]" when the messages are a text; anything else fails without text.
    static bool Succeeded(const QString& resultCode, const QVariant& messages, QString* text);
    // Builds a request with a builder of this process.
    static QString BuildRequest(const QString& method, const QString& objects, const QString& params = QString());
    void RefreshTimerTick();

    struct Action;
    // `second` and `params` give the action's second object and parameters; they run inside
    // the action's error trap (a value that cannot be written into a request fails there).
    using Fragment = QString (*)(const QString& value);
    void RunAction(const Action& action, const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                   Fragment second = nullptr, Fragment params = nullptr, const QString& secondValue = QString(),
                   const QString& paramsValue = QString(), const QString& userName = QString());
    static QString TaskObjects(const QString& strStepID, const QString& strEoID, const QString& strRouteID,
                               const QString& second);
    QString ApproveFailureText() const;
    QString RejectFailureText(const QString& userName, const QString& project) const;

    clsTasksCollection m_tasks;
    std::unique_ptr<clsXmlWrapper> m_settings;
    std::unique_ptr<clsXmlWrapper> m_responseXml;
    std::unique_ptr<clsAddins> m_addins;
    std::unique_ptr<clsEvents> m_events;
    std::unique_ptr<clsMainForm> m_mainForm;
    std::unique_ptr<clsCommWrapper2> m_comm;
    std::unique_ptr<clsTimer> m_refreshTimer;
    std::unique_ptr<clsTimer> m_markReadTimer;
    QPointer<QObject> m_owner;
    bool m_wordWrap = false;
    bool m_markReadElapsed = false;
    bool m_released = false;
    QString m_doubleApproveResult;
    QString m_doubleApproveUserName;
};
