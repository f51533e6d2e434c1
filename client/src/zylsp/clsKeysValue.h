#pragma once
// clsKeysValue: one server object's identity, its key field names and the values of those
// fields, each held as an array value (indexed from 0). Both arrays are held by value:
// setting one stores a copy, reading one gives a copy; only SetValue and SetValueByKey
// change a stored value in place.
//
// Equality of names and values (GetValueByKey, SetValueByKey, and cKeysValues's search) is
// exact: texts compare character by character, a number never equals a text, Empty equals
// "" and 0. See keysValueEquals below.

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace zylsp {

class cKeysValues;

// The equality of two key names or values. With nullMatches a Null on either side never
// counts as a difference (the list search); without it Null equals nothing.
bool keysValueEquals(const QVariant& a, const QVariant& b, bool nullMatches);

class clsKeysValue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant Keys READ Keys WRITE setKeys)
    Q_PROPERTY(QVariant Values READ Values WRITE setValues)
    Q_PROPERTY(qint16 KeysCount READ KeysCount)
public:
    explicit clsKeysValue(QObject* parent = nullptr);

    QVariant Keys() const { return m_keys; }
    void setKeys(const QVariant& keys);
    QVariant Values() const { return m_values; }
    void setValues(const QVariant& values);

    // The upper bound of the key names (the number of key fields minus one); -1 when no
    // array is held.
    qint16 KeysCount() const;

    // The value at an index from 0; error 9 outside the value array (13 when none is held).
    Q_INVOKABLE QVariant SetValue(const QVariant& index, const QVariant& NewValue);
    Q_INVOKABLE QVariant GetValue(const QVariant& index) const;
    // Every key field named KeyName gets NewValue; an unknown name changes nothing.
    Q_INVOKABLE QVariant SetValueByKey(const QVariant& KeyName, const QVariant& NewValue);
    // The value of the last key field named KeyName; Empty for an unknown name.
    Q_INVOKABLE QVariant GetValueByKey(const QVariant& KeyName) const;

    // The list this member belongs to, told of in-place changes so that its index of
    // members stays right.
    void setOwnerList(cKeysValues* owner) { m_owner = owner; }

private:
    void changed();
    QVariant m_keys;    // Empty until set, else an array value
    QVariant m_values;  // Empty until set, else an array value
    QPointer<cKeysValues> m_owner;
};

}  // namespace zylsp
