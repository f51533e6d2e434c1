#include "Request.h"

#include "Limits.h"

#include <QSet>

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
        if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return 0xFFC0 | (p[2] & 0x3F);  // U+FFFE, U+FFFF
        if (c == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF) return 0xD800 | ((p[1] & 0x1F) << 6) | (p[2] & 0x3F);
    }
    return -1;
}

namespace {

// What the references of a body hold that pugixml would take without a word. pugixml
// takes a "&" that starts no reference as a plain character, keeps a reference to an entity
// it does not know as literal text, turns a character reference beyond Unicode into U+FFFD,
// and ends a value at a reference to U+0000 (the rest of the value is lost). Each of them
// would store something other than what was sent, so they are found here, in one pass over
// the bytes with no allocation (comments and CDATA sections are skipped whole).
struct ReferenceScan {
    qsizetype refused = -1;  // offset of the first reference that makes the body not well-formed
    QString reason;
    QList<QPair<qsizetype, qsizetype>> nulls;  // [start, end) of each reference to U+0000
    bool referencesFFFF = false;                // a reference to U+FFFF is among them
};

ReferenceScan scanReferences(const QByteArray& body) {
    ReferenceScan scan;
    const std::string_view text(body.constData(), size_t(body.size()));
    const size_t n = text.size();
    auto refuse = [&](size_t at, const QString& why) {
        scan.refused = qsizetype(at);
        scan.reason = why;
        return scan;
    };
    size_t i = 0;
    while (i < n) {
        const size_t next = text.find_first_of("<&", i);
        if (next == std::string_view::npos) return scan;
        i = next;
        if (text[i] == '<') {
            if (text.compare(i, 9, "<![CDATA[") == 0) {
                const size_t end = text.find("]]>", i + 9);
                if (end == std::string_view::npos) return scan;
                i = end + 3;
            } else if (text.compare(i, 4, "<!--") == 0) {
                const size_t end = text.find("-->", i + 4);
                if (end == std::string_view::npos) return scan;
                i = end + 3;
            } else {
                ++i;
            }
            continue;
        }
        const QString stray = QStringLiteral("a \"&\" that starts no reference");
        size_t j = i + 1;
        if (j < n && text[j] == '#') {
            ++j;
            const bool hex = j < n && text[j] == 'x';
            if (hex) ++j;
            const size_t start = j;
            quint64 value = 0;
            while (j < n && (hex ? isxdigit(static_cast<unsigned char>(text[j])) : isdigit(static_cast<unsigned char>(text[j])))) {
                const int digit = isdigit(static_cast<unsigned char>(text[j])) ? text[j] - '0'
                                                                                : (tolower(static_cast<unsigned char>(text[j])) - 'a' + 10);
                if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + quint64(digit);
                ++j;
            }
            if (j == start || j >= n || text[j] != ';') return refuse(i, stray);
            if (value > 0x10FFFF)
                return refuse(i, QStringLiteral("the character reference \"%1\" names no Unicode character")
                                     .arg(QString::fromLatin1(text.data() + i, qsizetype(j + 1 - i))));
            if (value == 0) scan.nulls.append({qsizetype(i), qsizetype(j + 1)});
            if (value == 0xFFFF) scan.referencesFFFF = true;
        } else {
            const size_t start = j;
            while (j < n && isalnum(static_cast<unsigned char>(text[j]))) ++j;
            if (j == start || j >= n || text[j] != ';') return refuse(i, stray);
            const std::string_view name = text.substr(start, j - start);
            if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos")
                return refuse(i, QStringLiteral("the entity \"&%1;\" is not declared")
                                     .arg(QString::fromLatin1(name.data(), qsizetype(name.size()))));
        }
        i = j + 1;
    }
    return scan;
}

QString codePoint(int c) { return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

// The offset of the first byte that is not part of well-formed UTF-8 (the shortest form of
// a code point up to U+10FFFF that is not a surrogate), or -1 when every byte is. A body
// the server would read with U+FFFD in place of such bytes would be stored as something
// other than what was sent.
qsizetype firstBadUtf8(const QByteArray& body) {
    const auto* p = reinterpret_cast<const unsigned char*>(body.constData());
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, low = 0xA0;
        else if (c == 0xED) length = 3, high = 0x9F;  // no surrogates
        else if (c >= 0xE1 && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) length = 4, high = 0x8F;  // nothing beyond U+10FFFF
        else return i;
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) return i;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
        i += length;
    }
    return -1;
}

// The first attribute of the element that repeats an earlier one: the same name, or the
// same name in another letter case, which the server reads as the same attribute ("ID" and
// "id"); null when none. XML forbids the first, and either would let the reader take one of
// the two values without a word.
pugi::xml_attribute repeatedAttribute(const pugi::xml_node& element) {
    pugi::xml_attribute first = element.first_attribute();
    if (!first || !first.next_attribute()) return {};
    auto sameName = [](const char* a, const char* b) {
        for (; *a && *b; ++a, ++b)
            if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
        return *a == *b;
    };
    int count = 0;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) ++count;
    if (count <= 16) {
        for (pugi::xml_attribute a = first.next_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = first; b != a; b = b.next_attribute())
                if (sameName(a.name(), b.name())) return a;
        return {};
    }
    QSet<QByteArray> seen;
    seen.reserve(count);
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
        const QByteArray folded = QByteArray(a.name()).toLower();
        if (seen.contains(folded)) return a;
        seen.insert(folded);
    }
    return {};
}

}  // namespace

bool RequestDocument::parse(const QByteArray& body, QString* reason) {
    m_refusalCode = code::Malformed;
    const qsizetype badByte = firstBadUtf8(body);
    if (badByte >= 0) {
        *reason = QStringLiteral("the request is not valid UTF-8 (the byte 0x%1 at offset %2)")
                      .arg(QString::number(static_cast<unsigned char>(body.at(badByte)), 16).toUpper().rightJustified(2, QLatin1Char('0')))
                      .arg(qlonglong(badByte));
        return false;
    }
    const ReferenceScan scan = scanReferences(body);
    if (scan.refused >= 0) {
        *reason = QStringLiteral("the request is not well-formed XML (%1 at offset %2)").arg(scan.reason).arg(qlonglong(scan.refused));
        return false;
    }
    // A reference to U+0000 is read as one to U+FFFF, which the walk below refuses like any
    // character XML 1.0 forbids, naming U+0000 (unless the body refers to U+FFFF itself, or
    // holds it: then the refusal names U+FFFF; either way the value is refused whole).
    QByteArray patched;
    bool nullAsFFFF = false;
    if (!scan.nulls.isEmpty()) {
        patched.reserve(body.size() + 4 * scan.nulls.size());
        qsizetype from = 0;
        for (const auto& [start, end] : scan.nulls) {
            patched.append(body.constData() + from, start - from).append("&#xFFFF;");
            from = end;
        }
        patched.append(body.constData() + from, body.size() - from);
        nullAsFFFF = !scan.referencesFFFF && !body.contains("\xEF\xBF\xBF");
    }
    const QByteArray& parsed = scan.nulls.isEmpty() ? body : patched;
    const pugi::xml_parse_result result =
        m_doc.load_buffer(parsed.constData(), size_t(parsed.size()), pugi::parse_default, pugi::encoding_utf8);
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
    // echoing one could not be read by any XML parser) and for elements inside a value.
    const RequestLimits& limits = requestLimits();
    QString envelopeBadValue;
    int depth = 2;  // of `node`, counted from Request as 1
    pugi::xml_node node = root.first_child();
    int methodIndex = -1;  // the top-level Method being walked, -1 outside of one
    auto noteBad = [&](const QString& sentence) {
        if (methodIndex >= 0) {
            if (m_methods[methodIndex].badValue.isEmpty()) m_methods[methodIndex].badValue = sentence;
        } else if (envelopeBadValue.isEmpty()) {
            envelopeBadValue = sentence;
        }
    };
    auto noteBadValue = [&](const pugi::xml_node& element, const char* attribute, int c) {
        if (c == 0xFFFF && nullAsFFFF) c = 0;
        const QString where = attribute ? QStringLiteral("the attribute %1 of %2").arg(qs(attribute), qs(element.name()))
                                        : QStringLiteral("the element %1").arg(qs(element.name()));
        noteBad(QStringLiteral("%1 holds a character XML 1.0 does not allow (%2)").arg(where, codePoint(c)));
    };
    // A value is text: elements inside it would be dropped by every reader of the value.
    // Value elements are the fields and attributes ("TYPE.FIELD"), the parameters, the
    // ConnectInfo entries and the parts of a condition; any element holding both text and
    // elements is a value with elements inside it too.
    auto holdsValue = [](const pugi::xml_node& element) {
        const char* parent = element.parent().name();
        return std::strchr(element.name(), '.') != nullptr || std::strcmp(parent, "PARAMS") == 0 ||
               std::strcmp(parent, "ConnectInfo") == 0 || std::strncmp(parent, "CONDITION", 9) == 0;
    };
    auto checkContent = [&](const pugi::xml_node& element) {
        bool text = false, elements = false;
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text = true;
            else if (c.type() == pugi::node_element) elements = true;
        }
        if (elements && (text || holdsValue(element)))
            noteBad(QStringLiteral("the element %1 holds elements inside its value").arg(qs(element.name())));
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
            if (const pugi::xml_attribute repeated = repeatedAttribute(node)) {
                *reason = QStringLiteral("the request is not well-formed XML (the element %1 repeats the attribute %2)")
                              .arg(qs(node.name()), qs(repeated.name()));
                return false;
            }
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                const int c = forbiddenXmlChar(a.value());
                if (c >= 0) noteBadValue(node, a.name(), c);
            }
            checkContent(node);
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

    // Only the request's own ConnectInfo (a child of Request) counts; one inside a method or
    // deeper is not the request's and is never read as its user, password or session.
    const pugi::xml_node ci = childElement(root, "ConnectInfo");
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
        m_connectInfo.loginKey = elementText(childElement(ci, "LOGIN_KEY")).trimmed();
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
