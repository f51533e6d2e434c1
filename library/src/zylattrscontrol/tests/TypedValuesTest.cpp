// One path for a typed value, from the cell of the attributes grid to the server: what the
// user types is stored in the form the wire carries (dates read in the user's own form, list
// captions as their stored values), or refused by the row's check with a sentence that names
// the field and the rule, the text staying in the cell. Every template default of the shipped
// defaults passes the same check, and a saved value comes back shown as it was typed.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "ctlAttributes.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

QVariant tvList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

class TypedValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        m_window.resize(700, 700);
        m_control = new ctlAttributes(&m_window);
        m_control->resize(700, 700);
        m_control->Init();
        m_control->setComm(&m_comm);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override {
        delete m_control;
        QLocale::setDefault(QLocale::c());
    }
    // An item of the sample in work, shown for an update.
    void loadItem(const QString& key = QStringLiteral("P-1550"), const QString& revision = QStringLiteral("A")) {
        ASSERT_TRUE(m_control->Load(QStringLiteral("ITEM"), ctlAttributes::Update, QVariant(), tvList({key, revision}),
                                    QStringLiteral("UI_ENABLED_UPDATE"), false, true, false));
        m_control->DisplayObject();
    }
    zyl::FlexGridModel& grid() { return *m_control->fg()->model(); }
    int col(const char* key) { return grid().ColIndex(QString::fromLatin1(key)); }
    int row(const char* attr) { return rowOf(grid(), QLatin1String(attr)); }
    QString at(const char* attr, const char* key) { return cell(grid(), QLatin1String(attr), QLatin1String(key)); }
    void put(int r, const char* key, const QString& text) { grid().setTextMatrix(r, col(key), text); }
    void click(int r, int c) {
        m_control->fg()->setFocus();
        QTest::mouseClick(m_control->fg()->viewport(), Qt::LeftButton, Qt::NoModifier, m_control->fg()->cellRect(r, c).center());
    }
    // Types into the value cell of the row (an entry of a closed list is chosen from it) and
    // ends with the key (Enter or Tab), as the user does.
    void type(int r, const QString& text, Qt::Key end = Qt::Key_Return) {
        click(r, col("DISPLAY_VALUE"));
        QTest::keyClick(m_control->fg()->viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
            const int index = combo->findText(text);
            ASSERT_GE(index, 0) << text.toStdString() << " is not offered";
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        } else {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, end);
    }
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }
    // The item's field as the server holds it.
    static QString stored(const QString& key, const QString& field) {
        pdmtest::TestServer* server = host().server();
        const QString session = server->login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
        const QByteArray reply = server->call(pdmtest::request(
            pdmtest::sessionInfo(session), QStringLiteral("SelkoQuery"),
            "<OBJECTS><SELECT_FIELDS><" + field.toUtf8() + "></" + field.toUtf8() + "></SELECT_FIELDS>"
            "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS><CONDITION0 TYPE=\"SIMPLE_CONDITION\">"
            "<Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field><Condition>EQU</Condition>"
            "<Value>" + pdmtest::xmlEscape(key) + "</Value></CONDITION0><CONDITION1 TYPE=\"SIMPLE_CONDITION\"><Relation>AND"
            "</Relation><Link></Link><Object>ITEM</Object><Field>ITEM.REVISION</Field><Condition>EQU</Condition><Value>A</Value>"
            "</CONDITION1></OBJECTS>"));
        zyl::XmlDocument doc;
        if (!doc.loadXML(QString::fromUtf8(reply))) return QStringLiteral("(no reply)");
        const zyl::XmlNode value = doc.selectSingleNode(QStringLiteral("//*[local-name()='row']/@") + field);
        return value.isNull() ? QStringLiteral("(no row)") : value.text();
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    RecordingAttrsComm m_comm;
    QWidget m_window;
    ctlAttributes* m_control = nullptr;
};

// Each kind of value against the row's check: the sentence names the field by its caption
// and the rule; a value the user did not change (a list value or a long text the server sent)
// is not refused.
TEST_F(TypedValuesTest, TheRowsCheckRefusesEachKindWithItsSentence) {
    loadItem();
    const int r = row("ITEM.ITEM_NAME");
    const QString caption = at("ITEM.ITEM_NAME", "LABEL");
    struct Case {
        const char* name;
        const char* type;
        QString shown;
        QString value;
        const char* reference;
        const char* list;
        const char* length;
        bool changed;
        QString sentence;  // empty: legal
    };
    const QString longText(81, QLatin1Char('x'));
    const Case cases[] = {
        {"a date", "date", "1 Mar 2027", "03/01/2027", "", "", "", true, {}},
        {"a date token", "DATE_TYPE", "FOREVER", "FOREVER", "", "", "", true, {}},
        {"no date: 31/02", "date", "31/02/2026", "31/02/2026", "", "", "", true, ": \"31/02/2026\" is not a date. Type a date such as "},
        {"no date: 02/30", "date", "02/30/2026", "02/30/2026", "", "", "", true, ": \"02/30/2026\" is not a date."},
        {"no number", "double", "abc", "abc", "", "", "", true, ": \"abc\" is not a number."},
        {"a number with $", "double", "$5", "$5", "", "", "", false, ": \"$5\" is not a number."},
        {"a whole number out of range", "long", "2147483648", "2147483648", "", "", "", true,
         ": 2147483648 is not a number from -2147483648 to 2147483647."},
        {"a text at its length", "STRING", QString(80, 'x'), QString(80, 'x'), "", "", "80", true, {}},
        {"a text past its length", "STRING", longText, longText, "", "", "80", true,
         " holds at most 80 characters; the text typed has 81."},
        {"a long text the user did not change", "STRING", longText, longText, "", "", "80", false, {}},
        {"a list value", "STRING", "Standard", "STD", "ZZ_UDCDTYPE", "ITEM_CLASS", "20", true, {}},
        {"a value not in the list", "STRING", "Gadget", "Gadget", "ZZ_UDCDTYPE", "ITEM_CLASS", "20", true,
         ": \"Gadget\" is not one of the values of the list."},
        {"a value not in the list, not changed", "STRING", "Gadget", "Gadget", "ZZ_UDCDTYPE", "ITEM_CLASS", "20", false, {}},
        {"blank", "date", "  ", "  ", "", "", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::scriptedDialogs().clear();
        put(r, "ATTR_TYPE", QLatin1String(c.type));
        put(r, "DISPLAY_VALUE", c.shown);
        put(r, "VALUE", c.value);
        put(r, "CLASS_REFERENCE", QLatin1String(c.reference));
        put(r, "ATTR_REFERENCE", QLatin1String(c.list));
        put(r, "VALUE_LEN", QLatin1String(c.length));
        put(r, "UI_UPDATED", c.changed ? QStringLiteral("1") : QString());
        EXPECT_EQ(m_control->CheckLegalFieldType(grid(), r), c.sentence.isEmpty());
        if (c.sentence.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.startsWith(caption + c.sentence.left(1)) && boxes()[0].text.contains(c.sentence))
            << boxes()[0].text.toStdString();
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Invalid value"));
        EXPECT_EQ(boxes()[0].icon(), zyl::vb::Exclamation);
        EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), c.shown) << "the text stays";
    }
}

// A date is typed in the user's form and stored in the wire's; one that is no date stays in
// the cell as typed and keeps the current cell in its row; the same text in the wire's form
// reads as the user's form first.
TEST_F(TypedValuesTest, ATypedDateIsReadInTheUsersFormOrKeptAndRefused) {
    struct Case {
        QLocale locale;
        const char* typed;
        const char* value;  // stored; empty: refused
        const char* shown;
    };
    const Case cases[] = {
        {QLocale::c(), "03/01/2027", "03/01/2027", "1 Mar 2027"},
        {QLocale::c(), "1 Mar 2027", "03/01/2027", "1 Mar 2027"},
        {QLocale::c(), "2027-03-01", "03/01/2027", "1 Mar 2027"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "03/01/2027", "01/03/2027", "03/01/2027"},
        {QLocale(QLocale::German, QLocale::Germany), "01.03.2027", "03/01/2027", "01.03.2027"},
        {QLocale::c(), "31/02/2026", "", "31/02/2026"},
        {QLocale::c(), "02/30/2026", "", "02/30/2026"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "31/02/2026", "", "31/02/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        loadItem();
        const int r = row("ITEM.DATE_EFF_FROM");
        ASSERT_GT(r, 0);
        ASSERT_EQ(at("ITEM.DATE_EFF_FROM", "EDITABLE").toUpper(), "TRUE");
        zyltest::scriptedDialogs().clear();
        type(r, QLatin1String(c.typed), Qt::Key_Tab);
        EXPECT_EQ(at("ITEM.DATE_EFF_FROM", "DISPLAY_VALUE"), QLatin1String(c.shown));
        if (*c.value) {
            EXPECT_EQ(at("ITEM.DATE_EFF_FROM", "VALUE"), QLatin1String(c.value));
            EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << "the move off the cell is refused with a sentence";
        EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Effective from: \"") + QLatin1String(c.typed) + "\" is not a date."))
            << boxes()[0].text.toStdString();
        EXPECT_EQ(grid().Row(), r);
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(m_control->ValidateFields()) << "and nothing can be saved";
        EXPECT_EQ(boxes().size(), 1);
    }
}

// A list of a user-defined type shows the captions of the stored values and stores the value
// of the caption chosen (the list is closed: a text it does not hold cannot be chosen, and
// one that comes otherwise is refused by the row's check); the server receives the stored
// value, and the window shows the caption again after the refresh.
TEST_F(TypedValuesTest, AListShowsCaptionsAndStoresValues) {
    loadItem();
    EXPECT_EQ(at("ITEM.ITEM_CLASS", "VALUE"), "PART");
    EXPECT_EQ(at("ITEM.ITEM_CLASS", "DISPLAY_VALUE"), "Part");
    EXPECT_EQ(at("ITEM.GENERIC", "DISPLAY_VALUE"), "No");
    const int r = row("ITEM.ITEM_CLASS");
    click(r, col("DISPLAY_VALUE"));
    EXPECT_EQ(grid().ComboList(), "Part|Assembly|Purchased|Standard|WBS|WP|") << "every class is offered";
    type(r, QStringLiteral("Assembly"));
    EXPECT_EQ(at("ITEM.ITEM_CLASS", "VALUE"), "ASSEMBLY");
    type(row("ITEM.GENERIC"), QStringLiteral("Yes"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    m_control->UpdateObject();
    EXPECT_EQ(stored(QStringLiteral("P-1550"), QStringLiteral("ITEM.ITEM_CLASS")), "ASSEMBLY");
    EXPECT_EQ(stored(QStringLiteral("P-1550"), QStringLiteral("ITEM.GENERIC")), "Yes");
    loadItem();
    EXPECT_EQ(at("ITEM.ITEM_CLASS", "DISPLAY_VALUE"), "Assembly");
    EXPECT_EQ(at("ITEM.GENERIC", "DISPLAY_VALUE"), "Yes");

}

// A typed value reaches the server whole or not at all: a long name is refused before
// anything is sent and stays in the cell; shortened to the field's length it is stored whole;
// a date typed in the user's form is stored in the wire's and shown again in the user's.
TEST_F(TypedValuesTest, WhatTheWindowShowsIsWhatTheServerHolds) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    loadItem();
    const QString longName = QString(40, QLatin1Char('n')) + QString(160, QLatin1Char('m'));
    type(row("ITEM.ITEM_NAME"), longName);
    EXPECT_EQ(at("ITEM.ITEM_NAME", "DISPLAY_VALUE"), longName) << "nothing is cut";
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(m_control->ValidateFields());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Name holds at most 80 characters; the text typed has 200."));
    EXPECT_EQ(stored(QStringLiteral("P-1550"), QStringLiteral("ITEM.ITEM_NAME")), "Seal set");

    const QString name = longName.left(80);
    type(row("ITEM.ITEM_NAME"), name);
    type(row("ITEM.DATE_EFF_FROM"), QStringLiteral("03/01/2027"));
    zyltest::scriptedDialogs().clear();
    ASSERT_TRUE(m_control->ValidateFields()) << boxes().value(0).text.toStdString();
    m_control->UpdateObject();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(stored(QStringLiteral("P-1550"), QStringLiteral("ITEM.ITEM_NAME")), name);
    EXPECT_EQ(stored(QStringLiteral("P-1550"), QStringLiteral("ITEM.DATE_EFF_FROM")), "01/03/2027");
    loadItem();
    EXPECT_EQ(at("ITEM.ITEM_NAME", "DISPLAY_VALUE"), name);
    EXPECT_EQ(at("ITEM.DATE_EFF_FROM", "DISPLAY_VALUE"), "03/01/2027");
}

// Every default value of every template shipped in "defaults.xml" is one its field takes:
// applied to a new object's grid, the check finds nothing to refuse.
TEST_F(TypedValuesTest, EveryShippedTemplateDefaultPassesItsFieldsCheck) {
    zyl::XmlDocument defaults;
    ASSERT_TRUE(defaults.load(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("defaults.xml")));
    int checked = 0;
    for (const zyl::XmlNode& objectDef : defaults.selectNodes(QStringLiteral("//OBJECT_DEF"))) {
        const QString type = objectDef.getAttribute(QStringLiteral("TITLE"));
        for (const zyl::XmlNode& templ : objectDef.selectNodes(QStringLiteral("TEMPLATE"))) {
            const QString id = templ.getAttribute(QStringLiteral("ID"));
            SCOPED_TRACE((type + QLatin1Char(' ') + id).toStdString());
            m_control->setDefaultID(id);
            ASSERT_TRUE(m_control->Load(type, ctlAttributes::Create, QVariant(), QVariant(), QStringLiteral("UI_ENABLED_CREATE"),
                                        false, true, false));
            m_control->setValuesFromArray(type, id);
            for (const zyl::XmlNode& attr : templ.selectNodes(QStringLiteral("ATTRS/ATTR"))) {
                const QString name = attr.getAttribute(QStringLiteral("ATTR_NAME"));
                const int r = rowOf(grid(), name);
                ASSERT_GT(r, 0) << name.toStdString() << " is a row of the new object";
                zyltest::scriptedDialogs().clear();
                EXPECT_TRUE(m_control->CheckLegalFieldType(grid(), r))
                    << name.toStdString() << " = " << attr.getAttribute(QStringLiteral("DEFAULT_VALUE")).toStdString() << ": "
                    << boxes().value(0).text.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
