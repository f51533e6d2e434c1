#include "VaultHistory.h"

#include "Database.h"
#include "Schema.h"
#include "Values.h"

#include <QSet>
#include <QTime>

namespace pdm {

namespace {

// The attachment links of an order, with the type each attaches and its key field.
const char* const kVaultAttachments[][3] = {{"L_RELATED_ITEM", "ITEM", "ITEM_KEY"},
                                            {"L_RELATED_DOC", "DOC", "DOC_KEY"},
                                            {"L_RELATED_FORMULA", "FORMULA", "FORMULA_ID"},
                                            {"L_RELATED_MATERIAL", "MATERIAL", "MATERIAL_ID"}};

// The order's events an attached object's history shows: the order's course and the answers
// given along its route. Handling a task (picking it up, putting it back, delegating or
// reassigning it) changes nothing of the objects and is left to the order's own history.
const char* const kVaultOrderEvents[] = {"START",  "APPROVE", "REJECT",  "FORWARD", "SKIP",    "REDO",
                                         "SUSPEND", "RESUME",  "CANCEL", "COMPLETE"};

// The newest revision of a key ("" when there is none).
QString vaultNewestRevision(MethodContext& ctx, const QString& table, const QString& keyField, const QString& key) {
    Statement st = ctx.db.prepare(
        QStringLiteral("SELECT \"REVISION\" FROM %1 WHERE %2=?").arg(quoteIdent(table), quoteIdent(keyField)));
    st.bind(1, key);
    QString newest;
    while (st.step())
        if (newest.isEmpty() || compareRevisions(st.text(0), newest) > 0) newest = st.text(0);
    return newest;
}

}  // namespace

bool hasVaultHistory(const TypeDef& type) { return type.revisioned() && type.hasStatus(); }

void recordVaultEvent(MethodContext& ctx, const TypeDef& type, const QString& key, const VaultEvent& event) {
    if (!hasVaultHistory(type)) return;
    Statement seq = ctx.db.prepare(QStringLiteral(
        "SELECT COALESCE(MAX(CAST(\"SEQ\" AS INTEGER)),0)+1 FROM \"VAULT_HISTORY\" WHERE \"OBJECT_TYPE\"=? AND \"OBJECT_KEY\"=?"));
    seq.bind(1, type.name).bind(2, key);
    const qint64 next = seq.step() ? seq.integer(0) : 1;
    Statement insert = ctx.db.prepare(
        QStringLiteral("INSERT INTO \"VAULT_HISTORY\" (\"OBJECT_TYPE\",\"OBJECT_KEY\",\"SEQ\",\"ACTION\",\"CHECK_TYPE\","
                       "\"USER_NAME\",\"ACTION_DATE\",\"ACTION_TIME\",\"REVISION_FROM\",\"REVISION_TO\",\"EO_ID\","
                       "\"COMMENTS\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    insert.bindAll({type.name, key, QString::number(next), event.action, event.checkType, ctx.auth.userName,
                    dateToIso(ctx.today()), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), event.revisionFrom,
                    event.revisionTo, event.eoId, event.comments});
    insert.run();
}

void recordOrderEvent(MethodContext& ctx, const QString& eo, const QString& stepId, const QString& stepName,
                      const QString& event, const QString& comments) {
    bool kept = false;
    for (const char* name : kVaultOrderEvents) kept = kept || event == QLatin1String(name);
    if (!kept) return;
    QString comment = stepName;
    if (!comments.trimmed().isEmpty()) comment = comment.isEmpty() ? comments : comment + QStringLiteral(": ") + comments;
    for (const auto& attachment : kVaultAttachments) {
        const TypeDef* type = ctx.schema.type(QLatin1String(attachment[1]));
        if (!type || !hasVaultHistory(*type)) continue;
        // Attached to the order itself, or to the step answered (to any of its steps for an
        // event of the whole order).
        Statement st = ctx.db.prepare(
            QStringLiteral("SELECT DISTINCT \"TO_K1\",\"TO_K2\" FROM %1 WHERE \"TO_TYPE\"=? AND \"FROM_K1\"=? AND "
                           "(\"FROM_TYPE\"='EO' OR (\"FROM_TYPE\"='EO_ROUTE_STEP' AND (?='' OR \"FROM_K3\"=?))) "
                           "ORDER BY \"TO_K1\",\"TO_K2\"")
                .arg(quoteIdent(QLatin1String(attachment[0]))));
        st.bindAll({type->name, eo, stepId, stepId});
        QList<QPair<QString, QString>> objects;
        QSet<QString> seen;
        while (st.step()) {
            const QString key = st.text(0);
            QString revision = st.text(1);
            if (revision.isEmpty()) revision = vaultNewestRevision(ctx, type->name, QLatin1String(attachment[2]), key);
            if (key.isEmpty() || seen.contains(key + QLatin1Char('\n') + revision)) continue;
            seen.insert(key + QLatin1Char('\n') + revision);
            objects.append({key, revision});
        }
        for (const auto& [key, revision] : objects)
            recordVaultEvent(ctx, *type, key,
                             VaultEvent{QStringLiteral("EO_") + event, QString(), revision, revision, eo, comment});
    }
}

}  // namespace pdm
