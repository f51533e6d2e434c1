// The HTTP layer against hostile clients, over real loopback connections: request
// heads that could be framed two ways (smuggling) are refused and the connection
// closed; connections beyond the cap take the place of idle ones or are answered 503;
// a server out of descriptors backs off instead of spinning and serves again once
// descriptors are free. Every test opens a bounded number of connections.

#include "ServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace pdmtest;

namespace {

const QByteArray kPublicFile = "/FileTransfer/file_transfer?path=%2Fupgrade%2Fcpauadmin.prm";

// Everything the server sends on one connection until it closes it (or the time is up).
struct Exchange {
    QByteArray received;
    bool closedByServer = false;
    int answers() const { return int(received.count("HTTP/1.1 ")); }
};

Exchange exchangeUntilClosed(quint16 port, const QByteArray& bytes, int timeoutMs = 15000) {
    Exchange result;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) return result;
    socket.write(bytes);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0) socket.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
        result.received += socket.readAll();
        if (socket.state() != QAbstractSocket::ConnectedState) {
            result.received += socket.readAll();
            result.closedByServer = true;
            break;
        }
    }
    return result;
}

class Framing : public ServerSuite {};

TEST_F(Framing, HeadsThatFrameTwoWaysAreRefusedAndTheConnectionClosed) {
    // What follows the first five bytes of the body is a request of its own: a server that
    // takes the wrong length answers it as a second request.
    const QByteArray smuggled = "hello" + QByteArray("GET ") + kPublicFile + " HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray start = "POST /pdm/servlet HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* name;
        QByteArray headers;
        QByteArray reason;
    };
    const QList<Case> cases = {
        {"two lengths that differ", "Content-Length: 5\r\nContent-Length: 50\r\n", "two Content-Length values that differ"},
        {"a list of lengths that differ", "Content-Length: 5, 50\r\n", "two Content-Length values that differ"},
        {"length, then a transfer coding", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n",
         "Content-Length together with Transfer-Encoding"},
        {"transfer coding, then a length", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n",
         "Content-Length together with Transfer-Encoding"},
        {"empty transfer coding beside a length", "Transfer-Encoding:\r\nContent-Length: 5\r\n",
         "Content-Length together with Transfer-Encoding"},
        {"space before the colon", "Content-Length : 5\r\n", "bad header line"},
        {"a length folded onto a line", "X-Note: a\r\n Content-Length: 50\r\nContent-Length: 5\r\n",
         "a header line folded onto the one before it"},
        {"a bare LF between two headers", "X-Note: a\nContent-Length: 5\r\n",
         "a line of the request head ends in a bare CR or LF"},
        {"a bare CR between two headers", "X-Note: a\rContent-Length: 5\r\n",
         "a line of the request head ends in a bare CR or LF"},
        {"a length with a sign", "Content-Length: +5\r\n", "bad Content-Length"},
        {"a length that is not only digits", "Content-Length: 5x\r\n", "bad Content-Length"},
        {"an empty length", "Content-Length:\r\n", "bad Content-Length"},
        {"two Host headers", "Host: y\r\nContent-Length: 5\r\n", "more than one Host header"},
        {"a control character in a value", "X-Note: a\x01" "b\r\nContent-Length: 5\r\n", "bad header line"},
        {"a form feed after a length", "Content-Length: 5\f\r\n", "bad header line"},
    };
    for (const Case& c : cases) {
        const Exchange e = exchangeUntilClosed(server().port(), start + c.headers + "\r\n" + smuggled);
        EXPECT_TRUE(e.received.startsWith("HTTP/1.1 400 Bad Request\r\n")) << c.name << ": " << e.received.toStdString();
        EXPECT_TRUE(e.received.contains("\r\nConnection: close\r\n")) << c.name;
        EXPECT_TRUE(e.received.endsWith("\r\n\r\n" + c.reason)) << c.name << ": " << e.received.toStdString();
        EXPECT_EQ(e.answers(), 1) << c.name << ": " << e.received.toStdString();
        EXPECT_TRUE(e.closedByServer) << c.name;
    }
    // The same length given twice is one length: the body is five bytes, and the request
    // after it is a request of its own, answered in turn.
    const Exchange same = exchangeUntilClosed(
        server().port(), start + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello" + "GET " + kPublicFile +
                             " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(same.answers(), 2) << same.received.toStdString();
    EXPECT_TRUE(same.received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(same.received.contains("E-000001-REQ-MALFORMED"));  // "hello" is no request document
    // A transfer coding alone is not supported, and also closes the connection.
    const Exchange chunked = exchangeUntilClosed(server().port(), start + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    EXPECT_TRUE(chunked.received.startsWith("HTTP/1.1 501 Not Implemented\r\n")) << chunked.received.toStdString();
    EXPECT_TRUE(chunked.closedByServer);
    // Empty lines before a request line are passed over.
    const Exchange blank = exchangeUntilClosed(server().port(), "\r\n\r\nGET " + kPublicFile + " HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(blank.received.startsWith("HTTP/1.1 200 OK\r\n")) << blank.received.toStdString();
}

// ---- connections and descriptors -------------------------------------------------------

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

std::unique_ptr<QTcpSocket> openHardeningSocket(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForConnected(5000)) return nullptr;
    return socket;
}

// A connection with a request under way: its head has arrived (the server answered
// "100 Continue") and its body has not.
std::unique_ptr<QTcpSocket> openMidRequest(quint16 port, int waitMs = 5000) {
    std::unique_ptr<QTcpSocket> socket = openHardeningSocket(port);
    if (!socket) return nullptr;
    socket->write("POST /pdm/servlet HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n");
    QByteArray in;
    const QDeadlineTimer deadline(waitMs);
    while (!in.contains("\r\n\r\n") && !deadline.hasExpired() && socket->state() == QAbstractSocket::ConnectedState) {
        socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        in += socket->readAll();
    }
    return in.startsWith("HTTP/1.1 100 Continue") ? std::move(socket) : nullptr;
}

bool stillOpen(QTcpSocket& socket) {
    if (socket.state() == QAbstractSocket::ConnectedState) socket.waitForDisconnected(20);
    return socket.state() == QAbstractSocket::ConnectedState;
}

TEST(ConnectionCap, IdleConnectionsMakeRoomForNewOnesOldestFirst) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--max-connections", "20"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    Sockets silent;
    for (int i = 0; i < 60; ++i) {
        silent.push_back(openHardeningSocket(server.port()));
        ASSERT_TRUE(silent.back()) << i;
    }
    const HttpReply served = server.get(kPublicFile, {}, 10000);
    EXPECT_EQ(served.status, 200) << served.error.toStdString();
    int open = 0;
    for (auto& s : silent) open += stillOpen(*s) ? 1 : 0;
    EXPECT_LE(open, 20);
    EXPECT_GT(open, 0);
    EXPECT_FALSE(stillOpen(*silent.front()));  // the one idle longest went first
    EXPECT_TRUE(stillOpen(*silent.back()));
}

TEST(ConnectionCap, WithEveryConnectionMidRequestANewcomerIsAnswered503) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--max-connections", "4"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    Sockets busy;
    for (int i = 0; i < 4; ++i) {
        busy.push_back(openMidRequest(server.port()));
        ASSERT_TRUE(busy.back()) << i;
    }
    const HttpReply refused = server.get(kPublicFile, {}, 10000);
    EXPECT_EQ(refused.status, 503) << refused.error.toStdString();
    EXPECT_EQ(refused.header("Retry-After"), "1");
    EXPECT_EQ(refused.header("Connection"), "close");
    EXPECT_EQ(refused.body, "the server has no room for another connection; try again");
    // One request completes; its kept-alive connection is idle now and makes room.
    busy.front()->write("<Request/>");
    ASSERT_TRUE(busy.front()->waitForReadyRead(10000));
    EXPECT_EQ(server.get(kPublicFile, {}, 10000).status, 200);
    for (std::size_t i = 1; i < busy.size(); ++i) EXPECT_TRUE(stillOpen(*busy[i])) << i;
}

// CPU seconds the process has used (user and system), from /proc.
double processCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3 of stat(5), utime 14, stime 15.
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

int openDescriptors(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

TEST(ConnectionCap, OutOfDescriptorsTheServerBacksOffAndServesAgain) {
    TestServer server;
    TestServer::Options options;
    options.descriptorLimit = 64;
    options.extraArguments = {"--max-connections", "1000", "--workers", "2"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const qint64 pid = server.processId();
    const int spare = 64 - openDescriptors(pid);
    ASSERT_GT(spare, 4);
    // Requests under way take every descriptor the server has left.
    Sockets busy;
    while (int(busy.size()) < spare + 8) {
        std::unique_ptr<QTcpSocket> socket = openMidRequest(server.port(), 2000);
        if (!socket) break;  // not accepted: the server is out of descriptors
        busy.push_back(std::move(socket));
    }
    ASSERT_LT(int(busy.size()), spare + 8);
    // Others keep arriving and wait in the listening queue.
    Sockets waiting;
    for (int i = 0; i < 5; ++i) waiting.push_back(openHardeningSocket(server.port()));

    const double before = processCpuSeconds(pid);
    QDeadlineTimer pause(2000);
    while (!pause.hasExpired()) QThread::msleep(50);
    const double used = processCpuSeconds(pid) - before;
    EXPECT_GE(used, 0);
    EXPECT_LT(used, 1.0) << "the server spins while accepting fails";
    EXPECT_TRUE(server.serverOutput().contains("HttpServer:acceptFailed"));

    busy.clear();
    waiting.clear();
    const HttpReply served = server.get(kPublicFile, {}, 30000);
    EXPECT_EQ(served.status, 200) << served.error.toStdString();
}

// "Max open files  <soft>  <hard>  files" of /proc/<pid>/limits.
QList<QByteArray> descriptorLimits(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max open files")) return line.mid(14).simplified().split(' ').mid(0, 2);
    return {};
}

TEST(ConnectionCap, TheDescriptorLimitIsRaisedToWhatTheSystemAllows) {
    TestServer server;
    TestServer::Options options;
    options.descriptorLimit = 900;
    options.descriptorSoftLimit = 100;
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    EXPECT_EQ(descriptorLimits(server.processId()), (QList<QByteArray>{"900", "900"}));
}

// An address other machines can reach is refused before anything listens.
TEST(ListenAddress, AnAddressThatIsNotLoopbackIsRefusedAtStart) {
    QProcess process;
    process.start(TestServer::executable(), {"--address", "0.0.0.0", "--port", "0"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().startsWith(
        "pdmserver: refusing to listen on 0.0.0.0, which is not a loopback address"));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

}  // namespace
