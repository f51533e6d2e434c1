// Key and value collections: the search's exact equality and first match (through the
// index as through the walk), the copies taken and given, the errors of the keyed list, and
// the members reachable by name.

#include "cKeysValues.h"
#include "clsKeysValue.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

QVariant kvArr(const QVariantList& values) {
    return zyl::vbArray(zyl::VbArray::fromList(values));
}

qint32 kvErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const zyl::VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(KeysValuesTest, AnEmptyListFindsNothing) {
    zylsp::cKeysValues list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetMemberIndexByKeys(kvArr({"ITEM_KEY"}), kvArr({"A1"})), -1);
    EXPECT_FALSE(list.IsExist(kvArr({"ITEM_KEY"}), kvArr({"A1"})));
}

// One table of searches against a member whose one key field ITEM_KEY holds the stored
// value; each case asks with the given names and values.
TEST(KeysValuesTest, TheSearchComparesExactly) {
    struct Case {
        const char* what;
        QVariant stored;
        QVariantList keys;
        QVariantList values;
        bool found;
    };
    const QVariant empty;
    const Case cases[] = {
        {"same text", "A1", {"ITEM_KEY"}, {"A1"}, true},
        {"other case", "A1", {"ITEM_KEY"}, {"a1"}, false},
        {"trailing blank", "A1", {"ITEM_KEY"}, {"A1 "}, false},
        {"key name in other case", "A1", {"item_key"}, {"A1"}, false},
        {"key list of another length", "A1", {"ITEM_KEY", "REVISION"}, {"A1", "A"}, false},
        {"number 1 against text 1", "1", {"ITEM_KEY"}, {1}, false},
        {"text 1 against number 1", 1, {"ITEM_KEY"}, {"1"}, false},
        {"number against number of another type", 1, {"ITEM_KEY"}, {1.0}, true},
        {"Empty against empty text", empty, {"ITEM_KEY"}, {""}, true},
        {"Empty against 0", empty, {"ITEM_KEY"}, {0}, true},
        {"empty text against Empty", "", {"ITEM_KEY"}, {empty}, true},
        {"empty text against 0", "", {"ITEM_KEY"}, {0}, false},
        {"Null given", "A1", {"ITEM_KEY"}, {zyl::vbNull()}, true},
        {"Null stored", zyl::vbNull(), {"ITEM_KEY"}, {"A1"}, true},
        {"no names given", "A1", {}, {}, false},
    };
    for (const Case& c : cases) {
        zylsp::cKeysValues list;
        list.Add(kvArr({"OTHER"}), kvArr({"X"}));
        list.Add(kvArr({"ITEM_KEY"}), kvArr({c.stored}));
        EXPECT_EQ(list.GetMemberIndexByKeys(kvArr(c.keys), kvArr(c.values)), c.found ? 2 : -1) << c.what;
        EXPECT_EQ(list.IsExist(kvArr(c.keys), kvArr(c.values)), c.found) << c.what;
    }
}

TEST(KeysValuesTest, TheFirstOfEqualMembersWinsAlsoAfterChangesInPlace) {
    zylsp::cKeysValues list;
    list.Add(kvArr({"ITEM_KEY", "REVISION"}), kvArr({"P-1", "A"}));
    list.Add(kvArr({"ITEM_KEY", "REVISION"}), kvArr({"P-2", "A"}));
    list.Add(kvArr({"ITEM_KEY", "REVISION"}), kvArr({"P-2", "A"}));
    const QVariant keys = kvArr({"ITEM_KEY", "REVISION"});
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "A"})), 2);

    // A member changed through Item is found by its new values, and no more by its old ones.
    auto* second = qobject_cast<zylsp::clsKeysValue*>(list.Item(2));
    second->SetValueByKey("REVISION", "B");
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "A"})), 3);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "B"})), 2);

    // A member holding Null matches anything, and being earlier it wins.
    qobject_cast<zylsp::clsKeysValue*>(list.Item(1))->SetValue(0, zyl::vbNull());
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "A"})), 1);

    list.Remove(1);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "A"})), 2);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-2", "B"})), 1);
}

TEST(KeysValuesTest, ValuesShorterThanTheNamesFailTheSearch) {
    zylsp::cKeysValues list;
    list.Add(kvArr({"ITEM_KEY", "REVISION"}), kvArr({"P-1", "A"}));
    EXPECT_EQ(kvErrorOf([&] { list.GetMemberIndexByKeys(kvArr({"ITEM_KEY", "REVISION"}), kvArr({"P-1"})); }),
              zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(kvErrorOf([&] { list.GetMemberIndexByKeys(QString("ITEM_KEY"), kvArr({"P-1"})); }),
              zyl::err::TypeMismatch);
    // A member of another key count is passed by before any value is read.
    EXPECT_EQ(list.GetMemberIndexByKeys(kvArr({"ITEM_KEY"}), kvArr({})), -1);
}

TEST(KeysValuesTest, MembersHoldCopiesAndAnswerByName) {
    zyl::VbArray names = zyl::VbArray::fromList({"ITEM_KEY", "REVISION", "ITEM_KEY"});
    zyl::VbArray values = zyl::VbArray::fromList({"P-1", "A", "P-1b"});
    zylsp::cKeysValues list;
    auto* member = qobject_cast<zylsp::clsKeysValue*>(list.Add(zyl::vbArray(names), zyl::vbArray(values)));
    ASSERT_NE(member, nullptr);
    names.set(0, "CHANGED");
    values.set(0, "CHANGED");
    EXPECT_EQ(zyl::toArray(member->Keys()).at(0), "ITEM_KEY");
    EXPECT_EQ(member->GetValue(0), "P-1");

    // What Keys gives is a copy as well.
    zyl::VbArray read = zyl::toArray(member->Values());
    read.set(1, "Z");
    EXPECT_EQ(member->GetValue(1), "A");

    EXPECT_EQ(member->KeysCount(), 2);
    EXPECT_EQ(zylsp::clsKeysValue().KeysCount(), -1);
    // Twice the same name: the last answers, and both are set.
    EXPECT_EQ(member->GetValueByKey("ITEM_KEY"), "P-1b");
    EXPECT_TRUE(zyl::IsEmpty(member->GetValueByKey("NO_SUCH")));
    member->SetValueByKey("ITEM_KEY", "P-9");
    EXPECT_EQ(member->GetValue(0), "P-9");
    EXPECT_EQ(member->GetValue(2), "P-9");
    const QVariant before = member->Values();
    member->SetValueByKey("NO_SUCH", "X");
    EXPECT_EQ(zyl::toArray(member->Values()), zyl::toArray(before));
    EXPECT_EQ(kvErrorOf([&] { member->GetValue(3); }), zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(kvErrorOf([&] { member->SetValue(-1, "X"); }), zyl::err::SubscriptOutOfRange);
}

TEST(KeysValuesTest, PositionsKeysAndTheCollectionsErrors) {
    zylsp::cKeysValues list;
    QObject* first = list.Add(kvArr({"K"}), kvArr({"1"}), "one");
    QObject* second = list.Add(kvArr({"K"}), kvArr({"2"}));
    QObject* third = list.Add(kvArr({"K"}), kvArr({"3"}), "");
    EXPECT_EQ(list.Item("ONE"), first);
    EXPECT_EQ(list.Item(3), third);

    // A key already used, and positions outside the list: the collection's errors, no change.
    EXPECT_EQ(kvErrorOf([&] { list.Add(kvArr({"K"}), kvArr({"4"}), "One"); }), zyl::err::DuplicateKey);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(kvErrorOf([&] { list.Item(4); }), zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(kvErrorOf([&] { list.Item(0); }), zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(kvErrorOf([&] { list.Remove(4); }), zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(kvErrorOf([&] { list.Item("two"); }), zyl::err::InvalidProcedureCall);
    EXPECT_EQ(list.Count(), 3);

    list.Remove(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1), second);
    EXPECT_EQ(list.GetMemberIndexByKeys(kvArr({"K"}), kvArr({"3"})), 2);
    const QVariantList members = list.NewEnum();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(zyl::toObject(members.at(0)), second);
    EXPECT_EQ(zyl::toObject(members.at(1)), third);
    QCoreApplication::processEvents();  // the removed member goes
}

TEST(KeysValuesTest, TheMembersAreReachableByName) {
    zylsp::cKeysValues list;
    QVariantList args{kvArr({"ITEM_KEY"}), kvArr({"A1"})};
    const QVariant member = zyl::CallByName(&list, "add", args);
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&list, "count")), "1");
    EXPECT_EQ(zyl::CallByName(&list, "getmemberindexbykeys", {kvArr({"ITEM_KEY"}), kvArr({"A1"})}), 1);
    EXPECT_EQ(zyl::CallByName(member, "GetValueByKey", {"ITEM_KEY"}), "A1");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(member, "keyscount")), "0");
    zyl::CallByName(member, "setvalue", {0, "B2"});
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(&list, "IsExist", {kvArr({"ITEM_KEY"}), kvArr({"B2"})})));
}

// The index answers as the walk does on a long list with the ambiguous values mixed in.
TEST(KeysValuesTest, TheIndexAnswersAsTheWalkOverManyMembers) {
    zylsp::cKeysValues list;
    const QVariant keys = kvArr({"ITEM_KEY", "REVISION"});
    for (int i = 0; i < 40000; ++i) {
        const QVariant revision = (i % 7 == 0) ? QVariant() : QVariant(QStringLiteral("A"));
        list.Add(keys, kvArr({QStringLiteral("P-%1").arg(i), revision}));
    }
    EXPECT_EQ(list.Count(), 40000);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-39999", "A"})), 40000);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-35000", ""})), 35001);  // Empty stored, "" given
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-35000", "A"})), -1);
    EXPECT_EQ(list.GetMemberIndexByKeys(keys, kvArr({"P-35001", "A"})), 35002);
}
