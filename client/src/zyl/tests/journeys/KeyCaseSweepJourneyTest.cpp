// Journey: every key field a user types finds the object the server finds, in any letter case.
// The server matches keys without regard to case, so "p-1100" and "P-1100" name one item; each
// window where the user types a key (the new-workspace dialog, the query manager, the find
// window, the search window of Add existing... and of the link commands, the provider dialogs)
// is worked once with the key in capitals and once in small letters, and the object the window
// then shows (or the server holds) must be the same, under the server's key. Where the first
// way would leave a link made (the provider dialogs), the key is typed in small letters only
// and the server's key is the one expected.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace journeys {

namespace {

const QString kCaseItemKey = QStringLiteral("ITEM.ITEM_KEY");

// A key field: what the user does with the key typed, and what the window or the server then
// shows of the object found (its keys as the user reads them).
struct KeyCase {
    QString field;                                  // the window and field, as the user names them
    QString capitals;                               // the key as the server holds it
    std::function<QStringList(const QString&)> act;  // the window worked with the typed key
    bool capitalsFirst = true;                      // also typed in capitals (nothing is left made)
};

// The rows of the search window's results (their keys), the window cancelled.
std::function<void(QDialog*)> caseSearchAct(const QString& typed, QStringList& found) {
    return [typed, &found](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        ASSERT_TRUE(key && results);
        key->setFocus();
        QTest::keyClicks(key, typed);
        QTest::keyClick(key, Qt::Key_Return);
        waitFor([&] { return results->rowCount() > 0; }, 3000);
        for (int r = 0; r < results->rowCount(); ++r)
            if (results->item(r, 0)) found << results->item(r, 0)->text();
        dialog->reject();
    };
}

// The entry field of a provider dialog's page (loaded after the window shows), its text
// replaced by the user's.
QLineEdit* caseTypeInto(QDialog* dialog, const QString& field, const QString& text) {
    QLineEdit* edit = nullptr;
    waitFor([&] { return (edit = dialog->findChild<QLineEdit*>(field)) != nullptr; }, 3000);
    if (!edit) return nullptr;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return edit;
}

}  // namespace

TEST_F(Journey, EveryTypedKeyFindsTheSameObjectInSmallLetters) {
    ASSERT_TRUE(startAsAnna());
    // A workspace the user works the key fields from: a structure of P-1000, in work.
    const WorkspaceWindow structure =
        newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Work-in-progress"), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());

    // P-1110 in a new collection, its Providers tab shown and the manufacturer's row chosen:
    // the entry of that caption among the pane's drop-downs (null when any step fails).
    const auto manufacturerTool = [&](const QString& firm, const QString& entry) -> QAction* {
        const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
        if (!collection.isValid()) return nullptr;
        clickCell(collection.tree, findRow(collection.tree, kCaseItemKey, QStringLiteral("P-1110")), kCaseItemKey);
        showPropertyPane(collection);
        zyl::FlexGrid* manufacturers = openPaneTab(collection, QStringLiteral("Providers"));
        if (!manufacturers) return nullptr;
        settle(1000);  // the tab reads its rows once more after it shows
        for (zyl::FlexGrid* grid : collection.propertyPane()->findChildren<zyl::FlexGrid*>())
            if (grid->isVisible() && grid->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID")) >= 0) manufacturers = grid;
        clickCell(manufacturers, findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), firm), QStringLiteral("MANUFACTURERS.DESCRIPTION"));
        QAction* found = nullptr;
        for (const QString& button : toolCaptions(collection.propertyPane()))
            if (!found) found = tool(collection.propertyPane(), {button, entry});
        return found;
    };

    const QList<KeyCase> cases{
        {QStringLiteral("File > New Workspace...: the root key"), QStringLiteral("P-1100"),
         [&](const QString& typed) {
             const WorkspaceWindow opened = newWorkspace(QStringLiteral("Item collection"), QString(), typed);
             return opened.isValid() ? visibleRows(opened.tree, {kCaseItemKey}) : QStringList{QStringLiteral("(no window)")};
         }},
        {QStringLiteral("Tools > Query Manager...: Item is"), QStringLiteral("P-1220"),
         [&](const QString& typed) {
             QStringList found;
             const QueryManagerWindow qm = searchInQueryManager(QStringLiteral("Item"), QStringLiteral("Item"), typed);
             if (!qm.complete()) return QStringList{QStringLiteral("(no query manager)")};
             waitFor([&] { return !qm.outcome->text().isEmpty(); }, 5000);
             for (int r = 0; r < qm.results->topLevelItemCount(); ++r) found << qm.results->topLevelItem(r)->text(0);
             allowBox(QStringLiteral("The query has changed and is not saved."), zyl::vb::Yes);
             qm.window->close();
             return found;
         }},
        {QStringLiteral("Find... (Ctrl+F): Contains"), QStringLiteral("P-1110"),
         [&](const QString& typed) {
             activateMainWindow();
             bringToFront(structure);
             clickCell(structure.tree, findRow(structure.tree, kCaseItemKey, QStringLiteral("P-1000")), kCaseItemKey);
             onDialog(QStringLiteral("frmFind"), [typed](QDialog* dialog) {
                 auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
                 ASSERT_TRUE(text);
                 QTest::keyClicks(text, typed);
                 QTest::keyClick(text, Qt::Key_Return);
             });
             QTest::keyClick(structure.tree->viewport(), Qt::Key_F, Qt::ControlModifier);
             settle();
             activateMainWindow();
             return markedRows(structure.tree, kCaseItemKey);
         }},
        {QStringLiteral("Link > Link an existing child...: the search window's key"), QStringLiteral("P-1400"),
         [&](const QString& typed) {
             QStringList found;
             bringToFront(structure);
             clickCell(structure.tree, findRow(structure.tree, kCaseItemKey, QStringLiteral("P-1000")), kCaseItemKey);
             onDialog(QStringLiteral("frmDirectLink"), caseSearchAct(typed, found));
             openMenu(workspaceTool(structure, {QStringLiteral("Link")}));
             click(workspaceTool(structure, {QStringLiteral("Link"), QStringLiteral("Link an existing child...")}),
                   QStringLiteral("Link > Link an existing child..."));
             return found;
         }},
        {QStringLiteral("Add existing...: the search window's key"), QStringLiteral("P-1221"),
         [&](const QString& typed) {
             QStringList found;
             const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1600"));
             if (!collection.isValid()) return QStringList{QStringLiteral("(no window)")};
             onDialog(QStringLiteral("frmDirectLink"), caseSearchAct(typed, found));
             chooseFromContextMenuPath(collection.tree->viewport(), belowTheRows(collection.tree), {QStringLiteral("Add existing...")});
             return found;
         }},
        {QStringLiteral("Providers tab, M-01 > Approved suppliers: Supplier"), QStringLiteral("S-03"),
         [&](const QString& typed) {
             QAction* approved = manufacturerTool(QStringLiteral("M-01"), QStringLiteral("Approved suppliers"));
             if (!approved) return QStringList{QStringLiteral("(no Approved suppliers)")};
             QStringList listed;
             WhenDialogReady dialog(QStringLiteral("frmDialog"), [&](QDialog* window) {
                 caseTypeInto(window, QStringLiteral("SUPPLIER.SUPPLIER_ID"), typed);
                 caseTypeInto(window, QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO"), QStringLiteral("BC-77"));
                 caseTypeInto(window, QStringLiteral("ITEM_SUPPLIERS.PRIORITY"), QStringLiteral("3"));
                 pressButton(window, QStringLiteral("Add"));
                 if (auto* list = window->findChild<zyl::FlexGrid*>(QStringLiteral("fg")))
                     for (const QString& row : visibleRows(list, {QStringLiteral("SUPPLIER.SUPPLIER_ID"),
                                                                  QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")}))
                         if (row.endsWith(QStringLiteral("| BC-77"))) listed << QStringLiteral("listed ") + row.section(QLatin1Char(' '), 0, 0);
                 pressButton(window, QStringLiteral("OK"));
             });
             click(approved, QStringLiteral("Approved suppliers"));
             // What the server holds for the part, and the tab's approved suppliers of M-01.
             const QStringList stored = linkedLines(server(), QStringLiteral("ITEM"),
                                                    {{kCaseItemKey, QStringLiteral("P-1110")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                                                    QStringLiteral("ITEM_SUPPLIERS"),
                                                    {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")});
             for (const QString& line : stored)
                 if (line.endsWith(QStringLiteral("| BC-77"))) listed << QStringLiteral("stored ") + line.section(QLatin1Char(' '), 0, 0);
             return listed;
         },
         false},
        {QStringLiteral("Link > Link the source as manufacturer: the providers list's Manufacturer"), QStringLiteral("M-02"),
         [&](const QString& typed) {
             // M-03 taken as the source from P-1110's Providers tab; the entry's manufacturer
             // typed over by the user.
             QAction* select = manufacturerTool(QStringLiteral("M-03"), QStringLiteral("Select manufacturer"));
             if (!select || !click(select, QStringLiteral("Select manufacturer"))) return QStringList{QStringLiteral("(no source)")};
             const WorkspaceWindow target = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
             if (!target.isValid()) return QStringList{QStringLiteral("(no window)")};
             clickCell(target.tree, findRow(target.tree, kCaseItemKey, QStringLiteral("P-1550")), kCaseItemKey);
             QStringList listed;
             onDialog(QStringLiteral("frmProvidersList"), [&](QDialog* dialog) {
                 caseTypeInto(dialog, QStringLiteral("MANUFACTURERS.FIRM_ID"), typed);
                 caseTypeInto(dialog, QStringLiteral("ITEM_MNFS.MPN"), QStringLiteral("HX-9"));
                 caseTypeInto(dialog, QStringLiteral("ITEM_MNFS.PRIORITY"), QStringLiteral("1"));
                 pressButton(dialog, QStringLiteral("Add"));
                 if (auto* list = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg")))
                     for (const QString& row : visibleRows(list, {QStringLiteral("MANUFACTURERS.FIRM_ID")})) listed << QStringLiteral("listed ") + row;
                 pressButton(dialog, QStringLiteral("OK"));
             });
             openMenu(workspaceTool(target, {QStringLiteral("Link")}));
             click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as manufacturer")}),
                   QStringLiteral("Link > Link the source as manufacturer"));
             for (const QString& line : linkedLines(server(), QStringLiteral("ITEM"), {{kCaseItemKey, QStringLiteral("P-1550")}},
                                                    QStringLiteral("ITEM_MNFS"), {QStringLiteral("MANUFACTURERS.FIRM_ID")}))
                 listed << QStringLiteral("stored ") + line;
             return listed;
         },
         false},
    };

    for (const KeyCase& c : cases) {
        step(c.field);
        const QString small = c.capitals.toLower();
        ASSERT_NE(small, c.capitals);
        QStringList expected;
        if (c.capitalsFirst) {
            expected = c.act(c.capitals);
            EXPECT_TRUE(expected.join(QLatin1Char(' ')).contains(c.capitals)) << c.field.toStdString() << ": " << c.capitals.toStdString()
                                                                              << " finds " << expected.join(" / ").toStdString();
        }
        const QStringList inSmallLetters = c.act(small);
        if (c.capitalsFirst) {
            EXPECT_EQ(inSmallLetters, expected) << c.field.toStdString() << ": " << small.toStdString() << " finds another object";
        } else {
            EXPECT_EQ(inSmallLetters, QStringList({QStringLiteral("listed ") + c.capitals, QStringLiteral("stored ") + c.capitals}))
                << c.field.toStdString() << ": " << small.toStdString();
        }
        savePictures(QStringLiteral("-") + c.capitals);
    }
}

}  // namespace journeys
