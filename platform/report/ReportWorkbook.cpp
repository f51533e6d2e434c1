/*
 * Turns the export blocks of a laid-out report into rows of text and writes them to a single
 * worksheet. Both rows() and write() go through sheetRows(), so the rows a caller can inspect are
 * the ones the sheet is built from. write() checks the target path, has libxlsxwriter build the
 * workbook under a temporary name, and renames it into place once the workbook has closed without
 * error. A failure on the way is raised as an error, and the temporary file is then removed.
 */
#include "ReportWorkbook.h"

#include "Report.h"
#include "ReportDocument.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace zyl {

namespace {

constexpr int kMaxCellText = 32767;

struct SheetRow {
    QStringList texts;
    bool heading = false;
};

// The text without the characters XML 1.0 forbids (control characters other than tab, line
// feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF), cut to a cell's limit.
QString cellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A valid pair is copied whole and ++i steps over its second half; any surrogate that gets
        // past this test is unpaired and dropped below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c.isSurrogate()) continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    if (out.size() > kMaxCellText) {
        out.truncate(kMaxCellText);
        // The limit counts UTF-16 units, so the cut can fall inside a pair; a high surrogate left
        // at the end goes too, leaving 32766 units.
        if (out.back().isHighSurrogate()) out.chop(1);
    }
    return out;
}

// A detail block gives one row however its controls are stacked, other blocks one row per distinct
// top. `widths` may be null; otherwise it is filled from the first detail block and stays empty
// when there is none.
std::vector<SheetRow> sheetRows(const ReportDocument& document, std::vector<int>* widths) {
    std::vector<SheetRow> rows;
    bool widthsTaken = false;
    for (const ReportDocument::ExportBlock& block : document.exportBlocks) {
        std::vector<ReportDocument::ExportCell> cells = block.cells;
        if (block.section == ReportSection::Type::Detail) {
            // Stable, so controls with the same left edge keep the order they have in the block
            // instead of landing in arbitrary columns.
            std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
            SheetRow row;
            for (const auto& cell : cells) row.texts << cellText(cell.text);
            rows.push_back(row);
            if (!widthsTaken && widths) {
                for (const auto& cell : cells) widths->push_back(cell.width);
                widthsTaken = true;
            }
            continue;
        }
        // Controls at the same height make one row.
        std::map<int, std::vector<ReportDocument::ExportCell>> lines;
        // The map is ordered by top, so rows come out from top to bottom: tops 0, 300, 0 make two
        // rows, the first with two cells. Tops must be equal to the twip; 300 and 301 make
        // separate rows.
        for (const auto& cell : cells) lines[cell.top].push_back(cell);
        for (auto& [top, line] : lines) {
            std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
            SheetRow row;
            row.heading = block.section == ReportSection::Type::PageHeader;
            for (const auto& cell : line) row.texts << cellText(cell.text);
            rows.push_back(row);
        }
    }
    return rows;
}

[[noreturn]] void cannotWrite(const QString& path, const QString& reason) {
    vbRaise(rpt::ErrPathFileAccess, QStringLiteral("Unable to write the workbook %1: %2").arg(path, reason),
            QStringLiteral("Report"));
}

}  // namespace

QList<QStringList> ReportWorkbook::rows(const ReportDocument& document) {
    QList<QStringList> out;
    for (const SheetRow& row : sheetRows(document, nullptr)) out << row.texts;
    return out;
}

void ReportWorkbook::write(const ReportDocument& document, const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (info.fileName().isEmpty() || !QFileInfo(folder).isDir())
        vbRaise(rpt::ErrPathNotFound, QStringLiteral("Path not found: %1").arg(path), QStringLiteral("Report"));
    if (info.isDir()) cannotWrite(path, QStringLiteral("a folder of that name exists"));

    std::vector<int> widths;
    const std::vector<SheetRow> rows = sheetRows(document, &widths);

    // The temporary file sits beside the target because rename() cannot move a file between file
    // systems.
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temporary.open()) cannotWrite(path, temporary.errorString());
    // Closed so that the library can open the file by name; the object still owns the name and
    // deletes the file when destroyed.
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());

    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(temporaryName.constData(), &options);
    if (!workbook) cannotWrite(path, QStringLiteral("out of memory"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Report");
    lxw_format* bold = workbook_add_format(workbook);
    if (!sheet || !bold) {
        workbook_close(workbook);
        cannotWrite(path, QStringLiteral("out of memory"));
    }
    format_set_bold(bold);
    // Converts twips to the sheet's character units: 1100 gives 10, 220 would give 2 and is raised
    // to 4, and anything above 11000 is held at 100.
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] / 110.0, 4.0, 100.0), nullptr);

    lxw_error failure = LXW_NO_ERROR;
    for (size_t r = 0; r < rows.size() && failure == LXW_NO_ERROR; ++r) {
        for (qsizetype c = 0; c < rows[r].texts.size() && failure == LXW_NO_ERROR; ++c) {
            const QByteArray text = rows[r].texts[c].toUtf8();
            failure = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.constData(),
                                             rows[r].heading ? bold : nullptr);
        }
    }
    const lxw_error closed = workbook_close(workbook);  // frees the workbook in any case
    // An error from writing a cell came first and is the one reported; the result of closing
    // counts only when all cells went in.
    if (failure == LXW_NO_ERROR) failure = closed;
    if (failure != LXW_NO_ERROR) cannotWrite(path, QString::fromUtf8(lxw_strerror(failure)));
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the temporary name is gone, so there is nothing left to remove. Errors
    // raised earlier leave auto-removal on, which clears away the partial file.
    temporary.setAutoRemove(false);
}

}  // namespace zyl
