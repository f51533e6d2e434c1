// The report engine's run: the events, records laid out over pages with headers, footers
// and "page N of M", growing fields, the orientation, a recordset as the data, the record
// limit, and a grid picture continued over pages.
#include "ReportTestSupport.h"

#include "FlexGridModel.h"
#include "Report.h"
#include "rowset/Recordset.h"

#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reporttest;
using zyltest::raisedError;

namespace {

// Each test writes its layout into its own temporary folder, so no run sees another's files.
class ReportRunTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString layout(const QString& detail = QString(), const QString& settings = QString()) {
        return writeLayout(m_dir, layoutText(detail, settings));
    }
};

// Three records take four fetches: a fetch announces a record by setting eof to false, and the
// fourth leaves it alone. That last call must add no row, which the row texts confirm.
TEST_F(ReportRunTest, EventsComeInOrderAndTheFetchThatLeavesEofEndsTheRecords) {
    CountingReport report(3);
    report.LoadLayout(layout());
    report.Run();
    EXPECT_EQ(report.events, (QStringList{"start", "fetch", "fetch", "fetch", "fetch", "end"}));
    QStringList rows;
    // The page also holds title, heading and footer texts, so only those of the records are kept.
    for (const QString& text : report.document().pageTexts(0))
        if (text.startsWith("Row ")) rows << text;
    EXPECT_EQ(rows, (QStringList{"Row 1", "Row 2", "Row 3"}));
}

TEST_F(ReportRunTest, RecordsFlowOverPagesUnderTheHeadersAboveTheFootersWithPageNumbers) {
    CountingReport report(150);
    report.LoadLayout(layout());
    report.Run();
    const zyl::ReportDocument& document = report.document();
    const int pages = document.pageCount();
    // Three pages at least, so that there is one in the middle that is neither first nor last.
    ASSERT_GE(pages, 3);
    QStringList rows;
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = document.pageTexts(p);
        // The title belongs to the first page and the closing text to the last, while the heading
        // is repeated on every page.
        EXPECT_EQ(texts.contains("Title text"), p == 0) << "page " << p + 1;
        EXPECT_TRUE(texts.contains("Heading text")) << "page " << p + 1;
        EXPECT_EQ(texts.contains("The end"), p == pages - 1) << "page " << p + 1;
        // "page N of M" at the foot of every page.
        const qsizetype at = texts.indexOf("page");
        ASSERT_GE(at, 0) << "page " << p + 1;
        EXPECT_EQ(texts.mid(at, 4), (QStringList{"page", QString::number(p + 1), "of", QString::number(pages)}));
        // The footer's height on the page is the lower bound for the records, as the heading is
        // the upper one, so no record may run into either.
        const int footer = topOfText(document, p, "page");
        for (const QString& text : texts)
            if (text.startsWith("Row ")) {
                rows << text;
                EXPECT_LT(topOfText(document, p, text), footer) << text.toStdString();
                EXPECT_GT(topOfText(document, p, text), topOfText(document, p, "Heading text")) << text.toStdString();
            }
    }
    ASSERT_EQ(rows.size(), 150);  // every record once, in order
    for (int i = 0; i < 150; ++i) EXPECT_EQ(rows[i], QStringLiteral("Row %1").arg(i + 1));
}

// The long text belongs to the second record alone. The step from row 1 to row 2 measures the
// first record and stays at 300; the step from row 2 to row 3 measures the one that may grow.
TEST_F(ReportRunTest, AFieldThatCanGrowMakesItsRecordTallerAndOneThatCannotIsCut) {
    const QString longText = QString(QStringLiteral("many words ")).repeated(60);
    for (const bool canGrow : {true, false}) {
        CountingReport report(3);
        report.longText = longText;
        report.LoadLayout(layout(QStringLiteral(
            "<Field Name=\"fldA\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"300\" DataField=\"A\"/>"
            "<Field Name=\"fldB\" Left=\"3100\" Top=\"0\" Width=\"3000\" Height=\"300\" CanGrow=\"%1\"/>").arg(int(canGrow))));
        report.Run();
        const zyl::ReportDocument& document = report.document();
        const int step12 = topOfText(document, 0, "Row 2") - topOfText(document, 0, "Row 1");
        const int step23 = topOfText(document, 0, "Row 3") - topOfText(document, 0, "Row 2");
        EXPECT_EQ(step12, 300) << canGrow;
        // More than four times the drawn height; 660 characters cannot fit in a few lines of a
        // field 3000 twips wide.
        if (canGrow) EXPECT_GT(step23, 1200);
        else EXPECT_EQ(step23, 300);
    }
}

// 1 stands for upright and 2 for landscape. With -1 or 0 the layout's own orientation holds, which
// is why both an upright and a landscape layout are tried.
TEST_F(ReportRunTest, TheOrientationTurnsThePaperAndAnyOtherValueKeepsTheLayouts) {
    const QString landscape = QStringLiteral("<PageSettings Paper=\"A4\" Orientation=\"2\"/>");
    struct Case {
        QString settings;
        int orientation;
        bool wide;
    };
    const QList<Case> cases = {{QString(), 2, true},  {QString(), 1, false}, {QString(), -1, false},
                               {landscape, -1, true}, {landscape, 0, true},  {landscape, 1, false}};
    for (const Case& c : cases) {
        CountingReport report(1);
        report.LoadLayout(layout(QString(), c.settings));
        report.setOrientation(c.orientation);
        // Read without running the report: the document's paper already follows the orientation
        // that was set.
        const QSize paper = report.document().paper;
        EXPECT_EQ(paper.width() > paper.height(), c.wide) << c.settings.toStdString() << " " << c.orientation;
        // The product is the same for both ways round, so it checks that the paper is still A4
        // whether or not it was turned.
        EXPECT_EQ(paper.width() * paper.height(), 11906 * 16838);
    }
}

// The recordset takes the place of a fetch of one's own: the report steps through its rows itself.
// The DataField "a" finds the column A, so case does not matter here either.
TEST_F(ReportRunTest, ARecordsetGivesOneRecordPerRowAndFieldsShowTheirDataField) {
    const QString rowset = QStringLiteral(
        "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data>"
        "<z:row A='first' X='1'/><z:row A='second' X='2'/></rs:data></xml>");
    zyl::Report report;
    report.LoadLayout(layout(QStringLiteral(
        "<Field Name=\"fldA\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"300\" DataField=\"a\"/>"
        "<Field Name=\"fldX\" Left=\"3100\" Top=\"0\" Width=\"3000\" Height=\"300\" DataField=\"X\"/>")));
    report.setRecordset(zyl::Recordset::open(rowset));
    report.Run();
    const QStringList texts = report.document().pageTexts(0);
    EXPECT_GE(texts.indexOf("second"), texts.indexOf("first"));
    EXPECT_TRUE(texts.contains("1") && texts.contains("2"));

    zyl::Report unknown;
    unknown.LoadLayout(layout(QStringLiteral("<Field Name=\"fldA\" DataField=\"NOT_THERE\"/>")));
    unknown.setRecordset(zyl::Recordset::open(rowset));
    // The unknown column is reported when the report runs; loading the layout and setting the
    // recordset both pass.
    EXPECT_EQ(raisedError([&] { unknown.Run(); }).number(), zyl::err::RecordsetItemNotFound);
}

// A report whose fetch never ends.
class EndlessReport : public zyl::Report {
protected:
    // Claims another record on every call, so nothing but the engine's own limit can end the run.
    void FetchData(bool& eof) override { eof = false; }
};

TEST_F(ReportRunTest, AFetchThatNeverEndsStopsAtTheRecordLimit) {
    EndlessReport report;
    report.LoadLayout(layout());
    // With the detail section hidden the records add nothing to the pages, so the limit is reached
    // without laying out a huge document.
    report.Sections(QStringLiteral("Detail")).setVisible(false);
    const zyl::VbError error = raisedError([&] { report.Run(); });
    EXPECT_EQ(error.number(), zyl::rpt::ErrTooManyRecords);
    EXPECT_TRUE(error.description().contains(QString::number(zyl::rpt::MaxRecords)));
}

// A report of one record showing a grid picture.
class PictureReport : public zyl::Report {
public:
    // Filled by the test before the run. The control gets a pointer to it, so it belongs to the
    // report and lives as long as the report does.
    zyl::FlexGridModel grid;

protected:
    void FetchData(bool& eof) override {
        // Returning without touching eof is what ends the records, so the second call closes the
        // run after one record.
        if (m_done) return;
        m_done = true;
        Controls(QStringLiteral("fg")).setGrid(&grid);
        eof = false;
    }

private:
    bool m_done = false;
};

// One record holds a grid far taller than its control and the page. Its rows must go on over the
// following pages, each starting with the fixed row, with none lost or repeated.
TEST_F(ReportRunTest, AGridPictureContinuesOverPagesWithItsFixedRowsOnEach) {
    PictureReport report;
    report.LoadLayout(layout(QStringLiteral("<GridPicture Name=\"fg\" Left=\"0\" Top=\"0\" Width=\"4000\" Height=\"2000\"/>")));
    zyl::FlexGridModel& grid = report.grid;
    grid.setCols(3);
    grid.setRows(201);
    grid.setFixedRows(1);
    for (int c = 0; c < 3; ++c) {
        grid.setColWidth(c, 3000);  // 9000 twips, shrunk into the control's 4000
        grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    }
    for (int r = 1; r < 201; ++r) grid.setTextMatrix(r, 0, QString::number(r));
    // A hidden row in the middle must be left out without a gap or a shift in the rows after it.
    grid.setRowHidden(7, true);
    report.Run();

    const zyl::ReportDocument& document = report.document();
    ASSERT_GE(document.pageCount(), 2);
    // The grid is kept once for the whole document; the items on the pages refer to its rows by
    // number.
    ASSERT_EQ(document.grids.size(), 1u);
    int width = 0;
    for (const auto& column : document.grids[0].columns) width += column.width;
    EXPECT_LE(width, 4000);
    // Three columns of 3000 shrink to 3000 * 4000 / 9000 = 1333.3 each; rounded down they add up
    // to 3999, so a few twips below 4000 are allowed.
    EXPECT_GE(width, 3990);
    QList<int> rows;
    for (int p = 0; p < document.pageCount(); ++p) {
        QList<int> page;
        for (const auto& item : document.pages[size_t(p)].items)
            if (item.kind == zyl::ReportDocument::Item::GridRow) page << item.row;
        // A page may hold no grid rows at all, for instance when only the closing section is left
        // for it.
        if (page.isEmpty()) continue;
        EXPECT_EQ(page.first(), 0) << "page " << p + 1;  // the fixed row on top of each page
        // The fixed row is dropped here, so what is collected over the pages can be compared with
        // one plain run of rows.
        rows << page.mid(1);
    }
    QList<int> expected;
    for (int r = 1; r < 201; ++r)
        if (r != 7) expected << r;
    EXPECT_EQ(rows, expected);
    // The closing section still follows after the grid has ended on its last page.
    EXPECT_TRUE(document.pageTexts(document.pageCount() - 1).contains("The end"));
}

}  // namespace
