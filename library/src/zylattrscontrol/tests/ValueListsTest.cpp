// Value lists of reference attributes and dependent values, through a fake of the control
// against the host's server: the full list from "SelkoQuery", user-defined types from the
// object definitions, a list narrowed by a "REF_LIST" dependency, values set by a
// "SET_VALUE" dependency, and the condition values.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "clsAttributes.h"
#include "clsAttributesGrid.h"
#include "clsDependency.h"

#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

class ValueListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.setPreferences(false, false);
        m_rules.setControl(&m_control);
    }
    void build(const char* type) {
        m_control.objectType = QLatin1String(type);
        m_control.attributesGrid.LoadObjectGrid(m_control.grid, attrsSettings(), QLatin1String(type), ObjectStates::Update,
                                                QStringLiteral("UI_ENABLED_UPDATE"), false);
    }
    zyl::FlexGridModel& grid() { return m_control.grid; }
    int row(const char* name) { return rowOf(grid(), QLatin1String(name)); }
    void put(const char* name, const char* key, const QString& text) {
        grid().setTextMatrix(row(name), grid().ColIndex(QLatin1String(key)), text);
    }
    QString vlValue(const char* name, const char* key) { return cell(grid(), QLatin1String(name), QLatin1String(key)); }

    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    FakeAttrsControl m_control;
    clsAttributes m_rules;
};

TEST_F(ValueListsTest, FullListsComeFromTheServerOrTheUserDefinedTypes) {
    build("ITEM");
    struct Case {
        const char* what;
        const char* refClass;
        const char* refField;
        const char* list;  // the cell's list
        bool sent;         // whether a request went to the server
    };
    const Case cases[] = {
        {"objects of a class", "STORTREE", "STORTREE.STORAGE_NAME", "Archive room 1|Archive room 2|", true},
        {"a field the server answers empty", "STORTREE", "STORTREE.NO_FIELD", "||", true},
        {"a user-defined type", "ZZ_UDCDTYPE", "EO_PRIORITY", "High|Normal|Low|", false},
        {"an unknown user-defined type", "ZZ_UDCDTYPE", "NO_TYPE", "", false},
        {"no reference", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_control.comm().requests.clear();
        grid().setComboList(QStringLiteral("old|"));
        put("ITEM.UNIT", "CLASS_REFERENCE", QLatin1String(c.refClass));
        put("ITEM.UNIT", "ATTR_REFERENCE", QLatin1String(c.refField));
        put("ITEM.UNIT", "VALUE", QStringLiteral("Archive"));
        m_rules.SetComboListToCell(grid(), row("ITEM.UNIT"));
        EXPECT_EQ(grid().ComboList(), QLatin1String(c.list));
        EXPECT_EQ(m_control.comm().requests.isEmpty(), !c.sent);
        // Entering the cell never changes the stored value, even one the list lacks.
        EXPECT_EQ(vlValue("ITEM.UNIT", "VALUE"), "Archive");
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    QString list = QStringLiteral("kept");
    m_rules.GetComboListByReference(QStringLiteral("STORTREE"), QStringLiteral("STORTREE.STORAGE_ID"), list);
    EXPECT_EQ(list, "|ST-01|ST-02|");
}

TEST_F(ValueListsTest, ADependencyNarrowsTheListOrGivesNone) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsDependency:GetRefListWithDepends"));
    build("MATERIAL");
    put("MATERIAL.MASS_GRAVITY_UNIT", "CLASS_REFERENCE", QStringLiteral("STORTREE"));
    put("MATERIAL.MASS_GRAVITY_UNIT", "ATTR_REFERENCE", QStringLiteral("STORTREE.STORAGE_NAME"));
    struct Case {
        const char* unit;  // MATERIAL.UNIT as shown (a unit of the list of units)
        const char* list;
    };
    // Kilograms offer their two units; another unit no list at all (not the full list).
    for (const Case& c : {Case{"Kilogram", "Kilogram|Gram|"}, Case{"Litre", "Litre|"}, Case{"Metre", ""}}) {
        m_control.comm().requests.clear();
        put("MATERIAL.UNIT", "DISPLAY_VALUE", QLatin1String(c.unit));
        m_rules.SetComboListToCell(grid(), row("MATERIAL.MASS_GRAVITY_UNIT"));
        EXPECT_EQ(grid().ComboList(), QLatin1String(c.list)) << c.unit;
        EXPECT_TRUE(m_control.comm().requests.isEmpty()) << c.unit;
    }

    // A failing dependency is reported once and the full list is offered.
    AgCountingMetaData::failDependencies = true;
    m_rules.SetComboListToCell(grid(), row("MATERIAL.MASS_GRAVITY_UNIT"));
    EXPECT_EQ(grid().ComboList(), "Archive room 1|Archive room 2|");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].details.contains(QStringLiteral("clsDependency:GetRefListWithDepends")));

    // The status of each answer.
    AgCountingMetaData::failDependencies = false;
    clsDependency dependency;
    dependency.setOwner(&m_rules);
    QString status = QStringLiteral("unset");
    EXPECT_EQ(dependency.GetRefListWithDepends(QStringLiteral("MATERIAL.UNIT"), status), "");
    EXPECT_EQ(status, "NO_DEPEND");
    put("MATERIAL.UNIT", "DISPLAY_VALUE", QStringLiteral("Litre"));
    const QString rowset = dependency.GetRefListWithDepends(QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT"), status);
    EXPECT_EQ(status, "OK");
    EXPECT_EQ(m_rules.getListFromRecordset(rowset, QStringLiteral("VALUE_ID")), "|L|");
}

TEST_F(ValueListsTest, ConditionValuesAndDependentValues) {
    build("MATERIAL");
    put("MATERIAL.UNIT", "ZZ_VALUE_ID", QString());
    put("MATERIAL.DENSITY", "ZZ_VALUE_ID", QStringLiteral("7.8"));
    EXPECT_EQ(zyl::toArray(m_rules.GetAttrsValues(zyl::vbArray(zyl::VbArray::fromStrings(
                               {"MATERIAL.UNIT", "MATERIAL.DENSITY", "MATERIAL.NOTHING"}))))
                  .values(),
              (QVector<QVariant>{QStringLiteral("0"), QStringLiteral("7.8"), QVariant()}));
    EXPECT_FALSE(m_rules.GetAttrsValues(QStringLiteral("MATERIAL.UNIT")).isValid());

    // Litres set the volume gravity unit, on every row of that name, shown by its caption;
    // nothing else changes.
    put("MATERIAL.UNIT", "DISPLAY_VALUE", QStringLiteral("Litre"));
    put("MATERIAL.MASS_GRAVITY_UNIT", "ATTR_NAME", QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT"));
    const QStringList before = columnTexts(grid(), QStringLiteral("VALUE"));
    m_rules.SetAffectedAttrsValuesByDepend(grid(), QStringLiteral("MATERIAL.UNIT"));
    int written = 0;
    for (int r = 1; r < grid().Rows(); ++r) {
        if (cell(grid(), r, QStringLiteral("ATTR_NAME")) != QLatin1String("MATERIAL.VOL_GRAVITY_UNIT")) {
            EXPECT_EQ(cell(grid(), r, QStringLiteral("VALUE")), before.value(r - 1)) << r;
            continue;
        }
        EXPECT_EQ(cell(grid(), r, QStringLiteral("VALUE")), "L");
        EXPECT_EQ(cell(grid(), r, QStringLiteral("ZZ_VALUE_ID")), "L");
        EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), "Litre");
        ++written;
    }
    EXPECT_EQ(written, 2);

    // Another unit sets nothing; an attribute without such a dependency neither.
    put("MATERIAL.UNIT", "DISPLAY_VALUE", QStringLiteral("Kilogram"));
    EXPECT_FALSE(m_rules.GetAffectedAttrs(QStringLiteral("MATERIAL.UNIT")).isValid() &&
                 zyl::toArray(m_rules.GetAffectedAttrs(QStringLiteral("MATERIAL.UNIT"))).count() > 0);
    EXPECT_FALSE(m_rules.GetAffectedAttrs(QStringLiteral("MATERIAL.DENSITY")).isValid());
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

}  // namespace
