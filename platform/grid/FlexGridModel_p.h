#pragma once
// Helpers shared by the source files of FlexGridModel (one class, its members split by
// concern: FlexGridModel.cpp storage and size, _Cells, _Columns, _Outline, _Selection,
// _Sort, _Edit). Not part of the grid's interface.

#include "FlexGridLocale.h"
#include "FlexGridModel.h"
#include "VbError.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace zyl::gridModel {

inline const QString& source() {
    static const QString text = QStringLiteral("FlexGrid");
    return text;
}

[[noreturn]] inline void raiseInvalidRowCol() {
    vbRaise(flex::ErrInvalidRowCol, QStringLiteral("Invalid row or column index"), source());
}

[[noreturn]] inline void raiseInvalidValue() {
    vbRaise(flex::ErrInvalidPropertyValue, QStringLiteral("Invalid property value"), source());
}

// Runs a function when the scope ends (also when a handler raised).
template <typename F>
struct ScopeExit {
    F f;
    ~ScopeExit() { f(); }
};
template <typename F>
ScopeExit(F) -> ScopeExit<F>;

// The text a Variant gives in a cell: dates in the locale's short form with a four-digit
// year (with the time when it has one), everything else as string concatenation sees it.
inline QString cellTextOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate: return flexLocale::shortDateText(v.toDate(), QLocale());
    case QMetaType::QDateTime: return flexLocale::dateTimeText(v.toDateTime(), QLocale());
    case QMetaType::QTime: return QLocale().toString(v.toTime(), QLocale::LongFormat);
    default: break;
    }
    if (IsArray(v) || IsObject(v)) vbRaise(err::TypeMismatch);
    return vbText(v);
}

// A date in a cell text, read in the user's locale first (see FlexGridLocale.h).
inline bool parseDateText(const QString& text, QDateTime* out) { return flexLocale::parseDate(text, QLocale(), out); }

// A number in a cell text, read in the user's locale first (see FlexGridLocale.h).
inline bool parseNumberText(const QString& text, double* out) {
    return flexLocale::parseNumber(text, QLocale(), out);
}

inline bool isNumericType(int dataType) {
    return dataType == flex::dtShort || dataType == flex::dtLong || dataType == flex::dtSingle ||
           dataType == flex::dtDouble || dataType == flex::dtCurrency;
}

inline quint32 colourOf(const QVariant& v) {
    if (!v.isValid()) return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) vbRaise(err::TypeMismatch);
    return quint32(n & 0xFFFFFFFF);
}

inline bool isNothingValue(const QVariant& v) { return !v.isValid() || IsNull(v) || IsNothing(v); }

}  // namespace zyl::gridModel
