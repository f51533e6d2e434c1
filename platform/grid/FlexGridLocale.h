#pragma once
// Dates and numbers in grid cells, in the user's locale (QLocale(), the program's
// default locale): how a date is shown, and how a cell's text is read back as a date
// or a number for display formats, typed values and sorting.
//
// Dates are shown in the locale's short form with the year always in four digits
// (en_US "3/25/2024", en_GB "25/03/2024", de_DE "25.03.2024"): a two-digit year sorts
// and reads wrongly across centuries. A text is read as a date in the locale's own
// forms first, then ISO 8601, then the server's "MM/DD/YYYY" (a text that fits the
// locale's form means what the user reads in it: "03/04/2024" is 3 April in en_GB).
//
// Numbers are read in the locale's display form first ("1.234,5" in de_DE: "." groups
// thousands, "," separates decimals; groups of exactly three digits), then in the plain
// form with "." ("1234.5", "1.5E3").

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zyl::flexLocale {

// The locale's short date pattern with a four-digit year ("M/d/yyyy" for en_US).
QString shortDatePattern(const QLocale& locale);
// A date in that pattern.
QString shortDateText(const QDate& date, const QLocale& locale);
// A date with a time: the date as above, then the time in the locale's long form; a
// time of midnight is left out.
QString dateTimeText(const QDateTime& dateTime, const QLocale& locale);

// Reads a cell text as a date (with a time of day when it has one); false when it is none.
bool parseDate(const QString& text, const QLocale& locale, QDateTime* out);

// Reads a cell text as a number; false when it is none.
bool parseNumber(const QString& text, const QLocale& locale, double* out);

}  // namespace zyl::flexLocale
