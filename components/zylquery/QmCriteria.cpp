/*
 * Lets a caller build a search one condition at a time and switch result actions by name. The
 * setters of the criteria constructor fill one pending condition, and Apply passes it to the query
 * manager and starts an empty one, so the setters must come before Apply. Operators are translated
 * between shown and sent text through one table. Unknown operators and action keys raise an error
 * where they are passed in, before any state changes.
 */
#include "QmCriteria.h"

#include "QueryManager.h"

#include "Collection.h"
#include "Variant.h"
#include "VbError.h"

#include <array>
#include <utility>

namespace zylquery {

namespace {
// The operators the window offers: shown text and the text sent to the server.
const std::array<std::pair<const char*, const char*>, 6> kQmOperatorNames{{
    {"is", "EQU"},
    {"is not", "NEQ"},
    {"greater than", "GT"},
    {"at least", "GE"},
    {"less than", "LT"},
    {"at most", "LE"},
}};
}  // namespace

// Accepts either form, ignoring case and outer spaces: " At Least " and "ge" both give "GE". The
// empty result marks an unknown operator, and SetOperator turns it into an error.
QString qmWireOperator(const QString& op) {
    const QString trimmed = op.trimmed();
    for (const auto& [shown, wire] : kQmOperatorNames) {
        if (trimmed.compare(QLatin1String(shown), Qt::CaseInsensitive) == 0) return QLatin1String(wire);
        if (trimmed.compare(QLatin1String(wire), Qt::CaseInsensitive) == 0) return QLatin1String(wire);
    }
    return QString();
}

QString qmShownOperator(const QString& wire) {
    for (const auto& [shown, sent] : kQmOperatorNames)
        if (wire.compare(QLatin1String(sent), Qt::CaseInsensitive) == 0) return QLatin1String(shown);
    // An operator missing from the table is shown as it was sent, unlike in qmWireOperator, where
    // it gives an empty string.
    return wire;
}

QmObjectEntry::QmObjectEntry(const QString& key, const QString& caption, QObject* parent)
    : QObject(parent), m_key(key), m_caption(caption) {}

void QmObjectEntry::setVisible(bool visible) {
    // Setting the same value again emits nothing, so listeners hear only of real changes.
    if (visible == m_visible) return;
    m_visible = visible;
    emit visibilityChanged();
}

QmCriterion::QmCriterion(QueryManager* manager) : m_manager(manager) {}

// A condition without a field or with an operator the manager does not know raises 5 and
// stays pending: sending it would only earn the server's refusal later.
void QmCriterion::Apply() {
    if (pending.field.isEmpty()) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The condition has no field"));
    // The operator is optional: a condition with only a field and a value is sent as "EQU".
    if (pending.op.isEmpty()) pending.op = QStringLiteral("EQU");
    m_manager->addCondition(pending);
    // Cleared only after the manager has taken the condition, so nothing of it, such as the
    // operator, leaks into the next one.
    pending = QmCondition();
}

QmCriteriaConstructor::QmCriteriaConstructor(QueryManager* manager) : m_manager(manager), m_criterion(manager) {}

QVariant QmCriteriaConstructor::Objects() {
    zyl::Collection entries;
    for (QmObjectEntry* entry : m_manager->objects()) entries.Add(zyl::vbObject(entry), entry->Key());
    return QVariant::fromValue(entries);
}

void QmCriteriaConstructor::SelectObject(const QString& Name, bool Select) {
    if (Select) m_manager->selectObject(Name);
}

void QmCriteriaConstructor::SetField(const QString& Field) { m_criterion.pending.field = Field.trimmed(); }

void QmCriteriaConstructor::SetOperator(const QString& Operator) {
    const QString wire = qmWireOperator(Operator);
    if (wire.isEmpty()) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown operator: ") + Operator);
    // Reached only with a known operator, so a refused one leaves the earlier choice in place.
    m_criterion.pending.op = wire;
}

void QmCriteriaConstructor::SetValue(const QString& Value, const QString& Shown) {
    m_criterion.pending.value = Value;
    // Without a shown text the window shows the sent value itself.
    m_criterion.pending.shown = Shown.isEmpty() ? Value : Shown;
}

// Holds one switch per action key, all off, in the order of actionKeys(); indexOf relies on the
// two lists lining up.
QmResults::QmResults(QObject* parent) : QObject(parent), m_switches(actionKeys().size(), false) {}

const QStringList& QmResults::actionKeys() {
    static const QStringList keys{
        QStringLiteral("OpenInStructureSpace"), QStringLiteral("OpenInCollectionSpace"), QStringLiteral("Open_New_MOW_Space"),
        QStringLiteral("DisplayAttributes"), QStringLiteral("SelectSource"), QStringLiteral("CopySelectionAsText"),
        QStringLiteral("ID_Prop_Display_Storage"), QStringLiteral("CopyObject"), QStringLiteral("ID_View_File"),
        QStringLiteral("ID_View_FileInJvue"), QStringLiteral("ID_View_MarkUp_File"), QStringLiteral("DisplayClassifiedAttrs"),
        QStringLiteral("OpenImpactAnalysis"), QStringLiteral("OpenAnalyzeNow"), QStringLiteral("ID_RedlineFile"),
    };
    return keys;
}

int QmResults::indexOf(const QString& key) const {
    const QStringList& keys = actionKeys();
    int index = -1;
    for (int i = 0; i < keys.size() && index < 0; ++i)
        if (keys[i].compare(key, Qt::CaseInsensitive) == 0) index = i;
    // Raising here means that callers never get -1 and can use the result as an index unchecked.
    if (index < 0) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Unknown result action: ") + key);
    return index;
}

void QmResults::SetActionSwitch(const QString& Key, bool Value) { m_switches[indexOf(Key)] = Value; }

bool QmResults::ActionSwitch(const QString& Key) const { return m_switches.at(indexOf(Key)); }

}  // namespace zylquery
