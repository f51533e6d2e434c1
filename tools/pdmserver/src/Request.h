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
};

struct MethodCall {
    QString name;
    QString methodId;
    pugi::xml_node node;     // the Method element
    pugi::xml_node objects;  // OBJECTS, may be empty
    pugi::xml_node params;   // PARAMS, may be empty

    bool hasParam(const char* name) const { return bool(childElement(params, name)); }
    QString param(const char* name) const { return elementText(childElement(params, name)); }
};

class RequestDocument {
public:
    // False with a reason when the body is not a well-formed request with at least one method.
    bool parse(const QByteArray& body, QString* reason);
    const ConnectInfo& connectInfo() const { return m_connectInfo; }
    const QList<MethodCall>& methods() const { return m_methods; }

    // One Method element read into a call (also for the inner methods of a carrier).
    static MethodCall readMethod(const pugi::xml_node& method);

private:
    pugi::xml_document m_doc;
    ConnectInfo m_connectInfo;
    QList<MethodCall> m_methods;
};

}  // namespace pdm
