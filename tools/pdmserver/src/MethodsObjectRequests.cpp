// The attributes control's object requests besides "UpdateObj": creating an object
// ("CreateObj", "CreateTop" for modifications), updating a modification ("UpdateTop"), and
// the route step of an order saved and read ("WFSetStepAttributes", "WFGetStepAttrs").

#include "Methods.h"
#include "ObjectEditor.h"
#include "Rights.h"
#include "Values.h"


namespace pdm {

namespace {

const QString kStepType = QStringLiteral("EO_ROUTE_STEP");

pugi::xml_node firstInObject(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    return inObjects.first().node;
}

// "CreateObj" and "CreateTop": the object of the first IN_OBJECT created by the one
// creation the server has (ObjectEditor::create), answered as an object reply.
void createObject(MethodContext& ctx, bool modification) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    if (modification != (input.type->name == QLatin1String("MODIFICATION")))
        ctx.fail(rc::ERROR, code::MissingPart,
                 modification ? QStringLiteral("CreateTop creates modifications only")
                              : QStringLiteral("modifications are created with CreateTop"));
    editor.writeReply(editor.create(input), input.typeName);
}

void createObj(MethodContext& ctx) { createObject(ctx, false); }
void createTop(MethodContext& ctx) { createObject(ctx, true); }

// "UpdateTop": "UpdateObj" for a modification.
void updateTop(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    if (input.type->name != QLatin1String("MODIFICATION"))
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("UpdateTop updates modifications only"));
    editor.writeReply(editor.update(input), input.typeName);
}

// "WFSetStepAttributes": the step of an order, named by the order, the route and the step.
// The client sends every row of a step, changed or not, so a step that is no longer
// waiting (done, active, rejected) is refused whatever the rows hold, with
// "W-000532-WRKF-NO_UPD_PROCCESS". Its users and groups change only by the order's author,
// its responsible or an administrator (the update's rights).
void setStepAttributes(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    if (input.type->name != kStepType)
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("%1 is not a route step").arg(input.typeName));
    if (input.key().full()) {
        const QList<ObjRow> found = Rights(ctx).find(input.key());
        const QString status = found.isEmpty() ? QString() : found.first().value(QStringLiteral("STATUS"));
        if (!found.isEmpty() && status != QLatin1String("WAITING"))
            ctx.fail(rc::FAILED, code::NoUpdateInProcess,
                     QStringLiteral("the step %1 of %2 is %3").arg(input.keys[2], input.keys[0], status));
    }
    editor.writeReply(editor.update(input), input.typeName);
}

// The readable text of a step's status.
QString stepStatusText(const QString& status) {
    if (status == QLatin1String("WAITING")) return QStringLiteral("Waiting");
    if (status == QLatin1String("ACTIVE")) return QStringLiteral("In progress");
    if (status == QLatin1String("DONE")) return QStringLiteral("Completed");
    if (status == QLatin1String("SKIPPED")) return QStringLiteral("Skipped");
    if (status == QLatin1String("REJECTED")) return QStringLiteral("Rejected");
    return status;
}

// "WFGetStepAttrs": the step named by the conditions on its three keys, as a rowset of the
// selected fields (every field when none are selected), the virtual STEP_STATUS_TEXT
// computed. No row when the step does not exist or its order is not visible to the user.
void getStepAttrs(MethodContext& ctx) {
    QString typeName;
    QHash<QString, QString> keyValues;
    for (const Condition& c : readConditions(ctx.call.objects)) {
        const int dot = c.field.indexOf(QLatin1Char('.'));
        if (dot <= 0) continue;
        if (typeName.isEmpty()) typeName = c.field.left(dot);
        keyValues.insert(c.field.mid(dot + 1), c.value);
    }
    const TypeDef* type = ctx.schema.type(typeName);
    if (!type || type->name != kStepType)
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the request names no route step (\"%1\")").arg(typeName));
    ObjKey key{type, {}};
    for (const QString& k : type->keys) {
        if (!keyValues.contains(k))
            ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the step is named without %1").arg(k));
        key.keys << keyValues.value(k);
    }
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty()) {
        for (const FieldDef& f : type->fields)
            if (!f.hidden) fields << typeName + QLatin1Char('.') + f.name;
        for (const QString& c : type->computed) fields << typeName + QLatin1Char('.') + c;
    }
    RowsetWriter writer(ctx.deResult, fields);
    const QList<ObjRow> found = Rights(ctx).find(key);  // a step is read with its order
    if (found.isEmpty()) return;
    const ObjRow& step = found.first();
    QStringList values;
    for (const QString& field : writer.fields()) {
        const int dot = field.indexOf(QLatin1Char('.'));
        const QString name = field.mid(dot + 1);
        if (dot <= 0 || ctx.schema.canonicalType(field.left(dot)) != type->name) {
            values << QString();
        } else if (name == QLatin1String("STEP_STATUS_TEXT")) {
            values << stepStatusText(step.value(QStringLiteral("STATUS")));
        } else {
            const FieldDef* f = type->field(name);
            values << (f && !f->hidden ? wireValue(f, step.value(name)) : QString());
        }
    }
    writer.addRow(values);
}

}  // namespace

void addObjectRequestMethods(MethodTable& table) {
    table.insert(QStringLiteral("CreateObj"), {&createObj, true});
    table.insert(QStringLiteral("CreateTop"), {&createTop, true});
    table.insert(QStringLiteral("UpdateTop"), {&updateTop, true});
    table.insert(QStringLiteral("WFSetStepAttributes"), {&setStepAttributes, true});
    table.insert(QStringLiteral("WFGetStepAttrs"), {&getStepAttrs});
}

}  // namespace pdm
