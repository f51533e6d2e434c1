// The condition fragments: a run of numbered CONDITION elements, one per entry of
// parallel lists, that the query builders put into their objects fragment.

#include "clsUtils.h"

#include "xml/XmlText.h"

using zyl::VbArray;

namespace {

// The part of a field before its first dot (the whole field without a dot). An
// empty field has no parts at all, so it has no prefix either.
QString fieldPrefix(const QString& field) {
    if (field.isEmpty()) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    return dot < 0 ? field : field.left(dot);
}

}  // namespace

void clsUtils::appendCondition(QString& out, int index, const QString& relation, const QString* link,
                               const QString& object, const QString& field, const QString& op,
                               const QString* category, const QVariant& value) {
    // Appended piece by piece: a run may hold thousands of conditions. Every piece is an
    // element text, escaped (names and operators as values are: a relation "(" or a field
    // "R&D" stays XML).
    const QString number = QString::number(index);
    out += QLatin1String("<CONDITION");
    out += number;
    out += category ? QLatin1String(" TYPE=\"CATEGORY_CONDITION\"><Relation>")
                    : QLatin1String(" TYPE=\"SIMPLE_CONDITION\"><Relation>");
    out += zyl::xmlEncode(relation);
    out += QLatin1String("</Relation>");
    if (link) {
        out += QLatin1String("<Link>");
        out += zyl::xmlEncode(*link);
        out += QLatin1String("</Link>");
    }
    out += QLatin1String("<Object>");
    out += zyl::xmlEncode(object);
    out += QLatin1String("</Object><Field>");
    out += zyl::xmlEncode(field);
    out += QLatin1String("</Field><Condition>");
    out += zyl::xmlEncode(op);
    out += QLatin1String("</Condition>");
    if (category) {
        out += QLatin1String("<Category>");
        out += zyl::xmlEncode(*category);
        out += QLatin1String("</Category>");
    }
    out += QLatin1String("<Value>");
    out += encodedValue(value);
    out += QLatin1String("</Value></CONDITION");
    out += number;
    out += QLatin1Char('>');
}

QString clsUtils::getConditionsXml(const QString& objectName, const QVariant& fields, const QVariant& values,
                                   const QVariant& links, const QVariant& operators, const QVariant& relations,
                                   const QVariant& /*categories: not used by simple conditions*/) {
    return labelled("getConditionsXml", [&]() -> QString {
        if (!zyl::IsArray(fields)) return QString();
        const VbArray fieldList = zyl::toArray(fields);
        const int upper = fieldList.ubound();
        if (upper < 0) return QString();
        const VbArray valueList = zyl::toArray(values);
        const VbArray linkList = zyl::toArray(links);
        const VbArray operatorList = zyl::toArray(operators);
        const VbArray relationList = zyl::toArray(relations);

        QString out;
        out.reserve(qsizetype(upper + 1) * 160);
        for (int i = 0; i <= upper; ++i) {
            const QString field = zyl::vbText(fieldList.at(i));
            const QString prefix = fieldPrefix(field);
            const QString relation = zyl::vbText(relationList.at(i));
            const QString op = zyl::vbText(operatorList.at(i));
            const QVariant& value = valueList.at(i);
            if (zyl::vbEqualsText(linkList.at(i), prefix)) {
                // Reached through the link: the queried object is the condition's object.
                const QString link = zyl::vbText(linkList.at(i));
                appendCondition(out, i, relation, &link, objectName, field, op, nullptr, value);
            } else {
                appendCondition(out, i, relation, nullptr, prefix, field, op, nullptr, value);
            }
        }
        return out;
    });
}

QString clsUtils::getCategoryConditionsXml(const QString& objectName, const QVariant& fields, const QVariant& values,
                                           const QVariant& links, const QVariant& operators,
                                           const QVariant& relations, const QVariant& categories) {
    return labelled("getCategoryConditionsXml", [&]() -> QString {
        if (!zyl::IsArray(fields)) return QString();
        const VbArray fieldList = zyl::toArray(fields);
        const int upper = fieldList.ubound();
        if (upper < 0) return QString();
        const VbArray valueList = zyl::toArray(values);
        const VbArray linkList = zyl::toArray(links);
        const VbArray operatorList = zyl::toArray(operators);
        const VbArray relationList = zyl::toArray(relations);
        const bool withCategories = zyl::IsArray(categories);
        const VbArray categoryList = withCategories ? zyl::toArray(categories) : VbArray();

        QString out;
        out.reserve(qsizetype(upper + 1) * 160);
        for (int i = 0; i <= upper; ++i) {
            const QString field = zyl::vbText(fieldList.at(i));
            if (withCategories) {
                // The field is written as it is (it may be empty: a bracket row).
                const QString category = zyl::vbText(categoryList.at(i));
                const QString link = zyl::vbText(linkList.at(i));
                appendCondition(out, i, zyl::vbText(relationList.at(i)), &link, objectName, field,
                                zyl::vbText(operatorList.at(i)), category.isEmpty() ? nullptr : &category,
                                valueList.at(i));
                continue;
            }
            // A row without a field (a bracket row) writes nothing; its number stays unused.
            if (field.isEmpty()) continue;
            const QString prefix = fieldPrefix(field);
            const QString link = zyl::vbText(linkList.at(i));
            const QString& object = zyl::vbEqualsText(linkList.at(i), prefix) ? objectName : prefix;
            appendCondition(out, i, zyl::vbText(relationList.at(i)), &link, object, field,
                            zyl::vbText(operatorList.at(i)), nullptr, valueList.at(i));
        }
        return out;
    });
}
