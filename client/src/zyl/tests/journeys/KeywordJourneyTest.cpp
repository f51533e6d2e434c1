// Journey: keywords across two users. anna associates the keyword ATEX with the seal set P-1550:
// a box says it is done, the item's Keywords tab shows it, the server holds the link; with no
// keyword taken from a keywords tab, "Associate selected keyword" is not offered. ben, at his
// own program, finds the item by its keyword in the query manager and sees the keyword in the
// Keywords tab of the collection the result opens in.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// One test body serves two users: role() decides which half runs, and anna's half ends by starting
// ben's through playRole. The two halves share no variables; what ben finds rests on the link
// anna's half has made on the server, so the order anna, then ben, is fixed. Both halves read the
// tab through shownKeywords, while keywordsOnServer gives anna's half a second view that doesn't
// depend on the window.
const QString kKeywordItemKey = QStringLiteral("ITEM.ITEM_KEY");

// The keywords the property pane's Keywords tab shows: "keyword | class".
QStringList shownKeywords(const WorkspaceWindow& workspace) {
    QWidget* pane = workspace.propertyPane();
    // The bracketed texts returned here and at the end can't equal a real row, so a comparison
    // fails and its message tells which part was absent.
    if (!pane) return {QStringLiteral("(no pane)")};
    // The pane can hold several grids, so the one wanted is recognised by being visible and having
    // the keyword column; the first match is returned.
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(QStringLiteral("KEY_GLOSS.KEYWORD")) >= 0)
            return visibleRows(grid, {QStringLiteral("KEY_GLOSS.KEYWORD"), QStringLiteral("KEY_GLOSS.KEYWORD_CLASS")});
    return {QStringLiteral("(no keywords grid)")};
}

// Gives the keyword alone, without its class, so the same link reads "ATEX" here and "ATEX |
// CERTIFICATE" in the tab.
QStringList keywordsOnServer(const pdmtest::TestServer& server) {
    return linkedLines(server, QStringLiteral("ITEM"), {{kKeywordItemKey, QStringLiteral("P-1550")}}, QStringLiteral("RELATED_KEYWORD"),
                       {QStringLiteral("KEY_GLOSS.KEYWORD")});
}

}  // namespace

TEST_F(Journey, KeywordAssociatedShownAndFoundByAnotherUser) {
    // ---- ben, at his own program ----
    if (role() == QLatin1String("ben")) {
        ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, "ben", "ben-pw", "P100"); }));
        step("ben: Tools > Query Manager...: items whose keyword is ATEX");
        click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager..."));
        const QueryManagerWindow qm = queryManagerWindow();
        ASSERT_TRUE(qm.complete());
        ASSERT_TRUE(chooseComboEntry(qm.object, QStringLiteral("Item")));
        QStringList fields;
        // Gathered only for the failure message of the next check.
        for (int i = 0; i < qm.field->count(); ++i) fields << qm.field->itemText(i);
        ASSERT_TRUE(chooseComboEntry(qm.field, QStringLiteral("Keywords: Keyword"))) << "the fields offered: " << fields.join(", ").toStdString();
        qm.value->setFocus();
        QTest::keyClicks(qm.value, QStringLiteral("ATEX"));
        QTest::keyClick(qm.value, Qt::Key_Return);
        // Return in the value field turns the entry into a condition; the count is asserted
        // because item(0) is dereferenced next.
        ASSERT_EQ(qm.conditions->count(), 1);
        EXPECT_EQ(qm.conditions->item(0)->text(), "Keyword is ATEX");
        pressButton(qm.window, QStringLiteral("Find"));
        QStringList found;
        EXPECT_TRUE(waitFor(
            [&] {
                // The lambda runs again at each poll, so without clearing, rows would pile up and
                // the exact comparison with one row could never hold. After a timeout the list
                // holds the last poll's rows for the message.
                found.clear();
                for (int i = 0; i < qm.results->topLevelItemCount(); ++i) found << qm.results->topLevelItem(i)->text(0);
                return found == QStringList({"P-1550"});
            },
            5000))
            << found.join(" / ").toStdString();

        step("ben: OK opens the found item in a collection; its Keywords tab");
        qm.results->selectAll();
        pressButton(qm.window, QStringLiteral("OK"));
        const WorkspaceWindow collection = activeWorkspace(5000);
        ASSERT_TRUE(collection.isValid());
        EXPECT_EQ(visibleRows(collection.tree, {kKeywordItemKey}), QStringList({"P-1550"}));
        clickCell(collection.tree, findRow(collection.tree, kKeywordItemKey, QStringLiteral("P-1550")), kKeywordItemKey);
        ASSERT_TRUE(showPaneTab(collection, QStringLiteral("Keywords")));
        EXPECT_TRUE(waitFor([&] { return shownKeywords(collection) == QStringList({"ATEX | CERTIFICATE"}); }, 5000))
            << shownKeywords(collection).join(" / ").toStdString();
        // Without this return ben's run would go on into anna's steps and reach playRole again.
        return;
    }

    // ---- anna ----
    ASSERT_TRUE(startAsAnna());
    step("An item collection on P-1550, its Keywords tab: none yet");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(collection.isValid());
    clickCell(collection.tree, findRow(collection.tree, kKeywordItemKey, QStringLiteral("P-1550")), kKeywordItemKey);
    ASSERT_TRUE(showPaneTab(collection, QStringLiteral("Keywords")))
        << tabCaptions(collection.paneTabs()).join(", ").toStdString();
    // An empty list shows no grid at all.
    EXPECT_TRUE(waitFor(
        [&] {
            const QStringList shown = shownKeywords(collection);
            // "(no pane)" is not accepted here, so a missing pane fails the check instead of
            // passing as an empty list.
            return shown.isEmpty() || shown == QStringList({"(no keywords grid)"});
        },
        5000))
        << shownKeywords(collection).join(" / ").toStdString();

    step("No keyword taken from a keywords tab: Associate selected keyword is not offered");
    QAction* selected = workspaceTool(collection, {QStringLiteral("Tools"), QStringLiteral("Associate selected keyword")});
    ASSERT_TRUE(selected);
    EXPECT_FALSE(selected->isEnabled());

    step("Tools > Associate keyword...: a search for none says so; at* finds ATEX; ATEX chosen; a box says it is done");
    // Filled by the dialog handler and checked after the menu click. A failed ASSERT inside the
    // handler leaves only the handler, not the test; if that happens before the text is copied,
    // this stays empty and the startsWith check below fails.
    QString nothing;
    onDialog(QStringLiteral("frmKeywordChooser"), [this, &nothing](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstKeywords"));
        auto* pattern = dialog->findChild<QLineEdit*>(QStringLiteral("txtPattern"));
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
        ASSERT_TRUE(list && pattern && message);
        // Selecting first makes the typed pattern replace what the field holds; before the second
        // search it keeps "at*" from being joined to "no-such*".
        pattern->selectAll();
        QTest::keyClicks(pattern, QStringLiteral("no-such*"));
        pressButton(dialog, QStringLiteral("Search"));
        EXPECT_EQ(list->count(), 0);
        // Copied before the second search, which may change the label.
        nothing = message->text();
        pattern->selectAll();
        QTest::keyClicks(pattern, QStringLiteral("at*"));
        pressButton(dialog, QStringLiteral("Search"));
        const QList<QListWidgetItem*> atex = list->findItems(QStringLiteral("ATEX"), Qt::MatchExactly);
        // The pattern may list other keywords too, so only the exact entry is counted; first()
        // below needs it to exist.
        ASSERT_EQ(atex.size(), 1);
        // visualItemRect gives viewport coordinates, hence the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(atex.first()).center());
        savePictures(QStringLiteral("-keyword-chooser"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    // Announced before the click, like the dialog handler, because both windows appear in the
    // course of that one menu command.
    expectBox(QStringLiteral("P-1550 - ATEX"));
    click(workspaceTool(collection, {QStringLiteral("Tools"), QStringLiteral("Associate keyword...")}),
          QStringLiteral("Tools > Associate keyword..."));
    EXPECT_TRUE(nothing.startsWith(QStringLiteral("Nothing found."))) << nothing.toStdString();
    // Read once without waiting, so the link has to be stored by the time the menu click returns;
    // the tab below gets up to five seconds to catch up.
    EXPECT_EQ(keywordsOnServer(server()), QStringList({"ATEX"}));
    EXPECT_TRUE(waitFor([&] { return shownKeywords(collection) == QStringList({"ATEX | CERTIFICATE"}); }, 5000))
        << "the Keywords tab shows it: " << shownKeywords(collection).join(" / ").toStdString();

    step("ben, at his program, finds the item by its keyword");
    // Kept last: ben's search finds P-1550 only once the link is on the server.
    ASSERT_TRUE(playRole(QStringLiteral("ben")));
}

}  // namespace journeys
