// The objects fragments of creations and links, and the object elements they are
// made of.

#include "clsUtils.h"
#include "IObjectDefinitions.h"
#include "clsUtilsTestSupport.h"

#include "Collection.h"
#include "xml/Xml.h"

#include <QDate>
#include <QDateTime>

using namespace clsutilstest;

namespace {

// A value holding every character that needs escaping, and its escaped form.

// A grid as the builders see it: Rows, FixedRows, ColIndex(key), TextMatrix(row, col).
// Column keys in the given order; row 0 is the heading row.
class TestGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows)
    Q_PROPERTY(int FixedRows READ FixedRows)
public:
    // The data rows come without the heading, and their cells stand in the order of the keys.
    TestGrid(QStringList keys, QList<QStringList> dataRows) : m_keys(std::move(keys)), m_rows(std::move(dataRows)) {}
    // The heading row counts, so a grid without data still reports one row.
    int Rows() const { return int(m_rows.size()) + 1; }
    // Data starts at row 1. A builder that began at row 0 would write the column keys as if they
    // were an attribute.
    int FixedRows() const { return 1; }
    // An unknown key gives -1, the result of indexOf, and TextMatrix then answers with an empty
    // text for that column.
    Q_INVOKABLE int ColIndex(const QString& key) const { return int(m_keys.indexOf(key)); }
    // Grid row 1 is the first entry of m_rows, hence the shift by one. QList's value() gives a
    // default for an index out of range, so a short row or a missing column reads as empty text
    // instead of failing.
    Q_INVOKABLE QString TextMatrix(int row, int col) const {
        return row == 0 ? m_keys.value(col) : m_rows.value(row - 1).value(col);
    }

private:
    // Serves both as the lookup for ColIndex and as the text of row 0.
    QStringList m_keys;
    QList<QStringList> m_rows;
};

// Definitions with links, for the reference builders.
constexpr const char* kLinkedDefinitions = R"(<OBJECT_DEFINITIONS VERSION="2">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
    </ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM"/>
      <LINK ID="GLOBAL_ALTERNATIVE" KIND="LOGICAL_LINK" OBJECT="ITEM"/>
      <LINK ID="RELATED_DOC" KIND="REFERENCE_LINK" OBJECT="DOC"/>
    </LINKS>
  </OBJECT>
  <OBJECT ID="DOC">
    <ATTRS><ATTR ID="DOC.DOC_KEY" TYPE="STRING" KEY="1"/></ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>)";

// Adds definitions with links to the metadata of the base fixture. The creation builders that
// write a REF_LINK ask the metadata component which link joins two types, so those definitions
// have to be loaded before the test body runs.
class clsUtilsCreateTest : public MetaDataFixture {
protected:
    void SetUp() override {
        // Runs first because the steps below rely on m_dir and on a metadata component that can be
        // created by name, and this class sets up neither.
        MetaDataFixture::SetUp();
        const QString path = m_dir.filePath(QStringLiteral("linked.xml"));
        zyltest::writeFile(path, kLinkedDefinitions);
        // This handle ends with SetUp. The definitions must outlive it on the component's side,
        // since the builders are not given the object and look for the component themselves.
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        // A fatal assertion here makes GoogleTest skip the test body, so a failed load shows up as
        // such and not as a string of wrong links.
        ASSERT_TRUE(zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {path}).toBool());
    }
    clsUtils utils;
};

// The data carries what the readers must cope with: single and double quotes around attributes, a
// blank and a comment between elements, escaped characters, a date without leading zeros and a
// file name with its folder. LINK1 is there for the multi-link builder, which copies it.
const QString kWizard = QStringLiteral(
    "<WIZARD>"
    "<IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY> <ITEM.ITEM_NAME>A &amp; B &lt;c&gt;</ITEM.ITEM_NAME>"
    "<ITEM.CREATE_DATE>3/7/2024</ITEM.CREATE_DATE><!-- note --></IN_OBJECT>"
    "<IN_OBJECT ID='DOC'><DOC.DOC_KEY>D-1</DOC.DOC_KEY><FILE.FILE_NAME>C:\\docs\\R&amp;D plan.doc</FILE.FILE_NAME>"
    "</IN_OBJECT>"
    "<LINK1 ID=\"RELATED_DOC\"><RELATED_DOC.NOTE>n</RELATED_DOC.NOTE></LINK1>"
    "</WIZARD>");

TEST_F(clsUtilsCreateTest, ObjectFromArray) {
    // Two attribute names get special treatment, with or without a type prefix. CREATE_DATE is
    // written as two-digit month, two-digit day and year, so 7 March 2024 becomes 03/07/2024
    // whether it comes as text, date or date-time; text that is no date passes through escaped.
    // FILE_NAME is cut to what follows the last slash or backslash.
    const struct {
        const char* name;
        QVariant table;
        QString attributes;
    } cases[] = {
        {"CREATE_DATE as wire text", table({{"CREATE_DATE", "3/7/2024"}}), "<CREATE_DATE>03/07/2024</CREATE_DATE>"},
        {"CREATE_DATE as a date", table({{"ITEM.CREATE_DATE", QDate(2024, 3, 7)}}),
         "<ITEM.CREATE_DATE>03/07/2024</ITEM.CREATE_DATE>"},
        {"CREATE_DATE as a date-time", table({{"CREATE_DATE", QDateTime(QDate(2024, 3, 7), QTime(23, 59))}}),
         "<CREATE_DATE>03/07/2024</CREATE_DATE>"},
        {"CREATE_DATE in ISO form", table({{"CREATE_DATE", "2024-03-07T10:00:00"}}), "<CREATE_DATE>03/07/2024</CREATE_DATE>"},
        {"empty CREATE_DATE", table({{"CREATE_DATE", ""}}), "<CREATE_DATE></CREATE_DATE>"},
        {"CREATE_DATE that is no date", table({{"CREATE_DATE", "soon & later"}}),
         "<CREATE_DATE>soon &amp; later</CREATE_DATE>"},
        {"FILE_NAME with backslashes", table({{"FILE.FILE_NAME", "C:\\docs\\R&D plan.doc"}}),
         "<FILE.FILE_NAME>R&amp;D plan.doc</FILE.FILE_NAME>"},
        {"FILE_NAME with slashes", table({{"FILE_NAME", "/home/anna/pump.pdf"}}), "<FILE_NAME>pump.pdf</FILE_NAME>"},
        {"FILE_NAME without folder", table({{"FILE_NAME", "pump.pdf"}}), "<FILE_NAME>pump.pdf</FILE_NAME>"},
        {"value escaped", table({{"ITEM.ITEM_NAME", kNasty}}), "<ITEM.ITEM_NAME>" + kNastyEncoded + "</ITEM.ITEM_NAME>"},
        {"empty name left out", table({{"", "x"}, {"ITEM.UNIT", 12}}), "<ITEM.UNIT>12</ITEM.UNIT>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils.getObjectFromArrayAsXml(c.table, "ITEM", "CHILD_OBJECT"),
                  "<CHILD_OBJECT ID=\"ITEM\">" + c.attributes + "</CHILD_OBJECT>")
            << c.name;
    // Input that is no array gives an empty text without an error, and without even the enclosing
    // element.
    EXPECT_EQ(utils.getObjectFromArrayAsXml(QVariant(), "ITEM", "CHILD_OBJECT"), "");
    EXPECT_EQ(utils.getObjectFromArrayAsXml("text", "ITEM", "CHILD_OBJECT"), "");
    // A one-dimensional list passes as an array but has no second dimension for name and value, so
    // it fails on the subscript instead of giving an empty text.
    expectError([&] { utils.getObjectFromArrayAsXml(list({"ITEM.UNIT"}), "ITEM", "CHILD_OBJECT"); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getObjectFromArrayAsXml :" + kSubscript);
}

TEST_F(clsUtilsCreateTest, ObjectFromArrAndAttrsFromArr) {
    // No date or file-name rule here; a row without a name is left out as well.
    const QVariant rows = table({{"EO.CREATE_DATE", "3/7/2024"}, {"", "lost"}, {"EO.DESCRIPTION", kNasty}});
    // The date keeps its form "3/7/2024" here, where getObjectFromArrayAsXml would have written
    // 03/07/2024.
    const QString attributes =
        "<EO.CREATE_DATE>3/7/2024</EO.CREATE_DATE><EO.DESCRIPTION>" + kNastyEncoded + "</EO.DESCRIPTION>";
    EXPECT_EQ(utils.getObjectFromArrAsXml("EO", rows, "IN_OBJECT"), "<IN_OBJECT ID=\"EO\">" + attributes + "</IN_OBJECT>");
    // The same rows as above; the only difference is the ATTRS element around the attributes.
    EXPECT_EQ(utils.getAttrsFromArrAsXml("EO", rows, "IN_OBJECT"),
              "<IN_OBJECT ID=\"EO\"><ATTRS>" + attributes + "</ATTRS></IN_OBJECT>");
    // Unlike getObjectFromArrayAsXml, which answers a missing array with an empty text, this
    // builder raises a type mismatch. Callers cannot swap the two without minding that.
    expectError([&] { utils.getObjectFromArrAsXml("EO", QVariant(), "IN_OBJECT"); }, zyl::err::TypeMismatch,
                "error in clsUtils:getObjectFromArrAsXml :" + kMismatch);
    expectError([&] { utils.getAttrsFromArrAsXml("EO", list({"A"}), "IN_OBJECT"); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getAttrsFromArrAsXml :" + kSubscript);
}

TEST_F(clsUtilsCreateTest, ObjectFromGrid) {
    // Columns are found by key, wherever they are.
    TestGrid grid({"VALUE", "LABEL", "ATTR_NAME"}, {{"P-1", "Key", "ITEM.ITEM_KEY"},
                                                    {"3/7/2024", "Created", "ITEM.CREATE_DATE"},
                                                    {"x", "Group", ""},
                                                    {"C:\\a\\b.doc", "File", "ITEM.FILE_NAME"},
                                                    {kNasty, "Name", "ITEM.ITEM_NAME"}});
    // The grid builder applies the date rule but not the file-name rule: the date gains its zeros
    // while C:\a\b.doc keeps its folder. The "Group" row has no attribute name and is left out.
    EXPECT_EQ(utils.getObjectFromGridAsXml(&grid, "ITEM", "PARENT_OBJECT"),
              "<PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY><ITEM.CREATE_DATE>03/07/2024</ITEM.CREATE_DATE>"
              "<ITEM.FILE_NAME>C:\\a\\b.doc</ITEM.FILE_NAME><ITEM.ITEM_NAME>" +
                  kNastyEncoded + "</ITEM.ITEM_NAME></PARENT_OBJECT>");
    // A grid with nothing but its heading still yields the element, only empty. That differs from
    // a missing array, which yields no element.
    TestGrid headingOnly({"ATTR_NAME", "VALUE"}, {});
    EXPECT_EQ(utils.getObjectFromGridAsXml(&headingOnly, "ITEM", "PARENT_OBJECT"), "<PARENT_OBJECT ID=\"ITEM\"></PARENT_OBJECT>");
    // A bare QObject is accepted as an argument because the grid's members are looked up by name
    // at run time. The absence of those members therefore shows only as an error during the call.
    QObject notAGrid;
    expectError([&] { utils.getObjectFromGridAsXml(&notAGrid, "ITEM", "PARENT_OBJECT"); }, zyl::err::MemberNotSupported,
                "error in clsUtils:getObjectFromGridAsXml :Object doesn't support this property or method");
}

TEST_F(clsUtilsCreateTest, ObjectFromWizardData) {
    // Values are decoded when the wizard data is read and escaped again on output, so "A &amp; B"
    // comes out once escaped, not twice. The blank and the comment between the elements leave no
    // trace.
    EXPECT_EQ(utils.getObjectFromWizardDataAsXml(kWizard, "ITEM", "CHILD_OBJECT"),
              "<CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY><ITEM.ITEM_NAME>A &amp; B &lt;c&gt;"
              "</ITEM.ITEM_NAME><ITEM.CREATE_DATE>03/07/2024</ITEM.CREATE_DATE></CHILD_OBJECT>");
    // Here the file name does lose its folder, as in the array builder and unlike the grid
    // builder.
    EXPECT_EQ(utils.getObjectFromWizardDataAsXml(kWizard, "DOC", "PARENT_OBJECT"),
              "<PARENT_OBJECT ID=\"DOC\"><DOC.DOC_KEY>D-1</DOC.DOC_KEY><FILE.FILE_NAME>R&amp;D plan.doc</FILE.FILE_NAME>"
              "</PARENT_OBJECT>");
    // An id without an IN_OBJECT gives an empty text, and so does data that does not parse, as the
    // next check shows. The caller cannot tell the two apart from the result.
    EXPECT_EQ(utils.getObjectFromWizardDataAsXml(kWizard, "FOLDER", "CHILD_OBJECT"), "");
    EXPECT_EQ(utils.getObjectFromWizardDataAsXml("<WIZARD>", "ITEM", "CHILD_OBJECT"), "");
    // An apostrophe in the id cannot break the selection.
    EXPECT_EQ(utils.getObjectFromWizardDataAsXml(kWizard, "IT'EM", "CHILD_OBJECT"), "");
}

TEST_F(clsUtilsCreateTest, CreationFragments) {
    // The empty quantity is there to be dropped: a link attribute without a value gets no tag,
    // whereas an object attribute such as an empty CREATE_DATE keeps one.
    const QVariant linkAttrs = table({{"CHILD_LINKS.FIND_NO", "10"}, {"CHILD_LINKS.QUANTITY", ""}, {"CHILD_LINKS.NOTE", kNasty}});
    // The two blanks after LINK1 and the one before its closing tag belong to the expected text. A
    // link without attributes still has the inner blank.
    const QString link = "<LINK1  ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>10</CHILD_LINKS.FIND_NO><CHILD_LINKS.NOTE>" +
                         kNastyEncoded + "</CHILD_LINKS.NOTE> </LINK1>";
    // An object built from key names and values carries an empty TYPE attribute. Objects built
    // from a grid, a table or the wizard have no TYPE at all.
    const QString parentByKeys =
        "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION>"
        "</PARENT_OBJECT>";
    const QVariant parentKeys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QVariant parentValues = list({"P-1000", "B"});
    TestGrid childGrid({"ATTR_NAME", "VALUE"}, {{"ITEM.ITEM_KEY", "P-1500"}});
    TestGrid parentGrid({"ATTR_NAME", "VALUE"}, {{"ITEM.ITEM_KEY", "P-1000"}});

    // The written order is child, parent, link, whichever way the arguments are ordered.
    EXPECT_EQ(utils.getObjectsXmlForCreateObjAndLink(&childGrid, "ITEM", "ITEM", parentKeys, parentValues, "CHILD_LINKS",
                                                     linkAttrs),
              "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY></CHILD_OBJECT>" + parentByKeys +
                  link + "</OBJECTS>");
    EXPECT_EQ(utils.getObjectsXmlForCreateObjAndLinkByArray(table({{"ITEM.ITEM_KEY", "P-1500"}}), "ITEM", "ITEM",
                                                            parentKeys, parentValues, "CHILD_LINKS", QVariant()),
              "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY></CHILD_OBJECT>" + parentByKeys +
                  "<LINK1  ID=\"CHILD_LINKS\"> </LINK1></OBJECTS>");
    // The parent grid is passed before the child grid, yet the child P-1500 is written first. The
    // different keys would reveal a swap, which the equal type "ITEM" could not.
    EXPECT_EQ(utils.getObjectsXmlForCreateObjAndChild(&parentGrid, &childGrid, "ITEM", "ITEM", "CHILD_LINKS", QVariant()),
              "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY></CHILD_OBJECT>"
              "<PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></PARENT_OBJECT>"
              "<LINK1  ID=\"CHILD_LINKS\"> </LINK1></OBJECTS>");
    // The first type belongs to the parent and the second to the child, and the key arrays follow
    // the same order. Both objects are given by keys, so both have the empty TYPE.
    EXPECT_EQ(utils.getObjectsXmlForCreateLink("ITEM", "DOC", parentKeys, parentValues, list({"DOC.DOC_KEY"}),
                                               list({"D-1"}), "RELATED_DOC", QVariant()),
              "<OBJECTS><CHILD_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D-1</DOC.DOC_KEY></CHILD_OBJECT>" + parentByKeys +
                  "<LINK1  ID=\"RELATED_DOC\"> </LINK1></OBJECTS>");

    // From the wizard: the child before the parent; data that does not parse leaves the link alone.
    EXPECT_EQ(utils.getObjectsXmlForCreateObjAndChildByWizard(kWizard, "ITEM", "DOC", "RELATED_DOC", QVariant()),
              "<OBJECTS>" + utils.getObjectFromWizardDataAsXml(kWizard, "DOC", "CHILD_OBJECT") +
                  utils.getObjectFromWizardDataAsXml(kWizard, "ITEM", "PARENT_OBJECT") +
                  "<LINK1  ID=\"RELATED_DOC\"> </LINK1></OBJECTS>");
    EXPECT_EQ(utils.getObjectsXmlForCreateObjAndChildByWizard("not xml", "ITEM", "DOC", "t", QVariant()),
              "<OBJECTS><LINK1  ID=\"t\"> </LINK1></OBJECTS>");

    // The whole fragment parses, and every value reads back as given.
    zyl::XmlDocument doc;
    // Parsing is asserted because reading a node back from a document that failed to load would
    // prove nothing.
    ASSERT_TRUE(doc.loadXML(utils.getObjectsXmlForCreateObjAndLink(&childGrid, "ITEM", "ITEM", parentKeys, parentValues,
                                                                   "CHILD_LINKS", linkAttrs)));
    // text() undoes the escaping, so the comparison is with the raw value and not with its encoded
    // form.
    EXPECT_EQ(doc.selectSingleNode("/OBJECTS/LINK1/CHILD_LINKS.NOTE").text(), kNasty);

    // Two key names meet one value. The failure passes through three methods, and each puts its
    // name in front, so the text reads from the outermost call down to the one that failed.
    expectError([&] {
        utils.getObjectsXmlForCreateLink("ITEM", "DOC", list({"A", "B"}), list({"1"}), QVariant(), QVariant(), "L",
                                         QVariant());
    },
                zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getObjectsXmlForCreateLink :error in clsUtils:getObjByKeysAsXml :error in "
                "clsUtils:getKeysXml :" +
                    kSubscript);
    // The link attributes are a one-dimensional list where name and value pairs are needed. Only
    // the called builder appears in the text, so no inner method adds its name on this path.
    expectError([&] {
        utils.getObjectsXmlForCreateObjAndLink(&childGrid, "ITEM", "ITEM", parentKeys, parentValues, "CHILD_LINKS",
                                               list({"CHILD_LINKS.FIND_NO"}));
    },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getObjectsXmlForCreateObjAndLink :" + kSubscript);
}

TEST_F(clsUtilsCreateTest, ReferenceFragmentsAskTheMetadataComponent) {
    // The caller passes just the values P-1000 and A. The names ITEM.ITEM_KEY and ITEM.REVISION
    // come from the metadata, where they are declared as keys 1 and 2, so refValues must follow
    // that order.
    const QString reference =
        "<REF_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></REF_OBJECT>";
    // The expected object is made by a method that has its own test above, so a fault there will
    // show in both places.
    const QString child = utils.getObjectFromWizardDataAsXml(kWizard, "ITEM", "CHILD_OBJECT");
    const QVariant refValues = list({"P-1000", "A"});
    // The reference link is looked up between the reference object and the parent. For a DOC
    // parent it is RELATED_DOC, which is declared under ITEM. For two ITEMs the flag decides: true
    // picks the link of kind CHILD_LINKS, false the one of kind LOGICAL_LINK.
    const struct {
        const char* name;
        QString parentId;
        bool childLinks;
        QString refLink;
    } cases[] = {
        {"parent of another type", "DOC", true, "RELATED_DOC"},
        {"same type, child links", "ITEM", true, "CHILD_LINKS"},
        {"same type, logical link", "ITEM", false, "GLOBAL_ALTERNATIVE"},
    };
    for (const auto& c : cases) {
        // LINK1 repeats the link type passed in for each row, and just REF_LINK follows the
        // metadata. The reference object stands before the child and the parent.
        EXPECT_EQ(utils.getObjectsXmlForCreateRefObjAndChildByWizard("ITEM", refValues, kWizard, c.parentId, "ITEM",
                                                                     "CHILD_LINKS", QVariant(), c.childLinks),
                  "<OBJECTS>" + reference + child +
                      utils.getObjectFromWizardDataAsXml(kWizard, c.parentId, "PARENT_OBJECT") +
                      "<LINK1  ID=\"CHILD_LINKS\"> </LINK1><REF_LINK  ID=\"" + c.refLink + "\"> </REF_LINK></OBJECTS>")
            << c.name;
    }
    TestGrid childGrid({"ATTR_NAME", "VALUE"}, {{"ITEM.ITEM_KEY", "P-1500"}});
    TestGrid parentGrid({"ATTR_NAME", "VALUE"}, {{"DOC.DOC_KEY", "D-1"}});
    // The last argument is left out here. With a DOC parent this makes no difference to the link;
    // the check after it shows the default with equal types.
    EXPECT_EQ(utils.getObjectsXmlForCreateRefObjAndChild("ITEM", refValues, &parentGrid, &childGrid, "DOC", "ITEM",
                                                         "CHILD_LINKS", QVariant()),
              "<OBJECTS>" + reference + "<CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY></CHILD_OBJECT>"
                  "<PARENT_OBJECT ID=\"DOC\"><DOC.DOC_KEY>D-1</DOC.DOC_KEY></PARENT_OBJECT>"
                  "<LINK1  ID=\"CHILD_LINKS\"> </LINK1><REF_LINK  ID=\"RELATED_DOC\"> </REF_LINK></OBJECTS>");
    // Same type without the flag: a logical link.
    EXPECT_TRUE(utils.getObjectsXmlForCreateRefObjAndChild("ITEM", refValues, &parentGrid, &childGrid, "ITEM", "ITEM",
                                                           "CHILD_LINKS", QVariant())
                    .endsWith("<REF_LINK  ID=\"GLOBAL_ALTERNATIVE\"> </REF_LINK></OBJECTS>"));

    // Has to come after the checks above, because those builders need the component to name the
    // keys and the link. From here on creating it fails.
    removeMetaDataComponent();
    expectError([&] {
        utils.getObjectsXmlForCreateRefObjAndChildByWizard("ITEM", refValues, kWizard, "DOC", "ITEM", "L", QVariant(),
                                                           false);
    },
                zyl::err::CannotCreateObject,
                "error in clsUtils:getObjectsXmlForCreateRefObjAndChildByWizard :ActiveX component can't create object");
}

// A metadata component that knows no link: it answers Null.
class NullLinkMetaData : public QObject, public IObjectDefinitions {
    Q_OBJECT
    Q_INTERFACES(IObjectDefinitions)
public:
    // One key name matches the single value "P" that the test passes, so the key and value counts
    // agree and the Null link is left as the cause of the failure.
    Q_INVOKABLE QVariant getObjectKeys(const QString&) override { return list({"ITEM.ITEM_KEY"}); }
    // Null is not the same as Empty: turning it into a text raises "Invalid use of Null", which
    // the test below expects.
    Q_INVOKABLE QVariant getLinkBetween2Obj(const QString&, const QString&, const QString&) override {
        return zyl::vbNull();
    }
    bool ObjectAttrExist(const QString&, const QString&) override { return false; }
    zyl::Collection getLinkAttrs(const QString&, const QString&) override { return zyl::Collection(); }
    QString getPrefValueByName(const QString&) override { return QString(); }
    bool LinkAttrExist(const QString&, const QVariant&, const QString&) override { return false; }
};

TEST_F(clsUtilsCreateTest, NullReferenceLinkFails) {
    // Registers under the same name that SetUp used, so the builder now gets this component in
    // place of the one with the loaded definitions.
    zyl::registerComponent("zylmetadata2.IMetaData", [] { return std::make_shared<NullLinkMetaData>(); });
    // An empty grid is enough, and it serves as parent and child at once, since the failure does
    // not depend on their contents.
    TestGrid grid({"ATTR_NAME", "VALUE"}, {});
    expectError([&] {
        utils.getObjectsXmlForCreateRefObjAndChild("ITEM", list({"P"}), &grid, &grid, "DOC", "ITEM", "L", QVariant());
    },
                zyl::err::InvalidUseOfNull, "error in clsUtils:getObjectsXmlForCreateRefObjAndChild :Invalid use of Null");
}

TEST_F(clsUtilsCreateTest, MultiLinkCopiesTheWizardsLink) {
    zyl::XmlDocument wizard;
    ASSERT_TRUE(wizard.loadXML(kWizard));
    // LINK1 is taken over from the wizard as it stands, with one blank after the tag name and none
    // before the closing tag, unlike the links the other builders write. The key value D&1 is
    // escaped on the way in.
    const QString expected =
        "<OBJECTS><CHILD_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D&amp;1</DOC.DOC_KEY></CHILD_OBJECT>"
        "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></PARENT_OBJECT>"
        "<LINK1 ID=\"RELATED_DOC\"><RELATED_DOC.NOTE>n</RELATED_DOC.NOTE></LINK1></OBJECTS>";
    // Fixes the types, keys and values so that the calls below differ only in the wizard data and
    // the link type.
    const auto build = [&](const QVariant& wizardData, const QString& linkType) {
        return utils.getObjectsXmlForCreateMultiLink(wizardData, "ITEM", "DOC", list({"ITEM.ITEM_KEY"}), list({"P-1"}),
                                                     list({"DOC.DOC_KEY"}), list({"D&1"}), linkType);
    };
    // The data may be the document or, as in the next check, its root element; both offer
    // selectSingleNode and give the same text.
    EXPECT_EQ(build(QVariant::fromValue(wizard), "RELATED_DOC"), QVariant(expected));
    EXPECT_EQ(build(QVariant::fromValue(zyl::XmlNode(wizard.documentElement())), "RELATED_DOC"), QVariant(expected));

    // No such link: Empty, not the empty text.
    for (const QString& linkType : {QStringLiteral("CHILD_LINKS"), QStringLiteral("REL'ATED")}) {
        // The second link type holds an apostrophe, which must count as "not found" and not upset
        // the selection.
        const QVariant none = build(QVariant::fromValue(wizard), linkType);
        EXPECT_FALSE(none.isValid()) << linkType.toStdString();
    }

    // Published: reachable by name.
    QVariantList args{QVariant::fromValue(wizard), "ITEM",          "DOC",          list({"ITEM.ITEM_KEY"}),
                      list({"P-1"}),               list({"DOC.DOC_KEY"}), list({"D&1"}), "RELATED_DOC"};
    // The name is given in capitals to show that the lookup by name ignores case. The arguments
    // must be in the order of the method's parameters.
    EXPECT_EQ(zyl::CallByName(&utils, "GETOBJECTSXMLFORCREATEMULTILINK", args), QVariant(expected));

    // Something that offers no selectSingleNode.
    expectError([&] { build("<WIZARD/>", "RELATED_DOC"); }, zyl::err::ObjectRequired,
                "error in clsUtils:getObjectsXmlForCreateMultiLink :Object required");
    // An object without the needed method gives a different error from a plain text: the text is
    // no object at all, while this one is an object that lacks the member.
    QObject plain;
    expectError([&] { build(zyl::vbObject(&plain), "RELATED_DOC"); }, zyl::err::MemberNotSupported,
                "error in clsUtils:getObjectsXmlForCreateMultiLink :Object doesn't support this property or method");
}

}  // namespace

#include "clsUtilsCreateTest.moc"
