// The server under load and faults, each test bounded in requests and time, on
// loopback: many clients at once with reads and writes mixed, a crash in the middle of
// a stream of writes, clients that send slowly or not at all. Writes are logins
// ("Connect" stores a session, "Disconnect" removes it).

#include "ServerFixture.h"

#include "Database.h"
#include "PasswordHash.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace pdmtest;

namespace {

// A small data set: one project, one user whose password is cheap to check, a few items.
QString writeSeed(const QTemporaryDir& dir) {
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Load\"/>";
    // The hash is made from the same clear password that connectRequest sends, so the two have to
    // change together.
    xml += "<USERS USER_NAME=\"load\" FULL_NAME=\"Load User\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" +
           pdm::hashPassword("load-pw", 100).toUtf8() + "\"/>";
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"load\" AUTH_LEVEL=\"DESIGNER\"/>";
    // The first test expects exactly 20 rows from each read, so this count and that check belong
    // together.
    for (int i = 0; i < 20; ++i)
        xml += "<ITEM ITEM_KEY=\"L-" + QByteArray::number(i) + "\" REVISION=\"A\" ITEM_NAME=\"Load item\" STATUS=\"UNDEFINED\" "
               "PROJECT_ID=\"P1\"/>";
    xml += "</SEED>";
    const QString path = dir.filePath("load-seed.xml");
    QFile file(path);
    // A short write counts as a failure too; both give an empty path. The file is closed, and its
    // buffer flushed, when it goes out of scope at the return.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) return QString();
    return path;
}

// Gives an empty string for no reply, a refused login or an id that is not lower-case hex; the
// callers take it as a login that was not answered.
QString sessionOf(const QByteArray& reply) {
    const QRegularExpressionMatch m = QRegularExpression("<SESSION_ID>([0-9a-f]+)</SESSION_ID>").match(QString::fromUtf8(reply));
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray connectRequest() { return request(connectInfo("load", "load-pw", "P1"), "Connect"); }
// Asks for two columns of ITEM without a condition, so a right answer holds every seeded item.
QByteArray readRequest(const QString& session) {
    return request(sessionInfo(session), "SelkoQuery",
                   "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}) +
                       "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS></OBJECTS>");
}
// Anything but an "OK" counts as not working, a missing reply included. A false result therefore
// proves a refusal only while the server is known to answer.
bool sessionWorks(const TestServer& server, const QString& session) {
    return replyText(server.call(request(sessionInfo(session), "GetTaskCount")), "ResultCode") == "OK";
}

struct Counts {
    qint64 sessions = 0;
    qint64 emptyUsers = 0;
    QString integrity;
};

// Reads the database file directly, past the server, so both tests stop the server first. SQLite
// answers the integrity check with the single row "ok" or with rows naming problems; as the rows
// are joined, any problem makes the text differ from "ok".
Counts inspect(const QString& dbPath) {
    Counts c;
    pdm::Database db(dbPath);
    pdm::Statement check = db.prepare("PRAGMA integrity_check");
    while (check.step()) c.integrity += check.text(0);
    // The comparison gives 0 or 1 per row, so the sum counts the sessions whose user is not
    // "load", among them those with an empty name.
    pdm::Statement count = db.prepare("SELECT COUNT(*), SUM(\"USER_NAME\"<>'load') FROM \"SESSION\"");
    if (count.step()) {
        c.sessions = count.integer(0);
        c.emptyUsers = count.integer(1);
    }
    return c;
}

TEST(ServerLoad, FiftyClientsWithReadsAndWritesAreAllAnswered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seed = writeSeed(dir);
    ASSERT_FALSE(seed.isEmpty());
    const QString dbPath = dir.filePath("load.sqlite");
    TestServer server;
    TestServer::Options options;
    options.seed = seed;
    // Every client logs in forty times as the same user, and keeps every session.
    options.extraArguments = {"--db", dbPath, "--workers", "4", "--sessions-per-user", "100000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();

    constexpr int kClients = 50;
    constexpr int kRequests = 200;
    // The clients raise these counters without the lock; the string lists below are not
    // thread-safe and are changed only under it.
    std::atomic<int> unanswered{0}, wrongReads{0};
    std::mutex lock;
    QStringList live, ended;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // The client number is captured by value because the loop goes on changing it; the rest is
        // captured by reference, which holds because all threads are joined before the test reads
        // the results.
        clients.emplace_back([&, c] {
            QStringList mine;
            for (int i = 0; i < kRequests; ++i) {
                // Every fifth request logs in, every tenth (from the second) logs out again.
                if (i % 5 == 0 || mine.isEmpty()) {
                    // Also reached when this client holds no session, after a failed login, so the
                    // modulo in the read branch never divides by zero.
                    const QString session = sessionOf(server.call(connectRequest()));
                    if (session.isEmpty()) ++unanswered;
                    else mine << session;
                } else if (i % 10 == 3 && mine.size() > 1) {
                    // The oldest session goes first, and at least one stays for the reads. At i =
                    // 3 only the login of i = 0 is held, so that turn becomes a read; the first
                    // logout comes at i = 13.
                    const QString session = mine.takeFirst();
                    const QByteArray reply = server.call(request(sessionInfo(session), "Disconnect"));
                    if (replyText(reply, "ResultCode") != "OK") ++unanswered;
                    // Taken only after the reply is in: held during the call, it would make the
                    // clients' logouts wait for each other.
                    const std::lock_guard g(lock);
                    ended << session;
                } else {
                    // Moves the reads over all sessions the client holds: client 7 at i = 21 holds
                    // four, and (21 + 7) % 4 picks the first, the next turn the second.
                    const QByteArray reply = server.call(readRequest(mine.at((i + c) % mine.size())));
                    if (reply.isEmpty()) ++unanswered;
                    else if (replyRows(reply).size() != 20) ++wrongReads;
                }
            }
            const std::lock_guard g(lock);
            live += mine;
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(wrongReads, 0);
    // With every login answered, a client makes 40 logins and 19 logouts and keeps 21 sessions, so
    // 50 clients keep 1050, above the limit of 50 * 200 / 10 = 1000.
    ASSERT_GT(live.size(), kClients * kRequests / 10);
    // Every write is in: each session given is usable, each ended one refused.
    int lost = 0;
    for (const QString& s : std::as_const(live)) lost += sessionWorks(server, s) ? 0 : 1;
    EXPECT_EQ(lost, 0);
    int kept = 0;
    // Checked after the live sessions, which have shown by then that the server still answers; a
    // dead server would pass for one that refuses.
    for (const QString& s : std::as_const(ended)) kept += sessionWorks(server, s) ? 1 : 0;
    EXPECT_EQ(kept, 0);
    server.stop();
    const Counts counts = inspect(dbPath);
    EXPECT_EQ(counts.integrity, "ok");
    // Equality works both ways: a lost login makes the table too small, a logout that left its row
    // makes it too large.
    EXPECT_EQ(counts.sessions, live.size());
}

TEST(ServerLoad, KilledInAStreamOfWritesRestartsWithEveryAnsweredWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seed = writeSeed(dir);
    const QString dbPath = dir.filePath("crash.sqlite");
    TestServer server;
    TestServer::Options options;
    options.seed = seed;
    // Four writers may store up to 4 * 2000 = 8000 sessions for one user. A lower cap would end
    // the oldest ones, which would look like lost writes; the restarted server needs the same
    // setting.
    options.extraArguments = {"--db", dbPath, "--sessions-per-user", "100000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();

    // Four writers log in as fast as they can until the server is gone.
    std::mutex lock;
    QStringList answered;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 2000 && !stop; ++i) {
                const HttpReply r = server.post("/pdm/servlet", connectRequest(), {}, 5000);
                const QString session = sessionOf(r.body);
                // A login cut off by the kill ends its writer and is not recorded, so the list
                // holds only sessions whose id reached a client. A writer that fails earlier shows
                // only in the count asserted below.
                if (session.isEmpty()) return;
                const std::lock_guard g(lock);
                answered << session;
            }
        });
    }
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        {
            // The inner block frees the lock before the sleep, so the writers can go on adding to
            // the list.
            const std::lock_guard g(lock);
            if (answered.size() >= 200) break;
        }
        QThread::msleep(5);
    }
    // The kill comes before the flag, so that it strikes while the writers are still sending; set
    // first, the flag would let the stream run dry.
    server.kill();
    stop = true;
    for (std::thread& t : writers) t.join();
    // Asserted only after the join: a failed ASSERT returns at once, and destroying a thread not
    // yet joined ends the whole test program. It also catches a wait above that ran out of time.
    ASSERT_GE(answered.size(), 200);

    TestServer::Options again;
    again.seed.clear();
    again.extraArguments = {"--db", dbPath, "--sessions-per-user", "100000"};
    ASSERT_TRUE(server.start(again)) << server.errorString().toStdString();
    int lost = 0;
    for (const QString& s : std::as_const(answered)) lost += sessionWorks(server, s) ? 0 : 1;
    EXPECT_EQ(lost, 0) << "of " << answered.size();
    server.stop();
    const Counts counts = inspect(dbPath);
    EXPECT_EQ(counts.integrity, "ok");
    EXPECT_GE(counts.sessions, answered.size());  // the last ones may have been written, not answered
    EXPECT_EQ(counts.emptyUsers, 0);              // none half written
}

// One server, started with an idle timeout of a second, and one session are shared by the tests of
// this suite, so each test must leave the server answering for the next.
class SlowClients : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = std::make_unique<TestServer>();
        TestServer::Options options;
        options.extraArguments = {"--idle-timeout", "1000"};
        ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
        s_session = s_server->login("anna", "anna-pw", "P100");
    }
    static void TearDownTestSuite() { s_server.reset(); }
    static bool served() { return replyText(s_server->call(request(sessionInfo(s_session), "GetTaskCount")), "ResultCode") == "OK"; }
    static std::unique_ptr<TestServer> s_server;
    static QString s_session;
};
std::unique_ptr<TestServer> SlowClients::s_server;
QString SlowClients::s_session;

TEST_F(SlowClients, HeadersOneByteAtATimeAreCutOffOthersServed) {
    QTcpSocket slow;
    slow.connectToHost("127.0.0.1", s_server->port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    // These are 249 bytes without the blank line that ends the headers, so the request is never
    // complete. At a tenth of a second per byte they would take about 25 seconds, well past the
    // deadline of 10.
    const QByteArray head = "POST /pdm/servlet HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(200, 'a') + "\r\n";
    int sent = 0;
    const QDeadlineTimer deadline(10000);
    while (sent < head.size() && slow.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        slow.write(head.mid(sent, 1));
        // No event loop runs here, so the socket sends, and notices a close, only inside its wait
        // calls.
        slow.waitForBytesWritten(1000);
        ++sent;
        if (sent % 5 == 0) {
            EXPECT_TRUE(served()) << "after " << sent << " bytes";
        }
        // Serves as the pause and as the place where the server's close is noticed. The pause is
        // far below the idle timeout, so a server that began its timeout anew with each byte would
        // not cut this client off.
        slow.waitForDisconnected(100);  // a tenth of a second between bytes
    }
    EXPECT_NE(slow.state(), QAbstractSocket::ConnectedState) << "still open after " << sent << " bytes";
    EXPECT_LT(sent, head.size());
    EXPECT_TRUE(served());
}

TEST_F(SlowClients, TwoHundredSilentConnectionsAreClosedOthersServed) {
    // Sockets can be neither copied nor moved, hence the pointers; keeping them here holds all 200
    // connections open together.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 200; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost("127.0.0.1", s_server->port());
        ASSERT_TRUE(silent.back()->waitForConnected(5000)) << i;
    }
    EXPECT_TRUE(served());
    // One deadline for all sockets, not one each, which bounds the whole loop to about 15 seconds.
    const QDeadlineTimer deadline(15000);
    int open = 0;
    for (auto& s : silent) {
        // A socket closed by the server long ago still reads as connected until its own wait has
        // run. The wait is at least 1 ms, so sockets late in the list get their turn even past the
        // deadline.
        if (s->state() == QAbstractSocket::ConnectedState)
            s->waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime())));
        if (s->state() == QAbstractSocket::ConnectedState) ++open;
    }
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(served());
}

}  // namespace

namespace {

// The switches of the test control hold for every worker at once.
TEST(ServerWorkers, TestControlsHoldForEveryWorker) {
    TestServer server;
    TestServer::Options options;
    // Differs from the date set by the control below, so a worker that missed the switch would
    // give another answer.
    options.today = "08/01/2025";
    options.extraArguments = {"--workers", "4"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString session = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    const QByteArray effective =
        request(sessionInfo(session), "GetEffectiveDate",
                "<OBJECTS><IN_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY></IN_OBJECT></OBJECTS>",
                "<PARAMS><Mode>WIP</Mode></PARAMS>");
    // Sixteen requests at once, so that every worker answers some of them.
    auto atOnce = [&](const QByteArray& body) {
        // Sized before the threads start, and each thread writes only its own element, so no lock
        // is needed.
        QStringList replies(16);
        std::vector<std::thread> threads;
        for (int i = 0; i < 16; ++i)
            threads.emplace_back([&, i] { replies[i] = QString::fromUtf8(server.call(body)); });
        for (std::thread& t : threads) t.join();
        // One entry left means sixteen identical answers. Sixteen missing replies would also leave
        // one, an empty one, which is why the callers check its content too.
        replies.removeDuplicates();
        return replies;
    };
    ASSERT_TRUE(server.control("today 12/31/2023"));
    const QStringList dates = atOnce(effective);
    ASSERT_EQ(dates.size(), 1) << dates.join("\n").toStdString();
    EXPECT_EQ(replyText(dates.first().toUtf8(), "DATE_DISPLAY"), "12/31/2023");
    ASSERT_TRUE(server.control("block"));
    const QStringList blocked = atOnce(request(sessionInfo(session), "GetTaskCount"));
    ASSERT_EQ(blocked.size(), 1);
    EXPECT_EQ(replyText(blocked.first().toUtf8(), "Code"), "E-060006-SERVER_IS_BLOCKED");
    // Must precede the last round, which would otherwise get the blocked code instead of "OK".
    ASSERT_TRUE(server.control("unblock"));
    ASSERT_TRUE(server.control("reseed"));
    const QStringList after = atOnce(request(sessionInfo(session), "GetTaskCount"));
    ASSERT_EQ(after.size(), 1);  // the session outlives the data set loaded again
    EXPECT_EQ(replyText(after.first().toUtf8(), "ResultCode"), "OK") << after.first().toStdString();
}

}  // namespace
