// Default values of "defaults.xml": the template list (preferred first, only templates),
// a template's defaults, the one default of an attribute, link templates, a missing file
// and the box of a malformed template. Each case writes its document into the download
// folder; the shipped file is put back afterwards.

#include "AttrsTestSupport.h"

#include "clsUIDefultsWrapper.h"

#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Checks how clsUIDefultsWrapper turns the templates of the defaults file into lists and
// name-value rows. The wrapper loads the file in its constructor, so a test writes the document
// first and creates the wrapper afterwards. This text is the common document, and its %EXTRA% mark
// lets a case add one more template to ITEM. Results have two kinds of nothing, an empty array and
// an invalid variant, and the tests keep them apart. The file is shared by the tests, so the
// fixture saves and restores it around each one.
const char* const kDwDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<DEFAULTS>
  <OBJECT_DEF TITLE="ITEM">
    <TEMPLATE ID="Standard" PREFERRED="0">
      <ATTRS>
        <ATTR ATTR_NAME="ITEM.ITEM_CLASS" DEFAULT_VALUE="PART"/>
        <!-- the unit follows -->
        <ATTR ATTR_NAME="ITEM.UNIT" DEFAULT_VALUE="PCS"/>
      </ATTRS>
    </TEMPLATE>
    <!-- the preferred template -->
    <TEMPLATE ID="Purchased" PREFERRED="1">
      <ATTRS>
        <ATTR ATTR_NAME="ITEM.ITEM_CLASS" DEFAULT_VALUE="PURCHASED"/>
        <ATTR ATTR_NAME="ITEM.ITEM_NAME" DEFAULT_VALUE="1 &lt; 2 &amp; more"/>
      </ATTRS>
    </TEMPLATE>
    <LINKS>
      <LINK_DEF TITLE="CHILD_LINKS">
        <TEMPLATE ID="Line" PREFERRED="1">
          <ATTRS>
            <ATTR ATTR_NAME="CHILD_LINKS.QUANTITY" DEFAULT_VALUE="2"/>
          </ATTRS>
        </TEMPLATE>
      </LINK_DEF>
    </LINKS>
    %EXTRA%
  </OBJECT_DEF>
  <OBJECT_DEF TITLE="DOC">
    <TEMPLATE ID="O'Brien" PREFERRED="0">
      <ATTRS><ATTR ATTR_NAME="DOC.DOC_TYPE" DEFAULT_VALUE="MEMO"/></ATTRS>
    </TEMPLATE>
  </OBJECT_DEF>
  <OBJECT_DEF TITLE="FOLDER">
    <LINKS/>
  </OBJECT_DEF>
</DEFAULTS>
)";

// Saving and restoring sit in the constructor and destructor, so the file comes back even when a
// failed assertion leaves the test body early.
class DefaultsWrapperTest : public ::testing::Test {
protected:
    // Reads the current file before any test body can overwrite or remove it.
    DefaultsWrapperTest() : m_shipped(zyltest::readFile(clsUIDefultsWrapper::defaultsPath())) {}
    ~DefaultsWrapperTest() override {
        // Empty content counts as "there was no file", so the test's document is removed instead
        // of leaving an empty file behind.
        if (m_shipped.isEmpty()) QFile::remove(clsUIDefultsWrapper::defaultsPath());
        else zyltest::writeFile(clsUIDefultsWrapper::defaultsPath(), m_shipped);
    }
    // The extra text lands after LINKS, so an added template is the last of ITEM in document
    // order. Without an argument the mark is replaced by nothing.
    void write(const QString& extra = QString()) {
        QString text = QString::fromUtf8(kDwDocument);
        text.replace(QStringLiteral("%EXTRA%"), extra);
        zyltest::writeFile(clsUIDefultsWrapper::defaultsPath(), text.toUtf8());
    }
    // Turns anything but an array into the marker "(Empty)", so a missing list cannot pass for a
    // list without entries.
    static QStringList dwList(const QVariant& v) { return zyl::IsArray(v) ? zyl::toArray(v).toStringList() : QStringList{"(Empty)"}; }

    QByteArray m_shipped;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(DefaultsWrapperTest, TemplateListHasThePreferredFirstAndOnlyTemplates) {
    struct Case {
        const char* what;
        QString extra;
        QString type;
        QStringList list;
    };
    // A preferred template takes the first place and the one it displaces goes to the end.
    // Standard, then Purchased gives {Purchased, Standard}; Tool then pushes Purchased behind
    // Standard, giving {Tool, Standard, Purchased}. The template "Line" under LINKS does not
    // appear for ITEM, because it belongs to a link.
    const Case cases[] = {
        {"two templates, the second preferred", "", "ITEM", {"Purchased", "Standard"}},
        {"a third preferred after them", "<TEMPLATE ID=\"Tool\" PREFERRED=\"1\"/>", "ITEM", {"Tool", "Standard", "Purchased"}},
        {"a type with links only", "", "FOLDER", {}},
        {"a type without definition", "", "MATERIAL", {}},
        {"a name with an apostrophe", "", "DOC", {"O'Brien"}},
    };
    for (const Case& c : cases) {
        write(c.extra);
        clsUIDefultsWrapper defaults;
        const QVariant list = defaults.GetObjectDefTypeList(c.type);
        // A type without templates or without a definition still gives an array, only an empty
        // one. An invalid result is kept for failures.
        ASSERT_TRUE(zyl::IsArray(list)) << c.what;
        EXPECT_EQ(dwList(list), c.list) << c.what;
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(DefaultsWrapperTest, TemplateDefaultsByNameOrPreferred) {
    write();
    clsUIDefultsWrapper defaults;
    // An empty name selects the preferred template, here Purchased. The XML entities arrive
    // decoded, as "1 < 2 & more".
    EXPECT_EQ(nameValueRows(defaults.GetObjectDefaultValues("ITEM", "")),
              (QStringList{"ITEM.ITEM_CLASS=PURCHASED", "ITEM.ITEM_NAME=1 < 2 & more"}));
    // The comment between the two defaults gives an empty middle row.
    EXPECT_EQ(nameValueRows(defaults.GetObjectDefaultValues("ITEM", "Standard")),
              (QStringList{"ITEM.ITEM_CLASS=PART", "=", "ITEM.UNIT=PCS"}));
    // An unknown name does not fall back to the preferred template. The result is invalid, as for
    // a type without a definition.
    EXPECT_FALSE(defaults.GetObjectDefaultValues("ITEM", "Unknown").isValid());
    EXPECT_FALSE(defaults.GetObjectDefaultValues("MATERIAL", "").isValid());
    // The apostrophe in the name must not end a quoted string in the lookup.
    EXPECT_EQ(nameValueRows(defaults.GetObjectDefaultValues("DOC", "O'Brien")), QStringList{"DOC.DOC_TYPE=MEMO"});
    // Link defaults are found by object type and link type together, and the empty name again
    // selects the preferred template.
    EXPECT_EQ(nameValueRows(defaults.GetLinkDefaultValues("ITEM", "CHILD_LINKS", "")), QStringList{"CHILD_LINKS.QUANTITY=2"});
    EXPECT_FALSE(defaults.GetLinkDefaultValues("ITEM", "RELATED_DOC", "").isValid());

    // One attribute: the first template in the document naming it, preferred or not.
    EXPECT_EQ(defaults.GetAttrDefaultValue("ITEM", "ITEM.ITEM_CLASS", ""), "PART");
    // Standard does not name this attribute, so the search goes on to Purchased.
    EXPECT_EQ(defaults.GetAttrDefaultValue("ITEM", "ITEM.ITEM_NAME", ""), "1 < 2 & more");
    // An attribute without a default gives an empty string, while a missing template gives an
    // invalid variant.
    EXPECT_EQ(defaults.GetAttrDefaultValue("ITEM", "ITEM.GENERIC", ""), "");
    // The third argument sends the search to the templates of that link type instead of the
    // object's own.
    EXPECT_EQ(defaults.GetAttrDefaultValue("ITEM", "CHILD_LINKS.QUANTITY", "CHILD_LINKS"), "2");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The two failures surface differently: a missing file throws from the constructor, while a
// malformed template is caught in the method and shown in a message box.
TEST_F(DefaultsWrapperTest, MissingFileAndMalformedTemplatesAreReported) {
    QFile::remove(clsUIDefultsWrapper::defaultsPath());
    try {
        clsUIDefultsWrapper defaults;
        // Reached only when the constructor did not throw.
        ADD_FAILURE() << "a missing file was loaded";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::UserError);
        // The leading space belongs to the message, and the comparison is exact.
        EXPECT_EQ(e.description(), QStringLiteral(" Can not load file :") + clsUIDefultsWrapper::defaultsPath());
    }

    struct Case {
        const char* what;
        QString extra;
    };
    // Each case adds one bad template after two good ones. The whole list is given up, not just
    // the bad entry.
    const Case cases[] = {{"a template without ID", "<TEMPLATE PREFERRED=\"0\"/>"},
                          {"a template without PREFERRED", "<TEMPLATE ID=\"X\"/>"},
                          {"PREFERRED not a number", "<TEMPLATE ID=\"X\" PREFERRED=\"yes\"/>"}};
    for (const Case& c : cases) {
        // Records accumulate, so without this the count of one message would fail from the second
        // case on.
        zyltest::scriptedDialogs().clear();
        write(c.extra);
        clsUIDefultsWrapper defaults;
        EXPECT_FALSE(defaults.GetObjectDefTypeList("ITEM").isValid()) << c.what;
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1) << c.what;
        EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.startsWith(
            QStringLiteral("Error in clsUIDefultsWrapper.GetObjectDefTypeList :")))
            << c.what;
        EXPECT_EQ(zyltest::scriptedDialogs().records()[0].buttons(), zyl::vb::OKOnly) << c.what;
    }
}

// Writes no document, so it reads the shipped file and relies on the other tests having restored
// it.
TEST_F(DefaultsWrapperTest, ShippedDefaultsOfferTheSampleTemplates) {
    clsUIDefultsWrapper defaults;
    EXPECT_EQ(dwList(defaults.GetObjectDefTypeList("ITEM")), (QStringList{"Purchased", "Standard"}));
    EXPECT_EQ(dwList(defaults.GetObjectDefTypeList("DOC")), (QStringList{"Drawing", "Datasheet"}));
    // PART is returned although Purchased heads the list, so the order of the list does not decide
    // the default of a single attribute.
    EXPECT_EQ(defaults.GetAttrDefaultValue("ITEM", "ITEM.ITEM_CLASS", ""), "PART");
    EXPECT_EQ(nameValueRows(defaults.GetLinkDefaultValues("ITEM", "CHILD_LINKS", "")),
              (QStringList{"CHILD_LINKS.QUANTITY=1", "CHILD_LINKS.AS_REQUIRED=No"}));
}

}  // namespace
