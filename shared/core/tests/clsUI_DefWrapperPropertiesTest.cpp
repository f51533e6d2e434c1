// The UI-definition reader: properties of attributes of objects and links, property
// collections, groups, labels and virtual objects.
#include "clsUI_DefWrapperTestSupport.h"

#include <functional>

using namespace uideftest;

// Checks how the UI-definition reader looks up single properties, property collections, groups,
// labels and field lists for attributes of objects and links. An attribute has either a short
// form, with UI_L and a UI_FLAGS string of one character per flag, or a long form with each
// property under its full name, and much of the expected data follows from translating the first
// into the second. Unknown identifiers mostly give an empty string, Nothing or Empty without a
// message. Malformed definitions are reported in a message box or raised to the caller, depending
// on the member, so the tests check the result and the recorded boxes together.
class UiDefPropertiesTest : public UiDefTest {};

TEST_F(UiDefPropertiesTest, SinglePropertiesOfObjectAndLinkAttributes) {
    auto r = reader();
    struct Case {
        QString obj, link, attr, property, expected;
    };
    // Flag values come from positions in UI_FLAGS: ITEM.ITEM_NAME holds 101100000111, so character
    // 8, counted from 0, makes UI_REQUIRED 0. UI_QM_REQUIRED is not one of the twelve positions
    // and is read as an attribute of its own, which is how the same attribute can answer 1 for it.
    const QList<Case> cases = {
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_VISIBLE", "1"},
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_REQUIRED", "1"},
        {"ITEM", "", "ITEM.REVISION", "UI_VIEWABLE", "0"},
        {"ITEM", "", "ITEM.STATUS", "UI_REMOVABLE", "1"},
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_LABEL", "LBL_ITEM_ITEM_KEY"},  // read from UI_L
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_TYPE", "string"},
        {"ITEM", "", "ITEM.DATE_EFF_FROM", "UI_EDITOR_ACTION", "ShowDatePicker"},
        {"ITEM", "", "ITEM.DATE_EFF_FROM", "UI_QM_EDITOR_ACTION", "ShowDatePicker"},
        {"ITEM", "", "ITEM.ITEM_NAME", "UI_QM_REQUIRED", "1"},            // a property under its own name
        {"ITEM", "", "ITEM.ITEM_NAME", "UI_FLAGS", "101100000111"},
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_GROUP", ""},                    // not carried
        {"ITEM", "", "ITEM.ITEM_KEY", "UI_L", "LBL_ITEM_ITEM_KEY"},
        {"ITEM", "", "ITEM.NOPE", "UI_LABEL", ""},
        {"NOPE", "", "ITEM.ITEM_KEY", "UI_LABEL", ""},
        {"item", "", "ITEM.ITEM_KEY", "UI_LABEL", ""},                    // identifiers compare exactly
        // The long-form attribute: no UI_FLAGS and no UI_L to read.
        {"ITEM", "", "ITEM.UNIT", "UI_VISIBLE", ""},
        {"ITEM", "", "ITEM.UNIT", "UI_LABEL", ""},
        // Identifiers holding an apostrophe.
        {"O'NEIL", "", "O'NEIL.NOTE", "UI_LABEL", "LBL_ONEIL_NOTE"},
        {"O'NEIL", "", "O'NEIL.NOTE", "UI_REQUIRED", "1"},
        // Links.
        {"ITEM", "CHILD_LINKS", "CHILD_LINKS.QUANTITY", "UI_ENABLED_UPDATE", "1"},
        {"ITEM", "CHILD_LINKS", "CHILD_LINKS.QUANTITY", "UI_REQUIRED", "0"},
        {"ITEM", "CHILD_LINKS", "CHILD_LINKS.FIND_NO", "UI_LABEL", "LBL_CHILD_LINKS_FIND_NO"},
        {"ITEM", "ITEM_MNFS", "ITEM_MNFS.MPN", "UI_MOVABLE", "1"},
        {"ITEM", "ITEM_MNFS", "CHILD_LINKS.FIND_NO", "UI_LABEL", ""},      // an attribute of another link
        {"DOC", "CHILD_LINKS", "CHILD_LINKS.FIND_NO", "UI_LABEL", ""},
        {"O'NEIL", "O'LINK", "O'LINK.QTY", "UI_REQUIRED", "1"},
    };
    for (const Case& c : cases) {
        // An empty link in a case means an attribute of the object itself; otherwise the attribute
        // is looked up inside that link of the object.
        const QString value = c.link.isEmpty() ? r->GetUIAttributeValue(c.obj, c.attr, c.property)
                                               : r->GetUILinkAttributeValue(c.obj, c.link, c.attr, c.property);
        EXPECT_EQ(value, c.expected) << c.obj.toStdString() << " " << c.link.toStdString() << " "
                                     << c.attr.toStdString() << " " << c.property.toStdString();
    }
    EXPECT_EQ(r->getQMEditorAction("ITEM", "ITEM.DATE_EFF_FROM"), QVariant("ShowDatePicker"));
    EXPECT_EQ(r->getQMEditorAction("ITEM", "ITEM.ITEM_KEY"), QVariant(""));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, BooleanValueReadsObjectOrLinkAttribute) {
    auto r = reader();
    // The last argument is the base class. When the first argument equals it, the attribute is
    // taken from the object, otherwise from the link of that name on the base class.
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM", "ITEM.ITEM_KEY", "UI_REQUIRED", "ITEM"), "True");
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM", "ITEM.ITEM_NAME", "UI_REQUIRED", "ITEM"), "False");
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM", "ITEM.ITEM_NAME", "UI_QM_REQUIRED", "ITEM"), "True");
    // Another first argument is a link type of the base class.
    EXPECT_EQ(r->ReturnBooleanUIValue("CHILD_LINKS", "CHILD_LINKS.FIND_NO", "UI_REQUIRED", "ITEM"), "True");
    EXPECT_EQ(r->ReturnBooleanUIValue("CHILD_LINKS", "CHILD_LINKS.QUANTITY", "UI_REQUIRED", "ITEM"), "False");
    // DOC has no CHILD_LINKS, so the lookup finds nothing and the answer is False, although the
    // same attribute is required under ITEM.
    EXPECT_EQ(r->ReturnBooleanUIValue("CHILD_LINKS", "CHILD_LINKS.FIND_NO", "UI_REQUIRED", "DOC"), "False");
    // A label is text and not a set flag, so it reads as False even though the property exists.
    EXPECT_EQ(r->ReturnBooleanUIValue("ITEM", "ITEM.ITEM_KEY", "UI_LABEL", "ITEM"), "False");
    EXPECT_EQ(r->ReturnBooleanUIValue("NOPE", "NOPE.X", "UI_REQUIRED", "NOPE"), "False");
    EXPECT_FALSE(r->isAttrViewable("ITEM", "ITEM.ITEM_KEY"));
}

TEST_F(UiDefPropertiesTest, PropertyCollectionOfAShortFormAttribute) {
    auto r = reader();
    const QVariant c = r->GetAttributeValuesCol("ITEM", "ITEM.ITEM_KEY");
    ASSERT_TRUE(zyl::IsCollection(c));
    const zyl::Collection col = zyl::toCollection(c);
    // Sixteen entries: the four stored attributes ID, UI_TYPE, UI_LABEL and UI_FLAGS, plus one for
    // each of the twelve flags spelled out from UI_FLAGS.
    ASSERT_EQ(col.Count(), 16);
    QStringList expected = {"ID=ITEM.ITEM_KEY", "UI_TYPE=string", "UI_LABEL=LBL_ITEM_ITEM_KEY", "UI_FLAGS=100000001111"};
    const QString flags = "100000001111";
    // The order of these names is the meaning of UI_FLAGS: name i belongs to character i. Moving a
    // name here would pair it with another flag's value.
    const QStringList flagNames = {"UI_MANDATORY", "UI_CUSTOMIZATION_VISIBLE", "UI_ENABLED_CREATE", "UI_ENABLED_UPDATE",
                                   "UI_ENABLED_DEFAULTS", "UI_ENABLED_MULTI", "UI_ENABLED_UPDATE_HAS_EO",
                                   "UI_REMOVABLE", "UI_REQUIRED", "UI_VIEWABLE", "UI_VISIBLE", "UI_QM_VISIBLE"};
    QStringList keys = {"ID", "UI_TYPE", "UI_LABEL", "UI_FLAGS"};
    for (int i = 0; i < 12; ++i) {
        keys << flagNames[i];
        // For 100000001111 this gives UI_MANDATORY=1 from character 0, seven zeros for characters
        // 1 to 7, and 1 for UI_REQUIRED, UI_VIEWABLE, UI_VISIBLE and UI_QM_VISIBLE.
        expected << flagNames[i] + "=" + flags[i];
    }
    EXPECT_EQ(items(c, keys), expected);
    // In that order.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(zyl::vbText(col.item(i)), expected[i - 1].section('=', 1));
    // Keyed by long names: the short name is no key.
    try {
        // A missing key has to raise an error; reaching the next line means that the short name
        // was accepted.
        col.item(QStringLiteral("UI_L"));
        ADD_FAILURE() << "read a short name";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::InvalidProcedureCall);
    }
    // Each call gives a collection of its own.
    EXPECT_FALSE(col.isSameAs(zyl::toCollection(r->GetAttributeValuesCol("ITEM", "ITEM.ITEM_KEY"))));

    // The customisation variant returns the attributes as stored: short names UI_T and UI_L, and
    // UI_FLAGS left as one string, so 4 entries and not 16.
    const QVariant custom = r->GetAttributeValuesColForCustomization("ITEM", "ITEM.ITEM_KEY");
    ASSERT_TRUE(zyl::IsCollection(custom));
    EXPECT_EQ(zyl::toCollection(custom).Count(), 4);
    EXPECT_EQ(items(custom, {"ID", "UI_T", "UI_L", "UI_FLAGS"}),
              QStringList({"ID=ITEM.ITEM_KEY", "UI_T=string", "UI_L=LBL_ITEM_ITEM_KEY", "UI_FLAGS=100000001111"}));

    // A shorter UI_FLAGS gives empty flags; properties under their own names are kept.
    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A"><ATTRS><ATTR ID="A.X" UI_FLAGS="1" UI_MOVABLE="1"/></ATTRS></OBJ></UI_DEF>)");
    // UI_FLAGS is just "1" here. Character 0 supplies UI_MANDATORY, and the positions past the end
    // still get their keys, with empty values, so a caller can read any flag name without an
    // error.
    EXPECT_EQ(items(r2->GetAttributeValuesCol("A", "A.X"), {"UI_MANDATORY", "UI_VISIBLE", "UI_MOVABLE"}),
              QStringList({"UI_MANDATORY=1", "UI_VISIBLE=", "UI_MOVABLE=1"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, PropertyCollectionsOfLinksAndMissingAttributes) {
    auto r = reader();
    EXPECT_EQ(items(r->GetLinkAttributeValuesCol("ITEM", "CHILD_LINKS", "CHILD_LINKS.QUANTITY"),
                    {"ID", "UI_TYPE", "UI_GROUP", "UI_LABEL", "UI_ORDER", "UI_ENABLED_UPDATE", "UI_REQUIRED"}),
              QStringList({"ID=CHILD_LINKS.QUANTITY", "UI_TYPE=number", "UI_GROUP=LINE",
                           "UI_LABEL=LBL_CHILD_LINKS_QUANTITY", "UI_ORDER=2", "UI_ENABLED_UPDATE=1", "UI_REQUIRED=0"}));
    EXPECT_EQ(items(r->GetLinkAttributeValuesColForCustomization("O'NEIL", "O'LINK", "O'LINK.QTY"), {"ID", "UI_L"}),
              QStringList({"ID=O'LINK.QTY", "UI_L=LBL_ONEIL_LINK_QTY"}));
    EXPECT_EQ(items(r->GetAttributeValuesCol("O'NEIL", "O'NEIL.NOTE"), {"UI_LABEL"}),
              QStringList({"UI_LABEL=LBL_ONEIL_NOTE"}));

    // Nothing, without a message, for what the document does not describe.
    EXPECT_TRUE(zyl::IsNothing(r->GetAttributeValuesCol("ITEM", "ITEM.NOPE")));
    // The attribute exists, but under a link of ITEM. The object lookup covers the object's own
    // attributes and does not descend into its links.
    EXPECT_TRUE(zyl::IsNothing(r->GetAttributeValuesCol("ITEM", "CHILD_LINKS.FIND_NO")));
    EXPECT_TRUE(zyl::IsNothing(r->GetLinkAttributeValuesCol("ITEM", "NOPE", "CHILD_LINKS.FIND_NO")));
    EXPECT_TRUE(zyl::IsNothing(r->GetAttributeValuesColForCustomization("NOPE", "ITEM.ITEM_KEY")));
    EXPECT_TRUE(zyl::IsNothing(r->GetLinkAttributeValuesColForCustomization("ITEM", "CHILD_LINKS", "X")));
    EXPECT_TRUE(boxes().isEmpty());
}

// An attribute in the long form carries its flags as attributes of their own; the
// collection holds each flag once, with the stored value.
TEST_F(UiDefPropertiesTest, PropertyCollectionOfALongFormAttribute) {
    auto r = reader();
    const QVariant c = r->GetAttributeValuesCol("ITEM", "ITEM.UNIT");
    ASSERT_TRUE(zyl::IsCollection(c));
    // One entry fewer than the 16 of the short form, because a long-form attribute has no
    // UI_FLAGS.
    EXPECT_EQ(zyl::toCollection(c).Count(), 15);
    EXPECT_EQ(items(c, {"UI_TYPE", "UI_LABEL", "UI_MANDATORY", "UI_REMOVABLE", "UI_VISIBLE", "UI_QM_VISIBLE"}),
              QStringList({"UI_TYPE=string", "UI_LABEL=LBL_ITEM_UNIT", "UI_MANDATORY=0", "UI_REMOVABLE=1",
                           "UI_VISIBLE=1", "UI_QM_VISIBLE=0"}));
    // A flag stored beside UI_FLAGS keeps its stored value.
    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A"><ATTRS><ATTR ID="A.X" UI_REMOVABLE="0" UI_FLAGS="000000010000"/></ATTRS></OBJ></UI_DEF>)");
    // Character 7 of 000000010000 would make UI_REMOVABLE 1, but the attribute also stores it as
    // 0, and the stored value wins.
    EXPECT_EQ(items(r2->GetAttributeValuesCol("A", "A.X"), {"UI_REMOVABLE", "UI_FLAGS"}),
              QStringList({"UI_REMOVABLE=0", "UI_FLAGS=000000010000"}));
    // ID, UI_REMOVABLE and UI_FLAGS are stored, and the other eleven flags are derived: 3 + 11 =
    // 14. Adding UI_REMOVABLE a second time would give its key twice.
    EXPECT_EQ(zyl::toCollection(r2->GetAttributeValuesCol("A", "A.X")).Count(), 14);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, AnAttributeCarryingAPropertyUnderBothNamesIsReported) {
    auto r = readerOf(R"(<UI_DEF><OBJ ID="A"><ATTRS><ATTR ID="A.X" UI_L="L1" UI_LABEL="L2"/></ATTRS></OBJ></UI_DEF>)");
    // UI_L is renamed to UI_LABEL, which is already present with another value. Unlike a flag
    // stored beside UI_FLAGS, this clash is an error, and the caller gets Nothing and not a
    // half-filled collection.
    EXPECT_TRUE(zyl::IsNothing(r->GetAttributeValuesCol("A", "A.X")));
    EXPECT_TRUE(reportedOnceAt("GetAttributeValuesCol")) << boxes().join("\n").toStdString();
}

TEST_F(UiDefPropertiesTest, GroupValues) {
    auto r = reader();
    EXPECT_EQ(items(r->GetAttrGroupValuesCol("ITEM", "DATES"), {"UI_LABEL", "UI_ORDER"}),
              QStringList({"UI_LABEL=LBL_GRP_DATES", "UI_ORDER=2"}));
    // A group's collection holds just its label and order; its ID is not an entry.
    EXPECT_EQ(zyl::toCollection(r->GetAttrGroupValuesCol("ITEM", "GEN")).Count(), 2);
    EXPECT_EQ(items(r->GetAttrGroupValuesCol("O'NEIL", "O'GRP"), {"UI_ORDER"}), QStringList({"UI_ORDER=4"}));
    EXPECT_TRUE(zyl::IsNothing(r->GetAttrGroupValuesCol("ITEM", "NOPE")));
    EXPECT_TRUE(zyl::IsNothing(r->GetAttrGroupValuesCol("DOC", "GEN")));
    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A"><GROUPS><GROUP ID="G" UI_L="L"/></GROUPS></OBJ></UI_DEF>)");
    // A group without UI_O counts as not found here and stays silent, whereas the array functions
    // report such a group.
    EXPECT_TRUE(zyl::IsNothing(r2->GetAttrGroupValuesCol("A", "G")));  // no order
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, GroupArraysOfObjectsAndLinks) {
    auto r = reader();
    EXPECT_EQ(groups(r->GetAttributeGroupsAsArray("ITEM")), QStringList({"GEN|LBL_GRP_GENERAL|1", "DATES|LBL_GRP_DATES|2"}));
    EXPECT_EQ(groups(r->GetAttributeGroupsAsArray("O'NEIL")), QStringList({"O'GRP|LBL_GRP_ONEIL|4"}));
    EXPECT_EQ(groups(r->GetLinkAttrGroupsAsArray("ITEM", "CHILD_LINKS")), QStringList({"LINE|LBL_GRP_LINE|1"}));
    EXPECT_EQ(groups(r->GetLinkAttributeGroupsAsArray("ITEM", "ITEM_MNFS")), QStringList({"MNF|LBL_GRP_MANUFACTURER|1"}));
    // The result is an array of arrays and not a two-dimensional one: each outer element is a
    // group with index 0 for the identifier, 1 for the label and 2 for the order.
    const zyl::VbArray array = zyl::toArray(r->GetAttributeGroupsAsArray("ITEM"));
    EXPECT_EQ(array.lbound(), 0);
    EXPECT_EQ(zyl::toArray(array.at(0)).lbound(), 0);
    EXPECT_EQ(zyl::toArray(array.at(0)).ubound(), 2);

    // Empty, not an array, without groups; no message.
    EXPECT_TRUE(zyl::IsEmpty(r->GetAttributeGroupsAsArray("DOC")));
    EXPECT_TRUE(zyl::IsEmpty(r->GetAttributeGroupsAsArray("NOPE")));
    EXPECT_TRUE(zyl::IsEmpty(r->GetLinkAttrGroupsAsArray("O'NEIL", "O'LINK")));
    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A"><GROUPS/></OBJ></UI_DEF>)");
    // An empty GROUPS element is treated like a missing one.
    EXPECT_TRUE(zyl::IsEmpty(r2->GetAttributeGroupsAsArray("A")));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, GroupArrayOfGroupsInTheOtherFormIsReported) {
    struct Case {
        // Names the member expected in the report, and labels the case when a check fails.
        QString member;
        std::function<QVariant(clsUI_DefWrapper&)> call;
    };
    // The two link functions read different forms, although their names are nearly alike.
    // GetLinkAttrGroupsAsArray succeeds on CHILD_LINKS and fails on ITEM_MNFS, and
    // GetLinkAttributeGroupsAsArray does the reverse, so one cannot replace the other.
    const QList<Case> cases = {
        {"GetAttributeGroupsAsArrayForCustomization", [](clsUI_DefWrapper& r) { return r.GetAttributeGroupsAsArrayForCustomization("ITEM"); }},
        {"GetLinkAttrGroupsAsArray", [](clsUI_DefWrapper& r) { return r.GetLinkAttrGroupsAsArray("ITEM", "ITEM_MNFS"); }},
        {"GetLinkAttributeGroupsAsArray", [](clsUI_DefWrapper& r) { return r.GetLinkAttributeGroupsAsArray("ITEM", "CHILD_LINKS"); }},
    };
    auto r = reader();
    for (const Case& c : cases) {
        // Cleared on each pass, because reportedOnceAt expects a single report and the earlier
        // cases have left theirs behind.
        zyltest::scriptedDialogs().clear();
        EXPECT_TRUE(zyl::IsEmpty(c.call(*r))) << c.member.toStdString();
        EXPECT_TRUE(reportedOnceAt(c.member)) << boxes().join("\n").toStdString();
    }
    zyltest::scriptedDialogs().clear();
    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A"><GROUPS><GROUP ID="G" UI_L="L" UI_O="1"/><GROUP ID="H" UI_L="M"/></GROUPS></OBJ></UI_DEF>)");
    // G is complete, but H has no UI_O, and one bad group discards the whole result. This differs
    // from the by-reference lists, which keep the rows filled before an error.
    EXPECT_TRUE(zyl::IsEmpty(r2->GetAttributeGroupsAsArray("A")));
    EXPECT_TRUE(reportedOnceAt("GetAttributeGroupsAsArray"));
}

TEST_F(UiDefPropertiesTest, LabelsAndVirtualObjects) {
    auto r = reader();
    EXPECT_EQ(r->GetObjectLabelByObjectType("ITEM"), "LBL_ITEM");
    EXPECT_EQ(r->GetObjectLabelByObjectType("O'NEIL"), "LBL_ONEIL");
    EXPECT_EQ(r->GetObjectLabelByObjectType("NOPE"), "");
    EXPECT_EQ(r->GetLinkLabelByLinkType("ITEM", "CHILD_LINKS"), "LBL_CHILD_LINKS");
    EXPECT_EQ(r->GetLinkLabelByLinkType("O'NEIL", "O'LINK"), "LBL_ONEIL_LINK");
    EXPECT_EQ(r->GetLinkLabelByLinkType("DOC", "CHILD_LINKS"), "");

    // VIRT_OBJECT is converted from text to a Boolean, so words and numbers are both accepted; a
    // missing attribute or an unknown object counts as False.
    EXPECT_TRUE(r->IsVirtualObject("ITEM_VIEW"));   // "True"
    EXPECT_FALSE(r->IsVirtualObject("ITEM"));       // "0"
    EXPECT_FALSE(r->IsVirtualObject("DOC"));        // "False"
    EXPECT_FALSE(r->IsVirtualObject("O'NEIL"));     // no VIRT_OBJECT
    EXPECT_FALSE(r->IsVirtualObject("NOPE"));
    EXPECT_TRUE(boxes().isEmpty());

    auto r2 = readerOf(R"(<UI_DEF><OBJ ID="A" VIRT_OBJECT="-1"/><OBJ ID="B" VIRT_OBJECT="maybe"/><OBJ ID="C"/>
        <OBJ ID="D" UI_LABEL="LBL_D"><LINKS><LINK_DEF ID="L"/></LINKS></OBJ></UI_DEF>)");
    // Any non-zero number converts to True, as -1 does here.
    EXPECT_TRUE(r2->IsVirtualObject("A"));
    // These two raise to the caller.
    try {
        r2->IsVirtualObject("B");
        ADD_FAILURE() << "no type mismatch";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::TypeMismatch);
    }
    try {
        // The object exists but has no label, which raises an error; an unknown object, such as
        // NOPE above, gives an empty string.
        r2->GetObjectLabelByObjectType("C");
        ADD_FAILURE() << "no error for an object without a label";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::ObjectVariableNotSet);
    }
    EXPECT_TRUE(boxes().isEmpty());
    // This one reports.
    EXPECT_EQ(r2->GetLinkLabelByLinkType("D", "L"), "");
    EXPECT_TRUE(reportedOnceAt("GetLinkLabelByLinkType"));
}

TEST_F(UiDefPropertiesTest, GroupLabelByTheGroupsElementName) {
    auto r = readerOf(R"(<UI_DEF><OBJ ID="A'B"><GROUPS><GEN ID="GEN">General</GEN><GROUP ID="X">Other</GROUP></GROUPS></OBJ></UI_DEF>)");
    // The match is on the element's tag and the label is its text, not an attribute. The next line
    // shows the difference: GROUP finds the element whose ID is X.
    EXPECT_EQ(r->getobjectGroupLabel("A'B", "GEN"), "General");
    EXPECT_EQ(r->getobjectGroupLabel("A'B", "GROUP"), "Other");
    EXPECT_EQ(r->getobjectGroupLabel("A'B", "NOPE"), "");
    // The name is a name, never a path.
    EXPECT_EQ(r->getobjectGroupLabel("A'B", "*"), "");
    EXPECT_EQ(r->getobjectGroupLabel("A'B", "GEN | //GROUP"), "");
    EXPECT_EQ(r->getobjectGroupLabel("A'B", ""), "");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefPropertiesTest, FieldListsOfObjectsAndLinks) {
    auto r = reader();
    const QVariant fields = r->GetObjectFieldsAsArray("O'NEIL");
    // Stops the test here if no array came back, since the bounds and the element read below need
    // one.
    ASSERT_TRUE(zyl::IsArray(fields));
    EXPECT_EQ(zyl::UBound(fields, 1), 1);  // row 1: the one ATTR child
    EXPECT_EQ(zyl::vbText(zyl::toArray(fields).at(1, 0)), "ATTR");
    // The upper bound grows with the attributes: CHILD_LINKS has FIND_NO and QUANTITY, so the last
    // row is 2, against 1 for the single attribute of O'NEIL.
    EXPECT_EQ(zyl::UBound(r->GetLinkFieldsAsArray("ITEM", "CHILD_LINKS"), 1), 2);
    EXPECT_TRUE(zyl::IsEmpty(r->GetObjectFieldsAsArray("NOPE")));
}
