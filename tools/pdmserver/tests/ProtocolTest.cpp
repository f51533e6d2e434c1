// The envelope of the protocol: login and sessions, result-code rules, malformed and
// unknown requests, the writing rules of replies. Real HTTP to the real server.

#include "Reply.h"
#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

using namespace pdmtest;

namespace {

// Exercises the layer around the methods: HTTP, authentication, XML parsing, result codes and the
// form of replies. A test builds a request from a ConnectInfo, posts it and compares the answer as
// text, either with an envelope failure, where no method ran, or with a method reply. GetTaskCount
// serves as the probe that tells whether a login or session is accepted. Tests that block the
// server or move its day put it back before they end.
class Protocol : public ServerSuite {};

// Without objects or parameters, two such requests differ in their ConnectInfo alone, so a
// different answer comes from the authentication.
QByteArray taskCount(const QByteArray& ci) { return request(ci, QStringLiteral("GetTaskCount")); }

// A plain TEST: it calls the combining function directly and needs no server.
TEST(ResultCodes, EnvelopeCodeOfSeveralMethods) {
    struct Case {
        QStringList codes;
        QString envelope;
    };
    // Equal codes keep their code. As soon as a mix holds an OK or a WARNING the envelope says
    // WARNING, since a part of the work was done: OK, FAILED, OK gives WARNING. FAILED with ERROR
    // has no such part and gives FAILED.
    const QList<Case> cases = {
        {{"OK"}, "OK"},
        {{"WARNING"}, "WARNING"},
        {{"FAILED"}, "FAILED"},
        {{"ERROR"}, "ERROR"},
        {{"OK", "OK", "OK"}, "OK"},
        {{"OK", "FAILED", "OK"}, "WARNING"},
        {{"OK", "WARNING"}, "WARNING"},
        {{"FAILED", "FAILED"}, "FAILED"},
        {{"FAILED", "ERROR"}, "FAILED"},
        {{"ERROR", "ERROR"}, "ERROR"},
        {{"WARNING", "ERROR"}, "WARNING"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdm::combineResultCodes(c.codes), c.envelope) << c.codes.join(',').toStdString();
}

TEST_F(Protocol, ConnectOpensASessionAndListsTheDownloadFiles) {
    const QByteArray reply = send(request(connectInfo("anna", "anna-pw", "P100"), "Connect", QByteArray(),
                                          params({{"AppID", "BP"}, {"ProductCode", "ZYL"}, {"ClientVersion", "6.2.1"}})));
    const QString session = replyText(reply, "SESSION_ID");
    // An ASSERT, because the expected reply and the last request of the test are built from this
    // session.
    ASSERT_EQ(session.size(), 32) << reply.toStdString();
    // The key of this login, for the next one of anna's client: the same at every login
    // while her password stays.
    const QString key = replyText(reply, "LOGIN_KEY");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(key).hasMatch()) << key.toStdString();
    // The helper relies on the sample users' passwords being the user name plus "-pw". It ends the
    // session it opened and leaves anna's first one alone, which the test uses again at its end.
    const auto keyOfAnotherLogin = [&](const QString& user) {
        const QByteArray again = send(request(connectInfo(user, user + "-pw"), "Connect"));
        send(request(sessionInfo(replyText(again, "SESSION_ID")), "Disconnect"));
        return replyText(again, "LOGIN_KEY");
    };
    EXPECT_EQ(keyOfAnotherLogin("anna"), key);
    EXPECT_NE(keyOfAnotherLogin("ben"), key);

    // The download folder of the sample data set is the client's shipped download folder.
    QByteArray downloads;
    // The expected list is made from the folder itself, so adding a file there needs no change
    // here. Sorting by name matters because the FILE elements are compared in order.
    const QDir dir(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download"));
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // QDir leaves such names out by itself only where the platform treats a leading dot as
        // hidden; the check gives the same list elsewhere.
        if (f.fileName().startsWith('.')) continue;
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // VERSION is the first 12 hex digits of the SHA-256 of the content, that is 6 of its 32
        // bytes, so it changes with the content and not with the file's time.
        const QByteArray version = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().left(12);
        downloads += "<FILE NAME=\"" + f.fileName().toUtf8() + "\" VERSION=\"" + version + "\" PATH=\"/download/" +
                     f.fileName().toUtf8() + "\"></FILE>";
    }
    // The session and the key are copied from the reply, as the test cannot know them beforehand;
    // the rest of the text is fixed.
    const QByteArray expected = okReply(
        "Connect", "<DeResult><CONNECTION><SESSION_ID>" + session.toUtf8() +
                       "</SESSION_ID><USER_NAME>anna</USER_NAME><USER_TYPE>MANAGER</USER_TYPE><PROJECT_ID>P100</PROJECT_ID>"
                       "<PROJECT_NAME>Pump line</PROJECT_NAME><CONNECTION_NAME>local</CONNECTION_NAME><SITE>1</SITE>"
                       "<ZYL_SERVER_VERSION>1.0</ZYL_SERVER_VERSION><DB_VERSION>1</DB_VERSION>"
                       "<INSTALL_UPDATES>Yes</INSTALL_UPDATES><LOGIN_KEY>" + key.toUtf8() + "</LOGIN_KEY></CONNECTION><DOWNLOADS>" +
                       downloads + "</DOWNLOADS></DeResult>");
    EXPECT_EQ(reply, expected);

    // The session authenticates later requests without a password, in the login's project.
    EXPECT_EQ(send(taskCount(sessionInfo(session))), okReply("GetTaskCount", "<DeResult>1</DeResult>"));
}

TEST_F(Protocol, RefusedLoginsAndSessions) {
    struct Case {
        const char* name;
        QByteArray connectInfo;
        QString code;
        QString text;
        bool connectToo = true;  // "Connect" checks the password and never takes a session
    };
    // A session that was opened and then ended gives an identifier the server once accepted, a
    // different case from the invented one in the table.
    const QString ended = server().login("carla", "carla-pw");
    ASSERT_FALSE(ended.isEmpty());
    EXPECT_EQ(send(request(sessionInfo(ended), "Disconnect")), okReply("Disconnect", "<DeResult></DeResult>"));
    // The wrong password is ben's real one, so a password counts for its own user alone. A wrong
    // password and an unknown user get the same text, which does not tell which of the two was
    // wrong. The ended session is refused even beside carla's right password: a session that is
    // sent is judged first, and the password does not replace it.
    const QList<Case> cases = {
        {"wrong password", connectInfo("anna", "ben-pw"), "E-060001-AUTH-LOGIN_FAILED", "unknown user or wrong password"},
        {"empty password", connectInfo("anna", ""), "E-060001-AUTH-LOGIN_FAILED", "unknown user or wrong password"},
        {"unknown user", connectInfo("zoe", "zoe-pw"), "E-060001-AUTH-LOGIN_FAILED", "unknown user or wrong password"},
        {"no ConnectInfo", QByteArray(), "E-060002-AUTH-NO_SESSION", "the request carries neither a session nor a user name"},
        {"unknown session", sessionInfo("0123456789abcdef0123456789abcdef"), "E-060002-AUTH-NO_SESSION",
         "the session is unknown or ended", false},
        {"ended session", sessionInfo(ended), "E-060002-AUTH-NO_SESSION", "the session is unknown or ended", false},
        {"ended session with a password", connectInfo("carla", "carla-pw", QString(), ended), "E-060002-AUTH-NO_SESSION",
         "the session is unknown or ended", false},
        {"project of another team", connectInfo("ben", "ben-pw", "P200"), "E-140004-NOT_PROJECT_MEMBER",
         "ben is not a member of the project P200"},
    };
    for (const Case& c : cases) {
        // A refused login fails the whole envelope, so the reply holds no method response,
        // whichever method was asked for.
        EXPECT_EQ(send(taskCount(c.connectInfo)), envelopeFailure("FAILED", c.code, c.text)) << c.name;
        if (c.connectToo) {
            EXPECT_EQ(send(request(c.connectInfo, "Connect")), envelopeFailure("FAILED", c.code, c.text)) << c.name;
        }
    }
    // Authentication by password without a session works for every method.
    EXPECT_EQ(send(taskCount(connectInfo("ben", "ben-pw"))), okReply("GetTaskCount", "<DeResult>1</DeResult>"));
    // A valid session counts even when the password sent beside it is wrong.
    EXPECT_EQ(send(taskCount(connectInfo("ben", "wrong", QString(), benSession()))),
              okReply("GetTaskCount", "<DeResult>1</DeResult>"));
}

TEST_F(Protocol, MalformedRequestsAreRefusedAsErrors) {
    struct Case {
        const char* name;
        QByteArray body;
        // The start of the reason is compared, as the parser's own detail with its offset may
        // follow it.
        QString reasonStart;
    };
    // Offsets count from 0: in the ampersand case the three opening tags take 9 + 8 + 6 = 23
    // characters and the R one more, so the ampersand stands at 24. The expected text has it
    // escaped, because the reply is XML itself. The last three rows are well-formed or nearly so
    // but have the wrong shape: another root, two roots, or no Method.
    const QList<Case> cases = {
        {"empty body", "", "the request is not well-formed XML"},
        {"not XML", "hello", "the request is not well-formed XML"},
        {"unterminated", "<Request><Method><Name>GetTaskCount</Name>", "the request is not well-formed XML"},
        {"mismatched tags", "<Request><Method></Request></Method>", "the request is not well-formed XML"},
        {"unescaped ampersand", "<Request><Method><Name>R&D</Name></Method></Request>",
         "the request is not well-formed XML (a \"&amp;\" that starts no reference at offset 24)"},
        {"unescaped less-than", "<Request><Method><Name>a<b</Name></Method></Request>", "the request is not well-formed XML"},
        {"another root", "<Query><Method><Name>GetTaskCount</Name></Method></Query>",
         "the request document must be one Request element"},
        {"two requests", "<Request></Request><Request></Request>", "the request document must be one Request element"},
        {"no method", "<Request>" + sessionInfo(annaSession()) + "</Request>", "the request holds no Method"},
    };
    for (const Case& c : cases) {
        const QByteArray reply = send(c.body);
        EXPECT_TRUE(reply.startsWith("<Response><ResultCode>ERROR</ResultCode><Messages><Message><Code>E-000001-REQ-"
                                     "MALFORMED</Code><Description>E-000001-REQ-MALFORMED: " +
                                     c.reasonStart.toUtf8()))
            << c.name << ": " << reply.toStdString();
        // Together with the start, the fixed end leaves room for nothing but the rest of the
        // reason and an empty Data.
        EXPECT_TRUE(reply.endsWith("</Description><Data></Data></Message></Messages></Response>")) << c.name;
    }
    // One case is pinned whole: the body has 17 characters, so offset 16 is its last one.
    EXPECT_EQ(send("<Request><Method>"),
              envelopeFailure("ERROR", "E-000001-REQ-MALFORMED",
                              "the request is not well-formed XML (Start-end tags mismatch at offset 16)"));
}

// Here the envelope was readable and the user known, so the error belongs to the method: the reply
// names it and carries an empty DeResult, unlike the envelope failures above.
TEST_F(Protocol, UnknownMethodAndMissingPartAreMethodErrors) {
    EXPECT_EQ(send(asAnna("SelkoFrobnicate")),
              methodReply("SelkoFrobnicate", "ERROR",
                          message("E-000002-REQ-UNKNOWN_METHOD", "the server has no method \"SelkoFrobnicate\""),
                          "<DeResult></DeResult>"));
    EXPECT_EQ(send(asAnna("SelkoWhereUsed", "<OBJECTS></OBJECTS>")),
              methodReply("SelkoWhereUsed", "ERROR", message("E-000003-REQ-MISSING_PART", "the request has no IN_OBJECT"),
                          "<DeResult></DeResult>"));
}

TEST_F(Protocol, SeveralMethodsAnswerInOrderWithTheCombinedCode) {
    const QByteArray body = "<Request>" + sessionInfo(benSession()) +
                            "<Method><Name>GetTaskCount</Name><MethodID>7</MethodID></Method>"
                            "<Method><Name>Nope</Name><MethodID>8</MethodID></Method></Request>";
    const QByteArray unknown = message("E-000002-REQ-UNKNOWN_METHOD", "the server has no method \"Nope\"");
    // The failing method does not stop the other, and each MethodID comes back with its own
    // answer. OK and ERROR together make the envelope WARNING. The message of the unknown method
    // stands twice, once in the envelope and once in its own response.
    EXPECT_EQ(send(body),
              "<Response><ResultCode>WARNING</ResultCode><Messages>" + unknown +
                  "</Messages><MethodResponses><MethodResponse><MethodID>7</MethodID><Name>GetTaskCount</Name>"
                  "<ResultCode>OK</ResultCode><Messages></Messages><DeResult>1</DeResult></MethodResponse>"
                  "<MethodResponse><MethodID>8</MethodID><Name>Nope</Name><ResultCode>ERROR</ResultCode><Messages>" +
                  unknown + "</Messages><DeResult></DeResult></MethodResponse></MethodResponses></Response>");
}

// The block comes before authentication has a say: a valid session and a right password get the
// same refusal. It has to be lifted again, or the request that follows would be refused too.
TEST_F(Protocol, BlockedServerRefusesEveryRequest) {
    ASSERT_TRUE(server().control("block"));
    const QByteArray blocked = envelopeFailure("FAILED", "E-060006-SERVER_IS_BLOCKED", "the server is blocked");
    EXPECT_EQ(send(taskCount(sessionInfo(benSession()))), blocked);
    EXPECT_EQ(send(request(connectInfo("ben", "ben-pw"), "Connect")), blocked);
    ASSERT_TRUE(server().control("unblock"));
    EXPECT_EQ(send(taskCount(sessionInfo(benSession()))), okReply("GetTaskCount", "<DeResult>1</DeResult>"));
    EXPECT_FALSE(server().control("fly to the moon"));
}

TEST_F(Protocol, TestControlSetsTheDayAndReloadsTheData) {
    // P-1000 B has no effectivity dates of its own, so GetEffectiveDate answers with the server's
    // current day, which makes it a way to read that day back.
    auto effectiveDisplay = [&]() {
        return replyText(send(asAnna("GetEffectiveDate",
                                     "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) +
                                         "</OBJECTS>",
                                     params({{"Mode", "WIP"}}))),
                         "DATE_DISPLAY");
    };
    ASSERT_TRUE(server().control("today 12/31/2023"));
    EXPECT_EQ(effectiveDisplay(), "12/31/2023");
    // A day is taken as month/day/year; the ISO form is refused.
    EXPECT_FALSE(server().control("today 2023-12-31"));
    // The test leaves the server on the day that the EffectiveDate test in QueryMethodsTest.cpp
    // expects.
    ASSERT_TRUE(server().control("today 08/01/2025"));
    EXPECT_EQ(effectiveDisplay(), "08/01/2025");
    // Reloading keeps the sessions and gives the same data.
    ASSERT_TRUE(server().control("reseed"));
    EXPECT_EQ(send(taskCount(sessionInfo(benSession()))), okReply("GetTaskCount", "<DeResult>1</DeResult>"));
}

// The count of protocol requests grows by one per request to the servlet path, whatever its
// answer; test-control commands and other paths leave it alone.
TEST_F(Protocol, TestControlCountsTheProtocolRequests) {
    // The session is fetched before the first reading, so a login it might need cannot fall
    // between the two readings.
    const QString session = benSession();
    const qint64 before = server().requestCount();
    ASSERT_GE(before, 0);
    send(taskCount(sessionInfo(session)));
    send("<Request>");
    server().control("unblock");
    server().get("/pdm/servlet");
    // The two posts count, the malformed one included. The control command adds nothing, and
    // neither does the GET, although it goes to the servlet path.
    EXPECT_EQ(server().requestCount(), before + 2);
}

TEST_F(Protocol, RepliesHaveNoWhitespaceNodesAndNoEmptyElementTags) {
    // One reply of each kind: a login, a tree with empty values, a method error and an envelope
    // failure.
    const QList<QByteArray> replies = {
        send(request(connectInfo("anna", "anna-pw"), "Connect")),
        send(asAnna("SelkoQueryEffectiveTree",
                    "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}) + "</OBJECTS>",
                    params({{"Levels", "0"}}))),
        send(asAnna("Nope")),
        send("<Request>"),
    };
    for (const QByteArray& r : replies) {
        EXPECT_FALSE(r.contains("/>")) << r.toStdString();
        // The pattern finds text between two tags that is nothing but whitespace; spaces inside a
        // value, as in "Pump line", are allowed.
        EXPECT_FALSE(QString::fromUtf8(r).contains(QRegularExpression(">\\s+<"))) << r.toStdString();
        EXPECT_FALSE(r.contains('\n'));
        EXPECT_FALSE(r.startsWith("<?xml"));
    }
}

TEST_F(Protocol, HttpPathsAndMethods) {
    // The path exists but takes POST alone, hence 405 with an Allow header, while an unknown path
    // gives 404.
    EXPECT_EQ(server().get("/pdm/servlet").status, 405);
    EXPECT_EQ(server().get("/pdm/servlet").header("Allow"), "POST");
    EXPECT_EQ(server().post("/nowhere", "x").status, 404);
    const HttpReply ok = server().post("/pdm/servlet", taskCount(sessionInfo(benSession())));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.header("Content-Type"), "text/xml; charset=utf-8");

    // Two requests on one kept-alive connection, sent back to back, are answered in order.
    const QByteArray one = taskCount(sessionInfo(benSession()));
    const QByteArray two = taskCount(sessionInfo(adminSession()));
    // The length is in bytes and has to be exact: on a shared connection it is what tells the
    // server where the first body ends and the second request begins.
    auto post = [](const QByteArray& body, const char* connection) {
        return "POST /pdm/servlet HTTP/1.1\r\nHost: x\r\nConnection: " + QByteArray(connection) +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // The second request asks for close, so the server can end the connection after it. The first
    // reply must still say keep-alive, as each answer follows its own request's header.
    const HttpReply first = server().raw(post(one, "keep-alive") + post(two, "close"));
    EXPECT_EQ(first.body, okReply("GetTaskCount", "<DeResult>1</DeResult>"));
    EXPECT_EQ(first.header("Connection"), "keep-alive");
}

// Needs a server of its own, because the suite's server accepts test control. The 404 shows that
// the path is absent, and the answered request after it shows that "block" had no effect.
TEST(TestControlSwitch, AbsentUnlessStartedWithIt) {
    TestServer plain;
    TestServer::Options options;
    options.testControl = false;
    ASSERT_TRUE(plain.start(options)) << plain.errorString().toStdString();
    EXPECT_EQ(plain.post("/pdm/test-control", "block").status, 404);
    EXPECT_EQ(plain.call(request(connectInfo("ben", "ben-pw"), "GetTaskCount")),
              okReply("GetTaskCount", "<DeResult>1</DeResult>"));
}

}  // namespace
