#pragma once
// IclsTaskList ("zyltasklist.IclsTaskList"): the task list's one public class, which the
// main program creates in the task-list program over the session bus and drives through
// ITaskList (its typed proxy there). It holds the engine and the loaded flag; while the flag
// is False the members 2 to 18 do nothing (TasksCount gives 0, TaskProject ""). Every progress
// code of the engine is passed on as IPrograssEvent.
//
// Deliberate differences from the class as first designed, each closing a fault:
// - a second load releases the first engine (timers, window) before it makes a new one;
// - isFormLoaded and hWnd answer False and 0 without an engine (before load, after CloseMe);
// - when the object ends it releases its engine completely, so no timer outlives it;
// - BringToFront raises the task list's own window: one program cannot raise another's
//   window on a Linux desktop, so the main program asks the task list to do it.

#include "IMainProgram.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsTaskList;

class IclsTaskList : public QObject, public ITaskList {
    Q_OBJECT
    Q_INTERFACES(ITaskList)
    Q_PROPERTY(bool isFormLoaded READ isFormLoaded)
    Q_PROPERTY(qint32 hWnd READ hWnd)
public:
    static QString progId() { return QStringLiteral("zyltasklist.IclsTaskList"); }
    // The program's well-known name on the session bus.
    static QString busName() { return QStringLiteral("zyl.TaskList"); }

    explicit IclsTaskList(QObject* parent = nullptr);
    ~IclsTaskList() override;

    Q_INVOKABLE void load() override;
    Q_INVOKABLE void Visible(bool bVisible) override;
    Q_INVOKABLE void Refresh() override;
    Q_INVOKABLE qint16 TasksCount() override;
    Q_INVOKABLE QString TaskProject();
    Q_INVOKABLE void RefreshTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void ApproveTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void AcceptTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void DelegateTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID,
                                  const QString& strUserName);
    // An omitted description is sent as empty.
    Q_INVOKABLE void RejectTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID,
                                const QString& strUserName, const QVariant& strActivityDescription = QVariant());
    Q_INVOKABLE void ReturnTask(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void removeTask(QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void CancelEOTask(QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void ForwardEO(QString& strStepID, const QString& strEo_ID, const QString& strRouteID,
                               const QString& strResumeStep);
    Q_INVOKABLE void MarkAsUnRead(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void MartAsRead(const QString& strStepID, const QString& strEo_ID, const QString& strRouteID);
    Q_INVOKABLE void RemoveAll();
    Q_INVOKABLE void CloseMe() override;
    Q_INVOKABLE void BringToFront() override;

    bool isFormLoaded() const override;
    qint32 hWnd() const;

    // The engine (null before load and after CloseMe); for the program's own tests.
    clsTaskList* engine() const { return m_engine.get(); }

signals:
    void IPrograssEvent(qint32 ProgEventName);

private:
    bool ready() const { return m_loaded && m_engine; }

    std::unique_ptr<clsTaskList> m_engine;
    bool m_loaded = false;
};
