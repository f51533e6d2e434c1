#include "Comm2Response.h"

#include "Variant.h"
#include "VbError.h"

#include <pugixml.hpp>

#include "rowset/RowsetChunks.h"

#include <string>
#include <utility>
#include <vector>

namespace zylcomm2 {

// ---- messages ------------------------------------------------------------------

void Comm2MessageStore::add(const QByteArray& code, const QByteArray& description, const QByteArray& data) {
    m_entries.push_back(Entry{m_text.size(), int(code.size()), int(description.size()), int(data.size())});
    m_text += code;
    m_text += description;
    m_text += data;
}

QString Comm2MessageStore::code(qsizetype i) const {
    const Entry& e = m_entries[size_t(i)];
    return QString::fromUtf8(m_text.constData() + e.offset, e.codeLength);
}

QString Comm2MessageStore::description(qsizetype i) const {
    const Entry& e = m_entries[size_t(i)];
    return QString::fromUtf8(m_text.constData() + e.offset + e.codeLength, e.descriptionLength);
}

QString Comm2MessageStore::data(qsizetype i) const {
    const Entry& e = m_entries[size_t(i)];
    return QString::fromUtf8(m_text.constData() + e.offset + e.codeLength + e.descriptionLength, e.dataLength);
}

QString Comm2Messages::text(int index) const {
    if (!m_store || index < 1 || index > m_count) return {};
    const qsizetype i = m_first + index - 1;
    return Comm2Message::textOf(m_store->code(i), m_store->description(i));
}

zyl::Collection Comm2Messages::collection(QObject* owner) const {
    if (!m_collection) {
        zyl::Collection messages;
        for (qsizetype i = m_first; i < m_first + m_count; ++i)
            messages.Add(zyl::vbObject(
                new Comm2Message(m_store->code(i), m_store->description(i), m_store->data(i), owner)));
        m_collection = messages;
    }
    return *m_collection;
}

Comm2Message::Comm2Message(QString code, QString description, QString data, QObject* parent)
    : QObject(parent), m_code(std::move(code)), m_description(std::move(description)), m_data(std::move(data)) {}

QString Comm2Message::textOf(const QString& code, const QString& description) {
    if (code.isEmpty()) return description;
    if (description.isEmpty()) return code;
    if (description.startsWith(code)) return description;
    return code + QStringLiteral(": ") + description;
}

QString Comm2Message::Text() const { return textOf(m_code, m_description); }

Comm2MethodResponse::Comm2MethodResponse(QString resultCode, Comm2Messages messages, QByteArray xmlSource,
                                         qsizetype xmlStart, qsizetype xmlLength, QObject* parent)
    : QObject(parent),
      m_resultCode(std::move(resultCode)),
      m_messages(std::move(messages)),
      m_xmlSource(std::move(xmlSource)),
      m_xmlStart(xmlStart),
      m_xmlLength(xmlLength) {}

zyl::Collection Comm2MethodResponse::Messages() const {
    return m_messages.collection(const_cast<Comm2MethodResponse*>(this));
}

QString Comm2MethodResponse::Xml() const {
    return QString::fromUtf8(m_xmlSource.constData() + m_xmlStart, m_xmlLength);
}

zyl::Collection Comm2Response::Messages() const { return m_messages.collection(const_cast<Comm2Response*>(this)); }

// ---- reading -------------------------------------------------------------------

namespace {

// Parse options: texts of elements that hold only text are kept in the element (one
// node less per text), and blanks between elements are dropped unless they are an
// element's whole content ("<Description> </Description>" keeps its blank).
// The declaration, processing instructions, comments and the document type are parsed
// (not skipped unread) as the XML layer parses them, so a reply is refused here exactly
// when its text would not load into a document later: a malformed declaration
// ("<?xml versi/n=...?>") is an invalid reply, not a reply whose Xml no caller can load.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// The text of a node as MSXML's `text` gives it: all its character data, in order
// (walked without recursion, however deep the reply nests).
QByteArray nodeText(const pugi::xml_node& node) {
    QByteArray text;
    if (!node) return text;
    text += node.value();  // the embedded text of an element that begins with text
    pugi::xml_node n = node.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_element)
            text += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling()) n = n.parent();
        if (!n || n == node) break;
        n = n.next_sibling();
    }
    return text;
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The index just after the markup construct that begins at s[pos] == '<'.
qsizetype skipMarkup(const QByteArray& s, qsizetype pos) {
    auto after = [&](const char* end, qsizetype length) {
        const qsizetype at = s.indexOf(end, pos);
        return at < 0 ? s.size() : at + length;
    };
    auto startsWith = [&](const char* text) {
        const qsizetype length = qsizetype(qstrlen(text));
        return pos + length <= s.size() && qstrncmp(s.constData() + pos, text, size_t(length)) == 0;
    };
    if (startsWith("<!--")) return after("-->", 3);
    if (startsWith("<![CDATA[")) return after("]]>", 3);
    if (startsWith("<?")) return after("?>", 2);
    char quote = 0;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        const char c = s.at(i);
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return s.size();
}

// Where the element is in the reply's UTF-8 text: from its start tag to its end tag.
// An element without content is given with an end tag ("<DeResult></DeResult>"),
// printed (it has no text that could be lost). The reply is well-formed (it was
// parsed), so following the tags is enough.
struct Span {
    QByteArray source;
    qsizetype start = 0;
    qsizetype length = 0;
};

Span outerXml(const pugi::xml_node& node, const QByteArray& text) {
    const ptrdiff_t nameOffset = node.offset_debug();
    const bool empty = !node.first_child() && !*node.value();
    if (empty || nameOffset < 1 || text.at(nameOffset - 1) != '<') {
        StringWriter writer;
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
                   pugi::encoding_utf8);
        const QByteArray printed = QByteArray::fromStdString(writer.out);
        return {printed, 0, printed.size()};
    }
    const qsizetype start = nameOffset - 1;
    qsizetype i = skipMarkup(text, start);
    int depth = 1;
    while (i < text.size() && depth > 0) {
        const qsizetype lt = text.indexOf('<', i);
        if (lt < 0) break;
        const qsizetype end = skipMarkup(text, lt);
        if (text.at(lt + 1) == '/')
            --depth;
        else if (text.at(lt + 1) != '!' && text.at(lt + 1) != '?' && text.at(end - 2) != '/')
            ++depth;
        i = end;
    }
    return {text, start, i - start};
}

QString excerpt(const QByteArray& body) {
    QString text = QString::fromUtf8(body.left(120)).simplified();
    if (body.size() > 120) text += QStringLiteral("...");
    return text;
}

}  // namespace

namespace {

// Where the parsed text's offsets lie in the reply: the parsed text is the reply with the
// content of its rowsets' data elements cut out (`cuts`: the parsed text's offset of each cut
// and its length), or the reply itself (no cuts).
struct Cuts {
    std::vector<std::pair<qsizetype, qsizetype>> at;  // (offset in the parsed text, length cut)
    qsizetype toReply(qsizetype offset) const {
        qsizetype shift = 0;
        for (const auto& [where, length] : at) {
            if (where >= offset) break;
            shift += length;
        }
        return offset + shift;
    }
};

// The span of an element, in the reply's bytes.
Span replySpan(const pugi::xml_node& node, const QByteArray& parsed, const QByteArray& reply, const Cuts& cuts) {
    Span span = outerXml(node, parsed);
    if (cuts.at.empty() || span.source.constData() != parsed.constData()) return span;
    const qsizetype start = cuts.toReply(span.start);
    return {reply, start, cuts.toReply(span.start + span.length) - start};
}

Comm2Messages readMessages(const pugi::xml_node& messagesNode, const std::shared_ptr<Comm2MessageStore>& store,
                           const QByteArray& parsed, const QByteArray& reply, const Cuts& cuts) {
    const qsizetype first = store->size();
    for (pugi::xml_node m = messagesNode.child("Message"); m; m = m.next_sibling("Message")) {
        const pugi::xml_node dataNode = m.child("Data");
        const bool dataHasElements = dataNode && dataNode.find_child([](const pugi::xml_node& n) {
                                         return n.type() == pugi::node_element;
                                     });
        QByteArray data;
        if (dataHasElements) {
            const Span span = replySpan(dataNode, parsed, reply, cuts);
            data = QByteArray(span.source.constData() + span.start, span.length);
        }
        store->add(nodeText(m.child("Code")), nodeText(m.child("Description")), data);
    }
    return Comm2Messages(store, first, store->size() - first);
}

// The reply without the rows of its rowsets: each data element's content is checked a chunk at
// a time as its end is looked for (every row parsed, nothing kept) and cut out, so the document
// parsed for the reply's codes and messages holds no row. False when the reply's tags cannot be
// followed (it is then parsed whole, which says what is wrong with it).
bool withoutRows(const QByteArray& reply, QByteArray& parsed, Cuts& cuts, const QString& url) {
    std::vector<std::pair<qsizetype, qsizetype>> contents;
    try {
        if (!zyl::RowsetChunks::checkedDataContents(reply, contents) || contents.empty()) return false;
    } catch (const zyl::VbError& e) {
        zyl::vbRaise(zylcomm::errInvalidReply, QStringLiteral("The reply of the server at %1 is not XML (%2): \"%3\".")
                                                   .arg(url, e.description(), excerpt(reply)));
    }
    parsed = QByteArray();
    parsed.reserve(reply.size() / 64);
    qsizetype from = 0;
    for (const auto& [begin, end] : contents) {
        parsed.append(reply.constData() + from, begin - from);
        cuts.at.emplace_back(parsed.size(), end - begin);
        from = end;
    }
    parsed.append(reply.constData() + from, reply.size() - from);
    return true;
}

}  // namespace

std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url, qsizetype wholeDocumentBytes) {
    QByteArray text = body;  // shared, not copied
    auto response = std::make_shared<Comm2Response>();
    auto store = std::make_shared<Comm2MessageStore>();
    {
        // A large reply (a tree of every level) is parsed without its rows: a document of all of
        // them would take several times the reply's own size. Only a reply in UTF-8 without a
        // declaration (as the server writes them) is read so; any other is parsed whole.
        QByteArray parsedText = text;
        Cuts cuts;
        if (body.size() >= wholeDocumentBytes && body.startsWith("<Response") &&
            !withoutRows(body, parsedText, cuts, url)) {
            parsedText = text;
            cuts = Cuts();
        }
        pugi::xml_document doc;
        pugi::xml_parse_result parsed =
            doc.load_buffer(parsedText.constData(), size_t(parsedText.size()), kParseOptions, pugi::encoding_auto);
        if (parsed && parsed.encoding != pugi::encoding_utf8) {
            // A reply in another encoding is read as UTF-8 text, printed from a document
            // that keeps every text node, so that elements can be cut out of it.
            pugi::xml_document plain;
            plain.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default | pugi::parse_ws_pcdata,
                              pugi::encoding_auto);
            StringWriter writer;
            plain.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
            text = parsedText = QByteArray::fromStdString(writer.out);
            parsed = doc.load_buffer(text.constData(), size_t(text.size()), kParseOptions, pugi::encoding_utf8);
        }
        if (!parsed) {
            zyl::vbRaise(zylcomm::errInvalidReply,
                         QStringLiteral("The reply of the server at %1 is not XML (%2 at offset %3): \"%4\".")
                             .arg(url, QString::fromUtf8(parsed.description()))
                             .arg(cuts.toReply(qsizetype(parsed.offset)))
                             .arg(excerpt(body)));
        }
        // pugixml accepts several top-level elements; a reply, like every XML document the
        // XML layer loads, has one. A reply with a second one is refused here rather than read
        // from its first while its Xml would not load.
        int roots = 0;
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element) ++roots;
        if (roots > 1) {
            zyl::vbRaise(zylcomm::errInvalidReply,
                         QStringLiteral("The reply of the server at %1 is not XML (more than one top-level element): "
                                        "\"%2\".")
                             .arg(url, excerpt(body)));
        }
        const pugi::xml_node root = doc.document_element();
        if (std::string(root.name()) != "Response") {
            zyl::vbRaise(zylcomm::errInvalidReply,
                         QStringLiteral("The reply of the server at %1 is not a reply document: its root element is "
                                        "\"%2\", not \"Response\".")
                             .arg(url, QString::fromUtf8(root.name())));
        }

        response->m_resultCode = QString::fromUtf8(nodeText(root.child("ResultCode")));
        response->m_messages = readMessages(root.child("Messages"), store, parsedText, text, cuts);
        const pugi::xml_node methods = root.child("MethodResponses");
        for (pugi::xml_node mr = methods.child("MethodResponse"); mr; mr = mr.next_sibling("MethodResponse")) {
            const pugi::xml_node deResult = mr.child("DeResult");
            const Span xml = deResult ? replySpan(deResult, parsedText, text, cuts) : Span();
            auto* method = new Comm2MethodResponse(QString::fromUtf8(nodeText(mr.child("ResultCode"))),
                                                   readMessages(mr.child("Messages"), store, parsedText, text, cuts),
                                                   xml.source, xml.start, xml.length, response.get());
            response->m_methodResponses.Add(zyl::vbObject(method));
        }
    }  // the document is released here, before anyone asks for the reply's text
    response->m_body = text;
    return response;
}

}  // namespace zylcomm2
