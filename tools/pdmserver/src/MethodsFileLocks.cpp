// "LockTree": the lock of a file (the attached-items tab's lock and unlock commands). The
// request is written by hand, without the request builder: no MethodID, no OBJECTS; the
// method element names the action, the object kind and the file's keys, the first two under
// the names KEY and REVISION.

#include "Methods.h"
#include "Rights.h"

#include "Database.h"
#include "Xml.h"

#include <QTime>

namespace pdm {

namespace {

// "LockTree": LOCK sets LOCK_FLAG "Y", LOCKED_BY the user, LOCKED_DATE today and LOCKED_TIME
// now; UNLOCK clears them. A file locked by another user is refused ("FAILED"
// "E-050001-FILE-LOCKED", the holder named); only the holder or a GENERAL ADMINISTRATOR
// unlocks ("FAILED" "E-050002-FILE-NOT_LOCK_OWNER"). DATE and LEVELS are not used.
void lockTree(MethodContext& ctx) {
    const QString action = elementText(childElement(ctx.call.node, "_ACTION")).trimmed().toUpper();
    if (action != QLatin1String("LOCK") && action != QLatin1String("UNLOCK"))
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("_ACTION must be LOCK or UNLOCK"));
    const TypeDef* type = ctx.schema.type(QStringLiteral("FILE"));
    if (!type) ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("no FILE type"));
    QStringList keys{elementText(childElement(ctx.call.node, "KEY")).trimmed(),
                     elementText(childElement(ctx.call.node, "REVISION")).trimmed()};
    for (int k = 2; k < type->keys.size(); ++k)
        keys << elementText(childElement(ctx.call.node, (QStringLiteral("FILE.") + type->keys[k]).toUtf8().constData())).trimmed();
    const ObjKey key{type, keys};
    if (keys.first().isEmpty() || keys.at(1).isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("KEY and REVISION name the file"));
    const Rights rights(ctx);
    const ObjRow file = rights.require(key).first();
    rights.requireWrite(file);  // a lock is a change: DESIGNER or MANAGER (docs/PROTOCOL.md, section 3.1)
    const QString holder = file.value(QStringLiteral("LOCKED_BY"));
    const bool locked = file.value(QStringLiteral("LOCK_FLAG")) == QLatin1String("Y");
    if (action == QLatin1String("LOCK") && locked && holder.compare(ctx.auth.userName, Qt::CaseInsensitive) != 0)
        ctx.fail(rc::FAILED, code::FileLocked,
                 QStringLiteral("the file %1 is locked by %2").arg(keys.first(), holder));
    if (action == QLatin1String("UNLOCK") && locked && holder.compare(ctx.auth.userName, Qt::CaseInsensitive) != 0 &&
        !ctx.auth.admin)
        ctx.fail(rc::FAILED, code::NotLockOwner,
                 QStringLiteral("the file %1 is locked by %2; only that user or a general administrator unlocks it")
                     .arg(keys.first(), holder));
    const bool lock = action == QLatin1String("LOCK");
    QVariantList binds{lock ? QStringLiteral("Y") : QString(), lock ? ctx.auth.userName : QString(),
                       lock ? ctx.today().toString(Qt::ISODate) : QString(),
                       lock ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) : QString()};
    QStringList where;
    for (int k = 0; k < type->keys.size(); ++k) {
        where << quoteIdent(type->keys[k]) + QStringLiteral("=?");
        binds << keys.value(k);
    }
    Statement st = ctx.db.prepare(QStringLiteral("UPDATE %1 SET %2=?,%3=?,%4=?,%5=? WHERE %6")
                                      .arg(quoteIdent(type->name), quoteIdent(QStringLiteral("LOCK_FLAG")),
                                           quoteIdent(QStringLiteral("LOCKED_BY")), quoteIdent(QStringLiteral("LOCKED_DATE")),
                                           quoteIdent(QStringLiteral("LOCKED_TIME")), where.join(QStringLiteral(" AND "))));
    st.bindAll(binds);
    st.run();
}

}  // namespace

void addFileLockMethods(MethodTable& table) { table.insert(QStringLiteral("LockTree"), {&lockTree, true}); }

}  // namespace pdm
