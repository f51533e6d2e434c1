// Start-up and hosting: logging in and out, the task count of the status bar, the
// client upgrade check.

#include "Methods.h"
#include "PdmServer.h"
#include "Values.h"

namespace pdm {

namespace {


bool upgradeDue(const MethodContext& ctx) {
    const QString required = ctx.server.config().requiredClientVersion;
    return !required.isEmpty() && compareVersions(ctx.param("ClientVersion"), required) < 0;
}

QString projectName(Database& db, const QString& projectId) {
    Statement st = db.prepare(QStringLiteral("SELECT \"PROJECT_NAME\" FROM \"PROJECT\" WHERE \"PROJECT_ID\"=?"));
    st.bind(1, projectId);
    return st.step() ? st.text(0) : QString();
}

// "Connect": opens a session and lists the download files. The password is that of the
// request's own ConnectInfo, checked by the envelope when "Connect" comes first. Anywhere
// else in a request (a second method, inside a carrier) the request may be authenticated by
// a session: then the ConnectInfo's password is checked here, for the session's own user,
// or the method is refused. A session never opens another on its own, so a session id seen
// once (a download address) gives no lasting access.
void connectMethod(MethodContext& ctx) {
    if (!ctx.auth.passwordChecked) {
        const ConnectInfo& ci = ctx.connectInfo;
        QString refusal;
        if (ci.userName != ctx.auth.userName || ci.password.isEmpty() ||
            !ctx.server.checkPassword(ctx.db, ctx.auth, ci.userName, ci.password, ctx.http, &refusal))
            ctx.fail(rc::FAILED, code::LoginFailed,
                     !refusal.isEmpty() ? refusal
                                        : QStringLiteral("a session is opened only with the password of the request's ConnectInfo"));
        ctx.auth.passwordChecked = true;
    }
    ctx.auth.sessionId = ctx.server.createSession(ctx.db, ctx.auth);
    pugi::xml_node c = ctx.deResult.append_child("CONNECTION");
    textElement(c, "SESSION_ID", ctx.auth.sessionId);
    textElement(c, "USER_NAME", ctx.auth.userName);
    textElement(c, "USER_TYPE", ctx.auth.userType);
    textElement(c, "PROJECT_ID", ctx.auth.currentProject);
    textElement(c, "PROJECT_NAME", ctx.auth.currentProject.isEmpty() ? QString() : projectName(ctx.db, ctx.auth.currentProject));
    textElement(c, "CONNECTION_NAME", ctx.connectInfo.connectionName);
    textElement(c, "SITE", ctx.connectInfo.siteId);
    textElement(c, "ZYL_SERVER_VERSION", QString::fromLatin1(kServerVersion));
    textElement(c, "DB_VERSION", QString::fromLatin1(kDbVersion));
    textElement(c, "INSTALL_UPDATES", upgradeDue(ctx) ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The client sends it with its next login of this name: its checks then wait for no
    // guesses of others (docs/PROTOCOL.md, section 3).
    textElement(c, "LOGIN_KEY", ctx.server.loginKey(ctx.db, ctx.auth.userName));
    pugi::xml_node downloads = ctx.deResult.append_child("DOWNLOADS");
    for (const auto& [name, version] : ctx.server.downloadFiles(ctx.db)) {
        pugi::xml_node f = downloads.append_child("FILE");
        f.append_attribute("NAME") = u8(name).constData();
        f.append_attribute("VERSION") = u8(version).constData();
        f.append_attribute("PATH") = u8(QStringLiteral("/download/") + name).constData();
    }
}

void disconnectMethod(MethodContext& ctx) {
    if (ctx.auth.sessionId.isEmpty() || !ctx.server.endSession(ctx.db, ctx.auth.sessionId))
        ctx.fail(rc::FAILED, code::NoSession, QStringLiteral("the request has no session to end"));
}

// The tasks the to-do list shows: open, of an order that is neither suspended nor closed.
void getTaskCount(MethodContext& ctx) {
    Statement st = ctx.db.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM \"EO_USER_TASK\" t JOIN \"EO\" e ON e.\"EO_ID\"=t.\"EO_ID\" "
        "WHERE t.\"USER_NAME\"=? AND t.\"TASK_STATE\"='OPEN' AND (e.\"STATUS\" NOT IN ('SUSPENDED','COMPLETED','CANCELLED') "
        "OR t.\"TASK_KIND\"='COMPLETED_EO')"));
    st.bind(1, ctx.auth.userName);
    const qint64 count = st.step() ? st.integer(0) : 0;
    ctx.deResult.append_child(pugi::node_pcdata).set_value(QByteArray::number(count).constData());
}

void getClientUpgrade(MethodContext& ctx) {
    const bool due = upgradeDue(ctx);
    const QString admin = QStringLiteral("/upgrade/cpauadmin.prm");
    pugi::xml_node u = ctx.deResult.append_child("UPGRADE");
    textElement(u, "UpgradeFilePath",
                due ? QStringLiteral("/upgrade/client-%1.zip").arg(ctx.server.config().requiredClientVersion) : QString());
    QHostAddress local = ctx.http.localAddress;
    bool v4 = false;
    const quint32 ipv4 = local.toIPv4Address(&v4);
    if (v4) local = QHostAddress(ipv4);
    textElement(u, "Server", local.toString());
    textElement(u, "Port", QString::number(ctx.http.localPort));
    textElement(u, "AdminFilePath", due && ctx.server.hasStoreFile(admin) ? admin : QString());
}

}  // namespace

void addSessionMethods(MethodTable& table) {
    table.insert(QStringLiteral("Connect"), {&connectMethod, true});
    table.insert(QStringLiteral("Disconnect"), {&disconnectMethod, true});
    table.insert(QStringLiteral("GetTaskCount"), {&getTaskCount});
    table.insert(QStringLiteral("GetClientUpgrade"), {&getClientUpgrade});
}

}  // namespace pdm
