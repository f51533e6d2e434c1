// The Host's request builder: its golden texts, by member and by name, its errors, and a
// query body and a link body sent to the loopback server.

#include "clsRequestWrapper2.h"

#include "ZylTestSupport.h"

#include "zylcomm2.h"
#include "zylmetadata2.h"
#include "zylrequest.h"

#include "FakeConnection.h"
#include "PdmTestServer.h"
#include "clsCommWrapper2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QTemporaryDir>

namespace {

// Holds the three kinds of character XML must escape in this text: the ampersand, both angle
// brackets and the double quotes. Tests pass it as a value wherever caller text enters a body, so
// a builder that forgets to escape gives a visibly different string.
const QString kRw2Nasty = QStringLiteral("R&D <\"x\">");
// The same text escaped exactly once. A builder that escaped twice would write &amp;amp; where
// this has &amp;, so comparing with this constant catches both a missing and a repeated escape.
const QString kRw2NastyEncoded = QStringLiteral("R&amp;D &lt;&quot;x&quot;&gt;");

// Wraps the entries as a one-dimensional VB array inside a variant, the form in which the
// builder's members take their key and value lists. Keys and values are matched by position, so
// two lists built here belong together entry by entry.
QVariant rw2List(std::initializer_list<QVariant> entries, int lower = 0) {
    return zyl::vbArray(zyl::VbArray::fromList(QVariantList(entries), lower));
}

// Builds a two-dimensional VB array with rows in the first dimension and columns in the second,
// both counted from 0. The first row sets the width, so no later row may be longer. For example
// {{"ITEM.STATUS", "x"}} gives bounds 0 to 0 and 0 to 1, with the field name in cell (0,0) and its
// value in (0,1).
QVariant rw2Table(std::initializer_list<std::initializer_list<QVariant>> rows) {
    const int columns = rows.size() ? int(rows.begin()->size()) : 0;
    zyl::VbArray a = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, columns - 1);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (const QVariant& v : row) a.at(r, c++) = v;
        ++r;
    }
    return zyl::vbArray(a);
}

// The expected texts depend on details here. ITEM has three stored attributes and one marked
// VIRTUAL, so a field list shows three names or four depending on the virtual flag. RELATED_DOC is
// the only REFERENCE_LINK from ITEM to DOC, which is why the reference-link body can be expected
// to end with that name. Adding an attribute or link changes these results.
constexpr const char* kRw2Definitions = R"(<OBJECT_DEFINITIONS VERSION="1">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
      <ATTR ID="ITEM.STATUS" TYPE="STRING"/>
      <ATTR ID="ITEM.HAS_CHILDREN" TYPE="STRING" VIRTUAL="1"/>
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

// A wizard document as a creation wizard fills it: comments between fields, a blank value.
// (Blank texts between elements are formatting, which the DOM does not show, as MSXML.)
const QString kRw2Wizard = QStringLiteral(
    "<WIZARD>\n"
    "  <IN_OBJECT ID='ITEM'>\n"
    "    <ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY> <!-- key -->\n"
    "    <ITEM.DESCRIPTION>Pump &amp; valve</ITEM.DESCRIPTION><ITEM.NOTE> </ITEM.NOTE>\n"
    "  </IN_OBJECT>\n"
    "  <IN_OBJECT ID='MATERIAL'><MATERIAL.MATERIAL_ID>M-1</MATERIAL.MATERIAL_ID></IN_OBJECT>\n"
    "  <LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>10</CHILD_LINKS.FIND_NO></LINK1>\n"
    "  <LINK1 ID=\"RELATED_MATERIAL\"><RELATED_MATERIAL.QTY>2</RELATED_MATERIAL.QTY></LINK1>\n"
    "  %SEND_TO%"
    "</WIZARD>\n");

// Gives each test freshly loaded definitions and a new builder. If an ASSERT in SetUp fails,
// GoogleTest skips the test body, so no test runs with a null m_builder.
class RequestWrapper2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Both components must be registered before the rest of SetUp: the metadata object is
        // created by name a few lines below, and constructing the builder fails with
        // CannotCreateObject when the request component is missing.
        registerZylRequestComponent();
        registerZylMetadata2Component();
        const QString path = m_dir.filePath(QStringLiteral("objdef.xml"));
        zyltest::writeFile(path, kRw2Definitions);
        // This pointer is local to SetUp, yet the tests expect field names from the loaded file.
        // They therefore rely on the definitions staying available to the builder after this
        // pointer has gone.
        const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        ASSERT_TRUE(zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {path}).toBool());
        // Made last, because its constructor needs the registered request component.
        m_builder = std::make_unique<clsRequestWrapper2>();
    }
    void TearDown() override {
        // Registers again instead of unregistering, because one test removes both components to
        // provoke errors. Without this, whatever runs next in the same process would start without
        // them.
        registerZylRequestComponent();
        registerZylMetadata2Component();
    }

    // The wizard as a DOM document read from a file, so every blank is kept.
    QVariant wizard(const QString& sendTo = QString()) {
        // Each call overwrites the same file. Documents returned earlier are not affected, since
        // each was parsed into memory before the next write.
        const QString path = m_dir.filePath(QStringLiteral("wizard.xml"));
        // A copy is needed because replace() edits the string in place and the template is a
        // shared constant. With no argument the %SEND_TO% marker is simply removed.
        QString text = kRw2Wizard;
        zyltest::writeFile(path, text.replace(QLatin1String("%SEND_TO%"), sendTo).toUtf8());
        zyl::XmlDocument doc;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a QVariant.
        EXPECT_TRUE(doc.load(path));
        return QVariant::fromValue(doc);
    }

    // A member called by name, as other deliverables call it.
    QVariant byName(const char* member, QVariantList args) {
        // The argument list is this function's own copy, so anything a member writes back into its
        // arguments is lost to the caller. A test that needs an output argument has to call
        // zyl::CallByName with a list of its own.
        return zyl::CallByName(m_builder.get(), QString::fromLatin1(member), args);
    }

    // Compares both the number and the whole description, so the prefix naming the member is
    // checked too. When the number differs, the failure message also prints the description, which
    // tells which error was raised instead.
    static void expectRw2Error(const std::function<void()>& call, qint32 number, const QString& description) {
        const zyl::VbError e = zyltest::raisedError(call);
        EXPECT_EQ(e.number(), number) << e.description().toStdString();
        EXPECT_EQ(e.description(), description);
    }

    QTemporaryDir m_dir;
    zyltests::ProgramTree m_tree;
    // A pointer rather than a plain member, because the builder cannot be constructed until SetUp
    // has registered the components it needs.
    std::unique_ptr<clsRequestWrapper2> m_builder;
};

// What the field list "ALL" gives for ITEM without the virtual flag: the stored attributes in the
// order of the definitions, each as an empty element. ITEM.HAS_CHILDREN is left out because it is
// marked VIRTUAL.
const QString kItemFields = QStringLiteral(
    "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
    "<ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS>");

// The expected text of one numbered condition on ITEM. The value is inserted as it stands, so
// callers pass it already escaped. The first condition has an empty relation and the later ones
// have "AND"; index 1 gives an element called CONDITION1 in both its start and end tag.
QString rw2Condition(int i, const QString& relation, const QString& link, const QString& field, const QString& op,
                     const QString& value) {
    const QString n = QString::number(i);
    return "<CONDITION" + n + " TYPE=\"SIMPLE_CONDITION\"><Relation>" + relation + "</Relation><Link>" + link +
           "</Link><Object>ITEM</Object><Field>" + field + "</Field><Condition>" + op + "</Condition><Value>" + value +
           "</Value></CONDITION" + n + ">";
}

TEST_F(RequestWrapper2Test, QueryBodiesByKeys) {
    // The object part of a query without a link. With a link, a Link element follows Object here
    // and the same link name also appears inside the condition, so that case spells out its own
    // text.
    const QString queried = "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>";
    // The cases go through the call by name, which also checks that the trailing link and virtual
    // arguments may be left out. The number 42 must come out as the plain text 42, and from the
    // field table only the name column is used: the "x" beside ITEM.STATUS appears nowhere in the
    // result.
    const struct {
        const char* name;
        QVariantList args;  // by name, optional arguments left out where not given
        QString expected;
    } cases[] = {
        {"one key, ALL",
         {"ITEM", "ALL", rw2List({"ITEM.ITEM_KEY"}), rw2List({42})},
         "<OBJECTS>" + kItemFields + queried + rw2Condition(0, "", "", "ITEM.ITEM_KEY", "EQU", "42") + "</OBJECTS>"},
        {"two keys joined by AND",
         {"ITEM", "ALL", rw2List({"ITEM.ITEM_KEY", "ITEM.REVISION"}), rw2List({"P-1", "A"})},
         "<OBJECTS>" + kItemFields + queried + rw2Condition(0, "", "", "ITEM.ITEM_KEY", "EQU", "P-1") +
             rw2Condition(1, "AND", "", "ITEM.REVISION", "EQU", "A") + "</OBJECTS>"},
        {"all in lower case is no field list",
         {"ITEM", "all", rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-1"})},
         "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"></SELECT_FIELDS>" + queried +
             rw2Condition(0, "", "", "ITEM.ITEM_KEY", "EQU", "P-1") + "</OBJECTS>"},
        {"a link and virtual fields, a value escaped once",
         {"ITEM", "ALL", rw2List({"ITEM.ITEM_KEY"}), rw2List({kRw2Nasty}), "CHILD_LINKS", true},
         "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION>"
         "</ITEM.REVISION><ITEM.STATUS></ITEM.STATUS><ITEM.HAS_CHILDREN></ITEM.HAS_CHILDREN></SELECT_FIELDS>"
         "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object><Link>CHILD_LINKS</Link></QUERIEID_OBJECTS_LINKS>" +
             rw2Condition(0, "", "CHILD_LINKS", "ITEM.ITEM_KEY", "EQU", kRw2NastyEncoded) + "</OBJECTS>"},
        {"a field table",
         {"ITEM", rw2Table({{"ITEM.STATUS", "x"}}), rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-1"})},
         "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS>" +
             queried + rw2Condition(0, "", "", "ITEM.ITEM_KEY", "EQU", "P-1") + "</OBJECTS>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForQueryByKeys", c.args)), c.expected);
    }
    // The caller's operators, one per key.
    EXPECT_EQ(m_builder->getObjectsXmlForQueryByKeysAndConditions(
                  "ITEM", "all", rw2List({"ITEM.ITEM_KEY", "ITEM.STATUS"}), rw2List({"P-%", "R"}),
                  rw2List({"LIKE", "NEQ"})),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"></SELECT_FIELDS>" + queried +
                  rw2Condition(0, "", "", "ITEM.ITEM_KEY", "LIKE", "P-%") +
                  rw2Condition(1, "AND", "", "ITEM.STATUS", "NEQ", "R") + "</OBJECTS>");
    // Here the key goes into an IN_OBJECT element as a field with its value, not into a CONDITION
    // with an operator as in the query bodies above. The field list before it is the same.
    EXPECT_EQ(m_builder->getObjectsXmlByKeys("ITEM", "ALL", rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-1"})),
              "<OBJECTS>" + kItemFields +
                  "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></IN_OBJECT></OBJECTS>");
}

TEST_F(RequestWrapper2Test, TheMembersAreInvokableInTheInterfacesOrder) {
    // The order counts as well as the names. A new invokable member must be added at the place
    // where the class declares it, or the comparison at the end fails.
    const char* const members[] = {
        "setuserparams", "setparams", "setobjects", "setrequestfile", "buildrequest", "InitResFile",
        "getObjectsXmlForCreateObjAndChild", "getObjectFromWizardDataAsXml", "getObjectsXmlForQueryByKeys",
        "getObjectsXmlForQueryByKeysAndConditions", "getSeletedFieldsXml", "getObjectsXmlForCreateRefObjAndChild",
        "getObjectsXmlForCreateAttachObj", "getRequestWithInvokeRequest", "getObjByKeysAsXml",
        "getObjectFromArrayAsXml", "getObjectsXmlForCreateChildItem", "getObjectsXmlForCreateItemMaterial",
        "getObjectsXmlForLinkItemMaterial", "getObjectsXmlForCopyChildItem", "getObjectsXmlForCreateLink",
        "getObjectsXmlForCreateLink2", "getObjectsXmlForCreateLinkAvl", "getChangeEffectiveDateEORequest",
        "getObjByKeysValuesAndArrayAsXml", "getObjectsXmlByKeys", "getObjectsXmlForCreateRefLink",
        "getLinkLocalAlternateRequest"};
    const QMetaObject& meta = clsRequestWrapper2::staticMetaObject;
    QStringList invokable;
    // Starting at methodOffset() leaves out what is inherited from QObject, such as deleteLater,
    // so only the class's own methods are compared.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QString name = QString::fromLatin1(meta.method(i).name());
        // Qt's meta-object lists a method with default arguments once for each shorter form, all
        // under one name. Keeping the first occurrence removes the repeats without disturbing the
        // order.
        if (!invokable.contains(name)) invokable.append(name);  // default arguments give clones
    }
    QStringList expected;
    for (const char* m : members) expected.append(QString::fromLatin1(m));
    EXPECT_EQ(invokable, expected);
    // The private builders are not reachable by name.
    EXPECT_EQ(zyltest::errorOf([&] { byName("getKeysXml", {rw2List({"A"}), rw2List({"1"})}); }),
              zyl::err::MemberNotSupported);
}

TEST_F(RequestWrapper2Test, KeyedElementsAndTheUpdateBody) {
    // Keys that are empty or not arrays still give the element, with its empty TYPE.
    for (const QVariant& keys : {rw2List({}), QVariant(), QVariant(QStringLiteral("ITEM.ITEM_KEY"))}) {
        // The value list still holds one entry in each round, so the empty element shows that the
        // keys alone decide how many fields are written. An Empty variant and a plain string are
        // both taken as no keys, without an error.
        EXPECT_EQ(zyl::vbText(byName("getObjByKeysAsXml", {"ITEM", keys, rw2List({"1"})})),
                  "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT>");
    }
    // The optional fourth argument names the element itself; when it is left out, as above, the
    // name is IN_OBJECT. The object type goes into the ID attribute either way.
    EXPECT_EQ(m_builder->getObjByKeysAsXml("ITEM", rw2List({"ITEM.ITEM_KEY"}), rw2List({kRw2Nasty}), "REF_OBJECT"),
              "<REF_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + kRw2NastyEncoded + "</ITEM.ITEM_KEY></REF_OBJECT>");
    // An update row named like a key writes only the key's element; values escaped once.
    EXPECT_EQ(zyl::vbText(byName("getObjByKeysValuesAndArrayAsXml",
                                 {"ITEM", rw2List({"ITEM.ITEM_KEY"}), rw2List({kRw2Nasty}),
                                  rw2Table({{"ITEM.ITEM_KEY", "P-9"}, {"ITEM.STATUS", kRw2Nasty}})})),
              "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + kRw2NastyEncoded +
                  "</ITEM.ITEM_KEY><ITEM.STATUS>" + kRw2NastyEncoded + "</ITEM.STATUS></IN_OBJECT></OBJECTS>");
}

TEST_F(RequestWrapper2Test, InvokeRequestGoesBeforeTheFirstRequestEndTag) {
    // The comment after the end tag shows what happens to trailing text. When something is
    // inserted, the result ends at the first </Request> and the comment is gone; when nothing is
    // inserted, the request comes back whole.
    const QString request = "<Request><Method><MethodID>17</MethodID><Name>A</Name></Method></Request><!--x-->";
    // The %METHOD_ID% placeholder is filled from the request's own MethodID, so 17 becomes
    // Of="17". If the request has no MethodID, the placeholder becomes an empty text:
    // "<I>%METHOD_ID%</I>" shrinks to "<I></I>", and an invoke text that is only the placeholder
    // leaves nothing to insert.
    const struct {
        const char* name;
        QString request, invoke, expected;
    } cases[] = {
        {"method number put in", request, "<Invoke Of=\"%METHOD_ID%\"/>",
         "<Request><Method><MethodID>17</MethodID><Name>A</Name></Method><Invoke Of=\"17\"/></Request>"},
        {"empty invoke text", request, "", request},
        {"no end tag", "<Request><MethodID>17</MethodID>", "<I/>", "<Request><MethodID>17</MethodID>"},
        {"no method number", "<Request></Request>", "<I>%METHOD_ID%</I>", "<Request><I></I></Request>"},
        {"invoke text that is only the placeholder", "<Request></Request>", "%METHOD_ID%", "<Request></Request>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_builder->getRequestWithInvokeRequest(c.request, c.invoke), c.expected);
    }
}

TEST_F(RequestWrapper2Test, CreationBodiesFromAWizardTextAndATable) {
    // The path mixes backslashes with a forward slash so that both count as separators: only "R&D
    // pump.dwg" after the last one may remain. The date is given year first and must come out
    // month first, so 2024-03-07 becomes 03/07/2024. The note has neither treatment and must pass
    // through unchanged.
    const QString wizardText =
        "<W><IN_OBJECT ID='FILE'><FILE.FILE_NAME>C:\\docs\\plans/R&amp;D pump.dwg</FILE.FILE_NAME>"
        "<FILE.NOTE>A &amp; B</FILE.NOTE><FILE.CREATE_DATE>2024-03-07</FILE.CREATE_DATE></IN_OBJECT>"
        "<IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></IN_OBJECT></W>";
    EXPECT_EQ(m_builder->getObjectFromWizardDataAsXml(wizardText, "FILE", "PARENT_OBJECT"),
              "<PARENT_OBJECT ID=\"FILE\"><FILE.FILE_NAME>R&amp;D pump.dwg</FILE.FILE_NAME><FILE.NOTE>A &amp; B"
              "</FILE.NOTE><FILE.CREATE_DATE>03/07/2024</FILE.CREATE_DATE></PARENT_OBJECT>");
    // Text that does not parse gives an empty string here, not an error.
    EXPECT_EQ(m_builder->getObjectFromWizardDataAsXml("not xml", "FILE", "PARENT_OBJECT"), "");
    // Child before parent; the link with two blanks before ID and one before its end tag.
    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateObjAndChild", {wizardText, "FILE", "ITEM", "CHILD_LINKS"})),
              "<OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></CHILD_OBJECT>" +
                  m_builder->getObjectFromWizardDataAsXml(wizardText, "FILE", "PARENT_OBJECT") +
                  "<LINK1  ID=\"CHILD_LINKS\"> </LINK1></OBJECTS>");
    // A CREATE_DATE that is no date is kept as given, escaped once.
    EXPECT_EQ(m_builder->getObjectFromArrayAsXml(rw2Table({{"ITEM.CREATE_DATE", kRw2Nasty}, {"", "skipped"}}),
                                                 "ITEM", "ATTACH_OBJECT"),
              "<ATTACH_OBJECT ID=\"ITEM\"><ITEM.CREATE_DATE>" + kRw2NastyEncoded + "</ITEM.CREATE_DATE></ATTACH_OBJECT>");
    // The two elements come from different sources and differ in form. The attached object is
    // built from a table and has no TYPE attribute, while the parent is built from keys and
    // carries an empty one. The attached object is written first.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateAttachObj("ITEM", rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-1"}), "DOC",
                                                         rw2Table({{"DOC.DOC_KEY", "D-1"}})),
              "<OBJECTS><ATTACH_OBJECT ID=\"DOC\"><DOC.DOC_KEY>D-1</DOC.DOC_KEY></ATTACH_OBJECT><PARENT_OBJECT "
              "ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></PARENT_OBJECT></OBJECTS>");
    // The reference link of another parent type is a REFERENCE_LINK.
    EXPECT_TRUE(m_builder
                    ->getObjectsXmlForCreateRefObjAndChild("ITEM", rw2List({"P-1", "A"}), wizardText, "DOC", "ITEM",
                                                           "CHILD_LINKS")
                    .endsWith("<REF_LINK  ID=\"RELATED_DOC\"> </REF_LINK></OBJECTS>"));
}

TEST_F(RequestWrapper2Test, BodiesCopiedFromAWizardObject) {
    // The wizard's IN_OBJECT is copied node by node under a new element name. The comment between
    // fields survives and the line breaks used for layout do not, but the single blank inside
    // ITEM.NOTE is that field's value and must be kept.
    const QString childCopy = "<CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY><!-- key -->"
                              "<ITEM.DESCRIPTION>Pump &amp; valve</ITEM.DESCRIPTION><ITEM.NOTE> </ITEM.NOTE></CHILD_OBJECT>";
    // The parent is built from the keys passed in, not from the wizard. Its value P-0 differs from
    // the wizard's P-1, so a mix-up of parent and child would show.
    const QString parent = "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-0</ITEM.ITEM_KEY></PARENT_OBJECT>";
    // The wizard holds two LINK1 elements, told apart only by their ID. The child-item bodies must
    // pick the one with CHILD_LINKS, while the material bodies further down pick RELATED_MATERIAL.
    const QString link = "<LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>10</CHILD_LINKS.FIND_NO></LINK1>";
    const QVariant keys = rw2List({"ITEM.ITEM_KEY"});
    const QVariant parentValues = rw2List({"P-0"});

    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateChildItem", {wizard(), "ITEM", keys, parentValues})),
              "<OBJECTS>" + childCopy + parent + link + "</OBJECTS>");
    // Send-to without a SEND_TO step: the link's own children only; with one, its children too.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateChildItem(wizard(), "ITEM", keys, parentValues, true),
              "<OBJECTS>" + childCopy + parent + link + "</OBJECTS>");
    // The step text takes the place of the %SEND_TO% marker. Its SEND_TO.USER child is then
    // expected inside the link element, after the link's own FIND_NO field, without the
    // WIZARD_STEP element around it.
    const QVariant withStep =
        wizard("<WIZARD_STEP ID=\"SEND_TO\"><SEND_TO.USER>anna</SEND_TO.USER></WIZARD_STEP>\n");
    EXPECT_EQ(m_builder->getObjectsXmlForCreateChildItem(withStep, "ITEM", keys, parentValues, true),
              "<OBJECTS>" + childCopy + parent +
                  "<LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>10</CHILD_LINKS.FIND_NO><SEND_TO.USER>anna"
                  "</SEND_TO.USER></LINK1></OBJECTS>");
    // The copy: source, target, parent, link.
    EXPECT_EQ(m_builder->getObjectsXmlForCopyChildItem(wizard(), "ITEM", keys, parentValues, rw2List({"P-5"})),
              "<OBJECTS><SRC_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-5</ITEM.ITEM_KEY></SRC_OBJECT>" +
                  QString(childCopy).replace("CHILD_OBJECT", "TRG_OBJECT") + parent + link + "</OBJECTS>");
    // No argument names the link: given the parent and material types, the builder itself looks
    // for the wizard's RELATED_MATERIAL link. The child is copied from the wizard's MATERIAL
    // object, so ITEM's fields must not appear.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateItemMaterial(wizard(), "ITEM", "MATERIAL", keys, parentValues),
              "<OBJECTS><CHILD_OBJECT ID=\"MATERIAL\"><MATERIAL.MATERIAL_ID>M-1</MATERIAL.MATERIAL_ID></CHILD_OBJECT>" +
                  parent + "<LINK1 ID=\"RELATED_MATERIAL\"><RELATED_MATERIAL.QTY>2</RELATED_MATERIAL.QTY></LINK1>"
                  "</OBJECTS>");

    // Without the CHILD_LINKS link (or the object) the body is "".
    zyl::XmlDocument bare;
    // This document has the ITEM object but no link at all, so the empty results below come from
    // the missing link and not from a missing object.
    ASSERT_TRUE(bare.loadXML("<W><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></IN_OBJECT></W>"));
    EXPECT_EQ(m_builder->getObjectsXmlForCreateChildItem(QVariant::fromValue(bare), "ITEM", keys, parentValues), "");
    // The opposite case: the full wizard has the CHILD_LINKS link but no IN_OBJECT for DOC.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateChildItem(wizard(), "DOC", keys, parentValues), "");
    // The related-material link: Empty, not "", when the wizard has none.
    const QVariant none = m_builder->getObjectsXmlForLinkItemMaterial(QVariant::fromValue(bare), "ITEM", "MATERIAL",
                                                                      keys, parentValues, keys, parentValues, "x");
    // IsEmpty is true for an unset variant and false for an empty string, so this tells the two
    // apart where a comparison of their texts could not.
    EXPECT_TRUE(zyl::IsEmpty(none));
    // Unlike the creation of a material, the child is built here from the keys passed in, as its
    // empty TYPE attribute shows. Only the link element is taken from the wizard.
    const QVariant material = m_builder->getObjectsXmlForLinkItemMaterial(
        wizard(), "ITEM", "MATERIAL", keys, parentValues, rw2List({"MATERIAL.MATERIAL_ID"}), rw2List({"M-1"}), "x");
    EXPECT_EQ(zyl::vbText(material),
              "<OBJECTS><CHILD_OBJECT ID=\"MATERIAL\" TYPE=\"\"><MATERIAL.MATERIAL_ID>M-1</MATERIAL.MATERIAL_ID>"
              "</CHILD_OBJECT>" + parent +
                  "<LINK1 ID=\"RELATED_MATERIAL\"><RELATED_MATERIAL.QTY>2</RELATED_MATERIAL.QTY></LINK1></OBJECTS>");
    // A link between existing objects taken from the wizard.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateLink(wizard(), "ITEM", "ITEM", keys, parentValues, keys,
                                                    rw2List({"P-1"}), "CHILD_LINKS"),
              "<OBJECTS><CHILD_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1</ITEM.ITEM_KEY></CHILD_OBJECT>" +
                  parent + link + "</OBJECTS>");
    // The objects and keys are the same as in the call above, so the unknown link name alone
    // accounts for the empty body.
    EXPECT_EQ(m_builder->getObjectsXmlForCreateLink(wizard(), "ITEM", "ITEM", keys, parentValues, keys,
                                                    rw2List({"P-1"}), "NO_SUCH_LINK"),
              "");
}

TEST_F(RequestWrapper2Test, LinkBodiesAndTheDateChange) {
    // The two rows cover a number, which must be written as plain text, and an empty value, on
    // which the two link builders below differ.
    const QVariant rows = rw2Table({{"ITEM_MNFS.PRIORITY", 1}, {"ITEM_MNFS.COMMENTS", ""}});
    // The order is parent type, child type, parent keys and values, child keys and values, link
    // name, attributes. The attributes stand at index 7, which the later steps use to replace them
    // or cut them off.
    const QVariantList args{"ITEM", "MANUFACTURERS", rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-1"}),
                            rw2List({"MANUFACTURERS.FIRM_ID"}), rw2List({"F-1"}), "ITEM_MNFS", rows};
    // The child comes before the parent, the reverse of the argument order. This part ends inside
    // the open LINK1 tag, so each check adds only the attributes and the end tag.
    const QString keysPart = "<OBJECTS><CHILD_OBJECT ID=\"MANUFACTURERS\" TYPE=\"\"><MANUFACTURERS.FIRM_ID>F-1"
                             "</MANUFACTURERS.FIRM_ID></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>"
                             "P-1</ITEM.ITEM_KEY></PARENT_OBJECT><LINK1  ID=\"ITEM_MNFS\">";
    // The row with an empty value is dropped: only PRIORITY is written.
    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateLink2", args)),
              keysPart + "<ITEM_MNFS.PRIORITY>1</ITEM_MNFS.PRIORITY> </LINK1></OBJECTS>");
    // With the same arguments, this member keeps the empty value and writes COMMENTS as an empty
    // element.
    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateLinkAvl", args)),
              keysPart + "<ITEM_MNFS.PRIORITY>1</ITEM_MNFS.PRIORITY><ITEM_MNFS.COMMENTS></ITEM_MNFS.COMMENTS> </LINK1>"
                         "</OBJECTS>");
    QVariantList refArgs = args;
    // This member reads the table the other way round. The name comes from cell (0,0) and its
    // value from cell (1,0), directly below it, so the text in the second row's first column
    // becomes the value of ITEM_MNFS.MPN. Nothing from the second column is written, neither the
    // empty text nor "lost".
    refArgs[7] = rw2Table({{"ITEM_MNFS.MPN", ""}, {kRw2Nasty, "lost"}});
    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateRefLink", refArgs)),
              keysPart + "<ITEM_MNFS.MPN>" + kRw2NastyEncoded + "</ITEM_MNFS.MPN> </LINK1></OBJECTS>");
    // Without the attributes argument: no attributes.
    EXPECT_EQ(zyl::vbText(byName("getObjectsXmlForCreateLink2", args.mid(0, 7))), keysPart + " </LINK1></OBJECTS>");

    // The fifth entry is an output argument that starts empty; the member puts its parameter text
    // there and returns the objects text as its result.
    QVariantList dateArgs{"EO-1", "R-ECO", "01/02/2025", kRw2Nasty, QString()};
    // Called directly, not through byName, because that helper works on a copy of the list and the
    // value written to the fifth entry would be lost.
    EXPECT_EQ(zyl::vbText(zyl::CallByName(m_builder.get(), "getChangeEffectiveDateEORequest", dateArgs)),
              "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID> <EO.ROUTE_ID>R-ECO</EO.ROUTE_ID> </IN_OBJECT>"
              "</OBJECTS>");
    EXPECT_EQ(dateArgs[4].toString(), "<PARAMS><OLD_DATE>01/02/2025</OLD_DATE><NEW_DATE>" + kRw2NastyEncoded +
                                          "</NEW_DATE><ITEMS>TRUE</ITEMS><DOCS>TRUE</DOCS></PARAMS>");
}

TEST_F(RequestWrapper2Test, LocalAlternateRequestOnlyForKnownActions) {
    // Only the action changes between calls. The text that needs escaping is passed twice, so both
    // the child's key and the request's parameters are checked for it.
    const auto request = [&](const QString& action) {
        return m_builder->getLinkLocalAlternateRequest("ITEM", rw2List({"ITEM.ITEM_KEY"}), rw2List({"P-0"}),
                                                       kRw2Nasty, 10, kRw2Nasty, action);
    };
    // Each action is tried in more than one letter case, except "Delete", which is a second word
    // for "unlink". Each accepted word leads to one of just two server methods.
    const struct {
        const char* action;
        const char* method;
    } known[] = {{"link", "CreateAlternateItem"},   {"Link", "CreateAlternateItem"},
                 {"LINK", "CreateAlternateItem"},   {"unlink", "DeleteAlternateItem"},
                 {"Delete", "DeleteAlternateItem"}, {"UNLINK", "DeleteAlternateItem"}};
    for (const auto& c : known) {
        SCOPED_TRACE(c.action);
        zyl::XmlDocument doc;
        const QString text = request(c.action);
        // A parse failure must stop the test here, since the last check queries this document. It
        // also catches a value left unescaped, because a bare ampersand would make the text
        // invalid XML.
        ASSERT_TRUE(doc.loadXML(text)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<Name>%1</Name>").arg(c.method))) << text.toStdString();
        EXPECT_TRUE(text.contains("<OBJECTS><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-0</ITEM.ITEM_KEY>"
                                  "</PARENT_OBJECT><CHILD_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
                                  kRw2NastyEncoded +
                                  "</ITEM.ITEM_KEY></CHILD_OBJECT><LINK1 ID=\"CHILD_LINKS\" TYPE=\"\">"
                                  "<CHILD_LINKS.FIND_NO>10</CHILD_LINKS.FIND_NO></LINK1><OUT_OBJECT "
                                  "ID=\"ALTERNATE_LOCAL_ITEM\" TYPE=\"\"></OUT_OBJECT></OBJECTS>"))
            << text.toStdString();
        // Read through the DOM, the value must equal the original text and not its escaped form,
        // which proves it was escaped exactly once.
        EXPECT_EQ(doc.selectSingleNode("//PARAMS/alternate-item-key").text(), kRw2Nasty);
    }
    for (const char* action : {"", "lnk", "remove"}) {
        SCOPED_TRACE(action);
        // The rejected word is quoted in the message, so an empty action gives a pair of quotes
        // with nothing between them.
        expectRw2Error([&] { request(action); }, zyl::err::InvalidProcedureCall,
                       QStringLiteral("error in clsRequestWrapper2:getLinkLocalAlternateRequest :\"%1\" is not an "
                                      "action on a local alternate item")
                           .arg(action));
    }
}

TEST_F(RequestWrapper2Test, ErrorsNameTheOutermostMemberAndBadInputNeverCrashes) {
    // Two keys on purpose: with the single value "P-1" the lookup of the second value must run
    // past the end of its array. The same list also serves as the values wherever the values do
    // not matter.
    const QVariant keys = rw2List({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    // Values shorter than keys, a one-dimensional field list, keys that are no array.
    expectRw2Error([&] { m_builder->getObjectsXmlForQueryByKeys("ITEM", "ALL", keys, rw2List({"P-1"})); },
                   zyl::err::SubscriptOutOfRange,
                   "error in clsRequestWrapper2:getObjectsXmlForQueryByKeys :Subscript out of range");
    // A field list is read as a table with two subscripts, so a one-dimensional array fails on the
    // subscript and not on its type.
    expectRw2Error([&] { m_builder->getObjectsXmlForQueryByKeys("ITEM", rw2List({"ITEM.STATUS"}), keys, keys); },
                   zyl::err::SubscriptOutOfRange,
                   "error in clsRequestWrapper2:getObjectsXmlForQueryByKeys :Subscript out of range");
    // A query insists on a real array of keys. getObjByKeysAsXml is more lenient: it takes the
    // same plain string as no keys and returns an empty element.
    expectRw2Error([&] { m_builder->getObjectsXmlForQueryByKeys("ITEM", "ALL", "ITEM.ITEM_KEY", "P-1"); },
                   zyl::err::TypeMismatch, "error in clsRequestWrapper2:getObjectsXmlForQueryByKeys :Type mismatch");
    // Values are escaped, but names cannot be: an ampersand is not allowed in an element name, so
    // the name is refused with an error.
    expectRw2Error([&] { m_builder->getObjByKeysAsXml("ITEM", rw2List({"R&D"}), rw2List({"1"})); },
                   zyl::err::InvalidProcedureCall,
                   "error in clsRequestWrapper2:getObjByKeysAsXml :\"R&D\" is not a valid element name");
    expectRw2Error([&] { m_builder->getObjectsXmlForCreateChildItem(QVariant(), "ITEM", keys, keys); },
                   zyl::err::ObjectVariableNotSet,
                   "error in clsRequestWrapper2:getObjectsXmlForCreateChildItem :Object variable or With block "
                   "variable not set");
    expectRw2Error([&] {
        m_builder->getObjectsXmlForLinkItemMaterial(zyl::vbNothing(), "ITEM", "M", keys, keys, keys, keys, "x");
    },
                   zyl::err::ObjectVariableNotSet,
                   "error in clsRequestWrapper2:getObjectsXmlForLinkItemMaterial :Object variable or With block "
                   "variable not set");

    // The metadata component cannot be created inside a nested builder.
    zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData"));
    // "ALL" makes the builder ask the metadata component for the field names, and that component
    // is no longer registered. The error therefore starts in a nested step, not in the member
    // called here.
    const zyl::VbError e = zyltest::raisedError(
        [&] { m_builder->getObjectsXmlForQueryByKeys("ITEM", "ALL", keys, keys); });
    EXPECT_EQ(e.number(), zyl::err::CannotCreateObject);
    // The same failure is raised directly to obtain its wording. The next check then shows that
    // exactly one prefix, that of the member called from outside, stands before it.
    const zyl::VbError inner = zyltest::raisedError([] { zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData")); });
    EXPECT_EQ(e.description(), "error in clsRequestWrapper2:getObjectsXmlForQueryByKeys :" + inner.description());
    // Without the request component the builder cannot be made.
    zyl::unregisterComponent(QStringLiteral("zylrequest.IclsRequest"));
    // The constructor itself raises the error. The fixture's own builder is not affected, since it
    // was made before the component was removed.
    EXPECT_EQ(zyltest::errorOf([] { clsRequestWrapper2 none; }), zyl::err::CannotCreateObject);
}

TEST_F(RequestWrapper2Test, ArraysLongerThanSixteenBitsAreBuiltLikeAnyOther) {
    // Above 32767, the largest value of a signed 16-bit integer, which is the size of a VB
    // Integer. A loop counter of that size would overflow before reaching the end.
    const int count = 33000;
    zyl::VbArray keys = zyl::VbArray::make1(0, count - 1);
    zyl::VbArray values = zyl::VbArray::make1(0, count - 1);
    for (int i = 0; i < count; ++i) {
        keys.at(i) = QStringLiteral("ITEM.F%1").arg(i);
        values.at(i) = i;
    }
    const QString body =
        m_builder->getObjectsXmlForQueryByKeys("ITEM", "none", zyl::vbArray(keys), zyl::vbArray(values));
    // Checking the end is enough to show that the loop ran through: the last index is 33000 - 1 =
    // 32999, and it must appear both as the value and in the element's name.
    EXPECT_TRUE(body.endsWith("<Value>32999</Value></CONDITION32999></OBJECTS>"));
}

// The bodies parse on the server: a query by keys and a link body, each inside its request,
// sent through the communication wrapper to the loopback server as anna in P100.
class RequestWrapper2ServerTest : public ::testing::Test {
public:
    // Starts one server and logs in once for the whole suite, since the tests can share both. The
    // login needs a running server, so a failed start returns before it is tried.
    static void SetUpTestSuite() {
        s_server = std::make_unique<pdmtest::TestServer>();
        ASSERT_TRUE(s_server->start()) << s_server->errorString().toStdString();
        s_session = s_server->login("anna", "anna-pw", "P100");
        ASSERT_FALSE(s_session.isEmpty());
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    // Runs before each test, with the server and session already in place. The components are
    // registered before Init is given the name of the communication component, and the fake
    // connection passes on the session opened for the suite.
    void SetUp() override {
        registerZylRequestComponent();
        registerZylComm2Component();
        registerZylMetadata2Component();  // the selected fields make it, needed or not
        zyltest::FakeConnection::registerComponent();
        zyltest::FakeConnection::setConnectInfo(
            zyltest::FakeConnection::connectInfo("anna", "anna-pw", "P100", s_session));
        ASSERT_TRUE(m_comm.Init(s_server->host(), s_server->port(), pdmtest::TestServer::servletPath(),
                                QStringLiteral("zylcomm2.Icomm")));
    }
    void TearDown() override { zyltest::FakeConnection::unregisterComponent(); }

    // Sends the objects fragment under the method; the reply's result code, and the reply.
    QString send(clsRequestWrapper2& builder, const QString& objects, const QString& method, QString& reply) {
        // The builder keeps the fragment, and buildrequest wraps it using only the method name.
        // The fragment must therefore be set first, or the request would be built without it.
        builder.setobjects(objects);
        QString code;
        QVariant messages;
        // SendRequest fills the code and the messages through its arguments. The code becomes this
        // helper's return value and the reply goes out through the reference; the messages are not
        // passed on.
        reply = m_comm.SendRequest(builder.buildrequest(method), code, messages);
        return code;
    }

    static inline std::unique_ptr<pdmtest::TestServer> s_server;
    static inline QString s_session;
    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsCommWrapper2 m_comm;
};

TEST_F(RequestWrapper2ServerTest, AQueryByKeysAndALinkBodyParseOnTheServer) {
    clsRequestWrapper2 builder;
    QString reply;
    // The field table's second column is empty because only the names matter. Both keys of ITEM
    // are given, so the query asks for one particular revision, B, of P-1000.
    const QString query = builder.getObjectsXmlForQueryByKeys(
        "ITEM", rw2Table({{"ITEM.ITEM_KEY", ""}, {"ITEM.REVISION", ""}}), rw2List({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
        rw2List({"P-1000", "B"}));
    EXPECT_EQ(send(builder, query, "SelkoQuery", reply), "OK") << reply.toStdString();
    // Besides the OK code, the reply must contain the requested revision, which shows that the
    // server applied the conditions and returned the selected field.
    EXPECT_TRUE(reply.contains("ITEM.REVISION=\"B\"")) << reply.toStdString();

    // A link with an attribute that needs escaping: whatever the server decides, it read the body.
    const QString link = builder.getObjectsXmlForCreateLink2(
        "ITEM", "MANUFACTURERS", rw2List({"ITEM.ITEM_KEY", "ITEM.REVISION"}), rw2List({"P-1000", "B"}),
        rw2List({"MANUFACTURERS.FIRM_ID"}), rw2List({"M-02"}), "ITEM_MNFS",
        rw2Table({{"ITEM_MNFS.COMMENTS", kRw2Nasty}}));
    // The same builder is used again, so this fragment has to replace the query set before it. The
    // result code is only printed on failure: the checks ask for a reply that is not empty and
    // does not report a malformed request.
    const QString code = send(builder, link, "CreateLinkWithoutConnection", reply);
    EXPECT_FALSE(reply.isEmpty());
    EXPECT_FALSE(reply.contains("REQ-MALFORMED")) << code.toStdString() << " " << reply.toStdString();
}

}  // namespace
