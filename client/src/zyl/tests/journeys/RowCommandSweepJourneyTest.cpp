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

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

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

// The chosen row: its workspace and key.
struct SweptRow {
    QString kind;
    const WorkspaceWindow* workspace;
    QString key;
    QString keyColumn = kSweepItem;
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
