#pragma once
// clsMainForm: the controller of the task-list window. The engine creates it on the first
// Visible and links it to the router; it shows, hides and closes the window, fills its grid
// from the engine's tasks, feeds the detail tabs, dispatches every command of the window by
// name (DoCommand), runs the mark-as-read delay with the engine's timer, opens the action
// dialogs and answers their questions about the selected task, and shows the engine's
// messages. It never calls the engine for an action: it raises ActionEvent with an action
// code and updateAddin with the dialogs' values, which the router turns into engine calls.
//
// Every value of the selected task is read from the selected grid row by column key.
//
// Deliberate differences, each closing a fault:
// - a dialog launcher captures the selected task's step, order and route (and its reject
//   flag) when it opens the dialog, and the action goes to that task whatever a refresh did
//   to the selection meanwhile (CapturedTask); the server refuses it when the task is gone;
// - the one-second wait before a workspace opens is a timer, not a loop that runs other
//   commands meanwhile; the order is captured before the wait;
// - every value written into a request or into the workspace-info text is escaped once;
// - the web-site command opens only an http or https address; a redline file opens only an
//   http or https address or a server path turned into the server's file address;
// - an engine message with the locked-files marker but no data part is shown in the plain
//   box instead of nothing;
// - the skip and redo soft failure also recognises the code "E-000039-WF-PROGRESS".

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "xml/Xml.h"

class QWidget;
class clsEvents;
class clsTaskList;
class clsWorkflows;
class clsXmlWrapper;
class frmTaskList;

class clsMainForm : public QObject {
    Q_OBJECT
public:
    explicit clsMainForm(QObject* parent = nullptr);
    ~clsMainForm() override;

    // ---- lifecycle -----------------------------------------------------------------
    void ShowForm(bool show, clsTaskList* engine);
    void HideForm();
    void CloseForm();
    void CloseTaskList();

    // ---- commands ------------------------------------------------------------------
    void DoCommand(const QString& command);
    // Whether DoCommand runs something for the command.
    static bool TakesCommand(const QString& command);
    using CommandHandler = void (*)(clsMainForm&);
    void FillGrid();
    void RefreshGrid();
    void RefreshCurrentRow(qint16 row);
    void RefreshCurrentTask();
    void UpdateTabs() { refreshTabs(); }
    void UpdateStatusBar();
    void AutoSizeRows(QObject* grid);
    void CheckMarkAsRead(qint32 oldRow, qint32 newRow);
    void StartMarkAsReadTimer(bool unread);
    void ShowTaskMessage(const QString& text);
    void InitTabs();
    void refreshTabs();

    void Customize();
    void CustomizeWorkSpace();
    void ShowPreferences();
    void ShowAbout();
    void ShowTechnicalSupport();
    void TovoOnTheWeb();
    void showFind();
    void LaunchWebHelp(const QString& page);
    void DelegateTaskDialog();
    void ForwardEODialog();
    void RejectTaskDialog();
    void ReassignTaskDialog();
    bool ConfirmCancelEO();
    bool ConfirmPickUp();
    void openAttachedWorkSpace(const QString& type);
    static QString BuildWorkspaceInfo(const QString& type, const QString& objects);
    void DisplayBP();
    void DisplayErrors();
    void ViewWorkflow();
    void SkipCurrentStep() { ChangeCurrentStep(QStringLiteral("StepSkip"), true); }
    void RedoCurrentStep() { ChangeCurrentStep(QStringLiteral("StepRedo"), false); }

    // ---- what the dialogs and the router use ------------------------------------------
    QString CurrentTaskField(const QString& key) const;
    QString GetTaskValue(const QString& key) const { return CurrentTaskField(key); }
    QString CurrentTaskKey() const;
    QString SendTaskRequest(const QString& request, QString& status, QVariant& messages);
    void RaiseUpdateAddin(const QString& key, const QString& value) { emit updateAddin(key, value); }
    // Leaves both outputs as they were when the file or the list cannot be read.
    static void GetListDefinition(QStringList& fields, QString& label, const QString& path, const QString& listName);
    static void SetMousePointer(int value);

    // The task a dialog launcher captured (step, order, route, reject flag); empty while no
    // dialog action is pending.
    struct CapturedTask {
        QString stepId, eoId, routeId, rejectEO;
        bool isSet() const { return !stepId.isEmpty() || !eoId.isEmpty() || !routeId.isEmpty(); }
    };
    const CapturedTask& Captured() const { return m_captured; }

    // ---- settings ------------------------------------------------------------------
    void LoadSettingsNodes();
    void SaveSettings();

    // ---- accessors -----------------------------------------------------------------
    clsTaskList* TaskList() const;
    frmTaskList* Form() const;
    clsEvents* Events() const;
    void setEvents(clsEvents* events);
    qint16 CurrentRow() const { return m_currentRow; }
    void setCurrentRow(int row) { m_currentRow = qint16(row); }
    const zyl::XmlNode& PreferenceNode() const { return m_preferenceNode; }
    const zyl::XmlNode& FieldsNode() const { return m_fieldsNode; }
    zyl::XmlDocument SettingsRoot() const { return m_settingsRoot; }
    void setSettingsRoot(const zyl::XmlDocument& document) { m_settingsRoot = document; }
    clsXmlWrapper* Settings() const;
    bool FormLoaded() const { return m_formLoaded; }
    bool CanUnload() const { return m_canUnload; }
    bool IsVisible() const { return m_isVisible; }
    bool KeepSelection() const { return m_keepSelection; }
    void setKeepSelection(bool keep) { m_keepSelection = keep; }
    QString CustomizeTitle() const { return m_customizeTitle; }
    clsWorkflows* Workflows();

signals:
    void ActionEvent(qint32 code);
    void updateAddin(const QString& key, const QString& value);

private:
    static const QHash<QString, CommandHandler>& commandTable();
    void CreateForm();
    void CreateToolBar();
    void ChangeCurrentStep(const QString& method, bool refreshOnSoftFailure);
    void raiseAction(qint32 code) { emit ActionEvent(code); }
    void captureTask();
    void openWorkspaceNow(const QString& type, const QString& eoId);
    // Runs a dialog launcher: the keys cleared, the task captured, the dialog shown, the
    // action raised when it was accepted.
    template <typename Dialog>
    void runDialog(const QStringList& keys, qint32 code);

    // Held as QObjects: the classes are only declared here.
    QPointer<QObject> m_taskList;
    QPointer<QObject> m_form;
    QPointer<QObject> m_events;
    zyl::XmlDocument m_settingsRoot;
    zyl::XmlNode m_fieldsNode;
    zyl::XmlNode m_preferenceNode;
    std::unique_ptr<clsWorkflows> m_workflows;
    QString m_customizeTitle;
    CapturedTask m_captured;
    qint16 m_currentRow = 0;
    bool m_formLoaded = false;
    bool m_canUnload = false;
    bool m_isVisible = false;
    bool m_keepSelection = false;
};
