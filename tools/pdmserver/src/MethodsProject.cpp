// The change of the current project of a session ("ChangeProject"), sent by the connection
// component when a program changes the project of the shared connection.

#include "Methods.h"
#include "SessionStore.h"
#include "PdmServer.h"
#include "Values.h"

namespace pdm {

namespace {

void projectTextElement(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node e = parent.append_child(name);
    if (!text.isEmpty()) e.append_child(pugi::node_pcdata).set_value(u8(text).constData());
}

// <PARAMS><Project>P200</Project><ByName>No</ByName></PARAMS>: the session's current project
// becomes that project (found by its name when ByName is "Yes", or by its identifier when no
// project has that name; else by its identifier) when the user is a member of it. The reply is the CONNECTION element of "Connect" with the new
// project; the session keeps the project for its later requests.
void changeProject(MethodContext& ctx) {
    const QString wanted = ctx.param("Project");
    const bool byName = ctx.param("ByName").trimmed().compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0;
    if (wanted.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no Project"));

    // By name, a project of that identifier when none has that name: the task list hands over a
    // task's project by its identifier as the name of the project to change to.
    Statement find = ctx.db.prepare(
        byName ? QStringLiteral("SELECT \"PROJECT_ID\",\"PROJECT_NAME\" FROM \"PROJECT\" WHERE \"PROJECT_NAME\"=? OR "
                                "\"PROJECT_ID\"=? ORDER BY \"PROJECT_NAME\"<>?, \"PROJECT_ID\"")
               : QStringLiteral("SELECT \"PROJECT_ID\",\"PROJECT_NAME\" FROM \"PROJECT\" WHERE \"PROJECT_ID\"=?"));
    find.bind(1, wanted);
    if (byName) find.bind(2, wanted).bind(3, wanted);
    if (!find.step())
        ctx.fail(rc::FAILED, code::NotFound,
                 byName ? QStringLiteral("no PROJECT with the name %1").arg(wanted)
                        : QStringLiteral("no PROJECT with the keys %1").arg(wanted));
    const QString projectId = find.text(0);
    const QString name = find.text(1);
    if (!ctx.auth.memberships.contains(projectId))
        ctx.fail(rc::FAILED, code::NotProjectMember,
                 QStringLiteral("%1 is not a member of the project %2").arg(ctx.auth.userName, projectId));

    if (!ctx.auth.sessionId.isEmpty()) {
        Statement st = ctx.db.prepare(QStringLiteral("UPDATE \"SESSION\" SET \"PROJECT_ID\"=? WHERE \"SESSION_ID\"=?"));
        st.bind(1, projectId).bind(2, SessionStore::storedKey(ctx.auth.sessionId));
        st.run();
    }
    ctx.auth.currentProject = projectId;

    pugi::xml_node c = ctx.deResult.append_child("CONNECTION");
    projectTextElement(c, "SESSION_ID", ctx.auth.sessionId);
    projectTextElement(c, "USER_NAME", ctx.auth.userName);
    projectTextElement(c, "USER_TYPE", ctx.auth.userType);
    projectTextElement(c, "PROJECT_ID", projectId);
    projectTextElement(c, "PROJECT_NAME", name);
    projectTextElement(c, "CONNECTION_NAME", ctx.connectInfo.connectionName);
    projectTextElement(c, "SITE", ctx.connectInfo.siteId);
    projectTextElement(c, "ZYL_SERVER_VERSION", QString::fromLatin1(kServerVersion));
    projectTextElement(c, "DB_VERSION", QString::fromLatin1(kDbVersion));
    projectTextElement(c, "INSTALL_UPDATES", QStringLiteral("No"));
}

}  // namespace

void addProjectMethods(MethodTable& table) { table.insert(QStringLiteral("ChangeProject"), {&changeProject, true}); }

}  // namespace pdm
