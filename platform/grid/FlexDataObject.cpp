/*
 * Gives drag handlers one face for two kinds of MIME data: a set of its own that can be filled, or
 * the data of an arriving drag that can only be read. m_own decides which it is, and the writing
 * methods raise error 5 when it is null. Formats pass through mimeTypeOf first, so a number and
 * its MIME name reach the same data.
 */
#include "FlexDataObject.h"

#include "Variant.h"
#include "VbError.h"

#include <QUrl>

namespace zyl {

namespace {
// Built at first use, so a resolver can be installed while other static objects are still being
// constructed.
FlexDataObject::FormatResolver& resolver() {
    static FlexDataObject::FormatResolver r;
    return r;
}
}  // namespace

FlexDataObject::FlexDataObject(QObject* parent) : QObject(parent), m_own(std::make_unique<QMimeData>()) {}

FlexDataObject::FlexDataObject(const QMimeData* incoming, QObject* parent) : QObject(parent), m_incoming(incoming) {}

FlexDataObject::~FlexDataObject() = default;

void FlexDataObject::setFormatResolver(FormatResolver r) { resolver() = std::move(r); }

QString FlexDataObject::mimeTypeOf(const QVariant& format) {
    if (format.metaType().id() == QMetaType::QString) return format.toString();
    bool ok = false;
    const int id = format.toInt(&ok);
    if (!ok) vbRaise(err::TypeMismatch);
    // The fixed numbers are settled before the resolver is asked, so it cannot redefine them. When
    // it is not installed or answers with an empty text, 500 becomes
    // "application/x-zyl-clipboard-format-500".
    if (id == 1 || id == 13) return QStringLiteral("text/plain");
    if (id == 15) return QStringLiteral("text/uri-list");
    if (resolver()) {
        const QString mime = resolver()(id);
        if (!mime.isEmpty()) return mime;
    }
    return QStringLiteral("application/x-zyl-clipboard-format-%1").arg(id);
}

const QMimeData* FlexDataObject::data() const {
    if (m_own) return m_own.get();
    // The QPointer turns null when the drag's data is destroyed, so callers test the result.
    return m_incoming.data();
}

const QMimeData* FlexDataObject::mimeData() const { return data(); }

QMimeData* FlexDataObject::takeMimeData() {
    if (!m_own) return nullptr;
    // Ownership passes to the caller. Afterwards this object has no data: getFormat answers false
    // and setData raises error 5.
    return m_own.release();
}

bool FlexDataObject::getFormat(const QVariant& format) const {
    const QMimeData* d = data();
    return d && d->hasFormat(mimeTypeOf(format));
}

QVariant FlexDataObject::getData(const QVariant& format) const {
    const QMimeData* d = data();
    const QString mime = mimeTypeOf(format);
    if (!d || !d->hasFormat(mime)) vbRaise(err::InvalidProcedureCall, QStringLiteral("No data in format %1").arg(mime));
    if (mime == QLatin1String("text/plain")) return d->text();
    if (mime == QLatin1String("text/uri-list")) {
        QStringList files;
        for (const QUrl& url : d->urls()) files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return files;
    }
    return d->data(mime);
}

void FlexDataObject::setData(const QVariant& value, const QVariant& format) {
    if (!m_own) vbRaise(err::InvalidProcedureCall, QStringLiteral("The data of a drop cannot be changed"));
    const QString mime = mimeTypeOf(format);
    // Bytes are stored unchanged; other values become their vbText in UTF-8.
    if (mime == QLatin1String("text/plain")) m_own->setText(vbText(value));
    else if (value.metaType().id() == QMetaType::QByteArray) m_own->setData(mime, value.toByteArray());
    else m_own->setData(mime, vbText(value).toUtf8());
}

void FlexDataObject::Clear() {
    if (!m_own) vbRaise(err::InvalidProcedureCall, QStringLiteral("The data of a drop cannot be changed"));
    m_own = std::make_unique<QMimeData>();
}

int FlexDataObject::FileCount() const {
    const QMimeData* d = data();
    if (!d || !d->hasUrls()) return 0;
    int n = 0;
    for (const QUrl& url : d->urls())
        if (url.isLocalFile()) ++n;
    return n;
}

// Counts local files alone, as FileCount does: with a web link followed by two files, Files(1) is
// the first file. Index 0 or one past the count raises error 9.
QString FlexDataObject::Files(int index) const {
    const QMimeData* d = data();
    int n = 0;
    if (d) {
        for (const QUrl& url : d->urls()) {
            if (!url.isLocalFile()) continue;
            if (++n == index) return url.toLocalFile();
        }
    }
    vbRaise(err::SubscriptOutOfRange);
}

void FlexDataObject::addFile(const QString& path) {
    if (!m_own) vbRaise(err::InvalidProcedureCall, QStringLiteral("The data of a drop cannot be changed"));
    QList<QUrl> urls = m_own->urls();
    urls << QUrl::fromLocalFile(path);
    m_own->setUrls(urls);
}

}  // namespace zyl
