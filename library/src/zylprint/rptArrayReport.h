#pragma once
// The base of the reports that print a two-dimensional array indexed (field, record)
// (rptClassTreeList, rptCategoryAttrs): the array's elements (j, 0) are the column captions
// (put on the headings by the printing engine, never fetched), records 1 to the array's
// upper bound of its second dimension follow. The first fetch gives a record in which no
// field is set (it prints empty), then one record per array record.
//
// An array that cannot be read (not an array, or one dimension only) shows "Array is Empty"
// (OK only, no title of its own) once, when it is set, and gives a report without records.
// Record numbers are 32-bit.

#include "Report.h"

#include "Variant.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace zylprint {

class rptArrayReport : public zyl::Report {
    Q_OBJECT
public:
    int recordCount() const { return m_recordCount; }

protected:
    // The field controls of the array's first index 0, 1, 2, ... in order.
    rptArrayReport(const QStringList& fields, QObject* parent);
    void setArray(const QVariant& array);
    // The array kept (Empty when the one given could not be read).
    QVariant array() const;
    // Whether the field of first index j is filled (all are, unless a report says otherwise).
    virtual bool fills(int j) const;

    void FetchData(bool& eof) override;

private:
    QStringList m_fieldNames;
    std::vector<zyl::ReportControl*> m_fields;  // the field controls, found on the first record
    zyl::VbArray m_array;
    int m_recordCount = 0;
    int m_recordCounter = 0;
};

}  // namespace zylprint
