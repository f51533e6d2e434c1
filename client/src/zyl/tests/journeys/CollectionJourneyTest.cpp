// Journey: a collection made by hand. An empty item collection; "Add existing..." takes two
// items chosen at once in its search window, whose columns read as the user names them; the
// query manager's wildcard search says how a value is matched when "q-9*" finds nothing and
// finds with "p-122*" what "P-122*" finds, and its OK adds the chosen rows to the collection. The collection is saved under a
// name, closed, and opened again with the same four items.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

// Fills one collection from two search windows and compares its rows after each addition and again
// after saving, closing and opening. The Add existing... dialog is worked by a handler registered
// beforehand, which leaves what it saw in locals that are checked afterwards. The query manager is
// worked directly in the test body while it stands open. Each stage relies on the rows of the one
// before: none, then two, then four.
const QString kCollectionKey = QStringLiteral("ITEM.ITEM_KEY");

// A row becomes "P-1111 | A", key and revision, and the list is sorted, so the comparisons do not
// depend on the order in which items were added.
QStringList collectionRows(zyl::FlexGrid* tree) {
    QStringList rows = visibleRows(tree, {kCollectionKey, QStringLiteral("ITEM.REVISION")});
    rows.sort();
    return rows;
}

}  // namespace

TEST_F(Journey, CollectionMadeByHandSavedAndOpenedAgain) {
    const QString name = QStringLiteral("Week parts");
    ASSERT_TRUE(startAsAnna());

    step("File > New Workspace...: an item collection without objects");
    WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QString());
    ASSERT_TRUE(collection.isValid());
    // Starting from an empty list means that the rows seen later come from the two searches alone.
    EXPECT_TRUE(collectionRows(collection.tree).isEmpty());

    step("The empty list's menu: Add existing...; q-9* finds nothing and says so; p-111*: two items chosen at once");
    QStringList captions, found;
    QString nothing, some;
    // The handler fills the locals by reference. A failed ASSERT in it ends the handler and not
    // the test, and the locals then stay empty and fail the checks that follow.
    onDialog(QStringLiteral("frmDirectLink"), [&](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
        ASSERT_TRUE(key && results && message);
        key->setFocus();
        QTest::keyClicks(key, QStringLiteral("q-9*"));
        QTest::keyClick(key, Qt::Key_Return);
        // The message is still empty before the first search, so its first text marks the end of
        // that search.
        ASSERT_TRUE(waitFor([&] { return !message->text().isEmpty(); }, 3000));
        nothing = message->text();
        EXPECT_EQ(results->rowCount(), 0);
        key->selectAll();
        QTest::keyClicks(key, QStringLiteral("p-111*"));
        QTest::keyClick(key, Qt::Key_Return);
        // The message cannot serve as the signal this time, because it still holds the text of the
        // first search. The rows can: there were none before.
        ASSERT_TRUE(waitFor([&] { return results->rowCount() > 1; }, 3000));
        some = message->text();
        for (int c = 0; c < results->columnCount(); ++c) captions << results->horizontalHeaderItem(c)->text();
        // The first two columns are read by whatever caption they carry, and the captions
        // themselves are checked after the dialog. value() gives an empty string if a column is
        // missing.
        found = tableRows(results, {captions.value(0), captions.value(1)});
        for (const QString& wanted : {QStringLiteral("P-1111 | A"), QStringLiteral("P-1112 | A")}) {
            // The position in the list of texts is used as the table row, which holds because
            // there is one text per row in the same order.
            const int row = int(found.indexOf(wanted));
            ASSERT_GE(row, 0) << wanted.toStdString() << " among " << found.join(" / ").toStdString();
            // A plain click would drop the row chosen before, so the Ctrl key is held to add the
            // second to the first. visualItemRect is in viewport coordinates, so the click is sent
            // to the viewport.
            QTest::mouseClick(results->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              results->visualItemRect(results->item(row, 0)).center());
        }
        savePictures(QStringLiteral("-add-existing"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    // With no rows in the list the centre of the viewport is free space, so the menu there is that
    // of the empty list.
    const QPoint empty = collection.tree->viewport()->rect().center();
    EXPECT_TRUE(chooseFromContextMenu(collection.tree->viewport(), empty, QStringLiteral("Add existing...")));
    EXPECT_EQ(captions, QStringList({"Item", "Revision", "Name"})) << "the columns as the user names them";
    EXPECT_TRUE(nothing.startsWith(QStringLiteral("Nothing found."))) << nothing.toStdString();
    EXPECT_TRUE(some.startsWith(QStringLiteral("3 found"))) << some.toStdString() << " (P-1110, P-1111, P-1112)";
    EXPECT_TRUE(waitFor([&] { return collectionRows(collection.tree) == QStringList({"P-1111 | A", "P-1112 | A"}); }, 5000))
        << collectionRows(collection.tree).join(" / ").toStdString();

    step("Tools > Query Manager...: Item is q-9*: nothing, and how a value is matched");
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager..."));
    const QueryManagerWindow qm = queryManagerWindow();
    // Guards the widget pointers used from here on: the structure counts as usable only when
    // complete() confirms it.
    ASSERT_TRUE(qm.complete());
    ASSERT_TRUE(chooseComboEntry(qm.object, QStringLiteral("Item")));
    ASSERT_TRUE(chooseComboEntry(qm.field, QStringLiteral("Item")));
    qm.value->setFocus();
    QTest::keyClicks(qm.value, QStringLiteral("q-9*"));
    QTest::keyClick(qm.value, Qt::Key_Return);
    pressButton(qm.window, QStringLiteral("Find"));
    EXPECT_TRUE(waitFor([&] { return !qm.outcome->text().isEmpty(); }, 5000));
    EXPECT_EQ(qm.results->topLevelItemCount(), 0);
    EXPECT_TRUE(qm.outcome->text().startsWith(QStringLiteral("Nothing found."))) << qm.outcome->text().toStdString();
    EXPECT_TRUE(qm.outcome->text().contains(QStringLiteral("capitals and small letters are the same")))
        << qm.outcome->text().toStdString();
    // The query manager is a window of its own, so its picture is taken directly. The folder comes
    // from ZYL_TEST_REPORT_DIR and falls back to test-report in the build directory.
    qm.window->grab().save(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") +
                        "/journeys/" + journeyName() + "-query-manager.png");

    step("Item is p-122*: the gaskets, as P-122* finds them; both chosen, OK adds them to the collection");
    // The next value is typed without selecting the old text, so the field has to be empty first.
    // Otherwise the pattern would read "q-9*p-122*".
    pressButton(qm.window, QStringLiteral("Clear"));
    qm.value->setFocus();
    QTest::keyClicks(qm.value, QStringLiteral("p-122*"));
    QTest::keyClick(qm.value, Qt::Key_Return);
    pressButton(qm.window, QStringLiteral("Find"));
    // The results were empty after the first query, so reaching two entries shows that the second
    // has finished.
    ASSERT_TRUE(waitFor([&] { return qm.results->topLevelItemCount() == 2; }, 5000)) << qm.results->topLevelItemCount();
    EXPECT_EQ(qm.outcome->text(), "2 found. OK adds all 2 to a collection.");
    qm.results->selectAll();
    pressButton(qm.window, QStringLiteral("OK"));
    EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("frmQueryManager")); }, 3000));
    // The two gaskets join the two items already there. Four rows prove that OK adds to the
    // collection and does not replace its content.
    EXPECT_TRUE(waitFor(
        [&] {
            return collectionRows(collection.tree) == QStringList({"P-1111 | A", "P-1112 | A", "P-1220 | A", "P-1221 | A"});
        },
        5000))
        << collectionRows(collection.tree).join(" / ").toStdString();

    step("Save: the collection's name");
    // The query manager was in front until now. Save and File > Close Workspace are meant for the
    // collection, so it is made the active window first.
    bringToFront(collection);
    onDialog(QStringLiteral("dlgSave"), [name](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, name)); });
    click(workspaceTool(collection, {QStringLiteral("Save")}), QStringLiteral("Save"));
    EXPECT_TRUE(collection.title().contains(name)) << collection.title().toStdString();

    step("File > Close Workspace, then File > Open Workspace...: the same four items");
    click(mainTool({QStringLiteral("File"), QStringLiteral("Close Workspace")}), QStringLiteral("File > Close Workspace"));
    // No handler for a save question is registered here: the collection has just been saved, so it
    // has to close without asking.
    ASSERT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the collection closed without a question";
    onDialog(QStringLiteral("dlgOpen"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstWorkspaces"));
        ASSERT_TRUE(list);
        QListWidgetItem* chosen = nullptr;
        QStringList listed;
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
            // The entry is matched by its beginning, because its text may go on after the name. If
            // nothing matches, chosen stays null and the assertion below prints what was listed.
            if (list->item(i)->text().startsWith(name)) chosen = list->item(i);
        }
        ASSERT_TRUE(chosen) << listed.join(", ").toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Open Workspace...")}), QStringLiteral("File > Open Workspace..."));
    // The variable takes the newly opened window, as the tree of the closed one must no longer be
    // used.
    collection = activeWorkspace(5000);
    ASSERT_TRUE(collection.isValid());
    EXPECT_TRUE(collection.title().contains(name)) << collection.title().toStdString();
    EXPECT_TRUE(waitFor(
        [&] {
            return collectionRows(collection.tree) == QStringList({"P-1111 | A", "P-1112 | A", "P-1220 | A", "P-1221 | A"});
        },
        5000))
        << collectionRows(collection.tree).join(" / ").toStdString();
    // The name shown in the reopened list is compared with the server's value and not with a fixed
    // text, so the check holds whatever the test data calls the item.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1221"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")})
                  .value(QStringLiteral("ITEM.ITEM_NAME")),
              collection.tree->TextMatrix(findRow(collection.tree, kCollectionKey, QStringLiteral("P-1221")),
                                          collection.tree->ColIndex(QStringLiteral("ITEM.ITEM_NAME"))))
        << "the rows show the server's names";
}

}  // namespace journeys
