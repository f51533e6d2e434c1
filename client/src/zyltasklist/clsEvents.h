#pragma once
// clsEvents: the router between the engine and the window controller. The window's action
// codes become engine calls; the engine's progress codes and messages become window
// updates when a window controller is set.
//
// The actions of the dialogs (reject, delegate, forward, reassign) go to the task the
// controller captured when it opened the dialog, not to whatever row a refresh selected
// meanwhile.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QString>

class clsMainForm;
class clsTaskList;

class clsEvents : public QObject {
    Q_OBJECT
public:
    explicit clsEvents(QObject* parent = nullptr) : QObject(parent) {}

    clsTaskList* TaskList() const { return m_taskList; }
    void setTaskList(clsTaskList* engine);
    clsMainForm* MainForm() const;
    void setMainForm(clsMainForm* controller);

    // The window controller's ActionEvent: codes 100 to 115 (others are ignored).
    void m_objMainForm_ActionEvent(qint32 code);
    // The window controller's updateAddin: the value lands in the engine's parameter bag.
    void m_objMainForm_updateAddin(const QString& key, const QString& value);

private:
    void m_objTaskList_PrograssEvent(qint32 code);
    void m_objTaskList_MessageEvent(const QString& text);

    QPointer<clsTaskList> m_taskList;
    QPointer<QObject> m_mainForm;  // a clsMainForm, declared only here
    QStringList m_chosenBeforeRefresh;  // the keys of the task chosen when a refresh began
};
