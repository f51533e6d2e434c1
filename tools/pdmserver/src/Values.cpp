/*
 * Converts values between their wire form and their stored form, and orders revisions and
 * versions. A date from the wire passes through wireDateToIso, which leaves the checking to
 * parseWireDate and the output to dateToIso; isoDateToWire makes the way back. Unusable input
 * shows in the result and not as an error: the wire parser gives nothing, while isoDateToWire
 * hands back the text it was given.
 */
#include "Values.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace pdm {

namespace {
// The value of a run of ASCII digits of `min` to `max` characters, or -1 ("+1", "-001",
// " 1" and "１" are no such run).
int digitsValue(const QString& text, int min, int max) {
    // The length is checked before the loop, so the sum cannot overflow: the longest run a caller
    // here allows is 9 digits, and 999999999 fits an int.
    if (text.size() < min || text.size() > max) return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}
}  // namespace

// Month and day of one or two digits, the year of four, 0001 to 9999: digits only, so that
// a sign or a year before our era is never taken for a date.
std::optional<QDate> parseWireDate(const QString& wire) {
    const QStringList parts = wire.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    const int month = digitsValue(parts[0], 1, 2);
    const int day = digitsValue(parts[1], 1, 2);
    const int year = digitsValue(parts[2], 4, 4);
    // The year is tested against 1 because "0000" is a run of digits too. A month or day of 0
    // passes here and fails in isValid below, as 02/30/2024 does.
    if (month < 0 || day < 0 || year < 1) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool isDecimalNumber(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!decimal.match(text).hasMatch()) return false;
    bool ok = false;
    // The pattern alone lets "1e999" through; the conversion refuses it because no finite double
    // holds it.
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool isFindNumber(const QString& text) { return digitsValue(text, 1, 9) >= 0; }

std::optional<QString> wireDateToIso(const QString& wire, const QDate& today) {
    const QString text = wire.trimmed();
    // An empty date is valid and gives an empty string, which callers must tell apart from
    // nothing, the answer for text that is no date.
    if (text.isEmpty()) return QString();
    if (text.compare(QLatin1String("FOREVER"), Qt::CaseInsensitive) == 0) return QString::fromLatin1(kForeverIso);
    if (text.compare(QLatin1String("(**Today**)"), Qt::CaseInsensitive) == 0) return dateToIso(today);
    const auto date = parseWireDate(text);
    if (!date) return std::nullopt;
    return dateToIso(*date);
}

QString isoDateToWire(const QString& iso) {
    if (iso.isEmpty()) return iso;
    if (iso == QLatin1String(kForeverIso)) return QStringLiteral("FOREVER");
    // "YYYY-MM-DD" is rearranged in place (a rowset writes thousands of dates; parsing and
    // formatting each through QDate cost more than the rest of the row).
    auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = iso.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    // The length is tested first, so that at() and the digits lambda stay inside the text. Text of
    // another shape goes out unchanged.
    if (iso.size() != 10 || iso.at(4) != QLatin1Char('-') || iso.at(7) != QLatin1Char('-')) return iso;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate(year, month, day).isValid()) return iso;
    QString wire;
    wire.reserve(10);
    wire.append(QStringView(iso).mid(5, 2)).append(QLatin1Char('/')).append(QStringView(iso).mid(8, 2));
    wire.append(QLatin1Char('/')).append(QStringView(iso).left(4));
    return wire;
}

QString dateToWire(const QDate& date) { return date.toString(QStringLiteral("MM/dd/yyyy")); }
QString dateToIso(const QDate& date) { return date.toString(Qt::ISODate); }

namespace {
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}
}  // namespace

int compareRevisions(const QString& a, const QString& b) {
    // By value "9" comes before "10", and "01" equals "1". Both sides must be digits; a mixed pair
    // such as "10" and "A" falls to the length rule, which puts "A" first.
    if (allDigits(a) && allDigits(b)) {
        const qulonglong x = a.toULongLong(), y = b.toULongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b, Qt::CaseSensitive) < 0 ? -1 : (a == b ? 0 : 1);
}

QString nextLetterRevision(const QString& revision, int maxLength) {
    if (revision.isEmpty()) return QString();
    for (const QChar c : revision)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return QString();
    QString next = revision;
    // Works as a carry from the last letter: in "AZ" the Z becomes A and the carry turns A into B,
    // giving "BA".
    for (int i = next.size() - 1; i >= 0; --i) {
        if (next[i] != QLatin1Char('Z')) {
            next[i] = QChar(next[i].unicode() + 1);
            return next;
        }
        next[i] = QLatin1Char('A');
    }
    // Reached only when every letter was Z, so the text is now all A and grows by one: "ZZ" gives
    // "AAA", or an empty string when maxLength is 2.
    if (maxLength > 0 && next.size() + 1 > maxLength) return QString();
    return QLatin1Char('A') + next;
}

QString normaliseMode(const QString& mode) {
    const QString m = mode.trimmed().toUpper();
    if (m.isEmpty() || m == QLatin1String("WIP") || m == QLatin1String("WORK-IN-PROGRESS")) return QStringLiteral("WIP");
    return m;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList x = a.trimmed().split(QLatin1Char('.'));
    const QStringList y = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        // A missing part counts as 0, so "6.2" equals "6.2.0"; so does a part that is no number.
        const int p = i < x.size() ? x[i].toInt() : 0;
        const int q = i < y.size() ? y[i].toInt() : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

}  // namespace pdm
