/*
 * Supplies the attribute report's field and heading control names, leaving the array handling and
 * fetching to the base class.
 */
#include "rptCategoryAttrs.h"

namespace zylprint {

rptCategoryAttrs::rptCategoryAttrs(QObject* parent) : rptArrayReport(fieldNames(), parent) {}

QStringList rptCategoryAttrs::fieldNames() {
    // The position is the array's first index: element (2, i) goes to fldAttrMandatory, so
    // reordering the names moves values to other columns.
    return {QStringLiteral("fldAttrName"),           QStringLiteral("fldAttrType"),
            QStringLiteral("fldAttrMandatory"),      QStringLiteral("fldAttrUnitUpdate"),
            QStringLiteral("fldAttrUnitOfMeasure"),  QStringLiteral("fldAttrUOMGroup"),
            QStringLiteral("fldAttrValidateCondition"), QStringLiteral("fldAttrValidationValue1"),
            QStringLiteral("fldAttrValidationValue2")};
}

QStringList rptCategoryAttrs::headingNames() {
    // Entry 2 here heads entry 2 of fieldNames(), so both lists must change together.
    return {QStringLiteral("lblAttrName"),           QStringLiteral("lblAttrType"),
            QStringLiteral("lblAttrMandatory"),      QStringLiteral("lblAttrUnitUpdate"),
            QStringLiteral("lblAttrUnitOfMeasure"),  QStringLiteral("lblAttrUOMGroup"),
            QStringLiteral("lblAttrValidateCondition"), QStringLiteral("lblAttrValidationValue1"),
            QStringLiteral("lblAttrValidationValue2")};
}

}  // namespace zylprint
