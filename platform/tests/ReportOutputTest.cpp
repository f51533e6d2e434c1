// What the report engine writes: PDF files and workbooks (read back), files written whole or
// not at all, Code 39 bar codes (their symbols, and the bars read off a page picture).
#include "ReportTestSupport.h"

#include "Code39.h"
#include "Report.h"
#include "ReportWorkbook.h"

#include "PrintedOutput.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reporttest;
using zyltest::raisedError;

namespace {

// Every test gets its own temporary folder, which holds the layout and the files written beside
// it. Leftovers can therefore be found by listing the folder, and it goes away with the fixture.
class ReportOutputTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString layout(const QString& detail = QString(), const QString& settings = QString()) {
        return writeLayout(m_dir, layoutText(detail, settings));
    }
    // The files of the folder other than the layout.
    QStringList filesBeside() const {
        // Hidden files are listed too, so that a temporary file left behind under a dotted name
        // would be noticed. Folders are not listed.
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        files.removeAll(QStringLiteral("test.rpx"));
        return files;
    }
};

// The report is not run by the test: the export has to lay out the pages itself. The checks then
// read the written file, not the report's own document.
TEST_F(ReportOutputTest, ThePdfHoldsEveryPageWithItsTextsOnPaperOfTheOrientation) {
    for (const int orientation : {1, 2}) {
        CountingReport report(120);
        report.LoadLayout(layout());
        report.setOrientation(orientation);
        const QString path = m_dir.filePath(QStringLiteral("out%1.pdf").arg(orientation));
        report.exportPdf(path);
        const zyltest::PdfPages pdf = zyltest::readPdf(path);
        // The pages are taken with first() and last() below, which need a non-empty list, so the
        // test stops here if the file could not be read.
        ASSERT_TRUE(pdf.loaded);
        ASSERT_EQ(pdf.count(), report.pageCount());
        const QString n = QString::number(pdf.count());
        EXPECT_TRUE(pdf.texts.first().contains("Title text"));
        EXPECT_TRUE(pdf.texts.first().contains("Row 1 B 1"));
        EXPECT_TRUE(pdf.texts.first().contains("page 1 of " + n)) << pdf.texts.first().toStdString();
        // The last page names the total as well, which is known only once all records are laid
        // out.
        EXPECT_TRUE(pdf.texts.last().contains("page " + n + " of " + n)) << pdf.texts.last().toStdString();
        EXPECT_TRUE(pdf.texts.last().contains("Row 120 B 120"));
        // A4: 595 x 842 points.
        const QSizeF size = pdf.sizes.first();
        // The shorter and the longer side are compared first, whichever way the page lies, with
        // one point of room for rounding: 11906 twips / 20 = 595.3. The next check tells the
        // orientation.
        EXPECT_NEAR(std::min(size.width(), size.height()), 595, 1);
        EXPECT_NEAR(std::max(size.width(), size.height()), 842, 1);
        EXPECT_EQ(size.width() > size.height(), orientation == 2);
    }
}

// Six rows are expected: title, heading, three records and the closing line. The page footer's
// "page N of M" has no row of its own.
TEST_F(ReportOutputTest, TheWorkbookHoldsTheHeaderLinesAndOneRowPerRecordWithoutThePageFooter) {
    CountingReport report(3);
    // The space after \x07 matters: a hex escape takes in every hex digit that follows, so the "a"
    // of "and" would become part of it. The text turns up in the second record's B.
    report.longText = QStringLiteral("bell\x07 and ") + QString(40000, QLatin1Char('x'));
    report.LoadLayout(layout(QStringLiteral(
        "<Field Name=\"fldA\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"300\" DataField=\"A\"/>"
        "<Field Name=\"fldB\" Left=\"3100\" Top=\"0\" Width=\"3000\" Height=\"300\"/>"
        "<Label Name=\"lblHidden\" Left=\"6200\" Top=\"0\" Width=\"500\" Height=\"300\" Caption=\"hidden\" Visible=\"0\"/>")));
    const QString path = m_dir.filePath(QStringLiteral("book.xlsx"));
    report.exportWorkbook(path);
    const QList<QStringList> rows = zyltest::workbookRows(path);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringList{"Title text"});
    EXPECT_EQ(rows[1], QStringList{"Heading text"});
    // Two cells, although the layout has three controls: the hidden label leaves no cell, not even
    // an empty one.
    EXPECT_EQ(rows[2], (QStringList{"Row 1", "B 1"}));
    EXPECT_EQ(rows[3][0], "Row 2");
    // Characters XML forbids are dropped; a cell holds at most 32767 characters.
    EXPECT_TRUE(rows[3][1].startsWith("bell and xxx"));
    // Without the bell character the text has 9 + 40000 = 40009 characters, so the cell is cut.
    EXPECT_EQ(rows[3][1].size(), 32767);
    EXPECT_EQ(rows[4], (QStringList{"Row 3", "B 3"}));
    EXPECT_EQ(rows[5], QStringList{"The end"});
    // The rows computed from the document equal those read from the file, so the cleaning and
    // cutting are already done there and writing changes nothing further.
    EXPECT_EQ(zyl::ReportWorkbook::rows(report.document()), rows);
}

// Both exports must obey the same rules, so one loop runs them over an existing file, a missing
// folder and a name that is taken by a folder.
TEST_F(ReportOutputTest, FilesAreWrittenWholeOverTheOldOneOrNotAtAll) {
    using Write = std::function<void(zyl::Report&, const QString&)>;
    const QList<std::pair<const char*, Write>> writers = {
        {"pdf", [](zyl::Report& r, const QString& p) { r.exportPdf(p); }},
        {"xlsx", [](zyl::Report& r, const QString& p) { r.exportWorkbook(p); }},
    };
    for (const auto& [suffix, write] : writers) {
        CountingReport report(2);
        report.LoadLayout(layout());
        const QString target = m_dir.filePath(QStringLiteral("old.") + QLatin1String(suffix));
        zyltest::writeFile(target, "the old file");
        write(report, target);
        EXPECT_NE(zyltest::readFile(target), QByteArray("the old file")) << suffix;
        // The old text has 12 bytes, so a size above 500 shows that real contents took its place.
        EXPECT_GT(QFileInfo(target).size(), 500) << suffix;

        // A folder that does not exist: 76, nothing written.
        const QString nowhere = m_dir.filePath(QStringLiteral("no-such-folder/x.") + QLatin1String(suffix));
        EXPECT_EQ(raisedError([&] { write(report, nowhere); }).number(), zyl::rpt::ErrPathNotFound) << suffix;
        // A name taken by a folder: 75, the folder unchanged, no file left beside it.
        const QString folder = m_dir.filePath(QStringLiteral("taken.") + QLatin1String(suffix));
        // With a folder of that name in the way, the finished file cannot be put in place; the
        // export then has to report this and clear up what it had written.
        ASSERT_TRUE(QDir().mkpath(folder));
        const zyl::VbError error = raisedError([&] { write(report, folder); });
        EXPECT_EQ(error.number(), zyl::rpt::ErrPathFileAccess) << suffix;
        EXPECT_TRUE(error.description().contains(folder)) << error.description().toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Once the good output is removed, nothing but the layout should be left, so any file
        // still listed comes from a failed export.
        QFile::remove(target);
        EXPECT_EQ(filesBeside(), QStringList()) << suffix;
    }
}

// One text with the symbols expected for it; no value stands for a text that Code 39 cannot carry
// even in its full ASCII form.
struct Symbols {
    QString text;
    bool fullAscii;
    std::optional<QString> symbols;
};

// The flag asks for the full ASCII form, but a text outside the basic table gets it without the
// flag: "ab" becomes "+A+B". Capitals and digits look the same in both forms. The star is written
// "/J", because the plain one marks start and stop.
TEST(ReportCode39Test, TextsBecomeTheSymbolsOfItsTableOrTheirFullAsciiForm) {
    const QList<Symbols> cases = {
        {"P-1000 A.1", false, QStringLiteral("P-1000 A.1")},
        {"P-1000", true, QStringLiteral("P-1000")},
        {"ab", false, QStringLiteral("+A+B")},
        {"a!:", true, QStringLiteral("+A/A/Z")},
        {"x*y", false, QStringLiteral("+X/J+Y")},
        {"$%", false, QStringLiteral("$%")},
        {"\t", false, QStringLiteral("$I")},
        {"Größe", false, std::nullopt},
    };
    for (const Symbols& c : cases)
        EXPECT_EQ(zyl::Code39::symbols(c.text, c.fullAscii), c.symbols) << c.text.toStdString();
    // "*" (the start and stop character): bar, wide space, bar, space, wide bar, space,
    // wide bar, space, bar; a narrow element one module, a wide one three.
    EXPECT_EQ(zyl::Code39::modules(QString()), QStringLiteral("100010111011101") + "0" + "100010111011101");
    // The first symbol of the text begins at 16, after the 15 modules of the start character and
    // the gap.
    EXPECT_EQ(zyl::Code39::modules(QStringLiteral("A"))->mid(16, 15), QStringLiteral("111010100010111"));
    // This function takes symbols, not free text: a lower-case letter has to pass through
    // symbols() first.
    EXPECT_EQ(zyl::Code39::modules(QStringLiteral("a")), std::nullopt);
}

// Draws the page as a picture and reads the bars back as a scanner would, along a single line, so
// that position, width and order of the bars are all tested together.
TEST_F(ReportOutputTest, ABarcodeDrawsTheBarsOfItsTextAndItsCaption) {
    CountingReport report(1);
    report.LoadLayout(layout(QStringLiteral(
        "<Barcode Name=\"Barcode1\" Left=\"0\" Top=\"0\" Width=\"4800\" Height=\"900\" Style=\"1\" "
        "CaptionPosition=\"2\" Caption=\"P-1000\"/>")));
    report.Run();
    EXPECT_TRUE(report.document().pageTexts(0).contains("P-1000"));
    // Read the bars along one line through them, at 300 dpi.
    const int dpi = 300;
    const QImage page = report.pageImage(0, dpi);
    // Converts twips to pixels: 1440 twips are an inch, so at 300 dpi one twip is about 0.208
    // pixels.
    const double px = dpi / 1440.0;
    // Starts at -1 so that a page without a bar code stops the test below instead of being read at
    // a wrong height.
    int detailTop = -1;
    for (const auto& item : report.document().pages[0].items)
        if (item.kind == zyl::ReportDocument::Item::Barcode) detailTop = item.rect.top();
    ASSERT_GE(detailTop, 0);
    // 200 twips down in a control 900 high, the line has to cross the bars and not the caption.
    const int y = int((detailTop + 200) * px);
    // The page's left margin of 1000 twips comes before the control, so the bars span pixels 208
    // to 1208.
    const int x0 = int(1000 * px), x1 = int((1000 + 4800) * px);
    QString seen;
    for (int x = x0; x < x1; ++x) seen += qGray(page.pixel(x, y)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    const QString expected = *zyl::Code39::modules(QStringLiteral("P-1000"));
    // Six characters with start and stop are 8 symbols of 16 modules, less the last gap: 127
    // modules over 1000 pixels, about 7.9 pixels each.
    const double module = (x1 - x0) / double(expected.size());
    QString read;
    // Takes the pixel at the middle of each module, away from the edges where rounding may shift a
    // bar: the first at int(0.5 * 7.87) = 3.
    for (int m = 0; m < expected.size(); ++m) read += seen[int((m + 0.5) * module)];
    EXPECT_EQ(read, expected);
}

}  // namespace
