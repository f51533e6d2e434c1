// Values out of the grid for the server and back in, category attributes, the connected
// user, and which UI definition the grid reads.

#include "AttrsTestSupport.h"

#include "clsAttributesGrid.h"
#include "modAttrsControl.h"

#include "Automation.h"
#include "FlexGridConstants.h"
#include "Variant.h"
#include "clsUI_DefWrapper.h"
#include "ExpectedCriticalError.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Builds an ITEM grid in memory with clsAttributesGrid, changes single cells by attribute name and
// column key, and compares the arrays the engine returns as "NAME=VALUE" texts. The cell changes
// go straight to the grid model, so a test can set up combinations of flags without the engine
// reacting to them. The fixture's engine is null until build() has run, so tests that use it call
// build() first. Category and user tests create their own engine instead. Message boxes are
// recorded by a scripted dialog scope, which lets a test require one box or none.
class AttributesGridExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { m_env.setPreferences(false, true); }
    void build(int state = ObjectStates::Update) {
        // Each build starts with a new engine, so nothing held by an earlier one carries over. The
        // buffer is set before loading because the engine takes its UI definition from there.
        m_engine = std::make_unique<clsAttributesGrid>();
        m_engine->setBuffer(bufferWith(m_uiDef));
        m_engine->LoadObjectGrid(m_grid, attrsSettings(), QStringLiteral("ITEM"), state,
                                 QStringLiteral("UI_ENABLED_UPDATE"), true);
    }
    void set(const QString& attr, const QString& key, const QString& text) {
        m_grid.setTextMatrix(rowOf(m_grid, attr), m_grid.ColIndex(key), text);
    }
    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    zyl::FlexGridModel m_grid;
    std::shared_ptr<clsUI_DefWrapper> m_uiDef = uiDefWith({});
    // Declared last and therefore destroyed first, while the grid, the UI definition and the
    // environment still exist.
    std::unique_ptr<clsAttributesGrid> m_engine;
};

TEST_F(AttributesGridExchangeTest, RowsForTheServerSkipHeadersAndHiddenRowsUnlessRequired) {
    build();
    set(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("Seal kit"));
    // Hidden: AUTHOR not required (left out), ITEM_KEY required (sent); "false" in lower
    // case counts as shown.
    set(QStringLiteral("ITEM.AUTHOR"), QStringLiteral("VISIBLE"), QStringLiteral("False"));
    set(QStringLiteral("ITEM.AUTHOR"), QStringLiteral("UI_REQUIRED"), QStringLiteral("0"));
    set(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("VISIBLE"), QStringLiteral("False"));
    set(QStringLiteral("ITEM.STATUS"), QStringLiteral("VISIBLE"), QStringLiteral("false"));
    const QStringList rows = nameValueRows(m_engine->GetGridDataInArray(m_grid));
    // The total is checked as well as the names, so an extra or lost row that is not named below
    // still fails the test.
    EXPECT_EQ(rows.size(), 17);
    EXPECT_TRUE(rows.contains(QStringLiteral("ITEM.ITEM_NAME=Seal kit")));
    EXPECT_TRUE(rows.contains(QStringLiteral("ITEM.ITEM_KEY=")));
    EXPECT_TRUE(rows.contains(QStringLiteral("ITEM.STATUS=")));
    EXPECT_FALSE(rows.contains(QStringLiteral("ITEM.AUTHOR=")));
    EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^="))).isEmpty());  // no header row

    // No row qualifies: one row of two empty entries.
    for (int r = 1; r < m_grid.Rows(); ++r) {
        // Row 0 holds the column headings, so the loop starts at 1. Both flags have to be cleared,
        // because a hidden row is still sent as long as it is required.
        m_grid.setTextMatrix(r, m_grid.ColIndex(QStringLiteral("VISIBLE")), QStringLiteral("False"));
        m_grid.setTextMatrix(r, m_grid.ColIndex(QStringLiteral("UI_REQUIRED")), QStringLiteral("0"));
    }
    const QVariant none = m_engine->GetGridDataInArray(m_grid);
    // An empty name and an empty value join to "=". The bounds 0 and 1 mean one row of two
    // columns, so a reader has to look for the empty name instead of expecting an empty array.
    EXPECT_EQ(nameValueRows(none), QStringList{QStringLiteral("=")});
    EXPECT_EQ(zyl::UBound(none, 1), 0);
    EXPECT_EQ(zyl::UBound(none, 2), 1);
}

TEST_F(AttributesGridExchangeTest, ChangedRowsAreExactlyThoseTheUserUpdated) {
    build(ObjectStates::MultiUpd);
    set(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("UI_UPDATED"), QStringLiteral("1"));
    set(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("Gasket"));
    set(QStringLiteral("ITEM.AUTHOR"), QStringLiteral("UI_UPDATED"), QStringLiteral("1"));
    set(QStringLiteral("ITEM.AUTHOR"), QStringLiteral("VISIBLE"), QStringLiteral("False"));
    set(QStringLiteral("ITEM.STATUS"), QStringLiteral("UI_UPDATED"), QStringLiteral("0"));
    // UI_UPDATED decides here: "1" sends a row and "0" leaves it out. AUTHOR is returned although
    // it is hidden, so code using this array must not assume that its rows are visible.
    EXPECT_EQ(nameValueRows(m_engine->GetUpdatedGridDataInArray(m_grid)),
              (QStringList{"ITEM.ITEM_NAME=Gasket", "ITEM.AUTHOR="}));
}

TEST_F(AttributesGridExchangeTest, ArraysWrittenBackChangeNothingAndUnknownNamesArePassedOver) {
    build();
    set(QStringLiteral("ITEM.DATE_EFF_FROM"), QStringLiteral("VALUE"), QString());
    // Rows 0 to 3, with the name in column 0 and the value in column 1.
    zyl::VbArray values = zyl::VbArray::make2(0, 3, 0, 1);
    // Names and values alternate, so row i takes entries 2i and 2i+1; row 3 gets "item.author" and
    // "anna". The pairs cover markup characters, a date in the server's form, an unknown name and
    // a name in lower case.
    const QStringList entries{"ITEM.ITEM_NAME", "O-ring <small> & \"large\"", "ITEM.DATE_EFF_FROM", "12/31/2024",
                              "ITEM.NO_SUCH", "x", "item.author", "anna"};
    for (int i = 0; i < 4; ++i) {
        values.set(i, 0, entries[2 * i]);
        values.set(i, 1, entries[2 * i + 1]);
    }
    m_engine->SetGridDataFromArray(m_grid, zyl::vbArray(values));
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")), entries[1]);
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.DATE_EFF_FROM"), QStringLiteral("VALUE")), "12/31/2024");
    // The array said "item.author", so names are matched without regard to case when values are
    // written in.
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.AUTHOR"), QStringLiteral("VALUE")), "anna");

    const QVariant out = m_engine->GetGridDataInArray(m_grid);
    // The whole grid is kept besides the names and values, so the round trip below would also
    // reveal a change in a display text, a flag or another column.
    const QVariant grid = m_engine->GetGridInArray(m_grid);
    m_engine->SetGridDataFromArray(m_grid, out);
    EXPECT_EQ(m_engine->GetGridDataInArray(m_grid), out);
    EXPECT_EQ(m_engine->GetGridInArray(m_grid), grid);

    // Input that is not an array is passed over without an error: the grid stays as it was and no
    // box appears.
    m_engine->SetGridDataFromArray(m_grid, QStringLiteral("not an array"));
    EXPECT_EQ(m_engine->GetGridInArray(m_grid), grid);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(AttributesGridExchangeTest, WholeGridAndOneColumn) {
    // Has to exist before the read of the missing column at the end of the test, which reports
    // this operation as failed.
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsGrid:GetGridColInArray"));
    build();
    const zyl::VbArray whole = zyl::toArray(m_engine->GetGridInArray(m_grid));
    // The upper bounds equal the row and column counts, not the counts less one. With indexes from
    // 0, a grid of 3 rows gives 0 to 3, one past its last row, so code walking the array should go
    // by the grid's counts.
    EXPECT_EQ(whole.ubound(1), m_grid.Rows());
    EXPECT_EQ(whole.ubound(2), m_grid.Cols());
    EXPECT_EQ(zyl::vbText(whole.at(0, 0)), m_grid.TextMatrix(0, 0));

    set(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("ATTR_TYPE"), QStringLiteral("DOUBLE_TYPE"));
    set(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("DISPLAY_VALUE"), QLocale().toString(1234.5, 'f', 1));
    set(QStringLiteral("ITEM.AUTHOR"), QStringLiteral("DISPLAY_VALUE"), QStringLiteral("1,5 anna"));
    const zyl::VbArray column = zyl::toArray(m_engine->GetGridColInArray(m_grid, QStringLiteral("DISPLAY_VALUE")));
    // The heading row is left out and the array starts at 0, so grid row r is found at index r -
    // 1. A grid of 3 rows gives indexes 0 and 1, which is Rows() - 2 as the upper bound.
    EXPECT_EQ(column.ubound(), m_grid.Rows() - 2);
    // The cell was filled in the user's number format, for example "1,234.5" in US English, and
    // comes out in the server's form because the row is of type DOUBLE_TYPE. The AUTHOR text keeps
    // its comma.
    EXPECT_EQ(zyl::vbText(column.at(rowOf(m_grid, QStringLiteral("ITEM.ITEM_NAME")) - 1)), "1234.5");
    EXPECT_EQ(zyl::vbText(column.at(rowOf(m_grid, QStringLiteral("ITEM.AUTHOR")) - 1)), "1,5 anna");

    zyl::FlexGridModel headerOnly;
    headerOnly.setRows(1);
    // With no data rows the result is an invalid variant, not an empty array, so callers must test
    // it before asking for bounds.
    EXPECT_FALSE(m_engine->GetGridColInArray(headerOnly, QStringLiteral("VALUE")).isValid());
    // A column the grid lacks: the box of the operation, no value.
    EXPECT_FALSE(m_engine->GetGridColInArray(m_grid, QStringLiteral("NO_SUCH")).isValid());
    // One box in total also shows that the header-only grid above was handled silently.
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].details.contains(QStringLiteral("clsGrid:GetGridColInArray")));
}

TEST_F(AttributesGridExchangeTest, CategoryAttributesBecomeRecordsEditableUnlessTheySayOtherwise) {
    // CAT.THREAD leaves EDITABLE out and has its class reference in a child element, whose own
    // LABEL must not replace the attribute's. CAT.GRADE states EDITABLE and MANDATORY itself.
    AgCountingMetaData::categoryDocument = QStringLiteral(
        "<CATEGORY ID=\"FASTENER\">"
        "<ATTR ATTR_NAME=\"CAT.THREAD\" LABEL=\"Thread &amp; pitch\" ILLUSTRATION_KEY=\"IMG-7\"><REF_LIST CLASS_REFERENCE=\"ZZ_THREAD\" LABEL=\"x\"/></ATTR>"
        "<ATTR ATTR_NAME=\"CAT.GRADE\" LABEL=\"Grade\" EDITABLE=\"False\" MANDATORY=\"Yes\"/>"
        "</CATEGORY>");
    clsAttributesGrid engine;
    clsAttributesGrid::RowsetTable table;
    // The order of the fields fixes the position of each value in a record.
    table.fields = QStringList{"ATTR_NAME", "LABEL", "EDITABLE", "CLASS_REFERENCE", "MANDATORY", "ILLUSTRATION_KEY"};
    for (const char* blank : {"", "   "}) {
        engine.addCategoryAtrrs(QLatin1String(blank), table);
        EXPECT_TRUE(table.records.isEmpty());
    }
    engine.addCategoryAtrrs(QStringLiteral("FASTENER"), table);
    ASSERT_EQ(table.records.size(), 2);
    // EDITABLE is missing in the document and becomes "True", while the missing MANDATORY stays
    // empty. The class reference is lifted from the child element, and "&amp;" arrives as a plain
    // "&".
    EXPECT_EQ(table.records[0], (QStringList{"CAT.THREAD", "Thread & pitch", "True", "ZZ_THREAD", "", "IMG-7"}));
    EXPECT_EQ(table.records[1], (QStringList{"CAT.GRADE", "Grade", "False", "", "Yes", ""}));

    // As rowset row texts, values escaped so that the rows stay well-formed.
    EXPECT_EQ(engine.getCategoryAttrsRows(QStringLiteral("FASTENER")),
              " <z:row ATTR_NAME = \"CAT.THREAD\" LABEL = \"Thread &amp; pitch\" ILLUSTRATION_KEY = \"IMG-7\" /> <z:row ATTR_NAME = \"CAT.GRADE\" "
              "LABEL = \"Grade\" EDITABLE = \"False\" MANDATORY = \"Yes\" />");

    // A schema-only grid with the category's rows: all editable outside the display state.
    zyl::FlexGridModel grid;
    engine.createGridFromSchema(grid, attrsSettings(), QStringLiteral("ITEM"), QStringLiteral("FASTENER"),
                                ObjectStates::Update);
    // The heading row and the two category attributes.
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.ColKey(0), "ATTR_NAME");
    EXPECT_EQ(cell(grid, QStringLiteral("CAT.GRADE"), QStringLiteral("MANDATORY_INDICATION")), "*");
    // The document says "False" for this attribute, but the state passed in overrides it when the
    // grid is created.
    EXPECT_EQ(cell(grid, QStringLiteral("CAT.GRADE"), QStringLiteral("EDITABLE")), "True");
    EXPECT_EQ(valueColour(grid, 1, QStringLiteral("VALUE")), clsAttributesGrid::kWindowBackground);
    // A row with an illustration key (and no mandatory "Yes") shows the attachment picture.
    EXPECT_TRUE(grid.Cell(zyl::flex::cpPicture, rowOf(grid, QStringLiteral("CAT.THREAD")), grid.ColIndex(QStringLiteral("PICTURE")))
                    .isValid());
}

TEST_F(AttributesGridExchangeTest, TheConnectedUserAndTheUiDefinitionInUse) {
    clsAttributesGrid engine;
    EXPECT_EQ(engine.getCurrentUserName(), host().options().user);

    // A reader left in the buffer wins, also after another one was held.
    clsUI_DefWrapper* own = engine.objUI_Def();
    ASSERT_NE(own, nullptr);
    // Without a buffer the engine provides a reader itself and keeps it, so a second call returns
    // the same object.
    EXPECT_EQ(engine.objUI_Def(), own);
    engine.setBuffer(bufferWith(m_uiDef));
    // The buffer's reader replaces the one held before. Callers should ask again after setBuffer()
    // instead of keeping the earlier pointer.
    EXPECT_EQ(engine.objUI_Def(), m_uiDef.get());
}

TEST(AttrsControlModuleTest, ComponentThatCannotBeCreatedShowsItsBoxAndGivesNothing) {
    zyltest::ScriptedDialogsScope dialogs;
    // Failure is reported by a box and a null result, so callers have to check the pointer.
    EXPECT_EQ(modAttrsControl::myCreateObject(QStringLiteral("zylNoSuch.IclsNothing")), nullptr);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const auto& box = zyltest::scriptedDialogs().records()[0];
    EXPECT_EQ(box.text, "Error in: zylAttrsControl\r\nUnable to Create Component: (strClassName=zylNoSuch.IclsNothing)");
    EXPECT_EQ(box.title, "ZYL Client - Error");
    EXPECT_EQ(box.icon(), zyl::vb::Critical);
    // A known class name gives an object through the same call, so the null above is due to the
    // name alone.
    EXPECT_NE(modAttrsControl::myCreateObject(QStringLiteral("zylConvert.IclsConvert")), nullptr);
}

}  // namespace
