// The attributes control's object requests besides "UpdateObj": creating an object
// ("CreateObj", "CreateTop" for modifications), updating a modification ("UpdateTop"), and
// the route step of an order saved and read ("WFSetStepAttributes", "WFGetStepAttrs").

#include "Methods.h"
#include "ObjectEditor.h"
#include "Values.h"

#include <QRegularExpression>

namespace pdm {

namespace {

const QString kStepType = QStringLiteral("EO_ROUTE_STEP");

pugi::xml_node firstInObject(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"), QStringLiteral("the request has no IN_OBJECT"));
    return inObjects.first().node;
}

// Types that users do not create through the attributes control.
bool creatable(const TypeDef& type) {
    static const QStringList refused{QStringLiteral("USERS"), QStringLiteral("PROJECT"), QStringLiteral("EO_USER_TASK"),
                                     kStepType};
    return !type.internal && !refused.contains(type.name);
}

// An identifier keeps to letters, digits, ".", "_" and "-".
void checkIdentifier(MethodContext& ctx, const QString& value, const QString& typeName) {
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9._-]"));
    const QRegularExpressionMatch m = bad.match(value);
    if (!m.hasMatch()) return;
    // The client takes the character two places before "is invalid" and the class after
    // "in class ": the sentence keeps that wording.
    ctx.fail(rc::FAILED, QStringLiteral("E-000018-TRANS-INVLD_IDENT_FLD_VAL"),
             QStringLiteral("%1 is invalid in identifier %2, in class %3").arg(m.captured(0), value, typeName));
}

// A number for a key not given: one more than the largest numeric value of that key.
QString nextNumber(MethodContext& ctx, const TypeDef& type, const QString& key) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)) FROM %2 WHERE %1 GLOB '[0-9]*' AND "
                                                 "%1 NOT GLOB '*[^0-9]*'")
                                      .arg(quoteIdent(key), quoteIdent(type.name)));
    qint64 next = 1;
    if (st.step()) next = st.integer(0) + 1;
    return QString::number(next);
}

// An order's id when none is given: "EO-" and one more than the largest number behind it.
QString nextOrderId(MethodContext& ctx) {
    Statement st = ctx.db.prepare(QStringLiteral("SELECT \"EO_ID\" FROM \"EO\" WHERE substr(\"EO_ID\", 1, 3)='EO-'"));
    qint64 largest = 0;
    while (st.step()) {
        bool ok = false;
        const qint64 n = st.text(0).mid(3).toLongLong(&ok);
        if (ok && n > largest) largest = n;
    }
    return QStringLiteral("EO-") + QString::number(largest + 1);
}

// The steps of a new order: its route's steps copied, each WAITING.
void copyRouteIntoSteps(MethodContext& ctx, const QString& eo, const QString& route) {
    const TypeDef* steps = ctx.schema.type(QStringLiteral("EO_ROUTE_STEP"), true);
    const TypeDef* routeSteps = ctx.schema.type(QStringLiteral("ROUTE_STEP"), true);
    if (!steps || !routeSteps || route.isEmpty()) return;
    QStringList columns, selected;
    QVariantList binds;
    for (const FieldDef& f : steps->fields) {
        columns << quoteIdent(f.name);
        if (f.name == QLatin1String("EO_ID")) {
            selected << QStringLiteral("?");
            binds << eo;
        } else if (f.name == QLatin1String("STATUS")) {
            selected << QStringLiteral("'WAITING'");
        } else if (routeSteps->hasField(f.name)) {
            selected << QStringLiteral("r.") + quoteIdent(f.name);
        } else {
            selected << QStringLiteral("''");
        }
    }
    binds << route;
    Statement st = ctx.db.prepare(QStringLiteral("INSERT INTO \"EO_ROUTE_STEP\" (%1) SELECT %2 FROM \"ROUTE_STEP\" r WHERE "
                                                 "r.\"ROUTE_ID\"=? ORDER BY CAST(r.\"STEP_ORDER\" AS INTEGER)")
                                      .arg(columns.join(QLatin1Char(',')), selected.join(QLatin1Char(','))));
    st.bindAll(binds);
    st.run();
}

void setField(const TypeDef& type, ObjRow& row, const QString& field, const QString& value) {
    const int i = type.fieldIndex(field);
    if (i >= 0) row.values[i] = value;
}

// "CreateObj" and "CreateTop": missing keys assigned (a number, "A" for a revision), the
// fields given written, and the fields the server keeps set: the status ("NEW" for an
// order, "OPEN" for a modification, else "UNDEFINED"), the day of creation, the author and
// the current project; an order without a route takes the one its type is associated with.
void createObject(MethodContext& ctx, bool modification) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    const TypeDef& type = *input.type;
    if (modification != (type.name == QLatin1String("MODIFICATION")))
        ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"),
                 modification ? QStringLiteral("CreateTop creates modifications only")
                              : QStringLiteral("modifications are created with CreateTop"));
    if (!creatable(type))
        ctx.fail(rc::FAILED, QStringLiteral("E-00080001"), QStringLiteral("%1 objects are not created by users").arg(type.name));
    editor.requireChangeRight(type, nullptr);

    ObjRow row;
    row.type = &type;
    for (int i = 0; i < type.fields.size(); ++i) row.values << QString();
    QStringList keys;
    for (int k = 0; k < type.keys.size(); ++k) {
        QString value = k < input.keys.size() ? input.keys[k].trimmed() : QString();
        if (value.isEmpty() && type.name == QLatin1String("EO"))
            value = nextOrderId(ctx);
        if (value.isEmpty())
            value = type.keys[k] == QLatin1String("REVISION") ? QStringLiteral("A") : nextNumber(ctx, type, type.keys[k]);
        checkIdentifier(ctx, value, input.typeName);
        keys << value;
        setField(type, row, type.keys[k], value);
    }
    if (!ctx.store.find(ObjKey{&type, keys}).isEmpty())
        ctx.fail(rc::FAILED, QStringLiteral("E-000402-TRANS-DUPLICATEDKEY"),
                 QStringLiteral("%1 %2 exists already").arg(type.name, keys.join(QLatin1Char(' '))));

    QSet<int> given;
    for (const auto& [index, value] : input.fields) {
        if (type.fields[index].kept) continue;  // the server sets these itself
        row.values[index] = value;
        given.insert(index);
    }
    if (type.hasStatus() && row.value(QStringLiteral("STATUS")).isEmpty()) {
        QString status = QStringLiteral("UNDEFINED");
        if (type.name == QLatin1String("EO")) status = QStringLiteral("NEW");
        else if (type.name == QLatin1String("MODIFICATION")) status = QStringLiteral("OPEN");
        setField(type, row, QStringLiteral("STATUS"), status);
    }
    setField(type, row, QStringLiteral("CREATE_DATE"), dateToIso(ctx.today()));
    setField(type, row, QStringLiteral("AUTHOR"), ctx.auth.userName);
    if (type.projectOwned()) setField(type, row, QStringLiteral("PROJECT_ID"), ctx.auth.currentProject);
    if (type.name == QLatin1String("EO") && row.value(QStringLiteral("ROUTE_ID")).isEmpty()) {
        Statement st = ctx.db.prepare(
            QStringLiteral("SELECT \"ROUTE_ID\" FROM \"TEMPLATE_ASSOCIATION\" WHERE \"EO_TYPE\"=? ORDER BY \"ASSOCIATION_ID\""));
        st.bindAll({row.value(QStringLiteral("EO_TYPE"))});
        if (st.step()) setField(type, row, QStringLiteral("ROUTE_ID"), st.text(0));
    }
    QSet<int> all;
    for (int i = 0; i < type.fields.size(); ++i) all.insert(i);
    editor.checkRules(row, all);

    QStringList columns, marks;
    QVariantList binds;
    for (int i = 0; i < type.fields.size(); ++i) {
        columns << quoteIdent(type.fields[i].name);
        marks << QStringLiteral("?");
        binds << row.values[i];
    }
    Statement st = ctx.db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoteIdent(type.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    st.bindAll(binds);
    st.run();
    // A new order's route is copied into its steps, as the workflow engine does for a route.
    if (type.name == QLatin1String("EO"))
        copyRouteIntoSteps(ctx, row.value(QStringLiteral("EO_ID")), row.value(QStringLiteral("ROUTE_ID")));
    editor.writeReply(row, input.typeName);
}

void createObj(MethodContext& ctx) { createObject(ctx, false); }
void createTop(MethodContext& ctx) { createObject(ctx, true); }

// "UpdateTop": "UpdateObj" for a modification.
void updateTop(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    if (input.type->name != QLatin1String("MODIFICATION"))
        ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"), QStringLiteral("UpdateTop updates modifications only"));
    editor.writeReply(editor.update(input), input.typeName);
}

// "WFSetStepAttributes": the step of an order, named by the order, the route and the step.
// The client sends every row of a step, changed or not, so a step that is no longer
// waiting (done, active, rejected) is refused whatever the rows hold, with
// "W-000532-WRKF-NO_UPD_PROCCESS".
void setStepAttributes(MethodContext& ctx) {
    ObjectEditor editor(ctx);
    const ObjectInput input = editor.read(firstInObject(ctx));
    if (input.type->name != kStepType)
        ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"),
                 QStringLiteral("%1 is not a route step").arg(input.typeName));
    if (input.key().full()) {
        const QList<ObjRow> found = ctx.store.find(input.key());
        const QString status = found.isEmpty() ? QString() : found.first().value(QStringLiteral("STATUS"));
        if (!found.isEmpty() && status != QLatin1String("WAITING"))
            ctx.fail(rc::FAILED, QStringLiteral("W-000532-WRKF-NO_UPD_PROCCESS"),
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
        ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"),
                 QStringLiteral("the request names no route step (\"%1\")").arg(typeName));
    ObjKey key{type, {}};
    for (const QString& k : type->keys) {
        if (!keyValues.contains(k))
            ctx.fail(rc::ERROR, QStringLiteral("E-000003-REQ-MISSING_PART"), QStringLiteral("the step is named without %1").arg(k));
        key.keys << keyValues.value(k);
    }
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty()) {
        for (const FieldDef& f : type->fields)
            if (!f.hidden) fields << typeName + QLatin1Char('.') + f.name;
        for (const QString& c : type->computed) fields << typeName + QLatin1Char('.') + c;
    }
    RowsetWriter writer(ctx.deResult, fields);
    const QList<ObjRow> found = ctx.store.find(key);
    if (found.isEmpty()) return;
    const ObjRow& step = found.first();
    const TypeDef* eoType = ctx.schema.type(QStringLiteral("EO"));
    const QList<ObjRow> orders = eoType ? ctx.store.find(ObjKey{eoType, {step.key(0)}}) : QList<ObjRow>();
    if (!orders.isEmpty() && !ctx.store.visible(orders.first(), ctx.auth.viewer())) return;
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
