#pragma once
// VB's Collection: items (Variants) in insertion order, counted from 1, each
// optionally under a text key. Keys are compared without regard to case and are
// unique.
//
// A Collection is an object reference, as in VB: copying a Collection (or the
// QVariant holding it) gives a second reference to the SAME items, so a
// collection handed to a member and filled there is filled for the caller too.
// `Collection()` is `New Collection`; Nothing is vbNothing(), never a Collection.
//
// Errors as VB's:
//   Add with a key already present .......... 457
//   a key that is not present ............... 5
//   an index outside 1..Count ............... 9
//   an index or key that is neither ......... 13
//
// The members are also reachable by name (Q_GADGET), so a collection held in a
// Variant answers CallByName(variant, "Item", ...) as VB's late-bound calls do.

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace zyl {

class Collection {
    Q_GADGET
public:
    Collection();  // a new, empty collection

    // Add: `key` Empty, Missing or "" adds without a key. `before` / `after`
    // (an index or a key, at most one of them) place the item; by default it is
    // appended.
    Q_INVOKABLE void Add(const QVariant& item, const QVariant& key = QVariant(),
                         const QVariant& before = QVariant(), const QVariant& after = QVariant());
    // Item: a text selects by key, anything numeric by position from 1.
    Q_INVOKABLE QVariant Item(const QVariant& indexOrKey) const;
    Q_INVOKABLE void Remove(const QVariant& indexOrKey);
    Q_INVOKABLE int Count() const;
    // True when an item is held under the key (compared without regard to case).
    Q_INVOKABLE bool Exists(const QString& key) const;

    // Typed shortcuts.
    QVariant item(int index) const;            // from 1; 9 outside
    QVariant item(const QString& key) const;   // 5 when absent
    QVariantList items() const;                // the items in order

    // The same collection (both references reach the same items).
    bool isSameAs(const Collection& other) const { return d == other.d; }
    bool operator==(const Collection& other) const { return d == other.d; }

private:
    struct Entry {
        QVariant item;
        QString foldedKey;  // empty: no key
    };
    struct Data {
        QVector<Entry> entries;
        QHash<QString, qsizetype> positions;  // folded key -> position from 0
        bool positionsValid = true;
    };
    qsizetype positionOf(const QVariant& indexOrKey) const;  // from 0, raises 5 / 9 / 13
    qsizetype findKey(const QString& foldedKey) const;       // -1 when absent
    void rebuildPositions() const;

    std::shared_ptr<Data> d;
};

// A Variant holding a collection, and the collection of a Variant (13 when it
// holds none).
QVariant vbCollection(const Collection& collection);
bool IsCollection(const QVariant& v);
Collection toCollection(const QVariant& v);

}  // namespace zyl

Q_DECLARE_METATYPE(zyl::Collection)
