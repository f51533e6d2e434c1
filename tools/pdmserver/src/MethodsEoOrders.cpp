// The commands on an engineering order as a whole: start it ("EoInitiate"), hold it
// ("EoSuspend"), let it go on ("EoResume"), complete it ("EoComplete"), change its effective
// date ("ChangeEOEffectiveDate"), list what keeps it from starting ("QueryWorkflowErrors")
// and create a new order for one object and start it at once ("CreateDispatch"). They move
// the order along the workflow engine of MethodsWorkflow.cpp; each runs in one writing
// transaction, so a refusal leaves the order and its objects as they were.

#include "Methods.h"
#include "MethodsWorkflow.h"
#include "ObjectEditor.h"
#include "PdmServer.h"
#include "Rights.h"
#include "Values.h"
#include "Xml.h"

namespace pdm {

namespace eoorders {

const QString kNotNew = code::TaskWindowProgress;
const QString kEngineOff = code::EngineOff;
const QString kIncompleteMap = code::IncompleteMap;
const QString kNoAuthProject = code::ResponsibleNoProject;
const QString kNoAuthUser = code::ResponsibleNoRight;
const QString kLockedFiles = code::CannotLaunch;
const QString kIncompleteStep = code::IncompleteStep;
const QString kCompleted = code::OrderCompleted;
const QString kNotOwner = code::NoOrderRole;
const char* const kAttachTables[][3] = {{"L_RELATED_ITEM", "ITEM", "ITEM_KEY"},
                                        {"L_RELATED_DOC", "DOC", "DOC_KEY"},
                                        {"L_RELATED_FORMULA", "FORMULA", "FORMULA_ID"},
                                        {"L_RELATED_MATERIAL", "MATERIAL", "MATERIAL_ID"}};

struct Order {
    QString eo, route, status, project, author, responsible, description, effectiveFrom;
};

// One reason why an order cannot start, tied to a step where there is one.
struct Problem {
    QString stepId, stepName;
    Message message;
};

void run(Database& db, const QString& sql, const QVariantList& values) {
    Statement st = db.prepare(sql);
    st.bindAll(values);
    st.run();
}

std::optional<Order> findOrder(MethodContext& ctx, const QString& eo) {
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT \"EO_ID\",\"ROUTE_ID\",\"STATUS\",\"PROJECT_ID\",\"AUTHOR\",\"RESPONSIBLE\",\"DESCRIPTION\","
        "\"DATE_EFF_FROM\" FROM \"EO\" WHERE \"EO_ID\"=?"));
    st.bind(1, eo);
    if (!st.step()) return std::nullopt;
    return Order{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6), st.text(7)};
}

// The order the IN_OBJECT names by "EO.EO_ID"; refused when the request names none or it
// does not exist, or is not one the user may read (the same answer).
Order requestedOrder(MethodContext& ctx) {
    pugi::xml_node in;
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT")))
        if (n.number == -1) in = n.node;
    const QString eo = elementText(childElement(in, "EO.EO_ID")).trimmed();
    if (eo.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the IN_OBJECT names no EO.EO_ID"));
    const Rights rights(ctx);
    const QList<ObjRow> rows = rights.find(ObjKey{ctx.schema.type(QStringLiteral("EO")), {eo}});
    const std::optional<Order> order = rows.isEmpty() ? std::nullopt : findOrder(ctx, eo);
    if (!order) ctx.fail(rc::FAILED, code::NotFound, QStringLiteral("no order %1").arg(eo));
    return *order;
}

// The right to change the order (DESIGNER or MANAGER in its project).
void requireChange(MethodContext& ctx, const Order& o) {
    const Rights rights(ctx);
    rights.requireWrite(rights.require(ObjKey{ctx.schema.type(QStringLiteral("EO")), {o.eo}}).first());
}

void writeOrderReply(MethodContext& ctx, const QString& eo) {
    const QList<ObjRow> rows = ctx.store.find(ObjKey{ctx.schema.type(QStringLiteral("EO")), {eo}});
    if (!rows.isEmpty()) ObjectEditor(ctx).writeReply(rows.first(), QStringLiteral("EO"));
}

bool isClosed(const Order& o) { return orderClosed(o.status); }

// The author, the responsible or a GENERAL ADMINISTRATOR.
void requireOwner(MethodContext& ctx, const Order& o, const QString& action) {
    if (ctx.auth.admin || ctx.auth.userName == o.author || ctx.auth.userName == o.responsible) return;
    ctx.fail(rc::FAILED, kNotOwner, QStringLiteral("%1 may not %2 %3").arg(ctx.auth.userName, action, o.eo));
}

[[noreturn]] void refuse(const QString& resultCode, const Message& message) { throw MethodFailure(resultCode, message); }

// A user's level in a project: "MANAGER" for a GENERAL ADMINISTRATOR, "" when not a member.
QString levelIn(MethodContext& ctx, const QString& user, const QString& project) {
    Statement u = ctx.db.prepare(QStringLiteral("SELECT \"USER_TYPE\" FROM \"USERS\" WHERE \"USER_NAME\"=?"));
    u.bind(1, user);
    if (u.step() && u.text(0) == QLatin1String("GENERAL ADMINISTRATOR")) return QStringLiteral("MANAGER");
    Statement m = ctx.db.prepare(
        QStringLiteral("SELECT \"AUTH_LEVEL\" FROM \"PROJECT_MEMBER\" WHERE \"PROJECT_ID\"=? AND \"USER_NAME\"=?"));
    m.bind(1, project).bind(2, user);
    return m.step() ? m.text(0) : QString();
}

Message replaceMessage(const QString& code, const QString& text, const QString& user) {
    return Message{code, text, {DataElement{QStringLiteral("Replace"), {{QStringLiteral("Arg1"), user}}}}};
}

// Everything that keeps the order from starting, in the order the start checks it: the
// order's own fields, each step's user or group, the step users' rights in the order's
// project, and the locked files of the attached documents.
QList<Problem> initiationProblems(MethodContext& ctx, const Order& o) {
    QList<Problem> problems;
    // What is missing, each in a sentence of its own.
    if (o.responsible.trimmed().isEmpty())
        problems << Problem{{}, {}, Message{kIncompleteMap, QStringLiteral("%1 has no responsible: choose the user responsible for it before it is started").arg(o.eo), {}}};
    if (o.description.trimmed().isEmpty())
        problems << Problem{{}, {}, Message{kIncompleteMap, QStringLiteral("%1 has no description: describe it before it is started").arg(o.eo), {}}};
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT \"STEP_ID\",\"STEP_NAME\",\"USER_NAME\",\"GROUP_NAME\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND "
        "\"ROUTE_ID\"=? ORDER BY \"STEP_ORDER\",\"STEP_ID\""));
    st.bind(1, o.eo).bind(2, o.route);
    while (st.step()) {
        const QString stepId = st.text(0), stepName = st.text(1), user = st.text(2), group = st.text(3);
        if (user.trimmed().isEmpty() && group.trimmed().isEmpty()) {
            problems << Problem{stepId, stepName,
                                Message{kIncompleteStep, QStringLiteral("route definition incomplete for Step: %1.").arg(stepName), {}}};
            continue;
        }
        const QStringList users = group.trimmed().isEmpty() ? QStringList{user} : workflowGroupMembers(ctx, group);
        for (const QString& u : users) {
            const QString level = levelIn(ctx, u, o.project);
            if (level.isEmpty())
                problems << Problem{stepId, stepName,
                                    replaceMessage(kNoAuthProject, QStringLiteral("%1 of step %2 is no member of project %3")
                                                                       .arg(u, stepName, o.project), u)};
            else if (level == QLatin1String("VIEWER"))
                problems << Problem{stepId, stepName,
                                    replaceMessage(kNoAuthUser, QStringLiteral("%1 of step %2 has no right to work in project %3")
                                                                    .arg(u, stepName, o.project), u)};
        }
    }
    Statement files = ctx.db.prepare(QStringLiteral(
        "SELECT DISTINCT d.\"TO_K1\",f.\"FILE_NAME\",f.\"LOCKED_BY\" FROM \"L_RELATED_DOC\" d "
        "JOIN \"L_RELATED_FILES\" rf ON rf.\"FROM_TYPE\"='DOC' AND rf.\"FROM_K1\"=d.\"TO_K1\" "
        "AND (d.\"TO_K2\"='' OR rf.\"FROM_K2\"=d.\"TO_K2\") "
        "JOIN \"FILE\" f ON f.\"FILE_ID\"=rf.\"TO_K1\" AND f.\"REVISION\"=rf.\"TO_K2\" "
        "WHERE d.\"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND d.\"FROM_K1\"=? AND f.\"LOCK_FLAG\"<>'' AND "
        "f.\"LOCK_FLAG\"<>'N' ORDER BY d.\"TO_K1\",f.\"FILE_NAME\""));
    files.bind(1, o.eo);
    QList<DataElement> rows;
    while (files.step())
        rows << DataElement{QStringLiteral("ROW"),
                            {{QStringLiteral("DOC.DOC_KEY"), files.text(0)},
                             {QStringLiteral("FILE.FILE_NAME"), files.text(1)},
                             {QStringLiteral("FILE.LOCKED_BY"), files.text(2)}}};
    if (!rows.isEmpty())
        problems << Problem{{}, {}, Message{kLockedFiles, QStringLiteral("files of the documents of %1 are locked").arg(o.eo), rows}};
    return problems;
}

// Starts a NEW order: its first step becomes active with its tasks.
void start(MethodContext& ctx, const Order& o) {
    if (!ctx.server.engineOn()) ctx.fail(rc::FAILED, kEngineOff, QStringLiteral("the workflow engine is not running"));
    if (o.status != QLatin1String("NEW"))
        ctx.fail(rc::FAILED, kNotNew, QStringLiteral("%1 is %2, not NEW").arg(o.eo, o.status));
    const QList<Problem> problems = initiationProblems(ctx, o);
    if (!problems.isEmpty()) refuse(rc::FAILED, problems.first().message);
    run(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"STATUS\"='IN_PROGRESS' WHERE \"EO_ID\"=?"), {o.eo});
    workflowRecord(ctx, o.eo, o.route, QString(), "START");
    Statement first = ctx.db.prepare(QStringLiteral(
        "SELECT \"STEP_ID\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? ORDER BY \"STEP_ORDER\",\"STEP_ID\" LIMIT 1"));
    first.bind(1, o.eo).bind(2, o.route);
    if (first.step()) workflowActivateStep(ctx, o.eo, o.route, first.text(0));
}

// ---- methods ----------------------------------------------------------------------------

void eoInitiate(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    requireChange(ctx, o);
    start(ctx, o);
    writeOrderReply(ctx, o.eo);
}

void eoSuspend(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    requireOwner(ctx, o, QStringLiteral("suspend"));
    requireChange(ctx, o);
    if (o.status != QLatin1String("IN_PROGRESS"))
        ctx.fail(rc::FAILED, kNotNew, QStringLiteral("%1 is %2, not in progress").arg(o.eo, o.status));
    run(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"STATUS\"='SUSPENDED' WHERE \"EO_ID\"=?"), {o.eo});
    workflowRecord(ctx, o.eo, o.route, QString(), "SUSPEND");
    writeOrderReply(ctx, o.eo);
}

// A suspended order goes on; a NEW one starts.
void eoResume(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    requireChange(ctx, o);
    if (isClosed(o)) ctx.fail(rc::FAILED, kCompleted, QStringLiteral("%1 is %2").arg(o.eo, o.status));
    if (o.status == QLatin1String("NEW")) {
        start(ctx, o);
    } else {
        if (!ctx.server.engineOn()) ctx.fail(rc::FAILED, kEngineOff, QStringLiteral("the workflow engine is not running"));
        if (o.status != QLatin1String("SUSPENDED"))
            ctx.fail(rc::FAILED, kNotNew, QStringLiteral("%1 is %2, not suspended").arg(o.eo, o.status));
        run(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"STATUS\"='IN_PROGRESS' WHERE \"EO_ID\"=?"), {o.eo});
        workflowRecord(ctx, o.eo, o.route, QString(), "RESUME");
    }
    writeOrderReply(ctx, o.eo);
}

// Completes the order: its open tasks close, its locks go, and its attached revisions still
// being worked on are released (effective from the order's date, or today, for ever) while
// the revisions they were made from become obsolete up to the day before.
void eoComplete(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    if (isClosed(o)) ctx.fail(rc::FAILED, kCompleted, QStringLiteral("%1 is %2").arg(o.eo, o.status));
    requireOwner(ctx, o, QStringLiteral("complete"));
    requireChange(ctx, o);
    const QString reason = ctx.param("ACTIVITY_DESCRIPTION");
    if (reason.trimmed().isEmpty() &&
        ctx.server.serverPreference(ctx.db, QStringLiteral("WF_MANDATORY_COMMENTS")).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
        ctx.fail(rc::FAILED, code::CommentRequired,
                 QStringLiteral("a reason is needed to complete %1").arg(o.eo));
    run(ctx.db,
        QStringLiteral("UPDATE \"EO_USER_TASK\" SET \"TASK_STATE\"='CLOSED' WHERE \"EO_ID\"=? AND \"TASK_STATE\" IN ('OPEN','WITHDRAWN')"),
        {o.eo});
    // The steps not answered end with the order: none is left active or waiting.
    run(ctx.db,
        QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"STATUS\"='SKIPPED' WHERE \"EO_ID\"=? AND \"STATUS\" IN ('ACTIVE','WAITING')"),
        {o.eo});
    if (!reason.trimmed().isEmpty())
        run(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"REASON_FOR_CHANGE\"=? WHERE \"EO_ID\"=?"), {reason, o.eo});
    // The release of the attached revisions with their dates is the route's own completion.
    workflowCompleteOrder(ctx, o.eo, reason);
    writeOrderReply(ctx, o.eo);
}

// The order's effective date, and the from dates of its attached items ("ITEMS" TRUE) and
// documents ("DOCS" TRUE) moved to it.
void changeEffectiveDate(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    if (isClosed(o)) ctx.fail(rc::FAILED, kCompleted, QStringLiteral("%1 is %2").arg(o.eo, o.status));
    requireOwner(ctx, o, QStringLiteral("change the effective date of"));
    requireChange(ctx, o);
    const QString wire = ctx.param("NEW_DATE").trimmed();
    const std::optional<QDate> date = parseWireDate(wire);
    if (!date)
        ctx.fail(rc::ERROR, code::BadValue, QStringLiteral("NEW_DATE is not MM/DD/YYYY: %1").arg(wire));
    const QString iso = dateToIso(*date);
    run(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"DATE_EFF_FROM\"=? WHERE \"EO_ID\"=?"), {iso, o.eo});
    const auto wanted = [&ctx](const char* name) {
        return ctx.param(name).trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    };
    for (const auto& t : kAttachTables) {
        const QString type = QLatin1String(t[1]);
        if (type == QLatin1String("ITEM") ? !wanted("ITEMS") : type == QLatin1String("DOC") ? !wanted("DOCS") : true)
            continue;
        const QString match = QStringLiteral(
            "EXISTS (SELECT 1 FROM \"%1\" l WHERE l.\"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND l.\"FROM_K1\"=? AND "
            "l.\"TO_K1\"=\"%2\".\"%3\" AND (l.\"TO_K2\"='' OR l.\"TO_K2\"=\"%2\".\"REVISION\")) AND \"STATUS\"<>'OBSOLETE'")
                                  .arg(QLatin1String(t[0]), type, QLatin1String(t[2]));
        Statement bad = ctx.db.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3 AND \"DATE_EFF_THRU\"<>'' AND "
                                                      "\"DATE_EFF_THRU\"<? LIMIT 1")
                                           .arg(QLatin1String(t[2]), type, match));
        bad.bind(1, o.eo).bind(2, iso);
        if (bad.step())
            ctx.fail(rc::FAILED, code::InvalidTimeRange,
                     QStringLiteral("%1 %2 ends before %3").arg(type, bad.text(0), wire));
        run(ctx.db, QStringLiteral("UPDATE \"%1\" SET \"DATE_EFF_FROM\"=? WHERE %2").arg(type, match), {iso, o.eo});
    }
    writeOrderReply(ctx, o.eo);
}

// The problems "EoInitiate" would refuse the order for, one row each, without starting it.
void queryWorkflowErrors(MethodContext& ctx) {
    const Order o = requestedOrder(ctx);
    QList<Problem> problems;
    if (!ctx.server.engineOn())
        problems << Problem{{}, {}, Message{kEngineOff, QStringLiteral("the workflow engine is not running"), {}}};
    if (o.status != QLatin1String("NEW"))
        problems << Problem{{}, {}, Message{kNotNew, QStringLiteral("%1 is %2, not NEW").arg(o.eo, o.status), {}}};
    problems += initiationProblems(ctx, o);
    if (problems.isEmpty()) {
        ctx.deResult.text().set("null");
        return;
    }
    RowsetWriter rows(ctx.deResult, {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                                     QStringLiteral("ERRORS.CODE"), QStringLiteral("ERRORS.DESCRIPTION")});
    for (const Problem& p : problems) rows.addRow({p.stepId, p.stepName, p.message.code, p.message.description()});
}

// The fields of the new order as an object element carries them, read as every written
// object is read: dates in their stored form, numbers and lengths checked ("E-000006").
struct OrderFields {
    const TypeDef* type = nullptr;
    QHash<QString, QString> values;  // field name -> stored value
    QString value(const char* field) const { return values.value(QLatin1String(field)); }
};

OrderFields readOrder(MethodContext& ctx, const pugi::xml_node& order) {
    const ObjectInput input = ObjectEditor(ctx).read(order);
    if (input.type->name != QLatin1String("EO"))
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the IN_OBJECT of the order names no EO"));
    OrderFields fields;
    fields.type = input.type;
    for (const auto& [index, value] : input.fields) fields.values.insert(input.type->fields[index].name, value);
    if (!input.keys.isEmpty()) fields.values.insert(QStringLiteral("EO_ID"), input.keys.first());
    return fields;
}

// Creates the order of the IN_OBJECT (NEW, its route copied into its steps), attaches the
// object of IN_OBJECT2 to it and of IN_OBJECT4 to each step (locked when "LOCK" is TRUE), and
// starts it.
void createDispatch(MethodContext& ctx) {
    pugi::xml_node order, attach, attachSteps;
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"))) {
        if (n.number == -1) order = n.node;
        else if (n.number == 2) attach = n.node;
        else if (n.number == 4) attachSteps = n.node;
    }
    if (!order || !attach)
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request needs IN_OBJECT and IN_OBJECT2"));
    const ObjKey object = ctx.objectKey(attach);
    const QString type = object.type->name;
    const char* const* table = nullptr;
    for (const auto& t : kAttachTables)
        if (type == QLatin1String(t[1])) table = t;
    if (!table || object.keys.size() < 2)
        ctx.fail(rc::ERROR, code::UnknownLink, QStringLiteral("no %1 is dispatched to an order").arg(type));
    // The order is a new object of the current project; the object one the user may read
    // (one he may not is answered as one that does not exist) and, since it is attached and
    // perhaps locked, change ("W-002018-WF-OBJ_NO-AUTH" otherwise).
    const Rights rights(ctx);
    rights.requireCreate(*ctx.schema.type(QStringLiteral("EO")));
    const QList<ObjRow> found = rights.require(object);
    if (!rights.mayWrite(found.first()))
        ctx.fail(rc::FAILED, code::ObjectNoRight,
                 QStringLiteral("%1 %2 is not the user's to attach to an order").arg(type, object.keys.join(QLatin1Char(' '))));
    if (!ctx.server.engineOn()) ctx.fail(rc::FAILED, kEngineOff, QStringLiteral("the workflow engine is not running"));
    const bool lock = ctx.param("LOCK").trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (lock) {
        Statement held = ctx.db.prepare(QStringLiteral(
            "SELECT l.\"FROM_K1\" FROM \"%1\" l JOIN \"EO\" e ON e.\"EO_ID\"=l.\"FROM_K1\" WHERE l.\"FROM_TYPE\" IN "
            "('EO','EO_ROUTE_STEP') AND l.\"LOCK_TYPE\"='Locked' AND l.\"TO_K1\"=? AND (l.\"TO_K2\"='' OR l.\"TO_K2\"=?) AND "
            "e.\"STATUS\" NOT IN ('COMPLETED','CANCELLED') LIMIT 1")
                                            .arg(QLatin1String(table[0])));
        held.bind(1, object.keys.value(0)).bind(2, object.keys.value(1));
        if (held.step())
            ctx.fail(rc::FAILED, code::LockedByOrder,
                     QStringLiteral("%1 %2 is locked in %3").arg(type, object.keys.join(QLatin1Char(' ')), held.text(0)));
    }
    // The new order. Its values are read before anything is written; the effective date
    // the user gave is stored with it.
    const OrderFields fields = readOrder(ctx, order);
    const QString route = fields.value("ROUTE_ID").trimmed();
    Statement routeRow = ctx.db.prepare(QStringLiteral("SELECT \"EO_TYPE\" FROM \"ROUTE\" WHERE \"ROUTE_ID\"=?"));
    routeRow.bind(1, route);
    if (!routeRow.step())
        ctx.fail(rc::FAILED, code::NotFound,
                 route.isEmpty() ? QStringLiteral("The engineering order needs a route: choose one of the routes offered.")
                                 : QStringLiteral("There is no route %1: choose one of the routes offered.").arg(route));
    QString eoType = fields.value("EO_TYPE").trimmed();
    if (eoType.isEmpty()) eoType = routeRow.text(0);
    QString eo = fields.value("EO_ID").trimmed();
    if (eo.isEmpty())
        eo = ObjectEditor(ctx).nextOrderId();
    else if (findOrder(ctx, eo))
        ctx.fail(rc::FAILED, code::DuplicateOrder,
                 QStringLiteral("The engineering order %1 exists already: give another number, or leave it empty for the next free one.")
                     .arg(eo));
    QString responsible = fields.value("RESPONSIBLE").trimmed();
    if (responsible.isEmpty()) responsible = ctx.auth.userName;
    QString project = ctx.auth.currentProject;
    if (project.isEmpty()) project = found.first().value(QStringLiteral("PROJECT_ID"));
    run(ctx.db,
        QStringLiteral("INSERT INTO \"EO\" (\"EO_ID\",\"ROUTE_ID\",\"EO_TYPE\",\"STATUS\",\"DESCRIPTION\",\"PROJECT_ID\","
                       "\"AUTHOR\",\"RESPONSIBLE\",\"CREATE_DATE\",\"DATE_EFF_FROM\",\"REASON_FOR_CHANGE\",\"IMPACT_ANALYSIS\","
                       "\"PRIORITY\") VALUES (?,?,?,'NEW',?,?,?,?,?,?,?,?,?)"),
        {eo, route, eoType, fields.value("DESCRIPTION"), project, ctx.auth.userName, responsible, dateToIso(ctx.today()),
         fields.value("DATE_EFF_FROM"), fields.value("REASON_FOR_CHANGE"), fields.value("IMPACT_ANALYSIS"),
         fields.value("PRIORITY")});
    run(ctx.db,
        QStringLiteral("INSERT INTO \"EO_ROUTE_STEP\" (\"EO_ID\",\"ROUTE_ID\",\"STEP_ID\",\"STEP_NAME\",\"STEP_ORDER\","
                       "\"STEP_KIND\",\"STATUS\",\"USER_NAME\",\"GROUP_NAME\") SELECT ?,\"ROUTE_ID\",\"STEP_ID\",\"STEP_NAME\","
                       "\"STEP_ORDER\",\"STEP_KIND\",'WAITING',\"USER_NAME\",\"GROUP_NAME\" FROM \"ROUTE_STEP\" WHERE \"ROUTE_ID\"=?"),
        {eo, route});
    // The attachments.
    const QString lockType = lock ? QStringLiteral("Locked") : QStringLiteral("Unlocked");
    QList<QStringList> ends{{QStringLiteral("EO"), eo, QString(), QString()}};
    if (attachSteps) {
        Statement steps = ctx.db.prepare(QStringLiteral("SELECT \"STEP_ID\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=?"));
        steps.bind(1, eo);
        while (steps.step()) ends << QStringList{QStringLiteral("EO_ROUTE_STEP"), eo, route, steps.text(0)};
    }
    for (const QStringList& end : ends)
        run(ctx.db,
            QStringLiteral("INSERT INTO \"%1\" (\"FROM_TYPE\",\"FROM_K1\",\"FROM_K2\",\"FROM_K3\",\"TO_TYPE\",\"TO_K1\",\"TO_K2\","
                           "\"LOCK_TYPE\") VALUES (?,?,?,?,?,?,?,?)")
                .arg(QLatin1String(table[0])),
            {end[0], end[1], end[2], end[3], type, object.keys.value(0), object.keys.value(1), lockType});
    start(ctx, *findOrder(ctx, eo));
    writeOrderReply(ctx, eo);
}

// "QueryNewEoId": the identifier the next new order would get ("EO-12"), for a window that
// proposes it; nothing is reserved, so two users may be offered the same one and the second
// to create is refused as a duplicate.
void queryNewEoId(MethodContext& ctx) {
    RowsetWriter writer(ctx.deResult, {QStringLiteral("EO.EO_ID")});
    writer.addRow({ObjectEditor(ctx).nextOrderId()});
}

}  // namespace eoorders

bool orderClosed(const QString& status) {
    return status == QLatin1String("COMPLETED") || status == QLatin1String("CANCELLED");
}

void requireOpenOrder(MethodContext& ctx, const QString& eoId, const QString& status) {
    if (orderClosed(status))
        ctx.fail(rc::FAILED, eoorders::kCompleted,
                 QStringLiteral("the engineering order %1 is %2: a completed or cancelled order does not change any more")
                     .arg(eoId, status));
}

void addEoOrderMethods(MethodTable& table) {
    table.insert(QStringLiteral("EoInitiate"), {&eoorders::eoInitiate, true});
    table.insert(QStringLiteral("EoSuspend"), {&eoorders::eoSuspend, true});
    table.insert(QStringLiteral("EoResume"), {&eoorders::eoResume, true});
    table.insert(QStringLiteral("EoComplete"), {&eoorders::eoComplete, true});
    table.insert(QStringLiteral("ChangeEOEffectiveDate"), {&eoorders::changeEffectiveDate, true});
    table.insert(QStringLiteral("QueryWorkflowErrors"), {&eoorders::queryWorkflowErrors});
    table.insert(QStringLiteral("CreateDispatch"), {&eoorders::createDispatch, true});
    table.insert(QStringLiteral("QueryNewEoId"), {&eoorders::queryNewEoId});
}

}  // namespace pdm
