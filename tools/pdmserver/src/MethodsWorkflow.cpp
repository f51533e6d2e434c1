// The workflow engine of the task list: the user's to-do list ("QueryToDoList",
// "RefreshTask"), the step actions (pick up, put back, mark as read or unread, approve,
// reject, delegate, resume and cancel a rejected order), the reassignment of a task
// ("ReplaceUserRequest") and the check of a user's credentials for a second approval
// ("VerifyCredentials").
//
// A task is one EO_USER_TASK row: TASK_STATE "OPEN" while it waits for its user,
// "WITHDRAWN" for a group offer that another member picked up (restored when the task is
// put back), "DONE" once answered and "CLOSED" when its step or order ended otherwise.

#include "Methods.h"
#include "MethodsWorkflow.h"
#include "PdmServer.h"
#include "Values.h"
#include "VaultHistory.h"

#include <QDate>
#include <QTime>

namespace pdm {

namespace {

const QString kNoAuth = code::NoRight;
const QString kNotFound = code::NotFound;
const char* const kAttachKinds[][2] = {
    {"L_RELATED_DOC", "DOC"}, {"L_RELATED_ITEM", "ITEM"}, {"L_RELATED_FORMULA", "FORMULA"},
    {"L_RELATED_MATERIAL", "MATERIAL"}};

// The task columns the engine reads, in this order.
const char kTaskColumns[] =
    "t.\"STEP_ID\",t.\"EO_ID\",t.\"ROUTE_ID\",t.\"USER_NAME\",t.\"TASK_KIND\",t.\"TASK_STATE\",t.\"JUST_ARRIVED_FLAG\","
    "t.\"ARRIVAL_DATE\",t.\"ARRIVAL_TIME\",t.\"GROUP_NAME\",t.\"REJECT_BY\",t.\"REJECT_TO\",t.\"ACTIVITY_DESCR\","
    "t.\"PICKUP\",t.\"APPROVE\",t.\"REJECT\",t.\"DELEGATE\",t.\"REASSIGN\",t.\"REDO\",t.\"CANCEL_REJECTED_EO\","
    "t.\"RESUME_REJECTED_EO\","
    "e.\"DESCRIPTION\",e.\"PROJECT_ID\",e.\"STATUS\",e.\"EO_TYPE\",e.\"IMPACT_ANALYSIS\",e.\"RESPONSIBLE\","
    "e.\"AUTHOR\",e.\"CREATE_DATE\",e.\"REASON_FOR_CHANGE\",e.\"PRIORITY\","
    "COALESCE(s.\"STEP_KIND\",''),COALESCE(s.\"GROUP_NAME\",''),COALESCE(p.\"PROJECT_NAME\",''),"
    "COALESCE(ur.\"FULL_NAME\",''),COALESCE(ua.\"FULL_NAME\",'')";
const char kTaskJoins[] =
    " FROM \"EO_USER_TASK\" t JOIN \"EO\" e ON e.\"EO_ID\"=t.\"EO_ID\""
    " LEFT JOIN \"EO_ROUTE_STEP\" s ON s.\"EO_ID\"=t.\"EO_ID\" AND s.\"ROUTE_ID\"=t.\"ROUTE_ID\" AND s.\"STEP_ID\"=t.\"STEP_ID\""
    " LEFT JOIN \"PROJECT\" p ON p.\"PROJECT_ID\"=e.\"PROJECT_ID\""
    " LEFT JOIN \"USERS\" ur ON ur.\"USER_NAME\"=e.\"RESPONSIBLE\""
    " LEFT JOIN \"USERS\" ua ON ua.\"USER_NAME\"=e.\"AUTHOR\"";

struct Task {
    QString step, eo, route, user, kind, state, unread, arrivalDate, arrivalTime, group, rejectBy, rejectTo,
        activity;
    QString pickup, approve, reject, delegate, reassign, redo, cancelRejected, resumeRejected;
    QString description, project, eoStatus, eoType, impact, responsible, author, createDate, reasonForChange,
        priority;
    QString stepKind, stepGroup, projectName, responsibleName, authorName;

    bool isGroupTask() const { return !stepGroup.isEmpty() && kind == QLatin1String("STEP"); }
    // A picked-up group task may be put back: it is the member's own, no longer an offer.
    bool mayPutBack() const { return isGroupTask() && pickup == QLatin1String("0"); }
};

Task readTask(const Statement& st) {
    Task t;
    QString* const fields[] = {&t.step, &t.eo, &t.route, &t.user, &t.kind, &t.state, &t.unread, &t.arrivalDate,
                               &t.arrivalTime, &t.group, &t.rejectBy, &t.rejectTo, &t.activity, &t.pickup,
                               &t.approve, &t.reject, &t.delegate, &t.reassign, &t.redo, &t.cancelRejected,
                               &t.resumeRejected, &t.description, &t.project, &t.eoStatus, &t.eoType, &t.impact,
                               &t.responsible, &t.author, &t.createDate, &t.reasonForChange, &t.priority,
                               &t.stepKind, &t.stepGroup, &t.projectName, &t.responsibleName, &t.authorName};
    int i = 0;
    for (QString* f : fields) *f = st.text(i++);
    return t;
}

QString flag(const QString& value) { return value.trimmed().isEmpty() ? QStringLiteral("0") : value.trimmed(); }

// The kinds of objects attached to the task's order or step ("DOC,ITEM"), in a fixed order.
QString attachedKinds(Database& db, const Task& t) {
    QStringList kinds;
    for (const auto& kind : kAttachKinds) {
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM \"%1\" WHERE (\"FROM_TYPE\"='EO' AND \"FROM_K1\"=?) OR "
                                                 "(\"FROM_TYPE\"='EO_ROUTE_STEP' AND \"FROM_K1\"=? AND \"FROM_K2\"=? "
                                                 "AND \"FROM_K3\"=?) LIMIT 1")
                                      .arg(QLatin1String(kind[0])));
        st.bind(1, t.eo).bind(2, t.eo).bind(3, t.route).bind(4, t.step);
        if (st.step()) kinds << QLatin1String(kind[1]);
    }
    return kinds.join(QLatin1Char(','));
}

// One TASK element with the 41 attributes in the order the task list reads them.
void writeTask(MethodContext& ctx, pugi::xml_node tasks, const Task& t) {
    pugi::xml_node e = tasks.append_child("TASK");
    auto attr = [&e](const char* name, const QString& value) { e.append_attribute(name) = u8(value).constData(); };
    const bool rejectedOrder = t.kind == QLatin1String("REJECTED_EO");
    const QString attached = attachedKinds(ctx.db, t);
    attr("EO_USER_TASK.STEP_ID", t.step);
    attr("EO_USER_TASK.EO_ID", t.eo);
    attr("EO_USER_TASK.ROUTE_ID", t.route);
    attr("FLAGS.ACTION_APPROVE_STEP", flag(t.approve));
    attr("FLAGS.ACTION_REJECT_STEP", flag(t.reject));
    attr("FLAGS.ACTION_REASSIGN_CURRENT_STEP", flag(t.reassign));
    attr("FLAGS.ACTION_DELEGATE", flag(t.delegate));
    attr("FLAGS.ACTION_PICKUP", flag(t.pickup));
    attr("FLAGS.ACTION_PUTBACK", t.mayPutBack() ? QStringLiteral("1") : QStringLiteral("0"));
    attr("FLAGS.ACTION_CANCEL_REJECTED_EO", flag(t.cancelRejected));
    attr("FLAGS.ACTION_RESUME_REJECTED_EO", flag(t.resumeRejected));
    attr("EO_USER_TASK.DESCRIPTION", t.description);
    attr("EO_USER_TASK.PROJECT_ID", t.project);
    attr("EO_USER_TASK.STATUS", t.eoStatus);
    attr("EO_USER_TASK.EO_TYPE", t.eoType);
    attr("EO_USER_TASK.ARRIVAL_DATE", isoDateToWire(t.arrivalDate));
    attr("EO_USER_TASK.IMPACT_ANALYSIS", t.impact);
    attr("EO_USER_TASK.REJECT_TO", t.rejectTo);
    attr("EO_USER_TASK.ARRIVAL_TIME", t.arrivalTime);
    attr("EO_USER_TASK.RESPONSIBLE", t.responsible);
    attr("EO_USER_TASK.REMARKS", QString());
    attr("EO_USER_TASK.AUTHOR", t.author);
    attr("EO_USER_TASK.REJECT_BY", t.rejectBy);
    attr("EO_USER_TASK.CREATE_DATE", isoDateToWire(t.createDate));
    attr("EO_USER_TASK.GROUP_NAME", t.group);
    attr("EO_USER_TASK.REASON_FOR_CHANGE", t.reasonForChange);
    attr("EO_USER_TASK.ACTIVITY_DESCR", t.activity);
    attr("EO_USER_TASK.GRP_ACTIVITY_FLAG", t.isGroupTask() ? QStringLiteral("Yes") : QStringLiteral("No"));
    attr("EO_USER_TASK.JUST_ARRIVED_FLAG", t.unread == QLatin1String("*") ? QStringLiteral("*") : QString());
    attr("FLAGS.USER_PIC", t.isGroupTask() ? QStringLiteral("BMP_GROUP") : QStringLiteral("BMP_USER"));
    attr("FLAGS.ATTACHMENT_PIC", attached.isEmpty() ? QString() : QStringLiteral("BMP_ATTACH"));
    attr("FLAGS.IS_CURRENT_PROJECT",
         t.project == ctx.auth.currentProject ? QStringLiteral("Yes") : QStringLiteral("No"));
    attr("FLAGS.TASK_PIC", QStringLiteral("BMP_TASK"));
    attr("FLAGS.PROJECT_NAME", t.projectName);
    attr("FLAGS.RESPONSIBLE_NAME", t.responsibleName);
    attr("FLAGS.AUTHOR_NAME", t.authorName);
    attr("EO_USER_TASK.REJECT_EO", rejectedOrder ? QStringLiteral("Yes") : QStringLiteral("No"));
    attr("FLAGS.ACTION_REDO_CURRENT_STEP", flag(t.redo));
    attr("EO_USER_TASK.TASK_TYPE", rejectedOrder                                   ? QStringLiteral("REJECTED_EO")
                                   : t.kind == QLatin1String("COMPLETED_EO")       ? QStringLiteral("COMPLETED_EO")
                                   : t.isGroupTask()                               ? QStringLiteral("GROUP")
                                                                                   : QStringLiteral("USER"));
    attr("EO_USER_TASK.PRIORITY", t.priority);
    attr("FLAGS.ATTACHED_OBJS", attached);
}

// The open tasks of orders under way, and the notices of completed orders to their authors.
const QString kListedOrders = QStringLiteral(
    " AND (e.\"STATUS\" NOT IN ('SUSPENDED','COMPLETED','CANCELLED') OR t.\"TASK_KIND\"='COMPLETED_EO')");

// The user's open tasks, oldest arrival first.
QList<Task> openTasks(MethodContext& ctx) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1%2 WHERE t.\"USER_NAME\"=? AND t.\"TASK_STATE\"='OPEN'%3 "
                                                 "ORDER BY t.\"ARRIVAL_DATE\",t.\"ARRIVAL_TIME\",t.\"EO_ID\","
                                                 "t.\"ROUTE_ID\",t.\"STEP_ID\"")
                                      .arg(QLatin1String(kTaskColumns), QLatin1String(kTaskJoins), kListedOrders));
    st.bind(1, ctx.auth.userName);
    QList<Task> tasks;
    while (st.step()) tasks << readTask(st);
    return tasks;
}

// The user's task of that step in any state (the open one first), if any.
std::optional<Task> userTask(MethodContext& ctx, const QString& user, const QStringList& keys) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1%2 WHERE t.\"EO_ID\"=? AND t.\"ROUTE_ID\"=? AND "
                                                 "t.\"STEP_ID\"=? AND t.\"USER_NAME\"=? "
                                                 "ORDER BY CASE t.\"TASK_STATE\" WHEN 'OPEN' THEN 0 WHEN 'WITHDRAWN' "
                                                 "THEN 1 ELSE 2 END")
                                      .arg(QLatin1String(kTaskColumns), QLatin1String(kTaskJoins)));
    st.bind(1, keys.value(0)).bind(2, keys.value(1)).bind(3, keys.value(2)).bind(4, user);
    if (!st.step()) return std::nullopt;
    return readTask(st);
}

// EO_ID, ROUTE_ID and STEP_ID of the task the IN_OBJECT names.
QStringList taskKeys(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    if (key.type->name != QLatin1String("EO_USER_TASK") || !key.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be an EO_USER_TASK with EO_ID, ROUTE_ID and STEP_ID"));
    return key.keys;
}

// The user's open task of the step, listed (its order neither suspended nor closed);
// refused as not found otherwise, or as taken when another member picked the offer up.
Task openTask(MethodContext& ctx, const QStringList& keys) {
    const std::optional<Task> t = userTask(ctx, ctx.auth.userName, keys);
    if (t && t->state == QLatin1String("WITHDRAWN"))
        ctx.fail(rc::FAILED, code::TaskTaken,
                 QStringLiteral("step %1 of %2 was picked up by another member of the group").arg(keys[2], keys[0]));
    if (!t || t->state != QLatin1String("OPEN") ||
        (t->kind != QLatin1String("COMPLETED_EO") &&
         QStringList{QStringLiteral("SUSPENDED"), QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED")}.contains(
             t->eoStatus)))
        ctx.fail(rc::FAILED, kNotFound,
                 QStringLiteral("%1 has no task at step %2 of %3").arg(ctx.auth.userName, keys[2], keys[0]));
    return *t;
}

void requireFlag(MethodContext& ctx, const QString& value, const QString& action) {
    if (flag(value) == QLatin1String("0"))
        ctx.fail(rc::FAILED, kNoAuth, QStringLiteral("%1 may not %2 this task").arg(ctx.auth.userName, action));
}

// Runs one UPDATE or INSERT with its values.
void exec(Database& db, const QString& sql, const QVariantList& values) {
    Statement st = db.prepare(sql);
    st.bindAll(values);
    st.run();
}

void setTask(MethodContext& ctx, const Task& t, const QString& assignments, QVariantList values) {
    values << t.eo << t.route << t.step << t.user << t.kind;
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_USER_TASK\" SET %1 WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=? AND "
                        "\"USER_NAME\"=? AND \"TASK_KIND\"=?")
             .arg(assignments),
         values);
}

// The other members' tasks of the same step in one state move to another.
void setOtherOffers(MethodContext& ctx, const Task& t, const char* from, const char* to) {
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_USER_TASK\" SET \"TASK_STATE\"=? WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND "
                        "\"STEP_ID\"=? AND \"USER_NAME\"<>? AND \"TASK_KIND\"='STEP' AND \"TASK_STATE\"=?"),
         {QString::fromLatin1(to), t.eo, t.route, t.step, t.user, QString::fromLatin1(from)});
}

void writeTasksOf(MethodContext& ctx, const QStringList& keys) {
    const std::optional<Task> t = userTask(ctx, ctx.auth.userName, keys);
    pugi::xml_node tasks = ctx.deResult.append_child("TASKS");
    if (t) writeTask(ctx, tasks, *t);
}

QString nowTime() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

// One answer along the order's route, kept in its history: who answered which step, when,
// with what comment, and the user it went to (a rejection, a delegation, a reassignment).
// The step's name is kept as it was at the time.
void recordAnswer(MethodContext& ctx, const QString& eo, const QString& route, const QString& step, const char* action,
                  const QString& toUser = QString(), const QString& comments = QString()) {
    QString stepName;
    if (!step.isEmpty()) {
        Statement name = ctx.db.prepare(QStringLiteral(
            "SELECT \"STEP_NAME\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=?"));
        name.bind(1, eo).bind(2, route).bind(3, step);
        if (name.step()) stepName = name.text(0);
    }
    Statement seq = ctx.db.prepare(
        QStringLiteral("SELECT COALESCE(MAX(CAST(\"SEQ\" AS INTEGER)),0)+1 FROM \"EO_STEP_HISTORY\" WHERE \"EO_ID\"=?"));
    seq.bind(1, eo);
    seq.step();
    exec(ctx.db,
         QStringLiteral("INSERT INTO \"EO_STEP_HISTORY\" (\"EO_ID\",\"SEQ\",\"ROUTE_ID\",\"STEP_ID\",\"STEP_NAME\",\"ACTION\","
                        "\"USER_NAME\",\"TO_USER\",\"ACTION_DATE\",\"ACTION_TIME\",\"COMMENTS\") VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
         {eo, seq.text(0), route, step, stepName, QString::fromLatin1(action), ctx.auth.userName, toUser,
          dateToIso(ctx.today()), nowTime(), comments});
    // The objects of the order keep the answer in their own histories too.
    recordOrderEvent(ctx, eo, step, stepName, QString::fromLatin1(action), comments);
}

// Whether the user may work in the project: DESIGNER or above there, or an administrator.
bool authorised(MethodContext& ctx, const QString& user, const QString& project) {
    Statement u = ctx.db.prepare(QStringLiteral("SELECT \"USER_TYPE\" FROM \"USERS\" WHERE \"USER_NAME\"=?"));
    u.bind(1, user);
    if (!u.step()) return false;
    if (u.text(0) == QLatin1String("GENERAL ADMINISTRATOR")) return true;
    Statement m = ctx.db.prepare(
        QStringLiteral("SELECT \"AUTH_LEVEL\" FROM \"PROJECT_MEMBER\" WHERE \"PROJECT_ID\"=? AND \"USER_NAME\"=?"));
    m.bind(1, project).bind(2, user);
    if (!m.step()) return false;
    const QString level = m.text(0);
    return level == QLatin1String("DESIGNER") || level == QLatin1String("MANAGER");
}

bool isAdministrator(MethodContext& ctx, const QString& user) {
    Statement u = ctx.db.prepare(QStringLiteral("SELECT \"USER_TYPE\" FROM \"USERS\" WHERE \"USER_NAME\"=?"));
    u.bind(1, user);
    return u.step() && u.text(0) == QLatin1String("GENERAL ADMINISTRATOR");
}

QStringList groupMembers(MethodContext& ctx, const QString& group) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT \"TO_K1\" FROM \"L_RELATED_USERS\" WHERE \"FROM_TYPE\"='GROUPS' "
                                                 "AND \"FROM_K1\"=? AND \"TO_TYPE\"='USERS' ORDER BY \"TO_K1\""));
    st.bind(1, group);
    QStringList members;
    while (st.step()) members << st.text(0);
    return members;
}

// Activates a step of an order: it becomes ACTIVE and its users get new, unread tasks (a
// user step one task to approve, a group step one offer per member to pick up).
void activateStep(MethodContext& ctx, const QString& eo, const QString& route, const QString& step) {
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"STATUS\"='ACTIVE' WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND "
                        "\"STEP_ID\"=?"),
         {eo, route, step});
    Statement s = ctx.db.prepare(QStringLiteral("SELECT s.\"STEP_KIND\",s.\"USER_NAME\",s.\"GROUP_NAME\",e.\"RESPONSIBLE\" "
                                                "FROM \"EO_ROUTE_STEP\" s JOIN \"EO\" e ON e.\"EO_ID\"=s.\"EO_ID\" "
                                                "WHERE s.\"EO_ID\"=? AND s.\"ROUTE_ID\"=? AND s.\"STEP_ID\"=?"));
    s.bind(1, eo).bind(2, route).bind(3, step);
    if (!s.step()) return;
    const QString group = s.text(2);
    const QString responsible = s.text(3);
    const QStringList users = group.isEmpty() ? QStringList{s.text(1)} : groupMembers(ctx, group);
    for (const QString& user : users) {
        if (user.isEmpty()) continue;
        const QString chief = (user == responsible || isAdministrator(ctx, user)) ? QStringLiteral("1") : QStringLiteral("0");
        // A user step is its user's own from the start: he may answer it and hand it over
        // (reassign); a group's offer is accepted first.
        const QString approve = group.isEmpty() ? QStringLiteral("1") : QStringLiteral("0");
        exec(ctx.db,
             QStringLiteral("INSERT OR REPLACE INTO \"EO_USER_TASK\" (\"EO_ID\",\"ROUTE_ID\",\"STEP_ID\",\"USER_NAME\","
                            "\"TASK_KIND\",\"TASK_STATE\",\"JUST_ARRIVED_FLAG\",\"ARRIVAL_DATE\",\"ARRIVAL_TIME\","
                            "\"GROUP_NAME\",\"PICKUP\",\"APPROVE\",\"REJECT\",\"DELEGATE\",\"REASSIGN\",\"REDO\","
                            "\"CANCEL_REJECTED_EO\",\"RESUME_REJECTED_EO\") VALUES (?,?,?,?,'STEP','OPEN','*',?,?,?,?,?,?,"
                            "'0',?,?,'0','0')"),
             {eo, route, step, user, dateToIso(ctx.today()), nowTime(), group,
              group.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"), approve, approve, approve, chief});
    }
}

// The other tasks of the step (offers withdrawn or not yet answered) end with it.
void closeStepTasks(MethodContext& ctx, const Task& t) {
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_USER_TASK\" SET \"TASK_STATE\"='CLOSED' WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND "
                        "\"STEP_ID\"=? AND \"TASK_STATE\" IN ('OPEN','WITHDRAWN')"),
         {t.eo, t.route, t.step});
}

void setStepStatus(MethodContext& ctx, const Task& t, const char* status) {
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"STATUS\"=? WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=?"),
         {QString::fromLatin1(status), t.eo, t.route, t.step});
}

void setOrderStatus(MethodContext& ctx, const QString& eo, const char* status) {
    exec(ctx.db, QStringLiteral("UPDATE \"EO\" SET \"STATUS\"=? WHERE \"EO_ID\"=?"), {QString::fromLatin1(status), eo});
}

// Every attachment lock of the order and its steps is released.
void releaseLocks(MethodContext& ctx, const QString& eo) {
    for (const auto& kind : kAttachKinds)
        exec(ctx.db,
             QStringLiteral("UPDATE \"%1\" SET \"LOCK_TYPE\"='Unlocked' WHERE \"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') "
                            "AND \"FROM_K1\"=?")
                 .arg(QLatin1String(kind[0])),
             {eo});
}

// The files of the documents attached to the order or the step that are locked.
QList<DataElement> lockedFiles(MethodContext& ctx, const Task& t) {
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT DISTINCT f.\"FILE_NAME\",f.\"LOCKED_BY\" FROM \"L_RELATED_DOC\" d "
        "JOIN \"L_RELATED_FILES\" rf ON rf.\"FROM_TYPE\"='DOC' AND rf.\"FROM_K1\"=d.\"TO_K1\" "
        "AND (d.\"TO_K2\"='' OR rf.\"FROM_K2\"=d.\"TO_K2\") "
        "JOIN \"FILE\" f ON f.\"FILE_ID\"=rf.\"TO_K1\" AND f.\"REVISION\"=rf.\"TO_K2\" "
        "WHERE ((d.\"FROM_TYPE\"='EO' AND d.\"FROM_K1\"=?) OR (d.\"FROM_TYPE\"='EO_ROUTE_STEP' AND d.\"FROM_K1\"=? "
        "AND d.\"FROM_K2\"=? AND d.\"FROM_K3\"=?)) AND f.\"LOCK_FLAG\"<>'' AND f.\"LOCK_FLAG\"<>'N' "
        "ORDER BY f.\"FILE_NAME\""));
    st.bind(1, t.eo).bind(2, t.eo).bind(3, t.route).bind(4, t.step);
    QList<DataElement> rows;
    while (st.step())
        rows << DataElement{QStringLiteral("ROW"),
                            {{QStringLiteral("FILE.FILE_NAME"), st.text(0)}, {QStringLiteral("FILE.LOCKED_BY"), st.text(1)}}};
    return rows;
}

// The author of an order that someone else completed is told so in her task list: a notice
// (a task of the kind "COMPLETED_EO" at the route's last step) that she answers with Approve
// once read; nothing else can be done with it.
void noticeOfCompletion(MethodContext& ctx, const QString& eo, const QString& route, const QString& author,
                        const QString& comments) {
    if (author.isEmpty() || author == ctx.auth.userName) return;
    Statement last = ctx.db.prepare(QStringLiteral("SELECT \"STEP_ID\" FROM \"EO_ROUTE_STEP\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? "
                                                   "ORDER BY CAST(\"STEP_ORDER\" AS REAL) DESC LIMIT 1"));
    last.bind(1, eo).bind(2, route);
    if (!last.step()) return;
    exec(ctx.db,
         QStringLiteral("INSERT OR REPLACE INTO \"EO_USER_TASK\" (\"EO_ID\",\"ROUTE_ID\",\"STEP_ID\",\"USER_NAME\",\"TASK_KIND\","
                        "\"TASK_STATE\",\"JUST_ARRIVED_FLAG\",\"ARRIVAL_DATE\",\"ARRIVAL_TIME\",\"ACTIVITY_DESCR\",\"PICKUP\","
                        "\"APPROVE\",\"REJECT\",\"DELEGATE\",\"REASSIGN\",\"REDO\",\"CANCEL_REJECTED_EO\","
                        "\"RESUME_REJECTED_EO\") VALUES (?,?,?,?,'COMPLETED_EO','OPEN','*',?,?,?,'0','1','0','0','0','0','0','0')"),
         {eo, route, last.text(0), author, dateToIso(ctx.today()), nowTime(), comments});
}

// After the last step the order is completed: its locks are released and the attached
// objects still being worked on (UNDEFINED) become RELEASED, as a check-in releases them:
// effective from the order's effective date (today when the order names none) through
// "FOREVER", and the revision each was made from OBSOLETE through the day before. (Released
// without dates, an object was "never effective": a structure in the Released mode refused it.)
void completeOrder(MethodContext& ctx, const QString& eo, const QString& comments = QString()) {
    setOrderStatus(ctx, eo, "COMPLETED");
    releaseLocks(ctx, eo);
    QString route, author;
    {
        Statement order = ctx.db.prepare(QStringLiteral("SELECT \"ROUTE_ID\",\"AUTHOR\" FROM \"EO\" WHERE \"EO_ID\"=?"));
        order.bind(1, eo);
        if (order.step()) {
            route = order.text(0);
            author = order.text(1);
        }
        recordAnswer(ctx, eo, route, QString(), "COMPLETE", QString(), comments);
    }
    noticeOfCompletion(ctx, eo, route, author, comments);
    QDate from = ctx.today();
    {
        Statement order = ctx.db.prepare(QStringLiteral("SELECT \"DATE_EFF_FROM\" FROM \"EO\" WHERE \"EO_ID\"=?"));
        order.bind(1, eo);
        if (order.step()) {
            const QDate named = QDate::fromString(order.text(0), Qt::ISODate);
            if (named.isValid()) from = named;
        }
    }
    const QString fromIso = dateToIso(from);
    const QString dayBefore = dateToIso(from.addDays(-1));
    const char* const types[][3] = {{"L_RELATED_ITEM", "ITEM", "ITEM_KEY"},
                                    {"L_RELATED_DOC", "DOC", "DOC_KEY"},
                                    {"L_RELATED_FORMULA", "FORMULA", "FORMULA_ID"},
                                    {"L_RELATED_MATERIAL", "MATERIAL", "MATERIAL_ID"}};
    for (const auto& type : types) {
        const QString table = QLatin1String(type[1]);
        const QString keyField = QLatin1String(type[2]);
        QList<QStringList> released;  // key, revision, previous revision
        Statement st = ctx.db.prepare(
            QStringLiteral("SELECT \"%3\",\"REVISION\",COALESCE(\"PREV_REVISION\",'') FROM \"%1\" WHERE \"STATUS\"='UNDEFINED' AND "
                           "EXISTS (SELECT 1 FROM \"%2\" l WHERE l.\"FROM_TYPE\" IN ('EO','EO_ROUTE_STEP') AND l.\"FROM_K1\"=? AND "
                           "l.\"TO_K1\"=\"%1\".\"%3\" AND (l.\"TO_K2\"='' OR l.\"TO_K2\"=\"%1\".\"REVISION\"))")
                .arg(table, QLatin1String(type[0]), keyField));
        st.bind(1, eo);
        while (st.step()) released << QStringList{st.text(0), st.text(1), st.text(2)};
        for (const QStringList& object : std::as_const(released)) {
            exec(ctx.db,
                 QStringLiteral("UPDATE \"%1\" SET \"STATUS\"='RELEASED',\"DATE_EFF_FROM\"=?,\"DATE_EFF_THRU\"=? WHERE \"%2\"=? AND "
                                "\"REVISION\"=?")
                     .arg(table, keyField),
                 {fromIso, QString::fromLatin1(kForeverIso), object[0], object[1]});
            bool madeObsolete = false;
            if (!object[2].isEmpty()) {
                Statement was = ctx.db.prepare(
                    QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\"=? AND \"REVISION\"=? AND \"STATUS\" IN ('RELEASED','UNDER_CHANGE')")
                        .arg(table, keyField));
                was.bind(1, object[0]).bind(2, object[2]);
                madeObsolete = was.step();
                exec(ctx.db,
                     QStringLiteral("UPDATE \"%1\" SET \"STATUS\"='OBSOLETE',\"DATE_EFF_THRU\"=? WHERE \"%2\"=? AND \"REVISION\"=? "
                                    "AND \"STATUS\" IN ('RELEASED','UNDER_CHANGE')")
                         .arg(table, keyField),
                     {dayBefore, object[0], object[2]});
            }
            if (const TypeDef* def = ctx.schema.type(table)) {
                if (madeObsolete)
                    recordVaultEvent(ctx, *def, object[0],
                                     VaultEvent{QStringLiteral("OBSOLETE"), QString(), object[2], object[2], eo,
                                                QStringLiteral("Made obsolete by %1").arg(eo)});
                recordVaultEvent(ctx, *def, object[0],
                                 VaultEvent{QStringLiteral("RELEASE"), QStringLiteral("RELEASE"), object[2].isEmpty() ? object[1] : object[2],
                                            object[1], eo, QStringLiteral("Released by %1").arg(eo)});
            }
        }
    }
}

// The user named by the IN_OBJECT1 of type USERS.
QString secondUser(MethodContext& ctx) {
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT")))
        if (n.number == 1) return elementText(childElement(n.node, "USERS.USER_NAME"));
    ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no user (IN_OBJECT1)"));
}

// ---- methods ----------------------------------------------------------------------------

// "QueryToDoList": the user's open tasks, or "null" when there are none.
void queryToDoList(MethodContext& ctx) {
    const QList<Task> tasks = openTasks(ctx);
    if (tasks.isEmpty()) {
        ctx.deResult.append_child(pugi::node_pcdata).set_value("null");
        return;
    }
    pugi::xml_node list = ctx.deResult.append_child("TASKS");
    for (const Task& t : tasks) writeTask(ctx, list, t);
}

// "RefreshTask": the user's open task of the step.
void refreshTask(MethodContext& ctx) {
    const QStringList keys = taskKeys(ctx);
    const Task t = openTask(ctx, keys);
    writeTask(ctx, ctx.deResult.append_child("TASKS"), t);
}

void stepPickUp(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.pickup, QStringLiteral("pick up"));
    setTask(ctx, t, QStringLiteral("\"PICKUP\"='0',\"APPROVE\"='1',\"REJECT\"='1',\"DELEGATE\"='1',\"REASSIGN\"='1'"), {});
    setOtherOffers(ctx, t, "OPEN", "WITHDRAWN");
    recordAnswer(ctx, t.eo, t.route, t.step, "PICK_UP");
}

void stepPutBack(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    if (!t.mayPutBack())
        ctx.fail(rc::FAILED, kNoAuth, QStringLiteral("%1 may not put back this task").arg(ctx.auth.userName));
    setTask(ctx, t, QStringLiteral("\"PICKUP\"='1',\"APPROVE\"='0',\"REJECT\"='0',\"DELEGATE\"='0',\"REASSIGN\"='0'"), {});
    setOtherOffers(ctx, t, "WITHDRAWN", "OPEN");
    recordAnswer(ctx, t.eo, t.route, t.step, "PUT_BACK");
}

void markTask(MethodContext& ctx, const char* flagValue) {
    const QStringList keys = taskKeys(ctx);
    const Task t = openTask(ctx, keys);
    setTask(ctx, t, QStringLiteral("\"JUST_ARRIVED_FLAG\"=?"), {QString::fromLatin1(flagValue)});
    writeTasksOf(ctx, keys);
}
void stepMarkAsRead(MethodContext& ctx) { markTask(ctx, ""); }
void stepMarkAsUnread(MethodContext& ctx) { markTask(ctx, "*"); }

void stepApprove(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.approve, QStringLiteral("approve"));
    // The notice of a completed order is read: it leaves the list, the order is as it was.
    if (t.kind == QLatin1String("COMPLETED_EO")) {
        setTask(ctx, t, QStringLiteral("\"TASK_STATE\"='DONE'"), {});
        return;
    }
    const QList<DataElement> locked = lockedFiles(ctx, t);
    if (!locked.isEmpty())
        throw MethodFailure(rc::FAILED, Message{code::LockedFilesStep,
                                                QStringLiteral("1111111 files of the attached documents are locked"),
                                                locked});
    setTask(ctx, t, QStringLiteral("\"TASK_STATE\"='DONE'"), {});
    closeStepTasks(ctx, t);
    setStepStatus(ctx, t, "DONE");
    recordAnswer(ctx, t.eo, t.route, t.step, "APPROVE");
    Statement next = ctx.db.prepare(QStringLiteral(
        "SELECT n.\"STEP_ID\" FROM \"EO_ROUTE_STEP\" n, \"EO_ROUTE_STEP\" c WHERE c.\"EO_ID\"=? AND c.\"ROUTE_ID\"=? "
        "AND c.\"STEP_ID\"=? AND n.\"EO_ID\"=c.\"EO_ID\" AND n.\"ROUTE_ID\"=c.\"ROUTE_ID\" "
        "AND CAST(n.\"STEP_ORDER\" AS REAL) > CAST(c.\"STEP_ORDER\" AS REAL) ORDER BY CAST(n.\"STEP_ORDER\" AS REAL) "
        "LIMIT 1"));
    next.bind(1, t.eo).bind(2, t.route).bind(3, t.step);
    if (next.step()) {
        const QString step = next.text(0);
        activateStep(ctx, t.eo, t.route, step);
    } else {
        completeOrder(ctx, t.eo);
    }
}

// "StepReject": the step and the order are rejected to a user of the order's project, who
// gets the rejected order to resume or cancel.
void stepReject(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.reject, QStringLiteral("reject"));
    const QString target = secondUser(ctx);
    if (!authorised(ctx, target, t.project))
        ctx.fail(rc::FAILED, kNoAuth, QStringLiteral("%1 has no authorisation in project %2").arg(target, t.project));
    const QString reason = ctx.param("ACTIVITY_DESCRIPTION");
    setTask(ctx, t, QStringLiteral("\"TASK_STATE\"='DONE',\"ACTIVITY_DESCR\"=?"), {reason});
    closeStepTasks(ctx, t);
    setStepStatus(ctx, t, "REJECTED");
    setOrderStatus(ctx, t.eo, "REJECTED");
    recordAnswer(ctx, t.eo, t.route, t.step, "REJECT", target, reason);
    exec(ctx.db,
         QStringLiteral("INSERT OR REPLACE INTO \"EO_USER_TASK\" (\"EO_ID\",\"ROUTE_ID\",\"STEP_ID\",\"USER_NAME\","
                        "\"TASK_KIND\",\"TASK_STATE\",\"JUST_ARRIVED_FLAG\",\"ARRIVAL_DATE\",\"ARRIVAL_TIME\",\"REJECT_BY\","
                        "\"REJECT_TO\",\"ACTIVITY_DESCR\",\"PICKUP\",\"APPROVE\",\"REJECT\",\"DELEGATE\",\"REASSIGN\","
                        "\"REDO\",\"CANCEL_REJECTED_EO\",\"RESUME_REJECTED_EO\") VALUES (?,?,?,?,'REJECTED_EO','OPEN','*',"
                        "?,?,?,?,?,'0','0','0','0','1','0','1','1')"),
         {t.eo, t.route, t.step, target, dateToIso(ctx.today()), nowTime(), ctx.auth.userName, target, reason});
}

// "StepDelegate": the task moves to another member of the step's group, unread.
void stepDelegate(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.delegate, QStringLiteral("delegate"));
    const QString target = secondUser(ctx);
    if (target == t.user || t.stepGroup.isEmpty() || !groupMembers(ctx, t.stepGroup).contains(target))
        ctx.fail(rc::FAILED, code::NotGroupMember,
                 QStringLiteral("%1 is not another member of the group %2").arg(target, t.stepGroup));
    exec(ctx.db,
         QStringLiteral("DELETE FROM \"EO_USER_TASK\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=? AND "
                        "\"USER_NAME\"=? AND \"TASK_KIND\"=?"),
         {t.eo, t.route, t.step, target, t.kind});
    setTask(ctx, t, QStringLiteral("\"USER_NAME\"=?,\"JUST_ARRIVED_FLAG\"='*'"), {target});
    recordAnswer(ctx, t.eo, t.route, t.step, "DELEGATE", target);
}

// "StepResume": the rejected order goes on at one of its steps up to the rejected one.
void stepResume(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.resumeRejected, QStringLiteral("forward"));
    QString resumeStep;
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT")))
        if (n.number == 1) resumeStep = elementText(childElement(n.node, "EO_ROUTE_STEP.STEP_ID"));
    Statement ok = ctx.db.prepare(QStringLiteral(
        "SELECT 1 FROM \"EO_ROUTE_STEP\" r, \"EO_ROUTE_STEP\" c WHERE r.\"EO_ID\"=? AND r.\"ROUTE_ID\"=? AND "
        "r.\"STEP_ID\"=? AND c.\"EO_ID\"=r.\"EO_ID\" AND c.\"ROUTE_ID\"=r.\"ROUTE_ID\" AND c.\"STEP_ID\"=? AND "
        "CAST(r.\"STEP_ORDER\" AS REAL) <= CAST(c.\"STEP_ORDER\" AS REAL)"));
    ok.bind(1, t.eo).bind(2, t.route).bind(3, resumeStep).bind(4, t.step);
    if (resumeStep.isEmpty() || !ok.step())
        ctx.fail(rc::FAILED, code::BadResumeStep,
                 QStringLiteral("%1 cannot resume at step %2").arg(t.eo, resumeStep));
    setTask(ctx, t, QStringLiteral("\"TASK_STATE\"='DONE'"), {});
    setOrderStatus(ctx, t.eo, "IN_PROGRESS");
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"STATUS\"='WAITING' WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND "
                        "CAST(\"STEP_ORDER\" AS REAL) >= (SELECT CAST(\"STEP_ORDER\" AS REAL) FROM \"EO_ROUTE_STEP\" "
                        "WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=?)"),
         {t.eo, t.route, t.eo, t.route, resumeStep});
    recordAnswer(ctx, t.eo, t.route, resumeStep, "FORWARD");
    activateStep(ctx, t.eo, t.route, resumeStep);
}

// "StepFullReject": the rejected order is cancelled, its tasks closed, its locks released.
void stepFullReject(MethodContext& ctx) {
    const Task t = openTask(ctx, taskKeys(ctx));
    requireFlag(ctx, t.cancelRejected, QStringLiteral("cancel"));
    setTask(ctx, t, QStringLiteral("\"TASK_STATE\"='DONE',\"ACTIVITY_DESCR\"=?"), {ctx.param("ACTIVITY_DESCRIPTION")});
    exec(ctx.db,
         QStringLiteral("UPDATE \"EO_USER_TASK\" SET \"TASK_STATE\"='CLOSED' WHERE \"EO_ID\"=? AND \"TASK_STATE\" IN "
                        "('OPEN','WITHDRAWN')"),
         {t.eo});
    setOrderStatus(ctx, t.eo, "CANCELLED");
    releaseLocks(ctx, t.eo);
    recordAnswer(ctx, t.eo, t.route, t.step, "CANCEL", QString(), ctx.param("ACTIVITY_DESCRIPTION"));
}

// "ReplaceUserRequest": each task named moves from FROM_USER to TO_USER. The order's
// responsible or author, an administrator, or FROM_USER himself once the task is his (not a
// group's offer still to be accepted: its flag says so) may hand a task over; TO_USER must be
// authorised in the order's project.
void replaceUserRequest(MethodContext& ctx) {
    const QString from = ctx.param("FROM_USER");
    const QString to = ctx.param("TO_USER");
    const QList<Numbered> objects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (objects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    for (const Numbered& n : objects) {
        const ObjKey key = ctx.objectKey(n.node);
        if (key.type->name != QLatin1String("EO_USER_TASK") || !key.full())
            ctx.fail(rc::ERROR, code::MissingPart,
                     QStringLiteral("%1 must name an EO_USER_TASK").arg(qs(n.node.name())));
        const std::optional<Task> t = userTask(ctx, from, key.keys);
        if (!t || t->state != QLatin1String("OPEN"))
            ctx.fail(rc::FAILED, kNotFound, QStringLiteral("%1 has no task at step %2 of %3").arg(from, key.keys[2], key.keys[0]));
        const bool owner = ctx.auth.admin || ctx.auth.userName == t->responsible || ctx.auth.userName == t->author;
        if (!owner && ctx.auth.userName != from)
            ctx.fail(rc::FAILED, kNoAuth, QStringLiteral("%1 may not reassign this task").arg(ctx.auth.userName));
        if (!owner && flag(t->reassign) == QLatin1String("0"))
            ctx.fail(rc::FAILED, kNoAuth,
                     QStringLiteral("step %1 of %2 is offered to the group %3: accept it before handing it over")
                         .arg(t->step, t->eo, t->stepGroup));
        if (to.isEmpty() || to == from || !authorised(ctx, to, t->project))
            ctx.fail(rc::FAILED, kNoAuth, QStringLiteral("%1 has no authorisation in project %2").arg(to, t->project));
        exec(ctx.db,
             QStringLiteral("DELETE FROM \"EO_USER_TASK\" WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND \"STEP_ID\"=? AND "
                            "\"USER_NAME\"=? AND \"TASK_KIND\"=?"),
             {t->eo, t->route, t->step, to, t->kind});
        setTask(ctx, *t, QStringLiteral("\"USER_NAME\"=?,\"JUST_ARRIVED_FLAG\"='*'"), {to});
        // A user step handed over is the new user's: the route's step names him (the step
        // table showed the user it was first given to, beside the answer of the other).
        if (t->kind == QLatin1String("STEP") && t->stepGroup.isEmpty())
            exec(ctx.db,
                 QStringLiteral("UPDATE \"EO_ROUTE_STEP\" SET \"USER_NAME\"=? WHERE \"EO_ID\"=? AND \"ROUTE_ID\"=? AND "
                                "\"STEP_ID\"=? AND \"USER_NAME\"=?"),
                 {to, t->eo, t->route, t->step, from});
        recordAnswer(ctx, t->eo, t->route, t->step, "REASSIGN", to);
    }
}

// "VerifyCredentials": whether the name is the session's own user and the password is that
// user's, checked for the session (PdmServer::checkPassword: failures count against the
// login throttle, so the check cannot be used to guess a password quickly, and no guesses of
// others refuse it). Nothing is created and the password is neither stored nor written anywhere.
void verifyCredentials(MethodContext& ctx) {
    const QString name = ctx.param("USER_NAME");
    QString refusal;
    if (name != ctx.auth.userName ||
        !ctx.server.checkPassword(ctx.db, ctx.auth, name, ctx.param("PASSWORD"), ctx.http, &refusal))
        ctx.fail(rc::FAILED, code::LoginFailed,
                 refusal.isEmpty() ? QStringLiteral("the user name or the password is not the session user's") : refusal);
}

}  // namespace

void workflowActivateStep(MethodContext& ctx, const QString& eo, const QString& route, const QString& step) {
    activateStep(ctx, eo, route, step);
}

void workflowCompleteOrder(MethodContext& ctx, const QString& eo, const QString& comments) {
    completeOrder(ctx, eo, comments);
}

void workflowRecord(MethodContext& ctx, const QString& eo, const QString& route, const QString& step, const char* action,
                    const QString& comments) {
    recordAnswer(ctx, eo, route, step, action, QString(), comments);
}

QStringList workflowGroupMembers(MethodContext& ctx, const QString& group) { return groupMembers(ctx, group); }

void addWorkflowMethods(MethodTable& table) {
    table.insert(QStringLiteral("QueryToDoList"), {&queryToDoList});
    table.insert(QStringLiteral("RefreshTask"), {&refreshTask});
    table.insert(QStringLiteral("StepPickUp"), {&stepPickUp, true});
    table.insert(QStringLiteral("StepPutBack"), {&stepPutBack, true});
    table.insert(QStringLiteral("StepMarkAsRead"), {&stepMarkAsRead, true});
    table.insert(QStringLiteral("StepMarkAsUnread"), {&stepMarkAsUnread, true});
    table.insert(QStringLiteral("StepApprove"), {&stepApprove, true});
    table.insert(QStringLiteral("StepReject"), {&stepReject, true});
    table.insert(QStringLiteral("StepDelegate"), {&stepDelegate, true});
    table.insert(QStringLiteral("StepResume"), {&stepResume, true});
    table.insert(QStringLiteral("StepFullReject"), {&stepFullReject, true});
    table.insert(QStringLiteral("ReplaceUserRequest"), {&replaceUserRequest, true});
    table.insert(QStringLiteral("VerifyCredentials"), {&verifyCredentials});
    addTaskWindowMethods(table);
}

}  // namespace pdm
