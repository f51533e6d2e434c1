#pragma once
// cCustomClipboard: the clipboard below the text-only object clipboard: registered
// format names, the formats on the clipboard with their names, and raw byte blocks,
// texts and file lists in any format (format numbers and their meaning:
// platform/Clipboard.h).
//
// Calling order for blocks: ClipboardOpen, then ClearClipboard and Set... to
// write, or Get... to read, then ClipboardClose. GetCurrentFormats, FormatIDForName
// and IsDataAvailableForFormatName open and close the clipboard themselves; use
// them while the instance is closed. An instance never leaves the clipboard open
// behind it: destroying it closes it.
//
// Errors it raises (source: the program's executable name + ".cCustomClipboard"):
//   0x80040622 "Attempt to access the clipboard when clipboard not Open." from the
//              members that need the clipboard held open by this instance with an
//              owner window other than 0;
//   0x80040623 "Unable to Open Clipboard." when another owner holds it.
// Other failures show as False, 0 or "".

#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class cCustomClipboard {
public:
    cCustomClipboard();
    ~cCustomClipboard();
    cCustomClipboard(const cCustomClipboard&) = delete;
    cCustomClipboard& operator=(const cCustomClipboard&) = delete;

    // Registers a format name; its identifier (above 0xC000), or 0.
    qint32 AddFormat(const QString& sName);
    // The number of formats on the clipboard now.
    qint16 FormatCount() const;
    // Lists the clipboard's formats into this instance (positions from 1); the number found.
    qint32 GetCurrentFormats(quintptr hWndOwner);
    // The identifier and name at a position of the last list; error 9 outside 1..count.
    QVariant GetCurrentFormatID(qint32 lIndex) const;
    QVariant GetCurrentFormatName(qint32 lIndex) const;
    bool HasCurrentFormat(qint32 lFormatId) const;
    // The display name of a format: the standard names of 1 to 17, else the registered name.
    QString FormatName(qint32 lFormatId) const;
    // The identifier of the format of that name now on the clipboard (exact name), or 0.
    qint32 FormatIDForName(quintptr hWndOwner, const QString& sName);
    bool IsDataAvailableForFormatName(quintptr hWndOwner, const QString& sFormatName);
    // A Boolean in a variant.
    QVariant IsDataAvailableForFormat(qint32 lFormatId) const;

    bool GetBinaryData(qint32 lFormatId, QByteArray& bytes);
    // The clipboard's own block for a format (zyl::Clipboard::block reads it), or 0.
    quint32 GetClipboardMemoryHandle(qint32 lFormatId);
    bool SetBinaryData(qint32 lFormatId, const QByteArray& bytes);
    // Hands a block (zyl::Clipboard::allocBlock) to the clipboard in a format.
    bool SetClipboardMemoryHandle(qint32 lFormatId, quint32 hMem);
    bool GetTextData(qint32 lFormatId, QString& sTextOut);
    // The text as zero-terminated single-byte (UTF-8) text; False for the empty text.
    bool SetTextData(qint32 lFormatId, const QString& sText);
    // The names of the clipboard's file list, files(1) .. files(count).
    bool GetFileList(zyl::VbArray& files, qint32& count);
    bool SetFileList(const zyl::VbArray& files);
    void ClearClipboard();
    void ClipboardClose();
    bool ClipboardOpen(quintptr hWndOwner);

private:
    bool RaiseNotOpen() const;
    [[noreturn]] static void raise(qint32 number, const QString& description);

    QVector<qint32> m_formatIds;  // positions 1..count at indexes 0..count-1
    QStringList m_formatNames;
    qint32 m_formatCount = 0;
    bool m_open = false;
    quintptr m_owner = 0;
};
