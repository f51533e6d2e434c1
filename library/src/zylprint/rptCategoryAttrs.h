#pragma once
// The category attributes report: one record per attribute of the attribute array, its
// fields 0 to 8 under the headings name, type, mandatory, unit update, unit of measure,
// unit-of-measure group, validation condition and the two validation values
// (fldAttrName ... fldAttrValidationValue2; rptArrayReport).

#include "rptArrayReport.h"

namespace zylprint {

class rptCategoryAttrs : public rptArrayReport {
    Q_OBJECT
    // The attribute array (written by the printing engine; reading gives the copy kept).
    Q_PROPERTY(QVariant AttrsArray READ AttrsArray WRITE setAttrsArray)
public:
    explicit rptCategoryAttrs(QObject* parent = nullptr);
    QVariant AttrsArray() const { return array(); }
    void setAttrsArray(const QVariant& array) { setArray(array); }

    // The detail fields in the order of the array's first index.
    static QStringList fieldNames();
    // Their headings, in the same order.
    static QStringList headingNames();
};

}  // namespace zylprint
