#pragma once
// A report that has run, saved as an ".xlsx" workbook (written with libxlsxwriter): one
// sheet holding the texts of the laid-out sections in order, the way a spreadsheet program
// shows a table:
//   - the report header and the page header (of the first page), one row per line of
//     controls (controls at the same height), left to right; page-header rows in bold;
//   - one row per record: the texts of the detail section's controls left to right, so the
//     records stand under the headings of the same controls;
//   - the report footer as the headers.
// Page footers (page numbers) are left out, as are invisible sections and controls, pictures,
// lines and bar codes. Texts are written as they are printed, characters XML 1.0 forbids
// dropped, each at most 32767 characters (a spreadsheet cell's limit). Columns are as wide
// as the detail section's controls.
//
// The file is written whole: under a temporary name in the target folder, renamed over the
// target when complete, so a failed save leaves no half-written file and an earlier file of
// the same name stays until the new one is whole. Raises 76 when the folder does not exist,
// 75 when the file cannot be written (naming the file and the reason).

#include <QList>
#include <QString>
#include <QStringList>

namespace zyl {

class ReportDocument;

class ReportWorkbook {
public:
    static void write(const ReportDocument& document, const QString& path);
    // The rows the sheet holds, as written.
    static QList<QStringList> rows(const ReportDocument& document);
};

}  // namespace zyl
