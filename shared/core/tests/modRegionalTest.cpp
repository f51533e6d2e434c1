// Numbers between the wire form ("." decimal, no grouping) and the user's display form.
#include "modRegional.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include "TestSupport.h"


namespace {

// Checks the number conversions of modRegional against the process-wide default locale, which the
// functions follow. Each test starts in German, where the comma is the decimal mark and the point
// groups, the reverse of US English; some then switch locale themselves. Tables of text pairs
// cover the way from the wire to the display, the way back, and the question whether a text is a
// number at all. The last test chains all three over several locales.
class modRegionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the switch to German, so that TearDown can restore the locale the process
        // had.
        m_saved = QLocale();
        useGerman();
    }
    // The default locale belongs to the whole process; left in place, it would change the results
    // of tests that run later.
    void TearDown() override { QLocale::setDefault(m_saved); }
    static void useGerman() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    QLocale m_saved;
};

TEST_F(modRegionalTest, TheSeparatorsAreTheUsersLocales) {
    EXPECT_EQ(modRegional::GetDecimalSpecifier(), QStringLiteral(","));
    EXPECT_EQ(modRegional::GetthousandSpecifier(), QStringLiteral("."));
    // The locale changes in the middle of the test, so the separators have to follow the current
    // default and not a value kept from the first call.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(modRegional::GetDecimalSpecifier(), QStringLiteral("."));
    EXPECT_EQ(modRegional::GetthousandSpecifier(), QStringLiteral(","));
}

TEST_F(modRegionalTest, ServerNumbersAreShownWithTheUsersSeparators) {
    // The fifteen-decimal limit decides the long cases. 0.12345678901234567 has 67 left after
    // fifteen decimals and rounds up to end in 346; 0.12345678901234549 has 49 left and stays at
    // 345. In 9.9999999999999999 the carry runs through to 10, and the tiny negative number rounds
    // to 0 and loses its sign. Text that is no number comes back as it was, apart from blanks,
    // which become empty, and a trailing point, which is dropped.
    const struct {
        QString server;
        QString shown;
    } cases[] = {
        {QStringLiteral("1234.5"), QStringLiteral("1.234,5")},
        {QStringLiteral("1234"), QStringLiteral("1.234")},
        {QStringLiteral("0.5"), QStringLiteral("0,5")},
        {QStringLiteral(".5"), QStringLiteral("0,5")},
        {QStringLiteral("-1234567.25"), QStringLiteral("-1.234.567,25")},
        {QStringLiteral("1234.50"), QStringLiteral("1.234,5")},
        {QStringLiteral("1234.000"), QStringLiteral("1.234")},
        {QStringLiteral("007"), QStringLiteral("7")},
        {QStringLiteral("123"), QStringLiteral("123")},
        {QStringLiteral("123456"), QStringLiteral("123.456")},
        {QStringLiteral(" 42 "), QStringLiteral("42")},
        {QStringLiteral("1E3"), QStringLiteral("1.000")},
        {QStringLiteral("1234.56789012345678"), QStringLiteral("1.234,56789012345678")},
        // at most fifteen decimals, rounded half up
        {QStringLiteral("0.12345678901234567"), QStringLiteral("0,123456789012346")},
        {QStringLiteral("0.12345678901234549"), QStringLiteral("0,123456789012345")},
        {QStringLiteral("9.9999999999999999"), QStringLiteral("10")},
        {QStringLiteral("-0.0000000000000001"), QStringLiteral("0")},
        // digits beyond a double's precision are the server's own
        {QStringLiteral("12345678901234567890"), QStringLiteral("12.345.678.901.234.567.890")},
        // not numbers
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("1,2,3"), QStringLiteral("1,2,3")},
        {QStringLiteral("abc."), QStringLiteral("abc")},
    };
    for (const auto& c : cases) EXPECT_EQ(modRegional::ServerToDisplayNumber(c.server), c.shown) << c.server.toStdString();
}

TEST_F(modRegionalTest, InAnEnglishLocaleTheCommaGroups) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(modRegional::ServerToDisplayNumber(QStringLiteral("1234.5")), QStringLiteral("1,234.5"));
    // Two points make no number, so the text is returned as it came and not regrouped.
    EXPECT_EQ(modRegional::ServerToDisplayNumber(QStringLiteral("1.2.3")), QStringLiteral("1.2.3"));
    EXPECT_EQ(modRegional::DisplayToServerNumber(QStringLiteral("1,234.5")), QStringLiteral("1234.5"));
}

TEST_F(modRegionalTest, DisplayNumbersGoToTheWireWithAPointAndNoGrouping) {
    // A decimal mark with nothing behind it is dropped, so "5," becomes "5". An exponent is kept
    // on this way: "1,5E3" becomes "1.5E3", whereas the other direction writes 1E3 out as 1.000.
    // Text that is no number passes through unchanged.
    const struct {
        QString shown;
        QString server;
    } cases[] = {
        {QStringLiteral("1.234,5"), QStringLiteral("1234.5")},
        {QStringLiteral("1234,5"), QStringLiteral("1234.5")},
        {QStringLiteral("-1.234.567,25"), QStringLiteral("-1234567.25")},
        {QStringLiteral("5,"), QStringLiteral("5")},
        {QStringLiteral(" 12 "), QStringLiteral("12")},
        {QStringLiteral("1,5E3"), QStringLiteral("1.5E3")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("1,2,3"), QStringLiteral("1,2,3")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(modRegional::DisplayToServerNumber(c.shown), c.server) << c.shown.toStdString();
}

TEST_F(modRegionalTest, IsNumberTextJudgesTheTextOrItsDisplayForm) {
    // With toDisplay set, the text is in wire form and its display form is judged: "1234.5" counts
    // as "1.234,5". Without it, the text is taken as already typed in the user's form. "1,2,3"
    // fails either way, as it has two decimal commas, and a lone "-" fails because it has no
    // digit.
    const struct {
        QString text;
        bool toDisplay;
        bool expected;
    } cases[] = {
        {QStringLiteral("1234.5"), true, true},
        {QStringLiteral("-0.25"), true, true},
        {QStringLiteral("abc"), true, false},
        {QStringLiteral("1,2,3"), true, false},
        {QStringLiteral("   "), true, false},
        {QStringLiteral("1.234,5"), false, true},
        {QStringLiteral("1,5"), false, true},
        {QStringLiteral("abc"), false, false},
        {QStringLiteral("1,2,3"), false, false},
        {QString(), false, false},
        {QStringLiteral("-"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modRegional::IsNumberText(c.text, c.toDisplay), c.expected)
            << c.text.toStdString() << (c.toDisplay ? " (display form)" : "");
    }
}

// A thousands separator is read only where the display form would put it: a text with one
// anywhere else is no number (and goes to the wire unchanged, for its field's check to refuse),
// never a number ten or a thousand times the one typed.
TEST_F(modRegionalTest, AThousandsSeparatorOutOfItsPlaceMakesNoNumber) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // In English a comma needs one to three digits before the first one and exactly three after
    // each. So "2,5" and "1,2345" fail behind the comma, "1234,567" fails in front of it, and
    // "-,234" has no digit there at all. The same text can change sides with the locale: "2.5" is
    // a number in English and none in German, where the point groups.
    const struct {
        QLocale locale;
        QString typed;
        QString server;  // "" : no number
    } cases[] = {
        {english, QStringLiteral("2,5"), QString()},
        {english, QStringLiteral("12,34"), QString()},
        {english, QStringLiteral("1,2345"), QString()},
        {english, QStringLiteral("1234,567"), QString()},
        {english, QStringLiteral("1,234,5"), QString()},
        {english, QStringLiteral("1,,234"), QString()},
        {english, QStringLiteral("1,234,"), QString()},
        {english, QStringLiteral("-,234"), QString()},
        {english, QStringLiteral("1,234.5"), QStringLiteral("1234.5")},
        {english, QStringLiteral("12,345,678"), QStringLiteral("12345678")},
        {english, QStringLiteral("-1,234"), QStringLiteral("-1234")},
        {english, QStringLiteral("2.5"), QStringLiteral("2.5")},
        {german, QStringLiteral("2.5"), QString()},
        {german, QStringLiteral("1.23"), QString()},
        {german, QStringLiteral("2,5"), QStringLiteral("2.5")},
        {german, QStringLiteral("1.234,5"), QStringLiteral("1234.5")},
        {german, QStringLiteral("1.234.567"), QStringLiteral("1234567")},
    };
    for (const auto& c : cases) {
        // Set for each case, since the table mixes locales; the fixture's TearDown restores the
        // saved one at the end.
        QLocale::setDefault(c.locale);
        SCOPED_TRACE((c.locale.name() + QStringLiteral(" ") + c.typed).toStdString());
        EXPECT_EQ(modRegional::IsNumberText(c.typed, false), !c.server.isEmpty());
        // An empty server field stands for "no number", and then the typed text itself is expected
        // back, not an empty string.
        EXPECT_EQ(modRegional::DisplayToServerNumber(c.typed), c.server.isEmpty() ? c.typed : c.server);
    }
}

// A wire number shown and typed back unchanged reaches the wire as it left it, in every
// locale, whatever its separators are.
TEST_F(modRegionalTest, ShownAndTypedBackANumberIsTheSameOnTheWire) {
    const QLocale locales[] = {
        QLocale(QLocale::German, QLocale::Germany),    QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::French, QLocale::France),     QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::Swedish, QLocale::Sweden),    QLocale::c(),
    };
    // These are already in the shortest wire form, which the round trip needs: "1234.50" would be
    // shown as "1.234,5" in German and come back as "1234.5". The last one has fourteen decimals,
    // within the limit of fifteen, so nothing is rounded away.
    const QString numbers[] = {QStringLiteral("0"),          QStringLiteral("1234.5"),     QStringLiteral("-1234567.25"),
                               QStringLiteral("0.000001"),   QStringLiteral("999999999"),  QStringLiteral("42"),
                               QStringLiteral("3.14159265358979")};
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const QString& number : numbers) {
            const QString shown = modRegional::ServerToDisplayNumber(number);
            // What the display form produces must also be accepted as typed input, grouping and
            // minus sign included, or a user could not leave a shown value as it stands.
            EXPECT_TRUE(modRegional::IsNumberText(shown, false)) << locale.name().toStdString() << " " << shown.toStdString();
            EXPECT_EQ(modRegional::DisplayToServerNumber(shown), number)
                << locale.name().toStdString() << " shows " << shown.toStdString();
        }
    }
}

}  // namespace
