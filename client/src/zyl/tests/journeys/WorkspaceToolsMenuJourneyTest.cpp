// Journeys through a workspace's Tools and Customize menus.
//   - The integrity check of a skid assembly in work lists each fault of its lines (an
//     obsolete child, a child never effective, a line without quantity, a child twice at one
//     find number); Top-down load is not offered where its add-in is not installed; Update
//     classification shows an item's category and saves the value the user typed.
//   - Check revisions lists a root's revisions, newer ones marked, and puts the revision the
//     user ticks in place of the root (a revision in work shown in the work-in-progress mode); Quantities balances a formula whose lines do not add up
//     to 1 (asked first) and says so of one that does.
//   - Customize workspace shows the trace pane, Customize tabs (the tabs listed by their
//     captions) hides a property tab, Customize fields a column of the Documents tab and an
//     attribute of the Attributes tab (which lists the item's attributes); all four are kept
//     when the workspace is saved and opened again.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// The user clicks the property pane's tab of that caption (the pane shows: the tools of the tab
// shown before may be off, so the pane is not waited for); false when there is no such tab.
bool clickPaneTab(const WorkspaceWindow& workspace, const QString& caption) {
    // A workspace without a tab bar counts as one without the tab, so callers need no null check
    // of their own.
    QTabBar* tabs = workspace.paneTabs();
    const int index = tabs ? tabIndex(tabs, caption) : -1;
    if (index < 0) return false;
    clickTab(tabs, index);
    return true;
}

}  // namespace

namespace {

// The tree column in which these journeys look up an item's row and which they then click. The
// formula steps use their own id column instead.
const QString kToolsKey = QStringLiteral("ITEM.ITEM_KEY");

// The rows of a table as the user reads them: every column's text, joined by " | ".
QStringList toolsTableLines(QTableWidget* table) {
    // A null table gives an empty list, so a dialog that lacks the table fails in the caller's
    // comparison and not by a crash. A cell without an item adds an empty text, which keeps the
    // columns in place.
    QStringList lines;
    for (int r = 0; table && r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

// A customiser's list: each entry "caption +" (ticked) or "caption -".
QStringList toolsListEntries(QListWidget* list) {
    // Shows the ticks as they are at the moment of the call. The journeys call it before
    // toolsTickEntry, so the expected lists show the state the dialog opened with.
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -"));
    return entries;
}

// Ticks or clears the entry of that caption in a customiser's list, as the user clicks its box;
// false when there is none.
bool toolsTickEntry(QListWidget* list, const QString& caption, bool ticked) {
    // Takes the first entry with exactly that caption. The state is set through the item and not
    // by a mouse click, after the entry has been made the current one. An entry already in the
    // wanted state also gives true.
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->text() != caption) continue;
        list->setCurrentRow(i);
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    return false;
}

// The tab of that caption is the one the customiser shows.
QString toolsShownTab(QDialog* dialog) {
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabCustomize"));
    return tabs ? tabs->tabText(tabs->currentIndex()) : QStringLiteral("(no tabs)");
}

}  // namespace

TEST_F(Journey, IntegrityCheckClassificationAndNoTopDownLoadWithoutItsAddIn) {
    // Goes through three tools in one session: a check that only reports, a command that must not
    // be offered, and a dialog that changes an item. The first two share the skid's workspace, and
    // the third opens a workspace of its own.
    ASSERT_TRUE(startAsAnna());

    step("An item structure in work on the skid P-1960: Tools > Integrity check lists the faults of its lines");
    const WorkspaceWindow skid = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1960"));
    ASSERT_TRUE(skid.isValid());
    clickCell(skid.tree, findRow(skid.tree, kToolsKey, QStringLiteral("P-1960")), kToolsKey);
    // Filled by the callback while the dialog is open and compared after it has closed, since the
    // dialog's widgets cannot be relied on by then.
    QStringList findings;
    QString summary;
    // The callback is handed over before the click that opens the dialog, and the results are read
    // right after that click. The dialogs below follow the same order.
    onDialog(QStringLiteral("frmIntegrity"), [&](QDialog* dialog) {
        findings = toolsTableLines(dialog->findChild<QTableWidget*>(QStringLiteral("grdFindings")));
        // Without the label `summary` stays empty, and the comparison further down fails.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))) summary = label->text();
        savePictures(QStringLiteral("-integrity"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("Close")));
    });
    click(workspaceTool(skid, {QStringLiteral("Tools"), QStringLiteral("Integrity check")}), QStringLiteral("Tools > Integrity check"));
    // The eight texts are looked for in all lines joined together, so neither the order of the
    // findings nor the column of a text matters. The count of four then rules out any additional
    // finding.
    const QString all = findings.join(QStringLiteral(" / "));
    for (const char* fault : {"P-1961", "The child is obsolete in a parent in work.", "P-1962", "The child is never effective.",
                              "P-1963", "The line has no quantity.", "P-1964", "The same child stands twice at this find number."})
        EXPECT_TRUE(all.contains(QString::fromLatin1(fault))) << fault << " in " << all.toStdString();
    EXPECT_EQ(findings.size(), 4) << all.toStdString();
    EXPECT_EQ(summary, "Findings: 4.");

    step("Top-down load is not offered: its add-in is not installed here");
    // Passes both when the menu has no such entry and when the entry exists but is hidden. An
    // entry that is visible but disabled fails.
    QAction* topDown = workspaceTool(skid, {QStringLiteral("Tools"), QStringLiteral("Top-down load")});
    EXPECT_TRUE(!topDown || !topDown->isVisible()) << "a tool that could only fail";

    step("An item collection on the bolt P-2010: Tools > Update classification shows its category; the name typed is saved");
    const WorkspaceWindow bolt = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-2010"));
    ASSERT_TRUE(bolt.isValid());
    clickCell(bolt.tree, findRow(bolt.tree, kToolsKey, QStringLiteral("P-2010")), kToolsKey);
    QString category, title;
    onDialog(QStringLiteral("frmClassifyAttrs"), [&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblCategory"))) category = label->text();
        zyl::FlexGrid* grid = dialog->findChild<zyl::FlexGrid*>();
        ASSERT_TRUE(grid);
        // Checked before the edit, so the comparison after saving proves a change of the name and
        // not a value that was there from the start.
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Item"), QStringLiteral("Name")}), "P-2010 | Hex bolt M10");
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Hex bolt M10, zinc plated")));
        savePictures(QStringLiteral("-classification"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(bolt, {QStringLiteral("Tools"), QStringLiteral("Update classification")}),
          QStringLiteral("Tools > Update classification"));
    EXPECT_EQ(title, "Classification - Item");
    EXPECT_EQ(category, "Category: FASTENER");
    // The saved name is looked up through serverLook() and then awaited in the tree. The tree gets
    // up to five seconds, since its row may be refreshed later than the command returns.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-2010"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              "Hex bolt M10, zinc plated");
    EXPECT_TRUE(waitFor([&] { return findRow(bolt.tree, QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("Hex bolt M10, zinc plated")) >= 0; }, 5000))
        << visibleRows(bolt.tree, {kToolsKey, QStringLiteral("ITEM.ITEM_NAME")}).join(" / ").toStdString();
}

TEST_F(Journey, CheckRevisionsReplacesARootAndQuantitiesBalanceAFormula) {
    // Two tools that ask before they change something: one swaps the root of a structure for
    // another revision, the other corrects a quantity. The second runs twice, first on a formula
    // that does not add up and then on the corrected one.
    ASSERT_TRUE(startAsAnna());

    step("An item structure on P-1300 (B released): Tools > Check revisions... lists its revisions, C newer; C ticked, Replace, shown in work");
    const WorkspaceWindow impeller = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1300"));
    ASSERT_TRUE(impeller.isValid());
    const QStringList rowColumns{kToolsKey, QStringLiteral("ITEM.REVISION")};
    const QStringList before = visibleRows(impeller.tree, rowColumns);
    // The journey needs exactly one visible row here, so that the comparison at the end shows a
    // replacement and not an added row.
    ASSERT_EQ(before.size(), 1) << before.join(" / ").toStdString();
    clickCell(impeller.tree, findRow(impeller.tree, kToolsKey, QStringLiteral("P-1300")), kToolsKey);
    QStringList listed;
    onDialog(QStringLiteral("frmChkRevision"), [&](QDialog* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("lstRevisions"));
        ASSERT_TRUE(tree);
        // The first child whose second column reads "C" is kept, and the loop goes on so that
        // `listed` still receives the remaining revisions.
        QTreeWidgetItem* c = nullptr;
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            QTreeWidgetItem* root = tree->topLevelItem(r);
            listed << root->text(0);
            for (int i = 0; i < root->childCount(); ++i) {
                QTreeWidgetItem* revision = root->child(i);
                // Joins the three columns: "P-1300", "C" and "newer" give "P-1300 C newer". With
                // an empty third column the text would end in a space, which trimmed() removes, as
                // in "P-1300 B".
                listed << (revision->text(0) + QLatin1Char(' ') + revision->text(1) + QLatin1Char(' ') + revision->text(2)).trimmed();
                if (revision->text(1) == QLatin1String("C") && !c) c = revision;
            }
        }
        // Checked after the loops, so a missing revision stops the callback before anything is
        // ticked or replaced.
        ASSERT_TRUE(c);
        tree->scrollToItem(c);
        c->setCheckState(0, Qt::Checked);
        savePictures(QStringLiteral("-revisions"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("Replace")));
    });
    // C is in work: the structure offers to show it in the work-in-progress mode.
    expectBox(QStringLiteral("P-1300 cannot be shown in this mode. Open it in the Work-in-progress mode instead of the Released mode?"), zyl::vb::Yes);
    // The question about the mode comes up while this command runs, so its answer has to be
    // registered before the click.
    click(workspaceTool(impeller, {QStringLiteral("Tools"), QStringLiteral("Check revisions...")}), QStringLiteral("Tools > Check revisions..."));
    // `before` was read ahead of the command; it confirms that the structure started on revision
    // B.
    EXPECT_EQ(before, QStringList({"P-1300 | B"}));
    // The structure's one root, B, with its revisions below it (A, obsolete, is no root of it).
    EXPECT_EQ(listed, QStringList({"P-1300 B", "P-1300 C newer", "P-1300 B", "P-1300 A"})) << listed.join(" / ").toStdString();
    // Compares the complete list of visible rows, so C must stand in the place of B and not beside
    // it.
    EXPECT_TRUE(waitFor([&] { return visibleRows(impeller.tree, rowColumns) == QStringList({"P-1300 | C"}); }, 5000))
        << "before: " << before.join(" / ").toStdString() << "; now: " << visibleRows(impeller.tree, rowColumns).join(" / ").toStdString();

    step("A formula collection on FR-2 (0.5 and 0.4): Tools > Quantities, asked, Yes: the last line made 0.5");
    const WorkspaceWindow formula = newWorkspace(QStringLiteral("Formula collection"), QString(), QStringLiteral("FR-2"));
    ASSERT_TRUE(formula.isValid());
    clickCell(formula.tree, findRow(formula.tree, QStringLiteral("FORMULA.FORMULA_ID"), QStringLiteral("FR-2")), QStringLiteral("FORMULA.FORMULA_ID"));
    expectBox(QStringLiteral("The quantities of FR-2 A add up to 0.9 (a difference of 0.1). Set the quantity of the last line (MT-3) to 0.5?"),
              zyl::vb::Yes);
    // The lines hold 0.5 and 0.4, which makes 0.9 and leaves 0.1 to reach 1. The whole difference
    // goes to the last line, MT-3: 0.4 + 0.1 = 0.5.
    click(workspaceTool(formula, {QStringLiteral("Tools"), QStringLiteral("Quantities")}), QStringLiteral("Tools > Quantities"));
    // Reads the formula's lines through the server and not from the tree, so the check covers what
    // was stored. The formula is named by its id together with its revision.
    const QStringList formulaLines = linkedLines(server(), QStringLiteral("FORMULA"),
                                                 {{QStringLiteral("FORMULA.FORMULA_ID"), QStringLiteral("FR-2")}, {QStringLiteral("FORMULA.REVISION"), QStringLiteral("A")}},
                                                 QStringLiteral("CHILD_LINKS"), {QStringLiteral("MATERIAL.MATERIAL_ID"), QStringLiteral("CHILD_LINKS.QUANTITY")});
    // Both lines are checked: MT-3 has the new quantity and MT-1 still has its 0.5. Their order in
    // the reply does not matter.
    EXPECT_TRUE(formulaLines.contains(QStringLiteral("MT-3 | 0.5")) && formulaLines.contains(QStringLiteral("MT-1 | 0.5")))
        << formulaLines.join(" / ").toStdString();

    step("Tools > Quantities again: the formula adds up, said in a box");
    // The formula's row is clicked again so that the second run works on it whatever the first run
    // did to the selection.
    clickCell(formula.tree, findRow(formula.tree, QStringLiteral("FORMULA.FORMULA_ID"), QStringLiteral("FR-2")), QStringLiteral("FORMULA.FORMULA_ID"));
    expectBox(QStringLiteral("The quantities of FR-2 A add up to 1."));
    // The stored quantities are now 0.5 + 0.5 = 1, so the tool has nothing to offer and the box
    // merely states the sum.
    click(workspaceTool(formula, {QStringLiteral("Tools"), QStringLiteral("Quantities")}), QStringLiteral("Tools > Quantities"));
}

TEST_F(Journey, CustomizeTheWorkspaceItsTabsAndFieldsKeptAfterSaving) {
    // Makes four changes in one workspace, checks each at once, then saves, closes and reopens the
    // workspace to check them all again. The later steps build on the earlier ones, so their order
    // matters.
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1000, its row chosen: the property pane with its tabs, no trace pane");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    // Called again after each change to the tabs or fields, so that the pane shows this item when
    // it is checked.
    const auto chooseRoot = [&] { clickCell(workspace.tree, findRow(workspace.tree, kToolsKey, QStringLiteral("P-1000")), kToolsKey); };
    chooseRoot();
    ASSERT_TRUE(showPaneTab(workspace, QStringLiteral("Attributes")));
    // Takes the window as a parameter because it serves both the first workspace and the reopened
    // one. A pane squeezed to 40 pixels or less counts as not shown, even if Qt calls it visible.
    const auto traceShown = [](const WorkspaceWindow& window) {
        auto* trace = window.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
        return trace && trace->isVisible() && trace->height() > 40;
    };
    EXPECT_FALSE(traceShown(workspace));
    const QStringList tabsBefore = tabCaptions(workspace.paneTabs());
    // The tab must be there at the start; otherwise its absence after the customising would prove
    // nothing.
    ASSERT_TRUE(tabsBefore.contains(QStringLiteral("Where used"))) << tabsBefore.join(", ").toStdString();

    step("Customize > Customize workspace...: the Layout tab; the trace pane ticked, OK: it shows");
    // Shared by all the customiser dialogs below: each callback writes it, and it is compared
    // after the dialog has closed.
    QString shownTab;
    onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
        shownTab = toolsShownTab(dialog);
        auto* tracePane = dialog->findChild<QCheckBox*>(QStringLiteral("chkTRACEPANEL"));
        ASSERT_TRUE(tracePane);
        EXPECT_EQ(tracePane->text(), "Trace pane") << "the pane by its caption";
        EXPECT_FALSE(tracePane->isChecked());
        // Aims at the box at the left edge, halfway down. A check box reacts on its indicator and
        // caption only, so a click in the centre of a widget wider than its caption could miss.
        QTest::mouseClick(tracePane, Qt::LeftButton, Qt::NoModifier, QPoint(8, tracePane->height() / 2));
        EXPECT_TRUE(tracePane->isChecked());
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize workspace...")}),
          QStringLiteral("Customize > Customize workspace..."));
    EXPECT_EQ(shownTab, "Layout");
    EXPECT_TRUE(waitFor([&] { return traceShown(workspace); }, 5000)) << "the trace pane shows";

    step("Customize > Customize tabs...: the Tabs tab lists the pane's tabs by their captions; Where used cleared, OK");
    QStringList tabsListed;
    onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
        shownTab = toolsShownTab(dialog);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstTabs"));
        // Read before the entry is cleared, which is why the expected list still has "Where used
        // +".
        tabsListed = toolsListEntries(list);
        EXPECT_TRUE(toolsTickEntry(list, QStringLiteral("Where used"), false)) << tabsListed.join(", ").toStdString();
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize tabs...")}),
          QStringLiteral("Customize > Customize tabs..."));
    EXPECT_EQ(shownTab, "Tabs");
    EXPECT_EQ(tabsListed, QStringList({"Attributes +", "Documents +", "Where used +", "History +", "Keywords +"}));
    chooseRoot();
    // The tab bar is fetched anew on each try and may be null in between, so a pane that is being
    // rebuilt does not end the wait early.
    EXPECT_TRUE(waitFor([&] { return workspace.paneTabs() && !tabCaptions(workspace.paneTabs()).contains(QStringLiteral("Where used")); }, 5000))
        << tabCaptions(workspace.paneTabs()).join(", ").toStdString();

    step("The Documents tab; Customize > Customize fields...: the Fields tab lists its columns; Status cleared, OK: not shown");
    chooseRoot();
    zyl::FlexGrid* documents = openPaneTab(workspace, QStringLiteral("Documents"));
    ASSERT_TRUE(documents);
    // Makes sure that Status is a column now, so that its absence later is the effect of the
    // customiser.
    EXPECT_TRUE(headers(documents).contains(QStringLiteral("Status"))) << headers(documents).join(", ").toStdString();
    QStringList fieldsListed;
    // Customize > Customize fields...: the entries listed, the one of that caption cleared, OK.
    const auto customizeFieldsClearing = [&](const QString& caption) {
        // Emptied first, so that values left by an earlier call cannot satisfy the checks if the
        // dialog does not come up this time.
        shownTab.clear();
        fieldsListed.clear();
        // `caption` is copied into the callback, while the results are written through references
        // to the variables outside.
        onDialog(QStringLiteral("frmCustomizeWS"), [&, caption](QDialog* dialog) {
            shownTab = toolsShownTab(dialog);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstFields"));
            fieldsListed = toolsListEntries(list);
            EXPECT_TRUE(toolsTickEntry(list, caption, false)) << fieldsListed.join(", ").toStdString();
            ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
        });
        click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize fields...")}),
              QStringLiteral("Customize > Customize fields..."));
        EXPECT_EQ(shownTab, "Fields");
    };
    customizeFieldsClearing(QStringLiteral("Status"));
    EXPECT_TRUE(fieldsListed.contains(QStringLiteral("Status +"))) << fieldsListed.join(", ").toStdString();
    chooseRoot();
    // "Name" has to be present as well as "Status" absent, because a grid without headers yet
    // would otherwise pass. `documents` is replaced on each try, so the failure message describes
    // the last grid looked at.
    EXPECT_TRUE(waitFor([&] {
        documents = openPaneTab(workspace, QStringLiteral("Documents"));
        return documents && headers(documents).contains(QStringLiteral("Name")) && !headers(documents).contains(QStringLiteral("Status"));
    }, 8000)) << (documents ? headers(documents).join(", ").toStdString() : std::string("no grid"));

    step("The Attributes tab; Customize > Customize fields...: the item's attributes listed; Element cleared, OK: not shown");
    chooseRoot();
    ASSERT_TRUE(clickPaneTab(workspace, QStringLiteral("Attributes")));
    const QStringList elementAndName{QStringLiteral("Element"), QStringLiteral("Name")};
    // An attribute that is shown but empty gives an empty text, hence the leading " | ". One that
    // is not listed gives "(no Element)", so the two states can be told apart before and after the
    // change.
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, elementAndName) == QLatin1String(" | Centrifugal pump assembly"); }, 5000))
        << attributeValues(workspace, elementAndName).toStdString();
    customizeFieldsClearing(QStringLiteral("Element"));
    // Checks just four of the listed attributes, so others may be there too. "Element +" shows
    // that it was still ticked when the dialog opened.
    for (const char* attribute : {"Name +", "Element +", "Unit +", "Originating application +"})
        EXPECT_TRUE(fieldsListed.contains(QString::fromLatin1(attribute))) << attribute << " in " << fieldsListed.join(", ").toStdString();
    chooseRoot();
    ASSERT_TRUE(clickPaneTab(workspace, QStringLiteral("Attributes")));
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, elementAndName) == QLatin1String("(no Element) | Centrifugal pump assembly"); }, 8000))
        << attributeValues(workspace, elementAndName).toStdString();
    savePictures(QStringLiteral("-customised"));

    step("Saved as \"Pump, customised\", closed and opened again: the four changes kept");
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Pump, customised"))); });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Save Workspace As...")}), QStringLiteral("File > Save Workspace As..."));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    // Waits until no workspace is left, so that the active one after the opening can only be the
    // one read from the file.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000));
    // The dialog lists files, so the extension is added here to the name typed when saving.
    onDialog(QStringLiteral("dlgOpen"), openSavedWorkspaceAct(QStringLiteral("Pump, customised.zylitms")));
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    const WorkspaceWindow opened = activeWorkspace();
    ASSERT_TRUE(opened.isValid());
    // GoogleTest evaluates the streamed message only on failure, so the inner function describes
    // the pane as it is after the wait has run out.
    EXPECT_TRUE(waitFor([&] { return traceShown(opened); }, 5000)) << "the trace pane shows: " << [&] {
        auto* trace = opened.form->findChild<zyl::FlexGrid*>(QStringLiteral("TraceGrid"));
        return trace ? QStringLiteral("visible %1, height %2").arg(trace->isVisible()).arg(trace->height()).toStdString() : std::string("no grid");
    }();
    // The reopened workspace needs its row chosen again before the pane's contents can be
    // compared.
    clickCell(opened.tree, findRow(opened.tree, kToolsKey, QStringLiteral("P-1000")), kToolsKey);
    // Opened before the captions are read, so that the check for the hidden tab looks at a pane
    // that is already up.
    zyl::FlexGrid* reopened = openPaneTab(opened, QStringLiteral("Documents"));
    EXPECT_FALSE(tabCaptions(opened.paneTabs()).contains(QStringLiteral("Where used"))) << tabCaptions(opened.paneTabs()).join(", ").toStdString();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(headers(reopened).contains(QStringLiteral("Status"))) << headers(reopened).join(", ").toStdString();
    ASSERT_TRUE(clickPaneTab(opened, QStringLiteral("Attributes")));
    // The same text as before saving: Element is still left out, and Name still has its value,
    // which shows that the tab has been filled.
    EXPECT_TRUE(waitFor([&] { return attributeValues(opened, elementAndName) == QLatin1String("(no Element) | Centrifugal pump assembly"); }, 8000))
        << attributeValues(opened, elementAndName).toStdString();
}

}  // namespace journeys
