/*
 * Decides what the session's user may read and change. Reading rests on the store's visibility
 * rule, applied to rows already fetched or handed to a link query as SQL. Writing looks up the
 * project that owns the row, turns the user's membership there into a rank and compares it with
 * DESIGNER. The may… methods answer with a bool, while the require… methods return only when the
 * action is allowed and otherwise end the call through MethodContext. The viewer used for reading
 * is taken once at construction; the write checks consult the context's auth on each call.
 */
#include "Rights.h"

namespace pdm {

namespace {

// VIEWER < DESIGNER < MANAGER; anything else is below them all.
int levelRank(const QString& level) {
    if (level == QLatin1String("MANAGER")) return 3;
    if (level == QLatin1String("DESIGNER")) return 2;
    if (level == QLatin1String("VIEWER")) return 1;
    // Also the result for the empty string that a lookup gives for a project the user is no member
    // of.
    return 0;
}

// Compared with >=, so MANAGER (3) passes and VIEWER (1) does not.
constexpr int kDesigner = 2;

bool isStep(const TypeDef& type) { return type.name == QLatin1String("EO_ROUTE_STEP"); }
bool isTask(const TypeDef& type) { return type.name == QLatin1String("EO_USER_TASK"); }

}  // namespace

bool Rights::mayRead(const ObjRow& row) const { return m_ctx.store.visible(row, m_viewer); }

QList<ObjRow> Rights::find(const ObjKey& key) const {
    QList<ObjRow> rows = m_ctx.store.find(key);
    if (m_viewer.admin || !key.type || !m_ctx.store.restricted(*key.type)) return rows;
    // erase() returns the row after the removed one, so the iterator advances only past a row that
    // stays.
    for (auto it = rows.begin(); it != rows.end();) it = mayRead(*it) ? it + 1 : rows.erase(it);
    return rows;
}

QList<ObjRow> Rights::require(const ObjKey& key) const {
    const QList<ObjRow> rows = find(key);
    if (rows.isEmpty()) m_ctx.notFound(key);
    return rows;
}

// Asks the store without the filter first, to tell "does not exist" from "hidden". For ITEM {A, 9}
// without a revision 9 it asks again for {A}: no A at all gives true, an A with no readable
// revision gives false.
bool Rights::mayReadThrough(const ObjKey& key) const {
    ObjKey named = key;
    QList<ObjRow> rows = m_ctx.store.find(named);
    if (rows.isEmpty() && key.keys.size() > 1) {
        named.keys = key.keys.mid(0, 1);
        rows = m_ctx.store.find(named);
    }
    return rows.isEmpty() || !find(named).isEmpty();
}

ObjectStore::ExtraFilter Rights::readable(const ObjectStore::ExtraFilter& also) const {
    // The filter captures the store's address and copies of the rest, not this object: it may
    // outlive the Rights, but not the store.
    ObjectStore* store = &m_ctx.store;
    const Viewer viewer = m_viewer;
    return [store, viewer, also](const TypeDef& farType) {
        SqlExpr e;
        e.sql = store->visibilitySql(farType, viewer, e.binds);
        if (also) {
            const SqlExpr more = also(farType);
            // The brackets keep an OR inside either condition from escaping the AND. The binds are
            // appended in the same order as the two texts, since placeholders are filled by
            // position.
            e.sql = QStringLiteral("(%1) AND (%2)").arg(e.sql, more.sql);
            e.binds += more.binds;
        }
        return e;
    };
}

void Rights::keepReadable(QList<Linked>& rows) const {
    if (m_viewer.admin) return;
    for (auto it = rows.begin(); it != rows.end();) it = mayRead(it->obj) ? it + 1 : rows.erase(it);
}

QString Rights::ownerProject(const ObjRow& row) const {
    const TypeDef& type = *row.type;
    if (type.projectOwned()) return row.value(QStringLiteral("PROJECT_ID"));
    // Steps and tasks have no PROJECT_ID of their own; their first key is the EO_ID of the order
    // that has one.
    if (isStep(type) || isTask(type)) {
        Statement st = m_ctx.db.prepare(QStringLiteral("SELECT \"PROJECT_ID\" FROM \"EO\" WHERE \"EO_ID\"=?"));
        st.bind(1, row.key(0));
        return st.step() ? st.text(0) : QString();
    }
    return QString();
}

int Rights::level(const QString& project) const {
    const AuthContext& auth = m_ctx.auth;
    if (!project.isEmpty()) return levelRank(auth.memberships.value(project));
    if (!auth.currentProject.isEmpty()) return levelRank(auth.memberships.value(auth.currentProject));
    // A user who is MANAGER in P1 and VIEWER in P2 gets 3 here, but 1 when the session's current
    // project is P2.
    int best = 0;
    for (const QString& l : auth.memberships) best = qMax(best, levelRank(l));
    return best;
}

// Callers rely on this not returning: they go on to the next check without a return or an else.
void Rights::noRight(const QString& sentence) const {
    m_ctx.fail(rc::FAILED, code::NoRight, sentence);
}

// The same rule as requireWrite() without the messages; a change to one belongs in the other too.
bool Rights::mayWrite(const ObjRow& row) const {
    const AuthContext& auth = m_ctx.auth;
    if (auth.admin) return true;
    const QString type = row.type->name;
    if (type == QLatin1String("USERS")) return row.key(0) == auth.userName;
    if (type == QLatin1String("PROJECT") || type == QLatin1String("GROUPS")) return false;
    return mayRead(row) && level(ownerProject(row)) >= kDesigner;
}

void Rights::requireWrite(const ObjRow& row) const {
    const AuthContext& auth = m_ctx.auth;
    if (auth.admin) return;
    const QString type = row.type->name;
    if (type == QLatin1String("USERS")) {
        if (row.key(0) == auth.userName) return;
        noRight(QStringLiteral("only a GENERAL ADMINISTRATOR changes the record of another user"));
    }
    if (type == QLatin1String("PROJECT")) noRight(QStringLiteral("only a GENERAL ADMINISTRATOR changes a project"));
    if (type == QLatin1String("GROUPS"))
        noRight(QStringLiteral("only a GENERAL ADMINISTRATOR changes a group and its members"));
    // An object the user may not read is not there for him: the answer of a missing one.
    if (!mayRead(row)) m_ctx.notFound(ObjKey{row.type, row.keyValues()});
    const QString project = ownerProject(row);
    if (level(project) >= kDesigner) return;
    // The refusals below follow the cases of level(), so the sentence names the project that was
    // really judged.
    if (!project.isEmpty()) noRight(QStringLiteral("%1 is not a DESIGNER in the project %2").arg(auth.userName, project));
    if (!auth.currentProject.isEmpty())
        noRight(QStringLiteral("%1 is not a DESIGNER in the project %2").arg(auth.userName, auth.currentProject));
    noRight(QStringLiteral("%1 is DESIGNER in no project").arg(auth.userName));
}

void Rights::requireWriteMaster(const ObjKey& key) const {
    if (m_ctx.auth.admin || !key.type || key.keys.isEmpty()) return;
    const ObjKey master{key.type, key.keys.mid(0, 1)};
    // Uses the store's find(), not the filtered one: a revision hidden from the user must also
    // block the change, and mayWrite() is false for it. A master with no rows passes.
    for (const ObjRow& row : m_ctx.store.find(master)) {
        if (mayWrite(row)) continue;
        noRight(QStringLiteral("%1 may not change every revision of %2 %3, and the links kept on it belong to each of them")
                    .arg(m_ctx.auth.userName, key.type->name, master.keys.first()));
    }
}

void Rights::requireCreate(const TypeDef& type) const {
    const AuthContext& auth = m_ctx.auth;
    if (auth.admin) return;
    if (type.name == QLatin1String("USERS") || type.name == QLatin1String("PROJECT") ||
        type.name == QLatin1String("GROUPS"))
        noRight(QStringLiteral("only a GENERAL ADMINISTRATOR creates %1 records").arg(type.name));
    // A new object has no owner yet, so the empty project makes level() judge the current project,
    // or the user's best level without one.
    if (level(QString()) >= kDesigner) return;
    noRight(auth.currentProject.isEmpty()
                ? QStringLiteral("%1 is DESIGNER in no project").arg(auth.userName)
                : QStringLiteral("%1 is not a DESIGNER in the project %2").arg(auth.userName, auth.currentProject));
}

// Must run before the update is stored: the order is read from the database, and a new RESPONSIBLE
// already written there would count as entitled.
void Rights::requireRoles(const ObjRow& before, const QList<int>& changed) const {
    const TypeDef& type = *before.type;
    QStringList roles;
    if (type.name == QLatin1String("EO")) roles = {QStringLiteral("RESPONSIBLE")};
    else if (isStep(type))
        roles = {QStringLiteral("USER_NAME"), QStringLiteral("GROUP_NAME"), QStringLiteral("DISTRIBUTION_USERS"),
                 QStringLiteral("DISTRIBUTION_GROUPS")};
    QString role;
    // The indexes count the key fields first: in EO, EO_ID is 0 and RESPONSIBLE is 7. With several
    // role fields changed, the last one is named in the message.
    for (int i : changed)
        if (roles.contains(type.fields[i].name)) role = type.fields[i].name;
    const AuthContext& auth = m_ctx.auth;
    if (role.isEmpty() || auth.admin) return;
    QString author, responsible;
    const QString order = before.key(0);
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT \"AUTHOR\",\"RESPONSIBLE\" FROM \"EO\" WHERE \"EO_ID\"=?"));
    st.bind(1, order);
    if (st.step()) {
        author = st.text(0);
        responsible = st.text(1);
    }
    if (auth.userName == author || auth.userName == responsible) return;
    m_ctx.fail(rc::FAILED, code::NoOrderRole,
               QStringLiteral("only the author or the responsible of %1 or a GENERAL ADMINISTRATOR changes its %2")
                   .arg(order, role));
}

}  // namespace pdm
