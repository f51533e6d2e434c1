// The grid of a link type's attributes, and the grid's columns built from a column list alone.

#include "AttrsTestSupport.h"

#include "clsAttributesGrid.h"

#include "Variant.h"
#include "clsUI_DefWrapper.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

TEST(AttributesGridLinkTest, LinkGridTakesTheLinksRowsAndFlagsAndItsOwnCacheSwitch) {
    AttrsEnvironment env;
    env.setPreferences(false, false);  // the object grids' switch is off; the link type's is on
    zyltest::ScriptedDialogsScope dialogs;
    clsAttributesGrid engine;
    zyl::FlexGridModel grid;
    for (int pass = 0; pass < 2; ++pass) {
        engine.LoadLinkGrid(grid, attrsSettings(), QStringLiteral("ITEM"), QStringLiteral("CHILD_LINKS"),
                            ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"), false);
        EXPECT_EQ(columnTexts(grid, QStringLiteral("ATTR_NAME")),
                  (QStringList{"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "CHILD_LINKS.AS_REQUIRED",
                               "CHILD_LINKS.DISPOSITION", "CHILD_LINKS.ALTERNATES"}))
            << pass;
        EXPECT_EQ(cell(grid, QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("ATTR_TYPE")), "long");
        EXPECT_EQ(cell(grid, QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("MANDATORY_INDICATION")), "*");
        EXPECT_EQ(cell(grid, QStringLiteral("CHILD_LINKS.QUANTITY"), QStringLiteral("EDITABLE")), "True");
        // The line's local alternates are worked out by the server: shown, never edited.
        EXPECT_EQ(cell(grid, QStringLiteral("CHILD_LINKS.ALTERNATES"), QStringLiteral("EDITABLE")), "False");
        EXPECT_EQ(grid.ColKey(0), "LABEL");
    }
    const QStringList files = AttrsEnvironment::cacheFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("ITEM_CHILD_LINKS_2_UI_ENABLED_UPDATE_v")));

    // A link type without a cache switch in the settings ends the build with an error.
    EXPECT_EQ(zyltest::errorOf([&] {
                  engine.LoadLinkGrid(grid, attrsSettings(), QStringLiteral("ITEM"), QStringLiteral("NO_SUCH_LINK"),
                                      ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"), false);
              }),
              91);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST(AttributesGridLinkTest, ColumnsFromTheColumnListAlone) {
    zyl::XmlDocument list;
    list.loadXML(QStringLiteral(
        "<GRID_COLS>"
        "<ICON_COL ORDER=\"1\" VISIBLE=\"False\" WIDTH=\"300\" LABEL=\"\" VIEWSTYLE=\"ICON\"/>"
        "<NAME ORDER=\"0\" VISIBLE=\"False\" WIDTH=\"2000\" LABEL=\"LBL_ATTR_COL_VALUE\" VIEWSTYLE=\"TEXT\"/>"
        "<KIND ORDER=\"2\" VISIBLE=\"True\" WIDTH=\"800\" VIEWSTYLE=\"ICON_TEXT\" ICONFIELD=\"ICON_COL\"/>"
        "<NOTE ORDER=\"3\" VISIBLE=\"False\" WIDTH=\"900\" VIEWSTYLE=\"TEXT\"/>"
        "</GRID_COLS>"));
    clsAttributesGrid engine;
    zyl::FlexGridModel grid;
    EXPECT_TRUE(engine.setColumnsFromGridCols(grid, list.documentElement()));
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.ColKey(0), "NAME");
    EXPECT_EQ(grid.ColKey(1), "ICON_COL");
    EXPECT_EQ(grid.TextMatrix(0, 0), "Value");
    EXPECT_EQ(grid.TextMatrix(0, 1), "ICON_COL");
    EXPECT_TRUE(grid.ColHidden(2));
    EXPECT_EQ(grid.ColWidth(0), 2000);
    EXPECT_EQ(zyl::toArray(grid.ColData(1)).toStringList(), (QStringList{"ICON", "RESIZE_LOCK", ""}));
    EXPECT_EQ(zyl::toArray(grid.ColData(2)).toStringList(), (QStringList{"ICON_TEXT", "", "ICON_COL"}));
    // The icon field of the last "ICON_TEXT" column carries over to the next column.
    EXPECT_EQ(zyl::toArray(grid.ColData(3)).toStringList(), (QStringList{"TEXT", "", "ICON_COL"}));

    zyl::XmlDocument broken;
    broken.loadXML(QStringLiteral("<GRID_COLS><A ORDER=\"x\" VISIBLE=\"False\" WIDTH=\"1\" VIEWSTYLE=\"TEXT\"/></GRID_COLS>"));
    EXPECT_NE(zyltest::errorOf([&] { engine.setColumnsFromGridCols(grid, broken.documentElement()); }), 0);
}

}  // namespace
