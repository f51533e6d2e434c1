// Journey: the workspace's contents printed: the Print tool of an item structure shows the
// print preview, the preview is saved as PDF, and the PDF read back holds the rows.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QToolBar>

namespace journeys {

// The rows the workspace shows are kept as text before anything is printed and are the measure for
// the PDF at the end. In between, control passes through the windows: the workspace's tool opens
// the preview, the preview's tool writes the file, and QPdfDocument loads that file from disk.
// What a later step depends on is checked with ASSERT, which ends the test; other findings use
// EXPECT and let it go on.
TEST_F(Journey, PrintPreviewAndSaveThePreviewAsPdf) {
    ASSERT_TRUE(startAsAnna());
    step("Item structure on P-1000, released");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    const QStringList shown = visibleRows(workspace.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.ITEM_NAME")});
    // The count also guards the loop at the end: with an empty list it would check no row and
    // pass.
    ASSERT_EQ(shown.size(), 11);

    step("The tool Print: the print preview");
    click(workspaceTool(workspace, {QStringLiteral("Print")}), QStringLiteral("Print"));
    QWidget* preview = nullptr;
    // The condition stores the window as well as testing for it; after a timeout the pointer is
    // still null, and the ASSERT below stops before it is used.
    EXPECT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000))
        << "the preview window shows";
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Print preview");
    savePictures(QStringLiteral("-preview"));
    preview->grab().save(qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") +
                         "/journeys/" + journeyName() + "-preview-window.png");

    step("The preview's Save as PDF: a file name, the PDF written");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pump structure.pdf"));
    expectSaveFile(QStringLiteral("Save as PDF"), path);
    click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
    ASSERT_TRUE(QFileInfo::exists(path)) << "the PDF is where the user said";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-") << "the file is a PDF";
    file.close();

    step("The PDF read back: pages with the rows of the workspace");
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 1);
    QString text;
    // The line feed keeps the last word of a page apart from the first word of the next;
    // simplified() then makes it a single space.
    for (int page = 0; page < pdf.pageCount(); ++page) text += pdf.getAllText(page).text() + QLatin1Char('\n');
    // A value wrapped in its column reads with a line break in the text taken from the page.
    text = text.simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Workspace contents"))) << "the report's header";
    for (const QString& row : shown) {
        // A row reads "key | name", in the order of the columns asked for above, so cell 0 is the
        // key and cell 1 the name.
        const QStringList cells = row.split(QStringLiteral(" | "));
        EXPECT_TRUE(text.contains(cells.value(0)) && text.contains(cells.value(1)))
            << "the row " << row.toStdString() << " is printed; the PDF reads:\n" << text.toStdString();
    }

    step("The preview closed");
    preview->close();
    EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("zylReportPreview")); }, 3000));
}

}  // namespace journeys
