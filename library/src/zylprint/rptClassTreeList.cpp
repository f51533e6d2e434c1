#include "rptClassTreeList.h"

namespace zylprint {

rptClassTreeList::rptClassTreeList(QObject* parent)
    : rptArrayReport({QStringLiteral("fldLevel"), QStringLiteral("fldCategoryName"), QStringLiteral("fldCategoryID")},
                     parent) {}

bool rptClassTreeList::fills(int j) const { return j != 2 || Controls(QStringLiteral("fldCategoryID")).Visible(); }

}  // namespace zylprint
