// The round trip of small requests to a loopback server: each request built with the
// request builder, sent with the communication wrapper over HTTP, and its reply read
// and judged. Figures go to docs/PERFORMANCE.md, section "Requests on the wire, login and downloads".
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"

#include "LoopbackHttpServer.h"
#include "zylcomm2.h"
#include "zylrequest.h"

#include <QCoreApplication>
#include <QVariant>

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The whole answer the loopback server gives, whatever is asked: one query response with a single
// row, P-1000. It has no relation to the request text, so a changed query still gets this row.
const QByteArray kReply =
    "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse>"
    "<MethodID>1</MethodID><Name>SelkoQuery</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult>"
    "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
    "<z:row ITEM.ITEM_KEY=\"P-1000\" ITEM.REVISION=\"A\" ITEM.ITEM_NAME=\"Pump\"></z:row></rs:data></xml>"
    "</DeResult></MethodResponse></MethodResponses></Response>";

// Selects three fields of ITEM under one simple condition, ITEM.ITEM_KEY equal to P-1000.
const QString kObjects = QStringLiteral(
    "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION>"
    "</ITEM.REVISION><ITEM.ITEM_NAME></ITEM.ITEM_NAME></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object>"
    "</QUERIEID_OBJECTS_LINKS><CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link>"
    "<Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field><Condition>EQU</Condition><Value>P-1000</Value>"
    "</CONDITION0></OBJECTS>");

struct Loopback {
    // The reply is in place before a client can connect, and both components are registered before
    // a benchmark uses a wrapper or a request builder.
    Loopback() {
        server.setRecording(false);
        server.setReply(zyltest::LoopbackHttpServer::Reply::xml(kReply));
        registerZylComm2Component();
        registerZylRequestComponent();
    }
    zyltest::LoopbackHttpServer server;
};

// Created on first use and shared by the benchmarks that call it. Some call it just for the
// registrations in its constructor, so a benchmark also works when a filter runs it alone.
Loopback& loopback() {
    static Loopback instance;
    return instance;
}

// Build, send, read and judge one small query per iteration.
void BM_QueryRoundTrip(benchmark::State& state) {
    Loopback& lb = loopback();
    clsCommWrapper2 comm;
    // Names the component "zylcomm2", which the loopback() call above has registered; that call
    // has to stay first.
    if (!comm.Init(lb.server.host(), lb.server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2"))) {
        state.SkipWithError("Init failed");
        return;
    }
    clsRequestWrapper request;
    for (auto _ : state) {
        // Objects and parameters are set anew in each iteration, so the figure includes preparing
        // the builder as well as building, sending and reading.
        request.setobjects(kObjects);
        request.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"));
        QString code;
        QVariant messages;
        const QString xml = comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, messages);
        // Reporting the error does not leave a range-based loop by itself, hence the break.
        if (code != QLatin1String("OK")) {
            state.SkipWithError(comm.LastCommError().description().toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(xml);
    }
    // A rate counter is divided by the measured time: 1,000 iterations in half a second show as
    // 2,000 requests per second.
    state.counters["requests_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time is used because most of a round trip may be spent waiting for the server, which this
// thread's CPU time would not show.
BENCHMARK(BM_QueryRoundTrip)->Iterations(benchsupport::iterations(1000))->Unit(benchmark::kMicrosecond)->UseRealTime();

// The transport alone: the same request text sent again and again.
void BM_SendOnly(benchmark::State& state) {
    Loopback& lb = loopback();
    clsCommWrapper2 comm;
    comm.Init(lb.server.host(), lb.server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2"));
    clsRequestWrapper request;
    request.setobjects(kObjects);
    // Built once before the loop, so the difference from BM_QueryRoundTrip covers building the
    // request and judging the reply.
    const QString text = request.buildrequest(QStringLiteral("SelkoQuery"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(comm.SendRequest2(text));
    }
    state.counters["requests_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendOnly)->Iterations(benchsupport::iterations(1000))->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same against a server that keeps the connection alive, as the PDM server does.
void BM_SendOnlyKeptAlive(benchmark::State& state) {
    // A server of its own, so that keeping connections alive does not change what the benchmarks
    // on the shared server measure.
    zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    server.setKeepAlive(true);
    server.setReply(zyltest::LoopbackHttpServer::Reply::xml(kReply));
    // Called for the component registrations alone; the shared server gets no request here.
    loopback();
    clsCommWrapper2 comm;
    comm.Init(server.host(), server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2"));
    clsRequestWrapper request;
    request.setobjects(kObjects);
    const QString text = request.buildrequest(QStringLiteral("SelkoQuery"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(comm.SendRequest2(text));
    }
    // Shows whether the connection was really reused: a count close to the number of iterations
    // would mean a new connection per request.
    state.counters["connections"] = server.connectionCount();
    state.counters["requests_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendOnlyKeptAlive)->Iterations(benchsupport::iterations(1000))->Unit(benchmark::kMicrosecond)->UseRealTime();

// A reply of 500,000 messages (5,000 in a smoke run).
const int kLargeReplyMessages = benchsupport::bySize(500000, 5000);

// A reply of 500,000 messages (about 43 MB, the reply's whole text sent with its
// Content-Length), sent for, read and judged with clsCommWrapper2::SendRequest.
QByteArray largeReply() {
    QByteArray xml;
    // A line takes 84 bytes with a six-digit number, and every tenth has 32 more, about 87 on
    // average. At 88 each, 500,000 messages reserve 44 MB, so the text grows without being moved.
    xml.reserve(qsizetype(kLargeReplyMessages) * 88);
    xml += "<Response><ResultCode>WARNING</ResultCode><Messages>";
    char line[256];
    for (int i = 0; i < kLargeReplyMessages; ++i) {
        // For i = 40 this gives code W-000040, the text "row 40 moved" and a Data element; i = 42
        // has no Data. The longest line stays well below the buffer's 256 bytes.
        std::snprintf(line, sizeof line, "<Message><Code>W-%06d</Code><Description>row %d moved</Description>%s</Message>\n",
                      i, i, i % 10 == 0 ? "<Data><Replace Arg1=\"a\"/></Data>" : "");
        xml += line;
    }
    xml += "</Messages><MethodResponses><MethodResponse><MethodID>1</MethodID><ResultCode>OK</ResultCode>"
           "<Messages></Messages><DeResult/></MethodResponse></MethodResponses></Response>";
    return xml;
}

void BM_LargeReplyRoundTrip(benchmark::State& state) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    // The text is built before the loop and stays out of the timing.
    server.setReply(zyltest::LoopbackHttpServer::Reply::xml(largeReply()));
    // This benchmark does not call loopback(), so it registers the component itself. The request
    // builder is not needed, as the request is a fixed text.
    registerZylComm2Component();
    clsCommWrapper2 comm;
    comm.Init(server.host(), server.port(), QStringLiteral("/pdm/servlet"), QStringLiteral("zylcomm2"));
    for (auto _ : state) {
        QString code;
        QVariant messages;
        // The content of the request does not matter, because the server answers with the prepared
        // reply.
        const QString xml = comm.SendRequest(QStringLiteral("<Request/>"), code, messages);
        if (code != QLatin1String("OK")) {
            state.SkipWithError(comm.LastCommError().description().toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(xml.size());
    }
}
BENCHMARK(BM_LargeReplyRoundTrip)->Iterations(benchsupport::iterations(3))->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the request document alone.
void BM_BuildRequest(benchmark::State& state) {
    // Nothing is sent; the call registers the request component the builder belongs to.
    loopback();
    clsRequestWrapper request;
    for (auto _ : state) {
        request.setobjects(kObjects);
        request.setparams(QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"));
        benchmark::DoNotOptimize(request.buildrequest(QStringLiteral("SelkoQuery")));
    }
}
// CPU time is enough here, as no server is waited for.
BENCHMARK(BM_BuildRequest)->Iterations(benchsupport::iterations(1000))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // No window is opened, so the core application object without a platform plugin is enough.
    QCoreApplication app(argc, argv);
    if (!benchsupport::initialize(&argc, argv)) return 1;
    const int errors = benchsupport::runBenchmarks();
    benchmark::Shutdown();
    return errors == 0 ? 0 : 1;
}
