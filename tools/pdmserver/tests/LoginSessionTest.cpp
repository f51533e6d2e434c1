// Logins and sessions against a hostile client, over real HTTP: failed password checks
// slow down per user name and per client address (unknown names alike) without refusing a
// right password for the guesses of others, right passwords sent at once are all taken,
// sessions end after their idle time and beyond the cap per user, and a database of an
// earlier server keeps its sessions.

#include "ServerFixture.h"

#include "Database.h"

#include <QDeadlineTimer>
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

// With a delay longer than a check may wait (a minute here), a check past the allowance is
// refused at once: the table reads the counts of names and addresses. A login with the key of
// an earlier login of the name is not held back by them.
TEST(LoginThrottling, FailuresSlowDownPerUserNameAndPerAddress) {
    TestServer server;
    TestServer::Options options;
    // Three failures per name, twelve per address; then a minute's wait (longer than a check waits).
    options.extraArguments = {"--login-failures", "3", "--login-delay", "60000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString benSession = server.login("ben", "ben-pw");
    ASSERT_FALSE(benSession.isEmpty());
    const QString annaKey = replyText(connectAs(server, "anna", "anna-pw"), "LOGIN_KEY");
    ASSERT_FALSE(annaKey.isEmpty());

    const QString failed = "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password";
    const QString throttled = "E-060001-AUTH-LOGIN_FAILED: too many failed logins; try again in 60 s";
    // The wait named counts down from the minute as the steps run: on a slow machine a later
    // refusal says 59 s or less, never more and never nothing.
    const auto sameRefusal = [&throttled](const QString& got, const QString& expected) {
        if (expected != throttled) return got == expected;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^E-060001-AUTH-LOGIN_FAILED: too many failed logins; try again in (\\d+) s$")).match(got);
        return m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 60;
    };
    struct Step {
        const char* what;
        QString user;
        QString password;
        QString description;  // empty: logged in
        QString key;
    };
    const QList<Step> steps = {
        // A login clears the count of its name.
        {"dave, wrong", "dave", "x", failed, {}},
        {"dave, wrong again", "dave", "x", failed, {}},
        {"dave", "dave", "dave-pw", {}, {}},
        {"dave, wrong after a login", "dave", "x", failed, {}},
        {"dave, wrong again after a login", "dave", "x", failed, {}},
        {"dave, still let in", "dave", "dave-pw", {}, {}},
        // Past three failures a name waits, whatever the password: longer than a check may.
        {"anna, wrong 1", "anna", "x", failed, {}},
        {"anna, wrong 2", "anna", "x", failed, {}},
        {"anna, wrong 3", "anna", "x", failed, {}},
        {"anna, right password but too soon", "anna", "anna-pw", throttled, {}},
        {"anna, wrong and too soon", "anna", "x", throttled, {}},
        // Her client holds the key of her earlier login: the guesses of others hold it back not.
        {"anna with her key", "anna", "anna-pw", {}, annaKey},
        {"anna with her key, mistyped", "anna", "x", failed, annaKey},
        {"anna without it, still too soon", "anna", "anna-pw", throttled, {}},
        {"a key of anna's names no other user", "ben", "x", failed, annaKey},
        // An unknown name is counted the same way: the answers tell no names apart.
        {"zoe, 1", "zoe", "x", failed, {}},
        {"zoe, 2", "zoe", "x", failed, {}},
        {"zoe, 3", "zoe", "x", failed, {}},
        {"zoe, too soon", "zoe", "x", throttled, {}},
        {"zoe with anna's key", "zoe", "x", throttled, annaKey},
        // Other names from the same address go on; once the address has failed twelve times
        // it holds back the names that failed, never one without failures (every client of a
        // loopback server shares its address).
        {"carla", "carla", "carla-pw", {}, {}},
        {"nobody 1", "nobody1", "x", failed, {}},
        {"carla, after twelve failures from her address", "carla", "carla-pw", {}, {}},
        {"nobody 1 again, a name that failed, from that address", "nobody1", "nobody1-pw", throttled, {}},
    };
    for (const Step& s : steps) {
        const QByteArray reply = connectAs(server, s.user, s.password, s.key);
        if (s.description.isEmpty()) {
            EXPECT_TRUE(loggedIn(reply)) << s.what << ": " << reply.toStdString();
        } else {
            EXPECT_EQ(loginCode(reply), "E-060001-AUTH-LOGIN_FAILED") << s.what;
            EXPECT_TRUE(sameRefusal(loginDescription(reply), s.description)) << s.what << ": " << loginDescription(reply).toStdString();
        }
    }
    // A password in every request counts as a login; a session is never throttled.
    EXPECT_TRUE(sameRefusal(loginDescription(server.call(request(connectInfo("anna", "anna-pw"), "GetTaskCount"))), throttled));
    EXPECT_TRUE(sessionServes(server, benSession));
}

// Checks count from their start, before the hash: a burst of wrong passwords for one name
// sent all at once is hashed no more often than its allowance, and the others wait for their
// turn (refused here only because the delay after the allowance is longer than a check may
// wait); a burst of guesses at other names does not lock out a user whose password is right.
TEST(LoginThrottling, ABurstIsCheckedNoFurtherThanTheAllowance) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--login-failures", "5", "--login-delay", "60000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    constexpr int kBurst = 40;
    std::vector<QByteArray> replies(kBurst);
    std::vector<std::thread> senders;
    for (int i = 0; i < kBurst; ++i)
        senders.emplace_back([&, i] { replies[size_t(i)] = connectAs(server, "carla", "guess-" + QString::number(i)); });
    for (std::thread& t : senders) t.join();
    int hashed = 0, held = 0;
    for (const QByteArray& reply : replies) {
        const QString description = loginDescription(reply);
        if (description == "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password") ++hashed;
        else if (description.startsWith("E-060001-AUTH-LOGIN_FAILED: too many failed logins")) ++held;
    }
    EXPECT_EQ(hashed, 5) << "checked against the hash: the allowance, no more";
    EXPECT_EQ(hashed + held, kBurst);

    // Guesses at made-up names, at once, spend the address's allowance many times over.
    senders.clear();
    for (int i = 0; i < kBurst; ++i)
        senders.emplace_back([&, i] { connectAs(server, "made-up-" + QString::number(i), "x"); });
    for (std::thread& t : senders) t.join();
    EXPECT_FALSE(server.login("dave", "dave-pw").isEmpty()) << "dave has no failures: his right password is taken";
    EXPECT_TRUE(loginDescription(connectAs(server, "made-up-1", "x")).contains("too many failed logins"));
}

// A right password past the allowance waits for the delay and is then taken: slowed, never
// refused.
TEST(LoginThrottling, ARightPasswordWaitsItsTurnAndIsTaken) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--login-failures", "1", "--login-delay", "1500"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    EXPECT_EQ(loginDescription(connectAs(server, "anna", "x")),
              "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password");
    EXPECT_TRUE(loggedIn(connectAs(server, "anna", "anna-pw"))) << "answered after its wait, logged in";
    EXPECT_EQ(loginDescription(connectAs(server, "anna", "x")),
              "E-060001-AUTH-LOGIN_FAILED: unknown user or wrong password")
        << "the login cleared the name: a guess is checked at once again";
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

// Guesses at a name, four a second and more, never refuse its owner: a login with the key of
// her earlier login is taken at once, one without it waits its turn and is taken; the
// administrator is not kept out by eight guesses at "admin"; and during all of it the checks
// of a session's own user (the old password of "ChangePassword", "VerifyCredentials") are
// answered on her password alone, a right one never called wrong.
TEST(LoginThrottling, GuessesAtANameNeverRefuseItsOwner) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--login-delay", "50"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QByteArray first = connectAs(server, "carla", "carla-pw");
    const QString carlaKey = replyText(first, "LOGIN_KEY");
    const QString carlaSession = replyText(first, "SESSION_ID");
    const QString adminKey = replyText(connectAs(server, "admin", "admin-pw"), "LOGIN_KEY");
    ASSERT_FALSE(carlaKey.isEmpty());
    ASSERT_FALSE(adminKey.isEmpty());

    std::atomic<bool> guessing{true};
    std::atomic<int> guesses{0};
    std::vector<std::thread> guessers;
    for (const QString& name : {QStringLiteral("carla"), QStringLiteral("admin")})
        for (int t = 0; t < 2; ++t)
            guessers.emplace_back([&, name] {
                while (guessing) {
                    connectAs(server, name, "guess");
                    ++guesses;
                }
            });
    // The names are past their allowances.
    while (guesses < 16) QThread::msleep(20);

    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw", carlaKey))) << "carla with her key, " << i;
        EXPECT_TRUE(loggedIn(connectAs(server, "admin", "admin-pw", adminKey))) << "admin with his key, " << i;
    }
    EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw"))) << "carla without her key: slowed, taken";

    const auto call = [&](const QString& method, const QByteArray& params) {
        return server.call(request(sessionInfo(carlaSession), method, QByteArray(), params));
    };
    EXPECT_EQ(replyText(call("VerifyCredentials", "<PARAMS><USER_NAME>carla</USER_NAME><PASSWORD>carla-pw</PASSWORD></PARAMS>"),
                        "ResultCode"),
              "OK");
    const QByteArray wrongOld = call("ChangePassword", "<PARAMS><OLD_PASSWORD>guess</OLD_PASSWORD><NEW_PASSWORD>n</NEW_PASSWORD></PARAMS>");
    EXPECT_EQ(loginDescription(wrongOld), "E-060001-AUTH-LOGIN_FAILED: the old password is wrong");
    EXPECT_EQ(replyText(call("ChangePassword",
                             "<PARAMS><OLD_PASSWORD>carla-pw</OLD_PASSWORD><NEW_PASSWORD>carla-pw2</NEW_PASSWORD></PARAMS>"),
                        "ResultCode"),
              "OK")
        << "her right old password, while others guess at her name";
    guessing = false;
    for (std::thread& t : guessers) t.join();
    EXPECT_TRUE(loggedIn(connectAs(server, "carla", "carla-pw2"))) << "her new password";

    // The session's own failures, past its allowance, refuse its checks for a while, with a
    // sentence that calls no password wrong.
    const QString session = server.login("ben", "ben-pw");
    QString last;
    for (int i = 0; i < 6; ++i)
        last = loginDescription(server.call(request(sessionInfo(session), "VerifyCredentials", QByteArray(),
                                                    "<PARAMS><USER_NAME>ben</USER_NAME><PASSWORD>x</PASSWORD></PARAMS>")));
    EXPECT_TRUE(last.startsWith("E-060001-AUTH-LOGIN_FAILED: too many failed password checks; try again in")) << last.toStdString();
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
