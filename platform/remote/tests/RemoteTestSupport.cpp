/*
 * Gives the test program a private message bus and drives child processes against it. A global
 * test environment starts the daemon and stores its address, and the constructor of ServerProcess
 * passes that address on to the child. The two kinds of wait differ: waitUntil keeps this
 * program's event loop turning, while waitForLine blocks on the child's output and gathers it.
 */
#include "RemoteTestSupport.h"

#include "Automation.h"
#include "remote/RemoteBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

namespace remotetest {

namespace {

QString g_busAddress;

// Starts one dbus-daemon for the whole test program and points the program's bus connection
// at it; the daemon ends with the program.
class PrivateBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!g_busAddress.isEmpty()) return;
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // Without forking, the daemon stays the direct child, so kill() in TearDown reaches it.
        // The address goes to descriptor 1, the standard output read below.
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(10000)) return;
        QDeadlineTimer deadline(10000);
        QByteArray line;
        // The address may arrive in pieces, so they are gathered until the newline; waiting 100 ms
        // at a time lets the deadline be checked in between.
        while (!deadline.hasExpired() && !line.contains('\n')) {
            m_daemon.waitForReadyRead(100);
            line += m_daemon.readAllStandardOutput();
        }
        g_busAddress = QString::fromUtf8(line.trimmed());
        zyl::RemoteBus::useBusAddress(g_busAddress);
    }
    void TearDown() override {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

private:
    QProcess m_daemon;
};

::testing::Environment* const privateBus = ::testing::AddGlobalTestEnvironment(new PrivateBusEnvironment);

}  // namespace

QString privateBusAddress() { return g_busAddress; }

// One counter serves all tags: "a" and then "b" give zyl.test.a1 and zyl.test.b2.
QString freshBusName(const char* tag) {
    static int counter = 0;
    return QStringLiteral("zyl.test.%1%2").arg(QLatin1String(tag)).arg(++counter);
}

QString serverProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/remote_test_server"); }

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        // Asked once more, so that a condition met during the last turn still counts.
        if (deadline.hasExpired()) return done();
        QEventLoop loop;
        // The timer ends the nested loop even when no other event comes, so the condition is
        // looked at about every 10 ms.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

ServerProcess::ServerProcess(const QStringList& arguments, const QString& busAddress) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child can learn the address only through its environment; useBusAddress concerns this
    // program alone.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress.isEmpty() ? g_busAddress : busAddress);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(serverProgram(), arguments);
}

ServerProcess::~ServerProcess() { kill(); }

bool ServerProcess::waitForLine(const QByteArray& line, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    // Output is kept between calls, so a line that came earlier is found at once. The newline
    // makes sure the line was written to its end.
    while (!m_output.contains(line + '\n')) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            // What the child wrote just before it ended may still be unread, so it is fetched
            // before the final answer.
            m_output += m_process.readAllStandardOutput();
            return m_output.contains(line + '\n');
        }
        m_process.waitForReadyRead(20);
        m_output += m_process.readAllStandardOutput();
    }
    return true;
}

bool ServerProcess::waitForExit(int milliseconds) {
    // Served meanwhile: the serving program may call this one while it ends.
    return waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, milliseconds);
}

QByteArray ServerProcess::output() {
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

void ServerProcess::kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

std::shared_ptr<QObject> createServed(const QString& busName, const QString& program, const QStringList& arguments,
                                      int startTimeout) {
    zyl::registerRemoteComponent(QStringLiteral("zyltest.Served"),
                                 zyl::RemoteComponent{busName, program, arguments, startTimeout});
    return zyl::CreateObject(QStringLiteral("zyltest.Served"));
}

}  // namespace remotetest
