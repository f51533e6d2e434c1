// The entry control in the shared host's per-user tree: its fields from the page's list of
// "zylProvider.xml", labelled and typed by the resources and the UI definition, pre-filled from
// the buffer, and the name and value array it hands to the page.

#include "GenLinksCtl.h"
#include "zylgenlinks.h"

#include "HostEnvironment.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so it is not deleted here; the variable only exists to make the call happen.
[[maybe_unused]] static auto* const genLinksEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

// Builds the (0 To 1, 0 To n - 1) array of names and values: three pairs give an upper bound of 2
// in the second dimension.
QVariant genLinksPairs(const QList<QPair<QString, QString>>& pairs) {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(pairs.size()) - 1);
    for (int k = 0; k < pairs.size(); ++k) {
        array.set(0, k, pairs[k].first);
        array.set(1, k, pairs[k].second);
    }
    return zyl::vbArray(array);
}

// Reads such an array back by name, so a test need not know the column of a field. A name that
// occurs twice keeps its last value.
QMap<QString, QString> genLinksMap(const QVariant& value) {
    QMap<QString, QString> map;
    const zyl::VbArray array = zyl::toArray(value);
    for (int k = 0; k <= array.ubound(2); ++k) map[zyl::vbText(array.at(0, k))] = zyl::vbText(array.at(1, k));
    return map;
}

class GenLinksTest : public ::testing::Test {
protected:
    // The component is registered before CreateObject looks it up by program ID. m_ctl only
    // borrows the control; m_object keeps it alive.
    void SetUp() override {
        registerZylGenLinksComponent();
        m_object = zyl::CreateObject("zylgenlinks.zylgenlinksctl");
        m_ctl = qobject_cast<zylgenlinks::zylgenlinksctl*>(m_object.get());
        ASSERT_NE(m_ctl, nullptr);
        // The date cases change the default locale of the whole process, so the one in force is
        // kept for TearDown, which also runs after a failed assertion.
        m_saved = QLocale();
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

    // The update dialog's buffer for manufacturer part M-03 / ND-400 of P-1110.
    zyl::Collection updateBuffer() {
        zyl::Collection buffer;
        // Add takes the value first and the key second. This entry picks the list of fields to
        // show.
        buffer.Add(QStringLiteral("MANUF_SUPPLIER_LIST_UPDATE_LINKS"), QStringLiteral("PAGE_KEY"));
        buffer.Add(genLinksPairs({{"ITEM.ITEM_KEY", "P-1110"},
                                  {"ITEM_SUPPLIERS.MANUF_ID", "M-03"},
                                  {"ITEM_SUPPLIERS.MANUF_CAT_NO", "ND-400"}}),
                   QStringLiteral("ARR_CHILD_LINK_DATA"));
        return buffer;
    }

    std::shared_ptr<QObject> m_object;
    zylgenlinks::zylgenlinksctl* m_ctl = nullptr;
    QLocale m_saved;
};

}  // namespace

TEST_F(GenLinksTest, OneLabelledTypedFieldPerColumnOfThePagesList) {
    // The second argument is the wizard section; with Nothing there, the list is named by the
    // buffer's "PAGE_KEY".
    zyl::CallByName(m_ctl, "PageInit", QVariantList{QVariant::fromValue(updateBuffer()), zyl::vbNothing()});
    const QStringList names = m_ctl->fieldNames();
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names.first(), "SUPPLIER.SUPPLIER_ID");
    EXPECT_TRUE(names.contains("ITEM_SUPPLIERS.MANUF_ID"));
    // The star goes with a required field: the supplier has one, the optional comments do not.
    EXPECT_EQ(m_ctl->label("SUPPLIER.SUPPLIER_ID")->text(), "Supplier *");
    EXPECT_EQ(m_ctl->label("ITEM_SUPPLIERS.COMMENTS")->text(), "Comments");
    EXPECT_TRUE(m_ctl->isRequired("SUPPLIER.SUPPLIER_ID"));
    EXPECT_TRUE(m_ctl->isRequired("ITEM_SUPPLIERS.VENDOR_CAT_NO"));
    EXPECT_FALSE(m_ctl->isRequired("ITEM_SUPPLIERS.COMMENTS"));
    EXPECT_TRUE(m_ctl->isDate("ITEM_SUPPLIERS.DATE_EFF_FROM"));
    EXPECT_FALSE(m_ctl->isDate("ITEM_SUPPLIERS.COMMENTS"));
    // Pre-filled from the link data for the names it shows.
    EXPECT_EQ(m_ctl->field("ITEM_SUPPLIERS.MANUF_ID")->text(), "M-03");
    EXPECT_EQ(m_ctl->field("ITEM_SUPPLIERS.MANUF_CAT_NO")->text(), "ND-400");
    // The buffer has no pair of this name, so the field starts empty.
    EXPECT_EQ(m_ctl->field("SUPPLIER.SUPPLIER_ID")->text(), "");
}

TEST_F(GenLinksTest, TheArrayIsEmptyWhileARequiredFieldIsEmptyAndCarriesWireDates) {
    zyl::CallByName(m_ctl, "PageInit", QVariantList{QVariant::fromValue(updateBuffer()), zyl::vbNothing()});
    // The required fields are filled one at a time, and the control must hand over no array until
    // the last of them, the priority, has a value.
    EXPECT_FALSE(zyl::IsArray(zyl::CallByName(m_ctl, "ControlDataAsArray")));
    m_ctl->field("SUPPLIER.SUPPLIER_ID")->setText("S-03");
    EXPECT_FALSE(zyl::IsArray(zyl::CallByName(m_ctl, "ControlDataAsArray")));
    m_ctl->field("ITEM_SUPPLIERS.VENDOR_CAT_NO")->setText("V-1");
    EXPECT_FALSE(zyl::IsArray(zyl::CallByName(m_ctl, "ControlDataAsArray")));  // the priority is required too
    m_ctl->field("ITEM_SUPPLIERS.PRIORITY")->setText("1");

    struct Case {
        const char* locale;
        const char* typed;
        const char* sent;
    };
    // Only a real date changes its form: "31.12.2005" typed under de_DE leaves as "12/31/2005".
    // The words "FOREVER" and "(**Today**)" and an empty text pass as typed.
    for (const Case& c : {Case{"en_US", "12/31/2005", "12/31/2005"}, Case{"de_DE", "31.12.2005", "12/31/2005"},
                          Case{"de_DE", "FOREVER", "FOREVER"}, Case{"en_US", "(**Today**)", "(**Today**)"},
                          Case{"en_US", "", ""}}) {
        // The control is not initialised again between the cases, so the date must be read by the
        // locale in force when the array is asked for.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        m_ctl->field("ITEM_SUPPLIERS.DATE_EFF_THRU")->setText(c.typed);
        const QVariant data = zyl::CallByName(m_ctl, "ControlDataAsArray");
        ASSERT_TRUE(zyl::IsArray(data));
        const zyl::VbArray array = zyl::toArray(data);
        EXPECT_EQ(array.lbound(1), 0);
        EXPECT_EQ(array.ubound(1), 1);
        // Twelve fields counted from 0 end at 11, so optional fields left empty are in the array
        // too.
        EXPECT_EQ(array.ubound(2), 11);
        EXPECT_EQ(zyl::vbText(array.at(0, 0)), "SUPPLIER.SUPPLIER_ID");
        const QMap<QString, QString> values = genLinksMap(data);
        EXPECT_EQ(values["SUPPLIER.SUPPLIER_ID"], "S-03");
        EXPECT_EQ(values["ITEM_SUPPLIERS.MANUF_CAT_NO"], "ND-400");
        EXPECT_EQ(values["ITEM_SUPPLIERS.DATE_EFF_THRU"], c.sent) << c.locale << " " << c.typed;
    }
}

TEST_F(GenLinksTest, ClearmeRestoresThePresetsAndUpdateShowsARow) {
    zyl::CallByName(m_ctl, "PageInit", QVariantList{QVariant::fromValue(updateBuffer()), zyl::vbNothing()});
    m_ctl->field("SUPPLIER.SUPPLIER_ID")->setText("S-03");
    m_ctl->field("ITEM_SUPPLIERS.MANUF_ID")->setText("M-09");
    // Going back to the presets is not the same as emptying: the typed "M-09" returns to the
    // buffer's "M-03", while the supplier, which had no preset, becomes empty.
    zyl::CallByName(m_ctl, "clearme");
    EXPECT_EQ(m_ctl->field("SUPPLIER.SUPPLIER_ID")->text(), "");
    EXPECT_EQ(m_ctl->field("ITEM_SUPPLIERS.MANUF_ID")->text(), "M-03");

    // The lower-case name must still find its field, and a field that the row does not mention
    // keeps its value, as "M-03" shows below.
    zyl::CallByName(m_ctl, "FillValuesForUpdate",
                    QVariantList{genLinksPairs({{"supplier.supplier_id", "S-01"}, {"ITEM_SUPPLIERS.COMMENTS", "a & b"}})});
    EXPECT_EQ(m_ctl->field("SUPPLIER.SUPPLIER_ID")->text(), "S-01");
    EXPECT_EQ(m_ctl->field("ITEM_SUPPLIERS.COMMENTS")->text(), "a & b");
    EXPECT_EQ(m_ctl->field("ITEM_SUPPLIERS.MANUF_ID")->text(), "M-03");
    EXPECT_NO_THROW(zyl::CallByName(m_ctl, "wizardPageRefresh"));
}

TEST_F(GenLinksTest, AWizardSectionNamesItsListByPageKeyOrByItsOwnName) {
    // Three sections for three ways to name a list: by the element's own name, by a "PAGE_KEY"
    // child, and by a key that has no list.
    zyl::XmlDocument document;
    document.loadXML("<W><MANUF_LIST_LINKS><OBJECT_TYPE>MANUFACTURERS</OBJECT_TYPE></MANUF_LIST_LINKS>"
                     "<OTHER><PAGE_KEY>MATERIAL_SUPPL_LIST_LINKS</PAGE_KEY></OTHER><NONE><PAGE_KEY>NO_LIST</PAGE_KEY></NONE></W>");
    struct Case {
        const char* section;
        const char* firstField;
        int count;
    };
    // "OTHER" is no list name itself, so its eight fields can only come from its "PAGE_KEY".
    // "NONE" points to an unknown list and gives no fields rather than an error.
    for (const Case& c : {Case{"MANUF_LIST_LINKS", "MANUFACTURERS.FIRM_ID", 6},
                          Case{"OTHER", "SUPPLIER.SUPPLIER_ID", 8}, Case{"NONE", "", 0}}) {
        const zyl::XmlNode section = document.selectSingleNode(QStringLiteral("//") + c.section);
        // The same control takes each section in turn, so the fields of the one before must be
        // gone: 6, then 8, then 0. The empty collection leaves the section as the only source of
        // the list.
        zyl::CallByName(m_ctl, "PageInit", QVariantList{QVariant::fromValue(zyl::Collection()), QVariant::fromValue(section)});
        EXPECT_EQ(m_ctl->fieldNames().size(), c.count) << c.section;
        // value(0) of an empty list is an empty string, so the "NONE" case needs no branch of its
        // own.
        EXPECT_EQ(m_ctl->fieldNames().value(0), c.firstField) << c.section;
    }
    // Without fields there is nothing to hand over.
    EXPECT_FALSE(zyl::IsArray(zyl::CallByName(m_ctl, "ControlDataAsArray")));
}
