// The UI-definition reader: the fields a request for a grid must return and the grid's
// column table, from a columns node.
#include "clsUI_DefWrapperTestSupport.h"

using namespace uideftest;

// Adds nothing to UiDefTest; the name of its own lets these tests report as a separate suite.
class UiDefRequestFieldsTest : public UiDefTest {};

namespace {

// ITEM.REVISION is left out of the template on purpose. When it turns up in a result it must have
// come from the definition's required attributes, not from the grid.
const QString kItemGrid = R"(<GRID_COLS ID="main" BASE_OBJECT="ITEM" OBJECTS="ITEM">
    <ITEM.ITEM_KEY WIDTH="2000" SORT="1"/><ITEM.ITEM_NAME WIDTH="1500" SORT="0"/></GRID_COLS>)";

}  // namespace

// The template's child elements come first, in their order, and the required attributes of the
// listed objects follow. ITEM.ITEM_KEY is required as well but is already a template column, so it
// is not added a second time.
TEST_F(UiDefRequestFieldsTest, FieldTableHoldsTemplateColumnsThenRequiredAttributes) {
    auto r = reader();
    const zyl::XmlNode grid = element(kItemGrid);
    const QVariant fields = r->getFieldsForRequest(grid);
    EXPECT_EQ(rows(fields), QStringList({"ITEM.ITEM_KEY|TRG", "ITEM.ITEM_NAME|TRG", "ITEM.REVISION|TRG"}));
    // Rows count from 0, and the second dimension ends at 1: the identifier in column 0 and the
    // text TRG in column 1.
    EXPECT_EQ(zyl::LBound(fields, 1), 0);
    EXPECT_EQ(zyl::UBound(fields, 2), 1);
    // The query manager's fields: the attributes carrying "UI_QM_REQUIRED".
    EXPECT_EQ(rows(r->getFieldsForQMRequest(grid)),
              QStringList({"ITEM.ITEM_KEY|TRG", "ITEM.ITEM_NAME|TRG", "ITEM.STATUS|TRG"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// Cases expecting "<not an array>" are requests that give no table at all. A missing or empty base
// object, or a grid without a single field, yields no array rather than one with zero rows.
TEST_F(UiDefRequestFieldsTest, FieldTableCases) {
    auto r = reader();
    struct Case {
        const char* what;
        QString grid;
        QStringList expected;
    };
    // The check for duplicates covers what the definition adds, not the template. With template
    // ITEM.REVISION and OBJECTS "ITEM,DOC,ITEM", the first ITEM adds just ITEM.ITEM_KEY, DOC adds
    // DOC.DOC_KEY and the second ITEM adds nothing, while ITEM.STATUS written twice in the
    // template stays twice. Required link attributes come last, after those of the objects, and an
    // unknown name such as NOPE is passed over.
    const QList<Case> cases = {
        {"several objects, each identifier from the definition once",
         R"(<G BASE_OBJECT="ITEM" OBJECTS="ITEM,DOC,ITEM"><ITEM.REVISION/></G>)",
         {"ITEM.REVISION|TRG", "ITEM.ITEM_KEY|TRG", "DOC.DOC_KEY|TRG"}},
        {"template columns are taken as they come",
         R"(<G BASE_OBJECT="ITEM"><ITEM.STATUS/><ITEM.STATUS/></G>)", {"ITEM.STATUS|TRG", "ITEM.STATUS|TRG"}},
        {"required link attributes of the base object",
         R"(<G BASE_OBJECT="ITEM" OBJECTS="ITEM" RELATED_OBJECTS="CHILD_LINKS,NOPE"><CHILD_LINKS.QUANTITY/></G>)",
         {"CHILD_LINKS.QUANTITY|TRG", "ITEM.ITEM_KEY|TRG", "ITEM.REVISION|TRG", "CHILD_LINKS.FIND_NO|TRG"}},
        {"settings children are no columns",
         R"(<G BASE_OBJECT="ITEM"><_SETTINGS/><ITEM.ITEM_NAME/><_MORE/></G>)", {"ITEM.ITEM_NAME|TRG"}},
        {"the node's attributes are looked up under upper-case names",
         R"(<G base_object="ITEM" objects="DOC"/>)", {"<not an array>"}},
        {"identifiers with apostrophes",
         R"(<G BASE_OBJECT="O'NEIL" OBJECTS="O'NEIL" RELATED_OBJECTS="O'LINK"/>)", {"O'NEIL.NOTE|TRG", "O'LINK.QTY|TRG"}},
        {"no base object", R"(<G OBJECTS="ITEM"><ITEM.ITEM_KEY/></G>)", {"<not an array>"}},
        {"empty base object", R"(<G BASE_OBJECT="" OBJECTS="ITEM"><ITEM.ITEM_KEY/></G>)", {"<not an array>"}},
        {"no field at all", R"(<G BASE_OBJECT="ITEM" OBJECTS=""><_SETTINGS/></G>)", {"<not an array>"}},
        {"no required attribute", R"(<G BASE_OBJECT="ITEM_VIEW" OBJECTS="NOPE"/>)", {"<not an array>"}},
    };
    // One reader answers all cases in turn, so a result that depended on an earlier grid would
    // show up as a mismatch.
    for (const Case& c : cases) {
        EXPECT_EQ(rows(r->getFieldsForRequest(element(c.grid))), c.expected) << c.what;
    }
    // A null node is an accepted input: the answer is Empty and no message appears, unlike a node
    // of the wrong kind, which is reported.
    EXPECT_TRUE(zyl::IsEmpty(r->getFieldsForRequest(zyl::XmlNode())));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// Row 0 holds the headings and each later row one field, in the order of getFieldsForRequest.
// ITEM.REVISION has no WIDTH in the grid, so its width is 0, and it is hidden because its
// attribute is not viewable.
TEST_F(UiDefRequestFieldsTest, ColumnTableOfAGrid) {
    auto r = reader();
    const QVariant table = r->getRequestFields(element(kItemGrid));
    ASSERT_TRUE(zyl::IsArray(table));
    // Upper bound 3 is the heading row plus three fields; upper bound 5 is the five headed columns
    // plus a sixth without heading, which is why each joined row ends in a bar.
    EXPECT_EQ(zyl::UBound(table, 1), 3);
    EXPECT_EQ(zyl::UBound(table, 2), 5);
    EXPECT_EQ(rows(table), QStringList({"ID|UI_LABEL|UI_TYPE|VISIBLE|WIDTH|",
                                        "ITEM.ITEM_KEY|LBL_ITEM_ITEM_KEY|string|True|2000|",
                                        "ITEM.ITEM_NAME|LBL_ITEM_ITEM_NAME|string|True|1500|",
                                        "ITEM.REVISION|LBL_ITEM_REVISION|string|False|0|"}));
    // The joined texts hide the cell types, so the raw cells are compared too: VISIBLE must be a
    // boolean and WIDTH a number, not their texts.
    const zyl::VbArray t = zyl::toArray(table);
    EXPECT_EQ(t.at(2, 3), QVariant(true));
    EXPECT_EQ(t.at(2, 4), QVariant(1500));
    EXPECT_EQ(t.at(3, 3), QVariant(false));
    EXPECT_EQ(t.at(3, 4), QVariant(0));
    for (int row = 0; row <= 3; ++row) EXPECT_TRUE(zyl::IsEmpty(t.at(row, 5)));
    EXPECT_TRUE(boxes().isEmpty());
}

// A field that cannot be described keeps its row, with all cells empty, so row n still belongs to
// the nth field of the request.
TEST_F(UiDefRequestFieldsTest, ColumnTableCases) {
    auto r = reader();
    struct Case {
        const char* what;
        QString grid;
        QStringList expectedRows;  // rows 1 .. n
    };
    // The width 40000 lies above 32767, the largest signed 16-bit number, and becomes 0 just as
    // "wide" and "" do. The related objects are compared with regard to case: CHILD_LINKS against
    // "child_links" does not match, so the field is looked up as an object attribute, is not found
    // and leaves its row empty.
    const QList<Case> cases = {
        {"a column whose attribute is not viewable is hidden; an empty type is string, an empty label stays",
         R"(<G BASE_OBJECT="ITEM"><ITEM.REVISION WIDTH="900"/><ITEM.STATUS WIDTH="800"/></G>)",
         {"ITEM.REVISION|LBL_ITEM_REVISION|string|False|900|", "ITEM.STATUS||string|False|800|"}},
        {"a field without a dot, and one the definition does not describe, leave their rows empty",
         R"(<G BASE_OBJECT="ITEM"><NOFIELD/><ITEM.NOPE WIDTH="5"/><ITEM.DATE_EFF_FROM/></G>)",
         {"|||||", "|||||", "ITEM.DATE_EFF_FROM|LBL_ITEM_DATE_EFF_FROM|date|True|0|"}},
        {"a width that is no 16-bit whole number counts as none",
         R"(<G BASE_OBJECT="ITEM"><ITEM.ITEM_KEY WIDTH="wide"/><ITEM.ITEM_NAME WIDTH="40000"/><ITEM.DATE_EFF_FROM WIDTH=""/></G>)",
         {"ITEM.ITEM_KEY|LBL_ITEM_ITEM_KEY|string|True|0|", "ITEM.ITEM_NAME|LBL_ITEM_ITEM_NAME|string|True|0|",
          "ITEM.DATE_EFF_FROM|LBL_ITEM_DATE_EFF_FROM|date|True|0|"}},
        {"a prefix among the related objects is a link attribute of the base object",
         R"(<G BASE_OBJECT="ITEM" RELATED_OBJECTS="CHILD_LINKS"><CHILD_LINKS.FIND_NO WIDTH="600"/><CHILD_LINKS.QUANTITY/></G>)",
         {"CHILD_LINKS.FIND_NO|LBL_CHILD_LINKS_FIND_NO|number|True|600|",
          "CHILD_LINKS.QUANTITY|LBL_CHILD_LINKS_QUANTITY|number|True|0|"}},
        {"a prefix differing in case from a related object is an object attribute",
         R"(<G BASE_OBJECT="ITEM" RELATED_OBJECTS="child_links"><CHILD_LINKS.FIND_NO/></G>)", {"|||||"}},
        {"apostrophes (no template column can carry such a name)",
         R"(<G BASE_OBJECT="O'NEIL" OBJECTS="O'NEIL" RELATED_OBJECTS="O'LINK"/>)",
         {"O'NEIL.NOTE|LBL_ONEIL_NOTE|string|False|0|", "O'LINK.QTY|LBL_ONEIL_LINK_QTY|number|False|0|"}},
    };
    for (const Case& c : cases) {
        // The heading row is the same for every case, so it is put in front here and the cases
        // list data rows alone.
        QStringList expected = {"ID|UI_LABEL|UI_TYPE|VISIBLE|WIDTH|"};
        expected += c.expectedRows;
        EXPECT_EQ(rows(r->getRequestFields(element(c.grid))), expected) << c.what;
    }
    // Without a base object, or without any field, the answer is Empty and not a table holding
    // just the headings.
    EXPECT_TRUE(zyl::IsEmpty(r->getRequestFields(element(R"(<G OBJECTS="ITEM"><ITEM.ITEM_KEY/></G>)"))));
    EXPECT_TRUE(zyl::IsEmpty(r->getRequestFields(element(R"(<G BASE_OBJECT="ITEM"/>)"))));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join("\n").toStdString();
}

// The name asked for is turned to upper case before the lookup, so "objects" finds OBJECTS.
// Splitting at the commas keeps empty parts: "A,,B" gives three elements.
TEST_F(UiDefRequestFieldsTest, AttributesOfTheColumnsNode) {
    auto r = reader();
    const zyl::XmlNode grid = element(R"(<G OBJECTS="A,,B" EMPTY="" BASE_OBJECT="ITEM"/>)");
    EXPECT_EQ(texts(r->getAttrNodeAsArray(grid, "objects")), QStringList({"A", "", "B"}));
    // A caller can tell an attribute that is present but empty, which gives an array without
    // elements, from an absent one, which gives Empty.
    const QVariant empty = r->getAttrNodeAsArray(grid, "EMPTY");
    ASSERT_TRUE(zyl::IsArray(empty));
    EXPECT_EQ(zyl::UBound(empty), -1);  // an array without elements
    EXPECT_TRUE(zyl::IsEmpty(r->getAttrNodeAsArray(grid, "RELATED_OBJECTS")));
    EXPECT_EQ(r->getAttrNodeAsString(grid, "base_object"), "ITEM");
    EXPECT_EQ(r->getAttrNodeAsString(grid, "NOPE"), "");
    // Unlike getFieldsForRequest, these two accessors raise an error on a null node, so a caller
    // has to check the node or handle the error.
    try {
        r->getAttrNodeAsString(zyl::XmlNode(), "BASE_OBJECT");
        ADD_FAILURE() << "no error for a missing node";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::ObjectVariableNotSet);
    }
    EXPECT_THROW(r->getAttrNodeAsArray(zyl::XmlNode(), "OBJECTS"), zyl::VbError);
}

// A columns node that is no element is an unexpected error: reported, Empty.
TEST_F(UiDefRequestFieldsTest, AColumnsNodeThatIsNoElementIsReported) {
    auto r = reader();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(kItemGrid));
    // The document itself is passed here instead of its root element. The XML is well formed, so
    // the kind of the node is what makes the call fail.
    EXPECT_TRUE(zyl::IsEmpty(r->getFieldsForRequest(doc)));
    EXPECT_TRUE(reportedOnceAt("getFieldsForRequest")) << boxes().join("\n").toStdString();
}

TEST_F(UiDefRequestFieldsTest, IsInArrayFindsAnElementEqualToTheValueExactly) {
    const QVariant names = zyl::vbArray(zyl::VbArray::fromList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // Two rows by one column, with (0,0) left Empty. The search has to go past that cell to find
    // the text at (1,0).
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, 0);
    table.set(1, 0, QStringLiteral("ITEM.STATUS"));
    // The list must be an array before anything is compared: a text equal to the value, or Empty
    // against Empty, still answers false.
    const struct {
        const char* what;
        QVariant list;
        QVariant value;
        bool expected;
    } cases[] = {
        {"an element", names, QStringLiteral("ITEM.REVISION"), true},
        {"other letter case", names, QStringLiteral("item.revision"), false},
        {"no such element", names, QStringLiteral("ITEM.STATUS"), false},
        {"an element of two dimensions", zyl::vbArray(table), QStringLiteral("ITEM.STATUS"), true},
        {"an array without elements", zyl::vbArray(zyl::VbArray()), QString(), false},
        {"a text is no array", QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.REVISION"), false},
        {"Empty", QVariant(), QVariant(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(UiDefTestAccess::isInArray(c.list, c.value), c.expected) << c.what;
}
