// The columns the contents and structure reports lay out from a grid, on the shipped layout:
// the bar code from the template's Tag, 144 twips between columns, hidden columns left out,
// the width rules of each report, and grids without rows or columns.
#include "PrintTestSupport.h"

#include "rptGridContents.h"
#include "rptGridStructure.h"

#include "clsReportWrapper.h"

#include "Variant.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace printtest;

namespace {

struct ColumnCase {
    const char* name;
    bool structure;
    const char* tag;        // the bar-code template's Tag
    QList<int> hidden;      // hidden grid columns
    QList<int> lefts;       // of the headings and fields, in twips
    QList<int> widths;
    QList<int> columns;     // the grid columns they show (their Tag)
    QStringList barcodes;   // the bar code of each record; empty: no bar code
};

// Five columns 1000, 1100, 1200, 1300 and 1400 twips wide; the bar-code template is 2400
// twips wide at 0, so a bar code moves the first column to 2544.
TEST(GridColumnsTest, ColumnsFollowTheBarcodeTheVisibleColumnsAndEachReportsWidthRule) {
    const QList<ColumnCase> cases = {
        {"contents", false, "", {}, {0, 1144, 2388, 3732, 5176}, {1000, 1100, 1200, 1300, 7000}, {0, 1, 2, 3, 4}, {}},
        {"Tag 0", false, "0", {}, {0, 1144, 2388, 3732, 5176}, {1000, 1100, 1200, 1300, 7000}, {0, 1, 2, 3, 4}, {}},
        {"Tag 3", false, "3", {}, {2544, 3688, 4932, 6276, 7720}, {1000, 1100, 1200, 1300, 7000}, {0, 1, 2, 3, 4},
         {"", "r1c2", "r2c2"}},
        {"columns 1 and 3 hidden", false, "", {1, 3}, {0, 1144, 2488}, {1000, 1200, 7000}, {0, 2, 4}, {}},
        {"bar-code column hidden", false, "3", {2}, {2544, 3688, 4932, 6376}, {1000, 1100, 1300, 7000}, {0, 1, 3, 4},
         {"", "", ""}},
        {"structure", true, "", {}, {0, 1144, 2388, 3732, 5176}, {1000, 1100, 1200, 1300, 1300}, {0, 1, 2, 3, 4}, {}},
        {"structure, 1 and 3 hidden", true, "", {1, 3}, {0, 1144, 2488}, {1000, 1200, 1300}, {0, 2, 4}, {}},
        {"Tag no number", false, "abc", {}, {}, {}, {}, {}},
    };
    for (const ColumnCase& c : cases) {
        auto grid = makeGrid({"H0", "H1", "H2", "H3", "H4"}, {{"r1c0", "r1c1", "r1c2", "r1c3", "r1c4"},
                                                              {"r2c0", "r2c1", "r2c2", "r2c3", "r2c4"}});
        for (int col = 0; col < 5; ++col) grid->setColWidth(col, 1000 + 100 * col);
        for (int col : c.hidden) grid->setColHidden(col, true);
        std::unique_ptr<zylprint::rptGridContents> report;
        if (c.structure) report = std::make_unique<zylprint::rptGridStructure>();
        else report = std::make_unique<zylprint::rptGridContents>();
        report->LoadLayout(folder("REPORTS_DIR") + QStringLiteral("printGridContents.rpx"));
        report->Controls(QStringLiteral("BarCodeMaster")).setTag(QString::fromLatin1(c.tag));
        report->setGrid(grid.get());

        QList<int> headingLefts, fieldLefts, headingWidths, fieldWidths, headingColumns, fieldColumns;
        QStringList captions;
        for (const auto& control : report->Sections(QStringLiteral("PageHeader")).controls())
            if (control->Name().startsWith(QLatin1String("Label"))) {
                headingLefts << control->Left();
                headingWidths << control->Width();
                headingColumns << zyl::CLng(control->Tag());
                captions << control->Caption();
            }
        for (const auto& control : report->Sections(QStringLiteral("Detail")).controls())
            if (control->Name().startsWith(QLatin1String("Field"))) {
                fieldLefts << control->Left();
                fieldWidths << control->Width();
                fieldColumns << zyl::CLng(control->Tag());
                EXPECT_EQ(control->DataField(), control->Name()) << c.name;
                EXPECT_TRUE(report->hasField(control->Name())) << c.name;
            }
        EXPECT_EQ(headingLefts, c.lefts) << c.name;
        EXPECT_EQ(fieldLefts, c.lefts) << c.name;
        EXPECT_EQ(headingWidths, c.widths) << c.name;
        EXPECT_EQ(fieldWidths, c.widths) << c.name;
        EXPECT_EQ(headingColumns, c.columns) << c.name;
        EXPECT_EQ(fieldColumns, c.columns) << c.name;
        QStringList expectedCaptions;
        for (int col : c.columns) expectedCaptions << QStringLiteral("H%1").arg(col);
        EXPECT_EQ(captions, expectedCaptions) << c.name;

        EXPECT_EQ(report->findControl(QStringLiteral("Barcode1")) != nullptr, !c.barcodes.isEmpty()) << c.name;
        report->Run();
        QStringList barcodes;
        for (const auto& item : report->document().pages[0].items)
            if (item.kind == zyl::ReportDocument::Item::Barcode) barcodes << item.text;
        EXPECT_EQ(barcodes, c.barcodes) << c.name;
    }
}

// Columns wider together than the page are narrowed alike, so that every column prints on
// the paper (a structure of eight columns of a workspace ran some 4,000 twips past its edge).
TEST(GridColumnsTest, ColumnsTooWideForThePageAreNarrowedAlikeToFitIt) {
    for (const bool structure : {false, true}) {
        auto grid = makeGrid({"H0", "H1", "H2", "H3", "H4"}, {{"a", "b", "c", "d", "e"}});
        for (int col = 0; col < 5; ++col) grid->setColWidth(col, 3000);
        std::unique_ptr<zylprint::rptGridContents> report;
        if (structure) report = std::make_unique<zylprint::rptGridStructure>();
        else report = std::make_unique<zylprint::rptGridContents>();
        report->LoadLayout(folder("REPORTS_DIR") + QStringLiteral("printGridContents.rpx"));
        report->setGrid(grid.get());
        QList<int> lefts, widths;
        for (const auto& control : report->Sections(QStringLiteral("Detail")).controls())
            if (control->Name().startsWith(QLatin1String("Field"))) {
                lefts << control->Left();
                widths << control->Width();
            }
        ASSERT_EQ(widths.size(), 5) << structure;
        const int narrowed = widths.first();
        EXPECT_LT(narrowed, 3000) << structure;
        for (int i = 1; i < 4; ++i) EXPECT_EQ(widths[i], narrowed) << structure;
        for (int i = 1; i < 5; ++i) EXPECT_EQ(lefts[i], lefts[i - 1] + narrowed + 144) << structure;
        // Every column starts on the paper, and the narrowed columns fill its width.
        EXPECT_LE(lefts.last() + narrowed, report->PrintWidth()) << structure;
        EXPECT_GT(lefts.last() + narrowed, report->PrintWidth() - 10) << structure;
    }
}

TEST(GridColumnsTest, AGridWithoutRowsOrColumnsPrintsAReportWithoutThem) {
    zyltest::ScriptedDialogsScope scope;
    clsReportWrapper printer;
    zyl::FlexGrid empty;
    empty.setRows(0);
    empty.setCols(0);
    zyl::FlexGrid columnsOnly;
    columnsOnly.setCols(3);
    columnsOnly.setRows(0);
    for (zyl::FlexGrid* grid : {&empty, &columnsOnly}) {
        EXPECT_TRUE(printer.printGridContents(grid, "Empty", "Header", "Page", "Footer", "End", false, 0, false));
        const QStringList texts = pageTexts(previews().last()).first();
        EXPECT_TRUE(texts.contains("Header"));
        EXPECT_TRUE(texts.contains("End"));
        EXPECT_EQ(previews().last()->report().Sections("Detail").count(), 2);  // the templates only
    }
    for (zyl::ReportPreview* preview : previews()) preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
