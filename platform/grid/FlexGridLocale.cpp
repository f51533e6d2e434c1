/*
 * Formats dates for a locale and reads texts back as dates or numbers by trying one form after
 * another. The public functions take their patterns and separators from patternsOf, which keeps
 * those of the last locale used on the calling thread. parseDate passes the trimmed text down a
 * chain of readers, and the first that fits decides the meaning, so their order is part of the
 * result. parseNumber rewrites a localized number into plain C form before converting it, and
 * falls back to parseVbNumber.
 */
#include "FlexGridLocale.h"

#include "Variant.h"

#include <QTime>

#include <array>

namespace zyl::flexLocale {

namespace {

// Two-digit years are read as VB reads them: 00-29 are 2000-2029, 30-99 are 1930-1999.
constexpr int kTwoDigitYearWindow = 1930;

// True when the pattern writes the year with fewer than four digits ("yy").
bool hasShortYear(const QString& pattern) {
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || c != QLatin1Char('y')) continue;
        qsizetype run = 0;
        while (i + run < pattern.size() && pattern.at(i + run) == QLatin1Char('y')) ++run;
        if (run < 4) return true;
        // The loop's own ++i takes the last step past the run.
        i += run - 1;
    }
    return false;
}

// Widens each unquoted run of fewer than four y's to "yyyy": "dd.MM.yy" becomes "dd.MM.yyyy".
// Quoted text is copied unchanged, so a literal y in it is not taken for a year.
QString withLongYear(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            out += c;
            continue;
        }
        qsizetype run = 0;
        while (i + run < pattern.size() && pattern.at(i + run) == QLatin1Char('y')) ++run;
        out += run < 4 ? QStringLiteral("yyyy") : pattern.mid(i, run);
        i += run - 1;
    }
    return out;
}

// The patterns and separators of one locale, worked out once per locale (cells are
// drawn and sorted many at a time).
struct Patterns {
    QString shortDate;        // four-digit year
    QString shortDateAsIs;    // the locale's own (may have a two-digit year)
    QString longDate;
    std::array<QString, 4> times;
    QString decimal, group, minus, plus;
};

// The reference points into storage of the calling thread. A later call there with a different
// locale overwrites it, so don't hold it across such a call.
const Patterns& patternsOf(const QLocale& locale) {
    thread_local QLocale cached = QLocale::c();
    thread_local Patterns patterns;
    thread_local bool valid = false;
    // Without valid, a first request for the C locale would equal the initial value of cached and
    // return empty patterns.
    if (!valid || !(locale == cached)) {
        patterns.shortDateAsIs = locale.dateFormat(QLocale::ShortFormat);
        patterns.shortDate = withLongYear(patterns.shortDateAsIs);
        patterns.longDate = locale.dateFormat(QLocale::LongFormat);
        patterns.times = {locale.timeFormat(QLocale::LongFormat), locale.timeFormat(QLocale::ShortFormat),
                          QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")};
        patterns.decimal = locale.decimalPoint();
        patterns.group = locale.groupSeparator();
        patterns.minus = locale.negativeSign();
        patterns.plus = locale.positiveSign();
        cached = locale;
        valid = true;
    }
    return patterns;
}

// A date (optionally followed by a blank and a time) in one date pattern of the locale.
bool readInPattern(const QString& text, const QString& datePattern, const QLocale& locale,
                   const std::array<QString, 4>& times, QDateTime* out) {
    QDateTime dt;
    const QDate day = locale.toDate(text, datePattern);
    if (day.isValid()) {
        dt = QDateTime(day, QTime(0, 0));
    } else if (text.contains(QLatin1Char(':'))) {
        for (const QString& time : times) {
            dt = locale.toDateTime(text, datePattern + QLatin1Char(' ') + time);
            if (dt.isValid()) break;
        }
    }
    if (!dt.isValid()) return false;
    // Qt reads a two-digit year as 19xx. With a short pattern, "29" arrives as 1929 and becomes
    // 2029, while "30" stays 1930.
    if (hasShortYear(datePattern) && dt.date().year() < kTwoDigitYearWindow) dt = dt.addYears(100);
    *out = dt;
    return true;
}

// The server's "MM/DD/YYYY" (month and day of one or two digits), optionally with a time.
bool readServerDate(const QString& text, QDateTime* out) {
    static const char* const patterns[] = {"M/d/yyyy", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm"};
    for (const char* p : patterns) {
        const QString pattern = QLatin1String(p);
        QDateTime dt = QDateTime::fromString(text, pattern);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, pattern);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid()) {
            *out = dt;
            return true;
        }
    }
    return false;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isBlankSeparator(const QString& s) {
    return s == QStringLiteral("\u00A0") || s == QStringLiteral("\u202F") || s == QStringLiteral(" ");
}

// A number in the locale's display form: a sign, the whole digits either ungrouped or in
// groups of three after a first group of one to three, a decimal part, an exponent.
bool readLocaleNumber(QStringView t, const QLocale& locale, double* out) {
    const Patterns& p = patternsOf(locale);
    const QString& decimal = p.decimal;
    const QString& group = p.group;
    const QString& minus = p.minus;
    const QString& plus = p.plus;
    qsizetype i = 0;
    const qsizetype n = t.size();
    // An empty token must not match: startsWith is true for an empty string, so a locale without a
    // group separator would seem to have one everywhere.
    auto at = [&](const QString& token) { return !token.isEmpty() && t.mid(i).startsWith(token); };
    QString plain;
    plain.reserve(n + 2);
    if (at(minus) || at(QStringLiteral("-"))) {
        plain += QLatin1Char('-');
        // The locale's sign may differ from the ASCII hyphen. Both are accepted, and plain gets
        // "-" either way.
        i += at(minus) ? minus.size() : 1;
    } else if (at(plus) || at(QStringLiteral("+"))) {
        i += at(plus) ? plus.size() : 1;
    }
    // Whole digits with their group separators.
    int digits = 0, run = 0, groups = 0;
    bool firstRun = true;
    while (i < n) {
        if (isAsciiDigit(t[i])) {
            plain += t[i];
            ++digits;
            ++run;
            ++i;
            continue;
        }
        // When the locale groups with a no-break space, an ordinary typed space counts as well.
        const bool groupHere = at(group) || (isBlankSeparator(group) && t[i] == QLatin1Char(' '));
        // A misplaced separator ends the whole part. In de_DE "1234.5" stops at the dot because
        // the first run has four digits, and the end check below then rejects it.
        if (!groupHere || run == 0 || (firstRun && run > 3) || (!firstRun && run != 3)) break;
        i += at(group) ? group.size() : 1;
        firstRun = false;
        run = 0;
        ++groups;
    }
    if (groups > 0 && run != 3) return false;  // a last group of three digits
    // If both separators were the same, the character could not be told apart, so no decimal part
    // is read.
    if (i < n && at(decimal) && !(decimal == group)) {
        i += decimal.size();
        plain += QLatin1Char('.');
        while (i < n && isAsciiDigit(t[i])) {
            plain += t[i];
            ++digits;
            ++i;
        }
    }
    // Rejects a lone sign or separator, yet lets ",5" through in de_DE as ".5".
    if (digits == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) plain += t[i++];
        int expDigits = 0;
        while (i < n && isAsciiDigit(t[i])) {
            plain += t[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // The whole text must be used up; trailing characters such as a unit make it no number.
    if (i != n) return false;
    bool ok = false;
    // plain now holds C notation: "1.234,5E2" in de_DE has become "1234.5e2", giving 123450.
    const double value = QLocale::c().toDouble(plain, &ok);
    if (ok && out) *out = value;
    return ok;
}

}  // namespace

QString shortDatePattern(const QLocale& locale) { return patternsOf(locale).shortDate; }

QString shortDateText(const QDate& date, const QLocale& locale) {
    return locale.toString(date, patternsOf(locale).shortDate);
}

QString dateTimeText(const QDateTime& dateTime, const QLocale& locale) {
    const QString day = shortDateText(dateTime.date(), locale);
    if (dateTime.time() == QTime(0, 0)) return day;
    return day + QLatin1Char(' ') + locale.toString(dateTime.time(), QLocale::LongFormat);
}

bool parseDate(const QString& raw, const QLocale& locale, QDateTime* out) {
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.size() > 40) return false;
    bool hasDigit = false;
    for (QChar c : text) hasDigit = hasDigit || isAsciiDigit(c);
    // A text without an ASCII digit is turned away before the costly pattern attempts.
    if (!hasDigit) return false;
    const Patterns& p = patternsOf(locale);
    QDateTime dt;
    // The four-digit pattern goes first; the locale's own is tried only if it differs, so
    // "3/25/24" can still be read in a locale with a two-digit year.
    bool found = readInPattern(text, p.shortDate, locale, p.times, &dt) ||
                 (p.shortDateAsIs != p.shortDate && readInPattern(text, p.shortDateAsIs, locale, p.times, &dt));
    if (!found) {
        dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        found = dt.isValid();
    }
    // Short-circuiting keeps the earlier result in dt: these readers run only if nothing has
    // fitted so far.
    found = found || readServerDate(text, &dt) || readInPattern(text, p.longDate, locale, p.times, &dt);
    if (!found) return false;
    if (out) *out = dt;
    return true;
}

bool parseNumber(const QString& raw, const QLocale& locale, double* out) {
    const QStringView text = QStringView(raw).trimmed();
    if (text.isEmpty()) return false;
    // The locale's reading wins where both fit: "1.234" is 1234 in de_DE. "1.23" fails here, its
    // last group having two digits, and goes on to parseVbNumber.
    if (readLocaleNumber(text, locale, out)) return true;
    return parseVbNumber(raw, out);
}

}  // namespace zyl::flexLocale
