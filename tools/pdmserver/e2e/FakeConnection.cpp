/*
 * Holds one ConnectInfo text for the process and serves it through a registered component.
 * setConnectInfo writes the text without needing an instance, and the ConnectInfo property reads
 * it, so a change reaches the next build at once.
 */
#include "FakeConnection.h"

#include "Automation.h"
#include "xml/Xml.h"

#include <memory>

namespace e2e {

namespace {

QString& heldConnectInfo() {
    static QString text;
    return text;
}

// Only the value is encoded; the name is written as it stands and must be a valid element name.
QString element(const char* name, const QString& value) {
    const QString n = QLatin1String(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + zyl::xmlEncode(value) + QLatin1String("</") + n + QLatin1Char('>');
}

}  // namespace

void FakeConnection::registerComponent() {
    // The static pointer keeps the object alive across unregistering, so each suite registers the
    // same instance again.
    static const std::shared_ptr<FakeConnection> instance = std::make_shared<FakeConnection>();
    zyl::registerComponent(progId(), [] { return std::static_pointer_cast<QObject>(instance); });
}

void FakeConnection::unregisterComponent() { zyl::unregisterComponent(progId()); }

void FakeConnection::setConnectInfo(const QString& connectInfo) { heldConnectInfo() = connectInfo; }

QString FakeConnection::connectInfo(const QString& user, const QString& password, const QString& project,
                                    const QString& session) {
    QString out = QStringLiteral("<ConnectInfo>") + element("USER_NAME", user) + element("PASSWORD", password);
    // An absent project leaves out the whole element rather than writing an empty one.
    if (!project.isEmpty()) out += element("PROJECT_ID", project);
    out += element("CONNECTION_NAME", QStringLiteral("local")) + element("SITE_ID", QStringLiteral("1"));
    if (!session.isEmpty()) out += element("SESSION_ID", session);
    return out + QStringLiteral("</ConnectInfo>");
}

QString FakeConnection::ConnectInfo() const { return heldConnectInfo(); }

}  // namespace e2e
