#pragma once
// The condition run of a query fragment (CONDITION0 ... CONDITIONn) turned into one SQL
// condition with bound values. Relations "" / "AND" / "OR" join a condition to the one
// before; bracket rows (an empty field with the relation "(" or ")") group them.

#include "Database.h"
#include "Schema.h"
#include "Xml.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <stdexcept>

namespace pdm {

struct Condition {
    int number = 0;
    bool category = false;  // TYPE="CATEGORY_CONDITION"
    QString relation;
    QString link;
    QString object;
    QString field;
    QString op;
    QString categoryName;
    QString value;
};

// A condition the server cannot read: an unknown operator or relation, unbalanced brackets.
class BadCondition : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The conditions in number order; refuses more than requestLimits().maxConditions with
// RequestRefused.
QList<Condition> readConditions(const pugi::xml_node& objects);
// Refuses (RequestRefused) a search pattern longer than requestLimits().maxPatternBytes.
void requirePatternLength(const Condition& c);

// Resolves one condition (never a bracket row) to a SQL predicate.
class ConditionResolver {
public:
    virtual ~ConditionResolver() = default;
    virtual SqlExpr predicate(const Condition& condition) = 0;
    // The column of a plain equality of text ("EQU", no wildcard) on a field of the
    // queried row, or empty. Runs of such equalities joined by OR (a keyed query of many
    // objects) are matched against a temporary table of their values.
    virtual QString keyColumn(const Condition&) { return QString(); }
};

// The temporary table of key tuples of one query on one connection: filled while the
// SQL is built, emptied when the query is done (the object's end).
class KeySets {
public:
    explicit KeySets(Database& db) : m_db(db) {}
    ~KeySets();
    KeySets(const KeySets&) = delete;
    KeySets& operator=(const KeySets&) = delete;

    static constexpr int kMaxColumns = 4;
    // Stores the tuples (each as many values as columns) as a new set; the SQL that
    // tests the columns against it.
    SqlExpr add(const QStringList& columns, const QList<QStringList>& tuples);

private:
    Database& m_db;
    int m_sets = 0;
};

// The SQL of the whole run. Long runs of one operator are written as a balanced tree
// of brackets, so the expression stays shallow whatever the number of conditions;
// brackets nested deeper than requestLimits().maxDepth are refused with RequestRefused.
// With `keySets`, OR runs of key equalities are looked up in its table.
SqlExpr conditionsToSql(const QList<Condition>& conditions, ConditionResolver& resolver, KeySets* keySets = nullptr);

// `column OP ?` by the field's kind: "*" and "?" are wildcards of "EQU"/"NEQ" on text;
// dates compare in stored form; numbers by value.
SqlExpr comparison(const QString& column, FieldKind kind, const QString& op, const QString& value, const QDate& today);

}  // namespace pdm
