#pragma once
// Support of the remote tests: a private bus for the test program (started before the first
// test, so well-known names never meet those of other test programs), the serving program
// started as a child process, and a wait that keeps the event loop running.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace remotetest {

// The address of the test program's private bus.
QString privateBusAddress();

// A well-known name no other test of this program uses ("zyl.test.<tag>N").
QString freshBusName(const char* tag);

// The serving program's path (beside the test program).
QString serverProgram();

// Runs the event loop until `done` answers true or `milliseconds` pass; the last answer.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000);

// The serving program as a child process on the private bus; killed when the object goes.
class ServerProcess {
public:
    // On the private bus, or on the bus at `busAddress` when it is given.
    explicit ServerProcess(const QStringList& arguments, const QString& busAddress = QString());
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits for the line "ready" (or another line) on its output; false when it ended first.
    bool waitForLine(const QByteArray& line, int milliseconds = 10000);
    bool waitForExit(int milliseconds = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    void kill();
    // Everything it wrote to its standard output so far.
    QByteArray output();

private:
    QProcess m_process;
    QByteArray m_output;
};

// Registers "zyltest.Served" as served by `busName` (and, when given, started as `program`
// with `arguments`) and creates one.
std::shared_ptr<QObject> createServed(const QString& busName, const QString& program = {},
                                      const QStringList& arguments = {}, int startTimeout = 10000);

}  // namespace remotetest
