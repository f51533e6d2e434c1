#pragma once
// Value conventions of the wire: dates "MM/DD/YYYY" and "FOREVER", revision order,
// modes. Dates are stored as ISO text ("YYYY-MM-DD", "9999-12-31" for FOREVER), so
// that SQLite compares them in order.

#include <QDate>
#include <QString>

#include <optional>

namespace pdm {

inline constexpr char kForeverIso[] = "9999-12-31";

// "MM/DD/YYYY" -> "YYYY-MM-DD"; "FOREVER" -> "9999-12-31"; "" -> ""; "(**Today**)" -> today.
// Anything else gives nothing.
std::optional<QString> wireDateToIso(const QString& wire, const QDate& today);
// The stored form back to the wire form.
QString isoDateToWire(const QString& iso);
QString dateToWire(const QDate& date);
QString dateToIso(const QDate& date);
std::optional<QDate> parseWireDate(const QString& wire);

// A number as the wire carries it: decimal digits with an optional sign, point and exponent,
// finite ("nan", "inf", "1e999", "0x10" are not).
bool isDecimalNumber(const QString& text);
// A find number: a whole number of digits only, not negative ("10"; not "-1", "1.5", "+2").
bool isFindNumber(const QString& text);

// Revision order: numbers by value, letters by length then alphabet (A < B < ... < Z < AA).
int compareRevisions(const QString& a, const QString& b);
// The next revision of a revision of letters: A -> B, Z -> AA, AZ -> BA; empty for a revision
// that is not letters only ("01"), and for one whose next would not fit a field of
// `maxLength` characters (0: no limit): "ZZZZ" has no next in a field of 4.
QString nextLetterRevision(const QString& revision, int maxLength = 0);

// "WIP" for "", "WIP" and "WORK-IN-PROGRESS" in any case; otherwise the mode upper-cased.
QString normaliseMode(const QString& mode);

// Dotted version numbers compared part by part ("6.2.1" < "6.3.0" < "6.10").
int compareVersions(const QString& a, const QString& b);

}  // namespace pdm
