// Changes an attached-items tab asks for: a link removed by its ends and attributes
// ("DeleteLink"), files and hard copies deleted with their links, affected items taken out
// of a modification, objects detached from an order, authorisations to projects withdrawn,
// objects attached to every step of an order's route or to the steps chosen (and detached
// from them), the steps an object is attached to, attachment locks switched, and a step's
// response for one attached object.
//
// Each method is one transaction (a carrier runs each inner method in its own): a refused
// one changes nothing.

#include "LinkEditor.h"
#include "Limits.h"
#include "Methods.h"
#include "Rights.h"
#include "Values.h"
#include "Xml.h"

#include <QSet>
#include <QStringTokenizer>

namespace pdm {

namespace {

const QString kLinkNotFound = code::LinkNotFound;

// Runs a statement with values bound from 1; the number of rows it changed.
int linkChangesExec(Database& db, const QString& sql, const QVariantList& values) {
    Statement st = db.prepare(sql);
    st.bindAll(values);
    st.run();
    return db.changes();
}

// The object element of that number among the IN_OBJECT<n> children (0: "IN_OBJECT", or
// "IN_OBJECT0" when the bare element is not there).
pugi::xml_node linkChangesInObject(MethodContext& ctx, int number) {
    const QList<Numbered> found = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    for (const Numbered& n : found)
        if (n.number == (number == 0 ? -1 : number)) return n.node;
    for (const Numbered& n : found)
        if (n.number == number) return n.node;
    ctx.fail(rc::ERROR, code::MissingPart,
             number == 0 ? QStringLiteral("the request has no IN_OBJECT")
                         : QStringLiteral("the request has no IN_OBJECT%1").arg(number));
}

QString linkChangesText(const pugi::xml_node& parent, const char* name) { return elementText(childElement(parent, name)).trimmed(); }

// The attachment link of an order or step for the attached object's type.
QString linkChangesAttachTable(MethodContext& ctx, const ObjKey& object) {
    const QString type = object.type->name;
    if (type != QLatin1String("ITEM") && type != QLatin1String("DOC") && type != QLatin1String("FORMULA") &&
        type != QLatin1String("MATERIAL"))
        ctx.fail(rc::ERROR, code::UnknownLink,
                 QStringLiteral("no %1 is attached to an order").arg(type));
    return QStringLiteral("\"L_RELATED_") + type + QLatin1Char('"');
}

// The attached object's ends as bound values: its type, its first key and its revision
// ("" when it was sent without one, which matches every revision).
QVariantList linkChangesTo(const ObjKey& object) {
    return {object.type->name, object.keys.value(0), object.keys.value(1)};
}
const char kLinkChangesToMatch[] = "\"TO_TYPE\"=? AND \"TO_K1\"=? AND (?='' OR \"TO_K2\"='' OR \"TO_K2\"=?)";

QVariantList linkChangesToBinds(const ObjKey& object) {
    const QVariantList to = linkChangesTo(object);
    return {to[0], to[1], to[2], to[2]};
}

// The status of an order; fails when there is no such order.
QString linkChangesOrderStatus(MethodContext& ctx, const QString& eoId) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT \"STATUS\" FROM \"EO\" WHERE \"EO_ID\"=?"));
    st.bind(1, eoId);
    if (!st.step())
        ctx.fail(rc::FAILED, code::NotFound, QStringLiteral("no EO with the key %1").arg(eoId));
    return st.text(0);
}

void linkChangesRequireOpenOrder(MethodContext& ctx, const QString& eoId) {
    requireOpenOrder(ctx, eoId, linkChangesOrderStatus(ctx, eoId));
}

// The user's right to change the object (as for changing it); it must be one the user may
// read (else the answer of a missing one).
void linkChangesRequireRight(MethodContext& ctx, const QString& type, const QStringList& keys) {
    const ObjKey key{ctx.schema.type(type), keys};
    if (!key.type) ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("no type %1").arg(type));
    const Rights rights(ctx);
    rights.requireWrite(rights.require(key).first());
}

// The attached object of an order's change: one the user may read, and with `change` one he
// may change (attaching and locking it changes it).
void linkChangesRequireObject(MethodContext& ctx, const ObjKey& object, bool change) {
    const Rights rights(ctx);
    const QList<ObjRow> rows = rights.require(object);
    if (change) rights.requireWrite(rows.first());
}

// An affected item of an open modification is not attached to an order's steps: "ERROR"
// "W-009180-TOP-LOCK-OBJ" (the client reads that code from the error text).
void linkChangesRequireNotAffected(MethodContext& ctx, const ObjKey& object) {
    Statement affected = ctx.db.prepare(QStringLiteral(
        "SELECT a.\"FROM_K1\" FROM \"L_AFFECTED_ITEMS\" a JOIN \"MODIFICATION\" m ON m.\"MODIFICATION_ID\"=a.\"FROM_K1\" "
        "WHERE m.\"STATUS\"='OPEN' AND ") + QString::fromLatin1(kLinkChangesToMatch).replace(QStringLiteral("\"TO_"), QStringLiteral("a.\"TO_")));
    affected.bindAll(linkChangesToBinds(object));
    if (affected.step())
        ctx.fail(rc::ERROR, code::AffectedHeld,
                 QStringLiteral("%1 %2 is an affected item of the open modification %3")
                     .arg(object.type->name, object.keys.join(QLatin1Char(' ')), affected.text(0)));
}

// The route of an order ("" for an unknown order).
QString linkChangesRouteOf(MethodContext& ctx, const QString& eoId) {
    Statement route = ctx.db.prepare(QStringLiteral("SELECT \"ROUTE_ID\" FROM \"EO\" WHERE \"EO_ID\"=?"));
    route.bind(1, eoId);
    return route.step() ? route.text(0) : QString();
}

// The order, its route and the attached object of a request about an object's route steps:
// IN_OBJECT "EO" with EO.EO_ID (EO_USER_TASK.EO_ID from a user's step) and, when given,
// EO.ROUTE_ID (else the order's route); IN_OBJECT1 the object.
struct StepsRequest {
    QString eoId;
    QString routeId;
    ObjKey object;
    QString table;
};

StepsRequest linkChangesStepsRequest(MethodContext& ctx) {
    const pugi::xml_node order = linkChangesInObject(ctx, 0);
    StepsRequest r;
    r.eoId = linkChangesText(order, "EO.EO_ID");
    if (r.eoId.isEmpty()) r.eoId = linkChangesText(order, "EO_USER_TASK.EO_ID");
    if (r.eoId.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the IN_OBJECT names no order"));
    r.routeId = linkChangesText(order, "EO.ROUTE_ID");
    if (r.routeId.isEmpty()) r.routeId = linkChangesText(order, "EO_USER_TASK.ROUTE_ID");
    if (r.routeId.isEmpty()) r.routeId = linkChangesRouteOf(ctx, r.eoId);
    r.object = ctx.objectKey(linkChangesInObject(ctx, 1));
    r.table = linkChangesAttachTable(ctx, r.object);
    return r;
}

// The step identifiers of the parameter STEPS ("10;20"), each once, in the order named; a
// request naming none fails, and one naming more than the limit (docs/PROTOCOL.md, section 5.4)
// is refused as soon as the names read pass it, before anything is looked up.
QStringList linkChangesSteps(MethodContext& ctx) {
    const QString text = ctx.param("STEPS");
    const int limit = requestLimits().maxSteps;
    QStringList steps;
    QSet<QStringView> seen;
    for (const QStringView piece : QStringTokenizer(text, u';', Qt::SkipEmptyParts)) {
        const QStringView step = piece.trimmed();
        if (step.isEmpty() || seen.contains(step)) continue;
        if (steps.size() >= limit)
            throw RequestRefused(kCodeTooManySteps, QStringLiteral("STEPS names more than %1 steps").arg(limit));
        seen.insert(step);
        steps << step.toString();
    }
    if (steps.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("STEPS names no step"));
    return steps;
}

// A change of an object's attachments to steps of an order: the request read and every refusal
// that needs no write (the order and the object, the user's rights on them, an open order, the
// steps named), so that the method's check before the write lock and the method under it make
// the same ones.
struct StepsChange {
    StepsRequest r;
    QStringList steps;
};

StepsChange linkChangesStepsChange(MethodContext& ctx, bool attach) {
    StepsChange c;
    c.r = linkChangesStepsRequest(ctx);
    linkChangesRequireRight(ctx, QStringLiteral("EO"), {c.r.eoId});
    linkChangesRequireObject(ctx, c.r.object, attach);
    linkChangesRequireOpenOrder(ctx, c.r.eoId);
    c.steps = linkChangesSteps(ctx);
    return c;
}

// The values of one column of a statement's rows.
QSet<QString> linkChangesColumn(Statement st) {
    QSet<QString> values;
    while (st.step()) values.insert(st.text(0));
    return values;
}

// The steps of the order's route.
QSet<QString> linkChangesRouteSteps(MethodContext& ctx, const StepsRequest& r) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT \"STEP_ID\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=?"));
    st.bind(1, r.eoId).bind(2, r.routeId);
    return linkChangesColumn(std::move(st));
}

// The steps of the order's route the object is attached to.
QSet<QString> linkChangesAttachedSteps(MethodContext& ctx, const StepsRequest& r) {
    QVariantList binds{r.eoId, r.routeId};
    binds << linkChangesToBinds(r.object);
    Statement st = ctx.db.prepare(QStringLiteral("SELECT \"FROM_K3\" FROM %1 WHERE \"FROM_TYPE\"='EO_ROUTE_STEP' AND \"FROM_K1\"=? AND "
                                                 "\"FROM_K2\"=? AND ")
                                      .arg(r.table) +
                                  QLatin1String(kLinkChangesToMatch));
    st.bindAll(binds);
    return linkChangesColumn(std::move(st));
}

// ---- methods ----------------------------------------------------------------------------------

// "DeleteLink": the link named by its ends and every attribute given with a value, as
// "DeleteLinkWithoutConnection" removes it (one request instead of a carrier's row).
void deleteLink(MethodContext& ctx) {
    LinkEditor links(ctx);
    links.remove(links.read());
}

// "UnlinkAndDeleteFile": the link between a work-in-progress document and its file or hard
// copy removed, and the file or hard copy deleted when no other document links it. A file
// locked by another user stays.
void unlinkAndDeleteFile(MethodContext& ctx) {
    LinkEditor links(ctx);
    const LinkTarget target = links.read();
    const QString linkName = target.def->name;
    if (linkName != QLatin1String("RELATED_FILES") && linkName != QLatin1String("RELATED_HARD_COPIES"))
        ctx.fail(rc::ERROR, code::UnknownLink,
                 QStringLiteral("%1 does not join a document to a file or hard copy").arg(target.wireId));
    const Rights rights(ctx);
    const QList<ObjRow> docs = rights.require(target.from);
    for (const ObjRow& doc : docs)
        if (doc.value(QStringLiteral("STATUS")) != QLatin1String("UNDEFINED"))
            ctx.fail(rc::FAILED, code::DocumentNotWip,
                     QStringLiteral("the document %1 %2 is not a work-in-progress revision")
                         .arg(doc.key(0), doc.key(1)));
    const QList<ObjRow> children = rights.require(target.to);
    for (const ObjRow& child : children) {
        if (child.type->name != QLatin1String("FILE")) continue;
        const QString flag = child.value(QStringLiteral("LOCK_FLAG"));
        const QString holder = child.value(QStringLiteral("LOCKED_BY"));
        if (!flag.isEmpty() && flag != QLatin1String("N") && holder != ctx.auth.userName)
            ctx.fail(rc::FAILED, code::FileLocked,
                     QStringLiteral("the file %1 is locked by %2").arg(child.key(0), holder));
    }
    links.remove(target);
    for (const ObjRow& child : children) {
        Statement other = ctx.db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE \"TO_TYPE\"=? AND \"TO_K1\"=? AND "
                                                        "(\"TO_K2\"='' OR \"TO_K2\"=?) LIMIT 1")
                                             .arg(quoteIdent(target.def->table)));
        other.bind(1, child.type->name).bind(2, child.key(0)).bind(3, child.key(1));
        if (other.step()) continue;
        QStringList where;
        QVariantList binds;
        for (int k = 0; k < child.type->keys.size(); ++k) {
            where << quoteIdent(child.type->keys[k]) + QStringLiteral("=?");
            binds << child.key(k);
        }
        linkChangesExec(ctx.db,
                        QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(child.type->name), where.join(QStringLiteral(" AND "))),
                        binds);
        if (child.type->hasField(QStringLiteral("FILE_URL_PATH"))) dropVaultFile(ctx, child.value(QStringLiteral("FILE_URL_PATH")));
        // Mark-ups of a deleted file go with it.
        if (child.type->name == QLatin1String("FILE"))
            linkChangesExec(ctx.db,
                            QStringLiteral("DELETE FROM \"L_RELATED_MARKUPS\" WHERE \"FROM_TYPE\"='FILE' AND \"FROM_K1\"=? AND "
                                           "(\"FROM_K2\"='' OR \"FROM_K2\"=?)"),
                            {child.key(0), child.key(1)});
    }
}

// "UnlinkObjectFromTop": an affected item (IN_OBJECT2) taken out of a modification
// (IN_OBJECT1).
void unlinkObjectFromTop(MethodContext& ctx) {
    const ObjKey modification = ctx.objectKey(linkChangesInObject(ctx, 1));
    const ObjKey object = ctx.objectKey(linkChangesInObject(ctx, 2));
    linkChangesRequireRight(ctx, QStringLiteral("MODIFICATION"), modification.keys.mid(0, 1));
    // An affected item is held by its modification: taking it out changes the item too.
    linkChangesRequireObject(ctx, object, true);
    QVariantList binds{modification.keys.value(0)};
    binds << linkChangesToBinds(object);
    const int removed = linkChangesExec(
        ctx.db,
        QStringLiteral("DELETE FROM \"L_AFFECTED_ITEMS\" WHERE \"FROM_TYPE\"='MODIFICATION' AND \"FROM_K1\"=? AND ") +
            QLatin1String(kLinkChangesToMatch),
        binds);
    if (removed == 0)
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not affected by %3").arg(object.type->name, object.keys.join(QLatin1Char(' ')),
                                                                   modification.keys.value(0)));
}

// "SelkoEoDetachObjectWithoutInObject": an object detached from an open order and from
// every step of it (its lock goes with the attachment).
void eoDetachObject(MethodContext& ctx) {
    const pugi::xml_node order = linkChangesInObject(ctx, 0);
    const QString eoId = linkChangesText(order, "EO.EO_ID");
    const ObjKey object = ctx.objectKey(linkChangesInObject(ctx, 1));
    linkChangesRequireRight(ctx, QStringLiteral("EO"), {eoId});
    linkChangesRequireObject(ctx, object, false);
    linkChangesRequireOpenOrder(ctx, eoId);
    QVariantList binds{eoId};
    binds << linkChangesToBinds(object);
    const int removed = linkChangesExec(ctx.db,
                                        QStringLiteral("DELETE FROM %1 WHERE \"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND "
                                                       "\"FROM_K1\"=? AND ")
                                                .arg(linkChangesAttachTable(ctx, object)) +
                                            QLatin1String(kLinkChangesToMatch),
                                        binds);
    if (removed == 0)
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not attached to %3").arg(object.type->name, object.keys.join(QLatin1Char(' ')), eoId));
}

// "UnAuthorizeToProject": the parent's authorisation to each project withdrawn, with that of
// the objects of its structure and of the documents linked to its items. The owner project
// (the object's PROJECT_ID) cannot be withdrawn: "E-140003-ERR_UNAUTH_OWNER_PROJ" with the
// object, its type and the project in its data.
void unAuthorizeToProject(MethodContext& ctx) {
    const ObjKey parent = ctx.objectKey(linkChangesInObject(ctx, 0));
    const Rights rights(ctx);
    const QList<ObjRow> rows = rights.find(ObjKey{parent.type, parent.keys.mid(0, 1)});
    if (rows.isEmpty()) ctx.notFound(parent);
    rights.requireWrite(rows.first());
    // Each project once: a request naming one many times costs no more than naming it once.
    QStringList projects;
    QSet<QString> named;
    for (pugi::xml_node child = ctx.call.objects.first_child(); child; child = child.next_sibling()) {
        const QString name = QString::fromUtf8(child.name());
        if (!name.startsWith(QLatin1String("Object"))) continue;
        const QString project = linkChangesText(child, "id");
        if (named.contains(project)) continue;
        named.insert(project);
        projects << project;
    }
    if (projects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no project"));
    const bool recursive = ctx.param("Recursive").compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    for (const QString& project : projects)
        for (const ObjRow& row : rows)
            if (row.value(QStringLiteral("PROJECT_ID")) == project)
                throw MethodFailure(rc::FAILED,
                                    Message{code::OwnerProjectKept,
                                            QStringLiteral("%1 is owned by the project %2").arg(parent.keys.value(0), project),
                                            {DataElement{QStringLiteral("Replace"),
                                                         {{QStringLiteral("Arg1"), parent.keys.value(0)},
                                                          {QStringLiteral("Arg2"), parent.type->name},
                                                          {QStringLiteral("Arg3"), project}}}}});
    // The objects reached: the parent, then (recursively) the children of its structure and
    // the documents of its items, each once, by type and first key; bounded by the data.
    QList<QPair<QString, QString>> objects{{parent.type->name, parent.keys.value(0)}};
    QSet<QString> seen{parent.type->name + QLatin1Char('|') + parent.keys.value(0)};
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
                // Only the objects the user may change lose an authorisation; the structure
                // may hold objects of projects he has no right in.
                const QList<ObjRow> reached = ctx.store.find(ObjKey{ctx.schema.type(st.text(0)), {st.text(1)}});
                if (reached.isEmpty() || !rights.mayWrite(reached.first())) continue;
                objects << qMakePair(st.text(0), st.text(1));
            }
        }
    }
    int removed = 0;
    for (const QString& project : projects)
        for (const auto& [type, key] : objects)
            removed += linkChangesExec(ctx.db,
                                       QStringLiteral("DELETE FROM \"L_AUTHORIZED_PROJECTS\" WHERE \"FROM_TYPE\"=? AND "
                                                      "\"FROM_K1\"=? AND \"TO_K1\"=?"),
                                       {type, key, project});
    if (removed == 0)
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 is not authorised to %2").arg(parent.keys.value(0), projects.join(QStringLiteral(", "))));
}

// "EoAttachObjectAllSteps": the object attached to the order and to every step of its route,
// with the lock asked for. An affected item of an open modification is refused with
// "ERROR" "W-009180-TOP-LOCK-OBJ" (the client reads that code from the error text).
void eoAttachObjectAllSteps(MethodContext& ctx) {
    const pugi::xml_node order = linkChangesInObject(ctx, 0);
    const QString eoId = linkChangesText(order, "EO.EO_ID");
    QString routeId = linkChangesText(order, "EO.ROUTE_ID");
    const ObjKey object = ctx.objectKey(linkChangesInObject(ctx, 1));
    const QString table = linkChangesAttachTable(ctx, object);
    linkChangesRequireRight(ctx, QStringLiteral("EO"), {eoId});
    linkChangesRequireObject(ctx, object, true);
    linkChangesRequireOpenOrder(ctx, eoId);
    linkChangesRequireNotAffected(ctx, object);
    if (routeId.isEmpty()) routeId = linkChangesRouteOf(ctx, eoId);
    const QString lock = ctx.param("LOCK").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Locked")
                                                                                                      : QStringLiteral("Unlocked");
    QList<QStringList> ends{{QStringLiteral("EO"), eoId, QString(), QString()}};
    Statement steps = ctx.db.prepare(QStringLiteral("SELECT \"STEP_ID\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=?"));
    steps.bind(1, eoId).bind(2, routeId);
    while (steps.step()) ends << QStringList{QStringLiteral("EO_ROUTE_STEP"), eoId, routeId, steps.text(0)};
    for (const QStringList& end : ends) {
        QVariantList binds{end[0], end[1], end[2], end[3]};
        binds << linkChangesToBinds(object);
        binds.prepend(lock);
        const int changed = linkChangesExec(ctx.db,
                                            QStringLiteral("UPDATE %1 SET \"LOCK_TYPE\"=? WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND "
                                                           "\"FROM_K2\"=? AND \"FROM_K3\"=? AND ")
                                                    .arg(table) +
                                                QLatin1String(kLinkChangesToMatch),
                                            binds);
        if (changed > 0) continue;
        linkChangesExec(ctx.db,
                        QStringLiteral("INSERT INTO %1 (\"FROM_TYPE\",\"FROM_K1\",\"FROM_K2\",\"FROM_K3\",\"TO_TYPE\",\"TO_K1\","
                                       "\"TO_K2\",\"LOCK_TYPE\") VALUES (?,?,?,?,?,?,?,?)")
                            .arg(table),
                        {end[0], end[1], end[2], end[3], object.type->name, object.keys.value(0), object.keys.value(1), lock});
    }
}

// "EoLockObjectWithoutConnection": the lock of an object's attachments to an order and its
// steps set ("TRUE" Locked, "FALSE" Unlocked; empty changes nothing). The parent is the
// order, or a user's step of it.
void eoLockObject(MethodContext& ctx) {
    const pugi::xml_node parent = linkChangesInObject(ctx, 0);
    QString eoId = linkChangesText(parent, "EO.EO_ID");
    if (eoId.isEmpty()) eoId = linkChangesText(parent, "EO_USER_TASK.EO_ID");
    if (eoId.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the IN_OBJECT names no order"));
    const ObjKey object = ctx.objectKey(linkChangesInObject(ctx, 1));
    const QString table = linkChangesAttachTable(ctx, object);
    linkChangesRequireRight(ctx, QStringLiteral("EO"), {eoId});
    linkChangesRequireObject(ctx, object, true);
    linkChangesRequireOpenOrder(ctx, eoId);
    const QString wanted = ctx.param("LOCK").trimmed().toUpper();
    QString lock;
    if (wanted == QLatin1String("TRUE")) lock = QStringLiteral("Locked");
    else if (wanted == QLatin1String("FALSE")) lock = QStringLiteral("Unlocked");
    else if (!wanted.isEmpty())
        ctx.fail(rc::ERROR, code::BadValue, QStringLiteral("LOCK is TRUE, FALSE or empty"));
    QVariantList binds{eoId};
    binds << linkChangesToBinds(object);
    Statement exists = ctx.db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE \"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND "
                                                     "\"FROM_K1\"=? AND ")
                                          .arg(table) +
                                      QLatin1String(kLinkChangesToMatch));
    exists.bindAll(binds);
    if (!exists.step())
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not attached to %3").arg(object.type->name, object.keys.join(QLatin1Char(' ')), eoId));
    if (lock.isEmpty()) return;
    binds.prepend(lock);
    linkChangesExec(ctx.db,
                    QStringLiteral("UPDATE %1 SET \"LOCK_TYPE\"=? WHERE \"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND \"FROM_K1\"=? AND ")
                            .arg(table) +
                        QLatin1String(kLinkChangesToMatch),
                    binds);
}

// "StepObjectResponse" and "StepObjectResponseWithoutConnection": the user's response to
// one object attached to a step, with the user and the date, kept on the step's
// attachment. The user must hold the step's task (an offer of a group step is picked up
// first); a document with a locked file cannot be answered.
void stepObjectResponse(MethodContext& ctx) {
    const pugi::xml_node task = linkChangesInObject(ctx, 0);
    const QString eoId = linkChangesText(task, "EO_USER_TASK.EO_ID");
    const QString routeId = linkChangesText(task, "EO_USER_TASK.ROUTE_ID");
    const QString stepId = linkChangesText(task, "EO_USER_TASK.STEP_ID");
    const ObjKey object = ctx.objectKey(linkChangesInObject(ctx, 1));
    const QString table = linkChangesAttachTable(ctx, object);
    Statement held = ctx.db.prepare(QStringLiteral(
        "SELECT 1 FROM \"EO_USER_TASK\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=? AND \"USER_NAME\"=? AND "
        "\"TASK_STATE\"='OPEN' AND \"PICKUP\"<>'1'"));
    held.bind(1, eoId).bind(2, routeId).bind(3, stepId).bind(4, ctx.auth.userName);
    if (!held.step())
        ctx.fail(rc::FAILED, code::NoRight,
                 QStringLiteral("%1 holds no task of step %2 of %3").arg(ctx.auth.userName, stepId, eoId));
    linkChangesRequireObject(ctx, object, false);
    if (object.type->name == QLatin1String("DOC")) {
        Statement locked = ctx.db.prepare(QStringLiteral(
            "SELECT f.\"FILE_NAME\" FROM \"L_RELATED_FILES\" rf JOIN \"FILE\" f ON f.\"FILE_ID\"=rf.\"TO_K1\" AND "
            "f.\"REVISION\"=rf.\"TO_K2\" WHERE rf.\"FROM_TYPE\"='DOC' AND rf.\"FROM_K1\"=? AND (?='' OR rf.\"FROM_K2\"=?) AND "
            "f.\"LOCK_FLAG\"<>'' AND f.\"LOCK_FLAG\"<>'N' LIMIT 1"));
        locked.bind(1, object.keys.value(0)).bind(2, object.keys.value(1)).bind(3, object.keys.value(1));
        if (locked.step())
            ctx.fail(rc::FAILED, code::FileLockedOut,
                     QStringLiteral("the file %1 of %2 is locked").arg(locked.text(0), object.keys.value(0)));
    }
    const QString asked = ctx.param("RESPONSE").trimmed().toUpper();
    QString response;
    if (asked == QLatin1String("APPROVE")) response = QStringLiteral("APPROVED");
    else if (asked == QLatin1String("REJECT")) response = QStringLiteral("REJECTED");
    else ctx.fail(rc::ERROR, code::BadValue, QStringLiteral("RESPONSE is APPROVE or REJECT"));
    QVariantList binds{response, ctx.auth.userName, ctx.today().toString(Qt::ISODate), eoId, routeId, stepId};
    binds << linkChangesToBinds(object);
    const int changed = linkChangesExec(ctx.db,
                                        QStringLiteral("UPDATE %1 SET \"RESPONSE\"=?,\"RESPONSE_BY\"=?,\"RESPONSE_DATE\"=? WHERE "
                                                       "\"FROM_TYPE\"='EO_ROUTE_STEP' AND \"FROM_K1\"=? AND \"FROM_K2\"=? AND "
                                                       "\"FROM_K3\"=? AND ")
                                                .arg(table) +
                                            QLatin1String(kLinkChangesToMatch),
                                        binds);
    if (changed == 0)
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not attached to step %3 of %4")
                     .arg(object.type->name, object.keys.join(QLatin1Char(' ')), stepId, eoId));
}

// "EoObjectSteps": every step of the order's route in route order, with whether the object
// is attached to it, and that attachment's lock and response. The order must be one the user
// may read, the object too.
void eoObjectSteps(MethodContext& ctx) {
    const StepsRequest r = linkChangesStepsRequest(ctx);
    const Rights rights(ctx);
    rights.require(ObjKey{ctx.schema.type(QStringLiteral("EO")), {r.eoId}});
    rights.require(r.object);
    QVariantList binds = linkChangesToBinds(r.object);
    binds << r.eoId << r.routeId;
    Statement st = ctx.db.prepare(
        QStringLiteral("SELECT s.\"STEP_ID\",s.\"STEP_NAME\",s.\"STEP_ORDER\",s.\"STATUS\",s.\"USER_NAME\",s.\"GROUP_NAME\","
                       "MAX(a.\"FROM_TYPE\" IS NOT NULL),MAX(a.\"LOCK_TYPE\"),MAX(a.\"RESPONSE\") FROM \"EO_ROUTE_STEP\" s "
                       "LEFT JOIN %1 a ON a.\"FROM_TYPE\"='EO_ROUTE_STEP' AND a.\"FROM_K1\"=s.\"EO_ID\" AND "
                       "a.\"FROM_K2\"=s.\"ROUTE_ID\" AND a.\"FROM_K3\"=s.\"STEP_ID\" AND ")
                .arg(r.table) +
            QString::fromLatin1(kLinkChangesToMatch).replace(QStringLiteral("\"TO_"), QStringLiteral("a.\"TO_")) +
            QStringLiteral(" WHERE s.\"EO_ID\"=? AND s.\"ROUTE_ID\"=? GROUP BY s.\"STEP_ID\" ORDER BY CAST(s.\"STEP_ORDER\" AS REAL)"));
    st.bindAll(binds);
    RowsetWriter writer(ctx.deResult,
                        {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                         QStringLiteral("EO_ROUTE_STEP.STEP_ORDER"), QStringLiteral("EO_ROUTE_STEP.STATUS"),
                         QStringLiteral("EO_ROUTE_STEP.USER_NAME"), QStringLiteral("EO_ROUTE_STEP.GROUP_NAME"),
                         QStringLiteral("ATTACHED"), QStringLiteral("LOCK_TYPE"), QStringLiteral("RESPONSE")});
    while (st.step())
        writer.addRow({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5),
                       st.text(6) == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral("No"), st.text(7), st.text(8)});
}

// "EoAttachObjectToSteps": an object attached to the order attached also to the steps named
// (STEPS "10;20"), with the lock of its attachment to the order; a step it is attached to
// already stays as it is. The object must be attached to the order itself, and every step
// must be one of the order's route. The route's steps and the object's attachments are read
// once: the method costs a look-up per step named, whatever the route.
void checkAttachObjectToSteps(MethodContext& ctx) { linkChangesStepsChange(ctx, true); }

void eoAttachObjectToSteps(MethodContext& ctx) {
    const StepsChange c = linkChangesStepsChange(ctx, true);
    const StepsRequest& r = c.r;
    linkChangesRequireNotAffected(ctx, r.object);
    QVariantList binds{r.eoId};
    binds << linkChangesToBinds(r.object);
    Statement onOrder = ctx.db.prepare(QStringLiteral("SELECT \"LOCK_TYPE\",\"TO_K2\" FROM %1 WHERE \"FROM_TYPE\"='EO' AND \"FROM_K1\"=? AND ")
                                           .arg(r.table) +
                                       QLatin1String(kLinkChangesToMatch));
    onOrder.bindAll(binds);
    if (!onOrder.step())
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not attached to %3: attach it to the order first")
                     .arg(r.object.type->name, r.object.keys.join(QLatin1Char(' ')), r.eoId));
    const QString lock = onOrder.text(0).isEmpty() ? QStringLiteral("Unlocked") : onOrder.text(0);
    const QString revision = onOrder.text(1);
    const QSet<QString> route = linkChangesRouteSteps(ctx, r);
    for (const QString& step : c.steps)
        if (!route.contains(step))
            ctx.fail(rc::FAILED, code::NotFound,
                     QStringLiteral("the route %1 of %2 has no step %3").arg(r.routeId, r.eoId, step));
    const QSet<QString> attached = linkChangesAttachedSteps(ctx, r);
    for (const QString& step : c.steps) {
        if (attached.contains(step)) continue;
        linkChangesExec(ctx.db,
                        QStringLiteral("INSERT INTO %1 (\"FROM_TYPE\",\"FROM_K1\",\"FROM_K2\",\"FROM_K3\",\"TO_TYPE\",\"TO_K1\","
                                       "\"TO_K2\",\"LOCK_TYPE\") VALUES ('EO_ROUTE_STEP',?,?,?,?,?,?,?)")
                            .arg(r.table),
                        {r.eoId, r.routeId, step, r.object.type->name, r.object.keys.value(0), revision, lock});
    }
}

// "EoDetachObjectFromSteps": the object detached from the steps named (STEPS "10;20"); it
// stays attached to the order. Fails when it was attached to none of them.
void checkDetachObjectFromSteps(MethodContext& ctx) { linkChangesStepsChange(ctx, false); }

void eoDetachObjectFromSteps(MethodContext& ctx) {
    const StepsChange c = linkChangesStepsChange(ctx, false);
    const StepsRequest& r = c.r;
    const QSet<QString> attached = linkChangesAttachedSteps(ctx, r);
    int removed = 0;
    for (const QString& step : c.steps) {
        if (!attached.contains(step)) continue;
        QVariantList binds{r.eoId, r.routeId, step};
        binds << linkChangesToBinds(r.object);
        removed += linkChangesExec(ctx.db,
                                   QStringLiteral("DELETE FROM %1 WHERE \"FROM_TYPE\"='EO_ROUTE_STEP' AND \"FROM_K1\"=? AND "
                                                  "\"FROM_K2\"=? AND \"FROM_K3\"=? AND ")
                                           .arg(r.table) +
                                       QLatin1String(kLinkChangesToMatch),
                                   binds);
    }
    if (removed == 0)
        ctx.fail(rc::FAILED, kLinkNotFound,
                 QStringLiteral("%1 %2 is not attached to the step %3 of %4")
                     .arg(r.object.type->name, r.object.keys.join(QLatin1Char(' ')), c.steps.join(QStringLiteral(", ")), r.eoId));
}

}  // namespace

void addLinkChangeMethods(MethodTable& table) {
    table.insert(QStringLiteral("DeleteLink"), {&deleteLink, true});
    table.insert(QStringLiteral("UnlinkAndDeleteFile"), {&unlinkAndDeleteFile, true});
    table.insert(QStringLiteral("UnlinkObjectFromTop"), {&unlinkObjectFromTop, true});
    table.insert(QStringLiteral("SelkoEoDetachObjectWithoutInObject"), {&eoDetachObject, true});
    table.insert(QStringLiteral("UnAuthorizeToProject"), {&unAuthorizeToProject, true});
    table.insert(QStringLiteral("EoAttachObjectAllSteps"), {&eoAttachObjectAllSteps, true});
    table.insert(QStringLiteral("EoLockObjectWithoutConnection"), {&eoLockObject, true});
    table.insert(QStringLiteral("StepObjectResponse"), {&stepObjectResponse, true});
    table.insert(QStringLiteral("StepObjectResponseWithoutConnection"), {&stepObjectResponse, true});
    table.insert(QStringLiteral("EoObjectSteps"), {&eoObjectSteps});
    table.insert(QStringLiteral("EoAttachObjectToSteps"), {&eoAttachObjectToSteps, true, false, &checkAttachObjectToSteps});
    table.insert(QStringLiteral("EoDetachObjectFromSteps"), {&eoDetachObjectFromSteps, true, false, &checkDetachObjectFromSteps});
}

}  // namespace pdm
