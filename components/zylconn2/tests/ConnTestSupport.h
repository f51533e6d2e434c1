#pragma once
// Support of the connection component's tests: the real server on loopback (one process per
// test suite, the sample data set, client version 6.3.0 required), a per-user tree for each
// test whose "ClientConfig.xml" names that server, the real components registered, and the
// login dialog driven with key events.

#include "Connection.h"

#include "PdmTestServer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace conntest {

// What the login dialog showed after OK was pressed.
struct DialogOutcome {
    bool shown = false;         // a dialog came up
    bool stayedOpen = false;    // it was still open after OK
    QString message;            // its message line
    QString server;             // the server it showed
    QString userShown;          // the user name it offered before typing
    QString projectShown;       // the project it offered before typing
    bool preferencesButton = false;
};

class ConnectionSuite : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static pdmtest::TestServer& server() { return *s_server; }

    // "ClientConfig.xml" naming the server (or the values given).
    void writeClientConfig(const QString& serverName, const QString& port,
                           const QString& servletPath = QStringLiteral("/pdm/servlet"));
    void writeClientConfigText(const QByteArray& xml);
    QString folder(const char* key) const;  // a folder of the test's per-user tree, ending in "/"
    QString recordPath() const { return folder("CONNECTIONS_DIR") + QStringLiteral("CurrentConnection.xml"); }
    QString appData() const { return m_dir.path(); }

    // Connect through the dialog: the user name, password and project are typed (the fields
    // cleared first) and OK pressed with the Enter key; a dialog still open afterwards is
    // cancelled. Answers Connect's result.
    bool connectThroughDialog(zylconn2::Connection& connection, const QString& user, const QString& password,
                              const QString& project, DialogOutcome* outcome = nullptr,
                              const QString& clientVersion = QStringLiteral("6.3.0"));

    // The reply of the server to one request with the session (no project given).
    QByteArray callWithSession(const QString& session, const QString& method) const;
    // The session of the shared record ("" without one).
    static QString sessionOf(const zylconn2::Connection& connection);

private:
    static std::unique_ptr<pdmtest::TestServer> s_server;
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
};

// The value of a name in a 2 x n details array; "<none>" when it has no such name.
QString detailOf(const QVariant& details, const QString& name);

}  // namespace conntest
