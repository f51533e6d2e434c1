/*
 * Presents Qt's clipboard as numbered formats whose contents are byte blocks in fixed
 * little-endian or NUL-terminated layouts. An id is turned into a MIME type, directly for text and
 * file lists and through a table of registered names for the rest, and the bytes are converted on
 * their way into or out of a QMimeData. The system clipboard calls pass its current data object to
 * the same conversions that serve any other data object. Format ids, the open flag and the memory
 * blocks are process-wide state without a lock, so calls belong on the GUI thread, as Qt's
 * clipboard requires. Handle transfers need open() first, whereas plain text access is refused
 * until close().
 */
#include "Clipboard.h"

#include "VbError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <memory>

namespace zyl {

namespace {

const QString kTextMime = QStringLiteral("text/plain");
const QString kFileListMime = QStringLiteral("text/uri-list");

// A file name as a "file:" URL that gives the very same name back. An absolute name is a
// local-file URL ("file:///x/a.txt"); any other name ("a.txt", "C:\\a.txt", "dir/a.txt")
// becomes the URL's path as it is ("file:a.txt"), because QUrl::fromLocalFile would make
// "C:\\a.txt" an absolute path and a reader would get "/C:\\a.txt" back.
QUrl urlOfFileName(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(name);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // DecodedMode takes a percent sign in the name as an ordinary character, so a file called
    // "a%20b" does not come back as "a b".
    url.setPath(name, QUrl::DecodedMode);
    return url;
}

// The file name a URL of a file list stands for: the inverse of urlOfFileName; a URL of
// another scheme gives its text.
QString fileNameOfUrl(const QUrl& url) {
    if (!url.isLocalFile()) return url.toString();
    // A relative path without a host is what urlOfFileName made from a name with no leading slash,
    // so the path itself is the name. A URL with a host goes to toLocalFile, which keeps the host
    // in the result.
    if (url.host().isEmpty() && !url.path().startsWith(QLatin1Char('/'))) return url.path(QUrl::FullyDecoded);
    return url.toLocalFile();
}
const QString kOurPrefix = QStringLiteral("application/x-zyl-format-");
constexpr int kFileListHeader = 20;

// The two maps are inverses of each other and must be filled together. Entries are never removed,
// so an id keeps its meaning for the life of the process. Names are compared with regard to case.
struct FormatRegistry {
    QHash<QString, int> idOfName;
    QHash<int, QString> nameOfId;
    int next = cf::FirstRegistered;
};

FormatRegistry& formatRegistry() {
    static FormatRegistry r;
    return r;
}

// Bookkeeping inside this process: setting it does not lock the system clipboard against other
// programs.
struct OpenState {
    bool open = false;
    quintptr owner = 0;
};

OpenState& openState() {
    static OpenState s;
    return s;
}

// Handles start at 1 because 0 means "no block" to callers. Each handle in clipboardOwned was made
// by dataHandle and is also a key of bytes; the blocks of allocBlock appear in bytes alone.
struct Blocks {
    QHash<quint32, QByteArray> bytes;
    QHash<int, quint32> clipboardOwned;  // format -> the clipboard's own block
    quint32 next = 1;
};

Blocks& blocks() {
    static Blocks b;
    return b;
}

// An id above 32767 arrives negative when it has passed through a signed 16-bit integer; keeping
// the low 16 bits restores it, so -16384 becomes 49152.
int normalId(int id) { return id < 0 ? (id & 0xFFFF) : id; }

bool isMimeChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '!': case '#': case '$': case '&': case '^': case '_': case '.': case '+': case '-':
        return true;
    default:
        return false;
    }
}

// Works on the UTF-8 bytes, so "My Data" gives "My%20Data". The percent sign is not a permitted
// character and becomes "%25", which keeps decodeName an exact inverse.
QString encodeName(const QString& name) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(name.size());
    for (const char byte : name.toUtf8()) {
        if (isMimeChar(byte)) {
            out += QLatin1Char(byte);
        } else {
            out += QLatin1Char('%');
            // The cast to uchar matters where char is signed: byte 0xC3 would otherwise be
            // negative and index outside the digit table. Here it gives 'C' and then '3'.
            out += QLatin1Char(hex[uchar(byte) >> 4]);
            out += QLatin1Char(hex[uchar(byte) & 0xF]);
        }
    }
    return out;
}

QString decodeName(const QString& encoded) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
}

// A registered name that is one of our MIME types stands for the name inside it.
QString canonicalName(const QString& name) {
    if (name.startsWith(kOurPrefix)) return decodeName(name.mid(kOurPrefix.size()));
    return name;
}

bool isTextMime(const QString& mime) {
    return mime == kTextMime || mime.startsWith(kTextMime + QLatin1Char(';'));
}

QString textOf(const QMimeData* data) { return data ? data->text() : QString(); }

void appendInt32(QByteArray& out, quint32 value) {
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

// The caller owns the result. A null source gives an empty object, so a format can be added to it
// in either case.
QMimeData* copyOf(const QMimeData* source) {
    auto* copy = new QMimeData;
    if (source) {
        for (const QString& format : source->formats()) copy->setData(format, source->data(format));
    }
    return copy;
}

QClipboard* systemClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) vbRaise(err::CantOpenClipboard, QStringLiteral("Can't open Clipboard"));
    return clipboard;
}

// A write through this layer ends the life of the clipboard's own blocks.
void dropClipboardBlocks() {
    Blocks& b = blocks();
    for (const quint32 handle : std::as_const(b.clipboardOwned)) b.bytes.remove(handle);
    b.clipboardOwned.clear();
}

// Refuses while the clipboard is held open by anyone, the caller included.
void requireTextAccess() {
    if (openState().open) vbRaise(err::CantOpenClipboard, QStringLiteral("Can't open Clipboard"));
}

}  // namespace

// ---- Registered formats -----------------------------------------------------

int Clipboard::registerFormat(const QString& nameIn) {
    const QString name = canonicalName(nameIn);
    if (name.isEmpty()) return 0;
    FormatRegistry& r = formatRegistry();
    const auto it = r.idOfName.constFind(name);
    // The lookup comes before the range check, so known names keep working once the ids are used
    // up; only new names then get 0.
    if (it != r.idOfName.constEnd()) return *it;
    if (r.next > cf::LastRegistered) return 0;
    const int id = r.next++;
    r.idOfName.insert(name, id);
    r.nameOfId.insert(id, name);
    return id;
}

QString Clipboard::formatName(int id) { return formatRegistry().nameOfId.value(normalId(id)); }

QString Clipboard::mimeType(int idIn) {
    const int id = normalId(idIn);
    if (id == cf::Text || id == cf::UnicodeText) return kTextMime;
    if (id == cf::FileList) return kFileListMime;
    const QString name = formatName(id);
    if (name.isEmpty()) return {};
    // A name with a slash is taken to be a MIME type already and is used unchanged, so formats of
    // other programs keep their own type. An id that was never registered gives an empty string,
    // which callers treat as "no such format".
    if (name.contains(QLatin1Char('/'))) return name;
    return kOurPrefix + encodeName(name);
}

int Clipboard::formatOfMimeType(const QString& mime) {
    if (isTextMime(mime)) return cf::Text;
    if (mime == kFileListMime) return cf::FileList;
    return registerFormat(mime);
}

// ---- Formats on a data object ---------------------------------------------------

QList<int> Clipboard::formatsOf(const QMimeData* data) {
    QList<int> ids;
    if (!data) return ids;
    const QStringList mimes = data->formats();
    bool text = false;
    bool files = false;
    QList<int> others;
    for (const QString& mime : mimes) {
        if (isTextMime(mime)) {
            text = true;
        } else if (mime == kFileListMime) {
            files = true;
        } else {
            const int id = registerFormat(mime);
            if (id != 0 && !others.contains(id)) others.append(id);
        }
    }
    if (text) ids << cf::Text << cf::UnicodeText;
    if (files) ids << cf::FileList;
    return ids + others;
}

bool Clipboard::hasFormat(const QMimeData* data, int id) {
    if (!data) return false;
    const QString mime = mimeType(id);
    if (mime.isEmpty()) return false;
    if (mime == kTextMime) return data->hasText();
    return data->hasFormat(mime);
}

QByteArray Clipboard::dataOf(const QMimeData* data, int idIn) {
    const int id = normalId(idIn);
    if (!hasFormat(data, id)) return {};
    if (id == cf::Text) {
        QByteArray bytes = textOf(data).toUtf8();
        bytes.append('\0');
        return bytes;
    }
    if (id == cf::UnicodeText) {
        const QString text = textOf(data);
        // The size is in bytes, two for each UTF-16 unit. "Hi" becomes 48 00 69 00 and, with the
        // terminator, 00 00: six bytes, little-endian on every host.
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
        }
        bytes.append(2, '\0');
        return bytes;
    }
    if (id == cf::FileList) {
        QStringList files;
        for (const QUrl& url : data->urls()) files << fileNameOfUrl(url);
        return fileListBlock(files);
    }
    return data->data(mimeType(id));
}

bool Clipboard::setDataOf(QMimeData* data, int idIn, const QByteArray& bytes) {
    const int id = normalId(idIn);
    if (!data) return false;
    if (id == cf::Text) {
        // Text ends at the first NUL, and whatever follows it in the block is dropped. A block
        // without a NUL is used whole.
        const qsizetype end = bytes.indexOf('\0');
        data->setText(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
        return true;
    }
    if (id == cf::UnicodeText) {
        QString text;
        // The bound i + 1 leaves out an odd last byte, which cannot form a unit.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = qFromLittleEndian<quint16>(bytes.constData() + i);
            if (unit == 0) break;
            text += QChar(unit);
        }
        data->setText(text);
        return true;
    }
    if (id == cf::FileList) {
        QList<QUrl> urls;
        for (const QString& file : filesOfFileListBlock(bytes)) urls << urlOfFileName(file);
        data->setUrls(urls);
        return true;
    }
    const QString mime = mimeType(id);
    if (mime.isEmpty()) return false;
    data->setData(mime, bytes);
    return true;
}

// ---- The file-list block ----------------------------------------------------------

QByteArray Clipboard::fileListBlock(const QStringList& files) {
    QByteArray block;
    appendInt32(block, kFileListHeader);
    // Four zero fields after the offset fill the 20-byte header (5 x 4). The last one, at byte 16,
    // tells the reader that the names are 8-bit. For "/a" and "/b" the block has 20 + 3 + 3 + 1 =
    // 27 bytes.
    for (int i = 0; i < 4; ++i) appendInt32(block, 0);
    for (const QString& file : files) {
        block += file.toUtf8();
        block += '\0';
    }
    block += '\0';
    return block;
}

QStringList Clipboard::filesOfFileListBlock(const QByteArray& block) {
    QStringList files;
    if (block.size() < kFileListHeader) return files;
    const quint32 offset = qFromLittleEndian<quint32>(block.constData());
    const bool wide = qFromLittleEndian<quint32>(block.constData() + 16) != 0;
    // The names must start after the header and inside the block; any other offset gives an empty
    // list. The check is made on the unsigned value, before it becomes a signed position.
    if (offset < quint32(kFileListHeader) || offset >= quint32(block.size())) return files;
    qsizetype pos = qsizetype(offset);
    if (wide) {
        while (pos + 1 < block.size()) {
            QString name;
            while (pos + 1 < block.size()) {
                const char16_t unit = qFromLittleEndian<quint16>(block.constData() + pos);
                pos += 2;
                if (unit == 0) break;
                name += QChar(unit);
            }
            // An empty name is the extra terminator that closes the list.
            if (name.isEmpty()) break;
            files << name;
        }
    } else {
        while (pos < block.size()) {
            qsizetype end = block.indexOf('\0', pos);
            // A last name without its NUL runs to the end of the block; pos then passes the size
            // and the loop stops.
            if (end < 0) end = block.size();
            if (end == pos) break;
            files << QString::fromUtf8(block.constData() + pos, end - pos);
            pos = end + 1;
        }
    }
    return files;
}

// ---- The system clipboard -----------------------------------------------------------

QString Clipboard::text() {
    requireTextAccess();
    return systemClipboard()->text();
}

// Replaces the whole clipboard contents, unlike setData, which keeps the other formats.
void Clipboard::setText(const QString& text) {
    requireTextAccess();
    QClipboard* clipboard = systemClipboard();
    dropClipboardBlocks();
    auto* data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
}

QList<int> Clipboard::formats() { return formatsOf(systemClipboard()->mimeData()); }

bool Clipboard::hasFormat(int id) { return hasFormat(systemClipboard()->mimeData(), id); }

QByteArray Clipboard::data(int id) { return dataOf(systemClipboard()->mimeData(), id); }

bool Clipboard::setData(int id, const QByteArray& bytes) {
    if (mimeType(id).isEmpty()) return false;
    QClipboard* clipboard = systemClipboard();
    // The present contents are copied first because setMimeData replaces the whole object; without
    // the copy, setting one format would lose the others.
    std::unique_ptr<QMimeData> data(copyOf(clipboard->mimeData()));
    if (!setDataOf(data.get(), id, bytes)) return false;
    // Done only after the conversion has succeeded, so a failed call leaves both the clipboard and
    // the handed-out blocks as they were.
    dropClipboardBlocks();
    // The clipboard takes ownership of the object, hence release().
    clipboard->setMimeData(data.release());
    return true;
}

void Clipboard::clear() {
    QClipboard* clipboard = systemClipboard();
    dropClipboardBlocks();
    clipboard->clear();
}

// ---- Holding the clipboard open ------------------------------------------------------

bool Clipboard::open(quintptr owner) {
    OpenState& s = openState();
    // The same owner may open again, but openings are not counted: one close() ends them all.
    if (s.open && s.owner != owner) return false;
    s.open = true;
    s.owner = owner;
    return true;
}

void Clipboard::close() {
    OpenState& s = openState();
    s.open = false;
    s.owner = 0;
}

bool Clipboard::isOpen() { return openState().open; }

quintptr Clipboard::openOwner() { return openState().owner; }

// ---- Memory blocks --------------------------------------------------------------------

quint32 Clipboard::allocBlock(const QByteArray& bytes) {
    Blocks& b = blocks();
    while (b.next == 0 || b.bytes.contains(b.next)) ++b.next;
    const quint32 handle = b.next++;
    b.bytes.insert(handle, bytes);
    return handle;
}

// An unknown handle gives an empty array, just as an empty block does; isBlock tells them apart.
QByteArray Clipboard::block(quint32 handle) { return blocks().bytes.value(handle); }

bool Clipboard::isBlock(quint32 handle) { return blocks().bytes.contains(handle); }

void Clipboard::freeBlock(quint32 handle) {
    Blocks& b = blocks();
    b.bytes.remove(handle);
    // A freed handle must also leave clipboardOwned: allocBlock may give the number out again
    // after wrapping round, and dropClipboardBlocks would then free somebody else's block.
    for (auto it = b.clipboardOwned.begin(); it != b.clipboardOwned.end();) {
        if (*it == handle) it = b.clipboardOwned.erase(it);
        else ++it;
    }
}

quint32 Clipboard::dataHandle(int idIn) {
    const int id = normalId(idIn);
    if (!isOpen() || !hasFormat(id)) return 0;
    Blocks& b = blocks();
    const auto old = b.clipboardOwned.constFind(id);
    // Each format has one clipboard block at a time, so asking again makes the handle returned
    // earlier for that format invalid.
    if (old != b.clipboardOwned.constEnd()) b.bytes.remove(*old);
    const quint32 handle = allocBlock(data(id));
    b.clipboardOwned.insert(id, handle);
    return handle;
}

bool Clipboard::setDataHandle(int id, quint32 handle) {
    if (!isOpen() || !isBlock(handle)) return false;
    // The bytes are taken before setData, which drops the clipboard's own blocks and so may remove
    // this very handle. On success the handle is used up; on failure the block stays with the
    // caller.
    const QByteArray bytes = block(handle);
    if (!setData(id, bytes)) return false;
    freeBlock(handle);
    return true;
}

}  // namespace zyl
