#pragma once
// Reading objects and links: lookups by keys, revision resolution by mode and date,
// following a link from either end, visibility in the user's projects.

#include "Database.h"
#include "Schema.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pdm {

// An object named by its keys. Fewer keys than the type has name its master: every revision.
struct ObjKey {
    const TypeDef* type = nullptr;
    QStringList keys;
    bool full() const { return type && keys.size() == type->keys.size(); }
};

struct ObjRow {
    const TypeDef* type = nullptr;
    QStringList values;  // in the type's field order; dates in stored (ISO) form

    QString value(const QString& field) const;
    QString key(int i) const { return values.value(i); }
    QStringList keyValues() const { return values.mid(0, type ? type->keys.size() : 0); }
};

struct LinkRow {
    const LinkDef* def = nullptr;
    bool forward = true;  // followed from its "from" end
    qint64 id = 0;
    QString fromType;
    QStringList from;  // kLinkKeyColumns values, "" where unused
    QString toType;
    QStringList to;
    QStringList attrs;  // in the link's attribute order

    QString attr(const QString& name) const;
};

struct Linked {
    LinkRow link;
    ObjRow obj;
};

// Which revision of a master counts: every revision, or the one the mode and date give.
struct RevisionRule {
    bool all = false;
    bool wip = true;
    QString dateIso;  // RELEASED: the day that must lie within the effectivity
};

// Who is looking: a GENERAL ADMINISTRATOR sees everything; otherwise the objects of the
// current project, or of every project of the user when there is none (owned or
// authorised there), the steps of the orders seen, and the user's own tasks of them.
struct Viewer {
    bool admin = false;
    QStringList projects;  // the projects that count
    QString user;          // whose tasks are seen
};

class ObjectStore {
public:
    ObjectStore(Database& db, const Schema& schema) : m_db(db), m_schema(schema) {}

    // Every object matching the keys (one revision, or all revisions of a master), sorted by key.
    QList<ObjRow> find(const ObjKey& key);
    // The revision that the rule gives among the revisions of one key, if any.
    static std::optional<ObjRow> resolve(QList<ObjRow> revisions, const RevisionRule& rule);
    // Whether this revision is the one the rule gives for its key.
    bool isResolved(const ObjRow& row, const RevisionRule& rule);
    // The revision the rule gives for each of these first keys of a revisioned type
    // (keys without one are left out).
    QHash<QString, QString> resolvedRevisions(const TypeDef& type, const QStringList& firstKeys, const RevisionRule& rule);

    // The objects at the other end of the link, one entry per link and resolved revision.
    // Ends stored with all keys give that object; ends stored as a master are resolved by
    // the rule. With `filterRevisionEnds`, an end stored as one revision is kept only when
    // it is the revision the rule gives.
    // `extra` adds a condition on the link alias `l` and the far object alias `o`.
    using ExtraFilter = std::function<SqlExpr(const TypeDef& farType)>;
    QList<Linked> follow(const LinkDef& link, bool forward, const ObjKey& from, const RevisionRule& rule,
                         bool filterRevisionEnds = false, const ExtraFilter& extra = {});
    // With a viewer, only links whose far object the viewer sees count.
    bool hasLinks(const LinkDef& link, bool forward, const ObjKey& from, const Viewer* viewer = nullptr);
    // Of these objects (full keys, one type), the ones that have such a link: "K1|K2|..." texts.
    QSet<QString> withLinks(const LinkDef& link, bool forward, const QList<ObjKey>& objects,
                            const Viewer* viewer = nullptr);

    // The one rule of reading (docs/PROTOCOL.md, section 3.1): whether the viewer sees the
    // object, and the same as an SQL condition on the object alias `alias` of `type`.
    bool visible(const ObjRow& row, const Viewer& viewer);
    QString visibilitySql(const TypeDef& type, const Viewer& viewer, QVariantList& binds,
                          const QString& alias = QStringLiteral("o")) const;
    // Whether visibility depends on the viewer for objects of this type.
    bool restricted(const TypeDef& type) const;
    // Types read through the objects that own them (file and mark-up records).
    static bool readThroughOwners(const TypeDef& type);
    // SQL condition on the link alias `l` that its `farSide` end ("FROM" or "TO") is an
    // object the viewer sees.
    QString farVisibleSql(const LinkDef& link, const QString& farSide, const Viewer& viewer, QVariantList& binds) const;

    // Link ends matching an object: "l.<side>_K1 = ? AND ..." with its values.
    static QString linkEndMatch(const QString& side, const ObjKey& key, QVariantList& binds);
    // Join of the object alias `o` of `type` to the link end `side` of alias `l`.
    static QString linkEndJoin(const QString& side, const TypeDef& type, const QString& objAlias);

    Database& db() { return m_db; }
    const Schema& schema() const { return m_schema; }

    // A row of LinkDef::columnList(), from its first column.
    static LinkRow readLink(const Statement& st, const LinkDef* def, bool forward);
    // A stored link end as an object key: its key columns up to the first empty one (a master
    // when fewer than the type's keys).
    static ObjKey storedEnd(const Schema& schema, const QString& type, const QStringList& keys);

private:
    static ObjRow readObject(const Statement& st, const TypeDef* type, int firstColumn);
    QString ownersVisibleSql(const TypeDef& type, const Viewer& viewer, QVariantList& binds, const QString& alias,
                             int depth) const;

    Database& m_db;
    const Schema& m_schema;
};

}  // namespace pdm
