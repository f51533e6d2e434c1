#pragma once
// clsWFEditor ("zylwfeditor.clsWFEditor"): the route of an engineering order in a window of
// its own. Its members, in the order of its interface:
//   Initialize(user type)      answers whether the editor can start: not for a VIEWER, whom
//                              the shipped rules give no workflow rights, nor for no type;
//   OpenWorkflow(a, EO_ID, ROUTE_ID, STATUS)
//                              lists the order's steps ("QueryRouteSteps") in the window,
//                              each with its state and the last answer given there (who,
//                              when, the comment), and below them the order's history
//                              ("QueryEoHistory"); for a NEW order the user and group cells
//                              are editable and "Save" sends "WFSetStepAttributes" for each
//                              changed step; otherwise the list is read-only;
//   CloseEditor()              closes the window without raising UnloadEditor;
//   Host, Comm                 the caller's host (its request builder "objRequest") and
//                              communication wrapper (SendRequest, Response), used by name.
// Event: UnloadEditor() when the user closes the window.

#include "IHostedComponent.h"
#include "IWorkflowEditor.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QWidget>
#include <QTreeWidget>

#include <memory>

class IRes;

namespace zylwfeditor {

class clsWFEditor : public QObject, public IHostedComponent, public IWorkflowEditor {
    Q_OBJECT
    Q_INTERFACES(IHostedComponent IWorkflowEditor)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
public:
    explicit clsWFEditor(QObject* parent = nullptr);
    ~clsWFEditor() override;

    Q_INVOKABLE bool Initialize(const QString& userType) override;
    Q_INVOKABLE void OpenWorkflow(const QString& workflow, const QString& eoId, const QString& routeId, const QString& status) override;
    Q_INVOKABLE void CloseEditor() override;
    QObject* Host() const { return m_host; }
    void setHost(QObject* host) override { m_host = host; }
    QObject* Comm() const { return m_comm; }
    void setComm(QObject* comm) override { m_comm = comm; }

    // Saves the changed steps; the texts of the refusals (empty when all were taken).
    QStringList Save();

    QWidget* window() const { return m_window.data(); }
    QTreeWidget* stepList() const { return m_list.data(); }
    QTreeWidget* historyList() const { return m_history.data(); }
    bool isEditable() const { return m_editable; }

signals:
    void UnloadEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sends a request through the host's builder and the communication wrapper; the reply's
    // result code and its first method's first message.
    QString send(const QString& method, const QString& objects, QString& message);
    void ensureWindow();
    // Whether a step's user or group differs from what the server holds.
    bool hasChanges() const;
    // Save is offered while an order's steps may change and something was changed.
    void updateSaveState();
    // The captions, column titles and messages, by resource key.
    QString text(const QString& key, const QStringList& values = {}) const;
    // The order's history into the history list; the last answer of each step by step id.
    QHash<QString, QStringList> showHistory(const QString& eoId);

    QPointer<QObject> m_host;
    QPointer<QObject> m_comm;
    QPointer<QWidget> m_window;
    QPointer<QTreeWidget> m_list;
    QPointer<QTreeWidget> m_history;
    bool m_ready = false;
    bool m_editable = false;
    bool m_closing = false;
    QString m_eoId, m_routeId;
    mutable std::shared_ptr<IRes> m_res;
};

}  // namespace zylwfeditor
