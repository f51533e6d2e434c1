#include "Res.h"

#include "zylres.h"

#include "Automation.h"
#include "FileVersion.h"
#include "PictureReadAhead.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/Xml.h"
#include "modEnvironment.h"
#include "Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>
#include <QPixmap>
#include <QPixmapCache>


namespace zylres {

namespace {

constexpr qint32 kResourceNotFound = 326;  // VB: "Resource with identifier ... not found"

[[noreturn]] void raiseBadFile(const QString& path, const QString& reason) {
    zyl::vbRaise(zyl::err::InvalidProcedureCall,
                 QStringLiteral("Unable to read the resource file %1: %2").arg(path, reason));
}

void readEntries(const zyl::XmlNode& parent, const QString& folder, ResourceTable& into, const QString& path) {
    const zyl::XmlNodeList children = parent.childNodes();
    for (int i = 0; i < children.length(); ++i) {
        const zyl::XmlNode node = children.item(i);
        if (node.nodeType() != zyl::XmlNode::Element) continue;
        const QString kind = node.nodeName();
        if (kind == QStringLiteral("PART")) continue;
        const QString id = node.getAttribute(QStringLiteral("ID"));
        if (kind != QStringLiteral("TEXT") && kind != QStringLiteral("PICTURE") && kind != QStringLiteral("ARRAY"))
            continue;  // elements of later versions of the format
        if (id.isEmpty()) raiseBadFile(path, QStringLiteral("a %1 element has no ID").arg(kind));
        if (kind == QStringLiteral("TEXT")) {
            into.texts.insert(id, node.text());
        } else if (kind == QStringLiteral("PICTURE")) {
            const QString file = node.getAttribute(QStringLiteral("FILE"));
            if (file.isEmpty()) raiseBadFile(path, QStringLiteral("the picture %1 names no FILE").arg(id));
            into.pictures.insert(id, QDir(folder).absoluteFilePath(file));
        } else {
            QStringList items;
            const zyl::XmlNodeList itemNodes = node.childNodes();
            for (int j = 0; j < itemNodes.length(); ++j) {
                const zyl::XmlNode item = itemNodes.item(j);
                if (item.nodeType() == zyl::XmlNode::Element && item.nodeName() == QStringLiteral("ITEM"))
                    items.append(item.text());
            }
            into.arrays.insert(id, items);
        }
    }
}

// The tables read in this process, by file and parts. Every component of the program reads
// "zylres.xml" (the shared resources, the command bars, the connection's texts, each workspace's
// bars): the file is parsed once per version, not once per component. A table read from a file
// that has changed since is read again. Bounded: past kMaxTables files the tables are dropped.
struct TableCache {
    struct Entry {
        zyl::FileVersion stamp;
        ResourceTable table;
    };
    static constexpr int kMaxTables = 32;
    QMutex mutex;
    QHash<QString, Entry> entries;
    // The files a thread parses now (the start-up reads the resource file ahead on a thread of
    // its own): another thread that asks for one waits for that table instead of parsing the
    // file again beside it.
    QSet<QString> reading;
    QWaitCondition read;
};

TableCache& tableCache() {
    static TableCache cache;
    return cache;
}

ResourceTable parseResourceFile(const QString& path, const QStringList& parts) {
    const QFileInfo info(path);
    if (!info.isFile()) zyl::vbRaise(zyl::err::FileNotFound, QStringLiteral("File not found: %1").arg(path));
    zyl::XmlDocument doc;
    if (!doc.loadShared(path)) raiseBadFile(path, doc.parseError());
    const zyl::XmlNode root = doc.documentElement();
    if (root.isNull() || root.nodeName() != QStringLiteral("RESOURCES"))
        raiseBadFile(path, QStringLiteral("its root element is not RESOURCES"));
    const QString folder = info.absolutePath();
    ResourceTable table;
    if (parts.isEmpty()) {
        readEntries(root, folder, table, path);
        return table;
    }
    const zyl::XmlNodeList children = root.childNodes();
    for (const QString& part : parts) {
        for (int i = 0; i < children.length(); ++i) {
            const zyl::XmlNode node = children.item(i);
            if (node.nodeType() == zyl::XmlNode::Element && node.nodeName() == QStringLiteral("PART") &&
                node.getAttribute(QStringLiteral("ID")) == part)
                readEntries(node, folder, table, path);
        }
    }
    return table;
}

// A picture file read as zyl::readPictureFile reads it (the format its name ends in), or taken
// from the pictures the start-up read ahead on another thread. Pictures are kept in Qt's pixmap
// cache by file and version, as Qt's own loading kept them.
QPixmap readPicture(const QString& path) {
    const std::optional<zyl::FileVersion> stamp = zyl::fileVersion(path);
    if (!stamp) return QPixmap();
    // Put together without a format (three arg() calls were most of a picture found in the cache).
    const QString key = QLatin1String("zylres:") + path + QLatin1Char(':') + QString::number(qlonglong(stamp->size)) +
                        QLatin1Char(':') + QString::number(stamp->modifiedNs) + QLatin1Char(':') +
                        QString::number(qulonglong(stamp->inode));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    QImage image = zyl::takePictureReadAhead(path, *stamp);
    if (image.isNull()) image = zyl::readPictureFile(path);
    if (image.isNull()) return QPixmap();
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace

void ResourceTable::merge(const ResourceTable& other) {
    for (auto it = other.texts.begin(); it != other.texts.end(); ++it) texts.insert(it.key(), it.value());
    for (auto it = other.pictures.begin(); it != other.pictures.end(); ++it) pictures.insert(it.key(), it.value());
    for (auto it = other.arrays.begin(); it != other.arrays.end(); ++it) arrays.insert(it.key(), it.value());
}

ResourceTable readResourceFile(const QString& path, const QStringList& parts) {
    const std::optional<zyl::FileVersion> stamp = zyl::fileVersion(path);
    if (!stamp) return parseResourceFile(path, parts);  // raises the file's error
    const QString key = QFileInfo(path).absoluteFilePath() + QLatin1Char('\n') + parts.join(QLatin1Char('\n'));
    TableCache& cache = tableCache();
    {
        QMutexLocker lock(&cache.mutex);
        for (;;) {
            const auto it = cache.entries.constFind(key);
            if (it != cache.entries.constEnd() && it->stamp == *stamp) return it->table;
            if (!cache.reading.contains(key)) break;
            cache.read.wait(&cache.mutex);
        }
        cache.reading.insert(key);
    }
    const auto done = [&cache, &key] {
        cache.reading.remove(key);
        cache.read.wakeAll();
    };
    ResourceTable table;
    try {
        table = parseResourceFile(path, parts);
    } catch (...) {
        // A thread that waited reads the file itself and meets the error itself.
        const QMutexLocker lock(&cache.mutex);
        done();
        throw;
    }
    // The stamp of before the reading: a file changed while it was read is read again next time.
    const QMutexLocker lock(&cache.mutex);
    if (cache.entries.size() >= TableCache::kMaxTables) cache.entries.clear();
    cache.entries.insert(key, {*stamp, table});
    done();
    return table;
}

QString fillPlaceholders(const QString& text, const QStringList& values) {
    if (!text.contains(QLatin1Char('%'))) return text;
    QString out;
    out.reserve(text.size() + 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else if (next.isDigit()) {
            qsizetype j = i + 1;
            int number = 0;
            while (j < text.size() && text.at(j).isDigit() && number < 100000) {
                number = number * 10 + text.at(j).digitValue();
                ++j;
            }
            if (number >= 1 && number <= values.size()) out += values.at(number - 1);
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList substitutionValues(const QVariant& values) {
    if (zyl::IsEmpty(values) || zyl::IsMissing(values) || zyl::IsNothing(values)) return {};
    if (zyl::IsArray(values)) {
        const zyl::VbArray array = zyl::toArray(values);
        QStringList out;
        for (const QVariant& v : array.values()) out.append(zyl::vbText(v));
        return out;
    }
    if (values.metaType() == QMetaType::fromType<QStringList>()) return values.toStringList();
    if (values.metaType() == QMetaType::fromType<QVariantList>()) {
        QStringList out;
        for (const QVariant& v : values.toList()) out.append(zyl::vbText(v));
        return out;
    }
    return {zyl::vbText(values)};
}

QString defaultResourceFile() {
    return modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml");
}

const ResourceTable& Res::table() {
    if (!m_loaded) {
        m_loaded = true;
        try {
            m_table = readResourceFile(defaultResourceFile());
        } catch (...) {
            // Without a readable file every key answers itself; the caller's work goes on.
            zyl::logSkippedStep(zyl::lcComponents(), "Res:table", QStringLiteral("resource file"));
        }
    }
    return m_table;
}

void Res::ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) {
    const ResourceTable read = readResourceFile(strPath, substitutionValues(parts));
    table();  // what the component holds before the parts are added
    m_table.merge(read);
}

QString Res::strResString(const QString& strResName, const QVariant& values) {
    const ResourceTable& t = table();
    const auto it = t.texts.constFind(strResName);
    if (it == t.texts.constEnd()) return strResName;
    return fillPlaceholders(it.value(), substitutionValues(values));
}

QVariant Res::picture(const QString& key) {
    const ResourceTable& t = table();
    const auto it = t.pictures.constFind(key);
    if (it == t.pictures.constEnd())
        zyl::vbRaise(kResourceNotFound, QStringLiteral("Resource with identifier '%1' not found").arg(key));
    const QPixmap pixmap = readPicture(it.value());
    if (pixmap.isNull())
        zyl::vbRaise(zyl::err::InvalidPicture, QStringLiteral("Invalid picture: %1 (%2)").arg(it.value(), key));
    return QVariant::fromValue(pixmap);
}

QVariant Res::ipicResIcon(const QString& strResName) { return picture(strResName); }
QVariant Res::ipicResBitmap(const QString& strResName) { return picture(strResName); }
QVariant Res::ipicResCursor(const QString& strResName) { return picture(strResName); }

QVariant Res::iResaultArray(const QString& strResName) {
    const ResourceTable& t = table();
    const auto it = t.arrays.constFind(strResName);
    if (it == t.arrays.constEnd())
        zyl::vbRaise(kResourceNotFound, QStringLiteral("Resource with identifier '%1' not found").arg(strResName));
    return zyl::vbArray(zyl::VbArray::fromStrings(it.value()));
}

void Res::LoadResFile(const QString& strPath) {
    m_table = readResourceFile(strPath);
    m_loaded = true;
}

}  // namespace zylres

void registerZylResComponent() {
    zyl::registerComponent(QStringLiteral("zylres.IRes"), [] { return std::make_shared<zylres::Res>(); });
}
