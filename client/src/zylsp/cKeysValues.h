#pragma once
// cKeysValues: an ordered list of clsKeysValue members, positions from 1, each optionally
// also filed under a text key unique in the list (the list is a zyl::Collection, whose
// errors a bad position, an unknown key or a key already used raise). Item hands out the
// member itself, so changes through it are seen in the list.
//
// GetMemberIndexByKeys answers as a walk over the members in order would (the first member
// whose key count equals the upper bound of the given names and whose names and values all
// equal the given ones), but through an index of the members by their names and values, so
// a workspace of thousands of roots that checks each root before adding it is not
// quadratic. Members and queries the index cannot answer exactly (a Null, an Empty, "" or 0,
// values of other kinds, arrays shorter than their names) are walked as the plain search
// walks them.

#include "Collection.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>

#include <memory>

namespace zylsp {

class clsKeysValue;

class cKeysValues : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 Count READ Count)
    Q_PROPERTY(QVariantList NewEnum READ NewEnum)
public:
    explicit cKeysValues(QObject* parent = nullptr);
    ~cKeysValues() override;

    // A new member holding copies of vKeys and vValues, appended; under sKey as well when
    // sKey is not empty (error 457, nothing added, when the key is used already).
    Q_INVOKABLE QObject* Add(const QVariant& vKeys, const QVariant& vValues, const QVariant& sKey = QVariant());
    // Position from 1 of the first member with these names and values, or -1. A position
    // beyond 16 bits is answered as it is (the list is not limited to 32,767 members).
    Q_INVOKABLE qint32 GetMemberIndexByKeys(const QVariant& vKeys, const QVariant& vValues);
    Q_INVOKABLE bool IsExist(const QVariant& vKeys, const QVariant& vValues);
    // By position from 1 or by the text key given at Add.
    Q_INVOKABLE QObject* Item(const QVariant& vntIndexKey) const;
    Q_INVOKABLE void Remove(const QVariant& vntIndexKey);
    qint32 Count() const;
    // The members in list order.
    QVariantList NewEnum() const;

    // Typed access by position from 1 (error 9 outside).
    clsKeysValue* member(int position) const;

    // Called by a member whose names or values changed in place.
    void memberChanged() { m_indexValid = false; }

private:
    qint32 linearSearch(const QVariant& vKeys, const QVariant& vValues, int fromPosition, int toPosition) const;
    bool memberMatches(const clsKeysValue* member, const QVariant& vKeys, const QVariant& vValues,
                       int upper) const;
    void rebuildIndex() const;

    zyl::Collection m_items;  // vbObject(member) per position
    // The index: a signature of names and values -> the positions (from 1, ascending) of
    // the members that carry it; the members without signature are walked.
    mutable QHash<QString, QVector<int>> m_index;
    mutable QVector<int> m_unindexed;
    mutable bool m_indexValid = true;
};

// The exact signature of names and values for the index; false when a value is one that
// compares equal to values of another kind (Empty, "", 0, False), is Null, or is of a kind
// the index does not know, or when the values are fewer than the names.
bool keysValueSignature(const QVariant& keys, const QVariant& values, QString* signature);

}  // namespace zylsp
