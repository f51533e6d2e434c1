#include "LinkEditor.h"

#include "Rights.h"
#include "Values.h"
#include "WorkRule.h"

#include <QHash>
#include <QSet>

namespace pdm {

namespace {

const QString kMissingPart = code::MissingPart;
const QString kUnknownLink = code::UnknownLink;
const QString kUnknownField = code::UnknownField;

QString endText(const ObjKey& key) { return key.type->name + QLatin1Char(' ') + key.keys.join(QLatin1Char(' ')); }


}  // namespace

LinkTarget LinkEditor::read() {
    const pugi::xml_node objects = m_ctx.call.objects;
    auto end = [&](const char* element) {
        const QList<Numbered> found = numberedChildren(objects, QString::fromLatin1(element));
        if (found.isEmpty())
            m_ctx.fail(rc::ERROR, kMissingPart, QStringLiteral("the request has no %1").arg(QString::fromLatin1(element)));
        const ObjKey key = m_ctx.objectKey(found.first().node);
        if (key.keys.isEmpty())
            m_ctx.fail(rc::ERROR, kMissingPart,
                       QStringLiteral("the %1 carries no key of %2").arg(QString::fromLatin1(element), key.type->name));
        return key;
    };
    const ObjKey child = end("CHILD_OBJECT");
    const ObjKey parent = end("PARENT_OBJECT");
    const QList<Numbered> links = numberedChildren(objects, QStringLiteral("LINK"));
    if (links.isEmpty()) m_ctx.fail(rc::ERROR, kMissingPart, QStringLiteral("the request names no link (LINK1)"));
    return target(child, parent, links.first().node);
}

LinkTarget LinkEditor::target(const ObjKey& child, const ObjKey& parent, const pugi::xml_node& linkNode) {
    LinkTarget t;
    t.wireId = attributeNoCase(linkNode, "ID").trimmed();
    const Schema& schema = m_ctx.schema;
    const QString p = parent.type->name;
    const QString c = child.type->name;
    bool known = false;
    if (t.wireId == QLatin1String("REFERENCE_LINK")) {
        known = true;
        if (const auto use = schema.referenceLink(p, c)) {
            t.def = use->def;
            t.from = use->forward ? parent : child;
            t.to = use->forward ? child : parent;
        }
    } else {
        for (const LinkDef& l : schema.links()) {
            if (l.name == t.wireId) {
                known = true;
                if (l.fromTypes.contains(p) && l.toTypes.contains(c)) {
                    t = LinkTarget{&l, t.wireId, parent, child, {}};
                    break;
                }
                if (l.fromTypes.contains(c) && l.toTypes.contains(p)) {
                    t = LinkTarget{&l, t.wireId, child, parent, {}};
                    break;
                }
            } else if (!l.reverseName.isEmpty() && l.reverseName == t.wireId) {
                // Named from its "to" end: the PARENT_OBJECT is that end (the component of a
                // where-used row), and the CHILD_OBJECT the "from" end (the assembly).
                known = true;
                if (l.fromTypes.contains(c) && l.toTypes.contains(p)) {
                    t = LinkTarget{&l, t.wireId, child, parent, {}};
                    break;
                }
            }
        }
    }
    if (!t.def) {
        if (t.wireId.isEmpty()) m_ctx.fail(rc::ERROR, kUnknownLink, QStringLiteral("the LINK1 names no link"));
        m_ctx.fail(rc::ERROR, kUnknownLink,
                   known ? QStringLiteral("the link %1 does not join %2 and %3").arg(t.wireId, p, c)
                         : QStringLiteral("there is no link %1").arg(t.wireId));
    }

    const LinkDef& def = *t.def;
    QHash<int, int> position;
    for (pugi::xml_node a = linkNode.first_child(); a; a = a.next_sibling()) {
        if (a.type() != pugi::node_element) continue;
        const QString name = qs(a.name());
        const int dot = name.indexOf(QLatin1Char('.'));
        const QString prefix = dot > 0 ? name.left(dot) : QString();
        const int index = def.attrIndex(name.mid(dot + 1));
        const bool ownPrefix = prefix == def.name || prefix == t.wireId || (!def.reverseName.isEmpty() && prefix == def.reverseName);
        if (!ownPrefix || index < 0)
            m_ctx.fail(rc::ERROR, kUnknownField, QStringLiteral("%1 is not an attribute of the link %2").arg(name, def.name));
        const QString value = elementText(a);
        const QString stored = m_ctx.storedValue(def.attrs[index], value, name);
        const auto at = position.constFind(index);
        if (at != position.constEnd()) {
            t.attrs[*at].second = stored;
        } else {
            position.insert(index, int(t.attrs.size()));
            t.attrs.append({index, stored});
        }
    }
    return t;
}

QList<LinkRow> LinkEditor::matching(const LinkTarget& target, const QList<QPair<int, QString>>& attrs) {
    const LinkDef& def = *target.def;
    QVariantList binds;
    QStringList where{ObjectStore::linkEndMatch(QStringLiteral("FROM"), target.from, binds)};
    ObjKey to = target.to;
    if (def.kind == LinkKind::Structure) to.keys = to.keys.mid(0, 1);
    where << ObjectStore::linkEndMatch(QStringLiteral("TO"), to, binds);
    for (const auto& [index, value] : attrs) {
        where << QStringLiteral("l.") + quoteIdent(def.attrs[index].name) + QStringLiteral("=?");
        binds << value;
    }
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT %1 FROM %2 l WHERE %3 ORDER BY l.\"LINK_ID\"")
                                        .arg(def.columnList(QStringLiteral("l")), quoteIdent(def.table),
                                             where.join(QStringLiteral(" AND "))));
    st.bindAll(binds);
    QList<LinkRow> rows;
    while (st.step()) rows << ObjectStore::readLink(st, &def, true);
    return rows;
}

// Both ends must be objects the user may read (one he may not is answered as a missing
// one), and the user needs the right to change the "from" end.
void LinkEditor::requireChangeRight(const LinkTarget& target) {
    const Rights rights(m_ctx);
    const auto made = [&](const ObjKey& key) {
        for (const ObjKey& m : m_madeHere)
            if (m.type == key.type && m.keys == key.keys) return true;
        return false;
    };
    const QList<ObjRow> from = made(target.from) ? m_ctx.store.find(target.from) : rights.require(target.from);
    const QList<ObjRow> to = made(target.to) ? m_ctx.store.find(target.to) : rights.require(target.to);
    rights.requireWrite(from.first());
    // A link kept on a master belongs to every revision of it: the right to change each.
    if (target.def->fromMaster || !target.from.full()) rights.requireWriteMaster(target.from);
    // A link kept on both masters (a global alternate, joining its two objects both ways)
    // belongs to each end alike: the right on both, whichever end the request names first.
    if (target.def->kind == LinkKind::Logical && target.def->fromMaster && target.def->toMaster && !made(target.to))
        rights.requireWriteMaster(target.to);
    // An affected item of a modification is held by it (it is attached to no order locked
    // while the modification is open): the right to change the item too.
    if (target.def->name == QLatin1String("AFFECTED_ITEMS"))
        for (const ObjRow& item : to) rights.requireWrite(item);
}

// Every link, whatever its kind, changes only while its "from" end is in work (WorkRule).
void LinkEditor::requireWorkInProgress(const LinkRow& line) {
    WorkRule(m_ctx).requireLinksChangeable(*line.def, ObjectStore::storedEnd(m_ctx.schema, line.fromType, line.from));
}

// A stored link kept on a master (found through a revision of it) changes with the right on
// every revision of that master.
void LinkEditor::requireMasterRight(const LinkRow& link) {
    const ObjKey from = ObjectStore::storedEnd(m_ctx.schema, link.fromType, link.from);
    if (from.type && !from.full()) Rights(m_ctx).requireWriteMaster(from);
}

void LinkEditor::notFound(const LinkTarget& target, const QList<QPair<int, QString>>& attrs) {
    QStringList with;
    for (const auto& [index, value] : attrs)
        with << QStringLiteral("%1 \"%2\"").arg(target.attrName(index), wireValue(&target.def->attrs[index], value));
    m_ctx.fail(rc::FAILED, code::LinkNotFound,
               QStringLiteral("no %1 link from %2 to %3%4")
                   .arg(target.def->name, endText(target.from), endText(target.to),
                        with.isEmpty() ? QString() : QStringLiteral(" with ") + with.join(QStringLiteral(", "))));
}

QList<QPair<int, QString>> LinkEditor::givenValues(const LinkTarget& target, const QStringList& names, bool required) {
    QList<QPair<int, QString>> values;
    for (const QString& name : names) {
        const int index = target.def->attrIndex(name);
        QString value;
        for (const auto& a : target.attrs)
            if (a.first == index) value = a.second;
        if (required && value.isEmpty())
            m_ctx.fail(rc::ERROR, kMissingPart,
                       QStringLiteral("a %1 link is named by its ends and %2").arg(target.def->name, names.join(QStringLiteral(" and "))));
        values.append({index, value});
    }
    return values;
}

void LinkEditor::remove(const LinkTarget& target) {
    requireChangeRight(target);
    // An attribute sent empty names nothing: the unlink commands send every column of the
    // row, filled or not.
    QList<QPair<int, QString>> attrs;
    for (const auto& a : target.attrs)
        if (!a.second.isEmpty()) attrs << a;
    const QList<LinkRow> rows = matching(target, attrs);
    if (rows.isEmpty()) notFound(target, attrs);
    for (const LinkRow& r : rows) {
        requireMasterRight(r);
        requireWorkInProgress(r);
    }
    for (const LinkRow& r : rows) {
        Statement st = m_ctx.db.prepare(
            QStringLiteral("DELETE FROM %1 WHERE \"LINK_ID\"=?").arg(quoteIdent(target.def->table)));
        st.bind(1, r.id);
        st.run();
        if (target.def->kind == LinkKind::Structure) lineAlternates(r, nullptr);
    }
}

// The local alternates of a structure line belong to the line: they go when it goes, and
// follow it to a new find number, so that a line made again later does not find the
// alternates of the one before.
void LinkEditor::lineAlternates(const LinkRow& line, const QString* newFindNo) {
    const LinkDef* alternates = m_ctx.schema.link(QStringLiteral("ALTERNATE_LOCAL_ITEM"));
    if (!alternates || line.fromType != QLatin1String("ITEM") || line.toType != QLatin1String("ITEM")) return;
    const QString where = QStringLiteral("WHERE \"FROM_TYPE\"='ITEM' AND \"FROM_K1\"=? AND \"FROM_K2\"=? AND "
                                         "\"FIND_NO\"=? AND \"CHILD_ITEM\"=?");
    QVariantList binds{line.from.value(0), line.from.value(1), line.attr(QStringLiteral("FIND_NO")), line.to.value(0)};
    Statement st = m_ctx.db.prepare(
        newFindNo ? QStringLiteral("UPDATE %1 SET \"FIND_NO\"=? %2").arg(quoteIdent(alternates->table), where)
                  : QStringLiteral("DELETE FROM %1 %2").arg(quoteIdent(alternates->table), where));
    if (newFindNo) binds.prepend(*newFindNo);
    st.bindAll(binds);
    st.run();
}

// The suppliers of the old part (ITEM_SUPPLIERS of an item, RELATED_SUPPLIERS of a material:
// the same "from" master, MANUF_ID the manufacturer, MANUF_CAT_NO the old part number) supply
// the new one; a supplier linked to both parts already refuses the change.
void LinkEditor::partSuppliers(const LinkRow& manufacturer, const QString& newMpn) {
    const QString oldMpn = manufacturer.attr(QStringLiteral("MPN"));
    if (oldMpn == newMpn) return;
    const LinkDef* suppliers =
        m_ctx.schema.link(manufacturer.def->name == QLatin1String("RELATED_MNF") ? QStringLiteral("RELATED_SUPPLIERS")
                                                                                  : QStringLiteral("ITEM_SUPPLIERS"));
    if (!suppliers) return;
    const QString table = quoteIdent(suppliers->table);
    const QVariantList ends{manufacturer.fromType, manufacturer.from.value(0), manufacturer.to.value(0)};
    Statement both = m_ctx.db.prepare(
        QStringLiteral("SELECT o.\"TO_K1\" FROM %1 o WHERE o.\"FROM_TYPE\"=? AND o.\"FROM_K1\"=? AND o.\"MANUF_ID\"=? AND "
                       "o.\"MANUF_CAT_NO\"=? AND EXISTS (SELECT 1 FROM %1 n WHERE n.\"FROM_TYPE\"=o.\"FROM_TYPE\" AND "
                       "n.\"FROM_K1\"=o.\"FROM_K1\" AND n.\"MANUF_ID\"=o.\"MANUF_ID\" AND n.\"MANUF_CAT_NO\"=? AND "
                       "n.\"TO_K1\"=o.\"TO_K1\") LIMIT 1")
            .arg(table));
    both.bindAll(QVariantList(ends) << oldMpn << newMpn);
    if (both.step())
        m_ctx.fail(rc::FAILED, code::LinkExists,
                   QStringLiteral("the supplier %1 supplies the part %2 of %3 already").arg(both.text(0), newMpn, manufacturer.to.value(0)));
    Statement st = m_ctx.db.prepare(QStringLiteral("UPDATE %1 SET \"MANUF_CAT_NO\"=? WHERE \"FROM_TYPE\"=? AND \"FROM_K1\"=? AND "
                                                   "\"MANUF_ID\"=? AND \"MANUF_CAT_NO\"=?")
                                        .arg(table));
    st.bindAll(QVariantList{newMpn} << ends << oldMpn);
    st.run();
}

LinkTarget LinkEditor::create(LinkTarget target) {
    const LinkDef& def = *target.def;
    if (def.fromMaster) target.from.keys = target.from.keys.mid(0, 1);
    if (def.toMaster) target.to.keys = target.to.keys.mid(0, 1);
    if (def.kind == LinkKind::Structure && !target.from.full())
        m_ctx.fail(rc::ERROR, kMissingPart,
                   QStringLiteral("a structure line is made in one revision of %1: every key is needed")
                       .arg(target.from.type->name));
    requireChangeRight(target);
    WorkRule(m_ctx).requireLinksChangeable(def, target.from);
    const bool attachment = target.from.type->name == QLatin1String("EO") && def.name.startsWith(QLatin1String("RELATED_"));
    if (attachment) {
        // Attaching an object to an order (and so, perhaps, locking it) changes it too: the
        // right in the object's own project is needed as well.
        const Rights rights(m_ctx);
        rights.requireWrite(rights.require(target.to).first());
        requireOpenOrder(target);
    }
    requireServerValues(target, {});
    const QList<QPair<int, QString>> unique = givenValues(target, def.unique, false);
    // A logical link between two masters (global alternates) joins them both ways: the same
    // two given the other way round are the same link.
    LinkTarget reversed = target;
    std::swap(reversed.from, reversed.to);
    const bool symmetric = def.kind == LinkKind::Logical && def.fromMaster && def.toMaster;
    if (!matching(target, unique).isEmpty() || (symmetric && !matching(reversed, unique).isEmpty())) {
        QStringList values;
        for (const auto& u : unique) values << wireValue(&def.attrs[u.first], u.second);
        m_ctx.fail(rc::ERROR, code::LinkExists,
                   QStringLiteral("%1 is already linked to %2 by %3%4")
                       .arg(endText(target.from), endText(target.to), def.name,
                            values.isEmpty() ? QString() : QStringLiteral(" (") + values.join(QStringLiteral(", ")) + QLatin1Char(')')));
    }
    if (def.kind == LinkKind::Structure) {
        requireFreeFindNumber(target);
        requireNoCycle(target);
    }
    if (attachment) {
        requireUnlockedElsewhere(target);
        const int lock = def.attrIndex(QStringLiteral("LOCK_TYPE"));
        bool given = false;
        for (auto& a : target.attrs)
            if (a.first == lock && !a.second.isEmpty()) given = true;
        if (!given) {
            for (auto it = target.attrs.begin(); it != target.attrs.end();)
                it = it->first == lock ? target.attrs.erase(it) : it + 1;
            target.attrs.append({lock, QStringLiteral("Unlocked")});
        }
    }
    // The attributes the server keeps hold its own value on a new link.
    for (int i = 0; i < def.attrs.size(); ++i) {
        if (!def.attrs[i].kept) continue;
        for (auto it = target.attrs.begin(); it != target.attrs.end();) it = it->first == i ? target.attrs.erase(it) : it + 1;
        target.attrs.append({i, keptValue(def.attrs[i])});
    }
    QStringList columns{QStringLiteral("\"FROM_TYPE\""), QStringLiteral("\"TO_TYPE\"")};
    QVariantList binds{target.from.type->name, target.to.type->name};
    for (int i = 0; i < target.from.keys.size() && i < kLinkKeyColumns; ++i) {
        columns << QStringLiteral("\"FROM_K%1\"").arg(i + 1);
        binds << target.from.keys[i];
    }
    for (int i = 0; i < target.to.keys.size() && i < kLinkKeyColumns; ++i) {
        columns << QStringLiteral("\"TO_K%1\"").arg(i + 1);
        binds << target.to.keys[i];
    }
    for (const auto& [index, value] : target.attrs) {
        if (value.isEmpty()) continue;
        columns << quoteIdent(def.attrs[index].name);
        binds << value;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    Statement st = m_ctx.db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoteIdent(def.table), columns.join(QLatin1Char(',')),
                                             marks.join(QLatin1Char(','))));
    st.bindAll(binds);
    st.run();
    return target;
}

void LinkEditor::requireFreeFindNumber(const LinkTarget& target) {
    const int index = target.def->attrIndex(QStringLiteral("FIND_NO"));
    QString findNo;
    for (const auto& a : target.attrs)
        if (a.first == index) findNo = a.second;
    if (index < 0 || findNo.isEmpty()) return;
    QVariantList binds;
    const QString where = ObjectStore::linkEndMatch(QStringLiteral("FROM"), target.from, binds);
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT l.\"TO_K1\" FROM %1 l WHERE %2 AND l.\"FIND_NO\"=?")
                                        .arg(quoteIdent(target.def->table), where));
    binds << findNo;
    st.bindAll(binds);
    if (st.step())
        m_ctx.fail(rc::FAILED, code::FindNumberTaken,
                   QStringLiteral("the find number %1 is taken below %2 (by %3)")
                       .arg(wireValue(&target.def->attrs[index], findNo), endText(target.from), st.text(0)));
}

// A line may not make an object its own part: the child is neither the parent's master nor
// one of the masters above it. The walk goes up through the lines that lead to each master;
// every master is visited once, so a damaged structure cannot make it run for ever.
void LinkEditor::requireNoCycle(const LinkTarget& target) {
    const QString childType = target.to.type->name;
    const QString child = target.to.keys.value(0);
    QStringList open{target.from.keys.value(0)};
    QSet<QString> seen;
    const QString parentType = target.from.type->name;
    while (!open.isEmpty()) {
        const QString master = open.takeFirst();
        if (seen.contains(master)) continue;
        seen.insert(master);
        if (childType == parentType && master == child)
            m_ctx.fail(rc::FAILED, code::StructureCycle,
                       QStringLiteral("%1 %2 is %3 or one of its parents").arg(childType, child, endText(target.from)));
        // By the lines leading to the master (the index of their "to" end): with DISTINCT, or
        // with the "from" type free to take an index, SQLite walked every line of that type
        // instead, and a line cost as much as the lines stored below every other parent.
        Statement st = m_ctx.db.prepare(
            QStringLiteral("SELECT \"FROM_K1\" FROM %1 WHERE \"TO_TYPE\"=? AND \"TO_K1\"=? AND +\"FROM_TYPE\"=?")
                .arg(quoteIdent(target.def->table)));
        st.bindAll({parentType, master, parentType});
        while (st.step()) open << st.text(0);
    }
}

void LinkEditor::requireOpenOrder(const LinkTarget& target) {
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT \"STATUS\" FROM \"EO\" WHERE \"EO_ID\"=?"));
    st.bind(1, target.from.keys.value(0));
    if (st.step()) pdm::requireOpenOrder(m_ctx, target.from.keys.value(0), st.text(0));
}

// An object that another open order holds locked is attached to no further order.
void LinkEditor::requireUnlockedElsewhere(const LinkTarget& target) {
    QVariantList binds;
    const QString where = ObjectStore::linkEndMatch(QStringLiteral("TO"), target.to, binds);
    Statement st = m_ctx.db.prepare(
        QStringLiteral("SELECT l.\"FROM_K1\" FROM %1 l JOIN \"EO\" e ON e.\"EO_ID\"=l.\"FROM_K1\" WHERE %2 AND "
                       "l.\"FROM_TYPE\"='EO' AND l.\"FROM_K1\"<>? AND l.\"LOCK_TYPE\"='Locked' AND e.\"STATUS\" NOT IN %3")
            .arg(quoteIdent(target.def->table), where, QLatin1String(kClosedOrderStatuses)));
    binds << target.from.keys.value(0);
    st.bindAll(binds);
    if (st.step())
        m_ctx.fail(rc::FAILED, code::LockedByOrder,
                   QStringLiteral("%1 is locked in the engineering order %2").arg(endText(target.to), st.text(0)));
}

void LinkEditor::requirePositiveQuantity(const LinkTarget& target, int index, const QString& value) {
    if (target.def->attrs[index].name != QLatin1String("QUANTITY") || value.isEmpty()) return;
    if (value.toDouble() <= 0)
        m_ctx.fail(rc::ERROR, code::BadValue,
                   QStringLiteral("the quantity \"%1\" of a structure line is not a positive number").arg(value));
}

void LinkEditor::requireFreeFindNo(const LinkTarget& target, const QList<LinkRow>& lines, int findIndex,
                                   const QString& findNo) {
    const LinkDef& def = *target.def;
    QVariantList binds;
    const QString parent = ObjectStore::linkEndMatch(QStringLiteral("FROM"), target.from, binds);
    binds << findNo;
    Statement st = m_ctx.db.prepare(QStringLiteral("SELECT l.\"LINK_ID\" FROM %1 l WHERE %2 AND l.%3=?")
                                        .arg(quoteIdent(def.table), parent, quoteIdent(def.attrs[findIndex].name)));
    st.bindAll(binds);
    while (st.step()) {
        const qint64 id = st.integer(0);
        bool ownLine = false;
        for (const LinkRow& line : lines)
            if (line.id == id) ownLine = true;
        if (!ownLine)
            m_ctx.fail(rc::FAILED, code::FindNumberTaken,
                       QStringLiteral("the find number %1 is already used in the structure of %2")
                           .arg(wireValue(&def.attrs[findIndex], findNo), endText(target.from)));
    }
}

QString LinkEditor::keptValue(const FieldDef& attr) {
    // The one kept attribute: whether the project is the object's owner. The owner is the
    // object's PROJECT_ID; a link to a project is always an authorisation.
    return attr.name == QLatin1String("IS_OWNER") ? QStringLiteral("No") : QString();
}

// An attribute the server keeps (AUTHORIZED_PROJECTS.IS_OWNER) is never written by a
// request: sent with another value than the server's own (the stored one of every matched
// link, or the one a new link gets) it refuses the change.
void LinkEditor::requireServerValues(const LinkTarget& target, const QList<LinkRow>& rows) {
    for (const auto& [index, value] : target.attrs) {
        const FieldDef& attr = target.def->attrs[index];
        if (!attr.kept || value.isEmpty()) continue;
        bool same = rows.isEmpty() ? value == keptValue(attr) : true;
        for (const LinkRow& r : rows)
            if (r.attrs.value(index) != value) same = false;
        if (!same)
            m_ctx.fail(rc::FAILED, code::NotEditable,
                       QStringLiteral("the attribute %1 of the link %2 is kept by the server").arg(attr.name, target.def->name));
    }
}

void LinkEditor::update(const LinkTarget& target) {
    const LinkDef& def = *target.def;
    requireChangeRight(target);
    const QList<QPair<int, QString>> identity = givenValues(target, def.identity, true);
    const QList<LinkRow> rows = matching(target, identity);
    if (rows.isEmpty()) notFound(target, identity);
    for (const LinkRow& r : rows) {
        requireMasterRight(r);
        requireWorkInProgress(r);
    }
    requireServerValues(target, rows);
    QStringList sets;
    QVariantList values;
    for (const auto& [index, value] : target.attrs) {
        if (def.identity.contains(def.attrs[index].name) || def.attrs[index].kept) continue;
        if (def.kind == LinkKind::Structure) requirePositiveQuantity(target, index, value);
        sets << quoteIdent(def.attrs[index].name) + QStringLiteral("=?");
        values << value;
    }
    if (def.kind == LinkKind::Structure) {
        // A structure line's new find number travels apart from the old one that finds it.
        const QString newFindNo = m_ctx.param("NEW_FIND_NO").trimmed();
        const int findIndex = def.attrIndex(QStringLiteral("FIND_NO"));
        if (!newFindNo.isEmpty() && findIndex >= 0) {
            const QString stored = m_ctx.storedValue(def.attrs[findIndex], newFindNo, QStringLiteral("NEW_FIND_NO"));
            requireFreeFindNo(target, rows, findIndex, stored);
            sets << quoteIdent(def.attrs[findIndex].name) + QStringLiteral("=?");
            values << stored;
            for (const LinkRow& r : rows) lineAlternates(r, &stored);
        }
    }
    // A manufacturer's part number names its link, so a new one travels apart from the old
    // one that finds it, as a line's new find number does.
    const int mpnIndex = def.attrIndex(QStringLiteral("MPN"));
    const QString newMpn = m_ctx.param("NEW_MPN").trimmed();
    if (!newMpn.isEmpty() && mpnIndex >= 0 && def.identity.contains(QStringLiteral("MPN"))) {
        const QString stored = m_ctx.storedValue(def.attrs[mpnIndex], newMpn, QStringLiteral("NEW_MPN"));
        sets << quoteIdent(def.attrs[mpnIndex].name) + QStringLiteral("=?");
        values << stored;
        for (const LinkRow& r : rows) partSuppliers(r, stored);
    }
    if (sets.isEmpty()) return;
    for (const LinkRow& r : rows) {
        Statement st = m_ctx.db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"LINK_ID\"=?")
                                            .arg(quoteIdent(def.table), sets.join(QLatin1Char(','))));
        QVariantList binds = values;
        binds << r.id;
        st.bindAll(binds);
        st.run();
    }
}

}  // namespace pdm
