/*
 * Stands between the tab and a server: a loopback HTTP server becomes the client's default
 * connection, records each request and answers it from a planned reply, a real test server or a
 * plain OK. Requests are told apart by the outer method name read from their body, and both the
 * planned replies and the later queries use that same name. The reply builders produce the XML
 * that a plan can hand back. A separate helper starts a test server, if asked on an altered copy
 * of the sample data.
 */
#include "SimpleLinksChangesSupport.h"

#include "SimpleLinksTabTestSupport.h"
#include "SimpleLinksTestSupport.h"

#include "xml/XmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace simplelinkstest {

namespace {

// Takes the first unescaped match, so a method inside a carrier's escaped body is not found; a
// body without a match gives an empty name.
QString changesOuterMethod(const QByteArray& body) {
    static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
    const QRegularExpressionMatch m = name.match(QString::fromUtf8(body));
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

ChangeRelay::ChangeRelay() { install(nullptr, QString()); }

ChangeRelay::ChangeRelay(pdmtest::TestServer* server, const QString& session) { install(server, session); }

ChangeRelay::~ChangeRelay() { host().restoreCommDefaults(); }

// The handler keeps the bare server pointer, so that server must outlive the relay's use.
void ChangeRelay::install(pdmtest::TestServer* server, const QString& session) {
    m_server.setRecording(true);
    m_server.setHandler([this, server, session](const zyltest::LoopbackHttpServer::Request& request) {
        const QString method = changesOuterMethod(request.body);
        {
            // The lock ends with this block, so it is not held while a request is forwarded.
            QMutexLocker lock(&m_mutex);
            // A plan is used up by its first match: two plans for one method answer two requests
            // in the order planned, and the third falls through to the server or the OK.
            for (int i = 0; i < m_planned.size(); ++i)
                if (m_planned[i].first == method) return zyltest::LoopbackHttpServer::Reply::xml(m_planned.takeAt(i).second);
        }
        if (!server)
            return zyltest::LoopbackHttpServer::Reply::xml(changesReply(QStringLiteral("OK"), {{QStringLiteral("OK"), QString()}}));
        QString body = QString::fromUtf8(request.body);
        static const QRegularExpression sessionElement(QStringLiteral("<SESSION_ID>[^<]*</SESSION_ID>"));
        // Only an existing element is rewritten; a request without one goes on unchanged.
        if (!session.isEmpty())
            body.replace(sessionElement, QStringLiteral("<SESSION_ID>") + session + QStringLiteral("</SESSION_ID>"));
        const pdmtest::HttpReply reply = server->post(request.path, body.toUtf8());
        return zyltest::LoopbackHttpServer::Reply::xml(reply.body);
    });
    host().setCommDefaults(m_server.host(), m_server.port(), 10000);
}

void ChangeRelay::plan(const QString& method, const QString& replyXml) {
    QMutexLocker lock(&m_mutex);
    m_planned << qMakePair(method, replyXml);
}

QStringList ChangeRelay::methods() const {
    QStringList out;
    for (const auto& r : m_server.requests()) out << changesOuterMethod(r.body);
    return out;
}

QStringList ChangeRelay::bodiesOf(const QString& method) const {
    QStringList out;
    for (const auto& r : m_server.requests())
        if (changesOuterMethod(r.body) == method) {
            const QString body = QString::fromUtf8(r.body);
            const bool carrier = method == QLatin1String("MultiMethodsRequest") || method == QLatin1String("GeneralRequest");
            out << (carrier ? zyl::xmlDecode(body) : body);
        }
    return out;
}

// The pair (code, text) becomes (code, empty, text), leaving the message code blank.
QString changesReply(const QString& overall, const QList<QPair<QString, QString>>& methods) {
    QList<QStringList> withCodes;
    for (const auto& m : methods) withCodes << QStringList{m.first, QString(), m.second};
    return changesReplyWithCodes(overall, withCodes);
}

// Each list is read by position: result code, message code, description, data, result. A short
// list is fine, as missing places read as empty. Data and result go in unescaped, so they must
// already be well-formed XML.
QString changesReplyWithCodes(const QString& overall, const QList<QStringList>& methods) {
    // The envelope carries every method's messages too, as the server writes them.
    QString envelope, responses;
    int id = 0;
    for (const QStringList& m : methods) {
        QString message;
        // Data alone makes no message; a code or a description is needed.
        if (!m.value(2).isEmpty() || !m.value(1).isEmpty())
            message = QStringLiteral("<Message><Code>") + zyl::xmlEncode(m.value(1)) + QStringLiteral("</Code><Description>") +
                      zyl::xmlEncode(m.value(2)) + QStringLiteral("</Description><Data>") + m.value(3) +
                      QStringLiteral("</Data></Message>");
        envelope += message;
        responses += QStringLiteral("<MethodResponse><MethodID>") + QString::number(++id) +
                     QStringLiteral("</MethodID><Name>M</Name><ResultCode>") + m.value(0) + QStringLiteral("</ResultCode><Messages>") +
                     message + QStringLiteral("</Messages><DeResult>") + m.value(4) + QStringLiteral("</DeResult></MethodResponse>");
    }
    return QStringLiteral("<Response><ResultCode>") + overall + QStringLiteral("</ResultCode><Messages>") + envelope +
           QStringLiteral("</Messages><MethodResponses>") + responses + QStringLiteral("</MethodResponses></Response>");
}

QString rowsetReply(const QList<QStringList>& rows) {
    return changesReplyWithCodes(QStringLiteral("OK"), {{QStringLiteral("OK"), QString(), QString(), QString(), rowsetXml(rows)}});
}

bool startOwnServer(pdmtest::TestServer& server, bool benHoldsTask, QString* error) {
    pdmtest::TestServer::Options options;
    if (benHoldsTask) {
        // Static, so the written data set outlasts this call; a later call overwrites the same
        // file.
        static QTemporaryDir folder;
        QFile sample(pdmtest::TestServer::sampleSeed());
        if (!sample.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the sample data");
            return false;
        }
        QString seed = QString::fromUtf8(sample.readAll());
        const QString ben = QStringLiteral("STEP_ID=\"20\" USER_NAME=\"ben\" TASK_KIND=\"STEP\" TASK_STATE=\"OPEN\" "
                                           "JUST_ARRIVED_FLAG=\"*\" ARRIVAL_DATE=\"06/10/2025\" ARRIVAL_TIME=\"08:00:00\" PICKUP=\"1\"");
        const QString carla = QStringLiteral("STEP_ID=\"20\" USER_NAME=\"carla\" TASK_KIND=\"STEP\" TASK_STATE=\"OPEN\"");
        // Checked first because a replace that finds nothing changes nothing and reports nothing.
        if (!seed.contains(ben) || !seed.contains(carla)) {
            *error = QStringLiteral("the sample data's offers of step 20 changed");
            return false;
        }
        // The folders the data set names, from the sample's own place.
        const QString base = QFileInfo(pdmtest::TestServer::sampleSeed()).absolutePath() + QLatin1Char('/');
        // The copy lies in another folder, so relative paths would no longer resolve: with the
        // sample in /data, "files" becomes "/data/files" and "../x" becomes "/data/../x".
        seed.replace(QStringLiteral("DIR=\"files\""), QStringLiteral("DIR=\"") + base + QStringLiteral("files\""));
        seed.replace(QStringLiteral("DIR=\"../"), QStringLiteral("DIR=\"") + base + QStringLiteral("../"));
        // The replace works on a copy, since ben itself is still the text to search for.
        seed.replace(ben, QString(ben).replace(QStringLiteral("PICKUP=\"1\""), QStringLiteral("PICKUP=\"0\"")));
        seed.replace(carla, QString(carla).replace(QStringLiteral("\"OPEN\""), QStringLiteral("\"WITHDRAWN\"")));
        const QString path = folder.filePath(QStringLiteral("ben-holds-step-20.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(seed.toUtf8()) < 0) {
            *error = QStringLiteral("cannot write the data set");
            return false;
        }
        // Closing flushes the buffered text before the server is started on the file.
        out.close();
        options.seed = path;
    }
    if (!server.start(options)) {
        *error = server.errorString();
        return false;
    }
    return true;
}

// Overlapping matches count too: "aa" occurs twice in "aaa".
int occurrences(const QString& text, const QString& part) { return int(text.count(part)); }

}  // namespace simplelinkstest
