#include "clsDate.h"

#include "Variant.h"
#include "VbError.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kForever = QStringLiteral("FOREVER");
const QString kToday = QStringLiteral("(**Today**)");

bool isText(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }

bool isDateValue(const QVariant& value) {
    const int type = value.metaType().id();
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

QDate dateOf(const QVariant& value) {
    return value.metaType().id() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
}

bool hasTwoDigitYear(const QString& format) {
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// The format with a four-digit year where it has a two-digit one.
QString widenYear(const QString& format) {
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString widened = format;
    widened.replace(twoDigitYear, QStringLiteral("yyyy"));
    return widened;
}

QString userDateFormat() { return widenYear(QLocale().dateFormat(QLocale::ShortFormat)); }

// A whole number as VB's CInt reads a text (blanks around allowed); false when it does not read.
bool toWhole(const QString& text, int* out) {
    try {
        *out = zyl::CInt(QVariant(text));
        return true;
    } catch (const zyl::VbError&) {
        return false;
    }
}

QString wireText(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// "M/D/YYYY" exactly (one or two digits for month and day).
QDate readWireDate(const QString& text) {
    static const QRegularExpression wire(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = wire.match(text);
    if (!m.hasMatch()) return QDate();
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

// A date typed or shown in the user's short date format.
QDate readLocaleDate(const QString& text) {
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    for (const QString& format : {widenYear(shortFormat), shortFormat}) {
        QDate date = locale.toDate(text, format);
        if (!date.isValid()) continue;
        // Two-digit years as VB reads them: 00-29 this century, 30-99 the last.
        if (hasTwoDigitYear(format) && date.year() >= 1900 && date.year() < 1930) date = date.addYears(100);
        return date;
    }
    return QDate();
}

// A date in a text: the user's short date format (a time after it ignored), an ISO
// date, or a wire date.
QDate readDateText(const QString& raw) {
    QString text = raw.trimmed();
    QDate date = readLocaleDate(text);
    for (QString head = text; !date.isValid() && head.contains(QLatin1Char(' '));) {
        head = head.left(head.lastIndexOf(QLatin1Char(' '))).trimmed();
        date = readLocaleDate(head);
    }
    if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate).date();
    if (!date.isValid()) date = readWireDate(text);
    return date;
}

// Format(part, "00") / Format(part, "0000"): a whole number padded with zeros, any other
// text as it is.
QString padded(const QString& part, int width) {
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    if (!ok || value < 0) return part;
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Year, month and day of a wire date text, as a text that sorts by date.
QString sortKey(const QString& wire) {
    return padded(wire.mid(6, 4), 4) + QLatin1Char('/') + padded(wire.mid(0, 2), 2) + QLatin1Char('/') +
           padded(wire.mid(3, 2), 2);
}

}  // namespace

QString clsDate::ToServerDate(const QVariant& value) const {
    if (zyl::IsEmpty(value)) return QString();
    if (isText(value)) {
        const QString text = value.toString();
        if (text.isEmpty() || text == kForever) return text;
    }
    if (zyl::IsNull(value)) zyl::vbRaise(zyl::err::InvalidUseOfNull);
    QDate date;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: date = dateOf(value); break;
    case QMetaType::QString: date = readDateText(value.toString()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        // A date serial number: days since 30 December 1899.
        date = QDate(1899, 12, 30).addDays(qint64(std::floor(value.toDouble())));
        break;
    default: break;
    }
    if (!date.isValid()) zyl::vbRaise(zyl::err::TypeMismatch);
    return wireText(date);
}

bool clsDate::CompareDates(const QVariant& first, const QVariant& second) const {
    const QString a = isDateValue(first) ? ToServerDate(first) : zyl::vbText(first);
    const QString b = isDateValue(second) ? ToServerDate(second) : zyl::vbText(second);
    if (a == kForever && b == kForever) return false;
    if (a == kForever) return true;
    if (a.isEmpty()) return true;
    const QString firstKey = sortKey(a);
    const QString secondKey = (b.isEmpty() || b == kForever) ? QString() : sortKey(b);
    return firstKey.compare(secondKey) > 0;
}

QString clsDate::ToDisplayDate(const QVariant& value) const {
    if (isDateValue(value)) {
        const QDate date = dateOf(value);
        return date.isValid() ? QLocale().toString(date, userDateFormat()) : QString();
    }
    const QString text = zyl::vbText(value);
    if (text.isEmpty() || text == kForever || text == kToday) return text;
    if (!IsServerDate(text)) return QString();
    int month = 0, day = 0, year = 0;
    toWhole(text.mid(0, 2), &month);
    toWhole(text.mid(3, 2), &day);
    toWhole(text.right(4), &year);
    const QDate date(year, month, day);
    if (!date.isValid()) return QString();
    return QLocale().toString(date, userDateFormat());
}

bool clsDate::IsUserDate(const QString& text) const { return readLocaleDate(text.trimmed()).isValid(); }

bool clsDate::IsServerDate(const QVariant& value) const {
    try {
        const QString text = zyl::vbText(value);
        int part = 0;
        return toWhole(text.mid(3, 2), &part) && toWhole(text.mid(0, 2), &part) && toWhole(text.right(4), &part);
    } catch (...) {
        return false;
    }
}
