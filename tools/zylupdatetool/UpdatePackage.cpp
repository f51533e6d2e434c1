/*
 * Takes a downloaded client package to an installed one: parses the text naming the package,
 * hashes the file, unpacks a ZIP held in memory and swaps the unpacked files into an installation.
 * UpdateArchive::open has to succeed before extractTo, because it fills m_data and m_members,
 * which readMember and extractTo share without changing them. open already reads link members
 * through readMember, so link targets are judged before extraction begins. installStaged knows
 * nothing of the archive and works from a folder on disk, such as the one extractTo filled. The
 * hash function reports failure by an empty string, the other public steps by their result and a
 * reason in *error.
 */
#include "UpdatePackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include <unistd.h>

namespace zylupdate {

namespace {

// Sets the reason and yields false in one expression, so a caller can return it directly. A null
// error pointer is accepted and the reason is then dropped.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// The casts to quint8 matter because char may be signed: byte 0x80 would otherwise become a
// negative int and set the upper bits. Bytes 34 12 give 0x1234 whatever the host's byte order or
// the pointer's alignment. The caller must have checked that the bytes lie inside the data.
quint16 le16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char* p) {
    // Each byte is widened to quint32 before its shift; a quint8 would be promoted to int, and a
    // top byte of 0x80 or more shifted by 24 would not fit.
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

// The segments of a member name, or an empty list when the name may not be unpacked: empty,
// absolute, a drive name, a backslash, or a ".." segment.
QStringList safeSegments(const QString& name, QString* why) {
    // Folder entries end in "/", so "help/" is judged as "help". A name made of slashes alone
    // becomes empty and is refused below.
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    if (trimmed.isEmpty()) return (*why = QStringLiteral("a member without a name"), QStringList());
    if (trimmed.startsWith(QLatin1Char('/'))) return (*why = QStringLiteral("an absolute member name"), QStringList());
    if (trimmed.contains(QLatin1Char('\\'))) return (*why = QStringLiteral("a backslash in a member name"), QStringList());
    // Looks at the second character only: "C:x" is refused, while a colon further on passes.
    if (trimmed.size() >= 2 && trimmed.at(1) == QLatin1Char(':'))
        return (*why = QStringLiteral("a drive in a member name"), QStringList());
    QStringList segments;
    for (const QString& segment : trimmed.split(QLatin1Char('/'))) {
        // Dropping empty and "." segments gives one spelling per path: "./a//b" and "a/b" both
        // become a, b. The search for repeated names in open depends on this.
        if (segment.isEmpty() || segment == QLatin1String(".")) continue;
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
        if (segment == QLatin1String("..")) return (*why = QStringLiteral("a \"..\" segment"), QStringList());
        segments << segment;
    }
    // Reached without segments by a name such as "./."; the caller takes the empty list as a
    // refusal and needs a reason to show.
    if (segments.isEmpty()) *why = QStringLiteral("a member without a name");
    return segments;
}

}  // namespace

// Collects the pairs first and checks them afterwards, so the order of the lines is free. Keys
// other than the three required ones are not looked at. params may already be partly filled when
// false is returned, so use it only after true.
bool readUpdateParams(const QByteArray& text, UpdateParams& params, QString* error) {
    params = {};
    QHash<QString, QString> values;
    for (const QByteArray& raw : text.split('\n')) {
        // Trimming also removes the "\r" that splitting at "\n" leaves on files with Windows line
        // ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Covers two cases at once: no "=" at all (-1) and "=" as the first character (0), where
        // the name would be empty.
        if (equals <= 0) return fail(error, QStringLiteral("the parameter file has a line without a name: ") + line);
        // Splits at the first "=", so a value may contain more of them. Names are matched without
        // regard to case, and the last of several lines with the same name wins.
        values.insert(line.left(equals).trimmed().toUpper(), line.mid(equals + 1).trimmed());
    }
    // value() gives an empty string for an absent key, so "SHA256=" and a missing SHA256 line are
    // refused alike.
    for (const char* key : {"PACKAGE", "VERSION", "SHA256"})
        if (values.value(QLatin1String(key)).isEmpty())
            return fail(error, QStringLiteral("the parameter file has no %1").arg(QLatin1String(key)));
    params.package = values.value(QStringLiteral("PACKAGE"));
    params.version = values.value(QStringLiteral("VERSION"));
    // Lower case because main compares this text directly with the result of sha256OfFile, which
    // is lower case too.
    params.sha256 = values.value(QStringLiteral("SHA256")).toLower();
    // The path is later sent to the server named in the client configuration, so a value that
    // brings its own host, or a relative one, is refused here.
    if (!params.package.startsWith(QLatin1Char('/')) || params.package.contains(QStringLiteral("://")))
        return fail(error, QStringLiteral("PACKAGE must be a path on the configured server: ") + params.package);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(params.sha256).hasMatch()) return fail(error, QStringLiteral("SHA256 is not 64 hexadecimal digits"));
    return true;
}

// OpenSSL's digest uses the processor's SHA instructions where there are some: about ten
// times the speed of a portable implementation on a 100 MB package.
QString sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // The unique_ptr frees the digest context on each of the early returns below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return QString();
    // One reused block of 1 MiB keeps memory use constant whatever the file's size. It may start
    // uninitialized, since just the bytes actually read are hashed.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        // A read error must not pass for the end of the file, or the result would be the
        // valid-looking hash of a shortened file.
        if (read < 0) return QString();
        if (read == 0) break;
        if (EVP_DigestUpdate(context.get(), block.constData(), size_t(read)) != 1) return QString();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

// ---- The archive ------------------------------------------------------------------------------

bool UpdateArchive::open(const QString& path, QString* error) {
    m_members.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("cannot read the package ") + path);
    // The package stays in memory as long as this object holds it: the offsets kept in m_members
    // index into m_data, and readMember uses them later.
    m_data = file.readAll();
    const qsizetype size = m_data.size();
    const char* data = m_data.constData();
    // The end record: the last "PK\5\6" that leaves room for its comment.
    qsizetype end = -1;
    // Searches backwards from the last place where the record's 22 fixed bytes fit, over at most
    // the 65535 bytes a 16-bit comment length allows. In a file shorter than 22 bytes the start is
    // negative and the loop does not run.
    for (qsizetype at = size - 22; at >= 0 && at >= size - 22 - 65535; --at) {
        // The signature alone could also occur inside a comment or packed data, so the record and
        // its comment must end exactly at the end of the file. With size 100 and a 5-byte comment
        // the record is found at 73.
        if (le32(data + at) == 0x06054b50u && at + 22 + le16(data + at + 20) == size) {
            end = at;
            break;
        }
    }
    if (end < 0) return fail(error, QStringLiteral("the package is not a ZIP archive (no end record)"));
    const quint16 count = le16(data + end + 10);
    const quint32 directorySize = le32(data + end + 12);
    const quint32 directoryOffset = le32(data + end + 16);
    // These largest values are the markers by which ZIP64 moves the real numbers into other
    // records, so they can't be used as a count or an offset.
    if (count == 0xffff || directoryOffset == 0xffffffffu) return fail(error, QStringLiteral("ZIP64 archives are not read"));
    // Added in 64 bits, because the sum of two 32-bit values could wrap and slip below end.
    if (qint64(directoryOffset) + directorySize > end) return fail(error, QStringLiteral("the archive's directory is damaged"));

    QSet<QString> names;
    qsizetype at = directoryOffset;
    for (int i = 0; i < count; ++i) {
        // Measured against end rather than the file's size, so an entry can't run into the end
        // record. The check is repeated for each entry since the lengths in the previous one
        // decided where this one starts.
        if (at + 46 > end || le32(data + at) != 0x02014b50u) return fail(error, QStringLiteral("the archive's directory is damaged"));
        ArchiveMember m;
        const quint16 madeBy = le16(data + at + 4);
        const quint16 flags = le16(data + at + 8);
        m.method = le16(data + at + 10);
        m.crc = le32(data + at + 16);
        m.packedSize = le32(data + at + 20);
        m.size = le32(data + at + 24);
        const quint16 nameLength = le16(data + at + 28);
        const quint16 extraLength = le16(data + at + 30);
        const quint16 commentLength = le16(data + at + 32);
        const quint32 external = le32(data + at + 38);
        m.localOffset = le32(data + at + 42);
        if (at + 46 + nameLength > end) return fail(error, QStringLiteral("the archive's directory is damaged"));
        m.name = QString::fromUtf8(data + at + 46, nameLength);
        // Moves on by the fixed 46 bytes and the three variable parts: a 5-byte name without extra
        // data or comment gives 51. Lengths that lead too far are caught by the range check of the
        // next round.
        at += 46 + nameLength + extraLength + commentLength;

        if (flags & 0x1) return fail(error, QStringLiteral("an encrypted member: ") + m.name);
        if (m.packedSize == 0xffffffffu || m.size == 0xffffffffu || m.localOffset == 0xffffffffu)
            return fail(error, QStringLiteral("ZIP64 archives are not read"));
        if (m.method != 0 && m.method != 8) return fail(error, QStringLiteral("an unknown compression in member ") + m.name);
        // The upper byte of madeBy names the system that wrote the entry. For Unix (3) the upper
        // half of the external attributes is the file mode; for others it stays 0, so the member
        // is no link and carries no permissions.
        const quint32 unixMode = (madeBy >> 8) == 3 ? external >> 16 : 0;
        m.link = (unixMode & 0170000u) == 0120000u;
        // Must be decided before the name is rebuilt from its segments below, which loses the
        // trailing slash.
        m.directory = m.name.endsWith(QLatin1Char('/')) || (unixMode & 0170000u) == 0040000u;
        // Keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky.
        m.mode = unixMode & 0777u;
        QString why;
        const QStringList segments = safeSegments(m.name, &why);
        if (segments.isEmpty()) return fail(error, QStringLiteral("refused member \"%1\": %2").arg(m.name, why));
        m.name = segments.join(QLatin1Char('/'));
        // Two members with one path would overwrite each other when unpacked, and the link checks,
        // which go by name, could not tell them apart.
        if (names.contains(m.name)) return fail(error, QStringLiteral("a member named twice: ") + m.name);
        names.insert(m.name);
        m_members << m;
    }

    // Links: a member may not lie under a link, and a link's target, read from the link's own
    // folder, must stay inside the folder without passing through another link (so the
    // target read as text is where the link really leads).
    QSet<QString> links;
    // Gathered in a pass of its own because a link may be listed after the members that lie under
    // it.
    for (const ArchiveMember& m : m_members)
        if (m.link) links.insert(m.name);
    for (const ArchiveMember& m : m_members) {
        const QStringList segments = m.name.split(QLatin1Char('/'));
        // Tests each proper parent: for "a/b/c" these are "a" and "a/b". The member's own name is
        // left out, since a link may exist as such.
        for (int i = 1; i < segments.size(); ++i)
            if (links.contains(segments.mid(0, i).join(QLatin1Char('/'))))
                return fail(error, QStringLiteral("refused member \"%1\": it lies under a link").arg(m.name));
        if (!m.link) continue;
        QByteArray target;
        if (!readMember(m, target, error)) return false;
        const QString text = QString::fromUtf8(target);
        if (text.isEmpty() || text.startsWith(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
            return fail(error, QStringLiteral("refused link \"%1\": its target \"%2\" leads out of the folder").arg(m.name, text));
        // Starts in the folder that holds the link. For "sub/l" with target "../../outside" the
        // walk begins at [sub]; the first ".." empties it and the second finds nothing to remove,
        // so the link is refused.
        QStringList walked = segments.mid(0, segments.size() - 1);
        const QStringList targetSegments = text.split(QLatin1Char('/'));
        for (int i = 0; i < targetSegments.size(); ++i) {
            const QString& segment = targetSegments.at(i);
            if (segment.isEmpty() || segment == QLatin1String(".")) continue;
            if (segment == QLatin1String("..")) {
                if (walked.isEmpty())
                    return fail(error, QStringLiteral("refused link \"%1\": its target \"%2\" leads out of the folder").arg(m.name, text));
                walked.removeLast();
                continue;
            }
            walked << segment;
            // A link as the target's last segment is allowed, because that link gets the same
            // check itself. One passed on the way is refused: with "sub/up" a link, "sub/up/x"
            // stops at its second segment.
            if (i + 1 < targetSegments.size() && links.contains(walked.join(QLatin1Char('/'))))
                return fail(error, QStringLiteral("refused link \"%1\": its target passes through another link").arg(m.name));
        }
    }
    return true;
}

// Takes sizes, method and checksum from the directory entry; the local header supplies just the
// position of the data. content may have been changed when false is returned.
bool UpdateArchive::readMember(const ArchiveMember& m, QByteArray& content, QString* error) const {
    const char* data = m_data.constData();
    const qint64 size = m_data.size();
    const qint64 local = m.localOffset;
    if (local + 30 > size || le32(data + local) != 0x04034b50u) return fail(error, QStringLiteral("member %1 is damaged").arg(m.name));
    // The local header has its own name and extra lengths, and the extra field may differ from the
    // directory's, so the start of the data is computed from these. A 5-byte name without extra
    // data puts it 35 bytes after the header's start.
    const qint64 start = local + 30 + le16(data + local + 26) + le16(data + local + 28);
    if (start + qint64(m.packedSize) > size) return fail(error, QStringLiteral("member %1 is damaged").arg(m.name));
    if (m.method == 0) {
        // The range check above used packedSize, but the copy takes m.size bytes; without this
        // test a larger size would read past the data.
        if (m.packedSize != m.size) return fail(error, QStringLiteral("member %1 is damaged").arg(m.name));
        content = QByteArray(data + start, m.size);
    } else {
        content = QByteArray(qsizetype(m.size), Qt::Uninitialized);
        z_stream stream;
        // Zeroed allocator fields tell zlib to use its default memory functions.
        std::memset(&stream, 0, sizeof stream);
        // Negative window bits select raw deflate data without the zlib header and trailer, which
        // is the form ZIP members have.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return fail(error, QStringLiteral("cannot inflate"));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + start));
        stream.avail_in = m.packedSize;
        stream.next_out = reinterpret_cast<Bytef*>(content.data());
        stream.avail_out = m.size;
        // One call is enough because the complete input and a buffer of the declared size are both
        // at hand. Data that unpacks to more than m.size does not reach Z_STREAM_END.
        const int result = inflate(&stream, Z_FINISH);
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || produced != m.size) return fail(error, QStringLiteral("member %1 is damaged").arg(m.name));
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()));
    if (crc != m.crc) return fail(error, QStringLiteral("member %1 is damaged (checksum)").arg(m.name));
    return true;
}

bool UpdateArchive::extractTo(const QString& folder, QString* error) const {
    // Everything read and checked first: a damaged member leaves the folder untouched.
    QList<QByteArray> contents;
    for (const ArchiveMember& m : m_members) {
        QByteArray content;
        // Folders add an empty entry too, so that contents and m_members keep the same index.
        if (!m.directory && !readMember(m, content, error)) return false;
        contents << content;
    }
    if (!QDir().mkpath(folder)) return fail(error, QStringLiteral("cannot make the folder ") + folder);
    const QDir root(folder);
    for (int i = 0; i < m_members.size(); ++i) {
        const ArchiveMember& m = m_members.at(i);
        const QString path = root.filePath(m.name);
        if (m.directory) {
            if (!QDir().mkpath(path)) return fail(error, QStringLiteral("cannot make the folder ") + path);
            continue;
        }
        // An archive need not list the parent folders of its files, so they are made here.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (m.link) {
            // The target text goes in unchanged, so a relative link stays relative. Creating a
            // link fails when the path already exists, whereas files are truncated; main therefore
            // clears the folder first.
            if (!QFile::link(QString::fromUtf8(contents.at(i)), path)) return fail(error, QStringLiteral("cannot make the link ") + path);
            continue;
        }
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents.at(i)) != contents.at(i).size())
            return fail(error, QStringLiteral("cannot write ") + path);
        out.close();
        // Mode 0 means the archive gave no permissions, and the file keeps those it was created
        // with.
        if (m.mode) {
            QFile::Permissions permissions;
            // The two tables are paired by index. Mode 0755 sets the three owner flags and read
            // and execute for group and others.
            const quint32 bits[9] = {0400, 0200, 0100, 040, 020, 010, 04, 02, 01};
            const QFile::Permission flags[9] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner,
                                                QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup,
                                                QFile::ReadOther, QFile::WriteOther, QFile::ExeOther};
            for (int b = 0; b < 9; ++b)
                if (m.mode & bits[b]) permissions |= flags[b];
            if (m.mode & 0400) permissions |= QFile::ReadUser;
            if (m.mode & 0200) permissions |= QFile::WriteUser;
            if (m.mode & 0100) permissions |= QFile::ExeUser;
            QFile::setPermissions(path, permissions);
        }
    }
    return true;
}

// ---- Installing ---------------------------------------------------------------------------

namespace {

// The nearest folder of the path that exists.
QString existingFolderOf(const QString& path) {
    // Starts at the parent and climbs until something exists: for "/opt/zyl/help/new/a.html" with
    // just "/opt/zyl" present, it gives "/opt/zyl". What it finds may be a plain file;
    // installStaged then fails when it makes the folders.
    QFileInfo info(QFileInfo(path).absolutePath());
    while (!info.exists() && info.absoluteFilePath() != QLatin1String("/")) info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

// A link's target as written (not resolved).
QString linkText(const QString& path) {
    // Qt's own link query gives an absolute path, which would tie an installed link to the staging
    // folder. readlink adds no terminating zero, so the length is passed on.
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer - 1);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(length)));
}

bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is missing, hence the second test.
    // Nothing there counts as success, which lets cleanup run over names that were not created
    // yet. A folder is not removed and gives false.
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(path);
}

}  // namespace

InstallResult installStaged(const QString& staged, const QString& installation, QString* error) {
    const QDir from(staged);
    const QDir to(installation);
    QStringList relatives;
    // System also lists links whose target is missing. Folders are not listed, so they arise just
    // as parents of files.
    QDirIterator it(staged, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) relatives << from.relativeFilePath(it.next());
    // A fixed order makes the sequence of replacements, and so the point of a failure, repeatable.
    relatives.sort();

    // A user who cannot write every folder the set touches gets nothing changed.
    if (!QFileInfo(installation).isDir() || !QFileInfo(installation).isWritable()) {
        fail(error, QStringLiteral("the installation %1 cannot be written").arg(installation));
        return InstallResult::NotWritable;
    }
    for (const QString& relative : relatives) {
        const QString folder = existingFolderOf(to.filePath(relative));
        if (!QFileInfo(folder).isWritable()) {
            fail(error, QStringLiteral("the folder %1 cannot be written").arg(folder));
            return InstallResult::NotWritable;
        }
    }

    // Both temporary names lie in the target's own folder, so the later swap is a rename there and
    // not a copy across file systems.
    const auto newName = [&](const QString& relative) { return to.filePath(relative) + QStringLiteral(".zylnew"); };
    const auto oldName = [&](const QString& relative) { return to.filePath(relative) + QStringLiteral(".zylold"); };
    const auto dropNew = [&] {
        for (const QString& relative : relatives) removeEntry(newName(relative));
    };

    // 1. The whole new set beside the old one.
    for (const QString& relative : relatives) {
        const QString source = from.filePath(relative);
        const QString target = newName(relative);
        // A leftover of an interrupted run has to go first, since neither link nor copy replaces
        // an existing file.
        removeEntry(target);
        bool copied = QDir().mkpath(QFileInfo(target).absolutePath());
        const QFileInfo info(source);
        // Links are created anew from their text; QFile::copy would follow them and install a copy
        // of the target's content.
        if (copied) copied = info.isSymLink() ? QFile::link(linkText(source), target) : QFile::copy(source, target);
        if (!copied) {
            dropNew();
            fail(error, QStringLiteral("cannot place %1 into the installation").arg(relative));
            return InstallResult::Failed;
        }
    }
    // 2. Old files aside, new ones into place; any failure puts the old set back.
    QStringList done;
    for (const QString& relative : relatives) {
        const QString target = to.filePath(relative);
        const bool hadOld = QFileInfo(target).exists() || QFileInfo(target).isSymLink();
        bool ok = removeEntry(oldName(relative));
        // The old file has to leave first, because QFile::rename does not overwrite. That is also
        // why a stale ".zylold" is removed before it.
        if (ok && hadOld) ok = QFile::rename(target, oldName(relative));
        if (ok) ok = QFile::rename(newName(relative), target);
        if (!ok) {
            // Handles the file that failed: if it was already moved aside but the new one did not
            // arrive, it goes back. If the move never happened, the target still exists and is
            // left.
            if (hadOld && !QFileInfo(target).exists()) QFile::rename(oldName(relative), target);
            // Undoes the files completed earlier. One that had no old version is just removed, as
            // there is no ".zylold" to bring back.
            for (const QString& back : done) {
                removeEntry(to.filePath(back));
                if (QFileInfo(oldName(back)).exists() || QFileInfo(oldName(back)).isSymLink()) QFile::rename(oldName(back), to.filePath(back));
            }
            dropNew();
            fail(error, QStringLiteral("cannot replace %1; the installation is as it was").arg(relative));
            return InstallResult::Failed;
        }
        // Added after both renames, so the undo loop touches finished replacements only.
        done << relative;
    }
    // 3. The new set is complete: the old files go.
    for (const QString& relative : relatives) removeEntry(oldName(relative));
    return InstallResult::Installed;
}

}  // namespace zylupdate
