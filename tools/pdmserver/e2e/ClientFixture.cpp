/*
 * Runs one server and one communication wrapper per suite and turns each request into a
 * ClientReply that assertions can compare. startSuite fills the static pointers, SetUp puts a
 * session's ConnectInfo into FakeConnection, and call builds a request text that send posts and
 * takes apart. The connection has to be set before call, because the request builder reads it
 * while building. rowsetIs and refusedWith compare a reply with the expected values and print the
 * request and reply texts on a mismatch.
 */
#include "ClientFixture.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsXmlWrapper.h"

#include "IComm.h"
#include "zylcomm2.h"
#include "zylmetadata2.h"
#include "zylrequest.h"

#include "Collection.h"
#include "Variant.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QHash>

#include <memory>

namespace e2e {

namespace {

// These are static because gtest makes a new fixture object for each test, while the server and
// wrapper last for the suite.
std::unique_ptr<pdmtest::TestServer> s_server;
std::unique_ptr<clsCommWrapper2> s_comm;
// Anna in P100 has the key "anna|P100" and anna without a project "anna|", so these are two
// separate sessions.
QHash<QString, QString> s_sessions;  // "user|project" -> ConnectInfo of the session

QString rowText(const QStringList& row) { return QLatin1Char('{') + row.join(QStringLiteral(", ")) + QLatin1Char('}'); }

// The separator repeats the line break and two spaces that rowsetIs writes before the first row,
// so the rows line up.
QString rowsText(const QList<QStringList>& rows) {
    QStringList out;
    for (const QStringList& r : rows) out << rowText(r);
    return out.join(QStringLiteral("\n  "));
}

}  // namespace

QVariant list(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// The fields {"A", "B"} give a 2 by 2 table with "A" and "B" in column 0 and empty text in column
// 1.
QVariant fieldTable(const QStringList& fields) {
    zyl::VbArray table = zyl::VbArray::make2(0, int(fields.size()) - 1, 0, 1);
    for (int i = 0; i < fields.size(); ++i) {
        table.set(i, 0, fields[i]);
        table.set(i, 1, QString());
    }
    return zyl::vbArray(table);
}

QList<QStringList> table(const QStringList& fields, const QList<QStringList>& values) {
    QList<QStringList> rows;
    for (const QStringList& v : values) {
        QStringList row;
        // value(i) gives an empty text past the end of a short row: fields {"A", "B"} with values
        // {"x"} become "A=x" and "B=".
        for (int i = 0; i < fields.size(); ++i) row << fields[i] + QLatin1Char('=') + v.value(i);
        rows << row;
    }
    return rows;
}

::testing::AssertionResult rowsetIs(const ClientReply& reply, const QString& resultCode, const QStringList& fields,
                                    const QList<QStringList>& values) {
    const QList<QStringList> expected = table(fields, values);
    // Fields are compared even when no rows are expected, so an empty result must still carry its
    // schema. Rows compare as ordered "NAME=value" texts, so a missing attribute differs from an
    // empty one.
    if (reply.resultCode == resultCode && reply.fields == fields && reply.rows == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "result code " << reply.resultCode.toStdString() << " (expected " << resultCode.toStdString() << ")"
           << (reply.message.isEmpty() ? "" : ", message: ") << reply.message.toStdString() << "\nfields:   ["
           << reply.fields.join(", ").toStdString() << "]\nexpected: [" << fields.join(", ").toStdString()
           << "]\nrows:\n  " << rowsText(reply.rows).toStdString() << "\nexpected:\n  "
           << rowsText(expected).toStdString() << "\nrequest: " << reply.request.toStdString()
           << "\nreply: " << reply.xml.toStdString();
}

::testing::AssertionResult refusedWith(const ClientReply& reply, const QString& resultCode, const QString& code,
                                       const QString& sentence, bool envelope) {
    const QString text = code + QStringLiteral(": ") + sentence;
    // The envelope flag switches both expectations together: no method response and no DeResult
    // text, or one method response whose DeResult element is empty.
    const int methods = envelope ? 0 : 1;
    const QString deResult = envelope ? QString() : QStringLiteral("<DeResult></DeResult>");
    if (reply.resultCode == resultCode && reply.messageCode == code && reply.message == text &&
        reply.methodResponses == methods && reply.deResult == deResult)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "result code " << reply.resultCode.toStdString() << " (expected " << resultCode.toStdString()
           << ")\nmessage code " << reply.messageCode.toStdString() << " (expected " << code.toStdString()
           << ")\nmessage \"" << reply.message.toStdString() << "\"\nexpected \"" << text.toStdString() << "\"\n"
           << reply.methodResponses << " method responses (expected " << methods << "), DeResult "
           << reply.deResult.toStdString() << "\nrequest: " << reply.request.toStdString()
           << "\nreply: " << reply.xml.toStdString() << (reply.commError.isEmpty() ? "" : "\nsend error: ")
           << reply.commError.toStdString();
}

void ClientSuite::SetUpTestSuite() {
    pdmtest::TestServer::Options options;
    // Expected values rest on this day; the effective date test, for one, expects 08/01/2025 as
    // the display date.
    options.today = QStringLiteral("08/01/2025");
    options.clientVersion = QStringLiteral("6.3.0");
    startSuite(options);
}

void ClientSuite::startSuite(const pdmtest::TestServer::Options& options) {
    // The components are registered before Init, which is handed the communication component's
    // program id.
    registerZylComm2Component();
    registerZylRequestComponent();
    registerZylMetadata2Component();
    FakeConnection::registerComponent();
    s_sessions.clear();
    s_server = std::make_unique<pdmtest::TestServer>();
    // A failed start leaves this function here with s_comm still null, which SetUp's assertion
    // then reports for each test.
    ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
    s_comm = std::make_unique<clsCommWrapper2>();
    ASSERT_TRUE(s_comm->Init(s_server->host(), s_server->port(), QVariant(pdmtest::TestServer::servletPath()),
                             clsCommWrapper2::commProgId()))
        << s_comm->LastCommError().description().toStdString();
}

void ClientSuite::TearDownTestSuite() {
    // The wrapper goes before the server it talks to. The sessions go too, since they were opened
    // on that server and mean nothing to the next one.
    s_comm.reset();
    s_server.reset();
    s_sessions.clear();
    FakeConnection::setConnectInfo(QString());
    FakeConnection::unregisterComponent();
}

void ClientSuite::SetUp() {
    ASSERT_TRUE(s_server && s_server->isRunning() && s_comm) << "the server did not start";
    asUser(QStringLiteral("anna"), QStringLiteral("P100"));
}

pdmtest::TestServer& ClientSuite::server() { return *s_server; }

void ClientSuite::useConnection(const QString& connectInfo) { FakeConnection::setConnectInfo(connectInfo); }

// Opens the session on first use and afterwards answers from the cache. The first use goes through
// connect, which leaves the login without a session in FakeConnection; asUser overwrites it with
// the returned text.
QString ClientSuite::sessionOf(const QString& user, const QString& project) {
    const QString key = user + QLatin1Char('|') + project;
    if (!s_sessions.contains(key)) {
        const QString password = user + QStringLiteral("-pw");
        const ClientReply reply = connect(user, password, project);
        const QString session = deResultValue(reply, QStringLiteral("/DeResult/CONNECTION/SESSION_ID"));
        EXPECT_EQ(reply.resultCode, QStringLiteral("OK")) << reply.xml.toStdString();
        EXPECT_FALSE(session.isEmpty()) << reply.xml.toStdString();
        // The stored text is the login's ConnectInfo with SESSION_ID added, so later requests
        // carry both the password and the session.
        s_sessions.insert(key, FakeConnection::connectInfo(user, password, project, session));
    }
    return s_sessions.value(key);
}

ClientReply ClientSuite::connect(const QString& user, const QString& password, const QString& project,
                                 const QString& clientVersion) {
    // The login text has no SESSION_ID, and it stays set after the call until useConnection
    // replaces it.
    useConnection(FakeConnection::connectInfo(user, password, project));
    // The version is encoded because callers may pass any text and it is placed inside markup.
    return call(QStringLiteral("Connect"), QString(),
                {QStringLiteral("<PARAMS><AppID>BP</AppID><ProductCode>ZYL</ProductCode><ClientVersion>") +
                 zyl::xmlEncode(clientVersion) + QStringLiteral("</ClientVersion></PARAMS>")});
}

ClientReply ClientSuite::call(const QString& method, const QString& objects, const QStringList& params) {
    clsRequestWrapper request;
    if (!objects.isEmpty()) {
        EXPECT_TRUE(request.setobjects(objects)) << objects.toStdString();
    }
    for (const QString& p : params) EXPECT_TRUE(request.setparams(p)) << p.toStdString();
    // The ConnectInfo held at this moment goes into the text, so a later change of user does not
    // affect a request already built.
    return send(request.buildrequest(method));
}

ClientReply ClientSuite::send(const QString& requestText) {
    ClientReply reply;
    reply.request = requestText;
    QVariant messages;
    reply.xml = s_comm->SendRequest(requestText, reply.resultCode, messages);
    reply.message = zyl::vbText(messages);
    // "Failed" in this spelling means that no reply came and differs from the server's "FAILED".
    // The response object is not read then, and only the send error is added.
    if (reply.resultCode == QLatin1String("Failed")) {
        reply.commError = s_comm->LastCommError().description();
        return reply;
    }
    const std::shared_ptr<QObject> responseObject = s_comm->Response();
    auto* response = qobject_cast<ICommResponse*>(responseObject.get());
    if (!response) return reply;
    const zyl::Collection envelopeMessages = response->Messages();
    // Collections count from 1, so item(1) is the first message and needs a count of at least one.
    if (envelopeMessages.Count() >= 1) {
        if (auto* first = qobject_cast<ICommMessage*>(zyl::toObject(envelopeMessages.item(1))))
            reply.messageCode = first->Code();
    }
    const zyl::Collection methods = response->MethodResponses();
    reply.methodResponses = methods.Count();
    // Only the first method response supplies deResult, and with it the rows and fields; the count
    // tells a test whether there were more.
    if (reply.methodResponses >= 1) {
        if (auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(1))))
            reply.deResult = first->Xml();
    }

    // The rows as the client's XML wrapper selects them, and the fields as its recordset reads them.
    clsXmlWrapper xml;
    QString error;
    if (xml.loadXml(reply.deResult, error)) {
        for (const zyl::XmlNode& row : xml.selectNodes(QStringLiteral("//rs:data/z:row"))) {
            QStringList attributes;
            const zyl::XmlNamedNodeMap map = row.attributes();
            for (int i = 0; i < map.length(); ++i)
                attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).value();
            reply.rows << attributes;
        }
    }
    // A DeResult that does not open as a recordset, such as a "null" answer, leaves fields empty.
    if (const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(reply.deResult)) {
        for (int i = 0; i < rs->Fields().Count(); ++i) reply.fields << rs->Fields().Item(i).Name();
    }
    return reply;
}

QString ClientSuite::deResultValue(const ClientReply& reply, const QString& xpath) {
    clsXmlWrapper xml;
    QString error;
    if (!xml.loadXml(reply.deResult, error)) return QString();
    return xml.getNodeValue(xpath);
}

}  // namespace e2e
