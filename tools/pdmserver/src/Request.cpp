#include "Request.h"

#include <cctype>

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

namespace {
// pugixml takes a "&" that starts no reference as a plain character; a request holding
// one is not well-formed (a value that was not escaped), so it is refused here.
qsizetype strayAmpersand(const QByteArray& body) {
    qsizetype i = 0;
    while (i < body.size()) {
        if (body.mid(i, 9) == "<![CDATA[") {
            const qsizetype end = body.indexOf("]]>", i);
            if (end < 0) return -1;
            i = end + 3;
            continue;
        }
        if (body.mid(i, 4) == "<!--") {
            const qsizetype end = body.indexOf("-->", i);
            if (end < 0) return -1;
            i = end + 3;
            continue;
        }
        if (body[i] == '&') {
            qsizetype j = i + 1;
            if (j < body.size() && body[j] == '#') {
                ++j;
                const bool hex = j < body.size() && body[j] == 'x';
                if (hex) ++j;
                const qsizetype start = j;
                while (j < body.size() && (hex ? isxdigit(static_cast<unsigned char>(body[j])) : isdigit(static_cast<unsigned char>(body[j])))) ++j;
                if (j == start) return i;
            } else {
                const qsizetype start = j;
                while (j < body.size() && isalnum(static_cast<unsigned char>(body[j]))) ++j;
                if (j == start) return i;
            }
            if (j >= body.size() || body[j] != ';') return i;
            i = j + 1;
            continue;
        }
        ++i;
    }
    return -1;
}
}  // namespace

bool RequestDocument::parse(const QByteArray& body, QString* reason) {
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
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && std::string_view(child.name()) == "Method")
            m_methods.append(readMethod(child));
    }
    if (m_methods.isEmpty()) {
        *reason = QStringLiteral("the request holds no Method");
        return false;
    }
    return true;
}

}  // namespace pdm
