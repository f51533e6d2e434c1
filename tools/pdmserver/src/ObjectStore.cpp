#include "ObjectStore.h"

#include "Values.h"

#include <algorithm>
#include <cstring>

namespace pdm {

QString ObjRow::value(const QString& field) const {
    const int i = type ? type->fieldIndex(field) : -1;
    return i < 0 ? QString() : values.value(i);
}

QString LinkRow::attr(const QString& name) const {
    const int i = def ? def->attrIndex(name) : -1;
    return i < 0 ? QString() : attrs.value(i);
}

ObjRow ObjectStore::readObject(const Statement& st, const TypeDef* type, int firstColumn) {
    ObjRow row;
    row.type = type;
    row.values.reserve(type->fields.size());
    for (int i = 0; i < type->fields.size(); ++i) row.values << st.text(firstColumn + i);
    return row;
}

LinkRow ObjectStore::readLink(const Statement& st, const LinkDef* def, bool forward) {
    LinkRow link;
    link.def = def;
    link.forward = forward;
    int c = 0;
    link.from.reserve(kLinkKeyColumns);
    link.to.reserve(kLinkKeyColumns);
    link.attrs.reserve(def->attrs.size());
    link.id = st.integer(c++);
    link.fromType = st.text(c++);
    for (int i = 0; i < kLinkKeyColumns; ++i) link.from << st.text(c++);
    link.toType = st.text(c++);
    for (int i = 0; i < kLinkKeyColumns; ++i) link.to << st.text(c++);
    for (int i = 0; i < def->attrs.size(); ++i) link.attrs << st.text(c++);
    return link;
}

ObjKey ObjectStore::storedEnd(const Schema& schema, const QString& type, const QStringList& keys) {
    ObjKey key{schema.type(type), {}};
    for (const QString& k : keys) {
        if (k.isEmpty()) break;
        key.keys << k;
    }
    return key;
}

namespace {
void sortByKey(QList<ObjRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const ObjRow& a, const ObjRow& b) {
        const int n = a.type->keys.size();
        for (int i = 0; i < n; ++i) {
            const QString& x = a.values[i];
            const QString& y = b.values[i];
            if (x == y) continue;
            if (a.type->keys[i] == QLatin1String("REVISION")) return compareRevisions(x, y) < 0;
            return x < y;
        }
        return false;
    });
}
}  // namespace

QList<ObjRow> ObjectStore::find(const ObjKey& key) {
    QList<ObjRow> rows;
    if (!key.type || key.keys.isEmpty()) return rows;
    QStringList where;
    QVariantList binds;
    for (int i = 0; i < key.keys.size() && i < key.type->keys.size(); ++i) {
        where << quoteIdent(key.type->keys[i]) + QStringLiteral("=?");
        binds << key.keys[i];
    }
    Statement st = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 o WHERE %3")
                                    .arg(key.type->columnList(QStringLiteral("o")), quoteIdent(key.type->name),
                                         where.join(QStringLiteral(" AND "))));
    st.bindAll(binds);
    while (st.step()) rows << readObject(st, key.type, 0);
    sortByKey(rows);
    return rows;
}

std::optional<ObjRow> ObjectStore::resolve(QList<ObjRow> revisions, const RevisionRule& rule) {
    if (revisions.isEmpty()) return std::nullopt;
    const TypeDef* type = revisions.first().type;
    if (!type->revisioned()) return revisions.first();
    if (revisions.size() > 1)
        std::stable_sort(revisions.begin(), revisions.end(),
                         [](const ObjRow& a, const ObjRow& b) { return compareRevisions(a.key(1), b.key(1)) > 0; });
    if (!type->hasStatus()) return revisions.first();
    for (const ObjRow& r : revisions)
        if (ruleTakes(r, rule)) return r;
    return std::nullopt;
}

// The test resolve() makes of each revision, newest first, of a revisioned type with a status.
bool ObjectStore::ruleTakes(const ObjRow& r, const RevisionRule& rule) {
    // The fields looked up once per type and thread (a tree resolves every line's far end).
    thread_local const TypeDef* fieldsOf = nullptr;
    thread_local int statusAt = -1, fromAt = -1, thruAt = -1;
    if (fieldsOf != r.type) {
        statusAt = r.type->fieldIndex(QStringLiteral("STATUS"));
        fromAt = r.type->fieldIndex(QStringLiteral("DATE_EFF_FROM"));
        thruAt = r.type->fieldIndex(QStringLiteral("DATE_EFF_THRU"));
        fieldsOf = r.type;
    }
    static const QString none, lastDay = QString::fromLatin1(kForeverIso);
    const auto at = [&r](int i) -> const QString& { return i >= 0 && i < r.values.size() ? r.values.at(i) : none; };
    const QString& status = at(statusAt);
    if (rule.wip) return status != QLatin1String("OBSOLETE");
    if (status != QLatin1String("RELEASED") && status != QLatin1String("UNDER_CHANGE") && status != QLatin1String("OBSOLETE"))
        return false;
    // Read in place: the tree tests every line's far revision.
    const QString& from = at(fromAt);
    const QString& thru = at(thruAt).isEmpty() ? lastDay : at(thruAt);
    return !from.isEmpty() && from <= rule.dateIso && rule.dateIso <= thru;
}

bool ObjectStore::isResolved(const ObjRow& row, const RevisionRule& rule) {
    if (rule.all || !row.type->revisioned()) return true;
    const auto resolved = resolve(find(ObjKey{row.type, {row.key(0)}}), rule);
    return resolved && resolved->key(1) == row.key(1);
}

QHash<QString, QString> ObjectStore::resolvedRevisions(const TypeDef& type, const QStringList& firstKeys,
                                                       const RevisionRule& rule) {
    QHash<QString, QList<ObjRow>> byKey;
    constexpr int kChunk = 400;
    for (int start = 0; start < firstKeys.size(); start += kChunk) {
        const int n = int(qMin<qsizetype>(kChunk, firstKeys.size() - start));
        QStringList marks;
        QVariantList binds;
        for (int i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            binds << firstKeys[start + i];
        }
        Statement st = m_db.prepare(QStringLiteral("SELECT %1 FROM %2 o WHERE o.%3 IN (%4)")
                                        .arg(type.columnList(QStringLiteral("o")), quoteIdent(type.name),
                                             quoteIdent(type.keys[0]), marks.join(QLatin1Char(','))));
        st.bindAll(binds);
        while (st.step()) {
            ObjRow row = readObject(st, &type, 0);
            byKey[row.key(0)] << row;
        }
    }
    QHash<QString, QString> resolved;
    for (auto it = byKey.begin(); it != byKey.end(); ++it)
        if (const auto r = resolve(it.value(), rule)) resolved.insert(it.key(), r->key(1));
    return resolved;
}

QString ObjectStore::linkEndMatch(const QString& side, const ObjKey& key, QVariantList& binds) {
    QStringList parts{QStringLiteral("l.\"%1_TYPE\"=?").arg(side)};
    binds << key.type->name;
    for (int i = 0; i < key.keys.size() && i < kLinkKeyColumns; ++i) {
        if (i == 0)
            parts << QStringLiteral("l.\"%1_K1\"=?").arg(side);
        else
            parts << QStringLiteral("l.\"%1_K%2\" IN ('',?)").arg(side).arg(i + 1);  // an index range, not a scan
        binds << key.keys[i];
    }
    return parts.join(QStringLiteral(" AND "));
}

QString ObjectStore::linkEndJoin(const QString& side, const TypeDef& type, const QString& objAlias,
                                 const QString& linkAlias) {
    QStringList parts;
    for (int i = 0; i < type.keys.size() && i < kLinkKeyColumns; ++i) {
        const QString col = objAlias + QLatin1Char('.') + quoteIdent(type.keys[i]);
        if (i == 0)
            parts << QStringLiteral("%1=%3.\"%2_K1\"").arg(col, side, linkAlias);
        else
            parts << QStringLiteral("(%4.\"%2_K%3\"='' OR %1=%4.\"%2_K%3\")").arg(col, side).arg(i + 1).arg(linkAlias);
    }
    return parts.join(QStringLiteral(" AND "));
}

QList<Linked> ObjectStore::follow(const LinkDef& link, bool forward, const ObjKey& from, const RevisionRule& rule,
                                  bool filterRevisionEnds, const ExtraFilter& extra, const TypeDef* onlyFarType) {
    QList<Linked> result;
    if (!from.type || from.keys.isEmpty()) return result;
    const QString near = forward ? QStringLiteral("FROM") : QStringLiteral("TO");
    const QString far = forward ? QStringLiteral("TO") : QStringLiteral("FROM");

    QVariantList binds;
    const QString match = linkEndMatch(near, from, binds);
    QStringList farTypes;
    if (onlyFarType && !m_schema.hasAliasNames(onlyFarType->name)) {
        // The one type asked for is stored under its own name only: the far ends are not
        // read twice (a where-used list asks this for every item it lists).
        farTypes << onlyFarType->name;
    } else {
        Statement st = m_db.prepare(QStringLiteral("SELECT DISTINCT l.\"%1_TYPE\" FROM %2 l WHERE %3")
                                        .arg(far, quoteIdent(link.table), match));
        st.bindAll(binds);
        while (st.step())
            if (!onlyFarType || m_schema.type(st.text(0)) == onlyFarType) farTypes << st.text(0);
    }
    for (const QString& farTypeName : farTypes) {
        const TypeDef* farType = m_schema.type(farTypeName);
        if (!farType) continue;
        QVariantList typeBinds = binds;
        typeBinds << farTypeName;
        QString extraSql = QStringLiteral("1");
        if (extra) {
            const SqlExpr e = extra(*farType);
            extraSql = e.sql;
            typeBinds += e.binds;
        }
        Statement st = m_db.prepare(
            QStringLiteral("SELECT %1,%2 FROM %3 l JOIN %4 o ON %5 WHERE %6 AND l.\"%7_TYPE\"=? AND (%8) "
                           "ORDER BY l.\"LINK_ID\"")
                .arg(link.columnList(QStringLiteral("l")), farType->columnList(QStringLiteral("o")),
                     quoteIdent(link.table), quoteIdent(farType->name), linkEndJoin(far, *farType, QStringLiteral("o")),
                     match, far, extraSql));
        st.bindAll(typeBinds);
        const int objColumn = 3 + 2 * kLinkKeyColumns + int(link.attrs.size());
        QList<ObjRow> group;
        LinkRow current;
        // Ends stored as one revision, to be checked against the rule once all are read.
        QList<Linked> revisionEnds;
        auto flush = [&]() {
            if (group.isEmpty()) return;
            const QStringList& farKeys = forward ? current.to : current.from;
            const bool revisionEnd = farType->keys.size() > 1 && !farKeys.value(1).isEmpty();
            if (!farType->revisioned() || revisionEnd) {
                for (const ObjRow& o : group) {
                    if (filterRevisionEnds && !rule.all && farType->revisioned())
                        revisionEnds.append({current, o});
                    else
                        result.append({current, o});
                }
            } else if (rule.all) {
                sortByKey(group);
                for (const ObjRow& o : group) result.append({current, o});
            } else if (const auto r = resolve(group, rule)) {
                result.append({current, *r});
            }
            group.clear();
        };
        while (st.step()) {
            const qint64 id = st.integer(0);
            if (!group.isEmpty() && id != current.id) flush();
            if (group.isEmpty()) current = readLink(st, &link, forward);
            group << readObject(st, farType, objColumn);
        }
        flush();
        if (!revisionEnds.isEmpty()) {
            QStringList firstKeys;
            for (const Linked& l : revisionEnds) firstKeys << l.obj.key(0);
            firstKeys.removeDuplicates();
            const QHash<QString, QString> resolved = resolvedRevisions(*farType, firstKeys, rule);
            for (Linked& l : revisionEnds) {
                const auto it = resolved.constFind(l.obj.key(0));
                if (it != resolved.constEnd() && *it == l.obj.key(1)) result.append(std::move(l));
            }
        }
    }
    return result;
}

ObjectStore::LineReader::LineReader(ObjectStore& store, const LinkDef& link, const RevisionRule& rule, const Viewer& viewer,
                                    const QStringList& wanted)
    : m_store(store), m_link(link), m_rule(rule), m_viewer(viewer), m_wanted(wanted) {
    for (const FieldDef& attr : link.attrs) {
        bool read = link.identity.contains(attr.name);
        for (const QString& w : wanted) {
            const int dot = w.indexOf(QLatin1Char('.'));
            const QString table = w.left(dot);
            read = read || (dot > 0 && w.mid(dot + 1) == attr.name &&
                            (table == link.name || table == link.reverseName || (!link.attrTable.isEmpty() && table == link.attrTable)));
        }
        m_readAttrs << read;
    }
}

// The statements of one far type, made once: the lines from the near end joined to their far
// objects of that type where the viewer sees them (a line to another type, or to an object not
// seen, comes with empty columns), and the same far objects for the lines of that type alone.
// Neither has an order: the lines are put in order by their ids afterwards, so SQLite makes no
// sorter per family.
const ObjectStore::LineReader::FarType& ObjectStore::LineReader::farType(const TypeDef& type, int nearKeys) {
    const QString id = type.name + QLatin1Char('|') + QString::number(nearKeys);
    auto known = m_farTypes.constFind(id);
    if (known != m_farTypes.cend()) return known.value();
    FarType far;
    far.type = &type;
    // The far object's columns: its keys, what the rule reads, and the wanted fields.
    QSet<int> read;
    for (int i = 0; i < type.keys.size(); ++i) read << i;
    for (const char* field : {"STATUS", "DATE_EFF_FROM", "DATE_EFF_THRU"})
        if (const int i = type.fieldIndex(QLatin1String(field)); i >= 0) read << i;
    for (const QString& w : m_wanted) {
        const int dot = w.indexOf(QLatin1Char('.'));
        if (dot > 0 && m_store.schema().canonicalType(w.left(dot)) == type.name)
            if (const int i = type.fieldIndex(w.mid(dot + 1)); i >= 0) read << i;
    }
    far.columns = read.values();
    std::sort(far.columns.begin(), far.columns.end());
    QStringList columns;
    for (const int i : std::as_const(far.columns)) columns << QStringLiteral("o.") + quoteIdent(type.fields[i].name);
    // The flag: a line of the same link from the far object (stored on its master or on this
    // revision) to an object the viewer sees, as withLinks() finds it.
    QString flag = QStringLiteral("0");
    QVariantList flagBinds;
    if (m_link.fromTypes.contains(type.name)) {
        QStringList ends{QStringLiteral("c.\"FROM_TYPE\"=?")};
        flagBinds << type.name;
        for (int i = 0; i < kLinkKeyColumns; ++i) {
            const QString column = QStringLiteral("c.\"FROM_K%1\"").arg(i + 1);
            if (i >= type.keys.size())
                ends << QLatin1Char('+') + column + QStringLiteral("=''");
            else if (i == 0)
                ends << column + QStringLiteral("=o.") + quoteIdent(type.keys[i]);
            else
                ends << QStringLiteral("(+%1='' OR +%1=o.%2)").arg(column, quoteIdent(type.keys[i]));
        }
        const QString seen = m_store.farVisibleSql(m_link, QStringLiteral("TO"), m_viewer, flagBinds, QStringLiteral("c"));
        flag = QStringLiteral("EXISTS (SELECT 1 FROM %1 c WHERE %2 AND %3)")
                   .arg(quoteIdent(m_link.table), ends.join(QStringLiteral(" AND ")), seen);
    }
    QVariantList visibleBinds;
    const QString visible = m_store.visibilitySql(type, m_viewer, visibleBinds, QStringLiteral("o"));
    const QString join = linkEndJoin(QStringLiteral("TO"), type, QStringLiteral("o"));
    const auto utf8 = [](const QVariantList& binds) {
        QList<QByteArray> out;
        for (const QVariant& v : binds) out << v.toString().toUtf8();
        return out;
    };
    // The line's columns in the order of LinkDef::columnList, those read() takes no value of as
    // NULL: the near end's type and first key (the ones searched for), the far end's first and
    // third keys, the attributes not read. Each column a statement gives costs SQLite its
    // decoding in every row, read or not.
    QStringList lineColumns{QStringLiteral("l.\"LINK_ID\""), QStringLiteral("NULL"), QStringLiteral("NULL"),
                            QStringLiteral("l.\"FROM_K2\""), QStringLiteral("l.\"FROM_K3\""), QStringLiteral("l.\"TO_TYPE\""),
                            QStringLiteral("NULL"), QStringLiteral("l.\"TO_K2\""), QStringLiteral("NULL")};
    static_assert(kLinkKeyColumns == 3, "a link end of three keys");
    for (int i = 0; i < m_link.attrs.size(); ++i)
        lineColumns << (m_readAttrs[i] ? QStringLiteral("l.") + quoteIdent(m_link.attrs[i].name) : QStringLiteral("NULL"));
    for (int withFlags = 0; withFlags < 2; ++withFlags) {
        const QString flagColumn = withFlags ? flag : QStringLiteral("0");
        far.lines[withFlags] = QStringLiteral("SELECT %1,%2,%3 FROM %4 l LEFT JOIN %5 o ON l.\"TO_TYPE\"=? AND %6 AND (%7) WHERE %8")
                                   .arg(lineColumns.join(QLatin1Char(',')), columns.join(QLatin1Char(',')), flagColumn,
                                        quoteIdent(m_link.table), quoteIdent(type.name), join, visible, nearEndSql(nearKeys))
                                   .toUtf8();
        far.objects[withFlags] = QStringLiteral("SELECT l.\"LINK_ID\",%1,%2 FROM %3 l JOIN %4 o ON %5 WHERE %6 AND "
                                                "l.\"TO_TYPE\"=? AND (%7)")
                                     .arg(columns.join(QLatin1Char(',')), flagColumn, quoteIdent(m_link.table),
                                          quoteIdent(type.name), join, nearEndSql(nearKeys), visible)
                                     .toUtf8();
        const QVariantList flags = withFlags && flag != QLatin1String("0") ? flagBinds : QVariantList();
        far.linesBinds[withFlags] = utf8(flags + QVariantList{type.name} + visibleBinds);
        far.objectsBinds[withFlags] = utf8(flags);
    }
    far.objectsAfter = utf8(QVariantList{type.name} + visibleBinds);
    return m_farTypes.insert(id, far).value();
}

// The lines stored at the near end (its type and keys bound in order; an end stored on the
// master matches every revision). The index is searched by type and first key and the further
// keys are tested on its entries ("+" keeps them out of the search): as "IN ('',?)", or as an OR
// that SQLite turns into one, the search made a temporary table of the two values each time it
// ran, which the tree did once per family and once per row (for the flag): a third of its time.
QString ObjectStore::LineReader::nearEndSql(int nearKeys) {
    QStringList match{QStringLiteral("l.\"FROM_TYPE\"=?")};
    for (int i = 0; i < nearKeys && i < kLinkKeyColumns; ++i)
        match << (i == 0 ? QStringLiteral("l.\"FROM_K1\"=?") : QStringLiteral("(+l.\"FROM_K%1\"='' OR +l.\"FROM_K%1\"=?)").arg(i + 1));
    return match.join(QStringLiteral(" AND "));
}

const QString& ObjectStore::LineReader::text(const Statement& st, int column) {
    if (m_last.size() <= size_t(column)) m_last.resize(size_t(column) + 1);
    LastText& last = m_last[size_t(column)];
    const QByteArrayView utf8 = st.utf8(column);
    if (last.utf8.size() == size_t(utf8.size()) && std::memcmp(last.utf8.data(), utf8.data(), size_t(utf8.size())) == 0)
        return last.text;
    last.utf8.assign(utf8.data(), size_t(utf8.size()));
    last.text = QString::fromUtf8(utf8);
    return last.text;
}

QList<ObjectStore::LineReader::Line> ObjectStore::LineReader::read(const ObjKey& from, bool flags) {
    QList<Line> result;
    if (!from.type || from.keys.isEmpty()) return result;
    const int nearKeys = int(std::min<qsizetype>(from.keys.size(), kLinkKeyColumns));
    const int withFlags = flags ? 1 : 0;
    const auto bind = [&](Statement& st, int index, const QList<QByteArray>& before, const QList<QByteArray>& after) {
        for (const QByteArray& v : before) st.bindUtf8(index++, v.constData(), v.size(), true);
        st.bind(index++, from.type->name);
        for (int i = 0; i < nearKeys; ++i) st.bind(index++, from.keys[i]);
        for (const QByteArray& v : after) st.bindUtf8(index++, v.constData(), v.size(), true);
    };
    QList<Entry>& entries = m_entries;
    entries.clear();
    const auto readFar = [&](const Statement& st, const FarType& far, int firstColumn) {
        Far f;
        f.row.type = far.type;
        f.row.values.resize(far.type->fields.size());
        for (int c = 0; c < far.columns.size(); ++c) f.row.values[far.columns[c]] = text(st, firstColumn + c);
        f.flag = flags && st.integer(firstColumn + int(far.columns.size())) != 0;
        return f;
    };
    // The lines, joined to their far objects of the type the near end has (a structure's
    // children are of its own type, mostly); the far types of the others.
    const TypeDef* mainType = m_link.toTypes.contains(from.type->name) ? from.type : m_store.schema().type(m_link.toTypes.value(0));
    if (!mainType) return result;
    QStringList otherTypes;
    {
        const FarType& far = farType(*mainType, nearKeys);
        Statement st = m_store.db().prepare(far.lines[withFlags]);
        bind(st, 1, far.linesBinds[withFlags], {});
        // Room for the texts of every column at once: those of a row are held by reference while
        // it is read, and making room for a later column moved the earlier ones.
        if (m_last.size() < size_t(st.columnCount())) m_last.resize(size_t(st.columnCount()));
        const int objColumn = 3 + 2 * kLinkKeyColumns + int(m_link.attrs.size());
        qint64 previous = -1;
        while (st.step()) {
            const qint64 id = st.integer(0);
            if (id != previous) {
                // Made in place (an entry moved into the list and destroyed was a row's share).
                Entry& entry = entries.emplaceBack();
                LinkRow& link = entry.link;
                link.def = &m_link;
                link.forward = true;
                link.id = id;
                // Columns: LINK_ID, FROM_TYPE, FROM_K1..3, TO_TYPE, TO_K1..3, the attributes. The
                // near end's type and first key are the ones searched for.
                // The ends' lists are shared with the line before when they hold the same.
                static_assert(kLinkKeyColumns == 3, "a link end of three keys");
                link.fromType = from.type->name;
                const QString k2 = text(st, 3);
                const QString k3 = text(st, 4);
                const Entry* before = entries.size() > 1 ? &entries[entries.size() - 2] : nullptr;
                if (before && before->link.from.at(1) == k2 && before->link.from.at(2) == k3)
                    link.from = before->link.from;
                else
                    link.from = QStringList{from.keys.first(), k2, k3};
                link.toType = text(st, 2 + kLinkKeyColumns);
                const QString toRevision = text(st, 4 + kLinkKeyColumns);
                if (before && before->link.to.at(1) == toRevision)
                    link.to = before->link.to;
                else
                    link.to = QStringList{QString(), toRevision, QString()};
                link.attrs.reserve(m_link.attrs.size());
                for (int i = 0; i < m_link.attrs.size(); ++i)
                    link.attrs << (m_readAttrs[i] ? text(st, 3 + 2 * kLinkKeyColumns + i) : QString());
                if (link.toType != mainType->name && !otherTypes.contains(link.toType)) otherTypes << link.toType;
                previous = id;
            }
            if (!st.isNull(objColumn)) entries.last().add(readFar(st, far, objColumn));
        }
    }
    if (entries.isEmpty()) return result;
    if (!otherTypes.isEmpty()) {
        QHash<qint64, qsizetype> at;
        for (qsizetype i = 0; i < entries.size(); ++i) at.insert(entries[i].link.id, i);
        for (const QString& name : std::as_const(otherTypes)) {
            const TypeDef* type = m_store.schema().type(name);
            if (!type) continue;
            const FarType& far = farType(*type, nearKeys);
            Statement st = m_store.db().prepare(far.objects[withFlags]);
            bind(st, 1, far.objectsBinds[withFlags], far.objectsAfter);
            if (m_last.size() < size_t(st.columnCount())) m_last.resize(size_t(st.columnCount()));
            while (st.step()) {
                const auto entry = at.constFind(st.integer(0));
                if (entry != at.cend()) entries[entry.value()].add(readFar(st, far, 1));
            }
        }
    }
    const auto byId = [](const Entry& a, const Entry& b) { return a.link.id < b.link.id; };
    if (!std::is_sorted(entries.cbegin(), entries.cend(), byId)) std::sort(entries.begin(), entries.end(), byId);
    result.reserve(entries.size());
    for (Entry& entry : entries) {
        if (entry.farCount == 0) continue;
        const TypeDef* type = entry.first.row.type;
        const bool revisionEnd = type->keys.size() > 1 && !entry.link.to.value(1).isEmpty();
        if (entry.farCount == 1 && (!type->revisioned() || revisionEnd || m_rule.all)) {
            result.append({{std::move(entry.link), std::move(entry.first.row)}, entry.first.flag});
            continue;
        }
        if (entry.farCount == 1) {
            // resolve() of the one revision, without making a list of it.
            const ObjRow& only = entry.first.row;
            if (!type->hasStatus() || ruleTakes(only, m_rule))
                result.append({{std::move(entry.link), std::move(entry.first.row)}, entry.first.flag});
            continue;
        }
        QList<Far> group{std::move(entry.first)};
        group += std::move(entry.others);
        if (!type->revisioned() || revisionEnd) {
            for (Far& f : group) result.append({{entry.link, std::move(f.row)}, f.flag});
        } else if (m_rule.all) {
            std::stable_sort(group.begin(), group.end(),
                             [](const Far& a, const Far& b) { return compareRevisions(a.row.key(1), b.row.key(1)) < 0; });
            for (Far& f : group) result.append({{entry.link, std::move(f.row)}, f.flag});
        } else {
            QList<ObjRow> revisions;
            revisions.reserve(group.size());
            for (const Far& f : std::as_const(group)) revisions << f.row;
            if (const auto chosen = resolve(std::move(revisions), m_rule)) {
                bool flag = false;
                for (const Far& f : std::as_const(group))
                    if (f.row.key(1) == chosen->key(1)) flag = f.flag;
                result.append({{std::move(entry.link), *chosen}, flag});
            }
        }
    }
    return result;
}

bool ObjectStore::hasLinks(const LinkDef& link, bool forward, const ObjKey& from, const Viewer* viewer) {
    QVariantList binds;
    const QString match = linkEndMatch(forward ? QStringLiteral("FROM") : QStringLiteral("TO"), from, binds);
    const QString seen = viewer ? farVisibleSql(link, forward ? QStringLiteral("TO") : QStringLiteral("FROM"), *viewer, binds)
                                : QStringLiteral("1");
    Statement st = m_db.prepare(
        QStringLiteral("SELECT 1 FROM %1 l WHERE %2 AND %3 LIMIT 1").arg(quoteIdent(link.table), match, seen));
    st.bindAll(binds);
    return st.step();
}

QSet<QString> ObjectStore::withLinks(const LinkDef& link, bool forward, const QList<ObjKey>& objects,
                                     const Viewer* viewer) {
    QSet<QString> result;
    if (objects.isEmpty()) return result;
    const QString side = forward ? QStringLiteral("FROM") : QStringLiteral("TO");
    const QString typeName = objects.first().type->name;
    constexpr int kChunk = 400;
    QSet<QString> stored;  // the link ends found, as stored ("K1|K2|K3")
    for (int start = 0; start < objects.size(); start += kChunk) {
        const int n = int(qMin<qsizetype>(kChunk, objects.size() - start));
        QStringList marks;
        QVariantList binds{typeName};
        for (int i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            binds << objects[start + i].keys.value(0);
        }
        const QString seen = viewer ? farVisibleSql(link, forward ? QStringLiteral("TO") : QStringLiteral("FROM"), *viewer, binds)
                                    : QStringLiteral("1");
        Statement st = m_db.prepare(QStringLiteral("SELECT DISTINCT l.\"%1_K1\",l.\"%1_K2\",l.\"%1_K3\" FROM %2 l "
                                                   "WHERE l.\"%1_TYPE\"=? AND l.\"%1_K1\" IN (%3) AND %4")
                                        .arg(side, quoteIdent(link.table), marks.join(QLatin1Char(',')), seen));
        st.bindAll(binds);
        while (st.step()) stored << st.text(0) + QLatin1Char('|') + st.text(1) + QLatin1Char('|') + st.text(2);
    }
    // An end stored with fewer keys (a master) matches every revision.
    for (const ObjKey& o : objects) {
        const QStringList k = o.keys;
        const QString full = k.join(QLatin1Char('|'));
        for (int used = 1; used <= k.size() && used <= kLinkKeyColumns; ++used) {
            QStringList end = k.mid(0, used);
            while (end.size() < kLinkKeyColumns) end << QString();
            if (stored.contains(end.join(QLatin1Char('|')))) {
                result << full;
                break;
            }
        }
    }
    return result;
}

// A project itself is read by every user (its PROJECT_ID is its key, not an owner): an object
// is authorised to projects its users need not be members of.
bool ObjectStore::restricted(const TypeDef& type) const {
    return (type.projectOwned() && type.name != QLatin1String("PROJECT")) || type.name == QLatin1String("EO_ROUTE_STEP") ||
           type.name == QLatin1String("EO_USER_TASK") || readThroughOwners(type);
}

// A file record and a mark-up record have no project of their own: they are read by whoever
// reads an object that owns them (a document through RELATED_FILES; a mark-up through the
// document or file it is linked from), as their vault files are served (FileRights.h).
bool ObjectStore::readThroughOwners(const TypeDef& type) {
    return type.name == QLatin1String("FILE") || type.name == QLatin1String("MARKUP_FILE");
}

// The records read through their owners: some link leads to the record from an owner the
// viewer sees (an owner end stored as a master stands for every revision of it).
QString ObjectStore::ownersVisibleSql(const TypeDef& type, const Viewer& viewer, QVariantList& binds, const QString& alias,
                                      int depth) const {
    constexpr int kMaxOwnerDepth = 4;  // a mark-up's file's document: two levels
    QStringList owners;
    if (depth < kMaxOwnerDepth) {
        for (const LinkDef& link : m_schema.links()) {
            if (!link.toTypes.contains(type.name)) continue;
            for (const QString& ownerName : link.fromTypes) {
                const TypeDef* owner = m_schema.type(ownerName);
                if (!owner || owner->name == type.name) continue;
                const QString linkAlias = alias + QStringLiteral("_l") + QString::number(owners.size());
                const QString ownerAlias = alias + QStringLiteral("_o") + QString::number(owners.size());
                QStringList toKeys, fromKeys;
                for (int k = 0; k < type.keys.size() && k < kLinkKeyColumns; ++k)
                    toKeys << QStringLiteral("(%1.\"TO_K%2\"='' OR %1.\"TO_K%2\"=%3.%4)")
                                  .arg(linkAlias).arg(k + 1).arg(alias, quoteIdent(type.keys[k]));
                for (int k = 0; k < owner->keys.size() && k < kLinkKeyColumns; ++k)
                    fromKeys << QStringLiteral("(%1.\"FROM_K%2\"='' OR %1.\"FROM_K%2\"=%3.%4)")
                                    .arg(linkAlias).arg(k + 1).arg(ownerAlias, quoteIdent(owner->keys[k]));
                // The first key is never empty on a stored end.
                toKeys.first() = QStringLiteral("%1.\"TO_K1\"=%2.%3").arg(linkAlias, alias, quoteIdent(type.keys[0]));
                fromKeys.first() = QStringLiteral("%1.\"FROM_K1\"=%2.%3").arg(linkAlias, ownerAlias, quoteIdent(owner->keys[0]));
                binds << type.name << owner->name;
                QString seen = QStringLiteral("1");
                if (!viewer.admin && readThroughOwners(*owner))
                    seen = ownersVisibleSql(*owner, viewer, binds, ownerAlias, depth + 1);
                else if (restricted(*owner))
                    seen = visibilitySql(*owner, viewer, binds, ownerAlias);
                owners << QStringLiteral("EXISTS (SELECT 1 FROM %1 %2 JOIN %3 %4 ON %5 WHERE %2.\"TO_TYPE\"=? AND %6 AND "
                                         "%2.\"FROM_TYPE\"=? AND %7)")
                              .arg(quoteIdent(link.table), linkAlias, quoteIdent(owner->name), ownerAlias,
                                   fromKeys.join(QStringLiteral(" AND ")), toKeys.join(QStringLiteral(" AND ")), seen);
            }
        }
    }
    return owners.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + owners.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// An object of a project is seen in that project and in the projects it is authorised to;
// a route step with its order; a task by its user, with its order. Other types (users,
// partners, modifications, materials) are seen by everybody.
QString ObjectStore::visibilitySql(const TypeDef& type, const Viewer& viewer, QVariantList& binds,
                                   const QString& alias) const {
    if (viewer.admin || !restricted(type)) return QStringLiteral("1");
    if (readThroughOwners(type)) return ownersVisibleSql(type, viewer, binds, alias, 0);
    if (type.name == QLatin1String("EO_ROUTE_STEP") || type.name == QLatin1String("EO_USER_TASK")) {
        const TypeDef* order = m_schema.type(QStringLiteral("EO"));
        QString sql;
        if (type.name == QLatin1String("EO_USER_TASK")) {
            sql = QStringLiteral("%1.\"USER_NAME\"=? AND ").arg(alias);
            binds << viewer.user;
        }
        const QString orderAlias = alias + QStringLiteral("_eo");
        return QStringLiteral("(%1EXISTS (SELECT 1 FROM \"EO\" %2 WHERE %2.\"EO_ID\"=%3.\"EO_ID\" AND %4))")
            .arg(sql, orderAlias, alias, order ? visibilitySql(*order, viewer, binds, orderAlias) : QStringLiteral("0"));
    }
    if (viewer.projects.isEmpty()) return QStringLiteral("0");
    QStringList marks;
    for (int i = 0; i < viewer.projects.size(); ++i) marks << QStringLiteral("?");
    const QString in = marks.join(QLatin1Char(','));
    QString sql = QStringLiteral("(%1.\"PROJECT_ID\" IN (%2)").arg(alias, in);
    for (const QString& p : viewer.projects) binds << p;
    const LinkDef* auth = m_schema.link(QStringLiteral("AUTHORIZED_PROJECTS"));
    if (auth && auth->fromTypes.contains(type.name)) {
        const QString authAlias = alias + QStringLiteral("_auth");
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 %4 WHERE %4.\"FROM_TYPE\"=? AND %4.\"FROM_K1\"=%5.%2 AND "
                              "%4.\"TO_K1\" IN (%3))")
                   .arg(quoteIdent(auth->table), quoteIdent(type.keys[0]), in, authAlias, alias);
        binds << type.name;
        for (const QString& p : viewer.projects) binds << p;
    }
    return sql + QLatin1Char(')');
}

QString ObjectStore::farVisibleSql(const LinkDef& link, const QString& farSide, const Viewer& viewer,
                                   QVariantList& binds, const QString& linkAlias) const {
    if (viewer.admin) return QStringLiteral("1");
    const QStringList& farTypes = farSide == QLatin1String("TO") ? link.toTypes : link.fromTypes;
    QStringList open, parts;
    for (const QString& name : farTypes) {
        const TypeDef* type = m_schema.type(name);
        if (!type) continue;
        if (!restricted(*type)) {
            open << name;
            continue;
        }
        const QString alias = QStringLiteral("fv_") + QString::number(parts.size());
        binds << name;
        const QString condition = visibilitySql(*type, viewer, binds, alias);
        parts << QStringLiteral("(%6.\"%1_TYPE\"=? AND EXISTS (SELECT 1 FROM %2 %3 WHERE %4 AND %5))")
                     .arg(farSide, quoteIdent(type->name), alias, linkEndJoin(farSide, *type, alias, linkAlias), condition,
                          linkAlias);
    }
    if (!open.isEmpty()) {
        QStringList marks;
        for (const QString& name : open) {
            marks << QStringLiteral("?");
            binds << name;
        }
        // Their binds were added last: their condition goes last in the text.
        parts << QStringLiteral("%3.\"%1_TYPE\" IN (%2)").arg(farSide, marks.join(QLatin1Char(',')), linkAlias);
    }
    return parts.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

bool ObjectStore::visible(const ObjRow& row, const Viewer& viewer) {
    if (viewer.admin || !restricted(*row.type)) return true;
    QVariantList binds;
    QStringList where;
    for (int i = 0; i < row.type->keys.size(); ++i) {
        where << QStringLiteral("o.") + quoteIdent(row.type->keys[i]) + QStringLiteral("=?");
        binds << row.key(i);
    }
    const QString condition = visibilitySql(*row.type, viewer, binds);
    Statement st = m_db.prepare(QStringLiteral("SELECT 1 FROM %1 o WHERE %2 AND %3")
                                    .arg(quoteIdent(row.type->name), where.join(QStringLiteral(" AND ")), condition));
    st.bindAll(binds);
    return st.step();
}

}  // namespace pdm
