#include "rowset/RowsetChunks.h"

#include "ProcessMemory.h"
#include "VbError.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string.h>  // memmem
#include <thread>

namespace zyl {

// (A named namespace: the build compiles several files as one, and their helpers must not meet.)
namespace rowsetchunks {

// The kinds of markup a '<' begins.
enum class Tag { Start, Empty, End, Other };

struct Markup {
    Tag tag = Tag::Other;
    qsizetype end = -1;  // just after the construct; -1 when the text ends inside it
};

bool startsWith(const char* s, qsizetype size, qsizetype at, const char* text) {
    const qsizetype length = qsizetype(std::strlen(text));
    return at + length <= size && std::memcmp(s + at, text, size_t(length)) == 0;
}

qsizetype find(const char* s, qsizetype size, qsizetype from, const char* text) {
    const qsizetype length = qsizetype(std::strlen(text));
    for (qsizetype at = from; at + length <= size;) {
        const void* hit = std::memchr(s + at, text[0], size_t(size - at));
        if (!hit) return -1;
        at = static_cast<const char*>(hit) - s;
        if (at + length <= size && std::memcmp(s + at, text, size_t(length)) == 0) return at;
        ++at;
    }
    return -1;
}

// The construct that begins at s[at] == '<'.
Markup markupAt(const char* s, qsizetype size, qsizetype at) {
    const auto after = [&](const char* end) {
        const qsizetype hit = find(s, size, at, end);
        return hit < 0 ? qsizetype(-1) : hit + qsizetype(std::strlen(end));
    };
    if (startsWith(s, size, at, "<!--")) return {Tag::Other, after("-->")};
    if (startsWith(s, size, at, "<![CDATA[")) return {Tag::Other, after("]]>")};
    if (startsWith(s, size, at, "<?")) return {Tag::Other, after("?>")};
    if (startsWith(s, size, at, "<!")) return {Tag::Other, after(">")};  // a document type (no internal subset here)
    // A quoted value (most of a row's bytes) is passed over with one search for its closing quote.
    for (qsizetype i = at + 1; i < size; ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            const void* close = std::memchr(s + i + 1, c, size_t(size - i - 1));
            if (!close) return {};
            i = static_cast<const char*>(close) - s;
        } else if (c == '>') {
            if (at + 1 < size && s[at + 1] == '/') return {Tag::End, i + 1};
            return {s[i - 1] == '/' ? Tag::Empty : Tag::Start, i + 1};
        }
    }
    return {};
}

// Whether the tag at s[at] names `name` ("<name" or "</name" followed by a blank, '>' or '/').
bool tagNamed(const char* s, qsizetype size, qsizetype at, const char* name) {
    const qsizetype from = at + (s[at + 1] == '/' ? 2 : 1);
    const qsizetype length = qsizetype(std::strlen(name));
    if (from + length >= size || std::memcmp(s + from, name, size_t(length)) != 0) return false;
    const char c = s[from + length];
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void raiseMalformed(const QString& what) {
    vbRaise(err::InvalidProcedureCall, QStringLiteral("The rowset's rows are not well-formed XML: %1.").arg(what));
}

const char kOpen[] = "<p xmlns:z=\"#RowsetSchema\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\">";
const char kClose[] = "</p>";

// Where the chunk that begins at `from` (between two rows of the data) ends: after whole
// elements of about kChunkBytes, or at the data's end tag. `closed` tells which.
qsizetype chunkEnd(const char* s, qsizetype size, qsizetype from, bool& closed) {
    closed = false;
    int depth = 0;
    qsizetype at = from;
    for (;;) {
        const void* hit = std::memchr(s + at, '<', size_t(size - at));
        if (!hit) raiseMalformed(QStringLiteral("the data element is not closed"));
        const qsizetype lt = static_cast<const char*>(hit) - s;
        const Markup m = markupAt(s, size, lt);
        if (m.end < 0) raiseMalformed(QStringLiteral("the text ends inside a tag"));
        if (m.tag == Tag::Start) {
            ++depth;
        } else if (m.tag == Tag::End) {
            if (depth == 0) {
                if (!tagNamed(s, size, lt, "rs:data")) raiseMalformed(QStringLiteral("an end tag closes no element"));
                closed = true;
                return lt;
            }
            --depth;
        }
        at = m.end;
        if (depth == 0 && at - from >= RowsetChunks::kChunkBytes) return at;
    }
}

// A chunk whose rows are only checked, not read, is parsed without converting its references,
// line ends and blanks in values: the parser judges the markup the same either way (it refuses
// no reference it cannot read, and converts the rest), with a third less work.
constexpr unsigned kCheckOnly = pugi::parse_minimal;

pugi::xml_parse_result tryParseChunk(const char* s, qsizetype begin, qsizetype end, std::vector<char>& buffer,
                                     pugi::xml_document& document, unsigned options = pugi::parse_default) {
    const size_t open = sizeof kOpen - 1, close = sizeof kClose - 1;
    buffer.resize(open + size_t(end - begin) + close);
    std::memcpy(buffer.data(), kOpen, open);
    std::memcpy(buffer.data() + open, s + begin, size_t(end - begin));
    std::memcpy(buffer.data() + open + size_t(end - begin), kClose, close);
    return document.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8);
}

void parseChunk(const char* s, qsizetype begin, qsizetype end, std::vector<char>& buffer, pugi::xml_document& document,
                unsigned options = pugi::parse_default) {
    pugi::xml_parse_result parsed = tryParseChunk(s, begin, end, buffer, document, options);
    // A chunk refused by the check says where as the full parse does (an unclosed CDATA section
    // is placed at its start, not at the text's end).
    if (!parsed && options != pugi::parse_default) parsed = tryParseChunk(s, begin, end, buffer, document);
    if (!parsed)
        raiseMalformed(QStringLiteral("%1 at offset %2")
                           .arg(QString::fromUtf8(parsed.description()))
                           .arg(begin + qsizetype(parsed.offset) - qsizetype(sizeof kOpen - 1)));
}

// The first data end tag at or after `from` (-1: none before `size`). Found '<' by '<' (a row
// has one, its values none): a search for the whole tag went byte by byte through the rows.
qsizetype dataEndAfter(const char* s, qsizetype size, qsizetype from) {
    static const char kEnd[] = "</rs:data>";
    const qsizetype length = qsizetype(sizeof kEnd - 1);
    for (qsizetype at = from; at + length <= size;) {
        const void* hit = std::memchr(s + at, '<', size_t(size - at));
        if (!hit) return -1;
        at = static_cast<const char*>(hit) - s;
        if (at + length <= size && std::memcmp(s + at, kEnd, size_t(length)) == 0) return at;
        ++at;
    }
    return -1;
}

// The chunk that begins at `from` cut without following its tags, and parsed: it ends at the
// first row start tag ("<z:row") kChunkBytes or more after `from`, or at `dataEnd` (the first
// data end tag after the content's start). Such a cut is right exactly when the chunk parses:
// a cut inside a comment, a CDATA section, a processing instruction, a quoted value or an
// element that is not closed leaves the chunk unbalanced, and its parse fails. -1 when it did
// not parse (nothing is said: the caller cuts the chunk again by following its tags, and that
// says what is wrong). Following the tags of every row (their names, byte by byte) cost as much
// as the parse itself.
qsizetype quickChunk(const char* s, qsizetype from, qsizetype dataEnd, bool& closed, std::vector<char>& buffer,
                     pugi::xml_document& document, unsigned options = pugi::parse_default) {
    if (dataEnd < from) return -1;
    qsizetype end = dataEnd;
    closed = true;
    if (dataEnd - from > RowsetChunks::kChunkBytes) {
        static const char kRow[] = "<z:row";
        const void* row = ::memmem(s + from + RowsetChunks::kChunkBytes, size_t(dataEnd - from - RowsetChunks::kChunkBytes),
                                   kRow, sizeof kRow - 1);
        if (row) {
            end = static_cast<const char*>(row) - s;
            closed = false;
        }
    }
    return tryParseChunk(s, from, end, buffer, document, options) ? end : -1;
}

// The quick cuts of the chunks from `from` on, up to the data's end tag, in order ([begin, end)
// each; the last one ends at the end tag). Cut as quickChunk cuts them, without parsing.
std::vector<std::pair<qsizetype, qsizetype>> quickCuts(const char* s, qsizetype from, qsizetype dataEnd) {
    std::vector<std::pair<qsizetype, qsizetype>> cuts;
    if (dataEnd < from) return cuts;
    static const char kRow[] = "<z:row";
    for (;;) {
        qsizetype end = dataEnd;
        if (dataEnd - from > RowsetChunks::kChunkBytes) {
            const void* row = ::memmem(s + from + RowsetChunks::kChunkBytes,
                                       size_t(dataEnd - from - RowsetChunks::kChunkBytes), kRow, sizeof kRow - 1);
            if (row) end = static_cast<const char*>(row) - s;
        }
        cuts.emplace_back(from, end);
        if (end == dataEnd) return cuts;
        from = end;
    }
}

// The chunks of the quick cuts from `from` on checked (parsed without converting), several at
// once on threads of their own when there are several chunks and processors. Returns where the
// first chunk that did not parse begins (its cut is wrong or its rows are; the caller cuts it
// again by its tags, as the chunks are read one by one), or the data's end tag when every chunk
// parsed; -1 when there is no end tag to cut by. Each chunk is parsed as the reading one by one
// would parse it, and the chunks after the first one that did not parse do not matter: the
// verdict is the same as theirs.
qsizetype checkQuickChunks(const char* s, qsizetype from, qsizetype dataEnd) {
    const std::vector<std::pair<qsizetype, qsizetype>> cuts = quickCuts(s, from, dataEnd);
    if (cuts.empty()) return -1;
    std::atomic<size_t> nextChunk{0};
    std::atomic<size_t> firstFailed{cuts.size()};
    const auto check = [&] {
        std::vector<char> buffer;
        pugi::xml_document document;
        for (;;) {
            const size_t i = nextChunk.fetch_add(1, std::memory_order_relaxed);
            if (i >= cuts.size() || i > firstFailed.load(std::memory_order_relaxed)) return;
            bool parsed = false;
            try {
                parsed = bool(tryParseChunk(s, cuts[i].first, cuts[i].second, buffer, document, kCheckOnly));
            } catch (...) {
                // (No memory for the chunk: it is checked again one by one, which raises.)
            }
            if (parsed) continue;
            size_t failed = firstFailed.load(std::memory_order_relaxed);
            while (i < failed && !firstFailed.compare_exchange_weak(failed, i, std::memory_order_relaxed)) {
            }
        }
    };
    const size_t threads = std::min<size_t>(cuts.size(), size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(check);
    check();
    for (std::thread& helper : helpers) helper.join();
    const size_t failed = firstFailed.load();
    return failed < cuts.size() ? cuts[failed].first : dataEnd;
}

}  // namespace rowsetchunks


RowsetChunks::RowsetChunks(QByteArray utf8, qsizetype from, qsizetype length) : m_text(std::move(utf8)) {
    const char* s = m_text.constData();
    m_end = length < 0 ? m_text.size() : qMin(m_text.size(), from + length);
    for (qsizetype at = from;;) {
        const void* hit = at < m_end ? std::memchr(s + at, '<', size_t(m_end - at)) : nullptr;
        if (!hit) return;
        const qsizetype lt = static_cast<const char*>(hit) - s;
        const rowsetchunks::Markup m = rowsetchunks::markupAt(s, m_end, lt);
        if (m.end < 0) return;
        if (m.tag == rowsetchunks::Tag::Start || m.tag == rowsetchunks::Tag::Empty) {
            if (m_schemaBegin < 0 && rowsetchunks::tagNamed(s, m_end, lt, "s:Schema")) {
                m_schemaBegin = lt;
                m_schemaEnd = m.end;
                if (m.tag == rowsetchunks::Tag::Start) {
                    const qsizetype close = rowsetchunks::find(s, m_end, m.end, "</s:Schema>");
                    if (close >= 0) m_schemaEnd = close + qsizetype(std::strlen("</s:Schema>"));
                }
            } else if (rowsetchunks::tagNamed(s, m_end, lt, "rs:data")) {
                if (m.tag == rowsetchunks::Tag::Empty) return;  // no rows: an empty rowset is read whole
                m_contentBegin = m_next = m.end;
                return;
            }
        }
        at = m.end;
    }
}

// The next chunk parsed on a thread of its own: only its text (before its end, which the last
// reading gives back only once the chunk is taken) and its own buffer and document are touched
// there. A chunk that does not parse there is read again by next, which says what is wrong or
// cuts it by its tags, as it does without reading ahead.
struct RowsetChunks::Ahead {
    size_t chunk = 0;         // the number of the chunk parsed
    qsizetype from = 0;       // where it begins
    qsizetype knownEnd = -1;  // its end when known (-1: cut quickly, up to dataEnd)
    qsizetype dataEnd = -1;
    qsizetype end = -1;  // where it ends once parsed; -1: it did not parse
    bool closed = false;
    std::vector<char> buffer;
    pugi::xml_document document;
    std::thread thread;
};

RowsetChunks::~RowsetChunks() { dropAhead(); }

void RowsetChunks::dropAhead() {
    if (m_ahead && m_ahead->thread.joinable()) m_ahead->thread.join();
    if (m_ahead) m_ahead->end = -1;
}

void RowsetChunks::startAhead() {
    static const bool twoProcessors = QThread::idealThreadCount() > 1;
    if (!twoProcessors) return;
    if (!m_ahead) m_ahead = std::make_unique<Ahead>();
    Ahead& a = *m_ahead;
    a.chunk = m_chunk;
    a.from = m_next;
    a.end = -1;
    a.knownEnd = m_chunk < m_chunkEnds.size() ? m_chunkEnds[m_chunk] : -1;
    a.closed = a.knownEnd >= 0 && m_allChunksKnown && m_chunk + 1 == m_chunkEnds.size();
    if (a.knownEnd < 0 && m_dataEnd == -2) m_dataEnd = rowsetchunks::dataEndAfter(m_text.constData(), m_end, m_contentBegin);
    a.dataEnd = m_dataEnd;
    a.thread = std::thread([&a, s = m_text.constData()] {
        try {
            if (a.knownEnd >= 0)
                a.end = rowsetchunks::tryParseChunk(s, a.from, a.knownEnd, a.buffer, a.document) ? a.knownEnd : -1;
            else
                a.end = rowsetchunks::quickChunk(s, a.from, a.dataEnd, a.closed, a.buffer, a.document);
        } catch (...) {
            a.end = -1;  // (no memory for the chunk: next reads it, which raises)
        }
    });
}

qsizetype RowsetChunks::takeAhead(pugi::xml_document& document, bool& closed) {
    if (!m_ahead || !m_ahead->thread.joinable()) return -1;
    Ahead& a = *m_ahead;
    a.thread.join();
    if (a.end < 0 || a.chunk != m_chunk || a.from != m_next) return -1;
    document = std::move(a.document);
    std::swap(m_buffer, a.buffer);  // the document's text; the chunk before's buffer is free for the next
    closed = a.closed;
    return a.end;
}

void RowsetChunks::rewind() {
    dropAhead();
    if (m_lastRead)
        vbRaise(err::InvalidProcedureCall, QStringLiteral("The rowset's rows were read for the last time; they are not read again."));
    m_next = m_contentBegin;
    m_chunk = 0;
}

void RowsetChunks::rewindForLastRead() {
    rewind();
    m_lastRead = true;
    m_released = m_contentBegin;
}

qsizetype RowsetChunks::rowTagsAtMost() const {
    if (m_contentBegin < 0) return 0;
    const char* s = m_text.constData();
    // The data's end tag is known once the first chunk was read; else the whole text.
    const qsizetype end = m_dataEnd >= 0 ? m_dataEnd : m_end;
    static const char kRow[] = "<z:row";
    const qsizetype length = qsizetype(sizeof kRow - 1);
    qsizetype count = 0;
    // A row's values hold no '<' (it is written &lt;): one search for the next '<' a row.
    for (qsizetype at = m_contentBegin; at + length < end;) {
        const void* hit = std::memchr(s + at, '<', size_t(end - at));
        if (!hit) break;
        at = static_cast<const char*>(hit) - s;
        if (at + length < end && std::memcmp(s + at, kRow, size_t(length)) == 0) {
            const char c = s[at + length];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>') ++count;
        }
        ++at;
    }
    return count;
}

QByteArray RowsetChunks::schema() const {
    return m_schemaBegin < 0 ? QByteArray() : m_text.mid(m_schemaBegin, m_schemaEnd - m_schemaBegin);
}

bool RowsetChunks::next(pugi::xml_document& document, std::vector<pugi::xml_node>& rows) {
    rows.clear();
    while (m_next >= 0) {
        const char* s = m_text.constData();
        bool closed = false;
        qsizetype end = takeAhead(document, closed);
        if (end >= 0) {
            if (m_chunk == m_chunkEnds.size()) {
                m_chunkEnds.push_back(end);
                m_allChunksKnown = closed;
            }
        } else if (m_chunk < m_chunkEnds.size()) {
            end = m_chunkEnds[m_chunk];
            closed = m_allChunksKnown && m_chunk + 1 == m_chunkEnds.size();
            rowsetchunks::parseChunk(s, m_next, end, m_buffer, document);
        } else {
            if (m_dataEnd == -2) m_dataEnd = rowsetchunks::dataEndAfter(s, m_end, m_contentBegin);
            end = rowsetchunks::quickChunk(s, m_next, m_dataEnd, closed, m_buffer, document);
            if (end < 0) {
                end = rowsetchunks::chunkEnd(s, m_end, m_next, closed);
                rowsetchunks::parseChunk(s, m_next, end, m_buffer, document);
            }
            m_chunkEnds.push_back(end);
            m_allChunksKnown = closed;
        }
        ++m_chunk;
        m_next = closed ? -1 : end;
        if (m_next >= 0) startAhead();
        // The chunk is parsed from a copy of its own: after the last reading's, nothing before
        // its end is read again. Another holder of the text may read it, so it stays whole then.
        if (m_lastRead && end > m_released && m_text.isDetached())
            m_released += qsizetype(releasePages(m_text.data() + m_released, size_t(end - m_released)));
        for (pugi::xml_node n = document.document_element().first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (std::strcmp(n.name(), "z:row") == 0) {
                rows.push_back(n);
            } else if (std::strcmp(n.name(), "rs:insert") == 0) {
                for (pugi::xml_node r = n.child("z:row"); r; r = r.next_sibling("z:row")) rows.push_back(r);
            }
        }
        if (!rows.empty()) return true;
    }
    return false;
}

bool RowsetChunks::checkedDataContents(const QByteArray& utf8, std::vector<std::pair<qsizetype, qsizetype>>& contents) {
    const char* s = utf8.constData();
    const qsizetype size = utf8.size();
    std::vector<char> buffer;
    pugi::xml_document document;
    for (qsizetype at = 0;;) {
        const void* hit = at < size ? std::memchr(s + at, '<', size_t(size - at)) : nullptr;
        if (!hit) return true;
        const qsizetype lt = static_cast<const char*>(hit) - s;
        const rowsetchunks::Markup m = rowsetchunks::markupAt(s, size, lt);
        if (m.end < 0) return false;
        at = m.end;
        if (m.tag != rowsetchunks::Tag::Start || !rowsetchunks::tagNamed(s, size, lt, "rs:data")) continue;
        // The content is cut into chunks as next cuts it, each parsed as it is found, up to the
        // data's end tag (one walk over the rows' tags both finds the end and checks them).
        const qsizetype dataEnd = rowsetchunks::dataEndAfter(s, size, m.end);
        for (qsizetype from = m.end;;) {
            // The quick cuts from here on, checked at once; from the first that did not parse the
            // chunk is cut again by its tags, and the quick cuts go on after it.
            const qsizetype quickEnd = rowsetchunks::checkQuickChunks(s, from, dataEnd);
            if (quickEnd >= 0 && quickEnd == dataEnd) {
                contents.emplace_back(m.end, dataEnd);
                at = dataEnd;
                break;
            }
            if (quickEnd > from) from = quickEnd;
            bool closed = false;
            const qsizetype stop = rowsetchunks::chunkEnd(s, size, from, closed);
            rowsetchunks::parseChunk(s, from, stop, buffer, document, rowsetchunks::kCheckOnly);
            if (closed) {
                contents.emplace_back(m.end, stop);
                at = stop;  // the end tag is read as markup by the outer walk
                break;
            }
            from = stop;
        }
    }
}

}  // namespace zyl
