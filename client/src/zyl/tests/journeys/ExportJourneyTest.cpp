// Journey: the structure of P-1000 exported as a CSV file (Tools > Export... on its root row, a
// file name given), read back as a spreadsheet would: its columns headed as the window heads
// them ("Item", "Find no.", "Quantity"; no internal names), and one line per row of the
// structure with the find number and quantity the tree shows for it.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace journeys {

namespace {

// The cells of one CSV line ("a,\"b, c\",\"d\"\"e\"" gives a / b, c / d"e).
QStringList exportCsvCells(const QString& line) {
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

}  // namespace

TEST_F(Journey, ExportAStructureAsCsv) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released, the whole tree shown, the root chosen");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const int levels = levelButtonCount(tree);
    if (levels > 0) clickLevelButton(tree, levels - 1);
    const QStringList treeRows = visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                                                    QStringLiteral("CHILD_LINKS.QUANTITY")});
    ASSERT_GE(treeRows.size(), 11);
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")), QStringLiteral("ITEM.ITEM_KEY"));

    step("Tools > Export...: a CSV file");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pump.csv"));
    expectSaveFile(QStringLiteral("Export"), path);
    click(workspaceTool(workspace, {QStringLiteral("Tools"), QStringLiteral("Export...")}), QStringLiteral("Tools > Export..."));
    ASSERT_TRUE(QFileInfo::exists(path)) << "the file is where the user said";

    step("The file read back: headings as the window's, find numbers and quantities");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const int blank = int(lines.indexOf(QString()));
    ASSERT_GT(blank, 0) << "the object's fields, a blank line, the structure";
    EXPECT_EQ(exportCsvCells(lines.at(1)), (QStringList{"Item", "P-1000"})) << "the object's fields by their captions";
    const QStringList header = exportCsvCells(lines.value(blank + 1));
    for (const QString& caption : {QStringLiteral("Level"), QStringLiteral("Item"), QStringLiteral("Revision"),
                                   QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Find no."),
                                   QStringLiteral("Quantity")})
        EXPECT_TRUE(header.contains(caption)) << caption.toStdString() << " heads a column: " << lines.value(blank + 1).toStdString();
    for (const QString& heading : header)
        EXPECT_FALSE(heading.contains(QLatin1Char('.')) && heading == heading.toUpper())
            << "no internal column name: " << heading.toStdString();
    const int keyAt = int(header.indexOf(QStringLiteral("Item")));
    const int findAt = int(header.indexOf(QStringLiteral("Find no.")));
    const int quantityAt = int(header.indexOf(QStringLiteral("Quantity")));
    QStringList exported;
    for (int i = blank + 2; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty()) continue;
        const QStringList cells = exportCsvCells(lines.at(i));
        exported << QStringList{cells.value(keyAt), cells.value(findAt), cells.value(quantityAt)}.join(QStringLiteral(" | ")).trimmed();
    }
    QStringList shown = treeRows;
    for (QString& row : shown) row = row.trimmed();
    EXPECT_EQ(exported, shown) << "the file's rows are the tree's, with their find numbers and quantities";
}

}  // namespace journeys
