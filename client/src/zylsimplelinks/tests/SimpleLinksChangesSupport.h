#pragma once
// What the tests of the tab's change commands share: a recording relay between the tab and a
// server (canned answers planned by method name, or a PDM server of the test's own with the
// sample data, reached with that server's session), the texts of the requests it saw, and
// replies of several method responses.

#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"

#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace simplelinkstest {

class ChangeRelay {
public:
    // Every request answered by the planned reply of its method, else by a one-method "OK".
    ChangeRelay();
    // Every request forwarded to the server (its session put in place of the client's, when
    // one is given) unless a reply was planned for its method.
    explicit ChangeRelay(pdmtest::TestServer* server, const QString& session);
    ~ChangeRelay();

    void plan(const QString& method, const QString& replyXml);
    // The outer method of every request, in order ("SelkoQueryLinks", "MultiMethodsRequest").
    QStringList methods() const;
    // The bodies of the requests of that outer method; a carrier's with its carried body
    // unescaped once.
    QStringList bodiesOf(const QString& method) const;
    int count(const QString& method) const { return int(bodiesOf(method).size()); }
    void clear() { m_server.clearRequests(); }

private:
    void install(pdmtest::TestServer* server, const QString& session);

    zyltest::LoopbackHttpServer m_server;
    mutable QMutex m_mutex;
    QList<QPair<QString, QString>> m_planned;
};

// A reply with the overall code and one method response per (code, description) pair.
QString changesReply(const QString& overall, const QList<QPair<QString, QString>>& methods);
// The same with a message code of its own for each failed method ((code, message code, text)).
QString changesReplyWithCodes(const QString& overall, const QList<QStringList>& methods);

// A one-method "OK" reply whose result is the rowset of the rows (each "NAME=value" pairs).
QString rowsetReply(const QList<QStringList>& rows);

// A PDM server of the test's own with the sample data; with benHoldsTask, ben has picked up
// his offer of step 20 of EO-1 (carla's is withdrawn). False with the reason when it failed.
bool startOwnServer(pdmtest::TestServer& server, bool benHoldsTask, QString* error);

// The number of times the text occurs in the text.
int occurrences(const QString& text, const QString& part);

}  // namespace simplelinkstest
