#include "Conditions.h"

#include "Values.h"

namespace pdm {

QList<Condition> readConditions(const pugi::xml_node& objects) {
    QList<Condition> list;
    for (const Numbered& n : numberedChildren(objects, QStringLiteral("CONDITION"))) {
        Condition c;
        c.number = n.number;
        c.category = attributeNoCase(n.node, "TYPE").compare(QLatin1String("CATEGORY_CONDITION"), Qt::CaseInsensitive) == 0;
        c.relation = elementText(childElement(n.node, "Relation")).trimmed();
        c.link = elementText(childElement(n.node, "Link")).trimmed();
        c.object = elementText(childElement(n.node, "Object")).trimmed();
        c.field = elementText(childElement(n.node, "Field")).trimmed();
        c.op = elementText(childElement(n.node, "Condition")).trimmed();
        c.categoryName = elementText(childElement(n.node, "Category")).trimmed();
        c.value = elementText(childElement(n.node, "Value"));
        list.append(c);
    }
    return list;
}

SqlExpr conditionsToSql(const QList<Condition>& conditions, ConditionResolver& resolver) {
    struct Token {
        QString sql;
        QVariantList binds;
        bool operand = false;  // a predicate or a closed group
        bool implicitAnd = false;
    };
    QList<Token> tokens;
    int depth = 0;
    auto lastIsOperand = [&]() { return !tokens.isEmpty() && tokens.last().operand; };

    for (const Condition& c : conditions) {
        const QString relation = c.relation.toUpper();
        if (c.field.isEmpty()) {
            if (relation == QLatin1String("(")) {
                if (lastIsOperand()) tokens.append({QStringLiteral(" AND "), {}, false, true});
                tokens.append({QStringLiteral("("), {}, false, false});
                ++depth;
            } else if (relation == QLatin1String(")")) {
                if (depth == 0) throw BadCondition("a closing bracket without an opening one");
                --depth;
                if (!tokens.isEmpty() && tokens.last().sql == QLatin1String("(")) {
                    tokens.removeLast();  // an empty group
                    if (!tokens.isEmpty() && tokens.last().implicitAnd) tokens.removeLast();
                } else {
                    while (!tokens.isEmpty() && !tokens.last().operand && tokens.last().sql != QLatin1String("("))
                        tokens.removeLast();  // an operator left dangling before the bracket
                    tokens.append({QStringLiteral(")"), {}, true, false});
                }
            }
            continue;  // other rows without a field carry no condition
        }
        if (relation == QLatin1String("AND") || relation == QLatin1String("OR")) {
            if (lastIsOperand()) tokens.append({QLatin1Char(' ') + relation + QLatin1Char(' '), {}, false, false});
        } else if (relation.isEmpty()) {
            if (lastIsOperand()) tokens.append({QStringLiteral(" AND "), {}, false, true});
        } else {
            throw BadCondition(QStringLiteral("unknown relation \"%1\"").arg(c.relation).toStdString());
        }
        const SqlExpr p = resolver.predicate(c);
        tokens.append({QLatin1Char('(') + p.sql + QLatin1Char(')'), p.binds, true, false});
    }
    if (depth != 0) throw BadCondition("an opening bracket without a closing one");
    while (!tokens.isEmpty() && !tokens.last().operand) tokens.removeLast();
    SqlExpr result;
    for (const Token& t : tokens) {
        result.sql += t.sql;
        result.binds += t.binds;
    }
    if (result.sql.isEmpty()) result.sql = QStringLiteral("1");
    return result;
}

SqlExpr comparison(const QString& column, FieldKind kind, const QString& opText, const QString& value,
                   const QDate& today) {
    const QString op = opText.trimmed().toUpper();
    QString sqlOp;
    if (op == QLatin1String("EQU")) sqlOp = QStringLiteral("=");
    else if (op == QLatin1String("NEQ")) sqlOp = QStringLiteral("<>");
    else if (op == QLatin1String("GT")) sqlOp = QStringLiteral(">");
    else if (op == QLatin1String("GE")) sqlOp = QStringLiteral(">=");
    else if (op == QLatin1String("LT")) sqlOp = QStringLiteral("<");
    else if (op == QLatin1String("LE")) sqlOp = QStringLiteral("<=");
    else throw BadCondition(QStringLiteral("unknown operator \"%1\"").arg(opText).toStdString());

    if (kind == FieldKind::Date && !value.trimmed().isEmpty()) {
        // An object without the date has no date to compare: only "NEQ" matches it.
        if (const auto iso = wireDateToIso(value, today)) {
            if (sqlOp == QLatin1String("<>")) return {QStringLiteral("(%1 = '' OR %1 <> ?)").arg(column), {*iso}};
            return {QStringLiteral("(%1 <> '' AND %1 %2 ?)").arg(column, sqlOp), {*iso}};
        }
        // A date field compared with something that is no date is a bad condition, not a text match.
        throw BadCondition(QStringLiteral("\"%1\" is not a date").arg(value).toStdString());
    } else if (kind == FieldKind::Number) {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (ok) {
            if (sqlOp == QLatin1String("<>"))
                return {QStringLiteral("(%1 = '' OR CAST(%1 AS REAL) <> ?)").arg(column), {number}};
            return {QStringLiteral("(%1 <> '' AND CAST(%1 AS REAL) %2 ?)").arg(column, sqlOp), {number}};
        }
    } else if ((sqlOp == QLatin1String("=") || sqlOp == QLatin1String("<>")) &&
               (value.contains(QLatin1Char('*')) || value.contains(QLatin1Char('?')))) {
        QString pattern = value;
        pattern.replace(QLatin1String("["), QLatin1String("[[]"));
        return {QStringLiteral("%1 %2 ?").arg(column, sqlOp == QLatin1String("=") ? QStringLiteral("GLOB")
                                                                                  : QStringLiteral("NOT GLOB")),
                {pattern}};
    }
    return {QStringLiteral("%1 %2 ?").arg(column, sqlOp), {value}};
}

}  // namespace pdm
