#pragma once
// Reads a data set (SeedLoader.h) a piece at a time: the children of its root element SEED,
// whole, in pieces of about `pieceBytes` each, each piece parsed on its own. The text is read
// from the file as the pieces are taken, so that a data set of a million rows (some 340 MB)
// is never held whole, nor parsed into one document (which took three times the text's size).
//
// Between the pieces the reader follows the markup only: comments, processing instructions,
// CDATA sections, start tags (their quoted attribute values may hold any character but the
// quote) and end tags. A piece ends after a child of the root, so every piece is a sequence of
// whole elements, which the parser checks as it reads them. Text that is no data set is
// refused with a SeedError naming the reason and the offset in the file: no root element, a
// root other than SEED, a markup left open at the end of the file, an end tag that closes more
// than was opened, a root that is not closed, or anything but comments, processing
// instructions and white space after it.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

class QIODevice;

namespace pdm {

class SeedReader {
public:
    SeedReader(QIODevice& in, const QString& path, qsizetype pieceBytes = qsizetype(4) << 20);

    // The next piece of the root's children, parsed into `piece` (a fragment: its top-level
    // nodes are the children); false when there is none left. Throws SeedError. The piece is
    // parsed where its text lies in the reader's buffers: its names and values are valid until
    // the call after the next one (a document given to an earlier call may only be reset or
    // destroyed), so that the next piece can be read and parsed, on another thread, while this
    // one is used.
    bool next(pugi::xml_document& piece);
    // The offset in the file of the first byte of the piece `next` gave last.
    qint64 pieceOffset() const { return m_pieceOffset; }

private:
    // The position after the markup that starts at `at` (a '<'), reading more of the file as
    // needed; tells whether it opened an element (`opens`) or closed one (`closes`).
    qsizetype markupEnd(qsizetype at, bool* opens, bool* closes);
    // Reads the next block of the file onto the buffer; false at the end of the file.
    bool readMore();
    // The first '<' at or after `from`, reading more as needed; -1 at the end of the file.
    qsizetype nextMarkup(qsizetype from);
    [[noreturn]] void fail(const QString& reason, qsizetype at) const;
    // The prolog up to the root's start tag, which must be SEED.
    void readRoot();
    // After the root's end tag: comments, processing instructions and white space only.
    void readEpilog(qsizetype from);

    QIODevice& m_in;
    QString m_path;
    qsizetype m_pieceBytes;
    // The text read and not taken yet (taken text is dropped when more is read, so that the
    // buffer keeps its size: about a piece and a block).
    QByteArray m_buffer;
    QByteArray m_spare;  // the text of the piece given before the last one, until the next call
    qint64 m_bufferOffset = 0;  // the file offset of m_buffer[0]
    qsizetype m_taken = 0;      // the bytes of m_buffer given as pieces
    qint64 m_pieceOffset = 0;
    bool m_rootRead = false;
    bool m_rootClosed = false;
    bool m_atEnd = false;
};

}  // namespace pdm
