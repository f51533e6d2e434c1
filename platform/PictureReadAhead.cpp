#include "PictureReadAhead.h"

#include <QDir>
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

struct Store {
    QMutex mutex;
    QHash<QString, ReadAhead> images;
};

Store& store() {
    static Store instance;
    return instance;
}

QString keyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

// Qt's own reading asks every image plug-in installed whether it reads the named format before
// it uses its built-in reader, which loaded the GIF, ICO and JPEG plug-ins (and their libraries)
// for the first PNG: the format is named and its detection switched off.
QImage readPictureFile(const QString& path) {
    QImage image;
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        QImageReader named(path, suffix);
        named.setAutoDetectImageFormat(false);
        image = named.read();
    }
    if (image.isNull()) {
        QImageReader any(path);
        image = any.read();
    }
    return image;
}

void readPicturesAhead(const QStringList& paths) {
    for (const QString& path : paths) {
        // The version of before the reading: a file changed while it was read is not handed out.
        const std::optional<FileVersion> version = fileVersion(path);
        if (!version) continue;
        QImage image = readPictureFile(path);
        if (image.isNull()) continue;
        Store& s = store();
        const QMutexLocker lock(&s.mutex);
        s.images.insert(keyOf(path), ReadAhead{std::move(image), *version});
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
