#include "modCache.h"

#include "Dialogs.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"
#include "Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modCache {

namespace {

constexpr qint32 kBadFileName = 52;
constexpr qint32 kPathFileAccessError = 75;

// A name that stays inside the cache folder as written: relative, without a ".." element.
bool staysInCache(const QString& fileName) {
    if (fileName.startsWith(QLatin1Char('/'))) return false;
    const QStringList parts = fileName.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// True when `real` (a canonical path) lies inside the canonical folder `realFolder`.
bool inside(const QString& real, const QString& realFolder) {
    return !real.isEmpty() && !realFolder.isEmpty() && real.startsWith(realFolder + QLatin1Char('/'));
}

// The path of a cached document when its real place, every symbolic link on the way
// resolved, lies inside the real cache folder; "" otherwise. A name may pass the lexical
// check and still lead out through a link inside the cache folder ("spaces" -> /etc), so
// the place is resolved before anything is read, written or removed. With `entryItself`
// the last element is not followed (a link is removed as itself); otherwise it is, and a
// link that points nowhere is refused, since a save would create its target wherever
// that is.
QString confinedPath(const QString& fileName, bool entryItself) {
    if (!staysInCache(fileName)) return QString();
    const QString folder = GetCacheFolder();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString path = folder + fileName;
    const QFileInfo entry(path);
    QString real;
    if (!entryItself && entry.exists()) {
        real = entry.canonicalFilePath();
    } else if (!entryItself && entry.isSymLink()) {
        return QString();
    } else {
        const QFileInfo parent(entry.absolutePath());
        // A folder that is not there yet holds nothing to read; saving creates it first.
        if (!parent.exists()) return path;
        real = parent.canonicalFilePath() + QLatin1Char('/') + entry.fileName();
    }
    return inside(real, realFolder) ? path : QString();
}

bool isReadOnly(const QString& path) {
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

}  // namespace

QString TrimAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString GetFileNameOfPath(const QString& path) {
    qsizetype end = path.size();
    if (end > 0 && path.at(end - 1) == QLatin1Char('/')) --end;
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return TrimAtNull(path.mid(separator + 1));
}

void CreateFolderOfPath(const QString& path) {
    // The folder part is what precedes the file part at the end of the path.
    const QString full = TrimAtNull(path);
    const QString fileName = GetFileNameOfPath(full);
    const QString folder = full.left(full.size() - fileName.size());
    if (folder.isEmpty() || QFileInfo(folder).isDir()) return;
    if (QDir().mkdir(folder)) return;
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!QFileInfo(parent).isDir())
        zyl::vbRaise(zyl::err::PathNotFound, QStringLiteral("Path not found: %1").arg(folder));
    zyl::vbRaise(kPathFileAccessError, QStringLiteral("Path/File access error: %1").arg(folder));
}

QString GetCacheFolder() {
    const QString folder = modEnvironment::GetFolderPath(QStringLiteral("CACHE_DIR"));
    CreateFolderOfPath(folder + QStringLiteral("TempName"));
    return folder;
}

QString CachedFilePath(const QString& fileName) {
    const QString path = confinedPath(fileName, false);
    if (path.isEmpty()) zyl::vbRaise(kBadFileName, QStringLiteral("Bad file name: %1").arg(fileName));
    return path;
}

QString LoadCachedXml(const QString& fileName) {
    try {
        const QString path = confinedPath(fileName, false);
        if (path.isEmpty()) {
            if (staysInCache(fileName))
                qCWarning(zyl::lcCore()).noquote()
                    << "modCache:LoadCachedXml: the cached file" << fileName
                    << "leads out of the cache folder through a symbolic link; it is not read";
            return QString();
        }
        if (!QFileInfo(path).isFile()) return QString();
        zyl::XmlDocument document;
        if (document.load(path)) return document.xml();
        // A file cut short (a crash, a full disk) or changed by hand: said in the log, and
        // treated as absent, so its owner builds the document anew.
        qCWarning(zyl::lcCore()).noquote() << "modCache:LoadCachedXml: the cached file" << fileName
                                           << "is not XML and is treated as absent:" << document.parseError();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modCache:LoadCachedXml", QStringLiteral("cached file ") + fileName);
    }
    return QString();
}

bool SaveCachedXml(const QString& xmlText, const QString& fileName) {
    try {
        if (!staysInCache(fileName)) return false;
        CreateFolderOfPath(GetCacheFolder() + fileName);
        const QString path = confinedPath(fileName, false);
        if (path.isEmpty()) {
            qCWarning(zyl::lcCore()).noquote()
                << "modCache:SaveCachedXml: the cached file" << fileName
                << "leads out of the cache folder through a symbolic link; it is not written";
            return false;
        }
        zyl::XmlDocument document;
        if (!document.loadXML(xmlText)) return false;
        // A read-only cached file would refuse the save: it is made writable once.
        if (QFileInfo(path).isFile() && isReadOnly(path) && !ClearReadOnly(path)) return false;
        // The save checks that what it writes reads back, and otherwise raises with the old
        // file left as it was: a save never reports success for a file that will not load.
        document.save(path);
        return true;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modCache:SaveCachedXml", QStringLiteral("cached file ") + fileName);
        return false;
    }
}

bool ClearReadOnly(const QString& path) {
    try {
        if (!QFileInfo(path).isFile()) return false;
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        if (permissions & QFileDevice::WriteOwner) return false;
        return QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
    } catch (...) {
        return false;
    }
}

bool DeleteCachedFile(const QString& fileName) {
    try {
        // A link inside the cache folder is removed as itself; a folder on the way that
        // leads out of the cache folder is refused like a name with "..".
        const QString path = confinedPath(fileName, true);
        if (path.isEmpty()) zyl::vbRaise(kBadFileName, QStringLiteral("Bad file name: %1").arg(fileName));
        if (QFileInfo(path).isFile()) {
            QFile file(path);
            if (!file.remove())
                zyl::vbRaise(zyl::err::PermissionDenied,
                             QStringLiteral("The file \"%1\" cannot be deleted: %2").arg(path, file.errorString()));
        }
        return true;
    } catch (...) {
        // Deviation: the bare description was the box's text; it says what failed and why in a
        // sentence, with the description in the details.
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("modCache:DeleteCachedFile"), QString(), zyl::vb::OKOnly);
        return false;
    }
}

}  // namespace modCache
