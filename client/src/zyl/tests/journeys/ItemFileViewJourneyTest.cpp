// Journey: an item's files from the workspace's File menu. In an item structure on the pump
// assembly, whose drawing D-100 holds a PDF and a DWG file: View the item's file and View file
// in the viewer list the drawing's files and show the one chosen in the viewer pane (or say there
// why it cannot be shown); View in the
// originating application hands the file chosen to the desktop's program for it (the journey's
// dialogs service records the request and starts nothing), with the item's originating
// application read from its row.
//
// And: the item's Documents tab, right-clicked on the drawing's row without choosing it first:
// the menu offers what the row's document allows, View file lists the drawing's files and shows
// the one chosen in the viewer; the row stays chosen after the command.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace journeys {

namespace {

// The user reads the list of files and chooses the row that holds `text`, then OK.
void itemFileChoose(QDialog* dialog, const QString& text, QStringList* listed) {
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
    ASSERT_TRUE(list) << shownTexts(dialog).join(" / ").toStdString();
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        *listed << cells.join(QStringLiteral(" | "));
        if (cells.contains(text)) chosen = list->topLevelItem(i);
    }
    ASSERT_TRUE(chosen) << text.toStdString() << " in " << listed->join(" / ").toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && plainCaption(button->text()) == QLatin1String("OK")) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST_F(Journey, TheItemsFileInTheViewerAndInItsOriginatingApplication) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1000, its row chosen");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    const auto chooseRoot = [&] {
        clickCell(workspace.tree, findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")), QStringLiteral("ITEM.ITEM_KEY"));
    };
    chooseRoot();
    QWidget* viewer = workspace.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
    ASSERT_TRUE(viewer);
    const auto viewerShows = [&](const QString& text) {
        return waitFor([&] {
            if (!viewer->isVisible()) return false;
            for (const QString& shown : shownTexts(viewer))
                if (shown.trimmed() == text) return true;
            return false;
        }, 5000);
    };

    step("File > View the item's file: the drawing's files listed; pump.pdf chosen, shown in the viewer");
    QStringList listed;
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { itemFileChoose(dialog, QStringLiteral("pump.pdf"), &listed); });
    click(workspaceTool(workspace, {QStringLiteral("File"), QStringLiteral("View the item's file")}), QStringLiteral("File > View the item's file"));
    EXPECT_EQ(listed.size(), 2) << listed.join(" / ").toStdString();
    EXPECT_TRUE(viewerShows(QStringLiteral("Viewer - pump.pdf"))) << shownTexts(viewer).join(" / ").toStdString();
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty()) << "no outside program was asked for";
    savePictures(QStringLiteral("-item-file"));

    step("File > View file in the viewer...: pump.dwg chosen; the viewer says it cannot show a drawing of that type");
    chooseRoot();
    listed.clear();
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { itemFileChoose(dialog, QStringLiteral("pump.dwg"), &listed); });
    click(workspaceTool(workspace, {QStringLiteral("File"), QStringLiteral("View file in the viewer...")}),
          QStringLiteral("File > View file in the viewer..."));
    EXPECT_EQ(listed.size(), 2) << listed.join(" / ").toStdString();
    EXPECT_TRUE(viewerShows(QStringLiteral("The viewer cannot show files of the type of pump.dwg."))) << shownTexts(viewer).join(" / ").toStdString();

    step("File > View in the originating application: pump.pdf chosen, handed to the desktop's program");
    chooseRoot();
    listed.clear();
    // The item's originating application is read from its row, where the server gave it.
    const int origin = workspace.tree->ColIndex(QStringLiteral("ITEM.ORIGINATING_APP"));
    ASSERT_GE(origin, 0) << "the tree holds the items' originating application";
    EXPECT_EQ(workspace.tree->TextMatrix(findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")), origin), "CAD");
    EXPECT_FALSE(headers(workspace.tree).contains(QStringLiteral("Originating application"))) << "a column the user did not choose";
    const zyltest::LogCapture log;
    const int opened = zyltest::scriptedDialogs().openedDocuments().size();
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { itemFileChoose(dialog, QStringLiteral("pump.pdf"), &listed); });
    click(workspaceTool(workspace, {QStringLiteral("File"), QStringLiteral("View in the originating application")}),
          QStringLiteral("File > View in the originating application"));
    EXPECT_TRUE(waitFor([&] { return zyltest::scriptedDialogs().openedDocuments().size() == opened + 1; }, 5000));
    const QStringList documents = [&] {
        QStringList paths;
        for (const QUrl& url : zyltest::scriptedDialogs().openedDocuments()) paths << url.fileName();
        return paths;
    }();
    EXPECT_EQ(documents.value(documents.size() - 1), "pump.pdf") << documents.join(" / ").toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("No column")), QStringList());
}

TEST_F(Journey, TheDocumentsTabsRightClickMenuViewsAFile) {
    ASSERT_TRUE(startAsAnna());
    step("An item structure on P-1000, its Documents tab");
    zyl::FlexGrid* documents = nullptr;
    const WorkspaceWindow workspace = openOnPaneTab(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"),
                                                    QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("Documents"), &documents);
    ASSERT_TRUE(workspace.isValid());
    ASSERT_TRUE(documents);
    const QString docKey = QStringLiteral("DOC.DOC_KEY");
    const int drawing = findRow(documents, docKey, QStringLiteral("D-100"));
    ASSERT_GE(drawing, 0) << visibleRows(documents, {docKey}).join(" / ").toStdString();
    ASSERT_FALSE(documents->IsSelected(drawing)) << "nothing chosen before the right click";
    QWidget* viewer = workspace.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
    ASSERT_TRUE(viewer);

    step("Right click on D-100: the Documents tab's menu");
    QStringList entries = contextMenuEntries(documents->viewport(), cellPoint(documents, drawing, docKey));
    // The released P-1000 A takes no new document: Add existing... is there, not offered.
    for (const char* offered : {"View file", "Open in structure", "Add existing... (off)"})
        EXPECT_TRUE(entries.contains(QString::fromLatin1(offered))) << offered << " in " << entries.join(" / ").toStdString();

    step("Right click on D-100, View file: the drawing's files listed; pump.pdf chosen, shown in the viewer");
    QStringList listed;
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { itemFileChoose(dialog, QStringLiteral("pump.pdf"), &listed); });
    ASSERT_TRUE(chooseFromContextMenu(documents->viewport(), cellPoint(documents, drawing, docKey), QStringLiteral("View file")))
        << "the row's menu offers View file, enabled, without a left click first";
    EXPECT_EQ(listed.size(), 2) << listed.join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] {
        if (!viewer->isVisible()) return false;
        for (const QString& shown : shownTexts(viewer))
            if (shown.trimmed() == QLatin1String("Viewer - pump.pdf")) return true;
        return false;
    }, 5000)) << shownTexts(viewer).join(" / ").toStdString();
    EXPECT_TRUE(documents->IsSelected(findRow(documents, docKey, QStringLiteral("D-100")))) << "the row stays chosen";
    savePictures(QStringLiteral("-documents-tab"));
}

}  // namespace journeys
