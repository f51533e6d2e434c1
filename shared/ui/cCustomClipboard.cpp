/*
 * Wraps the zyl::Clipboard service with a record of whether this instance holds the clipboard open
 * and for which owner window. Reads and writes of blocks check that record first, and texts in
 * other formats and file lists are converted to or from bytes on top of them. Listing the formats
 * fills two parallel lists and a count, which the lookups by position, number and name then read
 * without asking the clipboard again.
 */
#include "cCustomClipboard.h"

#include "Clipboard.h"
#include "VbError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The base for the class's own error numbers, negative as a signed value. Adding 1570, which is
// 0x622, gives 0x80040622.
constexpr qint32 kObjectError = qint32(0x80040000u);

QString executableName() {
    // Qt needs an application object to know the file path. Without one the name is empty and the
    // error source is just ".cCustomClipboard".
    if (!QCoreApplication::instance()) return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

cCustomClipboard::cCustomClipboard() = default;

cCustomClipboard::~cCustomClipboard() { ClipboardClose(); }

void cCustomClipboard::raise(qint32 number, const QString& description) {
    zyl::vbRaise(number, description, executableName() + QStringLiteral(".cCustomClipboard"));
}

// Returns false when the clipboard is usable and otherwise does not return, since raise throws. An
// instance opened with owner 0 fails this check although m_open is true, and ClipboardClose still
// closes it.
bool cCustomClipboard::RaiseNotOpen() const {
    if (m_open && m_owner != 0) return false;
    raise(kObjectError + 1570, QStringLiteral("Attempt to access the clipboard when clipboard not Open."));
}

bool cCustomClipboard::ClipboardOpen(quintptr hWndOwner) {
    if (!zyl::Clipboard::open(hWndOwner)) {
        // The state is reset before the error is raised, so a later ClipboardClose or the
        // destructor does not close a clipboard this instance failed to get.
        m_owner = 0;
        m_open = false;
        raise(kObjectError + 1571, QStringLiteral("Unable to Open Clipboard."));
    }
    m_owner = hWndOwner;
    m_open = true;
    return true;
}

void cCustomClipboard::ClipboardClose() {
    if (!m_open) return;
    zyl::Clipboard::close();
    m_open = false;
    m_owner = 0;
}

qint32 cCustomClipboard::AddFormat(const QString& sName) {
    const qint32 id = zyl::Clipboard::registerFormat(sName);
    return id > 0xC000 ? id : 0;
}

qint16 cCustomClipboard::FormatCount() const { return qint16(zyl::Clipboard::formats().size()); }

// The old list is emptied before the clipboard is opened, so a failed opening leaves an empty list
// and not a stale one. The closing at the end would also end an opening made earlier by the
// caller.
qint32 cCustomClipboard::GetCurrentFormats(quintptr hWndOwner) {
    m_formatIds.clear();
    m_formatNames.clear();
    m_formatCount = 0;
    ClipboardOpen(hWndOwner);
    for (const int id : zyl::Clipboard::formats()) {
        ++m_formatCount;
        m_formatIds.append(id);
        m_formatNames.append(FormatName(id));
    }
    ClipboardClose();
    return m_formatCount;
}

QVariant cCustomClipboard::GetCurrentFormatID(qint32 lIndex) const {
    // Positions count from 1, so position 1 reads index 0. With an empty list every position
    // raises the error.
    if (lIndex < 1 || lIndex > m_formatCount) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    return m_formatIds.at(lIndex - 1);
}

QVariant cCustomClipboard::GetCurrentFormatName(qint32 lIndex) const {
    if (lIndex < 1 || lIndex > m_formatCount) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    return m_formatNames.at(lIndex - 1);
}

bool cCustomClipboard::HasCurrentFormat(qint32 lFormatId) const {
    for (qint32 i = 0; i < m_formatCount; ++i)
        if (m_formatIds.at(i) == lFormatId) return true;
    return false;
}

QString cCustomClipboard::FormatName(qint32 lFormatId) const {
    static const char* const kStandard[] = {
        "Text",
        "Bitmap Picture",
        "Meta-File Picture",
        "Microsoft Symbolic Link (SYLK) data.",
        "Software Arts' Data Interchange information.",
        "Tagged Image File Format (TIFF) Picture",
        "Text (OEM)",
        "DIB Bitmap Picture",
        "Colour Palette",
        "Pen Data",
        "RIFF Audio data",
        "Wave File",
        "Text (Unicode)",
        "Enhanced Meta-File Picture",
        "File List",
        "",
        "",
    };
    // The table starts at format 1, so format 13 reads index 12, "Text (Unicode)".
    if (lFormatId >= 1 && lFormatId <= 17) return QLatin1String(kStandard[lFormatId - 1]);
    return zyl::Clipboard::formatName(lFormatId);
}

qint32 cCustomClipboard::FormatIDForName(quintptr hWndOwner, const QString& sName) {
    // Lists the formats afresh, which replaces the positions of any earlier list.
    GetCurrentFormats(hWndOwner);
    for (qint32 i = 0; i < m_formatCount; ++i)
        if (m_formatNames.at(i) == sName) return m_formatIds.at(i);
    return 0;
}

bool cCustomClipboard::IsDataAvailableForFormatName(quintptr hWndOwner, const QString& sFormatName) {
    const qint32 id = FormatIDForName(hWndOwner, sFormatName);
    return id > 0 && zyl::Clipboard::hasFormat(id);
}

QVariant cCustomClipboard::IsDataAvailableForFormat(qint32 lFormatId) const {
    return QVariant(zyl::Clipboard::hasFormat(lFormatId));
}

quint32 cCustomClipboard::GetClipboardMemoryHandle(qint32 lFormatId) {
    RaiseNotOpen();
    if (!IsDataAvailableForFormat(lFormatId).toBool()) return 0;
    return zyl::Clipboard::dataHandle(lFormatId);
}

bool cCustomClipboard::GetBinaryData(qint32 lFormatId, QByteArray& bytes) {
    // Emptied first, so a false result never leaves old bytes with the caller. A block of no bytes
    // also counts as false.
    bytes.clear();
    const quint32 handle = GetClipboardMemoryHandle(lFormatId);
    if (handle == 0) return false;
    bytes = zyl::Clipboard::block(handle);
    return !bytes.isEmpty();
}

bool cCustomClipboard::SetBinaryData(qint32 lFormatId, const QByteArray& bytes) {
    RaiseNotOpen();
    if (bytes.isEmpty()) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    // Once setDataHandle accepts the block it belongs to the clipboard and must not be freed here.
    const quint32 handle = zyl::Clipboard::allocBlock(bytes);
    if (zyl::Clipboard::setDataHandle(lFormatId, handle)) return true;
    // A block the clipboard refused is not left behind.
    zyl::Clipboard::freeBlock(handle);
    return false;
}

bool cCustomClipboard::SetClipboardMemoryHandle(qint32 lFormatId, quint32 hMem) {
    return zyl::Clipboard::setDataHandle(lFormatId, hMem);
}

bool cCustomClipboard::GetTextData(qint32 lFormatId, QString& sTextOut) {
    if (lFormatId == zyl::cf::Text || lFormatId == zyl::cf::UnicodeText) {
        // The text service opens and closes the clipboard itself: let go of it meanwhile.
        quintptr owner = 0;
        if (m_open) {
            owner = m_owner;
            ClipboardClose();
        }
        sTextOut = zyl::Clipboard::text();
        // Another owner may have taken the clipboard in between; the reopening then raises its
        // error, with sTextOut already filled.
        if (owner != 0) ClipboardOpen(owner);
        return true;
    }
    QByteArray bytes;
    if (!GetBinaryData(lFormatId, bytes)) return false;
    sTextOut = QString::fromUtf8(bytes);
    return true;
}

bool cCustomClipboard::SetTextData(qint32 lFormatId, const QString& sText) {
    // Tested before the open check, so empty text gives false even on a closed instance.
    if (sText.isEmpty()) return false;
    QByteArray bytes = sText.toUtf8();
    // The terminating zero is part of the block: "ab" is stored as three bytes.
    bytes.append('\0');
    return SetBinaryData(lFormatId, bytes);
}

bool cCustomClipboard::GetFileList(zyl::VbArray& files, qint32& count) {
    const quint32 handle = GetClipboardMemoryHandle(zyl::cf::FileList);
    if (handle == 0) return false;
    const QStringList names = zyl::Clipboard::filesOfFileListBlock(zyl::Clipboard::block(handle));
    // An empty list sets count to 0 and leaves files alone; a missing file list changes neither.
    count = qint32(names.size());
    if (count < 1) return false;
    files = zyl::VbArray::make1(1, count);
    for (qint32 i = 1; i <= count; ++i) files.set(i, names.at(i - 1));
    return true;
}

bool cCustomClipboard::SetFileList(const zyl::VbArray& files) {
    RaiseNotOpen();
    if (files.count() < 1) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    QStringList names;
    // Walks the array's own bounds, so it may start at 0, 1 or any other number.
    for (int i = files.lbound(); i <= files.ubound(); ++i) names << zyl::vbText(files.at(i));
    return SetBinaryData(zyl::cf::FileList, zyl::Clipboard::fileListBlock(names));
}

void cCustomClipboard::ClearClipboard() {
    RaiseNotOpen();
    zyl::Clipboard::clear();
}
