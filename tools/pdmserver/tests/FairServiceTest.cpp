// Fair service: eight large carriers of line creations on a server of four workers, and
// another user's small request beside them. The small request is answered while the
// carriers still run (a carrier lets waiting requests go first between its methods), and
// every line of every carrier is made. The timing goal (under 0.2 s) is measured by
// bench/bench_server_lines.cpp; the bound here (5 s) is one only a starved request breaks.
// The carriers hold 1,500 lines each (the benchmark: 3,000) to keep the test short in
// slower builds.

#include "ServerFixture.h"

#include "PasswordHash.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace pdmtest;

namespace {

constexpr int kFsCarriers = 8;
constexpr int kFsLines = 1500;

QString fsWriteSeed(const QTemporaryDir& dir) {
    const QByteArray hash = pdm::hashPassword("fair-pw", 100).toUtf8();
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Fair\"/>";
    for (const char* user : {"writer", "reader"})
        xml += "<USERS USER_NAME=\"" + QByteArray(user) + "\" FULL_NAME=\"Fair\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + hash +
               "\"/><PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"" + QByteArray(user) + "\" AUTH_LEVEL=\"DESIGNER\"/>";
    for (int i = 0; i < kFsCarriers; ++i)
        xml += "<ITEM ITEM_KEY=\"FP-" + QByteArray::number(i) + "\" REVISION=\"A\" ITEM_NAME=\"Parent\" STATUS=\"UNDEFINED\" "
               "PROJECT_ID=\"P1\"/>";
    for (int i = 0; i < kFsLines; ++i)
        xml += "<ITEM ITEM_KEY=\"FC-" + QByteArray::number(i) + "\" REVISION=\"A\" ITEM_NAME=\"Child\" STATUS=\"RELEASED\" "
               "PROJECT_ID=\"P1\"/>";
    xml += "</SEED>";
    const QString path = dir.filePath("fair-seed.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) return QString();
    return path;
}

QByteArray fsCarrier(const QString& session, int parent) {
    QByteArray body;
    for (int i = 0; i < kFsLines; ++i)
        body += "<Method><Name>CreateLink</Name><MethodID>" + QByteArray::number(i + 1) +
                "</MethodID><OBJECTS><CHILD_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>FC-" + QByteArray::number(i) +
                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\"><ITEM.ITEM_KEY>FP-" +
                QByteArray::number(parent) +
                "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>" +
                QByteArray::number(10 * (i + 1)) + "</CHILD_LINKS.FIND_NO></LINK1></OBJECTS></Method>";
    return request(sessionInfo(session), "MultiMethodsRequest", QByteArray(),
                   "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(body)) + "</RequestBody></PARAMS>");
}

TEST(FairService, ASmallRequestIsAnsweredWhileLargeCarriersRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seed = fsWriteSeed(dir);
    ASSERT_FALSE(seed.isEmpty());
    TestServer server;
    TestServer::Options options;
    options.seed = seed;
    options.extraArguments = {"--workers", "4"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString writer = server.login("writer", "fair-pw", "P1");
    const QString reader = server.login("reader", "fair-pw", "P1");
    ASSERT_FALSE(writer.isEmpty());
    ASSERT_FALSE(reader.isEmpty());

    std::vector<QByteArray> carriers;
    for (int c = 0; c < kFsCarriers; ++c) carriers.push_back(fsCarrier(writer, c));
    QElapsedTimer clock;
    clock.start();
    std::vector<QByteArray> replies(kFsCarriers);
    std::vector<std::thread> large;
    for (int c = 0; c < kFsCarriers; ++c)
        large.emplace_back([&, c] { replies[size_t(c)] = server.post("/pdm/servlet", carriers[size_t(c)], {}, 600000).body; });
    QThread::msleep(200);  // the carriers are under way
    const qint64 sent = clock.elapsed();
    const QByteArray small = server.call(request(sessionInfo(reader), "GetTaskCount"));
    const qint64 waited = clock.elapsed() - sent;
    for (std::thread& t : large) t.join();
    const qint64 carriersTook = clock.elapsed();

    EXPECT_EQ(small, "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1"
                     "</MethodID><Name>GetTaskCount</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult>0</DeResult>"
                     "</MethodResponse></MethodResponses></Response>");
    // Starved, it would wait until the first four carriers end, about half of their time:
    // answered in turn, it waits a small part of it, whatever the machine's speed.
    // (Judged against the carriers' own time only: a sanitizer's build runs them for minutes,
    // where a bound in seconds says nothing of the order they were served in.)
    EXPECT_LT(waited, carriersTook / 4) << "waited " << waited << " ms of the carriers' " << carriersTook << " ms";
    for (int c = 0; c < kFsCarriers; ++c) {
        EXPECT_TRUE(replies[size_t(c)].startsWith("<Response><ResultCode>OK</ResultCode>")) << c;
        EXPECT_EQ(replies[size_t(c)].count("<ResultCode>OK</ResultCode>"), kFsLines + 1) << c;
        const QByteArray lines = server.call(request(
            sessionInfo(reader), "SelkoPartList",
            "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) +
                inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {QStringLiteral("FP-%1").arg(c), "A"}) + "</OBJECTS>"));
        EXPECT_EQ(lines.count("<z:row "), kFsLines) << c;
    }
}

// A structure of 40 assemblies below one root, each with 250 parts (10,040 lines): one read of
// the whole tree is one method, which no turn between methods splits.
QString fsWriteStructureSeed(const QTemporaryDir& dir) {
    const QByteArray hash = pdm::hashPassword("fair-pw", 100).toUtf8();
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Fair\"/>";
    for (const char* user : {"heavy", "light"})
        xml += "<USERS USER_NAME=\"" + QByteArray(user) + "\" FULL_NAME=\"Fair\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + hash +
               "\"/><PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"" + QByteArray(user) + "\" AUTH_LEVEL=\"DESIGNER\"/>";
    const auto item = [](const QByteArray& key) {
        return "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"Part\" STATUS=\"UNDEFINED\" PROJECT_ID=\"P1\"/>";
    };
    const auto line = [](const QByteArray& parent, const QByteArray& child, int findNo) {
        return "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + parent + "|A\" TO=\"ITEM|" + child + "\" FIND_NO=\"" +
               QByteArray::number(findNo) + "\" QUANTITY=\"1\"/>";
    };
    xml += item("FR-0");
    for (int a = 1; a <= 40; ++a) {
        const QByteArray assembly = "FR-" + QByteArray::number(a);
        xml += item(assembly) + line("FR-0", assembly, 10 * a);
        for (int p = 1; p <= 250; ++p) {
            const QByteArray part = assembly + "-" + QByteArray::number(p);
            xml += item(part) + line(assembly, part, 10 * p);
        }
    }
    xml += "</SEED>";
    const QString path = dir.filePath("structure-seed.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) return QString();
    return path;
}

// A request on a connection of its own, read until the server closes it; `firstByteMs`: the
// clock's time when the answer began to come.
QByteArray fsPost(quint16 port, const QByteArray& body, const QElapsedTimer& clock, std::atomic<qint64>* firstByteMs) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) return QByteArray();
    socket.write("POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray in;
    while (socket.waitForReadyRead(300000)) {
        if (in.isEmpty()) {
            qint64 none = -1;
            firstByteMs->compare_exchange_strong(none, clock.elapsed());
        }
        in += socket.readAll();
    }
    return in + socket.readAll();
}

// Sixteen reads of the whole structure by one user at once, and another user's small request
// beside them: it is answered before the third of the reads begins to come back, whichever
// keeps it from waiting: the admission of one user's requests (at most half the workers), or
// the long reads letting a waiting request of a session with short requests go first between
// their rows (one worker and the one kept for short requests, both reading). Every read is
// answered whole. Not before the first read: on a machine whose cores are all busy, a read
// taken up a moment before the small request may finish while the small one waits for a core;
// a small request kept behind the reads waits for a whole round of them (two at a time here),
// which the third read's first bytes mark. The timings: bench/bench_server_fair.cpp.
TEST(FairService, ASmallRequestIsAnsweredBesideSixteenCostlyReads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString seed = fsWriteStructureSeed(dir);
    ASSERT_FALSE(seed.isEmpty());
    struct Case {
        const char* name;
        QStringList arguments;
    };
    const QList<Case> cases = {
        {"a user's requests beyond half the workers wait", {"--workers", "4"}},
        {"long reads let a short request go first", {"--workers", "1", "--requests-per-user", "2"}},
    };
    for (const Case& c : cases) {
        TestServer server;
        TestServer::Options options;
        options.seed = seed;
        options.extraArguments = c.arguments;
        ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
        const QString heavy = server.login("heavy", "fair-pw", "P1");
        const QString light = server.login("light", "fair-pw", "P1");
        ASSERT_FALSE(heavy.isEmpty());
        ASSERT_FALSE(light.isEmpty());
        // Both have been working: their sessions' requests were short ones so far.
        const QByteArray count = request(sessionInfo(light), "GetTaskCount");
        ASSERT_TRUE(server.call(count).contains("<DeResult>0</DeResult>"));
        ASSERT_TRUE(server.call(request(sessionInfo(heavy), "GetTaskCount")).contains("<DeResult>0</DeResult>"));
        const QByteArray tree = request(
            sessionInfo(heavy), "SelkoQueryEffectiveTree",
            "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"FR-0", "A"}) +
                "</OBJECTS>",
            params({{"Mode", "WIP"}, {"Levels", "0"}, {"IsRoot", "Yes"}}));

        const qint64 before = server.requestCount();
        ASSERT_GE(before, 0);
        QElapsedTimer clock;
        clock.start();
        std::vector<std::atomic<qint64>> firstBytes(16);
        for (std::atomic<qint64>& at : firstBytes) at = -1;
        std::vector<QByteArray> replies(16);
        std::vector<std::thread> reads;
        for (int i = 0; i < 16; ++i)
            reads.emplace_back([&, i] { replies[size_t(i)] = fsPost(server.port(), tree, clock, &firstBytes[size_t(i)]); });
        // The small request goes once a worker has taken up one of the reads (a fixed pause
        // let a fast read finish before it, or sent it before any read began).
        QElapsedTimer waited;
        waited.start();
        bool taken = false;
        while (!(taken = server.requestCount() > before) && waited.elapsed() < 30000) QThread::usleep(200);
        const QByteArray small = server.call(count);
        const qint64 smallAnswered = clock.elapsed();
        for (std::thread& t : reads) t.join();
        std::vector<qint64> began;
        for (const std::atomic<qint64>& at : firstBytes) began.push_back(at.load());
        std::sort(began.begin(), began.end());
        const qint64 thirdRead = began[2];

        EXPECT_TRUE(taken) << c.name << ": no read was taken up";
        EXPECT_TRUE(small.contains("<DeResult>0</DeResult>")) << c.name << ": " << small.toStdString();
        EXPECT_LT(smallAnswered, thirdRead) << c.name << ": answered after " << smallAnswered
                                            << " ms, the third read began to come back after " << thirdRead << " ms";
        for (const QByteArray& reply : replies) EXPECT_EQ(reply.count("<z:row "), 10041) << c.name;
    }
}

}  // namespace
