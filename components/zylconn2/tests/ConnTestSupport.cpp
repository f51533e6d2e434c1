/*
 * Fixture that runs a suite's tests against one server process while each test gets its own
 * folders and client configuration. SetUpTestSuite starts the server, SetUp registers the
 * components and writes a configuration naming its host and port, and connectThroughDialog then
 * logs in by typing into the real dialog. The remaining helpers read back the session and the
 * details that a login left.
 */
#include "ConnTestSupport.h"

#include "zylconn2.h"

#include "zylcomm2.h"
#include "zylhttp.h"
#include "zylrequest.h"
#include "zylres.h"

#include "modEnvironment.h"

#include "Automation.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace conntest {

// Empty outside a running suite; server() dereferences it without a check, which SetUp's first
// assertion covers.
std::unique_ptr<pdmtest::TestServer> ConnectionSuite::s_server;

void ConnectionSuite::SetUpTestSuite() {
    s_server = std::make_unique<pdmtest::TestServer>();
    pdmtest::TestServer::Options options;
    options.clientVersion = QStringLiteral("6.3.0");
    ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
}

void ConnectionSuite::TearDownTestSuite() { s_server.reset(); }

void ConnectionSuite::SetUp() {
    // A server that failed to start ends SetUp here, and the test body is then not run.
    ASSERT_TRUE(s_server && s_server->isRunning());
    registerZylConn2Component();
    registerZylComm2Component();
    registerZylHttpComponent();
    registerZylRequestComponent();
    registerZylResComponent();
    // Must come before the first folder() call, so that the paths answered lie in this test's own
    // directory. The folders have to exist before the configuration is written.
    m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
    for (const char* key : {"CONFIG_DIR", "DOWNLOAD_DIR", "CONNECTIONS_DIR"}) QDir().mkpath(folder(key));
    writeClientConfig(server().host(), QString::number(server().port()));
    zyltest::scriptedDialogs().clear();
}

void ConnectionSuite::TearDown() {
    // Cleared at both ends of a test, so no scripted answer left over reaches the next one.
    zyltest::scriptedDialogs().clear();
    m_appData.reset();
}

QString ConnectionSuite::folder(const char* key) const {
    return modEnvironment::GetFolderPath(QString::fromLatin1(key));
}

// The values are encoded, so a name with "&" still gives well-formed XML. The port is text, which
// lets a test write one that is no number. CLIENT_VERSION is written as 6.2.1, below the 6.3.0 the
// server is started with.
void ConnectionSuite::writeClientConfig(const QString& serverName, const QString& port, const QString& servletPath) {
    writeClientConfigText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig>\n  <CLIENT_VERSION>6.2.1</CLIENT_VERSION>\n"
                          "  <ServletRelPath>" + zyl::xmlEncode(servletPath).toUtf8() +
                          "</ServletRelPath>\n  <CommClassID>zylcomm2.Icomm</CommClassID>\n  <ServerName>" +
                          zyl::xmlEncode(serverName).toUtf8() + "</ServerName>\n  <PortNumber>" +
                          zyl::xmlEncode(port).toUtf8() +
                          "</PortNumber>\n  <CONNECTION_ID>local</CONNECTION_ID>\n  <SITE_ID>1</SITE_ID>\n"
                          "  <CLIENT_IP></CLIENT_IP>\n</ClientConfig>\n");
}

// Writes the bytes unchanged, so a test can also supply a damaged configuration.
void ConnectionSuite::writeClientConfigText(const QByteArray& xml) {
    zyltest::writeFile(folder("CONFIG_DIR") + QStringLiteral("ClientConfig.xml"), xml);
}

bool ConnectionSuite::connectThroughDialog(zylconn2::Connection& connection, const QString& user,
                                           const QString& password, const QString& project, DialogOutcome* outcome,
                                           const QString& clientVersion) {
    DialogOutcome seen;
    // Registered before Connect, which does not return until its modal dialog has closed. The
    // callback writes to `seen` by reference; if no dialog comes up, seen.shown stays false.
    zyltest::whenModalShown([&](QDialog* dialog) {
        seen.shown = true;
        auto* userField = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        auto* passwordField = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        auto* projectField = dialog->findChild<QLineEdit*>(QStringLiteral("txtProject"));
        auto* server = dialog->findChild<QLabel*>(QStringLiteral("lblServer"));
        auto* preferences = dialog->findChild<QPushButton*>(QStringLiteral("cmdPreferences"));
        // A failure here leaves only the callback, not the test; the fields of `seen` not yet
        // filled keep their defaults.
        ASSERT_TRUE(userField && passwordField && projectField && server && preferences);
        seen.userShown = userField->text();
        seen.projectShown = projectField->text();
        seen.server = server->text();
        seen.preferencesButton = !preferences->isHidden();
        EXPECT_EQ(passwordField->text(), "") << "no password is ever offered";
        // keyClicks inserts into what is there, so an offered name has to be removed first.
        userField->clear();
        QTest::keyClicks(userField, user);
        QTest::keyClicks(passwordField, password);
        projectField->clear();
        QTest::keyClicks(projectField, project);
        // The line edit passes Enter on to the dialog, which clicks its default button OK. The
        // login attempt runs inside this call, so its outcome can be read right after it.
        QTest::keyClick(passwordField, Qt::Key_Return);
        seen.stayedOpen = dialog->isVisible();
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
        seen.message = message && !message->isHidden() ? message->text() : QString();
    });
    const bool connected = connection.Connect(QStringLiteral("BP"), QStringLiteral("ZYL"), clientVersion, QString(),
                                              QString(), QString(), QString(), false, QString());
    if (outcome) *outcome = seen;
    return connected;
}

QByteArray ConnectionSuite::callWithSession(const QString& session, const QString& method) const {
    return server().call(pdmtest::request(pdmtest::sessionInfo(session), method));
}

// The cast allows ConnectInfo() to be called on a const connection. Text that does not load as
// XML, or has no SESSION_ID, gives "".
QString ConnectionSuite::sessionOf(const zylconn2::Connection& connection) {
    zylconn2::Connection& c = const_cast<zylconn2::Connection&>(connection);
    zyl::XmlDocument document;
    if (!document.loadXML(c.ConnectInfo())) return QString();
    const zyl::XmlNode session = document.selectSingleNode(QStringLiteral("/ConnectInfo/SESSION_ID"));
    return session.isNull() ? QString() : session.text();
}

QString detailOf(const QVariant& details, const QString& name) {
    if (!zyl::IsArray(details)) return QStringLiteral("<none>");
    const zyl::VbArray array = zyl::toArray(details);
    for (int i = array.lbound(2); i <= array.ubound(2); ++i)
        if (zyl::vbText(array.at(0, i)) == name) return zyl::vbText(array.at(1, i));
    return QStringLiteral("<none>");
}

}  // namespace conntest
