#pragma once
// The grid-picture report: the grid drawn as it looks (columns, fixed rows, outline,
// colours), under the report header and page header, continued on as many pages as its rows
// need with the fixed rows at the top of each. Its detail section holds the grid picture
// control "fg"; its document is named "iOrlo PDM Print Document".
//
// setGrid takes a copy of the grid in memory (texts, column and row settings, cell colours,
// pictures and bold, outline, look) with a white background outside the cells; nothing is
// written to disk and the caller's grid is not changed (its background colour included).

#include "Report.h"

#include <memory>

namespace zyl {
class FlexGridModel;
}

namespace zylprint {

class rptGrid : public zyl::Report {
    Q_OBJECT
public:
    explicit rptGrid(QObject* parent = nullptr);
    ~rptGrid() override;

    // The grid (a FlexGrid or its FlexGridModel; 13 for anything else).
    void setGrid(QObject* grid);
    // The report's own copy of the grid.
    zyl::FlexGridModel& picture() const { return *m_fg; }

    // Copies a grid into another, whole.
    static void copyGrid(const zyl::FlexGridModel& from, zyl::FlexGridModel& to);

protected:
    void ReportStart() override;
    void FetchData(bool& eof) override;

private:
    std::unique_ptr<zyl::FlexGridModel> m_fg;
    bool m_fetched = false;
};

}  // namespace zylprint
