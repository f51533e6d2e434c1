// The metadata component's members over its files: object definitions with
// links and server tables, server preferences, user-defined types, dependencies,
// categories; the file paths; fetching the files from the loopback server.

#include "MetaData.h"
#include "zylmetadata2.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "PdmTestServer.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the metadata component's answers against small XML documents whose every expected value
// can be traced by eye. The base fixture writes the documents into a temporary directory and
// points the component's path properties at them; the tests then ask through direct calls or by
// name. Paths and contents are shared by all instances of the component, so TearDown empties the
// paths, and tests that swap a file do so by setting a path or calling Load. The derived fixture
// adds a loopback server and starts from reset shared state.
const char* const kObjDef = R"(<OBJECT_DEFINITIONS VERSION="12">
  <OBJECT ID="ITEM" LABEL="LBL_ITEM">
    <ATTRS>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" LENGTH="40" KEY="1" LABEL="LBL_ITEM_KEY"/>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" LENGTH="4" KEY="2"/>
      <ATTR ID="ITEM.PRIORITY" TYPE="STRING" CLASS_REFERENCE="ZZ_UDCDTYPE" ATTR_REFERENCE="PRIO"/>
      <ATTR ID="ITEM.UNIT" TYPE="STRING" CLASS_REFERENCE="UNITS" COLUMN="UOM" BASE_UOM="PCS"/>
      <ATTR ID="ITEM.NAME_TEXT" TYPE="STRING" VIRTUAL="1" LABEL="A&amp;B"/>
    </ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM" LABEL="LBL_STRUCTURE">
        <ATTRS>
          <ATTR ID="CHILD_LINKS.FIND_NO" TYPE="INTEGER"/>
          <ATTR ID="CHILD_LINKS.QUANTITY" TYPE="NUMBER" BASE_UOM="PCS"/>
        </ATTRS>
      </LINK>
      <LINK ID="GLOBAL_ALTERNATIVE" KIND="LOGICAL_LINK" OBJECT="ITEM"/>
      <LINK ID="RELATED_DOC" KIND="REFERENCE_LINK" OBJECT="DOC" TABLE="ITEM_DOCS" LABEL="LBL_DOCS"/>
    </LINKS>
  </OBJECT>
  <OBJECT ID="DOC" LABEL="LBL_DOC" TABLE="ZZ_DOCUMENTS">
    <ATTRS><ATTR ID="DOC.DOC_KEY" TYPE="STRING" KEY="1"/></ATTRS>
    <LINKS><LINK ID="RELATED_ITEMS" KIND="REFERENCE_LINK" OBJECT="ITEM"/></LINKS>
  </OBJECT>
  <OBJECT ID="UOM" TABLE="UNITS">
    <ATTRS><ATTR ID="UOM.UNIT_ID" TYPE="STRING" KEY="1"/><ATTR ID="UOM.DESCRIPTION" TYPE="STRING"/></ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>)";

// REF_DESIGNATION occurs twice on purpose: the record for class ITEM must not appear in the
// answers, which use the "*" records alone. The same name under two classes is accepted;
// RefusedFiles shows that the same name twice under "*" is not.
const char* const kPrefs = R"(<SERVER_PREFERENCES>
  <Record CLASS_ID="*" PREF_NAME="REF_DESIGNATION" PREF_VALUE="Yes"/>
  <Record CLASS_ID="ITEM" PREF_NAME="REF_DESIGNATION" PREF_VALUE="for one class only"/>
  <Record CLASS_ID="*" PREF_NAME="ADMIN_PASSWORD_MODE" PREF_VALUE="ADMIN"/>
</SERVER_PREFERENCES>)";

// The escaped ampersand checks that texts are decoded on reading and escaped again when the type
// is handed out as recordset text. EMPTY is a type that is defined but has no values.
const char* const kUdTypes = R"(<UD_TYPES>
  <UD_TYPE ID="PRIO"><VALUE VALUE_ID="1" SHORT_DESCR="High &amp; urgent"/><VALUE VALUE_ID="2" SHORT_DESCR="Normal"/></UD_TYPE>
  <UD_TYPE ID="EMPTY"/>
</UD_TYPES>)";

// The cases overlap so that the matching can be told apart: KG with A meets both cases of
// ITEM.PRIORITY, KG with B meets the second alone. In the other dependency the last case has no
// WHEN and so applies under any condition, and its RESULT names the attribute it sets.
const char* const kDependencies = R"(<DEPENDENCIES>
  <DEPENDENCY ATTR="ITEM.PRIORITY" TYPE="REF_LIST">
    <PARAM NAME="ITEM.UNIT"/><PARAM NAME="ITEM.REVISION"/>
    <CASE><WHEN NAME="ITEM.UNIT" VALUE="KG"/><WHEN NAME="ITEM.REVISION" VALUE="A"/><RESULT VALUE_ID="1" VALUE="High"/></CASE>
    <CASE><WHEN NAME="ITEM.UNIT" VALUE="KG"/><RESULT VALUE_ID="2" VALUE="Normal"/></CASE>
  </DEPENDENCY>
  <DEPENDENCY ATTR="ITEM.UNIT" TYPE="SET_VALUE">
    <PARAM NAME="ITEM.PRIORITY"/>
    <CASE><WHEN NAME="ITEM.PRIORITY" VALUE="1"/><RESULT ATTR="ITEM.NAME_TEXT" VALUE_ID="U" VALUE="Urgent"/></CASE>
    <CASE><RESULT ATTR="ITEM.REVISION" VALUE_ID="" VALUE="A"/></CASE>
  </DEPENDENCY>
</DEPENDENCIES>)";

// FASTENER.GRADE carries its value list in a nested REF_LIST element, not on the ATTR itself, so
// that lookups have to search both places. SEAL has no attributes at all.
const char* const kCategories = R"(<CATEGORIES>
  <CATEGORY ID="FASTENER" NAME="Fasteners" OBJECT="ITEM">
    <ATTR ATTR_NAME="FASTENER.THREAD" LABEL="LBL_THREAD" MANDATORY="1"/>
    <ATTR ATTR_NAME="FASTENER.GRADE" LABEL="LBL_GRADE"><REF_LIST CLASS_REFERENCE="ZZ_UDCDTYPE" ATTR_REFERENCE="PRIO"/></ATTR>
  </CATEGORY>
  <CATEGORY ID="SEAL" NAME="Seals" OBJECT="ITEM"/>
</CATEGORIES>)";

// Turns a one-dimensional array into texts. Anything else is recorded as a failure but still gives
// an empty list, so callers may go on to use value(n) on the result, and an expected empty list is
// told apart from no array.
QStringList textsOrNone(const QVariant& v) {
    EXPECT_TRUE(zyl::IsArray(v));
    return zyl::IsArray(v) ? zyl::toArray(v).toStringList() : QStringList();
}

// A table's rows as texts joined with "|".
QStringList rows(const QVariant& v) {
    QStringList out;
    // Unlike textsOrNone, a missing table is no failure here and looks the same as an empty one.
    // Tests that care about the difference check isValid() instead.
    if (!zyl::IsArray(v)) return out;
    const zyl::VbArray a = zyl::toArray(v);
    // Dimension 1 holds the rows and dimension 2 the columns. The bounds come from the array
    // itself, and the upper one is inclusive, hence <=.
    for (int r = a.lbound(1); r <= a.ubound(1); ++r) {
        QStringList row;
        // Empty cells are kept, so the separators also check the number of columns:
        // "ITEM.REVISION|STRING|4||2||||" has eight of them and thus nine columns.
        for (int c = a.lbound(2); c <= a.ubound(2); ++c) row << zyl::vbText(a.at(r, c));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Passes only if the call raises a VbError with the UserError number and a description that begins
// with the given text. The rest of the description is the reader's reason and is left open. An
// exception of another type is not caught here and fails the test through the framework.
void expectUserError(const std::function<void()>& call, const QString& start) {
    try {
        call();
        ADD_FAILURE() << "no error; expected " << start.toStdString();
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::UserError);
        EXPECT_TRUE(e.description().startsWith(start)) << e.description().toStdString();
    }
}

// The order matters: SetUp pairs these names by index with its list of file names, and its loop
// runs over exactly seven entries.
const char* const kPathProperties[] = {"ObjectDefFullPath",   "PreferencesFullPath",     "UDTPDefFullPath",
                                       "DependenciesDefFullPath", "ClassificationDefFullPath", "UIDefFullPath",
                                       "DefaultsFullPath"};

class MetaDataMembersTest : public ::testing::Test {
protected:
    // Also called in the middle of a test by RefusedFiles, so it has to be repeatable: it
    // overwrites the same files in the same directory and sets the same paths again.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        write("objdef.xml", kObjDef);
        write("prefs.xml", kPrefs);
        write("udtypes.xml", kUdTypes);
        write("dependencies.xml", kDependencies);
        write("classification.xml", kCategories);
        // The paths are properties of the component, set by name.
        const char* const files[] = {"objdef.xml",       "prefs.xml",          "udtypes.xml", "dependencies.xml",
                                     "classification.xml", "ui_def.xml",       "defaults.xml"};
        // All seven paths are set, but ui_def.xml and defaults.xml are not written.
        // FilePathsAndPresence relies on their absence and creates them itself.
        for (int i = 0; i < 7; ++i) zyl::SetProperty(&m_meta, QLatin1String(kPathProperties[i]), path(files[i]));
    }
    // The paths outlive this instance because all instances share them. Without clearing them, a
    // later test could start with paths into a temporary directory that is already gone.
    void TearDown() override {
        for (const char* property : kPathProperties) zyl::SetProperty(&m_meta, QLatin1String(property), QString());
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    void write(const char* name, const char* text) { zyltest::writeFile(path(name), text); }

    // Each test gets its own fixture object and so its own directory. Being declared before
    // m_meta, the directory is removed after the component is destroyed.
    QTemporaryDir m_dir;
    zylmetadata2::MetaData m_meta;
};

TEST_F(MetaDataMembersTest, ObjectsAndAttributes) {
    EXPECT_EQ(m_meta.Version(), "12");
    EXPECT_EQ(zyl::GetProperty(&m_meta, "version"), QVariant("12"));
    EXPECT_EQ(textsOrNone(m_meta.getObjects()), QStringList({"ITEM", "DOC", "UOM"}));
    // Object ids are matched with regard to case, so "doc" is not the type DOC.
    EXPECT_TRUE(m_meta.IsPdmObject("DOC"));
    EXPECT_FALSE(m_meta.IsPdmObject("doc"));
    EXPECT_EQ(rows(m_meta.getObjectAttr("DOC")), QStringList({"DOC.DOC_KEY|STRING"}));
    // An unknown object type gives an invalid QVariant, not an array without rows.
    EXPECT_FALSE(m_meta.getObjectAttr("NONE").isValid());
    // ID, TYPE, LENGTH, LABEL, KEY, VIRTUAL, CLASS_REFERENCE, ATTR_REFERENCE, BASE_UOM.
    EXPECT_EQ(rows(m_meta.getAttrProperties("ITEM")),
              QStringList({"ITEM.ITEM_KEY|STRING|40|LBL_ITEM_KEY|1||||", "ITEM.REVISION|STRING|4||2||||",
                           "ITEM.PRIORITY|STRING|||||ZZ_UDCDTYPE|PRIO|", "ITEM.UNIT|STRING|||||UNITS||PCS",
                           "ITEM.NAME_TEXT|STRING||A&B||1|||"}));
    // The same nine columns as above, as a plain list for one attribute. Whatever the document
    // leaves out is an empty text: this attribute is not virtual, and its sixth entry is "" rather
    // than "0".
    EXPECT_EQ(textsOrNone(m_meta.getObjectAttrProperties("ITEM", "ITEM.REVISION")),
              QStringList({"ITEM.REVISION", "STRING", "4", "", "2", "", "", "", ""}));
    EXPECT_FALSE(m_meta.getObjectAttrProperties("ITEM", "ITEM.NOPE").isValid());
    EXPECT_EQ(m_meta.getObjectAttrType("ITEM", "ITEM.NAME_TEXT"), "STRING");
    EXPECT_EQ(m_meta.getObjectAttrType("ITEM", "ITEM.NOPE"), "");
    EXPECT_TRUE(m_meta.ObjectAttrExist("ITEM", "ITEM.NAME_TEXT"));
    // The attribute exists, but it belongs to ITEM; the check is made within the given object type
    // only.
    EXPECT_FALSE(m_meta.ObjectAttrExist("DOC", "ITEM.NAME_TEXT"));

    const zyl::Collection referent = m_meta.getReferentAttrs("UOM");
    // An assertion that ends the test, since the next line looks up an item of this collection.
    ASSERT_EQ(referent.Count(), 2);
    // Collection keys are found regardless of case, unlike object ids: the lower-case key finds
    // UOM.DESCRIPTION. An unknown object type below gives an empty collection.
    EXPECT_EQ(textsOrNone(referent.item("uom.description")).value(0), "UOM.DESCRIPTION");
    EXPECT_EQ(m_meta.getReferentAttrs("NONE").Count(), 0);

    QString retval;
    // The argument may be one id or an array of ids. The result is the attributes as XML, and the
    // second argument receives "OK" or the list of ids that were not found.
    const QString docAttrs = m_meta.GetDataOfAttributes(QStringLiteral("DOC"), retval);
    EXPECT_EQ(docAttrs, "<ATTRS><ATTR ID=\"DOC.DOC_KEY\" TYPE=\"STRING\" KEY=\"1\"/></ATTRS>") << docAttrs.toStdString();
    EXPECT_EQ(retval, "OK");
    zyl::XmlDocument attrs;
    // Unknown ids do not stop the call: ITEM contributes five attributes and DOC one, which makes
    // the six counted below, while NONE and OTHER are reported in the order they were asked for.
    ASSERT_TRUE(attrs.loadXML(m_meta.GetDataOfAttributes(
        zyl::vbArray(zyl::VbArray::fromStrings({"NONE", "ITEM", "DOC", "OTHER"})), retval)));
    EXPECT_EQ(attrs.selectNodes("/ATTRS/ATTR").length(), 6);
    EXPECT_EQ(retval, "UNKNOWN:NONE;OTHER");

    // An element found by the XPath expression is represented by its ID.
    EXPECT_EQ(textsOrNone(m_meta.getDataAsArray("//OBJECT[@ID='ITEM']/LINKS/LINK")),
              QStringList({"CHILD_LINKS", "GLOBAL_ALTERNATIVE", "RELATED_DOC"}));
    // An attribute found by the expression is represented by its value. ITEM has no TABLE in the
    // document, so it adds nothing, although the component uses its id as the table name
    // elsewhere.
    EXPECT_EQ(textsOrNone(m_meta.getDataAsArray("//OBJECT/@TABLE")), QStringList({"ZZ_DOCUMENTS", "UNITS"}));
    EXPECT_TRUE(textsOrNone(m_meta.getDataAsArray("//NOTHING")).isEmpty());
    // An expression that finds nothing gives an empty array, but a malformed one raises an error.
    EXPECT_THROW(m_meta.getDataAsArray("//OBJECT["), zyl::VbError);
}

TEST_F(MetaDataMembersTest, Links) {
    // PARENT_LINKS is not a link in the document. It is answered as the reverse of CHILD_LINKS, so
    // ITEM to ITEM has it, while DOC to ITEM does not, because ITEM has only a reference link to
    // DOC. An unknown object type or a kind that does not fit gives an empty text, not an error.
    const struct {
        const char* object;
        const char* linked;
        const char* kind;
        const char* id;
    } cases[] = {
        {"ITEM", "ITEM", "CHILD_LINKS", "CHILD_LINKS"},    {"ITEM", "ITEM", "LOGICAL_LINK", "GLOBAL_ALTERNATIVE"},
        {"ITEM", "ITEM", "PARENT_LINKS", "PARENT_LINKS"},  {"ITEM", "DOC", "REFERENCE_LINK", "RELATED_DOC"},
        {"DOC", "ITEM", "PARENT_LINKS", ""},               {"ITEM", "DOC", "LOGICAL_LINK", ""},
        {"NONE", "ITEM", "CHILD_LINKS", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_meta.getLinkBetween2Obj(c.object, c.linked, c.kind), QVariant(QString::fromLatin1(c.id)))
            << c.object << " " << c.linked << " " << c.kind;

    EXPECT_EQ(textsOrNone(m_meta.getObjectLinks("ITEM")), QStringList({"CHILD_LINKS", "GLOBAL_ALTERNATIVE", "RELATED_DOC"}));
    // The columns are the owning type, the link id, the linked type and the kind. UOM has no links
    // and so no row.
    EXPECT_EQ(rows(m_meta.getLinkedObjects()),
              QStringList({"ITEM|CHILD_LINKS|ITEM|CHILD_LINKS", "ITEM|GLOBAL_ALTERNATIVE|ITEM|LOGICAL_LINK",
                           "ITEM|RELATED_DOC|DOC|REFERENCE_LINK", "DOC|RELATED_ITEMS|ITEM|REFERENCE_LINK"}));
    EXPECT_EQ(m_meta.getLinkLabel("ITEM", "CHILD_LINKS"), "LBL_STRUCTURE");
    EXPECT_EQ(m_meta.getLinkObjectFromLink("ITEM", "RELATED_DOC"), "DOC");
    // The label comes from the linked type DOC, not from the link, whose own label is LBL_DOCS.
    // The third argument has to be the type the link leads to; with ITEM the answer is empty, and
    // the keys below follow the same rule.
    EXPECT_EQ(m_meta.getLinkReferentLabel("ITEM", "RELATED_DOC", "DOC"), "LBL_DOC");
    EXPECT_EQ(m_meta.getLinkReferentLabel("ITEM", "RELATED_DOC", "ITEM"), "");
    EXPECT_EQ(textsOrNone(m_meta.getObjectLinkKeys("ITEM", "RELATED_DOC", "DOC")), QStringList({"DOC.DOC_KEY"}));
    EXPECT_TRUE(textsOrNone(m_meta.getObjectLinkKeys("ITEM", "RELATED_DOC", "ITEM")).isEmpty());

    const zyl::Collection attrs = m_meta.getLinkAttrs("ITEM", "CHILD_LINKS");
    ASSERT_EQ(attrs.Count(), 2);
    // Positions in the collection count from 1, so item 2 is the second attribute,
    // CHILD_LINKS.QUANTITY.
    EXPECT_EQ(textsOrNone(attrs.item(2)), QStringList({"CHILD_LINKS.QUANTITY", "NUMBER", "", "", "", "", "", "", "PCS"}));
    EXPECT_EQ(textsOrNone(m_meta.getLinkObjectAttrProperties("ITEM", "CHILD_LINKS", "CHILD_LINKS.FIND_NO")).value(1), "INTEGER");
    EXPECT_FALSE(m_meta.getLinkObjectAttrProperties("ITEM", "RELATED_DOC", "CHILD_LINKS.FIND_NO").isValid());
    EXPECT_TRUE(m_meta.LinkAttrExist("ITEM", QStringLiteral("CHILD_LINKS"), "CHILD_LINKS.FIND_NO"));
    EXPECT_FALSE(m_meta.LinkAttrExist("ITEM", QStringLiteral("RELATED_DOC"), "CHILD_LINKS.FIND_NO"));
    // With a list of links it is enough that one of them has the attribute: RELATED_DOC does not,
    // CHILD_LINKS does.
    EXPECT_TRUE(m_meta.LinkAttrExist("ITEM", zyl::vbArray(zyl::VbArray::fromStrings({"RELATED_DOC", "CHILD_LINKS"})),
                                     "CHILD_LINKS.QUANTITY"));

    // By name: the three last arguments are written into the caller's list.
    QVariantList args{"ITEM", "DOC", "REFERENCE_LINK", QString(), QString(), QString()};
    zyl::CallByName(&m_meta, "getLinkTableBetween2Obj", args);
    // The three results are the link table, the link from the first type to the second, and the
    // link back. Here the link back is the one that DOC itself defines to ITEM.
    EXPECT_EQ(QStringList({args[3].toString(), args[4].toString(), args[5].toString()}),
              QStringList({"ITEM_DOCS", "RELATED_DOC", "RELATED_ITEMS"}));
    // The variables start with "x" to show that they are written. CHILD_LINKS has no TABLE, so its
    // table is "L_" and the id, and its way back is PARENT_LINKS.
    QString table = "x", type1 = "x", type2 = "x";
    m_meta.getLinkTableBetween2Obj("ITEM", "ITEM", "CHILD_LINKS", table, type1, type2);
    EXPECT_EQ(QStringList({table, type1, type2}), QStringList({"L_CHILD_LINKS", "CHILD_LINKS", "PARENT_LINKS"}));
    // A logical link is its own way back, so both link results carry the same id.
    m_meta.getLinkTableBetween2Obj("ITEM", "ITEM", "LOGICAL_LINK", table, type1, type2);
    EXPECT_EQ(QStringList({table, type1, type2}),
              QStringList({"L_GLOBAL_ALTERNATIVE", "GLOBAL_ALTERNATIVE", "GLOBAL_ALTERNATIVE"}));
    // Without a matching link all three results are emptied. They still hold the texts of the
    // previous call at this point, so leaving them untouched would fail.
    m_meta.getLinkTableBetween2Obj("DOC", "ITEM", "CHILD_LINKS", table, type1, type2);
    EXPECT_EQ(QStringList({table, type1, type2}), QStringList({"", "", ""}));
}

TEST_F(MetaDataMembersTest, ServerTables) {
    // Finds the object type or link that owns a server table. ITEM has no TABLE and is found by
    // its id; DOC is stored in ZZ_DOCUMENTS, so "DOC" is not a table name and gives an empty text.
    EXPECT_EQ(m_meta.GetSelkoObject("ZZ_DOCUMENTS"), "DOC");
    EXPECT_EQ(m_meta.GetSelkoObject("ITEM"), "ITEM");
    EXPECT_EQ(m_meta.GetSelkoObject("L_CHILD_LINKS"), "CHILD_LINKS");
    EXPECT_EQ(m_meta.GetSelkoObject("DOC"), "");
    bool selko = false;
    // With the flag off, the first argument is a server table and the second a column. ITEM.UNIT
    // has the column UOM, so "UOM" finds it and "UNIT", the part after the dot, no longer does.
    EXPECT_EQ(m_meta.GetSelkoField("ITEM", "UOM", selko), "ITEM.UNIT");
    EXPECT_EQ(m_meta.GetSelkoField("ITEM", "UNIT", selko), "");
    EXPECT_EQ(m_meta.GetSelkoField("ZZ_DOCUMENTS", "DOC_KEY", selko), "DOC.DOC_KEY");
    EXPECT_EQ(m_meta.GetSelkoField("L_CHILD_LINKS", "QUANTITY", selko), "CHILD_LINKS.QUANTITY");
    // With the flag on, the first argument is an object id instead of a table name, so the answers
    // for DOC and ZZ_DOCUMENTS change places.
    selko = true;
    EXPECT_EQ(m_meta.GetSelkoField("DOC", "DOC_KEY", selko), "DOC.DOC_KEY");
    EXPECT_EQ(m_meta.GetSelkoField("ZZ_DOCUMENTS", "DOC_KEY", selko), "");
    EXPECT_EQ(m_meta.GetLinkObjectFromTable("ITEM", "ITEM_DOCS", "REFERENCE_LINK"), "DOC");
    // An empty kind accepts a link of any kind; a kind that is given has to be the link's own.
    EXPECT_EQ(m_meta.GetLinkObjectFromTable("ITEM", "ITEM_DOCS", ""), "DOC");
    EXPECT_EQ(m_meta.GetLinkObjectFromTable("ITEM", "ITEM_DOCS", "CHILD_LINKS"), "");
    // The table belongs to the link RELATED_ITEMS by the default naming, but that link has no
    // label, so its title is empty.
    EXPECT_EQ(m_meta.GetLinkTitle("ZZ_DOCUMENTS", "L_RELATED_ITEMS"), "");
    EXPECT_EQ(m_meta.GetLinkTitle("ITEM", "ITEM_DOCS"), "LBL_DOCS");
    // The class reference UNITS is the server table of UOM, so the fields of UOM are offered.
    // ZZ_UDCDTYPE is not the table of an object type here, and the result is an empty array.
    EXPECT_EQ(textsOrNone(m_meta.getObjectFieldsFromTable("ITEM", "ITEM.UNIT")), QStringList({"UOM.UNIT_ID", "UOM.DESCRIPTION"}));
    EXPECT_TRUE(textsOrNone(m_meta.getObjectFieldsFromTable("ITEM", "ITEM.PRIORITY")).isEmpty());
}

TEST_F(MetaDataMembersTest, GridMetadata) {
    // Compared character by character: the order of the attributes, the empty ones and the
    // separate closing tags are all part of the expected text. An unknown link gives the same
    // wrapper without rows.
    EXPECT_EQ(m_meta.GetGridlinkMetadata("ITEM", "CHILD_LINKS"),
              "<rs:data><z:row ATTR_NAME=\"CHILD_LINKS.FIND_NO\" LABEL=\"\" VALUE=\"\" BASE_UOM=\"\" CLASS_REFERENCE=\"\" "
              "ATTR_REFERENCE=\"\"></z:row><z:row ATTR_NAME=\"CHILD_LINKS.QUANTITY\" LABEL=\"\" VALUE=\"\" "
              "BASE_UOM=\"PCS\" CLASS_REFERENCE=\"\" ATTR_REFERENCE=\"\"></z:row></rs:data>");
    EXPECT_EQ(m_meta.GetGridlinkMetadata("ITEM", "NONE"), "<rs:data></rs:data>");
    // The rows read back through a recordset, one per attribute.
    const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(
        "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">" + m_meta.GetGridMetadata("ITEM") +
        "</xml>");
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->RecordCount(), 5);
    // Four steps from the first of five rows lead to the last, ITEM.NAME_TEXT. Its label "A&B"
    // comes back whole only if the fragment escapes the ampersand.
    for (int i = 0; i < 4; ++i) rs->MoveNext();
    EXPECT_EQ(rs->Fields().Item("ATTR_NAME").Value(), QVariant("ITEM.NAME_TEXT"));
    EXPECT_EQ(rs->Fields().Item("LABEL").Value(), QVariant("A&B"));
}

TEST_F(MetaDataMembersTest, Preferences) {
    EXPECT_EQ(rows(m_meta.getPreferencesAsArray()), QStringList({"REF_DESIGNATION|Yes", "ADMIN_PASSWORD_MODE|ADMIN"}));
    EXPECT_EQ(m_meta.getPrefValueByName("ADMIN_PASSWORD_MODE"), "ADMIN");
    // The name of a preference is compared with regard to case.
    EXPECT_EQ(m_meta.getPrefValueByName("admin_password_mode"), "");
    // The value, in contrast, is compared regardless of case: the file says "Yes".
    EXPECT_TRUE(m_meta.getPrefByNameAndValue("REF_DESIGNATION", "YES"));
    EXPECT_FALSE(m_meta.getPrefByNameAndValue("REF_DESIGNATION", "No"));
    // A preference that is missing does not count as one with an empty value.
    EXPECT_FALSE(m_meta.getPrefByNameAndValue("MISSING", ""));

    // No preferences file (offline, before the first download): no error, no table.
    zyl::SetProperty(&m_meta, "PreferencesFullPath", path("missing.xml"));
    EXPECT_FALSE(m_meta.getPreferencesAsArray().isValid());
    EXPECT_EQ(m_meta.getPrefValueByName("ADMIN_PASSWORD_MODE"), "");
    EXPECT_FALSE(m_meta.ifPrefExist());
}

TEST_F(MetaDataMembersTest, UserDefinedTypes) {
    EXPECT_EQ(rows(m_meta.getUdtypeList("PRIO")), QStringList({"1|High & urgent", "2|Normal"}));
    // A type without values gives no table at all, as opposed to a table with no rows.
    EXPECT_FALSE(m_meta.getUdtypeList("EMPTY").isValid());
    EXPECT_EQ(m_meta.getUdTypeValueByDesc("PRIO", "Normal"), "2");
    // The description has to match in case too, otherwise no value id is found.
    EXPECT_EQ(m_meta.getUdTypeValueByDesc("PRIO", "normal"), "");
    EXPECT_EQ(m_meta.getUdTypeDesc("NONE"), "");

    // The type is handed out as the text of a recordset, so the test opens it as one. An unknown
    // type gives an empty text instead.
    const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(m_meta.getUdTypeDesc("PRIO"));
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Fields().Count(), 2);
    EXPECT_EQ(rs->Fields().Item("SHORT_DESCR").Value(), QVariant("High & urgent"));
    EXPECT_EQ(rs->Fields().Item("VALUE_ID").Value(), QVariant("1"));
}

TEST_F(MetaDataMembersTest, Dependencies) {
    EXPECT_TRUE(m_meta.DepTypeExists("ITEM.PRIORITY", "REF_LIST"));
    // A dependency is identified by attribute and type together; ITEM.PRIORITY has one, but of the
    // other type.
    EXPECT_FALSE(m_meta.DepTypeExists("ITEM.PRIORITY", "SET_VALUE"));
    EXPECT_EQ(textsOrNone(m_meta.GetDependParams("ITEM.PRIORITY", "REF_LIST")), QStringList({"ITEM.UNIT", "ITEM.REVISION"}));
    EXPECT_TRUE(textsOrNone(m_meta.GetDependParams("ITEM.PRIORITY", "SET_VALUE")).isEmpty());

    const auto list = [](QStringList entries) { return zyl::vbArray(zyl::VbArray::fromStrings(entries)); };
    // Names and values are two parallel lists, paired by position: ITEM.UNIT is KG and
    // ITEM.REVISION is A in the first question.
    const QVariant names = list({"ITEM.UNIT", "ITEM.REVISION"});
    // Every case whose conditions all hold adds its result, in document order, and the search does
    // not stop at the first. KG and A therefore give two rows; KG and B below give one.
    EXPECT_EQ(rows(m_meta.GetDependListByCondition("ITEM.PRIORITY", "REF_LIST", names, list({"KG", "A"}))),
              QStringList({"ITEM.PRIORITY|1|High", "ITEM.PRIORITY|2|Normal"}));
    EXPECT_EQ(rows(m_meta.GetDependListByCondition("ITEM.PRIORITY", "REF_LIST", names, list({"KG", "B"}))),
              QStringList({"ITEM.PRIORITY|2|Normal"}));
    // When no case applies, or the attribute has no such dependency, there is no table.
    EXPECT_FALSE(m_meta.GetDependListByCondition("ITEM.PRIORITY", "REF_LIST", names, list({"0", "0"})).isValid());
    EXPECT_FALSE(m_meta.GetDependListByCondition("ITEM.NONE", "REF_LIST", names, list({"KG", "A"})).isValid());
    // The first column is the attribute that receives the value: the one named by RESULT, or the
    // dependent attribute when RESULT names none, as in the lists above. The case without
    // conditions applies too and adds the second row.
    EXPECT_EQ(rows(m_meta.GetDependListByCondition("ITEM.UNIT", "SET_VALUE", list({"ITEM.PRIORITY"}), list({"1"}))),
              QStringList({"ITEM.NAME_TEXT|U|Urgent", "ITEM.REVISION||A"}));

    // The user-defined type's values that the dependency leaves, from lists or ";" texts.
    EXPECT_EQ(rows(m_meta.getUdTListByDependentAttr("ITEM.PRIORITY", "ITEM.UNIT;ITEM.REVISION", "KG;B")),
              QStringList({"2|Normal"}));
    EXPECT_EQ(rows(m_meta.getUdTListByDependentAttr("ITEM.PRIORITY", names, list({"KG", "A"}))).size(), 2);
    // ITEM.UNIT refers to the class UNITS rather than to a user-defined type, and its only
    // dependency is of type SET_VALUE, so there is no list to offer.
    EXPECT_FALSE(m_meta.getUdTListByDependentAttr("ITEM.UNIT", "ITEM.PRIORITY", "1").isValid());

    // Asks in the other direction: which attributes have a dependency that takes this one as a
    // parameter. ITEM.UNIT is a parameter of ITEM.PRIORITY, and the reverse holds as well.
    EXPECT_EQ(textsOrNone(m_meta.getAttrDependencies("ITEM", "ITEM.UNIT")), QStringList({"ITEM.PRIORITY"}));
    EXPECT_EQ(textsOrNone(m_meta.getAttrDependencies("ITEM", "ITEM.PRIORITY")), QStringList({"ITEM.UNIT"}));
    EXPECT_TRUE(textsOrNone(m_meta.getAttrDependencies("DOC", "ITEM.UNIT")).isEmpty());
}

TEST_F(MetaDataMembersTest, Categories) {
    EXPECT_EQ(rows(m_meta.getCategories()), QStringList({"FASTENER|Fasteners|ITEM", "SEAL|Seals|ITEM"}));
    QString category = "FASTENER";
    zyl::XmlDocument doc;
    // The category comes as XML text that has to parse on its own, including the nested REF_LIST
    // checked below.
    ASSERT_TRUE(doc.loadXML(m_meta.getCategoryAtrrs(category)));
    EXPECT_EQ(doc.documentElement().childNodes().length(), 2);
    EXPECT_EQ(doc.selectSingleNode("/*/ATTR[1]/@ATTR_NAME").text(), "FASTENER.THREAD");
    EXPECT_EQ(doc.selectSingleNode("/*/ATTR[2]/REF_LIST/@ATTR_REFERENCE").text(), "PRIO");
    category = "NONE";
    EXPECT_EQ(m_meta.getCategoryAtrrs(category), "");
    // By name, with the category passed by reference.
    QVariantList args{"SEAL"};
    EXPECT_TRUE(zyl::CallByName(&m_meta, "getCategoryAtrrs", args).toString().startsWith("<CATEGORY ID=\"SEAL\""));

    EXPECT_EQ(m_meta.getCategoryAttr("FASTENER", "FASTENER.THREAD", "MANDATORY"), "1");
    // CLASS_REFERENCE is not on the ATTR element but on its REF_LIST, and is found there.
    EXPECT_EQ(m_meta.getCategoryAttr("FASTENER", "FASTENER.GRADE", "CLASS_REFERENCE"), "ZZ_UDCDTYPE");
    // A property, attribute or category that does not exist gives an empty text in each case, not
    // an error.
    EXPECT_EQ(m_meta.getCategoryAttr("FASTENER", "FASTENER.GRADE", "MANDATORY"), "");
    EXPECT_EQ(m_meta.getCategoryAttr("FASTENER", "FASTENER.NONE", "LABEL"), "");
    EXPECT_EQ(m_meta.getCategoryAttr("NONE", "FASTENER.THREAD", "LABEL"), "");
}

TEST_F(MetaDataMembersTest, FilePathsAndPresence) {
    EXPECT_EQ(zyl::GetProperty(&m_meta, "UDTPDefFullPath"), QVariant(path("udtypes.xml")));
    EXPECT_TRUE(m_meta.ifExist());
    EXPECT_TRUE(m_meta.ifPrefExist());
    EXPECT_FALSE(m_meta.ifUi_DefExist());
    EXPECT_FALSE(m_meta.ifDefualtsExist());
    // Presence is checked when asked and not remembered: the answers change as soon as the files
    // exist, without setting the paths again.
    write("ui_def.xml", "<UI_DEF/>");
    write("defaults.xml", "<DEFAULTS/>");
    EXPECT_TRUE(m_meta.ifUi_DefExist());
    EXPECT_TRUE(m_meta.ifDefualtsExist());

    // A new path is read when next needed; what was read from the old one is dropped.
    write("prefs2.xml", "<SERVER_PREFERENCES><Record CLASS_ID=\"*\" PREF_NAME=\"A\" PREF_VALUE=\"1\"/></SERVER_PREFERENCES>");
    // Reads the old file first, so that its contents are held when the path changes. Without this
    // the next check would not show that they are dropped.
    EXPECT_EQ(m_meta.getPrefValueByName("ADMIN_PASSWORD_MODE"), "ADMIN");
    m_meta.setPreferencesFullPath(path("prefs2.xml"));
    EXPECT_EQ(m_meta.getPrefValueByName("ADMIN_PASSWORD_MODE"), "");
    EXPECT_EQ(m_meta.getPrefValueByName("A"), "1");

    // Load reads the definitions again and drops the other files' contents.
    EXPECT_EQ(m_meta.Version(), "12");
    // Both files change under unchanged paths. The version stays 12 until Load, since contents
    // once read are kept.
    write("objdef.xml", "<OBJECT_DEFINITIONS VERSION=\"13\"/>");
    write("prefs2.xml", "<SERVER_PREFERENCES/>");
    EXPECT_EQ(m_meta.Version(), "12");
    m_meta.Load();
    EXPECT_EQ(m_meta.Version(), "13");
    // The rewritten file no longer has the preference, so the empty answer shows that Load dropped
    // the contents held until then.
    EXPECT_EQ(m_meta.getPrefValueByName("A"), "");

    // Shared by every instance of the component.
    zylmetadata2::MetaData other;
    EXPECT_EQ(other.Version(), "13");
    EXPECT_EQ(other.PreferencesFullPath(), path("prefs2.xml"));
}

TEST_F(MetaDataMembersTest, RefusedFiles) {
    // Each entry spoils one file: markup that is not closed, a wrong root element, a required
    // attribute left out, an unknown link kind or an id used twice. None may be accepted in part;
    // the whole file is refused with the message of its kind.
    const struct {
        const char* property;
        const char* text;
        const char* error;
    } cases[] = {
        {"PreferencesFullPath", "<SERVER_PREFERENCES>", "Unable to read the server preferences "},
        {"PreferencesFullPath", "<PREFS/>", "Unable to read the server preferences "},
        {"PreferencesFullPath", "<SERVER_PREFERENCES><Record CLASS_ID=\"*\"/></SERVER_PREFERENCES>",
         "Unable to read the server preferences "},
        {"PreferencesFullPath",
         "<SERVER_PREFERENCES><Record CLASS_ID=\"*\" PREF_NAME=\"A\"/><Record CLASS_ID=\"*\" PREF_NAME=\"A\"/>"
         "</SERVER_PREFERENCES>",
         "Unable to read the server preferences "},
        {"UDTPDefFullPath", "<UD_TYPES><UD_TYPE/></UD_TYPES>", "Unable to read the user-defined types "},
        {"UDTPDefFullPath", "<UD_TYPES><UD_TYPE ID=\"A\"><VALUE SHORT_DESCR=\"x\"/></UD_TYPE></UD_TYPES>",
         "Unable to read the user-defined types "},
        {"DependenciesDefFullPath", "<DEPENDENCIES><DEPENDENCY ATTR=\"A\"/></DEPENDENCIES>", "Unable to read the dependencies "},
        {"DependenciesDefFullPath",
         "<DEPENDENCIES><DEPENDENCY ATTR=\"A\" TYPE=\"REF_LIST\"><CASE><WHEN NAME=\"B\" VALUE=\"1\"/></CASE></DEPENDENCY>"
         "</DEPENDENCIES>",
         "Unable to read the dependencies "},
        {"ClassificationDefFullPath", "<CATEGORIES><CATEGORY ID=\"A\"><ATTR/></CATEGORY></CATEGORIES>",
         "Unable to read the categories "},
        {"ObjectDefFullPath",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><LINKS><LINK ID=\"L\" KIND=\"OTHER\" OBJECT=\"X\"/></LINKS></OBJECT>"
         "</OBJECT_DEFINITIONS>",
         "Unable to read the object definitions "},
        {"ObjectDefFullPath",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><LINKS><LINK ID=\"L\" KIND=\"CHILD_LINKS\"/></LINKS></OBJECT>"
         "</OBJECT_DEFINITIONS>",
         "Unable to read the object definitions "},
        {"ObjectDefFullPath",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><LINKS><LINK ID=\"L\" KIND=\"CHILD_LINKS\" OBJECT=\"X\"/>"
         "<LINK ID=\"L\" KIND=\"CHILD_LINKS\" OBJECT=\"X\"/></LINKS></OBJECT></OBJECT_DEFINITIONS>",
         "Unable to read the object definitions "},
    };
    for (const auto& c : cases) {
        write("bad.xml", c.text);
        zyl::SetProperty(&m_meta, QLatin1String(c.property), path("bad.xml"));
        // Files are read when first needed, so the call asks one question of each kind. Only the
        // spoiled file can raise the error, and the expected start, which includes its path and
        // the colon, shows which one did.
        expectUserError(
            [&] {
                m_meta.getPreferencesAsArray();
                m_meta.getUdtypeList("A");
                m_meta.DepTypeExists("A", "REF_LIST");
                m_meta.getCategories();
                m_meta.getObjects();
            },
            QString::fromLatin1(c.error) + path("bad.xml") + ": ");
        // Without this the spoiled path would stay set and fail the next case with the wrong
        // message.
        SetUp();  // the good files again
    }
}

// Each definition file nested 200,000 levels deep (in an element of a later version) is
// read without recursion, and what it defines beside that is read as from the plain file.
TEST_F(MetaDataMembersTest, FilesNested200000LevelsDeepAreReadWithoutRecursion) {
    // One snapshot with an answer from each of the five files, as texts that can be compared. The
    // type "A" and the attribute "A" are not defined, so the expected answers there are an empty
    // text and "no".
    const auto answers = [this] {
        return QStringList{textsOrNone(m_meta.getObjects()).join(','), rows(m_meta.getPreferencesAsArray()).join(','),
                           rows(m_meta.getCategories()).join(','), rows(m_meta.getUdtypeList("A")).join(','),
                           m_meta.DepTypeExists("A", "REF_LIST") ? "yes" : "no"};
    };
    // Has to be taken before the loop below sets the paths to the nested files.
    const QStringList plain = answers();
    const QByteArray deep = "<FUTURE>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) +
                            "</FUTURE>";
    const struct {
        const char* property;
        const char* file;
        const char* text;
    } files[] = {{"ObjectDefFullPath", "deep-objdef.xml", kObjDef},
                 {"PreferencesFullPath", "deep-prefs.xml", kPrefs},
                 {"UDTPDefFullPath", "deep-udtypes.xml", kUdTypes},
                 {"DependenciesDefFullPath", "deep-dependencies.xml", kDependencies},
                 {"ClassificationDefFullPath", "deep-classification.xml", kCategories}};
    for (const auto& f : files) {
        QByteArray text(f.text);
        // The last "</" starts the closing tag of the root, so the nested element becomes the
        // root's last child and the definitions before it stay unchanged.
        text.insert(text.lastIndexOf("</"), deep);
        write(f.file, text.constData());
        zyl::SetProperty(&m_meta, QLatin1String(f.property), path(f.file));
    }
    // Setting the new paths dropped what had been read, so these answers come from the nested
    // files.
    EXPECT_EQ(answers(), plain);
}

// The files come from the server's file-transfer path.
class MetaDataServerTest : public MetaDataMembersTest {
protected:
    // One server is started for the whole suite. A failure here is reported, and the tests also
    // check that it runs before they use its address.
    static void SetUpTestSuite() {
        s_server = new pdmtest::TestServer;
        pdmtest::TestServer::Options options;
        options.testControl = false;
        if (!s_server->start(options)) FAIL() << s_server->errorString().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    // The reset comes first, because the state shared by all instances would otherwise carry over
    // from earlier tests in the same process, and the fetch test expects that no server is known
    // yet. The base SetUp then sets the paths anew.
    void SetUp() override {
        zylmetadata2::MetaData::ResetSharedState();
        MetaDataMembersTest::SetUp();
    }
    // Reads the expected bytes from the data directory in the source tree, so the tests compare
    // with the files themselves and not with a copy in the code.
    static QByteArray shipped(const char* name) {
        return zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/") +
                                 QLatin1String(name));
    }
    static inline pdmtest::TestServer* s_server = nullptr;
};

TEST_F(MetaDataServerTest, FetchesAndStoresTheDefinitionsThenThePreferences) {
    ASSERT_TRUE(s_server && s_server->isRunning());
    // Has to come before the first fetch: this call takes no address and relies on the one given
    // to getObjDefFromServer, after which it succeeds below.
    expectUserError([&] { m_meta.getPrefFromServer(); }, "No server is known");

    const QString text = m_meta.getObjDefFromServer(s_server->baseUrl());
    // The text is returned and also stored at the path set for the definitions, replacing the
    // small document from SetUp. Both have to match the shipped file byte for byte.
    EXPECT_EQ(text.toUtf8(), shipped("objdef.xml"));
    EXPECT_EQ(zyltest::readFile(path("objdef.xml")), shipped("objdef.xml"));
    // The fetched definitions are in use at once, without a call to Load: this object type is not
    // in the small document.
    EXPECT_EQ(textsOrNone(m_meta.getObjectKeys("EO_USER_TASK")).size(), 3);

    EXPECT_EQ(m_meta.getPrefFromServer().toUtf8(), shipped("prefs.xml"));
    EXPECT_EQ(zyltest::readFile(path("prefs.xml")), shipped("prefs.xml"));
    EXPECT_EQ(m_meta.getPrefValueByName("ADMIN_PASSWORD_MODE"), "ADMIN");
}

TEST_F(MetaDataServerTest, AFailedFetchChangesNothing) {
    ASSERT_TRUE(s_server && s_server->isRunning());
    // The three addresses fail at different stages: one is not an HTTP address, one refuses the
    // connection, and one reaches the running server under a wrong path.
    const struct {
        const char* name;
        QString server;
    } cases[] = {
        {"no HTTP address", "pdm.example"},
        {"nobody listening", "http://127.0.0.1:1"},
        {"not the file-transfer path", s_server->baseUrl() + "/nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(m_meta.getObjDefFromServer(c.server), zyl::VbError) << c.name;
        // Neither the stored file nor the answers may change: the file still has the bytes SetUp
        // wrote, and the version is still the 12 of that document.
        EXPECT_EQ(zyltest::readFile(path("objdef.xml")), QByteArray(kObjDef)) << c.name;
        EXPECT_EQ(m_meta.Version(), "12") << c.name;
    }
}

}  // namespace
