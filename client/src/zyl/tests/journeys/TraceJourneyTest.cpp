// Journey: the trace pane of a structure. An item structure on P-1000 with the trace pane shown;
// the user chooses P-1110, P-1100 and P-1110 again: the trace lists each part once, the one
// chosen last as the newest (not greyed), the others greyed. The Where used tab of P-1110 lists
// the part that holds it on the server. A row chosen in the trace is chosen in the structure.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>

namespace journeys {

namespace {

const QString kTraceKey = QStringLiteral("ITEM.ITEM_KEY");

// The trace as the user reads it: "item | revision | greyed (history) or not".
QStringList traceRows(zyl::FlexGrid* trace) {
    return visibleRows(trace, {kTraceKey, QStringLiteral("ITEM.REVISION"), QStringLiteral("HISTORY")});
}

QString currentKey(zyl::FlexGrid* grid) {
    const int row = grid->model()->Row();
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
    ASSERT_TRUE(waitFor([&] { return trace->isVisible() && !traceRows(trace).isEmpty(); }, 5000));

    step("P-1110, P-1100 and P-1110 again chosen; the Where used tab of P-1110");
    for (const char* key : {"P-1110", "P-1100", "P-1110"})
        clickCell(structure.tree, findRow(structure.tree, kTraceKey, QString::fromLatin1(key)), kTraceKey);
    ASSERT_TRUE(showPaneTab(structure, QStringLiteral("Where used")));
    zyl::FlexGrid* used = nullptr;
    EXPECT_TRUE(waitFor(
        [&] {
            for (zyl::FlexGrid* grid : structure.propertyPane()->findChildren<zyl::FlexGrid*>())
                if (grid->isVisible() && grid->ColIndex(kTraceKey) >= 0) used = grid;
            return used && visibleRows(used, {kTraceKey, QStringLiteral("ITEM.REVISION")}) == QStringList{"P-1100 | A"};
        },
        5000))
        << (used ? visibleRows(used, {kTraceKey, QStringLiteral("ITEM.REVISION")}).join(" / ").toStdString() : "no grid");
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1100"), QStringLiteral("A")).filter(QStringLiteral("P-1110")).size(), 1)
        << "P-1100 A holds P-1110 on the server";

    step("The trace pane shown again: each part once, P-1110 the newest");
    click(tracePane, QStringLiteral("Trace pane"));
    click(tracePane, QStringLiteral("Trace pane"));
    QStringList rows;
    EXPECT_TRUE(waitFor(
        [&] {
            rows = traceRows(trace);
            return trace->isVisible() && rows.filter(QStringLiteral("P-1110 |")) == QStringList{"P-1110 | A | False"};
        },
        5000))
        << rows.join(" / ").toStdString();
    for (const char* key : {"P-1000", "P-1100"})
        EXPECT_EQ(rows.filter(QString::fromLatin1(key) + QStringLiteral(" |")).size(), 1) << key << ": " << rows.join(" / ").toStdString();
    EXPECT_EQ(rows.filter(QStringLiteral("| False")), QStringList{"P-1110 | A | False"}) << "the others greyed";
    savePictures(QStringLiteral("trace"));

    step("P-1100 chosen in the trace: chosen in the structure");
    clickCell(trace, findRow(trace, kTraceKey, QStringLiteral("P-1100")), kTraceKey);
    EXPECT_TRUE(waitFor([&] { return currentKey(structure.tree) == QLatin1String("P-1100"); }, 3000))
        << currentKey(structure.tree).toStdString();
}

}  // namespace journeys
