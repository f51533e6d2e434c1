// Journey: a document structure and the files of its document: the workspace's View file
// (the file chosen among the document's files, shown in the viewer pane), then the commands of
// the property pane's Files tab: view, display the file's attributes, the lock's information. Files are viewed in the program's own viewer pane; a file handed to the
// desktop would go through the dialogs service, which records it and starts nothing.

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
    // An ASSERT here ends this helper only, not the test that opened the dialog; the test then
    // notices through what it checks after its click.
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
    ASSERT_TRUE(list);
    QTreeWidgetItem* chosen = nullptr;
    // Every row goes into listed before the choice is checked, so the caller has the whole list
    // even when nothing matches. The text must equal a whole cell, in whichever column, and with
    // two matching rows the later one is taken.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        if (listed) *listed << cells.join(QStringLiteral(" | "));
        if (cells.contains(text)) chosen = list->topLevelItem(i);
    }
    ASSERT_TRUE(chosen) << text.toStdString();
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the tree widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(chosen).center());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && plainCaption(button->text()) == QLatin1String("OK")) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// The steps share one workspace, one viewer and one files grid, so their order counts: the viewer
// shows motor.pdf before the Files tab changes it to the motor curve, and the selection each step
// leaves is the one the next starts from.
TEST_F(Journey, DocumentStructureViewFileAndTheFilesTabCommands) {
    ASSERT_TRUE(startAsAnna());
    step("Document structure on D-110, the datasheet in work");
    const WorkspaceWindow workspace =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"), QStringLiteral("D-110"));
    ASSERT_TRUE(workspace.isValid());
    const int root = findRow(workspace.tree, QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-110"));
    ASSERT_GE(root, 0);
    clickCell(workspace.tree, root, QStringLiteral("DOC.DOC_KEY"));
    QWidget* viewer = workspace.form->findChild<QWidget*>(QStringLiteral("ctlViewerPane1"));
    ASSERT_TRUE(viewer);
    // Tries for up to five seconds. A hidden pane counts as not showing, even if its title already
    // has the text, and the title must match whole once trimmed: "Viewer - motor.pdf" is not met
    // by "Viewer - motor-curve.pdf".
    const auto viewerShows = [&](const QString& text) {
        return waitFor(
            [&] {
                if (!viewer->isVisible()) return false;
                for (const QString& shown : shownTexts(viewer))
                    if (shown.trimmed() == text) return true;
                return false;
            },
            5000);
    };

    step("File > View file...: motor.pdf chosen among the document's files, shown in the viewer");
    QStringList listed;
    // Set up before the click, because the dialog is answered while the click on the tool is under
    // way; listed is read straight after it.
    onDialog(QStringLiteral("frmListForm"), [&](QDialog* dialog) { chooseInListForm(dialog, QStringLiteral("motor.pdf"), &listed); });
    click(workspaceTool(workspace, {QStringLiteral("File"), QStringLiteral("View file...")}), QStringLiteral("File > View file..."));
    // The same three files that the Files tab lists further down: F-3, F-4 and F-5.
    EXPECT_EQ(listed.size(), 3) << listed.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(viewerShows(QStringLiteral("Viewer - motor.pdf"))) << shownTexts(viewer).join(" / ").toStdString();
    // isVisible() is true only if the parents are shown too, so this also fails when the view
    // exists inside a closed pane.
    QWidget* pdfView = viewer->findChild<QWidget*>(QStringLiteral("viewerPdf"));
    EXPECT_TRUE(pdfView && pdfView->isVisible()) << "the PDF shows in the viewer itself";
    EXPECT_TRUE(workspaceTool(workspace, {QStringLiteral("Viewer")})->isChecked()) << "the Viewer tool shows the pane is on";
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty()) << "no outside program was asked for";

    step("The property pane's Files tab: the document's files, motor.pdf locked by anna");
    EXPECT_TRUE(showPropertyPane(workspace)) << "the property pane shows";
    QWidget* pane = workspace.propertyPane();
    ASSERT_TRUE(pane && waitFor([&] { return pane->isVisible(); }, 5000));
    const int filesTab = tabIndex(workspace.paneTabs(), QStringLiteral("Files"));
    ASSERT_GE(filesTab, 0) << tabCaptions(workspace.paneTabs()).join(", ").toStdString();
    clickTab(workspace.paneTabs(), filesTab);
    // Set by the wait below, which looks the grid up again on each try. Rows beyond the fixed ones
    // are required: with one fixed row and no files yet, 1 > 1 is false and the wait goes on.
    zyl::FlexGrid* files = nullptr;
    // The tab is usable once its rows have come (it stays disabled while it loads them).
    ASSERT_TRUE(waitFor([&] { return (files = shownFilesGrid(pane)) && files->Rows() > files->FixedRows() && files->isEnabled(); }, 5000));
    const QStringList columns{QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.FILE_NAME"), QStringLiteral("FILE.LOCKED_BY")};
    // A file nobody has locked gives an empty last cell, hence the rows that end in a bare
    // separator.
    EXPECT_EQ(visibleRows(files, columns),
              QStringList({"F-3 | motor.pdf | anna", "F-4 | motor-curve.pdf | ", "F-5 | motor-wiring.dwg | "}));
    // Asks the server anew on each call, apart from what the grid shows. With no row found,
    // value() yields an empty value, which differs from "Y" and so fails the check.
    const auto lockOnServer = [&] {
        return serverLook()
            .query(QStringLiteral("FILE"), {QStringLiteral("FILE.LOCK_FLAG")}, {{QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-3")}})
            .value(0)
            .value(QStringLiteral("FILE.LOCK_FLAG"));
    };
    // Finds the row by its file id each time, so it does not depend on the row number staying the
    // same.
    const auto selectFile = [&] {
        clickCell(files, findRow(files, QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-3")), QStringLiteral("FILE.FILE_ID"));
    };
    selectFile();

    step("Files tab > View file: the motor curve in the viewer");
    // F-4 and not F-3, because motor.pdf is already in the viewer: only a view of another file can
    // show that this command changed the pane.
    clickCell(files, findRow(files, QStringLiteral("FILE.FILE_ID"), QStringLiteral("F-4")), QStringLiteral("FILE.FILE_ID"));
    click(tool(pane, {QStringLiteral("View file")}), QStringLiteral("View file (Files tab)"));
    EXPECT_TRUE(viewerShows(QStringLiteral("Viewer - motor-curve.pdf"))) << shownTexts(viewer).join(" / ").toStdString();
    EXPECT_TRUE(zyltest::scriptedDialogs().openedDocuments().isEmpty()) << "no outside program was asked for";

    step("Files tab > Display file attributes: the file's attributes, closed");
    // The selection is still on F-4 from the step before; without this the dialog would be asked
    // for the wrong file.
    selectFile();
    // The grid belongs to the dialog, so its values are checked here, before reject() closes it.
    onDialog(QStringLiteral("frmAttributes"), [](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("File"), QStringLiteral("File name")}), "F-3 | motor.pdf");
        dialog->reject();
    });
    click(tool(pane, {QStringLiteral("Display file attributes")}), QStringLiteral("Display file attributes"));

    step("Files tab > Lock information: anna holds the lock");
    selectFile();
    // Filled while the dialog is open and checked after it has closed. If the dialog never comes,
    // the list stays empty and the check for anna fails.
    QStringList lockShown;
    onDialog(QStringLiteral("frmLockInformation"), [&](QDialog* dialog) {
        lockShown = shownTexts(dialog);
        dialog->reject();
    });
    click(tool(pane, {QStringLiteral("Lock information")}), QStringLiteral("Lock information"));
    EXPECT_TRUE(lockShown.contains(QStringLiteral("anna"))) << lockShown.join(" / ").toStdString();
    // Viewing the files and reading the lock's information must leave the lock itself in place.
    EXPECT_EQ(lockOnServer(), "Y");
}

}  // namespace journeys
