// Printing grids through the printing wrapper (the library created from its plugin): the
// contents and structure of the host's bill of material in previews and their PDF files,
// the grid picture, previews while a modal window is open, several grids, the caller's grid
// left as it was, and the failures raised as printError.
#include "PrintTestSupport.h"

#include "clsReportWrapper.h"

#include "Collection.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDirIterator>
#include <QScopeGuard>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printtest;
using zyltest::raisedError;

namespace {

// Each test gets its own wrapper and PDF folder, while the grid behind host() is shared by the
// whole program. A test that changes that grid has to put it back; grids from makeGrid() belong to
// the test alone.
class GridPrintTest : public PrintTest {
protected:
    // The structure is loaded again before each test. A failed ASSERT here makes googletest skip
    // the test body, so no test runs on a grid that was not filled.
    void SetUp() override { ASSERT_TRUE(host().loadStructure(QStringLiteral("P-1000"), QStringLiteral("B"))); }
    // Prints with fixed header, page and footer texts, so that a test varies just the grid, the
    // caption and the orientation. The first test looks for these very texts in its PDF: changing
    // one here means changing it there.
    bool printContents(QObject* grid, const QString& caption = QStringLiteral("Contents of P-1000 B"),
                       bool landscape = false) {
        return m_printer.printGridContents(grid, caption, QStringLiteral("Bill of material P-1000 B"),
                                           QStringLiteral("Items"), QStringLiteral("Printed by anna"),
                                           QStringLiteral("End of the bill"), false, 0, landscape);
    }
    // The PDF files written by savedPdf() go here and vanish with the fixture.
    QTemporaryDir m_dir;
    clsReportWrapper m_printer;
};

TEST_F(GridPrintTest, TheContentsOfTheStructureOpenInAModelessPreviewWhosePdfHoldsEveryItem) {
    ASSERT_TRUE(printContents(host().grid()));
    // One preview exactly: the TearDown() of the base closes what earlier tests opened, so the
    // list starts empty.
    ASSERT_EQ(previews().size(), 1);
    zyl::ReportPreview* preview = previews().first();
    EXPECT_EQ(preview->windowTitle(), "Contents of P-1000 B");
    EXPECT_FALSE(preview->isModal());

    const zyltest::PdfPages pdf = savedPdf(preview, m_dir.filePath("contents.pdf"));
    ASSERT_TRUE(pdf.loaded);
    // An item may land on whichever page its row falls, so the keys are sought in all pages
    // joined; headings and footers are sought on the page they belong to.
    const QString all = pdf.texts.join(QLatin1Char(' '));
    EXPECT_TRUE(pdf.texts.first().contains("Bill of material P-1000 B"));
    // The PDF's text is expected with one blank before "Project", although the layout puts two
    // there; the last check of this test looks at the layout itself.
    EXPECT_TRUE(pdf.texts.first().contains("Items Project: Pump line"));
    const QStringList keys = columnTexts(*host().grid()->model(), QStringLiteral("ITEM.ITEM_KEY"));
    // columnTexts() gives an empty list for a column it does not find, and the loop below would
    // then pass without checking a single key.
    ASSERT_GE(keys.size(), 10);
    for (const QString& key : keys) EXPECT_TRUE(all.contains(key)) << key.toStdString();
    zyl::FlexGridModel& grid = *host().grid()->model();
    // Row 0 holds the headings. Each visible column's heading has to be on the first page; hidden
    // columns are passed over, not checked for absence.
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) {
            EXPECT_TRUE(pdf.texts.first().contains(grid.displayText(0, c))) << c;
        }
    EXPECT_TRUE(all.contains("Printed by anna"));
    EXPECT_TRUE(pdf.texts.last().contains("End of the bill"));
    // The page count is read from the PDF rather than fixed here, so the test holds for a bill of
    // a different length: with three pages it expects "page 1 of 3" first and "page 3 of 3" last.
    const QString n = QString::number(pdf.count());
    EXPECT_TRUE(pdf.texts.first().contains("page 1 of " + n)) << pdf.texts.first().toStdString();
    EXPECT_TRUE(pdf.texts.last().contains("page " + n + " of " + n));

    // The page header as laid out: the caller's text, then two blanks and the project.
    EXPECT_TRUE(pageTexts(preview).first().contains("Items  Project: Pump line"));
}

TEST_F(GridPrintTest, TheStructureIndentsTheFirstColumnByTheOutlineLevel) {
    auto grid = makeGrid({"Item", "Name"}, {{"P-1", "top"}, {"P-2", "deeper"}, {"P-3", "deepest"}});
    // makeGrid() puts the headings in row 0, so rows 1 to 3 are P-1 to P-3.
    grid->setRowOutlineLevel(1, 0);
    grid->setRowOutlineLevel(2, 2);
    grid->setRowOutlineLevel(3, 3);
    ASSERT_TRUE(m_printer.printGridStructure(grid.get(), "Structure", "Header", "Page", "Footer", "End", false, 0, false));
    // contains() on a list of texts compares whole entries, so the exact indent is checked: a
    // blank, one dot per level, a blank. Level 0 gives two blanks before P-1, level 2 gives " ..
    // P-2" and level 3 gives " ... P-3".
    const QStringList texts = pageTexts(previews().last()).first();
    EXPECT_TRUE(texts.contains("  P-1"));
    EXPECT_TRUE(texts.contains(" .. P-2"));
    EXPECT_TRUE(texts.contains(" ... P-3"));
    // A text of the second column stays as it is, without dots, even on the deepest row.
    EXPECT_TRUE(texts.contains("deepest"));

    ASSERT_TRUE(m_printer.printGridStructure(host().grid(), "Structure", "Header", "Page", "Footer", "End", false, 0, false));
    const zyltest::PdfPages pdf = savedPdf(previews().last(), m_dir.filePath("structure.pdf"));
    // Here contains() searches within the page's text, so this matches P-1100 at a level of 1 or
    // deeper, not one particular level.
    EXPECT_TRUE(pdf.texts.first().contains(". P-1100")) << pdf.texts.first().toStdString();
}

TEST_F(GridPrintTest, HiddenRowsAreLeftOutAndTheCallersGridStaysAsItWas) {
    auto grid = makeGrid({"Item", "Name"}, {{"A-1", "one"}, {"A-2", "two"}, {"A-3", "three"}, {"A-4", "four"}});
    // Rows 2 and 4 are A-2 and A-4, so one hidden row lies between visible ones and the other is
    // the last of the grid.
    grid->setRowHidden(2, true);
    grid->setRowHidden(4, true);
    // Redraw, current cell and background colour get known values here and are compared after both
    // prints, so that a setting changed for printing and not put back shows up.
    grid->setRedraw(2);
    grid->setRow(3);
    grid->setCol(1);
    grid->setBackColorBkg(0x123456);

    ASSERT_TRUE(printContents(grid.get()));
    ASSERT_TRUE(m_printer.printGrid(grid.get(), "Picture", "Header", "Page", "Footer", "End", false, 0, false));
    // Previews come oldest first: the first one is that of the contents, the second that of the
    // picture.
    const QStringList contents = pageTexts(previews().first()).first();
    EXPECT_TRUE(contents.contains("A-1"));
    EXPECT_TRUE(contents.contains("A-3"));
    EXPECT_FALSE(contents.contains("A-2"));
    EXPECT_FALSE(contents.contains("A-4"));

    // One heading row and four data rows: the hidden rows must still be in the caller's grid,
    // hidden and with their text, not removed from it.
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_TRUE(grid->RowHidden(2));
    EXPECT_TRUE(grid->RowHidden(4));
    EXPECT_EQ(grid->TextMatrix(2, 0), "A-2");
    EXPECT_EQ(grid->Redraw(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->BackColorBkg(), 0x123456u);
}

TEST_F(GridPrintTest, TheGridPictureShowsTheGridNamesItsDocumentAndWritesNoFile) {
    // The picture shows what the grid shows: every node is opened for it, and closed again
    // afterwards as the other tests of this host expect it.
    zyl::FlexGridModel& shown = *host().grid()->model();
    // Row and state of each collapsed node. The list is complete before the first node is opened,
    // so each state is the one from before the change, and the very same value is set again
    // afterwards.
    QList<QPair<int, int>> collapsed;
    for (int r = shown.FixedRows(); r < shown.Rows(); ++r)
        if (shown.IsSubtotal(r) && shown.IsCollapsed(r) != 0) collapsed.append({r, shown.IsCollapsed(r)});
    for (const auto& [row, state] : collapsed) shown.setIsCollapsed(row, 0);
    // The outline indents the keys: their column is widened so that no key is elided.
    const int keyCol = shown.ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    const int keyWidth = shown.ColWidth(keyCol);
    shown.setColWidth(keyCol, keyWidth * 3);
    // A guard rather than statements at the end, because a failing ASSERT returns from the body at
    // once; the shared grid would otherwise stay opened and widened.
    const auto reclose = qScopeGuard([&] {
        shown.setColWidth(keyCol, keyWidth);
        for (const auto& [row, state] : collapsed) shown.setIsCollapsed(row, state);
    });
    ASSERT_TRUE(m_printer.printGrid(host().grid(), "Picture of P-1000", "Bill of material", "As shown", "Footer", "",
                                    false, 0, false));
    zyl::ReportPreview* preview = previews().last();
    EXPECT_EQ(preview->windowTitle(), "Picture of P-1000");
    EXPECT_EQ(preview->report().DocumentName(), "iOrlo PDM Print Document");
    const zyltest::PdfPages pdf = savedPdf(preview, m_dir.filePath("picture.pdf"));
    const QString all = pdf.texts.join(QLatin1Char(' '));
    // columnTexts() also lists rows under collapsed nodes, which is why the nodes had to be
    // opened: a key that the grid does not show could not be in its picture.
    for (const QString& key : columnTexts(*host().grid()->model(), QStringLiteral("ITEM.ITEM_KEY")))
        EXPECT_TRUE(all.contains(key)) << key.toStdString();
    EXPECT_TRUE(all.contains("As shown Project: Pump line"));
    // The host's data, the plugin folder and the working directory are searched with their
    // subfolders, so that a grid file left behind by the print is found in whichever of them it
    // was written.
    for (const QString& root : {host().appData(), zyltest::LibraryHost::pluginFolder(), QDir::currentPath()}) {
        QDirIterator files(root, {QStringLiteral("grid.grd")}, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << root.toStdString();
    }
}

// A column of a list's values prints the captions its grid shows, in the picture as in the
// contents, the stored values nowhere.
TEST_F(GridPrintTest, AListColumnPrintsItsCaptions) {
    // The stored values and the captions differ in spelling, so each can be told from the other in
    // the printed text.
    auto grid = makeGrid({"Item", "Action"}, {{"P-1", "CHECK_IN"}, {"P-2", "RELEASE"}});
    grid->model()->setColCaptions(1, {{QStringLiteral("CHECK_IN"), QStringLiteral("Checked in")},
                                      {QStringLiteral("RELEASE"), QStringLiteral("Released")}});
    // The same grid is printed on both paths, as a picture and as a structure, each saved to a PDF
    // of its own.
    ASSERT_TRUE(m_printer.printGrid(grid.get(), "Picture", "Header", "Page", "Footer", "", false, 0, false));
    const QString picture = savedPdf(previews().last(), m_dir.filePath("captions-picture.pdf")).texts.join(QLatin1Char(' '));
    ASSERT_TRUE(m_printer.printGridStructure(grid.get(), "Contents", "Header", "Page", "Footer", "End", false, 0, false));
    const QString contents = savedPdf(previews().last(), m_dir.filePath("captions-contents.pdf")).texts.join(QLatin1Char(' '));
    for (const QString& text : {picture, contents}) {
        EXPECT_TRUE(text.contains("Checked in") && text.contains("Released")) << text.toStdString();
        // The search respects case: "RELEASE" is not found in "Released", so a caption cannot be
        // mistaken for its stored value.
        EXPECT_FALSE(text.contains("CHECK_IN") || text.contains("RELEASE")) << text.toStdString();
    }
}

TEST_F(GridPrintTest, WhileAModalWindowIsOpenTheContentsShowModallyAndThePictureFails) {
    QDialog modal;
    // The results start with values that the checks below reject, so the test fails if the
    // callback never runs.
    bool contents = false;
    QString modalPreview;
    zyl::VbError picture(0, QString());
    // The callback is set before exec(), which does not return until the dialog is closed. What it
    // does therefore happens while the modal window is open.
    zyltest::whenModalShown([&](QDialog*) {
        // Set before the print for the same reason: the preview is modal here, and its title has
        // to be taken while it is shown.
        zyltest::whenModalShown([&](QDialog* preview) { modalPreview = preview->windowTitle(); });
        contents = printContents(host().grid(), QStringLiteral("Modal contents"));
        // The picture is tried under the same modal window, after the contents, and its error is
        // kept for the checks after exec().
        picture = raisedError([&] { m_printer.printGrid(host().grid(), "Picture", "", "", "", "", false, 0, false); });
    });
    modal.exec();
    EXPECT_TRUE(contents);
    EXPECT_EQ(modalPreview, "Modal contents");
    EXPECT_EQ(picture.number(), zyl::err::PrintError);
    EXPECT_EQ(picture.description(), "printError(401)");
    EXPECT_EQ(picture.source(), "IclsPrint.printGrid");
    // Neither print leaves a window behind: the modal preview is gone by now, and the failed
    // picture opened none.
    EXPECT_TRUE(previews().isEmpty());
}

TEST_F(GridPrintTest, SeveralGridsOpenOnePreviewEachAndAnswerForTheLast) {
    auto a = makeGrid({"A"}, {{"a1"}});
    auto b = makeGrid({"B"}, {{"b1"}});
    // A plain QObject stands in a collection where a grid is expected, which makes that one entry
    // fail.
    QObject notAGrid;
    zyl::Collection three;
    three.Add(zyl::vbObject(a.get()));
    three.Add(zyl::vbObject(b.get()));
    three.Add(zyl::vbObject(host().grid()));
    EXPECT_TRUE(m_printer.printMultiGridsContents(three, "Grids", "H", "P", "F", "E", false, 0, false));
    EXPECT_EQ(previews().size(), 3);

    // A grid that fails in the middle does not stop the others; the last one answers.
    for (zyl::ReportPreview* preview : previews()) preview->close();
    // Delivers the deletions posted by closing, since no event loop runs at this point. The count
    // of 2 below then covers the second print alone and not the three previews before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zyl::Collection middle;
    middle.Add(zyl::vbObject(a.get()));
    middle.Add(zyl::vbObject(&notAGrid));
    middle.Add(zyl::vbObject(b.get()));
    EXPECT_TRUE(m_printer.printMultiGridsContents(middle, "Grids", "H", "P", "F", "E", false, 0, false));
    // The first and the third entry opened a preview, the second did not, and the call still
    // returned true because the last grid was printed.
    EXPECT_EQ(previews().size(), 2);

    zyl::Collection last;
    last.Add(zyl::vbObject(a.get()));
    last.Add(zyl::vbObject(&notAGrid));
    // With the failing entry last, the call raises its error although the first grid was printed.
    // The source named is printGridContents, not the method called here.
    const zyl::VbError error = raisedError([&] {
        m_printer.printMultiGridsContents(last, "Grids", "H", "P", "F", "E", false, 0, false);
    });
    EXPECT_EQ(error.number(), zyl::err::PrintError);
    EXPECT_EQ(error.description(), "printError(13)");
    EXPECT_EQ(error.source(), "IclsPrint.printGridContents");
}

// One case of the failure test: what is changed in the reports folder, which print is run, and the
// description and source its error must carry.
struct GridFailure {
    const char* name;
    const char* layout;  // the layout file changed for the case
    QByteArray content;  // its content; empty: the file removed
    // Selects the wrapper's method in the loop below; a word that no branch names runs the print
    // with an object that is no grid.
    const char* operation;
    QString description;
    const char* source;
};

TEST_F(GridPrintTest, FailuresRaisePrintErrorWithTheEnginesNumberAndOpenNoPreview) {
    // Read before the loop, while the layout is still intact. Renaming the label keeps the file
    // well-formed, so this case gets past the XML reading that the "<Report" case stops at.
    const QByteArray noHeader = zyltest::readFile(folder("REPORTS_DIR") + "printGridContents.rpx")
                                    .replace("Name=\"lblReportHeader\"", "Name=\"lblSomethingElse\"");
    // Structure and several grids share the layout and the error source of the contents; the
    // picture alone has its own. Removing printGridContents.rpx, for instance, gives
    // printError(53) from IclsPrint.printGridContents for three different operations.
    const QList<GridFailure> cases = {
        {"no contents layout", "printGridContents.rpx", {}, "contents", "printError(53)", "IclsPrint.printGridContents"},
        {"no layout for the structure", "printGridContents.rpx", {}, "structure", "printError(53)",
         "IclsPrint.printGridContents"},
        {"no layout for several grids", "printGridContents.rpx", {}, "multi", "printError(53)", "IclsPrint.printGridContents"},
        {"no picture layout", "printGrid.rpx", {}, "picture", "printError(53)", "IclsPrint.printGrid"},
        {"layout not XML", "printGridContents.rpx", "<Report", "contents", "printError(321)", "IclsPrint.printGridContents"},
        {"layout without lblReportHeader", "printGridContents.rpx", noHeader, "contents", "printError(424)",
         "IclsPrint.printGridContents"},
        {"logo that is no picture", "reportlogo.gif", "not a picture", "contents", "printError(481)",
         "IclsPrint.printGridContents"},
        {"no grid", nullptr, {}, "no grid", "printError(13)", "IclsPrint.printGridContents"},
    };
    for (const GridFailure& c : cases) {
        // Ends with each round, so the next case finds the reports folder as it was. A file that a
        // case added is removed again.
        FilesScope files;
        if (c.layout) {
            const QString path = folder("REPORTS_DIR") + QLatin1String(c.layout);
            if (c.content.isEmpty()) files.remove(path);
            else files.write(path, c.content);
        }
        // A new wrapper for each case, so that no failure of an earlier case can take part in the
        // next one's answer.
        clsReportWrapper printer;
        zyl::Collection grids;
        grids.Add(zyl::vbObject(host().grid()));
        QObject notAGrid;
        const QString operation = QString::fromLatin1(c.operation);
        const zyl::VbError error = raisedError([&] {
            if (operation == "contents") printer.printGridContents(host().grid(), "C", "", "", "", "", false, 0, false);
            else if (operation == "structure") printer.printGridStructure(host().grid(), "C", "", "", "", "", false, 0, false);
            else if (operation == "multi") printer.printMultiGridsContents(grids, "C", "", "", "", "", false, 0, false);
            else if (operation == "picture") printer.printGrid(host().grid(), "C", "", "", "", "", false, 0, false);
            else printer.printGridContents(&notAGrid, "C", "", "", "", "", false, 0, false);
        });
        EXPECT_EQ(error.number(), zyl::err::PrintError) << c.name;
        EXPECT_EQ(error.description(), c.description) << c.name;
        EXPECT_EQ(error.source(), c.source) << c.name;
        // Holds case by case because no preview was open at the start and a failed print must not
        // leave one. The checks are EXPECTs, so one failing case does not keep the others from
        // running.
        EXPECT_TRUE(previews().isEmpty()) << c.name;
    }
    // An empty collection prints nothing; the engine has no failure recorded.
    clsReportWrapper fresh;
    zyl::Collection none;
    // Printing nothing counts as a failure as well: the call raises printError, with 0 in the
    // place of an engine's number.
    const zyl::VbError empty = raisedError([&] { fresh.printMultiGridsContents(none, "C", "", "", "", "", false, 0, false); });
    EXPECT_EQ(empty.number(), zyl::err::PrintError);
    EXPECT_EQ(empty.description(), "printError(0)");
    EXPECT_EQ(empty.source(), "IclsPrint.printGridContents");
}

TEST_F(GridPrintTest, TheLogoShowsOnTheFirstPageWhenThereIsOne) {
    // Counts the picture items laid out on one page, with pages numbered from 0.
    const auto pictures = [](zyl::ReportPreview* preview, int page) {
        int count = 0;
        for (const auto& item : preview->report().document().pages[size_t(page)].items)
            if (item.kind == zyl::ReportDocument::Item::Picture) ++count;
        return count;
    };
    ASSERT_TRUE(printContents(host().grid()));
    // Without a logo file the print still succeeds: the control is hidden and the first page holds
    // no picture.
    EXPECT_FALSE(previews().last()->report().Controls("imgLogo").Visible());
    EXPECT_EQ(pictures(previews().last(), 0), 0);

    // A GIF of one pixel (Qt reads GIF files but does not write them).
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                        0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                        0x44, 0x01, 0x00, 0x3b};
    const QString path = folder("REPORTS_DIR") + QStringLiteral("reportlogo.gif");
    // Written through the fixture's scope, so the logo stays until the test is over and is taken
    // away before another test prints.
    m_files.write(path, QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
    // 120 rows of one cell, enough to go beyond the first page.
    auto many = makeGrid({"Item"}, QList<QStringList>(120, QStringList{"row"}));
    ASSERT_TRUE(printContents(many.get()));
    zyl::ReportPreview* preview = previews().last();
    // An ASSERT, because the count for page 1 below would otherwise read past the end of the page
    // list.
    ASSERT_GE(preview->report().pageCount(), 2);
    EXPECT_EQ(pictures(preview, 0), 1);
    EXPECT_EQ(pictures(preview, 1), 0);
}

// One case of the orientation test: the stored preference, the argument passed to the print, and
// whether the page must come out wider than high.
struct Orientation {
    const char* preference;  // nullptr: the attribute removed
    bool landscapeArgument;
    bool wide;
};

TEST_F(GridPrintTest, TheOrientationComesFromThePreferenceAndNotFromTheArgument) {
    // Just the exact spelling "Landscape" turns the page. Missing, empty, unknown or lower-case
    // values give an upright one, and the argument changes nothing: "Portrait" with true stays
    // upright, "Landscape" with false is wide.
    const QList<Orientation> cases = {
        {nullptr, false, false},       {"", true, false},           {"Sideways", true, false},
        {"Landscape", false, true},    {"Landscape", true, true},   {"Portrait", true, false},
        {"landscape", false, false},
    };
    const QString prefs = folder("SETTINGS_DIR") + QStringLiteral("zylpref.xml");
    // Taken before the first change; each round ends by writing these bytes back.
    const QByteArray original = zyltest::readFile(prefs);
    for (const Orientation& c : cases) {
        FilesScope files;
        if (c.preference) {
            setPreference(QStringLiteral("CMB_PRINT_ORIENTATION /@CAPTION"), QString::fromUtf8(c.preference));
        } else {
            // The attribute is cut out of the file's text, which requires the element to stand
            // there exactly like this: replace() leaves the bytes alone when it finds no match.
            files.write(prefs, QByteArray(original).replace("<CMB_PRINT_ORIENTATION CAPTION=\"Portrait\">",
                                                            "<CMB_PRINT_ORIENTATION>"));
        }
        ASSERT_TRUE(printContents(host().grid(), QStringLiteral("Oriented"), c.landscapeArgument));
        const zyltest::PdfPages pdf = savedPdf(previews().last(), m_dir.filePath("oriented.pdf"));
        ASSERT_TRUE(pdf.loaded);
        const QSizeF size = pdf.sizes.first();
        // The orientation is judged by the size of the PDF's first page, not by a setting of the
        // report.
        EXPECT_EQ(size.width() > size.height(), c.wide) << (c.preference ? c.preference : "(missing)");
        // Needed in each round: setPreference() keeps the file in the fixture's scope, which puts
        // it back only after the whole test, and the next case must start from the original.
        zyltest::writeFile(prefs, original);
    }
}

}  // namespace
