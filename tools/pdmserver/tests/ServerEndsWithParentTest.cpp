// A server started by a test ends with the test program, however that program ends: here the
// program is killed with SIGKILL (as a crash or a sanitizer report ends it), which runs none of
// its clean-up.

#include "PdmTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <signal.h>

namespace {

constexpr char kHoldServerRole[] = "PDMSERVER_TEST_HOLD_SERVER";

// Whether the process runs: false when it is gone, or has ended and waits to be reaped.
bool serverProcessRuns(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= text.size()) return false;
    const char state = text.at(nameEnd + 2);
    return state != 'Z' && state != 'X';
}

TEST(PdmServerLifetime, AServerEndsWithTheTestProgramThatWasKilled) {
    if (qEnvironmentVariableIsSet(kHoldServerRole)) {
        // The program that is killed: it starts a server, names its process and waits.
        pdmtest::TestServer server;
        pdmtest::TestServer::Options options;
        options.seed.clear();
        ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
        std::printf("server process %lld\n", static_cast<long long>(server.processId()));
        std::fflush(stdout);
        for (;;) QThread::sleep(1);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHoldServerRole), QStringLiteral("1"));
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    QProcess holder;
    holder.setProcessEnvironment(environment);
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=PdmServerLifetime.AServerEndsWithTheTestProgramThatWasKilled")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    static const QRegularExpression named(QStringLiteral("server process (\\d+)"));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    QRegularExpressionMatch match;
    while (!(match = named.match(QString::fromUtf8(output))).hasMatch() && clock.elapsed() < 30000 &&
           holder.state() == QProcess::Running) {
        holder.waitForReadyRead(200);
        output += holder.readAll();
    }
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    const qint64 server = match.captured(1).toLongLong();
    ASSERT_TRUE(serverProcessRuns(server));

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(10000));
    clock.restart();
    while (serverProcessRuns(server) && clock.elapsed() < 10000) QThread::msleep(20);
    const bool left = serverProcessRuns(server);
    if (left) ::kill(pid_t(server), SIGKILL);  // not left to the next test
    EXPECT_FALSE(left) << "the server of the killed program still runs";
}

}  // namespace
