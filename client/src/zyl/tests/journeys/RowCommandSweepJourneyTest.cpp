// Journeys: the commands of a row's menus on each kind of row, and of the Link, Edit and Send
// menus with each kind of link source. A table of (row kind, command, expectation): a command
// is enabled only where it can act, and there it does what its caption says (checked on the
// server's data); elsewhere it is disabled and its tip says why. The order menu has a sweep of
// its own (TheOrderMenuOffersOnlyWhatTheOrderAndTheUserAllow).
//   - The link to the parent: a structure's child (offered: the line dialog, the unlink), its
//     root and a collection's rows (not offered: no parent).
//   - Paste as link: onto a released row (not offered: no new link there), onto a row in work
//     (offered; a part already a child asks, and No links nothing, Yes makes a second line).
//   - The Link menu with a subcontractor, a document and an item as the source: only the
//     commands that link that source, each making exactly its link.
//   - Send to ERP on a row in work (not offered) and on a released row (sent, recorded).
//   - Every entry of the right-click menu of a row of the property pane's tabs (the documents of
//     an item in work and of a released one, where used, the history's check-out, release and
//     creation, keywords, the files of a document in work and of a released one) and of the
//     Providers tab's manufacturer, supplier and subcontractor rows: the menu shows exactly the
//     table's entries; an enabled one shows the row in its dialog, opens a workspace on it, asks
//     (answered No or Cancel, the server unchanged) or fills the clipboard or the link source,
//     and the row stays chosen after it.
//   - The items and the documents attached to an order, as the task list shows them to the user
//     whose step it is (its Items and Documents tabs, the task list's own program): the row's
//     menu, worked by the keys, gives Display attributes first, which shows the row's object in a
//     window of the task list, and Open in collection second (a disabled entry would be passed
//     over, and the outcome differ).
//     (The order workspaces of the shipped templates show no tab of an order's items: there the
//     attached objects are rows of the order's tree.)

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace journeys {

namespace {

const QString kSweepItem = QStringLiteral("ITEM.ITEM_KEY");

// One command on the chosen row, as the user finds it: a tool-bar button ({"Unlink from the
// parent"}) or a menu's entry ({"Link", "Link the source as child"}); enabled, or disabled with
// its tip saying why. `run`, for an enabled one, clicks it and checks what came of it.
struct RowCommand {
    QStringList path;
    bool enabled;
    QString why;  // disabled: what the tip says after the command's own caption
    std::function<void(QAction*)> run = {};
};

// An entry of a right-click menu of a tab's row; see sweepMenu.
struct MenuCommand {
    QString caption;
    bool enabled;
    QString why;  // disabled: what the tip says after the entry's own caption
    std::function<void(const std::function<void()>& choose)> run = {};
    bool keepsRow = true;  // the row is still there, and chosen, after the command
};

// The chosen row: its workspace and key.
struct SweptRow {
    QString kind;
    const WorkspaceWindow* workspace;
    QString key;
    QString keyColumn = kSweepItem;
};

// One object attached to an order, on its tab of the task list of the user whose task it is: the
// tab lists it alone; its right-click menu's first entry, Display attributes, shows it in a window
// of the task list, the second, Open in collection, a collection of it in the user's main program.
struct AttachedRow {
    QString order;
    QString tab;
    QString key;
    QString keyColumn;  // in the collection
    QString title;      // the start of the attributes window's title
};

}  // namespace

class RowCommandSweepJourney : public Journey {
protected:
    // Chooses the row, reads each command as the user finds it and compares; then runs the
    // enabled ones that have a run.
    void sweep(const SweptRow& row, const QList<RowCommand>& commands) {
        step(row.kind + QStringLiteral(": ") + row.key);
        const WorkspaceWindow& w = *row.workspace;
        bringToFront(w);
        const int at = findRow(w.tree, row.keyColumn, row.key);
        ASSERT_GE(at, 0) << row.key.toStdString() << " in " << visibleRows(w.tree, {row.keyColumn}).join(" / ").toStdString();
        clickCell(w.tree, at, row.keyColumn);
        for (const RowCommand& command : commands) {
            const QString what = row.kind + QStringLiteral(", ") + command.path.join(QStringLiteral(" > "));
            bool enabled = false;
            QString tip;
            QAction* action = workspaceTool(w, command.path);
            ASSERT_TRUE(action) << what.toStdString() << ": not on the window's bars";
            if (command.path.size() == 2) {
                const QMap<QString, ShownEntry> shown = openedMenu(workspaceTool(w, {command.path.first()}), {command.path.last()});
                ASSERT_TRUE(shown.contains(command.path.last())) << what.toStdString();
                enabled = shown.value(command.path.last()).enabled;
                tip = shown.value(command.path.last()).tip;
            } else {
                enabled = action->isEnabled();
                tip = action->toolTip();
            }
            EXPECT_EQ(enabled, command.enabled) << what.toStdString() << " (tip: " << tip.toStdString() << ")";
            if (!command.enabled) {
                EXPECT_EQ(tip, command.path.last() + QStringLiteral(": ") + command.why) << what.toStdString();
            } else if (command.run && enabled) {
                if (command.path.size() == 2) openMenu(workspaceTool(w, {command.path.first()}));
                command.run(action);
            }
        }
    }

    // The task list's tab of that attached row swept (AttachedRow).
    void sweepAttachedRow(const AttachedRow& row);

    // The query manager finds the one object and makes it the link source (its result's
    // menu); the window is closed.
    void sourceFromQueryManager(const QString& object, const QString& key) {
        const QueryManagerWindow qm = searchInQueryManager(object, object, key);
        ASSERT_TRUE(qm.complete());
        ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 1; }, 5000)) << qm.outcome->text().toStdString();
        QTreeWidgetItem* found = qm.results->topLevelItem(0);
        qm.results->setCurrentItem(found);
        EXPECT_TRUE(chooseFromContextMenu(qm.results->viewport(), qm.results->visualItemRect(found).center(),
                                          QStringLiteral("Select as Link Source")));
        allowBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
        qm.window->close();
    }

    // A tab's row: its right-click menu shows exactly the entries of `commands`, in order, each
    // enabled or disabled with its reason in the tip; then each enabled one that has a run is
    // chosen from the menu (`run` prepares what the user meets, calls `choose` and checks what
    // came of it). After each the row is still the one chosen. `grid` finds the tab's grid (a
    // tab may build it anew after a command).
    void sweepMenu(const QString& kind, const WorkspaceWindow& w, const std::function<zyl::FlexGrid*()>& grid, const QString& column,
                   const QString& key, const QList<MenuCommand>& commands) {
        step(kind + QStringLiteral(": ") + key);
        bringToFront(w);
        const auto rowOf = [&]() -> int {
            zyl::FlexGrid* g = grid();
            return g ? findRow(g, column, key) : -1;
        };
        ASSERT_TRUE(grid()) << kind.toStdString() << ": the tab shows no grid";
        ASSERT_GE(rowOf(), 0) << key.toStdString() << " in " << visibleRows(grid(), {column}).join(" / ").toStdString();
        clickCell(grid(), rowOf(), column);
        settle(300);
        const QList<MenuEntryShown> shown = contextMenuShown(grid()->viewport(), cellPoint(grid(), rowOf(), column));
        QStringList captions, expected;
        for (const MenuEntryShown& entry : shown) captions << entry.caption;
        for (const MenuCommand& command : commands) expected << command.caption;
        EXPECT_EQ(captions, expected) << kind.toStdString() << ": the menu's entries";
        for (const MenuCommand& command : commands) {
            const QString what = kind + QStringLiteral(", ") + key + QStringLiteral(" > ") + command.caption;
            const auto entry = std::find_if(shown.cbegin(), shown.cend(), [&](const MenuEntryShown& e) { return e.caption == command.caption; });
            if (entry == shown.cend()) continue;
            EXPECT_EQ(entry->enabled, command.enabled) << what.toStdString() << " (tip: " << entry->tip.toStdString() << ")";
            // The tip: the entry's own, then the reason.
            if (!command.enabled) {
                EXPECT_TRUE(entry->tip.endsWith(QStringLiteral(": ") + command.why) && entry->tip.size() > command.why.size() + 2)
                    << what.toStdString() << ": the tip reads \"" << entry->tip.toStdString() << "\", not ...: " << command.why.toStdString();
            }
        }
        // A command that takes the row away runs after the others.
        QList<MenuCommand> runs = commands;
        std::stable_partition(runs.begin(), runs.end(), [](const MenuCommand& command) { return command.keepsRow; });
        for (const MenuCommand& command : runs) {
            if (!command.enabled || !command.run) continue;
            const auto entry = std::find_if(shown.cbegin(), shown.cend(), [&](const MenuEntryShown& e) { return e.caption == command.caption; });
            if (entry == shown.cend() || !entry->enabled) continue;
            step(kind + QStringLiteral(", ") + key + QStringLiteral(" > ") + command.caption);
            bringToFront(w);
            command.run([&] {
                const int row = rowOf();
                ASSERT_GE(row, 0) << key.toStdString();
                EXPECT_TRUE(chooseFromContextMenuPath(grid()->viewport(), cellPoint(grid(), row, column), {command.caption}))
                    << command.caption.toStdString() << " chosen from the menu of " << key.toStdString();
            });
            bringToFront(w);
            if (command.keepsRow) {
                EXPECT_TRUE(waitFor([&] { return rowOf() >= 0 && grid()->IsSelected(rowOf()); }, 3000))
                    << key.toStdString() << " is still chosen after " << command.caption.toStdString();
            }
        }
    }

    // The texts a dialog shows: its labels and fields, and the cells of its grids and lists.
    static QStringList dialogTexts(QDialog* dialog) {
        QStringList texts = shownTexts(dialog);
        for (zyl::FlexGrid* g : dialog->findChildren<zyl::FlexGrid*>())
            for (int r = 0; r < g->Rows(); ++r)
                for (int c = 0; c < g->Cols(); ++c)
                    if (!g->TextMatrix(r, c).isEmpty()) texts << g->TextMatrix(r, c);
        for (QTreeWidget* list : dialog->findChildren<QTreeWidget*>())
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                for (int c = 0; c < list->columnCount(); ++c) texts << list->topLevelItem(r)->text(c);
        return texts;
    }
    static bool showsText(const QStringList& texts, const QString& value) {
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return text.contains(value); });
    }

    // The entry opens the dialog of that name showing `value` (once it has read it); the user
    // closes it without a change (Cancel, Close).
    std::function<void(const std::function<void()>&)> showsDialog(const QString& name, const QString& value) {
        return [this, name, value](const std::function<void()>& choose) {
            QStringList texts;
            bool shown = false;
            onDialog(name, [&](QDialog* dialog) {
                shown = true;
                waitFor([&] { return showsText(dialogTexts(dialog), value); }, 5000);
                texts = dialogTexts(dialog);
                dialog->reject();
            });
            choose();
            EXPECT_TRUE(shown) << name.toStdString() << " showed";
            EXPECT_TRUE(showsText(texts, value)) << value.toStdString() << " in " << texts.join(" / ").toStdString();
        };
    }

    // The entry opens the dialog of that name, which the user cancels.
    std::function<void(const std::function<void()>&)> closesDialog(const QString& name) {
        return [this, name](const std::function<void()>& choose) {
            bool shown = false;
            onDialog(name, [&](QDialog* dialog) {
                shown = true;
                dialog->reject();
            });
            choose();
            EXPECT_TRUE(shown) << name.toStdString() << " showed";
        };
    }

    // The entry opens a workspace of that title's start showing the row of `key`; the user
    // closes it again.
    std::function<void(const std::function<void()>&)> opensWorkspace(const QString& title, const QString& column, const QString& key) {
        return [this, title, column, key](const std::function<void()>& choose) {
            const int before = int(workspaces().size());
            choose();
            ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 5000)) << title.toStdString() << " opened";
            const WorkspaceWindow opened = activeWorkspace();
            EXPECT_TRUE(opened.title().startsWith(title)) << opened.title().toStdString();
            EXPECT_TRUE(waitFor([&] { return findRow(opened.tree, column, key) >= 0; }, 5000))
                << key.toStdString() << " in " << visibleRows(opened.tree, {column}).join(" / ").toStdString();
            opened.window->close();
            waitFor([&] { return int(workspaces().size()) == before; }, 5000);
        };
    }

    // The entry asks first, and No changes nothing on the server (`onServer` reads it).
    std::function<void(const std::function<void()>&)> asksNo(const QString& question, const std::function<QStringList()>& onServer) {
        return [this, question, onServer](const std::function<void()>& choose) {
            const QStringList before = onServer();
            expectBox(question, zyl::vb::No);
            choose();
            EXPECT_EQ(onServer(), before) << "No: nothing changed";
        };
    }

    // The entry shows the print preview, which the user closes.
    static std::function<void(const std::function<void()>&)> previews() {
        return [](const std::function<void()>& choose) {
            choose();
            QWidget* preview = nullptr;
            ASSERT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000));
            preview->close();
            waitFor([&] { return !shownWindow(QStringLiteral("zylReportPreview")); }, 3000);
        };
    }

    QStringList linksOf(const QString& key, const QString& revision, const QString& link, const QString& field) {
        QStringList lines = linkedLines(server(), QStringLiteral("ITEM"), {{kSweepItem, key}, {QStringLiteral("ITEM.REVISION"), revision}},
                                        link, {field});
        lines.sort();
        return lines;
    }
};

TEST_F(RowCommandSweepJourney, TheLinkToTheParentAndPasteAsLinkFollowTheRow) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    // The root, in work, opened in a collection from its row; the released P-1220 added to it.
    clickCell(structure.tree, findRow(structure.tree, kSweepItem, QStringLiteral("P-1000")), kSweepItem);
    click(workspaceTool(structure, {QStringLiteral("Open in collection")}), QStringLiteral("Open in collection"));
    const WorkspaceWindow collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid() && collection.window != structure.window);
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1220"), {QStringLiteral("P-1220")}));
    chooseFromContextMenuPath(collection.tree->viewport(), belowTheRows(collection.tree), {QStringLiteral("Add existing...")});
    ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, kSweepItem, QStringLiteral("P-1220")) >= 0; }, 5000));
    ASSERT_EQ(visibleRows(collection.tree, {kSweepItem, QStringLiteral("ITEM.REVISION")}).filter(QStringLiteral("P-1000 |")),
              QStringList({"P-1000 | B"}));
    const QStringList linesBefore = itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("B"));
    ASSERT_TRUE(linesBefore.contains(QStringLiteral("P-1400 | 40"))) << linesBefore.join(" / ").toStdString();

    const QString unlink = QStringLiteral("Unlink from the parent");
    const QString update = QStringLiteral("Update the link to the parent");
    const QString noParent = QStringLiteral(" is not under a parent in this window");
    sweep({QStringLiteral("a structure's root"), &structure, QStringLiteral("P-1000")},
          {{{unlink}, false, QStringLiteral("item P-1000 B") + noParent}, {{update}, false, QStringLiteral("item P-1000 B") + noParent}});
    sweep({QStringLiteral("a collection's row"), &collection, QStringLiteral("P-1220")},
          {{{unlink}, false, QStringLiteral("item P-1220 A") + noParent}, {{update}, false, QStringLiteral("item P-1220 A") + noParent}});
    sweep({QStringLiteral("a structure's child"), &structure, QStringLiteral("P-1400")},
          {{{update},
            true,
            {},
            [&](QAction* action) {
                QString findNo;
                WhenDialogReady lineDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
                    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("CHILD_LINKS.FIND_NO"))) findNo = field->text();
                    dialog->reject();
                });
                click(action, update);
                EXPECT_TRUE(lineDialog.acted()) << "the line's dialog showed";
                EXPECT_EQ(findNo, QStringLiteral("40")) << "the line of P-1400 below P-1000 B";
            }},
           {{unlink}, true, {}}});

    step("P-1400 copied; Paste as link on the released P-1220 is not offered, on P-1000 B it asks first");
    clickCell(structure.tree, findRow(structure.tree, kSweepItem, QStringLiteral("P-1400")), kSweepItem);
    QTest::keyClick(structure.tree->viewport(), Qt::Key_C, Qt::ControlModifier);
    const QString paste = QStringLiteral("Paste as link");
    sweep({QStringLiteral("a released collection row, a part copied"), &collection, QStringLiteral("P-1220")},
          {{{QStringLiteral("Edit"), paste}, false, QStringLiteral("item P-1220 A is released: only a revision in work takes new links")}});
    sweep({QStringLiteral("a collection row in work, a part copied that is its child already"), &collection, QStringLiteral("P-1000")},
          {{{QStringLiteral("Edit"), paste},
            true,
            {},
            [&](QAction* action) {
                expectBox(QStringLiteral("P-1400 (find number 40) is a child of item P-1000 B already."), zyl::vb::No);
                click(action, QStringLiteral("Edit > Paste as link"));
                EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("B")), linesBefore) << "No: nothing linked";
                step("Ctrl+Shift+V again, Yes: the line dialog, a second line of P-1400");
                expectBox(QStringLiteral("P-1400 (find number 40) is a child of item P-1000 B already."), zyl::vb::Yes);
                onDialog(QStringLiteral("frmItemLink"), [](QDialog* dialog) { pressButton(dialog, QStringLiteral("OK")); });
                QTest::keyClick(collection.tree->viewport(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
                const QStringList after = itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("B"));
                EXPECT_EQ(after.filter(QStringLiteral("P-1400 |")).size(), 2) << after.join(" / ").toStdString();
            }}});

    step("In the structure, P-1400's first line: Unlink from the parent names its parent; Yes");
    bringToFront(structure);
    click(workspaceTool(structure, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
    const int line = findRow(structure.tree, kSweepItem, QStringLiteral("P-1400"));
    ASSERT_GE(line, 0);
    clickCell(structure.tree, line, kSweepItem);
    expectBox(QStringLiteral("Do you want to remove the link from item P-1000 B to Item P-1400?"), zyl::vb::Yes);
    click(workspaceTool(structure, {unlink}), unlink);
    EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1000"), QStringLiteral("B")).filter(QStringLiteral("P-1400 |")).size(), 1);
}

TEST_F(RowCommandSweepJourney, TheLinkMenuOffersOnlyTheLinksOfTheSourcesKind) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(collection.isValid());
    for (const char* key : {"P-1700", "P-1220"}) {
        onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QString::fromLatin1(key), {QString::fromLatin1(key)}));
        chooseFromContextMenuPath(collection.tree->viewport(), belowTheRows(collection.tree), {QStringLiteral("Add existing...")});
    }
    ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, kSweepItem, QStringLiteral("P-1220")) >= 0; }, 5000));
    const QString link = QStringLiteral("Link");
    const auto entry = [&](const char* caption) { return QStringList{link, QString::fromLatin1(caption)}; };

    step("The subcontractor SC-01 chosen in the query manager as the source");
    sourceFromQueryManager(QStringLiteral("Subcontractor"), QStringLiteral("SC-01"));
    const QString bySubcontractor =
        QStringLiteral("the source is subcontractor SC-01, which Link the source as subcontractor links");
    sweep({QStringLiteral("a released item, a subcontractor as the source"), &collection, QStringLiteral("P-1110")},
          {{entry("Link the source as manufacturer"), false, bySubcontractor},
           {entry("Link the source as customer"), false, bySubcontractor},
           {entry("Link the source as supplier"), false, bySubcontractor},
           {entry("Link the source as child"), false, bySubcontractor},
           {entry("Link the source as reference"), false, bySubcontractor},
           {entry("Link the source as subcontractor"),
            true,
            {},
            [&](QAction* action) {
                click(action, QStringLiteral("Link > Link the source as subcontractor"));
                EXPECT_TRUE(waitFor([&] {
                    return linksOf(QStringLiteral("P-1110"), QStringLiteral("A"), QStringLiteral("ITEM_SUB_CONTRACTOR"),
                                   QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"))
                        .contains(QStringLiteral("SC-01"));
                }, 5000)) << "a subcontractor link, and no other";
                EXPECT_TRUE(linksOf(QStringLiteral("P-1110"), QStringLiteral("A"), QStringLiteral("ITEM_MNFS"),
                                    QStringLiteral("MANUFACTURERS.FIRM_ID"))
                                .filter(QStringLiteral("SC-01"))
                                .isEmpty());
            }}});

    step("The manual D-130 chosen in the query manager as the source");
    sourceFromQueryManager(QStringLiteral("Document"), QStringLiteral("D-130"));
    sweep({QStringLiteral("an item in work, a document as the source"), &collection, QStringLiteral("P-1700")},
          {{entry("Link the source as child"), false,
            QStringLiteral("the source is document D-130 A, which Link the source as reference links")},
           {entry("Link the source as material"), false, QStringLiteral("the source is document D-130 A, not a material")},
           {entry("Link the source as manufacturer"), false, QStringLiteral("the source is document D-130 A, not a manufacturer")},
           {entry("Link the source as reference"),
            true,
            {},
            [&](QAction* action) {
                click(action, QStringLiteral("Link > Link the source as reference"));
                EXPECT_EQ(linksOf(QStringLiteral("P-1700"), QStringLiteral("A"), QStringLiteral("RELATED_DOC"), QStringLiteral("DOC.DOC_KEY")),
                          QStringList({"D-130"}));
            }}});
    sweep({QStringLiteral("a released item, a document as the source"), &collection, QStringLiteral("P-1220")},
          {{entry("Link the source as reference"), false,
            QStringLiteral("item P-1220 A is released: only a revision in work takes new links")}});

    step("P-1220 chosen as the source in the collection itself");
    clickCell(collection.tree, findRow(collection.tree, kSweepItem, QStringLiteral("P-1220")), kSweepItem);
    click(workspaceTool(collection, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));
    sweep({QStringLiteral("an item in work, an item as the source"), &collection, QStringLiteral("P-1700")},
          {{entry("Link the source as reference"), false,
            QStringLiteral("the source is item P-1220 A, and item rows take no reference to it")},
           {entry("Link the source as material"), false, QStringLiteral("the source is item P-1220 A, not a material")},
           {entry("Link the source as subcontractor"), false, QStringLiteral("the source is item P-1220 A, not a subcontractor")},
           {entry("Link the source as child"),
            true,
            {},
            [&](QAction* action) {
                onDialog(QStringLiteral("frmItemLink"), [](QDialog* dialog) { pressButton(dialog, QStringLiteral("OK")); });
                click(action, QStringLiteral("Link > Link the source as child"));
                EXPECT_EQ(itemLinesOnServer(server(), QStringLiteral("P-1700"), QStringLiteral("A")).filter(QStringLiteral("P-1220 |")).size(), 1);
            }}});
    sweep({QStringLiteral("a released item, an item as the source"), &collection, QStringLiteral("P-1110")},
          {{entry("Link the source as child"), false,
            QStringLiteral("item P-1110 A is released: only a revision in work takes new links")}});
}

TEST_F(RowCommandSweepJourney, SendToErpOnlyOnAReleasedRow) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1600"));
    ASSERT_TRUE(collection.isValid());
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1550"), {QStringLiteral("P-1550")}));
    chooseFromContextMenuPath(collection.tree->viewport(), belowTheRows(collection.tree), {QStringLiteral("Add existing...")});
    ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, kSweepItem, QStringLiteral("P-1550")) >= 0; }, 5000));
    const auto sends = [&](const QString& key) {
        return historyLines(server(), QStringLiteral("QuerySendToErpHistory"), QStringLiteral("ITEM"),
                            {{kSweepItem, key}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                            {QStringLiteral("ERP_HISTORY.MODE")})
            .size();
    };
    const QStringList send{QStringLiteral("Send"), QStringLiteral("Send to ERP")};
    sweep({QStringLiteral("an item in work"), &collection, QStringLiteral("P-1550")},
          {{send, false, QStringLiteral("only a released or obsolete revision is sent to ERP: item P-1550 A is in work")}});
    sweep({QStringLiteral("a released item"), &collection, QStringLiteral("P-1600")},
          {{send, true, {}, [&](QAction* action) {
                onDialog(QStringLiteral("frmErpSend"), [](QDialog* dialog) { pressButton(dialog, QStringLiteral("OK")); });
                click(action, QStringLiteral("Send > Send to ERP"));
                EXPECT_EQ(sends(QStringLiteral("P-1600")), 1);
            }}});
    EXPECT_EQ(sends(QStringLiteral("P-1550")), 0);
}

}  // namespace journeys

namespace journeys {

TEST_F(RowCommandSweepJourney, TheTabRowsMenusOfferOnlyWhatActs) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    const QString doc = QStringLiteral("DOC.DOC_KEY");
    // The tab of a row of the tree, chosen as the user chooses it the first time; then the same
    // grid, its tab clicked again when another tab shows.
    const auto tabOf = [&](const WorkspaceWindow& w, const QString& keyColumn, const QString& row, const QString& tab) {
        auto shown = std::make_shared<QPointer<zyl::FlexGrid>>();
        return [&w, keyColumn, row, tab, shown]() -> zyl::FlexGrid* {
            if (!*shown) *shown = rowTab(w, keyColumn, row, tab);
            else if (!(*shown)->isVisible()) *shown = openPaneTab(w, tab);
            return shown->data();
        };
    };
    const auto documentsOf = [&](const QString& key, const QString& revision) {
        return [this, key, revision] {
            return linkedLines(server(), QStringLiteral("ITEM"), {{kSweepItem, key}, {QStringLiteral("ITEM.REVISION"), revision}},
                               QStringLiteral("RELATED_DOC"), {QStringLiteral("DOC.DOC_KEY")});
        };
    };
    const QString display = QStringLiteral("Display attributes");
    const QString viewFile = QStringLiteral("View file");

    sweepMenu(QStringLiteral("the Documents tab of an item in work"), structure,
              tabOf(structure, kSweepItem, QStringLiteral("P-1000"), QStringLiteral("Documents")), doc, QStringLiteral("D-100"),
              {{viewFile, true, {}, showsDialog(QStringLiteral("frmListForm"), QStringLiteral("pump.pdf"))},
               {display, true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("D-100"))},
               {QStringLiteral("Update attributes"), true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("D-100"))},
               {QStringLiteral("Open in structure"), true, {}, opensWorkspace(QStringLiteral("Document structure"), doc, QStringLiteral("D-100"))},
               {QStringLiteral("Open in collection"), true, {}, opensWorkspace(QStringLiteral("Document collection"), doc, QStringLiteral("D-100"))},
               {QStringLiteral("Add existing..."), true, {}, closesDialog(QStringLiteral("frmDirectLink"))},
               {QStringLiteral("Unlink"), true, {}, asksNo(QStringLiteral("D-100"), documentsOf(QStringLiteral("P-1000"), QStringLiteral("B")))}});
    const QString released = QStringLiteral("item P-1110 A is released: ");
    sweepMenu(QStringLiteral("the Documents tab of a released item"), structure,
              tabOf(structure, kSweepItem, QStringLiteral("P-1110"), QStringLiteral("Documents")), doc, QStringLiteral("D-110"),
              {{viewFile, true, {}},
               {display, true, {}},
               {QStringLiteral("Update attributes"), true, {}},
               {QStringLiteral("Open in structure"), true, {}},
               {QStringLiteral("Open in collection"), true, {}},
               {QStringLiteral("Add existing..."), false, released + QStringLiteral("only a revision in work takes new links")},
               {QStringLiteral("Unlink"), false, released + QStringLiteral("only a revision in work changes its links")}});
    sweepMenu(QStringLiteral("the Where used tab"), structure, tabOf(structure, kSweepItem, QStringLiteral("P-1110"), QStringLiteral("Where used")),
              kSweepItem, QStringLiteral("P-1100"),
              {{display, true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("P-1100"))},
               {QStringLiteral("Open in collection"), true, {}, opensWorkspace(QStringLiteral("Item collection"), kSweepItem, QStringLiteral("P-1100"))},
               {QStringLiteral("Open in structure"), true, {}, opensWorkspace(QStringLiteral("Item structure"), kSweepItem, QStringLiteral("P-1110"))},
               {QStringLiteral("Copy"), true, {}, [&](const std::function<void()>& choose) {
                    int changes = 0;
                    const QMetaObject::Connection counting =
                        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] { ++changes; });
                    choose();
                    EXPECT_TRUE(waitFor([&] { return changes > 0; }, 3000)) << "the clipboard holds the copy";
                    QObject::disconnect(counting);
                }}});
    const QString history = QStringLiteral("ITEM_VAULT_HISTORY.REVISION_TO");
    const QStringList historyEntries{QStringLiteral("Open revision from"), QStringLiteral("Open revision to"),
                                     QStringLiteral("Open engineering order"), QStringLiteral("Display revision from"),
                                     QStringLiteral("Display revision to")};
    const QString noOrder = QStringLiteral("this history entry names no engineering order");
    const QString noBefore = QStringLiteral("this history entry names no revision before it");
    sweepMenu(QStringLiteral("the History tab, the check-out"), structure,
              tabOf(structure, kSweepItem, QStringLiteral("P-1000"), QStringLiteral("History")), history, QStringLiteral("B"),
              {{historyEntries[0], true, {}, opensWorkspace(QStringLiteral("Item structure"), QStringLiteral("ITEM.REVISION"), QStringLiteral("A"))},
               {historyEntries[1], true, {}, opensWorkspace(QStringLiteral("Item structure"), QStringLiteral("ITEM.REVISION"), QStringLiteral("B"))},
               {historyEntries[2], false, noOrder},
               {historyEntries[3], true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("A"))},
               {historyEntries[4], true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("B"))}});
    sweepMenu(QStringLiteral("the History tab, the release by an order"), structure,
              tabOf(structure, kSweepItem, QStringLiteral("P-1000"), QStringLiteral("History")), QStringLiteral("ITEM_VAULT_HISTORY.EO_ID"),
              QStringLiteral("EO-6"),
              {{historyEntries[0], true, {}},
               {historyEntries[1], true, {}},
               {historyEntries[2], true, {}, opensWorkspace(QStringLiteral("Engineering order collection"), QStringLiteral("EO.EO_ID"), QStringLiteral("EO-6"))},
               {historyEntries[3], true, {}},
               {historyEntries[4], true, {}}});
    sweepMenu(QStringLiteral("the History tab, the creation"), structure,
              tabOf(structure, kSweepItem, QStringLiteral("P-1000"), QStringLiteral("History")), QStringLiteral("ITEM_VAULT_HISTORY.COMMENTS"),
              QStringLiteral("Created"),
              {{historyEntries[0], false, noBefore},
               {historyEntries[1], true, {}},
               {historyEntries[2], false, noOrder},
               {historyEntries[3], false, noBefore},
               {historyEntries[4], true, {}}});
    sweepMenu(QStringLiteral("the Keywords tab"), structure, tabOf(structure, kSweepItem, QStringLiteral("P-1220"), QStringLiteral("Keywords")),
              QStringLiteral("KEY_GLOSS.KEYWORD"), QStringLiteral("SEAL"),
              {{display, true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("SEAL"))},
               {QStringLiteral("Remove keyword"), true, {},
                [&](const std::function<void()>& choose) {
                    const auto keywords = [this] {
                        return linkedLines(server(), QStringLiteral("ITEM"), {{kSweepItem, QStringLiteral("P-1220")}},
                                           QStringLiteral("RELATED_KEYWORD"), {QStringLiteral("KEY_GLOSS.KEYWORD")});
                    };
                    ASSERT_EQ(keywords(), QStringList{"SEAL"});
                    const QString question = QStringLiteral("Do you want to remove the link to Keyword SEAL?");
                    expectBox(question, zyl::vb::No);
                    choose();
                    EXPECT_EQ(keywords(), QStringList{"SEAL"}) << "No: the keyword stays";
                    step(QStringLiteral("the Keywords tab, SEAL > Remove keyword again, answered Yes"));
                    expectBox(question, zyl::vb::Yes);
                    choose();
                    EXPECT_TRUE(waitFor([&] { return keywords().isEmpty(); }, 5000)) << "removed on the server";
                    zyl::FlexGrid* grid = openPaneTab(structure, QStringLiteral("Keywords"));
                    EXPECT_TRUE(!grid || findRow(grid, QStringLiteral("KEY_GLOSS.KEYWORD"), QStringLiteral("SEAL")) < 0) << "and from the tab";
                },
                false},
               {QStringLiteral("Select keyword"), true, {}, [&](const std::function<void()>& choose) {
                    choose();
                    const QMap<QString, ShownEntry> tools =
                        openedMenu(workspaceTool(structure, {QStringLiteral("Tools")}), {QStringLiteral("Associate selected keyword")});
                    EXPECT_TRUE(tools.value(QStringLiteral("Associate selected keyword")).enabled)
                        << "the keyword is the one to associate: " << tools.value(QStringLiteral("Associate selected keyword")).tip.toStdString();
                }}});

    const QString file = QStringLiteral("FILE.FILE_ID");
    const WorkspaceWindow inWork =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"), QStringLiteral("D-110"));
    ASSERT_TRUE(inWork.isValid());
    const auto filesOf = [this](const QString& key) {
        return [this, key] {
            return linkedLines(server(), QStringLiteral("DOC"), {{QStringLiteral("DOC.DOC_KEY"), key}, {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}},
                               QStringLiteral("RELATED_FILES"), {QStringLiteral("FILE.FILE_ID")});
        };
    };
    sweepMenu(QStringLiteral("the Files tab of a document in work"), inWork, tabOf(inWork, doc, QStringLiteral("D-110"), QStringLiteral("Files")), file,
              QStringLiteral("F-4"),
              {{viewFile, true, {}, [&](const std::function<void()>& choose) {
                    choose();
                    QWidget* viewer = inWork.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
                    ASSERT_TRUE(viewer);
                    EXPECT_TRUE(waitFor([&] { return viewer->isVisible() && showsText(shownTexts(viewer), QStringLiteral("Viewer - motor-curve.pdf")); }, 5000))
                        << shownTexts(viewer).join(" / ").toStdString();
                }},
               {QStringLiteral("Display file attributes"), true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("F-4"))},
               {QStringLiteral("Update file attributes"), true, {}, showsDialog(QStringLiteral("frmAttributes"), QStringLiteral("F-4"))},
               {QStringLiteral("Edit file"), true, {}},
               {QStringLiteral("Complete edit"), false, QStringLiteral("file F-4 is not taken out for editing at this desk: Edit file takes it out")},
               {QStringLiteral("Lock file"), true, {}},
               {QStringLiteral("Unlock file"), false, QStringLiteral("file F-4 is not locked")},
               {QStringLiteral("Lock information"), true, {}, showsDialog(QStringLiteral("frmLockInformation"), QStringLiteral("motor-curve.pdf"))},
               {QStringLiteral("Unlink and delete file"), true, {}, [&](const std::function<void()>& choose) {
                    const QStringList before = filesOf(QStringLiteral("D-110"))();
                    expectBox(QStringLiteral("Delete File F-4"), zyl::vb::Cancel);
                    choose();
                    EXPECT_EQ(filesOf(QStringLiteral("D-110"))(), before) << "Cancel: nothing deleted";
                }}});
    const WorkspaceWindow releasedDoc =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Released"), QStringLiteral("D-100"));
    ASSERT_TRUE(releasedDoc.isValid());
    const QString releasedDocument = QStringLiteral("document D-100 A is released: its files change only in a revision in work");
    sweepMenu(QStringLiteral("the Files tab of a released document"), releasedDoc,
              tabOf(releasedDoc, doc, QStringLiteral("D-100"), QStringLiteral("Files")), file, QStringLiteral("F-1"),
              {{viewFile, true, {}},
               {QStringLiteral("Display file attributes"), true, {}},
               {QStringLiteral("Update file attributes"), false, releasedDocument},
               {QStringLiteral("Edit file"), false, releasedDocument},
               {QStringLiteral("Complete edit"), false, QStringLiteral("file F-1 is not taken out for editing at this desk: Edit file takes it out")},
               {QStringLiteral("Lock file"), true, {}},
               {QStringLiteral("Unlock file"), false, QStringLiteral("file F-1 is not locked")},
               {QStringLiteral("Lock information"), true, {}},
               {QStringLiteral("Unlink and delete file"), false, releasedDocument}});
}

TEST_F(RowCommandSweepJourney, TheProviderRowsMenusOfferOnlyWhatActs) {
    ASSERT_TRUE(startAsAnna());
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(collection.isValid());
    onDialog(QStringLiteral("frmDirectLink"), chooseExistingAct(QStringLiteral("P-1210"), {QStringLiteral("P-1210")}));
    chooseFromContextMenuPath(collection.tree->viewport(), belowTheRows(collection.tree), {QStringLiteral("Add existing...")});
    ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, kSweepItem, QStringLiteral("P-1210")) >= 0; }, 5000));
    // The provider grid of the Providers tab of the collection's row that shows the column: the
    // row chosen and the tab shown the first time.
    const auto providersOf = [&](const QString& item, const QString& column) {
        auto chosen = std::make_shared<bool>(false);
        return [this, &collection, item, column, chosen]() -> zyl::FlexGrid* {
            if (!*chosen) {
                *chosen = true;
                clickCell(collection.tree, findRow(collection.tree, kSweepItem, item), kSweepItem);
                if (!showPaneTab(collection, QStringLiteral("Providers"))) return nullptr;
                settle(1000);  // the tab reads its rows once more after it shows
            }
            zyl::FlexGrid* found = nullptr;
            waitFor([&] {
                for (zyl::FlexGrid* g : collection.propertyPane()->findChildren<zyl::FlexGrid*>())
                    if (g->isVisible() && g->ColIndex(column) >= 0 && g->Rows() > g->FixedRows()) found = g;
                return found != nullptr;
            }, 5000);
            return found;
        };
    };
    const auto linksOfItem = [this](const QString& key, const QString& link, const QString& field) {
        return [this, key, link, field] { return linksOf(key, QStringLiteral("A"), link, field); };
    };
    // Select ...: the partner becomes the link source, which the window's Link menu offers to link.
    const auto selects = [&](const QString& linkEntry) {
        return [&, linkEntry](const std::function<void()>& choose) {
            choose();
            const QMap<QString, ShownEntry> link = openedMenu(workspaceTool(collection, {QStringLiteral("Link")}), {linkEntry});
            EXPECT_TRUE(link.value(linkEntry).enabled) << linkEntry.toStdString() << ": " << link.value(linkEntry).tip.toStdString();
        };
    };
    // A partner's row offers the same commands for each kind of partner, named by its word;
    // a manufacturer's its approved suppliers after its links, a subcontractor's a refresh at the end.
    struct Partner {
        QString word;
        QString item;
        QString column;
        QString key;
        QString link;
        QString question;  // a fragment of the unlink's question
        QList<MenuCommand> afterLinks, atEnd;
    };
    const QString firm = QStringLiteral("MANUFACTURERS.FIRM_ID");
    const QString supplier = QStringLiteral("SUPPLIER.SUPPLIER_ID");
    const QString sub = QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID");
    const QList<Partner> partners{
        {QStringLiteral("manufacturer"), QStringLiteral("P-1110"), firm, QStringLiteral("M-01"), QStringLiteral("ITEM_MNFS"),
         QStringLiteral("Manufacturer M-01"),
         {{QStringLiteral("Approved suppliers"), true, {}, showsDialog(QStringLiteral("frmDialog"), QStringLiteral("EM-2200"))}},
         {}},
        {QStringLiteral("supplier"), QStringLiteral("P-1110"), supplier, QStringLiteral("S-01"), QStringLiteral("ITEM_SUPPLIERS"),
         QStringLiteral("S-01"), {}, {}},
        {QStringLiteral("subcontractor"), QStringLiteral("P-1210"), sub, QStringLiteral("SC-01"), QStringLiteral("ITEM_SUB_CONTRACTOR"),
         QStringLiteral("SC-01"), {}, {{QStringLiteral("Refresh subcontractors"), true, {}}}},
    };
    for (const Partner& p : partners) {
        QList<MenuCommand> commands{
            {QStringLiteral("Select ") + p.word, true, {}, selects(QStringLiteral("Link the source as ") + p.word)},
            {QStringLiteral("Display ") + p.word, true, {}, showsDialog(QStringLiteral("frmAttributes"), p.key)},
            {QStringLiteral("Update ") + p.word, true, {}, showsDialog(QStringLiteral("frmAttributes"), p.key)},
            {QStringLiteral("Update ") + p.word + QStringLiteral(" links"), true, {}, closesDialog(QStringLiteral("frmDialog"))}};
        commands << p.afterLinks;
        commands << MenuCommand{QStringLiteral("Unlink ") + p.word, true, {}, asksNo(p.question, linksOfItem(p.item, p.link, p.column))}
                 << MenuCommand{QStringLiteral("Find ") + p.word, true, {}, closesDialog(QStringLiteral("frmFind"))}
                 << MenuCommand{QStringLiteral("Print ") + p.word + QStringLiteral("s"), true, {}, previews()};
        commands << p.atEnd;
        sweepMenu(QStringLiteral("a ") + p.word + QStringLiteral(" of a released item"), collection, providersOf(p.item, p.column), p.column, p.key,
                  commands);
    }
}

void RowCommandSweepJourney::sweepAttachedRow(const AttachedRow& a) {
    hostTaskList();
    const Shown tasks = taskListOn(a.order);
    ASSERT_TRUE(tasks);
    step(QStringLiteral("the task list, %1: the %2 tab lists %3").arg(a.order, a.tab, a.key));
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, a.order) >= 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    clickTask(tasks, a.order);
    Shown table;
    ASSERT_TRUE(waitFor([&] { return (table = taskTab(tasks, a.tab)) && table.rowCount() == 1; }, 10000))
        << taskTabRows(tasks, a.tab).join('\n').toStdString();
    ASSERT_TRUE(taskTabRows(tasks, a.tab).value(1).startsWith(a.key)) << taskTabRows(tasks, a.tab).join('\n').toStdString();
    clickCell(table, 0);

    step(QStringLiteral("a right click on %1, its first entry, Display attributes: a window of the task list shows it").arg(a.key));
    QString shown;
    onDialog(a.title, [&](const Shown& dialog) {
        const Shown values = dialog.find(QStringLiteral("table"));
        const auto cells = [&] {
            QStringList texts;
            for (int r = 0; r < values.rowCount(); ++r)
                for (int c = 0; c < values.columnCount(); ++c) texts << values.cellText(r, c);
            return texts.join(QStringLiteral(" | "));
        };
        waitFor([&] { return cells().contains(a.key); }, 5000);
        shown = cells();
        desktop()->pressKey(QStringLiteral("Escape"));
    });
    ASSERT_TRUE(chooseFromTaskListContextMenu(table, 0, 0));
    EXPECT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 15000)) << "the attributes window shows";
    EXPECT_TRUE(shown.contains(a.key)) << shown.toStdString();

    step(QStringLiteral("its second entry, Open in collection: a collection of %1 opens in the user's main program").arg(a.key));
    const int before = int(workspaces().size());
    clickCell(table, 0);
    ASSERT_TRUE(chooseFromTaskListContextMenu(table, 0, 1));
    ASSERT_TRUE(waitFor([&] { return int(workspaces().size()) == before + 1; }, 20000)) << "a workspace opens in the main program";
    const WorkspaceWindow collection = activeWorkspace();
    EXPECT_TRUE(collection.title().contains(QStringLiteral("collection"), Qt::CaseInsensitive)) << collection.title().toStdString();
    EXPECT_TRUE(waitFor([&] { return findRow(collection.tree, a.keyColumn, a.key) >= 0; }, 10000))
        << visibleRows(collection.tree, {a.keyColumn}).join(' ').toStdString();
}

TEST_F(RowCommandSweepJourney, TheTaskListsAttachedObjectsMenusOfferOnlyWhatActs) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    sweepAttachedRow({QStringLiteral("EO-1"), QStringLiteral("Items"), QStringLiteral("P-1300"), kSweepItem, QStringLiteral("Item")});
}

// The Documents tab, on anna's task of EO-3, whose step has no attachments of its own: the tab
// lists the order's document. (ben's task of EO-1 lists no document: that step has an item of
// its own, and a step with attachments of its own shows only those, not the order's D-100.)
TEST_F(RowCommandSweepJourney, TheTaskListsAttachedDocumentsMenuOffersOnlyWhatActs) {
    ASSERT_TRUE(startAsAnna());
    sweepAttachedRow({QStringLiteral("EO-3"), QStringLiteral("Documents"), QStringLiteral("D-110"), QStringLiteral("DOC.DOC_KEY"),
                      QStringLiteral("Document")});
}

}  // namespace journeys

