// Journey: three workspaces side by side (Window > Tile Vertically), each window a third of the
// main window wide. Every tool of each window's bars stays within reach: shown on its bar, or
// behind the bar's extension button; none lies cut off past the window's edge. Tiled across
// (Tile Horizontally) the same holds, and the tools still work (Find... in a narrow window).

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "FrmMain.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace journeys {

namespace {

// The tools of a workspace window's bars that the user cannot reach: a button that lies past
// the right edge of the window's content, or hidden without an extension button to open.
QStringList toolsOutOfReach(const WorkspaceWindow& workspace) {
    QStringList out;
    QWidget* form = workspace.form;
    const int right = form->mapToGlobal(QPoint(form->width(), 0)).x();
    for (QToolBar* bar : form->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        if (bar->window() != form->window()) continue;
        const int barRight = bar->mapToGlobal(QPoint(bar->width(), 0)).x();
        if (barRight > right + 1) out << QStringLiteral("the bar %1 runs past the window's edge").arg(bar->objectName());
        QToolButton* extension = nullptr;
        for (QToolButton* button : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) extension = button;
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator()) continue;
            QWidget* shown = bar->widgetForAction(action);
            const bool onBar = shown && shown->isVisible() &&
                               shown->mapToGlobal(QPoint(shown->width(), 0)).x() <= std::min(barRight, right) + 1;
            const bool behindExtension = (!shown || !shown->isVisible()) && extension && extension->isVisible();
            if (!onBar && !behindExtension)
                out << QStringLiteral("%1 on %2").arg(plainCaption(action->text()).isEmpty() ? action->toolTip() : plainCaption(action->text()),
                                                       bar->objectName());
        }
    }
    return out;
}

}  // namespace

TEST_F(Journey, TiledWorkspaceWindowsKeepTheirToolsInReach) {
    ASSERT_TRUE(startAsAnna());
    step("three workspaces");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    const WorkspaceWindow motor = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1100"));
    const WorkspaceWindow drawings = newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Released"), QStringLiteral("D-100"));
    ASSERT_TRUE(pump.isValid() && motor.isValid() && drawings.isValid());

    for (const char* arrangement : {"Tile Vertically", "Tile Horizontally"}) {
        step(QStringLiteral("Window > %1").arg(QLatin1String(arrangement)));
        click(mainTool({QStringLiteral("Window"), QLatin1String(arrangement)}), QStringLiteral("Window > ") + QLatin1String(arrangement));
        settle(200);
        for (const WorkspaceWindow& w : {pump, motor, drawings}) {
            EXPECT_FALSE(w.window->isMaximized()) << w.title().toStdString();
            EXPECT_TRUE(toolsOutOfReach(w).isEmpty())
                << arrangement << ", " << w.title().toStdString() << ": " << toolsOutOfReach(w).join(QStringLiteral("; ")).toStdString();
        }
        savePictures(QStringLiteral("-") + QString::fromLatin1(arrangement).toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    step("in the narrow window of the pump: Find... still at hand");
    mainWindow()->mdiArea()->setActiveSubWindow(pump.window);
    zyl::FlexGrid* tree = pump.tree;
    clickCell(tree, findRow(tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")), QStringLiteral("ITEM.ITEM_KEY"));
    onDialog(QStringLiteral("frmFind"), [](QDialog* dialog) {
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtSearchText"));
        ASSERT_TRUE(text);
        QTest::keyClicks(text, QStringLiteral("rotor"));
        QTest::keyClick(text, Qt::Key_Return);
    });
    click(workspaceTool(pump, {QStringLiteral("Find...")}), QStringLiteral("Find..."));
    EXPECT_EQ(markedRows(tree, QStringLiteral("ITEM.ITEM_KEY")), QStringList{"P-1112"});
}

}  // namespace journeys
