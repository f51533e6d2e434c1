// The connection component and the HTTP adaptor on loopback:
//   - a login against the real server process with nothing to download (every download file
//     already held at its version): "Connect", the shared record written; most of it is the
//     server's password hash;
//   - a 50 MB download through the HTTP adaptor from the loopback server of the test support
//     code: time, MB/s and how far the process's resident memory grew (a download streams into
//     its file, so memory stays flat).
// Figures: docs/PERFORMANCE.md, section "Login and downloads".

#include "Connection.h"
#include "HttpAdaptor.h"
#include "zylconn2.h"

#include "zylcomm2.h"
#include "zylhttp.h"

#include "modEnvironment.h"

#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kMB = 1024 * 1024;

// A value of /proc/self/status in kB ("VmHWM", "VmRSS").
qint64 statusKb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(qsizetype(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the peak resident size to the present one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The per-user tree of the benchmark, its configuration naming the server.
class BenchTree {
public:
    BenchTree() {
        qputenv("APPDATA", m_dir.path().toLocal8Bit());
        modEnvironment::ResetCache();
        QDir().mkpath(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")));
    }
    void nameServer(const QString& host, quint16 port) {
        QFile config(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write("<ClientConfig><ServerName>" + host.toUtf8() + "</ServerName><PortNumber>" +
                     QByteArray::number(port) +
                     "</PortNumber><ServletRelPath>/pdm/servlet</ServletRelPath><CONNECTION_ID>local</CONNECTION_ID>"
                     "<SITE_ID>1</SITE_ID></ClientConfig>");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

void BM_LoginWithNothingToDownload(benchmark::State& state) {
    pdmtest::TestServer server;
    if (!server.start()) {
        state.SkipWithError(server.errorString().toUtf8().constData());
        return;
    }
    BenchTree tree;
    tree.nameServer(server.host(), server.port());
    zylconn2::Connection connection;
    try {
        connection.login(QStringLiteral("BP"), QStringLiteral("ZYL"), QStringLiteral("6.2.1"), QStringLiteral("anna"),
                         QStringLiteral("anna-pw"), QStringLiteral("P100"));  // fetches the download files once
        for (auto _ : state) {
            connection.login(QStringLiteral("BP"), QStringLiteral("ZYL"), QStringLiteral("6.2.1"),
                             QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
            state.PauseTiming();
            connection.Disconnect(QStringLiteral("BP"), false);
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_LoginWithNothingToDownload)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Download50MB(benchmark::State& state) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(false);
    zyltest::LoopbackHttpServer::Reply file =
        zyltest::LoopbackHttpServer::Reply::text("0123456789abcdef", "application/octet-stream");
    file.generatedBytes = 50 * kMB;
    server.setReply(file);
    BenchTree tree;
    zylhttp::HttpAdaptor adaptor;
    const QString target = tree.path(QStringLiteral("big.bin"));
    qint64 peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        state.ResumeTiming();
        qint32 errNo = 0;
        QString errText;
        adaptor.download(server.host(), server.port(), QStringLiteral("/FileTransfer/file_transfer"),
                         QStringLiteral("/upgrade/big.bin"), target, true, errNo, errText);
        state.PauseTiming();
        if (errNo != 0 || QFileInfo(target).size() != 50 * kMB) state.SkipWithError(errText.toUtf8().constData());
        peakGrowthKb = qMax(peakGrowthKb, statusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 50 * kMB);
    state.counters["peak_growth_MB"] = double(peakGrowthKb) / 1024.0;
}
BENCHMARK(BM_Download50MB)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerZylConn2Component();
    registerZylComm2Component();
    registerZylHttpComponent();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
