// "RecordErpSend": the record of one send to the ERP system. The client sends the objects it
// handed to the ERP component (IN_OBJECT, IN_OBJECT0, ... with their keys) and the send's
// MODE and PROJECT_NAME; the server writes one ERP_HISTORY row per object, all in one
// transaction, and answers the rows written. Every object is checked before anything is
// written: it must exist (E-030407), be RELEASED or OBSOLETE where its type has a status
// ("FAILED" E-000405-TRANS-NOT_EDITABLE) and the user must be DESIGNER or more where it is
// changed (W-002013-WF-USER-NO-AUTH). "QuerySendToErpHistory" lists the rows.

#include "Methods.h"

#include "Database.h"
#include "Rights.h"
#include "Values.h"

namespace pdm {

namespace {

const QStringList kErpRowFields{
    QStringLiteral("ERP_HISTORY.OBJECT_TYPE"), QStringLiteral("ERP_HISTORY.OBJECT_KEY"),
    QStringLiteral("ERP_HISTORY.REVISION"),    QStringLiteral("ERP_HISTORY.SEQ"),
    QStringLiteral("ERP_HISTORY.SEND_DATE"),   QStringLiteral("ERP_HISTORY.USER_NAME"),
    QStringLiteral("ERP_HISTORY.MODE"),        QStringLiteral("ERP_HISTORY.PROJECT_NAME"),
    QStringLiteral("ERP_HISTORY.STATUS")};

void recordErpSend(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    const QString mode = ctx.param("MODE");
    const QString project = ctx.param("PROJECT_NAME");

    // Every object is checked first: a refusal leaves the history as it was.
    QList<ObjRow> objects;
    for (const Numbered& in : inObjects) {
        const ObjKey key = ctx.objectKey(in.node);
        if (!key.full())
            ctx.fail(rc::ERROR, code::MissingPart,
                     QStringLiteral("the object carries not every key of %1").arg(key.type->name));
        const Rights rights(ctx);
        const ObjRow row = rights.require(key).first();
        if (key.type->hasStatus()) {
            const QString status = row.value(QStringLiteral("STATUS"));
            if (status != QLatin1String("RELEASED") && status != QLatin1String("OBSOLETE"))
                ctx.fail(rc::FAILED, code::NotEditable,
                         QStringLiteral("%1 %2 is %3; only released or obsolete objects are sent")
                             .arg(key.type->name, key.keys.join(QLatin1Char(' ')), status));
        }
        rights.requireWrite(row);
        objects << row;
    }

    const QString today = dateToIso(ctx.today());
    RowsetWriter writer(ctx.deResult, kErpRowFields);
    for (const ObjRow& row : objects) {
        const QString type = row.type->name;
        const QString objectKey = row.key(0);
        const QString revision = row.type->revisioned() ? row.key(1) : QString();
        Statement next = ctx.db.prepare(QStringLiteral("SELECT COALESCE(MAX(CAST(\"SEQ\" AS INTEGER)), 0) + 1 FROM "
                                                       "\"ERP_HISTORY\" WHERE \"OBJECT_TYPE\"=? AND \"OBJECT_KEY\"=?"));
        next.bindAll({type, objectKey});
        const QString seq = next.step() ? next.text(0) : QStringLiteral("1");
        Statement insert = ctx.db.prepare(
            QStringLiteral("INSERT INTO \"ERP_HISTORY\" (\"OBJECT_TYPE\",\"OBJECT_KEY\",\"REVISION\",\"SEQ\",\"SEND_DATE\","
                           "\"USER_NAME\",\"MODE\",\"PROJECT_NAME\",\"STATUS\") VALUES (?,?,?,?,?,?,?,?,?)"));
        insert.bindAll({type, objectKey, revision, seq, today, ctx.auth.userName, mode, project, QStringLiteral("OK")});
        insert.run();
        writer.addRow({type, objectKey, revision, seq, isoDateToWire(today), ctx.auth.userName, mode, project,
                       QStringLiteral("OK")});
    }
}

}  // namespace

void addErpMethods(MethodTable& table) {
    table.insert(QStringLiteral("RecordErpSend"), {&recordErpSend, true});
}

}  // namespace pdm
