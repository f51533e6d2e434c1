// The metadata component over an object definitions document.

#include "MetaData.h"
#include "zylmetadata2.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how an XML document of object definitions becomes ordered lists of fields and keys, when
// a document is refused, and how the component is reached directly, through the registry and as a
// plugin. The first fixture writes the small document below to a temporary directory and loads it
// before each of its tests; the second puts the download folder in a temporary directory to
// exercise Load. The sample tests read the shipped files instead and compare them with one another
// and with fixed tables. Array answers mostly pass through the texts helper, which turns the
// variant into a string list.
const char* const kDefinitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<OBJECT_DEFINITIONS VERSION="7">
  <OBJECT ID="ITEM">
    <ATTRS>
      <ATTR ID="ITEM.REVISION" TYPE="STRING" KEY="2"/>
      <ATTR ID="ITEM.HAS_CHILDREN" TYPE="STRING" VIRTUAL="1"/>
      <ATTR ID="ITEM.ITEM_KEY" TYPE="STRING" KEY="1"/>
      <ATTR ID="ITEM.STATUS" TYPE="STRING" FUTURE_PROPERTY="ignored"/>
    </ATTRS>
    <LINKS>
      <LINK ID="CHILD_LINKS" KIND="CHILD_LINKS" OBJECT="ITEM">
        <ATTRS><ATTR ID="CHILD_LINKS.FIND_NO" TYPE="INTEGER"/></ATTRS>
      </LINK>
    </LINKS>
  </OBJECT>
  <OBJECT ID="STORTREE">
    <ATTRS>
      <ATTR ID="STORTREE.STORAGE_ID" TYPE="STRING" KEY="1"/>
    </ATTRS>
  </OBJECT>
</OBJECT_DEFINITIONS>
)";

// Fails the test without stopping it when the answer is no array or does not start at 0. The
// checks are EXPECT and not ASSERT because ASSERT returns without a value, which a function with a
// result cannot do.
QStringList texts(const QVariant& v) {
    EXPECT_TRUE(zyl::IsArray(v));
    const zyl::VbArray a = zyl::toArray(v);
    EXPECT_EQ(a.lbound(), 0);
    return a.toStringList();
}

class MetaDataTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a document that
    // was not written or not loaded.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("objdef.xml"));
        zyltest::writeFile(m_path, kDefinitions);
        ASSERT_TRUE(m_meta.LoadMetaData(m_path));
    }
    // Deletes the directory and the files in it when the fixture is destroyed, after each test.
    QTemporaryDir m_dir;
    QString m_path;
    zylmetadata2::MetaData m_meta;
};

TEST_F(MetaDataTest, FieldsInDefinedOrderWithOrWithoutVirtualOnes) {
    // ITEM.HAS_CHILDREN is second in the document and marked VIRTUAL, so it drops out here while
    // the other three keep their order. The list also shows that the unknown FUTURE_PROPERTY does
    // not cost ITEM.STATUS its place, and that CHILD_LINKS.FIND_NO, an attribute of the link, does
    // not count as a field of the object.
    EXPECT_EQ(texts(m_meta.getObjectFields(QStringLiteral("ITEM"))),
              QStringList({"ITEM.REVISION", "ITEM.ITEM_KEY", "ITEM.STATUS"}));
    // The virtual field returns at its place in the document, between REVISION and ITEM_KEY, and
    // is not appended at the end.
    EXPECT_EQ(texts(m_meta.getObjectFieldsIncludeVirtual(QStringLiteral("ITEM"))),
              QStringList({"ITEM.REVISION", "ITEM.HAS_CHILDREN", "ITEM.ITEM_KEY", "ITEM.STATUS"}));
}

TEST_F(MetaDataTest, KeysInKeyOrderNotDocumentOrder) {
    // ITEM.REVISION comes first in the document but has KEY 2, and ITEM.ITEM_KEY comes third with
    // KEY 1. Document order would give the reverse of this list.
    EXPECT_EQ(texts(m_meta.getObjectKeys(QStringLiteral("ITEM"))), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(texts(m_meta.getObjectKeys(QStringLiteral("STORTREE"))), QStringList({"STORTREE.STORAGE_ID"}));
}

TEST_F(MetaDataTest, UnknownObjectGivesAnArrayWithoutElements) {
    // Names compare exactly: "item" is not "ITEM".
    for (const QString& name : {QStringLiteral("NO_SUCH_TYPE"), QStringLiteral("item"), QString()}) {
        // Three names times three methods make nine answers, so the methods have to agree on what
        // an unknown object gives.
        for (const QVariant& answer : {m_meta.getObjectFields(name), m_meta.getObjectFieldsIncludeVirtual(name),
                                       m_meta.getObjectKeys(name)}) {
            // ASSERT, because the bounds below make sense for an array alone.
            ASSERT_TRUE(zyl::IsArray(answer)) << name.toStdString();
            EXPECT_EQ(zyl::LBound(answer), 0);
            // Bounds of 0 and -1 mean -1 - 0 + 1 = 0 elements, so a caller's loop from the lower
            // to the upper bound does not run and needs no special case.
            EXPECT_EQ(zyl::UBound(answer), -1);
        }
    }
}

TEST_F(MetaDataTest, RegisteredComponentAnswersByNameAndSharesTheDefinitions) {
    // The test links the library directly, so the factory has to be registered by hand before
    // CreateObject can find it here.
    registerZylMetadata2Component();
    // A new instance per creation, the identifier and the member names in any case.
    const std::shared_ptr<QObject> first = zyl::CreateObject(QStringLiteral("ZylMetaData2.IMetaData"));
    // Neither of the two objects is told to load anything: their answers below come from the
    // definitions that m_meta read in SetUp.
    const std::shared_ptr<QObject> second = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    EXPECT_NE(first.get(), second.get());
    QVariantList args{QStringLiteral("ITEM")};
    EXPECT_EQ(texts(zyl::CallByName(first.get(), QStringLiteral("GETOBJECTKEYS"), args)),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(texts(zyl::CallByName(second.get(), QStringLiteral("getObjectFieldsIncludeVirtual"), args)).size(), 4);
    // Callers that know the interface can cast the created object to it instead of calling by
    // name.
    EXPECT_NE(qobject_cast<IMetaData*>(first.get()), nullptr);
    // The registry outlives this test, so the factory is taken out again for the tests that
    // follow.
    zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData"));
}

TEST_F(MetaDataTest, RefusedDocumentKeepsTheDefinitionsHeld) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Each entry breaks one rule of the format. KEY numbers have to run 1, 2, 3 without a gap or a
    // repeat: 1 and 3 are refused, and so are 1 and 1, and the word "first".
    const Case cases[] = {
        {"not XML", "<OBJECT_DEFINITIONS>"},
        {"other root", "<DEFINITIONS><OBJECT ID=\"X\"/></DEFINITIONS>"},
        {"object without ID", "<OBJECT_DEFINITIONS><OBJECT/></OBJECT_DEFINITIONS>"},
        {"object twice", "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"/><OBJECT ID=\"X\"/></OBJECT_DEFINITIONS>"},
        {"attr without ID", "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><ATTRS><ATTR/></ATTRS></OBJECT></OBJECT_DEFINITIONS>"},
        {"attr twice",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><ATTRS><ATTR ID=\"X.A\"/><ATTR ID=\"X.A\"/></ATTRS></OBJECT>"
         "</OBJECT_DEFINITIONS>"},
        {"key gap",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><ATTRS><ATTR ID=\"X.A\" KEY=\"1\"/><ATTR ID=\"X.B\" KEY=\"3\"/>"
         "</ATTRS></OBJECT></OBJECT_DEFINITIONS>"},
        {"key twice",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><ATTRS><ATTR ID=\"X.A\" KEY=\"1\"/><ATTR ID=\"X.B\" KEY=\"1\"/>"
         "</ATTRS></OBJECT></OBJECT_DEFINITIONS>"},
        {"key not a number",
         "<OBJECT_DEFINITIONS><OBJECT ID=\"X\"><ATTRS><ATTR ID=\"X.A\" KEY=\"first\"/></ATTRS></OBJECT>"
         "</OBJECT_DEFINITIONS>"},
    };
    // The same file is overwritten in each round, and the case's name in the messages tells which
    // text failed.
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("bad.xml"));
        zyltest::writeFile(path, c.text);
        EXPECT_FALSE(m_meta.LoadMetaData(path)) << c.name;
        // ITEM still has its two keys, so a refused load neither clears nor replaces what was
        // held.
        EXPECT_EQ(texts(m_meta.getObjectKeys(QStringLiteral("ITEM"))).size(), 2) << c.name;
        // Nothing of the refused document may be taken over either. In the "key gap" case X.A has
        // a valid KEY 1 before the bad KEY 3, so a load that stored attributes as it went would
        // answer one key here.
        EXPECT_EQ(texts(m_meta.getObjectKeys(QStringLiteral("X"))).size(), 0) << c.name;
    }
    // A file that does not exist is reported by the return value, like a malformed one, and also
    // leaves the definitions in place.
    EXPECT_FALSE(m_meta.LoadMetaData(m_dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(texts(m_meta.getObjectKeys(QStringLiteral("ITEM"))).size(), 2);
}

TEST_F(MetaDataTest, ProgramsFindTheComponentAsAPlugin) {
    // Removes a factory that may be registered in this process, so that the object below has to
    // come from the plugin.
    zyl::unregisterComponent(QStringLiteral("zylmetadata2.IMetaData"));
    const QByteArray saved = qgetenv("ZYL_PLUGIN_PATH");
    qputenv("ZYL_PLUGIN_PATH", ZYLMETADATA2_PLUGIN_DIR);
    const std::shared_ptr<QObject> meta = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
    // Restored before the assertion, because a failing ASSERT leaves the test at once and later
    // tests would then run with the plugin directory still set.
    qputenv("ZYL_PLUGIN_PATH", saved);
    ASSERT_NE(meta, nullptr);
    // The plugin holds its own definitions: it is told which file to read.
    ASSERT_TRUE(zyl::CallByName(meta.get(), QStringLiteral("LoadMetaData"), {m_path}).toBool());
    EXPECT_EQ(texts(zyl::CallByName(meta.get(), QStringLiteral("getObjectKeys"), {QStringLiteral("ITEM")})),
              QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
}

// Load reads "objdef.xml" from the per-user download folder.
class MetaDataLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The optional lets the scope start after the directory is known to be valid and end in
        // TearDown, while the directory still exists.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        m_download = m_dir.filePath(QStringLiteral("KvoPLM/config/download/"));
        // Puts another file in the folder and leaves objdef.xml out, so the first Load of the test
        // finds no document.
        zyltest::writeFile(m_download + QStringLiteral("placeholder"), QByteArray());
    }
    void TearDown() override {
        m_appData.reset();
    }
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    QString m_download;
};

TEST_F(MetaDataLoadTest, LoadReadsTheDownloadFolderAndRaisesWhenItCannot) {
    zylmetadata2::MetaData meta;
    EXPECT_EQ(zylmetadata2::MetaData::defaultPath(), m_download + QStringLiteral("objdef.xml"));
    // Load raises an error where LoadMetaData returns false, so a caller of Load has to be ready
    // to catch.
    try {
        meta.Load();
        FAIL() << "no error for a missing document";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::UserError);
        // Compares the text up to the colon and leaves the reason after it open.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Unable to read the object definitions ") +
                                               m_download + QStringLiteral("objdef.xml: ")))
            << e.description().toStdString();
    }
    zyltest::writeFile(m_download + QStringLiteral("objdef.xml"), kDefinitions);
    // The same instance is used again: a failed Load does not prevent a later one from succeeding.
    meta.Load();
    EXPECT_EQ(texts(meta.getObjectKeys(QStringLiteral("STORTREE"))), QStringList({"STORTREE.STORAGE_ID"}));
}

// The sample shipped in the machine-wide tree gives the keys requests are built with.
TEST(MetaDataSampleTest, ShippedDefinitionsGiveTheProtocolKeys) {
    zylmetadata2::MetaData meta;
    // ASSERT, because without the shipped document the comparisons below would say nothing about
    // its contents.
    ASSERT_TRUE(meta.LoadMetaData(QStringLiteral(ZYL_TEST_SOURCE_DIR) +
                                  QStringLiteral("/../../data/KvoPLM/config/download/objdef.xml")));
    const struct {
        const char* object;
        QStringList keys;
    } cases[] = {
        {"ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}},
        {"DOC", {"DOC.DOC_KEY", "DOC.REVISION"}},
        {"MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}},
        {"EO", {"EO.EO_ID"}},
        {"EO_USER_TASK", {"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"}},
        {"EO_ROUTE_STEP", {"EO_ROUTE_STEP.EO_ID", "EO_ROUTE_STEP.ROUTE_ID", "EO_ROUTE_STEP.STEP_ID"}},
        {"USERS", {"USERS.USER_NAME"}},
        {"MANUFACTURERS", {"MANUFACTURERS.FIRM_ID"}},
        {"SUPPLIER", {"SUPPLIER.SUPPLIER_ID"}},
        {"SUB_CONTRACTOR", {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID"}},
        {"STORTREE", {"STORTREE.STORAGE_ID"}},
        {"KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}},
    };
    // The lists are compared with their order. EO_USER_TASK, for instance, must answer EO_ID,
    // ROUTE_ID, STEP_ID, so swapping two KEY numbers in the shipped file fails here even though
    // the same names remain.
    for (const auto& c : cases)
        EXPECT_EQ(texts(meta.getObjectKeys(QString::fromLatin1(c.object))), c.keys) << c.object;
    const QStringList fields = texts(meta.getObjectFields(QStringLiteral("EO_ROUTE_STEP")));
    // STEP_STATUS_TEXT is the shipped example of a virtual field: it is missing from the plain
    // list and present in the one that includes virtual fields.
    EXPECT_FALSE(fields.contains(QStringLiteral("EO_ROUTE_STEP.STEP_STATUS_TEXT")));
    EXPECT_TRUE(texts(meta.getObjectFieldsIncludeVirtual(QStringLiteral("EO_ROUTE_STEP")))
                    .contains(QStringLiteral("EO_ROUTE_STEP.STEP_STATUS_TEXT")));
}

// The shipped files beside the definitions, and the link identifiers the server stores
// links under.
TEST(MetaDataSampleTest, ShippedFilesAgreeWithEachOtherAndTheServer) {
    const QString download = QStringLiteral(ZYL_TEST_SOURCE_DIR) + QStringLiteral("/../../data/KvoPLM/config/download/");
    zylmetadata2::MetaData meta;
    // Five documents, one for each setter. The checks further down follow names from one document
    // into another, so they need all of them from the same folder.
    meta.setObjectDefFullPath(download + QStringLiteral("objdef.xml"));
    meta.setPreferencesFullPath(download + QStringLiteral("prefs.xml"));
    meta.setUDTPDefFullPath(download + QStringLiteral("udtypes.xml"));
    meta.setDependenciesDefFullPath(download + QStringLiteral("dependencies.xml"));
    meta.setClassificationDefFullPath(download + QStringLiteral("classification.xml"));

    const struct {
        const char* object;
        const char* linked;
        const char* kind;
        const char* id;
    } links[] = {
        {"ITEM", "ITEM", "CHILD_LINKS", "CHILD_LINKS"},
        {"ITEM", "ITEM", "PARENT_LINKS", "PARENT_LINKS"},
        {"ITEM", "ITEM", "LOGICAL_LINK", "GLOBAL_ALTERNATIVE"},
        {"MATERIAL", "MATERIAL", "LOGICAL_LINK", "ALTERNATIVE_MATERIAL"},
        {"ITEM", "KEY_GLOSS", "REFERENCE_LINK", "RELATED_KEYWORD"},
        {"ITEM", "CUSTOMER", "REFERENCE_LINK", "RELATED_CUSTOMER"},
        {"ITEM", "MANUFACTURERS", "REFERENCE_LINK", "ITEM_MNFS"},
        {"ITEM", "SUPPLIER", "REFERENCE_LINK", "ITEM_SUPPLIERS"},
        {"ITEM", "SUB_CONTRACTOR", "REFERENCE_LINK", "ITEM_SUB_CONTRACTOR"},
        {"MATERIAL", "MANUFACTURERS", "REFERENCE_LINK", "RELATED_MNF"},
        {"MATERIAL", "SUPPLIER", "REFERENCE_LINK", "RELATED_SUPPLIERS"},
        {"ITEM", "MATERIAL", "REFERENCE_LINK", "RELATED_MATERIAL"},
        {"DOC", "FILE", "REFERENCE_LINK", "RELATED_FILES"},
        {"FILE", "DOC", "REFERENCE_LINK", "RELATED_DOCS"},
        {"EO", "ITEM", "REFERENCE_LINK", "RELATED_ITEM"},
        {"GROUPS", "USERS", "REFERENCE_LINK", "RELATED_USERS"},
        {"MODIFICATION", "ITEM", "REFERENCE_LINK", "AFFECTED_ITEMS"},
    };
    // The kind decides between links of the same two objects: ITEM to ITEM gives CHILD_LINKS,
    // PARENT_LINKS or GLOBAL_ALTERNATIVE. The direction counts too, as DOC to FILE gives
    // RELATED_FILES and FILE to DOC gives RELATED_DOCS.
    for (const auto& l : links)
        EXPECT_EQ(meta.getLinkBetween2Obj(QString::fromLatin1(l.object), QString::fromLatin1(l.linked),
                                          QString::fromLatin1(l.kind)),
                  QVariant(QString::fromLatin1(l.id)))
            << l.object << " " << l.linked << " " << l.kind;

    // Every server preference the host reads is there.
    for (const char* name : {"REF_DESIGNATION", "REF_DESIGNATION_GROUPING", "WF_MANDATORY_COMMENTS", "TASK_APPROVE_DOUBLE",
                             "CATEGORY_MULTI_UNITS_IN_USE", "ADMIN_PASSWORD_MODE", "TextSearch-PortNo", "CONNECTIVITY"}) {
        bool found = false;
        const zyl::VbArray prefs = zyl::toArray(meta.getPreferencesAsArray());
        // The preferences are a two-dimensional array with one row for each preference and its
        // name in column 0, so the search runs over the first dimension.
        for (int i = 0; i <= prefs.ubound(1); ++i) found = found || prefs.at(i, 0) == QVariant(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
    }
    // The value lists and dependencies name types and attributes that exist.
    const QVariant priority = meta.getObjectAttrProperties(QStringLiteral("EO"), QStringLiteral("EO.PRIORITY"));
    // ASSERT, because elements 6 and 7 are read from this answer next.
    ASSERT_TRUE(zyl::IsArray(priority));
    EXPECT_EQ(zyl::toArray(priority).at(6), QVariant(QStringLiteral("ZZ_UDCDTYPE")));
    // Element 7 of the attribute's properties is passed on as the name of the value list, which
    // must hold a value described as "Normal". This ties the object definitions to the
    // user-defined types.
    EXPECT_EQ(meta.getUdTypeValueByDesc(zyl::vbText(zyl::toArray(priority).at(7)), QStringLiteral("Normal")), "NORMAL");
    EXPECT_TRUE(meta.DepTypeExists(QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT"), QStringLiteral("REF_LIST")));
    // Each attribute that the dependency names must exist on MATERIAL, which ties the dependencies
    // document to the object definitions.
    for (const QString& attr : texts(meta.GetDependParams(QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT"),
                                                          QStringLiteral("REF_LIST"))))
        EXPECT_TRUE(meta.ObjectAttrExist(QStringLiteral("MATERIAL"), attr)) << attr.toStdString();
    QString category = QStringLiteral("FASTENER");
    EXPECT_FALSE(meta.getCategoryAtrrs(category).isEmpty());

    // These are the five paths set at the top of the test, now reached by property name. A setter
    // added there needs its name in this list.
    for (const char* property : {"ObjectDefFullPath", "PreferencesFullPath", "UDTPDefFullPath", "DependenciesDefFullPath",
                                 "ClassificationDefFullPath"})
        zyl::SetProperty(&meta, QString::fromLatin1(property), QString());
}

}  // namespace
