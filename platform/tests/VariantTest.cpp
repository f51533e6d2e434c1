/*
 * Pins down how the variant helpers mimic VB: the distinct empty-like values, arrays with their
 * own bounds, conversions to text and numbers, and labelled errors. Values go in as QVariant, and
 * a failure comes back as a VbError whose number is compared, through errorOf or a catch block.
 * The tests share no state, so they can run in any order.
 */
#include "Variant.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include "TestSupport.h"

using zyltest::errorOf;

using namespace zyl;

namespace {
}  // namespace

// The loop index doubles as the expected answer: value i must satisfy predicate i and fail the
// other three, so vbNull() at index 1 is Null but not Empty, Missing or Nothing.
TEST(Variant, EmptyNullMissingNothingAreDistinct) {
    const QVariant values[] = {vbEmpty(), vbNull(), vbMissing(), vbNothing()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IsEmpty(values[i]), i == 0) << i;
        EXPECT_EQ(IsNull(values[i]), i == 1) << i;
        EXPECT_EQ(IsMissing(values[i]), i == 2) << i;
        EXPECT_EQ(IsNothing(values[i]), i == 3) << i;
        EXPECT_FALSE(IsArray(values[i]));
    }
    QObject o;
    EXPECT_TRUE(IsObject(vbObject(&o)));
    EXPECT_FALSE(IsNothing(vbObject(&o)));
    EXPECT_EQ(toObject(vbObject(&o)), &o);
}

TEST(Variant, ArraysKeepBoundsAndEmptinessApart) {
    // An upper bound one below the lower means no elements. It is still an array, so UBound
    // answers -1 and a loop from 0 runs zero times, whereas UBound of Empty is a type mismatch.
    const VbArray none = VbArray::make1(0, -1);
    EXPECT_TRUE(IsArray(vbArray(none)));
    EXPECT_EQ(UBound(vbArray(none)), -1);
    EXPECT_TRUE(none.isEmptyArray());
    EXPECT_EQ(errorOf([] { UBound(vbEmpty()); }), err::TypeMismatch);

    // The first dimension runs 1 to 2 and the second 0 to 1, so at(0, 0) fails on its first
    // subscript. Dimensions are numbered from 1, which makes lbound(3) out of range too.
    VbArray t = VbArray::make2(1, 2, 0, 1);
    t.set(1, 0, QStringLiteral("ITEM.ITEM_KEY"));
    t.set(2, 0, QStringLiteral("ITEM.REVISION"));
    EXPECT_EQ(t.lbound(1), 1);
    EXPECT_EQ(t.ubound(2), 1);
    EXPECT_EQ(vbText(t.at(2, 0)), "ITEM.REVISION");
    EXPECT_EQ(errorOf([&] { t.at(0, 0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { t.lbound(3); }), err::SubscriptOutOfRange);

    t.redimPreserve(3);  // widen the last dimension, keeping what is there
    EXPECT_EQ(t.ubound(2), 3);
    EXPECT_EQ(vbText(t.at(1, 0)), "ITEM.ITEM_KEY");
    // The second dimension grew from 0..1 to 0..3, and the cells gained in columns 2 and 3 start
    // as Empty.
    EXPECT_TRUE(IsEmpty(t.at(1, 3)));
}

TEST(Variant, TextConversions) {
    EXPECT_EQ(vbText(vbEmpty()), "");
    EXPECT_EQ(vbText(vbNull()), "");
    EXPECT_EQ(vbText(true), "True");
    EXPECT_EQ(vbText(3.0), "3");
    EXPECT_EQ(vbText(2.5), "2.5");
    EXPECT_TRUE(vbEqualsText(vbEmpty(), ""));
    // vbText gives an empty text for Null as well, but the comparison keeps them apart, and CStr
    // refuses Null outright.
    EXPECT_FALSE(vbEqualsText(vbNull(), ""));
    EXPECT_EQ(errorOf([] { CStr(vbNull()); }), err::InvalidUseOfNull);
    // Trim strips spaces but not tabs: the leading tab stays, and so does the space behind it,
    // while the two trailing spaces go.
    EXPECT_EQ(Trim(QStringLiteral("\t a b  ")), "\t a b");
}

TEST(Variant, NumericConversionsFollowVb) {
    struct Case { QVariant in; int cint; qint32 error; };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is 16 bits:
    // 32767 fits and 32768 overflows.
    const Case cases[] = {
        {QStringLiteral("2.5"), 2, 0},  {QStringLiteral("3.5"), 4, 0},  {-2.5, -2, 0},
        {QStringLiteral(" 12 "), 12, 0}, {32767, 32767, 0},           {32768, 0, err::Overflow},
        {-32769.0, 0, err::Overflow},   {QStringLiteral("abc"), 0, err::TypeMismatch},
        {QStringLiteral("True"), -1, 0}, {vbEmpty(), 0, 0},            {vbNull(), 0, err::InvalidUseOfNull},
        {QStringLiteral("&H10"), 16, 0},
    };
    for (const Case& c : cases) {
        // Stays 0 when nothing is raised, so a row that expects an error fails if CInt returns a
        // value instead.
        qint32 e = 0;
        int got = 0;
        try {
            got = CInt(c.in);
        } catch (const VbError& x) {
            e = x.number();
        }
        EXPECT_EQ(e, c.error) << vbText(c.in).toStdString();
        if (!c.error) {
            EXPECT_EQ(got, c.cint) << vbText(c.in).toStdString();
        }
    }
    EXPECT_TRUE(CBool(QStringLiteral("true")));
    EXPECT_FALSE(CBool(QStringLiteral("FALSE")));
    EXPECT_TRUE(CBool(-1));
    EXPECT_FALSE(CBool(QStringLiteral("0")));
    EXPECT_EQ(errorOf([] { CBool(QStringLiteral("yes")); }), err::TypeMismatch);

    EXPECT_TRUE(IsNumeric(vbEmpty()));
    EXPECT_TRUE(IsNumeric(QStringLiteral("-1.5e3")));
    EXPECT_TRUE(IsNumeric(QStringLiteral(" 7 ")));
    // Empty counts as a number but an empty text does not, and a comma is not taken as a decimal
    // sign.
    EXPECT_FALSE(IsNumeric(QStringLiteral("")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("1,5")));
    EXPECT_FALSE(IsNumeric(vbNull()));
}

// Each handler puts its own label in front of the description it caught. The inner label is added
// first, so the outer one ends up leftmost, and the error number passes through unchanged.
TEST(VbErrorTest, LabelledReRaiseChainsOutermostFirst) {
    try {
        try {
            try {
                vbRaise(err::CannotCreateObject);
            } catch (const VbError& e) {
                reraiseLabelled(QStringLiteral("clsUtils:getSeletedFieldsXml"), e);
            }
        } catch (const VbError& e) {
            reraiseLabelled(QStringLiteral("clsUtils:getObjectsXmlForQueryByKeys"), e);
        }
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), err::CannotCreateObject);
        EXPECT_EQ(e.description(),
                  "error in clsUtils:getObjectsXmlForQueryByKeys :error in clsUtils:getSeletedFieldsXml :"
                  "ActiveX component can't create object");
    }
    EXPECT_EQ(err::UserError, qint32(-2147220504));
}
