// The change of the session user's own password ("ChangePassword").

#include "Methods.h"
#include "PasswordHash.h"
#include "PdmServer.h"

namespace pdm {

namespace {

// <PARAMS><OLD_PASSWORD>..</OLD_PASSWORD><NEW_PASSWORD>..</NEW_PASSWORD></PARAMS>: the session's
// user gives the password in use and a new one. The old one is checked for the session
// (PdmServer::checkPassword: its failures count against the login throttle, so the method
// cannot be used to guess the password quickly, and no guesses of others refuse it); the new one is stored as a new salted hash. Neither is ever logged,
// stored in the clear or written into the reply.
void changePassword(MethodContext& ctx) {
    const QString newPassword = ctx.param("NEW_PASSWORD");
    if (newPassword.isEmpty())
        ctx.fail(rc::ERROR, code::BadValue, QStringLiteral("the new password is empty"));
    QString refusal;
    if (!ctx.server.checkPassword(ctx.db, ctx.auth, ctx.auth.userName, ctx.param("OLD_PASSWORD"), ctx.http, &refusal))
        ctx.fail(rc::FAILED, code::LoginFailed,
                 refusal.isEmpty() ? QStringLiteral("the old password is wrong") : refusal);
    Statement st = ctx.db.prepare(QStringLiteral("UPDATE \"USERS\" SET \"PASSWORD_HASH\"=? WHERE \"USER_NAME\"=?"));
    st.bind(1, hashPassword(newPassword)).bind(2, ctx.auth.userName);
    st.run();
}

}  // namespace

void addPasswordMethods(MethodTable& table) { table.insert(QStringLiteral("ChangePassword"), {&changePassword, true}); }

}  // namespace pdm
