#include "rptGridStructure.h"

#include "FlexGridModel.h"

namespace zylprint {

rptGridStructure::rptGridStructure(QObject* parent) : rptGridContents(parent) {}

// A grid of one column keeps that column's own width (it has no column before it).
int rptGridStructure::columnWidth(const zyl::FlexGridModel& grid, int c, int k, int visible) const {
    Q_UNUSED(k);
    Q_UNUSED(visible);
    if (c == grid.Cols() - 1 && c > 0) return grid.ColWidth(c - 1);
    return grid.ColWidth(c);
}

void rptGridStructure::dressField(zyl::ReportControl& field, const zyl::ReportControl& master) const {
    field.setMultiLine(master.MultiLine());
    field.setWordWrap(master.WordWrap());
}

QString rptGridStructure::cellText(const zyl::FlexGridModel& grid, int row, int col) const {
    const QString text = shownText(grid, row, col);
    if (col != 0) return text;
    return QLatin1Char(' ') + QString(std::max(0, grid.RowOutlineLevel(row)), QLatin1Char('.')) + QLatin1Char(' ') + text;
}

// The outline prefix and the text after it are measured as one word, so that the first column
// is wide enough to keep the full stops on the key's line.
QString rptGridStructure::measuredText(const zyl::FlexGridModel& grid, int row, int col) const {
    QString text = cellText(grid, row, col);
    if (col != 0) return text;
    const QChar bound(0x00A0);
    const int level = std::max(0, grid.RowOutlineLevel(row));
    text[0] = bound;
    text[level + 1] = bound;
    return text;
}

}  // namespace zylprint
