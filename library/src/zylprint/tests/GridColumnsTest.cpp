// The columns the contents and structure reports lay out from a grid, on the shipped layout:
// the bar code from the template's Tag, 144 twips between columns, hidden columns left out,
// the width rules of each report, and grids without rows or columns.
#include "PrintTestSupport.h"

#include "rptGridContents.h"
#include "rptGridStructure.h"

#include "clsReportWrapper.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "ReportPaginator.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace printtest;

namespace {

// The structure or contents report of the grid on the shipped layout, upright, its columns laid
// out (it may have turned to landscape to fit them).
std::unique_ptr<zylprint::rptGridContents> uprightReportOf(zyl::FlexGrid& grid, bool structure) {
    std::unique_ptr<zylprint::rptGridContents> report;
    if (structure) report = std::make_unique<zylprint::rptGridStructure>();
    else report = std::make_unique<zylprint::rptGridContents>();
    report->LoadLayout(folder("REPORTS_DIR") + QStringLiteral("printGridContents.rpx"));
    report->setOrientation(1);
    report->setGrid(&grid);
    return report;
}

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

// The room of the page shared by the columns: as wished while that fits, else every wish
// scaled alike, except that no column gets less than it needs; needs beyond the room are
// scaled alike (only then does a word break).
TEST(GridColumnsTest, TheRoomIsSharedByWishesWithoutGoingBelowANeed) {
    const struct {
        const char* name;
        std::vector<double> wished, needed;
        double room;
        std::vector<int> widths;
    } cases[] = {
        {"all as wished", {1000, 2000}, {500, 500}, 5000, {1000, 2000}},
        {"scaled alike", {3000, 3000}, {100, 100}, 3000, {1500, 1500}},
        {"a narrow column kept at its need, the wide one takes the rest", {300, 20000}, {700, 500}, 9000, {700, 8300}},
        {"two at their needs", {300, 300, 9000}, {600, 800, 100}, 4000, {600, 800, 2600}},
        {"needs beyond the room", {1000, 1000}, {3000, 1000}, 2000, {1500, 500}},
        {"no columns", {}, {}, 1000, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(zylprint::shareColumnRoom(c.wished, c.needed, c.room), c.widths) << c.name;
}

// A report's columns on a page too narrow for the grid's widths: a column is narrowed to its
// longest line before columns of longer texts are narrowed (so a key column of short keys
// gives its room to the names), then the room left is given back in proportion to the wishes.
TEST(GridColumnsTest, ColumnsOfShortTextsGiveWayFirst) {
    const struct {
        const char* name;
        std::vector<double> wished, lines, needed;
        double room;
        std::vector<int> widths;
    } cases[] = {
        {"as wished when that fits", {1000, 2000}, {500, 3000}, {400, 400}, 5000, {1000, 2000}},
        {"short texts at their lines, the rest shared by the wishes beyond", {2700, 3000, 1300}, {900, 2200, 900},
         {700, 900, 800}, 5000, {1500, 2466, 1033}},
        {"even the lines too wide: between need and line", {2700, 3000}, {900, 2200}, {700, 900}, 2500, {725, 1774}},
    };
    for (const auto& c : cases) EXPECT_EQ(zylprint::fitColumnWidths(c.wished, c.lines, c.needed, c.room), c.widths) << c.name;
}

// Columns keep their words whole on the page: each field is at least as wide as its widest
// word; words that do not fit side by side make the font smaller (not below 7 points), then
// turn the page, then make the font smaller there.
TEST(GridColumnsTest, ColumnsKeepWholeWordsByWidthThenFontThenLandscape) {
    const QString word = QStringLiteral("UNDER_CHANGE");
    const struct {
        const char* name;
        int columns;       // each of 600 twips in the grid, every cell "UNDER_CHANGE A"
        bool smallerFont;  // than the layout's 9 points
        int orientation;
    } cases[] = {
        {"a few narrow columns widen to their word", 5, false, 1},
        {"one more: a smaller font", 6, true, 1},
        {"too many for the smallest font upright: landscape", 8, false, 2},
        {"more still: landscape and a smaller font", 10, true, 2},
    };
    for (const auto& c : cases) {
        QStringList headings, cells;
        for (int col = 0; col < c.columns; ++col) {
            headings << QStringLiteral("H%1").arg(col);
            cells << word + QStringLiteral(" A");
        }
        auto grid = makeGrid(headings, {cells, cells});
        for (int col = 0; col < c.columns; ++col) grid->setColWidth(col, 600);
        for (const bool structure : {false, true}) {
            const std::unique_ptr<zylprint::rptGridContents> report = uprightReportOf(*grid, structure);
            const std::string what = std::string(c.name) + (structure ? " (structure)" : " (contents)");
            EXPECT_EQ(report->Orientation(), c.orientation) << what;
            int right = 0;
            for (const auto& control : report->Sections(QStringLiteral("Detail")).controls()) {
                if (!control->Name().startsWith(QLatin1String("Field"))) continue;
                if (c.smallerFont) {
                    EXPECT_LT(control->FontSize(), 9) << what;
                    EXPECT_GE(control->FontSize(), 7) << what;
                } else {
                    EXPECT_EQ(control->FontSize(), 9) << what;
                }
                const double wordWidth = QFontMetricsF(control->pageFont()).horizontalAdvance(word);
                EXPECT_GE(control->Width() - 2 * zyl::kReportTextInset, wordWidth) << what;
                right = std::max(right, control->Left() + control->Width());
            }
            // (The contents report widens its last column past the page, where it is cut.)
            if (structure) {
                EXPECT_LE(right, report->PrintWidth()) << what;
            }
        }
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

// A report turned to landscape to fit its columns: a date stays one word (its column as wide as
// the whole date, the field's text with its blanks binding), and the layout's rules and page
// header run across the landscape page.
TEST(GridColumnsTest, ALandscapeReportKeepsDatesWholeAndItsRulesAcrossThePage) {
    const QString date = QStringLiteral("17 Dec 2026");
    QStringList headings, cells;
    for (int col = 0; col < 8; ++col) {
        headings << QStringLiteral("H%1").arg(col);
        cells << (col == 3 ? date : QStringLiteral("UNDER_CHANGE A"));
    }
    auto grid = makeGrid(headings, {cells});
    for (int col = 0; col < 8; ++col) grid->setColWidth(col, 600);
    grid->model()->setColDataType(3, zyl::flex::dtDate);
    for (const bool structure : {false, true}) {
        const std::unique_ptr<zylprint::rptGridContents> report = uprightReportOf(*grid, structure);
        const std::string what = structure ? "structure" : "contents";
        ASSERT_EQ(report->Orientation(), 2) << what;
        for (const char* rule : {"linPageHeader", "linPageFooter"})
            EXPECT_GE(report->Controls(QString::fromLatin1(rule)).X2(), report->PrintWidth() - 120) << what << " " << rule;
        EXPECT_GE(report->Controls(QStringLiteral("lblPageHeader")).Width(), report->PrintWidth() - 120) << what;
        const zyl::ReportControl* field = nullptr;
        for (const auto& control : report->Sections(QStringLiteral("Detail")).controls())
            if (control->Name().startsWith(QLatin1String("Field")) && zyl::CLng(control->Tag()) == 3) field = control.get();
        ASSERT_TRUE(field) << what;
        const double whole = QFontMetricsF(field->pageFont()).horizontalAdvance(date);
        EXPECT_GE(field->Width() - 2 * zyl::kReportTextInset, whole) << what;
        EXPECT_TRUE(report->document().pageTexts(0).contains(QString(date).replace(QLatin1Char(' '), QChar(0x00A0)))) << what;
    }
}
