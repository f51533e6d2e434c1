// Journey: the pump's structure (P-1000) exported as a CSV file from one of its child rows
// (Tools > Export..., the whole structure chosen over the part below the row, a name given
// without its extension), read back as a spreadsheet would: the file named with ".csv", offered
// under the pump's keys outside the program's working folder, its columns headed as the window
// heads them ("Item", "Find no.", "Quantity"; no internal names), one line per row of the whole
// structure with the find number and quantity the tree shows for it, and its statuses as the
// tree shows them ("Released", not the stored "RELEASED").

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDir>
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
    step("Item structure on P-1000, released, the whole tree shown, a child row chosen");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    const int levels = levelButtonCount(tree);
    if (levels > 0) clickLevelButton(tree, levels - 1);
    const QStringList treeRows = visibleRows(tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                                                    QStringLiteral("CHILD_LINKS.QUANTITY")});
    ASSERT_GE(treeRows.size(), 11);
    const QStringList treeStatuses = shownRows(tree, {QStringLiteral("ITEM.STATUS")});
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100")), QStringLiteral("ITEM.ITEM_KEY"));

    step("Tools > Export... on P-1100: the whole structure chosen, the name given without its extension");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pump.csv"));
    const QString rootRevision =
        visibleRows(tree, {QStringLiteral("ITEM.REVISION")}).value(0).trimmed();
    expectBox(QStringLiteral("Export the whole structure, from its root item P-1000 ") + rootRevision + QLatin1Char('?'),
              zyl::vb::Yes);
    expectSaveFile(QStringLiteral("Export"), folder.filePath(QStringLiteral("pump")));
    const int mark = journeyDialogs().mark();
    click(workspaceTool(workspace, {QStringLiteral("Tools"), QStringLiteral("Export...")}), QStringLiteral("Tools > Export..."));
    ASSERT_TRUE(QFileInfo::exists(path)) << "the file is where the user said, named with its extension";
    QString offered;
    for (int i = mark; i < journeyDialogs().seen().size(); ++i)
        if (journeyDialogs().seen().at(i).kind == JourneyDialogs::Kind::SaveFile) offered = journeyDialogs().seen().at(i).text;
    EXPECT_TRUE(offered.endsWith(QStringLiteral("/P-1000 ") + rootRevision + QStringLiteral(".csv")))
        << "the file offered under the pump's keys: " << offered.toStdString();
    EXPECT_FALSE(offered.startsWith(QDir::currentPath() + QLatin1Char('/')))
        << "not in the program's working folder: " << offered.toStdString();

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
    const int statusAt = int(header.indexOf(QStringLiteral("Status")));
    QStringList exported, statuses;
    for (int i = blank + 2; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty()) continue;
        const QStringList cells = exportCsvCells(lines.at(i));
        exported << QStringList{cells.value(keyAt), cells.value(findAt), cells.value(quantityAt)}.join(QStringLiteral(" | ")).trimmed();
        statuses << cells.value(statusAt);
    }
    QStringList shown = treeRows;
    for (QString& row : shown) row = row.trimmed();
    EXPECT_EQ(exported, shown) << "the file's rows are the whole structure's, with their find numbers and quantities";
    EXPECT_EQ(statuses, treeStatuses) << "the statuses as the tree shows them";
    EXPECT_TRUE(statuses.contains(QStringLiteral("Released"))) << statuses.join(" / ").toStdString();
    EXPECT_EQ(exportCsvCells(lines.at(0)), (QStringList{"Object type", "Item"})) << "the type by its caption";
}

}  // namespace journeys
