// Journeys: the commands of the property pane's tabs, carried out.
//
// Open in collection from a document's row of the Documents tab, Open in structure and Open in
// collection from the Where used tab (the tabs' tools): each opens the row's object in a new
// workspace of its kind.
//
// In work, the pump's document unlinked in its Documents tab (the unlink question answered Yes):
// gone from the tab and from the server; a file of the datasheet in work unlinked and deleted
// in its Files tab: gone from the tab, and the file gone from the server.
//
// The pump's keyword removed in its Keywords tab.
//
// A tab's grid and the attributes printed: the tab's Print and the workspace's Print
// attributes each show the print preview with the rows of what was printed.
//
// The right-click menus of the tabs' grids: a row of each tab offers its kind's commands, the
// header offers Remove column where the column may go (not on a key), and Remove column takes
// it away.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QTabBar>
#include <QTemporaryDir>

namespace journeys {

namespace {

// The same name serves as a column key in the grids and as an attribute name in the queries to the
// server, so a row shown and a record stored can be compared by one key.
const QString kTabItem = QStringLiteral("ITEM.ITEM_KEY");
const QString kTabDoc = QStringLiteral("DOC.DOC_KEY");

// The structure on `root` with the row `row` chosen and its pane on the tab `tab`: the tab's grid.
zyl::FlexGrid* tabOfRow(const WorkspaceWindow& workspace, const QString& keyColumn, const QString& row, const QString& tab) {
    // The key column here is that of the workspace's tree, not of the tab's grid that comes back.
    // The row is chosen before the pane is shown, so that the tab opened last belongs to this row
    // and not to the one chosen earlier.
    clickCell(workspace.tree, findRow(workspace.tree, keyColumn, row), keyColumn);
    // A null grid stands for a pane that could not be shown; the callers assert on the pointer
    // before they use it.
    if (!showPropertyPane(workspace)) return nullptr;
    // The outcome of this wait is not looked at: after five seconds the tab is tried anyway, and
    // the callers' assertion on the grid decides.
    waitFor([&] { return paneReady(workspace); }, 5000);
    return openPaneTab(workspace, tab);
}

}  // namespace

// Three openings from one structure workspace. Its tree row changes once, from P-1110 to P-1111,
// and the expected rows tell whether the tab's row or the tree's row was opened.
TEST_F(Journey, OpenInStructureAndCollectionFromTheTabs) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released; P-1110's Documents tab");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* documents = tabOfRow(structure, kTabItem, QStringLiteral("P-1110"), QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    const int datasheet = findRow(documents, kTabDoc, QStringLiteral("D-110"));
    ASSERT_GE(datasheet, 0) << visibleRows(documents, {kTabDoc}).join(' ').toStdString();

    step("The document's row chosen: the tab's Open in collection");
    clickCell(documents, datasheet, kTabDoc);
    // Counted before the click, so that the wait below can ask for one workspace more. The active
    // workspace is read only after that wait; read earlier, it could still be the structure.
    int before = int(workspaces().size());
    click(tool(structure.propertyPane(), {QStringLiteral("Open in collection")}), QStringLiteral("Documents: Open in collection"));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a document collection opened";
    WorkspaceWindow opened = activeWorkspace();
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Document collection"))) << opened.title().toStdString();
    // The rows are compared as a whole list, so a collection holding further documents would fail
    // too. The title is read at once, while the rows get up to five seconds to arrive.
    EXPECT_TRUE(waitFor([&] { return visibleRows(opened.tree, {kTabDoc, QStringLiteral("DOC.REVISION")}) == QStringList({"D-110 | A"}); }, 5000))
        << visibleRows(opened.tree, {kTabDoc}).join(' ').toStdString();

    step("Back in the structure: P-1111's Where used tab, Open in structure");
    // The collection just opened is now the active workspace; the structure has to come forward
    // again before its tree and pane are clicked.
    bringToFront(structure);
    // Another tree row is chosen, so the pane has to be opened anew: P-1111 is used in P-1110, and
    // that parent is the row looked for in the tab.
    zyl::FlexGrid* used = tabOfRow(structure, kTabItem, QStringLiteral("P-1111"), QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    const int motor = findRow(used, kTabItem, QStringLiteral("P-1110"));
    ASSERT_GE(motor, 0) << visibleRows(used, {kTabItem}).join(' ').toStdString();
    clickCell(used, motor, kTabItem);
    before = int(workspaces().size());
    click(tool(structure.propertyPane(), {QStringLiteral("Open in structure")}), QStringLiteral("Where used: Open in structure"));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a structure opened";
    opened = activeWorkspace();
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Item structure"))) << opened.title().toStdString();
    // Three rows prove which item was taken: P-1110, the tab's row, is at the top with its parts
    // P-1111 and P-1112 below. Had the tree's own row P-1111 been opened, the list would not begin
    // with P-1110.
    EXPECT_TRUE(waitFor([&] { return visibleRows(opened.tree, {kTabItem}) == QStringList({"P-1110", "P-1111", "P-1112"}); }, 5000))
        << visibleRows(opened.tree, {kTabItem}).join(' ').toStdString();

    step("And Open in collection from the same row");
    bringToFront(structure);
    // The tree still stands on P-1111, so opening the tab is enough here. The grid's pointer is
    // fetched again and the row clicked again rather than relying on what was chosen before the
    // other workspace opened.
    used = openPaneTab(structure, QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    clickCell(used, findRow(used, kTabItem, QStringLiteral("P-1110")), kTabItem);
    before = int(workspaces().size());
    click(tool(structure.propertyPane(), {QStringLiteral("Open in collection")}), QStringLiteral("Where used: Open in collection"));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << "a collection opened";
    opened = activeWorkspace();
    EXPECT_TRUE(opened.title().startsWith(QStringLiteral("Item collection"))) << opened.title().toStdString();
    // The same row P-1110 gives one line here where the structure gave three: the collection holds
    // the item without its parts.
    EXPECT_TRUE(waitFor([&] { return visibleRows(opened.tree, {kTabItem}) == QStringList({"P-1110"}); }, 5000))
        << visibleRows(opened.tree, {kTabItem}).join(' ').toStdString();
}

// Both halves follow one pattern: make sure the link exists, set the answer to the question, click
// the tool, then look at the server and at the tab. The two looks are separate, since a tab could
// drop a row whose link is still stored, or keep one whose link is gone.
TEST_F(Journey, UnlinkFromATabAndUnlinkAndDeleteAFile) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000 in work: the pump's Documents tab lists D-100");
    const WorkspaceWindow pump =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    zyl::FlexGrid* documents = tabOfRow(pump, kTabItem, QStringLiteral("P-1000"), QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    ASSERT_GE(findRow(documents, kTabDoc, QStringLiteral("D-100")), 0) << visibleRows(documents, {kTabDoc}).join(' ').toStdString();
    // Asks the server anew at each call, which lets the waits below poll it. The revision belongs
    // in the criteria: P-1000 has D-100 linked at revision A as well, and the unlink concerns B.
    const auto pumpDocuments = [&] {
        return linkedLines(server(), QStringLiteral("ITEM"), {{kTabItem, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                           QStringLiteral("RELATED_DOC"), {kTabDoc});
    };
    // Exactly one link at the start is what gives the empty list after the unlink its meaning.
    ASSERT_EQ(pumpDocuments(), QStringList({"D-100"}));

    step("Unlink, answered Yes: the document gone from the tab and from the pump on the server");
    clickCell(documents, findRow(documents, kTabDoc, QStringLiteral("D-100")), kTabDoc);
    // The answer is made ready before the click, because the question comes up while the command
    // runs.
    expectBox(QStringLiteral("D-100"), zyl::vb::Yes);
    click(tool(pump.propertyPane(), {QStringLiteral("Unlink")}), QStringLiteral("Documents: Unlink"));
    EXPECT_TRUE(waitFor([&] { return pumpDocuments().isEmpty(); }, 5000)) << pumpDocuments().join(' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(documents, kTabDoc, QStringLiteral("D-100")) < 0; }, 5000))
        << visibleRows(documents, {kTabDoc}).join(' ').toStdString();
    // Revision A of the pump must still be there, and the next check shows that its own link to
    // D-100 was not taken along with B's.
    EXPECT_FALSE(serverLook().item(QStringLiteral("P-1000"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).isEmpty());
    EXPECT_EQ(linkedLines(server(), QStringLiteral("ITEM"), {{kTabItem, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                          QStringLiteral("RELATED_DOC"), {kTabDoc}),
              QStringList({"D-100"}))
        << "the released revision keeps its document";

    step("Document structure on D-110 in work: its Files tab, motor-curve.pdf unlinked and deleted");
    const WorkspaceWindow datasheet =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"), QStringLiteral("D-110"));
    ASSERT_TRUE(datasheet.isValid());
    zyl::FlexGrid* files = tabOfRow(datasheet, kTabDoc, QStringLiteral("D-110"), QStringLiteral("Files"));
    ASSERT_TRUE(files);
    const QString fileId = QStringLiteral("FILE.FILE_ID");
    const auto datasheetFiles = [&] {
        return linkedLines(server(), QStringLiteral("DOC"), {{kTabDoc, QStringLiteral("D-110")}, {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}},
                           QStringLiteral("RELATED_FILES"), {fileId});
    };
    // Asks for F-4 among the files instead of comparing the whole list, as the datasheet has other
    // files that are to stay.
    ASSERT_TRUE(datasheetFiles().contains(QStringLiteral("F-4"))) << datasheetFiles().join(' ').toStdString();
    clickCell(files, findRow(files, fileId, QStringLiteral("F-4")), fileId);
    // This question is confirmed with OK, unlike the plain unlink above, which is answered with
    // Yes.
    expectBox(QStringLiteral("Delete File F-4"), zyl::vb::OK);
    click(tool(datasheet.propertyPane(), {QStringLiteral("Unlink and delete file")}), QStringLiteral("Files: Unlink and delete file"));
    EXPECT_TRUE(waitFor([&] { return !datasheetFiles().contains(QStringLiteral("F-4")); }, 5000)) << datasheetFiles().join(' ').toStdString();
    // The link's absence alone would also be the result of a plain unlink, so the file's own
    // record is asked for: no line for F-4 means that it was deleted.
    EXPECT_TRUE(serverLook().query(QStringLiteral("FILE"), {fileId}, {{fileId, QStringLiteral("F-4")}}).isEmpty())
        << "the file itself is deleted";
    EXPECT_TRUE(waitFor([&] { return findRow(files, fileId, QStringLiteral("F-4")) < 0; }, 5000))
        << visibleRows(files, {fileId}).join(' ').toStdString();
    EXPECT_GE(findRow(files, fileId, QStringLiteral("F-5")), 0) << "the other files stay";
}

// Removing a keyword takes away the link between item and keyword, while the glossary's entry has
// to survive; both are checked on the server.
TEST_F(Journey, RemoveAKeywordFromTheKeywordsTab) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1200, released: the gasket P-1220's Keywords tab lists SEAL");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    zyl::FlexGrid* keywords = tabOfRow(housing, kTabItem, QStringLiteral("P-1220"), QStringLiteral("Keywords"));
    ASSERT_TRUE(keywords);
    const QString keyword = QStringLiteral("KEY_GLOSS.KEYWORD");
    ASSERT_GE(findRow(keywords, keyword, QStringLiteral("SEAL")), 0) << visibleRows(keywords, {keyword}).join(' ').toStdString();
    // No revision is given here, unlike for the pump: the item's key alone has to yield the single
    // line SEAL.
    const auto gasketKeywords = [&] {
        return linkedLines(server(), QStringLiteral("ITEM"), {{kTabItem, QStringLiteral("P-1220")}}, QStringLiteral("RELATED_KEYWORD"), {keyword});
    };
    ASSERT_EQ(gasketKeywords(), QStringList({"SEAL"}));

    step("Remove keyword, the question answered Yes: gone from the tab and from the item on the server");
    clickCell(keywords, findRow(keywords, keyword, QStringLiteral("SEAL")), keyword);
    expectBox(QStringLiteral("Do you want to remove the link to Keyword SEAL?"), zyl::vb::Yes);
    click(tool(housing.propertyPane(), {QStringLiteral("Remove keyword")}), QStringLiteral("Keywords: Remove keyword"));
    EXPECT_TRUE(waitFor([&] { return gasketKeywords().isEmpty(); }, 5000)) << gasketKeywords().join(' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(keywords, keyword, QStringLiteral("SEAL")) < 0; }, 5000))
        << visibleRows(keywords, {keyword}).join(' ').toStdString();
    EXPECT_FALSE(serverLook().query(QStringLiteral("KEY_GLOSS"), {keyword}, {{keyword, QStringLiteral("SEAL")}}).isEmpty())
        << "the keyword itself stays";
}

TEST_F(Journey, PrintATabsGridAndTheAttributes) {
    ASSERT_TRUE(startAsAnna());

    // Holds the PDFs for the length of the test; QTemporaryDir removes the folder with its
    // contents when it goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Counts the previews so that they are saved under different names: the three prints become
    // "print 1.pdf" to "print 3.pdf", and an earlier print cannot be read in place of a later one.
    int printNumber = 0;
    // The print preview that shows, saved as PDF by its own tool and read back, then closed: its
    // text; empty when no preview showed.
    const auto previewText = [&]() -> QString {
        QWidget* preview = nullptr;
        // The condition also stores the window it finds, so after a successful wait the pointer is
        // that of the last look.
        if (!waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000)) return QString();
        const QString path = folder.filePath(QStringLiteral("print %1.pdf").arg(++printNumber));
        // The file dialog's answer has to be in place before the tool that opens the dialog is
        // clicked.
        expectSaveFile(QStringLiteral("Save as PDF"), path);
        click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
        preview->close();
        // The preview is looked up by name, so the closed one must be out of sight before the next
        // print; otherwise the next call could take it for its own.
        waitFor([&] { return !shownWindow(QStringLiteral("zylReportPreview")); }, 3000);
        return pdfLines(path).join(QLatin1Char('\n'));
    };

    step("Item structure on P-1000, released; P-1110's Documents tab: Print");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    zyl::FlexGrid* documents = tabOfRow(structure, kTabItem, QStringLiteral("P-1110"), QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    click(tool(structure.propertyPane(), {QStringLiteral("Print")}), QStringLiteral("Documents: Print"));
    QString printed = previewText();
    // Key and title are both asked for, which shows that the row's other cells were printed along
    // with its key.
    EXPECT_TRUE(printed.contains(QStringLiteral("D-110")) && printed.contains(QStringLiteral("Motor datasheet")))
        << "the preview of the tab's rows reads:\n" << printed.toStdString();

    step("The workspace's Print attributes on P-1110, its attributes shown");
    // The tool depends on the tab showing: off with Documents, and used successfully once
    // Attributes is opened below.
    EXPECT_FALSE(workspaceTool(structure, {QStringLiteral("Print attributes")})->isEnabled())
        << "no attributes are shown to be printed while the Documents tab shows";
    ASSERT_TRUE(openPaneTab(structure, QStringLiteral("Attributes")));
    click(workspaceTool(structure, {QStringLiteral("Print attributes")}), QStringLiteral("Print attributes"));
    printed = previewText();
    EXPECT_TRUE(printed.contains(QStringLiteral("P-1110")) && printed.contains(QStringLiteral("Electric motor 2.2 kW")))
        << "the preview of the attributes reads:\n" << printed.toStdString();

    step("The Attributes tab's own Print");
    // The same caption printed the documents earlier; with the Attributes tab showing, the pane's
    // Print now has to give the attributes.
    click(tool(structure.propertyPane(), {QStringLiteral("Print")}), QStringLiteral("Attributes: Print"));
    printed = previewText();
    EXPECT_TRUE(printed.contains(QStringLiteral("Electric motor 2.2 kW"))) << printed.toStdString();
}

TEST_F(Journey, TabGridsRightClickMenus) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000, released; P-1220's tabs");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());

    // One case a line: the tab, the key column in that tab's grid, the row to click and the
    // entries expected. The entries are compared as a list, so their order counts too.
    const struct {
        const char* tab;
        const char* keyColumn;
        const char* row;
        QStringList offered;
    } menus[] = {
        {"Where used", "ITEM.ITEM_KEY", "P-1200", {"Display attributes", "Open in collection", "Open in structure", "Copy"}},
        {"Keywords", "KEY_GLOSS.KEYWORD", "SEAL", {"Display attributes", "Remove keyword", "Select keyword"}},
    };
    for (const auto& m : menus) {
        step(QStringLiteral("The %1 tab: a right click on the row %2").arg(QLatin1String(m.tab), QLatin1String(m.row)));
        zyl::FlexGrid* grid = tabOfRow(structure, kTabItem, QStringLiteral("P-1220"), QString::fromLatin1(m.tab));
        ASSERT_TRUE(grid) << m.tab;
        const int row = findRow(grid, QString::fromLatin1(m.keyColumn), QString::fromLatin1(m.row));
        ASSERT_GE(row, 0) << visibleRows(grid, {QString::fromLatin1(m.keyColumn)}).join(' ').toStdString();
        // The row is chosen with a plain click first, and the menu is then asked for at the same
        // cell.
        clickCell(grid, row, QString::fromLatin1(m.keyColumn));
        QStringList entries = contextMenuEntries(grid->viewport(), cellPoint(grid, row, QString::fromLatin1(m.keyColumn)));
        // Entries that are switched off carry this mark. It is dropped here, so "Copy (off)" would
        // count as "Copy": the comparison covers which commands are listed, not whether they can
        // be used.
        for (QString& entry : entries) entry.remove(QStringLiteral(" (off)"));
        EXPECT_EQ(entries, m.offered) << m.tab;
    }

    step("The headers' menu: Remove column offered for a column that may go, and it goes");
    zyl::FlexGrid* used = tabOfRow(structure, kTabItem, QStringLiteral("P-1220"), QStringLiteral("Where used"));
    ASSERT_TRUE(used);
    // Here the mark is kept, as it is the point of the check: on the key's header the entry is
    // listed but switched off.
    EXPECT_EQ(contextMenuEntries(used->viewport(), headerPoint(used, kTabItem)),
              QStringList({"Remove column (off)", "Customize columns"}))
        << "the item's key stays";
    zyl::FlexGrid* documents = tabOfRow(structure, kTabItem, QStringLiteral("P-1110"), QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    const QString status = QStringLiteral("DOC.STATUS");
    ASSERT_TRUE(headers(documents).contains(QStringLiteral("Status"))) << headers(documents).join(", ").toStdString();
    // The header's point is worked out while the column still exists; the grid and the column are
    // the same ones whose caption was just found.
    ASSERT_TRUE(chooseFromContextMenuPath(documents->viewport(), headerPoint(documents, status), {QStringLiteral("Remove column")}))
        << contextMenuEntries(documents->viewport(), headerPoint(documents, status)).join(" / ").toStdString();
    // Read at once without a wait, so the column has to be gone by the time the menu choice
    // returns.
    EXPECT_FALSE(headers(documents).contains(QStringLiteral("Status"))) << headers(documents).join(", ").toStdString();
}

}  // namespace journeys
