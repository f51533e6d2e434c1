#pragma once
// The structure report of an outline grid: the contents report (rptGridContents) with the
// first grid column indented by the row's outline level (a blank, one full stop per level, a
// blank, then the text), each column as wide as in the grid except the last grid column,
// which takes the width of the one before it, and fields that take MultiLine and WordWrap
// from the template and grow as the engine's fields do.

#include "rptGridContents.h"

namespace zylprint {

class rptGridStructure : public rptGridContents {
    Q_OBJECT
public:
    explicit rptGridStructure(QObject* parent = nullptr);

protected:
    int columnWidth(const zyl::FlexGridModel& grid, int c, int k, int visible) const override;
    void dressField(zyl::ReportControl& field, const zyl::ReportControl& master) const override;
    QString cellText(const zyl::FlexGridModel& grid, int row, int col) const override;
    QString measuredText(const zyl::FlexGridModel& grid, int row, int col) const override;
};

}  // namespace zylprint
