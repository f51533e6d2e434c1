// Journey: a document structure and the files of its document: the workspace's View file
// (the file chosen among the document's files, shown in the viewer pane), then the commands of
// the property pane's Files tab: view, display the file's attributes, lock, the lock's
// information, unlock. Viewing hands the file to the desktop only through the dialogs service,
// whose requests the journey reads; no outside program starts.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace journeys {

namespace {

// The user chooses the row of that text (first column) in the list dialog and presses OK.
void chooseInListForm(QDialog* dialog, const QString& text, QStringList* listed) {
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
    ASSERT_TRUE(list);
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        if (listed) *listed << cells.join(QStringLiteral(" | "));
        if (cells.contains(text)) chosen = list->topLevelItem(i);
    }
    ASSERT_TRUE(chosen) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && plainCaption(button->text()) == QLatin1String("OK")) QTest::mouseClick(button, Qt::LeftButton);
}

// The files the file tab lists, by id and name.
zyl::FlexGrid* shownFilesGrid(QWidget* pane) {
    for (zyl::FlexGrid* grid : pane->findChildren<zyl::FlexGrid*>())
        if (grid->isVisible() && grid->ColIndex(QStringLiteral("FILE.FILE_ID")) >= 0) return grid;
    return nullptr;
}

}  // namespace

TEST_F(Journey, DocumentStructureViewFileAndTheFilesTabCommands) {
    ASSERT_TRUE(startAsAnna());
    step("Document structure on D-100, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Released"), QStringLiteral("D-100"));
    ASSERT_TRUE(workspace.isValid());
    const int root = findRow(workspace.tree, QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-100"));
    ASSERT_GE(root, 0);
    clickCell(workspace.tree, root, QStringLiteral("DOC.DOC_KEY"));

    step("File > View file...: pump.pdf chosen among the document's files, shown in the viewer");
    QStringList listed;
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { chooseInListForm(dialog, QStringLiteral("pump.pdf"), &listed); });
    click(workspaceTool(workspace, {QStringLiteral("File"), QStringLiteral("View file...")}), QStringLiteral("File > View file..."));
    EXPECT_EQ(listed.size(), 2) << listed.join(QStringLiteral(" / ")).toStdString();
    QWidget* viewer = workspace.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(waitFor([&] { return viewer->isVisible(); }, 5000)) << "the viewer pane shows";
    EXPECT_TRUE(shownTexts(viewer).contains(QStringLiteral("Viewer - pump.pdf"))) << shownTexts(viewer).join(" / ").toStdString();
    QWidget* pdfView = viewer->findChild<QWidget*>(QStringLiteral("viewerPdf"));
    EXPECT_TRUE(pdfView && pdfView->isVisible()) << "the PDF shows in the viewer itself";
    EXPECT_TRUE(workspaceTool(workspace, {QStringLiteral("Viewer")})->isChecked()) << "the Viewer tool shows the pane is on";

    step("The property pane's Files tab: the document's two files");
    click(workspaceTool(workspace, {QStringLiteral("Property pane")}), QStringLiteral("Property pane"));
    QWidget* pane = workspace.propertyPane();
    ASSERT_TRUE(pane && waitFor([&] { return pane->isVisible(); }, 5000));
    const int filesTab = tabIndex(workspace.paneTabs(), QStringLiteral("Files"));
    ASSERT_GE(filesTab, 0) << tabCaptions(workspace.paneTabs()).join(", ").toStdString();
    clickTab(workspace.paneTabs(), filesTab);
    zyl::FlexGrid* files = nullptr;
    ASSERT_TRUE(waitFor([&] { return (files = shownFilesGrid(pane)) && files->Rows() > files->FixedRows(); }, 5000));
    const QStringList fileRows = visibleRows(files, {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.FILE_NAME")});
    EXPECT_EQ(fileRows, QStringList({"F-1 | pump.pdf", "F-2 | pump.dwg"}));
    clickCell(files, findRow(files, QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-2")), QStringLiteral("FILE.FILE_ID"));

    step("Files tab > View file: the drawing handed to the desktop's program");
    const int opened = int(zyltest::scriptedDialogs().openedDocuments().size());
    click(tool(pane, {QStringLiteral("View file")}), QStringLiteral("View file (Files tab)"));
    EXPECT_TRUE(waitFor([&] { return zyltest::scriptedDialogs().openedDocuments().size() > opened; }, 5000))
        << "the file was handed on to be opened";
    if (zyltest::scriptedDialogs().openedDocuments().size() > opened) {
        const QUrl url = zyltest::scriptedDialogs().openedDocuments().last();
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "pump.dwg");
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).size() > 0) << "the file was fetched from the server";
    }

    step("Files tab > Display file attributes: read only, closed");
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        EXPECT_TRUE(attributeValues(grid, {QStringLiteral("File name")}).contains(QStringLiteral("pump.dwg")))
            << attributeValues(grid, {QStringLiteral("File name")}).toStdString();
        dialog->reject();
    });
    click(tool(pane, {QStringLiteral("Display file attributes")}), QStringLiteral("Display file attributes"));

    step("Files tab > Lock file, then Lock information names anna");
    click(tool(pane, {QStringLiteral("Lock file")}), QStringLiteral("Lock file"));
    EXPECT_TRUE(waitFor(
        [&] {
            return serverLook().query(QStringLiteral("FILE"), {QStringLiteral("FILE.LOCK_FLAG")}, {{QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-2")}})
                       .value(0)
                       .value(QStringLiteral("FILE.LOCK_FLAG")) == QLatin1String("Y");
        },
        3000))
        << "the server holds the lock";
    expectBox(QStringLiteral("anna"));
    click(tool(pane, {QStringLiteral("Lock information")}), QStringLiteral("Lock information"));

    step("Files tab > Unlock file");
    click(tool(pane, {QStringLiteral("Unlock file")}), QStringLiteral("Unlock file"));
    EXPECT_TRUE(waitFor(
        [&] {
            return serverLook().query(QStringLiteral("FILE"), {QStringLiteral("FILE.LOCK_FLAG")}, {{QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-2")}})
                       .value(0)
                       .value(QStringLiteral("FILE.LOCK_FLAG")) != QLatin1String("Y");
        },
        3000))
        << "the server no longer holds the lock";
}

}  // namespace journeys
