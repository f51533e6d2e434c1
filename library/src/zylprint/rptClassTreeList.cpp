/*
 * Hands the array report its three field names and lets column 2 be filled only while its control,
 * looked up once, is visible.
 */
#include "rptClassTreeList.h"

namespace zylprint {

rptClassTreeList::rptClassTreeList(QObject* parent)
    : rptArrayReport({QStringLiteral("fldLevel"), QStringLiteral("fldCategoryName"), QStringLiteral("fldCategoryID")},
                     parent) {}

bool rptClassTreeList::fills(int j) const {
    if (j != 2) return true;
    if (!m_categoryId) m_categoryId = &Controls(QStringLiteral("fldCategoryID"));
    return m_categoryId->Visible();
}

}  // namespace zylprint
