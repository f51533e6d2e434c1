/*
 * Runs a server for a test suite and gives the tests what they need to talk to it and judge its
 * answers. The suite's set-up starts the server and logs in three users, whose sessions the tests
 * share. Requests are put together from text fragments, sent, and the replies are either compared
 * with expected texts built here or taken apart into rows and single values. The expected texts
 * are plain concatenation, so tag order and empty elements count in a comparison.
 */
#include "ServerFixture.h"

#include <QHash>

#include <pugixml.hpp>

namespace pdmtest {

std::unique_ptr<TestServer> ServerSuite::s_server;
QString ServerSuite::s_anna;
QString ServerSuite::s_ben;
QString ServerSuite::s_admin;

// A failed ASSERT returns from this function at once, so no login is tried on a server that did
// not start. The three sessions belong to this server and are replaced when the next suite sets
// up.
void ServerSuite::SetUpTestSuite() {
    s_server = std::make_unique<TestServer>();
    TestServer::Options options;
    options.today = QStringLiteral("08/01/2025");
    options.clientVersion = QStringLiteral("6.3.0");
    ASSERT_TRUE(s_server->start(options)) << s_server->errorString().toStdString();
    s_anna = s_server->login(QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    s_ben = s_server->login(QStringLiteral("ben"), QStringLiteral("ben-pw"));
    s_admin = s_server->login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    ASSERT_FALSE(s_anna.isEmpty());
    ASSERT_FALSE(s_ben.isEmpty());
    ASSERT_FALSE(s_admin.isEmpty());
}

void ServerSuite::TearDownTestSuite() {
    s_server.reset();
}

// Only builds the request; the caller still has to pass it to send().
QByteArray ServerSuite::asAnna(const QString& method, const QByteArray& objects, const QByteArray& params) {
    return request(sessionInfo(s_anna), method, objects, params);
}

// The map outlives a suite's server, so the port is part of the key: "ben", "P100" and port 5000
// give "ben@P100@5000", and a server on another port gets its own login. The login's result is
// stored whatever it is, so an empty one is returned again without a second try.
QString ServerSuite::sessionFor(const QString& user, const QString& project) {
    static QHash<QString, QString> sessions;
    const QString key = user + QLatin1Char('@') + project + QLatin1Char('@') + QString::number(server().port());
    if (!sessions.contains(key)) sessions.insert(key, server().login(user, user + QStringLiteral("-pw"), project));
    return sessions.value(key);
}

QByteArray ServerSuite::callAs(const QString& user, const QString& project, const QString& method, const QByteArray& objects,
                               const QByteArray& params) {
    return send(request(sessionInfo(sessionFor(user, project)), method, objects, params));
}

// Asks with a single condition, number 0 with an empty relation, and lets replyRows() split the
// answer.
QList<QStringList> ServerSuite::adminRows(const QString& type, const QStringList& fields, const QString& field,
                                          const QString& value) {
    return replyRows(send(request(sessionInfo(adminSession()), "SelkoQuery",
                                  "<OBJECTS>" + selectFields(fields) + "<QUERIEID_OBJECTS_LINKS><Object>" + type.toUtf8() +
                                      "</Object></QUERIEID_OBJECTS_LINKS>" + condition(0, "", type, field, "EQU", value) +
                                      "</OBJECTS>")));
}

// The result code and the messages are written twice, once for the envelope and once for the
// method's own response. deResult goes in as it is, so it must already be XML.
QByteArray methodReply(const QString& method, const QString& resultCode, const QByteArray& messages,
                       const QByteArray& deResult, const QString& methodId) {
    return "<Response><ResultCode>" + resultCode.toUtf8() + "</ResultCode><Messages>" + messages +
           "</Messages><MethodResponses><MethodResponse><MethodID>" + methodId.toUtf8() + "</MethodID><Name>" +
           method.toUtf8() + "</Name><ResultCode>" + resultCode.toUtf8() + "</ResultCode><Messages>" + messages +
           "</Messages>" + deResult + "</MethodResponse></MethodResponses></Response>";
}

QByteArray okReply(const QString& method, const QByteArray& deResult, const QString& methodId) {
    return methodReply(method, QStringLiteral("OK"), QByteArray(), deResult, methodId);
}

// Element text as the server writes it: "&", "<" and ">" escaped, quotes as they are.
QByteArray textEscape(const QString& text) {
    // The ampersand must go first: done last, it would turn the "&lt;" made from a "<" into
    // "&amp;lt;".
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s.toUtf8();
}

// The description repeats the code: code "E-1" with text "a" reads "E-1: a".
QByteArray message(const QString& code, const QString& text) {
    return "<Message><Code>" + textEscape(code) + "</Code><Description>" + textEscape(code + QStringLiteral(": ") + text) +
           "</Description><Data></Data></Message>";
}

// Unlike methodReply(), this has no MethodResponses element at all.
QByteArray envelopeFailure(const QString& resultCode, const QString& code, const QString& text) {
    return "<Response><ResultCode>" + resultCode.toUtf8() + "</ResultCode><Messages>" + message(code, text) +
           "</Messages></Response>";
}

QByteArray rowset(const QStringList& fields, const QList<QStringList>& rows) {
    QByteArray out =
        "<DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
        "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">";
    // Columns are numbered from 1, in the order of the fields.
    for (int i = 0; i < fields.size(); ++i)
        out += "<s:AttributeType name=\"" + xmlEscape(fields[i]) + "\" rs:number=\"" + QByteArray::number(i + 1) +
               "\"><s:datatype dt:type=\"string\"></s:datatype></s:AttributeType>";
    out += "</s:ElementType></s:Schema><rs:data>";
    for (const QStringList& row : rows) {
        out += "<z:row";
        // A row shorter than the fields gets empty values for the rest, and surplus values are
        // dropped.
        for (int i = 0; i < fields.size(); ++i) out += " " + xmlEscape(fields[i]) + "=\"" + xmlEscape(row.value(i)) + "\"";
        out += "></z:row>";
    }
    return out + "</rs:data></xml></DeResult>";
}

// Names become element names unescaped, so they must be valid as such.
QByteArray selectFields(const QStringList& fields) {
    QByteArray out = "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">";
    for (const QString& f : fields) out += "<" + f.toUtf8() + "></" + f.toUtf8() + ">";
    return out + "</SELECT_FIELDS>";
}

QByteArray inObject(const QString& type, const QStringList& keyNames, const QStringList& keyValues,
                    const QString& element) {
    QByteArray out = "<" + element.toUtf8() + " ID=\"" + type.toUtf8() + "\" TYPE=\"\">";
    // Names and values pair up by position; a name without a value gets an empty element.
    for (int i = 0; i < keyNames.size(); ++i)
        out += "<" + keyNames[i].toUtf8() + ">" + xmlEscape(keyValues.value(i)) + "</" + keyNames[i].toUtf8() + ">";
    return out + "</" + element.toUtf8() + ">";
}

// The number is part of the element's name, as in CONDITION0.
QByteArray condition(int number, const QString& relation, const QString& object, const QString& field,
                     const QString& op, const QString& value, const QString& link) {
    const QByteArray n = QByteArray::number(number);
    return "<CONDITION" + n + " TYPE=\"SIMPLE_CONDITION\"><Relation>" + xmlEscape(relation) + "</Relation><Link>" +
           xmlEscape(link) + "</Link><Object>" + xmlEscape(object) + "</Object><Field>" + xmlEscape(field) +
           "</Field><Condition>" + xmlEscape(op) + "</Condition><Value>" + xmlEscape(value) + "</Value></CONDITION" + n +
           ">";
}

QByteArray params(const QList<QPair<QString, QString>>& values) {
    QByteArray out = "<PARAMS>";
    for (const auto& [name, value] : values)
        out += "<" + name.toUtf8() + ">" + xmlEscape(value) + "</" + name.toUtf8() + ">";
    return out + "</PARAMS>";
}

// Text that does not parse gives an empty list, just like a reply without rows.
QList<QStringList> replyRows(const QByteArray& reply) {
    QList<QStringList> rows;
    pugi::xml_document doc;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size()))) return rows;
    // Compares the name as written, prefix included.
    for (const pugi::xpath_node& n : doc.select_nodes("//*[name()='z:row']")) {
        QStringList row;
        for (pugi::xml_attribute a = n.node().first_attribute(); a; a = a.next_attribute())
            row << QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
        rows << row;
    }
    return rows;
}

QStringList rowLines(const QByteArray& reply) {
    QStringList lines;
    for (const QStringList& row : replyRows(reply)) {
        QStringList values;
        // Cuts at the first "=", so "NOTE=a=b" gives "a=b".
        for (const QString& cell : row) values << cell.mid(cell.indexOf(QLatin1Char('=')) + 1);
        lines << values.join(QLatin1Char(' '));
    }
    return lines;
}

// The search goes depth first, so for "ResultCode" in a methodReply() text the envelope's code is
// found before the method's. Text that does not parse, a missing element and an empty one all give
// an empty string.
QString replyText(const QByteArray& reply, const char* element) {
    pugi::xml_document doc;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size()))) return QString();
    const pugi::xml_node n = doc.find_node([&](const pugi::xml_node& x) { return std::string_view(x.name()) == element; });
    return QString::fromUtf8(n.child_value());
}

}  // namespace pdmtest
