#include "FileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pdm {

FileStore::FileStore(const QString& root) {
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
    if (!canonical.startsWith(m_root + QLatin1Char('/'))) return refuse(QStringLiteral("it leads out of the file store"));
    r.absolutePath = canonical;
    return r;
}

}  // namespace pdm
