/*
 * Checks an ordered collection whose items are found by position, counted from one, or by a text
 * key in any case, and the error number each bad call raises. Several tests start from the same
 * three items and compare the contents as one joined string. The later ones rely on a collection
 * being a reference: copies and variants made from it lead to the same items, so an addition
 * through one shows in the others, also when members are called by name.
 */
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <functional>
#include "TestSupport.h"

using zyltest::errorOf;

using zyl::Collection;

namespace {

// a, b, c under the keys "Alpha", "Beta", "Gamma".
Collection abc() {
    Collection c;
    c.Add(QStringLiteral("a"), QStringLiteral("Alpha"));
    c.Add(QStringLiteral("b"), QStringLiteral("Beta"));
    c.Add(QStringLiteral("c"), QStringLiteral("Gamma"));
    return c;
}

// Joins the items in position order, so one comparison checks both what is held and its order.
QString texts(const Collection& c) {
    QString out;
    for (const QVariant& v : c.items()) out += v.toString();
    return out;
}

}  // namespace

TEST(CollectionTest, ItemsInInsertionOrderCountedFromOneWithKeysInAnyCase) {
    Collection c = abc();
    c.Add(42);  // without a key
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.item(1).toString(), "a");
    EXPECT_EQ(c.item(4).toInt(), 42);
    EXPECT_EQ(c.item(QStringLiteral("ALPHA")).toString(), "a");
    EXPECT_EQ(c.Item(QStringLiteral("gamma")).toString(), "c");
    EXPECT_EQ(c.Item(2.0).toString(), "b");  // a numeric index of any type
    EXPECT_TRUE(c.Exists(QStringLiteral("bEtA")));
    EXPECT_FALSE(c.Exists(QStringLiteral("Delta")));
    // An empty text counts as no key, so it finds nothing even though the item 42 was added
    // without one.
    EXPECT_FALSE(c.Exists(QString()));
    // Unicode keys fold too.
    c.Add(1, QStringLiteral("Ärger"));
    EXPECT_EQ(c.item(QStringLiteral("äRGER")).toInt(), 1);
}

TEST(CollectionTest, ErrorsAsVb) {
    // The kind of fault decides the number: a key that is not there is an invalid call, a position
    // outside 1 to Count a subscript error, and a value that can serve as neither a type mismatch.
    // Text is taken as a key even when it holds digits, so "1" does not reach the first item.
    const struct {
        const char* what;
        std::function<void(Collection&)> action;
        qint32 number;
    } cases[] = {
        {"duplicate key, other case", [](Collection& c) { c.Add(1, QStringLiteral("alpha")); }, zyl::err::DuplicateKey},
        {"absent key", [](Collection& c) { c.Item(QStringLiteral("Delta")); }, zyl::err::InvalidProcedureCall},
        {"a number in a text is a key", [](Collection& c) { c.Item(QStringLiteral("1")); }, zyl::err::InvalidProcedureCall},
        {"index 0", [](Collection& c) { c.item(0); }, zyl::err::SubscriptOutOfRange},
        {"index past the end", [](Collection& c) { c.item(4); }, zyl::err::SubscriptOutOfRange},
        {"remove absent key", [](Collection& c) { c.Remove(QStringLiteral("Delta")); }, zyl::err::InvalidProcedureCall},
        {"remove past the end", [](Collection& c) { c.Remove(5); }, zyl::err::SubscriptOutOfRange},
        {"key that is no text", [](Collection& c) { c.Add(1, 7); }, zyl::err::TypeMismatch},
        {"index that is an array", [](Collection& c) { c.Item(zyl::vbArray(zyl::VbArray())); }, zyl::err::TypeMismatch},
        {"before and after both", [](Collection& c) { c.Add(1, QVariant(), 1, 2); }, zyl::err::InvalidProcedureCall},
        {"before an absent key", [](Collection& c) { c.Add(1, QVariant(), QStringLiteral("Delta")); }, zyl::err::InvalidProcedureCall},
        {"after an index past the end", [](Collection& c) { c.Add(1, QVariant(), QVariant(), 9); }, zyl::err::SubscriptOutOfRange},
    };
    for (const auto& tc : cases) {
        // Built anew for each case; a copy of one shared collection would refer to the same items
        // and carry changes from case to case.
        Collection c = abc();
        EXPECT_EQ(errorOf([&] { tc.action(c); }), tc.number) << tc.what;
        EXPECT_EQ(texts(c), "abc") << tc.what << ": a failed call changes nothing";
    }
}

TEST(CollectionTest, KeysStillFindTheirItemsAfterRemovalsAndInsertions) {
    Collection c = abc();
    // The order moves from "abc" to "bc" here, then to "xbc", "xybc" and "zxybc" with the three
    // insertions. Positions shift each time, so the keys must follow their items.
    c.Remove(QStringLiteral("ALPHA"));
    EXPECT_EQ(c.item(QStringLiteral("Gamma")).toString(), "c");
    EXPECT_EQ(c.item(1).toString(), "b");
    c.Add(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("beta"));  // before "Beta"
    c.Add(QStringLiteral("y"), QStringLiteral("Y"), QVariant(), 1);          // after position 1
    c.Add(QStringLiteral("z"), QVariant(), 1);                                // before position 1
    EXPECT_EQ(texts(c), "zxybc");
    EXPECT_EQ(c.item(QStringLiteral("y")).toString(), "y");
    EXPECT_EQ(c.item(QStringLiteral("gamma")).toString(), "c");
    // Position 2 is x, whose key goes with it, leaving "zybc". The item added next goes to the
    // end, position 5.
    c.Remove(2);
    EXPECT_FALSE(c.Exists(QStringLiteral("X")));
    // The removed key may be used again.
    c.Add(QStringLiteral("x2"), QStringLiteral("x"));
    EXPECT_EQ(c.item(QStringLiteral("X")).toString(), "x2");
    EXPECT_EQ(c.item(c.Count()).toString(), "x2");
}

TEST(CollectionTest, OmittedOrEmptyKeyAddsWithoutKey) {
    Collection c;
    c.Add(1, zyl::vbMissing());
    // Were an empty text kept as a key, the next Add would raise a duplicate key error; the count
    // of 3 shows that it is not.
    c.Add(2, QString());
    c.Add(3, QStringLiteral(""));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_FALSE(c.Exists(QString()));
}

TEST(CollectionTest, CopiesAndVariantsReferToTheSameItems) {
    Collection c;
    Collection alias = c;
    alias.Add(1);
    EXPECT_EQ(c.Count(), 1);

    const QVariant v = zyl::vbCollection(c);
    EXPECT_TRUE(zyl::IsCollection(v));
    EXPECT_FALSE(zyl::IsCollection(zyl::vbNothing()));
    // toCollection gives a reference and not a copy of the items, so adding through the temporary
    // reaches c.
    zyl::toCollection(v).Add(2);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_TRUE(zyl::toCollection(v).isSameAs(c));
    // Sameness is about identity, not content: a collection made separately is a different one.
    EXPECT_FALSE(Collection().isSameAs(c));
    EXPECT_EQ(errorOf([] { zyl::toCollection(QVariant(1)); }), zyl::err::TypeMismatch);

    // A collection of collections.
    Collection outer;
    outer.Add(v, QStringLiteral("inner"));
    zyl::toCollection(outer.item(QStringLiteral("INNER"))).Add(3);
    EXPECT_EQ(c.Count(), 3);
}

TEST(CollectionTest, MembersAnswerByNameThroughAVariant) {
    Collection c;
    const QVariant v = zyl::vbCollection(c);
    zyl::CallByName(v, QStringLiteral("add"), {QStringLiteral("first"), QStringLiteral("K1")});
    zyl::CallByName(v, QStringLiteral("ADD"), {QStringLiteral("second")});
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(zyl::CallByName(v, QStringLiteral("item"), {QStringLiteral("k1")}).toString(), "first");
    EXPECT_EQ(zyl::GetProperty(v, QStringLiteral("count")).toInt(), 2);
    // An error raised inside the called member keeps its own number. A name the collection does
    // not answer to, as in the next check, gives a different one.
    EXPECT_EQ(errorOf([&] { zyl::CallByName(v, QStringLiteral("Item"), {QStringLiteral("nope")}); }),
              zyl::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { zyl::CallByName(v, QStringLiteral("Clear")); }), zyl::err::MemberNotSupported);
}
