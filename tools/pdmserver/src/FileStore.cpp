/*
 * Maps server paths and session uploads to places below one root folder, and writes, measures and
 * removes the uploads. Paths to be served go through resolve, which checks the text first and the
 * disk afterwards. Uploads go another way: stagingFolder vets the session key and isPlainName the
 * file name before stage or stagedFile joins them to a path. The root is the only state in memory;
 * what is staged is read from the disk on each call, so stagedUsage and sweepStaging have no table
 * to keep in step.
 */
#include "FileStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace pdm {

FileStore::FileStore(const QString& root) {
    // The folder is made first because canonicalFilePath() returns an empty text for a path that
    // does not exist.
    QDir().mkpath(root);
    m_root = QFileInfo(root).canonicalFilePath();
}

FileStore::Resolved FileStore::resolve(const QString& serverPath) const {
    Resolved r;
    auto refuse = [&](const QString& why) {
        r.status = 403;
        r.reason = QStringLiteral("path refused: ") + why;
        return r;
    };
    if (!serverPath.startsWith(QLatin1Char('/'))) return refuse(QStringLiteral("it must start with \"/\""));
    if (serverPath.contains(QLatin1Char('\\')) || serverPath.contains(QLatin1Char('\0')) ||
        serverPath.contains(QLatin1Char(':')))
        return refuse(QStringLiteral("backslashes, drive letters and control characters are not allowed"));
    // The leading "/" is cut off so it gives no empty first segment: "/vault/a" becomes "vault"
    // and "a", while "/vault/" still ends in an empty segment and is refused.
    const QStringList segments = serverPath.mid(1).split(QLatin1Char('/'));
    for (const QString& s : segments) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
            return refuse(QStringLiteral("empty, \".\" and \"..\" segments are not allowed"));
        for (QChar c : s)
            if (c.unicode() < 0x20) return refuse(QStringLiteral("control characters are not allowed"));
    }
    if (segments.size() < 2) {
        r.status = 404;
        r.reason = QStringLiteral("file not found: ") + serverPath;
        return r;
    }
    r.area = segments.first();
    r.relative = segments.mid(1).join(QLatin1Char('/'));
    if (r.area == QLatin1String("download")) return r;
    // "incoming" is not among the areas, so a path into the staging folders ends here with 404.
    if (r.area != QLatin1String("upgrade") && r.area != QLatin1String("vault")) {
        r.status = 404;
        r.reason = QStringLiteral("file not found: ") + serverPath;
        return r;
    }
    const QFileInfo info(m_root + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString canonical = info.canonicalFilePath();  // empty when missing; links followed
    if (canonical.isEmpty() || !info.isFile()) {
        r.status = 404;
        r.reason = QStringLiteral("file not found: ") + serverPath;
        return r;
    }
    // The "/" belongs to the comparison: with the root /srv/store, a link leading to /srv/store2/x
    // would otherwise pass as inside.
    if (!canonical.startsWith(m_root + QLatin1Char('/'))) return refuse(QStringLiteral("it leads out of the file store"));
    r.absolutePath = canonical;
    return r;
}

bool FileStore::isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // The limit counts bytes, not characters: 128 letters of two bytes each make 256 and are
    // refused.
    if (name.toUtf8().size() > 255) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

// Session ids are the server's own hex texts; anything else names no folder.
QString FileStore::stagingFolder(const QString& sessionId) const {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{8,64}$"));
    // The empty text is the refusal that stagedFile, stage and stagedUsage test for before they
    // build a path.
    if (!hex.match(sessionId).hasMatch()) return QString();
    return m_root + QStringLiteral("/incoming/") + sessionId;
}

QString FileStore::stagedFile(const QString& sessionId, const QString& name) const {
    const QString folder = stagingFolder(sessionId);
    if (folder.isEmpty() || !isPlainName(name)) return QString();
    const QFileInfo info(folder + QLatin1Char('/') + name);
    // isFile() follows links, so a link to a regular file has to be ruled out separately.
    return info.isFile() && !info.isSymLink() ? info.filePath() : QString();
}

bool FileStore::stage(const QString& sessionId, const QString& name, const QByteArray& bytes, QString* error) const {
    const QString folder = stagingFolder(sessionId);
    if (folder.isEmpty() || !isPlainName(name)) {
        *error = QStringLiteral("not a staging place");
        return false;
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the staging folder cannot be made");
        return false;
    }
    QSaveFile file(folder + QLatin1Char('/') + name);
    // The size comparison catches a short write. Leaving without a successful commit() discards
    // the temporary file, and an earlier upload of the same name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void FileStore::sweepStaging(const QSet<QString>& live, qint64 maxAgeMs) const {
    QDir incoming(m_root + QStringLiteral("/incoming"));
    if (!incoming.exists()) return;
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-maxAgeMs);
    // Hidden and System bring in entries a plain listing leaves out; NoDotAndDotDot keeps "." and
    // ".." from reaching removeRecursively() below.
    for (const QString& session : incoming.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        QDir folder(incoming.filePath(session));
        if (!live.contains(session)) {
            folder.removeRecursively();
            continue;
        }
        // With an age of 0 the cutoff is the present moment, and without this test the files of
        // live sessions would be deleted as too old.
        if (maxAgeMs <= 0) continue;
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (file.lastModified() < before) QFile::remove(file.filePath());
    }
}

FileStore::StagedUsage FileStore::stagedUsage(const QStringList& sessionKeys, const QString& replacing,
                                              const QString& name) const {
    StagedUsage usage;
    for (const QString& key : sessionKeys) {
        const QString folder = stagingFolder(key);
        if (folder.isEmpty()) continue;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            // The file about to be replaced is not counted: with 10 MB staged as a.pdf, a new
            // a.pdf from the same session starts from 0, but another session's a.pdf still counts.
            if (key == replacing && file.fileName() == name) continue;
            usage.bytes += file.size();
            ++usage.files;
        }
    }
    return usage;
}

QString FileStore::vaultPlace(const QString& relative) const {
    const QString path = m_root + QStringLiteral("/vault/") + relative;
    // absolutePath() drops the file name: for "F-6/A/pump.pdf" the folder vault/F-6/A is made, and
    // the file is left to the caller.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace pdm
