/*
 * Posts request texts to a server over HTTP and hands back the replies, either blocking with the
 * reply kept in the component, or asynchronously with a numbered signal. The constructor or Init
 * turns three address values into a target through makeTarget, and both kinds of send refuse to
 * start until one has succeeded. Blocking sends raise their errors; asynchronous ones turn
 * failures into answers, which pass through one ordering queue. Both read replies with readReply
 * and take their time-out and size limit from the same members.
 */
#include "Comm2.h"

#include "Comm2Response.h"
#include "zylcomm2.h"

#include "Automation.h"
#include "Logging.h"
#include "ServerReach.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace zylcomm2 {

namespace {
// Guards g_settings. Readers get a copy made under the lock, so a component under construction
// never sees half of a change.
QMutex g_settingsMutex;
Settings g_settings;
}  // namespace

void setDefaultSettings(const Settings& settings) {
    QMutexLocker lock(&g_settingsMutex);
    g_settings = settings;
}

Settings defaultSettings() {
    QMutexLocker lock(&g_settingsMutex);
    return g_settings;
}

void Comm2::SetDefaultSettings(const QString& strServerName, int intPortNumber, const QString& strServletRelativePath,
                               int timeoutMs) {
    setDefaultSettings({strServerName, intPortNumber, strServletRelativePath, timeoutMs});
}

HttpTarget makeTarget(const QString& serverName, int port, const QString& servletPath) {
    HttpTarget target;
    QString host = serverName.trimmed();
    const qsizetype schemeEnd = host.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const QString scheme = host.left(schemeEnd).toLower();
        if (scheme == QStringLiteral("https"))
            target.tls = true;
        else if (scheme != QStringLiteral("http"))
            zyl::vbRaise(zylcomm::errNoServer,
                         QStringLiteral("The server \"%1\" names the scheme \"%2\"; only http and https are spoken.")
                             .arg(serverName, scheme));
        host = host.mid(schemeEnd + 3);
    }
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    // An IPv6 address may come in URL brackets; the target holds it bare, so "[::1]" becomes
    // "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    if (host.isEmpty()) zyl::vbRaise(zylcomm::errNoServer, QStringLiteral("No server name is given."));
    // Checked before the narrowing to quint16 below, which would turn 65536 into 0 and -1 into
    // 65535 without a word.
    if (port < 1 || port > 65535)
        zyl::vbRaise(zylcomm::errNoServer,
                     QStringLiteral("The port %1 of the server \"%2\" is not a port (1 to 65535).").arg(port).arg(host));
    target.host = host;
    target.port = quint16(port);
    QString path = servletPath.trimmed();
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    target.path = path;
    return target;
}

namespace {

// The server of the per-user client configuration ("ClientConfig.xml": ServerName, PortNumber,
// ServletRelPath), for a component no program gave settings: the main program never calls
// Init. The settings are unchanged when the file names no server or cannot be read.
Settings configuredSettings(Settings settings) {
    try {
        const QString path =
            modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml");
        zyl::XmlDocument config;
        if (!config.load(path)) return settings;
        const auto text = [&](const char* name) {
            const zyl::XmlNode node = config.selectSingleNode(QStringLiteral("//ClientConfig/") + QLatin1String(name));
            return node.isNull() ? QString() : node.text().trimmed();
        };
        settings.serverName = text("ServerName");
        // A missing or non-numeric port becomes 0, which makeTarget then refuses, so the component
        // starts without a server.
        settings.port = text("PortNumber").toInt();
        settings.servletPath = text("ServletRelPath");
    } catch (...) {
        zyl::logSkippedStep(zyl::lcComm(), "Comm2:Comm2", QStringLiteral("the server of the client configuration"));
    }
    return settings;
}

}  // namespace

Comm2::Comm2() {
    Settings settings = defaultSettings();
    // Taken before the fallback to the client configuration, which supplies an address but no
    // time-out.
    m_timeoutMs = settings.timeoutMs;
    if (settings.serverName.trimmed().isEmpty()) settings = configuredSettings(settings);
    if (!settings.serverName.trimmed().isEmpty()) {
        try {
            m_target = makeTarget(settings.serverName, settings.port, settings.servletPath);
            m_hasServer = true;
        } catch (const zyl::VbError&) {
            // A bad configured address leaves the component without a server; a send says so.
            zyl::logSkippedStep(zyl::lcComm(), "Comm2:Comm2", QStringLiteral("the configured server address"));
        }
    }
}

namespace {
const QString kSource = QStringLiteral("zylcomm2.Icomm");

// Errors of the component carry it as their source.
[[noreturn]] void rethrowWithSource() {
    // Called only from catch blocks, as it picks up the exception being handled. A source set
    // deeper down is kept.
    zyl::VbError error = zyl::currentError();
    if (error.source().isEmpty()) error.setSource(kSource);
    throw error;
}
}  // namespace

bool Comm2::Init(const QString& strServerName, int intPortNumber, const QString& strServletRelativePath) {
    // Cleared first, so a failed Init leaves the component without a server even when an earlier
    // one had succeeded; m_target still holds the old address then, but no send uses it.
    m_hasServer = false;
    try {
        m_target = makeTarget(strServerName, intPortNumber, strServletRelativePath);
    } catch (...) {
        rethrowWithSource();
    }
    m_hasServer = true;
    return true;
}

bool Comm2::SendRequest(const QString& strRequest) {
    // Dropped before anything can fail, so after a failed send the caller finds no response
    // instead of the previous request's.
    m_response.reset();
    try {
        if (!m_hasServer)
            zyl::vbRaise(zylcomm::errNoServer,
                         QStringLiteral("No server is set for the communication component: neither Init nor the "
                                        "configuration named one."));
        const QByteArray reply = m_http.post(m_target, strRequest.toUtf8(), "text/xml; charset=utf-8", m_timeoutMs);
        m_response = readReply(reply, m_target.url());
    } catch (...) {
        rethrowWithSource();
    }
    return true;
}

QNetworkAccessManager* Comm2::network() {
    if (!m_network) m_network = new QNetworkAccessManager(this);
    return m_network;
}

// Needs a running event loop in the component's thread. The timer is bound to this object, so the
// answer is dropped if the component is destroyed first.
void Comm2::answerLater(qint32 requestId, qint32 hr, const QString& errors) {
    // Queued, so the answer never arrives inside SendAsyncRequest itself.
    QPointer<Comm2> self(this);
    QTimer::singleShot(0, this, [self, requestId, hr, errors] {
        if (self) self->answer(requestId, hr, errors, QString());
    });
}

// Example: requests 1 and 2 are out and 2 finishes first. Its answer waits in the map because
// m_nextAnswerId is 1; when 1 arrives, the loop raises 1 and then 2. Each id taken by a send must
// therefore reach this method once, or all later answers stay held back.
void Comm2::answer(qint32 requestId, qint32 hr, const QString& errors, const QString& response) {
    m_waitingAnswers.insert(requestId, {hr, errors, response});
    QPointer<Comm2> self(this);
    while (self && m_waitingAnswers.contains(m_nextAnswerId)) {
        // The counter is advanced and the entry taken out before the signal, so a handler that
        // re-enters this method cannot raise the same answer twice. After the signal, self is
        // tested before any member is touched.
        const qint32 id = m_nextAnswerId++;
        const AsyncAnswer ready = m_waitingAnswers.take(id);
        emit RequestResult(id, ready.hr, ready.errors, ready.response);  // a handler may send again, or delete us
    }
}

namespace {

// The number of a failed exchange, as the synchronous send numbers the same failure.
qint32 errorNumberOf(QNetworkReply* reply, int status) {
    // Qt's own error decides first. A transfer time-out ends as a cancelled operation in Qt, so it
    // shares the time-out number. HTTP errors such as 404 have other Qt codes and fall through to
    // the status below.
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return zylcomm::errCannotConnect;
    case QNetworkReply::HostNotFoundError:
        return zylcomm::errNameNotResolved;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return zylcomm::errTimeout;
    case QNetworkReply::RemoteHostClosedError:
        return zylcomm::errConnectionClosed;
    case QNetworkReply::SslHandshakeFailedError:
        return zylcomm::errSecureFailure;
    default:
        break;
    }
    if (status != 0 && status != 200) return zylcomm::httpStatusError(status);
    return zylcomm::errCannotConnect;
}

}  // namespace

bool Comm2::SendAsyncRequest(const QString& strRequest) {
    // The number is taken before any check, so a send that fails at once still has its place in
    // the order. A caller learns it by reading NextRequestId before the send; the return value is
    // true even when the request cannot go out.
    const qint32 requestId = m_nextRequestId++;
    if (!m_hasServer) {
        answerLater(requestId, zylcomm::errNoServer,
                    QStringLiteral("No server is set for the communication component: neither Init nor the "
                                   "configuration named one."));
        return true;
    }
    QNetworkRequest request{QUrl(m_target.url())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // A redirect is a failure, as for the synchronous send: a request is never re-posted elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Zero or a negative value sets no time-out on the request.
    if (m_timeoutMs > 0) request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = network()->post(request, strRequest.toUtf8());
    // Limit and address are copied for the handlers, since Init may point the component elsewhere
    // before this reply ends.
    const qint64 limit = m_http.replyLimit();
    const QString url = m_target.url();
    // A reply above the reply limit is stopped while it comes in, so it never fills memory.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (received > limit) {
            // Marked before the abort, because abort emits finished, and that handler reads the
            // mark.
            reply->setProperty("zylTooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, requestId, url, limit] {
        // Deferred, as the reply is still emitting its signal here.
        reply->deleteLater();
        // Stays 0 when no HTTP status line arrived, which is how the code below tells an unreached
        // server from one that answered with an error.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The process-wide notice of a server that cannot be reached (or answers again), as the
        // synchronous sends give it.
        if (status != 0)
            zyl::ServerReach::instance().reportReached(url);
        else if (reply->error() == QNetworkReply::ConnectionRefusedError || reply->error() == QNetworkReply::HostNotFoundError)
            zyl::ServerReach::instance().reportLost(url, reply->errorString());
        // Must come before the general error test: the abort leaves a cancelled operation, which
        // errorNumberOf would report as a time-out.
        if (reply->property("zylTooLarge").toBool()) {
            answer(requestId, zylcomm::errReplyTooLarge,
                   QStringLiteral("The reply of %1 is larger than %2 bytes.").arg(url).arg(limit), QString());
            return;
        }
        // The status is tested as well because Qt sees no error in, say, a 302 under the manual
        // redirect policy; it is answered here as a failure with its status.
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            QString text = reply->errorString();
            if (status != 0 && status != 200)
                text = QStringLiteral("The server %1 answered with the status %2 %3.")
                           .arg(url)
                           .arg(status)
                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
            answer(requestId, errorNumberOf(reply, status), text, QString());
            return;
        }
        QString errors;
        qint32 hr = 0;
        QString xml;
        try {
            const std::shared_ptr<Comm2Response> response = readReply(reply->readAll(), url);
            xml = response->Xml();
        } catch (...) {
            // Nothing may be thrown out of a slot into Qt's event loop, so a bad reply becomes an
            // answer. An error numbered 0 gets errInvalidReply, since 0 tells the receiver of
            // success.
            const zyl::VbError error = zyl::currentError();
            hr = error.number() ? error.number() : zylcomm::errInvalidReply;
            errors = error.description().isEmpty() ? QStringLiteral("The reply is no reply document.")
                                                   : error.description();
        }
        answer(requestId, hr, errors, xml);
    });
    return true;
}

}  // namespace zylcomm2

void registerZylComm2Component() {
    // Every call of the factory makes a separate component, with its own server, connection and
    // request numbers, starting from the default settings in force at that moment.
    zyl::registerComponent(QStringLiteral("zylcomm2.Icomm"),
                           [] { return std::make_shared<zylcomm2::Comm2>(); });
}
