#pragma once
// The value encoding of calls between programs: a list of Variants as bytes, each value
// keeping its kind (docs/ARCHITECTURE.md, "Automation between programs").
//
//   Empty, Null, Missing, Nothing       stay four different values ("" is a text)
//   Boolean, Byte, Integer (16 bits), Long (32), 64-bit, Single, Double
//   dates (QDate; QDateTime with its time and its kind of time zone), texts, byte arrays
//   arrays of one or two dimensions with their bounds (an array without elements stays an
//     array), holding any of these values, objects included
//   lists (QVariantList, QStringList)
//   pictures (QPixmap, QImage) as PNG bytes; read back as a QPixmap where the program has
//     a QGuiApplication, as a QImage otherwise
//   objects as references (the owning program's bus name and an object path), turned into
//     and back from objects by the ObjectContext
// Unsigned whole numbers travel as the next larger signed kind (a 64-bit one that does not fit
// as a Double), enumerations as Long. A value of any other kind raises 13 naming its type.
//
// Reading is bounded: every count and length is checked against the bytes that are left
// before anything is allocated, arrays nest at most 32 deep, and a malformed encoding raises
// err::RemoteBadData; nothing the sender writes can make the reader crash or grow beyond the
// message it sent.

#include <QByteArray>
#include <QString>
#include <QVariant>

class QObject;

namespace zyl {

class RemoteCodec {
public:
    // Object references on the wire: the codec asks the connection's side for them.
    class ObjectContext {
    public:
        virtual ~ObjectContext() = default;
        // The reference under which the receiver reaches `object` (an object of ours, or a
        // proxy of an object the receiver owns): its bus name and object path.
        virtual void exportObject(QObject* object, QString* service, QString* path) = 0;
        // The object a received reference names: the original object when it is ours, a
        // proxy otherwise. Raises when the reference is not one the sender may pass.
        virtual QObject* importObject(const QString& service, const QString& path) = 0;
    };

    // Deepest nesting of arrays and lists that is read.
    static constexpr int MaxDepth = 32;

    // The values as bytes. An object without a context, or a value of a kind that cannot
    // travel, raises 13.
    static QByteArray encode(const QVariantList& values, ObjectContext* context);
    // The values the bytes hold. err::RemoteBadData for a malformed encoding; an object
    // reference without a context is one too.
    static QVariantList decode(const QByteArray& bytes, ObjectContext* context);
};

}  // namespace zyl
