/*
 * Gives QVariant the values and rules of Visual Basic: arrays with bounds of their own, the
 * separate states Empty, Null, Missing and Nothing, and the conversions between them. An array
 * lies in one flat vector that the index functions address after checking the bounds. Numeric
 * conversions go through toNumber and textual ones through vbText, so a rule changed in either
 * reaches their callers here. What cannot be converted or addressed is raised through vbRaise,
 * while the Is... tests and parseVbNumber answer with a bool instead.
 */
#include "Variant.h"

#include "VbError.h"

#include <cmath>
#include <limits>

namespace zyl {

// ---- VbArray -----------------------------------------------------------------

VbArray VbArray::make1(int lower, int upper) {
    // An upper bound one below the lower is allowed and means an empty array: make1(0, -1) holds
    // no elements.
    if (upper < lower - 1) vbRaise(err::SubscriptOutOfRange);
    VbArray a;
    a.m_dims = 1;
    a.m_lower1 = lower;
    a.m_upper1 = upper;
    a.m_data.resize(upper - lower + 1);
    return a;
}

VbArray VbArray::make2(int lower1, int upper1, int lower2, int upper2) {
    if (upper1 < lower1 - 1 || upper2 < lower2 - 1) vbRaise(err::SubscriptOutOfRange);
    VbArray a;
    a.m_dims = 2;
    a.m_lower1 = lower1;
    a.m_upper1 = upper1;
    a.m_lower2 = lower2;
    a.m_upper2 = upper2;
    // Stored row by row; bounds 1 to 2 and 0 to 2 take 2 * 3 = 6 elements.
    a.m_data.resize(qsizetype(upper1 - lower1 + 1) * (upper2 - lower2 + 1));
    return a;
}

VbArray VbArray::fromList(const QVariantList& values, int lower) {
    // An empty list gives upper = lower - 1, which make1 accepts.
    VbArray a = make1(lower, lower + int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i) a.m_data[i] = values[i];
    return a;
}

VbArray VbArray::fromStrings(const QStringList& values, int lower) {
    VbArray a = make1(lower, lower + int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i) a.m_data[i] = values[i];
    return a;
}

int VbArray::lbound(int dim) const {
    if (dim == 1) return m_lower1;
    if (dim == 2 && m_dims == 2) return m_lower2;
    vbRaise(err::SubscriptOutOfRange);
}

int VbArray::ubound(int dim) const {
    if (dim == 1) return m_upper1;
    if (dim == 2 && m_dims == 2) return m_upper2;
    vbRaise(err::SubscriptOutOfRange);
}

int VbArray::index(int i) const {
    if (m_dims != 1 || i < m_lower1 || i > m_upper1) vbRaise(err::SubscriptOutOfRange);
    return i - m_lower1;
}

int VbArray::index(int i, int j) const {
    if (m_dims != 2 || i < m_lower1 || i > m_upper1 || j < m_lower2 || j > m_upper2)
        vbRaise(err::SubscriptOutOfRange);
    // With bounds 1 to 2 and 0 to 2, element (2, 1) lies at 1 * 3 + 1 = 4.
    return (i - m_lower1) * (m_upper2 - m_lower2 + 1) + (j - m_lower2);
}

// The references these four return point into m_data, so they must not be kept across
// redimPreserve, which may move the elements.
const QVariant& VbArray::at(int i) const { return m_data[index(i)]; }
QVariant& VbArray::at(int i) { return m_data[index(i)]; }
const QVariant& VbArray::at(int i, int j) const { return m_data[index(i, j)]; }
QVariant& VbArray::at(int i, int j) { return m_data[index(i, j)]; }

// Changes only the upper bound of the last dimension; elements within both the old and the new
// bounds keep their values, and added ones are Empty.
void VbArray::redimPreserve(int newUpper) {
    if (m_dims == 1) {
        if (newUpper < m_lower1 - 1) vbRaise(err::SubscriptOutOfRange);
        m_upper1 = newUpper;
        m_data.resize(newUpper - m_lower1 + 1);
        return;
    }
    if (newUpper < m_lower2 - 1) vbRaise(err::SubscriptOutOfRange);
    const int rows = m_upper1 - m_lower1 + 1;
    const int oldCols = m_upper2 - m_lower2 + 1;
    const int newCols = newUpper - m_lower2 + 1;
    // The row length is part of each position, so a plain resize would mix up the rows: going from
    // 3 columns to 4 moves the first element of the second row from position 3 to 4.
    QVector<QVariant> data(qsizetype(rows) * newCols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < std::min(oldCols, newCols); ++c) data[r * newCols + c] = m_data[r * oldCols + c];
    m_data = std::move(data);
    m_upper2 = newUpper;
}

QStringList VbArray::toStringList() const {
    QStringList out;
    out.reserve(m_data.size());
    // Null and Empty elements become "", but an element that is an array or an object raises
    // TypeMismatch.
    for (const QVariant& v : m_data) out << vbText(v);
    return out;
}

// Bounds count as well as contents: the same values from 0 and from 1 are different arrays.
bool VbArray::operator==(const VbArray& o) const {
    return m_dims == o.m_dims && m_lower1 == o.m_lower1 && m_upper1 == o.m_upper1 &&
           (m_dims == 1 || (m_lower2 == o.m_lower2 && m_upper2 == o.m_upper2)) && m_data == o.m_data;
}

// ---- Construction and tests ----------------------------------------------------

namespace {
struct VariantTypesRegistrar {
    VariantTypesRegistrar() {
        qRegisterMetaType<VbNull>("zyl::VbNull");
        qRegisterMetaType<VbMissing>("zyl::VbMissing");
        qRegisterMetaType<VbArray>("zyl::VbArray");
    }
} variantTypesRegistrar;
}  // namespace

QVariant vbNull() { return QVariant::fromValue(VbNull{}); }
QVariant vbMissing() { return QVariant::fromValue(VbMissing{}); }
// A null object pointer is still a valid QVariant, so Nothing is not Empty: IsObject and IsNothing
// hold for it, IsEmpty does not.
QVariant vbNothing() { return QVariant::fromValue(static_cast<QObject*>(nullptr)); }
QVariant vbObject(QObject* object) { return QVariant::fromValue(object); }
QVariant vbArray(const VbArray& array) { return QVariant::fromValue(array); }

bool IsEmpty(const QVariant& v) { return !v.isValid(); }
bool IsNull(const QVariant& v) { return v.metaType() == QMetaType::fromType<VbNull>(); }
bool IsMissing(const QVariant& v) { return v.metaType() == QMetaType::fromType<VbMissing>(); }
bool IsObject(const QVariant& v) {
    // The flag also covers pointers to classes derived from QObject, not just QObject* itself.
    return v.isValid() && (v.metaType().flags() & QMetaType::PointerToQObject);
}
bool IsNothing(const QVariant& v) { return IsObject(v) && v.value<QObject*>() == nullptr; }
bool IsArray(const QVariant& v) { return v.metaType() == QMetaType::fromType<VbArray>(); }

// Null stands both for Nothing and for a value that is no object; IsObject tells them apart.
QObject* toObject(const QVariant& v) { return IsObject(v) ? v.value<QObject*>() : nullptr; }

VbArray toArray(const QVariant& v) {
    if (!IsArray(v)) vbRaise(err::TypeMismatch);
    // Returned by value: a change to the result reaches the variant only when it is stored back.
    return v.value<VbArray>();
}

int LBound(const QVariant& v, int dim) { return toArray(v).lbound(dim); }
int UBound(const QVariant& v, int dim) { return toArray(v).ubound(dim); }

// ---- Conversions -----------------------------------------------------------------

bool parseVbNumber(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        bool ok = false;
        // "&H1F" gives 31; "&H" with nothing after it is refused.
        const qlonglong n = t.mid(2).toLongLong(&ok, 16);
        if (ok && out) *out = double(n);
        return ok;
    }
    // Only plain decimal notation: sign, digits, one ".", optional exponent.
    int i = 0;
    const int n = int(t.size());
    if (t[i] == u'+' || t[i] == u'-') ++i;
    int digits = 0;
    // isDigit also accepts the digits of other scripts, hence the limit to ASCII.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    }
    // ".5" and "5." pass this test, a lone "." or "-" does not.
    if (digits == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Anything left over refuses the whole text, as in "12abc" or "1,000".
    if (i != n) return false;
    bool ok = false;
    // Can still fail on a well-formed number too large for a double, such as "1e999"; `out` is
    // then left untouched.
    const double d = t.toDouble(&ok);
    if (ok && out) *out = d;
    return ok;
}

QString vbText(const QVariant& v) {
    if (!v.isValid() || IsNull(v) || IsMissing(v)) return QString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole numbers below 1e15 are written as integers, which also turns -0.0 into "0". Others
        // get 15 significant digits, so 0.1 + 0.2 reads "0.3".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default: break;
    }
    // Raised here because toString answers a type it cannot convert with an empty string, which
    // would hide the mistake.
    if (IsArray(v)) vbRaise(err::TypeMismatch);
    if (IsObject(v)) vbRaise(err::TypeMismatch);
    return v.toString();
}

QString CStr(const QVariant& v) {
    if (IsNull(v)) vbRaise(err::InvalidUseOfNull);
    return vbText(v);
}

bool vbEqualsText(const QVariant& v, const QString& text) {
    // Sorted out first so that the comparison never raises on an array or object, and Null does
    // not equal even "". Empty does equal "".
    if (IsNull(v) || IsArray(v) || IsObject(v)) return false;
    return vbText(v) == text;
}

namespace {
double toNumber(const QVariant& v) {
    if (!v.isValid()) return 0;
    if (IsNull(v)) vbRaise(err::InvalidUseOfNull);
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::QString: {
        const QString s = v.toString();
        // parseVbNumber knows no words, so these are matched before it; " true " gives -1, like
        // the Bool.
        if (s.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1;
        if (s.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
        double d = 0;
        // An empty string ends here too: it raises TypeMismatch, whereas Empty counts as 0.
        if (!parseVbNumber(s, &d)) vbRaise(err::TypeMismatch);
        return d;
    }
    default: break;
    }
    if (IsArray(v) || IsObject(v) || IsMissing(v)) vbRaise(err::TypeMismatch);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) vbRaise(err::TypeMismatch);
    return d;
}

double roundHalfEven(double d) {
    // 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);  // default rounding mode: to nearest, ties to even
    return r;
}
}  // namespace

bool CBool(const QVariant& v) { return toNumber(v) != 0; }

qint16 CInt(const QVariant& v) {
    const double d = roundHalfEven(toNumber(v));
    // Tested after rounding: 32767.4 fits, 32767.5 becomes 32768 and overflows. The negated form
    // also catches NaN, for which every comparison is false.
    if (!(d >= -32768 && d <= 32767)) vbRaise(err::Overflow);
    return qint16(d);
}

qint32 CLng(const QVariant& v) {
    const double d = roundHalfEven(toNumber(v));
    if (!(d >= double(std::numeric_limits<qint32>::min()) && d <= double(std::numeric_limits<qint32>::max())))
        vbRaise(err::Overflow);
    return qint32(d);
}

double CDbl(const QVariant& v) { return toNumber(v); }

// Not an exact forecast of CDbl: the text "True" is not numeric here, yet toNumber converts it to
// -1.
bool IsNumeric(const QVariant& v) {
    if (!v.isValid()) return true;
    if (IsNull(v) || IsMissing(v) || IsArray(v) || IsObject(v)) return false;
    if (v.metaType().id() == QMetaType::QString) return parseVbNumber(v.toString(), nullptr);
    bool ok = false;
    v.toDouble(&ok);
    return ok || v.metaType().id() == QMetaType::Bool;
}

// Only the space character is removed here and in RTrim; tabs and line ends stay, unlike with
// QString::trimmed.
QString LTrim(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

}  // namespace zyl
