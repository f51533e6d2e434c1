#pragma once
// The rows of a persisted rowset (Recordset.h) read from its UTF-8 text a chunk at a time: the
// content of its "rs:data" element is cut between rows into chunks of about kChunkBytes, and
// each chunk is parsed alone, so that a reply of a million rows never becomes one document of a
// million row nodes (their nodes and attributes take more memory than the text itself).
//
// A chunk is cut before the first row start tag about kChunkBytes on (or at the data's end tag)
// and parsed; a cut is right exactly when its chunk parses. A chunk that does not parse is cut
// again by following the text tag by tag (comments, CDATA sections, processing instructions and
// quoted attribute values skipped whole) and parsed again. Every chunk is parsed as XML, so a row
// that is not well-formed raises when its chunk is read, as it would when the whole text is loaded.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace zyl {

class RowsetChunks {
public:
    static constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

    // The first "rs:data" element of text[from, from + length) (length -1: to the end).
    RowsetChunks(QByteArray utf8, qsizetype from = 0, qsizetype length = -1);
    ~RowsetChunks();
    RowsetChunks(const RowsetChunks&) = delete;
    RowsetChunks& operator=(const RowsetChunks&) = delete;

    // Whether the text holds an "rs:data" element (before its first malformed tag).
    bool hasData() const { return m_contentBegin >= 0; }
    // The outer text of the first "s:Schema" element before the data ("" when there is none).
    QByteArray schema() const;

    // Parses the next chunk into `document` and gives its rows ("z:row" children of the data
    // and of its "rs:insert" elements) in order; false (no rows given) after the last chunk.
    // The chunk after it is parsed meanwhile on a thread of its own (where there are two
    // processors), while the caller reads these rows; the document of the chunk before is gone.
    // Raises zyl::err::XmlParseError-like errors (number 5, "invalid procedure call") when a
    // chunk is not well-formed or the data is not closed.
    bool next(pugi::xml_document& document, std::vector<pugi::xml_node>& rows);
    // From the first chunk again (the chunks' ends found on the way before are kept: the text
    // is not followed tag by tag a second time). Raises error 5 after rewindForLastRead.
    void rewind();
    // From the first chunk again, for the last time: the text of each chunk read from now on is
    // not read again, and when this reader alone holds the text (nobody else can read it) its
    // pages go back to the system as the chunks are read (zyl::releasePages), so that a reply of
    // hundreds of megabytes shrinks while its rows are read into the grid.
    void rewindForLastRead();
    // At least the number of rows: the row start tags ("<z:row" and a blank, '/' or '>') of the
    // data, counted in its text without parsing it (a comment or CDATA section holding such a tag
    // counts it as well). Only before the last reading, whose pages may be gone.
    qsizetype rowTagsAtMost() const;
    // The text read (shared with whoever else holds it).
    const QByteArray& text() const { return m_text; }

    // The content ranges [begin, end) of every outermost "rs:data" element of the text, in
    // order, each checked on the way: every chunk of its rows is parsed once (nothing kept), and
    // a row that is not well-formed raises as next does. False when a tag outside the data is
    // cut short (the text ends inside markup).
    static bool checkedDataContents(const QByteArray& utf8, std::vector<std::pair<qsizetype, qsizetype>>& contents);

private:
    struct Ahead;
    // The chunk parsed ahead, when it is the next one and parsed: into `document`; its end (and
    // `closed`), or -1 (the chunk is to be read here).
    qsizetype takeAhead(pugi::xml_document& document, bool& closed);
    void startAhead();
    void dropAhead();

    QByteArray m_text;
    qsizetype m_end = 0;            // end of the part of the text read
    qsizetype m_contentBegin = -1;  // after the data's start tag
    qsizetype m_next = -1;          // where the next chunk starts
    qsizetype m_schemaBegin = -1, m_schemaEnd = -1;
    std::vector<char> m_buffer;     // the chunk being parsed (owned here, parsed in place)
    std::vector<qsizetype> m_chunkEnds;  // where each chunk read so far ends (the data's end tag for the last)
    bool m_allChunksKnown = false;       // the last chunk's end is among them
    size_t m_chunk = 0;                  // the number of the next chunk
    qsizetype m_dataEnd = -2;            // the first data end tag after the content (-1 none; -2 not looked for)
    bool m_lastRead = false;             // rewindForLastRead: the text before the next chunk is not read again
    qsizetype m_released = -1;           // the text before this was given back to the system (-1: nothing)
    std::unique_ptr<Ahead> m_ahead;      // the next chunk, parsed on a thread of its own
};

}  // namespace zyl
