// The revision methods of the versions plug-in ("CheckOutObject", "CheckInObject",
// "UndoCheckOut", "UndoCheckIn", "MakeObsolete", "RestoreObsolete") and the project changes
// of the change-project dialog ("AuthorizeToProjectWithoutConnection",
// "ChangeProjectOwnershipWithoutConnection", inner methods of "MultiMethodsRequest").
//
// Each method changes one object in its own writing transaction, so a refusal leaves the
// data as it was and two users checking out the same revision at once cannot both win. The
// revision methods answer the object reply of the revision concerned (its keys first) and
// record what they did in the object's vault history.

#include "Methods.h"

#include "ObjectEditor.h"
#include "Rights.h"
#include "Values.h"
#include "VaultHistory.h"
#include "Xml.h"

#include <QSet>

namespace pdm {

namespace {

const QString kVerNotEditable = code::NotEditable;
const QString kVerLocked = code::LockedByOrder;

int verExec(Database& db, const QString& sql, const QVariantList& values) { return db.run(sql, values); }

// Empty when there is none, or none that fits the type's revision field.
QString verNextRevision(const TypeDef& type, const QString& revision) {
    const FieldDef* field = type.field(QStringLiteral("REVISION"));
    return nextLetterRevision(revision, field ? field->maxLength : 0);
}

// The revision the request names (every key), one the user may read and change.
ObjRow verTarget(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (!key.type->revisioned() || !key.type->hasStatus())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("%1 has no revisions").arg(key.type->name));
    if (!key.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the request names no revision of %1 %2").arg(key.type->name, key.keys.value(0)));
    const Rights rights(ctx);
    const ObjRow row = rights.require(key).first();
    rights.requireWrite(row);
    return row;
}

std::optional<ObjRow> verRevision(MethodContext& ctx, const TypeDef* type, const QString& key, const QString& revision) {
    if (revision.isEmpty()) return std::nullopt;
    const QList<ObjRow> rows = ctx.store.find(ObjKey{type, {key, revision}});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

QString verText(const ObjRow& row) { return row.keyValues().join(QLatin1Char(' ')); }

void verSetFields(MethodContext& ctx, const ObjRow& row, const QList<QPair<QString, QString>>& fields) {
    QStringList sets;
    QVariantList binds;
    for (const auto& [name, value] : fields) {
        sets << quoteIdent(name) + QStringLiteral("=?");
        binds << value;
    }
    binds << row.key(0) << row.key(1);
    const TypeDef& type = *row.type;
    verExec(ctx.db,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3=? AND %4=?")
                .arg(quoteIdent(type.name), sets.join(QLatin1Char(',')), quoteIdent(type.keys[0]), quoteIdent(type.keys[1])),
            binds);
}

// A vault-history row of the object's key, after the last one.
void verHistory(MethodContext& ctx, const ObjRow& row, const QString& action, const QString& checkType,
                const QString& from, const QString& to, const QString& comment) {
    recordVaultEvent(ctx, *row.type, row.key(0), VaultEvent{action, checkType, from, to, QString(), comment});
}

// True when the revision is attached, locked, to an order that is still open.
bool verLockedByOpenOrder(MethodContext& ctx, const ObjRow& row) {
    const QString table = QStringLiteral("L_RELATED_") + row.type->name;
    if (!ctx.schema.link(QStringLiteral("RELATED_") + row.type->name)) return false;
    Statement st = ctx.db.prepare(
        QStringLiteral("SELECT 1 FROM %1 l JOIN \"EO\" e ON e.\"EO_ID\"=l.\"FROM_K1\" WHERE l.\"FROM_TYPE\" IN "
                       "('EO','EO_ROUTE_STEP') AND l.\"TO_TYPE\"=? AND l.\"TO_K1\"=? AND (l.\"TO_K2\"=? OR l.\"TO_K2\"='') "
                       "AND l.\"LOCK_TYPE\"='Locked' AND e.\"STATUS\" NOT IN ('COMPLETED','CANCELLED') LIMIT 1")
            .arg(quoteIdent(table)));
    st.bindAll({row.type->name, row.key(0), row.key(1)});
    return st.step();
}

void verRequireUnlocked(MethodContext& ctx, const ObjRow& row) {
    if (verLockedByOpenOrder(ctx, row))
        ctx.fail(rc::FAILED, kVerLocked,
                 QStringLiteral("%1 %2 is locked by an open engineering order").arg(row.type->name, verText(row)));
}

// The links a new revision starts with: those stored on the revision it is made from (its
// "from" end the revision) that describe what the object is, copied. Links kept on the master
// (manufacturers, suppliers, keywords, customers, authorisations, global alternates) belong to
// every revision and need no copy; a link that names the revision at its "to" end belongs to
// the object at the other end, which chose that revision (an order's attachment, a
// modification's affected item, another item's reference), and stays with it.
//   carried: the structure lines and their local alternates; a folder's or document's logical
//     links; a document's files (links to the same file records: a completed edit of a file
//     through the new revision makes the file's next revision, which only the new revision
//     links) and the mark-ups drawn over them; an item's documents, formulas and materials;
//     an item's subcontractors (who makes it, as its manufacturers and suppliers say where it
//     comes from);
//   not carried: a document's hard copies: a hard copy is a print of the revision as it was,
//     and the new revision's are printed from it once it is released.
// A link kind the schema gains is not carried until it is named here (the table test of the
// revision links names every kind with its rule).
const char* const kVerCarriedLinks[] = {"CHILD_LINKS",     "ALTERNATE_LOCAL_ITEM", "LOGICAL_LINKS",    "RELATED_FILES",
                                        "RELATED_MARKUPS", "RELATED_DOC",          "RELATED_FORMULA",  "RELATED_MATERIAL",
                                        "ITEM_SUB_CONTRACTOR"};

void verCopyLinks(MethodContext& ctx, const ObjRow& from, const QString& toRevision) {
    for (const char* link : kVerCarriedLinks) {
        const LinkDef* lines = ctx.schema.link(QString::fromLatin1(link));
        if (!lines || lines->fromMaster || !lines->fromTypes.contains(from.type->name)) continue;
        QStringList columns{QStringLiteral("\"FROM_TYPE\""), QStringLiteral("\"FROM_K1\""), QStringLiteral("\"FROM_K2\"")};
        QStringList copied{QStringLiteral("\"FROM_TYPE\""), QStringLiteral("\"FROM_K1\""), QStringLiteral("?")};
        for (int i = 3; i <= kLinkKeyColumns; ++i) {
            columns << quoteIdent(QStringLiteral("FROM_K%1").arg(i));
            copied << quoteIdent(QStringLiteral("FROM_K%1").arg(i));
        }
        columns << QStringLiteral("\"TO_TYPE\"");
        copied << QStringLiteral("\"TO_TYPE\"");
        for (int i = 1; i <= kLinkKeyColumns; ++i) {
            columns << quoteIdent(QStringLiteral("TO_K%1").arg(i));
            copied << quoteIdent(QStringLiteral("TO_K%1").arg(i));
        }
        for (const FieldDef& a : lines->attrs) {
            columns << quoteIdent(a.name);
            copied << quoteIdent(a.name);
        }
        verExec(ctx.db,
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND \"FROM_K2\"=?")
                    .arg(quoteIdent(lines->table), columns.join(QLatin1Char(',')), copied.join(QLatin1Char(','))),
                {toRevision, from.type->name, from.key(0), from.key(1)});
    }
}

// "CheckOutObject": a RELEASED revision n gets its successor n+1 (UNDEFINED, made from n,
// its fields and the links of verCopyLinks copied); n becomes UNDER_CHANGE. <NewRevision> names the
// new revision (the manual check-out); otherwise it is the next letter, and a revision that
// is not letters has none ("E-010108-REV-NO_NEXT", the revision in the message's data).
void checkOutObject(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjRow row = verTarget(ctx);
    const QString status = row.value(QStringLiteral("STATUS"));
    if (status == QLatin1String("UNDER_CHANGE"))
        ctx.fail(rc::FAILED, code::AlreadyOut,
                 QStringLiteral("%1 %2 is already checked out").arg(row.type->name, verText(row)));
    if (status != QLatin1String("RELEASED"))
        ctx.fail(rc::FAILED, code::NotReleased,
                 QStringLiteral("%1 %2 is %3, not released").arg(row.type->name, verText(row), status));
    QString revision = ctx.param("NewRevision").trimmed();
    const bool manual = !revision.isEmpty();
    // A revision given by hand is a key as any other: as long as the field and of the
    // characters keys allow (a path, a blank or markup there would name files and rows of
    // no other key).
    if (manual) editor.checkKeyValue(*row.type, row.type->keys.value(1), revision, row.type->name, QStringLiteral("NewRevision"));
    if (!manual) revision = verNextRevision(*row.type, row.key(1));
    if (revision.isEmpty())
        throw MethodFailure(rc::FAILED,
                            Message{code::NoNextRevision,
                                    QStringLiteral("the revision %1 of %2 has no next revision").arg(row.key(1), row.key(0)),
                                    {DataElement{QStringLiteral("Replace"),
                                                 {{QStringLiteral("Arg1"), row.key(0)}, {QStringLiteral("Arg2"), row.key(1)}}}}});
    // A revision is a key too: one that differs from another of the key by letter case
    // alone ("b" beside B) would be found for both by a query.
    for (const ObjRow& other : ctx.store.find(ObjKey{row.type, {row.key(0)}}))
        if (other.key(1).compare(revision, Qt::CaseInsensitive) == 0)
            ctx.fail(rc::FAILED, code::DuplicateKey,
                     QStringLiteral("%1 %2 %3 exists already").arg(row.type->name, row.key(0), other.key(1)));

    const TypeDef& type = *row.type;
    ObjRow next = row;
    auto set = [&](const char* field, const QString& value) {
        const int i = type.fieldIndex(QString::fromLatin1(field));
        if (i >= 0) next.values[i] = value;
    };
    set("REVISION", revision);
    set("STATUS", QStringLiteral("UNDEFINED"));
    set("PREV_REVISION", row.key(1));
    set("DATE_EFF_FROM", QString());
    set("DATE_EFF_THRU", QString());
    set("CREATE_DATE", dateToIso(ctx.today()));
    set("AUTHOR", ctx.auth.userName);
    QStringList columns, marks;
    QVariantList binds;
    for (int i = 0; i < type.fields.size(); ++i) {
        columns << quoteIdent(type.fields[i].name);
        marks << QStringLiteral("?");
        binds << next.values[i];
    }
    verExec(ctx.db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteIdent(type.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            binds);
    verCopyLinks(ctx, row, revision);
    verSetFields(ctx, row, {{QStringLiteral("STATUS"), QStringLiteral("UNDER_CHANGE")}});
    const bool major = ctx.param("Major").trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    verHistory(ctx, row, QStringLiteral("CHECK_OUT"), major ? QStringLiteral("MAJOR") : QStringLiteral("MINOR"), row.key(1),
               revision, manual ? QStringLiteral("New revision %1 given by hand").arg(revision)
                                : QStringLiteral("New revision %1").arg(revision));
    editor.writeReply(next, row.type->name);
}

// "CheckInObject": an UNDEFINED revision released from today on; the revision it was made
// from becomes OBSOLETE through yesterday.
void checkInObject(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjRow row = verTarget(ctx);
    if (row.value(QStringLiteral("STATUS")) != QLatin1String("UNDEFINED"))
        ctx.fail(rc::FAILED, kVerNotEditable,
                 QStringLiteral("%1 %2 is %3, not in work").arg(row.type->name, verText(row), row.value(QStringLiteral("STATUS"))));
    verRequireUnlocked(ctx, row);
    const QString today = dateToIso(ctx.today());
    verSetFields(ctx, row,
                 {{QStringLiteral("STATUS"), QStringLiteral("RELEASED")},
                  {QStringLiteral("DATE_EFF_FROM"), today},
                  {QStringLiteral("DATE_EFF_THRU"), QString::fromLatin1(kForeverIso)}});
    const QString previous = row.value(QStringLiteral("PREV_REVISION"));
    if (const auto prev = verRevision(ctx, row.type, row.key(0), previous))
        verSetFields(ctx, *prev,
                     {{QStringLiteral("STATUS"), QStringLiteral("OBSOLETE")},
                      {QStringLiteral("DATE_EFF_THRU"), dateToIso(ctx.today().addDays(-1))}});
    verHistory(ctx, row, QStringLiteral("CHECK_IN"), QStringLiteral("CHECK_IN"), previous, row.key(1),
               QStringLiteral("Checked in"));
    const auto after = verRevision(ctx, row.type, row.key(0), row.key(1));
    editor.writeReply(*after, row.type->name);
}

// "UndoCheckOut": the UNDEFINED revision n+1 deleted with its lines; n RELEASED again. The
// reply is n's object.
void undoCheckOut(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjRow row = verTarget(ctx);
    const QString previous = row.value(QStringLiteral("PREV_REVISION"));
    const auto prev = verRevision(ctx, row.type, row.key(0), previous);
    if (!prev)
        ctx.fail(rc::FAILED, code::NotCheckedOut,
                 QStringLiteral("%1 %2 was not checked out from another revision").arg(row.type->name, verText(row)));
    if (row.value(QStringLiteral("STATUS")) != QLatin1String("UNDEFINED"))
        ctx.fail(rc::FAILED, kVerNotEditable,
                 QStringLiteral("%1 %2 is %3, not in work").arg(row.type->name, verText(row), row.value(QStringLiteral("STATUS"))));
    verRequireUnlocked(ctx, row);
    const TypeDef& type = *row.type;
    verExec(ctx.db,
            QStringLiteral("DELETE FROM %1 WHERE %2=? AND %3=?")
                .arg(quoteIdent(type.name), quoteIdent(type.keys[0]), quoteIdent(type.keys[1])),
            {row.key(0), row.key(1)});
    // The file revisions the withdrawn revision linked: those no other document links (made
    // by an edit completed through it) go with it.
    const QList<QPair<QString, QString>> files = linkedFileRevisions(ctx, row);
    // Links stored on this revision (its lines, its attachments) go with it.
    for (const LinkDef& link : ctx.schema.links()) {
        verExec(ctx.db,
                QStringLiteral("DELETE FROM %1 WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND \"FROM_K2\"=?").arg(quoteIdent(link.table)),
                {type.name, row.key(0), row.key(1)});
        verExec(ctx.db,
                QStringLiteral("DELETE FROM %1 WHERE \"TO_TYPE\"=? AND \"TO_K1\"=? AND \"TO_K2\"=?").arg(quoteIdent(link.table)),
                {type.name, row.key(0), row.key(1)});
    }
    deleteUnlinkedFileRevisions(ctx, files);
    if (prev->value(QStringLiteral("STATUS")) == QLatin1String("UNDER_CHANGE"))
        verSetFields(ctx, *prev, {{QStringLiteral("STATUS"), QStringLiteral("RELEASED")}});
    verHistory(ctx, row, QStringLiteral("UNDO_CHECK_OUT"), QStringLiteral("UNDO_CHECK_OUT"), row.key(1), previous,
               QStringLiteral("Revision %1 withdrawn").arg(row.key(1)));
    editor.writeReply(*verRevision(ctx, row.type, row.key(0), previous), row.type->name);
}

// "UndoCheckIn": a revision released by a direct check-in (the last vault event of this
// revision is a check-in without an order), and the newest of its key, goes back to work;
// the revision it was made from is UNDER_CHANGE again, in force without end.
void undoCheckIn(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjRow row = verTarget(ctx);
    auto refuse = [&](const QString& why) {
        ctx.fail(rc::FAILED, code::UndoNotAllowed,
                 QStringLiteral("the check-in of %1 %2 cannot be taken back: %3").arg(row.type->name, verText(row), why));
    };
    if (row.value(QStringLiteral("STATUS")) != QLatin1String("RELEASED")) refuse(QStringLiteral("it is not released"));
    for (const ObjRow& other : ctx.store.find(ObjKey{row.type, {row.key(0)}}))
        if (compareRevisions(other.key(1), row.key(1)) > 0) refuse(QStringLiteral("it is not the newest revision"));
    Statement last = ctx.db.prepare(
        QStringLiteral("SELECT \"ACTION\",\"EO_ID\" FROM \"VAULT_HISTORY\" WHERE \"OBJECT_TYPE\"=? AND \"OBJECT_KEY\"=? AND "
                       "\"REVISION_TO\"=? AND \"ACTION\" IN ('CHECK_IN','RELEASE') ORDER BY CAST(\"SEQ\" AS INTEGER) DESC LIMIT 1"));
    last.bindAll({row.type->name, row.key(0), row.key(1)});
    if (!last.step() || last.text(0) != QLatin1String("CHECK_IN") || !last.text(1).isEmpty())
        refuse(QStringLiteral("it was not released by a check-in"));
    verSetFields(ctx, row,
                 {{QStringLiteral("STATUS"), QStringLiteral("UNDEFINED")},
                  {QStringLiteral("DATE_EFF_FROM"), QString()},
                  {QStringLiteral("DATE_EFF_THRU"), QString()}});
    const QString previous = row.value(QStringLiteral("PREV_REVISION"));
    if (const auto prev = verRevision(ctx, row.type, row.key(0), previous))
        verSetFields(ctx, *prev,
                     {{QStringLiteral("STATUS"), QStringLiteral("UNDER_CHANGE")},
                      {QStringLiteral("DATE_EFF_THRU"), QString::fromLatin1(kForeverIso)}});
    verHistory(ctx, row, QStringLiteral("UNDO_CHECK_IN"), QStringLiteral("UNDO_CHECK_IN"), row.key(1), row.key(1),
               QStringLiteral("Check-in taken back"));
    editor.writeReply(*verRevision(ctx, row.type, row.key(0), row.key(1)), row.type->name);
}

// "MakeObsolete" (RELEASED -> OBSOLETE) and "RestoreObsolete" (OBSOLETE -> RELEASED): a
// MANAGER of the project that owns the object only (as every change, in the owner project).
void changeObsolete(MethodContext& ctx, bool makeObsolete) {
    ObjectEditor editor(ctx);
    const ObjRow row = verTarget(ctx);
    if (!ctx.auth.admin) {
        const QString project = Rights(ctx).ownerProject(row);
        if (ctx.auth.memberships.value(project) != QLatin1String("MANAGER"))
            ctx.fail(rc::FAILED, code::NoRight,
                     QStringLiteral("%1 is not a MANAGER in the project %2").arg(ctx.auth.userName, project));
    }
    const QString from = makeObsolete ? QStringLiteral("RELEASED") : QStringLiteral("OBSOLETE");
    const QString to = makeObsolete ? QStringLiteral("OBSOLETE") : QStringLiteral("RELEASED");
    if (row.value(QStringLiteral("STATUS")) != from)
        ctx.fail(rc::FAILED, kVerNotEditable,
                 QStringLiteral("%1 %2 is %3, not %4").arg(row.type->name, verText(row), row.value(QStringLiteral("STATUS")), from));
    verSetFields(ctx, row, {{QStringLiteral("STATUS"), to}});
    verHistory(ctx, row, makeObsolete ? QStringLiteral("OBSOLETE") : QStringLiteral("RESTORE"), QString(), row.key(1),
               row.key(1), makeObsolete ? QStringLiteral("Made obsolete") : QStringLiteral("Restored"));
    editor.writeReply(*verRevision(ctx, row.type, row.key(0), row.key(1)), row.type->name);
}

void makeObsolete(MethodContext& ctx) { changeObsolete(ctx, true); }
void restoreObsolete(MethodContext& ctx) { changeObsolete(ctx, false); }

// ---- Projects ---------------------------------------------------------------------------

struct VerProjectChange {
    ObjRow object;
    QStringList projects;
    bool recursive = false;
};

// The object (its first two keys), the projects of Object0 ... ObjectN (each once, each
// existing) and Recursive.
VerProjectChange verReadProjectChange(MethodContext& ctx) {
    VerProjectChange change;
    const Rights rights(ctx);
    const ObjKey key = ctx.requiredInObject();
    const QList<ObjRow> rows = rights.require(key);
    if (!key.type->projectOwned())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("%1 objects belong to no project").arg(key.type->name));
    change.object = rows.first();
    QSet<QString> named;  // a project named many times is looked up once
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("Object"))) {
        const QString id = elementText(childElement(n.node, "id")).trimmed();
        if (id.isEmpty() || named.contains(id)) continue;
        named.insert(id);
        if (ctx.store.find(ObjKey{ctx.schema.type(QStringLiteral("PROJECT")), {id}}).isEmpty())
            ctx.fail(rc::FAILED, code::NotFound, QStringLiteral("no PROJECT with the keys %1").arg(id));
        change.projects << id;
    }
    if (change.projects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no project"));
    change.recursive = ctx.param("Recursive").trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    const ObjRow& object = change.object;
    const QString owner = object.value(QStringLiteral("PROJECT_ID"));
    if (object.value(QStringLiteral("DESIGN_EXTERN")).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
        (!ctx.auth.admin && !ctx.auth.memberships.contains(owner)))
        ctx.fail(rc::FAILED, code::DesignedOutside,
                 QStringLiteral("%1 %2 is designed outside your projects").arg(object.type->name, object.key(0)));
    rights.requireWrite(object);
    return change;
}

// The objects reached from the object: itself, then (recursively) the children of its
// structure and the documents of its items, each once by type and first key.
QList<QPair<QString, QString>> verReached(MethodContext& ctx, const ObjRow& object, bool recursive) {
    QList<QPair<QString, QString>> objects{{object.type->name, object.key(0)}};
    QSet<QString> seen{object.type->name + QLatin1Char('|') + object.key(0)};
    for (int i = 0; recursive && i < objects.size(); ++i) {
        const auto [type, key] = objects.at(i);
        for (const char* table : {"L_CHILD_LINKS", "L_RELATED_DOC"}) {
            Statement st = ctx.db.prepare(QStringLiteral("SELECT DISTINCT \"TO_TYPE\",\"TO_K1\" FROM \"%1\" WHERE "
                                                         "\"FROM_TYPE\"=? AND \"FROM_K1\"=? AND \"TO_TYPE\" IN ('ITEM','DOC','FOLDER')")
                                              .arg(QLatin1String(table)));
            st.bind(1, type).bind(2, key);
            while (st.step()) {
                const QString id = st.text(0) + QLatin1Char('|') + st.text(1);
                if (seen.contains(id)) continue;
                seen.insert(id);
                objects << qMakePair(st.text(0), st.text(1));
            }
        }
    }
    return objects;
}

bool verAuthorized(MethodContext& ctx, const QString& type, const QString& key, const QString& project) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT 1 FROM \"L_AUTHORIZED_PROJECTS\" WHERE \"FROM_TYPE\"=? AND "
                                                 "\"FROM_K1\"=? AND \"TO_K1\"=? LIMIT 1"));
    st.bindAll({type, key, project});
    return st.step();
}

void verAuthorize(MethodContext& ctx, const QString& type, const QString& key, const QString& project) {
    if (verAuthorized(ctx, type, key, project)) return;
    verExec(ctx.db,
            QStringLiteral("INSERT INTO \"L_AUTHORIZED_PROJECTS\" (\"FROM_TYPE\",\"FROM_K1\",\"FROM_K2\",\"FROM_K3\",\"TO_TYPE\","
                           "\"TO_K1\",\"TO_K2\",\"TO_K3\",\"IS_OWNER\") VALUES (?,?,'','','PROJECT',?,'','','No')"),
            {type, key, project});
}

QString verOwner(MethodContext& ctx, const QString& type, const QString& key) {
    const TypeDef* def = ctx.schema.type(type);
    if (!def) return QString();
    const QList<ObjRow> rows = ctx.store.find(ObjKey{def, {key}});
    return rows.isEmpty() ? QString() : rows.last().value(QStringLiteral("PROJECT_ID"));
}

// "AuthorizeToProjectWithoutConnection": the object (with Recursive "Yes" also its structure
// and the documents of its items) authorised to each project; an OBSOLETE object is refused
// with "W-000028-AUTH-OBSOLETE". Authorising needs the right in the object's owner project:
// the objects reached that the user may not change (owned by a project he has no right in)
// are passed over.
void authorizeToProject(MethodContext& ctx) {
    const VerProjectChange change = verReadProjectChange(ctx);
    if (change.object.value(QStringLiteral("STATUS")) == QLatin1String("OBSOLETE"))
        ctx.fail(rc::FAILED, code::AuthObsolete,
                 QStringLiteral("%1 %2 is obsolete and cannot be authorised").arg(change.object.type->name, verText(change.object)));
    const Rights rights(ctx);
    for (const auto& [type, key] : verReached(ctx, change.object, change.recursive)) {
        const QList<ObjRow> rows = ctx.store.find(ObjKey{ctx.schema.type(type), {key}});
        if (rows.isEmpty() || !rights.mayWrite(rows.last())) continue;
        for (const QString& project : change.projects)
            if (verOwner(ctx, type, key) != project) verAuthorize(ctx, type, key, project);
    }
}

// "ChangeProjectOwnershipWithoutConnection": the one project becomes the owner of the
// object (of every revision; with Recursive "Yes" also of the objects reached that the
// current project owns); the old owner stays authorised. Only objects owned by the current
// project: "E-140001-NOT_OWNED_BY_CURR_PROJ".
void changeProjectOwnership(MethodContext& ctx) {
    const VerProjectChange change = verReadProjectChange(ctx);
    if (change.projects.size() != 1)
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("one owner project is named"));
    const QString current = ctx.auth.currentProject;
    const QString owner = change.object.value(QStringLiteral("PROJECT_ID"));
    if (owner != current)
        ctx.fail(rc::FAILED, code::NotOwnedByProject,
                 QStringLiteral("%1 %2 is owned by %3, not by the current project").arg(change.object.type->name,
                                                                                        change.object.key(0), owner));
    const QString project = change.projects.first();
    for (const auto& [type, key] : verReached(ctx, change.object, change.recursive)) {
        const QString oldOwner = verOwner(ctx, type, key);
        if (oldOwner != current || oldOwner == project) continue;
        const TypeDef* def = ctx.schema.type(type);
        verExec(ctx.db, QStringLiteral("UPDATE %1 SET \"PROJECT_ID\"=? WHERE %2=?").arg(quoteIdent(type), quoteIdent(def->keys[0])),
                {project, key});
        verExec(ctx.db,
                QStringLiteral("DELETE FROM \"L_AUTHORIZED_PROJECTS\" WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND \"TO_K1\"=?"),
                {type, key, project});
        verAuthorize(ctx, type, key, oldOwner);
    }
}

}  // namespace

void addVersionMethods(MethodTable& table) {
    table.insert(QStringLiteral("CheckOutObject"), {&checkOutObject, true});
    table.insert(QStringLiteral("CheckInObject"), {&checkInObject, true});
    table.insert(QStringLiteral("UndoCheckOut"), {&undoCheckOut, true});
    table.insert(QStringLiteral("UndoCheckIn"), {&undoCheckIn, true});
    table.insert(QStringLiteral("MakeObsolete"), {&makeObsolete, true});
    table.insert(QStringLiteral("RestoreObsolete"), {&restoreObsolete, true});
    table.insert(QStringLiteral("AuthorizeToProjectWithoutConnection"), {&authorizeToProject, true});
    table.insert(QStringLiteral("ChangeProjectOwnershipWithoutConnection"), {&changeProjectOwnership, true});
}

}  // namespace pdm
