// Journey: the queries of the application bar. In the query manager anna searches the items
// "P-12*" and saves the query under a name; the application bar's queries group lists it at
// once. The query manager closed, the entry chosen in the bar opens the query manager with the
// saved search, which finds the same items. The entry deleted from the bar (its menu, the
// question answered Yes) is gone from the bar and from the saved queries.

#include "JourneySupport.h"

#include "FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace journeys {

namespace {

// The entry of that caption in an application-bar group's list; null when none.
QListWidgetItem* barEntry(QListWidget* list, const QString& caption) {
    // Compares whole captions, and the first match wins if two are equal. The list owns the item,
    // so the pointer is good until the entry is removed; the journey looks it up again for each
    // step instead of keeping it.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == caption) return list->item(i);
    return nullptr;
}

// Captions in list order, used for the check that the group is empty and for the failure messages.
QStringList barEntries(QListWidget* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    return entries;
}

}  // namespace

// The steps build on each other: the query saved in the first query manager is the one opened from
// the bar, and its search results are kept in `found` to be compared with those of the reopened
// query. The deletion at the end is checked both in the list and on disk.
TEST_F(Journey, QueriesOfTheApplicationBar) {
    const QString name = QStringLiteral("Housing parts");
    ASSERT_TRUE(startAsAnna());
    FrmMain* window = mainWindow();

    step("View > Application Bar; its queries group is empty");
    QAction* barTool = mainTool({QStringLiteral("View"), QStringLiteral("Application Bar")});
    ASSERT_TRUE(barTool);
    // The tool is a toggle, so a click while the bar is already shown would hide it.
    if (!barTool->isChecked()) click(barTool, QStringLiteral("View > Application Bar"));
    auto* header = window->findChild<QToolButton*>(QStringLiteral("hdr_keyQueries"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lst_keyQueries"));
    ASSERT_TRUE(header && list) << "the application bar's queries group";
    QTest::mouseClick(header, Qt::LeftButton);
    settle();
    EXPECT_TRUE(barEntries(list).isEmpty()) << barEntries(list).join(", ").toStdString();

    step("Tools > Query Manager...: Item is P-12*, found, saved under a name");
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Query Manager...")}), QStringLiteral("Tools > Query Manager..."));
    QueryManagerWindow qm = queryManagerWindow();
    ASSERT_TRUE(qm.complete());
    ASSERT_TRUE(chooseComboEntry(qm.object, QStringLiteral("Item")));
    ASSERT_TRUE(chooseComboEntry(qm.field, QStringLiteral("Item")));
    qm.value->setFocus();
    QTest::keyClicks(qm.value, QStringLiteral("P-12*"));
    // Return enters the typed value as a condition before Find is pressed; the reopened query is
    // later expected to show exactly one condition with this text.
    QTest::keyClick(qm.value, Qt::Key_Return);
    pressButton(qm.window, QStringLiteral("Find"));
    QStringList found;
    ASSERT_TRUE(waitFor(
        [&] {
            // waitFor runs this again and again, so the list is emptied first; otherwise rows of
            // earlier polls would pile up and the later comparison would fail.
            found.clear();
            for (int i = 0; i < qm.results->topLevelItemCount(); ++i) found << qm.results->topLevelItem(i)->text(0);
            return !found.isEmpty();
        },
        5000));
    // The name is registered before the button is pressed, because the press itself brings up the
    // question that needs it.
    expectInput(QStringLiteral("Save the query"), name);
    pressButton(qm.window, QStringLiteral("Save query..."));
    EXPECT_TRUE(waitFor([&] { return barEntry(list, name) != nullptr; }, 3000))
        << "the bar lists the saved query: " << barEntries(list).join(", ").toStdString();

    step("The query manager closed; the bar's entry opens it with the saved search");
    pressButton(qm.window, QStringLiteral("Cancel"));
    EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("frmQueryManager")); }, 3000));
    // Looked up after the query manager has closed, so that the pointer belongs to the list as it
    // is now.
    QListWidgetItem* entry = barEntry(list, name);
    ASSERT_TRUE(entry);
    // An entry outside the visible part would have a rectangle the mouse can't hit. visualItemRect
    // gives viewport coordinates, which is why the clicks go to the viewport and not to the list.
    list->scrollToItem(entry);
    const QPoint at = list->visualItemRect(entry).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitFor([&] { return shownWindow(QStringLiteral("frmQueryManager")) != nullptr; }, 3000)) << "the query manager opened";
    // The widgets held in `qm` belonged to the closed window, so they must be fetched again before
    // use.
    qm = queryManagerWindow();
    ASSERT_TRUE(qm.complete());
    EXPECT_EQ(qm.conditions->count(), 1);
    // EXPECT_EQ above doesn't stop the test, so the count is checked again here before item(0) is
    // touched; with an empty list item(0) would be null.
    EXPECT_TRUE(qm.conditions->count() == 1 && qm.conditions->item(0)->text().contains(QStringLiteral("P-12*")))
        << (qm.conditions->count() ? qm.conditions->item(0)->text().toStdString() : std::string("(no condition)"));
    pressButton(qm.window, QStringLiteral("Find"));
    QStringList again;
    EXPECT_TRUE(waitFor(
        [&] {
            again.clear();
            for (int i = 0; i < qm.results->topLevelItemCount(); ++i) again << qm.results->topLevelItem(i)->text(0);
            // Same rows in the same order as the first search; a partly filled result keeps the
            // wait going.
            return again == found;
        },
        5000))
        << again.join(", ").toStdString() << " instead of " << found.join(", ").toStdString();
    pressButton(qm.window, QStringLiteral("Cancel"));

    step("The entry's menu > Delete, answered Yes: gone from the bar and the saved queries");
    entry = barEntry(list, name);
    ASSERT_TRUE(entry);
    // The expected text is `Delete "Housing parts`, without the closing quote. It is registered
    // before the menu entry is chosen, since choosing it raises the question.
    expectBox(QStringLiteral("Delete \"") + name, zyl::vb::Yes);
    ASSERT_TRUE(chooseFromContextMenu(list->viewport(), list->visualItemRect(entry).center(), QStringLiteral("Delete")));
    EXPECT_TRUE(waitFor([&] { return barEntry(list, name) == nullptr; }, 3000)) << barEntries(list).join(", ").toStdString();
    // The saved query is a file named after its caption, here "Housing parts.zylq"; an entry
    // removed from the bar alone would leave it behind.
    EXPECT_FALSE(QFileInfo::exists(appDataPath() + QStringLiteral("/KvoPLM/store/queries/") + name + QStringLiteral(".zylq")));
}

}  // namespace journeys
