#pragma once
// VB's Variant on QVariant.
//   Empty   : an invalid QVariant (QVariant()).
//   Null    : a QVariant holding zyl::VbNull.
//   Missing : a QVariant holding zyl::VbMissing (an omitted optional argument).
//   Nothing : a QVariant holding a null QObject*.
//   arrays  : a QVariant holding zyl::VbArray (one or two dimensions, bounds per
//             dimension), so "an array without elements" is not "not an array".
// The conversions follow VB's rules where the program leans on them.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace zyl {

struct VbNull {
    bool operator==(const VbNull&) const { return true; }
};
struct VbMissing {
    bool operator==(const VbMissing&) const { return true; }
};

// An array of one or two dimensions. Elements are Variants. A two-dimensional
// array is indexed (row, column) as the program reads it, i.e. (first, second).
// An array without elements has ubound = lbound - 1 in its (first) dimension.
class VbArray {
public:
    VbArray() = default;  // one dimension, no elements: bounds 0 .. -1
    // One dimension lower..upper (upper may be lower - 1 for no elements).
    static VbArray make1(int lower, int upper);
    // Two dimensions (lower1..upper1, lower2..upper2).
    static VbArray make2(int lower1, int upper1, int lower2, int upper2);
    // A one-dimensional array from 0 holding the values.
    static VbArray fromList(const QVariantList& values, int lower = 0);
    static VbArray fromStrings(const QStringList& values, int lower = 0);

    int dimensions() const { return m_dims; }
    int lbound(int dim = 1) const;  // VB's LBound, dim counted from 1; error 9 outside
    int ubound(int dim = 1) const;  // VB's UBound
    int count(int dim = 1) const { return ubound(dim) - lbound(dim) + 1; }
    bool isEmptyArray() const { return m_data.isEmpty(); }

    const QVariant& at(int i) const;
    QVariant& at(int i);
    const QVariant& at(int i, int j) const;
    QVariant& at(int i, int j);
    void set(int i, const QVariant& v) { at(i) = v; }
    void set(int i, int j, const QVariant& v) { at(i, j) = v; }

    // ReDim Preserve: only the last dimension's upper bound may change.
    void redimPreserve(int newUpper);

    // The elements in storage order (1-D: by index; 2-D: row by row).
    const QVector<QVariant>& values() const { return m_data; }
    QStringList toStringList() const;  // 1-D only, each element's text

    bool operator==(const VbArray& other) const;

private:
    int index(int i) const;
    int index(int i, int j) const;
    int m_dims = 1;
    int m_lower1 = 0, m_upper1 = -1;
    int m_lower2 = 0, m_upper2 = -1;
    QVector<QVariant> m_data;
};

// ---- Construction and tests ------------------------------------------------
inline QVariant vbEmpty() { return QVariant(); }
QVariant vbNull();
QVariant vbMissing();
QVariant vbNothing();
QVariant vbObject(QObject* object);  // Nothing when object is null
QVariant vbArray(const VbArray& array);

bool IsEmpty(const QVariant& v);
bool IsNull(const QVariant& v);
bool IsMissing(const QVariant& v);
bool IsNothing(const QVariant& v);   // a null object reference
bool IsObject(const QVariant& v);    // an object reference, Nothing included
bool IsArray(const QVariant& v);
QObject* toObject(const QVariant& v);  // null for Nothing and non-objects
VbArray toArray(const QVariant& v);    // error 13 when not an array

// LBound/UBound of a Variant (error 13 when it is not an array, 9 for a bad dimension).
int LBound(const QVariant& v, int dim = 1);
int UBound(const QVariant& v, int dim = 1);

// ---- Conversions -----------------------------------------------------------
// Text as string concatenation sees it: Empty and Null give "", True gives "True".
QString vbText(const QVariant& v);
// CStr: as vbText but Null raises error 94.
QString CStr(const QVariant& v);
// A Variant compared with a text, as "=" does: Empty equals "".
bool vbEqualsText(const QVariant& v, const QString& text);
// CBool: numbers are True when not 0; texts "True"/"False" in any case or numeric;
// anything else error 13; Null error 94.
bool CBool(const QVariant& v);
// CInt: 16-bit, rounded half to even; error 6 outside -32768..32767; error 13 for text that is no number.
qint16 CInt(const QVariant& v);
// CLng: 32-bit, rounded half to even; error 6 outside the range.
qint32 CLng(const QVariant& v);
// CDbl: error 13 for text that is no number.
double CDbl(const QVariant& v);
// IsNumeric: Empty and Booleans and numbers True; texts when they read as a number
// (blanks around, sign, decimal point ".", exponent, "&H" hex).
bool IsNumeric(const QVariant& v);
// Trim, LTrim, RTrim: blanks (U+0020) only.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// Val-like parse used by the conversions: true when the text is a number.
bool parseVbNumber(const QString& text, double* out);

}  // namespace zyl

Q_DECLARE_METATYPE(zyl::VbNull)
Q_DECLARE_METATYPE(zyl::VbMissing)
Q_DECLARE_METATYPE(zyl::VbArray)
