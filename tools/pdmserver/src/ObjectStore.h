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
#include <string>
#include <vector>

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
    // `extra` adds a condition on the link alias `l` and the far object alias `o`. With
    // `onlyFarType`, only the far objects of that type are given.
    using ExtraFilter = std::function<SqlExpr(const TypeDef& farType)>;
    QList<Linked> follow(const LinkDef& link, bool forward, const ObjKey& from, const RevisionRule& rule,
                         bool filterRevisionEnds = false, const ExtraFilter& extra = {},
                         const TypeDef* onlyFarType = nullptr);
    // The lines of a link followed forward, from one object after another (the levels of a
    // tree): for each object the rows follow(link, true, object, rule) gives with the far
    // objects the viewer may read, in the same order, each with whether its far object has lines
    // of that link of its own whose far object the viewer sees (what withLinks gives for it).
    // The statements are made once per reader, the flag is read in the same statement as the
    // line, and of the far objects only the keys, the fields the rule reads and the `wanted`
    // fields ("TYPE.FIELD", as a rowset names them) are read; the other values stay empty.
    // A tree of a million lines read one follow() and one withLinks() per family spent most of
    // its time making the same statement texts and reading every column of every row.
    class LineReader {
    public:
        LineReader(ObjectStore& store, const LinkDef& link, const RevisionRule& rule, const Viewer& viewer,
                   const QStringList& wanted);
        struct Line {
            Linked linked;
            bool farHasLines = false;  // only when read with flags
        };
        // The lines from `from` (its full keys); `flags`: whether the far objects' flags are read.
        // Of each line, the keys of its near end, the type and second key of its far end, and the
        // attributes wanted or naming the line (its identity) are read; the others stay empty.
        QList<Line> read(const ObjKey& from, bool flags);

    private:
        // The statements of one far type for a near end of that many keys: the lines joined to
        // their far objects of that type (the lines to other types come without one), and the
        // far objects of the lines of that type alone.
        struct FarType {
            const TypeDef* type = nullptr;
            QByteArray lines[2];            // without and with the flags (UTF-8)
            QByteArray objects[2];
            QList<QByteArray> linesBinds[2];  // the binds before the near end's keys
            QList<QByteArray> objectsBinds[2];
            QList<QByteArray> objectsAfter;   // the objects' binds after them
            QList<int> columns;               // the far type's field indexes read, in column order
        };
        const FarType& farType(const TypeDef& type, int nearKeys);
        static QString nearEndSql(int nearKeys);
        // The text of a column, shared with the row before when it is the same (a tree's rows
        // repeat most of their values: types, revisions, statuses, dates, quantities). Valid until
        // the next call for the same column, or one that grows the table of last texts (a
        // statement's columns are made room for before its rows are read).
        const QString& text(const Statement& st, int column);
        // Each line with its far objects (one per revision of an end stored as a master).
        struct Far {
            ObjRow row;
            bool flag = false;
        };
        // The far object is nearly always one: it is held in the entry, the others of a master's
        // revisions in a list (a list per line was an allocation per row).
        struct Entry {
            LinkRow link;
            int farCount = 0;
            Far first;
            QList<Far> others;
            void add(Far&& far) {
                if (farCount++ == 0)
                    first = std::move(far);
                else
                    others << std::move(far);
            }
        };
        // The lines of the read under way; their storage kept from read to read (grown anew for
        // each family, the list was a twentieth of a large tree's time).
        QList<Entry> m_entries;
        ObjectStore& m_store;
        const LinkDef& m_link;
        RevisionRule m_rule;
        Viewer m_viewer;
        QStringList m_wanted;
        QHash<QString, FarType> m_farTypes;  // by far type and near key count
        QList<bool> m_readAttrs;             // by attribute: whether it is read (wanted, or names the line)
        struct LastText {
            std::string utf8;  // as SQLite gave it (its storage kept from row to row)
            QString text;
        };
        std::vector<LastText> m_last;  // by column: the text read last
    };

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
    // `linkAlias` names the link in the text around it.
    QString farVisibleSql(const LinkDef& link, const QString& farSide, const Viewer& viewer, QVariantList& binds,
                          const QString& linkAlias = QStringLiteral("l")) const;

    // Link ends matching an object: "l.<side>_K1 = ? AND ..." with its values.
    static QString linkEndMatch(const QString& side, const ObjKey& key, QVariantList& binds);
    // Join of the object alias `o` of `type` to the link end `side` of alias `l`.
    static QString linkEndJoin(const QString& side, const TypeDef& type, const QString& objAlias,
                               const QString& linkAlias = QStringLiteral("l"));

    Database& db() { return m_db; }
    const Schema& schema() const { return m_schema; }

    // A row of LinkDef::columnList(), from its first column.
    static LinkRow readLink(const Statement& st, const LinkDef* def, bool forward);
    // A stored link end as an object key: its key columns up to the first empty one (a master
    // when fewer than the type's keys).
    static ObjKey storedEnd(const Schema& schema, const QString& type, const QStringList& keys);

private:
    static bool ruleTakes(const ObjRow& revision, const RevisionRule& rule);
    static ObjRow readObject(const Statement& st, const TypeDef* type, int firstColumn);
    QString ownersVisibleSql(const TypeDef& type, const Viewer& viewer, QVariantList& binds, const QString& alias,
                             int depth) const;

    Database& m_db;
    const Schema& m_schema;
};

}  // namespace pdm
