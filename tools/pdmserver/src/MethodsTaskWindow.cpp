// The task-list window's requests: skipping and redoing the active step of an order
// ("StepSkip", "StepRedo"), the users a step may go to ("AuthorizedUsers"), the members of
// a group ("UserByGroup") and the steps at which a rejected order may resume
// ("QueryResumeSteps"), and the whole route of an order for the workflow viewer
// ("QueryRouteSteps") with the answers given along it ("QueryEoHistory").

#include "Methods.h"
#include "MethodsWorkflow.h"
#include "PdmServer.h"
#include "Rights.h"
#include "Values.h"

namespace pdm {

namespace {

const QString kTaskWindowNoAuth = code::NoRight;
const QString kTaskWindowProgress = code::TaskWindowProgress;

void taskWindowExec(Database& db, const QString& sql, const QVariantList& values) {
    Statement st = db.prepare(sql);
    st.bindAll(values);
    st.run();
}

struct ActiveStep {
    QString eo, route, step, responsible;
};

// The step the IN_OBJECT names, which must be the active step of an order in progress;
// only the order's responsible and administrators may skip or redo it.
ActiveStep taskWindowActiveStep(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (key.type->name != QLatin1String("EO_USER_TASK") || !key.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be an EO_USER_TASK with EO_ID, ROUTE_ID and STEP_ID"));
    ActiveStep a{key.keys[0], key.keys[1], key.keys[2], QString()};
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT s.\"STATUS\",e.\"STATUS\",e.\"RESPONSIBLE\" FROM \"EO_ROUTE_STEP\" s JOIN \"EO\" e ON "
        "e.\"EO_ID\"=s.\"EO_ID\" WHERE s.\"EO_ID\"=? AND s.\"ROUTE_ID\"=? AND s.\"STEP_ID\"=?"));
    st.bind(1, a.eo).bind(2, a.route).bind(3, a.step);
    const bool found = st.step();
    if (!found || st.text(0) != QLatin1String("ACTIVE") || st.text(1) != QLatin1String("IN_PROGRESS"))
        ctx.fail(rc::FAILED, kTaskWindowProgress,
                 QStringLiteral("%1: (E-0039) step %2 of %3 is not active").arg(kTaskWindowProgress, a.step, a.eo));
    a.responsible = st.text(2);
    if (!(ctx.auth.admin || ctx.auth.userName == a.responsible))
        ctx.fail(rc::FAILED, kTaskWindowNoAuth,
                 QStringLiteral("%1 may not change the progress of %2").arg(ctx.auth.userName, a.eo));
    return a;
}

// The order the IN_OBJECT names; anything else is refused.
ObjKey taskWindowOrder(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (key.type->name != QLatin1String("EO") || key.keys.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the IN_OBJECT must be an EO"));
    return key;
}

void taskWindowCloseStepTasks(MethodContext& ctx, const ActiveStep& a) {
    taskWindowExec(ctx.db,
                   QStringLiteral("UPDATE \"EO_USER_TASK\" SET \"TASK_STATE\"='CLOSED' WHERE \"EO_ID\"=? AND "
                                  "\"ROUTE_ID\"=? AND \"STEP_ID\"=? AND \"TASK_STATE\" IN ('OPEN','WITHDRAWN')"),
                   {a.eo, a.route, a.step});
}

// "StepSkip": the active step ends without approvals and the next one starts (or the order
// completes after its last step).
void stepSkip(MethodContext& ctx) {
    const ActiveStep a = taskWindowActiveStep(ctx);
    taskWindowCloseStepTasks(ctx, a);
    taskWindowExec(ctx.db,
                   QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"STATUS\"='SKIPPED' WHERE \"EO_ID\"=? AND "
                                  "\"ROUTE_ID\"=? AND \"STEP_ID\"=?"),
                   {a.eo, a.route, a.step});
    workflowRecord(ctx, a.eo, a.route, a.step, "SKIP");
    Statement next = ctx.db.prepare(QStringLiteral(
        "SELECT n.\"STEP_ID\" FROM \"EO_ROUTE_STEP\" n, \"EO_ROUTE_STEP\" c WHERE c.\"EO_ID\"=? AND c.\"ROUTE_ID\"=? "
        "AND c.\"STEP_ID\"=? AND n.\"EO_ID\"=c.\"EO_ID\" AND n.\"ROUTE_ID\"=c.\"ROUTE_ID\" "
        "AND CAST(n.\"STEP_ORDER\" AS REAL) > CAST(c.\"STEP_ORDER\" AS REAL) ORDER BY CAST(n.\"STEP_ORDER\" AS REAL) "
        "LIMIT 1"));
    next.bind(1, a.eo).bind(2, a.route).bind(3, a.step);
    if (next.step())
        workflowActivateStep(ctx, a.eo, a.route, next.text(0));
    else
        workflowCompleteOrder(ctx, a.eo);
}

// "StepRedo": the active step starts again; its tasks are made anew, unread.
void stepRedo(MethodContext& ctx) {
    const ActiveStep a = taskWindowActiveStep(ctx);
    taskWindowCloseStepTasks(ctx, a);
    workflowRecord(ctx, a.eo, a.route, a.step, "REDO");
    workflowActivateStep(ctx, a.eo, a.route, a.step);
}

int taskWindowLevel(const QString& level) {
    if (level == QLatin1String("VIEWER")) return 1;
    if (level == QLatin1String("DESIGNER")) return 2;
    if (level == QLatin1String("MANAGER")) return 3;
    return 0;
}

// The USERS rows of the names, in order, as a rowset of the asked fields (user name and
// full name by default).
void writeTaskWindowUsers(MethodContext& ctx, const QStringList& names) {
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty()) fields = {QStringLiteral("USERS.USER_NAME"), QStringLiteral("USERS.FULL_NAME")};
    const TypeDef* users = ctx.schema.type(QStringLiteral("USERS"));
    RowsetWriter writer(ctx.deResult, fields);
    const RowValues values(writer.fields());
    for (const QString& name : names) {
        const QList<ObjRow> rows = ctx.store.find(ObjKey{users, {name}});
        if (!rows.isEmpty()) writer.addRow(values.values(&rows.first()));
    }
}

// "AuthorizedUsers": the users whose level in the project is at least the minimum, and
// with addAdministrator "Yes" the administrators, by user name.
void authorizedUsers(MethodContext& ctx) {
    const int minimum = qMax(1, taskWindowLevel(ctx.param("minAuthorizationLevel")));
    const QString project = ctx.param("projectID");
    const bool admins = ctx.param("addAdministrator").compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT u.\"USER_NAME\",u.\"USER_TYPE\",COALESCE(m.\"AUTH_LEVEL\",'') FROM \"USERS\" u LEFT JOIN "
        "\"PROJECT_MEMBER\" m ON m.\"USER_NAME\"=u.\"USER_NAME\" AND m.\"PROJECT_ID\"=? ORDER BY u.\"USER_NAME\""));
    st.bind(1, project);
    QStringList names;
    while (st.step()) {
        const bool admin = st.text(1) == QLatin1String("GENERAL ADMINISTRATOR");
        if ((admins && admin) || taskWindowLevel(st.text(2)) >= minimum) names << st.text(0);
    }
    writeTaskWindowUsers(ctx, names);
}

// "UserByGroup": the members of the IN_OBJECT's group; the reply always holds the rowset,
// empty for a group without members or an unknown one.
void userByGroup(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (key.type->name != QLatin1String("GROUPS") || key.keys.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be a GROUPS with GROUP_NAME"));
    writeTaskWindowUsers(ctx, workflowGroupMembers(ctx, key.keys.first()));
}

// "QueryResumeSteps": the steps of a rejected order's route up to and including the
// rejected one, in route order.
void queryResumeSteps(MethodContext& ctx) {
    const ObjKey key = taskWindowOrder(ctx);
    // An order the user may not read has no steps for him, as an unknown one.
    const QString eo = Rights(ctx).find(key).isEmpty() ? QString() : key.keys.first();
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty()) fields = {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME")};
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT s.\"STEP_ID\",s.\"STEP_NAME\",s.\"ROUTE_ID\",s.\"STEP_ORDER\",s.\"STATUS\" FROM \"EO_ROUTE_STEP\" s "
        "JOIN \"EO\" e ON e.\"EO_ID\"=s.\"EO_ID\" AND e.\"ROUTE_ID\"=s.\"ROUTE_ID\" WHERE s.\"EO_ID\"=? AND "
        "e.\"STATUS\"='REJECTED' AND CAST(s.\"STEP_ORDER\" AS REAL) <= (SELECT MAX(CAST(r.\"STEP_ORDER\" AS REAL)) "
        "FROM \"EO_ROUTE_STEP\" r WHERE r.\"EO_ID\"=s.\"EO_ID\" AND r.\"ROUTE_ID\"=s.\"ROUTE_ID\" AND "
        "r.\"STATUS\"='REJECTED') ORDER BY CAST(s.\"STEP_ORDER\" AS REAL)"));
    st.bind(1, eo);
    RowsetWriter writer(ctx.deResult, fields);
    const QStringList columns = {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                                 QStringLiteral("EO_ROUTE_STEP.ROUTE_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_ORDER"),
                                 QStringLiteral("EO_ROUTE_STEP.STATUS")};
    while (st.step()) {
        QStringList row;
        for (const QString& field : writer.fields()) {
            const int at = columns.indexOf(field);
            row << (at >= 0 ? st.text(at) : QString());
        }
        writer.addRow(row);
    }
}

// "QueryRouteSteps": every step of the order's route in route order with its state and its
// performer (user or group); an unknown order gives an empty rowset.
void queryRouteSteps(MethodContext& ctx) {
    const ObjKey key = taskWindowOrder(ctx);
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT s.\"STEP_ID\",s.\"STEP_NAME\",s.\"STEP_ORDER\",s.\"STATUS\",s.\"USER_NAME\",s.\"GROUP_NAME\" "
        "FROM \"EO_ROUTE_STEP\" s JOIN \"EO\" e ON e.\"EO_ID\"=s.\"EO_ID\" AND e.\"ROUTE_ID\"=s.\"ROUTE_ID\" "
        "WHERE s.\"EO_ID\"=? ORDER BY CAST(s.\"STEP_ORDER\" AS REAL)"));
    // An order the user may not read has no steps for him, as an unknown one.
    st.bind(1, Rights(ctx).find(key).isEmpty() ? QString() : key.keys.first());
    const QStringList fields = {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STEP_NAME"),
                                QStringLiteral("EO_ROUTE_STEP.STEP_ORDER"), QStringLiteral("EO_ROUTE_STEP.STATUS"),
                                QStringLiteral("EO_ROUTE_STEP.USER_NAME"), QStringLiteral("EO_ROUTE_STEP.GROUP_NAME")};
    RowsetWriter writer(ctx.deResult, fields);
    while (st.step()) writer.addRow({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
}

// "QueryEoHistory": the answers given along the order's route, oldest first: who answered
// which step, when, with what comment; an order the user may not read (or an unknown one)
// has none.
void queryEoHistory(MethodContext& ctx) {
    const ObjKey key = taskWindowOrder(ctx);
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT \"SEQ\",\"ROUTE_ID\",\"STEP_ID\",\"STEP_NAME\",\"ACTION\",\"USER_NAME\",\"TO_USER\",\"ACTION_DATE\","
        "\"ACTION_TIME\",\"COMMENTS\" FROM \"EO_STEP_HISTORY\" WHERE \"EO_ID\"=? ORDER BY CAST(\"SEQ\" AS INTEGER)"));
    st.bind(1, Rights(ctx).find(key).isEmpty() ? QString() : key.keys.first());
    const QStringList columns = {QStringLiteral("SEQ"),       QStringLiteral("ROUTE_ID"),    QStringLiteral("STEP_ID"),
                                 QStringLiteral("STEP_NAME"), QStringLiteral("ACTION"),      QStringLiteral("USER_NAME"),
                                 QStringLiteral("TO_USER"),   QStringLiteral("ACTION_DATE"), QStringLiteral("ACTION_TIME"),
                                 QStringLiteral("COMMENTS")};
    QStringList fields;
    for (const QString& column : columns) fields << QStringLiteral("EO_STEP_HISTORY.") + column;
    RowsetWriter writer(ctx.deResult, fields);
    while (st.step()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << (columns[i] == QLatin1String("ACTION_DATE") ? isoDateToWire(st.text(i)) : st.text(i));
        writer.addRow(row);
    }
}

}  // namespace

void addTaskWindowMethods(MethodTable& table) {
    table.insert(QStringLiteral("StepSkip"), {&stepSkip, true});
    table.insert(QStringLiteral("StepRedo"), {&stepRedo, true});
    table.insert(QStringLiteral("AuthorizedUsers"), {&authorizedUsers});
    table.insert(QStringLiteral("UserByGroup"), {&userByGroup});
    table.insert(QStringLiteral("QueryResumeSteps"), {&queryResumeSteps});
    table.insert(QStringLiteral("QueryRouteSteps"), {&queryRouteSteps});
    table.insert(QStringLiteral("QueryEoHistory"), {&queryEoHistory});
}

}  // namespace pdm
