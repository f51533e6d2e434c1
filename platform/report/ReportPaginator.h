#pragma once
// Lays the sections of a running report out on pages (Report::Run): begin() starts the first
// page, addRecord() places one detail section with the controls' texts and the fields'
// values of the current record, finish() ends the last page and fills in the page numbers
// and the page count (the second pass), and hands over the pages.

#include "ReportDocument.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace zyl {

// Texts keep this much room (twips) from their control's left and right edges, when measured
// for pagination and when drawn.
inline constexpr int kReportTextInset = 30;


class Report;
class ReportControl;
class ReportSection;

class ReportPaginator {
public:
    explicit ReportPaginator(Report& report);
    ~ReportPaginator();

    void begin();
    void addRecord();
    std::unique_ptr<ReportDocument> finish();

private:
    // One section laid out at the top of the page's coordinates (x from the left margin,
    // y from the section's top).
    struct Laid {
        int height = 0;
        std::vector<ReportDocument::Item> items;
        std::vector<ReportDocument::ExportCell> cells;
    };

    void startPage(bool first);
    void finishPage();
    void placeFlowing(const ReportSection& section);
    void placeGrid(const ReportSection& section, const ReportControl& gridControl);
    void put(Laid& laid, int y, ReportDocument::Page& page);
    void exportCells(const ReportSection& section, Laid& laid);
    Laid lay(const ReportSection& section, const ReportControl* skip = nullptr);
    void layControl(const ReportControl& control, Laid& laid);
    QString textOf(const ReportControl& control) const;
    quint16 fontOf(const ReportControl& control);
    int pictureOf(const QImage& picture);
    int textHeight(const QString& text, quint16 font, int width, int flags) const;
    bool hasUnbreakableWord(const QString& text, quint16 font, int width) const;

    Report& m_report;
    std::unique_ptr<ReportDocument> m_doc;
    const ReportSection* m_reportHeader = nullptr;
    const ReportSection* m_pageHeader = nullptr;
    const ReportSection* m_detail = nullptr;
    const ReportSection* m_pageFooter = nullptr;
    const ReportSection* m_reportFooter = nullptr;
    int m_printWidth = 0;
    int m_left = 0;        // the left margin
    int m_y = 0;           // where the next section goes
    int m_limit = 0;       // the bottom of the room above the page footer
    int m_bodyTop = 0;     // below the headers of the page
    bool m_pageHeaderExported = false;
    QHash<QString, quint16> m_fontIndex;
    QHash<const ReportControl*, quint16> m_controlFont;
    QHash<qint64, int> m_pictureIndex;
    struct Metrics;
    std::vector<std::unique_ptr<Metrics>> m_metrics;  // by font
};

}  // namespace zyl
