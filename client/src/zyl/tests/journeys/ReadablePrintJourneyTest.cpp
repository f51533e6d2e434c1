// Journey: the structure of P-1000 printed as its contents report and read back from the PDF,
// line by line, as the person at the printer reads it: every word of every row whole (no
// "RELEASE" on one line and "D" on the next), and each status as the tree shows it (P-1000 A
// is under change; "UNDEFINED" is no status of this structure).

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace journeys {

TEST_F(Journey, PrintedStructureKeepsWholeWordsAndStatuses) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const int levels = levelButtonCount(tree);
    if (levels > 0) clickLevelButton(tree, levels - 1);  // the whole structure shown
    QStringList shownKeys;
    for (int col = 0; col < tree->Cols(); ++col)
        if (!tree->ColHidden(col)) shownKeys << tree->ColKey(col);
    const QStringList rows = shownRows(tree, shownKeys);
    ASSERT_GE(rows.size(), 11);
    const int statusColumn = int(shownKeys.indexOf(QStringLiteral("ITEM.STATUS")));
    ASSERT_GE(statusColumn, 0) << shownKeys.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(rows.first().split(QStringLiteral(" | ")).value(statusColumn), "Under change") << rows.first().toStdString();

    step("Print: the preview, saved as PDF");
    click(workspaceTool(workspace, {QStringLiteral("Print")}), QStringLiteral("Print"));
    QWidget* preview = nullptr;
    ASSERT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000))
        << "the preview window shows";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("structure.pdf"));
    expectSaveFile(QStringLiteral("Save as PDF"), path);
    click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
    ASSERT_TRUE(QFileInfo::exists(path));
    preview->grab().save(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") +
                         "/journeys/" + journeyName() + "-preview.png");

    step("The PDF's lines: every word whole, every status as the tree shows it");
    const QStringList lines = pdfLines(path);
    ASSERT_FALSE(lines.isEmpty());
    // The words as the page gives them, row after row (a cell that wraps may put its second
    // line after the rest of its row).
    QStringList printed;
    for (const QString& line : lines) printed += line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString& row : rows) keys << row.section(QStringLiteral(" | "), 0, 0);
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = rows.at(i).split(QStringLiteral(" | "));
        // The row's words between its key and the next row's.
        const qsizetype from = printed.indexOf(keys.at(i));
        const qsizetype to = i + 1 < keys.size() ? printed.indexOf(keys.at(i + 1), from + 1) : printed.size();
        ASSERT_GE(from, 0) << keys.at(i).toStdString() << " is printed; the lines read:\n" << lines.join(QLatin1Char('\n')).toStdString();
        const QStringList ofRow = printed.mid(from, to - from);
        for (const QString& cell : cells)
            for (const QString& word : cell.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                EXPECT_TRUE(ofRow.contains(word)) << "the word \"" << word.toStdString() << "\" of the row " << rows.at(i).toStdString()
                                                  << " is printed whole in its row; the lines read:\n"
                                                  << lines.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("UNDEFINED")));

    step("The preview closed");
    preview->close();
    EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("zylReportPreview")); }, 3000));
}

}  // namespace journeys
