// The link bodies that the hosts' request builders hand out: a link between two existing
// objects with its attributes in one of two layouts, and the update of one object's fields.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "xml/Xml.h"

using namespace clsutilstest;

namespace {

// Matches the default child value F-7 and the fixed firm key in link(), so the two must change
// together. The child element comes before the parent in the link bodies, although link() passes
// the parent's keys and values first.
const QString kLinkAttrsChild = QStringLiteral("<CHILD_OBJECT ID=\"MANUFACTURERS\" TYPE=\"\">"
                                               "<MANUFACTURERS.FIRM_ID>F-7</MANUFACTURERS.FIRM_ID></CHILD_OBJECT>");
const QString kLinkAttrsParent =
    QStringLiteral("<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY>"
                   "<ITEM.REVISION>A</ITEM.REVISION></PARENT_OBJECT>");

enum class LinkBody { Link2, Avl, RefLink };

// One row of the layout test. expectedAttributes holds only the text between the opening LINK1 tag
// and the blank before its closing tag; the test adds the rest of the body itself.
struct LinkAttrsCase {
    const char* name;
    LinkBody body;
    QVariant attrs;
    QString expectedAttributes;
};

class clsUtilsLinkAttributesTest : public ::testing::Test {
protected:
    // Builds a link from ITEM P-1/A to one manufacturer through the chosen method. Only the body,
    // the attributes and the child values vary. Passing an empty list for childValues leaves the
    // single child key without a value, which the error test relies on.
    QString link(LinkBody body, const QVariant& attrs, const QVariant& childValues = list({"F-7"})) {
        const QVariant parentKeys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
        const QVariant parentValues = list({"P-1", "A"});
        const QVariant childKeys = list({"MANUFACTURERS.FIRM_ID"});
        switch (body) {
        case LinkBody::Link2:
            return utils.getObjectsXmlForCreateLink2("ITEM", "MANUFACTURERS", parentKeys, parentValues, childKeys,
                                                     childValues, "ITEM_MNFS", attrs);
        case LinkBody::Avl:
            return utils.getObjectsXmlForCreateLinkAvl("ITEM", "MANUFACTURERS", parentKeys, parentValues, childKeys,
                                                       childValues, "ITEM_MNFS", attrs);
        case LinkBody::RefLink:
            return utils.getObjectsXmlForCreateRefLink("ITEM", "MANUFACTURERS", parentKeys, parentValues, childKeys,
                                                       childValues, "ITEM_MNFS", attrs);
        }
        // Reached only if body matches no case; it gives the function a return value on that path
        // too.
        return {};
    }
    clsUtils utils;
};

TEST_F(clsUtilsLinkAttributesTest, EachLayoutWritesItsAttributesAfterTheChildAndTheParent) {
    // Row layout: each row is one attribute, with the name in column 0 and the value in column 1.
    // Link2 and Avl both get this same table, so their different results come from how they treat
    // the empty COMMENTS value.
    const QVariant rows = table({{"ITEM_MNFS.PRIORITY", 1}, {"ITEM_MNFS.COMMENTS", ""}});
    // Column layout for RefLink: row 0 holds the names and row 1 the values, so each column is one
    // attribute. The middle column has a value but no name and must vanish, while the last has a
    // name but no value and must stay.
    const QVariant columns = table({{"ITEM_MNFS.MPN", "", "ITEM_MNFS.COMMENTS"}, {"M-1", "lost", ""}});
    const LinkAttrsCase cases[] = {
        {"Link2 drops the row with an empty value", LinkBody::Link2, rows,
         "<ITEM_MNFS.PRIORITY>1</ITEM_MNFS.PRIORITY>"},
        {"Avl keeps it as an empty element", LinkBody::Avl, rows,
         "<ITEM_MNFS.PRIORITY>1</ITEM_MNFS.PRIORITY><ITEM_MNFS.COMMENTS></ITEM_MNFS.COMMENTS>"},
        {"RefLink walks columns, drops the nameless one, keeps the empty value", LinkBody::RefLink, columns,
         "<ITEM_MNFS.MPN>M-1</ITEM_MNFS.MPN><ITEM_MNFS.COMMENTS></ITEM_MNFS.COMMENTS>"},
        {"Link2 without a table", LinkBody::Link2, QString(), ""},
        {"Avl without a table", LinkBody::Avl, QVariant(), ""},
        {"RefLink without a table", LinkBody::RefLink, QString(), ""},
    };
    for (const LinkAttrsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, including the two blanks after LINK1 and the one before its
        // closing tag, so a change in whitespace alone fails here.
        EXPECT_EQ(link(c.body, c.attrs), "<OBJECTS>" + kLinkAttrsChild + kLinkAttrsParent + "<LINK1  ID=\"ITEM_MNFS\">" +
                                             c.expectedAttributes + " </LINK1></OBJECTS>");
    }
}

TEST_F(clsUtilsLinkAttributesTest, RowsAreReadFromTheirLowerBoundAndColumnsFromTheirs) {
    // The bounds are inclusive: rows run from 1 to 2 and columns from 0 to 1. A builder that
    // assumed rows start at 0 would ask for a row that does not exist.
    zyl::VbArray rows = zyl::VbArray::make2(1, 2, 0, 1);
    rows.at(1, 0) = "A.X";
    rows.at(1, 1) = "1";
    rows.at(2, 0) = "A.Y";
    rows.at(2, 1) = "";
    EXPECT_TRUE(link(LinkBody::Avl, zyl::vbArray(rows)).contains("<A.X>1</A.X><A.Y></A.Y> </LINK1>"));
    // The mirror case: names and values sit in rows 0 and 1, while the attributes run over columns
    // 1 to 2.
    zyl::VbArray columns = zyl::VbArray::make2(0, 1, 1, 2);
    columns.at(0, 1) = "A.X";
    columns.at(1, 1) = "1";
    columns.at(0, 2) = "A.Y";
    columns.at(1, 2) = "2";
    EXPECT_TRUE(link(LinkBody::RefLink, zyl::vbArray(columns)).contains("<A.X>1</A.X><A.Y>2</A.Y> </LINK1>"));
}

TEST_F(clsUtilsLinkAttributesTest, AttributeValuesAreEscapedOnceAndBadNamesAreRefused) {
    for (const LinkBody body : {LinkBody::Link2, LinkBody::Avl, LinkBody::RefLink}) {
        // RefLink needs the name and value stacked in two rows, the other bodies side by side in
        // one row.
        const QVariant attrs = body == LinkBody::RefLink ? table({{"ITEM_MNFS.MPN"}, {kNasty}})
                                                         : table({{"ITEM_MNFS.MPN", kNasty}});
        const QString fragment = link(body, attrs, list({kNasty}));
        EXPECT_TRUE(fragment.contains("<ITEM_MNFS.MPN>" + kNastyEncoded + "</ITEM_MNFS.MPN>")) << fragment.toStdString();
        // Parsing the fragment back undoes one level of escaping. A value escaped twice would come
        // back with entity text in it, and an unescaped one could break the parse.
        zyl::XmlDocument parsed;
        ASSERT_TRUE(parsed.loadXML(fragment)) << fragment.toStdString();
        EXPECT_EQ(parsed.selectSingleNode("/OBJECTS/LINK1/ITEM_MNFS.MPN").text(), kNasty);
        EXPECT_EQ(parsed.selectSingleNode("/OBJECTS/CHILD_OBJECT/MANUFACTURERS.FIRM_ID").text(), kNasty);

        // A value can be escaped but an element name cannot, so a name containing markup has to
        // raise an error instead of being written out.
        const QVariant injected = body == LinkBody::RefLink ? table({{"A><B"}, {"1"}}) : table({{"A><B", "1"}});
        const zyl::VbError e = zyltest::raisedError([&] { link(body, injected); });
        EXPECT_EQ(e.number(), zyl::err::XmlFailure);
        // Only the end of the description is compared, so the check holds for all three bodies
        // whatever text comes before it.
        EXPECT_TRUE(e.description().endsWith("\"A><B\" is not a valid element name")) << e.description().toStdString();
    }
}

TEST_F(clsUtilsLinkAttributesTest, ErrorsNameTheBodyLink2KeepingTheNameOfTheCreateLinkBody) {
    // Each level puts its own label in front of the error it passes on, so the text reads from the
    // outermost method to the innermost: link body, getObjByKeysAsXml, getKeysXml, then the cause.
    const QString keysFail = "error in clsUtils:getObjByKeysAsXml :error in clsUtils:getKeysXml :" + kSubscript;
    // A child key without a value.
    expectError([&] { link(LinkBody::RefLink, QString(), list({})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForCreateRefLink :" + keysFail);
    expectError([&] { link(LinkBody::Avl, QString(), list({})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForCreateLinkAvl :" + keysFail);
    // The label here ends in CreateLink without the 2, although getObjectsXmlForCreateLink2 was
    // called. The expected text pins that name.
    expectError([&] { link(LinkBody::Link2, QString(), list({})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForCreateLink :" + keysFail);
    // A one-dimensional attribute list is no table.
    expectError([&] { link(LinkBody::RefLink, list({"A"})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForCreateRefLink :" + kSubscript);
}

TEST_F(clsUtilsLinkAttributesTest, UpdateWritesKeysThenRowsAndNeverAFieldTwice) {
    const QVariant keys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant values = list({"P-1", "A"});
    // Keys are written first, then each row whose field is not there yet. ITEM_KEY P-2 is skipped
    // because the key already wrote P-1, and STATUS Draft because Released came earlier. The empty
    // DESCRIPTION is kept as an empty element.
    EXPECT_EQ(utils.getObjByKeysValuesToUpdateAsXml(
                  "ITEM", keys, values,
                  table({{"ITEM.STATUS", "Released"}, {"ITEM.ITEM_KEY", "P-2"}, {"ITEM.STATUS", "Draft"},
                         {"ITEM.DESCRIPTION", ""}}),
                  "IN_OBJECT"),
              "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY><ITEM.REVISION>A"
              "</ITEM.REVISION><ITEM.STATUS>Released</ITEM.STATUS><ITEM.DESCRIPTION></ITEM.DESCRIPTION></IN_OBJECT>"
              "</OBJECTS>");
    // A field whose name merely begins like a key's is its own field.
    EXPECT_EQ(utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({"ITEM.ITEM_KEY"}), list({"P-1"}),
                                                    table({{"ITEM.ITEM", "x"}}), "UPD"),
              "<OBJECTS><UPD ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY><ITEM.ITEM>x</ITEM.ITEM></UPD>"
              "</OBJECTS>");
    // Without keys (an array without elements) the fields alone.
    EXPECT_EQ(utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({}), QVariant(), table({{"ITEM.STATUS", "R"}}),
                                                    "IN_OBJECT"),
              "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.STATUS>R</ITEM.STATUS></IN_OBJECT></OBJECTS>");
}

TEST_F(clsUtilsLinkAttributesTest, UpdateEscapesKeyAndFieldValuesAndFailsOnWrongShapes) {
    const QString fragment = utils.getObjByKeysValuesToUpdateAsXml(
        "ITEM", list({"ITEM.ITEM_KEY"}), list({kNasty}), table({{"ITEM.STATUS", kNasty}}), "IN_OBJECT");
    zyl::XmlDocument parsed;
    ASSERT_TRUE(parsed.loadXML(fragment)) << fragment.toStdString();
    EXPECT_EQ(parsed.selectSingleNode("//ITEM.ITEM_KEY").text(), kNasty);
    EXPECT_EQ(parsed.selectSingleNode("//ITEM.STATUS").text(), kNasty);

    // Unlike the link errors above, the expected texts carry this one label directly before the
    // cause, with no helper's label between.
    const char* label = "error in clsUtils:getObjByKeysValuesToUpdateAsXml :";
    // The keys are a plain string instead of an array, which is a type mismatch rather than a bad
    // subscript.
    expectError([&] { utils.getObjByKeysValuesToUpdateAsXml("ITEM", "ITEM.ITEM_KEY", list({"1"}), table({{"A", "1"}}), "IN_OBJECT"); },
                zyl::err::TypeMismatch, label + kMismatch);
    // A missing table is an error for an update, whereas the link bodies accept it and write no
    // attributes.
    expectError([&] { utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({"K"}), list({"1"}), QString(), "IN_OBJECT"); },
                zyl::err::TypeMismatch, label + kMismatch);
    // Two keys with one value: K finds its value, L has none at index 1.
    expectError([&] { utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({"K", "L"}), list({"1"}), table({{"A", "1"}}), "IN_OBJECT"); },
                zyl::err::SubscriptOutOfRange, label + kSubscript);
    // The fields are an array but have one dimension, so reading them as rows and columns fails on
    // the subscript.
    expectError([&] { utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({"K"}), list({"1"}), list({"A", "1"}), "IN_OBJECT"); },
                zyl::err::SubscriptOutOfRange, label + kSubscript);
}

TEST_F(clsUtilsLinkAttributesTest, TablesLongerThanSixteenBitsAreBuiltLikeAnyOther) {
    // More than 32767, the largest signed 16-bit number, so a row counter of that size could not
    // reach the end.
    const int rows = 40000;
    zyl::VbArray table = zyl::VbArray::make2(0, rows - 1, 0, 1);
    zyl::VbArray columns = zyl::VbArray::make2(0, 1, 0, rows - 1);
    for (int r = 0; r < rows; ++r) {
        // Every name is distinct, F.A0 to F.A39999, so the rule against writing a field twice
        // removes none and the counts below must equal rows.
        table.at(r, 0) = columns.at(0, r) = QStringLiteral("F.A%1").arg(r);
        table.at(r, 1) = columns.at(1, r) = QString::number(r);
    }
    const QString update = utils.getObjByKeysValuesToUpdateAsXml("ITEM", list({}), QVariant(), zyl::vbArray(table),
                                                                 "IN_OBJECT");
    EXPECT_TRUE(update.endsWith("<F.A39999>39999</F.A39999></IN_OBJECT></OBJECTS>"));
    // Counting closing tags gives exactly one hit per field, as the opening tags lack the slash.
    // In the link body the key elements do not match either, since their names start with ITEM or
    // MANUFACTURERS.
    EXPECT_EQ(update.count("</F.A"), rows);
    EXPECT_EQ(link(LinkBody::RefLink, zyl::vbArray(columns)).count("</F.A"), rows);
}

}  // namespace
