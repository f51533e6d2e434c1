// The attributes control as a wizard page: the page key and the page's object from the
// section and the shared buffer, and the steps document its readiness writes.

#include "AttrsTestSupport.h"

#include "ctlAttributes.h"

#include "Collection.h"
#include "Dialogs.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "xml/Xml.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// The parsed document is static, so it stays alive after the return. Each call loads new text into
// that same document, so hand a section to its page before asking for the next one.
QVariant awSection(const QString& xml) {
    static zyl::XmlDocument document;
    document.loadXML(xml);
    return QVariant::fromValue(document.documentElement());
}

// Builds the name and value table that a page reads under "OBJECT_VALUES": one row per pair from
// 0, the name in column 0 and the value in column 1. Three pairs give the bounds 0 to 2 by 0 to 1.
QVariant awRows(const QList<std::pair<QString, QString>>& rows) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        table.set(i, 0, rows[i].first);
        table.set(i, 1, rows[i].second);
    }
    return zyl::vbArray(table);
}

class AttributesWizardPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is put back to its seed before each test, and a failed reseed ends the test
        // here, before it can run on data left by another one.
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        // The name holds markup characters on purpose, for the escaping checks of the steps
        // document. The item class is one for which the rules make the element identifier
        // mandatory.
        m_buffer.Add(awRows({{"ITEM.ITEM_KEY", "P-7000"},
                             {"ITEM.ITEM_NAME", "Valve <DN50> & seat"},
                             {"ITEM.ITEM_CLASS", "WBS"}}),
                     QStringLiteral("OBJECT_VALUES"));
    }
    void init(ctlAttributes& page, const QString& section) { page.wizardPageInit(m_buffer, awSection(section)); }
    // A missing "STEPS_DATA" reads as an empty text, so a test that expects a step fails on its
    // comparison and not inside the look-up.
    QString steps() const {
        return m_buffer.Exists(QStringLiteral("STEPS_DATA")) ? zyl::vbText(m_buffer.item(QStringLiteral("STEPS_DATA")))
                                                             : QString();
    }
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }

    // Members are destroyed in reverse order, so the scripted dialogs outlast both the buffer and
    // the environment that puts the client's files back.
    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    zyl::Collection m_buffer;
};

// Without a PAGE_KEY element this section leaves the page key to the name of its root element,
// "ATTR_PAGE".
const QString kAwItemPage = QStringLiteral("<ATTR_PAGE><OBJECT_TYPE>ITEM</OBJECT_TYPE></ATTR_PAGE>");

TEST_F(AttributesWizardPageTest, ThePageKeyComesFromPageKeyOrTheSectionsNameAndTheModeFromTheBuffer) {
    ctlAttributes byName;
    // The mode is present but empty, and the page is still expected to take the create mode, so an
    // empty entry must not be passed on as a mode.
    m_buffer.Add(QString(), QStringLiteral("Mode_UI"));
    init(byName, kAwItemPage);
    EXPECT_EQ(byName.PageKey(), "ATTR_PAGE");
    EXPECT_EQ(byName.ModeUI(), "UI_ENABLED_CREATE");
    EXPECT_EQ(byName.ObjectState(), ctlAttributes::Create);
    EXPECT_TRUE(byName.Buffer().isSameAs(m_buffer));  // held, not copied
    EXPECT_EQ(byName.GetAttributeProperty(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("VALUE")), "P-7000");

    // A second page on the same buffer: here the root is again ATTR_PAGE, but the PAGE_KEY element
    // wins and gives "X_PAGE".
    ctlAttributes byKey;
    init(byKey, QStringLiteral("<ATTR_PAGE><PAGE_KEY>X_PAGE</PAGE_KEY><OBJECT_TYPE>ITEM</OBJECT_TYPE></ATTR_PAGE>"));
    EXPECT_EQ(byKey.PageKey(), "X_PAGE");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AttributesWizardPageTest, ASectionWithoutObjectTypeIsReportedWithBufferAndPageKeySet) {
    // The expectation is set up before the page starts, because the error is reported during init.
    // The source text ends with a blank, which belongs to the comparison.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlAttributes:wizardPageInit "));
    ctlAttributes page;
    init(page, QStringLiteral("<ATTR_PAGE/>"));
    EXPECT_EQ(page.PageKey(), "ATTR_PAGE");
    EXPECT_TRUE(page.Buffer().isSameAs(m_buffer));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("ctlAttributes:wizardPageInit "))) << boxes()[0].details.toStdString();
}

TEST_F(AttributesWizardPageTest, ABufferWithoutTheValuesStartsThePageEmpty) {
    // This buffer lacks "OBJECT_VALUES" altogether. That is a valid start and not an error: the
    // values read as empty and no box is shown.
    zyl::Collection empty;
    ctlAttributes page;
    page.wizardPageInit(empty, awSection(kAwItemPage));
    EXPECT_EQ(page.GetAttributeProperty(QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("VALUE")), "");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AttributesWizardPageTest, ReadyWritesThePagesStepFirstAndReplacesItOnTheNextReadiness) {
    // The buffer already holds three steps of other pages, the last one without an ID, to show
    // which of them survive when this page adds its own.
    m_buffer.Add(QStringLiteral("<Data><WIZARD_STEP ID=\"LINKS\"><A/></WIZARD_STEP><WIZARD_STEP ID=\"FILES\"><B/>"
                                "</WIZARD_STEP><WIZARD_STEP><NO_ID/></WIZARD_STEP></Data>"),
                 QStringLiteral("STEPS_DATA"));
    ctlAttributes page;
    init(page, kAwItemPage);
    ASSERT_TRUE(page.wizardPageReady());
    const QString first = steps();
    EXPECT_TRUE(first.startsWith(QStringLiteral("<Data><WIZARD_STEP ID=\"ATTR_PAGE\"><IN_OBJECT ID=\"ITEM\">")))
        << first.toStdString();
    // LINKS and FILES keep their order behind the page's step, while the step without an ID is no
    // longer in the document.
    EXPECT_TRUE(first.endsWith(QStringLiteral("</IN_OBJECT></WIZARD_STEP><WIZARD_STEP ID=\"LINKS\"><A/></WIZARD_STEP>"
                                              "<WIZARD_STEP ID=\"FILES\"><B/></WIZARD_STEP></Data>")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<ITEM.ITEM_CLASS>WBS</ITEM.ITEM_CLASS>")));
    // Markup in a value is escaped once and reads back unchanged.
    EXPECT_TRUE(first.contains(QStringLiteral("<ITEM.ITEM_NAME>Valve &lt;DN50&gt; &amp; seat</ITEM.ITEM_NAME>")))
        << first.toStdString();
    // Parsing the text again proves the escaping is single: a value escaped twice would read back
    // as "&lt;DN50&gt;" and not as "<DN50>".
    zyl::XmlDocument parsed;
    ASSERT_TRUE(parsed.loadXML(first));
    EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("//IN_OBJECT/ITEM.ITEM_NAME")).text(), "Valve <DN50> & seat");
    // Ready again: the page's step is replaced, not added.
    ASSERT_TRUE(page.wizardPageReady());
    // Comparing the whole text catches a second copy of the step as well as any change in the
    // order of the others.
    EXPECT_EQ(steps(), first);
}

TEST_F(AttributesWizardPageTest, WithoutStepsDataThePageStoresItsStepAloneAndMissingValuesStopIt) {
    ctlAttributes page;
    init(page, kAwItemPage);
    // Readiness succeeds here because SetUp supplied values for the mandatory attributes; the
    // second half of the test takes one of them away.
    ASSERT_TRUE(page.wizardPageReady());
    EXPECT_TRUE(steps().startsWith(QStringLiteral("<Data><WIZARD_STEP ID=\"ATTR_PAGE\">")));
    // The searched text starts with the opening bracket, so closing tags, which begin with "</",
    // are not counted.
    EXPECT_EQ(steps().count(QStringLiteral("<WIZARD_STEP")), 1);

    // A mandatory value emptied: the message alone, False, the buffer as it was.
    const QString before = steps();
    // ITEM.ITEM_NAME is mandatory, so emptying it alone is enough to make the next readiness fail.
    page.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QString());
    EXPECT_FALSE(page.wizardPageReady());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].icon(), zyl::vb::Exclamation);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("The following mandatory fields have no value:\n")))
        << boxes()[0].text.toStdString();
    // A missing value is a user's mistake, so the box must be the plain exclamation and not the
    // report used for program errors.
    EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("critical error")));
    EXPECT_EQ(steps(), before);
}

TEST_F(AttributesWizardPageTest, AMaterialPageStoresItsUnitOfMeasureAndOtherTypesDoNot) {
    ctlAttributes item;
    init(item, kAwItemPage);
    ASSERT_TRUE(item.wizardPageReady());
    EXPECT_FALSE(m_buffer.Exists(QStringLiteral("UNIT_OF_MEASURE")));

    // The material gets a buffer of its own, so nothing the item page stored can satisfy the
    // check. The expected "KG" is the MATERIAL.UNIT value of this table.
    zyl::Collection buffer;
    buffer.Add(awRows({{"MATERIAL.MATERIAL_ID", "M-9"}, {"MATERIAL.MATERIAL_NAME", "Steel"}, {"MATERIAL.UNIT", "KG"}}),
               QStringLiteral("OBJECT_VALUES"));
    ctlAttributes material;
    material.wizardPageInit(buffer, awSection(QStringLiteral("<MAT_PAGE><OBJECT_TYPE>MATERIAL</OBJECT_TYPE></MAT_PAGE>")));
    ASSERT_TRUE(material.wizardPageReady());
    EXPECT_EQ(zyl::vbText(buffer.item(QStringLiteral("UNIT_OF_MEASURE"))), "KG");
}

}  // namespace
