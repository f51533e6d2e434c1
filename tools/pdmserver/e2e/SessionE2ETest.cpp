// Sessions and start-up through the client's request path: "Connect" and "Disconnect",
// refused logins and sessions, an unknown method and a malformed request, the
// status-bar task count and the client upgrade check.

#include "ClientFixture.h"

#include "FakeConnection.h"

#include "xml/Xml.h"

using namespace e2e;

namespace {

// Adds no state of its own. The helpers the tests lean on, such as connect, call and
// useConnection, are shared with the other client suites, so a change to one of them reaches more
// than this file.
class ClientSession : public ClientSuite {};

// Each pass runs one whole login: connect, read the session id from the reply, put that id into
// the connection, then send a second request that can only rely on the session.
TEST_F(ClientSession, ConnectOpensASessionThatLaterRequestsCarryWithoutThePassword) {
    struct Case {
        QString version;
        QString installUpdates;
    };
    // The two versions differ only in the expected INSTALL_UPDATES. 6.2.1 is told "Yes" and 6.3.0
    // "No", which agrees with the upgrade test at the end, where 6.2.1 is offered a package and
    // 6.3.0 is not.
    for (const Case& c : QList<Case>{{"6.2.1", "Yes"}, {"6.3.0", "No"}}) {
        const ClientReply reply = connect("anna", "anna-pw", "P100", c.version);
        // An assertion rather than an expectation, because a refused login has no session id and
        // every later check would fail for that reason alone. It leaves the whole test, so the
        // second version is not tried either.
        ASSERT_EQ(reply.resultCode, "OK") << reply.xml.toStdString();
        EXPECT_TRUE(reply.request.contains("<USER_NAME>anna</USER_NAME><PASSWORD>anna-pw</PASSWORD>"));
        const QString session = deResultValue(reply, "/DeResult/CONNECTION/SESSION_ID");
        // Only the length is pinned, as the value is not known beforehand.
        EXPECT_EQ(session.size(), 32) << reply.deResult.toStdString();
        // The order of these names must match the order of the expected values below, because the
        // two are compared as whole lists. A new field needs an entry at the same position in
        // both.
        const QStringList connection{"USER_NAME", "USER_TYPE", "PROJECT_ID", "PROJECT_NAME", "CONNECTION_NAME", "SITE",
                                     "ZYL_SERVER_VERSION", "DB_VERSION", "INSTALL_UPDATES"};
        QStringList values;
        for (const QString& name : connection) values << deResultValue(reply, "/DeResult/CONNECTION/" + name);
        EXPECT_EQ(values, (QStringList{"anna", "MANAGER", "P100", "Pump line", "local", "1", "1.0", "1", c.installUpdates}))
            << c.version.toStdString();
        // The download folder is listed: every file with a version and its transfer path.
        EXPECT_EQ(deResultValue(reply, "/DeResult/DOWNLOADS/FILE[@NAME='objdef.xml']/@PATH"), "/download/objdef.xml");

        // The session authenticates the next request; the builder leaves the password out.
        useConnection(FakeConnection::connectInfo("anna", "anna-pw", "P100", session));
        const ClientReply count = call("GetTaskCount");
        EXPECT_TRUE(count.request.contains("<USER_NAME>anna</USER_NAME><PASSWORD></PASSWORD>")) << count.request.toStdString();
        // Searches the whole request and not just the PASSWORD element, so the password turning up
        // anywhere else in the text also fails.
        EXPECT_FALSE(count.request.contains("anna-pw"));
        EXPECT_EQ(count.resultCode, "OK");
        EXPECT_EQ(count.deResult, "<DeResult>1</DeResult>");
    }
}

// The same connection text serves both calls. The first ends the session it names, and the second
// shows that the server does not fall back to a login with the user name.
TEST_F(ClientSession, DisconnectEndsTheSession) {
    const ClientReply login = connect("carla", "carla-pw");
    ASSERT_EQ(login.resultCode, "OK");
    const QString ended = FakeConnection::connectInfo("carla", "carla-pw", QString(),
                                                      deResultValue(login, "/DeResult/CONNECTION/SESSION_ID"));
    // Has to come before the call: "Disconnect" takes no argument here, so the session to end is
    // the one named in the connection.
    useConnection(ended);
    const ClientReply bye = call("Disconnect");
    EXPECT_EQ(bye.resultCode, "OK");
    EXPECT_EQ(bye.message, "");
    // Compares the complete envelope as text, so element order, spacing and the empty Messages and
    // DeResult elements are all part of what is fixed here.
    EXPECT_EQ(bye.xml, "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
                       "<MethodID>1</MethodID><Name>Disconnect</Name><ResultCode>OK</ResultCode><Messages></Messages>"
                       "<DeResult></DeResult></MethodResponse></MethodResponses></Response>");
    // The connection still holds the password, but a request of an ended session is refused.
    EXPECT_TRUE(refusedWith(call("GetTaskCount"), "FAILED", "E-060002-AUTH-NO_SESSION", "the session is unknown or ended",
                            true));
}

TEST_F(ClientSession, RefusedLoginsAndSessionsAreFailures) {
    struct Case {
        const char* name;
        QString connectInfo;
        QString code;
        QString sentence;
    };
    // The password is a valid one, but it belongs to ben. The row therefore shows that a password
    // is checked against the named user and not merely found to exist.
    const QString wrongPassword = FakeConnection::connectInfo("anna", "ben-pw", "P100");
    // A bad password and an unknown user expect the same code and sentence, so a reply does not
    // tell which of the two was wrong. The last row logs in with good credentials and is refused
    // only for its project.
    const QList<Case> cases = {
        {"bad password", wrongPassword, "E-060001-AUTH-LOGIN_FAILED", "unknown user or wrong password"},
        {"unknown user", FakeConnection::connectInfo("zoe", "zoe-pw"), "E-060001-AUTH-LOGIN_FAILED",
         "unknown user or wrong password"},
        {"no session and no user", QString(), "E-060002-AUTH-NO_SESSION",
         "the request carries neither a session nor a user name"},
        {"unknown session", FakeConnection::connectInfo("anna", "anna-pw", "P100", "0123456789abcdef0123456789abcdef"),
         "E-060002-AUTH-NO_SESSION", "the session is unknown or ended"},
        {"project of another team", FakeConnection::connectInfo("ben", "ben-pw", "P200"), "E-140004-NOT_PROJECT_MEMBER",
         "ben is not a member of the project P200"},
    };
    // Each connection is tried with two unrelated methods. Getting the same code and sentence from
    // both shows that the refusal depends on the connection and not on the method asked for.
    for (const Case& c : cases) {
        useConnection(c.connectInfo);
        EXPECT_TRUE(refusedWith(call("GetTaskCount"), "FAILED", c.code, c.sentence, true)) << c.name;
        EXPECT_TRUE(refusedWith(call("SelkoQuery", "<OBJECTS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object>"
                                                   "</QUERIEID_OBJECTS_LINKS></OBJECTS>"),
                                "FAILED", c.code, c.sentence, true))
            << c.name;
    }
    // "Connect" itself refuses the bad password, and opens no session.
    const ClientReply login = connect("anna", "ben-pw", "P100");
    EXPECT_TRUE(refusedWith(login, "FAILED", "E-060001-AUTH-LOGIN_FAILED", "unknown user or wrong password", true));
    EXPECT_FALSE(login.xml.contains("SESSION_ID"));
    // Without a connection component at all, the request carries an empty ConnectInfo.
    FakeConnection::unregisterComponent();
    const ClientReply bare = call("GetTaskCount");
    // Registered again before the checks, so that the component is missing for just the one
    // request.
    FakeConnection::registerComponent();
    EXPECT_TRUE(bare.request.startsWith("<Request><ConnectInfo></ConnectInfo><Method>")) << bare.request.toStdString();
    EXPECT_TRUE(refusedWith(bare, "FAILED", "E-060002-AUTH-NO_SESSION",
                            "the request carries neither a session nor a user name", true));
}

// These requests expect "ERROR", where refused logins and sessions expect "FAILED".
TEST_F(ClientSession, UnknownMethodAndMalformedRequestAreErrors) {
    const ClientReply unknown = call("SelkoFrobnicate");
    EXPECT_TRUE(refusedWith(unknown, "ERROR", "E-000002-REQ-UNKNOWN_METHOD",
                            "the server has no method \"SelkoFrobnicate\""));
    // The method's name travels encoded, and comes back decoded in the message.
    EXPECT_TRUE(refusedWith(call("R&D <\"x\">"), "ERROR", "E-000002-REQ-UNKNOWN_METHOD",
                            "the server has no method \"R&D <\"x\">\""));
    // A request text written by hand with a raw "&" is refused, never repaired.
    const ClientReply malformed = send("<Request>" + sessionOf("anna", "P100") +
                                       "<Method><Name>R&D</Name><MethodID>1</MethodID></Method></Request>");
    EXPECT_EQ(malformed.resultCode, "ERROR");
    EXPECT_EQ(malformed.messageCode, "E-000001-REQ-MALFORMED");
    // Compares only the beginning of the message, which leaves room for further detail after the
    // fixed sentence.
    EXPECT_TRUE(malformed.message.startsWith("E-000001-REQ-MALFORMED: the request is not well-formed XML"))
        << malformed.message.toStdString();
    // The request is turned down as a whole: the reply holds no method response, not even a failed
    // one for the method it tried to name.
    EXPECT_EQ(malformed.methodResponses, 0);
}

// Covers users with and without tasks. A user with none gets "0" and not an empty result, and
// carla's row shows that a user name and password are enough without a "Connect" first.
TEST_F(ClientSession, TaskCountIsTheBareNumber) {
    struct Case {
        const char* who;
        QString connectInfo;
        QString count;
    };
    const QList<Case> cases = {
        {"ben", sessionOf("ben"), "1"},
        {"carla by password, without a session", FakeConnection::connectInfo("carla", "carla-pw"), "1"},
        {"anna", sessionOf("anna", "P100"), "1"},
        {"admin", sessionOf("admin"), "0"},
        {"dave", sessionOf("dave"), "0"},
    };
    for (const Case& c : cases) {
        useConnection(c.connectInfo);
        const ClientReply reply = call("GetTaskCount");
        EXPECT_EQ(reply.resultCode, "OK") << c.who;
        EXPECT_EQ(reply.deResult, "<DeResult>" + c.count + "</DeResult>") << c.who;
        // What the status bar shows: the reply without its DeResult tags.
        QString shown = reply.deResult;
        // Once the two tags are gone the number alone must remain. Any space, line break or
        // further element inside DeResult would end up in the displayed text and fail the
        // comparison.
        shown.remove("<DeResult>").remove("</DeResult>");
        EXPECT_EQ(shown, c.count) << c.who;
    }
}

// Versions compare part by part as numbers. 6.2.1 is below 6.3.0 and gets the package, 6.3.0 is
// equal and gets nothing, and 6.10 is above because 10 is greater than 3. A plain text comparison
// would put "6.10" before "6.3.0" and wrongly offer the upgrade.
TEST_F(ClientSession, ClientUpgradeIsOfferedBelowTheRequiredVersion) {
    struct Case {
        QString version;
        QString upgradeFile;
        QString adminFile;
    };
    const QList<Case> cases = {
        {"6.2.1", "/upgrade/client-6.3.0.zip", "/upgrade/cpauadmin.prm"},
        {"6.3.0", "", ""},
        {"6.10", "", ""},
    };
    for (const Case& c : cases) {
        const ClientReply reply = call("GetClientUpgrade", QString(),
                                       {"<PARAMS><ClientVersion>" + zyl::xmlEncode(c.version) + "</ClientVersion></PARAMS>"});
        // Having nothing to offer is also "OK". The client learns it from the empty file paths and
        // not from the result code.
        EXPECT_EQ(reply.resultCode, "OK") << c.version.toStdString();
        // The four elements are read anywhere in the reply.
        EXPECT_EQ(deResultValue(reply, "//UpgradeFilePath"), c.upgradeFile) << c.version.toStdString();
        EXPECT_EQ(deResultValue(reply, "//Server"), "127.0.0.1");
        // Taken from the running server, so the test does not depend on a fixed port. Address and
        // port are expected even when no upgrade is offered.
        EXPECT_EQ(deResultValue(reply, "//Port"), QString::number(server().port()));
        EXPECT_EQ(deResultValue(reply, "//AdminFilePath"), c.adminFile) << c.version.toStdString();
    }
    // The parameter file named by the reply is there to download.
    EXPECT_EQ(server().get("/FileTransfer/file_transfer?path=/upgrade/cpauadmin.prm").status, 200);
}

}  // namespace
