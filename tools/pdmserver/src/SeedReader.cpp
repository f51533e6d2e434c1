#include "SeedReader.h"

#include "SeedLoader.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace pdm {

namespace {

bool seedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The name of a start or end tag whose '<' (and '/') come before `from`.
QByteArray seedTagName(const QByteArray& text, qsizetype from, qsizetype end) {
    qsizetype to = from;
    while (to < end && !seedSpace(text[to]) && text[to] != '>' && text[to] != '/') ++to;
    return text.mid(from, to - from);
}

}  // namespace

SeedReader::SeedReader(QIODevice& in, const QString& path, qsizetype pieceBytes)
    : m_in(in), m_path(path), m_pieceBytes(std::max<qsizetype>(1, pieceBytes)) {}

bool SeedReader::readMore() {
    if (m_atEnd) return false;
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    const qsizetype have = m_buffer.size();
    if (m_buffer.capacity() < have + kBlock) m_buffer.reserve(std::max(have + kBlock, 2 * m_pieceBytes + kBlock));
    m_buffer.resize(have + kBlock);
    const qint64 n = m_in.read(m_buffer.data() + have, kBlock);
    m_buffer.resize(have + std::max<qint64>(0, n));
    if (n <= 0) m_atEnd = true;
    return n > 0;
}

void SeedReader::fail(const QString& reason, qsizetype at) const {
    throw SeedError(QStringLiteral("%1: not well-formed XML (%2 at offset %3)")
                        .arg(m_path, reason)
                        .arg(m_bufferOffset + at)
                        .toStdString());
}

qsizetype SeedReader::nextMarkup(qsizetype from) {
    for (;;) {
        const qsizetype at = m_buffer.indexOf('<', from);
        if (at >= 0) return at;
        from = m_buffer.size();
        if (!readMore()) return -1;
    }
}

qsizetype SeedReader::markupEnd(qsizetype at, bool* opens, bool* closes) {
    *opens = false;
    *closes = false;
    // Enough of the text to tell the markup's kind ("<![CDATA[" is the longest start).
    while (m_buffer.size() - at < 9 && readMore()) {
    }
    if (m_buffer.size() - at < 2) fail(QStringLiteral("a markup not closed at the end of the file"), at);
    const auto startsWith = [&](const char* start) {
        const qsizetype n = qsizetype(std::strlen(start));
        return m_buffer.size() - at >= n && QByteArrayView(m_buffer.constData() + at, n) == QByteArrayView(start, n);
    };
    // The position after the first `close` from `from` on, reading more as needed.
    const auto after = [&](qsizetype from, const char* close) {
        for (;;) {
            const qsizetype found = m_buffer.indexOf(close, from);
            if (found >= 0) return found + qsizetype(std::strlen(close));
            // A match may start in the last bytes already read.
            from = std::max(from, m_buffer.size() - qsizetype(std::strlen(close)) + 1);
            if (!readMore()) fail(QStringLiteral("a markup not closed at the end of the file"), at);
        }
    };
    if (startsWith("<!--")) return after(at + 4, "-->");
    if (startsWith("<![CDATA[")) return after(at + 9, "]]>");
    if (startsWith("<?")) return after(at + 2, "?>");
    // A tag, or a declaration ("<!DOCTYPE ...", which may hold a bracketed part): up to the
    // first '>' outside quoted values and brackets. The characters that are none of those marks
    // are passed over through a table, and a quoted value is skipped at once (most of a data
    // set's text is attribute values): character by character through the buffer's checked
    // access, the scan was a tenth of a large load.
    static constexpr auto kMarks = [] {
        std::array<bool, 256> marks{};
        for (const char c : {'"', '\'', '[', ']', '>'}) marks[uchar(c)] = true;
        return marks;
    }();
    const bool declaration = m_buffer.at(at + 1) == '!';
    int brackets = 0;
    qsizetype i = at + 1;
    for (;;) {
        const char* const data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        while (i < size && !kMarks[uchar(data[i])]) ++i;
        if (i >= size) {
            if (!readMore()) fail(QStringLiteral("a markup not closed at the end of the file"), at);
            continue;
        }
        const char c = data[i];
        if (c == '"' || c == '\'') {
            if (const void* quote = std::memchr(data + i + 1, c, size_t(size - i - 1))) {
                i = static_cast<const char*>(quote) - data + 1;
            } else {
                const char close[2] = {c, 0};
                i = after(i + 1, close);
            }
            continue;
        }
        if (c == '[' && declaration) {
            ++brackets;
        } else if (c == ']' && brackets > 0) {
            --brackets;
        } else if (c == '>' && brackets == 0) {
            if (data[at + 1] == '/') *closes = true;
            else if (!declaration && data[i - 1] != '/') *opens = true;
            return i + 1;
        }
        ++i;
    }
}

void SeedReader::readRoot() {
    qsizetype pos = 0;
    while (m_buffer.size() < 3 && readMore()) {
    }
    if (m_buffer.startsWith("\xEF\xBB\xBF")) pos = 3;  // the byte order mark of UTF-8
    for (;;) {
        const qsizetype at = nextMarkup(pos);
        for (qsizetype i = pos; i < (at < 0 ? m_buffer.size() : at); ++i)
            if (!seedSpace(m_buffer[i])) fail(QStringLiteral("text before the root element"), i);
        if (at < 0) fail(QStringLiteral("no root element"), m_buffer.size());
        bool opens = false, closes = false;
        const qsizetype end = markupEnd(at, &opens, &closes);
        if (closes) fail(QStringLiteral("an end tag before the root element"), at);
        const bool element = m_buffer[at + 1] != '!' && m_buffer[at + 1] != '?';
        if (!element) {
            pos = end;
            continue;
        }
        if (seedTagName(m_buffer, at + 1, end) != "SEED")
            throw SeedError((m_path + QStringLiteral(": the root element must be SEED")).toStdString());
        m_buffer.remove(0, end);
        m_bufferOffset += end;
        if (!opens) {  // <SEED/>: no children
            m_rootClosed = true;
            readEpilog(0);
        }
        return;
    }
}

void SeedReader::readEpilog(qsizetype pos) {
    for (;;) {
        const qsizetype at = nextMarkup(pos);
        for (qsizetype i = pos; i < (at < 0 ? m_buffer.size() : at); ++i)
            if (!seedSpace(m_buffer[i])) fail(QStringLiteral("text after the root element"), i);
        if (at < 0) return;
        if (m_buffer.size() - at < 2 && !readMore()) fail(QStringLiteral("a markup not closed at the end of the file"), at);
        if (m_buffer[at + 1] != '!' && m_buffer[at + 1] != '?') fail(QStringLiteral("an element after the root element"), at);
        bool opens = false, closes = false;
        pos = markupEnd(at, &opens, &closes);
    }
}

bool SeedReader::next(pugi::xml_document& piece) {
    piece.reset();
    // The last piece was parsed where it lies and stays there until the call after this one: the
    // text after it (a block at most) is copied to the front of the other buffer, which the piece
    // before the last one held, and the pieces go on there. Each buffer keeps its storage: a copy
    // of the whole remainder after every piece, and a buffer grown by doubling, had been a tenth
    // of a large load.
    if (m_taken > 0) {
        m_spare.resize(0);
        m_spare.append(m_buffer.constData() + m_taken, m_buffer.size() - m_taken);
        m_buffer.swap(m_spare);
        m_bufferOffset += m_taken;
        m_taken = 0;
    }
    if (!m_rootRead) {
        readRoot();
        m_rootRead = true;
    }
    if (m_rootClosed) return false;
    // Whole children of the root, up to the first boundary past the piece's size, or to the
    // root's end tag.
    qsizetype pos = 0, end = -1;
    int depth = 0;
    for (;;) {
        const qsizetype at = nextMarkup(pos);
        if (at < 0) fail(QStringLiteral("the root element SEED not closed"), m_buffer.size());
        bool opens = false, closes = false;
        pos = markupEnd(at, &opens, &closes);
        if (closes && depth == 0) {
            if (seedTagName(m_buffer, at + 2, pos) != "SEED") fail(QStringLiteral("the root element SEED closed by another end tag"), at);
            end = at;
            m_rootClosed = true;
            break;
        }
        depth += opens ? 1 : closes ? -1 : 0;
        if (depth == 0 && pos >= m_pieceBytes) {
            end = pos;
            break;
        }
    }
    if (m_rootClosed) readEpilog(pos);
    // Parsed where it lies (the parser ends its names and values in place), so the piece's text
    // is not copied.
    const pugi::xml_parse_result parsed =
        piece.load_buffer_inplace(m_buffer.data(), size_t(end), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!parsed) fail(QString::fromUtf8(parsed.description()), qsizetype(parsed.offset));
    m_pieceOffset = m_bufferOffset;
    m_taken = m_rootClosed ? m_buffer.size() : end;
    return true;
}

}  // namespace pdm
