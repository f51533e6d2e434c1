/*
 * Supplies what a method handler works with while it runs: the request's keys, fields, values and
 * revision rule in checked form, the ways to warn or stop, and the table that finds handlers by
 * name. A check that fails throws, either MethodFailure or RequestRefused, so the code after it
 * can rely on what was checked. For replies, RowValues splits the field names once, works out
 * where each value comes from for one kind of row, and then reads row after row by index until the
 * kind changes.
 */
#include "Methods.h"

#include "Limits.h"
#include "PdmServer.h"
#include "Values.h"

namespace pdm {

// A chosen project narrows the view to that project alone; without one, the projects of all
// memberships count.
Viewer AuthContext::viewer() const {
    Viewer v;
    v.admin = admin;
    v.user = userName;
    if (!currentProject.isEmpty())
        v.projects << currentProject;
    else
        v.projects = memberships.keys();
    return v;
}

// The context holds references, with db and schema taken from the store, so all that is passed in
// must outlive it. deResult is a node handle: what is written through the copy lands in the
// caller's document.
MethodContext::MethodContext(PdmServer& server, ObjectStore& store, AuthContext& auth, const ConnectInfo& connectInfo,
                             const MethodCall& call, const HttpRequest& http, pugi::xml_node deResult)
    : server(server),
      store(store),
      db(store.db()),
      schema(store.schema()),
      auth(auth),
      connectInfo(connectInfo),
      call(call),
      http(http),
      deResult(deResult) {}

QDate MethodContext::today() const { return server.today(); }

// Only OK is raised to WARNING, so another code a handler has already set stays. The text is added
// either way and the method runs on.
void MethodContext::warn(const QString& code, const QString& text) {
    if (resultCode == rc::OK) resultCode = rc::WARNING;
    messages.append(Message{code, text, {}});
}

// Never returns, so callers may use a value right after their check, as objectKey does with
// key.type. Only this one message travels in the exception, not those gathered in `messages`.
void MethodContext::fail(const QString& code, const QString& messageCode, const QString& text) {
    throw MethodFailure(code, Message{messageCode, text, {}});
}

// key.type must be set. Keys A-1 and 2 read as "A-1, 2" in the message.
void MethodContext::notFound(const ObjKey& key) {
    fail(rc::FAILED, code::NotFound,
         QStringLiteral("no %1 with the keys %2").arg(key.type->name, key.keys.join(QStringLiteral(", "))));
}

QString MethodContext::elementTypeName(const pugi::xml_node& element) const {
    QString prefix;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = qs(child.name());
        const int dot = name.indexOf(QLatin1Char('.'));
        // The first child with a prefix decides, and later ones are not looked at. A name without
        // a dot, or starting with one, is passed over.
        if (dot > 0) {
            prefix = name.left(dot);
            break;
        }
    }
    // The ID is returned without asking the schema, so a caller must still look the type up, as
    // objectKey does.
    if (prefix.isEmpty() || !schema.type(prefix)) prefix = attributeNoCase(element, "ID").trimmed();
    return prefix;
}

QString MethodContext::storedValue(const FieldDef& field, const QString& value, const QString& name) {
    if (field.kind == FieldKind::Date) {
        const auto iso = wireDateToIso(value, today());
        if (!iso)
            fail(rc::ERROR, code::BadValue,
                 QStringLiteral("the value \"%1\" of %2 is not a date MM/DD/YYYY").arg(value, name));
        return *iso;
    }
    // A blank number is not refused: it goes on to the length check and is returned as it was
    // sent, blanks included. A number that is not blank returns trimmed, before that check.
    if (field.kind == FieldKind::Number && !value.trimmed().isEmpty()) {
        // Finite decimal numbers only: "nan" and "inf" read as numbers by the C library, and
        // would be stored as quantities and durations no one can compute with. A find
        // number is a whole number, not negative.
        const QString number = value.trimmed();
        if (field.name == QLatin1String("FIND_NO") ? !isFindNumber(number) : !isDecimalNumber(number))
            fail(rc::ERROR, code::BadValue,
                 field.name == QLatin1String("FIND_NO")
                     ? QStringLiteral("the value \"%1\" of %2 is not a find number (a whole number, not negative)").arg(value, name)
                     : QStringLiteral("the value \"%1\" of %2 is not a number").arg(value, name));
        return number;
    }
    if (field.maxLength > 0) {
        // Characters, not UTF-16 units: a character beyond U+FFFF counts once.
        qsizetype characters = value.size();
        // Each surrogate pair has one low half, so taking those off leaves one per pair: a letter
        // and one such pair have size 3 and count as 2.
        for (const QChar c : value)
            if (c.isLowSurrogate()) --characters;
        if (characters > field.maxLength)
            fail(rc::ERROR, code::BadValue,
                 QStringLiteral("the value of %1 has %2 characters; it holds at most %3").arg(name).arg(characters).arg(field.maxLength));
    }
    return value;
}

ObjKey MethodContext::objectKey(const pugi::xml_node& element) {
    ObjKey key;
    const QString prefix = elementTypeName(element);
    key.type = schema.type(prefix);
    if (!key.type)
        fail(rc::ERROR, code::MissingPart,
             QStringLiteral("%1 names no known object type").arg(qs(element.name())));
    // Keys are read in the schema's order up to the first one missing, so the list is always a
    // leading part of the type's keys: with the first and third of three sent, only the first is
    // kept. It may be empty; requiredInObject refuses that.
    for (const QString& k : key.type->keys) {
        const pugi::xml_node value = childElement(element, u8(prefix + QLatin1Char('.') + k).constData());
        if (!value) break;
        key.keys << elementText(value);
    }
    return key;
}

ObjKey MethodContext::requiredInObject() {
    const QList<Numbered> inObjects = numberedChildren(call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    ObjKey key = objectKey(inObjects.first().node);
    if (key.keys.isEmpty())
        fail(rc::ERROR, code::MissingPart,
             QStringLiteral("the IN_OBJECT carries no key of %1").arg(key.type->name));
    return key;
}

QStringList MethodContext::selectFields() const {
    QStringList fields;
    const int limit = requestLimits().maxFields;
    for (const Numbered& sf : numberedChildren(call.objects, QStringLiteral("SELECT_FIELDS")))
        for (pugi::xml_node child = sf.node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The count runs over all SELECT_FIELDS elements together and is tested before adding:
            // exactly `limit` fields pass, the next one throws.
            if (fields.size() >= limit)
                throw RequestRefused(kCodeTooManyFields,
                                     QStringLiteral("the method selects more than %1 fields").arg(limit));
            fields << qs(child.name());
        }
    return fields;
}

QStringList MethodContext::fieldsOrDefault(const TypeDef& type) const {
    QStringList fields = selectFields();
    if (!fields.isEmpty()) return fields;
    // The names carry the type's name in front because RowValues finds no source for a field
    // without a table.
    for (const QString& k : type.keys) fields << type.name + QLatin1Char('.') + k;
    if (!type.nameField.isEmpty()) fields << type.name + QLatin1Char('.') + type.nameField;
    return fields;
}

bool MethodContext::modeIsWip() const { return normaliseMode(param("Mode")) == QLatin1String("WIP"); }

RevisionRule MethodContext::revisionRule(bool readOption) {
    RevisionRule rule;
    rule.wip = modeIsWip();
    const QString date = param("Date").trimmed();
    // A missing or blank date means the server's today, so rule.dateIso is set on every return.
    if (date.isEmpty()) {
        rule.dateIso = dateToIso(today());
    } else {
        const auto iso = wireDateToIso(date, today());
        if (!iso)
            fail(rc::ERROR, code::BadValue,
                 QStringLiteral("the date \"%1\" is not MM/DD/YYYY").arg(date));
        rule.dateIso = *iso;
    }
    // When the option is not asked for, a REVISION_OPTION in the request is ignored and rule.all
    // keeps its default.
    if (readOption) rule.all = param("REVISION_OPTION").trimmed().toUpper() == QLatin1String("ALL_REVISIONS");
    return rule;
}

QString wireValue(const FieldDef* field, const QString& stored) {
    // An unknown field gives an empty text just as a hidden one does, so hidden values do not go
    // out.
    if (!field || field->hidden) return QString();
    if (field->kind == FieldKind::Date) return isoDateToWire(stored);
    return stored;
}

RowValues::RowValues(const QStringList& fields) {
    const Schema& schema = Schema::instance();
    for (const QString& f : fields) {
        const int dot = f.indexOf(QLatin1Char('.'));
        Ref ref;
        // A field without a table still gets an empty Ref, so the values stay in step with the
        // fields asked for. The split is at the first dot: "A.B.C" is table A, name "B.C".
        if (dot > 0) {
            ref.table = schema.canonicalType(f.left(dot));
            ref.name = f.mid(dot + 1);
        }
        m_refs << ref;
    }
}

// Rewrites mutable members although const, so two threads must not share one RowValues. m_sources
// ends with one entry per m_refs entry, which the loops over rows index without checking.
void RowValues::resolve(const ObjRow* obj, const LinkRow* link, bool flags) const {
    m_type = obj ? obj->type : nullptr;
    m_link = link ? link->def : nullptr;
    m_flags = flags;
    m_resolved = true;
    m_sources.clear();
    m_sources.reserve(m_refs.size());
    for (const Ref& r : m_refs) {
        Source s;
        if (r.table.isEmpty()) {
        } else if (flags && r.table == QLatin1String("FLAGS")) {
            s.from = From::Flag;
        } else if (m_type && r.table == m_type->name) {
            s.index = m_type->fieldIndex(r.name);
            if (s.index >= 0) {
                s.from = From::Object;
                s.field = &m_type->fields[s.index];
            }
        } else if (m_link && (r.table == m_link->name || r.table == m_link->reverseName ||
                              (!m_link->attrTable.isEmpty() && r.table == m_link->attrTable))) {
            s.index = m_link->attrIndex(r.name);
            if (s.index >= 0) {
                s.from = From::Link;
                s.field = &m_link->attrs[s.index];
            }
        }
        m_sources << s;
    }
}

QStringList RowValues::values(const ObjRow* obj, const LinkRow* link, const QHash<QString, QString>* flags) const {
    QStringList out;
    values(out, obj, link, flags);
    return out;
}

void RowValues::resolveFor(const ObjRow* obj, const LinkRow* link, const QHash<QString, QString>* flags) const {
    // Types and links are compared by pointer. Rows that alternate between two types resolve again
    // at every change, which also drops the dates kept.
    if (!m_resolved || (obj ? obj->type : nullptr) != m_type || (link ? link->def : nullptr) != m_link ||
        (flags != nullptr) != m_flags)
        resolve(obj, link, flags != nullptr);
}

const QString& RowValues::wire(Source& s, const QString& stored) const {
    static const QString none;  // a hidden field's
    if (s.field->hidden) return none;
    if (s.field->kind != FieldKind::Date) return stored;
    // Dates of three rows, two equal and then a different one, are converted twice. The new text
    // replaces the old in s.lastWire, so a reference returned for an earlier row then shows the
    // new date.
    if (stored != s.lastStored) {
        s.lastStored = stored;
        s.lastWire = wireValue(s.field, stored);
    }
    return s.lastWire;
}

void RowValues::values(QStringList& out, const ObjRow* obj, const LinkRow* link, const QHash<QString, QString>* flags) const {
    resolveFor(obj, link, flags);
    out.clear();
    out.reserve(m_refs.size());
    for (int i = 0; i < m_refs.size(); ++i) {
        Source& s = m_sources[i];
        switch (s.from) {
        // value() gives an empty text when the row has fewer values than the index. It returns a
        // temporary that wire() may hand back by reference, so it must be copied into `out` within
        // this statement.
        case From::Object: out << wire(s, obj->values.value(s.index)); break;
        case From::Link: out << wire(s, link->attrs.value(s.index)); break;
        case From::Flag: out << flags->value(m_refs[i].name); break;
        case From::Nothing: out << QString(); break;
        }
    }
}

void RowValues::places(QList<const QString*>& out, const ObjRow* obj, const LinkRow* link,
                       const QHash<QString, QString>* flags) const {
    // Static, because its address is handed out and must stay valid after the call.
    static const QString empty;
    resolveFor(obj, link, flags);
    out.resize(m_refs.size());
    for (int i = 0; i < m_refs.size(); ++i) {
        Source& s = m_sources[i];
        const QString* place = &empty;
        switch (s.from) {
        case From::Object:
            // at() refers to the row's own element, where value() would leave a pointer to a dead
            // temporary; at() needs the index in range, hence the test. A row too short keeps the
            // empty place.
            if (s.index < obj->values.size()) place = &wire(s, obj->values.at(s.index));
            break;
        case From::Link:
            if (s.index < link->attrs.size()) place = &wire(s, link->attrs.at(s.index));
            break;
        case From::Flag:
            if (const auto it = flags->constFind(m_refs[i].name); it != flags->cend()) place = &it.value();
            break;
        case From::Nothing: break;
        }
        out[i] = place;
    }
}

const MethodTable& methodTable() {
    // Built once, on the first call; the language makes other threads calling meanwhile wait until
    // it is complete. Afterwards it is const, so lookups need no lock.
    static const MethodTable table = [] {
        MethodTable t;
        addProjectMethods(t);
        addSessionMethods(t);
        addQueryMethods(t);
        addChangeMethods(t);
        addAttachedItemMethods(t);
        addAttributeMethods(t);
        addProviderMethods(t);
        addAttachedItemQueries(t);
        addWorkflowMethods(t);
        addObjectRequestMethods(t);
        addRouteMethods(t);
        addFileLockMethods(t);
        addHistoryMethods(t);
        addPasswordMethods(t);
        addEoOrderMethods(t);
        addLinkChangeMethods(t);
        addErpMethods(t);
        addVersionMethods(t);
        addLinkCreateMethods(t);
        addObjectCopyDeleteMethods(t);
        addCreateAndLinkMethods(t);
        addAlternateMethods(t);
        addFileEditMethods(t);
        return t;
    }();
    return table;
}

}  // namespace pdm
