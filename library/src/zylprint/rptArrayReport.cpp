/*
 * Feeds a two-dimensional array to the report engine one record at a time: setArray keeps the
 * array and its upper bound, and FetchData moves a counter through it, writing one record's values
 * into the field controls per call.
 */
#include "rptArrayReport.h"

#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"

namespace zylprint {

rptArrayReport::rptArrayReport(const QStringList& fields, QObject* parent)
    : zyl::Report(parent), m_fieldNames(fields) {}

void rptArrayReport::setArray(const QVariant& array) {
    m_array = zyl::VbArray();
    if (zyl::IsArray(array) && zyl::toArray(array).dimensions() == 2) {
        m_array = zyl::toArray(array);
        m_recordCount = m_array.ubound(2);
    } else {
        zyl::MsgBox(QStringLiteral("Array is Empty"), zyl::vb::OKOnly);
        m_recordCount = 0;
    }
}

QVariant rptArrayReport::array() const { return m_array.dimensions() == 2 ? zyl::vbArray(m_array) : QVariant(); }

bool rptArrayReport::fills(int j) const {
    Q_UNUSED(j);
    return true;
}

// With an upper bound of 2, successive calls see counters 0, 1, 2 and 3: nothing set, record 1,
// record 2, then eof. Without records, eof stays as the caller passed it.
void rptArrayReport::FetchData(bool& eof) {
    if (m_recordCount <= 0) return;
    const int i = m_recordCounter;
    if (i >= 1 && i <= m_recordCount) {
        if (m_fields.empty())
            for (const QString& name : m_fieldNames) m_fields.push_back(&Controls(name));
        for (int j = 0; j < int(m_fields.size()); ++j)
            if (fills(j)) m_fields[size_t(j)]->setText(zyl::vbText(m_array.at(j, i)));
    }
    eof = i > m_recordCount;
    m_recordCounter = i + 1;
}

}  // namespace zylprint
