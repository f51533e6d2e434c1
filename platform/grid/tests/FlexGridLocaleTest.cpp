// Dates and numbers in the user's locale: how dates are shown, and how the date and
// number sorts and the typed values read the texts of the cells.
#include "GridTestSupport.h"

#include <QDate>
#include <QLocale>

using namespace zyl;
using gridtest::column;

namespace {

class GridLocale : public ::testing::Test {
protected:
    void SetUp() override { m_saved = QLocale(); }
    void TearDown() override { QLocale::setDefault(m_saved); }
    // One data column of the type, holding the texts.
    static void fillColumn(FlexGridModel& g, int dataType, const QStringList& texts) {
        g.setCols(1);
        g.setFixedCols(0);
        g.setRows(1);
        g.setFixedRows(1);
        g.setColDataType(0, dataType);
        for (const QString& t : texts) g.AddItem(t);
    }

private:
    QLocale m_saved;
};

struct LocaleCase {
    QLocale::Language language;
    QLocale::Territory territory;
    QString shownDate;          // 25 March 2024 as the grid shows it
    QString ownForm;            // 25 March 2024 in the locale's own short form
    QStringList dates;          // 3 April, 2 May, 10 March 2024 in the locale's form
    QStringList sortedDates;    // ascending
    QStringList numbers;        // 10,000 / 999.25 / 1,234.5 / -2 in the locale's form
    QStringList sortedNumbers;  // ascending
    QString typedNumber;        // 1,234.5
};

const std::vector<LocaleCase> kCases = {
    {QLocale::English, QLocale::UnitedStates, "3/25/2024", "3/25/24",
     {"4/3/2024", "5/2/2024", "3/10/2024"}, {"3/10/2024", "4/3/2024", "5/2/2024"},
     {"10,000", "999.25", "1,234.5", "-2"}, {"-2", "999.25", "1,234.5", "10,000"}, "1,234.5"},
    {QLocale::English, QLocale::UnitedKingdom, "25/03/2024", "25/03/2024",
     {"03/04/2024", "02/05/2024", "10/03/2024"}, {"10/03/2024", "03/04/2024", "02/05/2024"},
     {"10,000", "999.25", "1,234.5", "-2"}, {"-2", "999.25", "1,234.5", "10,000"}, "1,234.5"},
    {QLocale::German, QLocale::Germany, "25.03.2024", "25.03.24",
     {"03.04.2024", "02.05.2024", "10.03.2024"}, {"10.03.2024", "03.04.2024", "02.05.2024"},
     {"10.000", "999,25", "1.234,5", "-2"}, {"-2", "999,25", "1.234,5", "10.000"}, "1.234,5"},
};

}  // namespace

TEST_F(GridLocale, DatesAndNumbersFollowTheUsersLocale) {
    for (const LocaleCase& c : kCases) {
        const QLocale locale(c.language, c.territory);
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());

        // A date value is shown with its four-digit year.
        FlexGridModel shown;
        fillColumn(shown, flex::dtDate, {});
        VbArray table = VbArray::make2(0, 0, 0, 0);
        table.set(0, 0, QDate(2024, 3, 25));
        shown.LoadArray(table);
        EXPECT_EQ(shown.TextMatrix(1, 0), c.shownDate);
        // A text in the locale's own short form (a two-digit year is 20xx), the server's
        // form and ISO, read back as days.
        shown.setColFormat(0, "Short date");
        for (const QString& text : {c.ownForm, QStringLiteral("03/25/2024"), QStringLiteral("2024-03-25")}) {
            shown.setTextMatrix(1, 0, text);
            EXPECT_EQ(shown.Cell(flex::cpTextDisplay, 1, 0).toString(), c.shownDate) << text.toStdString();
            EXPECT_EQ(shown.Cell(flex::cpVariantValue, 1, 0).toDate(), QDate(2024, 3, 25)) << text.toStdString();
        }

        // The date sort reads the locale's form first.
        FlexGridModel dates;
        fillColumn(dates, flex::dtDate, c.dates);
        dates.Select(1, 0);
        dates.setSort(flex::sortGenericAscending);
        EXPECT_EQ(column(dates, 0), c.sortedDates);

        // The numeric and the generic sort read display numbers with the locale's separators.
        for (int order : {flex::sortNumericAscending, flex::sortGenericAscending}) {
            FlexGridModel numbers;
            fillColumn(numbers, flex::dtDouble, c.numbers);
            numbers.Select(1, 0);
            numbers.setSort(order);
            EXPECT_EQ(column(numbers, 0), c.sortedNumbers) << "order " << order;
        }
        FlexGridModel typed;
        fillColumn(typed, flex::dtDouble, {c.typedNumber});
        EXPECT_EQ(typed.Cell(flex::cpVariantValue, 1, 0), QVariant(1234.5));
    }
}

// Texts that are no number in the locale's form are still read in the plain form with
// "."; the groups of a display number have three digits, so a German date is no number.
TEST_F(GridLocale, PlainNumbersAndTextsThatLookAlike) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FlexGridModel g;
    fillColumn(g, flex::dtDouble, {"2.5", "25.03.2024", "1.5E3", "abc"});
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 1, 0), QVariant(2.5));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 2, 0), QVariant("25.03.2024"));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 3, 0), QVariant(1500.0));
    EXPECT_EQ(g.Cell(flex::cpVariantValue, 4, 0), QVariant("abc"));
}
