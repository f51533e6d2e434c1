#pragma once
// The server's data model: object types with their key and other fields, and link
// types with their attributes. One registry drives the SQLite tables, the seed
// loader, the field lookups of queries and the rowset writer, so a later increment
// adds a type, a field or a link here and nowhere else.

#include <QHash>
#include <QPair>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pdm {

class Database;

enum class FieldKind { Text, Date, Number };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool hidden = false;  // stored, never returned (password hashes)
    bool kept = false;    // kept by the server (status, author, locks): no update writes it
    // The most characters (Unicode code points) a text field holds; 0 for dates and
    // numbers. A longer value sent is refused, never cut (docs/PROTOCOL.md, "Field lengths").
    int maxLength = 0;
};

// The length of a text field that the table of lengths does not name.
inline constexpr int kDefaultTextLength = 255;

struct TypeDef {
    QString name;            // also the table name
    QStringList keys;        // key fields in key order
    QList<FieldDef> fields;  // every field, keys first
    QString nameField;       // returned with the keys when a query names no fields
    QStringList primaryKey;  // table key (the keys unless a type needs more)
    bool internal = false;   // server table, not an object type of the protocol
    QStringList computed;    // fields computed when read, never stored (sent back by the client, ignored)

    int fieldIndex(const QString& field) const { return m_index.value(field, -1); }
    const FieldDef* field(const QString& name) const;
    bool hasField(const QString& field) const { return m_index.contains(field); }
    bool revisioned() const { return keys.size() == 2 && keys[1] == QLatin1String("REVISION"); }
    // The revision a new object of the type gets: a file's content (files and mark-ups) counts
    // its revisions in numbers from "1", as the data set's and an edit's next revision do; every
    // other type in letters from "A".
    QString firstRevision() const {
        return name == QLatin1String("FILE") || name == QLatin1String("MARKUP_FILE") ? QStringLiteral("1") : QStringLiteral("A");
    }
    bool hasStatus() const { return hasField(QStringLiteral("STATUS")); }
    bool projectOwned() const { return hasField(QStringLiteral("PROJECT_ID")); }
    QString columnList(const QString& alias = QString()) const;  // quoted, in field order

    QHash<QString, int> m_index;
    // columnList("o"), made once with the schema: the queries of links and objects ask for it
    // once a row (a where-used list of 10,000 items asked for it 20,000 times).
    QString m_objectColumns;
};

enum class LinkKind { Structure, Logical, Reference };

struct LinkDef {
    QString name;         // link id on the wire, seen from the "from" end
    QString reverseName;  // link id seen from the "to" end ("PARENT_LINKS"), or empty
    QStringList fromTypes;
    QStringList toTypes;
    QList<FieldDef> attrs;
    QString table;  // "L_" + name
    LinkKind kind = LinkKind::Reference;
    // Ends kept on the master: a link created with all the keys of such an end is stored
    // with its first key only (the providers, keywords and customers of an item).
    bool fromMaster = false;
    bool toMaster = false;
    // The attributes that, with the two ends, name one link of several between the same
    // objects: `identity` finds the link an update changes, `unique` the link a creation
    // would repeat.
    QStringList identity;
    QStringList unique;
    // Another table name the attributes are read under in a rowset (the local alternates'
    // find number as CHILD_LINKS.FIND_NO); empty when none.
    QString attrTable;

    int attrIndex(const QString& attr) const;
    const FieldDef* attr(const QString& name) const;
    // Column list of the link table: LINK_ID, FROM_TYPE, FROM_K1..3, TO_TYPE, TO_K1..3, attributes.
    QString columnList(const QString& alias) const;

    QString m_linkColumns;  // columnList("l"), made once with the schema
};

inline constexpr int kLinkKeyColumns = 3;  // a link end holds up to three key values

class Schema {
public:
    static const Schema& instance();

    // An object type by its name or one of its alias names (the step kinds share one
    // table); internal server tables too when asked.
    const TypeDef* type(const QString& name, bool includeInternal = false) const;
    QString canonicalType(const QString& name) const;
    // Whether objects of the type may be stored under another name (an alias) too.
    bool hasAliasNames(const QString& type) const;
    const LinkDef* link(const QString& name) const;
    const QList<TypeDef>& types() const { return m_types; }
    const QList<LinkDef>& links() const { return m_links; }

    // The links whose wire id is `linkId` and that have `type` at one end, with the
    // direction to follow from it (forward = the type is at the "from" end).
    struct LinkUse {
        const LinkDef* def;
        bool forward;
    };
    QList<LinkUse> linkUses(const QString& linkId, const QString& type) const;
    // The reference link between two types, whichever end each one is at (forward: the
    // first type is at the "from" end); none when there is none or more than one.
    std::optional<LinkUse> referenceLink(const QString& type, const QString& otherType) const;

    // Every text field's length by "TYPE.FIELD" (the step kinds under EO_ROUTE_STEP) and
    // "LINK.ATTR", for the table of docs/PROTOCOL.md and its test.
    QList<QPair<QString, int>> textLengths() const;

    // CREATE statements of every table and index, and the DROP of an index an earlier server
    // made that this one does without.
    QStringList ddl() const;
    // The statements that add to an existing database the columns of the object types that
    // its tables lack (a database made before a field was added), each empty by default.
    QStringList missingColumns(Database& db) const;
    QStringList tableNames() const;

private:
    Schema();
    QList<TypeDef> m_types;
    QList<LinkDef> m_links;
    QHash<QString, int> m_typeIndex;
    QHash<QString, QString> m_aliases;
    QHash<QString, int> m_linkIndex;
};

}  // namespace pdm
