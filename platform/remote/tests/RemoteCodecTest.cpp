// The value encoding on its own: every kind keeps its identity through encode and decode, and
// malformed bytes give err::RemoteBadData without reading past the data.
#include "Variant.h"
#include "remote/RemoteCodec.h"
#include "remote/RemoteError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QtEndian>

namespace {

using zyl::RemoteCodec;

// Runs RemoteCodec::encode and decode directly, with nullptr where a connection would go, so no
// bus or second program takes part. Values that should survive pass through codecRoundTrip, and
// the first test judges them with codecSame, which is stricter than QVariant's own equality.
// Refusals are read as error numbers through zyltest::errorOf. The malformed inputs are put
// together from codecBytes and codecLe32, which ties them to the wire layout: a change to the
// version, a kind number or a field order has to be made here too.
QVariant codecRoundTrip(const QVariant& value) {
    const QVariantList out = RemoteCodec::decode(RemoteCodec::encode({value}, nullptr), nullptr);
    // first() must not run on an empty list, so a wrong count becomes a marker text that fails the
    // caller's comparison instead.
    return out.size() == 1 ? out.first() : QVariant(QStringLiteral("<wrong count>"));
}

bool codecSame(const QVariant& a, const QVariant& b) {
    // QVariant's == converts between numeric types, so without this check an int 1 that came back
    // as a qlonglong 1 would pass.
    if (a.metaType() != b.metaType()) return false;
    // QPixmap has no equality operator, so the pixels are compared, in one common format so that a
    // different storage depth does not count as a difference.
    if (a.metaType() == QMetaType::fromType<QPixmap>())
        return a.value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32) ==
               b.value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32);
    // Qt treats a null and an empty QString as equal; comparing isNull() keeps the two apart.
    if (a.metaType() == QMetaType::fromType<QString>()) return a.toString().isNull() == b.toString().isNull() && a == b;
    return a == b;
}

// Each text is made from its own indices, "r1c0" to "r3c1", and the two dimensions differ in both
// bounds, so swapped dimensions or misplaced elements show up.
zyl::VbArray codecMatrix() {
    zyl::VbArray a = zyl::VbArray::make2(1, 3, 0, 1);
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) a.at(i, j) = QStringLiteral("r%1c%2").arg(i).arg(j);
    return a;
}

TEST(RemoteCodecTest, EveryKindKeepsItsIdentity) {
    QPixmap picture(5, 2);
    picture.fill(Qt::blue);
    // Negative bounds, with a two-dimensional array as one element and Null as the other.
    zyl::VbArray nested = zyl::VbArray::make1(-2, -1);
    nested.at(-2) = zyl::vbArray(codecMatrix());
    nested.at(-1) = zyl::vbNull();
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"Empty", QVariant()},
        {"Null", zyl::vbNull()},
        {"Missing", zyl::vbMissing()},
        {"Nothing", zyl::vbNothing()},
        {"empty text", QStringLiteral("")},
        {"null text", QString()},
        {"text with a surrogate pair and a NUL", QString::fromUtf8("a\xF0\x9F\x98\x80") + QChar(0) + QStringLiteral("z")},
        {"True", true},
        {"False", false},
        {"Byte", QVariant::fromValue(uchar(200))},
        {"Integer", QVariant::fromValue(qint16(-32768))},
        {"Long", QVariant(int(0x800403E8u))},
        {"64-bit", QVariant(qlonglong(1) << 60)},
        {"Single", QVariant(1.5f)},
        {"Double", QVariant(-0.1)},
        {"date", QVariant(QDate(1999, 12, 31))},
        {"local date and time", QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::LocalTime))},
        {"UTC date and time", QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC))},
        {"date and time with offset", QVariant(QDateTime(QDate(2001, 7, 4), QTime(12, 0), Qt::OffsetFromUTC, -5 * 3600))},
        {"no date", QVariant(QDateTime())},
        {"bytes", QVariant(QByteArray("\0\1\2", 3))},
        {"array 1 To 3, 0 To 1", zyl::vbArray(codecMatrix())},
        {"array without elements", zyl::vbArray(zyl::VbArray())},
        {"array 5 To 4", zyl::vbArray(zyl::VbArray::make1(5, 4))},
        {"two dimensions without elements", zyl::vbArray(zyl::VbArray::make2(1, 0, 1, 3))},
        {"array of arrays", zyl::vbArray(nested)},
        {"text list", QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("")})},
        {"list", QVariant(QVariantList{1, QStringLiteral("x"), zyl::vbNull(), QVariant()})},
        {"picture", QVariant(picture)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = codecRoundTrip(c.value);
        EXPECT_TRUE(codecSame(c.value, back)) << back.metaType().name();
    }
}

// Each value is just too big for the signed kind of its own width: 65535 exceeds 32767, and
// 4000000000 exceeds 2147483647. The largest qulonglong exceeds even qlonglong, which leaves
// Double.
TEST(RemoteCodecTest, WideAndUnsignedNumbersTravelAsALargerSignedKind) {
    EXPECT_EQ(codecRoundTrip(QVariant::fromValue(ushort(65535))), QVariant(int(65535)));
    EXPECT_EQ(codecRoundTrip(QVariant(uint(4000000000u))), QVariant(qlonglong(4000000000LL)));
    const QVariant huge = codecRoundTrip(QVariant(qulonglong(18446744073709551615ULL)));
    // Only the kind is checked, since a double cannot hold 2^64 - 1 exactly.
    EXPECT_EQ(huge.metaType().id(), QMetaType::Double);
}

TEST(RemoteCodecTest, KindsThatCannotTravelAndObjectsWithoutAConnectionRaise13) {
    EXPECT_EQ(zyltest::errorOf([] { RemoteCodec::encode({QVariant(QPoint(1, 2))}, nullptr); }), zyl::err::TypeMismatch);
    // A live object, because Nothing does travel without a connection, as the first test shows.
    QObject object;
    EXPECT_EQ(zyltest::errorOf([&] { RemoteCodec::encode({zyl::vbObject(&object)}, nullptr); }), zyl::err::TypeMismatch);
}

// Bytes built by hand: version 1, then the count and the values.
QByteArray codecBytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes) out.append(char(b));
    return out;
}
QByteArray codecLe32(qint32 v) {
    // Fixed byte order whatever the host: 1 becomes 01 00 00 00.
    QByteArray out(4, 0);
    qToLittleEndian(v, out.data());
    return out;
}

TEST(RemoteCodecTest, MalformedBytesAreRefusedWithTheMarshallingError) {
    // A valid header announcing one value, so decoding gets as far as the bad value appended to
    // it.
    const QByteArray one = codecBytes({1}) + codecLe32(1);
    QByteArray deep = codecBytes({1}) + codecLe32(1);
    // Every level is complete in itself, kind 16 with a count of 1, which leaves the depth as the
    // thing to refuse.
    for (int i = 0; i < 40; ++i) deep += codecBytes({16}) + codecLe32(1);  // lists in lists
    deep += codecBytes({0});
    // Some cases sit close to valid input: 86400000 ms is exactly 24 hours, one past the last
    // millisecond of a day, and bounds 5 To 1 are refused although 5 To 4 passes above as an empty
    // array.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"nothing at all", QByteArray()},
        {"an unknown version", codecBytes({2}) + codecLe32(0)},
        {"a count beyond the data", codecBytes({1}) + codecLe32(1000)},
        {"a value cut short", one + codecBytes({7, 1, 2})},
        {"a text longer than the data", one + codecBytes({13}) + codecLe32(0x7fffffff)},
        {"an unknown kind", one + codecBytes({99})},
        {"a Boolean of 2", one + codecBytes({4, 2})},
        {"an array of a billion by a billion", one + codecBytes({15, 2}) + codecLe32(0) + codecLe32(1 << 30) +
                                                   codecLe32(0) + codecLe32(1 << 30)},
        {"an array whose upper bound is far below its lower", one + codecBytes({15, 1}) + codecLe32(5) + codecLe32(1)},
        {"an array of three dimensions", one + codecBytes({15, 3}) + codecLe32(0) + codecLe32(0)},
        {"values nested 40 deep", deep},
        {"bytes after the values", codecBytes({1}) + codecLe32(0) + codecBytes({0})},
        {"an object reference without a connection",
         one + codecBytes({18}) + codecLe32(0) + codecLe32(0)},
        {"a picture that is not a PNG", one + codecBytes({19}) + codecLe32(3) + codecBytes({1, 2, 3})},
        {"a time of day past midnight", one + codecBytes({12}) + codecLe32(2451545) + codecLe32(0) +
                                            codecLe32(86400000) + codecBytes({0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An object reference without a connection gives RemoteBadData here, whereas encode
        // answers TypeMismatch for the same lack.
        EXPECT_EQ(zyltest::errorOf([&] { RemoteCodec::decode(c.bytes, nullptr); }), zyl::err::RemoteBadData);
    }
}

}  // namespace
