// Journey: an item structure of 100,000 rows (the server's generated structure beside the sample
// data): opened with every level, closed to its root by the level button, the root and its hub of
// 1,000 parts opened by their node buttons, the trace pane (the reply's newest objects), rows clicked (the property pane follows), a key near
// the end found (the search opens the outline to it and marks it), and clicks on the row above
// (the mark goes) and on the found row (the property pane shows the item's attributes). The benchmark bench_structure times the same steps up
// to 1,000,000 rows; this journey checks what the user sees.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "HttpClient.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace journeys {

namespace {

constexpr int kBigStructureRows = 100000;

// The items and lines of a generated structure of that many rows, prefix "G1" (the server's
// generator, `pdmserver --generate-structure`), without the project and users it names: the
// sample's project P100 owns them, and anna reads them there.
QByteArray generatedStructure(int rows) {
    QProcess generator;
    generator.start(pdmtest::TestServer::executable(), {QStringLiteral("--generate-structure"), QString::number(rows)});
    if (!generator.waitForFinished(120000) || generator.exitCode() != 0) return QByteArray();
    QByteArray out;
    for (const QByteArray& line : generator.readAllStandardOutput().split('\n'))
        if (line.startsWith("<ITEM ") || line.startsWith("<DOC ") || line.startsWith("<LINK ")) out += line + '\n';
    return out;
}

// The first data row showing that key, -1 when none shows.
int shownRow(zyl::FlexGrid* tree, const QString& key) { return findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), key); }

// Whether the row lies inside the tree's window (scrolled into sight).
bool inSight(zyl::FlexGrid* tree, int row) {
    const QRect cell = tree->cellRect(row, tree->ColIndex(QStringLiteral("ITEM.ITEM_KEY")));
    return cell.isValid() && tree->viewport()->rect().intersects(cell);
}

}  // namespace

class BigStructureJourney : public Journey {
protected:
    BigStructureJourney() { addToData(generatedStructure(kBigStructureRows)); }
};

TEST_F(BigStructureJourney, OpenExpandTheHubClickFindAndAttributes) {
    ASSERT_TRUE(startAsAnna());
    const QString key = QStringLiteral("ITEM.ITEM_KEY");

    step("Item structure on G1-000000: 100,000 rows, every level");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("G1-000000"));
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* tree = workspace.tree;
    QStringList shown = visibleRows(tree, {key});
    ASSERT_EQ(shown.size(), kBigStructureRows) << "every row of the structure shows";
    EXPECT_EQ(shown.first(), "G1-000000");
    EXPECT_EQ(shown.at(1), "G1-000001") << "the root's first assembly, the hub, follows it";
    EXPECT_EQ(nodeSign(tree, shownRow(tree, QStringLiteral("G1-000000"))), QLatin1Char('-'));

    step("Level button 1: only the root");
    ASSERT_TRUE(clickLevelButton(tree, 0));
    EXPECT_EQ(visibleRows(tree, {key}), QStringList({"G1-000000"}));
    EXPECT_EQ(nodeSign(tree, shownRow(tree, QStringLiteral("G1-000000"))), QLatin1Char('+'));

    step("The root's node button: its assemblies; the hub's: its 1,000 parts");
    clickNodeButton(tree, shownRow(tree, QStringLiteral("G1-000000")));
    const QStringList assemblies = visibleRows(tree, {key}).mid(1);
    ASSERT_GE(assemblies.size(), 2) << visibleRows(tree, {key}).join(QStringLiteral(", ")).toStdString();
    for (const QString& assembly : assemblies)
        EXPECT_EQ(nodeSign(tree, shownRow(tree, assembly)), QLatin1Char('+')) << assembly.toStdString() << " is closed";
    clickNodeButton(tree, shownRow(tree, QStringLiteral("G1-000001")));
    shown = visibleRows(tree, {key, QStringLiteral("ITEM.ITEM_NAME")});
    ASSERT_EQ(shown.size(), 1 + assemblies.size() + 1000) << "the root, its assemblies and the hub's 1,000 parts";
    EXPECT_EQ(nodeSign(tree, shownRow(tree, QStringLiteral("G1-000001"))), QLatin1Char('-'));
    // The parts follow the hub, numbered on from the assemblies, in find-number order.
    const int firstPart = int(assemblies.size()) + 1;
    const QString partKey = QStringLiteral("G1-%1").arg(firstPart, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(shown.at(2), partKey + QStringLiteral(" | Part %1").arg(firstPart));
    EXPECT_EQ(shown.at(1001), QStringLiteral("G1-%1 | Part %2").arg(firstPart + 999, 6, 10, QLatin1Char('0')).arg(firstPart + 999));
    EXPECT_EQ(shown.at(1002), assemblies.at(1) + QStringLiteral(" | Assembly %1").arg(2)) << "the next assembly after the parts";

    step("The trace pane: the structure's last item among the newest objects, once");
    // The hub opened from the rows the tree holds (no request); the trace's newest objects are the
    // every-level reply's last rows, recorded from the reply's end.
    const QString lastItem = tree->TextMatrix(tree->Rows() - 1, tree->ColIndex(key));
    QAction* tracePane = workspaceTool(workspace, {QStringLiteral("Trace pane")});
    ASSERT_TRUE(click(tracePane, QStringLiteral("Trace pane")));
    auto* trace = workspace.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
    ASSERT_TRUE(trace);
    QStringList traced;
    EXPECT_TRUE(waitFor(
        [&] {
            traced = visibleRows(trace, {key});
            return trace->isVisible() && traced.count(lastItem) == 1;
        },
        5000))
        << traced.size() << " rows in the trace, " << lastItem.toStdString() << " " << traced.count(lastItem) << " times";
    EXPECT_FALSE(traced.contains(partKey)) << "the hub's parts come before the reply's newest rows";
    ASSERT_TRUE(click(tracePane, QStringLiteral("Trace pane")));

    step("Clicking parts of the hub: the property pane follows each");
    for (const int part : {firstPart + 499, firstPart + 998}) {
        const QString partAt = QStringLiteral("G1-%1").arg(part, 6, 10, QLatin1Char('0'));
        clickCell(tree, shownRow(tree, partAt), key);
        EXPECT_EQ(tree->Row(), shownRow(tree, partAt)) << "the clicked row is the current one";
        ASSERT_TRUE(waitFor([&] { return paneReady(workspace); }, 5000)) << "the pane follows the row";
        EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}) ==
                                         partAt + QStringLiteral(" | Part %1").arg(part); },
                            5000))
            << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}).toStdString();
    }

    step("Find G1-098998, an item deep in the last assembly (closed)");
    const QString deep = QStringLiteral("G1-098998");
    EXPECT_LT(shownRow(tree, deep), 0) << "the item is out of sight below closed assemblies";
    bool closed = false;
    onDialog(QStringLiteral("frmFind"), [&](QDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"));
        ASSERT_TRUE(box && find) << "the find window's fields";
        QTest::keyClicks(box, deep);
        QTest::mouseClick(find, Qt::LeftButton);
        closed = !dialog->isVisible();
    });
    ASSERT_TRUE(click(workspaceTool(workspace, {QStringLiteral("Find...")}), QStringLiteral("Find...")));
    EXPECT_TRUE(closed) << "the find window closes after the search";
    EXPECT_EQ(markedRows(tree, key), QStringList({deep})) << "the one row is marked";
    const int found = shownRow(tree, deep);
    ASSERT_GE(found, 0) << "the search opened the outline down to the item";
    EXPECT_EQ(tree->Row(), found) << "the found row is the current one";
    EXPECT_TRUE(inSight(tree, found)) << "the found row is scrolled into sight";

    step("A click on the row above, then on the found row: the mark goes, the pane shows the item");
    // The found row is already the current one: a click on it changes no row, and the mark
    // stays until the current row moves.
    clickCell(tree, found - 1, key);
    EXPECT_EQ(tree->Row(), found - 1);
    EXPECT_TRUE(markedRows(tree, key).isEmpty()) << "the next row change takes the search's mark away: "
                                                 << markedRows(tree, key).join(QStringLiteral(", ")).toStdString();
    clickCell(tree, found, key);
    EXPECT_EQ(tree->Row(), found);
    ASSERT_TRUE(waitFor([&] { return paneReady(workspace); }, 5000)) << "the pane follows the row";
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}) ==
                                     deep + QStringLiteral(" | Part 98998"); },
                        5000))
        << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}).toStdString();
}

// A structure whose reply of every level the program refuses (larger than its reply limit, as
// every level of a million rows is larger than the default): a box tells why, and the window,
// which has nothing to show, closes; with the limit as it was, a new window on the same root
// shows every row.
class RefusedStructureJourney : public Journey {
protected:
    RefusedStructureJourney() { addToData(generatedStructure(1000)); }
    void TearDown() override {
        zyl::HttpClient::setDefaultReplyLimit(zyl::HttpClient::kDefaultReplyLimit);
        Journey::TearDown();
    }
};

TEST_F(RefusedStructureJourney, AStructureWhoseReplyIsRefusedSaysWhy) {
    ASSERT_TRUE(startAsAnna());
    const QString key = QStringLiteral("ITEM.ITEM_KEY");

    step("Item structure on G1-000000, its reply (some 300 KB) past a reply limit of 64 KB");
    // The limit stands for a structure too large for the program; the windows created from now
    // on read it (the login's connection is made already).
    zyl::HttpClient::setDefaultReplyLimit(64 * 1024);
    expectBox(QStringLiteral("reply limit"));
    newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("G1-000000"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the window of a tree that was not read closes";

    step("The limit as it was: a new window on the root shows its 1,000 rows");
    zyl::HttpClient::setDefaultReplyLimit(zyl::HttpClient::kDefaultReplyLimit);
    const WorkspaceWindow opened = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("G1-000000"));
    ASSERT_TRUE(opened.isValid());
    const QStringList shown = visibleRows(opened.tree, {key});
    ASSERT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.first(), "G1-000000");
}

}  // namespace journeys
