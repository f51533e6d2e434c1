// The editing rules over the attribute grid, through a fake of the control: the mandatory
// check and its marks, the element-identifier rule of items, the look-ups by name, and the
// defaults carried in and out of the grid as XML.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "clsAttributes.h"
#include "clsAttributesGrid.h"

#include "FlexGridConstants.h"
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

class AttributesRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.setPreferences(false, true);
        m_rules.setControl(&m_control);
        m_control.objectType = QStringLiteral("ITEM");
        m_control.attributesGrid.LoadObjectGrid(m_control.grid, attrsSettings(), QStringLiteral("ITEM"),
                                                ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"), true);
        // Nothing is missing to start with: every value filled, nothing mandatory.
        for (int r = 1; r < grid().Rows(); ++r) {
            if (cell(grid(), r, QStringLiteral("ATTR_NAME")).isEmpty()) continue;
            put(r, "VALUE", QStringLiteral("x"));
            put(r, "MANDATORY", QStringLiteral("0"));
            put(r, "VISIBLE", QStringLiteral("True"));
        }
    }
    zyl::FlexGridModel& grid() { return m_control.grid; }
    int row(const char* name) { return rowOf(grid(), QLatin1String(name)); }
    void put(int r, const char* key, const QString& text) { grid().setTextMatrix(r, grid().ColIndex(QLatin1String(key)), text); }
    void put(const char* name, const char* key, const QString& text) { put(row(name), key, text); }
    qint64 markColour(const char* name) {
        return grid().Cell(zyl::flex::cpForeColor, row(name), grid().ColIndex(QStringLiteral("MANDATORY_INDICATION"))).toLongLong();
    }
    // A mandatory row: caption, value.
    void mandatory(const char* name, const QString& caption, const QString& value) {
        put(name, "LABEL", caption);
        put(name, "MANDATORY", QStringLiteral("1"));
        put(name, "VALUE", value);
    }

    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    FakeAttrsControl m_control;
    clsAttributes m_rules;
};

TEST_F(AttributesRulesTest, MissingMandatoryRowsAreListedMarkedRedAndBroughtIntoView) {
    mandatory("ITEM.ITEM_NAME", QStringLiteral("Description"), QString());
    mandatory("ITEM.UNIT", QStringLiteral("Unit"), QString());
    grid().setPageRows(1);  // a view showing one row at a time, so any row can be the top one
    QString fields = QStringLiteral("before");
    EXPECT_FALSE(m_rules.checkMandatory(grid(), fields));
    EXPECT_EQ(fields, "*  Description\n*  Unit\n");
    EXPECT_EQ(markColour("ITEM.ITEM_NAME"), 0xFF);
    EXPECT_EQ(markColour("ITEM.UNIT"), 0xFF);
    EXPECT_EQ(markColour("ITEM.STATUS"), 0);
    EXPECT_EQ(grid().TopRow(), row("ITEM.ITEM_NAME"));
    EXPECT_EQ(grid().Row(), row("ITEM.ITEM_NAME"));

    put("ITEM.ITEM_NAME", "VALUE", QStringLiteral("Seal kit"));
    put("ITEM.UNIT", "VALUE", QStringLiteral(" "));  // a single blank is a value
    EXPECT_TRUE(m_rules.checkMandatory(grid(), fields));
    EXPECT_EQ(fields, "");
    EXPECT_EQ(markColour("ITEM.ITEM_NAME"), 0);
    EXPECT_EQ(markColour("ITEM.UNIT"), 0);
}

TEST_F(AttributesRulesTest, HiddenUntouchedAndUnreadableRowsInTheMandatoryCheck) {
    // A mandatory row with an empty "VISIBLE" is not reported and reads "False" afterwards.
    mandatory("ITEM.UNIT", QStringLiteral("Unit"), QString());
    put("ITEM.UNIT", "VISIBLE", QString());
    QString fields;
    EXPECT_TRUE(m_rules.checkMandatory(grid(), fields));
    EXPECT_EQ(cell(grid(), QStringLiteral("ITEM.UNIT"), QStringLiteral("VISIBLE")), "False");

    // In the multi-update state only rows the user changed count.
    put("ITEM.UNIT", "VISIBLE", QStringLiteral("True"));
    m_control.objectState = ObjectStates::MultiUpd;
    EXPECT_TRUE(m_rules.checkMandatory(grid(), fields));
    put("ITEM.UNIT", "UI_UPDATED", QStringLiteral("1"));
    EXPECT_FALSE(m_rules.checkMandatory(grid(), fields));
    EXPECT_EQ(fields, "*  Unit\n");

    // A "VISIBLE" that is no Boolean ends the check: False, the text as it came.
    put("ITEM.STATUS", "VISIBLE", QStringLiteral("abc"));
    fields = QStringLiteral("kept");
    EXPECT_FALSE(m_rules.checkMandatory(grid(), fields));
    EXPECT_EQ(fields, "kept");
}

TEST_F(AttributesRulesTest, ItemClassDecidesWhetherTheElementIdentifierIsMandatory) {
    struct Case {
        const char* itemClass;
        bool mandatory;
    };
    const Case cases[] = {{"WP", true}, {"WBS", true}, {"wbs", false}, {"PART", false}};
    grid().setEditable(zyl::flex::editKbdMouse);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemClass);
        put("ITEM.ITEM_CLASS", "VALUE", QLatin1String(c.itemClass));
        m_rules.getItemClassValues();
        const int r = row("ITEM.ELEMENT_ID");
        EXPECT_EQ(cell(grid(), r, QStringLiteral("EDITABLE")), c.mandatory ? "True" : "False");
        EXPECT_EQ(cell(grid(), r, QStringLiteral("MANDATORY")), c.mandatory ? "1" : "0");
        EXPECT_EQ(cell(grid(), r, QStringLiteral("MANDATORY_INDICATION")), c.mandatory ? "*" : "");
        EXPECT_EQ(valueColour(grid(), r), c.mandatory ? qint64(clsAttributesGrid::kWindowBackground)
                                                      : qint64(clsAttributesGrid::kButtonFace));
        // Only the row changes: the grid stays editable for the other rows.
        EXPECT_EQ(grid().Editable(), zyl::flex::editKbdMouse);
    }

    // Another object type: nothing changes.
    put("ITEM.ITEM_CLASS", "VALUE", QStringLiteral("WP"));
    m_control.objectType = QStringLiteral("DOC");
    m_rules.getItemClassValues();
    EXPECT_EQ(cell(grid(), QStringLiteral("ITEM.ELEMENT_ID"), QStringLiteral("EDITABLE")), "False");
}

TEST_F(AttributesRulesTest, LookUpsByNameTypeAndPreference) {
    // Two rows of one name: the first in grid order answers.
    const int first = std::min(row("ITEM.UNIT"), row("ITEM.GENERIC"));
    const int second = std::max(row("ITEM.UNIT"), row("ITEM.GENERIC"));
    put(first, "ATTR_NAME", QStringLiteral("ITEM.TWICE"));
    put(first, "VALUE", QStringLiteral("first"));
    put(second, "ATTR_NAME", QStringLiteral("ITEM.TWICE"));
    put(second, "VALUE", QStringLiteral("second"));
    EXPECT_EQ(m_rules.GetAttrValueByKey(QStringLiteral("ITEM.TWICE")), "first");
    EXPECT_EQ(m_rules.GetAttrValueByKey(QStringLiteral("ITEM.NOTHING")), "");

    // The identifier behind a user-defined type's description; other references untouched.
    const int r = row("ITEM.ITEM_CLASS");
    put(r, "ATTR_REFERENCE", QStringLiteral("EO_PRIORITY"));
    put(r, "DISPLAY_VALUE", QStringLiteral("Normal"));
    put(r, "ZZ_VALUE_ID", QStringLiteral("old"));
    put(r, "CLASS_REFERENCE", QStringLiteral("ITEM"));
    m_rules.SetUdtypeValIdByDesc(grid(), r);
    EXPECT_EQ(cell(grid(), r, QStringLiteral("ZZ_VALUE_ID")), "old");
    put(r, "CLASS_REFERENCE", QStringLiteral("ZZ_UDCDTYPE"));
    m_rules.SetUdtypeValIdByDesc(grid(), r);
    EXPECT_EQ(cell(grid(), r, QStringLiteral("ZZ_VALUE_ID")), "NORMAL");

    struct Case {
        const char* preference;
        bool inUse;
    };
    for (const Case& c : {Case{"No", false}, Case{"no", true}, Case{"", true}, Case{"Yes", true}}) {
        AgCountingMetaData::preferences.insert(QStringLiteral("CATEGORY_ID_IN_USE"), QLatin1String(c.preference));
        EXPECT_EQ(m_rules.getPrefUseCatID(), c.inUse) << c.preference;
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(AttributesRulesTest, DefaultsGoOutAsXmlAndComeBackUnchanged) {
    // A hand-made grid: an unnamed heading row and the row A.
    zyl::FlexGridModel& g = grid();
    g.setDataSource({"ATTR_NAME", "LABEL", "VALUE", "DISPLAY_VALUE", "ATTR_TYPE", "EDITABLE", "VISIBLE"},
                    {{"", "General", "", "", "", "", "True"}, {"A", "A", "1 < 2", "1 < 2", "string", "True", "True"},
                     {"B", "B", "b", "b", "string", "True", "True"}});
    g.setTextMatrix(3, 2, QStringLiteral("say \"hi\" & go"));
    const QString xml = m_rules.ReturnDefaultDataAsXml(g);
    EXPECT_EQ(xml, "<ATTRS><ATTR ATTR_NAME=\"A\" DEFAULT_VALUE=\"1 &lt; 2\" />"
                   "<ATTR ATTR_NAME=\"B\" DEFAULT_VALUE=\"say &quot;hi&quot; &amp; go\" /></ATTRS>");

    g.setTextMatrix(2, 2, QStringLiteral("changed"));
    g.setTextMatrix(3, 2, QStringLiteral("changed"));
    m_rules.applyDefaultValues(g, xml);
    EXPECT_EQ(g.TextMatrix(2, 2), "1 < 2");
    EXPECT_EQ(g.TextMatrix(2, 3), "1 < 2");
    EXPECT_EQ(g.TextMatrix(3, 2), "say \"hi\" & go");

    // A text naming an attribute twice applies the first; rows it does not name keep theirs.
    m_rules.applyDefaultValues(g, QStringLiteral("<ATTRS><ATTR ATTR_NAME=\"A\" DEFAULT_VALUE=\"first\"/>"
                                                 "<ATTR ATTR_NAME=\"A\" DEFAULT_VALUE=\"second\"/></ATTRS>"));
    EXPECT_EQ(g.TextMatrix(2, 2), "first");
    EXPECT_EQ(g.TextMatrix(3, 2), "say \"hi\" & go");

    // A text that is not XML, or a default without a name, reaches the caller; nothing set.
    for (const char* bad : {"<ATTRS><ATTR", "<ATTRS><ATTR DEFAULT_VALUE=\"x\"/></ATTRS>"}) {
        EXPECT_THROW(m_rules.applyDefaultValues(g, QLatin1String(bad)), zyl::VbError) << bad;
        EXPECT_EQ(g.TextMatrix(2, 2), "first") << bad;
    }
}

}  // namespace
