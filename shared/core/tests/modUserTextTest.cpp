// Texts as the user reads them: the server's descriptions as sentences without their codes,
// and typed values read by kind (dates in the user's form, numbers by his separators, texts
// within their length, closed lists), answered with the wire's form or a sentence naming the
// field and the rule.
#include "modUserText.h"

#include "Automation.h"
#include "modEnvironment.h"
#include "zylres.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <optional>

namespace {

// Without the resource component: the sentences below are the built-in ones, whichever test of
// the program registered the component before (the critical-error report's tests do).
class modUserTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = QLocale();
        zyl::unregisterComponent(QStringLiteral("zylres.IRes"));
    }
    void TearDown() override {
        QLocale::setDefault(m_saved);
        registerZylResComponent();
    }
    QLocale m_saved;
};

TEST_F(modUserTextTest, ADescriptionReadsAsItsSentenceAndKeepsItsCode) {
    const struct {
        const char* description;
        const char* code;
        const char* sentence;
    } cases[] = {
        // A field no resource text names keeps its key, whatever resource component an earlier
        // test of this program left registered (the captions are the test below).
        {"E-000006-REQ-BAD_VALUE: the value \"abc\" of CHILD_LINKS.NO_SUCH_FIELD is not a number", "E-000006-REQ-BAD_VALUE",
         "The value \"abc\" of CHILD_LINKS.NO_SUCH_FIELD is not a number."},
        {"E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password", "E-060001-AUTH-LOGIN_FAILED", "Unknown user or wrong password."},
        {"E-00080001: tasks change only through the task list", "E-00080001", "Tasks change only through the task list."},
        {"E-000043: a reason & more.", "E-000043", "A reason & more."},
        {"S-040201-LINK-EXISTS", "S-040201-LINK-EXISTS", "The server refused the request (S-040201-LINK-EXISTS)."},
        {"The service is down!", "", "The service is down!"},
        {"E-1: not a server code", "", "E-1: not a server code."},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modUserText::ServerCode(QString::fromUtf8(c.description)), QString::fromUtf8(c.code)) << c.description;
        EXPECT_EQ(modUserText::ServerSentence(QString::fromUtf8(c.description)), QString::fromUtf8(c.sentence)) << c.description;
    }
}

// A per-user tree whose download folder holds the shipped resource texts and a small UI
// definition: two object types and one labelled field of a structure line.
class modUserTextCaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        const QString download = m_dir.filePath(QStringLiteral("KvoPLM/config/download/"));
        zyltest::writeFile(download + QStringLiteral("zylres.xml"),
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/zylres.xml")));
        zyltest::writeFile(download + QStringLiteral("ui_def.xml"),
                           "<UI_DEF><OBJ ID=\"ITEM\" UI_LABEL=\"LBL_OBJ_ITEM\"><ATTRS/><LINKS><LINK_DEF ID=\"CHILD_LINKS\"><ATTRS>"
                           "<ATTR ID=\"CHILD_LINKS.QUANTITY\" UI_LABEL=\"LBL_CHILD_LINKS_QUANTITY\"/>"
                           "</ATTRS></LINK_DEF></LINKS></OBJ>"
                           "<OBJ ID=\"EO\" UI_LABEL=\"LBL_OBJ_EO\"><ATTRS/></OBJ></UI_DEF>");
        zyltest::writeFile(download + QStringLiteral("udtypes.xml"),
                           "<UD_TYPES><UD_TYPE ID=\"STATUS\"><VALUE VALUE_ID=\"RELEASED\" SHORT_DESCR=\"Released\"/>"
                           "<VALUE VALUE_ID=\"UNDER_CHANGE\" SHORT_DESCR=\"Under change\"/></UD_TYPE></UD_TYPES>");
        registerZylResComponent();
    }
    void TearDown() override { m_appData.reset(); }

    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
};

TEST_F(modUserTextCaptionsTest, AServerMessageReadsWithTheCaptionsOfItsTypesAndFieldsAndWithoutItsCode) {
    const struct {
        const char* shown;     // as the client composed it
        const char* code;
        const char* sentence;  // what the user reads
    } cases[] = {
        {"W-000529-WFKF-LOCK-OBJ: ITEM P-1300 C is locked in the engineering order EO-1", "W-000529-WFKF-LOCK-OBJ",
         "Item P-1300 C is locked in the engineering order EO-1."},
        {"ERROR = [E-000012-REQ-UNKNOWN_LINK]no DOC is attached to an order", "E-000012-REQ-UNKNOWN_LINK",
         "No document is attached to an order."},
        {"ERROR = [E-010063-STRUCT-FIND_NO_TAKEN: the find number 10 is already used in the structure of ITEM P-1000 B]",
         "E-010063-STRUCT-FIND_NO_TAKEN", "The find number 10 is already used in the structure of item P-1000 B."},
        {"E-000006-REQ-BAD_VALUE: the value \"abc\" of CHILD_LINKS.QUANTITY is not a number", "E-000006-REQ-BAD_VALUE",
         "The value \"abc\" of Quantity is not a number."},
        {"E-030409-LINK-NOT_FOUND: no link from EO EO-12 to ITEM_X P-1 with FLAGS.LEVEL \"2\"", "E-030409-LINK-NOT_FOUND",
         "No link from engineering order EO-12 to ITEM_X P-1 with FLAGS.LEVEL \"2\"."},
        {"ERROR = [the server is down]", "", "The server is down."},
        {"E-000405-TRANS-NOT_EDITABLE: ITEM P-1100 A is UNDER_CHANGE, not in work", "E-000405-TRANS-NOT_EDITABLE",
         "Item P-1100 A is under change, not in work."},
        {"ERROR = [E-030409-LINK-NOT_FOUND]E-030409-LINK-NOT_FOUND: gone", "E-030409-LINK-NOT_FOUND", "Gone."},
        {"ERROR = [S-040201-LINK-EXISTS]", "S-040201-LINK-EXISTS", "The server refused the request (S-040201-LINK-EXISTS)."},
    };
    for (const auto& c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(modUserText::ServerCode(shown), QString::fromUtf8(c.code)) << c.shown;
        EXPECT_EQ(modUserText::ServerSentence(shown), QString::fromUtf8(c.sentence)) << c.shown;
        EXPECT_EQ(modUserText::UserMessage(shown), QString::fromUtf8(c.sentence)) << c.shown;
    }
    // A description without its code reads the same.
    EXPECT_EQ(modUserText::UserMessage(QStringLiteral("the find number 10 is already used in the structure of ITEM P-1000 B")),
              QStringLiteral("The find number 10 is already used in the structure of item P-1000 B."));
    EXPECT_EQ(modUserText::TypeCaption(QStringLiteral("EO")), QStringLiteral("Engineering order"));
    EXPECT_EQ(modUserText::TypeCaption(QStringLiteral("SUB_CONTRACTOR")), QStringLiteral("Subcontractor"));
    EXPECT_EQ(modUserText::ObjectText(QStringLiteral("EO"), {QStringLiteral("EO-1")}), QStringLiteral("engineering order EO-1"));
    EXPECT_EQ(modUserText::ObjectText(QStringLiteral("ITEM"), {QStringLiteral("P-1000"), QStringLiteral("B")}),
              QStringLiteral("item P-1000 B"));
}

TEST_F(modUserTextTest, ATypedValueIsReadByItsKindOrRefusedWithASentence) {
    const struct {
        QLocale locale;
        const char* typed;
        modUserText::ValueKind kind;
        int length;
        QStringList list;
        const char* wire;      // the value sent
        const char* sentence;  // "": taken
    } cases[] = {
        {QLocale::c(), "1 Mar 2027", modUserText::ValueKind::Date, 0, {}, "03/01/2027", ""},
        // The server's form where the user's form differs: taken when it can be read one way only,
        // refused with both readings when its day could be its month.
        {QLocale::c(), "03/13/2027", modUserText::ValueKind::Date, 0, {}, "03/13/2027", ""},
        {QLocale::c(), "03/03/2027", modUserText::ValueKind::Date, 0, {}, "03/03/2027", ""},
        {QLocale::c(), "01/03/2027", modUserText::ValueKind::Date, 0, {}, "",
         "Effective from: \"01/03/2027\" could be 3 Jan 2027 or 1 Mar 2027. Type the date as "},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "03/01/2027", modUserText::ValueKind::Date, 0, {}, "01/03/2027", ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/1/2027", modUserText::ValueKind::Date, 0, {}, "03/01/2027", ""},
        {QLocale::c(), "2027-03-01", modUserText::ValueKind::Date, 0, {}, "03/01/2027", ""},
        {QLocale::c(), "FOREVER", modUserText::ValueKind::Date, 0, {}, "FOREVER", ""},
        {QLocale::c(), "(**Today**)", modUserText::ValueKind::Date, 0, {}, "(**Today**)", ""},
        {QLocale::c(), "31/02/2026", modUserText::ValueKind::Date, 0, {}, "", "Effective from: \"31/02/2026\" is not a date."},
        {QLocale::c(), "02/30/2026", modUserText::ValueKind::Date, 0, {}, "", "Effective from: \"02/30/2026\" is not a date."},
        {QLocale(QLocale::German, QLocale::Germany), "1.234,5", modUserText::ValueKind::Number, 0, {}, "1234.5", ""},
        {QLocale::c(), "abc", modUserText::ValueKind::Number, 0, {}, "", "Effective from: \"abc\" is not a number."},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2,5", modUserText::ValueKind::Number, 0, {}, "",
         "Effective from: \"2,5\" is not a number. Type a number such as 1,234.5."},
        {QLocale(QLocale::German, QLocale::Germany), "2,5", modUserText::ValueKind::Number, 0, {}, "2.5", ""},
        {QLocale::c(), "$5", modUserText::ValueKind::Number, 0, {}, "", "Effective from: \"$5\" is not a number."},
        {QLocale::c(), "2147483648", modUserText::ValueKind::WholeNumber, 0, {}, "",
         "Effective from: 2147483648 is not a number from -2147483648 to 2147483647."},
        {QLocale::c(), "-2147483648", modUserText::ValueKind::WholeNumber, 0, {}, "-2147483648", ""},
        {QLocale::c(), " two words ", modUserText::ValueKind::Text, 11, {}, " two words ", ""},
        {QLocale::c(), "twelve chars", modUserText::ValueKind::Text, 11, {}, "",
         "Effective from holds at most 11 characters; the text typed has 12."},
        {QLocale::c(), "Yes", modUserText::ValueKind::Text, 3, {"Yes", "No"}, "Yes", ""},
        {QLocale::c(), "Maybe", modUserText::ValueKind::Text, 0, {"Yes", "No"}, "",
         "Effective from: \"Maybe\" is not one of the values of the list."},
        {QLocale::c(), "   ", modUserText::ValueKind::Date, 0, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const modUserText::TypedValue read =
            modUserText::ReadTypedValue(QStringLiteral("Effective from"), QString::fromUtf8(c.typed), c.kind, c.length, c.list);
        EXPECT_EQ(read.wire, QString::fromUtf8(c.wire));
        if (*c.sentence) {
            EXPECT_TRUE(read.problem.startsWith(QString::fromUtf8(c.sentence))) << read.problem.toStdString();
        }
        EXPECT_EQ(read.ok(), !*c.sentence) << read.problem.toStdString();
    }
    // A character beyond U+FFFF counts once.
    EXPECT_EQ(modUserText::CharacterCount(QString::fromUcs4(U"a\U0001F527b")), 3);
    EXPECT_TRUE(modUserText::ReadTypedValue(QStringLiteral("Name"), QString::fromUcs4(U"a\U0001F527b"),
                                            modUserText::ValueKind::Text, 3).ok());
}

// The shipped definitions (ui_def.xml, objdef.xml, udtypes.xml): each stored code of a status,
// a kind or a type that a window shows reads as its caption. A field whose list the
// definitions do not name showed its code: the modifications' "Modification status" read
// "OPEN".
class modUserTextShippedListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        const QString download = m_dir.filePath(QStringLiteral("KvoPLM/config/download/"));
        for (const char* file : {"zylres.xml", "ui_def.xml", "objdef.xml", "udtypes.xml"})
            zyltest::writeFile(download + QString::fromLatin1(file),
                               zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/") +
                                                 QString::fromLatin1(file)));
        registerZylResComponent();
    }
    void TearDown() override { m_appData.reset(); }

    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
};

TEST_F(modUserTextShippedListsTest, EachStoredCodeOfAListReadsAsItsCaption) {
    const struct {
        const char* field;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"MODIFICATION.MBC_STATUS", "OPEN", "Open"},
        {"MODIFICATION.MBC_STATUS", "CLOSED", "Closed"},
        {"MODIFICATION.STATUS", "OPEN", "Open"},
        {"MODIFICATION.STATUS", "CLOSED", "Closed"},
        {"ITEM.STATUS", "UNDEFINED", "In work"},
        {"DOC.STATUS", "UNDER_CHANGE", "Under change"},
        {"EO.STATUS", "IN_PROGRESS", "In progress"},
        {"ITEM.ITEM_CLASS", "STD", "Standard"},
        {"DOC.DOC_TYPE", "DRAWING", "Drawing"},
        // A value the list lacks reads as it is stored.
        {"MODIFICATION.MBC_STATUS", "PENDING", "PENDING"},
        {"MODIFICATION.DESCRIPTION", "OPEN", "OPEN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modUserText::ValueCaption(QString::fromLatin1(c.field), QString::fromLatin1(c.stored)), QString::fromUtf8(c.shown))
            << c.field << " " << c.stored;
    // The status of a modification is chosen among its own states, not among those of the
    // other objects.
    const QHash<QString, QString> states = modUserText::ListCaptions(QStringLiteral("MODIFICATION.MBC_STATUS"));
    EXPECT_EQ(states.keys().size(), 2);
    EXPECT_EQ(modUserText::FieldCaption(QStringLiteral("MODIFICATION.MBC_STATUS")), QStringLiteral("Modification status"));
}

}  // namespace
