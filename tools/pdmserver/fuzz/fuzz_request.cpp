// libFuzzer target of the server's request handler: every input is a request body,
// parsed and run on an in-memory database loaded with the sample data set. The text
// "%SESSION%" in an input is replaced by a session of anna in P100, so inputs reach the
// methods and not only the login check.
//
// Beyond the sanitizers' findings, an input fails when the reply is not well-formed
// XML 1.0 (a forbidden character, written raw or as a reference) or carries an internal
// message of the database.

#include "PdmServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

pdm::PdmServer* g_server = nullptr;
QByteArray g_session;

void failWith(const char* why, const QByteArray& reply) {
    std::fprintf(stderr, "fuzz_pdmserver_request: %s\nreply: %.2000s\n", why, reply.constData());
    std::abort();
}

void checkReply(const QByteArray& reply) {
    pugi::xml_document doc;
    if (!doc.load_buffer(reply.constData(), size_t(reply.size()))) failWith("the reply is not well-formed", reply);
    for (const char c : reply)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            failWith("the reply holds a raw control character", reply);
    for (qsizetype at = reply.indexOf("&#"); at >= 0; at = reply.indexOf("&#", at + 2)) {
        const qsizetype end = reply.indexOf(';', at);
        const QByteArray number = reply.mid(at + 2, end - at - 2);
        const uint code = number.startsWith('x') ? number.mid(1).toUInt(nullptr, 16) : number.toUInt();
        if (code != 9 && code != 10 && code != 13) failWith("the reply refers to a forbidden character", reply);
    }
    if (reply.contains("sqlite") || reply.contains("SQL logic")) failWith("the reply carries a database message", reply);
    if (!reply.startsWith("<Response><ResultCode>")) failWith("the reply is no Response", reply);
}

QByteArray run(const QByteArray& body) {
    pdm::HttpRequest http;
    http.method = "POST";
    http.path = QStringLiteral("/pdm/servlet");
    http.body = body;
    return g_server->handleProtocol(http, g_server->primary());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    qputenv("QT_LOGGING_RULES", "zyl.server.warning=false");
    pdm::ServerConfig config;
    config.dbPath = QStringLiteral(":memory:");
    config.seedPath = QStringLiteral(PDMSERVER_SAMPLE_SEED);
    config.today = QDate(2025, 8, 1);
    config.requiredClientVersion = QStringLiteral("6.3.0");
    static pdm::PdmServer server(config);
    QString error;
    if (!server.open(&error, true)) {
        std::fprintf(stderr, "fuzz_pdmserver_request: %s\n", qPrintable(error));
        std::abort();
    }
    g_server = &server;
    const QByteArray login = run(
        "<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD>anna-pw</PASSWORD><PROJECT_ID>P100</PROJECT_ID>"
        "</ConnectInfo><Method><Name>Connect</Name><MethodID>1</MethodID></Method></Request>");
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<SESSION_ID>([0-9a-f]+)</SESSION_ID>")).match(QString::fromUtf8(login));
    if (!m.hasMatch()) failWith("no session for anna", login);
    g_session = m.captured(1).toLatin1();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An input may end the session ("Disconnect", or logins beyond the cap per user): it is
    // there again, just used, for the next one.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    pdm::Statement keep = g_server->primary().db->prepare(QStringLiteral(
        "INSERT OR REPLACE INTO \"SESSION\" (\"SESSION_ID\",\"USER_NAME\",\"PROJECT_ID\",\"CREATED\",\"LAST_USED\") "
        "VALUES (?,'anna','P100',?,?)"));
    keep.bind(1, QString::fromLatin1(g_session)).bind(2, now).bind(3, now);
    keep.run();
    QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    body.replace("%SESSION%", g_session);
    checkReply(run(body));
    return 0;
}
