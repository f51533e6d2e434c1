#include "Comm2Response.h"

#include "Variant.h"
#include "VbError.h"

#include <pugixml.hpp>

#include <string>

namespace zylcomm2 {

Comm2Message::Comm2Message(QString code, QString description, QString data, QObject* parent)
    : QObject(parent), m_code(std::move(code)), m_description(std::move(description)), m_data(std::move(data)) {}

QString Comm2Message::Text() const {
    if (m_code.isEmpty()) return m_description;
    if (m_description.isEmpty()) return m_code;
    if (m_description.startsWith(m_code)) return m_description;
    return m_code + QStringLiteral(": ") + m_description;
}

Comm2MethodResponse::Comm2MethodResponse(QString resultCode, zyl::Collection messages, QString xml, QObject* parent)
    : QObject(parent), m_resultCode(std::move(resultCode)), m_messages(std::move(messages)), m_xml(std::move(xml)) {}

namespace {

QString toQString(const char* text) { return QString::fromUtf8(text); }

void appendText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        else if (n.type() == pugi::node_element)
            appendText(n, text);
    }
}

// The text of a node as MSXML's `text` gives it: all its character data, in order.
QString nodeText(const pugi::xml_node& node) {
    std::string text;
    if (node) appendText(node, text);
    return QString::fromStdString(text);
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

// The element as the reply wrote it, from its start tag to its end tag; an element
// without content is given with an end tag ("<DeResult></DeResult>"). The reply is
// well-formed (it was parsed), so following the tags is enough.
QString outerXml(const pugi::xml_node& node, const QByteArray& body, bool sameBytes) {
    const ptrdiff_t nameOffset = node.offset_debug();
    if (!sameBytes || !node.first_child() || nameOffset < 1 || body.at(nameOffset - 1) != '<') {
        StringWriter writer;
        unsigned flags = pugi::format_raw | pugi::format_no_declaration;
        if (!node.first_child()) flags |= pugi::format_no_empty_element_tags;
        node.print(writer, "", flags, pugi::encoding_utf8);
        return QString::fromStdString(writer.out);
    }
    const qsizetype start = nameOffset - 1;
    qsizetype i = skipMarkup(body, start);
    int depth = 1;
    while (i < body.size() && depth > 0) {
        const qsizetype lt = body.indexOf('<', i);
        if (lt < 0) break;
        const qsizetype end = skipMarkup(body, lt);
        if (body.at(lt + 1) == '/')
            --depth;
        else if (body.at(lt + 1) != '!' && body.at(lt + 1) != '?' && body.at(end - 2) != '/')
            ++depth;
        i = end;
    }
    return QString::fromUtf8(body.constData() + start, i - start);
}

zyl::Collection readMessages(const pugi::xml_node& messagesNode, QObject* owner, const QByteArray& body,
                             bool sameBytes) {
    zyl::Collection messages;
    for (pugi::xml_node m = messagesNode.child("Message"); m; m = m.next_sibling("Message")) {
        const pugi::xml_node dataNode = m.child("Data");
        const bool dataHasElements = dataNode && dataNode.find_child([](const pugi::xml_node& n) {
                                         return n.type() == pugi::node_element;
                                     });
        auto* message = new Comm2Message(nodeText(m.child("Code")), nodeText(m.child("Description")),
                                         dataHasElements ? outerXml(dataNode, body, sameBytes) : QString(), owner);
        messages.Add(zyl::vbObject(message));
    }
    return messages;
}

QString excerpt(const QByteArray& body) {
    QString text = QString::fromUtf8(body.left(120)).simplified();
    if (body.size() > 120) text += QStringLiteral("...");
    return text;
}

}  // namespace

std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default | pugi::parse_ws_pcdata,
                        pugi::encoding_auto);
    if (!parsed) {
        zyl::vbRaise(zylcomm::errInvalidReply,
                     QStringLiteral("The reply of the server at %1 is not XML (%2 at offset %3): \"%4\".")
                         .arg(url, toQString(parsed.description()))
                         .arg(parsed.offset)
                         .arg(excerpt(body)));
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "Response") {
        zyl::vbRaise(zylcomm::errInvalidReply,
                     QStringLiteral("The reply of the server at %1 is not a reply document: its root element is "
                                    "\"%2\", not \"Response\".")
                         .arg(url, toQString(root.name())));
    }

    auto response = std::make_shared<Comm2Response>();
    response->m_xml = QString::fromUtf8(body);
    response->m_resultCode = nodeText(root.child("ResultCode"));
    // Elements are cut out of the reply's own text (the offsets are those of the text
    // when it was UTF-8, as the protocol has it).
    const bool sameBytes = parsed.encoding == pugi::encoding_utf8;
    response->m_messages = readMessages(root.child("Messages"), response.get(), body, sameBytes);
    const pugi::xml_node methods = root.child("MethodResponses");
    for (pugi::xml_node mr = methods.child("MethodResponse"); mr; mr = mr.next_sibling("MethodResponse")) {
        const pugi::xml_node deResult = mr.child("DeResult");
        auto* method = new Comm2MethodResponse(nodeText(mr.child("ResultCode")),
                                               readMessages(mr.child("Messages"), response.get(), body, sameBytes),
                                               deResult ? outerXml(deResult, body, sameBytes) : QString(),
                                               response.get());
        response->m_methodResponses.Add(zyl::vbObject(method));
    }
    return response;
}

}  // namespace zylcomm2
