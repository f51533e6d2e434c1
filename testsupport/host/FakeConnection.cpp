/*
 * Answers as a connection component from one process-wide session state, which the static
 * functions write and the interface members read. A caller first sets a ConnectInfo without a
 * session, so that the Connect request has credentials to carry, then gives the reply to
 * takeLogin, which replaces it with one that names the session. writeConnectionRecord puts that
 * same session on disk. The members that report a connection look only at whether the ConnectInfo
 * text is empty.
 */
#include "FakeConnection.h"

#include "Automation.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include <memory>

namespace zyltest {

namespace {

// The details of a session, in the order the connection component lists them.
const QStringList kDetailNames{QStringLiteral("USER_NAME"),       QStringLiteral("USER_TYPE"),
                               QStringLiteral("PROJECT_ID"),      QStringLiteral("PROJECT_NAME"),
                               QStringLiteral("CONNECTION_NAME"), QStringLiteral("SITE"),
                               QStringLiteral("ZYL_SERVER_VERSION"), QStringLiteral("DB_VERSION")};

// A default-made value means no login; clear() relies on that by assigning a fresh one.
struct Held {
    QString connectInfo;
    QStringList detailValues;  // empty before a login, else one value per kDetailNames
    QString user, project, session;
};

// The state lives outside the registered instance, so the static functions work whether or not the
// component is registered.
Held& held() {
    static Held h;
    return h;
}

// Only the value is escaped; the name is written as it stands and must already be an XML name.
QString element(const QString& name, const QString& value) {
    return QLatin1Char('<') + name + QLatin1Char('>') + zyl::xmlEncode(value) + QLatin1String("</") + name +
           QLatin1Char('>');
}

QString element(const char* name, const QString& value) { return element(QLatin1String(name), value); }

}  // namespace

// The static pointer keeps the instance alive after unregisterComponent, so registering again
// hands out the same object with its flags and host as last set. The session is not part of it:
// clear() forgets that.
void FakeConnection::registerComponent() {
    static const std::shared_ptr<FakeConnection> instance = std::make_shared<FakeConnection>();
    zyl::registerComponent(progId(), [] { return std::static_pointer_cast<QObject>(instance); });
}

void FakeConnection::unregisterComponent() { zyl::unregisterComponent(progId()); }

void FakeConnection::setConnectInfo(const QString& connectInfo) { held().connectInfo = connectInfo; }

QString FakeConnection::connectInfo(const QString& user, const QString& password, const QString& project,
                                    const QString& session) {
    QString out = QStringLiteral("<ConnectInfo>") + element("USER_NAME", user) + element("PASSWORD", password);
    if (!project.isEmpty()) out += element("PROJECT_ID", project);
    out += element("CONNECTION_NAME", QStringLiteral("local")) + element("SITE_ID", QStringLiteral("1"));
    if (!session.isEmpty()) out += element("SESSION_ID", session);
    return out + QStringLiteral("</ConnectInfo>");
}

// Works on locals until the session and all details are read, so each early return leaves an
// earlier login as it was.
bool FakeConnection::takeLogin(const QString& user, const QString& password, const QString& project,
                               const QString& connectDeResult) {
    zyl::XmlDocument reply;
    if (!reply.loadXML(connectDeResult)) return false;
    const zyl::XmlNode connection = reply.selectSingleNode(QStringLiteral("/DeResult/CONNECTION"));
    if (connection.isNull()) return false;
    const zyl::XmlNode sessionNode = connection.selectSingleNode(QStringLiteral("SESSION_ID"));
    const QString session = sessionNode.isNull() ? QString() : sessionNode.text();
    if (session.isEmpty()) return false;
    QStringList values;
    // A detail missing from the reply still adds an empty string, because values are found by
    // their position in kDetailNames.
    for (const QString& name : kDetailNames) {
        const zyl::XmlNode node = connection.selectSingleNode(name);
        values << (node.isNull() ? QString() : node.text());
    }
    Held& h = held();
    h.user = user;
    h.project = project;
    h.session = session;
    h.detailValues = values;
    h.connectInfo = connectInfo(user, password, project, session);
    return true;
}

void FakeConnection::clear() { held() = Held(); }

QString FakeConnection::sessionId() { return held().session; }

// Names are compared with regard to case. Before a login the value list is empty, and value() then
// gives an empty string instead of failing.
QString FakeConnection::detail(const QString& name) {
    const qsizetype i = kDetailNames.indexOf(name);
    return i < 0 ? QString() : held().detailValues.value(i);
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failure at any step
// leaves an earlier record untouched. The steps are chained, so the first failure skips the rest.
bool FakeConnection::writeConnectionRecord(const QString& path, const QString& appCode, qint64 processId,
                                           QString* error) {
    const Held& h = held();
    QString data;
    for (qsizetype i = 0; i < kDetailNames.size(); ++i) data += element(kDetailNames[i], h.detailValues.value(i));
    // The password never goes into the record: the session stands for it.
    const QString info = element("USER_NAME", h.user) + element("PASSWORD", QString()) +
                         element("PROJECT_ID", h.project) + element("CONNECTION_NAME", QStringLiteral("local")) +
                         element("SITE_ID", QStringLiteral("1")) + element("SESSION_ID", h.session);
    const QString program = element("APP_ID", appCode) + element("PROCESS_ID", QString::number(processId));
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Connection>\n  <ConnectData>") +
                         data + QStringLiteral("</ConnectData>\n  <ConnectInfo>") + info +
                         QStringLiteral("</ConnectInfo>\n  <Programs>\n    <Program>") + program +
                         QStringLiteral("</Program>\n  </Programs>\n</Connection>\n");

    // The result is not tested here: a folder that could not be made shows up as a failed open
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Readable by the user only, before anything is written into it.
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(text.toUtf8()) >= 0 && file.commit();
    if (!ok && error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return ok;
}

QString FakeConnection::ConnectInfo() { return held().connectInfo; }

bool FakeConnection::Connect(const QString&, const QString&, const QString&, const QString&, const QString&,
                             const QString&, const QString&, bool, const QString&) {
    return !held().connectInfo.isEmpty();
}

bool FakeConnection::SubscribeToConnection(const QString&) { return !held().connectInfo.isEmpty(); }

bool FakeConnection::isConnected(const QString&) { return !held().connectInfo.isEmpty(); }

bool FakeConnection::Disconnect(const QString&, bool) { return true; }

bool FakeConnection::ChangeProject(const QString&, const QString&, bool) { return !held().connectInfo.isEmpty(); }

QVariant FakeConnection::ConnectionDetails() {
    const Held& h = held();
    if (h.detailValues.isEmpty()) return QVariant();
    // The bounds are inclusive: eight names give 0 to 1 by 0 to 7, so (0, 2) is "PROJECT_ID" and
    // (1, 2) its value.
    zyl::VbArray details = zyl::VbArray::make2(0, 1, 0, int(kDetailNames.size()) - 1);
    for (int i = 0; i < kDetailNames.size(); ++i) {
        details.set(0, i, kDetailNames[i]);
        details.set(1, i, h.detailValues.value(i));
    }
    return zyl::vbArray(details);
}

}  // namespace zyltest
