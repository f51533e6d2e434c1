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

// A name that stays inside the cache folder: relative, without a ".." element.
bool staysInCache(const QString& fileName) {
    if (fileName.startsWith(QLatin1Char('/'))) return false;
    const QStringList parts = fileName.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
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

QString LoadCachedXml(const QString& fileName) {
    try {
        if (!staysInCache(fileName)) return QString();
        const QString path = GetCacheFolder() + fileName;
        if (!QFileInfo(path).isFile()) return QString();
        zyl::XmlDocument document;
        if (document.load(path)) return document.xml();
    } catch (...) {
        zyl::logSkippedStep(zyl::lcCore(), "modCache:LoadCachedXml", QStringLiteral("cached file ") + fileName);
    }
    return QString();
}

bool SaveCachedXml(const QString& xmlText, const QString& fileName) {
    try {
        if (!staysInCache(fileName)) return false;
        const QString path = GetCacheFolder() + fileName;
        CreateFolderOfPath(path);
        zyl::XmlDocument document;
        if (!document.loadXML(xmlText)) return false;
        // A read-only cached file would refuse the save: it is made writable once.
        if (QFileInfo(path).isFile() && isReadOnly(path) && !ClearReadOnly(path)) return false;
        document.save(path);
        return true;
    } catch (...) {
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
        if (!staysInCache(fileName))
            zyl::vbRaise(kBadFileName, QStringLiteral("Bad file name: %1").arg(fileName));
        const QString path = GetCacheFolder() + fileName;
        if (QFileInfo(path).isFile()) {
            QFile file(path);
            if (!file.remove())
                zyl::vbRaise(zyl::err::PermissionDenied,
                             QStringLiteral("The file \"%1\" cannot be deleted: %2").arg(path, file.errorString()));
        }
        return true;
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        zyl::MsgBox(error.description(), zyl::vb::OKOnly, ModGeneral::AppTitle());
        return false;
    }
}

}  // namespace modCache
