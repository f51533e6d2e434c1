#pragma once
// Whether the server answers, for the whole process. The HTTP layers report each exchange:
// a connection that cannot be made (nothing listens on the port, the name does not resolve,
// no answer to the connection within the time-out) is reported as the server lost; every
// HTTP reply, whatever its status, as the server reached. A request that fails this way fails
// for its caller as before; the report only lets the program notice it in one place, so that
// whichever window's request met the stopped server, the user is told once and the program can
// offer to connect again (and see when the server is back).
//
// Reports may come from any thread; a receiver in the program connects with a queued
// connection, so it acts after the failed command has returned, never inside it.

#include <QObject>
#include <QString>

#include <atomic>

namespace zyl {

class ServerReach : public QObject {
    Q_OBJECT
public:
    // The one object of the process.
    static ServerReach& instance();

    // A connection to `url` could not be made; `description` says why.
    void reportLost(const QString& url, const QString& description);
    // The server at `url` answered.
    void reportReached(const QString& url);

    // True from a report of the server lost until the next report of it reached.
    bool isLost() const { return m_lost.load(); }

    // A program that tells its user once, in one message, that the server cannot be reached
    // (the main program's connection state) says so here. While it does and the server is lost,
    // the error reports of the failures that follow (ModGeneral::ShowCriticalError and the error
    // boxes built like it) go to the log only: the failed command's own box came stacked over the
    // one message, in words that said nothing of the server.
    void setLossToldByProgram(bool told) { m_lossTold.store(told); }
    bool lossToldByProgram() const { return m_lossTold.load(); }
    // Whether an error report now is left to that one message.
    bool failureToldElsewhere() const { return isLost() && lossToldByProgram(); }

signals:
    void lost(const QString& url, const QString& description);
    void reached(const QString& url);

private:
    ServerReach() = default;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_lossTold{false};
};

}  // namespace zyl
