/*
 * Turns the object element of a request into checked rows of the database and back into a reply.
 * read() resolves the type and gives the values in stored form; update() and create() take that
 * input through rights, key checks and checkRules() before one UPDATE or INSERT runs on m_ctx.db.
 * Row values are positional: entry i of ObjRow::values belongs to type.fields[i], and the sets of
 * changed fields hold the same indexes. A refusal leaves through m_ctx.fail() or a thrown
 * MethodFailure, and the code behind such a call relies on not being reached.
 */
#include "ObjectEditor.h"

#include "FileStore.h"
#include "KeyNumbers.h"
#include "Rights.h"
#include "WorkRule.h"

#include "ServedDefinitions.h"
#include "Values.h"
#include "VaultHistory.h"

#include <QHash>
#include <QRegularExpression>

namespace pdm {

namespace {

const QString kNotEditable = code::NotEditable;

// UNDER_CHANGE and OBSOLETE count as released too: a revision that has once been released stays
// limited to the fields checkEditable() lets through. ObjectStore::ruleTakes() accepts the same
// three statuses for a date, so the two lists belong together.
bool releasedStatus(const QString& status) {
    return status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE") ||
           status == QLatin1String("OBSOLETE");
}

QString rowKeyText(const ObjRow& row) { return row.keyValues().join(QLatin1Char(' ')); }

// Types that users do not create: users, projects, tasks and route steps.
bool creatableType(const TypeDef& type) {
    // Compared with the name of the resolved type, not with the name the request used, so a step
    // requested under another name of its type is refused as well.
    static const QStringList refused{QStringLiteral("USERS"), QStringLiteral("PROJECT"), QStringLiteral("EO_USER_TASK"),
                                     QStringLiteral("EO_ROUTE_STEP")};
    return !type.internal && !refused.contains(type.name);
}

// A key with a prefix when none is given: the prefix and the next number behind it ("EO-7",
// "D-131"; KeyNumbers.h); a number alone for a key without a prefix ("17").
QString nextPrefixed(MethodContext& ctx, const TypeDef& type, const QString& key, const QString& prefix) {
    // Type and key names cannot be bound as parameters, so they are quoted into the text; the
    // prefix is bound. Both sides are lowered, so a stored "eo-12" counts for the prefix "EO-" as
    // well.
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE lower(substr(%1, 1, ?))=lower(?)")
                                      .arg(quoteIdent(key), quoteIdent(type.name)));
    st.bind(1, qint64(prefix.size())).bind(2, prefix);
    KeyNumbers numbers(prefix);
    while (st.step()) numbers.take(st.text(0));
    return numbers.next();
}

// With an empty prefix the filter compares an empty substring with an empty text, which holds for
// every stored key, so all of them are looked at.
QString nextNumber(MethodContext& ctx, const TypeDef& type, const QString& key) {
    return nextPrefixed(ctx, type, key, QString());
}

// The steps of a new order: its route's steps copied, each WAITING.
void copyRouteIntoSteps(MethodContext& ctx, const QString& eo, const QString& route) {
    // A schema without either type, or an order without a route, ends the copy here: the order
    // then has no steps, and that is no error.
    const TypeDef* steps = ctx.schema.type(QStringLiteral("EO_ROUTE_STEP"), true);
    const TypeDef* routeSteps = ctx.schema.type(QStringLiteral("ROUTE_STEP"), true);
    if (!steps || !routeSteps || route.isEmpty()) return;
    // The two lists grow together, one entry for each field of the step type, so that the nth
    // selected expression fills the nth column.
    QStringList columns, selected;
    QVariantList binds;
    for (const FieldDef& f : steps->fields) {
        columns << quoteIdent(f.name);
        if (f.name == QLatin1String("EO_ID")) {
            selected << QStringLiteral("?");
            binds << eo;
        } else if (f.name == QLatin1String("STATUS")) {
            // Each copy starts as WAITING whatever the route says; it is the one status in which
            // checkEditable() lets a step be changed.
            selected << QStringLiteral("'WAITING'");
        } else if (routeSteps->hasField(f.name)) {
            selected << QStringLiteral("r.") + quoteIdent(f.name);
        } else {
            // A step field the route's step does not have is stored as an empty text, not as NULL.
            selected << QStringLiteral("''");
        }
    }
    // The route is bound last because its placeholder stands in the WHERE clause, behind that of
    // the order in the select list.
    binds << route;
    // The cast makes the order numeric: as text, step "10" would be inserted before step "2".
    Statement st = ctx.db.prepare(QStringLiteral("INSERT INTO \"EO_ROUTE_STEP\" (%1) SELECT %2 FROM \"ROUTE_STEP\" r WHERE "
                                                 "r.\"ROUTE_ID\"=? ORDER BY CAST(r.\"STEP_ORDER\" AS INTEGER)")
                                      .arg(columns.join(QLatin1Char(',')), selected.join(QLatin1Char(','))));
    st.bindAll(binds);
    st.run();
}

// A field the type does not have is passed over silently. create() depends on this when it sets
// the author or the creation date without asking whether the type has such a field.
void setRowField(const TypeDef& type, ObjRow& row, const QString& field, const QString& value) {
    const int i = type.fieldIndex(field);
    if (i >= 0) row.values[i] = value;
}

}  // namespace

ObjectInput ObjectEditor::read(const pugi::xml_node& element) {
    const Schema& schema = m_ctx.schema;
    ObjectInput in;
    const QString prefix = m_ctx.elementTypeName(element);
    in.type = schema.type(prefix);
    if (!in.type)
        m_ctx.fail(rc::ERROR, code::MissingPart,
                   QStringLiteral("%1 names no known object type").arg(qs(element.name())));
    // The name as requested is kept beside the resolved type, because messages and writeReply()
    // answer under the name the client used.
    in.typeName = prefix;
    const TypeDef& type = *in.type;

    // Collected by name first, since the key elements may come in any order; the loop at the end
    // puts them into the order of the type's keys.
    QHash<QString, QString> keyValues;
    QHash<int, int> position;  // field index -> its place in in.fields
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = qs(child.name());
        // In "ITEM.ITEM_NAME" the dot is at 4, so the type is "ITEM" and the field "ITEM_NAME". A
        // name without a dot gives -1 and one that begins with a dot gives 0; the test below
        // refuses both.
        const int dot = name.indexOf(QLatin1Char('.'));
        const QString fieldName = name.mid(dot + 1);
        if (dot <= 0 || schema.canonicalType(name.left(dot)) != type.name)
            m_ctx.fail(rc::ERROR, code::UnknownField,
                       QStringLiteral("%1 is not a field of %2").arg(name, in.typeName));
        const QString value = elementText(child);
        if (type.keys.contains(fieldName)) {
            // A key longer than its field is refused as any other value is.
            keyValues.insert(fieldName, m_ctx.storedValue(type.fields[type.fieldIndex(fieldName)], value, name));
            continue;
        }
        if (type.computed.contains(fieldName)) continue;  // computed when read; nothing to store
        const int index = type.fieldIndex(fieldName);
        // A hidden field (a password hash) is answered like one the type does not have.
        if (index < 0 || type.fields[index].hidden)
            m_ctx.fail(rc::ERROR, code::UnknownField,
                       QStringLiteral("%1 is not a field of %2").arg(name, in.typeName));
        // Converted to stored form here, so that update() can find out by plain comparison whether
        // a value differs from the row.
        const QString stored = m_ctx.storedValue(type.fields[index], value, name);
        const auto at = position.constFind(index);
        if (at != position.constEnd()) {
            // A repeated field replaces its earlier value in place: A=1, B=2, A=3 becomes A=3,
            // B=2.
            in.fields[*at].second = stored;
        } else {
            position.insert(index, int(in.fields.size()));
            in.fields.append({index, stored});
        }
    }
    // Stops at the first key not given, even if a later one was. The list is matched with
    // type.keys by position, so a gap would put a value under the wrong key.
    for (const QString& k : type.keys) {
        const auto it = keyValues.constFind(k);
        if (it == keyValues.constEnd()) break;
        in.keys << *it;
    }
    return in;
}

// Takes the object as it would be after the write and throws at the first rule broken. A rule runs
// only if a field it reads is among the changed ones, so a row that already breaks a rule can
// still be changed elsewhere.
void ObjectEditor::checkRules(const ObjRow& object, const QSet<int>& changed) {
    const TypeDef& type = *object.type;
    // False for a field the type does not have, so a rule can name its fields without first asking
    // for them.
    auto touched = [&](const QString& field) {
        const int i = type.fieldIndex(field);
        return i >= 0 && changed.contains(i);
    };
    if (touched(QStringLiteral("DATE_EFF_FROM")) || touched(QStringLiteral("DATE_EFF_THRU"))) {
        const QString from = object.value(QStringLiteral("DATE_EFF_FROM"));
        const QString thru = object.value(QStringLiteral("DATE_EFF_THRU"));
        // Stored dates are ISO texts, whose alphabetical order is their order in time:
        // "2024-05-01" sorts before "2024-12-01". An empty end leaves the range open, and a range
        // of a single day passes.
        if (!from.isEmpty() && !thru.isEmpty() && from > thru)
            m_ctx.fail(rc::FAILED, code::InvalidTimeRange,
                       QStringLiteral("%1 %2 would be effective from %3, after its end on %4")
                           .arg(type.name, rowKeyText(object), isoDateToWire(from), isoDateToWire(thru)));
    }
    // Both fields are watched because either can break the rule: an item turned into STD without a
    // category, or a standard item whose category is emptied. Blanks alone count as empty.
    if (type.hasField(QStringLiteral("ITEM_CLASS")) &&
        (touched(QStringLiteral("ITEM_CLASS")) || touched(QStringLiteral("CATEGORY_ID"))) &&
        object.value(QStringLiteral("ITEM_CLASS")) == QLatin1String("STD") &&
        object.value(QStringLiteral("CATEGORY_ID")).trimmed().isEmpty())
        m_ctx.fail(rc::FAILED, code::MustClassify,
                   QStringLiteral("the standard item %1 needs a category").arg(rowKeyText(object)));

    // A file's name is the name of its copy on the user's disk and in the vault: a plain name,
    // never a path ("../x", "/etc/x", "a/b"), on every path that writes it, as an upload's.
    if (type.hasField(QStringLiteral("FILE_URL_PATH")) && touched(QStringLiteral("FILE_NAME"))) {
        const QString name = object.value(QStringLiteral("FILE_NAME"));
        if (!name.isEmpty() && !FileStore::isPlainName(name))
            m_ctx.fail(rc::ERROR, code::BadValue,
                       QStringLiteral("the value of %1.FILE_NAME, \"%2\", is not a plain file name").arg(type.name, name));
    }

    const auto defs = ServedDefinitions::current(m_ctx.db, m_ctx.schema);
    // The dot belongs to the prefix: with "EO" alone, the attributes of EO_ROUTE_STEP would match
    // as well.
    const QString prefix = type.name + QLatin1Char('.');
    for (const ServedDefinitions::Dependency& dep : defs->dependencies()) {
        if (!dep.attribute.startsWith(prefix) || !dep.when.startsWith(prefix)) continue;
        const QString attribute = dep.attribute.mid(prefix.size());
        const QString when = dep.when.mid(prefix.size());
        // A change on either side can make the pair invalid, so both are looked at, while an old
        // pair that nobody touches is left alone.
        if (!touched(attribute) && !touched(when)) continue;
        const QString whenValue = object.value(when);
        const QString value = object.value(attribute);
        for (const ServedDefinitions::Case& c : dep.cases) {
            // A case speaks only for its own value, and a value without a case allows everything.
            // If "A" allows x and y, then z is refused under "A" but passes under a "B" that has
            // no case. An empty attribute is refused too unless the case lists the empty value.
            if (c.value != whenValue || c.allowed.contains(value)) continue;
            // The client builds its message from the values in Data: Arg2 = Arg1 does not
            // allow Arg5 = Arg6 (labels of the attributes of the type Arg3).
            DataElement replace{QStringLiteral("Replace"),
                                {{QStringLiteral("Arg1"), whenValue},
                                 {QStringLiteral("Arg2"), dep.when},
                                 {QStringLiteral("Arg3"), type.name},
                                 {QStringLiteral("Arg5"), dep.attribute},
                                 {QStringLiteral("Arg6"), value}}};
            // Thrown directly instead of through fail(), because this message has to carry the
            // Replace element with its values.
            throw MethodFailure(rc::FAILED,
                                Message{code::DependencyRefused,
                                        QStringLiteral("%1 \"%2\" does not allow %3 \"%4\"")
                                            .arg(dep.when, whenValue, dep.attribute, value),
                                        {replace}});
        }
    }
}

// Judges the row as it was before the update, so a request cannot get round a status by changing
// it in the same step. Expects only fields whose value really differs: update() has already
// dropped the others.
void ObjectEditor::checkEditable(const ObjRow& before, const QList<int>& changed) {
    if (changed.isEmpty()) return;
    const TypeDef& type = *before.type;
    // This comes before the tests of status, so a kept field is refused in whatever state the
    // object is.
    for (int i : changed)
        if (type.fields[i].kept)
            m_ctx.fail(rc::FAILED, kNotEditable,
                       QStringLiteral("the field %1 of %2 %3 is kept by the server")
                           .arg(type.fields[i].name, type.name, rowKeyText(before)));
    const QString status = before.value(QStringLiteral("STATUS"));
    if (type.revisioned() && type.hasStatus() && releasedStatus(status)) {
        // One field that is not editable refuses the whole update; the others are not written
        // without it.
        const auto defs = ServedDefinitions::current(m_ctx.db, m_ctx.schema);
        for (int i : changed)
            if (!defs->editableWhenReleased(type.name + QLatin1Char('.') + type.fields[i].name))
                m_ctx.fail(rc::FAILED, kNotEditable,
                           QStringLiteral("%1 %2 is %3: its %4 does not change")
                               .arg(type.name, rowKeyText(before), status, type.fields[i].name));
    }
    // A finished or cancelled order is closed for every field, whatever the served definitions
    // say.
    if (type.name == QLatin1String("EO") &&
        (status == QLatin1String("COMPLETED") || status == QLatin1String("CANCELLED")))
        m_ctx.fail(rc::FAILED, kNotEditable, QStringLiteral("the order %1 is %2").arg(before.key(0), status));
    // A step changes only while it waits: the client names the step (its third key) in
    // the message of this code.
    if (type.name == QLatin1String("EO_ROUTE_STEP") && status != QLatin1String("WAITING"))
        m_ctx.fail(rc::FAILED, code::NoUpdateInProcess,
                   QStringLiteral("the step %1 of %2 is %3").arg(before.key(2), before.key(0), status));
}

// Rights and editability are judged on the row before the change, the rules on the row after it,
// and the UPDATE runs only when all have passed.
ObjRow ObjectEditor::update(const ObjectInput& input) {
    const TypeDef& type = *input.type;
    // The WHERE clause below takes a value from input.keys for every key of the type, so an
    // incomplete key has to stop here.
    if (!input.key().full())
        m_ctx.fail(rc::ERROR, code::MissingPart,
                   QStringLiteral("an update names one %1 by every key (%2)")
                       .arg(input.typeName, type.keys.join(QStringLiteral(", "))));
    if (type.name == QLatin1String("EO_USER_TASK"))
        m_ctx.fail(rc::FAILED, code::NotByRequest,
                   QStringLiteral("tasks change through the actions of the task list only"));
    const Rights rights(m_ctx);
    // first() needs a row to be there, so this relies on require() refusing a key that finds
    // nothing.
    const ObjRow before = rights.require(input.key()).first();
    rights.requireWrite(before);

    ObjRow after = before;
    QList<int> changed;
    for (const auto& [index, value] : input.fields) {
        // A value equal to the stored one is no change. This lets a client send back a whole
        // object, fields kept by the server included, and be checked only for what differs.
        if (before.values[index] == value) continue;
        after.values[index] = value;
        if (!changed.contains(index)) changed << index;
    }
    checkEditable(before, changed);
    if (!changed.isEmpty()) WorkRule(m_ctx).requireRecordChangeable(before);
    rights.requireRoles(before, changed);
    checkRules(after, QSet<int>(changed.cbegin(), changed.cend()));
    // Without a change the SET list would be empty, which is not valid SQL; the row is answered as
    // it stands.
    if (changed.isEmpty()) return after;

    QStringList sets, where;
    QVariantList binds;
    for (int i : changed) {
        sets << quoteIdent(type.fields[i].name) + QStringLiteral("=?");
        binds << after.values[i];
    }
    for (int k = 0; k < type.keys.size(); ++k) {
        where << quoteIdent(type.keys[k]) + QStringLiteral("=?");
        // Keys are bound after all new values, as their placeholders stand behind those of SET.
        binds << input.keys[k];
    }
    Statement st = m_ctx.db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(quoteIdent(type.name), sets.join(QLatin1Char(',')),
                                             where.join(QStringLiteral(" AND "))));
    st.bindAll(binds);
    st.run();
    // The row put together in memory, not read again from the database.
    return after;
}

void ObjectEditor::checkKeyValue(const TypeDef& type, const QString& key, const QString& value, const QString& typeName,
                                 const QString& sentAs) {
    // The name used in a refusal: the parameter the value came in, or else "TYPE.KEY".
    const QString name = sentAs.isEmpty() ? typeName + QLatin1Char('.') + key : sentAs;
    // Called for its refusal of a value the field cannot take; the converted value it returns is
    // not needed here.
    if (const FieldDef* field = type.field(key)) m_ctx.storedValue(*field, value, name);
    // The hyphen stands last in the class, where it means itself and not a range.
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9._-]"));
    // Finds the first character not allowed, and only that one is reported: for "P 11/0" it is the
    // blank. An empty value has none and passes.
    const QRegularExpressionMatch m = bad.match(value);
    if (!m.hasMatch()) return;
    // The client takes the character two places before "is invalid" and the class after
    // "in class ": the sentence keeps that wording, the element it came in named before the class.
    m_ctx.fail(rc::FAILED, code::InvalidKey,
               sentAs.isEmpty()
                   ? QStringLiteral("%1 is invalid in identifier %2, in class %3").arg(m.captured(0), value, typeName)
                   : QStringLiteral("%1 is invalid in identifier %2 (%3), in class %4").arg(m.captured(0), value, sentAs, typeName));
}

// With "EO-7" as the largest stored number the answer is "EO-8". create() asks for it when an
// order comes without an identifier.
QString ObjectEditor::nextOrderId() {
    const TypeDef* order = m_ctx.schema.type(QStringLiteral("EO"));
    return nextPrefixed(m_ctx, *order, order->keys.first(), QStringLiteral("EO-"));
}

// Completes and checks the keys first, then fills the fields from the weakest source to the
// strongest: the request, `serverFields`, and last the creation date, author and project. History
// and steps follow the insert, since they refer to the stored object.
ObjRow ObjectEditor::create(const ObjectInput& input, const QString& keyPrefix,
                            const QHash<QString, QString>& serverFields) {
    const TypeDef& type = *input.type;
    if (!creatableType(type))
        m_ctx.fail(rc::FAILED, code::NotByRequest, QStringLiteral("%1 objects are not created by users").arg(type.name));
    Rights(m_ctx).requireCreate(type);

    ObjRow row;
    row.type = &type;
    // One empty value for each field up front, so that every later step can write by field index.
    for (int i = 0; i < type.fields.size(); ++i) row.values << QString();
    QStringList keys;
    for (int k = 0; k < type.keys.size(); ++k) {
        QString value = k < input.keys.size() ? input.keys[k].trimmed() : QString();
        // Comes before the prefix, so an order is numbered "EO-n" even if the caller passes a
        // `keyPrefix`. The prefix itself serves the first key only: "D-" with D-130 as the largest
        // gives D-131.
        if (value.isEmpty() && k == 0 && type.name == QLatin1String("EO")) value = nextOrderId();
        if (value.isEmpty() && k == 0 && !keyPrefix.isEmpty()) value = nextPrefixed(m_ctx, type, type.keys[k], keyPrefix);
        if (value.isEmpty())
            value = type.keys[k] == QLatin1String("REVISION") ? type.firstRevision() : nextNumber(m_ctx, type, type.keys[k]);
        // Assigned keys go through the same check as given ones, which also covers the characters
        // of a `keyPrefix`.
        checkKeyValue(type, type.keys[k], value, input.typeName);
        keys << value;
        setRowField(type, row, type.keys[k], value);
    }
    // Looks for the complete key in its exact spelling; other spellings and other revisions of the
    // first key are tested next.
    if (!m_ctx.store.find(ObjKey{&type, keys}).isEmpty())
        m_ctx.fail(rc::FAILED, code::DuplicateKey,
                   QStringLiteral("%1 %2 exists already").arg(type.name, keys.join(QLatin1Char(' '))));
    requireKeyFreeInAnyCase(type, keys.first());
    // A new revision of a key that exists is made by the revision methods (a check-out; a
    // file's by "CompleteFileEdit"), never here: made here it would belong to the current
    // project while its master's links and other revisions belong to another, and its author
    // would reach them through it (a file revision of his content under another project's
    // file key). The answer is the same whoever may read the key (keys are unique across
    // projects).
    if (type.revisioned() && !m_ctx.store.find(ObjKey{&type, keys.mid(0, 1)}).isEmpty())
        m_ctx.fail(rc::FAILED, code::DuplicateKey,
                   type.hasStatus()                      ? QStringLiteral("%1 %2 exists already: a new revision of it is made by a check-out")
                                                                .arg(type.name, keys.first())
                   : type.name == QLatin1String("FILE") ? QStringLiteral("%1 %2 exists already: a new revision of it is made by an edit of the file")
                                                                .arg(type.name, keys.first())
                                                          : QStringLiteral("%1 %2 exists already").arg(type.name, keys.first()));

    // Unlike update(), which refuses a changed kept field, creation drops it without a word, so an
    // object copied by a client can be sent with its old status or author.
    for (const auto& [index, value] : input.fields) {
        if (type.fields[index].kept) continue;  // the server sets these itself
        row.values[index] = value;
    }
    // Written after the request's fields, so these win over them, and before the default status,
    // so a status given here stands.
    for (auto it = serverFields.constBegin(); it != serverFields.constEnd(); ++it)
        setRowField(type, row, it.key(), it.value());
    if (type.hasStatus() && row.value(QStringLiteral("STATUS")).isEmpty()) {
        // Used for any type with a status that has no starting status of its own below.
        QString status = QStringLiteral("UNDEFINED");
        if (type.name == QLatin1String("EO")) status = QStringLiteral("NEW");
        else if (type.name == QLatin1String("MODIFICATION")) status = QStringLiteral("OPEN");
        setRowField(type, row, QStringLiteral("STATUS"), status);
    }
    // Set last and without a condition: neither the request nor `serverFields` decides the day,
    // the author or the owning project.
    setRowField(type, row, QStringLiteral("CREATE_DATE"), dateToIso(m_ctx.today()));
    setRowField(type, row, QStringLiteral("AUTHOR"), m_ctx.auth.userName);
    if (type.projectOwned()) setRowField(type, row, QStringLiteral("PROJECT_ID"), m_ctx.auth.currentProject);
    if (type.name == QLatin1String("EO") && row.value(QStringLiteral("ROUTE_ID")).isEmpty()) {
        // Only the association that comes first by its id is used. If the order's type has none,
        // the route stays empty and copyRouteIntoSteps() makes no steps.
        Statement st = m_ctx.db.prepare(
            QStringLiteral("SELECT \"ROUTE_ID\" FROM \"TEMPLATE_ASSOCIATION\" WHERE \"EO_TYPE\"=? ORDER BY \"ASSOCIATION_ID\""));
        st.bindAll({row.value(QStringLiteral("EO_TYPE"))});
        if (st.step()) setRowField(type, row, QStringLiteral("ROUTE_ID"), st.text(0));
    }
    insertChecked(row);
    recordVaultEvent(m_ctx, type, row.key(0),
                     VaultEvent{QStringLiteral("CREATE"), QString(), QString(), row.key(1), QString(), QStringLiteral("Created")});
    // A new order's route is copied into its steps, as the workflow engine does for a route.
    if (type.name == QLatin1String("EO"))
        copyRouteIntoSteps(m_ctx, row.value(QStringLiteral("EO_ID")), row.value(QStringLiteral("ROUTE_ID")));
    return row;
}

void ObjectEditor::requireKeyFreeInAnyCase(const TypeDef& type, const QString& firstKey) {
    // The exact spelling is left out, because create() judges an equal key by its own tests.
    // NOCASE folds only the letters A to Z, which is enough for keys limited by checkKeyValue().
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 COLLATE NOCASE = ? AND %1 <> ? LIMIT 1")
                                        .arg(quoteIdent(type.keys.first()), quoteIdent(type.name)));
    st.bindAll({firstKey, firstKey});
    if (st.step())
        m_ctx.fail(rc::FAILED, code::DuplicateKey,
                   QStringLiteral("%1 %2 exists already as %3: keys do not differ by letter case alone")
                       .arg(type.name, firstKey, st.text(0)));
}

// Hidden fields are left out of the reply, in line with read(), which answers them as unknown.
void ObjectEditor::writeReply(const ObjRow& row, const QString& typeName) {
    pugi::xml_node object = m_ctx.deResult.append_child(u8(typeName).constData());
    auto add = [&](const QString& field, const QString& value) {
        pugi::xml_node e = object.append_child(u8(typeName + QLatin1Char('.') + field).constData());
        // An empty value gets no text node, but its element stays, so the client still finds every
        // field.
        if (!value.isEmpty()) e.append_child(pugi::node_pcdata).set_value(u8(value).constData());
    };
    const TypeDef& type = *row.type;
    for (int i = 0; i < type.fields.size(); ++i)
        if (!type.fields[i].hidden) add(type.fields[i].name, wireValue(&type.fields[i], row.values[i]));
    // A row holds no values for computed fields, so they are answered as empty elements behind the
    // stored ones.
    for (const QString& c : type.computed) add(c, QString());
}

void ObjectEditor::insertChecked(const ObjRow& row) {
    const TypeDef& type = *row.type;
    QSet<int> all;
    // Every field counts as changed for a new row, so no rule is skipped for want of a touched
    // field.
    for (int i = 0; i < type.fields.size(); ++i) all.insert(i);
    checkRules(row, all);
    QStringList columns, marks;
    QVariantList binds;
    // All columns are named and bound, empty ones too; `row.values` must therefore have an entry
    // for each field of the type.
    for (int i = 0; i < type.fields.size(); ++i) {
        columns << quoteIdent(type.fields[i].name);
        marks << QStringLiteral("?");
        binds << row.values[i];
    }
    Statement st = m_ctx.db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoteIdent(type.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    st.bindAll(binds);
    st.run();
}

}  // namespace pdm
