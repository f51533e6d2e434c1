#include "Conditions.h"

#include "Limits.h"
#include "ServerLog.h"
#include "Values.h"

#include <algorithm>

namespace pdm {

QList<Condition> readConditions(const pugi::xml_node& objects) {
    QList<Condition> list;
    const QList<Numbered> numbered = numberedChildren(objects, QStringLiteral("CONDITION"));
    const int limit = requestLimits().maxConditions;
    if (numbered.size() > limit)
        throw RequestRefused(kCodeTooManyConditions,
                             QStringLiteral("the query holds %1 conditions; at most %2 are taken").arg(numbered.size()).arg(limit));
    list.reserve(numbered.size());
    for (const Numbered& n : numbered) {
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
        requirePatternLength(c);
        list.append(c);
    }
    return list;
}

// A value with "*" or "?" is a search pattern, which the database compares only below a
// length of its own (and a database error is no answer): one beyond the documented limit is
// refused with a sentence before the query is built.
void requirePatternLength(const Condition& c) {
    if (!c.value.contains(QLatin1Char('*')) && !c.value.contains(QLatin1Char('?'))) return;
    const int limit = requestLimits().maxPatternBytes;
    if (c.value.size() * 3LL <= limit) return;  // no character is more than three bytes long
    const qsizetype bytes = c.value.toUtf8().size();
    if (bytes > limit)
        throw RequestRefused(kCodePatternTooLong,
                             QStringLiteral("the search pattern of %1 has %2 bytes; a pattern holds at most %3")
                                 .arg(c.field.isEmpty() ? QStringLiteral("the condition") : c.field)
                                 .arg(bytes)
                                 .arg(limit));
}

KeySets::~KeySets() {
    if (m_sets == 0) return;
    try {
        m_db.exec(QStringLiteral("DELETE FROM temp.\"QUERY_KEYS\""));
    } catch (const std::exception& e) {
        qCWarning(lcServer) << "KeySets: the temporary keys of a query were not removed:" << e.what();
    }
}

SqlExpr KeySets::add(const QStringList& columns, const QList<QStringList>& tuples) {
    if (m_sets == 0)
        m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"QUERY_KEYS\" (\"SET_ID\" INTEGER, \"K1\" TEXT, "
                                 "\"K2\" TEXT, \"K3\" TEXT, \"K4\" TEXT)"));
    const qint64 set = ++m_sets;
    for (const QStringList& tuple : tuples) {
        Statement st = m_db.prepare(QStringLiteral(
            "INSERT INTO temp.\"QUERY_KEYS\" (\"SET_ID\",\"K1\",\"K2\",\"K3\",\"K4\") VALUES (?,?,?,?,?)"));
        st.bind(1, set);
        for (int i = 0; i < kMaxColumns; ++i) st.bind(i + 2, tuple.value(i));
        st.run();
    }
    // Keys are matched as the query's text comparisons match them, without regard to letter
    // case. Each column is also looked up alone, so that the index of a type's first key
    // (kept without regard to case, Schema::ddl) finds the rows of a long key set; the tuple
    // then picks the exact pairs.
    QStringList keyColumns, folded, parts;
    QVariantList binds;
    for (int i = 0; i < columns.size(); ++i) {
        keyColumns << QStringLiteral("\"K%1\"").arg(i + 1);
        folded << columns[i] + QStringLiteral(" COLLATE NOCASE");
    }
    const QString keys = QStringLiteral(" FROM temp.\"QUERY_KEYS\" WHERE \"SET_ID\"=?)");
    for (int i = 0; i < columns.size(); ++i) {
        parts << QStringLiteral("%1 IN (SELECT %2").arg(folded[i], keyColumns[i]) + keys;
        binds << QVariant(set);
    }
    if (columns.size() > 1) {
        parts << QStringLiteral("(%1) IN (SELECT %2").arg(folded.join(QLatin1Char(',')), keyColumns.join(QLatin1Char(','))) + keys;
        binds << QVariant(set);
    }
    return {parts.join(QStringLiteral(" AND ")), binds};
}

namespace {

enum class TokenKind { Operand, And, Or, Open, Close };

struct Token {
    TokenKind kind;
    int condition = -1;  // for an operand
    bool implicitAnd = false;
};

// The condition tree: leaves are conditions, inner nodes AND or OR of their children.
struct Node {
    explicit Node(TokenKind kind, int condition = -1) : kind(kind), condition(condition) {}
    TokenKind kind;      // Operand, And or Or
    int condition = -1;  // for a leaf
    QList<int> children;
};

// At least this many key equalities in one OR run go to the temporary table; fewer are
// cheaper as plain comparisons.
constexpr int kMinKeySet = 16;

class SqlBuilder {
public:
    SqlBuilder(const QList<Condition>& conditions, ConditionResolver& resolver, KeySets* keySets)
        : m_conditions(conditions), m_resolver(resolver), m_keySets(keySets) {}

    QList<Node> nodes;

    int add(Node node) {
        nodes.append(std::move(node));
        return int(nodes.size()) - 1;
    }

    void write(int index, SqlExpr& out) {
        const Node& node = nodes[index];
        if (node.kind == TokenKind::Operand) {
            const SqlExpr p = m_resolver.predicate(m_conditions[node.condition]);
            out.sql += QLatin1Char('(');
            out.sql += p.sql;
            out.sql += QLatin1Char(')');
            out.binds += p.binds;
            return;
        }
        QList<Item> items;
        items.reserve(node.children.size());
        if (node.kind == TokenKind::Or && m_keySets)
            items = withKeySets(node.children);
        else
            for (int child : node.children) items.append(Item{child, {}});
        balanced(items, 0, int(items.size()), node.kind == TokenKind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "), out);
    }

private:
    struct Item {
        int node = -1;   // a node of the tree, or
        SqlExpr keySet;  // a key-set lookup replacing several of them
    };

    // "(a OP b)" split in halves: the depth of the expression grows with the logarithm
    // of the number of terms, not with the number (SQLite refuses trees deeper than 1,000).
    void balanced(const QList<Item>& items, int from, int to, const QString& op, SqlExpr& out) {
        if (to <= from) {
            out.sql += QLatin1Char('1');
            return;
        }
        if (to - from == 1) {
            const Item& item = items[from];
            if (item.node >= 0) {
                write(item.node, out);
            } else {
                out.sql += QLatin1Char('(');
                out.sql += item.keySet.sql;
                out.sql += QLatin1Char(')');
                out.binds += item.keySet.binds;
            }
            return;
        }
        const int middle = from + (to - from) / 2;
        out.sql += QLatin1Char('(');
        balanced(items, from, middle, op, out);
        out.sql += op;
        balanced(items, middle, to, op, out);
        out.sql += QLatin1Char(')');
    }

    // The key columns of a term (a key equality, or an AND of them on distinct columns),
    // sorted, with the values in the same order; empty when the term is anything else.
    QStringList keyTerm(int index, QStringList* values) {
        const Node& node = nodes[index];
        QList<int> leaves;
        if (node.kind == TokenKind::Operand) leaves << index;
        else if (node.kind == TokenKind::And) leaves = node.children;
        else return {};
        if (leaves.size() > KeySets::kMaxColumns) return {};
        QList<QPair<QString, QString>> pairs;
        for (int leaf : leaves) {
            if (nodes[leaf].kind != TokenKind::Operand) return {};
            const Condition& c = m_conditions[nodes[leaf].condition];
            const QString column = m_resolver.keyColumn(c);
            if (column.isEmpty()) return {};
            for (const auto& p : pairs)
                if (p.first == column) return {};
            pairs.append({column, c.value});
        }
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList columns;
        for (const auto& p : pairs) {
            columns << p.first;
            *values << p.second;
        }
        return columns;
    }

    QList<Item> withKeySets(const QList<int>& children) {
        struct Group {
            QStringList columns;
            QList<int> members;
            QList<QStringList> tuples;
        };
        QHash<QString, int> groupIndex;
        QList<Group> groups;
        QList<int> groupOf(children.size(), -1);
        for (int i = 0; i < children.size(); ++i) {
            QStringList values;
            const QStringList columns = keyTerm(children[i], &values);
            if (columns.isEmpty()) continue;
            const QString signature = columns.join(QLatin1Char('\n'));
            auto it = groupIndex.find(signature);
            if (it == groupIndex.end()) {
                it = groupIndex.insert(signature, int(groups.size()));
                groups.append(Group{columns, {}, {}});
            }
            groups[*it].members << i;
            groups[*it].tuples << values;
            groupOf[i] = *it;
        }
        QList<Item> items;
        QList<bool> emitted(groups.size(), false);
        for (int i = 0; i < children.size(); ++i) {
            const int g = groupOf[i];
            if (g < 0 || groups[g].members.size() < kMinKeySet) {
                items.append(Item{children[i], {}});
                continue;
            }
            if (emitted[g]) continue;
            emitted[g] = true;
            items.append(Item{-1, m_keySets->add(groups[g].columns, groups[g].tuples)});
        }
        return items;
    }

    const QList<Condition>& m_conditions;
    ConditionResolver& m_resolver;
    KeySets* m_keySets;
};

}  // namespace

SqlExpr conditionsToSql(const QList<Condition>& conditions, ConditionResolver& resolver, KeySets* keySets) {
    // The run as tokens: operands, operators and brackets. Relations with nothing to join
    // are dropped, an empty relation joins with AND, empty groups vanish.
    QList<Token> tokens;
    tokens.reserve(conditions.size() * 2);
    int depth = 0;
    auto lastIsOperand = [&]() {
        return !tokens.isEmpty() && (tokens.last().kind == TokenKind::Operand || tokens.last().kind == TokenKind::Close);
    };
    for (int i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        const QString relation = c.relation.toUpper();
        if (c.field.isEmpty()) {
            if (relation == QLatin1String("(")) {
                if (lastIsOperand()) tokens.append({TokenKind::And, -1, true});
                tokens.append({TokenKind::Open});
                if (++depth > requestLimits().maxDepth)
                    throw RequestRefused(kCodeTooDeep, QStringLiteral("the conditions nest brackets deeper than %1")
                                                           .arg(requestLimits().maxDepth));
            } else if (relation == QLatin1String(")")) {
                if (depth == 0) throw BadCondition("a closing bracket without an opening one");
                --depth;
                if (!tokens.isEmpty() && tokens.last().kind == TokenKind::Open) {
                    tokens.removeLast();  // an empty group
                    if (!tokens.isEmpty() && tokens.last().implicitAnd) tokens.removeLast();
                } else {
                    while (!tokens.isEmpty() && !lastIsOperand() && tokens.last().kind != TokenKind::Open)
                        tokens.removeLast();  // an operator left dangling before the bracket
                    tokens.append({TokenKind::Close});
                }
            }
            continue;  // other rows without a field carry no condition
        }
        if (relation == QLatin1String("AND") || relation == QLatin1String("OR")) {
            if (lastIsOperand()) tokens.append({relation == QLatin1String("AND") ? TokenKind::And : TokenKind::Or});
        } else if (relation.isEmpty()) {
            if (lastIsOperand()) tokens.append({TokenKind::And, -1, true});
        } else {
            throw BadCondition(QStringLiteral("unknown relation \"%1\"").arg(c.relation).toStdString());
        }
        tokens.append({TokenKind::Operand, i});
    }
    if (depth != 0) throw BadCondition("an opening bracket without a closing one");
    while (!tokens.isEmpty() && !lastIsOperand()) tokens.removeLast();
    if (tokens.isEmpty()) return {QStringLiteral("1"), {}};

    // The tree, built without recursion: AND binds closer than OR, brackets group.
    SqlBuilder builder(conditions, resolver, keySets);
    struct Frame {
        QList<int> orTerms;
        QList<int> andTerms;
    };
    auto makeNode = [&](TokenKind kind, QList<int>& terms) {
        if (terms.size() == 1) return terms.first();
        Node node(kind);
        node.children = std::move(terms);
        return builder.add(std::move(node));
    };
    auto finish = [&](Frame& frame) {
        if (!frame.andTerms.isEmpty()) frame.orTerms << makeNode(TokenKind::And, frame.andTerms);
        return makeNode(TokenKind::Or, frame.orTerms);
    };
    QList<Frame> frames(1);
    for (const Token& t : tokens) {
        switch (t.kind) {
        case TokenKind::Operand: {
            frames.last().andTerms << builder.add(Node(TokenKind::Operand, t.condition));
            break;
        }
        case TokenKind::And: break;
        case TokenKind::Or: {
            Frame& f = frames.last();
            f.orTerms << makeNode(TokenKind::And, f.andTerms);
            f.andTerms.clear();
            break;
        }
        case TokenKind::Open:  // depth checked with the tokens
            frames.append(Frame());
            break;
        case TokenKind::Close: {
            const int group = finish(frames.last());
            frames.removeLast();
            frames.last().andTerms << group;
            break;
        }
        }
    }
    const int root = finish(frames.last());
    SqlExpr result;
    builder.write(root, result);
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
        // "*" any run of characters, "?" one character, every other character itself; the
        // letters without regard to case (LIKE folds A to Z as NOCASE does).
        QString pattern;
        pattern.reserve(value.size() + 8);
        for (const QChar c : value) {
            if (c == QLatin1Char('*')) pattern += QLatin1Char('%');
            else if (c == QLatin1Char('?')) pattern += QLatin1Char('_');
            else {
                if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) pattern += QLatin1Char('\\');
                pattern += c;
            }
        }
        return {QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(column, sqlOp == QLatin1String("=") ? QStringLiteral("LIKE")
                                                                                             : QStringLiteral("NOT LIKE")),
                {pattern}};
    }
    // Texts compare without regard to letter case, as keys and names are searched in the PDM
    // servers users know ("p-1100" finds P-1100). The collation stands on the column, not on
    // the value: SQLite 3.40 drops a collation on the right of "=" when it turns a run of OR
    // into IN.
    return {QStringLiteral("%1 COLLATE NOCASE %2 ?").arg(column, sqlOp), {value}};
}

}  // namespace pdm
