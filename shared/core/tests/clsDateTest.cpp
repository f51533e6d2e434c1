// Dates between the wire form "MM/DD/YYYY" and the user's short date format, in
// month-first and day-first locales.
#include "clsDate.h"

#include "Variant.h"
#include "VbError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include "TestSupport.h"


namespace {

// A QLocale default is shared by the whole process, so the fixture saves it before each test and
// puts it back afterwards; otherwise one test's locale would decide the results of the next. The
// single m_date exists before a test picks its locale and is kept while the table tests switch
// locales, so these tests also require that clsDate looks at the default locale on each conversion
// and not at construction.
class clsDateTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = QLocale(); }
    void TearDown() override { QLocale::setDefault(m_saved); }
    static void useLocale(QLocale::Language language, QLocale::Territory territory) {
        QLocale::setDefault(QLocale(language, territory));
    }
    // Turns a refused conversion into its error number, with 0 standing for no error. Being static
    // it cannot use m_date and makes a clsDate of its own. An exception of another type is not
    // caught here and fails the test.
    static qint32 errorOf(const QVariant& value) {
        try {
            clsDate().ToServerDate(value);
        } catch (const zyl::VbError& e) {
            return e.number();
        }
        return 0;
    }

    QLocale m_saved;
    clsDate m_date;
};

TEST_F(clsDateTest, ToServerDateWritesDateValuesAsMonthDayYear) {
    // A locale with dots and the day first: the slashes and the month-first order expected below
    // can then not have come from the user's format.
    useLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(m_date.ToServerDate(QDate(2006, 3, 5)), QStringLiteral("03/05/2006"));
    // The time is cut off, not rounded: 23:59 on 31 December stays on that day.
    EXPECT_EQ(m_date.ToServerDate(QDateTime(QDate(2006, 12, 31), QTime(23, 59))), QStringLiteral("12/31/2006"));
    EXPECT_EQ(m_date.ToServerDate(QDate(9999, 12, 31)), QStringLiteral("12/31/9999"));
    // The year is padded to four digits, so the text keeps its fixed width of ten characters.
    EXPECT_EQ(m_date.ToServerDate(QDate(987, 1, 2)), QStringLiteral("01/02/0987"));
    // Serial numbers count days from 30 December 1899, which makes 38781 the 5th of March 2006;
    // the fraction .75 is 18:00 and is dropped.
    EXPECT_EQ(m_date.ToServerDate(38781.75), QStringLiteral("03/05/2006"));  // a date serial number
}

TEST_F(clsDateTest, ToServerDateGivesTheEmptyTextAndForeverBack) {
    EXPECT_EQ(m_date.ToServerDate(QStringLiteral("FOREVER")), QStringLiteral("FOREVER"));
    EXPECT_EQ(m_date.ToServerDate(QString()), QString());
    // An Empty variant counts as empty text and raises nothing, unlike the Null in the next test.
    EXPECT_EQ(m_date.ToServerDate(QVariant()), QString());
}

TEST_F(clsDateTest, ToServerDateRefusesWhatIsNoDate) {
    useLocale(QLocale::English, QLocale::UnitedStates);
    // ToDisplayDate lets this token through, but on the way to the server it is an error.
    EXPECT_EQ(errorOf(QStringLiteral("(**Today**)")), zyl::err::TypeMismatch);
    EXPECT_EQ(errorOf(QStringLiteral("abc")), zyl::err::TypeMismatch);
    // The text has the right shape but names a day that does not exist; it must raise and not roll
    // over into March.
    EXPECT_EQ(errorOf(QStringLiteral("02/30/2006")), zyl::err::TypeMismatch);
    // Null has its own error number, so callers can tell it from text that is no date.
    EXPECT_EQ(errorOf(zyl::vbNull()), zyl::err::InvalidUseOfNull);
}

// A date typed in the user's format is read in that format; a wire date that the
// user's format does not read is read as the wire date it is.
TEST_F(clsDateTest, ToServerDateReadsTextInTheUsersFormat) {
    const struct {
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
        QString text;
        QString wire;
    } cases[] = {
        {"German", QLocale::German, QLocale::Germany, QStringLiteral("05.03.2006"), QStringLiteral("03/05/2006")},
        {"German, 2-digit year", QLocale::German, QLocale::Germany, QStringLiteral("05.03.06"), QStringLiteral("03/05/2006")},
        {"German, 2-digit year 99", QLocale::German, QLocale::Germany, QStringLiteral("31.12.99"), QStringLiteral("12/31/1999")},
        {"German, with a time", QLocale::German, QLocale::Germany, QStringLiteral("05.03.2006 10:30"), QStringLiteral("03/05/2006")},
        {"German, a wire date", QLocale::German, QLocale::Germany, QStringLiteral("12/31/2006"), QStringLiteral("12/31/2006")},
        {"British", QLocale::English, QLocale::UnitedKingdom, QStringLiteral("05/03/2006"), QStringLiteral("03/05/2006")},
        {"American", QLocale::English, QLocale::UnitedStates, QStringLiteral("3/5/2006"), QStringLiteral("03/05/2006")},
        {"American, zeros", QLocale::English, QLocale::UnitedStates, QStringLiteral("03/05/2006"), QStringLiteral("03/05/2006")},
        {"ISO", QLocale::German, QLocale::Germany, QStringLiteral("2006-03-05"), QStringLiteral("03/05/2006")},
    };
    // The same text can mean two days: "05/03/2006" is 5 March for the British row, while the
    // American row reads "03/05/2006" as 5 March. Two-digit years land in different centuries, 06
    // in 2006 and 99 in 1999. "12/31/2006" does not fit the German format, so it falls through to
    // the wire reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLocale(c.language, c.territory);
        EXPECT_EQ(m_date.ToServerDate(c.text), c.wire);
    }
}

// For two real dates the answer is a strict "later", with year before month before day:
// "01/02/2006" beats "12/31/2005" although its text sorts first. Once FOREVER or an empty date
// takes part, the rows expect true whenever the two sides differ, in either order: a date against
// "" and "" against that date are both true. The result is therefore no ordering to sort by.
TEST_F(clsDateTest, CompareDatesTellsWhetherTheFirstIsLater) {
    const struct {
        QString first;
        QString second;
        bool later;
    } cases[] = {
        {QStringLiteral("01/02/2006"), QStringLiteral("12/31/2005"), true},
        {QStringLiteral("12/31/2005"), QStringLiteral("01/02/2006"), false},
        {QStringLiteral("03/05/2006"), QStringLiteral("03/05/2006"), false},
        {QStringLiteral("03/06/2006"), QStringLiteral("03/05/2006"), true},
        {QStringLiteral("04/01/2006"), QStringLiteral("03/31/2006"), true},
        {QStringLiteral("FOREVER"), QStringLiteral("12/31/9999"), true},
        {QStringLiteral("01/02/2006"), QStringLiteral("FOREVER"), true},
        {QStringLiteral("FOREVER"), QStringLiteral("FOREVER"), false},
        {QString(), QStringLiteral("01/02/2006"), true},
        {QString(), QStringLiteral("FOREVER"), true},
        {QStringLiteral("01/02/2006"), QString(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_date.CompareDates(c.first, c.second), c.later)
            << c.first.toStdString() << " vs " << c.second.toStdString();
    }
    // Date values and Empty variants are taken as well as text, and Empty behaves like the empty
    // text.
    EXPECT_FALSE(m_date.CompareDates(QDate(2005, 12, 31), QStringLiteral("01/02/2006")));
    EXPECT_TRUE(m_date.CompareDates(QVariant(), QStringLiteral("01/02/2006")));
}

// Where ToServerDate raises an error, ToDisplayDate answers with empty text. "3/5/2006" is refused
// as well, since the wire form needs two digits for month and day.
TEST_F(clsDateTest, ToDisplayDateKeepsTheTokensAndRefusesWhatIsNoDay) {
    useLocale(QLocale::German, QLocale::Germany);
    const struct {
        QString wire;
        QString shown;
    } cases[] = {
        {QStringLiteral("(**Today**)"), QStringLiteral("(**Today**)")},
        {QStringLiteral("FOREVER"), QStringLiteral("FOREVER")},
        {QString(), QString()},
        {QStringLiteral("02/30/2006"), QString()},
        {QStringLiteral("13/45/2005"), QString()},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("3/5/2006"), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(m_date.ToDisplayDate(c.wire), c.shown) << c.wire.toStdString();
}

// 3 May and 5 March are shown as themselves in month-first and day-first locales.
TEST_F(clsDateTest, ToDisplayDateShowsTheDayInTheUsersFormat) {
    const struct {
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
        QString fifthOfMarch;
        QString thirdOfMay;
    } cases[] = {
        {"German", QLocale::German, QLocale::Germany, QStringLiteral("05.03.2006"), QStringLiteral("03.05.2006")},
        {"British", QLocale::English, QLocale::UnitedKingdom, QStringLiteral("05/03/2006"), QStringLiteral("03/05/2006")},
        {"American", QLocale::English, QLocale::UnitedStates, QStringLiteral("3/5/2006"), QStringLiteral("5/3/2006")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useLocale(c.language, c.territory);
        // Both wire dates are valid with month and day swapped, so a mix-up would raise no error;
        // it shows only because the two expected texts differ.
        EXPECT_EQ(m_date.ToDisplayDate(QStringLiteral("03/05/2006")), c.fifthOfMarch);
        EXPECT_EQ(m_date.ToDisplayDate(QStringLiteral("05/03/2006")), c.thirdOfMay);
        // and back to the wire
        EXPECT_EQ(m_date.ToServerDate(c.fifthOfMarch), QStringLiteral("03/05/2006"));
        // The British text for 3 May is "03/05/2006", which is also a valid wire date for 5 March.
        // Getting "05/03/2006" back proves that the user's format is tried before the wire form.
        EXPECT_EQ(m_date.ToServerDate(c.thirdOfMay), QStringLiteral("05/03/2006"));
    }
}

// A check of shape, not of the calendar: "13/45/2005" passes and so does "03-05-2006", because
// neither ranges nor separators are looked at. "3/5/2006" fails because its digits are not in the
// expected places. Null gives false here and no error, so a true answer does not promise that
// ToDisplayDate will show anything.
TEST_F(clsDateTest, IsServerDateChecksOnlyThatThePartsAreNumbers) {
    const struct {
        QVariant value;
        bool expected;
    } cases[] = {
        {QStringLiteral("03/05/2006"), true},
        {QStringLiteral("13/45/2005"), true},
        {QStringLiteral("03-05-2006"), true},
        {QStringLiteral("ab/cd/efgh"), false},
        {QStringLiteral("3/5/2006"), false},
        {QStringLiteral("FOREVER"), false},
        {QString(), false},
        {QVariant(), false},
        {zyl::vbNull(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(m_date.IsServerDate(c.value), c.expected) << zyl::vbText(c.value).toStdString();
}

}  // namespace
