#pragma once
// The fixture of the end-to-end tests: the real server process, and the client's own
// request path to it. Fragments come from clsUtils's builders, the request document
// from the request builder behind clsRequestWrapper (with the ConnectInfo of the
// connection stand-in, testsupport/host/FakeConnection.h), and the send from clsCommWrapper2
// over loopback HTTP. A reply is judged by clsCommWrapper2's result code and first
// message; its rows are read from "//rs:data/z:row" with clsXmlWrapper, its fields with
// zyl::Recordset.

#include "FakeConnection.h"
#include "PdmTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

namespace e2e {

// The keys of an item.
inline const QStringList kItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

// The connection component of every suite: the test support code's stand-in.
using zyltest::FakeConnection;

struct ClientReply {
    QString request;           // the request text the builder wrote
    QString resultCode;        // clsCommWrapper2's verdict: "OK", "WARNING", "FAILED", "ERROR" ("Failed": no reply)
    QString message;           // the first message's text as clsCommWrapper2 hands it; "" without one
    QString messageCode;       // the Code of the reply's first message; "" without one
    QString xml;               // the whole reply text
    int methodResponses = 0;   // number of method responses
    QString deResult;          // MethodResponses(1).Xml; "" without a method response
    QStringList fields;        // the rowset's fields as zyl::Recordset reads them
    QList<QStringList> rows;   // each "//rs:data/z:row": its attributes in order, as "NAME=value"
    QString commError;         // clsCommWrapper2's LastCommError, when the send failed
};

// Arguments of the fragment builders.
QVariant list(const QStringList& values);        // a one-dimensional array from 0
QVariant fieldTable(const QStringList& fields);  // a field table: column 0 the names
// Expected rows in the form of ClientReply::rows.
QList<QStringList> table(const QStringList& fields, const QList<QStringList>& values);

// The reply is a rowset with exactly these fields (schema and every row, in order) and rows.
::testing::AssertionResult rowsetIs(const ClientReply& reply, const QString& resultCode, const QStringList& fields,
                                    const QList<QStringList>& values);
// The reply is a refusal: the client's verdict, the message code and text
// (code + ": " + sentence); a method-level refusal has one method response with an
// empty DeResult, an envelope-level one none.
::testing::AssertionResult refusedWith(const ClientReply& reply, const QString& resultCode, const QString& code,
                                       const QString& sentence, bool envelope = false);

class ClientSuite : public ::testing::Test {
public:
    // The sample data set, the day fixed at 08/01/2025, client version 6.3.0 required.
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    // Every test starts as anna in P100 (her session).
    void SetUp() override;

    static void startSuite(const pdmtest::TestServer::Options& options);
    static pdmtest::TestServer& server();

    // The ConnectInfo of a session of the user ("{user}-pw"), opened through the
    // client's "Connect" on first use and kept for the suite.
    static QString sessionOf(const QString& user, const QString& project = QString());
    // The connection component's ConnectInfo for the next requests.
    static void useConnection(const QString& connectInfo);
    static void asUser(const QString& user, const QString& project = QString()) {
        useConnection(sessionOf(user, project));
    }

    // Builds the request through clsRequestWrapper (objects when not empty, then each
    // parameters fragment in turn) and sends it through clsCommWrapper2.
    static ClientReply call(const QString& method, const QString& objects = QString(),
                            const QStringList& params = QStringList());
    // Sends a request text through clsCommWrapper2.
    static ClientReply send(const QString& requestText);
    // "Connect" with the ConnectInfo of user and password, through the client.
    static ClientReply connect(const QString& user, const QString& password, const QString& project = QString(),
                               const QString& clientVersion = QStringLiteral("6.3.0"));
    // The element text selected by the path in the reply's DeResult ("" when none).
    static QString deResultValue(const ClientReply& reply, const QString& xpath);
};

}  // namespace e2e

