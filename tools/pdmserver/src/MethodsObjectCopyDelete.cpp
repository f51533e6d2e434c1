// Copying an object under new keys ("CopyObject") and deleting objects ("DeleteObj"). Each
// call is one transaction: a refusal leaves the data as it was.

#include "KeyNumbers.h"
#include "Methods.h"
#include "ObjectEditor.h"
#include "Rights.h"
#include "Values.h"
#include "VaultHistory.h"
#include "WorkRule.h"
#include "Xml.h"


namespace pdm {

namespace {

const QString kCdNotFound = code::NotFound;

pugi::xml_node cdObjectElement(MethodContext& ctx, const QString& prefix) {
    const QList<Numbered> found = numberedChildren(ctx.call.objects, prefix);
    if (found.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no %1").arg(prefix));
    return found.first().node;
}

bool cdHasRevision(const TypeDef& type) { return type.keys.size() > 1 && type.keys.at(1) == QLatin1String("REVISION"); }

// True when the revision is attached, locked, to an order that is neither completed nor
// cancelled.
bool cdLockedByOpenOrder(MethodContext& ctx, const ObjRow& row) {
    const QString linkName = QStringLiteral("RELATED_") + row.type->name;
    if (!ctx.schema.link(linkName)) return false;
    Statement st = ctx.db.prepare(
        QStringLiteral("SELECT 1 FROM %1 l JOIN \"EO\" e ON e.\"EO_ID\"=l.\"FROM_K1\" WHERE l.\"FROM_TYPE\" IN "
                       "('EO','EO_ROUTE_STEP') AND l.\"TO_TYPE\"=? AND l.\"TO_K1\"=? AND (l.\"TO_K2\"=? OR l.\"TO_K2\"='') "
                       "AND l.\"LOCK_TYPE\"='Locked' AND e.\"STATUS\" NOT IN ('COMPLETED','CANCELLED') LIMIT 1")
            .arg(quoteIdent(QStringLiteral("L_") + linkName)));
    st.bindAll({row.type->name, row.key(0), row.key(1)});
    return st.step();
}

// The parent of a structure line that holds the object as a child, when a line does: a line
// to this revision, or a line to the object's master when every revision goes.
QString cdUsedAsChildBy(MethodContext& ctx, const ObjRow& row, bool everyRevision) {
    for (const LinkDef& link : ctx.schema.links()) {
        if (link.kind != LinkKind::Structure || !link.toTypes.contains(row.type->name)) continue;
        QString sql = QStringLiteral("SELECT l.\"FROM_K1\" FROM %1 l WHERE l.\"TO_TYPE\"=? AND l.\"TO_K1\"=? AND NOT "
                                     "(l.\"FROM_TYPE\"=? AND l.\"FROM_K1\"=?)")
                          .arg(quoteIdent(link.table));
        QVariantList binds{row.type->name, row.key(0), row.type->name, row.key(0)};
        if (cdHasRevision(*row.type)) {
            sql += everyRevision ? QStringLiteral(" AND (l.\"TO_K2\"='' OR l.\"TO_K2\"=?)") : QStringLiteral(" AND l.\"TO_K2\"=?");
            binds << row.key(1);
        }
        Statement st = ctx.db.prepare(sql + QStringLiteral(" LIMIT 1"));
        st.bindAll(binds);
        if (st.step()) return st.text(0);
    }
    return QString();
}

// Removes the links of a revision (both ends); the links kept on the master go with the
// last revision.
void cdDeleteLinks(MethodContext& ctx, const ObjRow& row, bool lastRevision) {
    for (const LinkDef& link : ctx.schema.links()) {
        for (const QString& side : {QStringLiteral("FROM"), QStringLiteral("TO")}) {
            QString sql = QStringLiteral("DELETE FROM %1 WHERE \"%2_TYPE\"=? AND \"%2_K1\"=?").arg(quoteIdent(link.table), side);
            QVariantList binds{row.type->name, row.key(0)};
            if (cdHasRevision(*row.type)) {
                sql += lastRevision ? QStringLiteral(" AND (\"%1_K2\"='' OR \"%1_K2\"=?)").arg(side)
                                    : QStringLiteral(" AND \"%1_K2\"=?").arg(side);
                binds << row.key(1);
            }
            Statement st = ctx.db.prepare(sql);
            st.bindAll(binds);
            st.run();
        }
    }
}

// "DeleteObj": the revision named by every key, or every revision of the object with
// <DeleteAll>Yes</DeleteAll>, with its links. Only work-in-progress revisions are deleted;
// an object used as a child elsewhere or locked by an open order stays.
void deleteObj(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(cdObjectElement(ctx, QStringLiteral("IN_OBJECT")));
    const TypeDef& type = *input.type;
    if (input.keys.isEmpty() || input.keys.first().isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the object is named without its key"));
    const bool all = ctx.param("DeleteAll").compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    QStringList keys = input.keys;
    if (all) keys = keys.mid(0, 1);
    else if (!input.key().full())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the revision is not named"));
    // An object the user may not read is answered as one that does not exist.
    const Rights rights(ctx);
    const QList<ObjRow> rows = rights.find(ObjKey{&type, keys});
    if (rows.isEmpty())
        ctx.fail(rc::FAILED, kCdNotFound, QStringLiteral("%1 %2 does not exist").arg(type.name, keys.join(QLatin1Char(' '))));
    const int revisions = cdHasRevision(type) ? ctx.store.find(ObjKey{&type, keys.mid(0, 1)}).size() : 1;
    const bool everyRevision = all || revisions <= rows.size();
    for (const ObjRow& row : rows) {
        rights.requireWrite(row);
        const QString text = row.keyValues().join(QLatin1Char(' '));
        // A modification is deleted while it is open (it is never in work: it is made open and
        // closed); any other object while it is in work.
        const bool modification = type.name == QLatin1String("MODIFICATION");
        const QString deletable = modification ? QStringLiteral("OPEN") : QStringLiteral("UNDEFINED");
        if (type.hasStatus() && row.value(QStringLiteral("STATUS")) != deletable)
            ctx.fail(rc::FAILED, code::NotEditable,
                     QStringLiteral("%1 %2 is %3, not %4")
                         .arg(type.name, text, row.value(QStringLiteral("STATUS")),
                              modification ? QStringLiteral("open") : QStringLiteral("in work")));
        const QString parent = cdUsedAsChildBy(ctx, row, everyRevision);
        if (!parent.isEmpty())
            ctx.fail(rc::FAILED, code::InUse,
                     QStringLiteral("%1 %2 is used in the structure of %3").arg(type.name, text, parent));
        if (cdLockedByOpenOrder(ctx, row))
            ctx.fail(rc::FAILED, code::LockedByOrder,
                     QStringLiteral("%1 %2 is locked by an open engineering order").arg(type.name, text));
        // Deleting it would take a link (or a document's file) from a revision out of work.
        WorkRule(ctx).requireNoLinkFromFrozen(row, everyRevision);
    }
    for (const ObjRow& row : rows) {
        // The file revisions of a document revision that no other document links go with it
        // (those an edit made through it), their vault files once the deletion commits; a
        // file or mark-up record deleted takes its vault file along.
        const QList<QPair<QString, QString>> files = linkedFileRevisions(ctx, row);
        if (type.hasField(QStringLiteral("FILE_URL_PATH"))) dropVaultFile(ctx, row.value(QStringLiteral("FILE_URL_PATH")));
        cdDeleteLinks(ctx, row, everyRevision);
        QStringList where;
        QVariantList binds;
        for (int k = 0; k < type.keys.size(); ++k) {
            where << quoteIdent(type.keys.at(k)) + QStringLiteral("=?");
            binds << row.key(k);
        }
        Statement st = ctx.db.prepare(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(type.name), where.join(QStringLiteral(" AND "))));
        st.bindAll(binds);
        st.run();
        deleteUnlinkedFileRevisions(ctx, files);
    }
}

// A key for a copy: the source key's prefix (up to its last "-") and the next number behind
// that prefix (KeyNumbers.h).
QString cdNextKey(MethodContext& ctx, const TypeDef& type, const QString& sourceKey) {
    const int dash = sourceKey.lastIndexOf(QLatin1Char('-'));
    const QString prefix = dash >= 0 ? sourceKey.left(dash + 1) : QString();
    Statement st = ctx.db.prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE lower(substr(%1, 1, ?))=lower(?)")
                                      .arg(quoteIdent(type.keys.first()), quoteIdent(type.name)));
    st.bindAll({qint64(prefix.size()), prefix});
    KeyNumbers numbers(prefix);
    while (st.step()) numbers.take(st.text(0));
    return numbers.next();
}

// "CopyObject": the IN_OBJECT copied under the keys of the OUT_OBJECT (a new key when it
// gives none), every field but the keys, status, dates, author and project; the copy is a
// new work-in-progress revision "A" of the user in the current project. No link is copied.
void copyObject(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput source = editor.read(cdObjectElement(ctx, QStringLiteral("IN_OBJECT")));
    const TypeDef& type = *source.type;
    // The copy is a new object of the current project; its source one the user may read (one
    // he may not is answered as one that does not exist).
    const Rights rights(ctx);
    rights.requireCreate(type);
    const QList<ObjRow> found = source.key().full() ? rights.find(source.key()) : QList<ObjRow>();
    if (found.isEmpty())
        ctx.fail(rc::FAILED, kCdNotFound,
                 QStringLiteral("%1 %2 does not exist").arg(type.name, source.keys.join(QLatin1Char(' '))));
    const ObjRow& original = found.first();

    QStringList keys;
    const QList<Numbered> outs = numberedChildren(ctx.call.objects, QStringLiteral("OUT_OBJECT"));
    if (!outs.isEmpty()) {
        // The new keys as the OUT_OBJECT gives them (field elements of the copied type).
        for (const QString& key : type.keys) {
            const pugi::xml_node e = outs.first().node.child(u8(type.name + QLatin1Char('.') + key).constData());
            keys << QString::fromUtf8(e.text().get()).trimmed();
        }
    }
    while (keys.size() < type.keys.size()) keys << QString();
    if (keys.first().isEmpty()) keys.first() = cdNextKey(ctx, type, original.key(0));
    if (cdHasRevision(type)) keys[1] = type.firstRevision();
    for (int k = 0; k < keys.size(); ++k) editor.checkKeyValue(type, type.keys.at(k), keys.at(k), type.name);
    if (!ctx.store.find(ObjKey{&type, keys.mid(0, 1)}).isEmpty())
        ctx.fail(rc::FAILED, code::DuplicateKey,
                 QStringLiteral("%1 %2 exists already").arg(type.name, keys.first()));
    editor.requireKeyFreeInAnyCase(type, keys.first());

    ObjRow copy = original;
    auto set = [&](const QString& field, const QString& value) {
        const int i = type.fieldIndex(field);
        if (i >= 0) copy.values[i] = value;
    };
    for (int k = 0; k < type.keys.size(); ++k) set(type.keys.at(k), keys.at(k));
    for (const FieldDef& f : type.fields)
        if (f.kept || f.kind == FieldKind::Date) set(f.name, QString());
    if (type.hasStatus()) set(QStringLiteral("STATUS"), QStringLiteral("UNDEFINED"));
    set(QStringLiteral("PREV_REVISION"), QString());
    set(QStringLiteral("CREATE_DATE"), dateToIso(ctx.today()));
    set(QStringLiteral("AUTHOR"), ctx.auth.userName);
    // The copy belongs to the current project (a project's own PROJECT_ID is its key).
    if (type.projectOwned() && !type.keys.contains(QStringLiteral("PROJECT_ID")))
        set(QStringLiteral("PROJECT_ID"), ctx.auth.currentProject);
    editor.insertChecked(copy);
    recordVaultEvent(ctx, type, copy.key(0),
                     VaultEvent{QStringLiteral("CREATE"), QString(), QString(), copy.key(1), QString(),
                                QStringLiteral("Copy of %1").arg(original.keyValues().join(QLatin1Char(' ')))});
    editor.writeReply(copy, source.typeName);
}

}  // namespace

void addObjectCopyDeleteMethods(MethodTable& table) {
    table.insert(QStringLiteral("DeleteObj"), {&deleteObj, true});
    table.insert(QStringLiteral("CopyObject"), {&copyObject, true});
}

}  // namespace pdm
