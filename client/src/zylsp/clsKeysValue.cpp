/*
 * These functions hold an object's key names and key values as two parallel arrays and find or
 * change a value by position or by name. Name lookups walk the key array with keysValueEquals and
 * use the position found as the index into the value array, so both arrays must run in the same
 * order from 0. Each change reports to the owning list through changed(), which does nothing while
 * the member belongs to no list.
 */
#include "clsKeysValue.h"

#include "cKeysValues.h"

#include "Variant.h"
#include "VbError.h"

#include <QMetaType>

namespace zylsp {

namespace {

bool isNumberKind(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isTextKind(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

// VB's True is -1.
double numberOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

// Runs before a value is read or replaced, so a bad index raises here and the stored array stays
// as it was. With bounds 0 to 2, the indexes -1 and 3 both raise error 9.
void checkIndex(const QVariant& array, int index) {
    const zyl::VbArray a = zyl::toArray(array);  // 13 when no array is held
    if (index < a.lbound() || index > a.ubound())
        throw zyl::VbError(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

}  // namespace

bool keysValueEquals(const QVariant& a, const QVariant& b, bool nullMatches) {
    const bool aNull = zyl::IsNull(a), bNull = zyl::IsNull(b);
    if (aNull || bNull)
        return nullMatches;
    const bool aEmpty = zyl::IsEmpty(a), bEmpty = zyl::IsEmpty(b);
    if (aEmpty && bEmpty)
        return true;
    // One side is Empty here, so the other decides: "" and 0 match, "0" and 5 do not.
    if (aEmpty || bEmpty) {
        const QVariant& other = aEmpty ? b : a;
        if (isTextKind(other))
            return other.toString().isEmpty();
        if (isNumberKind(other))
            return numberOf(other) == 0.0;
        return false;
    }
    if (isTextKind(a) && isTextKind(b))
        return a.toString() == b.toString();
    // Numbers compare by value whatever their type, so True equals -1 and an Int 2 equals a Double
    // 2.0.
    if (isNumberKind(a) && isNumberKind(b))
        return numberOf(a) == numberOf(b);
    if (isTextKind(a) || isTextKind(b) || isNumberKind(a) || isNumberKind(b))
        return false;  // a number never equals a text; nor a text or number anything else
    return a == b;
}

clsKeysValue::clsKeysValue(QObject* parent) : QObject(parent) {}

void clsKeysValue::setKeys(const QVariant& keys) {
    m_keys = keys;  // VbArray is a value: this is a copy
    changed();
}

void clsKeysValue::setValues(const QVariant& values) {
    m_values = values;
    changed();
}

qint16 clsKeysValue::KeysCount() const {
    if (!zyl::IsArray(m_keys))
        return -1;
    // Three names indexed from 0 give 2, not 3; loops over the keys therefore run up to and
    // including this number.
    return qint16(zyl::toArray(m_keys).ubound());
}

QVariant clsKeysValue::SetValue(const QVariant& index, const QVariant& NewValue) {
    const int i = zyl::CLng(index);
    checkIndex(m_values, i);
    // The array is copied out, changed and stored back, since toArray gives a value and not a view
    // into m_values.
    zyl::VbArray a = zyl::toArray(m_values);
    a.set(i, NewValue);
    m_values = zyl::vbArray(a);
    changed();
    return QVariant();
}

QVariant clsKeysValue::GetValue(const QVariant& index) const {
    const int i = zyl::CLng(index);
    checkIndex(m_values, i);
    return zyl::toArray(m_values).at(i);
}

QVariant clsKeysValue::SetValueByKey(const QVariant& KeyName, const QVariant& NewValue) {
    if (!zyl::IsArray(m_keys))
        return QVariant();
    const zyl::VbArray keys = zyl::toArray(m_keys);
    bool any = false;
    // The walk does not stop at the first match, so a name that occurs twice has both of its
    // values set.
    for (int i = keys.lbound(); i <= keys.ubound(); ++i) {
        if (keysValueEquals(keys.at(i), KeyName, false)) {
            SetValue(i, NewValue);
            any = true;
        }
    }
    if (any)
        changed();
    return QVariant();
}

QVariant clsKeysValue::GetValueByKey(const QVariant& KeyName) const {
    QVariant result;
    if (!zyl::IsArray(m_keys))
        return result;
    const zyl::VbArray keys = zyl::toArray(m_keys);
    for (int i = keys.lbound(); i <= keys.ubound(); ++i) {
        if (keysValueEquals(keys.at(i), KeyName, false))
            result = GetValue(i);  // the walk goes on: the last match answers
    }
    return result;
}

void clsKeysValue::changed() {
    if (m_owner)
        m_owner->memberChanged();
}

}  // namespace zylsp
