#pragma once
// The classification tree report: one record per node of the node array, its level
// (fldLevel), category name (fldCategoryName) and, while that field is visible, category
// identifier (fldCategoryID) from the array's fields 0, 1 and 2 (rptArrayReport).

#include "rptArrayReport.h"

namespace zylprint {

class rptClassTreeList : public rptArrayReport {
    Q_OBJECT
    // The node array (written by the printing engine; reading gives the copy kept).
    Q_PROPERTY(QVariant TreeNodesArray READ TreeNodesArray WRITE setTreeNodesArray)
public:
    explicit rptClassTreeList(QObject* parent = nullptr);
    QVariant TreeNodesArray() const { return array(); }
    void setTreeNodesArray(const QVariant& array) { setArray(array); }

protected:
    bool fills(int j) const override;

private:
    mutable zyl::ReportControl* m_categoryId = nullptr;
};

}  // namespace zylprint
