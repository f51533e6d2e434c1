/*
 * Keeps an ordered list of items with optional case-folded keys behind a shared pointer, so copies
 * of a collection work on one list. An index or key from a caller goes through positionOf, which
 * yields a position from 0 or raises. Keys are looked up in a hash that is only a cache of the
 * list: appending extends it, inserting elsewhere or removing marks it stale, and the next findKey
 * rebuilds it.
 */
#include "Collection.h"

#include "Variant.h"
#include "VbError.h"

namespace zyl {

namespace {

bool isText(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }

bool isOmitted(const QVariant& v) { return !v.isValid() || IsMissing(v); }

// The folded key of an Add's key argument; empty for none. Keys are texts (13 otherwise).
QString foldedKeyArgument(const QVariant& key) {
    if (isOmitted(key)) return QString();
    if (!isText(key)) vbRaise(err::TypeMismatch);
    // An empty text folds to the empty string, so it too means no key.
    return key.toString().toCaseFolded();
}

struct Registrar {
    Registrar() { qRegisterMetaType<Collection>("zyl::Collection"); }
} registrar;

}  // namespace

Collection::Collection() : d(std::make_shared<Data>()) {}

// Can be const although it writes, because constness of the Collection does not reach the Data
// behind the shared pointer.
void Collection::rebuildPositions() const {
    d->positions.clear();
    for (qsizetype i = 0; i < d->entries.size(); ++i)
        if (!d->entries[i].foldedKey.isEmpty()) d->positions.insert(d->entries[i].foldedKey, i);
    d->positionsValid = true;
}

qsizetype Collection::findKey(const QString& foldedKey) const {
    if (!d->positionsValid) rebuildPositions();
    return d->positions.value(foldedKey, -1);
}

qsizetype Collection::positionOf(const QVariant& indexOrKey) const {
    // A text is a key even when it looks like a number: "2" never selects the second item.
    if (isText(indexOrKey)) {
        const qsizetype pos = findKey(indexOrKey.toString().toCaseFolded());
        if (pos < 0) vbRaise(err::InvalidProcedureCall);
        return pos;
    }
    if (IsObject(indexOrKey) || IsArray(indexOrKey) || IsMissing(indexOrKey)) vbRaise(err::TypeMismatch);
    const qint32 index = CLng(indexOrKey);
    if (index < 1 || index > d->entries.size()) vbRaise(err::SubscriptOutOfRange);
    return index - 1;
}

void Collection::Add(const QVariant& item, const QVariant& key, const QVariant& before, const QVariant& after) {
    const QString folded = foldedKeyArgument(key);
    if (!isOmitted(before) && !isOmitted(after)) vbRaise(err::InvalidProcedureCall);
    if (!folded.isEmpty() && findKey(folded) >= 0) vbRaise(err::DuplicateKey);

    qsizetype pos = d->entries.size();
    if (!isOmitted(before)) pos = positionOf(before);
    else if (!isOmitted(after)) pos = positionOf(after) + 1;

    // The arguments have all been checked by now, so a refused Add leaves the list unchanged.
    d->entries.insert(pos, Entry{item, folded});
    // The size already counts the new item. With 3 items, `after` 3 gives position 3, the end, and
    // nothing else moves; `before` 2 gives position 1 and shifts the items behind it, so their
    // cached positions no longer hold.
    if (pos == d->entries.size() - 1) {
        if (d->positionsValid && !folded.isEmpty()) d->positions.insert(folded, pos);
    } else {
        d->positionsValid = false;
    }
}

QVariant Collection::Item(const QVariant& indexOrKey) const { return d->entries[positionOf(indexOrKey)].item; }

void Collection::Remove(const QVariant& indexOrKey) {
    const qsizetype pos = positionOf(indexOrKey);
    d->entries.removeAt(pos);
    // Items behind the removed one have moved down by one.
    d->positionsValid = false;
}

int Collection::Count() const { return int(d->entries.size()); }

bool Collection::Exists(const QString& key) const {
    return !key.isEmpty() && findKey(key.toCaseFolded()) >= 0;
}

QVariant Collection::item(int index) const { return Item(QVariant(index)); }

QVariant Collection::item(const QString& key) const { return Item(QVariant(key)); }

QVariantList Collection::items() const {
    QVariantList out;
    out.reserve(d->entries.size());
    for (const Entry& e : d->entries) out << e.item;
    return out;
}

QVariant vbCollection(const Collection& collection) { return QVariant::fromValue(collection); }

bool IsCollection(const QVariant& v) { return v.metaType() == QMetaType::fromType<Collection>(); }

Collection toCollection(const QVariant& v) {
    if (!IsCollection(v)) vbRaise(err::TypeMismatch);
    return v.value<Collection>();
}

}  // namespace zyl
