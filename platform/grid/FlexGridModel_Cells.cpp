/*
 * Stores and serves the texts and formats of a grid's cells, and the row operations that work on
 * them. A row holds a slot number, and a column's texts and formats are kept under that slot, so
 * moving a row rearranges only the row list. Repeated texts are replaced by two-byte names and
 * equal formats by shared, counted entries, until a column proves too varied for the texts to gain
 * by it. The public setters check row, column and setting first, convert the value, write by slot
 * and then mostly report through changed(). Whole-table loads convert or replace many cells and
 * report once at the end.
 */
#include "FlexGridModel_p.h"

#include "ProcessMemory.h"

#include <QDate>
#include <QRegularExpression>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zyl {

using namespace gridModel;

// ---- Storage of cells and formats -----------------------------------------------------------

namespace {

// From 2 MB on (a column of some 90,000 rows); below, there is no whole huge page inside.
constexpr size_t kMappedFrom = size_t(2) << 20;

#if defined(__linux__)
// Rounds up to whole pages: with pages of 4096 bytes, 2097153 bytes become 2101248. Mapping and
// unmapping both derive the length from the same byte count, so they agree without storing it.
size_t mappedLength(size_t bytes) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
#endif

// Relaxed order is enough for this counter: it is only a figure to read, and no other data is
// published through it.
std::atomic<size_t> g_mappedColumnBytes{0};

}  // namespace

size_t FlexGridModel::mappedColumnBytes() noexcept { return g_mappedColumnBytes.load(std::memory_order_relaxed); }

// Returns zeroed storage or throws std::bad_alloc. The byte count alone decides between a mapping
// and the heap, so the release must be given the same count.
void* FlexGridModel::allocateColumnStorage(size_t bytes) {
#if defined(__linux__)
    if (bytes >= kMappedFrom) {
        // A mapping is zero until written, and written page by page as the elements are; it
        // begins on a huge page's boundary, so that all of it can be backed by huge pages.
        const size_t length = mappedLength(bytes);
        // mmap promises only page alignment, so 2 MB more than needed is mapped; a 2 MB boundary
        // with the full length behind it then lies somewhere inside.
        void* mapped = mmap(nullptr, length + kMappedFrom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto from = reinterpret_cast<std::uintptr_t>(mapped);
        // Rounds up to the next 2 MB boundary. A mapping at 3 MB gives a start at 4 MB: 1 MB is
        // cut off in front and 1 MB behind. One that is already aligned loses nothing in front and
        // the full 2 MB behind.
        const std::uintptr_t start = (from + kMappedFrom - 1) & ~std::uintptr_t(kMappedFrom - 1);
        if (start > from) munmap(mapped, start - from);
        const std::uintptr_t tail = from + length + kMappedFrom - (start + length);
        if (tail) munmap(reinterpret_cast<void*>(start + length), tail);
        void* storage = reinterpret_cast<void*>(start);
        adviseHugePages(storage, bytes);
        // Counts the rounded length, not the bytes asked for, because the release subtracts the
        // rounded length too.
        g_mappedColumnBytes.fetch_add(length, std::memory_order_relaxed);
        return storage;
    }
#endif
    void* storage = ::operator new(bytes);
    // Heap memory has arbitrary content, while a mapping starts as zeros; callers get zeros either
    // way.
    std::memset(storage, 0, bytes);
    return storage;
}

// The count must be the one given to allocateColumnStorage: a different one could send heap memory
// to munmap or a mapping to operator delete, or unmap the wrong length.
void FlexGridModel::releaseColumnStorage(void* storage, size_t bytes) noexcept {
#if defined(__linux__)
    if (bytes >= kMappedFrom) {
        const size_t length = mappedLength(bytes);
        // The surplus at both ends was unmapped at allocation, so the storage pointer and this
        // length cover all that is left of the mapping.
        munmap(storage, length);
        g_mappedColumnBytes.fetch_sub(length, std::memory_order_relaxed);
        return;
    }
#endif
    ::operator delete(storage);
}

namespace {

// The same value, object for object: the same type and the same bytes (a copy of one value
// shares its data, or holds the same plain bytes). Values that are only equal (a time in two
// zones, 1 and 1.0) are not the same: a cell reads back exactly what it was given.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    // Two invalid values have the same empty type and no bytes to compare.
    if (!a.isValid()) return true;
    // Equal strings in separate buffers count as different here. That costs at most a second
    // stored format, never a wrong one.
    return a.constData() == b.constData() || std::memcmp(a.constData(), b.constData(), size_t(a.metaType().sizeOf())) == 0;
}

bool sameFormat(const FlexGridModel::CellFormat& a, const FlexGridModel::CellFormat& b) {
    return a.backColor == b.backColor && a.foreColor == b.foreColor && a.bold == b.bold && sameValue(a.picture, b.picture) &&
           sameValue(a.data, b.data);
}

}  // namespace

// Gives a slot its format through an id, which is the position in m_stored plus one; 0 means no
// format. In order of preference it keeps the present entry, shares the entry given last, rewrites
// an entry only this slot uses, refills an unused entry, or appends a new one. Only the last given
// entry is looked at for sharing, so equal formats may be stored more than once.
void FlexGridModel::CellFormats::set(quint32 slot, const CellFormat& format, size_t slotCount) {
    if (format.isDefault()) {
        remove(slot);
        return;
    }
    const quint32 now = idOf(slot);
    if (now && sameFormat(m_stored[now - 1].format, format)) return;
    quint32 id = 0;
    // Filling a block with one format ends here for each cell after the first, so the whole block
    // shares a single entry.
    if (m_lastGiven && m_lastGiven != now && sameFormat(m_stored[m_lastGiven - 1].format, format)) {
        id = m_lastGiven;
    } else if (now && m_stored[now - 1].cells == 1) {
        // The cell alone names its format: changed in place.
        m_stored[now - 1].format = format;
        // The id and its count stay as they are, so neither the index nor the number of formatted
        // slots needs an update.
        m_lastGiven = now;
        return;
    } else if (!m_unused.empty()) {
        id = m_unused.back();
        m_unused.pop_back();
        m_stored[id - 1].format = format;
    } else {
        // Starts with a count of 0, since the common step below adds this slot, just as it does
        // for a shared or refilled entry.
        m_stored.push_back(Stored{format, 0});
        id = quint32(m_stored.size());
    }
    ++m_stored[id - 1].cells;
    if (now) release(now);
    else ++m_formatted;
    // Comes after m_formatted is raised, because setId compares that number with its limit to
    // choose the form of the index.
    setId(slot, id, slotCount);
    m_lastGiven = id;
}

// Records the id of a slot, in a hash while few slots have a format and in an array indexed by
// slot afterwards. An id of 0 takes the slot's entry away.
void FlexGridModel::CellFormats::setId(quint32 slot, quint32 id, size_t slotCount) {
    if (!m_dense) {
        // An index by slot once a 64th of the slots (and more than a few) have a format.
        constexpr size_t kSparseUpTo = 256;
        // For 90,000 slots the limit is 1406, so the 1407th formatted slot moves the index to the
        // array. Up to 16,384 slots the limit is 256. A removal never causes the move, which is
        // why remove() can pass a slot count of 0.
        if (!id || m_formatted <= std::max(kSparseUpTo, slotCount / 64)) {
            if (id) m_sparse.insert(slot, id);
            else m_sparse.remove(slot);
            return;
        }
        m_ofSlot.assign(std::max(size_t(slot) + 1, slotCount), 0);
        for (auto it = m_sparse.cbegin(); it != m_sparse.cend(); ++it) {
            // A slot in the hash may lie beyond the count known now, so the array grows rather
            // than being written past its end.
            if (it.key() >= m_ofSlot.size()) m_ofSlot.resize(size_t(it.key()) + 1, 0);
            m_ofSlot[it.key()] = it.value();
        }
        QHash<quint32, quint32>().swap(m_sparse);
        m_dense = true;
    }
    if (slot >= m_ofSlot.size()) m_ofSlot.resize(std::max(size_t(slot) + 1, slotCount), 0);
    m_ofSlot[slot] = id;
}

// Removing the last format goes through clear(), which frees the memory and returns the index to
// its sparse form. With formats left, an array index stays an array.
void FlexGridModel::CellFormats::remove(quint32 slot) {
    const quint32 id = idOf(slot);
    if (!id) return;
    release(id);
    --m_formatted;
    if (m_formatted == 0) clear();
    else setId(slot, 0, 0);
}

// Takes one slot off an entry's count. An entry nobody uses is emptied but keeps its place,
// because the ids of the others are positions; its own id waits in m_unused.
void FlexGridModel::CellFormats::release(quint32 id) {
    Stored& stored = m_stored[id - 1];
    if (--stored.cells) return;
    stored.format = CellFormat{};  // its picture and data go now
    m_unused.push_back(id);
    // Otherwise the id could be shared as the last given while it also waits in m_unused, and two
    // different formats would end up in one entry.
    if (m_lastGiven == id) m_lastGiven = 0;
}

// Swapping with temporaries gives the memory back; a vector's own clear() would keep its capacity.
void FlexGridModel::CellFormats::clear() {
    m_dense = false;
    decltype(m_ofSlot)().swap(m_ofSlot);
    QHash<quint32, quint32>().swap(m_sparse);
    std::vector<Stored>().swap(m_stored);
    std::vector<quint32>().swap(m_unused);
    m_formatted = 0;
    m_lastGiven = 0;
}

// Moves the formats to new slot numbers after slots were renumbered. A slot that maps to kNoSlot,
// or lies past the end of newSlot, loses its format.
void FlexGridModel::CellFormats::renumber(const std::vector<quint32>& newSlot, size_t slotCount) {
    if (isEmpty()) return;
    std::vector<std::pair<quint32, quint32>> kept;  // (new slot, id)
    // The pairs are collected before anything is written, since a new slot number may still belong
    // to another slot not yet moved. release() changes counts but not the index being walked.
    forEachSlot([&](quint32 s) {
        const quint32 id = idOf(s);
        const quint32 to = s < newSlot.size() ? newSlot[s] : kNoSlot;
        if (to == kNoSlot) release(id);
        else kept.emplace_back(to, id);
    });
    const size_t formatted = kept.size();
    std::vector<Stored> stored;
    std::vector<quint32> unused;
    // The entries are set aside while clear() resets the index. The kept ids and their counts stay
    // valid, so no format is copied.
    m_stored.swap(stored);
    m_unused.swap(unused);
    clear();
    m_stored.swap(stored);
    m_unused.swap(unused);
    // Given again from the sparse start: the index by slot comes back as the cells fill it.
    for (size_t i = 0; i < formatted; ++i) {
        // Counted up one by one, so that setId sees the same numbers as in an ordinary fill and
        // changes to the array at the same point.
        m_formatted = i + 1;
        setId(kept[i].first, kept[i].second, slotCount);
    }
}

// ---- A column's texts ------------------------------------------------------------------

const QString& FlexGridModel::CellTexts::emptyText() {
    static const QString empty;
    return empty;
}

// Chooses by the present form: names stay names, a column of plain texts that reaches kShareFrom
// tries names, and the rest just grows or shrinks. A column that gave up names has m_mayShare off
// and does not try again.
void FlexGridModel::CellTexts::resize(size_t count) {
    if (!m_plain) m_ids.resize(count);
    else if (m_mayShare && count >= kShareFrom) shareTexts(count);
    else m_texts.resize(count);
}

// Turns one text per slot into one name per slot, dropping the texts at or past the new count.
void FlexGridModel::CellTexts::shareTexts(size_t count) {
    ByRow<QString> texts;
    texts.swap(m_texts);
    m_ids.resize(count);
    // Must be off before the loop: idOf reports that it gave up by turning m_plain on again.
    m_plain = false;
    for (size_t slot = 0; slot < texts.size() && slot < count; ++slot) {
        if (texts[slot].isEmpty()) continue;
        const quint16 id = idOf(texts[slot]);
        if (m_plain) {
            // Too many different texts: the column keeps its texts as they were.
            m_texts.swap(texts);
            // When idOf gave up it rebuilt m_texts from the names given so far, which miss the
            // slots not yet visited; the swap brings back the full set, which still has the old
            // size.
            m_texts.resize(count);
            return;
        }
        m_ids[slot] = id;
    }
}

void FlexGridModel::CellTexts::swap(CellTexts& other) noexcept {
    std::swap(m_plain, other.m_plain);
    std::swap(m_mayShare, other.m_mayShare);
    m_texts.swap(other.m_texts);
    m_ids.swap(other.m_ids);
    m_named.swap(other.m_named);
    std::swap(m_namedCount, other.m_namedCount);
    m_nameOf.swap(other.m_nameOf);
    std::swap(m_written, other.m_written);
    m_recent.swap(other.m_recent);
}

// The text kept under the next name: a chunk's room never grows, so that the texts stay where
// they are.
void FlexGridModel::CellTexts::keepNamed(std::vector<std::vector<QString>>& named, const QString& text) {
    if (named.empty() || named.back().size() == kChunk) {
        named.emplace_back();
        named.back().reserve(kChunk);
        // With this entry in place a name is also a position: name n lies in chunk n >> 8 at n &
        // (kChunk - 1), so name 300 is entry 44 of chunk 1.
        if (named.size() == 1) named.back().emplace_back();  // name 0: the empty text
    }
    named.back().push_back(text);
}

// To be called whenever names change their meaning, because the entries hold names from before.
void FlexGridModel::CellTexts::forgetRecent() { std::vector<Recent>().swap(m_recent); }

// Finds or gives the name of a text. A result of 0 means either the empty text or that the column
// just went over to plain texts, so callers must look at m_plain again before using it.
quint16 FlexGridModel::CellTexts::idOf(const QString& text) {
    if (text.isEmpty()) return 0;
    ++m_written;
    Recent* recent = nullptr;
    if (!m_recent.empty()) {
        const auto place = quintptr(text.constData());
        // The low bits of buffer addresses hardly differ, so they are shifted out, and higher bits
        // are mixed in to spread the entries.
        recent = &m_recent[((place >> 4) ^ (place >> 12)) % kRecent];
        // The same buffer and length means the same text, which saves hashing its characters. An
        // id of 0 marks an entry not yet filled.
        if (recent->id && recent->text.constData() == text.constData() && recent->text.size() == text.size())
            return recent->id;
    } else if (m_written > 1024) {
        // Set up only after 1024 non-empty writes, so small columns do without it. This write
        // still goes unrecorded, as recent stays null until the next one.
        m_recent.resize(kRecent);
    }
    quint16 id = m_nameOf.value(text, 0);
    if (!id) {
        // Texts that mostly differ (keys, names, and a column written over and over with new
        // texts), or past what two bytes name: a text a cell costs less from here.
        if ((m_namedCount > 1024 && 2 * m_namedCount > m_written) || m_namedCount > kMostNamed) {
            // With 1500 names, counting the empty one, the column gives up if at most 2999 texts
            // were written, and goes on from 3000.
            keepTextPerCell();
            return 0;
        }
        id = quint16(m_namedCount++);
        // The count and the kept texts must advance together, because the name just taken from the
        // count is also the position this text gets.
        keepNamed(m_named, text);
        m_nameOf.insert(text, id);
    }
    if (recent) *recent = Recent{text, id};
    return id;
}

// Writes each slot's text out and drops everything that served the names. The texts must be built
// first, since they are looked up through the names.
void FlexGridModel::CellTexts::keepTextPerCell() {
    ByRow<QString> texts(m_ids.size());
    for (size_t slot = 0; slot < m_ids.size(); ++slot)
        if (const quint16 id = m_ids[slot]) texts[slot] = named(id);
    m_texts.swap(texts);
    ByRow<quint16>().swap(m_ids);
    std::vector<std::vector<QString>>().swap(m_named);
    // Back to the starting value: the empty text counts as a name.
    m_namedCount = 1;
    QHash<QString, quint16>().swap(m_nameOf);
    forgetRecent();
    m_written = 0;
    m_plain = true;
    m_mayShare = false;
}

// Drops names no cell uses any more and closes the gaps. If only 2 and 4 of the names 1 to 4 are
// in use, they become 1 and 2.
void FlexGridModel::CellTexts::keepOnlyNamedInUse() {
    std::vector<quint16> renamed(m_namedCount, 0);
    size_t written = 0;  // the cells that name a text: as many texts written as are held
    for (const quint16 id : m_ids) {
        // The table holds marks first; further down each mark is replaced by the new name, and
        // unused names stay 0.
        renamed[id] = 1;
        written += id != 0;
    }
    renamed[0] = 0;  // the empty text keeps its name
    std::vector<std::vector<QString>> named;
    QHash<QString, quint16> nameOf;
    size_t count = 1;
    for (size_t id = 1; id < m_namedCount; ++id) {
        if (!renamed[id]) continue;
        const QString& text = m_named[id >> 8][id & (kChunk - 1)];
        keepNamed(named, text);
        nameOf.insert(text, quint16(count));
        renamed[id] = quint16(count++);
    }
    for (quint16& id : m_ids) id = renamed[id];
    m_named.swap(named);
    m_nameOf.swap(nameOf);
    m_namedCount = count;
    // idOf weighs names against texts written, so both figures must describe what the column holds
    // now.
    m_written = written;
    forgetRecent();
}

// m_plain is tested twice because idOf may turn the column to plain texts in between; the text
// must then go to m_texts and the returned 0 be ignored.
void FlexGridModel::CellTexts::set(size_t slot, const QString& text) {
    if (!m_plain) {
        const quint16 id = idOf(text);
        if (!m_plain) {
            m_ids[slot] = id;
            return;
        }
    }
    m_texts[slot] = text;
}

void FlexGridModel::CellTexts::set(size_t slot, QString&& text) {
    if (!m_plain) {
        const quint16 id = idOf(text);
        if (!m_plain) {
            m_ids[slot] = id;
            return;
        }
    }
    // idOf takes the text by const reference, so it is still whole here even when the column has
    // just given up its names.
    m_texts[slot] = std::move(text);
}

// ---- Cells ----------------------------------------------------------------------------

QString FlexGridModel::TextMatrix(int row, int col) const {
    checkRow(row);
    checkCol(col);
    // Row to slot, then slot to text: a row's index says nothing about where its cells are stored.
    return m_columns[size_t(col)].cells[m_rows[size_t(row)].slot];
}

void FlexGridModel::setTextMatrix(int row, int col, const QString& text) {
    checkRow(row);
    checkCol(col);
    m_columns[size_t(col)].cells.set(m_rows[size_t(row)].slot, text);
    changed(flexChange::Content);
}

void FlexGridModel::setTextMatrix(int row, int col, QString&& text) {
    checkRow(row);
    checkCol(col);
    m_columns[size_t(col)].cells.set(m_rows[size_t(row)].slot, std::move(text));
    changed(flexChange::Content);
}

QString FlexGridModel::Text() const {
    // A negative current row or column means there is no current cell to read.
    if (m_row < 0 || m_col < 0) raiseInvalidRowCol();
    return TextMatrix(m_row, m_col);
}

void FlexGridModel::setText(const QString& text) {
    if (m_row < 0 || m_col < 0) raiseInvalidRowCol();
    setTextMatrix(m_row, m_col, text);
}

// Does no range check, so callers must have checked both indexes. The result is null for a cell
// without a format.
const FlexGridModel::CellFormat* FlexGridModel::cellFormat(int row, int col) const {
    return m_columns[size_t(col)].formats.of(m_rows[size_t(row)].slot);
}

void FlexGridModel::checkSetting(int setting) const {
    switch (setting) {
    case flex::cpText:
    case flex::cpPicture:
    case flex::cpBackColor:
    case flex::cpForeColor:
    case flex::cpFontBold:
    case flex::cpTextDisplay:
    case flex::cpData:
    case flex::cpVariantValue: return;
    default: raiseInvalidValue();
    }
}

// An omitted row or column means the current one. A cell without a format reads as colour 0, not
// bold, and an invalid value for picture and data.
QVariant FlexGridModel::Cell(int setting, int row, int col) const {
    checkSetting(setting);
    if (row == flex::Omitted) row = m_row;
    if (col == flex::Omitted) col = m_col;
    checkRow(row);
    checkCol(col);
    const CellFormat* f = cellFormat(row, col);
    switch (setting) {
    case flex::cpText: return TextMatrix(row, col);
    case flex::cpTextDisplay: return displayText(row, col);
    case flex::cpVariantValue: return typedValue(row, col);
    case flex::cpPicture: return f ? f->picture : QVariant();
    case flex::cpBackColor: return f ? qint64(f->backColor) : qint64(0);
    case flex::cpForeColor: return f ? qint64(f->foreColor) : qint64(0);
    case flex::cpFontBold: return f ? f->bold : false;
    case flex::cpData: return f ? f->data : QVariant();
    }
    // Not reached for a setting that checkSetting let through, as the switch above answers each of
    // them.
    raiseInvalidValue();
}

// Changes one property of a cell's format and hands the whole format back to the column, which
// drops it if it has become the default.
void FlexGridModel::setFormatValue(int setting, int row, int col, const QVariant& value) {
    Column& c = m_columns[size_t(col)];
    const quint32 slot = m_rows[size_t(row)].slot;
    // A colour or boldness the cell has already changes nothing: a block's reset (a find clears
    // the colours of every cell before it marks) no longer copies each formatted cell's format.
    const CellFormat* now = c.formats.of(slot);
    if (setting == flex::cpBackColor || setting == flex::cpForeColor || setting == flex::cpFontBold) {
        if (setting == flex::cpFontBold) {
            if ((now && now->bold) == (value.isValid() && CBool(value))) return;
        } else {
            const quint32 colour = colourOf(value);
            if ((now ? (setting == flex::cpBackColor ? now->backColor : now->foreColor) : 0u) == colour) return;
        }
    }
    // Works on a copy, because the stored entry may be shared with other cells that must not
    // change.
    CellFormat f = now ? *now : CellFormat{};
    switch (setting) {
    case flex::cpPicture: f.picture = isNothingValue(value) ? QVariant() : value; break;
    case flex::cpBackColor:
        f.backColor = colourOf(value);
        // Only ever raised here. It may outlast the last coloured cell, so true means there may be
        // a colour, while false lets setCell skip the column.
        if (f.backColor != 0) c.backColoured = true;
        break;
    case flex::cpForeColor: f.foreColor = colourOf(value); break;
    case flex::cpFontBold: f.bold = value.isValid() && CBool(value); break;
    case flex::cpData: f.data = value; break;
    default: raiseInvalidValue();
    }
    c.formats.set(slot, f, c.cells.size());
}

void FlexGridModel::setCell(int setting, const QVariant& value) {
    setCell(setting, flex::Omitted, flex::Omitted, flex::Omitted, flex::Omitted, value);
}

// Sets one property for a block of cells. Display text and typed value are derived from the text,
// so they can be read but not set.
void FlexGridModel::setCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
    checkSetting(setting);
    if (setting == flex::cpTextDisplay || setting == flex::cpVariantValue) raiseInvalidValue();
    // The selection's end is used only if both rows are omitted. With row1 given as 5 and row2
    // omitted, the block is row 5 alone; columns work the same way.
    if (row1 == flex::Omitted) {
        row1 = m_row;
        if (row2 == flex::Omitted) row2 = m_rowSel;
    }
    if (col1 == flex::Omitted) {
        col1 = m_col;
        if (col2 == flex::Omitted) col2 = m_colSel;
    }
    if (row2 == flex::Omitted) row2 = row1;
    if (col2 == flex::Omitted) col2 = col1;
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    // A selection can run upwards: from current row 8 to selected row 3, the block is rows 3 to 8.
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);

    if (setting == flex::cpText) {
        const QString text = cellTextOf(value);
        for (int c = col1; c <= col2; ++c)
            for (int r = row1; r <= row2; ++r) m_columns[size_t(c)].cells.set(m_rows[size_t(r)].slot, text);
        changed(flexChange::Content);
        return;
    }
    // The value is checked here, once: a colour that is no number raises before anything changes.
    bool clearing = false;
    switch (setting) {
    case flex::cpBackColor:
    case flex::cpForeColor: clearing = colourOf(value) == 0; break;
    case flex::cpFontBold: clearing = !(value.isValid() && CBool(value)); break;
    case flex::cpPicture: clearing = isNothingValue(value); break;
    default: clearing = !value.isValid(); break;
    }
    const int blockRows = row2 - row1 + 1;
    // A reset of the back colour of every data row leaves the column without one unless a
    // fixed row above the block has one.
    const bool dataRowsReset = clearing && setting == flex::cpBackColor && row1 <= m_fixedRows && row2 >= Rows() - 1;
    for (int c = col1; c <= col2; ++c) {
        Column& column = m_columns[size_t(c)];
        if (clearing) {
            // Without this flag no cell of the column can have a back colour, so there is nothing
            // to reset.
            if (setting == flex::cpBackColor && !column.backColoured) continue;
            if (dataRowsReset) {
                bool fixedColoured = false;
                for (int r = 0; r < row1 && !fixedColoured; ++r) {
                    const CellFormat* f = cellFormat(r, c);
                    fixedColoured = f && f->backColor != 0;
                }
                column.backColoured = fixedColoured;
            }
            if (column.formats.isEmpty()) continue;
            if (column.formats.size() < size_t(blockRows)) {
                // Few formatted cells in a big block: visit those, not the block.
                ensureSlotMap();
                // The rows are collected first, because clearing a value can remove a slot from
                // the very index that forEachSlot is walking.
                std::vector<int> rows;
                column.formats.forEachSlot([&](quint32 slot) {
                    const int r = m_slotToRow[slot];
                    if (r >= row1 && r <= row2) rows.push_back(r);
                });
                for (int r : rows) setFormatValue(setting, r, c, value);
                continue;
            }
        }
        if (!clearing && (setting == flex::cpPicture || setting == flex::cpData)) {
            // A picture or data given to a block of cells without a format (a tree's rows as they
            // are filled): each takes the one format made for the block, the others change theirs.
            CellFormat given;
            (setting == flex::cpPicture ? given.picture : given.data) = value;
            for (int r = row1; r <= row2; ++r) {
                const quint32 slot = m_rows[size_t(r)].slot;
                // A cell with a format of its own keeps its colours and boldness, so only the one
                // property is changed in it.
                if (column.formats.of(slot)) setFormatValue(setting, r, c, value);
                else column.formats.set(slot, given, column.cells.size());
            }
            continue;
        }
        for (int r = row1; r <= row2; ++r) setFormatValue(setting, r, c, value);
    }
    changed(flexChange::Content);
}

// Captions come first, for data rows only, then the column's format. A text that does not parse as
// the format needs is shown as it is.
QString FlexGridModel::displayText(int row, int col) const {
    const QString text = TextMatrix(row, col);
    const Column& c = m_columns[size_t(col)];
    if (!c.captions.isEmpty() && row >= m_fixedRows) {
        const auto caption = c.captions.constFind(text);
        if (caption != c.captions.constEnd()) return caption.value();
    }
    if (c.format.isEmpty() || text.isEmpty()) return text;
    const QString f = c.format.trimmed().toLower();
    QDateTime dt;
    const QLocale locale;
    if (f == QLatin1String("short date")) {
        if (parseDateText(text, &dt)) return flexLocale::shortDateText(dt.date(), locale);
    } else if (f == QLatin1String("long date")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.date(), QLocale::LongFormat);
    } else if (f == QLatin1String("short time")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.time(), QLocale::ShortFormat);
    } else if (f == QLatin1String("long time")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.time(), QLocale::LongFormat);
    } else if (f == QLatin1String("general date")) {
        if (parseDateText(text, &dt)) return flexLocale::dateTimeText(dt, locale);
    } else if (f == QLatin1String("server date")) {
        // "M/D/YYYY" exactly (month and day of one or two digits), then nothing or a blank.
        static const QRegularExpression wire(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:$|\\s)"));
        const QRegularExpressionMatch m = wire.match(text);
        if (m.hasMatch()) {
            // The captures are month, day, year, while QDate takes year, month, day: "3/7/2024
            // 10:00" is 7 March 2024. "13/45/2024" fits the pattern but is no valid day, so its
            // text is returned unchanged.
            const QDate day(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
            if (day.isValid()) return flexLocale::shortDateText(day, locale);
        }
    }
    return text;
}

// Reads the text as the column's data type. Text that does not convert comes back as text rather
// than as an error.
QVariant FlexGridModel::typedValue(int row, int col) const {
    const QString text = TextMatrix(row, col);
    const int type = m_columns[size_t(col)].dataType;
    if (isNumericType(type)) {
        double d = 0;
        if (parseNumberText(text, &d)) {
            // In a whole-number column "5" gives the int 5, while "5.5" and "3000000000" stay
            // doubles. So does "-2147483648", because its magnitude is not below the limit.
            if ((type == flex::dtLong || type == flex::dtShort) && d == std::floor(d) && std::fabs(d) < 2147483648.0)
                return int(d);
            return d;
        }
        return text;
    }
    if (type == flex::dtDate) {
        QDateTime dt;
        // A time of midnight cannot be told from no time, so such a value is returned as a date
        // alone.
        if (parseDateText(text, &dt)) return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        return text;
    }
    if (type == flex::dtBoolean && !text.isEmpty()) {
        try {
            return CBool(text);
        } catch (const VbError&) {
            return text;
        }
    }
    return text;
}

void FlexGridModel::LoadArray(const QVariant& table) {
    LoadArray(toArray(table));
}

// The first dimension runs over columns and the second over records; any other number of
// dimensions raises a type mismatch.
void FlexGridModel::LoadArray(const VbArray& table) {
    if (table.dimensions() != 2) vbRaise(err::TypeMismatch, QString(), source());
    const int positions = table.count(1);
    const int records = table.count(2);
    // Convert first, so that a value without text leaves the grid as it was. Replies
    // repeat days a lot: each distinct date (and date with time) is formatted once.
    std::vector<QString> texts(static_cast<size_t>(positions) * size_t(std::max(records, 0)));
    QHash<qint64, QString> dayTexts;
    QHash<QPair<qint64, int>, QString> momentTexts;  // (instant, offset from UTC)
    auto textOf = [&](const QVariant& v) -> QString {
        const int type = v.metaType().id();
        if (type == QMetaType::QDate) {
            const qint64 day = v.toDate().toJulianDay();
            auto it = dayTexts.constFind(day);
            if (it == dayTexts.constEnd()) it = dayTexts.insert(day, cellTextOf(v));
            return it.value();
        }
        if (type == QMetaType::QDateTime && v.toDateTime().isValid()) {
            const QDateTime dt = v.toDateTime();
            // The offset is part of the key because one instant in two zones is two different
            // local times, and so two texts.
            const QPair<qint64, int> moment{dt.toMSecsSinceEpoch(), dt.offsetFromUtc()};
            auto it = momentTexts.constFind(moment);
            if (it == momentTexts.constEnd()) it = momentTexts.insert(moment, cellTextOf(v));
            return it.value();
        }
        return cellTextOf(v);
    };
    // The texts lie column by column: with 3 records, record 1 of column 2 is at 2 * 3 + 1 = 7.
    // Adding the lower bounds lets the array start at any index.
    for (int j = 0; j < positions; ++j)
        for (int r = 0; r < records; ++r)
            texts[size_t(j) * records + r] = textOf(table.at(table.lbound(1) + j, table.lbound(2) + r));
    if (m_editing) cancelEdit();
    // Columns are added when the array has more, but never removed.
    if (positions > Cols()) setCols(positions);
    // The records replace the data rows as a whole.
    removeRows(m_fixedRows, Rows() - m_fixedRows);
    insertRows(m_fixedRows, records);
    for (int j = 0; j < positions; ++j) {
        Column& c = m_columns[size_t(j)];
        for (int r = 0; r < records; ++r)
            c.cells.set(m_rows[size_t(m_fixedRows + r)].slot, std::move(texts[size_t(j) * records + r]));
    }
    changed(flexChange::Content | flexChange::Layout);
}

// Sizes the grid to the fields and records, so columns beyond them go. The field names become the
// column keys and, if there is a fixed row, the texts of row 0.
void FlexGridModel::setDataSource(const QStringList& fieldNames, const QList<QStringList>& records) {
    if (m_editing) cancelEdit();
    setCols(int(fieldNames.size()));
    setRows(m_fixedRows + int(records.size()));
    for (int c = 0; c < Cols(); ++c) {
        Column& col = m_columns[size_t(c)];
        col.key = fieldNames[c];
        if (m_fixedRows > 0) col.cells.set(m_rows[0].slot, fieldNames[c]);
        // A record shorter than the field list writes empty texts, so nothing from earlier rows
        // shows through.
        for (int r = 0; r < records.size(); ++r)
            col.cells.set(m_rows[size_t(m_fixedRows + r)].slot, c < records[r].size() ? records[r][c] : QString());
    }
    // Bound, the grid's current cell is the first cell of the first data row.
    if (Rows() > m_fixedRows && Cols() > m_fixedCols) {
        m_row = m_rowSel = m_fixedRows;
        m_col = m_colSel = m_fixedCols;
        if (m_selectionMode == flex::selListBox) applyListSelection(0, m_row, m_rowSel, -1);
    }
    changed(flexChange::Content | flexChange::Layout | flexChange::Current);
}

// Empties texts and formats but keeps rows and columns, along with row data, heights and hidden
// flags.
void FlexGridModel::Clear() {
    if (m_editing) cancelEdit();
    for (Column& c : m_columns) {
        // Every slot empty again, and the texts the column kept go with them.
        CellTexts empty(c.cells.size());
        c.cells.swap(empty);
        c.formats.clear();
    }
    changed(flexChange::Content);
}

// ---- Rows ----------------------------------------------------------------------------------

bool FlexGridModel::RowHidden(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].flags & RowHiddenFlag;
}

// Only a real change of the flag marks the visible rows as outdated and reports a layout change.
void FlexGridModel::setRowHidden(int row, bool hidden) {
    checkRow(row);
    quint8& f = m_rows[size_t(row)].flags;
    const quint8 before = f;
    f = hidden ? quint8(f | RowHiddenFlag) : quint8(f & ~RowHiddenFlag);
    if (f != before) {
        m_visibleDirty = true;
        changed(flexChange::Layout);
    }
}

QVariant FlexGridModel::RowData(int row) const {
    checkRow(row);
    // Kept by slot like the cells, so the data follows its row when the row is moved.
    return m_rowData.value(m_rows[size_t(row)].slot);
}

void FlexGridModel::setRowData(int row, const QVariant& data) {
    checkRow(row);
    const quint32 slot = m_rows[size_t(row)].slot;
    if (data.isValid()) m_rowData.insert(slot, data);
    else m_rowData.remove(slot);
}

int FlexGridModel::RowHeight(int row) const {
    checkRow(row);
    if (m_rowHeights.isEmpty()) return defaultRowHeight();
    return m_rowHeights.value(m_rows[size_t(row)].slot, defaultRowHeight());
}

// A height of -1 takes the row's own height away, so the default applies again; 0 is stored as a
// height. Anything below -1 raises.
void FlexGridModel::setRowHeight(int row, int twips) {
    checkRow(row);
    if (twips < -1) raiseInvalidValue();
    const quint32 slot = m_rows[size_t(row)].slot;
    if (twips < 0) m_rowHeights.remove(slot);
    else m_rowHeights.insert(slot, twips);
    changed(flexChange::Layout);
}

// Shifts the rows between the two places by one. In A B C D, moving row 1 to position 3 gives A C
// D B, and moving row 3 to position 1 gives A D B C.
void FlexGridModel::setRowPosition(int row, int position) {
    checkRow(row);
    checkRow(position);
    if (row == position) return;
    if (row < position)
        std::rotate(m_rows.begin() + row, m_rows.begin() + row + 1, m_rows.begin() + position + 1);
    else
        std::rotate(m_rows.begin() + position, m_rows.begin() + row, m_rows.begin() + row + 1);
    // Rows above the lower of the two positions kept their places, so the follow-up work can start
    // there.
    rowsReordered(std::min(row, position));
}

// An omitted index, or one equal to the row count, appends the row. The item's tab-separated parts
// fill the columns from the left.
void FlexGridModel::AddItem(const QString& item, int index) {
    if (index == flex::Omitted) index = Rows();
    if (index < 0 || index > Rows()) raiseInvalidRowCol();
    insertRows(index, 1);
    const quint32 slot = m_rows[size_t(index)].slot;
    if (!item.isEmpty()) {
        int c = 0;
        qsizetype from = 0;
        while (c < Cols()) {
            const qsizetype tab = item.indexOf(QLatin1Char('\t'), from);
            // Without a further tab, the length -1 takes the rest of the item. Parts beyond the
            // last column are dropped: "a\tb\tc" in two columns leaves out c.
            m_columns[size_t(c)].cells.set(slot, item.mid(from, tab < 0 ? -1 : tab - from));
            ++c;
            if (tab < 0) break;
            from = tab + 1;
        }
    }
}

void FlexGridModel::insertEmptyRows(int index, int count) {
    if (index < 0 || index > Rows() || count < 0) raiseInvalidRowCol();
    insertRows(index, count);
}

// Neither checks the row nor reports a change, so that many rows can be written cheaply; finish()
// reports for all of them. Passing hidden as false leaves a hidden flag that is already set.
void FlexGridModel::RowWriter::setNode(int row, int level, bool hidden) {
    // The upper limit is the largest value the qint16 level can hold.
    if (level < 0 || level > 32767) raiseInvalidValue();
    RowRec& rec = m_grid.m_rows[size_t(row)];
    rec.level = qint16(level);
    rec.flags = quint8(rec.flags | RowSubtotal);
    if (hidden) rec.flags = quint8(rec.flags | RowHiddenFlag);
}

// Takes effect once; further calls do nothing. Depths are invalidated from the writer's first row
// on.
void FlexGridModel::RowWriter::finish() {
    if (m_finished) return;
    m_finished = true;
    m_grid.invalidateDepth(m_first);
    m_grid.m_visibleDirty = true;
    m_grid.changed(flexChange::Layout | flexChange::Content);
}

void FlexGridModel::RemoveItem(int row) {
    checkRow(row);
    removeRows(row, 1);
}
}  // namespace zyl
