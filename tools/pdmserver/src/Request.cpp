#include "Request.h"

#include "Limits.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace pdm {

MethodCall RequestDocument::readMethod(const pugi::xml_node& method) {
    MethodCall call;
    call.node = method;
    call.name = elementText(childElement(method, "Name")).trimmed();
    call.methodId = elementText(childElement(method, "MethodID"));
    call.objects = childElement(method, "OBJECTS");
    call.params = childElement(method, "PARAMS");
    return call;
}

int forbiddenXmlChar(const char* utf8) {
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
        const unsigned char c = *p;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return c;
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return 0xFF00 | p[2];
        if (c == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF) return 0xD800 | ((p[1] & 0x1F) << 6) | (p[2] & 0x3F);
    }
    return -1;
}

namespace {

// pugixml takes a "&" that starts no reference as a plain character; a request holding
// one is not well-formed (a value that was not escaped), so it is refused here. One
// pass over the bytes: comments and CDATA sections are skipped whole.
qsizetype strayAmpersand(const QByteArray& body) {
    const std::string_view text(body.constData(), size_t(body.size()));
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t next = text.find_first_of("<&", i);
        if (next == std::string_view::npos) return -1;
        i = next;
        if (text[i] == '<') {
            if (text.compare(i, 9, "<![CDATA[") == 0) {
                const size_t end = text.find("]]>", i + 9);
                if (end == std::string_view::npos) return -1;
                i = end + 3;
            } else if (text.compare(i, 4, "<!--") == 0) {
                const size_t end = text.find("-->", i + 4);
                if (end == std::string_view::npos) return -1;
                i = end + 3;
            } else {
                ++i;
            }
            continue;
        }
        size_t j = i + 1;
        if (j < n && text[j] == '#') {
            ++j;
            const bool hex = j < n && text[j] == 'x';
            if (hex) ++j;
            const size_t start = j;
            while (j < n && (hex ? isxdigit(static_cast<unsigned char>(text[j])) : isdigit(static_cast<unsigned char>(text[j]))))
                ++j;
            if (j == start) return qsizetype(i);
        } else {
            const size_t start = j;
            while (j < n && isalnum(static_cast<unsigned char>(text[j]))) ++j;
            if (j == start) return qsizetype(i);
        }
        if (j >= n || text[j] != ';') return qsizetype(i);
        i = j + 1;
    }
    return -1;
}

QString codePoint(int c) { return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

}  // namespace

bool RequestDocument::parse(const QByteArray& body, QString* reason) {
    m_refusalCode = QStringLiteral("E-000001-REQ-MALFORMED");
    const qsizetype stray = strayAmpersand(body);
    if (stray >= 0) {
        *reason = QStringLiteral("the request is not well-formed XML (a \"&\" that starts no reference at offset %1)")
                      .arg(qlonglong(stray));
        return false;
    }
    const pugi::xml_parse_result result =
        m_doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        *reason = QStringLiteral("the request is not well-formed XML (%1 at offset %2)")
                      .arg(qs(result.description()))
                      .arg(qlonglong(result.offset));
        return false;
    }
    pugi::xml_node root;
    int roots = 0;
    for (pugi::xml_node child = m_doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            ++roots;
            root = child;
        }
    }
    if (roots != 1 || std::string_view(root.name()) != "Request") {
        *reason = QStringLiteral("the request document must be one Request element");
        return false;
    }

    // One pass over the whole tree, without recursion: the nesting depth, the methods,
    // and every text and attribute value checked for characters XML 1.0 forbids (a reply
    // echoing one could not be read by any XML parser).
    const RequestLimits& limits = requestLimits();
    QString envelopeBadValue;
    int depth = 2;  // of `node`, counted from Request as 1
    pugi::xml_node node = root.first_child();
    int methodIndex = -1;  // the top-level Method being walked, -1 outside of one
    auto noteBadValue = [&](const pugi::xml_node& element, const char* attribute, int c) {
        const QString where = attribute ? QStringLiteral("the attribute %1 of %2").arg(qs(attribute), qs(element.name()))
                                        : QStringLiteral("the element %1").arg(qs(element.name()));
        const QString sentence =
            QStringLiteral("%1 holds a character XML 1.0 does not allow (%2)").arg(where, codePoint(c));
        if (methodIndex >= 0) {
            if (m_methods[methodIndex].badValue.isEmpty()) m_methods[methodIndex].badValue = sentence;
        } else if (envelopeBadValue.isEmpty()) {
            envelopeBadValue = sentence;
        }
    };
    while (node && node != root) {
        if (depth > limits.maxDepth && node.type() == pugi::node_element) {
            m_refusalCode = QString::fromLatin1(kCodeTooDeep);
            *reason = QStringLiteral("the request nests elements deeper than %1").arg(limits.maxDepth);
            return false;
        }
        if (node.type() == pugi::node_element) {
            if (depth == 2 && std::strcmp(node.name(), "Method") == 0) {
                if (m_methods.size() >= limits.maxMethods) {
                    m_refusalCode = QString::fromLatin1(kCodeTooManyMethods);
                    *reason = QStringLiteral("the request holds more than %1 methods").arg(limits.maxMethods);
                    return false;
                }
                m_methods.append(readMethod(node));
                methodIndex = int(m_methods.size()) - 1;
            } else if (depth == 2) {
                methodIndex = -1;
            }
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                const int c = forbiddenXmlChar(a.value());
                if (c >= 0) noteBadValue(node, a.name(), c);
            }
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            const int c = forbiddenXmlChar(node.value());
            if (c >= 0) noteBadValue(node.parent(), nullptr, c);
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != root) node = node.next_sibling();
    }

    const pugi::xml_node ci = m_doc.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::string_view(n.name()) == "ConnectInfo";
    });
    if (ci) {
        m_connectInfo.present = true;
        m_connectInfo.userName = elementText(childElement(ci, "USER_NAME")).trimmed();
        m_connectInfo.password = elementText(childElement(ci, "PASSWORD"));
        const pugi::xml_node project = childElement(ci, "PROJECT_ID");
        m_connectInfo.hasProjectId = bool(project);
        m_connectInfo.projectId = elementText(project).trimmed();
        m_connectInfo.connectionName = elementText(childElement(ci, "CONNECTION_NAME"));
        m_connectInfo.siteId = elementText(childElement(ci, "SITE_ID"));
        m_connectInfo.sessionId = elementText(childElement(ci, "SESSION_ID")).trimmed();
    }
    if (m_methods.isEmpty()) {
        *reason = QStringLiteral("the request holds no Method");
        return false;
    }
    if (!envelopeBadValue.isEmpty()) {
        m_refusalCode = QString::fromLatin1(kCodeBadValue);
        *reason = envelopeBadValue;
        return false;
    }
    return true;
}

}  // namespace pdm
