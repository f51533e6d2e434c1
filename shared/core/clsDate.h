#pragma once
// Dates between their form on the wire and the form the user reads.
//
// On the wire a date is "MM/DD/YYYY" (two-digit month, two-digit day, four-digit year),
// whatever the user's locale. Two tokens stand in date fields and pass through the
// display conversion unchanged: "FOREVER" (an open end, later than any date) and
// "(**Today**)" (the current day, resolved by the server).
//
// The user's form is the short date format of the user's locale (QLocale(), the
// program's default locale), always with a four-digit year: a locale whose short format
// has a two-digit year ("dd.MM.yy") shows "dd.MM.yyyy", so effectivity dates far ahead
// stay unambiguous.

#include <QDate>
#include <QString>
#include <QVariant>

class clsDate {
public:
    // A date value as "MM/DD/YYYY". The empty text (or Empty) and "FOREVER" are returned
    // as they are. A text is read in the user's short date format (a time after the date
    // is ignored), else as an ISO date ("2006-03-05"), else as a wire date; a value that
    // is no date ("(**Today**)" included) raises 13 (type mismatch), Null raises 94.
    QString ToServerDate(const QVariant& value) const;

    // Whether the first wire date is later than the second: both "FOREVER" False; first
    // "FOREVER" True; first empty True; otherwise year, month and day of the texts compared
    // (a second value that is empty or "FOREVER" counts as earlier than any date), so equal
    // dates give False. Date values are compared by their wire form.
    bool CompareDates(const QVariant& first, const QVariant& second) const;

    // A wire date in the user's short date format (a date value is shown as its day).
    // "", "FOREVER" and "(**Today**)" are returned unchanged; a text that IsServerDate
    // refuses, or that names no calendar day ("02/30/2006"), gives "".
    QString ToDisplayDate(const QVariant& value) const;

    // True when characters 1-2, 4-5 and the last four of the text read as whole numbers
    // (separators and ranges are not checked: "13/45/2005" passes). Never raises.
    bool IsServerDate(const QVariant& value) const;
    // True when the user's short date format (with a four-digit year or as the locale has it)
    // reads the text as a date.
    bool IsUserDate(const QString& text) const;
};
