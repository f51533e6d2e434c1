// Journey: the property pane of a row, every tab of it in turn, for an item, a document and an
// engineering order, each in the structure workspace of its kind.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QLabel>
#include <QTabBar>

namespace journeys {

namespace {

// With an empty mustShow, as for History and Keywords of the item, the wait for rows ends at its
// first poll. Such a tab is checked for its caption and for becoming the current one, not for its
// content.
struct PaneTab {
    const char* caption;
    QStringList columns;    // the columns read from the tab's grid
    QStringList mustShow;   // rows the tab shows (cells of `columns` joined by " | ")
};

// The order of `tabs` counts: it is the order of the visits and also the order in which the pane
// must list its captions. `root` opens the workspace and `row` is what gets clicked in it; they
// differ for the item (P-1110 within P-1000) and are equal for the other two.
struct PaneCase {
    const char* what;
    const char* typeLabel;
    const char* root;
    const char* keyColumn;
    const char* row;        // the row whose pane is opened
    const char* paneLabel;
    QList<PaneTab> tabs;
};

const QStringList kAttributeColumns{QStringLiteral("LABEL"), QStringLiteral("DISPLAY_VALUE")};

// The grid the tab shows (the attributes control's, or the listing of related objects).
zyl::FlexGrid* shownTabGrid(QWidget* pane) {
    // findChildren searches the whole widget tree below the pane and returns hidden grids too, so
    // visibility is what ties the answer to the tab in front.
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>()) {
        if (grid->isVisible()) return grid;
    }
    return nullptr;
}

}  // namespace

TEST_F(Journey, PropertyPaneEveryTabForItemDocumentAndOrder) {
    // A mustShow row lists its cells in the order of the tab's columns: "RELEASE | A" is ACTION,
    // then REVISION_TO.
    const QList<PaneCase> cases{
        {"an item", "Item structure", "P-1000", "ITEM.ITEM_KEY", "P-1110", "Item P-1110",
         {{"Attributes", kAttributeColumns, {"Item | P-1110", "Name | Electric motor 2.2 kW", "Status | Released"}},
          {"Documents", {"DOC.DOC_KEY", "DOC.DOC_NAME"}, {"D-110 | Motor datasheet"}},
          {"Where used", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {"P-1100 | Motor unit"}},
          {"History", {"ITEM_VAULT_HISTORY.ACTION"}, {}},
          {"Keywords", {"KEY_GLOSS.KEYWORD", "KEY_GLOSS.KEYWORD_CLASS"}, {}}}},
        {"a document", "Document structure", "D-100", "DOC.DOC_KEY", "D-100", "Document D-100",
         {{"Attributes", kAttributeColumns, {"Document | D-100", "Name | Pump assembly drawing"}},
          {"Files", {"FILE.FILE_ID", "FILE.FILE_NAME"}, {"F-1 | pump.pdf", "F-2 | pump.dwg"}},
          {"History", {"DOC_VAULT_HISTORY.ACTION", "DOC_VAULT_HISTORY.REVISION_TO"}, {"RELEASE | A", "CREATE | A"}}}},
        {"an engineering order", "Engineering order structure", "EO-1", "EO.EO_ID", "EO-1", "Engineering order EO-1",
         {{"Attributes", kAttributeColumns, {"Engineering order | EO-1", "Description | Change impeller material"}}}},
    };
    ASSERT_TRUE(startAsAnna());
    for (const PaneCase& c : cases) {
        step(QStringLiteral("%1: %2 on %3, the row %4").arg(zyltest::u(c.what), zyltest::u(c.typeLabel), zyltest::u(c.root), zyltest::u(c.row)));
        const WorkspaceWindow workspace = newWorkspace(zyltest::u(c.typeLabel), QStringLiteral("Released"), zyltest::u(c.root));
        // Recorded as a failure with `continue`, because an ASSERT would leave the test and the
        // remaining kinds would not be tried.
        if (!workspace.isValid()) {
            ADD_FAILURE() << "no workspace for " << c.what;
            continue;
        }
        const int row = findRow(workspace.tree, zyltest::u(c.keyColumn), zyltest::u(c.row));
        if (row < 0) {
            ADD_FAILURE() << c.row << " is not shown: " << visibleRows(workspace.tree, {zyltest::u(c.keyColumn)}).join(' ').toStdString();
            continue;
        }
        // The pane describes the current row, so the click comes before the tool; the label is
        // later expected to name this row, not the root.
        clickCell(workspace.tree, row, zyltest::u(c.keyColumn));

        step(QStringLiteral("%1: the tool Property pane").arg(zyltest::u(c.what)));
        EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
        QWidget* pane = workspace.propertyPane();
        QTabBar* tabs = workspace.paneTabs();
        // The null tests stand before the wait because its lambda dereferences `pane`.
        if (!pane || !tabs || !waitFor([&] { return pane->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the property pane shows for " << c.what;
            continue;
        }
        EXPECT_TRUE(workspaceTool(workspace, {QStringLiteral("Property pane")})->isChecked()) << "the tool shows the pane is on";
        // (A pane shown from the start follows the row after the refresh delay.)
        auto* label = pane->findChild<QLabel*>(QStringLiteral("lblPaneLabel"));
        EXPECT_TRUE(waitFor([&] { return paneReady(workspace) && label && label->text().trimmed() == zyltest::u(c.paneLabel); }, 5000))
            << (label ? label->text().trimmed().toStdString() : std::string("(no label)")) << " instead of " << c.paneLabel;
        QStringList captions;
        for (const PaneTab& tab : c.tabs) captions << zyltest::u(tab.caption);
        // The whole list is compared, so an extra, missing or moved tab fails as well.
        EXPECT_EQ(tabCaptions(tabs), captions);

        // Every tab in turn, then the first again.
        QList<PaneTab> visits = c.tabs;
        // Going back to the first tab shows that it fills again after others were in front. The
        // item's five tabs make six visits; the order's single tab is visited once, as there is
        // nothing to return from.
        if (visits.size() > 1) visits << c.tabs.first();
        for (const PaneTab& tab : visits) {
            step(QStringLiteral("%1: the tab %2").arg(zyltest::u(c.what), zyltest::u(tab.caption)));
            const int index = tabIndex(tabs, zyltest::u(tab.caption));
            if (index < 0) {
                ADD_FAILURE() << "no tab " << tab.caption;
                continue;
            }
            clickTab(tabs, index);
            EXPECT_EQ(tabs->currentIndex(), index);
            // Declared outside the lambda so that the rows of the last poll are still there for
            // the failure message.
            QStringList shown;
            const bool complete = waitFor(
                [&] {
                    // The grid is looked up at each poll, since the visible one changes with the
                    // tab. Further rows and any order are accepted.
                    shown = visibleRows(shownTabGrid(pane), tab.columns);
                    for (const QString& expected : tab.mustShow)
                        if (!shown.contains(expected)) return false;
                    return true;
                },
                5000);
            EXPECT_TRUE(complete) << "the tab " << tab.caption << " of " << c.what
                                  << " shows: " << shown.join(QStringLiteral(" / ")).toStdString();
        }
    }
}

}  // namespace journeys
