#pragma once
// The request document of docs/PROTOCOL.md, read with pugixml.

#include "Xml.h"

#include <QList>
#include <QString>

namespace pdm {

struct ConnectInfo {
    bool present = false;
    QString userName;
    QString password;
    QString projectId;
    bool hasProjectId = false;
    QString connectionName;
    QString siteId;
    QString sessionId;
    // The key an earlier successful login of this name gave the client ("Connect"'s
    // LOGIN_KEY): its checks are not held back by the guesses of others (LoginThrottle.h).
    QString loginKey;
};

struct MethodCall {
    QString name;
    QString methodId;
    pugi::xml_node node;     // the Method element
    pugi::xml_node objects;  // OBJECTS, may be empty
    pugi::xml_node params;   // PARAMS, may be empty
    // Set when a value inside the method holds a character XML 1.0 forbids (raw or as a
    // reference, "&#0;" included) or elements inside it: the method
    // is refused with E-000006-REQ-BAD_VALUE and this sentence instead of running.
    QString badValue;

    bool hasParam(const char* name) const { return bool(childElement(params, name)); }
    QString param(const char* name) const { return elementText(childElement(params, name)); }
};

class RequestDocument {
public:
    // False with a code and a reason when the body is not a well-formed request with at
    // least one method (E-000001-REQ-MALFORMED: also a "&" that starts no reference, a
    // reference to an entity other than the five of XML, a character reference beyond
    // Unicode), nests deeper than the limit, holds more methods than the limit, or holds a
    // bad value (a character XML 1.0 forbids, elements inside a value) outside any method.
    bool parse(const QByteArray& body, QString* reason);
    QString refusalCode() const { return m_refusalCode; }
    const ConnectInfo& connectInfo() const { return m_connectInfo; }
    const QList<MethodCall>& methods() const { return m_methods; }
    const pugi::xml_document& document() const { return m_doc; }

    // One Method element read into a call (also for the inner methods of a carrier).
    static MethodCall readMethod(const pugi::xml_node& method);

private:
    pugi::xml_document m_doc;
    ConnectInfo m_connectInfo;
    QList<MethodCall> m_methods;
    QString m_refusalCode;
};

// The first character of a UTF-8 value that XML 1.0 does not allow (controls other than
// tab, line feed and carriage return; U+FFFE and U+FFFF; surrogates), or -1 when none.
// A character is given as its code point.
int forbiddenXmlChar(const char* utf8);

}  // namespace pdm
