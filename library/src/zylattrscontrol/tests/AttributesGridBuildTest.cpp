// The grid build from the shipped settings and the sample's metadata and UI definition:
// rows, captions, marks and columns; groups and their header rows; the visibility step;
// the layout cache.

#include "AttrsTestSupport.h"

#include "clsAttributesGrid.h"

#include "FlexGridConstants.h"
#include "VbError.h"
#include "clsUI_DefWrapper.h"
#include "modCache.h"
#include "modEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Builds the attributes grid through clsAttributesGrid and checks the finished model cell by cell,
// without a window. Each build takes the sample's UI definition, applies a test's edits, hands it
// to a new engine in a buffer and loads the ITEM layout into one shared grid model. The
// preferences set beforehand decide whether the layout cache is used and whether group headers
// appear, so they must come before the build. Metadata requests are counted, which shows whether a
// layout was built again or came from its cache file.
const QString kItemAttr = QStringLiteral("//OBJ[@ID='ITEM']/ATTRS/ATTR[@ID='%1']");
const QString kItemGroup = QStringLiteral("//OBJ[@ID='ITEM']/GROUPS/GROUP[@ID='%1']");

// Reads the flags from a newly made definition, so the result is the unedited state whatever edits
// the running test applies.
QString itemFlags(const QString& attr) {
    clsUI_DefWrapper reader;
    zyl::XmlDocument document;
    document.loadXML(reader.XmlString());
    return document.selectSingleNode(kItemAttr.arg(attr)).getAttribute(QStringLiteral("UI_FLAGS"));
}

// Changes the visibility position alone and keeps the other flags as they were. It starts from the
// unedited flags, so it does not build on another UI_FLAGS edit of the same attribute.
UiDefEdit hideItemAttr(const QString& attr) {
    return {kItemAttr.arg(attr), QStringLiteral("UI_FLAGS"), flagsWith(itemFlags(attr), kFlagVisible, QLatin1Char('0'))};
}

class AttributesGridBuildTest : public ::testing::Test {
protected:
    // Builds ITEM in `state` with the UI definition changed by `edits`.
    void build(bool grouping, const QList<UiDefEdit>& edits = {}, int state = ObjectStates::Update,
               const QString& mode = QStringLiteral("UI_ENABLED_UPDATE")) {
        // Kept in a member because the buffer handed to the engine is made from it.
        m_uiDef = uiDefWith(edits);
        // A new engine for each build, so that a layout found again in a later build cannot come
        // from the previous engine's memory. The grid, by contrast, is reused and must be refilled
        // completely.
        m_engine = std::make_unique<clsAttributesGrid>();
        m_engine->setBuffer(bufferWith(m_uiDef));
        m_engine->LoadObjectGrid(m_grid, attrsSettings(), QStringLiteral("ITEM"), state, mode, grouping);
    }
    // Lists the captions of the rows a user would see, group headers included, in grid order. Row
    // 0, the column captions, is left out.
    QStringList shownLabels() const {
        QStringList labels;
        for (int r = 1; r < m_grid.Rows(); ++r)
            if (!m_grid.RowHidden(r)) labels << cell(m_grid, r, QStringLiteral("LABEL"));
        return labels;
    }
    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    zyl::FlexGridModel m_grid;
    std::shared_ptr<clsUI_DefWrapper> m_uiDef;
    std::unique_ptr<clsAttributesGrid> m_engine;
};

TEST_F(AttributesGridBuildTest, OneRowPerAttributeWithCaptionsMarksAndTheColumnsOfTheSettings) {
    // The first argument switches the layout cache, the second the grouping; here both are off, so
    // the rows come straight from the metadata.
    m_env.setPreferences(false, false);
    // REVISION and STATUS get "Yes" and "True" as their mandatory values to show that such
    // spellings do not earn the mark checked below.
    build(false, {hideItemAttr(QStringLiteral("ITEM.PREV_REVISION")),
                  {kItemAttr.arg(QStringLiteral("ITEM.REVISION")), QStringLiteral("UI_MANDATORY"), QStringLiteral("Yes")},
                  {kItemAttr.arg(QStringLiteral("ITEM.STATUS")), QStringLiteral("UI_MANDATORY"), QStringLiteral("True")}});

    // Every column key of the grid's table, from the shipped schema.
    for (const char* key :
         {"ATTR_NAME", "LABEL", "VALUE", "DISPLAY_VALUE", "EDITABLE", "UI_UPDATED", "MANDATORY", "MANDATORY_INDICATION",
          "GROUP", "GROUP_NAME", "GROUP_ORDER", "UI_ORDER", "VISIBLE", "ATTR_TYPE", "VALUE_LEN", "BASE_UOM",
          "UI_EDITOR_BUTTON", "UI_EDITOR_ACTION", "UI_COMPONENT_ACTION", "UI_REQUIRED", "CLASS_REFERENCE",
          "ATTR_REFERENCE", "ZZ_VALUE_ID", "ILLUSTRATION_KEY", "PICTURE"})
        EXPECT_GE(m_grid.ColIndex(QLatin1String(key)), 0) << key;

    // One row per metadata row, in the metadata's order (no grouping, no sort).
    const QStringList names = columnTexts(m_grid, QStringLiteral("ATTR_NAME"));
    // Counts the attribute rows without the caption row: 18 here means 19 grid rows, the number
    // the cache test below expects.
    EXPECT_EQ(names.size(), 18);
    EXPECT_EQ(names.first(), "ITEM.ITEM_KEY");
    EXPECT_EQ(names.indexOf(QStringLiteral("ITEM.STATUS")), 3);
    EXPECT_FALSE(m_grid.IsSubtotal(1));

    EXPECT_EQ(m_grid.ColKey(0), "LABEL");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("LABEL")), "Item");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.UNIT"), QStringLiteral("UI_EDITOR_ACTION")), "SelectUOM");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("VALUE_LEN")), "40");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.DATE_EFF_FROM"), QStringLiteral("ATTR_TYPE")), "date");

    // A hidden attribute keeps its row, with VISIBLE set to "False", so it can still be found and
    // read by name.
    const int hidden = rowOf(m_grid, QStringLiteral("ITEM.PREV_REVISION"));
    EXPECT_TRUE(m_grid.RowHidden(hidden));
    EXPECT_EQ(cell(m_grid, hidden, QStringLiteral("VISIBLE")), "False");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VISIBLE")), "True");

    // "*" only where MANDATORY is exactly "1".
    struct Mark { const char* attr; const char* mandatory; const char* mark; };
    // The raw MANDATORY text must stay as the definition has it, while the mark depends on it: "1"
    // gives "*", and "Yes", "True" and "0" give an empty cell.
    for (const Mark& m : {Mark{"ITEM.ITEM_KEY", "1", "*"}, Mark{"ITEM.ITEM_NAME", "1", "*"},
                          Mark{"ITEM.REVISION", "Yes", ""}, Mark{"ITEM.STATUS", "True", ""},
                          Mark{"ITEM.AUTHOR", "0", ""}}) {
        EXPECT_EQ(cell(m_grid, QLatin1String(m.attr), QStringLiteral("MANDATORY")), m.mandatory) << m.attr;
        EXPECT_EQ(cell(m_grid, QLatin1String(m.attr), QStringLiteral("MANDATORY_INDICATION")), m.mark) << m.attr;
    }

    // The second-last column of the schema (the mark) is centred; VISIBLE="True" hides a column.
    EXPECT_EQ(m_grid.ColAlignment(m_grid.ColIndex(QStringLiteral("MANDATORY_INDICATION"))), zyl::flex::alignCenterCenter);
    EXPECT_EQ(m_grid.ColAlignment(m_grid.ColIndex(QStringLiteral("DISPLAY_VALUE"))), zyl::flex::alignLeftTop);
    // A hidden column still holds its values: the names read through ATTR_NAME above come from it.
    EXPECT_TRUE(m_grid.ColHidden(m_grid.ColIndex(QStringLiteral("ATTR_NAME"))));
    EXPECT_FALSE(m_grid.ColHidden(m_grid.ColIndex(QStringLiteral("DISPLAY_VALUE"))));
    EXPECT_FALSE(m_grid.ColHidden(0));
    EXPECT_EQ(m_grid.TextMatrix(0, m_grid.ColIndex(QStringLiteral("DISPLAY_VALUE"))), "Value");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(AttributesGridBuildTest, GroupingSortsGroupsAndOrdersNumericallyUnderBoldHeaders) {
    // REVISION keeps its order 2, so the edits give 2, 3 and 10. Sorted as text, 10 would come
    // before 2 and ITEM_KEY would lead the group; EFFECTIVITY with 10 tests the same among the
    // groups.
    m_env.setPreferences(false, true);
    // GENERAL's rows in the order 2, 3, 10; STATUS and the last group (HISTORY) wholly hidden.
    build(true, {{kItemAttr.arg(QStringLiteral("ITEM.ITEM_KEY")), QStringLiteral("UI_O"), QStringLiteral("10")},
                 {kItemAttr.arg(QStringLiteral("ITEM.ITEM_NAME")), QStringLiteral("UI_O"), QStringLiteral("3")},
                 {kItemGroup.arg(QStringLiteral("EFFECTIVITY")), QStringLiteral("UI_O"), QStringLiteral("10")},
                 hideItemAttr(QStringLiteral("ITEM.STATUS")), hideItemAttr(QStringLiteral("ITEM.PREV_REVISION")),
                 hideItemAttr(QStringLiteral("ITEM.CREATE_DATE")), hideItemAttr(QStringLiteral("ITEM.AUTHOR")),
                 hideItemAttr(QStringLiteral("ITEM.PROJECT_ID"))});

    QStringList headers;
    for (int r = 1; r < m_grid.Rows(); ++r) {
        if (!m_grid.IsSubtotal(r)) continue;
        headers << cell(m_grid, r, QStringLiteral("LABEL"));
        EXPECT_EQ(m_grid.RowOutlineLevel(r), 0);
        EXPECT_TRUE(m_grid.Cell(zyl::flex::cpFontBold, r, m_grid.ColIndex(QStringLiteral("LABEL"))).toBool());
        EXPECT_EQ(valueColour(m_grid, r, QStringLiteral("VALUE")), clsAttributesGrid::kButtonFace);
        // Header rows carry the marker "GROUP" twice, in the data of the GROUP cell and in the row
        // data, which tells them from attribute rows without looking at the caption.
        EXPECT_EQ(zyl::vbText(m_grid.Cell(zyl::flex::cpData, r, m_grid.ColIndex(QStringLiteral("GROUP")))), "GROUP");
        EXPECT_EQ(zyl::vbText(m_grid.RowData(r)), "GROUP");
        // An empty name keeps headers from being found in a search for an attribute.
        EXPECT_EQ(cell(m_grid, r, QStringLiteral("ATTR_NAME")), "");
    }
    // Group order 1, 2, 4, 5, 10 (numeric: 10 last).
    EXPECT_EQ(headers, (QStringList{"General", "Status", "Classification", "History", "Effectivity"}));

    const QStringList names = columnTexts(m_grid, QStringLiteral("ATTR_NAME"));
    const int general = names.indexOf(QStringLiteral("ITEM.REVISION"));
    // The three rows must follow each other directly, starting at REVISION, so neither a header
    // nor a row of another group may stand between them.
    EXPECT_EQ(names.mid(general, 3), (QStringList{"ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.ITEM_KEY"}));

    // Groups without a shown row lose their header, the last group of the grid included;
    // the others keep theirs.
    EXPECT_EQ(shownLabels().filter(QStringLiteral("Status")).size(), 0);
    EXPECT_EQ(shownLabels().filter(QStringLiteral("History")).size(), 0);
    EXPECT_TRUE(shownLabels().contains(QStringLiteral("General")));
    EXPECT_TRUE(shownLabels().contains(QStringLiteral("Effectivity")));
}

TEST_F(AttributesGridBuildTest, LastGroupWithItsOnlyRowHiddenLosesItsHeader) {
    m_env.setPreferences(false, true);
    // HISTORY reduced to one row at the very end of the grid, that row hidden.
    QList<UiDefEdit> edits{hideItemAttr(QStringLiteral("ITEM.PROJECT_ID"))};
    for (const char* moved : {"ITEM.PREV_REVISION", "ITEM.CREATE_DATE", "ITEM.AUTHOR"})
        edits.append({kItemAttr.arg(QLatin1String(moved)), QStringLiteral("UI_G"), QStringLiteral("GENERAL")});
    build(true, edits);
    const int last = m_grid.Rows() - 1;
    // Makes sure the grid really ends with that row; otherwise the checks below would look at some
    // other header.
    ASSERT_EQ(cell(m_grid, last, QStringLiteral("ATTR_NAME")), "ITEM.PROJECT_ID");
    EXPECT_TRUE(m_grid.IsSubtotal(last - 1));
    // No further header follows to mark the end of this group, so the visibility step has to
    // settle it when the rows run out.
    EXPECT_TRUE(m_grid.RowHidden(last - 1));
}

TEST_F(AttributesGridBuildTest, GroupingSupportedButSwitchedOffFillsGroupsWithoutHeaders) {
    m_env.setPreferences(false, false);
    // Grouping is asked for in the call but switched off in the preferences; the preference
    // decides about headers.
    build(true);
    for (int r = 1; r < m_grid.Rows(); ++r) EXPECT_FALSE(m_grid.IsSubtotal(r)) << r;
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.STATUS"), QStringLiteral("GROUP")), "STATUS");
    // The cell holds the label's key, not the caption "Status" that a header row shows.
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.STATUS"), QStringLiteral("GROUP_NAME")), "LBL_GRP_STATUS");
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.STATUS"), QStringLiteral("GROUP_ORDER")), "2");
    // Without headers the rows also stay in the metadata's order, which starts with ITEM_KEY.
    EXPECT_EQ(columnTexts(m_grid, QStringLiteral("ATTR_NAME")).first(), "ITEM.ITEM_KEY");
}

TEST_F(AttributesGridBuildTest, CacheIsWrittenOncePerTypeStateAndModeAndStillRunsTheVisibilityStep) {
    m_env.setPreferences(true, true);
    build(true);
    // The counter is static and runs on through the test: 1 after this build, still 1 after the
    // cached one, 2 for the other state and 3 once grouping is off.
    EXPECT_EQ(AgCountingMetaData::gridRequests, 1);
    QStringList files = AttrsEnvironment::cacheFiles();
    ASSERT_EQ(files.size(), 1);
    // The name is made of type, state and mode: ITEM, 2 for the update state, and
    // UI_ENABLED_UPDATE. The rest after "_v" is not fixed here, so only start and end are
    // compared.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("ITEM_2_UI_ENABLED_UPDATE_v"))) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".atr")));
    const int rows = m_grid.Rows();

    // The same type, state and mode: no metadata request, but the UI definition of the
    // moment decides which rows show.
    build(true, {hideItemAttr(QStringLiteral("ITEM.AUTHOR"))});
    EXPECT_EQ(AgCountingMetaData::gridRequests, 1);
    // Hiding AUTHOR must not drop a row, so the row count equals that of the first build.
    EXPECT_EQ(m_grid.Rows(), rows);
    EXPECT_TRUE(m_grid.RowHidden(rowOf(m_grid, QStringLiteral("ITEM.AUTHOR"))));
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.AUTHOR"), QStringLiteral("VISIBLE")), "False");
    // The header's subtotal mark and bold font have to survive the way through the cache file,
    // since the layout was not built again.
    EXPECT_TRUE(m_grid.IsSubtotal(1));
    EXPECT_TRUE(m_grid.Cell(zyl::flex::cpFontBold, 1, m_grid.ColIndex(QStringLiteral("LABEL"))).toBool());

    // Another state uses a file of its own.
    build(true, {}, ObjectStates::Display, QStringLiteral("UI_ENABLED_UPDATE"));
    EXPECT_EQ(AgCountingMetaData::gridRequests, 2);
    EXPECT_EQ(AttrsEnvironment::cacheFiles().size(), 2);

    // Grouping switched off in the preferences: the layout built again, without group rows
    // (the cached one would keep them).
    m_env.setPreferences(true, false);
    build(true);
    EXPECT_EQ(AgCountingMetaData::gridRequests, 3);
    for (int r = 1; r < m_grid.Rows(); ++r) EXPECT_FALSE(m_grid.IsSubtotal(r)) << r;

    // No rowset file is left in the temporary folder.
    EXPECT_TRUE(QDir(modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")))
                    .entryList({QStringLiteral("tmpMeta*")}, QDir::Files)
                    .isEmpty());
}

TEST_F(AttributesGridBuildTest, CacheFileThatDoesNotLoadIsReplacedByANewBuild) {
    m_env.setPreferences(true, false);
    build(false);
    // The cache holds one file at this point, so the first name is the one just written. It is
    // joined directly to the folder name.
    const QString file = modCache::GetCacheFolder() + AttrsEnvironment::cacheFiles().value(0);
    zyltest::writeFile(file, "not a grid");
    build(false);
    // One request from the first build and one because the damaged file did not load; the caller
    // sees no error, just a complete grid.
    EXPECT_EQ(AgCountingMetaData::gridRequests, 2);
    // The caption row and the 18 attribute rows: nothing of the failed load may be left over or be
    // missing.
    EXPECT_EQ(m_grid.Rows(), 19);
    build(false);
    EXPECT_EQ(AgCountingMetaData::gridRequests, 2);  // the rewritten file loads
    EXPECT_EQ(m_grid.Rows(), 19);
}

TEST_F(AttributesGridBuildTest, UnknownTypeOrMissingSettingsEndInAnErrorAndAnEmptyGrid) {
    m_env.setPreferences(false, false);
    // A type the UI definition lacks: its rows cannot be filled.
    m_uiDef = uiDefWith({});
    // One engine serves both types in the loop, so a failed load must not keep the next one from
    // reporting its own type.
    clsAttributesGrid engine;
    engine.setBuffer(bufferWith(m_uiDef));
    zyl::XmlDocument settings = attrsSettings();
    for (const char* type : {"NO_SUCH_TYPE", "MARKUP_FILE"}) {
        // Gives the grid rows before the call, so the check at the end of the loop proves that the
        // failed load cleared them and did not merely find an empty grid.
        m_grid.setRows(5);
        const zyl::VbError error = zyltest::raisedError([&] {
            engine.LoadObjectGrid(m_grid, settings, QLatin1String(type), 2, QStringLiteral("UI_ENABLED_UPDATE"), false);
        });
        EXPECT_NE(error.number(), 0) << type;
        EXPECT_TRUE(error.description().contains(QLatin1String(type))) << error.description().toStdString();
        // The caption row may remain, but no attribute row.
        EXPECT_LE(m_grid.Rows(), 1) << type;
    }
    zyl::XmlDocument empty;
    // The settings are well-formed XML but have nothing inside the root element, so the load fails
    // for want of the grid's settings and not in the parser.
    empty.loadXML(QStringLiteral("<ZYL_ATTRS_CONTROL/>"));
    // The type is a valid one here, which leaves the empty settings as the cause. The error number
    // is fixed, while the loop above accepts any number but 0.
    EXPECT_EQ(zyltest::errorOf([&] {
                  engine.LoadObjectGrid(m_grid, empty, QStringLiteral("ITEM"), 2, QStringLiteral("UI_ENABLED_UPDATE"), false);
              }),
              91);
}

}  // namespace
