// "Connect" anywhere in a request checks the password of the request's own ConnectInfo:
// a session never opens another one on its own, so a session id seen once gives no lasting
// access; and only the ConnectInfo that is a child of Request counts, one nested inside a
// method is never read as the request's user.

#include "ServerFixture.h"

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

// Each method response of a reply as "Name ResultCode FirstCode", and whether it opened a
// session.
QStringList srResponses(const QByteArray& reply) {
    QStringList out;
    pugi::xml_document doc;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size()))) return {QStringLiteral("(not XML)")};
    for (const pugi::xpath_node& n : doc.select_nodes("//MethodResponse")) {
        const pugi::xml_node r = n.node();
        QString line = QString::fromUtf8(r.child_value("Name")) + QLatin1Char(' ') + QString::fromUtf8(r.child_value("ResultCode"));
        const char* code = r.child("Messages").child("Message").child_value("Code");
        if (*code) line += QLatin1Char(' ') + QString::fromUtf8(code);
        if (*r.child("DeResult").child("CONNECTION").child_value("SESSION_ID")) line += QStringLiteral(" +session");
        out << line;
    }
    if (out.isEmpty()) out << QStringLiteral("envelope ") + replyText(reply, "ResultCode") + QLatin1Char(' ') + replyText(reply, "Code");
    return out;
}

QByteArray srMethod(const QString& name, const QByteArray& inner = QByteArray()) {
    return "<Method><Name>" + name.toUtf8() + "</Name><MethodID>1</MethodID>" + inner + "</Method>";
}
QByteArray srRequest(const QByteArray& connectInfo, const QByteArray& methods) { return "<Request>" + connectInfo + methods + "</Request>"; }
QByteArray srCarrier(const QByteArray& methods) {
    return srMethod("MultiMethodsRequest", "<PARAMS><RequestBody>" + xmlEscape(QString::fromUtf8(methods)) + "</RequestBody></PARAMS>");
}

class SessionRules : public ServerSuite {};

TEST_F(SessionRules, ConnectChecksThePasswordOfTheRequestsOwnConnectInfo) {
    const QString dave = server().login("dave", "dave-pw", "P100");
    ASSERT_FALSE(dave.isEmpty());
    const QByteArray session = sessionInfo(dave);
    const QByteArray withPassword = connectInfo("dave", "dave-pw", QString(), dave);
    struct Case {
        const char* name;
        QByteArray request;
        QStringList responses;
    };
    const QList<Case> cases = {
        {"a second method, by the session alone", srRequest(session, srMethod("GetTaskCount") + srMethod("Connect")),
         {"GetTaskCount OK", "Connect FAILED E-060001-AUTH-LOGIN_FAILED"}},
        {"inside a carrier, by the session alone", srRequest(session, srCarrier(srMethod("Connect"))),
         {"Connect FAILED E-060001-AUTH-LOGIN_FAILED"}},
        {"inside a carrier, a ConnectInfo of the body with the password",
         srRequest(session, srCarrier("<ConnectInfo><USER_NAME>dave</USER_NAME><PASSWORD>dave-pw</PASSWORD></ConnectInfo>" +
                                      srMethod("Connect"))),
         {"Connect FAILED E-060001-AUTH-LOGIN_FAILED"}},
        {"a second method, with a wrong password", srRequest(connectInfo("dave", "wrong", QString(), dave),
                                                             srMethod("GetTaskCount") + srMethod("Connect")),
         {"GetTaskCount OK", "Connect FAILED E-060001-AUTH-LOGIN_FAILED"}},
        {"a second method, with another user's password",
         srRequest(connectInfo("anna", "anna-pw", QString(), dave), srMethod("GetTaskCount") + srMethod("Connect")),
         {"GetTaskCount OK", "Connect FAILED E-060001-AUTH-LOGIN_FAILED"}},
        {"a second method, with the user's password", srRequest(withPassword, srMethod("GetTaskCount") + srMethod("Connect")),
         {"GetTaskCount OK", "Connect OK +session"}},
        {"inside a carrier, with the user's password", srRequest(withPassword, srCarrier(srMethod("Connect"))),
         {"Connect OK +session"}},
        {"the first method, with the password", srRequest(connectInfo("dave", "dave-pw"), srMethod("Connect")),
         {"Connect OK +session"}},
        {"a ConnectInfo inside the method only",
         "<Request>" + srMethod("GetTaskCount", connectInfo("anna", "anna-pw")) + "</Request>",
         {"envelope FAILED E-060002-AUTH-NO_SESSION"}},
        // A first "Connect" takes the envelope's user and password, and there are none.
        {"a Connect with a ConnectInfo inside it", srRequest(session, srMethod("Connect", connectInfo("anna", "anna-pw"))),
         {"envelope FAILED E-060002-AUTH-NO_SESSION"}},
    };
    for (const Case& c : cases) EXPECT_EQ(srResponses(send(c.request)), c.responses) << c.name;

    // The request runs as the user of its own ConnectInfo: dave has no task, anna one.
    const QByteArray nested =
        send(srRequest(session, srMethod("GetTaskCount", "<ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>anna-pw</PASSWORD>"
                                                          "</ConnectInfo>")));
    EXPECT_EQ(replyText(nested, "DeResult"), "0") << nested.toStdString();
    EXPECT_EQ(replyText(send(request(connectInfo("anna", "anna-pw"), "GetTaskCount")), "DeResult"), "1");

    // A session seen once opens nothing that outlives it: after its logout, it is refused.
    ASSERT_EQ(resultOf(send(request(session, "Disconnect"))), "OK");
    EXPECT_EQ(codeOf(send(request(session, "GetTaskCount"))), "E-060002-AUTH-NO_SESSION");
}

}  // namespace
