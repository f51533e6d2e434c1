// The objects fragments of the query requests: an object by its keys with the
// fields to return, an object's history, objects found by conditions, the
// objects linked to an object, and one object with attribute values.

#include "clsUtils.h"
#include "clsUtils_p.h"

#include "xml/XmlText.h"

#include <initializer_list>

using zyl::VbArray;
using clsUtilsDetail::appendElement;
using clsUtilsDetail::xmlName;

namespace {

// Identifiers in attributes are escaped as every value is.
QString inObjectElement(const QString& objectName, const QString& keyElements) {
    // The key elements arrive as finished markup, built by getKeysXml in the callers, and go in as
    // they are; escaping them here would turn their tags into text. Only the object name is a
    // plain value and still needs escaping.
    return QLatin1String("<IN_OBJECT ID=\"") + zyl::xmlEncode(objectName) + QLatin1String("\" TYPE=\"\">") +
           keyElements + QLatin1String("</IN_OBJECT>");
}

// "<OBJECTS>" + the pieces + "</OBJECTS>", built in one allocation.
QString objectsFragment(std::initializer_list<QStringView> pieces) {
    // 19 is the length of the opening OBJECTS tag (9 characters) plus the closing one (10), so the
    // reserve matches the final size exactly. Change the number together with either literal, or
    // the text may need a second allocation. The pieces are views that own nothing: the strings
    // behind them must live until this function returns.
    qsizetype size = 19;
    for (const QStringView piece : pieces) size += piece.size();
    QString out;
    out.reserve(size);
    out += QLatin1String("<OBJECTS>");
    for (const QStringView piece : pieces) out += piece;
    out += QLatin1String("</OBJECTS>");
    return out;
}

// The link identifier is the only content; the element pair stays empty. The result is usually
// handed over as a temporary, which lasts to the end of the calling expression and so outlives the
// view that objectsFragment takes of it.
QString linkElement(const QString& link) {
    return QLatin1String("<LINK1 ID=\"") + zyl::xmlEncode(link) + QLatin1String("\"></LINK1>");
}

}  // namespace

// Builds the three lists that run parallel to a list of fields, so that a plain "all fields equal
// their values" test can go through the general condition builders. Three fields with link "L"
// give the links L, L, L, the operators EQU, EQU, EQU and the relations empty, AND, AND.
clsUtils::KeyConditionLists clsUtils::keyConditionLists(const QVariant& over, const QString& link) {
    const VbArray source = zyl::toArray(over);
    const int upper = source.ubound();
    VbArray links = VbArray::make1(0, upper);
    VbArray operators = VbArray::make1(0, upper);
    VbArray relations = VbArray::make1(0, upper);
    for (int i = source.lbound(); i <= upper; ++i) {
        links.at(i) = link;
        operators.at(i) = QStringLiteral("EQU");
        // The first condition has nothing before it to be joined to, so its relation stays empty;
        // each later one is joined with AND.
        relations.at(i) = i == 0 ? QString() : QStringLiteral("AND");
    }
    return {zyl::vbArray(links), zyl::vbArray(operators), zyl::vbArray(relations)};
}

// Writes one object whose key elements come first and whose attribute elements follow. With the
// keys A and B and a table of three columns, the object holds five elements: A, B, then the
// columns from left to right. The caller chooses the name of the enclosing element, and the
// identifier goes into its ID attribute.
QString clsUtils::getObjByKeysValuesAndArrayAsXml(const QString& id, const QVariant& keys, const QVariant& values,
                                                  const QVariant& attributeTable, const QString& elementName) {
    return labelled("getObjByKeysValuesAndArrayAsXml", [&]() -> QString {
        const VbArray keyList = zyl::toArray(keys);
        // The rows 0 and 1 of the table are both read further down, so a table that starts above 0
        // or ends before 1 is refused before any text is built. Rows after row 1 are not read.
        const VbArray table = zyl::toArray(attributeTable);
        // Row 0 holds the names, row 1 the values.
        if (table.lbound(1) > 0 || table.ubound(1) < 1) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
        // Both the key values and the attribute values are escaped, as every value
        // of a fragment is.
        QString elements;
        const int keyUpper = keyList.ubound();
        // The values are converted only when there is at least one key, so with an empty key list
        // the values argument is not looked at. Otherwise the keys set the count: values must
        // reach the same upper index, and surplus values are ignored.
        if (keyUpper >= 0) {
            const VbArray valueList = zyl::toArray(values);
            for (int i = 0; i <= keyUpper; ++i)
                appendElement(elements, zyl::vbText(keyList.at(i)), encodedValue(valueList.at(i)));
        }
        // A one-dimensional array has no second bound and fails here with error 9. The columns are
        // independent of the keys, so a field named in both lists is written twice.
        const int columnUpper = table.ubound(2);
        for (int j = 0; j <= columnUpper; ++j)
            appendElement(elements, zyl::vbText(table.at(0, j)), encodedValue(table.at(1, j)));
        // Called for its effect, as its result is not used. It stands ahead of the return because
        // the name is then written as a tag, where escaping is no help, unlike the identifier
        // beside it.
        xmlName(elementName);
        return QLatin1String("<OBJECTS><") + elementName + QLatin1String(" ID=\"") + zyl::xmlEncode(id) +
               QLatin1String("\" TYPE=\"\">") + elements + QLatin1String("</") + elementName +
               QLatin1String("></OBJECTS>");
    });
}

// Combines the field selection with the object named by its keys, in that order. No link and no
// condition is written, so the keys alone say which object's history is meant.
QString clsUtils::getObjectsXmlForQueryHistory(const QString& objectName, const QVariant& fields,
                                               const QVariant& keys, const QVariant& values) {
    return labelled("getObjectsXmlForQueryHistory", [&]() -> QString {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        const QString object = inObjectElement(objectName, getKeysXml(keys, values));
        return objectsFragment({selected, object});
    });
}

// Unlike getObjectsXmlForQueryHistory, this writes no object element with key values. Each key
// becomes an EQU condition on the given link, and the queried object is declared separately. This
// is also where a caller can ask for virtual fields; the other queries here pass false for that
// argument.
QString clsUtils::getObjectsXmlForQueryByKeys(const QString& objectName, const QVariant& fields,
                                              const QVariant& keys, const QVariant& values, const QString& link,
                                              bool includeVirtual) {
    return labelled("getObjectsXmlForQueryByKeys", [&]() -> QString {
        const QString selected = getSeletedFieldsXml(fields, objectName, includeVirtual);
        // The keys become the conditions: they are qualified field names here.
        const KeyConditionLists lists = keyConditionLists(keys, link);
        // The keys serve as the condition fields, and the three lists were sized from them, so all
        // four run in step. The last argument is passed as missing because no category list
        // applies here.
        const QString conditions = getCategoryConditionsXml(objectName, keys, values, lists.links, lists.operators,
                                                            lists.relations, zyl::vbMissing());
        const QString queried = getQueriedObjectsXml(objectName, link);
        return objectsFragment({selected, queried, conditions});
    });
}

// Keeps two field lists apart: keys and values identify the object in its own element, while
// conditionFields and conditionValues become EQU conditions joined by AND. The generated lists
// must follow conditionFields and not keys, as the two may differ in length.
QVariant clsUtils::getObjectsXmlForRequestWithCondition(const QString& objectName, const QVariant& fields,
                                                        const QVariant& keys, const QVariant& values,
                                                        const QString& link, const QVariant& conditionFields,
                                                        const QVariant& conditionValues) {
    return labelled("getObjectsXmlForRequestWithCondition", [&]() -> QVariant {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        const QString object = inObjectElement(objectName, getKeysXml(keys, values));
        const KeyConditionLists lists = keyConditionLists(conditionFields, link);
        const QString conditions = getCategoryConditionsXml(objectName, conditionFields, conditionValues, lists.links,
                                                            lists.operators, lists.relations, zyl::vbMissing());
        // The order is fields, object, link, conditions. Both strings built beforehand are named
        // locals and the link text is a temporary of this same expression, so all the views stay
        // valid while the fragment is put together.
        return QVariant(objectsFragment({selected, object, linkElement(link), conditions}));
    });
}

// Differs from getObjectsXmlForRequestWithCondition in one call: the conditions come from
// getConditionsXml instead of getCategoryConditionsXml. The pieces and their order are the same,
// so a change to the layout of one normally belongs in the other too.
QVariant clsUtils::getObjectsXmlForRequestWithSimpleCondition(const QString& objectName, const QVariant& fields,
                                                              const QVariant& keys, const QVariant& values,
                                                              const QString& link, const QVariant& conditionFields,
                                                              const QVariant& conditionValues) {
    return labelled("getObjectsXmlForRequestWithSimpleCondition", [&]() -> QVariant {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        const QString object = inObjectElement(objectName, getKeysXml(keys, values));
        const KeyConditionLists lists = keyConditionLists(conditionFields, link);
        const QString conditions = getConditionsXml(objectName, conditionFields, conditionValues, lists.links,
                                                    lists.operators, lists.relations, zyl::vbMissing());
        return QVariant(objectsFragment({selected, object, linkElement(link), conditions}));
    });
}

// The general form: the caller supplies links, operators and relations itself instead of having
// keyConditionLists derive them. These must be arrays, as must the fields and values, or the call
// ends with a type mismatch; categories is passed on unchecked, since it may be left out.
QString clsUtils::getObjectsXmlForQueryByConditions(const QString& objectName, const QVariant& fields,
                                                    const QVariant& conditionFields, const QVariant& values,
                                                    const QVariant& links, const QVariant& operators,
                                                    const QVariant& relations, const QVariant& categories) {
    return labelled("getObjectsXmlForQueryByConditions", [&]() -> QString {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        // Every list but the categories must be one.
        for (const QVariant* list : {&conditionFields, &values, &links, &operators, &relations})
            if (!zyl::IsArray(*list)) zyl::vbRaise(zyl::err::TypeMismatch);
        // The conditions are built from the full list of links. This has to use the caller's list
        // and not the reduced copy made below, because each link belongs to the condition at the
        // same index.
        const QString conditions =
            getCategoryConditionsXml(objectName, conditionFields, values, links, operators, relations, categories);
        QVariant declaredLinks = links;  // the caller's list stays as it is
        // Works on the copy in place. What remains in it decides which links are declared with the
        // queried object, while the conditions above still name the original ones.
        RemoveExtendedLinks(declaredLinks, conditionFields);
        const QString queried = getQueriedObjectsXml(objectName, declaredLinks);
        return objectsFragment({selected, queried, conditions});
    });
}

// Like getObjectsXmlForQueryHistory, but the object is written by getObjByKeysAsXml, which lets
// the caller choose the element name instead of the fixed IN_OBJECT.
QString clsUtils::getObjectsXmlByKeys(const QString& objectName, const QVariant& fields, const QVariant& keys,
                                      const QVariant& values, const QString& elementName) {
    return labelled("getObjectsXmlByKeys", [&]() -> QString {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        const QString object = getObjByKeysAsXml(objectName, keys, values, elementName, QString());
        return objectsFragment({selected, object});
    });
}

// The same first three pieces as getObjectsXmlForRequestWithCondition, without conditions: the
// link is named but nothing narrows down the objects found through it.
QString clsUtils::getObjectsXmlForQueryLinksByKeys(const QString& objectName, const QVariant& fields,
                                                   const QVariant& keys, const QVariant& values,
                                                   const QString& link) {
    return labelled("getObjectsXmlForQueryLinksByKeys", [&]() -> QString {
        const QString selected = getSeletedFieldsXml(fields, objectName, false);
        const QString object = inObjectElement(objectName, getKeysXml(keys, values));
        return objectsFragment({selected, object, linkElement(link)});
    });
}
