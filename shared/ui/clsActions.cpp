/*
 * Looks up an action name in the table m_actions and runs what its row describes: a method of a
 * registered component, or a marked method of the calling class. Names are checked against two
 * lists before anything is called, the registered components and the actions a class declares in
 * its class information. The same lists let TakesAction say beforehand whether an action could
 * run, and MarkMissingCommands uses such a test to disable tools whose command nothing takes.
 * Errors raised while an action runs are shown to the user and become a false result.
 */
#include "clsActions.h"
#include "IHostServices.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"

#include "ICommandBars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMutex>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// Registered action components, folded to lower case (once per deliverable).
QSet<QString>& actionComponents() {
    // A static inside the function is built at its first use, so components can register during
    // program start whatever the order of initialisation.
    static QSet<QString> components;
    return components;
}

const char* const kActionsClassInfo = "zylActions";

}  // namespace

clsActions::clsActions(QObject* parent) : QObject(parent) {}

clsActions::~clsActions() = default;

// The set holds a name once, however often it is registered, so a single UnregisterActionComponent
// removes it. All three functions fold the case, so "Lib.Tool" and "lib.tool" are the same
// component.
void clsActions::RegisterActionComponent(const QString& progId) { actionComponents().insert(progId.toLower()); }

void clsActions::UnregisterActionComponent(const QString& progId) { actionComponents().remove(progId.toLower()); }

bool clsActions::IsActionComponent(const QString& progId) { return actionComponents().contains(progId.toLower()); }

// The names a class marks as actions, case-folded, read once per class: a workspace's tool bars
// ask for every tool when they are built (one split of the class information per question was a
// fifth of the bars' building).
namespace {
QSet<QString> markedActions(const QMetaObject* meta) {
    static QMutex mutex;
    static QHash<const QMetaObject*, QSet<QString>> byClass;
    const QMutexLocker lock(&mutex);
    const auto found = byClass.constFind(meta);
    // Returned as a copy because the lock ends with the function, and a later insert may move the
    // entries of the hash.
    if (found != byClass.constEnd()) return *found;
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QSet<QString> names;
    // The count includes the class information of base classes, so a derived class adds to the
    // actions it inherits.
    for (int i = 0; i < meta->classInfoCount(); ++i) {
        const QMetaClassInfo info = meta->classInfo(i);
        if (qstrcmp(info.name(), kActionsClassInfo) != 0) continue;
        // "Open; Close,Print" gives open, close and print. A trailing separator adds an empty
        // name, which does no harm because IsInternalAction refuses an empty method first.
        for (const QString& name : QString::fromUtf8(info.value()).split(separators)) names.insert(name.trimmed().toCaseFolded());
    }
    byClass.insert(meta, names);
    return names;
}
}  // namespace

bool clsActions::IsInternalAction(const QObject* owner, const QString& method) {
    if (!owner || method.isEmpty()) return false;
    return markedActions(owner->metaObject()).contains(method.toCaseFolded());
}

QVariant clsActions::CallAction(QObject* owner, const QString& method) {
    // Must come before the action test: IsInternalAction answers false for a null owner, and the
    // message below would then read its class name through a null pointer.
    if (!owner) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    if (!IsInternalAction(owner, method)) {
        zyl::vbRaise(zyl::err::PermissionDenied, QStringLiteral("Permission denied: %1 is not an action of %2")
                                                     .arg(method, QString::fromLatin1(owner->metaObject()->className())));
    }
    return zyl::CallByName(owner, method);
}

bool clsActions::TakesCommand(const QObject* owner, const QString& method) {
    // Being marked is not enough, since the class information is only text; the object must also
    // have the member.
    return IsInternalAction(owner, method) && zyl::hasMember(owner, method);
}

bool clsActions::TakesAction(const QString& strActionName) const {
    if (strActionName.isEmpty()) return false;
    try {
        const zyl::VbArray table = zyl::toArray(m_actions);
        // Columns 0 to 3 are needed: action name, type, component and method.
        if (table.dimensions() != 2 || table.ubound(2) < 3) return false;
        // The index is built at the first question and kept, so it is right only while m_actions
        // stays the same; whatever replaces the table must reset it.
        if (!m_rowsByAction) {
            QHash<QString, int> rows;
            // Walked upwards so that the first row of a name given twice is the one kept.
            for (int row = table.ubound(1); row >= table.lbound(1); --row) rows[zyl::vbText(table.at(row, 0))] = row;
            // Stored only when complete, so an error while reading the rows leaves no half-built
            // index behind.
            m_rowsByAction = std::move(rows);
        }
        const auto found = m_rowsByAction->constFind(strActionName);
        if (found != m_rowsByAction->constEnd()) {
            const int row = *found;
            if (row <= table.lbound(1)) return false;  // the header row
            const QString type = zyl::vbText(table.at(row, 1));
            const QString progId = zyl::vbText(table.at(row, 2));
            const QString method = zyl::vbText(table.at(row, 3));
            if (type == QLatin1String("InternalAction")) return TakesCommand(m_callingClass.data(), method);
            if (type == QLatin1String("DllAction") || type == QLatin1String("ExeAction"))
                return !method.isEmpty() && IsActionComponent(progId) && zyl::componentAvailable(progId);
            return false;
        }
    } catch (...) {
        return false;  // no table, or too few columns
    }
    return false;
}

namespace {
// Goes through the tools and, for menus, their submenus. The seen set makes a tool that appears in
// several places count once and stops the recursion if a menu leads back to itself.
void markMissing(IActiveTools* tools, const QString& file, const std::function<bool(const QString&)>& takes,
                 QStringList& refused, QSet<IActiveTool*>& seen) {
    for (int position = 1; position <= tools->Count(); ++position) {
        IActiveTool* tool = tools->tool(position);
        if (seen.contains(tool)) continue;
        seen.insert(tool);
        // The command is the second field of the tag: "a;Save;b" gives "Save". A tag without a
        // semicolon gives nothing, and that tool is left alone.
        const QString command = tool->TagVariant().section(QLatin1Char(';'), 1, 1);
        if (!command.isEmpty() && !takes(command)) {
            if (!refused.contains(command)) {
                refused << command;
                qCWarning(zyl::lcUi()).noquote() << QStringLiteral("%1: the command \"%2\" is taken by nothing; its tools are disabled")
                                                        .arg(file, command);
            }
            // Done for each tool, even if its command was already refused and logged for another
            // one. The mark is only ever set here, never taken back.
            tool->setCommandMissing(true);
        }
        if (tool->Type() == cbars::TypeMenu) markMissing(tool->menuTools(), file, takes, refused, seen);
    }
}
}  // namespace

QStringList clsActions::MarkMissingCommands(IActiveToolBars* bars, const QString& file,
                                            const std::function<bool(const QString&)>& takes) {
    QStringList refused;
    if (!bars) return refused;
    QSet<IActiveTool*> seen;
    markMissing(bars->allTools(), file, takes, refused, seen);
    return refused;
}

bool clsActions::ExecuteAction(const QString& strActionName) {
    if (strActionName.isEmpty()) return false;
    QString progId;
    QString method;
    QString parameter;
    QString actionType;
    // Covers only the reading of the table. Errors of the action itself are handled by the Run
    // methods called after it.
    try {
        const zyl::VbArray table = zyl::toArray(m_actions);
        if (table.dimensions() != 2) return false;
        int found = -1;
        for (int row = table.lbound(1); row <= table.ubound(1); ++row) {
            if (zyl::vbText(table.at(row, 0)) == strActionName) {
                found = row;
                break;
            }
        }
        // The search leaves -1 when nothing matches, and row 0 holds the headings, so both end
        // here.
        if (found <= 0) return false;  // no match, or the header row
        actionType = zyl::vbText(table.at(found, 1));
        progId = zyl::vbText(table.at(found, 2));
        method = zyl::vbText(table.at(found, 3));
        // The parameter column is optional: a table whose columns end at 3 still works, with an
        // empty parameter.
        if (table.ubound(2) >= 4) parameter = zyl::vbText(table.at(found, 4));
    } catch (...) {
        return false;  // no table, or too few columns
    }
    // Set once a row is found, even if its type is then unknown. A failed lookup leaves the type
    // of the previous action.
    m_actionType = actionType;
    if (actionType == QLatin1String("DllAction")) return RunComponentAction(progId, method, parameter, false);
    if (actionType == QLatin1String("ExeAction")) return RunComponentAction(progId, method, parameter, true);
    if (actionType == QLatin1String("InternalAction")) return RunInternalAction(method);
    return false;
}

bool clsActions::RunComponentAction(const QString& strProgID, const QString& strMethod, const QString& strParam,
                                    bool bKeep) {
    // The component kept by an earlier run is let go first, so it is gone even if this run fails.
    m_kept.reset();
    std::shared_ptr<QObject> component;
    QString result;
    try {
        // Checked before CreateObject, so a component that is not registered is never even
        // constructed.
        if (!IsActionComponent(strProgID)) {
            zyl::vbRaise(zyl::err::PermissionDenied,
                         QStringLiteral("Permission denied: %1 is not registered as an action component").arg(strProgID));
        }
        component = zyl::CreateObject(strProgID);
        // Handed over before the call, so the method already has the calling object when it runs.
        zyl::handCallingClass(component.get(), m_callingClass.data());
        // An empty parameter means a call with no argument at all, not a call with an empty text.
        if (strParam.isEmpty()) {
            zyl::CallByName(component.get(), strMethod);
        } else {
            zyl::CallByName(component.get(), strMethod, QVariantList{strParam});
        }
        // Upper case makes "ok" and "OK" equal for the test below. An empty LastResult counts as
        // success.
        result = zyl::vbText(zyl::GetProperty(component.get(), QStringLiteral("LastResult"))).toUpper();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsActions:RunComponentAction"));
        return false;
    }
    // The client's one rule for a result code: "WARNING" is a success as "OK" is (a plug-in
    // hands on the server's code, and a warning means the work was done).
    const bool succeeded = result.isEmpty() || clsCommWrapper2::IsSuccessCode(result);
    if (!succeeded) {
        QString message;
        try {
            message = zyl::vbText(zyl::GetProperty(component.get(), QStringLiteral("lastError")));
        } catch (...) {
            message.clear();  // a component without a message: the failure shows nothing more
            zyl::logSkippedStep(zyl::lcUi(), "clsActions:RunComponentAction", QStringLiteral("lastError of ") + strProgID);
        }
        if (!message.isEmpty()) zyl::MsgBox(message, zyl::vb::OKOnly, strProgID);
    }
    // Reached after a failure code too, so an ExeAction component stays alive unless an error was
    // raised. Without bKeep this function's reference ends on return.
    if (bKeep) m_kept = component;
    return succeeded;
}

bool clsActions::RunInternalAction(const QString& strMethod) {
    try {
        // The method's return value is dropped, so true means only that nothing was raised. A
        // missing calling class raises an error in CallAction and is shown like the others.
        CallAction(m_callingClass.data(), strMethod);
        return true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsActions:RunInternalAction"));
        return false;
    }
}
