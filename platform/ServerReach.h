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

signals:
    void lost(const QString& url, const QString& description);
    void reached(const QString& url);

private:
    ServerReach() = default;
};

}  // namespace zyl
