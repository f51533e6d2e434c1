// Journey: a manufacturer added to an item through the providers list, across two users. anna
// opens P-1110 and checks it out: its Providers tab shows the manufacturers, the suppliers and
// the subcontractors' grid with its columns. She takes Nordic Drives (M-03) as the source with
// "Select manufacturer" and links it to the seal set P-1550 with "Link the source as
// manufacturer" (the other link commands cannot serve a manufacturer and stay disabled): the
// providers list opens with M-03 in its entry; she gives the part number and priority, adds
// the line, OK. The server holds the link and P-1550's Providers tab shows it; ben, at his own
// program, sees it in his.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace journeys {

namespace {

const QString kProvItemKey = QStringLiteral("ITEM.ITEM_KEY");
const QStringList kProvManufacturerColumns{QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN"),
                                           QStringLiteral("ITEM_MNFS.PRIORITY")};

// The visible provider grid of the pane that has the column.
zyl::FlexGrid* provGrid(QWidget* pane, const QString& columnKey) {
    if (!pane) return nullptr;
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(columnKey) >= 0) return grid;
    return nullptr;
}

QStringList provManufacturersOnServer(const pdmtest::TestServer& server) {
    return linkedLines(server, QStringLiteral("ITEM"), {{kProvItemKey, QStringLiteral("P-1550")}}, QStringLiteral("ITEM_MNFS"),
                       kProvManufacturerColumns);
}

}  // namespace

TEST_F(Journey, ManufacturerLinkedThroughTheProvidersList) {
    // The Providers tab of the workspace's row, once it has loaded its manufacturers.
    const auto providersTab = [this](const WorkspaceWindow& workspace) -> zyl::FlexGrid* {
        if (!showPaneTab(workspace, QStringLiteral("Providers"))) return nullptr;
        zyl::FlexGrid* grid = nullptr;
        waitFor([&] { return (grid = provGrid(workspace.propertyPane(), QStringLiteral("MANUFACTURERS.FIRM_ID"))) != nullptr; }, 5000);
        return grid;
    };
    // ---- ben, at his own program ----
    if (role() == QLatin1String("ben")) {
        ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, "ben", "ben-pw", "P100"); }));
        step("ben: P-1550's Providers tab");
        const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
        ASSERT_TRUE(collection.isValid());
        clickCell(collection.tree, findRow(collection.tree, kProvItemKey, QStringLiteral("P-1550")), kProvItemKey);
        zyl::FlexGrid* manufacturers = providersTab(collection);
        ASSERT_TRUE(manufacturers);
        EXPECT_TRUE(waitFor([&] { return visibleRows(manufacturers, kProvManufacturerColumns) == QStringList({"M-03 | ND-410 | 1"}); },
                            5000))
            << visibleRows(manufacturers, kProvManufacturerColumns).join(" / ").toStdString();
        return;
    }

    // ---- anna ----
    ASSERT_TRUE(startAsAnna());
    step("An item collection on P-1110, checked out; the Providers tab of P-1110 B");
    const WorkspaceWindow source = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1110"));
    ASSERT_TRUE(source.isValid());
    clickCell(source.tree, findRow(source.tree, kProvItemKey, QStringLiteral("P-1110")), kProvItemKey);
    click(workspaceTool(source, {QStringLiteral("Check out")}), QStringLiteral("Check out"));
    int revisionB = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            revisionB = int(visibleRows(source.tree, {kProvItemKey, QStringLiteral("ITEM.REVISION")}).indexOf(QStringLiteral("P-1110 | B")));
            return revisionB >= 0;
        },
        5000));
    clickCell(source.tree, source.tree->model()->visibleRow(revisionB), kProvItemKey);
    zyl::FlexGrid* manufacturers = providersTab(source);
    ASSERT_TRUE(manufacturers);
    ASSERT_TRUE(waitFor([&] { return visibleRows(manufacturers, {QStringLiteral("MANUFACTURERS.FIRM_ID")}).size() == 2; }, 5000));
    zyl::FlexGrid* subcontractors = provGrid(source.propertyPane(), QStringLiteral("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"));
    ASSERT_TRUE(subcontractors) << "the subcontractors' grid shows";
    EXPECT_GT(subcontractors->height(), 30) << "with room for its rows";
    EXPECT_EQ(headers(subcontractors).value(0), "Subcontractor") << headers(subcontractors).join(", ").toStdString();

    step("M-03: Manufacturers > Select manufacturer");
    settle(1000);  // the tab reads its rows once more after it shows
    const int m03 = findRow(manufacturers, QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("M-03"));
    ASSERT_GE(m03, 0);
    clickCell(manufacturers, m03, QStringLiteral("MANUFACTURERS.DESCRIPTION"));
    QAction* select = nullptr;
    for (const QString& button : toolCaptions(source.propertyPane()))
        if (!select) select = tool(source.propertyPane(), {button, QStringLiteral("Select manufacturer")});
    ASSERT_TRUE(select) << toolCaptions(source.propertyPane()).join(", ").toStdString();
    click(select, QStringLiteral("Select manufacturer"));

    step("A collection on P-1550: Link > Link the source as manufacturer; the others are not offered");
    const WorkspaceWindow target = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1550"));
    ASSERT_TRUE(target.isValid());
    clickCell(target.tree, findRow(target.tree, kProvItemKey, QStringLiteral("P-1550")), kProvItemKey);
    ASSERT_TRUE(openMenu(workspaceTool(target, {QStringLiteral("Link")})));
    for (const char* entry : {"Link the source as child", "Link the source as material", "Link the source as local alternate"}) {
        QAction* action = workspaceTool(target, {QStringLiteral("Link"), QString::fromLatin1(entry)});
        if (action) {
            EXPECT_FALSE(action->isEnabled()) << entry;
        }
    }
    QStringList entryShown;
    onDialog(QStringLiteral("frmProvidersList"), [&](QDialog* dialog) {
        // The page loads its entry after the window shows.
        ASSERT_TRUE(waitFor([&] { return dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_MNFS.MPN")) != nullptr; }, 3000))
            << shownTexts(dialog).join(" / ").toStdString();
        auto* firm = dialog->findChild<QLineEdit*>(QStringLiteral("MANUFACTURERS.FIRM_ID"));
        auto* mpn = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_MNFS.MPN"));
        auto* priority = dialog->findChild<QLineEdit*>(QStringLiteral("ITEM_MNFS.PRIORITY"));
        ASSERT_TRUE(firm && mpn && priority);
        entryShown << firm->text();
        mpn->setFocus();
        QTest::keyClicks(mpn, QStringLiteral("ND-410"));
        priority->setFocus();
        priority->selectAll();
        QTest::keyClicks(priority, QStringLiteral("1"));
        pressButton(dialog, QStringLiteral("Add"));
        auto* list = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(list);
        entryShown << visibleRows(list, kProvManufacturerColumns);
        savePictures(QStringLiteral("-providers-list"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(target, {QStringLiteral("Link"), QStringLiteral("Link the source as manufacturer")}),
          QStringLiteral("Link > Link the source as manufacturer"));
    EXPECT_EQ(entryShown, QStringList({"M-03", "M-03 | ND-410 | 1"})) << "the entry filled with the source, the line added";
    EXPECT_EQ(provManufacturersOnServer(server()), QStringList({"M-03 | ND-410 | 1"}));

    step("P-1550's Providers tab shows the manufacturer");
    clickCell(target.tree, findRow(target.tree, kProvItemKey, QStringLiteral("P-1550")), kProvItemKey);
    zyl::FlexGrid* linked = providersTab(target);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(waitFor([&] { return visibleRows(linked, kProvManufacturerColumns) == QStringList({"M-03 | ND-410 | 1"}); }, 5000))
        << visibleRows(linked, kProvManufacturerColumns).join(" / ").toStdString();

    step("ben, at his program, sees it");
    ASSERT_TRUE(playRole(QStringLiteral("ben")));
}

}  // namespace journeys
