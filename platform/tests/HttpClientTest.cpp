// The program's HTTP client against a loopback server, well-behaved and hostile.
#include "HttpClient.h"

#include "LoopbackHttpServer.h"
#include "ServerReach.h"

#include "VbError.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include "TestSupport.h"

using zyltest::raisedError;

using zyltest::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// Host and port are read from the given server, so it must exist before a target is built for it.
// The path goes in exactly as passed, without escaping, which lets a test hand the client blanks
// and line breaks.
zyl::HttpTarget targetOf(const LoopbackHttpServer& server, const QString& path = QStringLiteral("/pdm/servlet")) {
    zyl::HttpTarget target;
    target.host = server.host();
    target.port = server.port();
    target.path = path;
    return target;
}

// Returns the reply's body; a failure leaves this helper as a raised error, so tests that expect
// one wrap the call in raisedError. Tests about deadlines pass their own timeoutMs instead of the
// 5 seconds.
QByteArray post(zyl::HttpClient& client, const LoopbackHttpServer& server, int timeoutMs = 5000) {
    return client.post(targetOf(server), "<Request/>", "text/xml; charset=utf-8", timeoutMs);
}

// Typed qint64 so that its multiples are computed in 64 bits: 1024 * kMB is 1073741824, and twice
// that would already overflow a 32-bit int.
constexpr qint64 kMB = 1024 * 1024;

}  // namespace

// Three framings times three preambles make nine exchanges. Each has its own server and client, so
// no kept connection or unread byte carries over from one combination to the next.
TEST(HttpClient, ReadsEveryFramingAndSkipsInformationalReplies) {
    const QByteArray body = "<Response><ResultCode>OK</ResultCode></Response>";
    // No interim reply, one, and two in a row. The 102 carries a header of its own, so a reader
    // that skipped just the status line would take "X-Step: 1" for the start of the real reply.
    const QByteArray preambles[] = {
        "",
        "HTTP/1.1 100 Continue\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-Step: 1\r\n\r\n",
    };
    // UntilClose gives the client no length at all: there the end of the connection completes the
    // body, while with the other two framings an early end is an error.
    for (auto framing : {Reply::Framing::ContentLength, Reply::Framing::Chunked, Reply::Framing::UntilClose}) {
        for (const QByteArray& preamble : preambles) {
            LoopbackHttpServer server;
            Reply reply = Reply::xml(body);
            reply.framing = framing;
            reply.preamble = preamble;
            server.setReply(reply);
            zyl::HttpClient client;
            EXPECT_EQ(post(client, server), body) << int(framing) << " " << preamble.constData();
        }
    }
}

// One client sends three requests to one server, and the checks then read the server's record by
// index, so the order of the calls decides which expectations belong to which request.
TEST(HttpClient, SendsMethodTargetAndHeaders) {
    LoopbackHttpServer server;
    server.setReply(Reply::xml(QByteArray("<ok/>")));
    zyl::HttpClient client;

    client.post(targetOf(server), "<Request>Zürich</Request>", "text/xml; charset=utf-8", 5000);
    // The query holds escaped slashes. They must reach the server still as %2F, so fromUrl has to
    // take the encoded form of the URL; a decoded one would send "path=/download/objdef.xml".
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/FileTransfer/file_transfer?path=%2Fdownload%2Fobjdef.xml")
                       .arg(server.port()));
    EXPECT_EQ(client.get(zyl::HttpTarget::fromUrl(url), 5000), "<ok/>");
    // A path with blanks or line breaks cannot break the request line.
    client.get(targetOf(server, QStringLiteral("/a b\r\nX-Injected: 1")), 5000);

    const QList<LoopbackHttpServer::Request> requests = server.requests();
    // Stops the test here if a request is missing, because the indexes 0 to 2 below would
    // otherwise run past the end of the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/pdm/servlet");
    EXPECT_EQ(requests[0].header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(requests[0].header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    // The comparison is of bytes: in UTF-8 the "ü" takes two, C3 BC, so a body sent in a one-byte
    // character set would differ here.
    EXPECT_EQ(requests[0].body, QStringLiteral("<Request>Zürich</Request>").toUtf8());
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/FileTransfer/file_transfer?path=%2Fdownload%2Fobjdef.xml");
    // A GET has no body and announces none. An empty QByteArray equals "", so this holds for a
    // header that is absent as well as for one without a value.
    EXPECT_EQ(requests[1].header("Content-Length"), "");
    // Blank, CR and LF become %20, %0D and %0A, while the colon stays as it is. The target was
    // filled in by hand, not through fromUrl, so the escaping has to happen when the request is
    // sent.
    EXPECT_EQ(requests[2].path, "/a%20b%0D%0AX-Injected:%201");
    EXPECT_EQ(requests[2].header("X-Injected"), "");
}

// Covers what fromUrl fills in when the URL leaves a part out, and which URLs it refuses. No
// server runs here, since nothing is sent.
TEST(HttpClient, TargetsFromUrls) {
    // Without a port in the URL the scheme decides, 80 for http. The query stays part of path, as
    // it belongs to the request line.
    const zyl::HttpTarget plain = zyl::HttpTarget::fromUrl(QUrl(QStringLiteral("http://pdm/x?a=1")));
    EXPECT_FALSE(plain.tls);
    EXPECT_EQ(plain.port, 80);
    EXPECT_EQ(plain.path, "/x?a=1");
    // The scheme counts in either letter case, an absent path becomes "/", and url() writes the
    // port out even when it is the scheme's default.
    const zyl::HttpTarget secure = zyl::HttpTarget::fromUrl(QUrl(QStringLiteral("HTTPS://pdm")));
    EXPECT_TRUE(secure.tls);
    EXPECT_EQ(secure.port, 443);
    EXPECT_EQ(secure.url(), "https://pdm:443/");
    // In turn: a scheme that is not HTTP, an empty host, and no scheme at all, where QUrl reads
    // "pdm/x" as a relative path. The three raise the same error number.
    for (const char* bad : {"ftp://pdm/x", "http:///x", "pdm/x"}) {
        EXPECT_EQ(raisedError([&] { zyl::HttpTarget::fromUrl(QUrl(QString::fromUtf8(bad))); }).number(),
                  zyl::http::errNoServer)
            << bad;
    }
}

// Runs under the client's default reply limit, which a later test pins at 384 MB, so 100 MB passes
// without a call to setReplyLimit.
TEST(HttpClient, AReplyOf100MBIsReadWhole) {
    LoopbackHttpServer server;
    server.setRecording(false);
    Reply reply = Reply::xml(QByteArray("0123456789abcdef"));
    // The server repeats the 16 characters until this many bytes are sent, which lets the checks
    // below work out what must stand at any offset.
    reply.generatedBytes = 100 * kMB;
    server.setReply(reply);
    zyl::HttpClient client;
    const QByteArray body = post(client, server, 60000);
    ASSERT_EQ(body.size(), 100 * kMB);
    EXPECT_EQ(body.left(16), "0123456789abcdef");
    // 50 MB is a multiple of 16, so offset 50 MB + 3 falls on the "3" of the pattern. A byte lost
    // or doubled in the first half would shift this; the check of the last four bytes does the
    // same for the rest.
    EXPECT_EQ(body.mid(50 * kMB + 3, 4), "3456");
    EXPECT_EQ(body.right(4), "cdef");
}

// Three replies of 1 GB against a limit of 1 MB, one for each framing, and one reply that fits
// exactly.
TEST(HttpClient, RepliesAboveTheLimitAreRefusedAsSoonAsTheyPassIt) {
    struct Case {
        const char* name;
        Reply::Framing framing;
        qint64 bytes;
        bool accepted;
    };
    // A Content-Length gives the size away in the header; with the other two framings the client
    // learns it only by counting what arrives. The last case sets the boundary: a body of exactly
    // 1048576 bytes is accepted, so the refusal needs more than the limit, not as much.
    const Case cases[] = {
        {"Content-Length above the limit", Reply::Framing::ContentLength, 1024 * kMB, false},
        {"chunks past the limit", Reply::Framing::Chunked, 1024 * kMB, false},
        {"to the end of the connection, past the limit", Reply::Framing::UntilClose, 1024 * kMB, false},
        {"exactly the limit", Reply::Framing::Chunked, kMB, true},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        Reply reply = Reply::xml(QByteArray("abcdefgh"));
        reply.generatedBytes = c.bytes;
        reply.framing = c.framing;
        server.setReply(reply);
        zyl::HttpClient client;
        client.setReplyLimit(kMB);
        QElapsedTimer clock;
        clock.start();
        // When post raises, the size comparison inside the lambda is never reached, so it counts
        // for the accepted case. An error number of 0 from raisedError means that nothing was
        // raised.
        const zyl::VbError e = raisedError([&] { EXPECT_EQ(post(client, server, 20000).size(), c.bytes) << c.name; });
        if (c.accepted) {
            EXPECT_EQ(e.number(), 0) << c.name << ": " << e.description().toStdString();
            continue;
        }
        EXPECT_EQ(e.number(), zyl::http::errReplyTooLarge) << c.name << ": " << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("reply limit of 1048576 bytes (1 MB)")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("127.0.0.1"))) << c.name;
        // The bound lies well below the 20 seconds given to post, so a client that reads on until
        // its time-out fails here too.
        EXPECT_LT(clock.elapsed(), 5000) << c.name << ": the gigabyte was read before it was refused";
    }
    // The default belongs to the class, not to a client: the setReplyLimit calls in the loop have
    // not changed it.
    EXPECT_EQ(zyl::HttpClient::defaultReplyLimit(), 384 * kMB);
}

TEST(HttpClient, TheTimeOutIsADeadlineForTheWholeRequest) {
    // 200 MB: announced below the reply limit, so only the deadline can end it.
    Reply trickle = Reply::xml(QByteArray("<x/>"));
    trickle.generatedBytes = 200 * kMB;
    // 200 MB in steps of 64 bytes are 3276800 steps; at 5 ms each that is 16384 seconds, about
    // four and a half hours. Since bytes keep coming, a time-out that started again with each
    // arrival would never end the request.
    trickle.trickleBytes = 64;
    trickle.trickleIntervalMs = 5;
    // Copied after the trickle's fields are set, so the two replies differ in their framing alone.
    Reply trickleChunks = trickle;
    trickleChunks.framing = Reply::Framing::Chunked;
    struct Case {
        const char* name;
        Reply reply;
        const char* descriptionHas;
    };
    // The description tells two situations apart under one error number: nothing of a reply came
    // in time, or a reply began and was not finished.
    const Case cases[] = {
        {"never answers", Reply::hold(), "did not answer within 400 ms"},
        {"trickles a long reply", trickle, "did not send its whole reply within 400 ms"},
        {"trickles a long reply in chunks", trickleChunks, "did not send its whole reply within 400 ms"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.setReply(c.reply);
        zyl::HttpClient client;
        QElapsedTimer clock;
        clock.start();
        const zyl::VbError e = raisedError([&] { post(client, server, 400); });
        // Read before the checks, so the time spent on building their messages is not counted.
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(e.number(), zyl::http::errTimeout) << c.name << ": " << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descriptionHas))) << e.description().toStdString();
        // The lower bound catches a client that gives up early; it leaves 50 ms below the 400 for
        // clocks that do not agree exactly.
        EXPECT_GE(elapsed, 350) << c.name;
        // Without the deadline the trickle would take hours: a bound far above 400 ms still shows
        // the deadline ended it, and a loaded machine or a sanitizer's build cannot pass it.
        EXPECT_LT(elapsed, 30000) << c.name << ": the time-out did not bound the request";
    }
}

// Each case pairs a broken or unwelcome reply with the error number and a piece of the description
// it must lead to. The checks after the switch of cases also hold for all of them: the address is
// named, the request went out once, and no connection stays behind.
TEST(HttpClient, ServersThatCloseOrAnswerWronglyAreReportedClearly) {
    // The header promises 1000 bytes and 100 follow before the connection ends, so the client can
    // tell the body is incomplete.
    Reply midBody = Reply::xml(QByteArray(100, 'a'));
    midBody.declaredLength = 1000;
    Reply midChunks = midBody;
    midChunks.framing = Reply::Framing::Chunked;
    // Wraps bytes that already hold their own status line and header, for replies that break the
    // protocol itself.
    auto raw = [](const QByteArray& bytes) {
        Reply r;
        r.raw = bytes;
        return r;
    };
    Reply redirect = Reply::httpStatus(302);
    // The target has to appear in the description; the count of one request below, together with
    // the status error, shows the client stops at the redirect.
    redirect.headers = {{"Location", "http://elsewhere.example/pdm"}};
    struct Case {
        const char* name;
        Reply reply;
        qint32 number;
        const char* descriptionHas;
    };
    // The endless header is 70 KB without a line end, above the 64 KB the client accepts, so it
    // must be refused without waiting for the end of the line. The 101 is an informational status
    // too, yet it is an error rather than skipped like 100 and 102. For an HTTP status the number
    // comes from statusError, and the text of the reply is added to the description.
    const Case cases[] = {
        {"closes without a reply", Reply::close(), zyl::http::errConnectionClosed, "closed the connection without a reply"},
        {"closes mid-body", midBody, zyl::http::errConnectionClosed, "ended before its reply was complete"},
        {"closes between chunks", midChunks, zyl::http::errConnectionClosed, "ended before its reply was complete"},
        {"no status line", raw("SSH-2.0-OpenSSH\r\n\r\n"), zyl::http::errInvalidReply, "does not begin with a status line"},
        {"bad chunk size", raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), zyl::http::errInvalidReply,
         "a chunk size is not a number"},
        {"bad Content-Length", raw("HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\n"), zyl::http::errInvalidReply,
         "Content-Length is not a number"},
        {"endless header", raw("HTTP/1.1 200 OK\r\nX: " + QByteArray(70 * 1024, 'h')), zyl::http::errInvalidReply,
         "header is longer than 64 KB"},
        {"switches protocols", raw("HTTP/1.1 101 Switching Protocols\r\n\r\n"), zyl::http::errInvalidReply,
         "switches to another protocol"},
        {"HTTP 500", Reply::httpStatus(500, "database is locked"), zyl::http::statusError(500),
         "HTTP status 500 (Internal Server Error): database is locked"},
        {"redirect", redirect, zyl::http::statusError(302),
         "a redirect to \"http://elsewhere.example/pdm\", which is not followed"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.setReply(c.reply);
        zyl::HttpClient client;
        const zyl::VbError e = raisedError([&] { post(client, server, 3000); });
        EXPECT_EQ(e.number(), c.number) << c.name << ": " << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descriptionHas)))
            << c.name << ": " << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("http://127.0.0.1:"))) << c.name;
        EXPECT_EQ(server.requestCount(), 1) << c.name << ": sent once, never again elsewhere";
        // After each of these cases nothing is kept, so a further request of this client would
        // start on a new connection and could not read leftovers of the failed reply as its
        // answer.
        EXPECT_EQ(client.keptConnectionCount(), 0) << c.name;
    }
}

// Every exchange tells the process whether the server answered: a connection that cannot be
// made (nothing listens) is the server lost, with the address and the reason; any HTTP reply,
// an error status or a broken reply too, is the server reached. The failures still reach the
// caller as before.
TEST(HttpClient, EachExchangeReportsWhetherTheServerWasReached) {
    // ServerReach is one object for the whole process and a spy counts from its construction, so
    // both spies must exist before the first exchange.
    QSignalSpy lost(&zyl::ServerReach::instance(), &zyl::ServerReach::lost);
    QSignalSpy reached(&zyl::ServerReach::instance(), &zyl::ServerReach::reached);
    // Declared outside the block so that the address outlives the probe, whose destructor stops
    // the listening.
    zyl::HttpTarget nobody;
    {
        QTcpServer probe;  // a free port on loopback, closed again: nothing listens there
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        nobody.host = QStringLiteral("127.0.0.1");
        nobody.port = probe.serverPort();
        nobody.path = QStringLiteral("/pdm/servlet");
    }
    zyl::HttpClient client;
    // The signals are counted right after the call, with no wait in between, so the client must
    // have reported the loss by the time its error reaches the caller.
    EXPECT_EQ(raisedError([&] { client.post(nobody, "<Request/>", "text/xml", 3000); }).number(), zyl::http::errCannotConnect);
    ASSERT_EQ(lost.size(), 1);
    // The signal carries the target's URL first and the reason second; the reason is checked just
    // for not being empty, because its wording depends on the system.
    EXPECT_EQ(lost.at(0).at(0).toString(), nobody.url());
    EXPECT_FALSE(lost.at(0).at(1).toString().isEmpty());
    EXPECT_EQ(reached.size(), 0);

    // The error 0 stands for an exchange that raises nothing. A 500 does raise, yet it must count
    // as reached just like the plain reply.
    const struct {
        Reply reply;
        qint32 error;
    } cases[] = {{Reply::xml(QByteArray("<Response/>")), 0}, {Reply::httpStatus(500), zyl::http::statusError(500)}};
    for (const auto& c : cases) {
        LoopbackHttpServer server;
        server.setReply(c.reply);
        // Cleared for each case so that the size of 1 below counts this exchange alone.
        reached.clear();
        EXPECT_EQ(zyltest::errorOf([&] { post(client, server); }), c.error);
        ASSERT_EQ(reached.size(), 1);
        EXPECT_EQ(reached.at(0).at(0).toString(), targetOf(server).url());
    }
    // lost was never cleared, so still one entry means neither of the two answered exchanges
    // reported a loss.
    EXPECT_EQ(lost.size(), 1);
}

// Sizes read from the wire are bounded by the reply limit whatever their digits say: a
// chunk size near 2^63 once overflowed the sum with the body read so far, and the reader
// appended the same bytes for ever past its time-out. Each is refused at once, before any
// of its bytes is read; sizes within the limit are read as the digits say.
TEST(HttpClient, SizesFromTheWireAreBoundedByTheReplyLimit) {
    // Ends after a complete first chunk, so 5 bytes of body are already counted when the size
    // under test arrives; each case appends its own size line.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\n";
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: ";
    struct Case {
        const char* name;
        QByteArray raw;
        qint32 number;  // 0: read
        // Used in two ways: with number 0 it is the whole expected body, otherwise a piece of the
        // expected description.
        const char* bodyOrDescription;
    };
    // FFFFC is 1048572; with the 5 bytes already read that makes 1048577, one past the limit.
    // Leading zeros do not count as size: 21 digits that end in 5 are still 5, so a mere count of
    // digits cannot decide. Signs and "0x" are refused as no number, although common conversion
    // functions accept them.
    const Case cases[] = {
        {"chunk of 2^63 - 1 after 5 bytes", chunked + "7FFFFFFFFFFFFFFF\r\n" + QByteArray(4096, 'x'),
         zyl::http::errReplyTooLarge, "larger than the reply limit of 1048576 bytes (1 MB)"},
        {"chunk of 2^64 - 1", chunked + "FFFFFFFFFFFFFFFF\r\nx", zyl::http::errReplyTooLarge, "reply limit"},
        {"chunk of 2^64 (wraps to 0 in 64 bits)", chunked + "10000000000000000\r\nx\r\n0\r\n\r\n",
         zyl::http::errReplyTooLarge, "reply limit"},
        {"chunk just past the limit", chunked + "FFFFC\r\n", zyl::http::errReplyTooLarge, "reply limit"},
        {"negative chunk", chunked + "-5\r\nhello\r\n0\r\n\r\n", zyl::http::errInvalidReply,
         "a chunk size is not a number"},
        {"signed chunk", chunked + "+5\r\nhello\r\n0\r\n\r\n", zyl::http::errInvalidReply,
         "a chunk size is not a number"},
        {"chunk size with 0x", chunked + "0x5\r\nhello\r\n0\r\n\r\n", zyl::http::errInvalidReply,
         "a chunk size is not a number"},
        {"chunk size with leading zeros and an extension",
         chunked + "000000000000000000005;name=value\r\nhello\r\n0\r\n\r\n", 0, "firsthello"},
        {"Content-Length of 2^63 - 1", head + "9223372036854775807\r\n\r\nx", zyl::http::errReplyTooLarge,
         "reply limit"},
        {"Content-Length of 30 digits", head + "999999999999999999999999999999\r\n\r\nx",
         zyl::http::errReplyTooLarge, "reply limit"},
        {"negative Content-Length", head + "-1\r\n\r\nx", zyl::http::errInvalidReply,
         "Content-Length is not a number"},
        {"Content-Length with leading zeros", head + "00000000000000000000005\r\n\r\nhello", 0, "hello"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        Reply reply;
        reply.raw = c.raw;
        server.setReply(reply);
        zyl::HttpClient client;
        client.setReplyLimit(kMB);
        QElapsedTimer timer;
        timer.start();
        QByteArray body;
        const zyl::VbError e = raisedError([&] { body = post(client, server, 3000); });
        EXPECT_EQ(e.number(), c.number) << c.name << ": " << e.description().toStdString();
        // A readable case compares the body in full, so "firsthello" also shows that the extension
        // after the semicolon did not end up in it.
        if (c.number == 0) EXPECT_EQ(body, QByteArray(c.bodyOrDescription)) << c.name;
        else EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.bodyOrDescription)))
            << c.name << ": " << e.description().toStdString();
        // The bound is below the 3000 ms of the request, so a reader that ends by its time-out
        // does not pass.
        EXPECT_LT(timer.elapsed(), 2000) << c.name << ": not refused at once";
    }
}

// The same three posts run against a server that keeps connections and one that does not; the
// replies must be equal and the number of connections alone may differ.
TEST(HttpClient, KeepsTheConnectionAliveWhereTheServerAllows) {
    for (bool keepAlive : {true, false}) {
        LoopbackHttpServer server;
        server.setKeepAlive(keepAlive);
        server.setReply(Reply::xml(QByteArray("<ok/>")));
        zyl::HttpClient client;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(post(client, server), "<ok/>");
        EXPECT_EQ(server.requestCount(), 3);
        // Kept alive, one connection serves the three requests; otherwise each request needs its
        // own, and the client holds none afterwards.
        EXPECT_EQ(server.connectionCount(), keepAlive ? 1 : 3) << keepAlive;
        EXPECT_EQ(client.keptConnectionCount(), keepAlive ? 1 : 0) << keepAlive;
    }
}

// The steps build on each other: requestCount and connectionCount run on through the whole test,
// so a step added or moved changes the numbers expected after it.
TEST(HttpClient, ARequestOnAKeptConnectionTheServerClosedGoesOnceMoreOnANewOne) {
    LoopbackHttpServer server;
    server.setKeepAlive(true);
    server.setReply(Reply::xml(QByteArray("<ok/>")));
    zyl::HttpClient client;
    ASSERT_EQ(post(client, server), "<ok/>");

    // The server closed the idle connection.
    server.dropConnections();
    EXPECT_EQ(post(client, server), "<ok/>");
    // The connection that was dropped took no second request: one request before the drop and one
    // after it make 2, on two connections.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.connectionCount(), 2);

    // The server took the request on the kept connection and closed it unanswered:
    // nothing of the reply came, so the request goes once more, on a new connection.
    server.queueReply(Reply::close());
    EXPECT_EQ(post(client, server), "<ok/>");
    // The third request was closed unanswered and the fourth is its repeat. The queued reply is
    // used up by the third, so the repeat gets the standing one.
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_EQ(server.connectionCount(), 3);

    // On a new connection the same is an error at once, and so is a second close.
    client.closeConnections();
    // One queued close is enough here: with no kept connection there is no repeat, so the count
    // grows by one, to 5.
    server.queueReply(Reply::close());
    EXPECT_EQ(raisedError([&] { post(client, server); }).number(), zyl::http::errConnectionClosed);
    EXPECT_EQ(server.requestCount(), 5);
    // Request 6 succeeds and leaves a kept connection, which the next step needs for a repeat to
    // be possible at all.
    ASSERT_EQ(post(client, server), "<ok/>");
    // Two closes, one for the kept connection and one for the repeat on a new one: requests 7 and
    // 8. After the second the error reaches the caller.
    server.queueReply(Reply::close());
    server.queueReply(Reply::close());
    EXPECT_EQ(raisedError([&] { post(client, server); }).number(), zyl::http::errConnectionClosed);
    EXPECT_EQ(server.requestCount(), 8);

    // A reply that had begun is never sent for again.
    ASSERT_EQ(post(client, server), "<ok/>");
    Reply midBody = Reply::xml(QByteArray(100, 'a'));
    midBody.declaredLength = 1000;
    server.queueReply(midBody);
    EXPECT_EQ(raisedError([&] { post(client, server); }).number(), zyl::http::errConnectionClosed);
    // Request 9 filled the kept connection and 10 was cut off within its body. A repeat would have
    // made it 11.
    EXPECT_EQ(server.requestCount(), 10);
}

// The posts alternate between two servers. A client with room for a single connection would
// reconnect at each change and show two connections per server instead of one.
TEST(HttpClient, ConnectionsAreKeptPerServer) {
    LoopbackHttpServer first, second;
    for (LoopbackHttpServer* s : {&first, &second}) {
        s->setKeepAlive(true);
        s->setReply(Reply::xml(QByteArray("<ok/>")));
    }
    zyl::HttpClient client;
    for (int i = 0; i < 2; ++i) {
        post(client, first);
        post(client, second);
    }
    EXPECT_EQ(first.connectionCount(), 1);
    EXPECT_EQ(second.connectionCount(), 1);
    EXPECT_EQ(client.keptConnectionCount(), 2);
}

// A download streams a 200 body into the sink; other statuses keep their text in the reply.
TEST(HttpClient, GetToStreamsTheBodyIntoTheSink) {
    LoopbackHttpServer server;
    Reply reply = Reply::text("0123456789", "application/octet-stream");
    // The size is above the 1 MB limit set further down, so the same reply serves both the full
    // download and the refused one.
    reply.generatedBytes = 3 * kMB;
    reply.framing = Reply::Framing::Chunked;
    server.setReply(reply);
    zyl::HttpClient client;
    QBuffer sink;
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    const zyl::HttpReply got = client.getTo(targetOf(server, "/f?path=x"), sink, 20000);
    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(got.body.isEmpty()) << "the body went to the sink, not into memory";
    EXPECT_EQ(sink.data().size(), 3 * kMB);
    // 3 MB are 3145728 bytes, which leaves 8 after whole runs of ten, so the last byte is "7".
    EXPECT_EQ(sink.data().right(4), "4567");  // 3 MB of "0123456789" repeated

    // The reply limit bounds what the sink receives.
    client.setReplyLimit(kMB);
    QBuffer bounded;
    ASSERT_TRUE(bounded.open(QIODevice::WriteOnly));
    EXPECT_EQ(raisedError([&] { client.getTo(targetOf(server), bounded, 20000); }).number(),
              zyl::http::errReplyTooLarge);
    // Chunked, the size is unknown beforehand, so bytes may have reached the sink before the
    // refusal. After this error a caller must not take what the sink holds for a whole file.
    EXPECT_LE(bounded.data().size(), kMB);

    // Another status: its text is in the reply, the sink gets nothing.
    server.setReply(Reply::httpStatus(404, "file not found: /x"));
    QBuffer untouched;
    ASSERT_TRUE(untouched.open(QIODevice::WriteOnly));
    // getTo hands the status back instead of raising it, unlike post, so its caller has to look at
    // status before using the sink.
    const zyl::HttpReply missing = client.getTo(targetOf(server), untouched, 5000);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "file not found: /x");
    EXPECT_TRUE(untouched.data().isEmpty());

    // A sink that refuses the bytes ends the download with 57.
    server.setReply(Reply::text("abc", "application/octet-stream"));
    // Opened for reading, the buffer refuses each write. The reply must have status 200 for this,
    // since the text of other statuses never goes to the sink.
    QBuffer readOnly;
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_EQ(raisedError([&] { client.getTo(targetOf(server), readOnly, 5000); }).number(), 57);

    // A post streams its reply the same way, its request sent whole.
    server.setReply(reply);
    // The limit of 1 MB set above still holds for this client and would refuse the 3 MB reply.
    client.setReplyLimit(4 * kMB);
    QBuffer posted;
    ASSERT_TRUE(posted.open(QIODevice::WriteOnly));
    const zyl::HttpReply answer = client.postTo(targetOf(server, "/p"), "<Request/>", "text/xml", posted, 20000);
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_EQ(posted.data().size(), 3 * kMB);
    ASSERT_FALSE(server.requests().isEmpty());
    // The record also holds the downloads made before, so the post is looked up as the last entry.
    EXPECT_EQ(server.requests().last().method, "POST");
    EXPECT_EQ(server.requests().last().body, "<Request/>");
}
