#pragma once
// clsActions: the action table of one command-bar file and the dispatch of its actions.
//
// Every control that shows command bars keeps one dispatcher: it hands over itself as the
// calling object (CallingClass) and the table of its command-bar file's "ACTION_MAPPING"
// (Actions), then runs the action named in field 1 of a clicked tool's tag
// (ExecuteAction) and reads ActionType to decide on follow-up work.
//
// The table is a two-dimensional array (row, column) from 0 as the XML wrapper's
// getChildrenNodeValues gives it: row 0 is the header and never an action; from row 1,
// column 0 the action name (compared exactly), 1 the type ("DllAction", "ExeAction",
// "InternalAction", compared exactly), 2 the programmatic identifier of a function
// component, 3 the method, 4 (optional) the parameter text.
//
// What an action table may run. The table comes from a data file, so:
//   - a component action creates only components registered as action components
//     (RegisterActionComponent, once per deliverable at start-up);
//   - an internal action calls only a method the calling object marks as an action, in
//     its class information "zylActions": the method names separated by ";" or ",", e.g.
//       Q_CLASSINFO("zylActions", "Save;ShowCustFields;Refresh")
//     (class information of base classes counts too; names compared without regard to
//     case, as the dispatch by name finds them).
// A refused, failing or missing component or method is reported through the
// critical-error report (ModGeneral::ShowCriticalError) and the action answers False.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QHash>
#include <QVariant>

#include <optional>

#include <functional>
#include <memory>

class IActiveToolBars;

class clsActions : public QObject {
    Q_OBJECT
public:
    explicit clsActions(QObject* parent = nullptr);
    ~clsActions() override;

    // Finds the first row whose column 0 is the name and runs it: True when the action
    // ran and reported success. An empty name, a name found first in row 0, no match, an
    // unknown action type, or a table that cannot be read (none set, fewer than four
    // columns) answer False; only a found row changes ActionType.
    bool ExecuteAction(const QString& strActionName);

    // Releases the component kept from an earlier "ExeAction", creates the component,
    // sets its CallingClass to the calling object, calls the method (with the parameter
    // as its one argument when the parameter is not empty, else with none) and reads its
    // LastResult: "OK" or "WARNING" in any case, or empty, is success; anything else is failure, and a
    // non-empty lastError of the component is shown in a box titled with the identifier.
    // With bKeep the component stays referenced until the next component action or the
    // dispatcher's end. Any error on the way is reported and answers False.
    bool RunComponentAction(const QString& strProgID, const QString& strMethod, const QString& strParam, bool bKeep);

    // Calls the calling object's action method of that name without arguments: True when
    // it ran; a method that is not marked as an action, does not exist, needs arguments
    // or fails is reported and answers False.
    bool RunInternalAction(const QString& strMethod);

    QObject* CallingClass() const { return m_callingClass.data(); }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }
    // The table; set keeps a copy, get returns a copy.
    QVariant Actions() const { return m_actions; }
    void setActions(const QVariant& actions) {
        m_actions = actions;
        m_rowsByAction.reset();
    }
    QString ActionType() const { return m_actionType; }
    void setActionType(const QString& actionType) { m_actionType = actionType; }

    // The components that action tables may create (identifiers compared without regard
    // to case).
    static void RegisterActionComponent(const QString& progId);
    static void UnregisterActionComponent(const QString& progId);
    static bool IsActionComponent(const QString& progId);
    // Whether the object marks the method as an action (class information "zylActions").
    static bool IsInternalAction(const QObject* owner, const QString& method);
    // The one way a name from data reaches a member of its owner: calls the owner's method of
    // that name without arguments when the owner marks it as an action; 70 ("Permission
    // denied") when it does not, 438 when it is marked but not there. Errors of the member
    // reach the caller.
    static QVariant CallAction(QObject* owner, const QString& method);

    // Whether ExecuteAction would find something to run for the action: a row of the table
    // (not the header) whose internal action the calling object marks and publishes, or whose
    // component is registered as an action component and can be created. False without a
    // table.
    bool TakesAction(const QString& strActionName) const;
    // Whether the owner takes the command: it marks it as an action and publishes it.
    static bool TakesCommand(const QObject* owner, const QString& method);

    // The check of a command-bar file's tools when the file is read, for a name from data must
    // never fail only when a user clicks it: every tool (of the bars, their menus included)
    // whose command, field 1 of its tag, `takes` refuses leaves a warning in the log naming the
    // file and the command, and is marked CommandMissing, so it is shown disabled. Tools
    // without a command are left alone. Returns the commands refused, each once.
    static QStringList MarkMissingCommands(IActiveToolBars* bars, const QString& file,
                                           const std::function<bool(const QString&)>& takes);

    // The component kept by the last "ExeAction" (nullptr when none).
    QObject* keptComponent() const { return m_kept.get(); }

private:
    QPointer<QObject> m_callingClass;
    QVariant m_actions;
    // The first row of each action name in the table, made at the first question after the
    // table was set (a workspace's bars ask for each of their tools).
    mutable std::optional<QHash<QString, int>> m_rowsByAction;
    std::shared_ptr<QObject> m_kept;
    QString m_actionType;
};
