/*
 * Packs a list of QVariant values into one byte string and rebuilds the list from it. The string
 * holds a version byte, a count, and then for each value a tag byte followed by its payload; lists
 * and arrays nest by recursion. encode() drives a Writer and decode() a Reader, and the two
 * classes mirror each other, so a change to the layout in one needs the same change in the other.
 * Objects travel as a service name and a path, which the caller's ObjectContext makes from an
 * object and turns back into one. Failures are raised as errors, never reported through a return
 * value.
 */
#include "RemoteCodec.h"

#include "RemoteError.h"
#include "Variant.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTimeZone>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace zyl {

namespace {

// The first byte of every encoding; a reader refuses any other.
constexpr quint8 FormatVersion = 1;

// These numbers are the format itself: the writing and the reading program must agree on them, so
// a new kind takes a new number and the existing ones stay as they are. The reader raises an error
// on a tag it does not know.
enum Tag : quint8 {
    TagEmpty = 0,
    TagNull = 1,
    TagMissing = 2,
    TagNothing = 3,
    TagBool = 4,
    TagByte = 5,
    TagInt16 = 6,
    TagInt32 = 7,
    TagInt64 = 8,
    TagSingle = 9,
    TagDouble = 10,
    TagDate = 11,      // QDate: Julian day
    TagDateTime = 12,  // QDateTime: Julian day, msecs of day, time zone kind, offset
    TagString = 13,
    TagBytes = 14,
    TagArray = 15,
    TagList = 16,
    TagStringList = 17,
    TagObject = 18,
    TagPicture = 19,    // PNG bytes; read as QPixmap or QImage
    TagNullDateTime = 20,
    TagNullString = 21,  // kept apart from "": a QString() the program may test with isNull
};

// Kinds of time zone of TagDateTime.
enum ZoneKind : quint8 { ZoneLocal = 0, ZoneUtc = 1, ZoneOffset = 2 };

// ---- Writing ----------------------------------------------------------------------------

class Writer {
public:
    // The context may be null; values then encode as long as no object other than Nothing is among
    // them. The pointer is not owned and has to outlive the writer.
    explicit Writer(RemoteCodec::ObjectContext* context) : m_context(context) { m_out.reserve(64); }

    // Moves the buffer out, so this comes last.
    QByteArray take() { return std::move(m_out); }

    void byte(quint8 v) { m_out.append(char(v)); }
    // The width of T is the width in the data, so callers spell T out instead of letting it follow
    // from the argument, whose size may differ between platforms.
    template <typename T>
    void number(T v) {
        const T le = qToLittleEndian(v);
        m_out.append(reinterpret_cast<const char*>(&le), sizeof(T));
    }
    void real(double v) {
        quint64 bits;
        // Copying the bits keeps every double exact, negative zero included, and lets number()
        // settle the byte order as it does for integers.
        std::memcpy(&bits, &v, sizeof bits);
        number<quint64>(bits);
    }
    void count(qsizetype n) {
        // A larger size raises an error here instead of being cut to 32 bits, which would make the
        // reader lose its place.
        if (n > qsizetype(std::numeric_limits<qint32>::max())) vbRaise(err::OutOfMemory);
        number<quint32>(quint32(n));
    }
    // The count is in UTF-16 units, neither bytes nor characters: "abc" is written as the count 3
    // and 6 bytes, 10 bytes together, and a character outside the basic plane counts as two units.
    void text(const QString& s) {
        count(s.size());
        const ushort* units = s.utf16();
        // On a little-endian machine the units already lie in memory in the order of the format
        // and go out in one piece.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            m_out.append(reinterpret_cast<const char*>(units), s.size() * 2);
        } else {
            for (qsizetype i = 0; i < s.size(); ++i) number<quint16>(units[i]);
        }
    }
    void bytes(const QByteArray& b) {
        count(b.size());
        m_out.append(b);
    }

    void value(const QVariant& v) {
        // The special values, objects and arrays are picked out before the switch on the type,
        // which has no case for them.
        if (!v.isValid()) return byte(TagEmpty);
        if (IsNull(v)) return byte(TagNull);
        if (IsMissing(v)) return byte(TagMissing);
        if (IsObject(v)) return object(toObject(v));
        if (IsArray(v)) return array(v.value<VbArray>());

        const QMetaType type = v.metaType();
        switch (type.id()) {
        case QMetaType::Bool: byte(TagBool); return byte(v.toBool() ? 1 : 0);
        case QMetaType::UChar: byte(TagByte); return byte(v.value<uchar>());
        // A type without a tag of its own goes out as a wider signed one that holds its whole
        // range. The receiver therefore sees another type with the same value: a ushort 65535
        // arrives as the int 65535.
        case QMetaType::SChar: byte(TagInt16); return number<qint16>(v.value<signed char>());
        case QMetaType::Char: byte(TagInt16); return number<qint16>(qint16(v.value<char>()));
        case QMetaType::Short: byte(TagInt16); return number<qint16>(v.value<short>());
        case QMetaType::UShort: byte(TagInt32); return number<qint32>(v.value<ushort>());
        case QMetaType::Int: byte(TagInt32); return number<qint32>(v.toInt());
        case QMetaType::UInt: byte(TagInt64); return number<qint64>(v.toUInt());
        // A long has 4 or 8 bytes depending on the platform, so it always takes the 64-bit tag.
        case QMetaType::Long:
        case QMetaType::LongLong: byte(TagInt64); return number<qint64>(v.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong n = v.toULongLong();
            if (n <= qulonglong(std::numeric_limits<qint64>::max())) {
                byte(TagInt64);
                return number<qint64>(qint64(n));
            }
            // Above 9223372036854775807 no signed 64-bit number fits. The value goes as a Double
            // and keeps its size but not every digit: 18446744073709551615 arrives as
            // 18446744073709551616.
            byte(TagDouble);
            return real(double(n));
        }
        case QMetaType::Float: {
            byte(TagSingle);
            const float f = v.toFloat();
            quint32 bits;
            std::memcpy(&bits, &f, sizeof bits);
            return number<quint32>(bits);
        }
        case QMetaType::Double: byte(TagDouble); return real(v.toDouble());
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.isNull()) return byte(TagNullString);
            byte(TagString);
            return text(s);
        }
        case QMetaType::QByteArray: byte(TagBytes); return bytes(v.toByteArray());
        case QMetaType::QDate: byte(TagDate); return number<qint64>(v.toDate().toJulianDay());
        case QMetaType::QDateTime: return dateTime(v.toDateTime());
        case QMetaType::QStringList: {
            const QStringList list = v.toStringList();
            byte(TagStringList);
            count(list.size());
            // The items carry no tags, only count and units, so a null string inside the list is
            // written like an empty one.
            for (const QString& s : list) text(s);
            return;
        }
        case QMetaType::QVariantList: {
            const QVariantList list = v.toList();
            byte(TagList);
            count(list.size());
            for (const QVariant& item : list) value(item);
            return;
        }
        case QMetaType::QPixmap: return picture(v.value<QPixmap>().toImage());
        case QMetaType::QImage: return picture(v.value<QImage>());
        default: break;
        }
        // Each enumeration has a type id of its own and cannot be a case above; it arrives as a
        // plain int.
        if (type.flags() & QMetaType::IsEnumeration) {
            byte(TagInt32);
            return number<qint32>(v.toInt());
        }
        vbRaise(err::TypeMismatch, QStringLiteral("A value of the type %1 cannot be passed to another program.")
                                       .arg(QString::fromLatin1(type.name())));
    }

private:
    void object(QObject* object) {
        // Nothing needs no context, so it is settled before the context is asked for.
        if (!object) return byte(TagNothing);
        if (!m_context) vbRaise(err::TypeMismatch, QStringLiteral("An object cannot be passed here."));
        QString service, path;
        m_context->exportObject(object, &service, &path);
        byte(TagObject);
        text(service);
        text(path);
    }

    // No element count is written, because it follows from the bounds: 0 to 2 by 1 to 2 means 3 *
    // 2 = 6 values. Reader::array fills the second index fastest, so a.values() has to yield the
    // elements in that same order.
    void array(const VbArray& a) {
        byte(TagArray);
        byte(quint8(a.dimensions()));
        number<qint32>(a.lbound(1));
        number<qint32>(a.ubound(1));
        if (a.dimensions() == 2) {
            number<qint32>(a.lbound(2));
            number<qint32>(a.ubound(2));
        }
        for (const QVariant& item : a.values()) value(item);
    }

    // Date and time go out as the clock shows them in the value's own zone, not converted to UTC:
    // 14:30 is 52200000 ms. With ZoneLocal the receiver takes that clock time in its own local
    // zone.
    void dateTime(const QDateTime& dt) {
        if (!dt.isValid()) return byte(TagNullDateTime);
        byte(TagDateTime);
        number<qint64>(dt.date().toJulianDay());
        number<qint32>(dt.time().msecsSinceStartOfDay());
        switch (dt.timeSpec()) {
        case Qt::LocalTime: return byte(ZoneLocal);
        case Qt::UTC: return byte(ZoneUtc);
        case Qt::OffsetFromUTC:
        case Qt::TimeZone:
            // A named time zone travels as its offset at that moment.
            byte(ZoneOffset);
            // Seconds east of UTC, so two hours ahead is 7200.
            return number<qint32>(dt.offsetFromUtc());
        }
        // Only a time spec outside the cases above gets here; the zone byte must still be written,
        // since the reader expects one.
        byte(ZoneLocal);
    }

    void picture(const QImage& image) {
        QByteArray png;
        // A null image is written as zero bytes, which the reader turns back into a null image.
        if (!image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) vbRaise(err::TypeMismatch, QStringLiteral("The picture cannot be written."));
        }
        byte(TagPicture);
        bytes(png);
    }

    RemoteCodec::ObjectContext* m_context;
    QByteArray m_out;
};

// ---- Reading ----------------------------------------------------------------------------

class Reader {
public:
    // Keeps a bare pointer into the caller's bytes, which must stay alive and unchanged while the
    // reader is in use.
    Reader(const QByteArray& in, RemoteCodec::ObjectContext* context)
        : m_data(in.constData()), m_size(in.size()), m_context(context) {}

    bool atEnd() const { return m_pos == m_size; }
    qsizetype left() const { return m_size - m_pos; }

    // Being noreturn, it can end a switch in a function that returns a value, and the code after a
    // failed check can rely on the check.
    [[noreturn]] static void bad(const char* what) { remoteRaise(err::RemoteBadData, QString::fromLatin1(what)); }

    quint8 byte() {
        if (left() < 1) bad("(the values end early)");
        return quint8(m_data[m_pos++]);
    }
    template <typename T>
    T number() {
        if (left() < qsizetype(sizeof(T))) bad("(the values end early)");
        T v;
        // The position is rarely aligned for T (the first count starts at offset 1), so the bytes
        // are copied instead of read through a cast pointer.
        std::memcpy(&v, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return qFromLittleEndian(v);
    }
    double real() {
        const quint64 bits = number<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A count of items, each taking at least `minItemBytes`: never more than the bytes left.
    qsizetype count(qsizetype minItemBytes) {
        const quint32 n = number<quint32>();
        // Dividing the bytes left avoids a product that could overflow: with 10 bytes left and 4
        // per item, a count of 3 is refused because 10 / 4 is 2.
        if (qsizetype(n) > left() / minItemBytes) bad("(a count exceeds the data)");
        return qsizetype(n);
    }
    QString text() {
        // Two bytes per unit is what makes the copy below stay inside the data.
        const qsizetype n = count(2);
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), m_data + m_pos, size_t(n) * 2);
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
            for (qsizetype i = 0; i < n; ++i) s[i] = QChar(qFromLittleEndian(s[i].unicode()));
        }
        m_pos += n * 2;
        return s;
    }
    QByteArray bytes() {
        const qsizetype n = count(1);
        // This constructor copies, so the result does not depend on the input buffer.
        QByteArray b(m_data + m_pos, n);
        m_pos += n;
        return b;
    }

    QVariant value(int depth) {
        // Top-level values have depth 0 and each list or array passes depth + 1 to its items. The
        // limit bounds the recursion, whatever the data says.
        if (depth > RemoteCodec::MaxDepth) bad("(values nest too deep)");
        switch (byte()) {
        case TagEmpty: return QVariant();
        case TagNull: return vbNull();
        case TagMissing: return vbMissing();
        case TagNothing: return vbNothing();
        case TagBool: {
            const quint8 b = byte();
            if (b > 1) bad("(a Boolean is neither 0 nor 1)");
            return QVariant(b == 1);
        }
        case TagByte: return QVariant::fromValue(uchar(byte()));
        case TagInt16: return QVariant::fromValue(qint16(number<qint16>()));
        case TagInt32: return QVariant(int(number<qint32>()));
        case TagInt64: return QVariant(qlonglong(number<qint64>()));
        case TagSingle: {
            const quint32 bits = number<quint32>();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return QVariant(f);
        }
        case TagDouble: return QVariant(real());
        case TagDate: {
            const QDate d = QDate::fromJulianDay(number<qint64>());
            if (!d.isValid()) bad("(a date is out of range)");
            return QVariant(d);
        }
        case TagDateTime: return dateTime();
        case TagNullDateTime: return QVariant(QDateTime());
        case TagString: return QVariant(text());
        case TagNullString: return QVariant(QString());
        case TagBytes: return QVariant(bytes());
        case TagArray: return array(depth);
        case TagList: {
            // Every value has at least its tag byte, so the reserve below cannot ask for more
            // items than there are bytes left.
            const qsizetype n = count(1);
            QVariantList list;
            list.reserve(n);
            for (qsizetype i = 0; i < n; ++i) list.append(value(depth + 1));
            return list;
        }
        case TagStringList: {
            // Even an empty string takes the 4 bytes of its count: 40 bytes left allow at most 10
            // strings.
            const qsizetype n = count(4);
            QStringList list;
            list.reserve(n);
            for (qsizetype i = 0; i < n; ++i) list.append(text());
            return list;
        }
        case TagObject: {
            // Two separate statements fix the order, service before path; as arguments of one call
            // they could be read in either order.
            const QString service = text();
            const QString path = text();
            if (!m_context) bad("(an object reference cannot be read here)");
            return vbObject(m_context->importObject(service, path));
        }
        case TagPicture: return picture();
        default: bad("(an unknown kind of value)");
        }
    }

private:
    QVariant dateTime() {
        const QDate date = QDate::fromJulianDay(number<qint64>());
        const qint32 ms = number<qint32>();
        const quint8 zone = byte();
        // A day has 86400000 ms, so 86399999 is the last value accepted.
        if (!date.isValid() || ms < 0 || ms >= 86400000) bad("(a date is out of range)");
        const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
        switch (zone) {
        case ZoneLocal: return QDateTime(date, time, Qt::LocalTime);
        case ZoneUtc: return QDateTime(date, time, Qt::UTC);
        case ZoneOffset: {
            // Only this kind of zone is followed by an offset; reading one for the others would
            // eat into the next value.
            const qint32 offset = number<qint32>();
            if (offset < -18 * 3600 || offset > 18 * 3600) bad("(a time offset is out of range)");
            return QDateTime(date, time, Qt::OffsetFromUTC, offset);
        }
        default: bad("(an unknown kind of time zone)");
        }
    }

    QVariant array(int depth) {
        const quint8 dims = byte();
        if (dims != 1 && dims != 2) bad("(an array has neither one nor two dimensions)");
        const qint32 l1 = number<qint32>(), u1 = number<qint32>();
        // With one dimension these stay 0 and n2 becomes 1, so the checks below serve both shapes.
        qint32 l2 = 0, u2 = 0;
        if (dims == 2) {
            l2 = number<qint32>();
            u2 = number<qint32>();
        }
        // Every element takes at least one byte: the element count is checked against the
        // bytes left before the array is made.
        const qint64 n1 = qint64(u1) - l1 + 1;
        // The subtraction is done in 64 bits, since the distance between two 32-bit bounds may not
        // fit in 32.
        const qint64 n2 = dims == 2 ? qint64(u2) - l2 + 1 : 1;
        // An upper bound one below the lower is a valid empty dimension: 0 to -1 gives a count of
        // 0.
        if (n1 < 0 || n2 < 0) bad("(an array's upper bound is below its lower bound - 1)");
        constexpr qint32 lowest = std::numeric_limits<qint32>::min();
        constexpr qint64 most = std::numeric_limits<qint32>::max();
        // The lowest 32-bit number is refused as a lower bound because the bound one below it,
        // which an empty dimension needs, does not exist. The other limits keep each count within
        // an int.
        if (l1 == lowest || l2 == lowest || n1 > most || n2 > most) bad("(an array's bounds are out of range)");
        // Tests n1 * n2 against the bytes left without multiplying: 3 by 4 with 11 bytes left
        // gives 11 / 4 = 2, and 3 is more. The tests for zero come first to keep the division from
        // dividing by zero.
        if (n1 > 0 && n2 > 0 && n1 > left() / n2) bad("(an array exceeds the data)");
        VbArray a = dims == 1 ? VbArray::make1(l1, u1) : VbArray::make2(l1, u1, l2, u2);
        if (dims == 1) {
            for (qint64 i = 0; i < n1; ++i) a.at(int(l1 + i)) = value(depth + 1);
        } else if (n1 > 0 && n2 > 0) {
            // The second index runs fastest, matching the order in which Writer::array sends the
            // elements.
            for (qint64 i = 0; i < n1; ++i)
                for (qint64 j = 0; j < n2; ++j) a.at(int(l1 + i), int(l2 + j)) = value(depth + 1);
        }
        return vbArray(a);
    }

    QVariant picture() {
        const QByteArray png = bytes();
        QImage image;
        if (!png.isEmpty() && !image.loadFromData(png, "PNG")) bad("(a picture is not a PNG image)");
        // A QPixmap needs a QGuiApplication; a program without one gets the QImage instead, so
        // callers have to expect either type.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QVariant(QPixmap::fromImage(image));
        return QVariant(image);
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    RemoteCodec::ObjectContext* m_context;
};

}  // namespace

// A list holding just True becomes the seven bytes 1, 1 0 0 0, 4, 1: version, count with its low
// byte first, TagBool and the value.
QByteArray RemoteCodec::encode(const QVariantList& values, ObjectContext* context) {
    Writer writer(context);
    writer.byte(FormatVersion);
    writer.count(values.size());
    for (const QVariant& v : values) writer.value(v);
    return writer.take();
}

// The caller gets the whole list or an error, never the values read before a fault.
QVariantList RemoteCodec::decode(const QByteArray& bytes, ObjectContext* context) {
    Reader reader(bytes, context);
    if (reader.byte() != FormatVersion) Reader::bad("(an unknown format version)");
    const qsizetype n = reader.count(1);
    QVariantList values;
    values.reserve(n);
    for (qsizetype i = 0; i < n; ++i) values.append(reader.value(0));
    // Leftover bytes mean that the data and the reader disagree about the layout, so the values
    // already read are not returned.
    if (!reader.atEnd()) Reader::bad("(bytes follow the values)");
    return values;
}

}  // namespace zyl
