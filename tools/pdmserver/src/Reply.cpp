#include "Reply.h"

#include "Limits.h"
#include "ReadTurns.h"

#include <QSet>

#include <array>

#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif


namespace pdm {

namespace {
void setText(pugi::xml_node node, const QString& text) {
    if (!text.isEmpty()) node.append_child(pugi::node_pcdata).set_value(u8(text).constData());
}
pugi::xml_node appendTextElement(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node e = parent.append_child(name);
    setText(e, text);
    return e;
}
}  // namespace

void appendMessage(pugi::xml_node messages, const Message& message) {
    pugi::xml_node m = messages.append_child("Message");
    appendTextElement(m, "Code", message.code);
    appendTextElement(m, "Description", message.description());
    pugi::xml_node data = m.append_child("Data");
    for (const DataElement& d : message.data) {
        pugi::xml_node e = data.append_child(u8(d.name).constData());
        for (const auto& [name, value] : d.attributes)
            e.append_attribute(u8(name).constData()).set_value(u8(value).constData());
    }
}

QString combineResultCodes(const QStringList& codes) {
    if (codes.isEmpty()) return rc::OK;
    bool allOk = true, allError = true, anySuccess = false;
    for (const QString& c : codes) {
        if (c != rc::OK) allOk = false;
        if (c != rc::ERROR) allError = false;
        if (c == rc::OK || c == rc::WARNING) anySuccess = true;
    }
    if (allOk) return rc::OK;
    if (allError) return rc::ERROR;
    if (!anySuccess) return rc::FAILED;
    return rc::WARNING;
}

ReplyDocument::ReplyDocument() { m_response = m_doc.append_child("Response"); }

pugi::xml_node ReplyDocument::addMethodResponse(const QString& methodId, const QString& name) {
    if (!m_methodResponses) m_methodResponses = m_doc.append_child("MethodResponses");  // moved under Response later
    pugi::xml_node mr = m_methodResponses.append_child("MethodResponse");
    appendTextElement(mr, "MethodID", methodId);
    appendTextElement(mr, "Name", name);
    return mr.append_child("DeResult");
}

void ReplyDocument::finishMethodResponse(pugi::xml_node deResult, const QString& resultCode,
                                         const QList<Message>& messages) {
    pugi::xml_node mr = deResult.parent();
    pugi::xml_node code = mr.insert_child_before("ResultCode", deResult);
    setText(code, resultCode);
    pugi::xml_node list = mr.insert_child_before("Messages", deResult);
    for (const Message& m : messages) appendMessage(list, m);
    m_codes << resultCode;
    m_methodMessages += messages;
}

void ReplyDocument::setEnvelopeFailure(const QString& resultCode, const Message& message) {
    m_envelopeFailure = true;
    m_envelopeCode = resultCode;
    m_envelopeMessage = message;
}

QList<QByteArray> ReplyDocument::serialiseParts() {
    appendTextElement(m_response, "ResultCode", m_envelopeFailure ? m_envelopeCode : combineResultCodes(m_codes));
    pugi::xml_node messages = m_response.append_child("Messages");
    if (m_envelopeFailure) {
        appendMessage(messages, m_envelopeMessage);
    } else {
        for (const Message& m : m_methodMessages) appendMessage(messages, m);
        if (m_methodResponses) m_response.append_move(m_methodResponses);
    }
    const QByteArray text = serialiseRaw(m_response);
    const ReplyBudget* budget = ReplyBudget::current();
    return budget ? budget->splice(text) : QList<QByteArray>{text};
}

QByteArray ReplyDocument::serialise() { return joined(serialiseParts()); }

QByteArray joined(const QList<QByteArray>& parts) {
    if (parts.size() == 1) return parts.first();
    qsizetype size = 0;
    for (const QByteArray& p : parts) size += p.size();
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& p : parts) out += p;
    return out;
}

namespace {
thread_local ReplyBudget* t_budget = nullptr;

// Advice only: where the kernel has no transparent huge pages, or refuses, the pages stay small.
void adviseHugePages(char* data, qsizetype size) {
#ifdef __linux__
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t low = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t high = (begin + std::uintptr_t(size)) & ~(kHugePage - 1);
    if (high > low) madvise(reinterpret_cast<void*>(low), high - low, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
}  // namespace

void ReplyBudget::charge(qint64 bytes) {
    if (m_left.fetch_sub(bytes, std::memory_order_relaxed) - bytes < 0)
        throw RequestRefused(kCodeReplyTooLarge, QStringLiteral("the reply would be larger than %1 bytes")
                                                     .arg(requestLimits().maxReplyBytes));
}

void ReplyBudget::chargeCurrent(qint64 bytes) {
    if (t_budget) t_budget->charge(bytes);
}

ReplyBudget* ReplyBudget::current() { return t_budget; }

int ReplyBudget::addPart() {
    m_parts.emplace_back();
    return int(m_parts.size()) - 1;
}

// The first chunk of a part is an ordinary one of about 1 MB (most rowsets are far smaller). The
// further ones are of 16 MB, and the whole huge pages inside them are advised to the kernel as
// such: written into fresh 4 KB pages, a reply of tens of MB took a page fault per page, on a
// virtual machine a third of the request's time (the memory of one reply is new to the process
// each time: it is given back when the reply has gone).
QByteArray& ReplyBudget::appendTo(int index) {
    constexpr qsizetype kFirstChunk = 1 << 20;
    constexpr qsizetype kChunk = qsizetype(16) << 20;
    QList<QByteArray>& chunks = m_parts[size_t(index)];
    const qsizetype full = chunks.size() > 1 ? kChunk : kFirstChunk;
    if (chunks.isEmpty() || chunks.last().size() >= full) {
        const qsizetype size = chunks.isEmpty() ? kFirstChunk : kChunk;
        chunks.emplaceBack();
        // Room for the rows that begin before the chunk is full.
        chunks.last().reserve(size + size / 4);
        if (chunks.size() > 1) adviseHugePages(chunks.last().data(), chunks.last().capacity());
    }
    return chunks.last();
}

void ReplyBudget::movePart(int from, int to) {
    QList<QByteArray>& source = m_parts[size_t(from)];
    QList<QByteArray>& target = m_parts[size_t(to)];
    for (QByteArray& chunk : source)
        if (!chunk.isEmpty()) target << std::move(chunk);
    source.clear();
}

QList<QByteArray> ReplyBudget::splice(const QByteArray& serialised) const {
    static const QByteArray marker = "<?zylrows ";
    qsizetype at = serialised.indexOf(marker);
    if (at < 0) return {serialised};
    QList<QByteArray> out;
    qsizetype from = 0;
    while (at >= 0) {
        const qsizetype end = serialised.indexOf("?>", at);
        if (end < 0) break;
        const int index = serialised.mid(at + marker.size(), end - at - marker.size()).trimmed().toInt();
        if (at > from) out << serialised.mid(from, at - from);
        if (index >= 0 && size_t(index) < m_parts.size())
            for (const QByteArray& c : m_parts[size_t(index)])
                if (!c.isEmpty()) out << c;
        from = end + 2;
        at = serialised.indexOf(marker, from);
    }
    if (from < serialised.size()) out << serialised.mid(from);
    return out;
}

namespace {

// An attribute value as pugixml writes one, from UTF-16 straight into the row text in one
// pass (no UTF-8 copy of every value): a character XML 1.0 forbids becomes U+FFFD, as u8
// makes it; markup characters and quotes are escaped, and tab, line feed and carriage
// return written as references (kept through attribute normalisation). Runs of other than
// ASCII characters go through u8. Written at `to`, which has room for
// kMaxAttributeBytesPerChar bytes per UTF-16 unit of the value; gives the end of what it wrote.
constexpr qsizetype kMaxAttributeBytesPerChar = 6;  // "&quot;"; UTF-8 takes at most 3
char* writeAttributeText(char* to, const QString& value) {
    const char16_t* p = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype n = value.size();
    const auto put = [&to](const char* text, size_t size) {
        std::memcpy(to, text, size);
        to += size;
    };
    // The ASCII characters written as they are.
    static constexpr auto kPlain = [] {
        std::array<bool, 0x80> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[size_t(c)] = c != '&' && c != '<' && c != '>' && c != '"';
        return plain;
    }();
    qsizetype i = 0;
    while (i < n) {
        // A run that needs no escaping is copied as it is.
        while (i < n && p[i] < 0x80 && kPlain[p[i]]) *to++ = char(p[i++]);
        if (i >= n) break;
        const char16_t c = p[i];
        if (c >= 0x80) {
            qsizetype j = i;
            while (j < n && p[j] >= 0x80) ++j;
            const QByteArray run = u8(value.mid(i, j - i));
            put(run.constData(), size_t(run.size()));
            i = j;
            continue;
        }
        switch (c) {
        case u'&': put("&amp;", 5); break;
        case u'<': put("&lt;", 4); break;
        case u'>': put("&gt;", 4); break;
        case u'"': put("&quot;", 6); break;
        case u'\t': put("&#09;", 5); break;
        case u'\n': put("&#10;", 5); break;
        case u'\r': put("&#13;", 5); break;
        default:
            if (c < 0x20)
                put("\xEF\xBF\xBD", 3);
            else
                *to++ = char(c);
        }
        ++i;
    }
    return to;
}
}  // namespace

ReplyBudget::Scope::Scope(ReplyBudget& budget) : m_previous(t_budget) { t_budget = &budget; }
ReplyBudget::Scope::~Scope() { t_budget = m_previous; }

// Linear in the number of fields (a hash of those seen): a request may name thousands.
// A name beginning with "xmlns" is left out: as an attribute of "z:row" it would
// declare a namespace and make the rowset unreadable to a namespace-aware parser.
QStringList RowsetWriter::uniqueFields(const QStringList& fields) {
    QStringList unique;
    QSet<QString> seen;
    seen.reserve(fields.size());
    for (const QString& f : fields) {
        if (f.startsWith(QLatin1String("xmlns"))) continue;
        if (!seen.contains(f)) {
            seen.insert(f);
            unique << f;
        }
    }
    return unique;
}

RowsetWriter::RowsetWriter(pugi::xml_node deResult, const QStringList& fields) : m_fields(uniqueFields(fields)) {
    pugi::xml_node xml = deResult.append_child("xml");
    xml.append_attribute("xmlns:s") = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
    xml.append_attribute("xmlns:dt") = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
    xml.append_attribute("xmlns:rs") = "urn:schemas-microsoft-com:rowset";
    xml.append_attribute("xmlns:z") = "#RowsetSchema";
    pugi::xml_node schema = xml.append_child("s:Schema");
    schema.append_attribute("id") = "RowsetSchema";
    pugi::xml_node type = schema.append_child("s:ElementType");
    type.append_attribute("name") = "row";
    type.append_attribute("content") = "eltOnly";
    int number = 1;
    for (const QString& f : m_fields) {
        m_names << u8(f);
        ReplyBudget::chargeCurrent(m_names.last().size() * 2 + 80);
        pugi::xml_node at = type.append_child("s:AttributeType");
        at.append_attribute("name") = m_names.last().constData();
        at.append_attribute("rs:number") = number++;
        at.append_child("s:datatype").append_attribute("dt:type") = "string";
    }
    m_data = xml.append_child("rs:data");
}

RowsetWriter::RowsetWriter(const RowsetWriter& rowset, ReplyBudget& budget)
    : m_fields(rowset.m_fields), m_names(rowset.m_names), m_part(budget.addPart()), m_budget(&budget) {}

void RowsetWriter::adopt(RowsetWriter& segment) {
    ReplyBudget* budget = segment.m_budget;
    if (!budget || segment.m_rows == 0) return;
    if (m_part < 0) {
        m_part = budget->addPart();
        pugi::xml_node marker = m_data.append_child(pugi::node_pi);
        marker.set_name("zylrows");
        marker.set_value(QByteArray::number(m_part).constData());
    }
    budget->movePart(segment.m_part, m_part);
    m_rows += segment.m_rows;
    segment.m_rows = 0;
}

void RowsetWriter::addRow(const QStringList& values) {
    writeRow(values.size(), [&values](qsizetype i) -> const QString& { return values[i]; });
}

void RowsetWriter::addRow(const QList<const QString*>& values) {
    writeRow(values.size(), [&values](qsizetype i) -> const QString& { return *values[i]; });
}

template <class ValueAt>
void RowsetWriter::writeRow(qsizetype count, ValueAt valueAt) {
    readCheckpoint();  // between two rows a long read lets waiting requests go first
    if (ReplyBudget* budget = m_budget ? m_budget : ReplyBudget::current()) {
        if (m_part < 0) {
            m_part = budget->addPart();
            pugi::xml_node marker = m_data.append_child(pugi::node_pi);
            marker.set_name("zylrows");
            marker.set_value(QByteArray::number(m_part).constData());
        }
        QByteArray& out = budget->appendTo(m_part);
        const qsizetype before = out.size();
        // Room for the longest the row can be, written through a pointer and cut to its length:
        // appending piece by piece checked and grew the text a few dozen times a row.
        qsizetype room = 16;
        for (int i = 0; i < m_names.size(); ++i)
            room += m_names[i].size() + 4 + (i < count ? valueAt(i).size() * kMaxAttributeBytesPerChar : 0);
        out.resize(before + room);
        char* const start = out.data() + before;
        char* to = start;
        const auto put = [&to](const char* text, size_t size) {
            std::memcpy(to, text, size);
            to += size;
        };
        put("<z:row", 6);
        for (int i = 0; i < m_names.size(); ++i) {
            *to++ = ' ';
            put(m_names[i].constData(), size_t(m_names[i].size()));
            put("=\"", 2);
            if (i < count) to = writeAttributeText(to, valueAt(i));
            *to++ = '"';
        }
        put("></z:row>", 9);
        out.resize(before + (to - start));
        ++m_rows;
        budget->charge(qint64(to - start));
        return;
    }
    pugi::xml_node row = m_data.append_child("z:row");
    qint64 bytes = 20;
    for (int i = 0; i < m_names.size(); ++i) {
        const QByteArray value = i < count ? u8(valueAt(i)) : QByteArray();
        bytes += m_names[i].size() + value.size() + 4;
        row.append_attribute(m_names[i].constData()).set_value(value.constData());
    }
    ReplyBudget::chargeCurrent(bytes);
    ++m_rows;
}

}  // namespace pdm
