#pragma once
// Shared fixture of the server tests: one server process per test suite, started with
// the sample data set, a fixed day (08/01/2025) and a required client version (6.3.0),
// plus helpers that write the exact reply texts of docs/PROTOCOL.md.

#include "PdmTestServer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include "TestSupport.h"

namespace pdmtest {

class ServerSuite : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static TestServer& server() { return *s_server; }
    static QString annaSession() { return s_anna; }  // anna in P100
    static QString benSession() { return s_ben; }
    static QString adminSession() { return s_admin; }

    // A request as anna in P100 (through her session).
    static QByteArray asAnna(const QString& method, const QByteArray& objects = QByteArray(),
                             const QByteArray& params = QByteArray());
    // A session of the user ("{user}-pw") in the project (empty: every project of the user),
    // logged in once per server and project.
    static QString sessionFor(const QString& user, const QString& project = QStringLiteral("P100"));
    static QByteArray callAs(const QString& user, const QString& project, const QString& method,
                             const QByteArray& objects = QByteArray(), const QByteArray& params = QByteArray());
    // The objects of a type the administrator finds with a field equal to a value, as rows
    // of the fields ("NAME=value" each).
    static QList<QStringList> adminRows(const QString& type, const QStringList& fields, const QString& field,
                                        const QString& value);
    static QByteArray send(const QByteArray& requestDocument) { return server().call(requestDocument); }

private:
    static std::unique_ptr<TestServer> s_server;
    static QString s_anna, s_ben, s_admin;
};

// The exact texts the server writes.
QByteArray okReply(const QString& method, const QByteArray& deResult, const QString& methodId = QStringLiteral("1"));
QByteArray methodReply(const QString& method, const QString& resultCode, const QByteArray& messages,
                       const QByteArray& deResult, const QString& methodId = QStringLiteral("1"));
QByteArray message(const QString& code, const QString& text);
QByteArray envelopeFailure(const QString& resultCode, const QString& code, const QString& text);
// "<DeResult>" + rowset + "</DeResult>", rows given as one value per field.
QByteArray rowset(const QStringList& fields, const QList<QStringList>& rows);

// Fragments as the client's builders write them.
QByteArray selectFields(const QStringList& fields);
QByteArray inObject(const QString& type, const QStringList& keyNames, const QStringList& keyValues,
                    const QString& element = QStringLiteral("IN_OBJECT"));
QByteArray condition(int number, const QString& relation, const QString& object, const QString& field,
                     const QString& op, const QString& value, const QString& link = QString());
QByteArray params(const QList<QPair<QString, QString>>& values);

// The rows of a reply: the attributes of every z:row, in order, as "NAME=value".
QList<QStringList> replyRows(const QByteArray& reply);
// The rows of a reply as "value value ..." lines, the attributes' values in order.
QStringList rowLines(const QByteArray& reply);
// Text of the first element of that name in the reply.
QString replyText(const QByteArray& reply, const char* element);
// The reply's result code, and the code of its first message.
inline QString resultOf(const QByteArray& reply) { return replyText(reply, "ResultCode"); }
inline QString codeOf(const QByteArray& reply) { return replyText(reply, "Code"); }

}  // namespace pdmtest

// Readable failure output for byte texts.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toStdString(); }
