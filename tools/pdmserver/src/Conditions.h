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

QList<Condition> readConditions(const pugi::xml_node& objects);

// Resolves one condition (never a bracket row) to a SQL predicate.
class ConditionResolver {
public:
    virtual ~ConditionResolver() = default;
    virtual SqlExpr predicate(const Condition& condition) = 0;
};

SqlExpr conditionsToSql(const QList<Condition>& conditions, ConditionResolver& resolver);

// `column OP ?` by the field's kind: "*" and "?" are wildcards of "EQU"/"NEQ" on text;
// dates compare in stored form; numbers by value.
SqlExpr comparison(const QString& column, FieldKind kind, const QString& op, const QString& value, const QDate& today);

}  // namespace pdm
