// The histories of the attached-items tabs, from stored rows (the server records and
// computes nothing here): "QueryObjectVaultHistory" (the vault events of the object over all
// its revisions), "QueryRollupHistory" (roll-up results) and "QuerySendToErpHistory"
// (transfers to ERP). Each answers the rows of the IN_OBJECT's key, newest first, with the
// requested fields; the object itself must exist and be visible to the user.

#include "Methods.h"
#include "Rights.h"

#include "Database.h"
#include "Values.h"

namespace pdm {

namespace {

struct HistoryTable {
    const char* table;  // the server table, also the field prefix on the wire
    const char* defaultFields;
};

const HistoryTable kVault{"VAULT_HISTORY",
                          "ACTION CHECK_TYPE USER_NAME ACTION_DATE ACTION_TIME REVISION_FROM REVISION_TO EO_ID COMMENTS"};
const HistoryTable kRollup{"ROLLUP_HISTORY", "CALC_DATE USER_NAME KIND VALUE"};
const HistoryTable kErp{"ERP_HISTORY", "SEND_DATE USER_NAME MODE PROJECT_NAME STATUS"};

// The stored value of a history or object field as the wire carries it (dates MM/DD/YYYY).
QString historyWireValue(const FieldDef* field, const QString& stored) {
    return field && field->kind == FieldKind::Date ? isoDateToWire(stored) : stored;
}

void answerHistory(MethodContext& ctx, const HistoryTable& history) {
    const ObjKey key = ctx.requiredInObject();
    const QList<ObjRow> found = Rights(ctx).require(key);  // one the user may not read: not found
    const TypeDef* table = ctx.schema.type(QString::fromLatin1(history.table), true);
    // A schema without the history's table is a fault of the server: answered as one
    // (E-000005-SRV-INTERNAL), its cause logged.
    if (!table) throw std::logic_error(std::string("the schema has no table ") + history.table);

    QStringList fields = ctx.selectFields();
    if (fields.isEmpty())
        for (const QString& f : QString::fromLatin1(history.defaultFields).split(QLatin1Char(' ')))
            fields << QString::fromLatin1(history.table) + QLatin1Char('.') + f;

    // "VAULT_HISTORY.ACTION" and "ITEM_VAULT_HISTORY.ACTION" name the history row's column;
    // "ITEM.ITEM_NAME" the object's field in the revision the row names (vault rows: the
    // revision it went to, else the one it came from; other rows: the revision asked for).
    const QString objectType = key.type->name;
    const QString tableName = table->name;
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE \"OBJECT_TYPE\"=? AND \"OBJECT_KEY\"=? "
                                                 "ORDER BY CAST(\"SEQ\" AS INTEGER) DESC")
                                      .arg(table->columnList(), quoteIdent(tableName)));
    st.bindAll({objectType, key.keys.first()});
    QList<QStringList> stored;
    while (st.step()) {
        QStringList row;
        for (int c = 0; c < table->fields.size(); ++c) row << st.text(c);
        stored << row;
    }

    QHash<QString, ObjRow> revisions;  // by revision, found once
    auto objectRow = [&](const QString& revision) -> const ObjRow* {
        if (!key.type->revisioned()) return &found.first();
        if (revision.isEmpty()) return nullptr;
        auto it = revisions.constFind(revision);
        if (it == revisions.constEnd()) {
            const QList<ObjRow> rows = ctx.store.find(ObjKey{key.type, {key.keys.first(), revision}});
            it = revisions.insert(revision, rows.isEmpty() ? ObjRow() : rows.first());
        }
        return it->type ? &*it : nullptr;
    };

    RowsetWriter writer(ctx.deResult, fields);
    for (const QStringList& row : stored) {
        const auto column = [&](const QString& name) { return row.value(table->fieldIndex(name)); };
        QString revision = key.keys.value(1);
        if (tableName == QLatin1String("VAULT_HISTORY")) {
            revision = column(QStringLiteral("REVISION_TO"));
            if (revision.isEmpty()) revision = column(QStringLiteral("REVISION_FROM"));
        } else if (table->hasField(QStringLiteral("REVISION"))) {
            revision = column(QStringLiteral("REVISION"));
        }
        QStringList values;
        for (const QString& field : writer.fields()) {
            const int dot = field.indexOf(QLatin1Char('.'));
            const QString prefix = field.left(dot);
            const QString name = field.mid(dot + 1);
            if (dot > 0 && (prefix == tableName || prefix == objectType + QLatin1Char('_') + tableName)) {
                const FieldDef* def = table->field(name);
                values << (def ? historyWireValue(def, column(name)) : QString());
            } else if (dot > 0 && prefix == objectType) {
                const ObjRow* obj = objectRow(revision);
                values << (obj ? historyWireValue(key.type->field(name), obj->value(name)) : QString());
            } else {
                values << QString();
            }
        }
        writer.addRow(values);
    }
}

void queryObjectVaultHistory(MethodContext& ctx) { answerHistory(ctx, kVault); }
void queryRollupHistory(MethodContext& ctx) { answerHistory(ctx, kRollup); }
void querySendToErpHistory(MethodContext& ctx) { answerHistory(ctx, kErp); }

}  // namespace

void addHistoryMethods(MethodTable& table) {
    table.insert(QStringLiteral("QueryObjectVaultHistory"), {&queryObjectVaultHistory});
    table.insert(QStringLiteral("QueryRollupHistory"), {&queryRollupHistory});
    table.insert(QStringLiteral("QuerySendToErpHistory"), {&querySendToErpHistory});
}

}  // namespace pdm
