#pragma once
// What identifies one version of a file, for the tables a process keeps of the files it has read
// (the resource file, the command-bar files): a file written anew (written whole and renamed, or
// rewritten in place) differs in its device and inode, size, or change and modification times.

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

#include <sys/stat.h>

namespace zyl {

struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 changedNs = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version of the file at `path`; none when it cannot be examined.
inline std::optional<FileVersion> fileVersion(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    FileVersion version;
    version.device = st.st_dev;
    version.inode = st.st_ino;
    version.size = st.st_size;
    version.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    version.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return version;
}

// What a process keeps of the files it has read, by a key (the file, and what was read of it)
// and the file's version: an entry is answered only for the version it was read from. Past
// `limit` entries the kept ones are dropped. Guarded for use from any thread.
template <typename T>
class KeptByVersion {
public:
    explicit KeptByVersion(int limit) : m_limit(limit) {}
    std::optional<T> find(const QString& key, const FileVersion& version) const {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd() || it->version != version) return std::nullopt;
        return it->value;
    }
    // `version` is the one of before the reading: a file changed while it was read is read again.
    void keep(const QString& key, const FileVersion& version, const T& value) {
        const QMutexLocker lock(&m_mutex);
        if (m_entries.size() >= m_limit) m_entries.clear();
        m_entries.insert(key, {version, value});
    }

private:
    struct Entry {
        FileVersion version;
        T value;
    };
    int m_limit;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

}  // namespace zyl
