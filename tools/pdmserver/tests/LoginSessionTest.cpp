// Logins and sessions against a hostile client, over real HTTP: wrong passwords are answered
// late per user name and per client address (unknown names alike) while a right password is
// taken at once whatever others guess, right passwords sent at once are all taken,
// sessions end after their idle time and beyond the cap per user, and a database of an
// earlier server keeps its sessions.

#include "ServerFixture.h"

#include "Database.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

using namespace pdmtest;

namespace {

QString loginCode(const QByteArray& reply) { return replyText(reply, "Code"); }
QString loginDescription(const QByteArray& reply) { return replyText(reply, "Description"); }

QByteArray connectAs(const TestServer& server, const QString& user, const QString& password, const QString& key = QString()) {
    if (key.isEmpty()) return server.call(request(connectInfo(user, password), "Connect"));
    return server.call(request("<ConnectInfo><USER_NAME>" + xmlEscape(user) + "</USER_NAME><PASSWORD>" + xmlEscape(password) +
                                   "</PASSWORD><LOGIN_KEY>" + xmlEscape(key) + "</LOGIN_KEY></ConnectInfo>",
                               "Connect"));
}

bool loggedIn(const QByteArray& reply) { return replyText(reply, "ResultCode") == "OK" && !replyText(reply, "SESSION_ID").isEmpty(); }

bool sessionServes(const TestServer& server, const QString& session) {
    return replyText(server.call(request(sessionInfo(session), "GetTaskCount")), "ResultCode") == "OK";
}

// A wrong password is answered late once its name (or its address) has spent its allowance;
// a right one at once, and it clears its name. With a delay of a minute here, a late answer
// does not come within the two seconds a step waits for it (a step answered at once is one
// password check). The table reads the counts of names and addresses, and the key of an
// earlier login.
TEST(LoginThrottling, WrongPasswordsPastTheAllowanceAreAnsweredLate) {
    TestServer server;
    TestServer::Options options;
    // Three failures per name, twelve per address; then a minute's wait for the answer.
    options.extraArguments = {"--login-failures", "3", "--login-delay", "60000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString benSession = server.login("ben", "ben-pw");
    ASSERT_FALSE(benSession.isEmpty());
    const QString annaKey = replyText(connectAs(server, "anna", "anna-pw"), "LOGIN_KEY");
    ASSERT_FALSE(annaKey.isEmpty());

    const QString wrong = "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password";
    enum Answer { LoggedIn, Wrong, Late };
    struct Step {
        const char* what;
        QString user;
        QString password;
        Answer answer;
        QString key;
    };
    const QList<Step> steps = {
        // A login clears the count of its name.
        {"dave, wrong", "dave", "x", Wrong, {}},
        {"dave, wrong again", "dave", "x", Wrong, {}},
        {"dave", "dave", "dave-pw", LoggedIn, {}},
        {"dave, wrong after a login", "dave", "x", Wrong, {}},
        // Past three failures a wrong password is answered late, a right one at once.
        {"anna, wrong 1", "anna", "x", Wrong, {}},
        {"anna, wrong 2", "anna", "x", Wrong, {}},
        {"anna, wrong 3", "anna", "x", Wrong, {}},
        {"anna, wrong 4: late", "anna", "x", Late, {}},
        {"anna, right: at once", "anna", "anna-pw", LoggedIn, {}},
        {"anna, wrong after her login: cleared", "anna", "x", Wrong, {}},
        // Her key names a count of its own; it names no other user.
        {"anna with her key, mistyped", "anna", "y", Wrong, annaKey},
        {"a key of anna's names no other user", "ben", "x", Wrong, annaKey},
        // An unknown name is counted the same way: the answers tell no names apart.
        {"zoe, 1", "zoe", "x", Wrong, {}},
        {"zoe with anna's key", "zoe", "x", Wrong, annaKey},
        {"zoe, 3", "zoe", "x", Wrong, {}},
        {"zoe, 4: late", "zoe", "x", Late, {}},
        // The address has failed twelve times: a wrong password of a fresh name is answered
        // late, a right one at once (every client of a loopback server shares its address).
        {"a fresh name from the busy address: late", "nobody", "x", Late, {}},
        {"carla from the busy address: at once", "carla", "carla-pw", LoggedIn, {}},
    };
    for (const Step& s : steps) {
        const QByteArray body =
            s.key.isEmpty()
                ? request(connectInfo(s.user, s.password), "Connect")
                : request("<ConnectInfo><USER_NAME>" + xmlEscape(s.user) + "</USER_NAME><PASSWORD>" + xmlEscape(s.password) +
                              "</PASSWORD><LOGIN_KEY>" + xmlEscape(s.key) + "</LOGIN_KEY></ConnectInfo>",
                          "Connect");
        const HttpReply reply = server.post(TestServer::servletPath().toLatin1(), body, {}, s.answer == Late ? 2000 : 30000);
        switch (s.answer) {
        case LoggedIn: EXPECT_TRUE(loggedIn(reply.body)) << s.what << ": " << reply.body.toStdString(); break;
        case Wrong: EXPECT_EQ(loginDescription(reply.body), wrong) << s.what; break;
        case Late: EXPECT_EQ(reply.status, 0) << s.what << ": answered " << reply.body.toStdString(); break;
        }
    }
    EXPECT_TRUE(sessionServes(server, benSession)) << "a session is never held back";
}

// The late answer comes once its delay is over, and says what any wrong password's answer says.
TEST(LoginThrottling, ALateAnswerComesAfterItsDelay) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--login-failures", "1", "--login-delay", "1500"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    EXPECT_EQ(loginDescription(connectAs(server, "anna", "x")), "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(loginDescription(connectAs(server, "anna", "x")), "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password");
    EXPECT_GE(clock.elapsed(), 1500);
}

// A flood of guesses, at the owner's name or at fresh names from her address, never holds her
// back: each guesser's connection waits for its late answer (a minute here) while the owner's
// right password is taken, with or without the key of her earlier login; the administrator
// likewise. The floods are sent at once, and the owner logs in once the server has them all.
TEST(LoginThrottling, FloodsOfGuessesNeverHoldBackTheOwner) {
    const struct {
        const char* what;
        QStringList names;  // one guess each, at once
    } floods[] = {
        {"24 guesses at carla's and admin's names", QStringList(12, "carla") + QStringList(12, "admin")},
        {"32 guesses at fresh names", [] {
             QStringList names;
             for (int i = 0; i < 32; ++i) names << QStringLiteral("fresh-%1").arg(i);
             return names;
         }()},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.what);
        TestServer server;
        TestServer::Options options;
        options.extraArguments = {"--login-delay", "60000"};
        ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
        const QString carlaKey = replyText(connectAs(server, "carla", "carla-pw"), "LOGIN_KEY");
        ASSERT_FALSE(carlaKey.isEmpty());
        const qint64 before = server.requestCount();
        std::atomic<int> answered{0};
        std::vector<std::thread> guessers;
        for (const QString& name : flood.names)
            guessers.emplace_back([&, name] {
                if (server.post(TestServer::servletPath().toLatin1(), request(connectInfo(name, "guess"), "Connect"), {}, 120000).status)
                    ++answered;
            });
        QDeadlineTimer allSent(30000);
        while (server.requestCount() < before + flood.names.size() && !allSent.hasExpired()) QThread::msleep(10);
        ASSERT_FALSE(allSent.hasExpired()) << "the guesses did not arrive";

        EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw"))) << "carla without her key";
        EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw", carlaKey))) << "carla with her key";
        EXPECT_TRUE(loggedIn(connectAs(server, "admin", "admin-pw"))) << "the administrator";
        EXPECT_LE(answered.load(), 20) << "the guesses past the allowances are still waiting for their answers";
        server.stop();  // the guessers' connections close
        for (std::thread& t : guessers) t.join();
    }
}

// Logins of one user at once (the program, the task list and tools starting together, or a
// hundred scripts) are all taken: checks under way make the others wait, and fail none.
TEST(LoginThrottling, RightPasswordsAtOnceAreAllTaken) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--sessions-per-user", "200"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    for (const int logins : {6, 100}) {
        std::vector<QByteArray> replies(static_cast<size_t>(logins));
        std::vector<std::thread> senders;
        for (int i = 0; i < logins; ++i) senders.emplace_back([&, i] { replies[size_t(i)] = connectAs(server, "anna", "anna-pw"); });
        for (std::thread& t : senders) t.join();
        int taken = 0;
        for (const QByteArray& reply : replies) taken += loggedIn(reply) ? 1 : 0;
        EXPECT_EQ(taken, logins) << "of " << logins << " at once";
    }
}

// Guesses at a name never refuse the checks of a session's own user (the old password of
// "ChangePassword", "VerifyCredentials"): they are answered on her password alone, a right one
// never called wrong, while the guesses wait for their late answers. The session's own
// failures, past its allowance, refuse its checks for a while with a sentence that calls no
// password wrong.
TEST(LoginThrottling, GuessesNeverRefuseTheChecksOfASession) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--login-delay", "60000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString carlaSession = server.login("carla", "carla-pw");
    ASSERT_FALSE(carlaSession.isEmpty());
    const qint64 before = server.requestCount();
    std::vector<std::thread> guessers;
    for (int i = 0; i < 8; ++i)
        guessers.emplace_back(
            [&] { server.post(TestServer::servletPath().toLatin1(), request(connectInfo("carla", "guess"), "Connect"), {}, 120000); });
    QDeadlineTimer allSent(30000);
    while (server.requestCount() < before + 8 && !allSent.hasExpired()) QThread::msleep(10);
    ASSERT_FALSE(allSent.hasExpired());

    const auto call = [&](const QString& session, const QString& method, const QByteArray& params) {
        return server.call(request(sessionInfo(session), method, QByteArray(), params));
    };
    EXPECT_EQ(replyText(call(carlaSession, "VerifyCredentials", "<PARAMS><USER_NAME>carla</USER_NAME><PASSWORD>carla-pw</PASSWORD></PARAMS>"),
                        "ResultCode"),
              "OK");
    EXPECT_EQ(loginDescription(call(carlaSession, "ChangePassword",
                                    "<PARAMS><OLD_PASSWORD>guess</OLD_PASSWORD><NEW_PASSWORD>n</NEW_PASSWORD></PARAMS>")),
              "E-060001-AUTH-LOGIN_FAILED: the old password is wrong");
    EXPECT_EQ(replyText(call(carlaSession, "ChangePassword",
                             "<PARAMS><OLD_PASSWORD>carla-pw</OLD_PASSWORD><NEW_PASSWORD>carla-pw2</NEW_PASSWORD></PARAMS>"),
                        "ResultCode"),
              "OK")
        << "her right old password, while others guess at her name";
    EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw2"))) << "her new password";

    const QString session = server.login("ben", "ben-pw");
    QString last;
    for (int i = 0; i < 6; ++i)
        last = loginDescription(call(session, "VerifyCredentials", "<PARAMS><USER_NAME>ben</USER_NAME><PASSWORD>x</PASSWORD></PARAMS>"));
    EXPECT_TRUE(last.startsWith("E-060001-AUTH-LOGIN_FAILED: too many failed password checks; try again in")) << last.toStdString();
    server.stop();
    for (std::thread& t : guessers) t.join();
}

TEST(Sessions, AnUnusedSessionEndsAfterTheIdleTime) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--session-idle", "2000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString used = server.login("anna", "anna-pw", "P100");
    const QString unused = server.login("ben", "ben-pw");
    ASSERT_FALSE(used.isEmpty());
    ASSERT_FALSE(unused.isEmpty());
    // Used every 0.6 s for 3 s: longer than the idle time, never idle for it.
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(600);
        EXPECT_TRUE(sessionServes(server, used)) << i;
    }
    EXPECT_EQ(server.call(request(sessionInfo(unused), "GetTaskCount")),
              envelopeFailure("FAILED", "E-060002-AUTH-NO_SESSION", "the session is unknown or ended"));
    const HttpReply file = server.get("/FileTransfer/file_transfer?path=%2Fvault%2FF-1%2F1%2Fpump.pdf",
                                      {{"X-PDM-Session", unused.toUtf8()}});
    EXPECT_EQ(file.status, 403);
    EXPECT_TRUE(sessionServes(server, used));
}

TEST(Sessions, BeyondTheCapPerUserTheOldestEnds) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--sessions-per-user", "3"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString ben = server.login("ben", "ben-pw");
    QStringList anna;
    for (int i = 0; i < 5; ++i) anna << server.login("anna", "anna-pw");
    ASSERT_EQ(anna.filter(QRegularExpression("^[0-9a-f]{32}$")).size(), 5);
    const QList<bool> expected = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sessionServes(server, anna[i]), expected[i]) << i;
    EXPECT_TRUE(sessionServes(server, ben));  // another user's sessions are not touched
    // A session ended by its user leaves room: the next login ends none.
    EXPECT_EQ(replyText(server.call(request(sessionInfo(anna[2]), "Disconnect")), "ResultCode"), "OK");
    const QString again = server.login("anna", "anna-pw");
    EXPECT_TRUE(sessionServes(server, again));
    EXPECT_TRUE(sessionServes(server, anna[3]));
    EXPECT_TRUE(sessionServes(server, anna[4]));
}

// A database file whose sessions carry no times (an earlier server) keeps them: they
// count as used at the start of the new server.
TEST(Sessions, ADatabaseOfAnEarlierServerKeepsItsSessions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dbPath = dir.filePath("old.sqlite");
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--db", dbPath};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    server.stop();
    {
        pdm::Database db(dbPath);
        db.exec("DROP TABLE \"SESSION\"");
        db.exec("CREATE TABLE \"SESSION\" (\"SESSION_ID\" TEXT PRIMARY KEY, \"USER_NAME\" TEXT NOT NULL, "
                "\"PROJECT_ID\" TEXT NOT NULL DEFAULT '')");
        db.exec("INSERT INTO \"SESSION\" VALUES ('00112233445566778899aabbccddeeff', 'anna', 'P100')");
    }
    TestServer::Options again;
    again.seed.clear();
    again.extraArguments = {"--db", dbPath};
    ASSERT_TRUE(server.start(again)) << server.errorString().toStdString();
    EXPECT_TRUE(sessionServes(server, "00112233445566778899aabbccddeeff"));
    EXPECT_TRUE(sessionServes(server, server.login("anna", "anna-pw")));
    pdm::Database db(dbPath);
    pdm::Statement clear = db.prepare("SELECT COUNT(*) FROM \"SESSION\" WHERE \"SESSION_ID\"='00112233445566778899aabbccddeeff'");
    ASSERT_TRUE(clear.step());
    EXPECT_EQ(clear.integer(0), 0) << "the id kept in clear is replaced by its key";
}

// The database keeps no session id: only a key made from it, so that a copy of the file (or
// a listing of the staging folders) opens no session. The kept key is no session.
TEST(Sessions, TheDatabaseKeepsNoSessionId) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dbPath = dir.filePath("sessions.sqlite");
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--db", dbPath};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString session = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    ASSERT_EQ(server.post("/FileTransfer/file_transfer?path=%2Fincoming%2Fnote.txt", "note", {{"X-PDM-Session", session.toUtf8()}})
                  .status,
              201);
    QStringList stored;
    {
        pdm::Database db(dbPath);
        pdm::Statement st = db.prepare("SELECT \"SESSION_ID\" FROM \"SESSION\"");
        while (st.step()) stored << st.text(0);
    }
    ASSERT_EQ(stored.size(), 1);
    EXPECT_NE(stored.first(), session);
    EXPECT_FALSE(QDir(server.fileRoot() + "/incoming").entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains(session));
    EXPECT_TRUE(QFileInfo::exists(server.stagingFolder(session) + "/note.txt"));
    EXPECT_EQ(loginCode(server.call(request(sessionInfo(stored.first()), "GetTaskCount"))), "E-060002-AUTH-NO_SESSION");
    EXPECT_TRUE(sessionServes(server, session));
}

}  // namespace
