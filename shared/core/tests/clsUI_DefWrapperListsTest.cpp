// The UI-definition reader: object and link lists for the query manager, the customisation
// dialogs and the main object window; attributes filtered by a property.
#include "clsUI_DefWrapperTestSupport.h"

using namespace uideftest;

// Checks the list-producing calls of the UI-definition reader against a shared sample document and
// small inline ones. The tests get a reader from reader() or readerOf(), flatten returned arrays
// into strings with rows() or texts(), and compare them with an expected list, order included.
// Function results are Empty when nothing matches or an error was reported, while by-reference
// calls leave the caller's variables alone when nothing is selected. Recorded message boxes
// accumulate, so a test clears them before it checks for the next report.
class UiDefListsTest : public UiDefTest {};

TEST_F(UiDefListsTest, QueryManagerLists) {
    auto r = reader();
    EXPECT_EQ(texts(r->getObjectsForQM()), QStringList({"ITEM", "DOC"}));
    EXPECT_EQ(texts(r->getSearchObjectsQM()), QStringList({"ITEM"}));
    // The LINK_EXISTANCE row comes before the object's own attributes. It is added only when at
    // least one attribute is QM-visible, which is why ITEM_VIEW below gives Empty and not a list
    // of that single row.
    EXPECT_EQ(rows(r->getObjectAttrsforQM("ITEM")),
              QStringList({"LINK_EXISTANCE|LBL_LINK_EXISTANCE", "ITEM.ITEM_KEY|LBL_ITEM_ITEM_KEY",
                           "ITEM.ITEM_NAME|LBL_ITEM_ITEM_NAME", "ITEM.DATE_EFF_FROM|LBL_ITEM_DATE_EFF_FROM"}));
    EXPECT_EQ(rows(r->getObjectAttrsforQM("DOC")),
              QStringList({"LINK_EXISTANCE|LBL_LINK_EXISTANCE", "DOC.DOC_KEY|LBL_DOC_DOC_KEY"}));
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsforQM("ITEM_VIEW")));  // no QM-visible attribute
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsforQM("NOPE")));

    EXPECT_TRUE(r->linkIsValidForQM("ITEM", "CHILD_LINKS"));
    EXPECT_FALSE(r->linkIsValidForQM("ITEM", "ITEM_MNFS"));  // defined, not QM-visible
    EXPECT_FALSE(r->linkIsValidForQM("ITEM", "NOPE"));
    // The apostrophes check that identifiers are matched as plain data: placed unescaped in a
    // single-quoted path literal, O'NEIL would end the literal after the O.
    EXPECT_TRUE(r->linkIsValidForQM("O'NEIL", "O'LINK"));
    EXPECT_TRUE(r->linkIsValid("ITEM", "ITEM_MNFS"));
    EXPECT_FALSE(r->linkIsValid("ITEM", "NOPE"));
    EXPECT_FALSE(r->linkIsValid("DOC", "CHILD_LINKS"));
    EXPECT_TRUE(r->linkIsValid("O'NEIL", "O'LINK"));
    EXPECT_TRUE(boxes().isEmpty());

    // Nothing to list: Empty, not an array without elements.
    auto none = readerOf(R"(<UI_DEF><OBJ ID="A" UI_QM_VISIBLE="0"/><OBJ ID="B"/></UI_DEF>)");
    // A says "0" and B has no UI_QM_VISIBLE at all; neither counts as visible.
    EXPECT_TRUE(zyl::IsEmpty(none->getObjectsForQM()));
    EXPECT_TRUE(zyl::IsEmpty(none->getSearchObjectsQM()));
}

TEST_F(UiDefListsTest, CustomisationListsOfObjects) {
    auto r = reader();
    QVariant visible, customizable;
    r->getObjectsForCustomization(visible, customizable);
    EXPECT_EQ(rows(visible), QStringList({"ITEM|LBL_ITEM", "DOC|LBL_DOC", "O'NEIL|LBL_ONEIL"}));
    // The array has two dimensions: rows counted from 0, and columns 0 for the identifier and 1
    // for the label.
    EXPECT_EQ(zyl::LBound(visible, 1), 0);
    EXPECT_EQ(zyl::UBound(visible, 2), 1);
    // Only objects whose own UI_FLAGS has the customisation flag; not the plain attribute.
    EXPECT_EQ(texts(customizable), QStringList({"ITEM", "ITEM_VIEW"}));

    QVariant listed;
    // This list is neither of the two above: DOC is in it without being in customizable, and
    // O'NEIL is left out although visible.
    r->getObjectsListForCustomization(listed);
    EXPECT_EQ(rows(listed), QStringList({"ITEM|LBL_ITEM", "DOC|LBL_DOC"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefListsTest, CustomisationAndWindowListsOfLinks) {
    auto r = reader();
    QVariant visible, customizable;
    // ITEM_MNFS is defined on ITEM too, as the linkIsValid check shows, but it belongs in neither
    // list.
    r->getLinksObjectsforCustomization("ITEM", visible, customizable);
    EXPECT_EQ(rows(visible), QStringList({"CHILD_LINKS|LBL_CHILD_LINKS"}));
    EXPECT_EQ(texts(customizable), QStringList({"CHILD_LINKS"}));

    QVariant links;
    r->getObjectLinksForCustomization("ITEM", links);
    EXPECT_EQ(rows(links), QStringList({"CHILD_LINKS|LBL_CHILD_LINKS"}));
    EXPECT_EQ(rows(r->getObjectLinksForMOW("ITEM")), QStringList({"CHILD_LINKS|LBL_CHILD_LINKS"}));
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectLinksForMOW("DOC")));

    // An object type with an apostrophe.
    QVariant oVisible, oCustom = "kept";
    r->getLinksObjectsforCustomization("O'NEIL", oVisible, oCustom);
    EXPECT_EQ(rows(oVisible), QStringList({"O'LINK|LBL_ONEIL_LINK"}));
    EXPECT_EQ(oCustom, QVariant("kept"));  // nothing customisable: the caller's value stays
    EXPECT_TRUE(boxes().isEmpty());
}

// A failing row: the report, the rows filled before it, the later rows empty; the
// second list is not touched.
TEST_F(UiDefListsTest, ByReferenceListsKeepTheRowsFilledBeforeAnError) {
    auto r = readerOf(R"(<UI_DEF>
        <OBJ ID="A" UI_L="LBL_A" UI_VISIBLE="1" UI_FLAGS="010000000000"/>
        <OBJ ID="B" UI_VISIBLE="1" UI_FLAGS="010000000000"/>
        <OBJ ID="C" UI_L="LBL_C" UI_VISIBLE="1"/></UI_DEF>)");
    // Both variables start with a marker text, so that an output never written can be told from
    // one that was cleared.
    QVariant visible = "before", customizable = "before";
    r->getObjectsForCustomization(visible, customizable);
    // Three objects are visible, so three rows exist before filling starts. Row 0 gets A, then B
    // fails for want of a UI_L. B's row stays wholly empty, identifier included, and C is never
    // reached although it has a label.
    EXPECT_EQ(rows(visible), QStringList({"A|LBL_A", "|", "|"}));
    EXPECT_EQ(customizable, QVariant("before"));
    EXPECT_TRUE(reportedOnceAt("getObjectsForCustomization")) << boxes().join("\n").toStdString();

    // Nothing selected: the caller's arrays stay as they were.
    auto none = readerOf(R"(<UI_DEF><OBJ ID="A"/></UI_DEF>)");
    // Drops the report of the failing document above, which would otherwise break the check for no
    // messages below.
    zyltest::scriptedDialogs().clear();
    visible = "before";
    customizable = "before";
    none->getObjectsForCustomization(visible, customizable);
    none->getObjectsListForCustomization(customizable);
    EXPECT_EQ(visible, QVariant("before"));
    EXPECT_EQ(customizable, QVariant("before"));
    EXPECT_TRUE(boxes().isEmpty());

    // A function result is Empty after the report.
    auto bad = readerOf(R"(<UI_DEF><OBJ ID="A"><LINKS><LINK_DEF ID="L" UI_MOW_VISIBLE="1"/></LINKS></OBJ></UI_DEF>)");
    EXPECT_TRUE(zyl::IsEmpty(bad->getObjectLinksForMOW("A")));
    EXPECT_TRUE(reportedOnceAt("getObjectLinksForMOW"));
}

TEST_F(UiDefListsTest, AttributesFilteredByAProperty) {
    auto r = reader();
    struct Case {
        QString obj, property;
        QStringList expected;
    };
    // A flag is looked up by its position in UI_FLAGS. UI_REQUIRED is character 8 counted from 0,
    // so ITEM.ITEM_NAME with 101100000111 has 0 there and is left out, while its characters 9 and
    // 10 put it in the UI_VIEWABLE and UI_VISIBLE lists.
    const QList<Case> cases = {
        {"ITEM", "UI_REQUIRED", {"ITEM.ITEM_KEY", "ITEM.REVISION"}},
        {"ITEM", "ui_required", {"ITEM.ITEM_KEY", "ITEM.REVISION"}},  // the object filter upper-cases
        {"ITEM", "UI_VISIBLE", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "ITEM.REVISION", "ITEM.STATUS", "ITEM.DATE_EFF_FROM"}},
        {"ITEM", "UI_VIEWABLE", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "ITEM.DATE_EFF_FROM"}},
        // Any other property: the attributes that carry it, whatever its value.
        {"ITEM", "UI_QM_REQUIRED", {"ITEM.ITEM_NAME", "ITEM.STATUS"}},
        {"ITEM", "UI_LABEL", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME", "ITEM.REVISION", "ITEM.STATUS", "ITEM.DATE_EFF_FROM"}},
        {"ITEM", "ui_group", {"ITEM.ITEM_NAME", "ITEM.STATUS", "ITEM.DATE_EFF_FROM"}},
        {"ITEM", "UI_HIDDEN", {"<not an array>"}},
        {"NOPE", "UI_REQUIRED", {"<not an array>"}},
        {"O'NEIL", "UI_REQUIRED", {"O'NEIL.NOTE"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(r->getObjectAttrsFilteredByUIAttr(c.obj, c.property)), c.expected)
            << c.obj.toStdString() << " " << c.property.toStdString();
    }
    EXPECT_EQ(texts(r->getLinkAttrsFilteredByUIAttr("ITEM", "CHILD_LINKS", "UI_REQUIRED")),
              QStringList({"CHILD_LINKS.FIND_NO"}));
    EXPECT_EQ(texts(r->getLinkAttrsFilteredByUIAttr("ITEM", "CHILD_LINKS", "UI_LABEL")),
              QStringList({"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY"}));
    EXPECT_EQ(texts(r->getLinkAttrsFilteredByUIAttr("O'NEIL", "O'LINK", "UI_REQUIRED")), QStringList({"O'LINK.QTY"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UiDefListsTest, FiltersThatCannotFilterAreReported) {
    auto r = reader();
    // The link filter takes the flag name exactly as written: in lower case it is no flag.
    EXPECT_TRUE(zyl::IsEmpty(r->getLinkAttrsFilteredByUIAttr("ITEM", "CHILD_LINKS", "ui_required")));
    EXPECT_TRUE(reportedOnceAt("getLinkAttrsFilteredByUIAttr")) << boxes().join("\n").toStdString();
    zyltest::scriptedDialogs().clear();
    // A name with a space cannot be an XML attribute name, so this is reported, unlike UI_HIDDEN
    // above, which is well formed and merely matches nothing.
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI LABEL")));
    EXPECT_TRUE(reportedOnceAt("getObjectAttrsFilteredByUIAttr"));
    zyltest::scriptedDialogs().clear();
    // Pasted into a path as it stands, this text would close the predicate and add every OBJ that
    // has an ID to the result. The reader must report it and return Empty.
    EXPECT_TRUE(zyl::IsEmpty(r->getObjectAttrsFilteredByUIAttr("ITEM", "UI_LABEL] | //OBJ[@ID")));
    EXPECT_TRUE(reportedOnceAt("getObjectAttrsFilteredByUIAttr"));
}
