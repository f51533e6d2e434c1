#include "modRegional.h"

#include "Variant.h"
#include "VbError.h"

#include <QLocale>

#include <cmath>

namespace modRegional {

namespace {

constexpr int kMaxDecimals = 15;

struct Separators {
    QString decimal;
    QString thousand;
    QString minus;
    QString plus;
};

// The separators of the user's locale, read again only when the locale changed (the
// grids convert every number of a reply through here).
const Separators& userSeparators() {
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local Separators separators;
    thread_local bool valid = false;
    const QLocale locale;
    if (!valid || locale != cachedLocale) {
        separators = {locale.decimalPoint(), locale.groupSeparator(), locale.negativeSign(), locale.positiveSign()};
        cachedLocale = locale;
        valid = true;
    }
    return separators;
}

// A number as its digits: sign, whole digits, decimal digits.
struct Digits {
    bool negative = false;
    QString whole;
    QString fraction;
};

bool startsWithAt(QStringView text, qsizetype at, const QString& token) {
    return !token.isEmpty() && text.mid(at).startsWith(token);
}

// A plain number in the given form: blanks around, an optional sign, digits, at most one
// decimal separator. Thousands separators stand only where the display form puts them: the
// whole part in groups of three after a first group of one to three digits. A separator
// anywhere else makes the text no number: "2,5" typed with the English comma once read as 25,
// a quantity ten times what the user meant, where the user's locale itself reads no number.
bool readPlain(QStringView raw, const Separators& s, Digits* out) {
    const QStringView text = raw.trimmed();
    Digits digits;
    digits.whole.reserve(text.size());
    qsizetype i = 0;
    if (startsWithAt(text, 0, QStringLiteral("-"))) {
        digits.negative = true;
        i = 1;
    } else if (startsWithAt(text, 0, s.minus)) {
        digits.negative = true;
        i = s.minus.size();
    } else if (startsWithAt(text, 0, QStringLiteral("+"))) {
        i = 1;
    } else if (startsWithAt(text, 0, s.plus)) {
        i = s.plus.size();
    }
    bool inFraction = false;
    bool grouped = false;  // a thousands separator was read
    int group = 0;         // digits since the last thousands separator (or the start)
    int count = 0;
    // The group that a thousands separator or the end of the whole part closes.
    const auto groupCloses = [&] { return !grouped || group == 3; };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (inFraction ? digits.fraction : digits.whole).append(c);
            if (!inFraction) ++group;
            ++count;
            ++i;
        } else if (!inFraction && startsWithAt(text, i, s.decimal)) {
            if (!groupCloses()) return false;
            inFraction = true;
            i += s.decimal.size();
        } else if (!inFraction && startsWithAt(text, i, s.thousand)) {
            if (group == 0 || (grouped ? group != 3 : group > 3)) return false;
            grouped = true;
            group = 0;
            i += s.thousand.size();
        } else {
            return false;
        }
    }
    if (count == 0 || (!inFraction && !groupCloses())) return false;
    if (out) *out = std::move(digits);
    return true;
}

// A number in the user's form: a plain number, or any other form the locale reads
// (an exponent: "1,5E3").
bool readNumber(QStringView text, const Separators& s, Digits* out) {
    if (readPlain(text, s, out)) return true;
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return false;
    if (!out) return true;
    const Separators plainC{QStringLiteral("."), QString(), QStringLiteral("-"), QStringLiteral("+")};
    return readPlain(QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest), plainC, out);
}

// "#,##0.###############" with the user's separators.
QString formatDisplay(Digits d, const Separators& s) {
    QString& whole = d.whole;
    QString& fraction = d.fraction;
    if (fraction.size() > kMaxDecimals) {
        const bool roundUp = fraction.at(kMaxDecimals) >= QLatin1Char('5');
        fraction.truncate(kMaxDecimals);
        bool carry = roundUp;
        for (qsizetype i = fraction.size() - 1; carry && i >= 0; --i) {
            if (fraction[i] == QLatin1Char('9')) {
                fraction[i] = QLatin1Char('0');
            } else {
                fraction[i] = QChar(fraction[i].unicode() + 1);
                carry = false;
            }
        }
        for (qsizetype i = whole.size() - 1; carry && i >= 0; --i) {
            if (whole[i] == QLatin1Char('9')) {
                whole[i] = QLatin1Char('0');
            } else {
                whole[i] = QChar(whole[i].unicode() + 1);
                carry = false;
            }
        }
        if (carry) whole.prepend(QLatin1Char('1'));
    }
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
    qsizetype firstDigit = 0;
    while (firstDigit < whole.size() - 1 && whole.at(firstDigit) == QLatin1Char('0')) ++firstDigit;
    whole = whole.mid(firstDigit);
    if (whole.isEmpty()) whole = QStringLiteral("0");

    QString out;
    out.reserve(whole.size() * 2 + fraction.size() + 4);
    if (d.negative && !(whole == QLatin1String("0") && fraction.isEmpty())) out += s.minus;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += s.thousand;
        out += whole.at(i);
    }
    if (!fraction.isEmpty()) out += s.decimal + fraction;
    return out;
}

}  // namespace

QString GetDecimalSpecifier() {
    try {
        return QLocale().decimalPoint();
    } catch (...) {
        zyl::VbError error = zyl::currentError();
        error.setSource(QStringLiteral("GetDecimalSpecifier"));
        throw error;
    }
}

QString GetthousandSpecifier() {
    try {
        return QLocale().groupSeparator();
    } catch (...) {
        zyl::VbError error = zyl::currentError();
        error.setSource(QStringLiteral("GetthousandSpecifier"));
        throw error;
    }
}

QString ServerToDisplayNumber(const QString& text) {
    if (zyl::Trim(text).isEmpty()) return QString();
    const Separators& s = userSeparators();
    if (text.count(s.decimal) >= 2) return text;
    QString display = text;
    display.replace(QLatin1Char('.'), s.decimal);
    Digits digits;
    if (readNumber(display, s, &digits)) return formatDisplay(std::move(digits), s);
    // No number: the text as the format gives it back, without a trailing separator.
    if (display.endsWith(s.decimal)) display.chop(s.decimal.size());
    return display;
}

QString DisplayToServerNumber(const QString& text) {
    if (zyl::Trim(text).isEmpty()) return QString();
    const Separators& s = userSeparators();
    if (!readNumber(text, s, nullptr)) return text;
    QString server = text.trimmed();
    if (!s.thousand.isEmpty()) server.remove(s.thousand);
    server.replace(s.decimal, QStringLiteral("."));
    if (s.minus != QLatin1String("-") && server.startsWith(s.minus))
        server.replace(0, s.minus.size(), QStringLiteral("-"));
    if (!server.isEmpty() && !server.back().isDigit()) server.chop(1);
    return server;
}

bool IsNumberText(const QString& text, bool toDisplay) {
    try {
        const Separators& s = userSeparators();
        return readNumber(toDisplay ? ServerToDisplayNumber(text) : text, s, nullptr);
    } catch (...) {
        return false;
    }
}

}  // namespace modRegional
