// Editability by state and mode, values shown in the user's forms while "VALUE" keeps the
// server's form, quantities and their units, the multi-unit switch.

#include "AttrsTestSupport.h"

#include "clsAttributesGrid.h"
#include "modMultiUnit.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGridConstants.h"
#include "Variant.h"
#include "clsUI_DefWrapper.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// The default locale of one test, put back afterwards.
class AgLocaleScope {
public:
    // The member is initialised before the constructor body runs, so it holds the old default and
    // not the one being set.
    explicit AgLocaleScope(const QLocale& locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    // Runs on every way out of the test, including an early return from a failed ASSERT, so later
    // tests don't inherit the locale.
    ~AgLocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// Builds the grid in a chosen state and mode, then feeds values through formatDisplayValues() and
// compares "VALUE" with "DISPLAY_VALUE". The multi-unit setting lives in a module shared by all
// tests, so it is reset on both sides of each one.
class AttributesGridValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The module remembers the preference once it has been answered. Without the reset, a
        // "Yes" left by another test could turn "1,500 Kilogram" into "1.5 Tonne" here.
        modMultiUnit::Reset();
        m_env.setPreferences(false, true);
    }
    void TearDown() override { modMultiUnit::Reset(); }
    void build(int state, const QString& mode, bool grouping = true) {
        // A new engine each time, while the grid object is reused, so a second build in one test
        // also shows whether old cell contents are replaced.
        m_engine = std::make_unique<clsAttributesGrid>();
        m_engine->setBuffer(bufferWith(m_uiDef));
        m_engine->LoadObjectGrid(m_grid, attrsSettings(), QStringLiteral("ITEM"), state, mode, grouping);
    }
    // A row of the built grid turned into a row of `type` (and `unit`) for value tests.
    void makeRow(const QString& attr, const QString& type, const QString& unit = QString()) {
        // Only the type and the unit change; the value cells keep their contents until
        // formatDisplayValues() is called. Leaving out the unit clears the one set by an earlier
        // call.
        const int r = rowOf(m_grid, attr);
        m_grid.setTextMatrix(r, m_grid.ColIndex(QStringLiteral("ATTR_TYPE")), type);
        m_grid.setTextMatrix(r, m_grid.ColIndex(QStringLiteral("BASE_UOM")), unit);
    }
    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    zyl::FlexGridModel m_grid;
    std::shared_ptr<clsUI_DefWrapper> m_uiDef = uiDefWith({});
    std::unique_ptr<clsAttributesGrid> m_engine;
};

TEST_F(AttributesGridValuesTest, DisplayStateMakesEveryRowReadOnlyOnTheWindowBackground) {
    build(ObjectStates::Display, QStringLiteral("UI_ENABLED_UPDATE"));
    // Group header rows are included, since build() groups by default; only the heading row 0 is
    // skipped.
    for (int r = 1; r < m_grid.Rows(); ++r) {
        EXPECT_EQ(cell(m_grid, r, QStringLiteral("EDITABLE")), "False") << r;
        EXPECT_EQ(valueColour(m_grid, r), clsAttributesGrid::kWindowBackground) << r;
    }
    // Editing is also switched off for the grid as a whole, not just row by row.
    EXPECT_EQ(m_grid.Editable(), 0);
}

TEST_F(AttributesGridValuesTest, UpdateStateFollowsTheModeFlag) {
    // The last field is the colour expected with grouping on; the loop below works out the colour
    // for grouping off.
    struct Case { const char* attr; const char* editable; quint32 grouped; };
    // ITEM_NAME and ITEM_CLASS may be updated, ITEM_KEY and STATUS not; ELEMENT_ID always
    // shows the button face.
    const Case cases[] = {{"ITEM.ITEM_NAME", "True", clsAttributesGrid::kWindowBackground},
                          {"ITEM.ITEM_CLASS", "True", clsAttributesGrid::kWindowBackground},
                          {"ITEM.ITEM_KEY", "False", clsAttributesGrid::kButtonFace},
                          {"ITEM.STATUS", "False", clsAttributesGrid::kButtonFace},
                          {"ITEM.ELEMENT_ID", "", clsAttributesGrid::kButtonFace}};
    for (const bool grouping : {true, false}) {
        build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"), grouping);
        for (const Case& c : cases) {
            const int r = rowOf(m_grid, QLatin1String(c.attr));
            // ELEMENT_ID has an empty EDITABLE cell, neither "True" nor "False", so a test for
            // "False" alone would miss it.
            EXPECT_EQ(cell(m_grid, r, QStringLiteral("EDITABLE")), c.editable) << c.attr;
            // Without grouping, a read-only row no longer stands out by colour: ITEM_KEY is
            // "False" both times, but has the button face with grouping and the window background
            // without. ELEMENT_ID keeps the button face in both cases.
            const quint32 expected = (grouping || QLatin1String(c.attr) == QLatin1String("ITEM.ELEMENT_ID"))
                                         ? c.grouped
                                         : clsAttributesGrid::kWindowBackground;
            EXPECT_EQ(valueColour(m_grid, r), expected) << c.attr << " grouping " << grouping;
        }
    }
}

TEST_F(AttributesGridValuesTest, CreateStatePutsTodayIntoTheCreationDateOnly) {
    m_env.setPreferences(false, false);
    build(ObjectStates::Create, QStringLiteral("UI_ENABLED_CREATE"), false);
    // The server's date form is fixed and doesn't follow the user's locale. The display text does,
    // which is why it is only checked for not being empty.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.CREATE_DATE"), QStringLiteral("VALUE")), today);
    EXPECT_FALSE(cell(m_grid, QStringLiteral("ITEM.CREATE_DATE"), QStringLiteral("DISPLAY_VALUE")).isEmpty());
    // The same attribute is read-only under UI_ENABLED_UPDATE, so the mode flag passed to the
    // build decides and not the attribute alone.
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("EDITABLE")), "True");

    // In the update state the row keeps its value; a lower-case name is another attribute.
    build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"), false);
    // The grid still held today's date from the build before, so an empty cell shows that loading
    // replaces old values.
    EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.CREATE_DATE"), QStringLiteral("VALUE")), "");
    // The row number is taken before the name is changed and used from then on.
    const int r = rowOf(m_grid, QStringLiteral("ITEM.CREATE_DATE"));
    m_grid.setTextMatrix(r, m_grid.ColIndex(QStringLiteral("ATTR_NAME")), QStringLiteral("item.CREATE_DATE"));
    // Called directly because a new build would load the original name again. This name comparison
    // heeds case, unlike the row lookup in formatDisplayValues(), which finds "item.item_name".
    m_engine->setEditability(QStringLiteral("ITEM"), m_grid, ObjectStates::Create, QStringLiteral("UI_ENABLED_CREATE"),
                             false, QString());
    EXPECT_EQ(cell(m_grid, r, QStringLiteral("VALUE")), "");
}

TEST_F(AttributesGridValuesTest, ValuesShowInTheUsersFormsAndStayInTheServersForm) {
    // Set before any value is formatted: German uses a decimal comma, a point between thousands
    // and day.month.year dates.
    AgLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    struct Case {
        const char* type;
        const char* value;
        // Tells which form the input is in: true for the server's, false for the user's.
        bool fromSystem;
        const char* display;
        const char* stored;
    };
    // "1,5" from the user and "1.5" from the server end up the same, shown as "1,5" and stored as
    // "1.5". Text that is no number, such as "abc" in a long row, and the date word FOREVER pass
    // through unchanged. A file shows only the part after its last slash or backslash, while the
    // full path is stored.
    const Case cases[] = {
        {"double", "1,5", false, "1,5", "1.5"},
        {"double", "1.5", true, "1,5", "1.5"},
        {"DOUBLE_TYPE", "1234.5", true, "1.234,5", "1234.5"},
        {"long", "abc", true, "abc", "abc"},
        {"long", "abc", false, "abc", "abc"},
        {"date", "12/31/2024", true, "31.12.2024", "12/31/2024"},
        {"DATE_TYPE", "FOREVER", true, "FOREVER", "FOREVER"},
        {"file", "/home/anna/drawings/P-1000.dwg", false, "P-1000.dwg", "/home/anna/drawings/P-1000.dwg"},
        {"file", "C:\\drawings\\P-1000.dwg", true, "P-1000.dwg", "C:\\drawings\\P-1000.dwg"},
        {"string", "a < b & \"c\"", false, "a < b & \"c\"", "a < b & \"c\""},
    };
    for (const Case& c : cases) {
        // The type has to be in the row before the value is formatted, because it selects the
        // conversion.
        makeRow(QStringLiteral("ITEM.ITEM_NAME"), QLatin1String(c.type));
        m_engine->formatDisplayValues(m_grid, QStringLiteral("item.item_name"), QStringLiteral("VALUE"),
                                      QString::fromUtf8(c.value), c.fromSystem);
        EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("DISPLAY_VALUE")), QString::fromUtf8(c.display))
            << c.type << " " << c.value;
        EXPECT_EQ(cell(m_grid, QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")), QString::fromUtf8(c.stored))
            << c.type << " " << c.value;
    }
}

TEST_F(AttributesGridValuesTest, VisibleAndEditableKeepRowAndColourInStep) {
    build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    const QString name = QStringLiteral("ITEM.ITEM_NAME");
    const int r = rowOf(m_grid, name);
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VISIBLE"), QStringLiteral("False"), true);
    EXPECT_TRUE(m_grid.RowHidden(r));
    EXPECT_EQ(cell(m_grid, r, QStringLiteral("VISIBLE")), "False");
    // A text that is no truth value is ignored: the cell keeps "False" and the row stays hidden.
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VISIBLE"), QStringLiteral("abc"), true);
    EXPECT_TRUE(m_grid.RowHidden(r));
    EXPECT_EQ(cell(m_grid, r, QStringLiteral("VISIBLE")), "False");

    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("EDITABLE"), QStringLiteral("False"), true);
    // Colour follows the flag at once, without another call to setEditability().
    EXPECT_EQ(valueColour(m_grid, r), clsAttributesGrid::kButtonFace);
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("EDITABLE"), QStringLiteral("1"), true);
    EXPECT_EQ(valueColour(m_grid, r), clsAttributesGrid::kWindowBackground);
    // "1" counts as true for the colour but is stored as written, so code that compares the cell
    // with "True" won't see this row as editable.
    EXPECT_EQ(cell(m_grid, r, QStringLiteral("EDITABLE")), "1");  // stored, yet not "True"

    // A name no row carries, or a column the grid lacks, changes nothing and shows nothing.
    const QString before = cell(m_grid, r, QStringLiteral("VALUE"));
    m_engine->formatDisplayValues(m_grid, QStringLiteral("ITEM.NO_SUCH"), QStringLiteral("VALUE"), QStringLiteral("x"), true);
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("NO_SUCH_COLUMN"), QStringLiteral("x"), true);
    EXPECT_EQ(cell(m_grid, r, QStringLiteral("VALUE")), before);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(AttributesGridValuesTest, QuantitiesKeepTheServerNumberInTheBaseUnitAndShowTheirUnit) {
    AgLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    const QString name = QStringLiteral("ITEM.ITEM_NAME");
    makeRow(name, QStringLiteral("double"), QStringLiteral("KG"));
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VALUE"), QStringLiteral("1234.5"), true);
    // The display text is the number in the user's format, a blank and the unit's description. The
    // stored value has neither thousands separators nor a unit, so it can go to the server as it
    // is.
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("DISPLAY_VALUE")), "1,234.5 Kilogram");
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("VALUE")), "1234.5");
    // Input in the user's form: the comma in "2,000.25" is read as a thousands separator and is
    // gone from the stored "2000.25".
    m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VALUE"), QStringLiteral("2,000.25"), false);
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("DISPLAY_VALUE")), "2,000.25 Kilogram");
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("VALUE")), "2000.25");

    // A unit the definitions lack: the number and one blank, traced once, no box.
    zyltest::LogCapture log;
    makeRow(name, QStringLiteral("double"), QStringLiteral("PARSEC"));
    for (int i = 0; i < 3; ++i)
        m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VALUE"), QStringLiteral("3"), true);
    // The blank that separates number and unit stays even when there is no description to follow
    // it.
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("DISPLAY_VALUE")), "3 ");
    EXPECT_EQ(cell(m_grid, name, QStringLiteral("VALUE")), "3");
    // Three calls leave one line, so a unit that was not found is remembered and not traced again
    // each time a value is formatted.
    EXPECT_EQ(log.linesWith(QStringLiteral("PARSEC")).size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    // A unit identifier with a quote reaches the XPath as a literal.
    EXPECT_FALSE(m_engine->GetUnitDescription(QStringLiteral("K'G")).isValid());
    EXPECT_FALSE(m_engine->GetUnitDescription(QStringLiteral("  ")).isValid());
}

TEST_F(AttributesGridValuesTest, MultiUnitModeShowsTheUnitTheConversionChooses) {
    AgLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    build(ObjectStates::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    const QString name = QStringLiteral("ITEM.ITEM_NAME");
    makeRow(name, QStringLiteral("double"), QStringLiteral("KG"));

    struct Case { const char* preference; const char* multiUnit; const char* display; };
    // Both switches must be on for another unit to be chosen, and the case of "Yes" doesn't
    // matter. With either one off, 1500 stays in kilograms.
    const Case cases[] = {{"Yes", "True", "1.5 Tonne"},
                          {"YES", "True", "1.5 Tonne"},  // as the shipped preferences write it
                          {"yes", "True", "1.5 Tonne"},
                          {"NO", "True", "1,500 Kilogram"},
                          {"Yes", "False", "1,500 Kilogram"}};
    for (const Case& c : cases) {
        // Needed in every round; otherwise the "Yes" of the first case would still be in force
        // when "NO" is tried.
        modMultiUnit::Reset();
        AgCountingMetaData::multiUnitsPreference = QLatin1String(c.preference);
        m_env.setMultiUnit(QLatin1String(c.multiUnit));
        m_engine->formatDisplayValues(m_grid, name, QStringLiteral("VALUE"), QStringLiteral("1500"), true);
        EXPECT_EQ(cell(m_grid, name, QStringLiteral("DISPLAY_VALUE")), c.display) << c.preference << c.multiUnit;
        // Only the display changes unit. The stored number stays in the base unit, so 1500 shown
        // as 1.5 tonnes is still sent as 1500.
        EXPECT_EQ(cell(m_grid, name, QStringLiteral("VALUE")), "1500");
    }
    // The preference is asked once it has answered something.
    modMultiUnit::Reset();
    AgCountingMetaData::multiUnitsPreference = QStringLiteral("Yes");
    EXPECT_TRUE(modMultiUnit::IsMultiUnitsInUse());
    AgCountingMetaData::multiUnitsPreference = QStringLiteral("NO");
    // Still true although the preference now says "NO": a changed preference takes effect only
    // after Reset().
    EXPECT_TRUE(modMultiUnit::IsMultiUnitsInUse());
}

TEST_F(AttributesGridValuesTest, ConversionChoosesTheUnitThatReadsBest) {
    struct Case { const char* unit; const char* value; const char* toUnit; const char* toValue; };
    // The cases favour the unit that leaves a small number of at least 1: 0.0005 KG is 0.5 G, so
    // it becomes 500 MG, while 12 KG stays, since 0.012 T is below 1. The sign plays no part, as
    // -2500 M becomes -2.5 KM. Zero, text, an unknown unit and PCE come back as they were given.
    const Case cases[] = {{"KG", "1500", "T", "1.5"},   {"KG", "0.25", "G", "250"}, {"KG", "0.0005", "MG", "500"},
                          {"KG", "12", "KG", "12"},      {"KG", "0", "KG", "0"},     {"M", "-2500", "KM", "-2.5"},
                          {"KG", "abc", "KG", "abc"},    {"XX", "5", "XX", "5"},     {"PCE", "3", "PCE", "3"}};
    std::shared_ptr<QObject> convert = zyl::CreateObject(QStringLiteral("zylConvert.IclsConvert"));
    for (const Case& c : cases) {
        // The first two arguments are the unit and value to convert, the last two receive the
        // result. They start as copies of the input, and the list is made anew for each case
        // because the call writes into it.
        QVariantList args{QLatin1String(c.unit), QLatin1String(c.value), QLatin1String(c.unit), QLatin1String(c.value)};
        zyl::CallByName(convert.get(), QStringLiteral("Convert"), args);
        EXPECT_EQ(zyl::vbText(args[2]), c.toUnit) << c.unit << " " << c.value;
        EXPECT_EQ(zyl::vbText(args[3]), c.toValue) << c.unit << " " << c.value;
        // The conversion must leave its input arguments alone, so a caller can go on using the
        // base unit and value afterwards.
        EXPECT_EQ(zyl::vbText(args[0]), c.unit);
        EXPECT_EQ(zyl::vbText(args[1]), c.value);
    }
}

}  // namespace
