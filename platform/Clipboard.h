#pragma once
// The clipboard and the data of drags, in place of the Windows clipboard calls
// (RegisterClipboardFormat, OpenClipboard, Get/SetClipboardData, global memory,
// the file-list format), over QClipboard and QMimeData.
//
// Formats are numbered as the program's code numbers them:
//   1   text            "text/plain"; its bytes are the text in UTF-8 with one
//                       zero byte at the end (the program's single-byte text)
//   13  Unicode text    "text/plain" too; its bytes are UTF-16LE with a zero
//                       character at the end
//   15  file list       "text/uri-list"; its bytes are the Windows file-list
//                       block (fileListBlock below)
//   0xC001 .. 0xFFFF    registered formats: registerFormat gives each name a
//                       number for the life of the process. A name is carried as a
//                       MIME type of ours, "application/x-zyl-format-" + the name
//                       (characters other than letters, digits and !#$&^_.+- as
//                       %XX of their UTF-8 bytes), so every program of the product
//                       finds the same format under the same name; a name that is
//                       itself a MIME type ("text/html") stands for that type.
// A number below zero is taken as its low 16 bits, so an identifier kept in a
// signed 16-bit variable still names its format.
//
// The "open" clipboard: Windows lets one window at a time hold the clipboard open
// between OpenClipboard and CloseClipboard, and every other access fails meanwhile.
// open/close keep that rule inside this process: while an owner holds it open,
// another owner cannot open it, and text/setText (the text service of the forms
// run time) fail with error 521.
//
// Everything here runs on the GUI thread (QClipboard's rule).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace zyl {

namespace cf {
inline constexpr int Text = 1;
inline constexpr int UnicodeText = 13;
inline constexpr int FileList = 15;
// The first number registerFormat hands out; registered numbers lie above 0xC000.
inline constexpr int FirstRegistered = 0xC001;
inline constexpr int LastRegistered = 0xFFFF;
}  // namespace cf

namespace err {
// The forms run time's clipboard text service could not open the clipboard.
inline constexpr qint32 CantOpenClipboard = 521;
}  // namespace err

class Clipboard {
public:
    // ---- Registered formats ------------------------------------------------
    // The number of a format name: the same name (compared exactly) gives the same
    // number for the life of the process. 0 for the empty name or when all numbers
    // are taken.
    static int registerFormat(const QString& name);
    // The registered name of a number; "" for 1, 13, 15 and numbers never registered.
    static QString formatName(int id);
    // The MIME type that carries a format; "" for a number that names no format.
    static QString mimeType(int id);
    // The format a MIME type carries: 1 for "text/plain", 15 for "text/uri-list",
    // otherwise the registered number of its name (registered now when new).
    static int formatOfMimeType(const QString& mime);

    // ---- Formats on a data object (the data of a drag, or the clipboard's) ----
    // The formats the data offers, in the order above (1 and 13 for text, 15 for a
    // file list, then the others in the data's order).
    static QList<int> formatsOf(const QMimeData* data);
    static bool hasFormat(const QMimeData* data, int id);
    // The bytes in a format (see the format table); empty when the data has none.
    static QByteArray dataOf(const QMimeData* data, int id);
    // Puts bytes on the data in a format, replacing what it held in that format;
    // false (nothing changed) for a number that names no format.
    static bool setDataOf(QMimeData* data, int id, const QByteArray& bytes);

    // ---- The file-list block (format 15) -------------------------------------
    // 20-byte header (offset of the names 20, drop point 0,0, not client 0, not
    // wide 0, each a 32-bit little-endian integer), then each name in UTF-8 with a
    // zero byte after it, then one more zero byte.
    static QByteArray fileListBlock(const QStringList& files);
    // The names in a file-list block (UTF-8 or, when its wide flag is set,
    // UTF-16LE names); none when the block is too short or its offset is wrong.
    static QStringList filesOfFileListBlock(const QByteArray& block);

    // ---- The system clipboard -------------------------------------------------
    // The clipboard's text ("" when it holds none); error 521 while an owner holds
    // the clipboard open.
    static QString text();
    // Replaces the whole clipboard by the text; error 521 while held open.
    static void setText(const QString& text);
    static QList<int> formats();
    static bool hasFormat(int id);
    static QByteArray data(int id);
    // Puts bytes in one format, keeping the clipboard's other formats; false for a
    // number that names no format.
    static bool setData(int id, const QByteArray& bytes);
    // Empties the clipboard.
    static void clear();

    // ---- Holding the clipboard open ------------------------------------------------
    // True when the clipboard was free or already held by this owner (0 is an owner
    // too); false while another owner holds it.
    static bool open(quintptr owner);
    // Releases the clipboard, whoever holds it.
    static void close();
    static bool isOpen();
    static quintptr openOwner();

    // ---- Memory blocks (the clipboard's handles) --------------------------------
    // A block of bytes under a handle (never 0); blocks live until freed or handed
    // to the clipboard.
    static quint32 allocBlock(const QByteArray& bytes);
    // The bytes of a block; empty for a handle that names none.
    static QByteArray block(quint32 handle);
    static bool isBlock(quint32 handle);
    static void freeBlock(quint32 handle);
    // A handle to the clipboard's data in a format, while the clipboard is held
    // open; 0 when it is not open or holds nothing in that format. The block stays
    // the clipboard's (the next dataHandle of that format, or the next change
    // through this layer, frees it); the caller never frees it.
    static quint32 dataHandle(int id);
    // Puts a block's bytes on the clipboard in a format while it is held open; the
    // block then belongs to the clipboard (is freed). False, and the block stays the
    // caller's, when the clipboard is not open, the handle names no block, or the
    // number names no format.
    static bool setDataHandle(int id, quint32 handle);
};

}  // namespace zyl
