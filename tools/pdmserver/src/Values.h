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

// Revision order: numbers by value, letters by length then alphabet (A < B < ... < Z < AA).
int compareRevisions(const QString& a, const QString& b);

// "WIP" for "", "WIP" and "WORK-IN-PROGRESS" in any case; otherwise the mode upper-cased.
QString normaliseMode(const QString& mode);

// Dotted version numbers compared part by part ("6.2.1" < "6.3.0" < "6.10").
int compareVersions(const QString& a, const QString& b);

}  // namespace pdm
