/*
 * Keeps members in a collection and finds one by its names and values through an index of exact
 * signatures. Add extends the index while it is valid; Remove and memberChanged only mark it
 * stale, and the next lookup that needs it rebuilds it from the members. A lookup combines the
 * first indexed position with a walk over the members that have no signature, so the earliest
 * match wins.
 */
#include "cKeysValues.h"

#include "clsKeysValue.h"

#include "Variant.h"
#include "VbError.h"

#include <algorithm>

namespace zylsp {

namespace {

// One value's part of a signature; false for a value that equals values of another kind
// or whose kind the index does not know.
bool appendExact(const QVariant& v, QString* out) {
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        const QString text = v.toString();
        if (text.isEmpty())
            return false;  // "" equals Empty
        // The length prefix keeps neighbouring texts apart: "ab","c" gives s2:abs1:c while
        // "a","bc" gives s1:as2:bc, even when a text holds digits or colons itself.
        out->append(QLatin1Char('s')).append(QString::number(text.size())).append(QLatin1Char(':')).append(text);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        // The numeric kinds share one form, so an Int 5 and a Double 5.0 both give "n5;"; 17
        // significant digits keep different doubles different.
        const double d = v.toDouble();
        if (d == 0.0)
            return false;  // 0 equals Empty
        out->append(QLatin1Char('n')).append(QString::number(d, 'g', 17)).append(QLatin1Char(';'));
        return true;
    }
    default:
        return false;  // Empty, Null, Booleans, dates, arrays, objects
    }
}

}  // namespace

bool keysValueSignature(const QVariant& keys, const QVariant& values, QString* signature) {
    if (!zyl::IsArray(keys) || !zyl::IsArray(values))
        return false;
    const zyl::VbArray k = zyl::toArray(keys);
    const zyl::VbArray v = zyl::toArray(values);
    if (k.dimensions() != 1 || v.dimensions() != 1 || k.count() <= 0)
        return false;
    // Equal lower bounds let one counter walk both arrays; surplus values beyond the last name
    // stay out of the signature.
    if (v.lbound() != k.lbound() || v.ubound() < k.ubound())
        return false;
    signature->clear();
    // Names ("ID") with values ("A1"), both counted from 0, give "0|s2:IDs2:A1".
    signature->append(QString::number(k.ubound())).append(QLatin1Char('|'));
    for (int j = k.lbound(); j <= k.ubound(); ++j) {
        // A false return can leave the text partly filled, so callers use it only after true.
        if (!appendExact(k.at(j), signature) || !appendExact(v.at(j), signature))
            return false;
    }
    return true;
}

cKeysValues::cKeysValues(QObject* parent) : QObject(parent) {}

cKeysValues::~cKeysValues() = default;  // the members are children of the list

QObject* cKeysValues::Add(const QVariant& vKeys, const QVariant& vValues, const QVariant& sKey) {
    auto* member = new clsKeysValue(this);
    member->setKeys(vKeys);
    member->setValues(vValues);
    try {
        const bool keyed = !zyl::IsEmpty(sKey) && !zyl::IsMissing(sKey) && !zyl::CStr(sKey).isEmpty();
        m_items.Add(zyl::vbObject(member), keyed ? sKey : QVariant());
    } catch (...) {
        // Nothing was filed, so the member must not stay behind as a child of the list.
        delete member;
        throw;
    }
    member->setOwnerList(this);
    if (m_indexValid) {
        // The new member has the highest position, so appending keeps both position lists
        // ascending. With a stale index nothing is noted here, since the rebuild reads every
        // member.
        const int position = m_items.Count();
        QString signature;
        if (keysValueSignature(member->Keys(), member->Values(), &signature))
            m_index[signature].append(position);
        else
            m_unindexed.append(position);
    }
    return member;
}

bool cKeysValues::memberMatches(const clsKeysValue* member, const QVariant& vKeys, const QVariant& vValues,
                                int upper) const {
    if (member->KeysCount() != upper)
        return false;
    const zyl::VbArray keys = zyl::toArray(vKeys);
    const zyl::VbArray names = zyl::toArray(member->Keys());
    bool compared = false;
    for (int j = 0; j <= upper; ++j) {
        if (!keysValueEquals(names.at(names.lbound() + j), keys.at(keys.lbound() + j), true))
            return false;
        const zyl::VbArray given = zyl::toArray(vValues);
        // Raised only once the name at this place has matched; a member that differs earlier is
        // passed over without an error.
        if (keys.lbound() + j > given.ubound())
            throw zyl::VbError(zyl::err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        if (!keysValueEquals(member->GetValue(j), given.at(keys.lbound() + j), true))
            return false;
        compared = true;
    }
    // Stays false when upper is negative and the loop never ran, so two empty name lists do not
    // match.
    return compared;
}

qint32 cKeysValues::linearSearch(const QVariant& vKeys, const QVariant& vValues, int fromPosition,
                                 int toPosition) const {
    const int upper = zyl::toArray(vKeys).ubound();
    for (int i = fromPosition; i <= toPosition; ++i) {
        if (memberMatches(member(i), vKeys, vValues, upper))
            return i;
    }
    return -1;
}

void cKeysValues::rebuildIndex() const {
    m_index.clear();
    m_unindexed.clear();
    const int count = m_items.Count();
    QString signature;
    for (int i = 1; i <= count; ++i) {
        const clsKeysValue* m = member(i);
        if (keysValueSignature(m->Keys(), m->Values(), &signature))
            m_index[signature].append(i);
        else
            m_unindexed.append(i);
    }
    m_indexValid = true;
}

qint32 cKeysValues::GetMemberIndexByKeys(const QVariant& vKeys, const QVariant& vValues) {
    const zyl::VbArray keys = zyl::toArray(vKeys);  // 13 when vKeys is no array
    const int count = m_items.Count();
    if (count == 0 || keys.count() <= 0)
        return -1;
    QString signature;
    // A query without a signature may equal members of other kinds, so the whole list is compared.
    if (!keysValueSignature(vKeys, vValues, &signature))
        return linearSearch(vKeys, vValues, 1, count);
    if (!m_indexValid)
        rebuildIndex();
    // The first member carrying the same signature matches exactly; members without a
    // signature (a Null, for one, matches anything) are walked up to that position.
    const auto it = m_index.constFind(signature);
    // count + 1 stands for "no indexed match" and lets the walk below cover all unindexed members.
    // With an indexed hit at 4 and unindexed members at 2 and 5, only 2 is compared; if it fails,
    // the answer is 4.
    int best = (it != m_index.constEnd() && !it->isEmpty()) ? it->first() : count + 1;
    for (int position : std::as_const(m_unindexed)) {
        if (position >= best)
            break;
        if (memberMatches(member(position), vKeys, vValues, keys.ubound()))
            return position;
    }
    return best <= count ? best : -1;
}

bool cKeysValues::IsExist(const QVariant& vKeys, const QVariant& vValues) {
    return GetMemberIndexByKeys(vKeys, vValues) != -1;
}

QObject* cKeysValues::Item(const QVariant& vntIndexKey) const {
    return zyl::toObject(m_items.Item(vntIndexKey));
}

void cKeysValues::Remove(const QVariant& vntIndexKey) {
    // Fetched before the removal, while the key or position still leads to the member.
    QObject* removed = zyl::toObject(m_items.Item(vntIndexKey));  // raises as Collection does
    m_items.Remove(vntIndexKey);
    // Later members move down by one, which makes the stored positions wrong.
    m_indexValid = false;
    if (auto* m = qobject_cast<clsKeysValue*>(removed)) {
        m->setOwnerList(nullptr);
        // A caller may still hold the member it read just before removing it: it lives
        // until the event loop runs again.
        m->setParent(nullptr);
        m->deleteLater();
    }
}

qint32 cKeysValues::Count() const {
    return m_items.Count();
}

QVariantList cKeysValues::NewEnum() const {
    return m_items.items();
}

clsKeysValue* cKeysValues::member(int position) const {
    return qobject_cast<clsKeysValue*>(zyl::toObject(m_items.item(position)));
}

}  // namespace zylsp
