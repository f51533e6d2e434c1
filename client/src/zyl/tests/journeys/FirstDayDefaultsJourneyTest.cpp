// Journey: what a new user finds at the first start, with the settings as shipped: the main
// window fills the screen (maximised, whatever the screen's size); a new item structure shows
// its property pane beside the tree, with the attributes of the row chosen, and its tree shows
// the find number and the quantity of each line, as the server holds them.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>

namespace journeys {

TEST_F(Journey, FirstStartMaximisedAndAnItemStructureWithItsPaneAndQuantities) {
    // The settings as shipped (a journey's tree starts its window normal otherwise).
    const QString settings = appDataPath() + "/KvoPLM/config/settings/zyl.xml";
    QFile::remove(settings);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZYL_BUILD_DIR "/share/KvoPLM/config/settings/zyl.xml"), settings));
    ASSERT_TRUE(startAsAnna());

    step("the main window fills the screen");
    EXPECT_TRUE(mainWindow()->isMaximized());
    const QRect screen = mainWindow()->screen()->availableGeometry();
    EXPECT_EQ(mainWindow()->frameGeometry().size(), screen.size());

    step("a new item structure on P-1000: its pane and its quantities");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    QWidget* pane = workspace.propertyPane();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible()) << "the property pane shows from the start";
    EXPECT_EQ(tabCaptions(workspace.paneTabs()), (QStringList{"Attributes", "Documents", "Where used", "History", "Keywords"}));
    const QStringList columns = headers(workspace.tree);
    EXPECT_GE(columns.indexOf(QStringLiteral("Quantity")), 0) << columns.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(columns.indexOf(QStringLiteral("Quantity")), columns.indexOf(QStringLiteral("Find no.")) + 1);
    // The lines as the server holds them.
    const QStringList lines = visibleRows(workspace.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                                                           QStringLiteral("CHILD_LINKS.QUANTITY")});
    EXPECT_TRUE(lines.contains(QStringLiteral("P-1100 | 10 | 1"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("P-1300 | 30 | 1"))) << lines.join(QLatin1Char('\n')).toStdString();

    step("a row chosen: the pane shows its attributes");
    clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1100")),
              QStringLiteral("ITEM.ITEM_KEY"));
    ASSERT_TRUE(waitFor([&] { return paneReady(workspace); }, 5000)) << paneBusyWith(workspace).toStdString();
    EXPECT_TRUE(waitFor([&] { return attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}) == "P-1100 | Motor unit"; },
                        5000))
        << attributeValues(workspace, {QStringLiteral("Item"), QStringLiteral("Name")}).toStdString();
}

}  // namespace journeys
