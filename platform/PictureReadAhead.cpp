#include "PictureReadAhead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace zyl {

namespace {

struct ReadAhead {
    QImage image;
    FileVersion version;
};

// What a reading found of one version of a file: "" (readable) or why not.
struct Outcome {
    FileVersion version;
    QString refusal;
};

struct Store {
    QMutex mutex;
    QHash<QString, ReadAhead> images;
    QHash<QString, Outcome> outcomes;
    // The program reads a few hundred pictures of its own; past this the outcomes start again.
    static constexpr int kMaxOutcomes = 4096;
};

Store& store() {
    static Store instance;
    return instance;
}

QString keyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Reads the image of one reader into `image` (null when it holds none); the reason when the
// image it declares is larger than the limit, which is then not read.
QString readWith(QImageReader& reader, QImage* image) {
    reader.setAllocationLimit(PictureMaxMegabytes);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > (qint64(PictureMaxMegabytes) << 20))
        return QStringLiteral("its picture of %1 by %2 points is larger than any picture of the program")
            .arg(size.width())
            .arg(size.height());
    *image = reader.read();
    return QString();
}

// pictureFileRefusal's reading. Qt's own reading asks every image plug-in installed whether it
// reads the named format before it uses its built-in reader, which loaded the GIF, ICO and JPEG
// plug-ins (and their libraries) for the first PNG: the format is named and its detection
// switched off.
QString readPicture(const QString& path, QImage* image) {
    QImage scratch;
    QImage& read = image ? *image : scratch;
    read = QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be opened: %1").arg(file.errorString());
    if (file.size() > PictureMaxBytes)
        return QStringLiteral("it is %1 bytes long, more than such a picture ever is").arg(file.size());
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        QImageReader named(&file, suffix);
        named.setAutoDetectImageFormat(false);
        if (const QString why = readWith(named, &read); !why.isEmpty()) return why;
        if (!read.isNull()) return QString();
    }
    if (!file.seek(0)) return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    QImageReader any(&file);
    if (const QString why = readWith(any, &read); !why.isEmpty()) return why;
    if (!read.isNull()) return QString();
    return suffix.isEmpty() ? QStringLiteral("it holds no picture")
                            : QStringLiteral("it holds no picture in %1 format").arg(QString::fromLatin1(suffix.toUpper()));
}

void keep(const QString& path, QImage image, const FileVersion& version) {
    Store& s = store();
    const QMutexLocker lock(&s.mutex);
    s.images.insert(keyOf(path), ReadAhead{std::move(image), version});
}

}  // namespace

QString pictureFileRefusal(const QString& path, QImage* image) {
    // The version of before the reading: a file changed while it was read is read again.
    const std::optional<FileVersion> version = fileVersion(path);
    const QString refusal = readPicture(path, image);
    if (version) {
        Store& s = store();
        const QMutexLocker lock(&s.mutex);
        if (s.outcomes.size() >= Store::kMaxOutcomes) s.outcomes.clear();
        s.outcomes.insert(keyOf(path), Outcome{*version, refusal});
    }
    return refusal;
}

QString knownPictureRefusal(const QString& path) {
    if (const std::optional<FileVersion> version = fileVersion(path)) {
        Store& s = store();
        const QMutexLocker lock(&s.mutex);
        const auto it = s.outcomes.constFind(keyOf(path));
        if (it != s.outcomes.constEnd() && it->version == *version) return it->refusal;
    }
    return pictureFileRefusal(path);
}

QImage readPictureFile(const QString& path) {
    QImage image;
    pictureFileRefusal(path, &image);
    return image;
}

void readPicturesAhead(const QStringList& paths) {
    for (const QString& path : paths) {
        // The version of before the reading: a file changed while it was read is not handed out.
        const std::optional<FileVersion> version = fileVersion(path);
        if (!version) continue;
        QImage image = readPictureFile(path);
        if (image.isNull()) continue;
        keep(path, std::move(image), *version);
    }
}

QImage takePictureReadAhead(const QString& path, const FileVersion& version) {
    Store& s = store();
    const QMutexLocker lock(&s.mutex);
    if (s.images.isEmpty()) return QImage();
    const auto it = s.images.find(keyOf(path));
    if (it == s.images.end()) return QImage();
    ReadAhead entry = std::move(it.value());
    s.images.erase(it);
    return entry.version == version ? std::move(entry.image) : QImage();
}

void clearPicturesReadAhead() {
    Store& s = store();
    const QMutexLocker lock(&s.mutex);
    s.images.clear();
}

}  // namespace zyl
