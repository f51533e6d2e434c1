// Journey: the trace pane of a structure. An item structure on P-1000 with the trace pane shown;
// the user chooses P-1110, P-1100 and P-1110 again, then P-1110's Where used tab, which lists the
// parts above it on the server up to the top (P-1100, then both revisions of P-1000): the trace
// lists each part's revision once, those the tab listed as the newest (not greyed), the others
// greyed. A row chosen in the trace is chosen in the structure.
//
// In an item structure of the motor unit P-1100, which both revisions of the pump hold: its
// Where used tab lists the two pumps, and the trace then lists them as the newest objects the
// workspace loaded, the motor unit and its parts once each before them. The tab's revision filter (its drop-down)
// narrows the list to the revision in effect and widens it again; the choice is kept when the
// workspace is saved and opened again.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>

namespace journeys {

namespace {

// Drives the client as anna and reads three sources in step: the structure tree, the grid of the
// Where used tab and the trace grid. Choosing a row in the tree sets whose parents the tab lists,
// and the trace pane is hidden and shown again before the rows the tab brought in are checked in
// it. Grid rows are compared as text with " | " between the columns, so both tests lean on the
// column order set in the small readers here. The second test also carries the tab's revision
// filter through a save, a close and a reopening.
const QString kTraceKey = QStringLiteral("ITEM.ITEM_KEY");

// The trace as the user reads it: "item | revision | greyed (history) or not".
QStringList traceRows(zyl::FlexGrid* trace) {
    // The order of the columns is part of the checks: the item key comes first, so "P-1100 |"
    // finds a part, and HISTORY comes last, so "| False" finds the rows that are not greyed.
    // P-1100 A as a newest object reads "P-1100 | A | False".
    return visibleRows(trace, {kTraceKey, QStringLiteral("ITEM.REVISION"), QStringLiteral("HISTORY")});
}

QString currentKey(zyl::FlexGrid* grid) {
    const int row = grid->model()->Row();
    // Data rows start at 1; a smaller row means nothing is chosen and gives an empty text, which
    // the second test uses to show that the tree has no current part.
    return row < 1 ? QString() : grid->TextMatrix(row, grid->ColIndex(kTraceKey));
}

}  // namespace

TEST_F(Journey, WhereUsedInTheTrace) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1000, the trace pane shown");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    QAction* tracePane = workspaceTool(structure, {QStringLiteral("Trace pane")});
    click(tracePane, QStringLiteral("Trace pane"));
    auto* trace = structure.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
    ASSERT_TRUE(trace);
    // Visible alone is not enough: the grid must also hold rows before the choices below are made.
    ASSERT_TRUE(waitFor([&] { return trace->isVisible() && !traceRows(trace).isEmpty(); }, 5000));

    step("P-1110, P-1100 and P-1110 again chosen; the Where used tab of P-1110");
    // P-1110 comes twice on purpose, so that a trace that listed a part once per choice would fail
    // the count below. It also comes last, which makes it the part whose parents the tab lists.
    for (const char* key : {"P-1110", "P-1100", "P-1110"})
        clickCell(structure.tree, findRow(structure.tree, kTraceKey, QString::fromLatin1(key)), kTraceKey);
    ASSERT_TRUE(showPaneTab(structure, QStringLiteral("Where used")));
    // Kept outside the wait so that, when the time runs out, the failure message can still print
    // the rows of the grid found last.
    zyl::FlexGrid* used = nullptr;
    EXPECT_TRUE(waitFor(
        [&] {
            // Hidden grids, and those with no item key column (a negative index), are passed over;
            // what is left is the tab's list of parents.
            for (zyl::FlexGrid* grid : structure.propertyPane()->findChildren<zyl::FlexGrid*>())
                if (grid->isVisible() && grid->ColIndex(kTraceKey) >= 0) used = grid;
            // The whole list is compared, order included: the direct parent P-1100 first, then the
            // two revisions of P-1000 one level higher.
            return used && visibleRows(used, {kTraceKey, QStringLiteral("ITEM.REVISION")}) ==
                               QStringList({"P-1100 | A", "P-1000 | A", "P-1000 | B"});
        },
        5000))
        << (used ? visibleRows(used, {kTraceKey, QStringLiteral("ITEM.REVISION")}).join(" / ").toStdString() : "no grid");
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1100"), QStringLiteral("A")).filter(QStringLiteral("P-1110")).size(), 1)
        << "P-1100 A holds P-1110 on the server";

    step("The trace pane shown again: each part's revision once, the parents the Where used tab listed the newest");
    // The pane is on show here, so the first click hides it and the second shows it. With a single
    // click the wait below would time out, as it asks for a visible grid.
    click(tracePane, QStringLiteral("Trace pane"));
    click(tracePane, QStringLiteral("Trace pane"));
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            rows = traceRows(trace);
            // Comparing the filtered list with one row checks two things at once: P-1100 A stands
            // in the trace once, and it is not greyed. A second row "P-1100 | A | True" would fail
            // it.
            return trace->isVisible() && rows.filter(QStringLiteral("P-1100 |")) == QStringList{"P-1100 | A | False"};
        },
        5000))
        << rows.join(" / ").toStdString();
    // These texts stop before the HISTORY column, so a part listed twice is caught even if one row
    // is greyed and the other is not.
    for (const char* line : {"P-1000 | A |", "P-1000 | B |", "P-1110 | A |"})
        EXPECT_EQ(rows.filter(QString::fromLatin1(line)).size(), 1) << line << ": " << rows.join(" / ").toStdString();
    QStringList newest = rows.filter(QStringLiteral("| False"));
    // Sorted because only the set of newest rows matters here. P-1110 is missing from the expected
    // list, which is how its row is shown to be greyed.
    newest.sort();
    EXPECT_EQ(newest, QStringList({"P-1000 | A | False", "P-1000 | B | False", "P-1100 | A | False"})) << "the others greyed";
    savePictures(QStringLiteral("trace"));

    step("P-1100 chosen in the trace: chosen in the structure");
    // The last part chosen in the tree was P-1110, so finding P-1100 there afterwards can only
    // come from this click in the trace.
    clickCell(trace, findRow(trace, kTraceKey, QStringLiteral("P-1100")), kTraceKey);
    EXPECT_TRUE(waitFor([&] { return currentKey(structure.tree) == QLatin1String("P-1100"); }, 3000))
        << currentKey(structure.tree).toStdString();
}

namespace {

// The Where used tab's grid the pane shows (the grid with an item key column), null when none.
zyl::FlexGrid* whereUsedGrid(const WorkspaceWindow& workspace) {
    // Searched anew on each call rather than kept by the test, because the test closes the
    // workspace and goes on with a new window that has its own grids.
    for (zyl::FlexGrid* grid : workspace.propertyPane()->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(kTraceKey) >= 0) return grid;
    return nullptr;
}

// Returns "(no grid)" when the tab shows no grid, so that a missing grid differs from an empty
// list of parents and can be told apart in a failure message.
QStringList parentRows(const WorkspaceWindow& workspace) {
    zyl::FlexGrid* grid = whereUsedGrid(workspace);
    return grid ? visibleRows(grid, {kTraceKey, QStringLiteral("ITEM.REVISION")}) : QStringList{QStringLiteral("(no grid)")};
}

}  // namespace

TEST_F(Journey, WhereUsedParentsListedInTheTraceAndTheTabsRevisionFilter) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure of P-1100, its trace pane shown");
    // Not const, unlike in the test above: it is set again once the workspace has been reopened,
    // and the lambdas, which capture it by reference, then read the new window.
    WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1100"));
    ASSERT_TRUE(structure.isValid());
    QAction* tracePane = workspaceTool(structure, {QStringLiteral("Trace pane")});
    ASSERT_TRUE(click(tracePane, QStringLiteral("Trace pane")));
    auto* trace = structure.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
    ASSERT_TRUE(trace);
    // The starting point: the motor unit is not greyed yet. After the tab has loaded the pumps,
    // the same row is expected with True.
    ASSERT_TRUE(waitFor([&] { return trace->isVisible() && traceRows(trace).contains(QStringLiteral("P-1100 | A | False")); }, 5000))
        << traceRows(trace).join(" / ").toStdString();
    // Without this check, the pumps found in the trace later could have been there from the start
    // instead of coming from the tab.
    EXPECT_EQ(traceRows(trace).filter(QStringLiteral("P-1000")), QStringList()) << "the pump is no part of the motor unit's structure";

    step("P-1100 chosen, its Where used tab: both revisions of the pump hold it");
    clickCell(structure.tree, findRow(structure.tree, kTraceKey, QStringLiteral("P-1100")), kTraceKey);
    ASSERT_TRUE(showPropertyPane(structure));
    ASSERT_TRUE(openPaneTab(structure, QStringLiteral("Where used")));
    EXPECT_TRUE(waitFor([&] { return parentRows(structure) == QStringList({"P-1000 | A", "P-1000 | B"}); }, 5000))
        << parentRows(structure).join(" / ").toStdString();
    // The server holds two revisions of the pump, so the tab's rows A and B leave none out.
    EXPECT_EQ(serverLook().query(QStringLiteral("ITEM"), {kTraceKey}, {{kTraceKey, QStringLiteral("P-1000")}}).size(), 2);

    step("The trace pane shown again: the pumps the tab found are the newest, the motor unit and its parts once before them");
    ASSERT_TRUE(click(tracePane, QStringLiteral("Trace pane")));
    ASSERT_TRUE(click(tracePane, QStringLiteral("Trace pane")));
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            rows = traceRows(trace);
            // Not sorted here, so the order of the two pumps, A before B, is checked as well.
            return trace->isVisible() && rows.filter(QStringLiteral("| False")) == QStringList({"P-1000 | A | False", "P-1000 | B | False"});
        },
        5000))
        << rows.join(" / ").toStdString();
    for (const char* key : {"P-1100", "P-1110", "P-1111", "P-1112", "P-1120"})
        EXPECT_EQ(rows.filter(QString::fromLatin1(key) + QStringLiteral(" |")), QStringList{QString::fromLatin1(key) + QStringLiteral(" | A | True")})
            << rows.join(" / ").toStdString();
    // Five parts of the motor unit and two pumps make seven; any further row would be a duplicate
    // or an object that neither the structure nor the tab brought in.
    EXPECT_EQ(rows.size(), 7) << rows.join(" / ").toStdString();
    savePictures(QStringLiteral("-trace"));

    step("A parent chosen in the trace: the structure holds no row of it, the pane stays on the motor unit's parents");
    // P-1000 stands in the trace with two revisions; either will do, since the tree holds neither.
    clickCell(trace, findRow(trace, kTraceKey, QStringLiteral("P-1000")), kTraceKey);
    // The checks below expect that nothing happens, so there is no event to wait for; the pause
    // gives an unwanted reaction time to appear.
    settle(300);
    EXPECT_EQ(currentKey(structure.tree), QString()) << "no row of the tree is chosen";
    EXPECT_EQ(parentRows(structure), QStringList({"P-1000 | A", "P-1000 | B"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QStringLiteral("\n")).toStdString();

    step("The tab's filter: Effective revisions lists the pump in effect alone");
    // The path starts with the caption the drop-down bears now, and that caption follows the
    // filter: after this choice it reads "Effective revisions", which is why the way back further
    // down starts with that name.
    QAction* effective = tool(structure.propertyPane(), {QStringLiteral("All revisions"), QStringLiteral("Effective revisions")});
    ASSERT_TRUE(effective) << toolCaptions(structure.propertyPane()).join(", ").toStdString();
    ASSERT_TRUE(click(effective, QStringLiteral("Where used: Effective revisions")));
    EXPECT_TRUE(waitFor([&] { return parentRows(structure) == QStringList({"P-1000 | A"}); }, 5000))
        << parentRows(structure).join(" / ").toStdString();
    EXPECT_TRUE(tool(structure.propertyPane(), {QStringLiteral("Effective revisions")})) << "the drop-down names the filter";

    step("Saved, closed and opened again: the tab keeps the filter; All revisions lists both again");
    // Set before the click that opens the dialog. The name given here is the one the File menu's
    // entry is expected to carry after the workspace is closed.
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Motor unit uses"))); });
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As...")));
    ASSERT_TRUE(click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace")));
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    ASSERT_TRUE(click(recentFileEntry(mainWindow(), 1), QStringLiteral("File > 1 Motor unit uses")));
    // A new window: the tree, trace grid and Trace pane action fetched before belong to the closed
    // workspace and are not used from here on.
    structure = activeWorkspace(5000);
    ASSERT_TRUE(structure.isValid());
    clickCell(structure.tree, findRow(structure.tree, kTraceKey, QStringLiteral("P-1100")), kTraceKey);
    ASSERT_TRUE(showPropertyPane(structure));
    ASSERT_TRUE(openPaneTab(structure, QStringLiteral("Where used")));
    // One row without touching the filter shows that it was restored; with "All revisions" the tab
    // would list A and B, as it did at first.
    EXPECT_TRUE(waitFor([&] { return parentRows(structure) == QStringList({"P-1000 | A"}); }, 5000))
        << parentRows(structure).join(" / ").toStdString();
    QAction* all = tool(structure.propertyPane(), {QStringLiteral("Effective revisions"), QStringLiteral("All revisions")});
    ASSERT_TRUE(all) << toolCaptions(structure.propertyPane()).join(", ").toStdString();
    ASSERT_TRUE(click(all, QStringLiteral("Where used: All revisions")));
    EXPECT_TRUE(waitFor([&] { return parentRows(structure) == QStringList({"P-1000 | A", "P-1000 | B"}); }, 5000))
        << parentRows(structure).join(" / ").toStdString();

    step("The stator P-1111 chosen: its Where used tab reaches the pump, level by level up to the top");
    // This needs "All revisions" from the step before: under "Effective revisions" the tab listed
    // only A of P-1000, and the last of the four expected rows would be missing.
    clickCell(structure.tree, findRow(structure.tree, kTraceKey, QStringLiteral("P-1111")), kTraceKey);
    EXPECT_TRUE(waitFor(
        [&] { return parentRows(structure) == QStringList({"P-1110 | A", "P-1100 | A", "P-1000 | A", "P-1000 | B"}); }, 5000))
        << parentRows(structure).join(" / ").toStdString();
    savePictures(QStringLiteral("-to-the-top"));
}

}  // namespace journeys
